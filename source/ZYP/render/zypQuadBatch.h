#pragma once
// zypQuadBatch: queues textured quads (four world corners and an image map frame)
// and draws them with one indexed GL draw per texture run at a flush. All batches
// share one index table of 228 quads; a flush draws in groups of at most that
// many quads, a new group whenever the texture changes. Queued quads are drawn with
// the viewport and projection of the moment they are flushed: scene drawing that does
// not queue into a batch calls flushAll before it changes any GL state (viewport,
// projection, texture, blending) or draws, so everything keeps its place and order.
#include "math/mathPoint.h"
#include "platform/tVector.h"
#include "platform/types.h"

class zypImageMapFrames;
struct TextureObject;

class zypQuadBatch
{
public:
   static const U32 MaxGroupQuads = 228;
   static const U32 IndexCount = MaxGroupQuads * 6;
   /// Quads whose vertices one build holds.
   static const U32 MaxBuildQuads = 1023;
   static const U32 VertexCapacity = MaxBuildQuads * 4;

   struct Vertex
   {
      F32 x, y, u, v;
   };
   /// Corners in the order top-left, top-right, bottom-right, bottom-left.
   struct Quad
   {
      Point2F corners[4];
      const zypImageMapFrames* imageMap;
      U32 frame;
   };
   /// One draw: a texture and its run of vertices starting at firstVertex.
   struct Group
   {
      TextureObject* texture;
      U32 firstVertex;
      U32 vertexCount;
      U32 triangleCount;
   };

   zypQuadBatch();
   /// A registered batch unregisters itself.
   virtual ~zypQuadBatch();
   zypQuadBatch(const zypQuadBatch&) = delete;
   zypQuadBatch& operator=(const zypQuadBatch&) = delete;

   // ---- Registry ------------------------------------------------------------------
   /// Adds the batch to the batches the scene render flushes after each layer.
   static void registerBatch(zypQuadBatch* batch);
   static void unregisterBatch(zypQuadBatch* batch);
   /// Flushes every registered batch.
   static void flushAll();
   /// Indexed draws issued by every batch so far.
   static U32 getDrawCount() { return smDrawCount; }

   // ---- Queue and draw ----------------------------------------------------------------
   /// Queues a quad of an image map frame (clamped to the map's last frame at build).
   /// Another batch holding the quads queued last is flushed first, so quads of
   /// several batches keep their order.
   void addQuad(const Point2F corners[4], const zypImageMapFrames* imageMap, U32 frame);
   /// Turns queued quads into vertices and groups, at most MaxBuildQuads per call,
   /// skipping quads of maps without frames or textures; false when none was queued.
   bool build();
   /// Draws and empties the queue; a batch with nothing queued changes no GL state.
   void flush();

   U32 getQueuedCount() const { return mQuads.size() - mBuildCursor; }
   const Vector<Group>& getGroups() const { return mGroups; }
   const Vertex* getVertices() const { return mVertices; }
   /// The shared index table: quad k is 4k, 4k + 1, 4k + 2, 4k + 1, 4k + 2, 4k + 3.
   static const U16* getIndexTable();

private:
   Vector<Quad> mQuads;
   U32 mBuildCursor;
   Vertex mVertices[VertexCapacity];
   Vector<Group> mGroups;

   static U32 smDrawCount;
   /// The batch whose queue holds the latest quad; null after its flush.
   static zypQuadBatch* smLastQueued;
   /// Draws the built groups.
   void drawGroups();
};
