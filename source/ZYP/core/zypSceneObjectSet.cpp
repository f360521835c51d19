/*
 * Treats scene objects, including those inside nested sets, as one body with a common centre. Each
 * geometric operation refreshes the bounds, flattens the members into a list, takes the centre of
 * the bounds as its pivot and then changes the objects one by one, updating their spatial data as
 * it goes. Adding or removing a member resets the accumulated rotation and recomputes the bounds.
 * Group and layer are remembered here but compared with the members again when read.
 */
#include "ZYP/core/zypSceneObjectSet.h"
#include "ZYP/core/zypSceneObject.h"

#include <cmath>

IMPLEMENT_CONOBJECT(zypSceneObjectSet);

namespace {

const F32 Pi = 3.14159265358979323846f;

// At a quarter turn an object's own width lies along the world's y axis, which setSize() must
// know. The tolerance absorbs the rounding of angles that came through radians.
bool isQuarterTurn(F32 degrees)
{
   return std::fabs(degrees - 90.0f) <= 0.0001f || std::fabs(degrees - 270.0f) <= 0.0001f;
}

}  // namespace

zypSceneObjectSet::zypSceneObjectSet() : mBounds(0.0f, 0.0f, 0.0f, 0.0f)
{
}

zypSceneObjectSet::~zypSceneObjectSet() = default;

void zypSceneObjectSet::addObject(SimObject* object)
{
   Parent::addObject(object);
   membershipChanged();
}

void zypSceneObjectSet::removeObject(SimObject* object)
{
   removeMember(object);
   membershipChanged();
}

void zypSceneObjectSet::removeMember(SimObject* object)
{
   Parent::removeObject(object);
}

void zypSceneObjectSet::snapshotMembers(Vector<SimObject*>& members)
{
   // Only the copying happens under the lock. Callers then walk the copy, so changes to the list
   // cannot disturb their loops.
   lock();
   for (SimObject* member : mObjectList)
      members.push_back(member);
   unlock();
}

void zypSceneObjectSet::membershipChanged()
{
   // The rotation is the sum of the turns made by rotate(), which means nothing for a different
   // selection of members.
   mRotation = 0.0f;
   updateBounds();
}

void zypSceneObjectSet::onDeleteNotify(SimObject* object)
{
   // The virtual removal may refuse (a group only drops its own members); a
   // deleted object always leaves the list.
   removeObject(object);
   // removeMember() is not virtual and calls the base class directly, so an override of
   // removeObject() cannot hold the object back here.
   if (isMember(object))
   {
      removeMember(object);
      membershipChanged();
   }
   SimObject::onDeleteNotify(object);
}

void zypSceneObjectSet::collectSceneObjects(Vector<zypSceneObject*>& objects)
{
   // Members that are neither scene objects nor sets are skipped. Results are appended, which lets
   // the recursion fill one list.
   Vector<SimObject*> members;
   snapshotMembers(members);
   for (SimObject* member : members)
   {
      if (zypSceneObject* object = dynamic_cast<zypSceneObject*>(member))
         objects.push_back(object);
      else if (zypSceneObjectSet* set = dynamic_cast<zypSceneObjectSet*>(member))
         set->collectSceneObjects(objects);
   }
}

void zypSceneObjectSet::updateBounds()
{
   Vector<zypSceneObject*> objects;
   collectSceneObjects(objects);
   // Without scene objects the bounds collapse to zero, so the centre becomes (0, 0).
   if (objects.empty())
   {
      mBounds.set(0.0f, 0.0f, 0.0f, 0.0f);
      return;
   }
   // Starting from the first box keeps the origin out of the result: x ranges 10 to 20 and 30 to
   // 35 give a start of 10 and an extent of 25.
   const RectF& first = objects[0]->getWorldBox();
   F32 minX = first.point.x, minY = first.point.y;
   F32 maxX = first.point.x + first.extent.x, maxY = first.point.y + first.extent.y;
   for (zypSceneObject* object : objects)
   {
      const RectF& box = object->getWorldBox();
      minX = std::fmin(minX, box.point.x);
      minY = std::fmin(minY, box.point.y);
      maxX = std::fmax(maxX, box.point.x + box.extent.x);
      maxY = std::fmax(maxY, box.point.y + box.extent.y);
   }
   mBounds.set(minX, minY, maxX - minX, maxY - minY);
}

Point2F zypSceneObjectSet::getCentre() const
{
   return Point2F(mBounds.point.x + mBounds.extent.x / 2.0f, mBounds.point.y + mBounds.extent.y / 2.0f);
}

void zypSceneObjectSet::setPosition(F32 x, F32 y)
{
   updateBounds();
   Vector<zypSceneObject*> objects;
   collectSceneObjects(objects);
   const Point2F centre = getCentre();
   // One shared shift keeps the distances between members. Bounds from 0 to 10 have centre 5, so a
   // target of 20 moves everything by 15.
   const Point2F delta(x - centre.x, y - centre.y);
   for (zypSceneObject* object : objects)
   {
      const Point2F& position = object->getPosition();
      object->setPosition(Point2F(position.x + delta.x, position.y + delta.y));
      object->updateSpatialConfig(true);
   }
   updateBounds();
}

void zypSceneObjectSet::setSize(F32 width, F32 height)
{
   updateBounds();
   Vector<zypSceneObject*> objects;
   collectSceneObjects(objects);
   const Point2F centre = getCentre();
   // An axis of zero extent keeps its sizes and distances.
   const F32 scaleX = mBounds.extent.x != 0.0f ? width / mBounds.extent.x : 1.0f;
   const F32 scaleY = mBounds.extent.y != 0.0f ? height / mBounds.extent.y : 1.0f;

   Vector<Point2F> offsets;
   for (zypSceneObject* object : objects)
   {
      const Point2F size = object->getSize();
      const Point2F position = object->getPosition();
      // A quarter-turned object gets the factors swapped, because its width is what spans the
      // world's y axis.
      Point2F newSize = isQuarterTurn(object->getRotation()) ? Point2F(size.x * scaleY, size.y * scaleX)
                                                             : Point2F(size.x * scaleX, size.y * scaleY);
      // The offset must be taken before the object is moved to the centre, since the old position
      // is lost then.
      offsets.push_back(Point2F((position.x - centre.x) * scaleX, (position.y - centre.y) * scaleY));
      object->setPosition(centre);
      object->setSize(newSize);
      object->updateSpatialConfig(true);
   }
   updateBounds();
   // Resizing at one spot can shift the centre of the bounds, so it is read again before the
   // objects are spread out. offsets and objects share their index.
   const Point2F newCentre = getCentre();
   for (U32 i = 0; i < objects.size(); i++)
   {
      objects[i]->setPosition(Point2F(newCentre.x + offsets[i].x, newCentre.y + offsets[i].y));
      objects[i]->updateSpatialConfig(true);
   }
   updateBounds();
}

void zypSceneObjectSet::rotate(F32 radians)
{
   updateBounds();
   Vector<zypSceneObject*> objects;
   collectSceneObjects(objects);
   const Point2F centre = getCentre();
   const F32 degrees = radians * 180.0f / Pi;
   for (zypSceneObject* object : objects)
   {
      const Point2F& position = object->getPosition();
      const F32 dx = position.x - centre.x;
      const F32 dy = position.y - centre.y;
      const F32 length = std::sqrt(dx * dx + dy * dy);
      // The angle is measured from +y towards +x, hence sine for x and cosine for y below. An
      // offset of (10, 0) turned by a quarter goes from 90 degrees to 0 and becomes about (0, 10).
      const F32 angle = std::atan2(dx, dy) - radians;
      object->setPosition(Point2F(centre.x + length * std::sin(angle), centre.y + length * std::cos(angle)));
      object->setRotation(object->getRotation() + degrees);
      object->updateSpatialConfig(true);
   }
   // The sum is not folded at 360, so four quarter turns give about 360.
   mRotation += degrees;
   updateBounds();
}

void zypSceneObjectSet::toggleFlipX()
{
   toggleFlip(true);
   mFlipX = !mFlipX;
}

void zypSceneObjectSet::toggleFlipY()
{
   toggleFlip(false);
   mFlipY = !mFlipY;
}

void zypSceneObjectSet::toggleFlip(bool xAxis)
{
   updateBounds();
   Vector<zypSceneObject*> objects;
   collectSceneObjects(objects);
   const Point2F centre = getCentre();
   for (zypSceneObject* object : objects)
   {
      // A copy keeps the old position for the mirroring: with centre 5, an x of 2 becomes 8.
      const Point2F position = object->getPosition();
      if (xAxis)
      {
         object->setFlip(!object->getFlipX(), object->getFlipY());
         object->setPosition(Point2F(2.0f * centre.x - position.x, position.y));
      }
      else
      {
         object->setFlip(object->getFlipX(), !object->getFlipY());
         object->setPosition(Point2F(position.x, 2.0f * centre.y - position.y));
      }
      object->updateSpatialConfig(true);
   }
}

void zypSceneObjectSet::setGroup(U32 group)
{
   if (group == mGraphGroup)
      return;
   mGraphGroup = group;
   Vector<zypSceneObject*> objects;
   collectSceneObjects(objects);
   for (zypSceneObject* object : objects)
      object->setGraphGroup(S32(group));
}

void zypSceneObjectSet::setLayer(U32 layer)
{
   if (layer == mLayer)
      return;
   mLayer = layer;
   Vector<zypSceneObject*> objects;
   collectSceneObjects(objects);
   for (zypSceneObject* object : objects)
      object->setLayer(S32(layer));
}

U32 zypSceneObjectSet::commonValue(U32& cached, S32 (zypSceneObject::*read)() const)
{
   Vector<zypSceneObject*> objects;
   collectSceneObjects(objects);
   if (!objects.empty())
   {
      // The first object sets the value and the first difference replaces it with 0: groups 3 and
      // 3 give 3, groups 3 and 4 give 0.
      cached = U32((objects[0]->*read)());
      for (zypSceneObject* object : objects)
         if (U32((object->*read)()) != cached)
         {
            cached = 0;
            break;
         }
   }
   return cached;
}

U32 zypSceneObjectSet::getGroup()
{
   return commonValue(mGraphGroup, &zypSceneObject::getGraphGroup);
}

U32 zypSceneObjectSet::getLayer()
{
   return commonValue(mLayer, &zypSceneObject::getLayer);
}

F32 zypSceneObjectSet::getRotation()
{
   // A single direct scene object reports its own angle, which includes turns made outside the
   // set. A lone nested set falls through to the accumulated value.
   if (size() == 1)
      if (zypSceneObject* object = dynamic_cast<zypSceneObject*>(first()))
         return object->getRotation();
   return mRotation;
}
