/*
 * Lets many scene objects share one named set of field values. Configuring an object takes it out
 * of its previous datablock's member set, copies the new datablock's values into it by field name
 * through the object's own setters, and then adds it to the new member set. After that, a field
 * changed on the datablock is sent to each member the same way. One datablock can be made the
 * global default, which serves as the baseline for deciding which values are worth applying. Both
 * the default pointer and each object's pointer to its datablock are registered references, so
 * they become null when the datablock is deleted.
 */
#include "ZYP/core/zypSceneObjectDatablock.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/objects/simSet.h"
#include "math/mathTypes.h"
#include "platform/platformString.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/zypUtility.h"

#include <string>

IMPLEMENT_CONOBJECT(zypSceneObjectDatablock);

namespace {

/// The default object datablock, held as a reference that clears itself.
SimObject* gDefaultDatablock = nullptr;

// These entries in a class's field list carry no value of their own, so configure passes over
// them.
bool isMarkerOrDeprecated(const AbstractClassRep::Field& f)
{
   return f.type == AbstractClassRep::DeprecatedFieldType || f.type == AbstractClassRep::StartGroupFieldType ||
          f.type == AbstractClassRep::EndGroupFieldType;
}

}  // namespace

// Sets the value each field has until script changes it. The member set is created here, because
// onStaticModified asks it whether it is empty, but it is registered only in onAdd. The group and
// layer values of -1 have all 32 bits set, and the object's setters keep those bits when they
// convert the text to U32.
zypSceneObjectDatablock::zypSceneObjectDatablock()
   : mSuperClass(StringTable->insert("")), mClass(StringTable->insert("")), mUseMouseEvents(false), mEnabled(true),
     mPaused(false), mVisible(true), mLifetime(0.0f), mPosition(0.0f, 0.0f), mSize(10.0f, 10.0f), mRotation(0.0f),
     mAutoRotation(0.0f), mFlipX(false), mFlipY(false), mSortPoint(0.0f, 0.0f), mLayer(0), mGraphGroup(0),
     mMountRotation(0.0f), mAutoMountRotation(0.0f), mWorldLimitMode(0), mWorldLimitMin(0.0f, 0.0f),
     mWorldLimitMax(0.0f, 0.0f), mWorldLimitCallback(false), mCollisionActiveSend(false),
     mCollisionActiveReceive(false), mCollisionPhysicsSend(true), mCollisionPhysicsReceive(true),
     mCollisionGroups(-1), mCollisionLayers(-1), mCollisionCallback(false), mCollisionPolyScale(1.0f, 1.0f),
     mCollisionCircleScale(1.0f), mCollisionMaxIterations(1), mCollisionDetectionMode(2), mCollisionResponseMode(3),
     mCollisionCircleSuperscribed(true), mBlendingEnabled(true), mSrcBlendFactor(770), mDstBlendFactor(771),
     mBlendColor(1.0f, 1.0f, 1.0f, 1.0f), mConstantForce(0.0f, 0.0f), mConstantForceGravitic(false),
     mForceScale(1.0f), mImmovable(false), mForwardOnly(false), mAutoMassInertia(true), mMass(1.0f), mInertia(16.6f),
     mDensity(0.01f), mFriction(0.3f), mRestitution(1.0f), mDamping(0.0f), mLinearVelocity(0.0f, 0.0f),
     mAngularVelocity(0.0f), mMinLinearVelocity(0.0f), mMaxLinearVelocity(10000.0f), mMinAngularVelocity(0.0f),
     mMaxAngularVelocity(10000.0f), mMountOffset(0.0f, 0.0f), mMountForce(0.0f), mMountTrackRotation(true),
     mMountOwned(true), mMountInheritAttributes(true), mMembers(new SimSet)
{
   static const Point2F UnitSquare[4] = {Point2F(-1.0f, -1.0f), Point2F(1.0f, -1.0f), Point2F(1.0f, 1.0f),
                                         Point2F(-1.0f, 1.0f)};
   // The default collision polygon is a square from -1 to 1 on both axes, its corners listed in
   // order around the edge.
   for (const Point2F& point : UnitSquare)
      mCollisionPolyList.push_back(point);
}

zypSceneObjectDatablock::~zypSceneObjectDatablock()
{
   // onRemove has usually unregistered the set already; the test keeps it from being unregistered
   // twice before it is deleted.
   if (mMembers->isProperlyAdded())
      mMembers->unregisterObject();
   delete mMembers;
}

// A plain field: the script engine writes the member directly, without a setter like those of
// zypSceneObject. Passing the change on is left to onStaticModified.
#define DB_FIELD(name, type, member) addField(name, type, FIELD_OFFSET(zypSceneObjectDatablock, member))
// The 1 is the element count; the table translates between the stored number and its label, so the
// object's setter receives the label as text.
#define DB_ENUM(name, member, table) addField(name, TypeEnum, FIELD_OFFSET(zypSceneObjectDatablock, member), 1, &table)

// The names must pair up with those registered in zypSceneObject::initPersistFields. configure
// looks up each of the object's field names here, and onStaticModified sends the changed name back
// to the members, so a name present on one side only does not carry a value across.
void zypSceneObjectDatablock::initPersistFields()
{
   Parent::initPersistFields();
   DB_FIELD("SuperClass", TypeString, mSuperClass);
   DB_FIELD("Class", TypeString, mClass);
   DB_FIELD("UseMouseEvents", TypeBool, mUseMouseEvents);
   DB_FIELD("Enabled", TypeBool, mEnabled);
   DB_FIELD("Paused", TypeBool, mPaused);
   DB_FIELD("Visible", TypeBool, mVisible);
   DB_FIELD("Lifetime", TypeF32, mLifetime);
   DB_FIELD("Position", TypePoint2F, mPosition);
   DB_FIELD("Size", TypePoint2F, mSize);
   DB_FIELD("Rotation", TypeF32, mRotation);
   DB_FIELD("AutoRotation", TypeF32, mAutoRotation);
   DB_FIELD("FlipX", TypeBool, mFlipX);
   DB_FIELD("FlipY", TypeBool, mFlipY);
   DB_FIELD("SortPoint", TypePoint2F, mSortPoint);
   DB_FIELD("Layer", TypeS32, mLayer);
   DB_FIELD("GraphGroup", TypeS32, mGraphGroup);
   DB_FIELD("MountRotation", TypeF32, mMountRotation);
   DB_FIELD("AutoMountRotation", TypeF32, mAutoMountRotation);
   DB_ENUM("WorldLimitMode", mWorldLimitMode, zypWorldLimitTable);
   DB_FIELD("WorldLimitMin", TypePoint2F, mWorldLimitMin);
   DB_FIELD("WorldLimitMax", TypePoint2F, mWorldLimitMax);
   DB_FIELD("WorldLimitCallback", TypeBool, mWorldLimitCallback);
   DB_FIELD("CollisionActiveSend", TypeBool, mCollisionActiveSend);
   DB_FIELD("CollisionActiveReceive", TypeBool, mCollisionActiveReceive);
   DB_FIELD("CollisionPhysicsSend", TypeBool, mCollisionPhysicsSend);
   DB_FIELD("CollisionPhysicsReceive", TypeBool, mCollisionPhysicsReceive);
   DB_FIELD("CollisionGroups", TypeS32, mCollisionGroups);
   DB_FIELD("CollisionLayers", TypeS32, mCollisionLayers);
   DB_FIELD("CollisionCallback", TypeBool, mCollisionCallback);
   DB_FIELD("CollisionPolyScale", TypePoint2F, mCollisionPolyScale);
   DB_FIELD("CollisionCircleScale", TypeF32, mCollisionCircleScale);
   DB_FIELD("CollisionMaxIterations", TypeS32, mCollisionMaxIterations);
   DB_ENUM("CollisionDetectionMode", mCollisionDetectionMode, zypCollisionDetectionTable);
   DB_ENUM("CollisionResponseMode", mCollisionResponseMode, zypCollisionResponseTable);
   DB_FIELD("CollisionCircleSuperscribed", TypeBool, mCollisionCircleSuperscribed);
   DB_FIELD("CollisionPolyList", TypePoint2FVector, mCollisionPolyList);
   DB_FIELD("BlendingEnabled", TypeBool, mBlendingEnabled);
   DB_ENUM("SrcBlendFactor", mSrcBlendFactor, zypSrcBlendFactorTable);
   DB_ENUM("DstBlendFactor", mDstBlendFactor, zypDstBlendFactorTable);
   DB_FIELD("BlendColor", TypeColorF, mBlendColor);
   DB_FIELD("ConstantForce", TypePoint2F, mConstantForce);
   DB_FIELD("ConstantForceGravitic", TypeBool, mConstantForceGravitic);
   DB_FIELD("ForceScale", TypeF32, mForceScale);
   DB_FIELD("Immovable", TypeBool, mImmovable);
   DB_FIELD("ForwardOnly", TypeBool, mForwardOnly);
   DB_FIELD("AutoMassInertia", TypeBool, mAutoMassInertia);
   DB_FIELD("Mass", TypeF32, mMass);
   DB_FIELD("Inertia", TypeF32, mInertia);
   DB_FIELD("Density", TypeF32, mDensity);
   DB_FIELD("Friction", TypeF32, mFriction);
   DB_FIELD("Restitution", TypeF32, mRestitution);
   DB_FIELD("Damping", TypeF32, mDamping);
   DB_FIELD("LinearVelocity", TypePoint2F, mLinearVelocity);
   DB_FIELD("AngularVelocity", TypeF32, mAngularVelocity);
   DB_FIELD("MinLinearVelocity", TypeF32, mMinLinearVelocity);
   DB_FIELD("MaxLinearVelocity", TypeF32, mMaxLinearVelocity);
   DB_FIELD("MinAngularVelocity", TypeF32, mMinAngularVelocity);
   DB_FIELD("MaxAngularVelocity", TypeF32, mMaxAngularVelocity);
   DB_FIELD("LinkPoints", TypePoint2FVector, mLinkPoints);
   DB_FIELD("MountOffset", TypePoint2F, mMountOffset);
   DB_FIELD("MountForce", TypeF32, mMountForce);
   DB_FIELD("MountTrackRotation", TypeBool, mMountTrackRotation);
   DB_FIELD("MountOwned", TypeBool, mMountOwned);
   DB_FIELD("MountInheritAttributes", TypeBool, mMountInheritAttributes);
}

#undef DB_FIELD
#undef DB_ENUM

bool zypSceneObjectDatablock::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Registered only once the datablock itself has been added; if the base refuses, the set stays
   // unregistered and the destructor merely deletes it.
   if (!mMembers->isProperlyAdded())
      mMembers->registerObject();
   return true;
}

void zypSceneObjectDatablock::onRemove()
{
   // Members keep their reference to this datablock until it is deleted.
   while (!mMembers->empty())
      mMembers->removeObject(mMembers->last());
   // The set is emptied before it is unregistered, and both happen before the base's removal,
   // while the datablock is still intact.
   if (mMembers->isProperlyAdded())
      mMembers->unregisterObject();
   Parent::onRemove();
}

// Sends one changed field to all members. With Size changed to "20 20", each member gets
// setDataField("Size", "20 20"), which runs its own Size setter. Unlike configure, nothing is
// compared with the default datablock, so a change back to a default value reaches the members
// too.
void zypSceneObjectDatablock::onStaticModified(const char* slotName)
{
   Parent::onStaticModified(slotName);
   if (mMembers->empty())
      return;
   StringTableEntry field = StringTable->insert(slotName);
   // A setter may delete members: walk the ids.
   Vector<SimObjectId> ids;
   for (SimObject* member : *mMembers)
      ids.push_back(member->getId());
   for (SimObjectId id : ids)
   {
      // Null when an earlier setter deleted this member, or when the set holds something that is
      // not a scene object; both are passed over.
      zypSceneObject* object = dynamic_cast<zypSceneObject*>(Sim::findObject(id));
      if (!object)
         continue;
      // Read again for each member, because the returned text may sit in a buffer that the
      // previous setter has reused. A null value is sent as empty text.
      const char* value = getDataField(field, nullptr);
      object->setDataField(field, nullptr, value ? value : "");
   }
}

// ---- The default object datablock ----

zypSceneObjectDatablock* zypSceneObjectDatablock::getDefault()
{
   // The pointer is kept as a SimObject because reference registration takes that type. The cast
   // back holds because setDefault, which accepts only this class, is what fills it.
   return static_cast<zypSceneObjectDatablock*>(gDefaultDatablock);
}

void zypSceneObjectDatablock::setDefault(zypSceneObjectDatablock* datablock)
{
   // Setting the same datablock again would otherwise drop and remake the same registration.
   if (gDefaultDatablock == datablock)
      return;
   // The old registration must go before the pointer changes: otherwise deleting the old datablock
   // later would clear the slot while it holds the new one. A null argument leaves no default.
   if (gDefaultDatablock)
      gDefaultDatablock->unregisterReference(&gDefaultDatablock);
   gDefaultDatablock = datablock;
   if (datablock)
      datablock->registerReference(&gDefaultDatablock);
}

// ---- Configuration ----

void zypSceneObjectDatablock::configure(zypSceneObject* object, const char* name)
{
   // Leaving the old member set stops later changes to the old datablock from reaching this
   // object. Values already taken from it are not undone.
   if (zypSceneObjectDatablock* old = object->getConfigDatablock())
      old->mMembers->removeObject(object);
   if (!name || !*name)
   {
      object->setConfigDatablockReference(nullptr);
      return;
   }
   zypSceneObjectDatablock* datablock = dynamic_cast<zypSceneObjectDatablock*>(Sim::findObject(name));
   if (!datablock)
      return;

   // A "config" value in the datablock would configure the object again from
   // inside this call, without end: it is never applied.
   StringTableEntry configField = StringTable->insert("config");
   // May be null, and then each non-empty value of the datablock is applied.
   zypSceneObjectDatablock* reference = getDefault();
   // The walk follows the object's class, not the datablock's, so fields added by a derived object
   // class are looked up in the datablock as well.
   for (const AbstractClassRep::Field& field : object->getClassRep()->getFieldList())
   {
      if (isMarkerOrDeprecated(field) || field.fieldName == configField)
         continue;
      for (S32 element = 0; element < field.elementCount; element++)
      {
         char index[16];
         const char* indexText = nullptr;
         // Only array fields are addressed by index: one with 3 elements is read as "0", "1" and
         // "2", while a single field passes a null index.
         if (field.elementCount > 1)
         {
            strFormat(index, sizeof(index), "%d", element);
            indexText = index;
         }
         const char* text = datablock->getDataField(field.fieldName, indexText);
         // Empty text counts as not configured and leaves the object's own value alone.
         if (!text || !*text)
            continue;
         // Kept: the reads below and the setter may reuse the buffer.
         const std::string value(text);
         if (reference)
         {
            // The comparison is on text and ignores case. With a default Size of "10 10", a
            // datablock holding "10 10" is skipped and one holding "20 20" is applied. When the
            // datablock is itself the default, its persistent values equal themselves, so only its
            // dynamic fields below reach the object.
            const char* standard = reference->getDataField(field.fieldName, indexText);
            if (standard && strEqualsNoCase(standard, value.c_str()))
               continue;
         }
         object->setDataField(field.fieldName, indexText, value.c_str());
      }
   }
   // Dynamic fields are applied without comparing them with the default datablock, even when their
   // text is empty.
   if (DynamicFieldDictionary* fields = datablock->getFieldDictionary())
   {
      Vector<DynamicFieldDictionary::Entry*> entries;
      // All entries are gathered from the bucket chains first, so the walk over the table has
      // ended before setDataField runs any setter.
      for (U32 bucket = 0; bucket < DynamicFieldDictionary::HashTableSize; bucket++)
         for (DynamicFieldDictionary::Entry* entry = fields->getBucket(bucket); entry; entry = entry->next)
            entries.push_back(entry);
      for (DynamicFieldDictionary::Entry* entry : entries)
         if (entry->slotName != configField)
            object->setDataField(entry->slotName, nullptr, entry->text());
   }
   // The object joins only after its values are in place, so changes made to the datablock while
   // they are being applied are not sent to it from here.
   datablock->mMembers->addObject(object);
   object->setConfigDatablockReference(datablock);
}

// Changes only the object's pointer to its datablock; joining and leaving the member set is
// configure's job. The slot's address is registered with the datablock, so deleting the datablock
// clears the pointer. Unregistering has to use that same address, and must come before the pointer
// is overwritten.
void zypSceneObject::setConfigDatablockReference(zypSceneObjectDatablock* datablock)
{
   SimObject** slot = reinterpret_cast<SimObject**>(&mpConfigDataBlock);
   if (*slot == datablock)
      return;
   if (*slot)
      (*slot)->unregisterReference(slot);
   mpConfigDataBlock = datablock;
   if (datablock)
      datablock->registerReference(slot);
}

// The default datablock stands in only when the object has no datablock at all. An empty value in
// the object's own datablock is returned as it is.
const char* zypSceneObjectDatablock::configFieldValue(zypSceneObject* object, StringTableEntry fieldName)
{
   zypSceneObjectDatablock* datablock = object->getConfigDatablock();
   if (!datablock)
      datablock = getDefault();
   return datablock ? datablock->getDataField(fieldName, nullptr) : nullptr;
}

// ---- Script interface ----

ConsoleFunction(setDefaultSceneObjectDatablock, void, 2, 2, "")
{
   // A name that finds no datablock leaves the current default in place.
   if (zypSceneObjectDatablock* datablock = dynamic_cast<zypSceneObjectDatablock*>(Sim::findObject(argv[1])))
      zypSceneObjectDatablock::setDefault(datablock);
}

ConsoleMethod(zypSceneObject, getConfigDatablock, const char*, 2, 2, "() - Gets the config datablock's name.")
{
   // No datablock and a datablock without a name both give an empty string.
   zypSceneObjectDatablock* datablock = object->getConfigDatablock();
   const char* name = datablock ? datablock->getName() : nullptr;
   return name ? name : "";
}

ConsoleMethod(zypSceneObject, setConfigDatablock, void, 2, 3,
              "%obj.setConfigDatablock( [newDatablockName = no config] );")
{
   // A missing argument and "none" in any letter case both detach the object.
   if (argc < 3 || strEqualsNoCase(argv[2], "NONE"))
      zypSceneObjectDatablock::configure(object, "");
   else
      zypSceneObjectDatablock::configure(object, argv[2]);
}
