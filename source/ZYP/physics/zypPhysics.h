#pragma once
// zypPhysics: the rigid body and collision shape of one 2D scene object (or of a
// world-limit edge, or of a tile). Holds a collision circle and a convex polygon of
// at most 64 points, the body state, forces, speed limits, position and rotation
// targets and a debug contact history. Integration, detection and response are
// member operations of the record; nothing here allocates or calls virtually per step.
//
// Everything is F32 with the single epsilon 0.0001: a value below it counts as zero.
#include "platform/types.h"
#include "platform/stringTable.h"
#include "platform/tVector.h"
#include "math/mathPoint.h"
#include "ZYP/collision/zypCollisionStatus.h"

class Stream;
class zypSceneGraph;
class zypSceneObject;

// ---- modes ----

/// Which shapes of a record take part in collision tests.
enum zypCollisionDetectionMode : S32
{
   COLLISION_DETECTION_FULL = 0,
   COLLISION_DETECTION_CIRCLE = 1,
   COLLISION_DETECTION_POLYGON = 2,
   COLLISION_DETECTION_CUSTOM = 3,
   COLLISION_DETECTION_COUNT = 4
};

/// How a record reacts to a collision. NONE (0) is the world-limit edges' own mode;
/// scripts name only 1 to 6.
enum zypCollisionResponseMode : S32
{
   COLLISION_RESPONSE_NONE = 0,
   COLLISION_RESPONSE_RIGID = 1,
   COLLISION_RESPONSE_BOUNCE = 2,
   COLLISION_RESPONSE_CLAMP = 3,
   COLLISION_RESPONSE_STICKY = 4,
   COLLISION_RESPONSE_KILL = 5,
   COLLISION_RESPONSE_CUSTOM = 6,
   COLLISION_RESPONSE_COUNT = 7
};

/// Script names of the modes ("FULL", ... / "RIGID", ...); null when out of range.
const char* zypCollisionDetectionName(S32 mode);
const char* zypCollisionResponseName(S32 mode);
/// Mode from a script name, any case; -1 when unknown (0 is never named).
S32 zypCollisionDetectionFromName(const char* name);
S32 zypCollisionResponseFromName(const char* name);

// ---- constants ----

/// The 2D scene's epsilon: magnitudes (or squared lengths) below it count as zero.
static const F32 zypEpsilon = 0.0001f;
/// Pi in F32, for the degree conversions of the scene.
static const F32 zypPi = 3.14159265358979f;
/// Most points a collision polygon may have.
static const U32 zypMaxPolyPoints = 64;

/// A position or rotation target (see setPositionTarget / setRotationTarget).
struct zypPositionTarget
{
   bool active = false;
   Point2F target;
   bool autoStop = false;
   bool callback = false;
   bool snap = false;
   F32 margin = 0.0f;
};

struct zypRotationTarget
{
   bool active = false;
   F32 target = 0.0f;
   bool autoStop = false;
   bool callback = false;
   bool snap = false;
   F32 margin = 0.0f;
};

class zypPhysics
{
   // The scene object registers its persistent fields over the record's members.
   friend class zypSceneObject;

public:
   zypPhysics();
   virtual ~zypPhysics();
   zypPhysics(const zypPhysics&) = default;
   zypPhysics& operator=(const zypPhysics&) = default;

   /// Binds the owner (may be null) and the name (null = ""), sets the body defaults,
   /// resets the polygon to the unit quad and marks the record initialised.
   void initialise(zypSceneObject* owner, const char* name);
   bool isInitialised() const { return mInitialised; }

   // ---- owner and name ----
   zypSceneObject* getOwnerObject() const { return mOwnerObject; }
   void setOwnerObject(zypSceneObject* owner) { mOwnerObject = owner; }
   StringTableEntry getPhysicsName() const { return mPhysicsName; }
   /// Only the name (null = ""); nothing else of the record changes.
   void setPhysicsName(const char* name);

   // ---- spatial state ----
   bool getSpatialDirty() const { return mSpatialDirty; }
   void setSpatialDirty(bool dirty = true) { mSpatialDirty = dirty; }
   /// Stores the position; an active position target is checked (distance only).
   void setPosition(const Point2F& position);
   const Point2F& getPosition() const { return mPosition; }
   /// Axes at or below zero become 0.0002; regenerates circle and polygon.
   void setSize(const Point2F& size);
   const Point2F& getSize() const { return mSize; }
   const Point2F& getHalfSize() const { return mHalfSize; }
   /// Wraps into [0, 360) and rebuilds the rotation matrices.
   void setRotation(F32 degrees);
   F32 getRotation() const { return mRotation; }
   /// m0..m3 = cos a, sin a, -sin a, cos a with a = -rotation in radians; a local point
   /// p maps to the world as (m0 p.x + m1 p.y, m2 p.x + m3 p.y) + position.
   const F32* getRotationMatrix() const { return mRotationMatrix; }
   const F32* getInverseRotationMatrix() const { return mInverseRotationMatrix; }
   Point2F rotateToWorld(const Point2F& p) const
   {
      const F32* m = mRotationMatrix;
      return Point2F(m[0] * p.x + m[1] * p.y, m[2] * p.x + m[3] * p.y);
   }
   Point2F rotateToLocal(const Point2F& p) const
   {
      const F32* m = mInverseRotationMatrix;
      return Point2F(m[0] * p.x + m[1] * p.y, m[2] * p.x + m[3] * p.y);
   }
   void setAutoRotation(F32 rate);
   F32 getAutoRotation() const { return mAutoRotation; }
   bool getAutoRotationActive() const { return mAutoRotationActive; }
   void setForwardOnly(bool forwardOnly) { mForwardOnly = forwardOnly; }
   bool getForwardOnly() const { return mForwardOnly; }

   // ---- collision shape ----
   void setCollisionPolyScale(const Point2F& scale);
   const Point2F& getCollisionPolyScale() const { return mCollisionPolyScale; }
   void setCollisionCircleScale(F32 scale) { mCollisionCircleScale = scale; generateCollisionCircle(); }
   F32 getCollisionCircleScale() const { return mCollisionCircleScale; }
   void setCollisionCircleSuperscribed(bool superscribed) { mCircleSuperscribed = superscribed; generateCollisionCircle(); }
   bool getCollisionCircleSuperscribed() const { return mCircleSuperscribed; }
   F32 getCollisionCircleRadius() const { return mCircleRadius; }
   /// A regular polygon of n points (1 the centre, 4 the unit quad); callers keep 1..64.
   void setCollisionPolyPrimitive(U32 n);
   /// Local points within -1..1; more than 64 are refused with a warning, clockwise
   /// ones are reversed and a non-convex one becomes the unit quad with a warning.
   void setCollisionPolyCustom(U32 n, const Point2F* points);
   /// True when every turn has the sign of the first; winding = first turn positive.
   static bool isConvexPolygon(const Point2F* points, U32 n, bool& winding);
   void generateCollisionCircle();
   void generateCollisionPoly();
   const Vector<Point2F>& getLocalPoly() const { return mLocalPoly; }
   const Vector<Point2F>& getScaledPoly() const { return mScaledPoly; }
   U32 getPolyCount() const { return mScaledPoly.size(); }

   // ---- collision modes ----
   void setCollisionDetection(zypCollisionDetectionMode mode) { mDetectionMode = mode; mSpatialDirty = true; }
   zypCollisionDetectionMode getCollisionDetection() const { return mDetectionMode; }
   /// Modes outside 0..6 print the warning and keep the current mode.
   void setCollisionResponse(S32 mode);
   zypCollisionResponseMode getCollisionResponse() const { return mResponseMode; }
   void setCollisionMaxIterations(U32 iterations) { mCollisionMaxIterations = iterations; }
   U32 getCollisionMaxIterations() const { return mCollisionMaxIterations; }
   void setPhysicsSuppress(bool suppress) { mPhysicsSuppress = suppress; }
   bool getPhysicsSuppress() const { return mPhysicsSuppress; }

   // ---- body ----
   /// Stores the mass and its inverse (0 below the epsilon). No sign check.
   void setMass(F32 mass);
   F32 getMass() const { return mMass; }
   F32 getInverseMass() const { return mInverseMass; }
   void setInertialMoment(F32 inertia);
   F32 getInertialMoment() const { return mInertialMoment; }
   F32 getInverseInertialMoment() const { return mInverseInertia; }
   void setDensity(F32 density) { mDensity = density; calculateMassInertia(); }
   F32 getDensity() const { return mDensity; }
   void setAutoMassInertia(bool on) { mAutoMassInertia = on; calculateMassInertia(); }
   bool getAutoMassInertia() const { return mAutoMassInertia; }
   void setFriction(F32 friction) { mFriction = friction; }
   F32 getFriction() const { return mFriction; }
   void setRestitution(F32 restitution) { mRestitution = restitution; }
   F32 getRestitution() const { return mRestitution; }
   void setForceScale(F32 scale) { mForceScale = scale; }
   F32 getForceScale() const { return mForceScale; }
   void setDamping(F32 damping);
   F32 getDamping() const { return mDamping; }
   void setImmovable(bool immovable) { mImmovable = immovable; }
   bool getImmovableFlag() const { return mImmovable; }
   /// Immovable flag set or zero mass.
   bool getImmovable() const;
   /// Mass and inertia from density and the scaled polygon (only with auto mass).
   void calculateMassInertia();
   /// Squared speed and spin both below the epsilon.
   bool isAtRest() const;

   // ---- motion ----
   /// Clamps to the speed limits; a speed below the epsilon is stored as exactly 0.
   void setLinearVelocity(const Point2F& velocity);
   const Point2F& getLinearVelocity() const { return mLinearVelocity; }
   void setAngularVelocity(F32 velocity);
   F32 getAngularVelocity() const { return mAngularVelocity; }
   bool getLinearMoving() const { return mLinearMoving; }
   bool getAngularMoving() const { return mAngularMoving; }
   /// Stores min(x, maximum).
   void setMinLinearVelocity(F32 x);
   /// Stores max(x, 0).
   void setMaxLinearVelocity(F32 x);
   void setMinAngularVelocity(F32 x);
   void setMaxAngularVelocity(F32 x);
   F32 getMinLinearVelocity() const { return mMinLinearVelocity; }
   F32 getMaxLinearVelocity() const { return mMaxLinearVelocity; }
   F32 getMinAngularVelocity() const { return mMinAngularVelocity; }
   F32 getMaxAngularVelocity() const { return mMaxAngularVelocity; }
   void stopMotion();
   void stopLinear();
   void clearPendingForces();

   // ---- forces ----
   void setConstantForce(const Point2F& force, bool gravitic);
   const Point2F& getConstantForce() const { return mConstantForce; }
   bool getConstantForceActive() const { return mConstantForceActive; }
   bool getConstantForceGravitic() const { return mConstantForceGravitic; }
   void setPendingForce(const Point2F& force);
   const Point2F& getPendingForce() const { return mPendingForce; }
   bool getPendingForceActive() const { return mPendingForceActive; }
   /// Adds force x forceScale to the pending force (not for immovable records).
   void addPendingForce(const Point2F& force);
   /// Adds force x forceScale to the velocity directly (not for immovable records).
   void applyImpulse(const Point2F& force);

   // ---- step ----
   void updateNetVelocity(F32 dt);
   void updateGrossVelocity(F32 dt);
   void updateSpatials(F32 dt);

   // ---- targets ----
   void setPositionTarget(bool autoStop, const Point2F& target, bool callback, bool snap, F32 margin);
   void setRotationTarget(F32 angle, bool autoStop, bool callback, bool snap, F32 margin);
   void clearPositionTarget() { mPositionTarget.active = false; }
   void clearRotationTarget() { mRotationTarget.active = false; }
   const zypPositionTarget& getPositionTarget() const { return mPositionTarget; }
   const zypRotationTarget& getRotationTarget() const { return mRotationTarget; }
   void checkPositionTarget(F32 dt);
   void checkRotationTarget(F32 rate, F32 dt);

   // ---- collision detection (zypCollision*.cpp) ----
   /// Swept test of the status' source record against its destination over elapsed
   /// seconds; fills the status. The caller sets the objects and records first.
   static bool calculateCollision(zypCollisionStatus& status, F32 elapsed);

   // ---- collision response (zypCollisionResponse.cpp) ----
   /// Separation or advance to contact, the response modes, then the contact history.
   static void resolveCollision(zypSceneObject* object, zypCollisionStatus& status);
   static void resolveOverlap(zypCollisionStatus& status);
   static void advanceToContact(zypCollisionStatus& status);
   static void resolveForwardCollision(zypCollisionStatus& status);
   static void resolveRigid(zypCollisionStatus& status, bool srcSolve, bool dstSolve, U32 contact);
   static void resolveBounce(zypCollisionStatus& status, bool srcSolve, bool dstSolve);
   static void resolveClamp(zypCollisionStatus& status, bool srcSolve, bool dstSolve);
   static void resolveSticky(zypCollisionStatus& status, bool srcSolve, bool dstSolve);
   static void resolveCustom(zypCollisionStatus& status, bool srcSolve, bool dstSolve);

   // ---- contact history ----
   void updateContactHistory(const zypCollisionStatus& status);
   const Vector<zypCollisionStatus>& getContactHistory() const { return mContactHistory; }
   void clearContactHistory() { mContactHistory.clear(); }
   void setRecordContactHistory(bool on) { mRecordContactHistory = on; }
   bool getRecordContactHistory() const { return mRecordContactHistory; }

   // ---- debug drawing (zypCollisionRender.cpp); the caller sets colour and GL state ----
   /// The shapes the detection mode tests: FULL both, CIRCLE, POLYGON, CUSTOM none.
   void renderCollisionBounds() const;
   /// The circle as line segments one degree apart.
   void renderCollisionCircle() const;
   /// The polygon's edges, then a yellow square outlined in green at each point.
   void renderCollisionPoly() const;
   /// A line strip through the history's source contacts: red where they overlapped.
   void renderContactHistory() const;

   // ---- stream bookkeeping ----
   U32 getLastSaveKey() const { return mLastSaveKey; }
   void setLastSaveKey(U32 key) { mLastSaveKey = key; }
   U32 getStreamTag() const { return mStreamTag; }

   // ---- stream block "2DPM" (zypPhysicsStream.cpp) ----
   /// Writes the block once per save key (version 5).
   bool saveStream(Stream& stream, U32 saveKey, U32 serial);
   /// Reads a block of version 2 to 5 and applies it; a malformed block is refused.
   bool loadStream(Stream& stream, zypSceneGraph* graph, Vector<zypSceneObject*>& loaded, bool copyMode);

private:
   friend struct zypPhysicsStream;
   void positionTargetReached();
   void rotationTargetReached();
   void resetLocalPolyToQuad();

   // Read by every step (flags, motion, placement, shape), kept together in front.
   bool mSpatialDirty = true;
   bool mPendingForceActive = false;
   bool mLinearMoving = false;
   bool mAngularMoving = false;
   bool mAutoRotationActive = false;
   bool mForwardOnly = false;
   bool mDampingActive = false;
   bool mImmovable = false;
   bool mPhysicsSuppress = false;
   bool mConstantForceActive = false;
   bool mInPositionTarget = false;
   bool mInRotationTarget = false;
   Point2F mPosition;
   Point2F mLinearVelocity;
   Point2F mPendingForce;
   F32 mAngularVelocity = 0.0f;
   F32 mRotation = 0.0f;
   F32 mMass = 1.0f;
   F32 mInverseMass = 1.0f;
   F32 mRotationMatrix[4] = {1.0f, 0.0f, 0.0f, 1.0f};
   F32 mInverseRotationMatrix[4] = {1.0f, 0.0f, 0.0f, 1.0f};
   Point2F mSize;
   Point2F mHalfSize;
   F32 mCircleRadius = 0.0f;
   zypCollisionDetectionMode mDetectionMode = COLLISION_DETECTION_POLYGON;
   zypCollisionResponseMode mResponseMode = COLLISION_RESPONSE_CLAMP;
   U32 mCollisionMaxIterations = 1;
   Vector<Point2F> mScaledPoly;
   zypPositionTarget mPositionTarget;
   zypRotationTarget mRotationTarget;
   F32 mMinLinearVelocity = 0.0f;
   F32 mMaxLinearVelocity = 10000.0f;
   F32 mMinAngularVelocity = 0.0f;
   F32 mMaxAngularVelocity = 10000.0f;
   F32 mInverseInertia = 1.0f / 16.6f;
   F32 mFriction = 0.3f;
   F32 mRestitution = 1.0f;
   F32 mForceScale = 1.0f;
   F32 mDamping = 0.0f;
   zypSceneObject* mOwnerObject = nullptr;
   // The rest.
   bool mInitialised = false;
   StringTableEntry mPhysicsName;
   Vector<Point2F> mLocalPoly;
   bool mCircleSuperscribed = true;
   F32 mCollisionCircleScale = 1.0f;
   Point2F mCollisionPolyScale = Point2F(1.0f, 1.0f);
   Point2F mConstantForce;
   bool mConstantForceGravitic = false;
   F32 mAutoRotation = 0.0f;
   F32 mDensity = 0.01f;
   F32 mInertialMoment = 16.6f;
   bool mAutoMassInertia = true;
   Vector<zypCollisionStatus> mContactHistory;
   bool mRecordContactHistory = false;
   U32 mLastSaveKey = 1;
   U32 mStreamTag;
};
