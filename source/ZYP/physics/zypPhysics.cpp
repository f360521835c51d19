// The physics record: defaults, setters, collision shape, mass and inertia,
// integration and the position and rotation targets.
#include "ZYP/physics/zypPhysics.h"
#include "ZYP/physics/zypPhysicsOwner.h"
#include "console/console.h"
#include "platform/platformString.h"
#include "platform/profiler.h"
#include <cmath>
#include <cstdio>

namespace {

// ---- thresholds ----

bool isZero(F32 value)
{
   return std::fabs(value) < zypEpsilon;
}

/// a > b, or a and b closer than the epsilon.
bool atLeast(F32 a, F32 b)
{
   return a > b || std::fabs(a - b) < zypEpsilon;
}

/// a < b, or a and b closer than the epsilon.
bool atMost(F32 a, F32 b)
{
   return a < b || std::fabs(a - b) < zypEpsilon;
}

// Twice the signed area of the triangle formed by the origin, a and b.
F32 cross(const Point2F& a, const Point2F& b)
{
   return a.x * b.y - a.y * b.x;
}

F32 dot(const Point2F& a, const Point2F& b)
{
   return a.x * b.x + a.y * b.y;
}

// Corners at plus and minus 1 are multiplied by the half size, so a 10 by 10 object gets corners
// at plus and minus 5.
const Point2F sUnitQuad[4] = {Point2F(-1.0f, -1.0f), Point2F(1.0f, -1.0f), Point2F(1.0f, 1.0f), Point2F(-1.0f, 1.0f)};

const char* const sDetectionNames[COLLISION_DETECTION_COUNT] = {"FULL", "CIRCLE", "POLYGON", "CUSTOM"};
// Mode 0 is valid but has no name: its name lookup gives null, and the search by name starts at 1.
const char* const sResponseNames[COLLISION_RESPONSE_COUNT] = {nullptr, "RIGID", "BOUNCE", "CLAMP", "STICKY", "KILL", "CUSTOM"};

}  // namespace

// ---- mode names ----

const char* zypCollisionDetectionName(S32 mode)
{
   return mode >= 0 && mode < COLLISION_DETECTION_COUNT ? sDetectionNames[mode] : nullptr;
}

const char* zypCollisionResponseName(S32 mode)
{
   return mode >= 0 && mode < COLLISION_RESPONSE_COUNT ? sResponseNames[mode] : nullptr;
}

S32 zypCollisionDetectionFromName(const char* name)
{
   for (S32 i = 0; i < COLLISION_DETECTION_COUNT; i++)
      if (name && strEqualsNoCase(name, sDetectionNames[i]))
         return i;
   return -1;
}

S32 zypCollisionResponseFromName(const char* name)
{
   for (S32 i = 1; i < COLLISION_RESPONSE_COUNT; i++)
      if (name && strEqualsNoCase(name, sResponseNames[i]))
         return i;
   return -1;
}

// ---- construction ----

zypPhysics::zypPhysics()
   : mPhysicsName(StringTable ? StringTable->insert("") : ""),
     mStreamTag(U32('2') | U32('D') << 8 | U32('P') << 16 | U32('M') << 24)
{
   setSize(Point2F(10.0f, 10.0f));
}

zypPhysics::~zypPhysics() = default;

// Resets motion, forces, limits, position and rotation for an owner. Size, density and the
// collision scales keep their present values, so the quad built at the end takes the current size.
void zypPhysics::initialise(zypSceneObject* owner, const char* name)
{
   mOwnerObject = owner;
   const char* text = name ? name : "";
   mPhysicsName = StringTable ? StringTable->insert(text) : "";
   mMinLinearVelocity = 0.0f;
   mMinAngularVelocity = 0.0f;
   mMaxLinearVelocity = 10000.0f;
   mMaxAngularVelocity = 10000.0f;
   mFriction = 0.3f;
   mRestitution = 1.0f;
   mForceScale = 1.0f;
   setDamping(0.0f);
   stopMotion();
   clearPendingForces();
   setPosition(Point2F(0.0f, 0.0f));
   setRotation(0.0f);
   setConstantForce(Point2F(0.0f, 0.0f), false);
   resetLocalPolyToQuad();
   generateCollisionPoly();
   mInitialised = true;
}

void zypPhysics::setPhysicsName(const char* name)
{
   mPhysicsName = StringTable ? StringTable->insert(name ? name : "") : "";
}

void zypPhysics::resetLocalPolyToQuad()
{
   mLocalPoly.setSize(4);
   for (U32 i = 0; i < 4; i++)
      mLocalPoly[i] = sUnitQuad[i];
}

// ---- spatial state ----

void zypPhysics::setPosition(const Point2F& position)
{
   mPosition = position;
   mSpatialDirty = true;
   // A plain move only compares the distance at the new position. The flag keeps a move made from
   // the target's own callback from starting a second check.
   if (mPositionTarget.active && !mInPositionTarget)
      checkPositionTarget(0.0f);
}

void zypPhysics::setSize(const Point2F& size)
{
   // A size below the epsilon, negative ones included, becomes 0.0002. The half sizes thus stay
   // above zero, which the division in generateCollisionCircle relies on.
   mSize.x = size.x < zypEpsilon ? 0.0002f : size.x;
   mSize.y = size.y < zypEpsilon ? 0.0002f : size.y;
   mHalfSize = mSize * 0.5f;
   mSpatialDirty = true;
   // Both shapes are built from mHalfSize, so it has to be updated first.
   generateCollisionCircle();
   generateCollisionPoly();
}

void zypPhysics::setRotation(F32 degrees)
{
   // fmod keeps the sign, so -450 gives -90, which becomes 270 below. A remainder within the
   // epsilon of zero gets the exact identity matrix instead.
   F32 r = std::fmod(degrees, 360.0f);
   if (isZero(r))
   {
      mRotation = r;
      mRotationMatrix[0] = mRotationMatrix[3] = 1.0f;
      mRotationMatrix[1] = mRotationMatrix[2] = 0.0f;
   }
   else
   {
      if (r < 0.0f)
         r += 360.0f;
      mRotation = r;
      // The matrix is built from the negated angle: 90 degrees gives cosine 0 and sine -1, so the
      // entries are 0, -1, 1, 0.
      const F32 a = -r * zypPi / 180.0f;
      const F32 c = std::cos(a), s = std::sin(a);
      mRotationMatrix[0] = c;
      mRotationMatrix[1] = s;
      mRotationMatrix[2] = -s;
      mRotationMatrix[3] = c;
   }
   // The inverse of a rotation is its transpose, so swapping the two middle entries is enough.
   mInverseRotationMatrix[0] = mRotationMatrix[0];
   mInverseRotationMatrix[1] = mRotationMatrix[2];
   mInverseRotationMatrix[2] = mRotationMatrix[1];
   mInverseRotationMatrix[3] = mRotationMatrix[3];
   mSpatialDirty = true;
   if (mRotationTarget.active && !mInRotationTarget)
      checkRotationTarget(0.0f, 0.0f);
}

void zypPhysics::setAutoRotation(F32 rate)
{
   mAutoRotation = rate;
   mAutoRotationActive = !isZero(rate);
}

// ---- collision shape ----

void zypPhysics::setCollisionPolyScale(const Point2F& scale)
{
   mCollisionPolyScale = scale;
   generateCollisionPoly();
}

void zypPhysics::generateCollisionCircle()
{
   PROFILE_SCOPE(ZYP_zypPhysics_generateCollisionCircle);
   const F32 hx = mHalfSize.x, hy = mHalfSize.y;
   const F32 larger = hx > hy ? hx : hy;
   const F32 smaller = hx > hy ? hy : hx;
   F32 k = mCollisionCircleScale;
   if (mCircleSuperscribed)
   {
      // Stretches the larger half size to the half diagonal. Half sizes 4 and 3 give a ratio of
      // 0.75 and a factor of 1.25, so the radius is 5 at scale 1; without this it would be 4.
      const F32 ratio = smaller / larger;
      k *= std::sqrt(1.0f + ratio * ratio);
   }
   mCircleRadius = k * larger;
   mSpatialDirty = true;
}

// Scales the local polygon by half size, polygon scale and the owner's flips, then recomputes mass
// and inertia from the result. The flips are read at the time of the call. An empty local polygon
// leaves the previous scaled one and the mass untouched.
void zypPhysics::generateCollisionPoly()
{
   PROFILE_SCOPE(ZYP_zypPhysics_generateCollisionPoly);
   const U32 n = mLocalPoly.size();
   if (n == 0)
      return;
   const bool flipX = zypOwnerFlipX(mOwnerObject);
   const bool flipY = zypOwnerFlipY(mOwnerObject);
   F32 fx = mHalfSize.x * mCollisionPolyScale.x;
   F32 fy = mHalfSize.y * mCollisionPolyScale.y;
   if (flipX)
      fx = -fx;
   if (flipY)
      fy = -fy;
   // One flip mirrors the polygon and turns its winding round, so the points are stored backwards
   // to keep it. Two flips amount to a half turn, which keeps the winding by itself.
   const bool reverse = flipX != flipY;
   mScaledPoly.setSize(n);
   for (U32 i = 0; i < n; i++)
      mScaledPoly[reverse ? n - 1 - i : i] = Point2F(fx * mLocalPoly[i].x, fy * mLocalPoly[i].y);
   calculateMassInertia();
}

// Builds a regular polygon of n points; a count outside 1 to zypMaxPolyPoints is ignored. Four
// points give the quad with corners at plus and minus 1, while larger or smaller counts from 2 up
// lie on the unit circle.
void zypPhysics::setCollisionPolyPrimitive(U32 n)
{
   if (n < 1 || n > zypMaxPolyPoints)
      return;
   if (n == 4)
      resetLocalPolyToQuad();
   else
   {
      mLocalPoly.setSize(n);
      if (n == 1)
         mLocalPoly[0] = Point2F(0.0f, 0.0f);
      else
      {
         const F32 count = F32(n);
         for (U32 i = 0; i < n; i++)
         {
            // Starts half a step past the first full step, so an edge is centred on angle 0. For n
            // = 3 the angles are 180, 300 and 420 degrees, and their rising order gives the
            // positive winding that custom polygons are also brought to.
            const F32 t = zypPi / count + F32(i + 1) * 2.0f * zypPi / count;
            mLocalPoly[i] = Point2F(std::cos(t), std::sin(t));
         }
      }
   }
   generateCollisionPoly();
}

// Takes the turn at each run of three neighbouring points and asks that all have the sign of the
// first, which is returned as the winding (true for positive). A zero turn counts as not positive,
// so a point in the middle of a straight edge makes a positively wound polygon fail. One or two
// points pass with winding false.
bool zypPhysics::isConvexPolygon(const Point2F* points, U32 n, bool& winding)
{
   winding = true;
   if (n == 0)
      return true;
   bool convex = true;
   for (U32 i = 0; i < n; i++)
   {
      const Point2F& p = points[i];
      const Point2F& a = points[(i + 1) % n];
      const Point2F& b = points[(i + 2) % n];
      const F32 turn = (a.x - p.x) * (b.y - a.y) - (a.y - p.y) * (b.x - a.x);
      if (i == 0)
         winding = turn > 0.0f;
      else if ((turn > 0.0f) != winding)
         convex = false;
   }
   return convex;
}

void zypPhysics::setCollisionPolyCustom(U32 n, const Point2F* points)
{
   // Too many points leave the present polygon as it was.
   if (n > zypMaxPolyPoints)
   {
      Con::warnf("zypPhysics::setCollisionPolyCustom() - Cannot generate a %d edged collision polygon.  Maximum is %d!",
                 S32(n), S32(zypMaxPolyPoints));
      return;
   }
   mLocalPoly.setSize(n);
   for (U32 i = 0; i < n; i++)
      mLocalPoly[i] = points[i];
   bool winding = true;
   if (isConvexPolygon(points, n, winding))
   {
      // Swapping from both ends inwards reverses the order, so a convex polygon ends up with
      // positive winding whichever way it was given.
      if (!winding)
         for (U32 i = 0; i < n / 2; i++)
         {
            const Point2F swap = mLocalPoly[i];
            mLocalPoly[i] = mLocalPoly[n - 1 - i];
            mLocalPoly[n - 1 - i] = swap;
         }
   }
   else
   {
      char description[32];
      std::snprintf(description, sizeof(description), "%d points", S32(n));
      Con::warnf("zypPhysics::setCollisionPolyCustom() - Polygon is not convex!  Defaulting to Quad! (%s)", description);
      resetLocalPolyToQuad();
   }
   generateCollisionPoly();
}

// ---- collision modes ----

void zypPhysics::setCollisionResponse(S32 mode)
{
   // An invalid number keeps the current mode; 0, the mode without a name, is accepted.
   if (mode < 0 || mode >= COLLISION_RESPONSE_COUNT)
   {
      Con::warnf("zypPhysics::setCollisionResponse() - Invalid collision-response mode!");
      return;
   }
   mResponseMode = zypCollisionResponseMode(mode);
}

// ---- body ----

void zypPhysics::setMass(F32 mass)
{
   mMass = mass;
   // Zero mass gets an inverse of 0 rather than a division by zero. Such a body counts as
   // immovable and gains no velocity from a pending force.
   mInverseMass = isZero(mass) ? 0.0f : 1.0f / mass;
}

void zypPhysics::setInertialMoment(F32 inertia)
{
   mInertialMoment = inertia;
   mInverseInertia = isZero(inertia) ? 0.0f : 1.0f / inertia;
}

void zypPhysics::setDamping(F32 damping)
{
   mDamping = damping;
   mDampingActive = !isZero(damping);
}

bool zypPhysics::getImmovable() const
{
   return mImmovable || isZero(mMass);
}

bool zypPhysics::isAtRest() const
{
   // The linear test compares the squared speed with the epsilon, the angular one the plain
   // magnitude.
   return mLinearVelocity.lenSquared() < zypEpsilon && isZero(mAngularVelocity);
}

// Derives mass and inertia from the scaled polygon and the density, replacing values set by hand;
// with mAutoMassInertia off those are kept. Without density or points both become 0, which makes
// the body immovable.
void zypPhysics::calculateMassInertia()
{
   if (!mAutoMassInertia)
      return;
   const U32 n = mScaledPoly.size();
   if (mDensity <= 0.0f || n == 0)
   {
      setMass(0.0f);
      setInertialMoment(0.0f);
      return;
   }
   if (n == 1)
   {
      setMass(5.0f * mDensity);
      setInertialMoment(0.0f);
      return;
   }
   F32 mass;
   // A segment has no area, so it gets the same fixed 5 * density as a single point.
   if (n == 2)
      mass = 10.0f * mDensity * 0.5f;
   else
   {
      F32 sum = 0.0f;
      // Starting from the last point includes the closing edge. Each cross product is twice the
      // area of the triangle between the edge and the centre: a 10 by 10 quad gives four times 50,
      // so 0.5 * 200 makes an area of 100.
      Point2F q = mScaledPoly[n - 1];
      for (U32 i = 0; i < n; i++)
      {
         const Point2F& p = mScaledPoly[i];
         sum += std::fabs(cross(q, p));
         q = p;
      }
      mass = 0.5f * sum * mDensity;
   }
   F32 numerator = 0.0f, denominator = 0.0f;
   Point2F q = mScaledPoly[n - 1];
   for (U32 i = 0; i < n; i++)
   {
      const Point2F& p = mScaledPoly[i];
      const F32 c = std::fabs(cross(q, p));
      // Weights each edge's squared distances from the centre by its triangle's area. The 10 by 10
      // quad has 50 + 0 + 50 = 100 on each edge, so at density 1 the moment is 100 / 6 * 100,
      // about 1666.7.
      numerator += c * (dot(q, q) + dot(q, p) + dot(p, p));
      denominator += c;
      q = p;
   }
   setMass(mass);
   // Edges all through the centre (a segment, collinear points): no turning arm.
   setInertialMoment(denominator > 0.0f ? mass / 6.0f * numerator / denominator : 0.0f);
}

// ---- motion ----

void zypPhysics::setLinearVelocity(const Point2F& velocity)
{
   // Applies the limits, then keeps velocity and mLinearMoving in step: the flag is set exactly
   // when the stored velocity is not zero. Too fast is scaled down with its direction kept, so
   // 20000 under a limit of 10000 is halved; below the minimum it becomes zero.
   Point2F v = velocity;
   const F32 speed = v.len();
   if (speed > mMaxLinearVelocity)
      v = v * (mMaxLinearVelocity / speed);
   else if (speed < mMinLinearVelocity)
      v = Point2F(0.0f, 0.0f);
   mLinearMoving = v.lenSquared() >= zypEpsilon;
   mLinearVelocity = mLinearMoving ? v : Point2F(0.0f, 0.0f);
}

void zypPhysics::setAngularVelocity(F32 velocity)
{
   F32 w = velocity;
   // The limit applies to the magnitude, so the direction of turning survives the clamp.
   if (std::fabs(w) > mMaxAngularVelocity)
      w = w < 0.0f ? -mMaxAngularVelocity : mMaxAngularVelocity;
   else if (std::fabs(w) < mMinAngularVelocity)
      w = 0.0f;
   mAngularMoving = std::fabs(w) >= zypEpsilon;
   mAngularVelocity = mAngularMoving ? w : 0.0f;
}

void zypPhysics::setMinLinearVelocity(F32 x)
{
   // The minimum is capped at the current maximum, so set the maximum first when raising both.
   mMinLinearVelocity = x < mMaxLinearVelocity ? x : mMaxLinearVelocity;
}

void zypPhysics::setMaxLinearVelocity(F32 x)
{
   // Never below zero. The current velocity is not clamped here; the new limit acts the next time
   // a velocity is set.
   mMaxLinearVelocity = x > 0.0f ? x : 0.0f;
}

void zypPhysics::setMinAngularVelocity(F32 x)
{
   mMinAngularVelocity = x < mMaxAngularVelocity ? x : mMaxAngularVelocity;
}

void zypPhysics::setMaxAngularVelocity(F32 x)
{
   mMaxAngularVelocity = x > 0.0f ? x : 0.0f;
}

void zypPhysics::stopMotion()
{
   // Pending forces stay and can set the body moving again; stopLinear drops them as well but
   // leaves the turning alone.
   mLinearVelocity = Point2F(0.0f, 0.0f);
   mAngularVelocity = 0.0f;
   mLinearMoving = false;
   mAngularMoving = false;
}

void zypPhysics::stopLinear()
{
   clearPendingForces();
   mLinearVelocity = Point2F(0.0f, 0.0f);
   mLinearMoving = false;
}

void zypPhysics::clearPendingForces()
{
   mPendingForce = Point2F(0.0f, 0.0f);
   mPendingForceActive = false;
}

// ---- forces ----

void zypPhysics::setConstantForce(const Point2F& force, bool gravitic)
{
   mConstantForce = force;
   mConstantForceGravitic = gravitic;
   mConstantForceActive = force.lenSquared() >= zypEpsilon;
}

void zypPhysics::setPendingForce(const Point2F& force)
{
   // Replaces what was pending, without the force scale or the immovable test that addPendingForce
   // applies.
   mPendingForceActive = force.lenSquared() >= zypEpsilon;
   mPendingForce = mPendingForceActive ? force : Point2F(0.0f, 0.0f);
}

void zypPhysics::addPendingForce(const Point2F& force)
{
   if (getImmovable())
      return;
   setPendingForce(mPendingForce + force * mForceScale);
}

void zypPhysics::applyImpulse(const Point2F& force)
{
   if (getImmovable())
      return;
   // Changes the velocity at once and without regard to mass: at scale 1 a force of (3, 0) adds 3
   // to the x velocity of a light or heavy body alike.
   setLinearVelocity(mLinearVelocity + force * mForceScale);
}

// ---- step ----

void zypPhysics::updateNetVelocity(F32 dt)
{
   PROFILE_SCOPE(ZYP_zypPhysics_updateNetVelocity);
   if (!mPendingForceActive)
      return;
   // Force over mass times time: 10 on a mass of 5 for 0.1 adds 0.2.
   if (!mPhysicsSuppress)
      setLinearVelocity(mLinearVelocity + mPendingForce * mInverseMass * dt);
   // Cleared even while physics is suppressed, so forces do not pile up for a later step.
   clearPendingForces();
}

void zypPhysics::updateGrossVelocity(F32 dt)
{
   PROFILE_SCOPE(ZYP_zypPhysics_updateGrossVelocity);
   if (!mDampingActive)
      return;
   const F32 k = mDamping * dt;
   if (mLinearMoving)
   {
      const F32 speed = mLinearVelocity.len();
      // Damping 2 over 0.1 takes a fifth, so speed 10 becomes 8. A long step could take more than
      // the whole speed; the clamp then stops the body instead of reversing it.
      F32 damped = speed - k * speed;
      if (damped < 0.0f)
         damped = 0.0f;
      // mLinearMoving guarantees a speed above zero for this division.
      setLinearVelocity(mLinearVelocity * (damped / speed));
   }
   if (mAngularMoving)
   {
      const F32 w = mAngularVelocity;
      F32 damped = w - k * w;
      // The turning speed is signed, so crossing zero has to be caught from either side.
      if ((w >= 0.0f && damped <= 0.0f) || (w < 0.0f && damped >= 0.0f))
         damped = 0.0f;
      setAngularVelocity(damped);
   }
}

// Turns first and moves second, so forward-only motion uses the heading of this step. With a
// target active, the target check performs the turn or move itself, which lets it test the path
// covered and not just the end.
void zypPhysics::updateSpatials(F32 dt)
{
   PROFILE_SCOPE(ZYP_zypPhysics_updateSpatials);
   if (mAngularMoving || mAutoRotationActive)
   {
      // Automatic rotation takes the place of the angular velocity; the two are not added.
      const F32 rate = mAutoRotationActive ? mAutoRotation : mAngularVelocity;
      if (mRotationTarget.active)
         checkRotationTarget(rate, dt);
      else
         setRotation(mRotation + rate * dt);
   }
   if (!mLinearMoving)
      return;
   if (mForwardOnly)
   {
      const F32 s = mLinearVelocity.len();
      // Keeps the speed but points it along the heading: rotation 0 gives (0, -s) and rotation 90
      // gives (s, 0).
      setLinearVelocity(Point2F(-s * mRotationMatrix[1], -s * mRotationMatrix[3]));
      mPosition = mPosition + mLinearVelocity * dt;
      mSpatialDirty = true;
      if (mPositionTarget.active && !mInPositionTarget)
         checkPositionTarget(0.0f);
   }
   else if (mPositionTarget.active)
      checkPositionTarget(dt);
   else
      setPosition(mPosition + mLinearVelocity * dt);
}

// ---- targets ----

void zypPhysics::setPositionTarget(bool autoStop, const Point2F& target, bool callback, bool snap, F32 margin)
{
   mPositionTarget.active = true;
   mPositionTarget.target = target;
   mPositionTarget.autoStop = autoStop;
   mPositionTarget.callback = callback;
   mPositionTarget.snap = snap;
   const F32 size = std::fabs(margin);
   // A margin of zero could be missed through rounding, so its size is at least 0.001; the sign is
   // dropped.
   mPositionTarget.margin = size > 0.001f ? size : 0.001f;
}

void zypPhysics::setRotationTarget(F32 angle, bool autoStop, bool callback, bool snap, F32 margin)
{
   // Brought into 0 to 360 like the stored rotation it is compared with, so -90 becomes 270.
   F32 target = std::fmod(angle, 360.0f);
   if (target < 0.0f)
      target += 360.0f;
   mRotationTarget.active = true;
   mRotationTarget.target = target;
   mRotationTarget.autoStop = autoStop;
   mRotationTarget.callback = callback;
   mRotationTarget.snap = snap;
   mRotationTarget.margin = margin;
}

// With a step of zero it measures from the present position. Otherwise it moves the body by the
// step and measures how closely the path passed the target, so a fast body does not jump over it.
void zypPhysics::checkPositionTarget(F32 dt)
{
   if (!mPositionTarget.active || mInPositionTarget)
      return;
   mInPositionTarget = true;
   const Point2F& target = mPositionTarget.target;
   F32 distance;
   bool measured = true;
   if (isZero(dt))
      distance = (target - mPosition).len();
   else
   {
      const Point2F p0 = mPosition;
      mPosition = p0 + mLinearVelocity * dt;
      mSpatialDirty = true;
      const Point2F m = mPosition - p0;
      const F32 length2 = m.lenSquared();
      distance = 0.0f;
      if (length2 <= 0.0f)
         measured = false;
      else
      {
         // Where along the move the target lies nearest, from 0 at the start to 1 at the end.
         // Moving from (0, 0) to (10, 0) with the target at (4, 1) gives 0.4 and a distance of 1.
         // Outside that range this step does not count as reaching it.
         const F32 u = dot(target - p0, m) / length2;
         if (atLeast(u, 0.0f) && atMost(u, 1.0f))
            distance = (p0 + m * u - target).len();
         else
            measured = false;
      }
   }
   if (measured && atLeast(mPositionTarget.margin, distance))
      positionTargetReached();
   mInPositionTarget = false;
}

void zypPhysics::positionTargetReached()
{
   // Switched off before the callback, so a new target set from there stays active.
   mPositionTarget.active = false;
   if (mPositionTarget.autoStop)
      setLinearVelocity(Point2F(0.0f, 0.0f));
   if (mPositionTarget.snap)
   {
      mPosition = mPositionTarget.target;
      mSpatialDirty = true;
   }
   if (mPositionTarget.callback && mOwnerObject)
      zypOwnerCallback(mOwnerObject, "onPositionTarget");
}

// With no turn to make it compares the present angle with the target. Otherwise it turns the body
// and tests whether the target lies in the arc swept, widened by the margin.
void zypPhysics::checkRotationTarget(F32 rate, F32 dt)
{
   if (!mRotationTarget.active || mInRotationTarget)
      return;
   mInRotationTarget = true;
   const F32 target = mRotationTarget.target;
   const F32 margin = mRotationTarget.margin;
   bool reached;
   if (isZero(rate) || isZero(dt))
      reached = atLeast(margin, std::fabs(mRotation - target));
   else
   {
      const F32 r0 = mRotation;
      const F32 delta = rate * dt;
      // The end angle is kept unwrapped for the tests below, while setRotation stores the wrapped
      // one.
      const F32 r1 = r0 + delta;
      setRotation(r1);
      // A full turn passes every angle.
      if (atLeast(std::fabs(delta + margin), 360.0f))
         reached = true;
      else if (r1 < 0.0f)
         reached = atMost(target, r0 + margin) || atLeast(target, r1 + 360.0f - margin);
      else if (r1 > 360.0f)
         reached = atLeast(target, r0 - margin) || atMost(target, r1 - 360.0f + margin);
      else
      {
         const F32 low = r0 < r1 ? r0 : r1;
         const F32 high = r0 < r1 ? r1 : r0;
         reached = atMost(low - margin, target) && atMost(target, high + margin);
      }
   }
   if (reached)
      rotationTargetReached();
   mInRotationTarget = false;
}

void zypPhysics::rotationTargetReached()
{
   mRotationTarget.active = false;
   if (mRotationTarget.autoStop)
   {
      // Both sources of turning are stopped, or the other would carry the body on past the target.
      setAngularVelocity(0.0f);
      setAutoRotation(0.0f);
   }
   if (mRotationTarget.snap)
      setRotation(mRotationTarget.target);
   if (mRotationTarget.callback && mOwnerObject)
      zypOwnerCallback(mOwnerObject, "onRotationTarget");
}
