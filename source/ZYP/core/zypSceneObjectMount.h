#pragma once
// Mounts and link points of scene objects. Link points are numbered anchors in
// an object's local space that move, rotate and flip with it; another object
// of the same scene can mount onto one and then follows it each step, rigidly
// or pulled towards it, optionally taking over the parent's rotation and its
// enabled, visible, flip and paused state, and optionally dying with it.
#include "math/mathPoint.h"
#include "platform/types.h"

class zypSceneObject;
struct zypLinkPoint;

/// What a mounted child keeps of its mount besides the parent and the link point.
struct zypMountSettings
{
   /// The link point's offset in the parent's local space.
   Point2F offset = Point2F(0.0f, 0.0f);
   /// 0 follows rigidly; otherwise the pull towards the link point.
   F32 force = 0.0f;
   /// The rotation kept relative to the parent's while the rotation is tracked (degrees).
   F32 rotationOffset = 0.0f;
   bool trackRotation = true;
   bool owned = true;
   bool inheritAttributes = true;
};

struct zypSceneObjectMount
{
   // ---- Link points ----------------------------------------------------------------
   /// A point at (within 0.0001) the offset gains a reference; otherwise a new
   /// point with the smallest free id, placed at once. Answers the id.
   static U32 addLinkPoint(zypSceneObject* object, const Point2F& offset);
   /// One reference less; the point goes with its last reference.
   static void removeMountNode(zypSceneObject* object, U32 id);
   static void removeAllLinkPoints(zypSceneObject* object);
   /// Moves a point and places it again; false when no point has the id.
   static bool setLinkPoint(zypSceneObject* object, U32 id, const Point2F& offset);
   /// The point of an id, or null.
   static zypLinkPoint* findLinkPoint(zypSceneObject* object, U32 id);
   /// World places of every link point from position, rotation, mount rotation and flips.
   static void calculateMountNodes(zypSceneObject* object);

   // ---- Mounting ------------------------------------------------------------------------
   /// Mounts the child at an offset of the parent (creating or reusing a link
   /// point there). Answers the mount id or -1.
   static S32 mount(zypSceneObject* child, zypSceneObject* parent, const Point2F& offset, F32 force,
                    bool trackRotation, bool sendToMount, bool owned, bool inheritAttributes);
   /// Mounts the child onto an existing link point of the parent; the mount id or -1.
   static S32 mountToNode(zypSceneObject* child, zypSceneObject* parent, U32 nodeId, F32 force,
                          bool trackRotation, bool sendToMount, bool owned, bool inheritAttributes);
   /// Mounts the child at the offset of the parent with every setting, leaving it
   /// where it is. Answers the mount id or -1.
   static S32 mountWith(zypSceneObject* child, zypSceneObject* parent, const zypMountSettings& settings);
   static bool dismount(zypSceneObject* child);
   /// The settings of a mounted child.
   static zypMountSettings settingsOf(const zypSceneObject* child);
   /// The mount settings of a mounted child.
   static void setMountForce(zypSceneObject* child, F32 force);
   static void setMountTrackRotation(zypSceneObject* child, bool track);
   static void setMountOwned(zypSceneObject* child, bool owned);
   static void setMountInheritAttributes(zypSceneObject* child, bool inherit);
   /// The rotation kept relative to the parent's while the rotation is tracked (degrees).
   static void setMountRotationOffset(zypSceneObject* child, F32 degrees);
   /// One step of following the parent's node. A node that no longer exists dismounts.
   static void updateMount(zypSceneObject* child, F32 elapsed);
   /// Puts the child on its parent's link point at once, with the parent's rotation
   /// when it tracks it. Moving runs script that may delete either object: false when
   /// the child is not mounted to an existing point or was removed meanwhile.
   static bool snapToMount(zypSceneObject* child);
   /// The parent leaves its scene: every object mounted to it is told, and its
   /// list of mounted objects is emptied.
   static void notifyParentGone(zypSceneObject* parent);

private:
   /// The world place of a local offset with the object's current frame.
   static Point2F placeLinkPoint(zypSceneObject* object, const Point2F& offset);
   /// The rotation by rotation + mount rotation, stored as the mount-node frame.
   static void updateFrame(zypSceneObject* object);
};
