// Dynamic textures: sizing the texture for the update rectangle, the frame
// buffer copy, the kill and resurrect callback and the update list.
#include "ygl/gDynamicTexture.h"
#include "console/console.h"
#include "platform/glEntryPoints.h"
#include "platform/platformMemory.h"
#include "ygl/dgl.h"
#include "ygl/gBitmap.h"
#include "ygl/gTexManager.h"

namespace {

/// Largest side a dynamic texture is made with.
constexpr S32 MaxSide = 16384;

// The list lives inside the function so that it is constructed on first use, whatever order the
// program's static objects start in.
Vector<DynamicTexture*>& updateList()
{
   static Vector<DynamicTexture*> list;
   return list;
}

void removeListEntries(DynamicTexture* texture)
{
   Vector<DynamicTexture*>& list = updateList();
   // Walking from the end means an erase only disturbs entries already looked at. The
   // test-then-decrement form also copes with an empty list, where an unsigned size minus one
   // would wrap.
   for (U32 i = list.size(); i-- > 0;)
      if (list[i] == texture)
         list.erase(i);
}

}  // namespace

DynamicTexture::DynamicTexture()
{
   mTexCallbackKey = TextureManager::registerEventCallback(textureEventCallback, this);
}

DynamicTexture::~DynamicTexture()
{
   destroy();
}

TextureObject* DynamicTexture::getTextureObject() const
{
   return mTextureHandle ? mTextureHandle->getObject() : nullptr;
}

U32 DynamicTexture::getGLName() const
{
   return mTextureHandle ? mTextureHandle->getGLName() : 0;
}

void DynamicTexture::releaseTexture()
{
   if (!mTextureHandle)
      return;
   mTextureHandle->unlock();
   engineDelete(mTextureHandle);
   mTextureHandle = nullptr;
}

void DynamicTexture::createTexture(U32 width, U32 height)
{
   // The size is stored before the manager is checked, so a texture that cannot be made now can
   // still be made by the CacheResurrected event.
   releaseTexture();
   mTexBitmapWidth = width;
   mTexBitmapHeight = height;
   if (!TextureManager::isCreated())
      return;
   GBitmap* bitmap = GBitmap::GBitmapSized(width, height, false, GBitmap::RGBA);
   TextureObject* object = TextureManager::registerTexture(nullptr, bitmap, KeepBitmapTexture, true);
   if (!object)
   {
      // A failed registration leaves the bitmap with this function, which has to free it. The
      // handle then stays null and update() does nothing.
      delete bitmap;
      return;
   }
   mTextureHandle = engineNew<TextureHandle>(object);
}

void DynamicTexture::setUpdateRect(const RectI& rect)
{
   const S32 width = rect.extent.x;
   const S32 height = rect.extent.y;
   if (width <= 0 || height <= 0 || width > MaxSide || height > MaxSide)
   {
      // Nothing can be copied from an empty rectangle, and no texture is made
      // for an oversized one.
      if (width > MaxSide || height > MaxSide)
         Con::warnf("DynamicTexture::setUpdateRect - %d x %d is larger than %d pixels; not updated.", width, height,
                    MaxSide);
      // Only the flag changes: the texture and mUpdateRect are kept for the next usable rectangle.
      // The chained object gets the rectangle too, so it goes inactive by the same test.
      mActive = false;
      if (mNext)
         mNext->setUpdateRect(rect);
      return;
   }

   mActive = true;
   if (!mTextureHandle)
      createTexture(U32(width), U32(height));
   if (mNext)
      mNext->setUpdateRect(rect);

   // OpenGL counts window rows from the bottom. With a screen height of 600, a rectangle at y 100
   // and 200 high starts at row 600 - (100 + 200) = 300.
   const S32 windowY = getDrawScreenHeight() - (rect.point.y + height);
   if (width != mUpdateRect.extent.x || height != mUpdateRect.extent.y)
   {
      mUpdateRect.set(rect.point.x, windowY, width, height);
      TextureObject* object = getTextureObject();
      // A texture with enough storage is kept and only its used size changes. Storage of 256 x 256
      // serves a 200 x 100 rectangle, while a width of 300 forces a new texture.
      if (object && object->downloadedWidth >= U32(width) && object->downloadedHeight >= U32(height))
      {
         object->bitmapWidth = U32(width);
         object->bitmapHeight = U32(height);
      }
      else
         createTexture(U32(width), U32(height));
   }
   else if (rect.point.x != mUpdateRect.point.x || windowY != mUpdateRect.point.y)
      mUpdateRect.point.set(rect.point.x, windowY);

   // The object is fetched again because createTexture() may have replaced it above. A height of
   // 300 in a texture 400 high gives a ratio of 0.75; without a texture both ratios are 0.
   const TextureObject* object = getTextureObject();
   mRectX = F32(rect.point.x);
   mHeightRatio = object && object->texHeight ? F32(height) / F32(object->texHeight) : 0.0f;
   mWidthRatio = object && object->texWidth ? F32(width) / F32(object->texWidth) : 0.0f;
   mRectY = F32(rect.point.y);
}

void DynamicTexture::update()
{
   // The chain is served before this object's own checks, so a chained texture is still copied
   // when this one is inactive or has no texture.
   if (mNext)
      mNext->update();
   TextureObject* object = getTextureObject();
   if (!mActive || !object || !GLLoader::isLoaded())
      return;
   if (!object->texGLName)
   {
      // Made while uploads were refused: give it its storage now.
      if (!TextureManager::canUpload())
         return;
      TextureManager::refresh(object);
      if (!object->texGLName)
         return;
   }
   glReadBuffer(GL_BACK);
   glBindTexture(GL_TEXTURE_2D, object->texGLName);
   glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, mUpdateRect.point.x, mUpdateRect.point.y, mUpdateRect.extent.x,
                       mUpdateRect.extent.y);
}

void DynamicTexture::destroy()
{
   // The callback holds a raw pointer to this object, so it must be gone before the object is.
   // Resetting the key lets destroy() run again from the destructor without unregistering twice.
   if (mTexCallbackKey != NoCallbackKey)
   {
      TextureManager::unregisterEventCallback(mTexCallbackKey);
      mTexCallbackKey = NoCallbackKey;
   }
   releaseTexture();
   if (mNext)
   {
      DynamicTexture* next = mNext;
      mNext = nullptr;
      engineDelete(next);
   }
   // The list does not own its entries; a destroyed texture left in it would be a dangling pointer
   // for updateListEntries().
   removeListEntries(this);
   mActive = false;
}

void DynamicTexture::setNext(DynamicTexture* next)
{
   // Setting the object already chained must change nothing, as the code below would otherwise
   // delete the very object it had just stored.
   if (next == mNext)
      return;
   DynamicTexture* old = mNext;
   mNext = next;
   engineDelete(old);
}

void DynamicTexture::textureEventCallback(U32 event, void* userData)
{
   DynamicTexture* texture = static_cast<DynamicTexture*>(userData);
   if (!texture)
      return;
   // Only the texture goes. The remembered size and mUpdateRect survive, and the resurrect branch
   // rebuilds from them.
   if (event == TextureManager::BeginZombification)
      texture->releaseTexture();
   else if (event == TextureManager::CacheResurrected)
   {
      // Zero sides mean that no texture was ever asked for, so there is nothing to bring back.
      if (!texture->mTexBitmapWidth || !texture->mTexBitmapHeight)
         return;
      texture->createTexture(texture->mTexBitmapWidth, texture->mTexBitmapHeight);
      // A texture that was shrunk in place comes back with the same used size.
      TextureObject* object = texture->getTextureObject();
      const RectI& rect = texture->mUpdateRect;
      if (object && rect.extent.x > 0 && rect.extent.y > 0 && object->downloadedWidth >= U32(rect.extent.x) &&
          object->downloadedHeight >= U32(rect.extent.y))
      {
         object->bitmapWidth = U32(rect.extent.x);
         object->bitmapHeight = U32(rect.extent.y);
      }
   }
}

void DynamicTexture::addListEntry(DynamicTexture* texture)
{
   if (!texture)
      return;
   Vector<DynamicTexture*>& list = updateList();
   for (U32 i = 0; i < list.size(); i++)
      if (list[i] == texture)
         return;
   list.push_back(texture);
}

void DynamicTexture::updateListEntries()
{
   // Taken first: an update may not add to the list it walks.
   Vector<DynamicTexture*> entries(std::move(updateList()));
   // Each entry is good for one pass: a texture that needs refreshing again must be added again.
   // Entries added during the walk land in the emptied list and wait for the next call.
   updateList().clear();
   for (U32 i = 0; i < entries.size(); i++)
      entries[i]->update();
}

const Vector<DynamicTexture*>& DynamicTexture::getList()
{
   return updateList();
}
