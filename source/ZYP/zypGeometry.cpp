/*
 * Answers the scene engine's box, segment and ordering questions with plain functions that keep no
 * state. The segment test narrows one parameter interval axis by axis, and whatever remains is the
 * part of the segment inside the box. Box edges count as inside in both the point test and the
 * segment test.
 */
#include "ZYP/zypGeometry.h"

#include "ZYP/collision/zypCollisionStatus.h"

void transformRectangle2D(const Point2F source[4], const F32 matrix[4], const Point2F& offset, Point2F out[4])
{
   for (U32 i = 0; i < 4; i++)
      out[i] = transformPoint2F(source[i], matrix, offset);
}

bool pointInRectangle2D(const Point2F& a, const Point2F& b, const Point2F& point)
{
   const F32 minX = a.x < b.x ? a.x : b.x;
   const F32 maxX = a.x < b.x ? b.x : a.x;
   const F32 minY = a.y < b.y ? a.y : b.y;
   const F32 maxY = a.y < b.y ? b.y : a.y;
   return point.x >= minX && point.x <= maxX && point.y >= minY && point.y <= maxY;
}

namespace {

// Clips the parameter interval [t0, t1] to one axis' slab; false when empty.
bool clipSlab(F32 s, F32 e, F32 lo, F32 hi, F32& t0, F32& t1)
{
   // A segment with no extent on this axis would divide by zero below; it is either inside the
   // slab for its whole length or never.
   if (s == e)
      return lo <= s && s <= hi;
   if ((s < lo && e < lo) || (s > hi && e > hi))
      return false;
   const F32 d = e - s;
   // For s = 0, e = 10 and the slab 2 to 4, the crossings are 0.2 and 0.4. A reversed segment
   // swaps them, hence the sorting.
   const F32 a = (lo - s) / d;
   const F32 b = (hi - s) / d;
   F32 entry = a < b ? a : b;
   F32 exit = a < b ? b : a;
   // An end inside the slab gets exactly 0 or 1, so rounding in the divisions cannot cut it off.
   if (s >= lo && s <= hi)
      entry = 0.0f;
   if (e >= lo && e <= hi)
      exit = 1.0f;
   if (entry > t0)
      t0 = entry;
   if (exit < t1)
      t1 = exit;
   return t0 <= t1;
}

}  // namespace

bool segmentIntersectsRectangle(const Point2F& start, const Point2F& end, const Point2F& lo, const Point2F& hi)
{
   F32 t0 = 0.0f;
   F32 t1 = 1.0f;
   return clipSlab(start.x, end.x, lo.x, hi.x, t0, t1) && clipSlab(start.y, end.y, lo.y, hi.y, t0, t1);
}

S32 zypCollisionTimeOrder(const zypCollisionStatus& a, const zypCollisionStatus& b)
{
   if (a.collisionTime < b.collisionTime)
      return -1;
   return a.collisionTime > b.collisionTime ? 1 : 0;
}
