#pragma once
// zypImageMapFrames: what a quad batch reads of an image map (frames with their
// texture page and texture coordinates, a texture per page), and
// zypImageFrameSheet, a plain image map of one texture and a list of frames.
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

/// One texture page holding frames given by their texture coordinates.
class zypImageFrameSheet : public zypImageMapFrames
{
public:
   zypImageFrameSheet() = default;
   explicit zypImageFrameSheet(const TextureHandle& texture) : mTexture(texture) {}

   void setTexture(const TextureHandle& texture) { mTexture = texture; }
   const TextureHandle& getTexture() const { return mTexture; }
   void addFrame(const zypFrameTexCoords& coords) { mFrames.push_back(coords); }
   /// Frames of a grid of columns x rows cells over the whole texture, row by row.
   void addCellFrames(U32 columns, U32 rows);
   void clearFrames() { mFrames.clear(); }

   U32 getFrameCount() const override { return mFrames.size(); }
   U32 getFramePage(U32 frame) const override { return 0; }
   const zypFrameTexCoords& getFrameTexCoords(U32 frame) const override { return mFrames[frame]; }
   TextureObject* getPageTexture(U32 page) const override { return page == 0 ? mTexture.getObject() : nullptr; }

private:
   TextureHandle mTexture;
   Vector<zypFrameTexCoords> mFrames;
};
