#pragma once
// Private to the collision files: vector helpers, the pairing tests and their parts.
// Scratch arrays live on the stack of each test (at most 64 points per polygon), so
// the tests are re-entrant and nothing is allocated per call.
#include "ZYP/collision/zypCollision.h"
#include "ZYP/collision/zypCollisionStatus.h"
#include "ZYP/physics/zypPhysics.h"
#include <cmath>

namespace zypCollision {

// ---- vector helpers ----

inline F32 dot(const Point2F& a, const Point2F& b)
{
   return a.x * b.x + a.y * b.y;
}

inline F32 cross(const Point2F& a, const Point2F& b)
{
   return a.x * b.y - a.y * b.x;
}

/// The unit vector of v; v itself when its length is 0.
inline Point2F normalised(const Point2F& v)
{
   const F32 length = v.len();
   return length > 0.0f ? Point2F(v.x / length, v.y / length) : v;
}

/// v at the given length; v itself when its length is 0.
inline Point2F rescaled(const Point2F& v, F32 length)
{
   const F32 current = v.len();
   return current > 0.0f ? v * (length / current) : v;
}

/// (m0 x + m1 y, m2 x + m3 y).
inline Point2F transform(const F32* m, const Point2F& p)
{
   return Point2F(m[0] * p.x + m[1] * p.y, m[2] * p.x + m[3] * p.y);
}

/// A fixed array on the stack whose elements start unset: a test fills only the
/// few it uses, and zeroing all of them would cost more than the test itself.
template <class T, U32 N> struct ScratchArray
{
   union
   {
      T items[N];
   };
   ScratchArray() {}
   T& operator[](U32 i) { return items[i]; }
   const T& operator[](U32 i) const { return items[i]; }
   T* data() { return items; }
   const T* data() const { return items; }
};

/// Most axes of a polygon test: the velocity, both edge sets and two segment directions.
static const U32 MaxAxes = 1 + zypMaxPolyPoints + zypMaxPolyPoints + 2;

// ---- pairing tests (status, elapsed) ----
bool checkPolyPoly(zypCollisionStatus& status, F32 elapsed);
bool checkCircleCircle(zypCollisionStatus& status, F32 elapsed);
/// Source circle, destination polygon.
bool checkCirclePoly(zypCollisionStatus& status, F32 elapsed);
/// Source polygon, destination circle.
bool checkPolyCircle(zypCollisionStatus& status, F32 elapsed);

// ---- parts ----

/// Up to two points of the record's polygon lying furthest against direction (within
/// 0.001), in the world, moved by velocity x t when t > 0. Returns the count.
U32 findSupportPoints(const Point2F& direction, const zypPhysics& record, Point2F points[2], const Point2F& position,
                      const Point2F& velocity, F32 t);
/// Contacts of the status' records along its normal at its collision time; false when
/// the support ranges do not meet.
bool findContactPoints(zypCollisionStatus& status);
/// The point of segment a-b nearest v (a when the segment has no length).
Point2F projectPointOnSegment(const Point2F& v, const Point2F& a, const Point2F& b);
/// Smallest root of a u^2 + b u + c = 0 within [0, limit]; false without one
/// (also when a and b are both 0).
bool solveQuadratic(F32 a, F32 b, F32 c, F32 limit, F32& root);

/// A circle against a resting polygon, both relative to the polygon's position.
struct CirclePolyHit
{
   Point2F normal;        ///< unit, from the polygon towards the circle
   Point2F circleContact; ///< relative to the polygon's position
   Point2F polyContact;
   F32 time = 0.0f;       ///< sweep: normalised time in [0, 1]
};
bool checkCirclePolyOverlap(const Point2F* points, U32 count, const Point2F& centre, F32 radius2, CirclePolyHit& hit);
bool sweepCirclePoly(const Point2F* points, U32 count, const Point2F& centre, const Point2F& movement, F32 radius2,
                     CirclePolyHit& hit);

}  // namespace zypCollision
