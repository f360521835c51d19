#pragma once
// A large picture (a full-screen background, say) drawn through a chunked texture,
// stretched over the control or repeated at its own size. GuiAviBitmapCtrl is an
// inert control of the same family with one flag.
#include "gui/core/guiControl.h"
#include "ygl/chunkedTexture.h"

class GuiChunkedBitmapCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiChunkedBitmapCtrl();
   ~GuiChunkedBitmapCtrl() override;
   static void initPersistFields();

   bool onWake() override;
   void onSleep() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   /// An awake control sleeps, takes the name and wakes again; redraws.
   void setBitmap(const char* name);
   /// Draws the whole picture stretched into (position, size), tile by tile: each
   /// tile's edges come from the scaled tile positions, the last tile takes the rest.
   void renderRegion(const Point2I& position, const Point2I& size);

   ChunkedTexture* getTexture() const { return mTexHandle.getObject(); }
   StringTableEntry getBitmapName() const { return mBitmapName; }

   DECLARE_CONOBJECT(GuiChunkedBitmapCtrl);

protected:
   StringTableEntry mBitmapName;
   ChunkedTextureHandle mTexHandle;
   bool mUseVariable;
   bool mTile;
};

class GuiAviBitmapCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiAviBitmapCtrl();
   static void initPersistFields();
   DECLARE_CONOBJECT(GuiAviBitmapCtrl);

protected:
   bool mDone;
};
