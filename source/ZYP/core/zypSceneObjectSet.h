#pragma once
// A set of scene objects moved, sized, rotated, flipped and re-layered as one.
// The set only references its members; they stay objects of their scene graph.
#include "console/objects/simSet.h"
#include "math/mathRect.h"
#include "platform/tVector.h"

class zypSceneObject;

class zypSceneObjectSet : public SimSet
{
   typedef SimSet Parent;

public:
   zypSceneObjectSet();
   ~zypSceneObjectSet() override;

   /// Adds the object unless present and watches it; the rotation becomes 0 and
   /// the bounds are recomputed.
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;

   /// Appends the scene objects in member order, descending into member sets.
   void collectSceneObjects(Vector<zypSceneObject*>& objects);
   /// Members may move on their own, so every operation and script getter
   /// recomputes the bounds before reading them.
   void updateBounds();
   const RectF& getBounds() const { return mBounds; }
   Point2F getCentre() const;

   /// Moves every member so that the common centre lands on (x, y).
   void setPosition(F32 x, F32 y);
   /// Scales the members and their distances from the centre; an axis of zero
   /// extent is left unscaled.
   void setSize(F32 width, F32 height);
   /// Turns the members about the centre by radians.
   void rotate(F32 radians);
   void toggleFlipX();
   void toggleFlipY();
   void setGroup(U32 group);
   void setLayer(U32 layer);
   U32 getGroup();
   U32 getLayer();
   F32 getRotation();
   bool getFlipX() const { return mFlipX; }
   bool getFlipY() const { return mFlipY; }

   DECLARE_CONOBJECT(zypSceneObjectSet);

protected:
   /// Removal from the list under the lock, without the bookkeeping after it.
   void removeMember(SimObject* object);
   /// Rotation 0 and new bounds after a membership change.
   void membershipChanged();
   void onDeleteNotify(SimObject* object) override;
   /// A copy of the member list taken under the lock.
   void snapshotMembers(Vector<SimObject*>& members);
   /// Mirrors the members about the centre on one axis and toggles their flag.
   void toggleFlip(bool xAxis);
   /// The members' common value (0 when they differ) into cached; kept without members.
   U32 commonValue(U32& cached, S32 (zypSceneObject::*read)() const);

   RectF mBounds;
   F32 mRotation = 0.0f;
   bool mFlipX = false;
   bool mFlipY = false;
   U32 mGraphGroup = 0;
   U32 mLayer = 0;
};
