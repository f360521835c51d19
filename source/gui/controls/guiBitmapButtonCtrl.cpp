// GuiBitmapButtonCtrl: state bitmaps found by suffix, with fallbacks.
#include "gui/controls/guiBitmapButtonCtrl.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "platform/stringTable.h"
#include "ygl/dgl.h"

#include <string>

// Keeps four textures, one per button state, loaded from a base name while the button is awake and
// released when it sleeps. Loading fills each gap from a texture loaded earlier, so drawing merely
// picks one by state. When even the normal texture is absent, drawing is left to the parent class.
IMPLEMENT_CONOBJECT(GuiBitmapButtonCtrl);

void loadButtonTexture(TextureHandle& handle, StringTableEntry name)
{
   if (name && *name)
      handle = TextureManager::loadTexture(name, PlainTexture, true);
   else
      handle.unlock();
}

namespace {

/// Loads base + suffix; false when that file does not load.
bool loadSuffixed(TextureHandle& handle, const char* base, const char* suffix)
{
   const std::string name = std::string(base) + suffix;
   // The handle is overwritten even when the load fails, so a caller has to put a fallback in its
   // place.
   handle = TextureManager::loadTexture(name.c_str(), PlainTexture, true);
   return handle.getObject() != nullptr;
}

}  // namespace

GuiBitmapButtonCtrl::GuiBitmapButtonCtrl()
   : mBitmapName(StringTable->insert(""))
{
}

GuiBitmapButtonCtrl::~GuiBitmapButtonCtrl()
{
   releaseTextures();
}

void GuiBitmapButtonCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Misc");
   // A plain field: writing it changes the name without loading anything, and the textures follow
   // at the next setBitmap, which waking calls.
   addField("bitmap", TypeFilename, FIELD_OFFSET(GuiBitmapButtonCtrl, mBitmapName));
   endGroup("Misc");
}

bool GuiBitmapButtonCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   // Comes after the parent's wake, because setBitmap loads nothing until mAwake is set.
   setBitmap(mBitmapName);
   return true;
}

void GuiBitmapButtonCtrl::onSleep()
{
   releaseTextures();
   Parent::onSleep();
}

void GuiBitmapButtonCtrl::inspectPostApply()
{
   Parent::inspectPostApply();
   // The size comes from the normal texture, so a button without one keeps its extent of 0 0. With
   // a 64 by 32 bitmap the button becomes 64 by 32.
   if (mBounds.extent.x == 0 && mBounds.extent.y == 0 && mTextureNormal.getObject())
      resize(mBounds.point, Point2I(S32(mTextureNormal.getWidth()), S32(mTextureNormal.getHeight())));
}

void GuiBitmapButtonCtrl::setBitmap(const char* name)
{
   mBitmapName = StringTable->insert(name ? name : "");
   if (!mAwake)
      return;
   if (!*mBitmapName)
      releaseTextures();
   else
   {
      mTextureNormal = TextureManager::loadTexture(mBitmapName, PlainTexture, true);
      if (!mTextureNormal.getObject() && !loadSuffixed(mTextureNormal, mBitmapName, "_n"))
         Con::warnf("GuiBitmapButtonCtrl: %s (id %d) finds no bitmap '%s' (nor '%s_n'); it draws nothing.",
                    getName() ? getName() : "(unnamed)", S32(getId()), mBitmapName, mBitmapName);
      // The order of these loads matters, since each fallback copies a handle settled above it.
      // With just "ok" and "ok_h" on disk, the depressed state shows "ok_h" and the inactive state
      // shows "ok".
      if (!loadSuffixed(mTextureHighlight, mBitmapName, "_h"))
         mTextureHighlight = mTextureNormal;
      if (!loadSuffixed(mTextureDepressed, mBitmapName, "_d"))
         mTextureDepressed = mTextureHighlight;
      if (!loadSuffixed(mTextureInactive, mBitmapName, "_i"))
         mTextureInactive = mTextureNormal;
   }
   setUpdate();
}

// Inactive wins over pressed, and pressed or on wins over highlighted, so a toggle that is on
// looks the same under the mouse.
const TextureHandle* GuiBitmapButtonCtrl::stateTexture() const
{
   const TextureHandle* texture = &mTextureNormal;
   if (!mActive)
      texture = mTextureInactive.getObject() ? &mTextureInactive : &mTextureNormal;
   else if (mDepressed || mStateOn)
      texture = &mTextureDepressed;
   else if (mHighlighted)
      texture = mTextureHighlight.getObject() ? &mTextureHighlight : &mTextureNormal;
   return texture->getObject() ? texture : nullptr;
}

void GuiBitmapButtonCtrl::drawStretched(const TextureHandle& texture, Point2I offset) const
{
   setBitmapModulation(ColorI(255, 255, 255, 255));
   drawBitmapRegionScaled(texture, RectI(offset, mBounds.extent),
                          RectI(0, 0, S32(texture.getWidth()), S32(texture.getHeight())));
}

void GuiBitmapButtonCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const TextureHandle* texture = stateTexture();
   if (!texture)
   {
      // The parent draws the whole button here, so the steps below must not run as well.
      Parent::onRender(offset, updateRect);
      return;
   }
   drawStretched(*texture, offset);
   renderChildControls(offset, updateRect);
}

void GuiBitmapButtonCtrl::releaseTextures()
{
   mTextureNormal.unlock();
   mTextureHighlight.unlock();
   mTextureDepressed.unlock();
   mTextureInactive.unlock();
}

ConsoleMethod(GuiBitmapButtonCtrl, setBitmap, void, 3, 3, "(string path) Sets the base bitmap name.")
{
   object->setBitmap(argv[2]);
}
