#pragma once
// zypImageMapFrames: what a quad batch reads of an image map (frames with their
// texture page and texture coordinates, a texture per page).
#include "math/mathRect.h"
#include "platform/tVector.h"
#include "ygl/gTexManager.h"

/// The texture coordinates of a frame.
struct zypFrameTexCoords
{
   F32 uMin = 0.0f;
   F32 vMin = 0.0f;
   F32 uMax = 1.0f;
   F32 vMax = 1.0f;
};

class zypImageMapFrames
{
public:
   virtual ~zypImageMapFrames() = default;
   virtual U32 getFrameCount() const = 0;
   /// The texture page of a frame below the frame count.
   virtual U32 getFramePage(U32 frame) const = 0;
   virtual const zypFrameTexCoords& getFrameTexCoords(U32 frame) const = 0;
   /// The texture of a page; null when the page has none.
   virtual TextureObject* getPageTexture(U32 page) const = 0;
};
