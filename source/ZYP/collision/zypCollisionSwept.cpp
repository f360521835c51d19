// Polygon against polygon: a swept separating-axis test in the destination's frame,
// then the support and contact points at the time of contact.
#include "ZYP/collision/zypCollisionLocal.h"
#include "platform/profiler.h"

namespace zypCollision {

namespace {

// The direction need not have unit length. A positive time is seconds until entry; zero or below,
// it is the overlap, still multiplied by that length.
struct Axis
{
   Point2F direction;
   F32 time;
};

/// Projection interval of points along axis.
void project(const Point2F* points, U32 count, const Point2F& axis, F32& low, F32& high)
{
   low = high = dot(points[0], axis);
   for (U32 i = 1; i < count; i++)
   {
      const F32 value = dot(points[i], axis);
      if (value < low)
         low = value;
      else if (value > high)
         high = value;
   }
}

/// Edge perpendiculars (-(p_i - p_{i-1}).y, (p_i - p_{i-1}).x) of a polygon, and for a
/// 2-point polygon nothing more; zero-length ones (repeated points) are skipped.
void addEdgeAxes(const Point2F* points, U32 count, Axis* axes, U32& axisCount)
{
   for (U32 i = 0; i < count; i++)
   {
      const Point2F& previous = points[i == 0 ? count - 1 : i - 1];
      const Point2F edge = points[i] - previous;
      const Point2F axis(-edge.y, edge.x);
      // A zero axis would project everything to 0 and later be divided by its own length.
      if (axis.lenSquared() > 0.0f)
         axes[axisCount++].direction = axis;
   }
}

void addAxis(const Point2F& axis, Axis* axes, U32& axisCount)
{
   if (axis.lenSquared() > 0.0f)
      axes[axisCount++].direction = axis;
}

/// Time of first contact along one axis (negative: the overlap now); false when the
/// axis separates the polygons for the whole step.
bool testAxis(Axis& axis, const Point2F* a, U32 countA, const Point2F* b, U32 countB, const Point2F& rel,
              const Point2F& vrel, F32 elapsed)
{
   F32 minA, maxA, minB, maxB;
   project(a, countA, axis.direction, minA, maxA);
   project(b, countB, axis.direction, minB, maxB);
   const F32 shift = dot(rel, axis.direction);
   minA += shift;
   maxA += shift;
   // A positive gap separates the intervals. With A at [0, 2], B at [5, 7] and speed 6, gapA is -7
   // and gapB 3, so they overlap from 0.5 to 7/6 seconds and the time is 0.5. With speed -6 both
   // times are negative and the axis rejects the pair. The axis length cancels in these quotients.
   const F32 gapA = minA - maxB;
   const F32 gapB = minB - maxA;
   if (gapA <= 0.0f && gapB <= 0.0f)
   {
      // The gap nearer 0 is the shorter way out: A [0, 4] against B [3, 9] gives -9 and -1, so -1
      // is kept.
      axis.time = gapA > gapB ? gapA : gapB;
      return true;
   }
   const F32 speed = dot(vrel, axis.direction);
   if (std::fabs(speed) < zypEpsilon)
      return false;
   F32 t0 = -gapA / speed;
   F32 t1 = gapB / speed;
   if (t1 < t0)
   {
      const F32 swap = t0;
      t0 = t1;
      t1 = swap;
   }
   axis.time = t0 > 0.0f ? t0 : t1;
   return axis.time >= 0.0f && axis.time <= elapsed;
}

/// The axis of latest entry; when none enters later than now, the one of least
/// penetration. Gives its unit direction and time.
void findMinimumTranslation(Axis* axes, U32 count, Point2F& normal, F32& time)
{
   S32 best = -1;
   // The polygons touch once they overlap on all axes, hence at the latest entry: times 0.2, 0.5
   // and -3 give 0.5.
   for (U32 i = 0; i < count; i++)
      if (axes[i].time > 0.0f && (best < 0 || axes[i].time > axes[best].time))
         best = S32(i);
   if (best >= 0)
   {
      normal = normalised(axes[best].direction);
      time = axes[best].time;
      return;
   }
   for (U32 i = 0; i < count; i++)
   {
      const F32 length = axes[i].direction.len();
      // Overlaps carry the axis length, so they are divided by it before comparison: -1 on an axis
      // of length 2 is a depth of -0.5. The value nearest 0 wins, and the time returned is then a
      // distance, not seconds.
      const F32 depth = axes[i].time / length;
      if (i == 0 || depth > time)
      {
         normal = Point2F(axes[i].direction.x / length, axes[i].direction.y / length);
         time = depth;
      }
   }
}

/// Orders a segment's two ends by their coordinate along tangent.
void orderAlong(Point2F ends[2], const Point2F& tangent, F32& low, F32& high)
{
   low = dot(ends[0], tangent);
   high = dot(ends[1], tangent);
   if (high < low)
   {
      const F32 value = low;
      low = high;
      high = value;
      const Point2F point = ends[0];
      ends[0] = ends[1];
      ends[1] = point;
   }
}

}  // namespace

bool checkPolyPoly(zypCollisionStatus& status, F32 elapsed)
{
   const zypPhysics& A = *status.srcPhysics;
   const zypPhysics& B = *status.dstPhysics;
   const U32 countA = A.getPolyCount();
   const U32 countB = B.getPolyCount();
   // Keeps the stack arrays in bounds: MaxAxes is sized for this many points on both sides.
   if (countA == 0 || countB == 0 || countA > zypMaxPolyPoints || countB > zypMaxPolyPoints)
      return false;

   // B's frame: B's points as stored, A's rotated by A and back by B's inverse.
   const F32* ra = A.getRotationMatrix();
   const F32* ib = B.getInverseRotationMatrix();
   // Joins A's rotation and B's inverse into one matrix, so A's points take a single transform and
   // B's none.
   const F32 combined[4] = {ib[0] * ra[0] + ib[1] * ra[2], ib[0] * ra[1] + ib[1] * ra[3],
                            ib[2] * ra[0] + ib[3] * ra[2], ib[2] * ra[1] + ib[3] * ra[3]};
   const Point2F rel = transform(ib, A.getPosition() - B.getPosition());
   const Point2F vrel = transform(ib, A.getLinearVelocity() - B.getLinearVelocity());
   ScratchArray<Point2F, zypMaxPolyPoints> pointsA;
   for (U32 i = 0; i < countA; i++)
      pointsA[i] = transform(combined, A.getScaledPoly()[i]);
   const Point2F* pointsB = B.getScaledPoly().address();

   ScratchArray<Axis, MaxAxes> axes;
   U32 axisCount = 0;
   // The relative speed along this axis is 0, so a gap on it rejects polygons that would pass each
   // other by. It is tested first, which ends the loop early for them.
   if (vrel.lenSquared() > zypEpsilon)
      addAxis(Point2F(-vrel.y, vrel.x), axes.data(), axisCount);
   if (countA >= 2)
      addEdgeAxes(pointsA.data(), countA, axes.data(), axisCount);
   if (countB >= 2)
      addEdgeAxes(pointsB, countB, axes.data(), axisCount);
   // A segment's edge axes only measure across it; this one measures along it, to separate shapes
   // lying beyond its ends.
   if (countB == 2)
      addAxis(pointsB[1] - pointsB[0], axes.data(), axisCount);
   if (countA == 2)
      addAxis(pointsA[1] - pointsA[0], axes.data(), axisCount);
   if (axisCount == 0)
      return false;

   for (U32 i = 0; i < axisCount; i++)
      if (!testAxis(axes[i], pointsA.data(), countA, pointsB, countB, rel, vrel, elapsed))
         return false;

   Point2F normal;
   F32 time = 0.0f;
   findMinimumTranslation(axes.data(), axisCount, normal, time);
   status.collisionTime = time;
   status.timeFraction = elapsed > 0.0f ? time / elapsed : 0.0f;
   status.overlapped = time < 0.0f;
   status.fullElapsedTime = elapsed;
   // The sign of an axis is arbitrary; rel points from B to A, so the flip turns the normal
   // towards the source before it is rotated into the world.
   if (dot(normal, rel) < 0.0f)
      normal = Point2F(-normal.x, -normal.y);
   status.collisionNormal = transform(B.getRotationMatrix(), normal);

   // Time and normal are already written at this point, so they do not by themselves mean a hit.
   if (!findContactPoints(status))
      return false;
   status.collided = true;
   return true;
}

U32 findSupportPoints(const Point2F& direction, const zypPhysics& record, Point2F points[2], const Point2F& position,
                      const Point2F& velocity, F32 t)
{
   const Vector<Point2F>& poly = record.getScaledPoly();
   const U32 n = poly.size();
   if (n == 0)
      return 0;
   // Turning the direction into the polygon's frame once spares rotating the points that are not
   // chosen.
   const Point2F local = record.rotateToLocal(direction);
   F32 projections[zypMaxPolyPoints];
   const U32 count = n < zypMaxPolyPoints ? n : zypMaxPolyPoints;
   F32 lowest = 0.0f;
   for (U32 i = 0; i < count; i++)
   {
      projections[i] = dot(poly[i], local);
      if (i == 0 || projections[i] < lowest)
         lowest = projections[i];
   }
   const Point2F tangent(-direction.y, direction.x);
   // A negative t marks an overlap, so the record is taken where it stands.
   const Point2F offset = t > 0.0f ? position + velocity * t : position;
   U32 found = 0;
   for (U32 i = 0; i < count; i++)
   {
      // The tolerance lets an edge nearly square to the direction count with both ends:
      // projections -2, -1.9995 and 1 give two points.
      if (!(projections[i] < lowest + 0.001f))
         continue;
      const Point2F world = record.rotateToWorld(poly[i]) + offset;
      if (found < 2)
      {
         points[found++] = world;
         continue;
      }
      // Keep the two extremes along the tangent.
      const F32 along = dot(world, tangent);
      const F32 along0 = dot(points[0], tangent);
      const F32 along1 = dot(points[1], tangent);
      const U32 low = along0 <= along1 ? 0 : 1;
      if (along < (low == 0 ? along0 : along1))
         points[low] = world;
      else if (along > (low == 0 ? along1 : along0))
         points[1 - low] = world;
   }
   return found;
}

Point2F projectPointOnSegment(const Point2F& v, const Point2F& a, const Point2F& b)
{
   const Point2F ab = b - a;
   const F32 length2 = ab.lenSquared();
   if (length2 <= 0.0f)
      return a;
   // Held to [0, 1] to stay on the segment: for a (0, 0), b (4, 0) and v (6, 3) it is 24 / 16 =
   // 1.5, cut to 1, which gives b.
   F32 u = dot(v - a, ab) / length2;
   if (u < 0.0f)
      u = 0.0f;
   else if (u > 1.0f)
      u = 1.0f;
   return a + ab * u;
}

bool findContactPoints(zypCollisionStatus& status)
{
   PROFILE_SCOPE(ZYP_zypPhysics_findContactPoints);
   const zypPhysics& A = *status.srcPhysics;
   const zypPhysics& B = *status.dstPhysics;
   const Point2F& n = status.collisionNormal;
   const F32 t = status.collisionTime;
   Point2F s0[2], s1[2];
   // The normal points at the source, so the source's side facing the destination lies against it;
   // the destination is searched with the normal negated.
   const U32 count0 = findSupportPoints(n, A, s0, A.getPosition(), A.getLinearVelocity(), t);
   const U32 count1 = findSupportPoints(Point2F(-n.x, -n.y), B, s1, B.getPosition(), B.getLinearVelocity(), t);
   if (count0 == 0 || count1 == 0)
      return false;
   if (count0 == 1 && count1 == 1)
   {
      status.contactCount = 1;
      status.srcContacts[0] = s0[0];
      status.dstContacts[0] = s1[0];
      return true;
   }
   // A side with one support point is a segment whose ends coincide.
   if (count0 == 1)
      s0[1] = s0[0];
   if (count1 == 1)
      s1[1] = s1[0];
   const Point2F tangent(-n.y, n.x);
   F32 min0, max0, min1, max1;
   orderAlong(s0, tangent, min0, max0);
   orderAlong(s1, tangent, min1, max1);
   if (min0 > max1 || min1 > max0)
      return false;

   // Contacts sit at the ends of the range shared along the tangent. With the source at [0, 4] and
   // the destination at [3, 9], the first is the destination's end at 3 projected onto the source,
   // the second the source's end at 4 projected onto the destination.
   if (min1 > min0)
   {
      status.srcContacts[0] = projectPointOnSegment(s1[0], s0[0], s0[1]);
      status.dstContacts[0] = s1[0];
   }
   else
   {
      status.srcContacts[0] = s0[0];
      status.dstContacts[0] = projectPointOnSegment(s0[0], s1[0], s1[1]);
   }
   status.contactCount = 1;
   // Where either side has no width the shared range is a point, and a second contact would only
   // repeat the first.
   if (max0 != min0 && max1 != min1)
   {
      if (max0 < max1)
      {
         status.srcContacts[1] = s0[1];
         status.dstContacts[1] = projectPointOnSegment(s0[1], s1[0], s1[1]);
      }
      else
      {
         status.srcContacts[1] = projectPointOnSegment(s1[1], s0[0], s0[1]);
         status.dstContacts[1] = s1[1];
      }
      status.contactCount = 2;
   }
   return true;
}

}  // namespace zypCollision
