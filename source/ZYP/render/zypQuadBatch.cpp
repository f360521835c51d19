// Quad batches: queued image-map quads drawn as indexed triangles.
#include "ZYP/render/zypQuadBatch.h"
#include "ZYP/render/zypImageMapFrames.h"
#include "platform/glEntryPoints.h"

#include <algorithm>
#include <vector>

U32 zypQuadBatch::smDrawCount = 0;
zypQuadBatch* zypQuadBatch::smLastQueued = nullptr;

namespace {

/// The registered batches, flushed after every scene layer. Never destroyed, so
/// batches that live until the process ends can still unregister.
std::vector<zypQuadBatch*>& registeredBatches()
{
   // Created on first use, so a batch can register even during static initialisation.
   static std::vector<zypQuadBatch*>* const batches = new std::vector<zypQuadBatch*>;
   return *batches;
}

struct IndexTable
{
   U16 indices[zypQuadBatch::IndexCount];
   IndexTable()
   {
      for (U32 quad = 0; quad < zypQuadBatch::MaxGroupQuads; quad++)
      {
         // The last quad starts at vertex 908 and ends at 911, which fits a U16.
         const U16 base = U16(quad * 4);
         const U16 corners[6] = {0, 1, 2, 1, 2, 3};
         for (U32 i = 0; i < 6; i++)
            indices[quad * 6 + i] = U16(base + corners[i]);
      }
   }
};

const IndexTable gIndexTable;

}  // namespace

const U16* zypQuadBatch::getIndexTable()
{
   return gIndexTable.indices;
}

zypQuadBatch::zypQuadBatch() : mBuildCursor(0)
{
}

zypQuadBatch::~zypQuadBatch()
{
   // Erases nothing when the batch was never registered.
   unregisterBatch(this);
   if (smLastQueued == this)
      smLastQueued = nullptr;
}

void zypQuadBatch::registerBatch(zypQuadBatch* batch)
{
   std::vector<zypQuadBatch*>& batches = registeredBatches();
   if (batch && std::find(batches.begin(), batches.end(), batch) == batches.end())
      batches.push_back(batch);
}

void zypQuadBatch::unregisterBatch(zypQuadBatch* batch)
{
   std::vector<zypQuadBatch*>& batches = registeredBatches();
   batches.erase(std::remove(batches.begin(), batches.end(), batch), batches.end());
}

void zypQuadBatch::flushAll()
{
   // addQuad flushes the previous batch when the queueing batch changes, so at most one batch
   // holds quads here and the registration order does not affect the drawing order.
   for (zypQuadBatch* batch : registeredBatches())
      batch->flush();
}

void zypQuadBatch::addQuad(const Point2F corners[4], const zypImageMapFrames* imageMap, U32 frame)
{
   // Quads of another batch queued before this one are drawn first.
   if (smLastQueued != this)
   {
      if (smLastQueued)
         smLastQueued->flush();
      smLastQueued = this;
   }
   Quad quad;
   std::copy(corners, corners + 4, quad.corners);
   // Only the pointer is kept and build reads through it later, so the map must stay alive until
   // the flush.
   quad.imageMap = imageMap;
   quad.frame = frame;
   mQuads.push_back(quad);
}

bool zypQuadBatch::build()
{
   mGroups.clear();
   if (mBuildCursor >= mQuads.size())
      return false;
   U32 vertex = 0;
   Group* group = nullptr;
   // 2500 queued quads take three builds of 1023, 1023 and 454.
   const U32 end = std::min<U32>(mQuads.size(), mBuildCursor + MaxBuildQuads);
   for (; mBuildCursor < end; mBuildCursor++)
   {
      const Quad& quad = mQuads[mBuildCursor];
      const zypImageMapFrames* map = quad.imageMap;
      const U32 frameCount = map ? map->getFrameCount() : 0;
      if (frameCount == 0)
         continue;
      const U32 frame = std::min(quad.frame, frameCount - 1);
      TextureObject* texture = map->getPageTexture(map->getFramePage(frame));
      if (!texture)
         continue;
      // A run of 500 quads with one texture becomes groups of 228, 228 and 44, since the index
      // table covers no more per draw.
      if (!group || group->texture != texture || group->vertexCount >= MaxGroupQuads * 4)
      {
         mGroups.push_back(Group{texture, vertex, 0, 0});
         group = &mGroups.last();
      }
      const zypFrameTexCoords& uv = map->getFrameTexCoords(frame);
      const Point2F* c = quad.corners;
      // The vertices go in as top-left, bottom-left, top-right, bottom-right, so the indices 0 1 2
      // and 1 2 3 form two triangles sharing the diagonal from bottom-left to top-right.
      mVertices[vertex++] = Vertex{c[0].x, c[0].y, uv.uMin, uv.vMin};
      mVertices[vertex++] = Vertex{c[3].x, c[3].y, uv.uMin, uv.vMax};
      mVertices[vertex++] = Vertex{c[1].x, c[1].y, uv.uMax, uv.vMin};
      mVertices[vertex++] = Vertex{c[2].x, c[2].y, uv.uMax, uv.vMax};
      group->vertexCount += 4;
      group->triangleCount += 2;
   }
   return true;
}

void zypQuadBatch::flush()
{
   if (smLastQueued == this)
      smLastQueued = nullptr;
   if (mQuads.empty())
      return;
   bool stateSet = false;
   while (build())
   {
      // A build may have consumed nothing but skipped quads; later builds can still have something
      // to draw.
      if (mGroups.empty())
         continue;
      // State is set at the first group only, so a queue whose quads are all skipped leaves GL
      // untouched.
      if (!stateSet)
      {
         glEnable(GL_TEXTURE_2D);
         glEnable(GL_BLEND);
         glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
         glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
         glEnableClientState(GL_VERTEX_ARRAY);
         glEnableClientState(GL_TEXTURE_COORD_ARRAY);
         stateSet = true;
      }
      drawGroups();
   }
   if (stateSet)
   {
      // Only the enables are undone; the blend function, colour, texture environment and bound
      // texture stay as the draws left them.
      glDisableClientState(GL_VERTEX_ARRAY);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glDisable(GL_TEXTURE_2D);
      glDisable(GL_BLEND);
   }
   mGroups.clear();
   mQuads.clear();
   mBuildCursor = 0;
}

void zypQuadBatch::drawGroups()
{
   for (const Group& group : mGroups)
   {
      // The arrays start at the group's first vertex, so the shared indices can count from 0 for
      // each group.
      const Vertex* first = mVertices + group.firstVertex;
      glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &first->x);
      glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &first->u);
      glBindTexture(GL_TEXTURE_2D, TextureManager::getBindName(group.texture));
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      glDrawElements(GL_TRIANGLES, GLsizei(group.triangleCount * 3), GL_UNSIGNED_SHORT, gIndexTable.indices);
      smDrawCount++;
   }
}
