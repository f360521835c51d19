#pragma once
// A texture that receives a copy of a rectangle of the frame buffer (the back
// buffer of the frame being drawn). Its texture is made on the first update
// rectangle, dropped when the texture cache is killed and made again when it is
// resurrected; the texture-manager callback that does this is registered at
// construction. Main thread only.
#include "platform/tVector.h"
#include "math/mathRect.h"
#include "platform/types.h"

class TextureHandle;
struct TextureObject;

class DynamicTexture
{
public:
   static constexpr U32 NoCallbackKey = 0xFFFFFFFFu;

   /// Registers textureEventCallback with this object as its user data.
   DynamicTexture();
   /// destroy().
   ~DynamicTexture();
   DynamicTexture(const DynamicTexture&) = delete;
   DynamicTexture& operator=(const DynamicTexture&) = delete;

   /// Activates the texture for rect (canvas coordinates, top-left origin),
   /// making, keeping or replacing the texture as the size requires. The chained
   /// object gets the same rectangle.
   void setUpdateRect(const RectI& rect);
   /// Copies the frame buffer rectangle into the texture; nothing while inactive.
   void update();
   /// Unregisters the callback, releases and frees the texture handle, destroys and
   /// frees the chained object, and leaves the update list. Safe to call twice.
   void destroy();

   /// Kill (0) drops the texture; resurrect (1) makes it again at the remembered size.
   static void textureEventCallback(U32 event, void* userData);

   /// Enters texture into the list of textures to refresh (once; a texture already
   /// listed is not added again).
   static void addListEntry(DynamicTexture* texture);
   /// Copies the frame buffer into every listed texture and empties the list.
   static void updateListEntries();
   static const Vector<DynamicTexture*>& getList();

   /// Takes ownership of next (made with engineNew): it receives the same update
   /// rectangles and is destroyed with this object. A previous chained object is destroyed.
   void setNext(DynamicTexture* next);
   DynamicTexture* getNext() const { return mNext; }

   /// The texture's handle; null while there is no texture.
   TextureHandle* getTextureHandle() const { return mTextureHandle; }
   TextureObject* getTextureObject() const;
   U32 getGLName() const;
   bool isActive() const { return mActive; }
   U32 getCallbackKey() const { return mTexCallbackKey; }
   /// The copied rectangle in window coordinates (y from the bottom of the window).
   const RectI& getUpdateRect() const { return mUpdateRect; }
   /// The side the texture was last made with (kept for the resurrect).
   U32 getTexBitmapWidth() const { return mTexBitmapWidth; }
   U32 getTexBitmapHeight() const { return mTexBitmapHeight; }
   /// Drawing values of the last rectangle: its x, its height / texture height,
   /// its width / texture width, its y.
   F32 getRectX() const { return mRectX; }
   F32 getHeightRatio() const { return mHeightRatio; }
   F32 getWidthRatio() const { return mWidthRatio; }
   F32 getRectY() const { return mRectY; }

private:
   /// Replaces the texture with a new RGBA one of width x height and remembers the size.
   void createTexture(U32 width, U32 height);
   void releaseTexture();

   TextureHandle* mTextureHandle = nullptr;
   U32 mTexBitmapWidth = 0;
   U32 mTexBitmapHeight = 0;
   U32 mTexCallbackKey = NoCallbackKey;
   RectI mUpdateRect = RectI(0, 0, 0, 0);
   F32 mRectX = 0.0f;
   F32 mHeightRatio = 0.0f;
   F32 mWidthRatio = 0.0f;
   F32 mRectY = 0.0f;
   bool mActive = false;
   DynamicTexture* mNext = nullptr;
};
