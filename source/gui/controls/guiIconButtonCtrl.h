#pragma once
// A push button drawn as a profile frame with an icon placed left or right (or sized to
// the button) and a caption placed right of it or centred.
#include "gui/controls/guiButtonCtrl.h"
#include "math/mathColor.h"
#include "ygl/gTexManager.h"

class GuiIconButtonCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   enum IconLocation : S32
   {
      IconLocLeft = 0,
      IconLocRight = 1,
      IconLocNone = 2,
   };
   enum TextLocation : S32
   {
      TextLocNone = 0,
      TextLocBottom = 1,
      TextLocRight = 2,
      TextLocTop = 3,
      TextLocLeft = 4,
      TextLocCenter = 5,
   };

   GuiIconButtonCtrl();
   ~GuiIconButtonCtrl() override;
   static void initPersistFields();

   bool onWake() override;
   void onSleep() override;
   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   /// Stores the icon name; an awake button loads it at once, a sleeping one at wake.
   void setBitmap(const char* name);

   DECLARE_CONOBJECT(GuiIconButtonCtrl);

protected:
   StringTableEntry mBitmapName;
   TextureHandle mTextureNormal;
   S32 mIconLocation;
   S32 mTextLocation;
   S32 mTextMargin;
   Point2I mButtonMargin;
   bool mFitBitmapToButton;
   bool mHasCells;  ///< the profile cut a bitmap array at wake

   void renderFrame(const RectI& bounds, GuiControlProfile* profile);
   void renderIcon(const RectI& bounds);
   void renderCaption(Point2I offset, GuiControlProfile* profile, const ColorI& textColor);
   bool iconShown() const;
};
