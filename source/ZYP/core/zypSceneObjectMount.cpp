/*
 * Keeps numbered anchor points on scene objects and moves mounted objects along with them. World
 * places are cached in the points: a rotation frame is computed from the object and then applied
 * to each offset, so the points must be recalculated after a parent moves and before its children
 * take their step. A mount is recorded on both sides, as the parent pointer, node id and settings
 * in the child and as a counted entry in the parent's list, and it holds one reference on its link
 * point until the dismount. The functions keep no state of their own. Setting a position can run
 * script that deletes objects, which shapes the order of several steps.
 */
#include "ZYP/core/zypSceneObjectMount.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "console/console.h"
#include "platform/profiler.h"

#include <cmath>

namespace {

// Shared tolerance for offsets, degrees, distances and the mount force.
const F32 kEpsilon = 0.0001f;
const F32 kDegreesToRadians = 3.14159265358979323846f / 180.0f;

/// Mount chains longer than this are treated as cycles (they can only be corrupt).
const U32 kMaxMountChain = 1u << 20;

/// Turns a child that tracks rotation to its parent's rotation plus its offset.
void followRotation(zypSceneObject* child, const zypSceneObject* parent)
{
   if (!child->getMountTrackRotation())
      return;
   // With the parent at 30, its mount rotation 90 and the child's offset 15, the child is turned
   // to 135 degrees.
   const F32 wanted = parent->getRotation() + parent->getMountRotation() + child->getMountRotationOffset();
   // A child that already has the wanted rotation is not set again on each step.
   if (std::fabs(wanted - child->getRotation()) >= kEpsilon)
      child->setRotation(wanted);
}

}  // namespace

// ---- Link points ----------------------------------------------------------------

void zypSceneObjectMount::updateFrame(zypSceneObject* object)
{
   // The mount rotation turns the link points in addition to the object's own rotation.
   const F32 theta = (object->getRotation() + object->mMountRotation) * kDegreesToRadians;
   const F32 c = std::cos(theta);
   const F32 s = std::sin(theta);
   object->mMountNodeFrame[0] = c;
   object->mMountNodeFrame[1] = -s;
   object->mMountNodeFrame[2] = s;
   object->mMountNodeFrame[3] = c;
}

// Uses the stored frame as it is, so updateFrame() has to run first whenever the rotation may have
// changed.
Point2F zypSceneObjectMount::placeLinkPoint(zypSceneObject* object, const Point2F& offset)
{
   const F32* frame = object->mMountNodeFrame;
   const Point2F& half = object->getPhysics().getHalfSize();
   const Point2F& position = object->getPosition();
   // Offsets are in half sizes, so 1 is the edge of the object, and flips mirror them before the
   // rotation. With half size (2, 1), offset (1, 0) and 90 degrees, a is 2 and the point lies 2
   // units along y from the position.
   const F32 a = (object->mFlipX ? -offset.x : offset.x) * half.x;
   const F32 b = (object->mFlipY ? -offset.y : offset.y) * half.y;
   // frame = [cos, -sin; sin, cos]
   return Point2F(position.x + a * frame[0] + b * frame[1], position.y + a * frame[2] + b * frame[3]);
}

// The pointer leads into the object's vector and is good only until a point is added or removed.
zypLinkPoint* zypSceneObjectMount::findLinkPoint(zypSceneObject* object, U32 id)
{
   for (zypLinkPoint& point : object->mLinkPoints)
      if (point.id == id)
         return &point;
   return nullptr;
}

U32 zypSceneObjectMount::addLinkPoint(zypSceneObject* object, const Point2F& offset)
{
   for (zypLinkPoint& point : object->mLinkPoints)
   {
      // Each axis is compared on its own. Callers asking for the same place share one point and
      // its id.
      if (std::fabs(point.localOffset.x - offset.x) < kEpsilon && std::fabs(point.localOffset.y - offset.y) < kEpsilon)
      {
         point.count++;
         return point.id;
      }
   }
   // Ids start at 1 and those of removed points are given out again: with 1 and 3 in use the next
   // is 2.
   U32 id = 1;
   while (findLinkPoint(object, id))
      id++;
   updateFrame(object);
   zypLinkPoint point;
   point.id = id;
   point.count = 1;
   point.localOffset = offset;
   point.worldPoint = placeLinkPoint(object, offset);
   object->mLinkPoints.push_back(point);
   return id;
}

void zypSceneObjectMount::removeMountNode(zypSceneObject* object, U32 id)
{
   Vector<zypLinkPoint>& points = object->mLinkPoints;
   for (U32 i = 0; i < points.size(); i++)
   {
      if (points[i].id != id)
         continue;
      if (points[i].count <= 1)
      {
         // The last point fills the gap, so the order of the points changes and callers must hold
         // ids, not indexes.
         points[i] = points.last();
         points.pop_back();
      }
      else
      {
         points[i].count--;
      }
      return;
   }
   Con::warnf("zypSceneObject::removeMountNode() - Couldn't find mount-ID (%d)", S32(id));
}

void zypSceneObjectMount::removeAllLinkPoints(zypSceneObject* object)
{
   // Reference counts are ignored. Children mounted to these points are dismounted by their next
   // updateMount().
   object->mLinkPoints.clear();
}

bool zypSceneObjectMount::setLinkPoint(zypSceneObject* object, U32 id, const Point2F& offset)
{
   zypLinkPoint* point = findLinkPoint(object, id);
   if (!point)
      return false;
   updateFrame(object);
   // Id and count stay, so mounted children keep their node and take over the new offset on their
   // next step.
   point->localOffset = offset;
   point->worldPoint = placeLinkPoint(object, offset);
   return true;
}

void zypSceneObjectMount::calculateMountNodes(zypSceneObject* object)
{
   // Without points the frame is not refreshed either, which is why addLinkPoint() and
   // setLinkPoint() update it themselves.
   if (object->mLinkPoints.empty())
      return;
   PROFILE_SCOPE(ZYP_zypSceneObject_calculateMountNodes);
   updateFrame(object);
   for (zypLinkPoint& point : object->mLinkPoints)
      point.worldPoint = placeLinkPoint(object, point.localOffset);
}

// ---- Mounting ------------------------------------------------------------------------

S32 zypSceneObjectMount::mount(zypSceneObject* child, zypSceneObject* parent, const Point2F& offset, F32 force,
                               bool trackRotation, bool sendToMount, bool owned, bool inheritAttributes)
{
   if (!parent)
   {
      Con::warnf("zypSceneObject::mount() - invalid object pointer provided!");
      return -1;
   }
   // The size tells a new point from a reused one afterwards. For a child not mounted before, a
   // reused point with count 1 goes to 2 in addLinkPoint(), to 3 in mountToNode() and back to 2
   // below; a new one ends at 2. After a failure the reference just taken is given back.
   const U32 pointsBefore = parent->mLinkPoints.size();
   const U32 id = addLinkPoint(parent, offset);
   // Sending the child to the mount may run a callback that deletes the parent,
   // whose removal drops its link points.
   SimObject::Hold heldParent(parent);
   const S32 result = mountToNode(child, parent, id, force, trackRotation, sendToMount, owned, inheritAttributes);
   // A point made here keeps the mount's reference; a reused one gains exactly one.
   if (!heldParent.removed() && (result < 0 || parent->mLinkPoints.size() == pointsBefore))
      removeMountNode(parent, id);
   return result;
}

S32 zypSceneObjectMount::mountToNode(zypSceneObject* child, zypSceneObject* parent, U32 nodeId, F32 force,
                                     bool trackRotation, bool sendToMount, bool owned, bool inheritAttributes)
{
   if (!parent)
   {
      Con::warnf("zypSceneObject::mount() - invalid object pointer provided!");
      return -1;
   }
   if (!findLinkPoint(parent, nodeId))
   {
      Con::warnf("zypSceneObject::mount() - '%d' is not in a valid mount node!", S32(nodeId));
      return -1;
   }
   zypSceneGraph* scene = child->getSceneGraph();
   if (!scene)
   {
      Con::warnf("zypSceneObject::mount() - Object '%s' is not in a SceneGraph!", child->getIdString());
      return -1;
   }
   if (parent == child)
   {
      Con::warnf("zypSceneObject::mount() - Cannot mount to myself! ('%s')", child->getIdString());
      return -1;
   }
   if (!parent->getSceneGraph())
   {
      Con::warnf("zypSceneObject::mount() - Object '%s' is not in a SceneGraph!", parent->getIdString());
      return -1;
   }
   if (parent->getSceneGraph() != scene)
   {
      Con::warnf("zypSceneObject::mount() - Object '%s' is not in the same SceneGraph!", parent->getIdString());
      return -1;
   }
   // The cycle check comes before the current mount is dropped, so a refusal
   // leaves the mount as it was.
   U32 steps = 0;
   // An object has one parent, so walking up from the new parent finds every ancestor. If B is
   // mounted to A, mounting A to B walks B, then A, and is refused. The step limit ends the walk
   // on a chain that already loops.
   for (zypSceneObject* walk = parent; walk; walk = walk->mpMountParent)
   {
      if (walk == child || ++steps > kMaxMountChain)
      {
         Con::warnf("zypSceneObject::mount() - Cannot mount to object that's mounted to me! ('%s')",
                    child->getIdString());
         return -1;
      }
   }
   if (child->mpMountParent)
      dismount(child);

   scene->moveInRingAfter(child, parent);
   child->mpMountParent = parent;
   // Looked up after the dismount, which may have removed a point of this same parent and moved
   // another into its slot.
   zypLinkPoint* node = findLinkPoint(parent, nodeId);
   child->mMountOffset = node->localOffset;
   child->mMountForce = force;
   // This is the child's whole rotation at this moment, not its difference from the parent's. A
   // child at 30 that tracks a parent at 90 without mount rotation therefore turns to 120.
   child->mMountRotationOffset = child->getRotation();
   child->mMountInheritAttributes = inheritAttributes;
   child->mMountTrackRotation = trackRotation;
   child->mMountOwned = owned;
   child->mMountNodeId = nodeId;

   bool recorded = false;
   // An earlier mount to this parent may have left an entry with count 0, which is used again.
   for (zypMountedChild& record : parent->mMountedChildren)
   {
      if (record.object == child)
      {
         record.count++;
         recorded = true;
         break;
      }
   }
   if (!recorded)
   {
      zypMountedChild record;
      record.object = child;
      record.count = 1;
      parent->mMountedChildren.push_back(record);
   }
   node->count++;
   // Comes last because moving may run script: both sides of the mount are complete by then, and
   // no object is touched afterwards.
   if (sendToMount)
      child->setPosition(node->worldPoint);
   return S32(nodeId);
}

S32 zypSceneObjectMount::mountWith(zypSceneObject* child, zypSceneObject* parent, const zypMountSettings& settings)
{
   // Not sending the child to the mount means its position is not set here, so the rotation offset
   // can be written right after.
   const S32 id = mount(child, parent, settings.offset, settings.force, settings.trackRotation, false, settings.owned,
                        settings.inheritAttributes);
   // Replaces the child's current rotation, which mountToNode() stored as the offset.
   if (id >= 0)
      child->mMountRotationOffset = settings.rotationOffset;
   return id;
}

bool zypSceneObjectMount::dismount(zypSceneObject* child)
{
   // A child outside a scene stays mounted, so the dismount has to come before it leaves.
   if (!child->getSceneGraph())
   {
      Con::warnf("zypSceneObject::dismount - Object '%s' is not in a SceneGraph!.", child->getIdString());
      return false;
   }
   zypSceneObject* parent = child->mpMountParent;
   if (!parent)
      return false;
   // The node may have been removed while the child was mounted to it.
   if (findLinkPoint(parent, child->mMountNodeId))
      removeMountNode(parent, child->mMountNodeId);
   for (zypMountedChild& record : parent->mMountedChildren)
   {
      if (record.object == child && record.count > 0)
      {
         // The entry stays in the list at count 0; notifyParentGone() skips such entries.
         record.count--;
         break;
      }
   }
   // Only the parent pointer marks a mount. Node id and settings keep their last values.
   child->mpMountParent = nullptr;
   return true;
}

// Together with mountWith() this lets a mount be repeated later with the same settings.
zypMountSettings zypSceneObjectMount::settingsOf(const zypSceneObject* child)
{
   zypMountSettings settings;
   settings.offset = child->mMountOffset;
   settings.force = child->mMountForce;
   settings.rotationOffset = child->mMountRotationOffset;
   settings.trackRotation = child->mMountTrackRotation;
   settings.owned = child->mMountOwned;
   settings.inheritAttributes = child->mMountInheritAttributes;
   return settings;
}

void zypSceneObjectMount::setMountForce(zypSceneObject* child, F32 force)
{
   // Like the other setters, this only stores the value; updateMount() applies it on the next
   // step.
   child->mMountForce = force;
}

void zypSceneObjectMount::setMountTrackRotation(zypSceneObject* child, bool track)
{
   child->mMountTrackRotation = track;
}

void zypSceneObjectMount::setMountOwned(zypSceneObject* child, bool owned)
{
   child->mMountOwned = owned;
}

void zypSceneObjectMount::setMountInheritAttributes(zypSceneObject* child, bool inherit)
{
   child->mMountInheritAttributes = inherit;
}

void zypSceneObjectMount::setMountRotationOffset(zypSceneObject* child, F32 degrees)
{
   child->mMountRotationOffset = degrees;
}

void zypSceneObjectMount::updateMount(zypSceneObject* child, F32 elapsed)
{
   zypSceneObject* parent = child->mpMountParent;
   if (!parent)
      return;
   PROFILE_SCOPE(ZYP_zypSceneObject_updateMount);
   const zypLinkPoint* node = findLinkPoint(parent, child->mMountNodeId);
   if (!node)
   {
      dismount(child);
      return;
   }
   // Picks up an offset changed by setLinkPoint() since the last step.
   child->mMountOffset = node->localOffset;
   const Point2F target = node->worldPoint;
   const Point2F current = child->getPosition();
   const Point2F delta(target.x - current.x, target.y - current.y);
   const F32 distanceSquared = delta.x * delta.x + delta.y * delta.y;
   const bool differs = std::fabs(delta.x) >= kEpsilon || std::fabs(delta.y) >= kEpsilon;
   // Snaps when the force is about 0 or when the child is nearly there. The squared distance is
   // compared, so nearly means closer than 0.01: a gap of 0.005 gives 0.000025, below 0.0001.
   if ((differs && distanceSquared < kEpsilon) || std::fabs(child->mMountForce) < kEpsilon)
   {
      child->setPosition(target);
   }
   else
   {
      const F32 distance = std::sqrt(distanceSquared);
      // Keeps the division below away from a distance of zero; a child already on the point stays
      // put.
      if (distance >= kEpsilon)
      {
         // The step is a share of the remaining distance, so the child slows as it gets near.
         // Force 2, distance 10 and 0.05 elapsed move it by 1.
         const F32 length = child->mMountForce * distance * elapsed;
         const Point2F step(delta.x / distance * length, delta.y / distance * length);
         // Once force times elapsed reaches 1 the step would overshoot, for example 30 * 0.05 =
         // 1.5 times the distance, so the child is put on the point instead.
         if (std::sqrt(step.x * step.x + step.y * step.y) < distance)
            child->setPosition(Point2F(current.x + step.x, current.y + step.y));
         else
            child->setPosition(target);
      }
   }
   followRotation(child, parent);
   if (child->mMountInheritAttributes)
   {
      // Written again on each step, so the child's own changes to these states last only until the
      // next one.
      child->setEnabled(parent->getEnabled());
      child->setVisible(parent->getVisible());
      child->setFlip(parent->getFlipX(), parent->getFlipY());
      child->setPaused(parent->getPaused());
   }
   child->updateSpatialConfig(false);
}

bool zypSceneObjectMount::snapToMount(zypSceneObject* child)
{
   // A null child, an unmounted one and a missing node all end in the same false.
   zypSceneObject* parent = child ? child->mpMountParent : nullptr;
   const zypLinkPoint* node = parent ? findLinkPoint(parent, child->mMountNodeId) : nullptr;
   if (!node)
      return false;
   SimObject::Hold heldChild(child);
   SimObject::Hold heldParent(parent);
   child->setPosition(node->worldPoint);
   // The rotation needs both objects, while the result depends on the child alone.
   if (!heldChild.removed() && !heldParent.removed())
      followRotation(child, parent);
   return !heldChild.removed();
}

void zypSceneObjectMount::notifyParentGone(zypSceneObject* parent)
{
   if (parent->mMountedChildren.empty())
      return;
   // The children's handlers may delete objects: work on a copy and make sure
   // each registered child still exists before it is told.
   struct Told
   {
      zypSceneObject* object;
      SimObjectId id;
   };
   Vector<Told> told;
   for (const zypMountedChild& record : parent->mMountedChildren)
      if (record.count > 0)
         told.push_back(Told{record.object, record.object->getId()});
   // Emptied before any handler runs, so a child that dismounts in its handler finds no entry to
   // change.
   parent->mMountedChildren.clear();
   for (const Told& child : told)
   {
      // Comparing the pointer found by id catches a child deleted by an earlier handler, even if
      // its address is in use again. An id of 0 cannot be looked up, so that child is told without
      // the check.
      if (child.id != 0 && Sim::findObject(child.id) != child.object)
         continue;
      child.object->onMountParentRemoved(parent);
   }
}
