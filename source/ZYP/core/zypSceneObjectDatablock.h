#pragma once
// zypSceneObjectDatablock: a shared, named configuration of scene objects. It
// mirrors the scene object's persistent fields; an object given it takes its
// values field by field (values equal to the default object datablock's are
// skipped) and joins its member set, so later changes reach every member.
#include "ZYP/core/zypBaseDatablock.h"
#include "platform/tVector.h"
#include "math/mathColor.h"
#include "math/mathPoint.h"

class SimSet;
class zypSceneObject;

class zypSceneObjectDatablock : public zypBaseDatablock
{
   typedef zypBaseDatablock Parent;

public:
   zypSceneObjectDatablock();
   ~zypSceneObjectDatablock() override;

   bool onAdd() override;
   /// Unregisters the member set, then the base's removal.
   void onRemove() override;
   /// Sets the changed field on every member through its own setter.
   void onStaticModified(const char* slotName) override;

   /// The objects configured from this datablock.
   SimSet* getMemberSet() const { return mMembers; }

   /// The default object datablock (null when none, or once it is deleted).
   static zypSceneObjectDatablock* getDefault();
   static void setDefault(zypSceneObjectDatablock* datablock);
   /// Applies the datablock named name to the object (see the .cpp); an empty
   /// name only detaches.
   static void configure(zypSceneObject* object, const char* name);
   /// The value the object's configuration (or else the default object datablock)
   /// holds for a field; null when there is none to compare with.
   static const char* configFieldValue(zypSceneObject* object, StringTableEntry fieldName);

   static void initPersistFields();
   DECLARE_CONOBJECT(zypSceneObjectDatablock);

   // ---- fields (defaults in the constructor) ----
   StringTableEntry mSuperClass;
   StringTableEntry mClass;
   bool mUseMouseEvents, mEnabled, mPaused, mVisible;
   F32 mLifetime;
   Point2F mPosition, mSize;
   F32 mRotation, mAutoRotation;
   bool mFlipX, mFlipY;
   Point2F mSortPoint;
   S32 mLayer, mGraphGroup;
   F32 mMountRotation, mAutoMountRotation;
   S32 mWorldLimitMode;
   Point2F mWorldLimitMin, mWorldLimitMax;
   bool mWorldLimitCallback;
   bool mCollisionActiveSend, mCollisionActiveReceive, mCollisionPhysicsSend, mCollisionPhysicsReceive;
   S32 mCollisionGroups, mCollisionLayers;
   bool mCollisionCallback;
   Point2F mCollisionPolyScale;
   F32 mCollisionCircleScale;
   S32 mCollisionMaxIterations, mCollisionDetectionMode, mCollisionResponseMode;
   bool mCollisionCircleSuperscribed;
   Vector<Point2F> mCollisionPolyList;
   bool mBlendingEnabled;
   S32 mSrcBlendFactor, mDstBlendFactor;
   ColorF mBlendColor;
   Point2F mConstantForce;
   bool mConstantForceGravitic;
   F32 mForceScale;
   bool mImmovable, mForwardOnly, mAutoMassInertia;
   F32 mMass, mInertia, mDensity, mFriction, mRestitution, mDamping;
   Point2F mLinearVelocity;
   F32 mAngularVelocity, mMinLinearVelocity, mMaxLinearVelocity, mMinAngularVelocity, mMaxAngularVelocity;
   Vector<Point2F> mLinkPoints;
   Point2F mMountOffset;
   F32 mMountForce;
   bool mMountTrackRotation, mMountOwned, mMountInheritAttributes;

private:
   SimSet* mMembers;
};
