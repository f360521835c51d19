#pragma once
// zypChunkedSprite: a scene object that draws a chunked image (a grid of tile
// textures) over its world corners, optionally repeated across and down; saved as
// the "2DCS" block.
#include "ZYP/core/zypSceneObject.h"

#include "ZYP/content/zypChunkedImageDatablock.h"

struct ChunkedTexture;

class zypChunkedSprite : public zypSceneObject
{
   typedef zypSceneObject Parent;

public:
   /// Most repeats per axis: more would draw without bound.
   static constexpr U32 MaxRepeat = 1024;

   zypChunkedSprite();
   ~zypChunkedSprite() override;

   // ---- Image and repeats ----
   /// An empty name answers false silently; the name must find a valid chunked
   /// image, else a warning and false with the old image kept.
   bool setChunkedImage(const char* name);
   zypChunkedImageDatablock* getChunkedImage() const { return mChunkedImage; }
   /// Counts below 1 warn and become 1, counts above 1024 warn and become 1024.
   void setRepeat(S64 repeatX, S64 repeatY);
   U32 getRepeatX() const { return mRepeatX; }
   U32 getRepeatY() const { return mRepeatY; }

   // ---- Drawing ----
   /// The image into each repeat cell of the corners' parallelogram, then the
   /// debug overlays; nothing at all without a chunked texture of tiles.
   void renderObject(const zypRenderArgs& render, const RectF& visible) override;
   /// The whole chunked texture into the parallelogram at origin spanned by the
   /// width edge across and the height edge down.
   static void drawChunkedImage(const ChunkedTexture& texture, const Point2F& origin, const Point2F& across,
                                const Point2F& down);

   // ---- Stream block ----
   /// The "2DSO" block, then the "2DCS" block (version 1).
   bool saveStream(Stream& stream, U32 saveKey, U32 serial) override;
   bool loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode) override;

   DECLARE_CONOBJECT(zypChunkedSprite);

private:
   friend struct zypChunkedSpriteStream;

   /// Cleared when the datablock is deleted.
   SimObjectPtr<zypChunkedImageDatablock> mChunkedImage;
   U32 mRepeatX = 1;
   U32 mRepeatY = 1;
   U32 mChunkedLastSaveKey = 0;
   U32 mChunkedTag;
};
