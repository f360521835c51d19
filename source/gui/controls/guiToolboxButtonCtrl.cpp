// GuiToolboxButtonCtrl: a tool button of a radio group drawn from three bitmaps.
#include "gui/controls/guiToolboxButtonCtrl.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "platform/stringTable.h"
#include "gui/controls/guiBitmapButtonCtrl.h"
#include "gui/core/guiProfiles.h"
#include "ygl/dgl.h"

// Keeps three bitmap names and the textures loaded from them. The names are persistent fields and
// can also be changed from script, while the textures are loaded in onWake and released in
// onSleep. The three setters share setTexture, which touches a texture only while the control is
// awake. onRender chooses a backing from the pressed, on and highlighted state, and falls back to
// the caption when the normal texture has no object.
IMPLEMENT_CONOBJECT(GuiToolboxButtonCtrl);

GuiToolboxButtonCtrl::GuiToolboxButtonCtrl()
   : mNormalBitmapName(StringTable->insert("")),
     mLoweredBitmapName(StringTable->insert("sceneeditor/client/images/buttondown")),
     mHoverBitmapName(StringTable->insert("sceneeditor/client/images/buttonup"))
{
   mBounds.extent.set(48, 48);
   mMinExtent.set(16, 16);
   mButtonType = ButtonTypeRadio;
   mTipHoverTime = 100;
}

GuiToolboxButtonCtrl::~GuiToolboxButtonCtrl()
{
   releaseTextures();
}

void GuiToolboxButtonCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Misc");
   addField("normalBitmap", TypeFilename, FIELD_OFFSET(GuiToolboxButtonCtrl, mNormalBitmapName));
   addField("loweredBitmap", TypeFilename, FIELD_OFFSET(GuiToolboxButtonCtrl, mLoweredBitmapName));
   addField("hoverBitmap", TypeFilename, FIELD_OFFSET(GuiToolboxButtonCtrl, mHoverBitmapName));
   endGroup("Misc");
}

bool GuiToolboxButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Waking always enables the button, so one that was disabled before it went to sleep comes back
   // active.
   setActive(true);
   loadButtonTexture(mTextureNormal, mNormalBitmapName);
   loadButtonTexture(mTextureLowered, mLoweredBitmapName);
   loadButtonTexture(mTextureHover, mHoverBitmapName);
   return true;
}

void GuiToolboxButtonCtrl::onSleep()
{
   releaseTextures();
   Parent::onSleep();
}

void GuiToolboxButtonCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   // Only an extent of 0 on both axes takes the bitmap's size: with a 32 by 24 bitmap the button
   // becomes 32 by 24, while a 0 by 48 button stays as it is.
   if (mBounds.extent.x == 0 && mBounds.extent.y == 0 && mTextureNormal.getObject())
      resize(mBounds.point, Point2I(S32(mTextureNormal.getWidth()), S32(mTextureNormal.getHeight())));
}

void GuiToolboxButtonCtrl::setTexture(StringTableEntry& name, TextureHandle& texture, const char* newName)
{
   name = StringTable->insert(newName ? newName : "");
   if (!mAwake)
      return;
   loadButtonTexture(texture, name);
   setUpdate();
}

void GuiToolboxButtonCtrl::setNormalBitmap(const char* name)
{
   setTexture(mNormalBitmapName, mTextureNormal, name);
}

void GuiToolboxButtonCtrl::setLoweredBitmap(const char* name)
{
   setTexture(mLoweredBitmapName, mTextureLowered, name);
}

void GuiToolboxButtonCtrl::setHoverBitmap(const char* name)
{
   setTexture(mHoverBitmapName, mTextureHover, name);
}

void GuiToolboxButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, mBounds.extent);
   setBitmapModulation(ColorI(255, 255, 255, 255));
   if (mActive)
   {
      // Pressed or switched on wins over highlighted, so an on button keeps the lowered backing
      // under the mouse. An inactive button gets no backing at all.
      const TextureHandle* back = (mDepressed || mStateOn) ? &mTextureLowered
                                  : mHighlighted          ? &mTextureHover
                                                          : nullptr;
      if (back && back->getObject())
         drawBitmapRegionScaled(*back, bounds,
                                RectI(0, 0, S32(back->getWidth()), S32(back->getHeight())));
   }
   if (mTextureNormal.getObject())
   {
      const Point2I size(S32(mTextureNormal.getWidth()), S32(mTextureNormal.getHeight()));
      setBitmapModulation(ColorI(255, 255, 255, 255));
      // Centres by halves: at offset 100, a 48 wide button and a 32 wide bitmap give 100 + 24 - 16
      // = 108. A bitmap larger than the button starts left of or above it.
      drawBitmapAt(mTextureNormal, Point2I(offset.x + mBounds.extent.x / 2 - size.x / 2,
                                           offset.y + mBounds.extent.y / 2 - size.y / 2));
      renderChildControls(offset, updateRect);
      // Leaving here keeps the caption from being drawn over the bitmap.
      return;
   }
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return;
   setBitmapTint(profile->getFontColor(GuiControlProfile::ColorNormal));
   Point2I textPosition = offset + profile->mTextOffset;
   // The caption moves one pixel only while the button is held down; a button that is merely
   // switched on draws it in the usual place.
   if (mDepressed)
      textPosition = textPosition + Point2I(1, 1);
   renderJustifiedText(textPosition, mBounds.extent, mButtonText);
}

void GuiToolboxButtonCtrl::releaseTextures()
{
   mTextureNormal.unlock();
   mTextureLowered.unlock();
   mTextureHover.unlock();
}

ConsoleMethod(GuiToolboxButtonCtrl, setNormalBitmap, void, 3, 3, "(string path) Sets the normal bitmap.")
{
   object->setNormalBitmap(argv[2]);
}

ConsoleMethod(GuiToolboxButtonCtrl, setLoweredBitmap, void, 3, 3, "(string path) Sets the pressed bitmap.")
{
   object->setLoweredBitmap(argv[2]);
}

ConsoleMethod(GuiToolboxButtonCtrl, setHoverBitmap, void, 3, 3, "(string path) Sets the hover bitmap.")
{
   object->setHoverBitmap(argv[2]);
}
