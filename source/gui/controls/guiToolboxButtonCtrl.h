#pragma once
// A square tool button of a radio group: its normal bitmap centred at its own size over a
// lowered (pressed) or hover (highlighted) bitmap stretched to the button, else its caption.
#include "gui/controls/guiButtonCtrl.h"
#include "ygl/gTexManager.h"

class GuiToolboxButtonCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   GuiToolboxButtonCtrl();
   ~GuiToolboxButtonCtrl() override;
   static void initPersistFields();

   bool onWake() override;
   void onSleep() override;
   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   /// Each stores the name; an awake button loads it at once (empty releases), a sleeping one at wake.
   void setNormalBitmap(const char* name);
   void setLoweredBitmap(const char* name);
   void setHoverBitmap(const char* name);

   DECLARE_CONOBJECT(GuiToolboxButtonCtrl);

protected:
   StringTableEntry mNormalBitmapName;
   StringTableEntry mLoweredBitmapName;
   StringTableEntry mHoverBitmapName;
   TextureHandle mTextureNormal;
   TextureHandle mTextureLowered;
   TextureHandle mTextureHover;

   void setTexture(StringTableEntry& name, TextureHandle& texture, const char* newName);
   void releaseTextures();
};
