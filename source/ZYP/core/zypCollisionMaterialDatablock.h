#pragma once
// zypCollisionMaterialDatablock: a shared set of physical properties. A scene object
// copies it into its physics record (setCollisionMaterial); later changes to the
// datablock do not reach objects that already copied it.
#include "ZYP/core/zypBaseDatablock.h"

class zypSceneObject;

class zypCollisionMaterialDatablock : public zypBaseDatablock
{
   typedef zypBaseDatablock Parent;

public:
   zypCollisionMaterialDatablock();

   F32 mFriction;
   F32 mRestitution;
   F32 mDensity;
   F32 mMass;
   F32 mInertialMoment;
   F32 mForceScale;
   F32 mDamping;
   bool mAutoMassInertia;
   bool mImmovable;

   /// Copies the values into the object's physics record through its checked
   /// setters: friction, restitution, automatic mass, mass, inertial moment,
   /// density, force scale, damping, immovable. Density comes after mass and
   /// inertia, so automatic mass ends computed from the density.
   void applyTo(zypSceneObject* object) const;

   static void initPersistFields();
   DECLARE_CONOBJECT(zypCollisionMaterialDatablock);
};
