#pragma once
// zypStaticSprite: a scene object that draws one frame of an image map over its
// four world corners (so flips and rotation come from the corners), saved as the
// "2DSS" block. Sprites with the default blending and no debug overlay queue their
// quad into one batch of the class; any other sprite flushes the batches first.
#include "ZYP/core/zypSceneObject.h"

#include "ZYP/render/zypImageMapFrames.h"

class zypImageMapDatablock;
class zypQuadBatch;

class zypStaticSprite : public zypSceneObject
{
   typedef zypSceneObject Parent;

public:
   zypStaticSprite();
   /// Releases the image-map reference.
   ~zypStaticSprite() override;

   // ---- Image map and frame ----
   /// An empty name answers false silently; the map must exist and be valid and the
   /// frame (unsigned) below its frame count, else a warning and false, with the old
   /// map and frame kept.
   bool setImageMap(const char* name, U32 frame);
   /// Needs a valid map and a frame below its frame count, else a warning and false.
   bool setFrame(U32 frame);
   /// The held map when it is valid, else null.
   zypImageMapDatablock* getImageMap() const;
   /// The held map's object name; "" without a valid map.
   const char* getImageMapName() const;
   U32 getFrame() const { return mFrame; }

   // ---- Drawing ----
   /// The frame (clamped to the map's last one) over the world corners, then the
   /// debug overlays; nothing at all without a valid map.
   void renderObject(const zypRenderArgs& render, const RectF& visible) override;
   /// True when the sprite draws through the class batch: default blending (source
   /// alpha, one minus source alpha, white) and no debug overlay.
   bool drawsBatched() const { return drawsBatched(*this); }
   /// The same rule for any sprite-like object drawn through the class batch.
   static bool drawsBatched(const zypSceneObject& object);
   /// The batch of the class, registered with the batches the scene render flushes.
   static zypQuadBatch& getBatch();
   /// One GL_QUADS quad of the texture coordinates over four world corners (top-left,
   /// top-right, bottom-right, bottom-left), with the bound texture.
   static void drawCornerQuad(const Point2F corners[4], const zypFrameTexCoords& uv);

   // ---- Stream block ----
   /// The "2DSO" block, then the "2DSS" block (version 3).
   bool saveStream(Stream& stream, U32 saveKey, U32 serial) override;
   bool loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode) override;

   static void initPersistFields();
   DECLARE_CONOBJECT(zypStaticSprite);

private:
   friend struct zypStaticSpriteStream;
   friend struct zypStaticSpriteFields;

   /// Counted through assignImageMapRef; cleared when the map is deleted.
   zypImageMapDatablock* mImageMap = nullptr;
   /// The name as last set (the imageMap field).
   StringTableEntry mImageMapName;
   U32 mFrame = 0;
   U32 mSpriteLastSaveKey = 0;
   U32 mSpriteTag;

   /// Draws the frame's quad directly with the object's blending.
   void drawQuad(U32 frame);
};
