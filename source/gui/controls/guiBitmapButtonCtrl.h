#pragma once
// A push button drawn from bitmap files: one per state, found from a base name and the
// suffixes "_n", "_h", "_d" and "_i", with fallbacks between them. Without any bitmap
// it draws as a plain push button.
#include "gui/controls/guiButtonCtrl.h"
#include "ygl/gTexManager.h"

/// Loads name as a clamped plain texture into handle; an empty name releases it.
void loadButtonTexture(TextureHandle& handle, StringTableEntry name);

class GuiBitmapButtonCtrl : public GuiButtonCtrl
{
   typedef GuiButtonCtrl Parent;

public:
   GuiBitmapButtonCtrl();
   ~GuiBitmapButtonCtrl() override;
   static void initPersistFields();

   bool onWake() override;
   void onSleep() override;
   void inspectPostApply() override;
   void onRender(Point2I offset, const RectI& updateRect) override;

   /// Stores the base name; an awake button loads its bitmaps at once, a sleeping one at wake.
   void setBitmap(const char* name);
   const char* getBitmap() const { return mBitmapName; }

   DECLARE_CONOBJECT(GuiBitmapButtonCtrl);

protected:
   StringTableEntry mBitmapName;
   TextureHandle mTextureNormal;
   TextureHandle mTextureHighlight;
   TextureHandle mTextureDepressed;
   TextureHandle mTextureInactive;

   /// The bitmap for the current state, or null when there is none.
   const TextureHandle* stateTexture() const;
   /// Stretches texture over the whole control in white modulation.
   void drawStretched(const TextureHandle& texture, Point2I offset) const;
   void releaseTextures();
};
