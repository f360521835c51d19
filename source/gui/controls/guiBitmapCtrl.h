#pragma once
// One image file shown stretched over the control, or tiled from a start point.
#include "gui/core/guiControl.h"
#include "gui/core/guiPictureReport.h"
#include "ygl/gTexManager.h"

class GuiBitmapCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiBitmapCtrl();
   ~GuiBitmapCtrl() override;
   static void initPersistFields();

   bool onWake() override;
   void onSleep() override;
   /// Re-wakes an awake control; with wrap off, an extent of 0 0 takes the bitmap's size.
   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   /// Loads the named bitmap (clamped); an empty name releases the texture. While
   /// awake, a bitmap that does not load is reported (once for each name).
   void setBitmap(const char* name);
   /// The tiling start point: shifted by half the bitmap, then brought into 0 to 255.
   void setValue(S32 x, S32 y);

   const Point2I& getStartPoint() const { return mStartPoint; }
   const TextureHandle& getTexture() const { return mTextureHandle; }
   bool getWrap() const { return mWrap; }
   /// Columns and rows of tiles a wrapped draw walks (0 0 without a bitmap).
   Point2I getTileCount() const;

   DECLARE_CONOBJECT(GuiBitmapCtrl);

protected:
   StringTableEntry mBitmapName;
   TextureHandle mTextureHandle;
   Point2I mStartPoint;
   bool mWrap;

private:
   GuiPictureReport mPictureReport;

   static bool setBitmapField(ConsoleObject* object, const char* data);
   static const char* getBitmapField(ConsoleObject* object, const char* data);
   /// Draws the tiles that meet the clip rectangle.
   void renderTiles(Point2I offset, const RectI& updateRect);
};
