// Circle against circle, and circle against polygon (static test, then a sweep of the
// circle's motion relative to the polygon).
#include "ZYP/collision/zypCollisionLocal.h"

namespace zypCollision {

// Finds whether a circle meets another circle or a polygon within the elapsed time, and writes
// contacts, normal and times into the caller's status. Each pairing first looks for an overlap at
// the start, reported with time fraction 0 and a collision time of minus elapsed, and only then
// sweeps the relative motion for the first touch. The polygon tests use points rotated to world
// axes but relative to the polygon's position, so contacts are shifted back afterwards.
// checkPolyCircle runs the same test as checkCirclePoly with the sides exchanged.
bool checkCircleCircle(zypCollisionStatus& status, F32 elapsed)
{
   const zypPhysics& A = *status.srcPhysics;
   const zypPhysics& B = *status.dstPhysics;
   const Point2F& cs = A.getPosition();
   const Point2F& cd = B.getPosition();
   const F32 rs = A.getCollisionCircleRadius();
   const F32 rd = B.getCollisionCircleRadius();
   const Point2F r = cd - cs;
   const F32 d = r.len();
   const F32 R = rs + rd;
   status.fullElapsedTime = elapsed;

   // Strict, so circles that only touch go on to the sweep. The normal runs from destination to
   // source.
   if (d - R < 0.0f)
   {
      status.srcContacts[0] = cs + rescaled(r, rs);
      status.dstContacts[0] = cd + rescaled(Point2F(-r.x, -r.y), rd);
      status.contactCount = 1;
      status.collisionNormal = normalised(Point2F(-r.x, -r.y));
      status.timeFraction = 0.0f;
      status.overlapped = true;
      status.collisionTime = -elapsed;
      status.collided = true;
      return true;
   }

   // Sweep along the relative motion; a still source never casts.
   const Point2F& vs = A.getLinearVelocity();
   const Point2F& vd = B.getLinearVelocity();
   const Point2F m = (vs - vd) * elapsed;
   const F32 mLength = m.len();
   // A motion shorter than the gap d - R cannot close it, and ruling out zero length keeps the
   // divisions by mLength below defined.
   if (mLength < d - R || mLength <= 0.0f || vs.lenSquared() < zypEpsilon)
      return false;
   const F32 D = dot(Point2F(m.x / mLength, m.y / mLength), r);
   if (D < zypEpsilon)
      return false;
   const F32 R2 = R * R;
   // D is the distance along the motion to the point nearest the destination, and F the squared
   // distance between the centres there. At R2 or more the circles pass by; a graze within
   // zypEpsilon is a miss too.
   const F32 F = d * d - D * D;
   if (R2 < F || std::fabs(R2 - F) < zypEpsilon || R2 - F < 0.0f)
      return false;
   // Steps back from the nearest point to where the centres are R apart. With radii 1 and 1,
   // centres 10 apart and a head-on motion of 16, D = 10 and F = 0, so dist = 10 - 2 = 8 and
   // contact comes halfway through elapsed.
   const F32 dist = D - std::sqrt(R2 - F);
   if (dist > mLength)
      return false;

   const F32 t = dist / mLength * elapsed;
   const Point2F ps = cs + vs * t;
   const Point2F pd = cd + vd * t;
   status.srcContacts[0] = ps + rescaled(pd - ps, rs);
   status.dstContacts[0] = pd + rescaled(ps - pd, rd);
   status.contactCount = 1;
   status.collisionNormal = normalised(ps - pd);
   status.timeFraction = elapsed > 0.0f ? t / elapsed : 0.0f;
   status.collisionTime = t;
   status.overlapped = false;
   status.collided = true;
   return true;
}

// Gives the smaller root of a*x*x + b*x + c = 0 within 0..limit, or the larger one if only that
// fits; root stays untouched on failure. The sweep passes its best time so far as limit, which
// drops later hits.
bool solveQuadratic(F32 a, F32 b, F32 c, F32 limit, F32& root)
{
   if (a == 0.0f && b == 0.0f)
      return false;
   const F32 discriminant = b * b - 4.0f * a * c;
   if (discriminant < 0.0f)
      return false;
   F32 r0, r1;
   if (a == 0.0f)
      r0 = r1 = -c / b;
   else
   {
      // Giving the square root the sign of b avoids subtracting nearly equal numbers; the other
      // root is then c / q. For a = 1, b = -5, c = 6, q is 3, so the roots are 3 and 2 and get
      // swapped.
      const F32 q = -0.5f * (b + (b < 0.0f ? -1.0f : 1.0f) * std::sqrt(discriminant));
      if (q == 0.0f)
         r0 = r1 = 0.0f;
      else
      {
         r0 = q / a;
         r1 = c / q;
         if (r1 < r0)
         {
            const F32 swap = r0;
            r0 = r1;
            r1 = swap;
         }
      }
   }
   if (r0 >= 0.0f && r0 <= limit)
      root = r0;
   else if (r1 >= 0.0f && r1 <= limit)
      root = r1;
   else
      return false;
   return true;
}

namespace {

/// Normal of a corner region: the point itself for a segment, else the perpendicular
/// of the chord between its neighbours.
Point2F cornerNormal(const Point2F* points, U32 count, U32 i)
{
   const Point2F& q = points[i];
   // Both neighbours of a segment's end are the same point, so the chord would be zero.
   if (count == 2)
      return q;
   const Point2F& previous = points[i == 0 ? count - 1 : i - 1];
   const Point2F& next = points[(i + 1) % count];
   return Point2F(next.y - previous.y, previous.x - next.x);
}

}  // namespace

// Finds the outline point nearest the centre within the radius. The points must wind so that
// (-E.y, E.x) points outwards, as the inside test relies on the same winding.
bool checkCirclePolyOverlap(const Point2F* points, U32 count, const Point2F& centre, F32 radius2, CirclePolyHit& hit)
{
   F32 best = radius2;
   bool found = false;
   Point2F closest, normal;
   for (U32 i = 0; i < count; i++)
   {
      const Point2F& q = points[i];
      const Point2F E = points[i == 0 ? count - 1 : i - 1] - q;
      const Point2F D = centre - q;
      // h / e is the centre's place along the edge, counted from q. Below 0 the corner q is
      // nearest; above 1 nothing is done, because the pass for the neighbouring point covers that
      // end.
      const F32 h = dot(E, D);
      const F32 e = E.lenSquared();
      // A repeated point has no edge: it is a corner.
      if (h < 0.0f || e <= 0.0f)
      {
         if (D.lenSquared() < best)
         {
            closest = q;
            normal = cornerNormal(points, count, i);
            best = D.lenSquared();
            found = true;
         }
      }
      else if (h <= e)
      {
         const Point2F onEdge = q + E * (h / e);
         const F32 distance2 = (onEdge - centre).lenSquared();
         if (distance2 < best)
         {
            closest = onEdge;
            normal = Point2F(-E.y, E.x);
            best = distance2;
            found = true;
         }
      }
   }
   if (!found)
   {
      // Only a polygon with an area can hold the centre.
      if (count < 3)
         return false;
      for (U32 i = 0; i < count; i++)
      {
         const Point2F& p = points[i];
         const Point2F& previous = points[i == 0 ? count - 1 : i - 1];
         // Being on the outer side of one edge is enough to be outside, which holds for convex
         // polygons only.
         if (cross(previous - p, centre - p) > 0.0f)
            return false;
      }
      // Inside with nothing within reach: push out through the nearest edge.
      F32 nearest = 0.0f;
      for (U32 i = 0; i < count; i++)
      {
         const Point2F& q = points[i];
         const Point2F E = points[i == 0 ? count - 1 : i - 1] - q;
         if (E.lenSquared() <= 0.0f)
            continue;
         const Point2F onEdge = projectPointOnSegment(centre, q, q + E);
         const F32 distance2 = (onEdge - centre).lenSquared();
         if (!found || distance2 < nearest)
         {
            closest = onEdge;
            normal = Point2F(-E.y, E.x);
            nearest = distance2;
            found = true;
         }
      }
      if (!found)
         return false;
   }
   hit.normal = normalised(normal);
   hit.circleContact = centre + rescaled(closest - centre, std::sqrt(radius2));
   hit.polyContact = closest;
   hit.time = 0.0f;
   return true;
}

// Finds the earliest touch, as a fraction of movement, with the corners and edges. best shrinks
// with each hit and limits the next search. Zero movement leaves both equations without a
// solution, so an overlap has to be tested beforehand.
bool sweepCirclePoly(const Point2F* points, U32 count, const Point2F& centre, const Point2F& movement, F32 radius2,
                     CirclePolyHit& hit)
{
   F32 best = 1.0f;
   bool found = false;
   Point2F contact, normal;
   const F32 m2 = movement.lenSquared();
   for (U32 i = 0; i < count; i++)
   {
      const Point2F& q = points[i];
      const Point2F E = points[i == 0 ? count - 1 : i - 1] - q;
      const Point2F D = q - centre;
      const F32 dm = dot(D, movement);
      const F32 d2 = D.lenSquared();
      F32 u;
      if (solveQuadratic(-m2, 2.0f * dm, radius2 - d2, best, u))
      {
         contact = q;
         normal = cornerNormal(points, count, i);
         best = u;
         found = true;
      }
      const F32 a = dot(movement, E);
      const F32 b = dot(E, D);
      const F32 e = E.lenSquared();
      // Solves for the circle touching the endless line through the edge. For the edge between (1,
      // -1) and (-1, -1), centre (0, -5), radius 1 and movement (0, 6), the roots are 0.5 and
      // 0.83, and 0.5 is taken.
      if (solveQuadratic(a * a - e * m2, 2.0f * e * dm - 2.0f * a * b, b * b + e * (radius2 - d2), best, u))
      {
         // k / e places the touch along the edge. Outside 0..1 it lies beyond the ends, where the
         // corners decide, so best must not change. In the example k = 2 and e = 4, a touch at (0,
         // -1).
         const F32 k = a * u - b;
         if (k >= 0.0f && k <= e && e > 0.0f)
         {
            contact = q + E * (k / e);
            normal = Point2F(-E.y, E.x);
            best = u;
            found = true;
         }
      }
   }
   if (!found)
      return false;
   hit.normal = normalised(normal);
   hit.circleContact = contact;
   hit.polyContact = contact;
   hit.time = best;
   return true;
}

namespace {

/// The polygon's points rotated into the world, relative to its position.
U32 rotatedPoints(const zypPhysics& polygon, Point2F* points)
{
   const Vector<Point2F>& poly = polygon.getScaledPoly();
   const U32 count = poly.size();
   // Returning 0 for too many points keeps the caller's array from overflowing; such a polygon
   // then collides with no circle.
   if (count == 0 || count > zypMaxPolyPoints)
      return 0;
   for (U32 i = 0; i < count; i++)
      points[i] = polygon.rotateToWorld(poly[i]);
   return count;
}

/// Tests circle against polygon: static, then the sweep with the circle's motion
/// relative to the polygon. Contacts come out in the world at the time of contact.
bool circleAgainstPolygon(const zypPhysics& circle, const zypPhysics& polygon, F32 elapsed, CirclePolyHit& hit,
                          bool& overlapped)
{
   ScratchArray<Point2F, zypMaxPolyPoints> points;
   const U32 count = rotatedPoints(polygon, points.data());
   if (count == 0)
      return false;
   const Point2F& base = polygon.getPosition();
   const Point2F centre = circle.getPosition() - base;
   const F32 radius = circle.getCollisionCircleRadius();
   const F32 radius2 = radius * radius;
   if (checkCirclePolyOverlap(points.data(), count, centre, radius2, hit))
   {
      overlapped = true;
      hit.circleContact = hit.circleContact + base;
      hit.polyContact = hit.polyContact + base;
      return true;
   }
   overlapped = false;
   const Point2F movement = (circle.getLinearVelocity() - polygon.getLinearVelocity()) * elapsed;
   if (!sweepCirclePoly(points.data(), count, centre, movement, radius2, hit))
      return false;
   // hit.time is a fraction, so elapsed scales it to give how far the polygon itself has travelled
   // by the touch.
   const Point2F moved = base + polygon.getLinearVelocity() * (hit.time * elapsed);
   hit.circleContact = hit.circleContact + moved;
   hit.polyContact = hit.polyContact + moved;
   return true;
}

void fillCirclePolyStatus(zypCollisionStatus& status, const CirclePolyHit& hit, bool overlapped, F32 elapsed)
{
   status.contactCount = 1;
   status.overlapped = overlapped;
   status.fullElapsedTime = elapsed;
   if (overlapped)
   {
      status.timeFraction = 0.0f;
      status.collisionTime = -elapsed;
   }
   else
   {
      status.timeFraction = hit.time;
      status.collisionTime = hit.time * elapsed;
   }
   status.collided = true;
}

}  // namespace

bool checkCirclePoly(zypCollisionStatus& status, F32 elapsed)
{
   CirclePolyHit hit;
   bool overlapped = false;
   if (!circleAgainstPolygon(*status.srcPhysics, *status.dstPhysics, elapsed, hit, overlapped))
      return false;
   status.collisionNormal = hit.normal;
   status.srcContacts[0] = hit.circleContact;
   status.dstContacts[0] = hit.polyContact;
   fillCirclePolyStatus(status, hit, overlapped, elapsed);
   return true;
}

bool checkPolyCircle(zypCollisionStatus& status, F32 elapsed)
{
   CirclePolyHit hit;
   bool overlapped = false;
   if (!circleAgainstPolygon(*status.dstPhysics, *status.srcPhysics, elapsed, hit, overlapped))
      return false;
   // The circle is the destination here: exchange the sides, turn the normal round.
   status.collisionNormal = Point2F(-hit.normal.x, -hit.normal.y);
   status.srcContacts[0] = hit.polyContact;
   status.dstContacts[0] = hit.circleContact;
   fillCirclePolyStatus(status, hit, overlapped, elapsed);
   return true;
}

}  // namespace zypCollision
