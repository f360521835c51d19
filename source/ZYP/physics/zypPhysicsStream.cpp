// The physics record's stream block "2DPM": version 5 is written, versions 2 to 5
// are read. A block is read completely into temporaries and checked before any
// of it is applied.
#include "ZYP/physics/zypPhysics.h"

#include "console/console.h"
#include "ZYP/core/zypStreamBlock.h"

namespace {

// Moves a physics record to and from a save stream. On load the version table picks a loadVersion
// instance, readBlock fills a PhysicsBlock and apply pushes its values into the record; on save a
// chain of writes takes the fields straight from the record. The has* flags carry the version's
// differences from readBlock to apply, so a value that an older block lacks leaves the record's
// own one alone. No field is tagged, so save and the version 5 path of readBlock must keep exactly
// the same order.
const char* const Who = "zypPhysics";

/// Everything a block may hold; older versions leave the has* parts unread.
struct PhysicsBlock
{
   Vector<Point2F> points;
   Point2F polyScale;
   F32 circleScale = 1.0f;
   Point2F constantForce;
   F32 forceScale = 1.0f;
   bool gravitic = false;
   bool suppress = false;
   Point2F position;
   Point2F size;
   F32 rotation = 0.0f;
   F32 autoRotation = 0.0f;
   zypPositionTarget positionTarget;
   zypRotationTarget rotationTarget;
   bool immovable = false;
   bool autoMassInertia = true;
   F32 mass = 1.0f;
   F32 inertia = 1.0f;
   F32 density = 0.0f;
   F32 friction = 0.0f;
   F32 restitution = 0.0f;
   Point2F linearVelocity;
   F32 angularVelocity = 0.0f;
   F32 minLinear = 0.0f;
   F32 minAngular = 0.0f;
   F32 maxLinear = 0.0f;
   F32 maxAngular = 0.0f;
   U32 maxIterations = 1;
   // Both modes stay raw U32 until apply has compared them with their COUNT, so an out-of-range
   // number is never cast to the enum.
   U32 responseMode = 0;
   U32 detectionMode = 0;
   bool superscribed = true;
   char name[StreamStringBufferSize];

   bool hasMass = false;       // versions 3 to 5
   bool hasResponse = false;   // versions 3 to 5
   bool hasTargets = false;    // versions 4 and 5 (also circle scale, iterations, detection, superscribed)
   bool hasImmovable = false;  // version 5
};

// Consumes one U32 that has no use here, so that the fields after it are read from the right
// place.
bool readReserved(zypBlockReader& in)
{
   U32 ignored;
   return in.read(ignored);
}

// The && chain evaluates left to right, which makes it the stored order: the whole position
// target, then the rotation target. It stops at the first failed read.
bool readTargets(zypBlockReader& in, PhysicsBlock& b)
{
   zypPositionTarget& p = b.positionTarget;
   zypRotationTarget& r = b.rotationTarget;
   return in.read(p.active) && in.read(p.target) && in.read(p.autoStop) && in.read(p.callback) && in.read(p.snap) &&
          in.read(p.margin) && in.read(r.active) && in.read(r.target) && in.read(r.autoStop) && in.read(r.callback) &&
          in.read(r.snap) && in.read(r.margin);
}

/// The fields of every version in their stored order.
bool readBlock(Stream& stream, U32 version, PhysicsBlock& b)
{
   zypBlockReader in(stream, Who);
   const bool v3 = version >= 3, v4 = version >= 4, v5 = version >= 5;
   // Version 3, for example, sets hasMass and hasResponse only, so apply leaves the record's
   // targets and immovable flag as they were.
   b.hasMass = b.hasResponse = v3;
   b.hasTargets = v4;
   b.hasImmovable = v5;

   U32 count;
   // Only the count stands here; the points follow near the end of the block, so count has to
   // survive until then.
   if (!in.readCount(count, 8, zypMaxPolyPoints) || !in.read(b.polyScale))
      return false;
   // The circle scale starts with version 4, and version 4 alone has a reserved word after it.
   if (v4 && (!in.read(b.circleScale) || (!v5 && !readReserved(in))))
      return false;
   if (!in.read(b.constantForce) || !in.read(b.forceScale) || !in.read(b.gravitic) || !in.read(b.suppress) ||
       !in.read(b.position) || !in.read(b.size) || !in.read(b.rotation) || !in.read(b.autoRotation))
      return false;
   if (v4 && !readTargets(in, b))
      return false;
   if (v5 && !in.read(b.immovable))
      return false;
   if (v3 && (!in.read(b.autoMassInertia) || !in.read(b.mass) || !in.read(b.inertia)))
      return false;
   if (!in.read(b.density) || !in.read(b.friction) || !in.read(b.restitution))
      return false;
   // Versions 2 to 4 have a reserved word between restitution and the velocity; version 5 does
   // not.
   if (!v5 && !readReserved(in))
      return false;
   if (!in.read(b.linearVelocity) || !in.read(b.angularVelocity) || !in.read(b.minLinear) ||
       !in.read(b.minAngular) || !in.read(b.maxLinear) || !in.read(b.maxAngular))
      return false;
   if (v4 && (!in.read(b.maxIterations) || !in.read(b.responseMode) || !in.read(b.detectionMode) ||
              !in.read(b.superscribed)))
      return false;
   // Version 3 stores the response mode by itself, while later versions store it between the
   // iterations and the detection mode.
   if (version == 3 && !in.read(b.responseMode))
      return false;
   b.points.setSize(count);
   for (Point2F& point : b.points)
      if (!in.read(point))
         return false;
   if (!in.readString(b.name))
      return false;

   // The polygon must pass what the script setter checks: 1 to 64 points within -1..1.
   if (count == 0)
   {
      Con::errorf("zypPhysics::loadStream() - Invalid collision polygon point count (0)!");
      return false;
   }
   // The limits are inclusive: (1, -1) passes, 1.5 on either axis refuses the block. Only b has
   // been filled so far, so the record is still unchanged.
   for (const Point2F& point : b.points)
      if (point.x < -1.0f || point.x > 1.0f || point.y < -1.0f || point.y > 1.0f)
      {
         Con::errorf("zypPhysics::loadStream() - Invalid Polygon Coordinate range; Must be -1 to +1! '(%f,%f)'",
                     point.x, point.y);
         return false;
      }
   return true;
}

}  // namespace

/// The version table's handlers; a friend of the record.
struct zypPhysicsStream
{
   static bool load(zypPhysics& p, Stream& stream, U32 version)
   {
      PhysicsBlock b;
      if (!readBlock(stream, version, b))
         return false;
      apply(p, b);
      return true;
   }

   static void apply(zypPhysics& p, const PhysicsBlock& b)
   {
      // The setter may reverse the points or fall back to the unit quad, so the record's polygon
      // can differ from the stored one.
      p.setCollisionPolyCustom(b.points.size(), b.points.address());
      if (b.hasImmovable)
         p.mImmovable = b.immovable;
      if (b.hasMass)
      {
         // Assigned directly because setAutoMassInertia would run calculateMassInertia at once,
         // before the stored size and density are in place.
         p.mAutoMassInertia = b.autoMassInertia;
         p.setMass(b.mass);
         p.setInertialMoment(b.inertia);
      }
      if (b.hasTargets)
         p.mCircleSuperscribed = b.superscribed;
      p.generateCollisionCircle();
      p.mCollisionPolyScale = b.polyScale;
      p.generateCollisionPoly();
      if (b.hasTargets)
      {
         p.mCollisionCircleScale = b.circleScale;
         p.generateCollisionCircle();
      }
      // setSize regenerates circle and polygon, so the local points and both scales must already
      // be set. Axes at or below zero become 0.0002.
      p.setSize(b.size);
      p.mDensity = b.density;
      // Needs the scaled polygon and the density, hence its place after both. With auto mass on,
      // its result replaces the mass and inertia taken from the block; with it off, those stay.
      p.calculateMassInertia();
      p.generateCollisionCircle();
      p.generateCollisionPoly();
      if (b.hasTargets)
      {
         p.mCollisionMaxIterations = b.maxIterations;
         // An unknown detection mode does not fail the load: it warns and the record keeps its
         // current mode.
         if (b.detectionMode < U32(COLLISION_DETECTION_COUNT))
            p.setCollisionDetection(zypCollisionDetectionMode(b.detectionMode));
         else
            Con::warnf("zypPhysics::setCollisionDetection() - Invalid collision-detection mode!");
      }
      // Anything from 7 up becomes -1, which setCollisionResponse answers with its warning while
      // keeping the current mode; 6 passes through as CUSTOM.
      if (b.hasResponse)
         p.setCollisionResponse(b.responseMode < U32(COLLISION_RESPONSE_COUNT) ? S32(b.responseMode) : -1);
      // The string table keeps its own copy, which the record needs because b.name disappears with
      // the block when load returns.
      p.mPhysicsName = StringTable->insert(b.name);
      p.mPhysicsSuppress = b.suppress;
      if (b.suppress)
      {
         p.stopMotion();
         p.clearPendingForces();
      }
      p.setLinearVelocity(b.linearVelocity);
      p.setAngularVelocity(b.angularVelocity);
      p.setMinLinearVelocity(b.minLinear);
      p.setMinAngularVelocity(b.minAngular);
      p.setMaxLinearVelocity(b.maxLinear);
      p.setMaxAngularVelocity(b.maxAngular);
      p.setConstantForce(b.constantForce, b.gravitic);
      p.mFriction = b.friction;
      p.mRestitution = b.restitution;
      p.mForceScale = b.forceScale;
      p.setPosition(b.position);
      p.setRotation(b.rotation);
      p.setAutoRotation(b.autoRotation);
      // Targets go in after setPosition, which checks whichever position target is active at that
      // moment. Blocks of versions 2 and 3 leave the record's targets alone.
      if (b.hasTargets)
      {
         const zypPositionTarget& pt = b.positionTarget;
         if (pt.active)
            p.setPositionTarget(pt.autoStop, pt.target, pt.callback, pt.snap, pt.margin);
         else
            p.clearPositionTarget();
         const zypRotationTarget& rt = b.rotationTarget;
         if (rt.active)
            p.setRotationTarget(rt.target, rt.autoStop, rt.callback, rt.snap, rt.margin);
         else
            p.clearRotationTarget();
      }
      // Pending force is not stored in the block, so what the record had gathered before the load
      // is dropped.
      p.clearPendingForces();
   }

   // The table's handler signature includes the two unnamed numbers, which this block does not
   // need. Once a write fails, ok stays false and the remaining writes are skipped.
   static bool save(zypPhysics& p, Stream& s, U32, U32)
   {
      const zypPositionTarget& pt = p.mPositionTarget;
      const zypRotationTarget& rt = p.mRotationTarget;
      // Counts the local points, not the scaled ones, because loading rebuilds the scaled polygon
      // from them.
      const U32 count = p.mLocalPoly.size();
      bool ok = s.write(count) && s.write(p.mCollisionPolyScale.x) && s.write(p.mCollisionPolyScale.y) &&
                s.write(p.mCollisionCircleScale) && s.write(p.mConstantForce.x) && s.write(p.mConstantForce.y) &&
                s.write(p.mForceScale) && s.write(p.mConstantForceGravitic) && s.write(p.mPhysicsSuppress) &&
                s.write(p.mPosition.x) && s.write(p.mPosition.y) && s.write(p.mSize.x) && s.write(p.mSize.y) &&
                s.write(p.mRotation) && s.write(p.mAutoRotation);
      ok = ok && s.write(pt.active) && s.write(pt.target.x) && s.write(pt.target.y) && s.write(pt.autoStop) &&
           s.write(pt.callback) && s.write(pt.snap) && s.write(pt.margin);
      ok = ok && s.write(rt.active) && s.write(rt.target) && s.write(rt.autoStop) && s.write(rt.callback) &&
           s.write(rt.snap) && s.write(rt.margin);
      // getImmovable() is also true for zero mass, so a record of mass 0 is stored as immovable
      // even when its flag is off.
      ok = ok && s.write(p.getImmovable()) && s.write(p.mAutoMassInertia) && s.write(p.mMass) &&
           s.write(p.mInertialMoment) && s.write(p.mDensity) && s.write(p.mFriction) && s.write(p.mRestitution) &&
           s.write(p.mLinearVelocity.x) && s.write(p.mLinearVelocity.y) && s.write(p.mAngularVelocity) &&
           s.write(p.mMinLinearVelocity) && s.write(p.mMinAngularVelocity) && s.write(p.mMaxLinearVelocity) &&
           s.write(p.mMaxAngularVelocity);
      // The modes are widened to U32 to match the type readBlock reads them into.
      ok = ok && s.write(p.mCollisionMaxIterations) && s.write(U32(p.mResponseMode)) &&
           s.write(U32(p.mDetectionMode)) && s.write(p.mCircleSuperscribed);
      for (U32 i = 0; ok && i < count; i++)
         ok = s.write(p.mLocalPoly[i].x) && s.write(p.mLocalPoly[i].y);
      return ok && s.writeString(p.mPhysicsName);
   }
};

namespace {

// Turns the version into a template argument, so each table row can hold a plain function pointer.
// Graph, object list and copy flag go unused because the block refers to no other objects.
template <U32 Version>
bool loadVersion(zypPhysics& p, Stream& stream, zypSceneGraph*, Vector<zypSceneObject*>&, bool)
{
   return zypPhysicsStream::load(p, stream, Version);
}

// The version to write; it must match the row below that has a save handler.
const U32 PhysicsVersion = 5;
const zypStreamVersionEntry<zypPhysics> PhysicsVersions[] = {
   {2, true, &loadVersion<2>, nullptr},
   {3, true, &loadVersion<3>, nullptr},
   {4, true, &loadVersion<4>, nullptr},
   {5, false, &loadVersion<5>, &zypPhysicsStream::save},
};

}  // namespace

bool zypPhysics::saveStream(Stream& stream, U32 saveKey, U32 serial)
{
   // A record reached twice in one save is written once: with key 7 the first call stores 7 and
   // writes, the second returns true and writes nothing.
   if (saveKey == mLastSaveKey)
      return true;
   mLastSaveKey = saveKey;
   return zypStreamBlock::save(*this, stream, Who, mStreamTag, PhysicsVersions, PhysicsVersion, saveKey, serial);
}

bool zypPhysics::loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode)
{
   // A handler returns false only before apply has run, so a block that readBlock refuses leaves
   // the shape, body and motion as they were.
   return zypStreamBlock::load(*this, stream, Who, mStreamTag, PhysicsVersions, graph, loaded, copyMode);
}
