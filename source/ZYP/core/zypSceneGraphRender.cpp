// The layered render of a scene graph's view.
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneStep.h"
#include "ZYP/render/zypQuadBatch.h"
#include "ZYP/render/zypRenderArgs.h"
#include "platform/glEntryPoints.h"
#include "platform/profiler.h"

#include <algorithm>
#include <vector>

namespace {

F32 sortX(const zypSceneObject* object)
{
   return object->getSize().x * 0.5f * object->getSortPoint().x + object->getPosition().x;
}

F32 sortY(const zypSceneObject* object)
{
   return object->getSize().y * 0.5f * object->getSortPoint().y + object->getPosition().y;
}

/// A layer's object with its sort key and its place in the container's order.
struct SortEntry
{
   double key;
   U32 place;
   zypSceneObject* object;
};

double sortKey(const zypSceneObject* object, S32 mode)
{
   switch (mode)
   {
   case zypSceneGraph::SortYAxis:
   case zypSceneGraph::SortNegYAxis:
      return sortY(object);
   case zypSceneGraph::SortXAxis:
   case zypSceneGraph::SortNegXAxis:
      return sortX(object);
   default:
      return S32(object->getLayerOrderKey());
   }
}

/// Orders a layer's list for drawing; ties keep the container's order. Sorting by
/// key and then place gives what a stable sort gives, in a scratch list that keeps
/// its room, so drawing allocates nothing once it has grown (main thread only).
void sortLayer(typeSceneObjectVector& list, S32 mode)
{
   static std::vector<SortEntry> entries;
   entries.clear();
   for (U32 i = 0; i < list.size(); i++)
      entries.push_back(SortEntry{sortKey(list[i], mode), i, list[i]});
   const bool descending = mode == zypSceneGraph::SortNegYAxis || mode == zypSceneGraph::SortNegXAxis;
   std::sort(entries.begin(), entries.end(), [descending](const SortEntry& a, const SortEntry& b) {
      if (a.key != b.key)
         return descending ? a.key > b.key : a.key < b.key;
      return a.place < b.place;
   });
   for (U32 i = 0; i < list.size(); i++)
      list[i] = entries[i].object;
}

/// The overlap of two rectangles; false unless it has a positive width and height.
bool intersect(const RectF& a, const RectF& b, RectF& overlap)
{
   const F32 left = std::max(a.point.x, b.point.x);
   const F32 top = std::max(a.point.y, b.point.y);
   const F32 right = std::min(a.point.x + a.extent.x, b.point.x + b.extent.x);
   const F32 bottom = std::min(a.point.y + a.extent.y, b.point.y + b.extent.y);
   if (!(right > left && bottom > top))
      return false;
   overlap = RectF(left, top, right - left, bottom - top);
   return true;
}

}  // namespace

void zypSceneGraph::renderView(U32 layerMask, U32 groupMask, const zypRenderArgs& render, zypDebugStats& stats)
{
   PROFILE_SCOPE(ZYP_zypSceneGraph_renderView);
   // Ends last: what the drawing's script calls deleted goes after everything here.
   const zypSceneDeleteScope deletions(this);
   const RectF& view = render.view;
   stats.objectsPotentialRender = 0;
   stats.objectsActualRendered = 0;
   stats.objectsSorted = 0;
   for (typeSceneObjectVector& list : mRenderLists)
      list.clear();

   // An object waits for its first step, which places it, while the scene runs; a
   // paused scene takes no step, so it draws its new objects as they were placed.
   const bool drawUnstepped = mScenePause;
   if (mContainer.findObjects(view, layerMask, groupMask, false, false, mRenderLists, nullptr, false) > 0)
   {
      for (S32 layer = LayerCount - 1; layer >= 0; layer--)
      {
         typeSceneObjectVector& list = mRenderLists[layer];
         if (list.empty())
            continue;
         if (mUseLayerSorting && list.size() > 1)
         {
            sortLayer(list, mLayerSortMode[layer]);
            stats.objectsSorted += list.size();
         }
         for (zypSceneObject* object : list)
         {
            stats.objectsPotentialRender++;
            if (!object->getTickedOnce() && !drawUnstepped)
               continue;
            RectF visible = view;
            if (!object->getAlwaysInScope() && !intersect(object->getWorldBox(), view, visible))
               continue;
            object->renderObject(render, visible);
            stats.objectsActualRendered++;
         }
         zypQuadBatch::flushAll();
      }
      glDisable(GL_BLEND);
      glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
   }
   stats.objectsHitPercRendered =
      stats.objectsPotentialRender == 0
         ? 100.0f
         : 100.0f / F32(stats.objectsPotentialRender) * F32(stats.objectsActualRendered);
}
