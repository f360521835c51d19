// The persistent fields of zypSceneObject. Every field has a setter that does the work
// through the object's own operations and answers false, so the script engine never
// stores the text itself. Numbers are read with the script engine's decimal
// conversion; a value that is not finite in F32 is refused with a warning.
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObjectDatablock.h"
#include "ZYP/core/zypSceneObjectMount.h"

#include "console/console.h"
#include "console/consoleReturn.h"
#include "math/mathTypes.h"
#include "platform/platformString.h"
#include "ZYP/zypStringElements.h"
#include "ZYP/zypUtility.h"

#include <cmath>

namespace {

// The order matters: zypWorldLimitName uses the mode as an index, so each entry's position must
// equal its enum value.
const EnumTable::Entry WorldLimitEntries[] = {
   {WORLD_LIMIT_OFF, "OFF"},       {WORLD_LIMIT_NULL, "NULL"},     {WORLD_LIMIT_RIGID, "RIGID"},
   {WORLD_LIMIT_BOUNCE, "BOUNCE"}, {WORLD_LIMIT_CLAMP, "CLAMP"},   {WORLD_LIMIT_STICKY, "STICKY"},
   {WORLD_LIMIT_KILL, "KILL"},
};

}  // namespace

// The count must be changed together with the entries: lookups, and the range test in
// zypWorldLimitName, rely on it.
const EnumTable zypWorldLimitTable(7, WorldLimitEntries);

// The mode is unsigned, so one test covers both ends: 7 and above gives an empty string, and so
// does -1, which arrives here as 4294967295.
const char* zypWorldLimitName(U32 mode)
{
   return mode < U32(zypWorldLimitTable.count) ? WorldLimitEntries[mode].label : "";
}

namespace {

// These labels are what scripts write and read for CollisionDetectionMode;
// setCollisionDetectionMode turns a label into the mode stored beside it. The values must stay
// non-negative, since that setter uses -1 for an unknown label.
const EnumTable::Entry DetectionEntries[] = {
   {COLLISION_DETECTION_FULL, "FULL"},
   {COLLISION_DETECTION_CIRCLE, "CIRCLE"},
   {COLLISION_DETECTION_POLYGON, "POLYGON"},
   {COLLISION_DETECTION_CUSTOM, "CUSTOM"},
};
}  // namespace

// The 4 must match the number of entries above.
const EnumTable zypCollisionDetectionTable(4, DetectionEntries);

namespace {

// Labels for CollisionResponseMode. As with the detection modes, a negative value would be taken
// for an unknown label by the setter.
const EnumTable::Entry ResponseEntries[] = {
   {COLLISION_RESPONSE_RIGID, "RIGID"}, {COLLISION_RESPONSE_BOUNCE, "BOUNCE"}, {COLLISION_RESPONSE_CLAMP, "CLAMP"},
   {COLLISION_RESPONSE_STICKY, "STICKY"}, {COLLISION_RESPONSE_KILL, "KILL"},   {COLLISION_RESPONSE_CUSTOM, "CUSTOM"},
};
}  // namespace

// The 6 must match the number of entries above.
const EnumTable zypCollisionResponseTable(6, ResponseEntries);

/// The field setters; a friend of the object.
class zypSceneObjectFields
{
public:
   typedef zypSceneObject Obj;

   // The cast is unchecked. It holds because these setters are registered only in
   // zypSceneObject::initPersistFields, so the engine calls them with scene objects or classes
   // derived from them.
   static Obj* self(ConsoleObject* obj) { return static_cast<Obj*>(obj); }

   /// A finite number, or the field's warning and false.
   static bool readNumber(const char* field, const char* data, F32& value)
   {
      // The output is written even when the number is refused, so callers may use it only after a
      // true result.
      value = zypReadFloat(data);
      return finite(field, data, value);
   }
   static bool readVector(const char* field, const char* data, Point2F& value)
   {
      value = getStringElementVector(data);
      // Both components are tested alone first, so a pair such as 3e38 and 3e38 passes although
      // its sum overflows F32. The sum is formed only once one of them has failed: an infinity or
      // NaN makes it non-finite too, so finite() prints the warning and returns false.
      return std::isfinite(value.x) && std::isfinite(value.y) ? true : finite(field, data, value.x + value.y);
   }
   // Shared test behind the numeric setters. The warning names the field and quotes the whole
   // text, so for a list it shows the complete list and not just the bad number. Null text is
   // printed as empty.
   static bool finite(const char* field, const char* data, F32 value)
   {
      if (std::isfinite(value))
         return true;
      Con::warnf("zypSceneObject::%s - Invalid value '%s'!", field, data ? data : "");
      return false;
   }

   // ---- scene and configuration ----
   static bool setSceneGraph(ConsoleObject* obj, const char* data)
   {
      Obj* o = self(obj);
      // Text that names no scene graph returns without a warning, and the object stays in the
      // scene it is in.
      zypSceneGraph* graph = dynamic_cast<zypSceneGraph*>(Sim::findObject(data ? data : ""));
      if (!graph)
         return false;
      // The object leaves its old scene before joining the new one. Naming the scene it is already
      // in therefore removes it and adds it again.
      if (o->mpSceneGraph)
         o->getSceneGraph()->removeFromScene(o);
      graph->addToScene(o);
      return false;
   }
   static bool setConfig(ConsoleObject* obj, const char* data)
   {
      // The datablock's values are applied at the moment this field is set. Fields written later
      // override them, while fields written earlier are replaced wherever the datablock has a
      // value to apply.
      zypSceneObjectDatablock::configure(self(obj), data);
      return false;
   }
   static bool setSuperClass(ConsoleObject* obj, const char* data)
   {
      // Only the name is stored, as a string table entry; null text becomes the empty entry.
      self(obj)->mSuperClassName = StringTable->insert(data ? data : "");
      return false;
   }
   static bool setClass(ConsoleObject* obj, const char* data)
   {
      self(obj)->mClassName = StringTable->insert(data ? data : "");
      return false;
   }

   // ---- flags ----
   static bool setUseMouseEvents(ConsoleObject* obj, const char* data) { self(obj)->mUseMouseEvents = zypReadBool(data); return false; }
   // This flag and the two after it are written straight to the member, with no further update of
   // the object.
   static bool setEnabled(ConsoleObject* obj, const char* data) { self(obj)->mEnabled = zypReadBool(data); return false; }
   static bool setPaused(ConsoleObject* obj, const char* data) { self(obj)->mPaused = zypReadBool(data); return false; }
   static bool setVisible(ConsoleObject* obj, const char* data) { self(obj)->mVisible = zypReadBool(data); return false; }
   static bool setLifetime(ConsoleObject* obj, const char* data)
   {
      F32 value;
      // A refused number leaves the previous lifetime as it was, which is how the other numeric
      // setters here behave as well.
      if (readNumber("Lifetime", data, value))
         self(obj)->setLifetime(value);
      return false;
   }

   // ---- spatial ----
   static bool setPosition(ConsoleObject* obj, const char* data)
   {
      Point2F value;
      if (readVector("Position", data, value))
      {
         // A target callback may delete the object (the field write holds it).
         self(obj)->setPosition(value);
         // The pointer is still valid here because the field write holds the object, but one that
         // is already deleted must not have its spatial state rebuilt. The rotation setter has the
         // same test.
         if (!self(obj)->isDeleted())
            self(obj)->updateSpatialConfig(true);
      }
      return false;
   }
   static bool setSize(ConsoleObject* obj, const char* data)
   {
      Point2F value;
      if (readVector("Size", data, value))
      {
         // The new size has to be in place before the spatial update, which works from the
         // object's current values.
         self(obj)->setSize(value);
         self(obj)->updateSpatialConfig(true);
      }
      return false;
   }
   static bool setRotation(ConsoleObject* obj, const char* data)
   {
      F32 value;
      if (readNumber("Rotation", data, value))
      {
         // A target callback may delete the object (the field write holds it).
         self(obj)->setRotation(value);
         if (!self(obj)->isDeleted())
            self(obj)->updateSpatialConfig(true);
      }
      return false;
   }
   static bool setAutoRotation(ConsoleObject* obj, const char* data)
   {
      F32 value;
      if (readNumber("AutoRotation", data, value))
         self(obj)->mPhysics.setAutoRotation(value);
      return false;
   }
   static bool setFlipX(ConsoleObject* obj, const char* data)
   {
      // A flip also calls for a spatial update, so the new flag is set first and the update
      // follows.
      self(obj)->setFlipX(zypReadBool(data));
      self(obj)->updateSpatialConfig(true);
      return false;
   }
   static bool setFlipY(ConsoleObject* obj, const char* data)
   {
      self(obj)->setFlipY(zypReadBool(data));
      self(obj)->updateSpatialConfig(true);
      return false;
   }
   static bool setSortPoint(ConsoleObject* obj, const char* data)
   {
      Point2F value;
      // Stored directly, with no spatial update, unlike position, size and rotation.
      if (readVector("SortPoint", data, value))
         self(obj)->mSortPoint = value;
      return false;
   }
   static bool setLayer(ConsoleObject* obj, const char* data) { self(obj)->setLayer(zypReadInt(data)); return false; }
   static bool setGraphGroup(ConsoleObject* obj, const char* data) { self(obj)->setGraphGroup(zypReadInt(data)); return false; }
   static bool setMountRotation(ConsoleObject* obj, const char* data)
   {
      F32 value;
      if (readNumber("MountRotation", data, value))
         self(obj)->setMountRotation(value);
      return false;
   }
   static bool setAutoMountRotation(ConsoleObject* obj, const char* data)
   {
      F32 value;
      if (readNumber("AutoMountRotation", data, value))
         self(obj)->setAutoMountRotation(value);
      return false;
   }

   // ---- world limit ----
   static bool setWorldLimitMode(ConsoleObject* obj, const char* data)
   {
      // An unknown label is stored as WORLD_LIMIT_INVALID without a warning. This differs from the
      // two collision modes below, which warn and keep the old mode.
      self(obj)->mWorldLimitMode = U32(zypEnumValue(zypWorldLimitTable, data, WORLD_LIMIT_INVALID));
      return false;
   }
   static bool setWorldLimitMin(ConsoleObject* obj, const char* data)
   {
      Point2F value;
      if (readVector("WorldLimitMin", data, value))
         self(obj)->setWorldLimitMin(value);
      return false;
   }
   static bool setWorldLimitMax(ConsoleObject* obj, const char* data)
   {
      Point2F value;
      if (readVector("WorldLimitMax", data, value))
         self(obj)->setWorldLimitMax(value);
      return false;
   }
   static bool setWorldLimitCallback(ConsoleObject* obj, const char* data)
   {
      self(obj)->mWorldLimitCallback = zypReadBool(data);
      return false;
   }

   // ---- collision ----
   static bool setCollisionActiveSend(ConsoleObject* obj, const char* data)
   {
      // Goes through the object's own method, while the physics send and receive flags further
      // down are plain member writes. Keep that difference when adding another flag.
      self(obj)->setCollisionActiveSend(zypReadBool(data));
      return false;
   }
   static bool setCollisionActiveReceive(ConsoleObject* obj, const char* data)
   {
      self(obj)->setCollisionActiveReceive(zypReadBool(data));
      return false;
   }
   static bool setCollisionPhysicsSend(ConsoleObject* obj, const char* data) { self(obj)->mCollisionPhysicsSend = zypReadBool(data); return false; }
   static bool setCollisionPhysicsReceive(ConsoleObject* obj, const char* data) { self(obj)->mCollisionPhysicsReceive = zypReadBool(data); return false; }
   // The signed number keeps its bits when it becomes U32: "5" sets bits 0 and 2, and "-1" gives
   // 0xFFFFFFFF with all 32 bits set. Values that use the top bit can therefore be written as
   // negative numbers. The layers setter converts the same way.
   static bool setCollisionGroups(ConsoleObject* obj, const char* data) { self(obj)->mCollisionGroups = U32(zypReadInt(data)); return false; }
   static bool setCollisionLayers(ConsoleObject* obj, const char* data) { self(obj)->mCollisionLayers = U32(zypReadInt(data)); return false; }
   static bool setCollisionCallback(ConsoleObject* obj, const char* data) { self(obj)->mCollisionCallback = zypReadBool(data); return false; }
   static bool setCollisionPolyScale(ConsoleObject* obj, const char* data)
   {
      Point2F value;
      if (readVector("CollisionPolyScale", data, value))
         self(obj)->setCollisionPolyScale(value);
      return false;
   }
   static bool setCollisionCircleScale(ConsoleObject* obj, const char* data)
   {
      F32 value;
      if (!readNumber("CollisionCircleScale", data, value))
         return false;
      // Zero is refused along with negative numbers: "0" gives the warning and keeps the old
      // scale, "0.1" is passed on. NaN would slip past this comparison, but readNumber has already
      // turned it away.
      if (value <= 0.0f)
         Con::warnf("zypSceneObject::setCollisionCircleScale() - Collision scale must be greater than zero! '%f'.", value);
      else
         self(obj)->mPhysics.setCollisionCircleScale(value);
      return false;
   }
   static bool setCollisionMaxIterations(ConsoleObject* obj, const char* data)
   {
      self(obj)->mPhysics.setCollisionMaxIterations(U32(zypReadInt(data)));
      return false;
   }
   static bool setCollisionDetectionMode(ConsoleObject* obj, const char* data)
   {
      // -1 is returned when the label is not in the table. It cannot be confused with a real mode
      // as long as the table holds no negative values.
      const S32 mode = zypEnumValue(zypCollisionDetectionTable, data, -1);
      if (mode < 0)
         Con::warnf("zypPhysics::setCollisionDetection() - Invalid collision-detection mode!");
      else
         self(obj)->mPhysics.setCollisionDetection(zypCollisionDetectionMode(mode));
      return false;
   }
   static bool setCollisionResponseMode(ConsoleObject* obj, const char* data)
   {
      // Same pattern as the detection mode: an unknown label warns and leaves the current response
      // alone.
      const S32 mode = zypEnumValue(zypCollisionResponseTable, data, -1);
      if (mode < 0)
         Con::warnf("zypPhysics::setCollisionResponse() - Invalid collision-response mode!");
      else
         self(obj)->mPhysics.setCollisionResponse(mode);
      return false;
   }
   static bool setCollisionCircleSuperscribed(ConsoleObject* obj, const char* data)
   {
      zypPhysics& physics = self(obj)->mPhysics;
      // The flag goes straight to the physics record, so its spatial data is marked dirty by hand;
      // otherwise values derived from the old setting could remain in use.
      physics.setCollisionCircleSuperscribed(zypReadBool(data));
      physics.setSpatialDirty(true);
      return false;
   }
   static bool setCollisionPolyList(ConsoleObject* obj, const char* data)
   {
      // Two words make one point: "0 0 1 0 1 1" has 6 words and gives 3 points. The division
      // rounds down, so a seventh word would be ignored.
      const U32 count = countWords(data) / 2;
      Point2F points[zypMaxPolyPoints];
      // A longer list is refused by the count check without being read.
      const U32 read = count < zypMaxPolyPoints ? count : zypMaxPolyPoints;
      // Point i starts at word i * 2, so point 2 is read from words 4 and 5.
      for (U32 i = 0; i < read; i++)
      {
         points[i] = getStringElementVector(data, i * 2);
         // One test covers both coordinates, because an infinity or NaN in either makes the sum
         // non-finite. Two finite numbers whose sum overflows F32 are refused as well. The points
         // are still in a local array, so returning halfway leaves the object's polygon unchanged.
         if (!finite("CollisionPolyList", data, points[i].x + points[i].y))
            return false;
      }
      // The array holds at most zypMaxPolyPoints points, yet the full count is passed on purpose
      // so that the count check turns the list down. Clamping the count here would quietly accept
      // a shortened polygon. Lists that fit go through the object's own version.
      if (count > zypMaxPolyPoints)
         self(obj)->mPhysics.setCollisionPolyCustom(count, points);
      else
         self(obj)->setCollisionPolyCustom(count, points);
      return false;
   }

   // ---- blending ----
   static bool setBlendingEnabled(ConsoleObject* obj, const char* data) { self(obj)->mBlendingEnabled = zypReadBool(data); return false; }
   static bool setSrcBlendFactor(ConsoleObject* obj, const char* data)
   {
      // The text is turned into a factor by the object's static lookup, and its result is stored
      // without a further check. The destination factor works the same way with its own lookup.
      self(obj)->mSrcBlendFactor = zypSceneObject::getSrcBlendFactorEnum(data);
      return false;
   }
   static bool setDstBlendFactor(ConsoleObject* obj, const char* data)
   {
      self(obj)->mDstBlendFactor = zypSceneObject::getDstBlendFactorEnum(data);
      return false;
   }
   static bool setBlendColor(ConsoleObject* obj, const char* data)
   {
      const U32 count = countWords(data);
      // Only three or four components are accepted; with another count the colour is kept and no
      // warning is printed. "1 0 0" becomes red with an alpha of 1, while "1 0 0 0.5" sets the
      // alpha too.
      if (count != 3 && count != 4)
         return false;
      ColorF color(getStringElementNumber(data, 0), getStringElementNumber(data, 1), getStringElementNumber(data, 2),
                   count == 4 ? getStringElementNumber(data, 3) : 1.0f);
      // A single sum tests all four components, since one infinity or NaN is enough to make it
      // non-finite.
      if (finite("BlendColor", data, color.red + color.green + color.blue + color.alpha))
         self(obj)->mBlendColor = color;
      return false;
   }

   // ---- physics ----
   static bool setConstantForce(ConsoleObject* obj, const char* data)
   {
      Point2F value;
      zypPhysics& physics = self(obj)->mPhysics;
      // The physics record sets the force and its gravitic flag in one call, so the current flag
      // is passed back in. Otherwise writing ConstantForce would reset ConstantForceGravitic.
      if (readVector("ConstantForce", data, value))
         physics.setConstantForce(value, physics.getConstantForceGravitic());
      return false;
   }
   static bool setConstantForceGravitic(ConsoleObject* obj, const char* data)
   {
      zypPhysics& physics = self(obj)->mPhysics;
      // The mirror case: the force already stored is handed back so that only the flag changes.
      // Together the two setters let the fields be written in either order.
      physics.setConstantForce(physics.getConstantForce(), zypReadBool(data));
      return false;
   }
   static bool setForceScale(ConsoleObject* obj, const char* data)
   {
      F32 value;
      if (readNumber("ForceScale", data, value))
         self(obj)->mPhysics.setForceScale(value);
      return false;
   }
   static bool setImmovable(ConsoleObject* obj, const char* data) { self(obj)->mPhysics.setImmovable(zypReadBool(data)); return false; }
   static bool setForwardOnly(ConsoleObject* obj, const char* data) { self(obj)->mPhysics.setForwardOnly(zypReadBool(data)); return false; }
   // Handled by the object itself, unlike the two flags before it, which go straight to the
   // physics record.
   static bool setAutoMassInertia(ConsoleObject* obj, const char* data) { self(obj)->setAutoMassInertia(zypReadBool(data)); return false; }
   static bool setMass(ConsoleObject* obj, const char* data)
   {
      F32 value;
      // This setter checks only that the number is finite; whatever else applies to a mass is left
      // to the physics record. Inertia is handled the same way.
      if (readNumber("Mass", data, value))
         self(obj)->mPhysics.setMass(value);
      return false;
   }
   static bool setInertia(ConsoleObject* obj, const char* data)
   {
      F32 value;
      if (readNumber("Inertia", data, value))
         self(obj)->mPhysics.setInertialMoment(value);
      return false;
   }
   static bool setDensity(ConsoleObject* obj, const char* data)
   {
      F32 value;
      if (!readNumber("Density", data, value))
         return false;
      // Zero is accepted; only values below it, such as "-0.5", are refused with the warning.
      if (value < 0.0f)
         Con::warnf("zypSceneObject::setDensity() - Cannot have negative density! (%f)", value);
      else
         self(obj)->mPhysics.setDensity(value);
      return false;
   }
   static bool setFriction(ConsoleObject* obj, const char* data)
   {
      F32 value;
      if (!readNumber("Friction", data, value))
         return false;
      // As with density, zero passes and a negative number keeps the old friction.
      if (value < 0.0f)
         Con::warnf("zypSceneObject::setDynamicFriction() - Cannot have negative friction! (%f)", value);
      else
         self(obj)->mPhysics.setFriction(value);
      return false;
   }
   static bool setRestitution(ConsoleObject* obj, const char* data)
   {
      F32 value;
      if (!readNumber("Restitution", data, value))
         return false;
      // Both ends are allowed: "0" and "1" pass, "1.2" and "-0.1" warn and change nothing. The
      // earlier finite check is needed here, because NaN compares false on both sides and would
      // otherwise reach the physics record.
      if (value < 0.0f || value > 1.0f)
         Con::warnf("zypSceneObject::setRestitution() - Restitution must be in the range (0->1)! (%f)", value);
      else
         self(obj)->mPhysics.setRestitution(value);
      return false;
   }
   static bool setDamping(ConsoleObject* obj, const char* data)
   {
      F32 value;
      // No range test here: a negative but finite damping is handed on to the physics record.
      if (readNumber("Damping", data, value))
         self(obj)->mPhysics.setDamping(value);
      return false;
   }
   static bool setLinearVelocity(ConsoleObject* obj, const char* data)
   {
      Point2F value;
      // Both components are set together; if one is not finite, neither is changed.
      if (readVector("LinearVelocity", data, value))
         self(obj)->mPhysics.setLinearVelocity(value);
      return false;
   }
   static bool setAngularVelocity(ConsoleObject* obj, const char* data)
   {
      F32 value;
      if (readNumber("AngularVelocity", data, value))
         self(obj)->mPhysics.setAngularVelocity(value);
      return false;
   }
   static bool setMinLinearVelocity(ConsoleObject* obj, const char* data)
   {
      F32 value;
      // The velocity limits are four separate fields, and each setter passes on its own number
      // without looking at the others. A script can therefore write them in any order.
      if (readNumber("MinLinearVelocity", data, value))
         self(obj)->mPhysics.setMinLinearVelocity(value);
      return false;
   }
   static bool setMaxLinearVelocity(ConsoleObject* obj, const char* data)
   {
      F32 value;
      if (readNumber("MaxLinearVelocity", data, value))
         self(obj)->mPhysics.setMaxLinearVelocity(value);
      return false;
   }
   static bool setMinAngularVelocity(ConsoleObject* obj, const char* data)
   {
      F32 value;
      if (readNumber("MinAngularVelocity", data, value))
         self(obj)->mPhysics.setMinAngularVelocity(value);
      return false;
   }
   static bool setMaxAngularVelocity(ConsoleObject* obj, const char* data)
   {
      F32 value;
      if (readNumber("MaxAngularVelocity", data, value))
         self(obj)->mPhysics.setMaxAngularVelocity(value);
      return false;
   }

   // ---- link points and mounts ----
   static bool setLinkPoints(ConsoleObject* obj, const char* data)
   {
      Obj* o = self(obj);
      const U32 count = countWords(data) / 2;
      // The whole list is checked before anything is removed, so text with a bad number leaves the
      // existing link points as they were. The words are summed in pairs, and one infinity or NaN
      // is enough to refuse the list.
      for (U32 i = 0; i < count; i++)
         if (!finite("LinkPoints", data, getStringElementNumber(data, i * 2) + getStringElementNumber(data, i * 2 + 1)))
            return false;
      // The new list replaces the old one rather than adding to it. Text with fewer than two words
      // gives a count of 0 and so clears the link points.
      zypSceneObjectMount::removeAllLinkPoints(o);
      // The text is parsed a second time instead of being kept from the check. Points are added in
      // text order: "0 0 1 0" adds (0, 0) first and then (1, 0).
      for (U32 i = 0; i < count; i++)
         zypSceneObjectMount::addLinkPoint(o, getStringElementVector(data, i * 2));
      return false;
   }
   // Builds the field's text from the live link points, since the default getter could only read
   // the storage the field is registered over. Each link's local offset is gathered in order,
   // giving a list of pairs like the one setLinkPoints takes. The raw data argument is not used.
   static const char* getLinkPoints(ConsoleObject* obj, const char*)
   {
      const Vector<zypLinkPoint>& links = self(obj)->mLinkPoints;
      Vector<Point2F> offsets;
      for (const zypLinkPoint& link : links)
         offsets.push_back(link.localOffset);
      return zypFormatPoint2FVector(offsets.address(), offsets.size());
   }
   static bool setMountOffset(ConsoleObject* obj, const char* data)
   {
      Obj* o = self(obj);
      Point2F value;
      if (!readVector("MountOffset", data, value))
         return false;
      // While the object is mounted, its offset is the position of the link point it hangs on, so
      // that point is moved on the parent. An unmounted object only stores the value in its own
      // member.
      if (o->mpMountParent)
         zypSceneObjectMount::setLinkPoint(o->mpMountParent, o->getMountNodeId(), value);
      else if (!o->mpMountParent)
         o->mMountOffset = value;
      return false;
   }
   static bool setMountForce(ConsoleObject* obj, const char* data)
   {
      F32 value;
      // Stored directly; the number is only required to be finite.
      if (readNumber("MountForce", data, value))
         self(obj)->mMountForce = value;
      return false;
   }
   static bool setMountTrackRotation(ConsoleObject* obj, const char* data) { self(obj)->mMountTrackRotation = zypReadBool(data); return false; }
   static bool setMountOwned(ConsoleObject* obj, const char* data) { self(obj)->mMountOwned = zypReadBool(data); return false; }
   static bool setMountInheritAttributes(ConsoleObject* obj, const char* data) { self(obj)->mMountInheritAttributes = zypReadBool(data); return false; }
};

// Registration. Physics values are registered over the members of the embedded record.
#define ZYP_FIELD(name, type, member, setter) \
   addProtectedField(name, type, FIELD_OFFSET(zypSceneObject, member), &zypSceneObjectFields::setter, &defaultProtectedGetFn)
// Like ZYP_FIELD, but the table is passed as well, so reading the field gives the label instead of
// the stored number.
#define ZYP_ENUM_FIELD(name, member, setter, table) \
   addProtectedField(name, TypeEnum, FIELD_OFFSET(zypSceneObject, member), &zypSceneObjectFields::setter, &defaultProtectedGetFn, &table)

// Ties each field name to a member, a setter and a getter. Reading takes the member at the
// registered offset, while writing runs the setter, so a new field needs both to refer to the same
// value. For a datablock to supply it, the same name must also be added in
// zypSceneObjectDatablock::initPersistFields.
void zypSceneObject::initPersistFields()
{
   Parent::initPersistFields();
   // The datablock registers no field of this name, so configuring an object from its listed
   // fields does not move it to another scene.
   ZYP_FIELD("scenegraph", TypeSimObjectPtr, mpSceneGraph, setSceneGraph);
   // configure skips this name when it copies values; setting it from there would start the
   // configuration again.
   ZYP_FIELD("config", TypeSimObjectName, mpConfigDataBlock, setConfig);
   ZYP_FIELD("superclass", TypeString, mSuperClassName, setSuperClass);
   ZYP_FIELD("class", TypeString, mClassName, setClass);
   ZYP_FIELD("UseMouseEvents", TypeBool, mUseMouseEvents, setUseMouseEvents);
   ZYP_FIELD("Enabled", TypeBool, mEnabled, setEnabled);
   ZYP_FIELD("Paused", TypeBool, mPaused, setPaused);
   ZYP_FIELD("Visible", TypeBool, mVisible, setVisible);
   ZYP_FIELD("Lifetime", TypeF32, mLifetime, setLifetime);
   ZYP_FIELD("Position", TypePoint2F, mPhysics.mPosition, setPosition);
   ZYP_FIELD("Size", TypePoint2F, mPhysics.mSize, setSize);
   ZYP_FIELD("Rotation", TypeF32, mPhysics.mRotation, setRotation);
   ZYP_FIELD("AutoRotation", TypeF32, mPhysics.mAutoRotation, setAutoRotation);
   ZYP_FIELD("FlipX", TypeBool, mFlipX, setFlipX);
   ZYP_FIELD("FlipY", TypeBool, mFlipY, setFlipY);
   ZYP_FIELD("SortPoint", TypePoint2F, mSortPoint, setSortPoint);
   ZYP_FIELD("Layer", TypeS32, mLayer, setLayer);
   ZYP_FIELD("GraphGroup", TypeS32, mGraphGroup, setGraphGroup);
   ZYP_FIELD("MountRotation", TypeF32, mMountRotation, setMountRotation);
   ZYP_FIELD("AutoMountRotation", TypeF32, mAutoMountRotation, setAutoMountRotation);
   // The table passed here is the one setWorldLimitMode searches, so a label that is read can be
   // written back. The other enum fields follow the same rule.
   ZYP_ENUM_FIELD("WorldLimitMode", mWorldLimitMode, setWorldLimitMode, zypWorldLimitTable);
   ZYP_FIELD("WorldLimitMin", TypePoint2F, mWorldLimitMin, setWorldLimitMin);
   ZYP_FIELD("WorldLimitMax", TypePoint2F, mWorldLimitMax, setWorldLimitMax);
   ZYP_FIELD("WorldLimitCallback", TypeBool, mWorldLimitCallback, setWorldLimitCallback);
   ZYP_FIELD("CollisionActiveSend", TypeBool, mCollisionActiveSend, setCollisionActiveSend);
   ZYP_FIELD("CollisionActiveReceive", TypeBool, mCollisionActiveReceive, setCollisionActiveReceive);
   ZYP_FIELD("CollisionPhysicsSend", TypeBool, mCollisionPhysicsSend, setCollisionPhysicsSend);
   ZYP_FIELD("CollisionPhysicsReceive", TypeBool, mCollisionPhysicsReceive, setCollisionPhysicsReceive);
   // The setter stores the bits as U32 and the field reads them as S32, so a value with all bits
   // set appears as -1, matching the datablock's default. The layers field does the same.
   ZYP_FIELD("CollisionGroups", TypeS32, mCollisionGroups, setCollisionGroups);
   ZYP_FIELD("CollisionLayers", TypeS32, mCollisionLayers, setCollisionLayers);
   ZYP_FIELD("CollisionCallback", TypeBool, mCollisionCallback, setCollisionCallback);
   ZYP_FIELD("CollisionPolyScale", TypePoint2F, mPhysics.mCollisionPolyScale, setCollisionPolyScale);
   ZYP_FIELD("CollisionCircleScale", TypeF32, mPhysics.mCollisionCircleScale, setCollisionCircleScale);
   ZYP_FIELD("CollisionMaxIterations", TypeS32, mPhysics.mCollisionMaxIterations, setCollisionMaxIterations);
   ZYP_ENUM_FIELD("CollisionDetectionMode", mPhysics.mDetectionMode, setCollisionDetectionMode, zypCollisionDetectionTable);
   ZYP_ENUM_FIELD("CollisionResponseMode", mPhysics.mResponseMode, setCollisionResponseMode, zypCollisionResponseTable);
   ZYP_FIELD("CollisionCircleSuperscribed", TypeBool, mPhysics.mCircleSuperscribed, setCollisionCircleSuperscribed);
   // Reads the polygon held by the physics record, while writes go through setCollisionPolyList
   // with its checks on number and count.
   ZYP_FIELD("CollisionPolyList", TypePoint2FVector, mPhysics.mLocalPoly, setCollisionPolyList);
   ZYP_FIELD("BlendingEnabled", TypeBool, mBlendingEnabled, setBlendingEnabled);
   ZYP_ENUM_FIELD("SrcBlendFactor", mSrcBlendFactor, setSrcBlendFactor, zypSrcBlendFactorTable);
   ZYP_ENUM_FIELD("DstBlendFactor", mDstBlendFactor, setDstBlendFactor, zypDstBlendFactorTable);
   ZYP_FIELD("BlendColor", TypeColorF, mBlendColor, setBlendColor);
   ZYP_FIELD("ConstantForce", TypePoint2F, mPhysics.mConstantForce, setConstantForce);
   ZYP_FIELD("ConstantForceGravitic", TypeBool, mPhysics.mConstantForceGravitic, setConstantForceGravitic);
   ZYP_FIELD("ForceScale", TypeF32, mPhysics.mForceScale, setForceScale);
   ZYP_FIELD("Immovable", TypeBool, mPhysics.mImmovable, setImmovable);
   ZYP_FIELD("ForwardOnly", TypeBool, mPhysics.mForwardOnly, setForwardOnly);
   ZYP_FIELD("AutoMassInertia", TypeBool, mPhysics.mAutoMassInertia, setAutoMassInertia);
   ZYP_FIELD("Mass", TypeF32, mPhysics.mMass, setMass);
   ZYP_FIELD("Inertia", TypeF32, mPhysics.mInertialMoment, setInertia);
   ZYP_FIELD("Density", TypeF32, mPhysics.mDensity, setDensity);
   ZYP_FIELD("Friction", TypeF32, mPhysics.mFriction, setFriction);
   ZYP_FIELD("Restitution", TypeF32, mPhysics.mRestitution, setRestitution);
   ZYP_FIELD("Damping", TypeF32, mPhysics.mDamping, setDamping);
   ZYP_FIELD("LinearVelocity", TypePoint2F, mPhysics.mLinearVelocity, setLinearVelocity);
   ZYP_FIELD("AngularVelocity", TypeF32, mPhysics.mAngularVelocity, setAngularVelocity);
   ZYP_FIELD("MinLinearVelocity", TypeF32, mPhysics.mMinLinearVelocity, setMinLinearVelocity);
   ZYP_FIELD("MaxLinearVelocity", TypeF32, mPhysics.mMaxLinearVelocity, setMaxLinearVelocity);
   ZYP_FIELD("MinAngularVelocity", TypeF32, mPhysics.mMinAngularVelocity, setMinAngularVelocity);
   ZYP_FIELD("MaxAngularVelocity", TypeF32, mPhysics.mMaxAngularVelocity, setMaxAngularVelocity);
   // Registered without the macro because it needs its own getter. The storage member only gives
   // the field an offset: neither the setter nor the getter touches it, and the values live in
   // mLinkPoints.
   addProtectedField("LinkPoints", TypePoint2FVector, FIELD_OFFSET(zypSceneObject, mLinkPointFieldStorage),
                     &zypSceneObjectFields::setLinkPoints, &zypSceneObjectFields::getLinkPoints);
   ZYP_FIELD("MountOffset", TypePoint2F, mMountOffset, setMountOffset);
   ZYP_FIELD("MountForce", TypeF32, mMountForce, setMountForce);
   ZYP_FIELD("MountTrackRotation", TypeBool, mMountTrackRotation, setMountTrackRotation);
   ZYP_FIELD("MountOwned", TypeBool, mMountOwned, setMountOwned);
   ZYP_FIELD("MountInheritAttributes", TypeBool, mMountInheritAttributes, setMountInheritAttributes);
}
