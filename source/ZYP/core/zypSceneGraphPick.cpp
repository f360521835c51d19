// Point, segment, rectangle and circle picks of a scene graph.
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "console/console.h"

#include <algorithm>

namespace {

/// The sweep a pick shape is tested over.
constexpr F32 PickElapsed = 1.0f / 300.0f;

/// Whether the pick shape's record (source) touches the object's record over the pick sweep.
bool shapeHits(zypPhysics& shape, zypSceneObject* object)
{
   // The source object stays unset because the pick shape belongs to none. The status lives only
   // for this call, so a caller learns whether there was contact and nothing about where.
   zypCollisionStatus status;
   status.srcPhysics = &shape;
   status.dstObject = object;
   status.dstPhysics = &object->getPhysics();
   return zypPhysics::calculateCollision(status, PickElapsed);
}

}  // namespace

// A query calls this before its search, since the searches and collectPickHits add to these lists
// and hits of an earlier pick would otherwise mix in.
void zypSceneGraph::clearPickList()
{
   mPickResult.clear();
   for (typeSceneObjectVector& list : mPickLists)
      list.clear();
}

// Expects the per-layer lists to be filled already. Layers are walked from 0 upward, so the result
// is grouped by layer, and the return value is the size of the whole result.
template <class Test> U32 zypSceneGraph::collectPickHits(Test&& test)
{
   for (U32 layer = 0; layer < LayerCount; layer++)
   {
      typeSceneObjectVector& list = mPickLists[layer];
      if (mUseLayerSorting && list.size() > 1)
         std::stable_sort(list.begin(), list.end(), [](zypSceneObject* a, zypSceneObject* b) {
            // Highest key first, compared as signed numbers: keys 5, -1 and 3 come out as 5, 3,
            // -1. The default draw order is ascending, so what is drawn later is picked earlier.
            // Equal keys keep the container's order.
            return S32(a->getLayerOrderKey()) > S32(b->getLayerOrderKey());
         });
      for (zypSceneObject* object : list)
         if (test(object))
            mPickResult.push_back(object);
   }
   return mPickResult.size();
}

U32 zypSceneGraph::pickPointQuery(const Point2F& point, U32 groupMask, U32 layerMask, bool showInvisible,
                                  zypSceneObject* excluded, bool useWorldBox)
{
   clearPickList();
   // This one-unit box only gathers candidates; the point itself is tested below.
   const RectF area(point.x, point.y, 1.0f, 1.0f);
   if (mContainer.findObjects(area, layerMask, groupMask, showInvisible, true, mPickLists, excluded, useWorldBox) == 0)
      return 0;
   return collectPickHits([&](zypSceneObject* object) {
      if (!useWorldBox)
         return object->getIsPointInObject(point);
      // The comparisons are strict: for a box from 0 to 10, an x of 5 is inside while 0 and 10 are
      // not.
      const RectF& box = object->getWorldBox();
      return point.x > box.point.x && point.y > box.point.y && point.x < box.point.x + box.extent.x &&
             point.y < box.point.y + box.extent.y;
   });
}

bool zypSceneGraph::pickLineQuery(const Point2F& start, const Point2F& end, U32 groupMask, U32 layerMask,
                                  bool showInvisible, zypSceneObject* excluded)
{
   clearPickList();
   mContainer.findObjectsLine(start, end, layerMask, groupMask, showInvisible, mPickResult, excluded);
   // The segment search fills the result directly, without the per-layer lists, so hits are
   // ordered along the segment and not by layer.
   if (mPickResult.size() > 1)
      std::stable_sort(mPickResult.begin(), mPickResult.end(), [](zypSceneObject* a, zypSceneObject* b) {
         return a->getLinePickTime() < b->getLinePickTime();
      });
   return !mPickResult.empty();
}

U32 zypSceneGraph::pickRectQuery(const Point2F& corner, const Point2F& otherCorner, U32 groupMask, U32 layerMask,
                                 bool showInvisible, zypSceneObject* excluded, bool useWorldBox)
{
   clearPickList();
   // The corners may come in any order: (5,1) and (2,4) give min (2,1), max (5,4) and an extent of
   // (3,3).
   const Point2F min(std::min(corner.x, otherCorner.x), std::min(corner.y, otherCorner.y));
   const Point2F max(std::max(corner.x, otherCorner.x), std::max(corner.y, otherCorner.y));
   const RectF area(min, max - min);
   if (mContainer.findObjects(area, layerMask, groupMask, showInvisible, true, mPickLists, excluded, useWorldBox) == 0)
      return 0;
   zypPhysics shape;
   shape.initialise(nullptr, "");
   shape.setPosition((min + max) * 0.5f);
   shape.setSize(area.extent);
   return collectPickHits([&](zypSceneObject* object) {
      // The search already worked on world boxes here, so only objects that are always in scope
      // still need their box compared with the area.
      if (useWorldBox)
         return !object->getAlwaysInScope() || zypSceneContainer::overlaps(object->getWorldBox(), area);
      return shapeHits(shape, object);
   });
}

U32 zypSceneGraph::pickRadiusQuery(const Point2F& centre, F32 radius, U32 groupMask, U32 layerMask,
                                   bool showInvisible, zypSceneObject* excluded)
{
   // Negated so that a NaN radius is refused along with zero and negative ones.
   if (!(radius > 0.0f))
   {
      Con::warnf("zypSceneGraph::pickRadius() - Radius must be greater than zero! (%f)", radius);
      return 0;
   }
   clearPickList();
   // The square around the circle: centre (10,10) and radius 3 give a box from 7 to 13 on both
   // axes. Its corners lie outside the circle, hence the exact test afterwards.
   const RectF area(centre.x - radius, centre.y - radius, radius * 2.0f, radius * 2.0f);
   if (mContainer.findObjects(area, layerMask, groupMask, showInvisible, true, mPickLists, excluded, false) == 0)
      return 0;
   zypPhysics shape;
   shape.initialise(nullptr, "");
   shape.setPosition(centre);
   shape.setSize(area.extent);
   shape.setCollisionDetection(COLLISION_DETECTION_CIRCLE);
   shape.setCollisionCircleSuperscribed(false);
   return collectPickHits([&](zypSceneObject* object) { return shapeHits(shape, object); });
}
