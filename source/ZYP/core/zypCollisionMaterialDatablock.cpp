/*
 * Gives scene objects their friction, mass and motion limits from one shared record that scripts
 * fill in by field name. The constructor sets usable defaults, initPersistFields() exposes each
 * value to the console, and applyTo() pushes them one by one through the object's and its physics
 * record's setters, testing the floating-point ones first.
 */
#include "ZYP/core/zypCollisionMaterialDatablock.h"
#include "ZYP/core/zypSceneObject.h"

#include "platform/platformString.h"

IMPLEMENT_CONOBJECT(zypCollisionMaterialDatablock);

zypCollisionMaterialDatablock::zypCollisionMaterialDatablock()
   : mFriction(0.3f), mRestitution(1.0f), mDensity(0.01f), mMass(1.0f), mInertialMoment(16.6f), mForceScale(1.0f),
     mDamping(0.0f), mAutoMassInertia(true), mImmovable(false)
{
}

void zypCollisionMaterialDatablock::initPersistFields()
{
   Parent::initPersistFields();
   addField("friction", TypeF32, FIELD_OFFSET(zypCollisionMaterialDatablock, mFriction));
   addField("restitution", TypeF32, FIELD_OFFSET(zypCollisionMaterialDatablock, mRestitution));
   addField("density", TypeF32, FIELD_OFFSET(zypCollisionMaterialDatablock, mDensity));
   addField("mass", TypeF32, FIELD_OFFSET(zypCollisionMaterialDatablock, mMass));
   addField("inertialmoment", TypeF32, FIELD_OFFSET(zypCollisionMaterialDatablock, mInertialMoment));
   addField("forceScale", TypeF32, FIELD_OFFSET(zypCollisionMaterialDatablock, mForceScale));
   addField("damping", TypeF32, FIELD_OFFSET(zypCollisionMaterialDatablock, mDamping));
   addField("automassinertia", TypeBool, FIELD_OFFSET(zypCollisionMaterialDatablock, mAutoMassInertia));
   addField("immovable", TypeBool, FIELD_OFFSET(zypCollisionMaterialDatablock, mImmovable));
}

namespace {

/// A value a setter may take: finite, else the setter's invalid-value warning.
bool finite(const char* who, F32 value)
{
   // The value is turned into text because checkFinite() takes a string beside the number.
   char text[64];
   strFormat(text, sizeof(text), "%g", double(value));
   return zypSceneObject::checkFinite(who, text, value);
}

}  // namespace

// Each number is tested on its own: one that is not finite is skipped and the object keeps its
// earlier value for it, while the remaining ones are still applied. The names passed as text are
// those of the setters.
void zypCollisionMaterialDatablock::applyTo(zypSceneObject* object) const
{
   zypPhysics& physics = object->getPhysics();
   if (finite("zypSceneObject::setFriction()", mFriction))
      object->setFriction(mFriction);
   if (finite("zypSceneObject::setRestitution()", mRestitution))
      object->setRestitution(mRestitution);
   object->setAutoMassInertia(mAutoMassInertia);
   if (finite("zypSceneObject::setMass()", mMass))
      physics.setMass(mMass);
   if (finite("zypSceneObject::setInertialMoment()", mInertialMoment))
      physics.setInertialMoment(mInertialMoment);
   if (finite("zypSceneObject::setDensity()", mDensity))
      object->setDensity(mDensity);
   if (finite("zypSceneObject::setForceScale()", mForceScale))
      physics.setForceScale(mForceScale);
   if (finite("zypSceneObject::setDamping()", mDamping))
      object->setDamping(mDamping);
   // The two flags need no finite test, so they are applied unconditionally.
   physics.setImmovable(mImmovable);
}
