// Line casts against a record's circle and polygon.
#include "ZYP/collision/zypCollisionLocal.h"

namespace zypCollision {

// Casts a segment against a record's circle, its polygon or both, as its detection mode asks, and
// reports a time along the segment and a normal. In FULL mode the circle acts as a filter: both
// casts write the same outputs, so on a hit the polygon's values are the ones kept. Ends that are
// not finite are refused before either cast.
bool castLine(const Point2F& start, const Point2F& end, const zypPhysics& record, F32& time, Point2F& normal)
{
   if (!std::isfinite(start.x) || !std::isfinite(start.y) || !std::isfinite(end.x) || !std::isfinite(end.y))
      return false;
   switch (record.getCollisionDetection())
   {
   case COLLISION_DETECTION_CIRCLE:
      return castLineCircle(start, end, record, time, normal);
   case COLLISION_DETECTION_POLYGON:
      return castLinePoly(start, end, record, time, normal);
   case COLLISION_DETECTION_FULL:
      return castLineCircle(start, end, record, time, normal) && castLinePoly(start, end, record, time, normal);
   default:
      return false;
   }
}

bool castLineCircle(const Point2F& start, const Point2F& end, const zypPhysics& record, F32& time, Point2F& normal)
{
   const Point2F D = end - start;
   const Point2F& centre = record.getPosition();
   const F32 radius = record.getCollisionCircleRadius();
   if (!((start - centre).len() > radius))
   {
      time = 0.0f;
      normal = normalised(Point2F(-D.y, D.x));
      return true;
   }
   // A segment without length can only hit where it starts.
   const F32 length2 = D.lenSquared();
   if (length2 <= 0.0f)
      return false;
   const F32 u = dot(D, centre - start) / length2;
   if (u < -zypEpsilon || u > 1.0f + zypEpsilon)
      return false;
   if ((start + D * u - centre).len() > radius + zypEpsilon)
      return false;
   time = u;
   normal = normalised(Point2F(-D.y, D.x));
   return true;
}

bool castLinePoly(const Point2F& start, const Point2F& end, const zypPhysics& record, F32& time, Point2F& normal)
{
   const Vector<Point2F>& poly = record.getScaledPoly();
   const U32 count = poly.size();
   // Fewer than three points enclose nothing a line could enter.
   if (count < 3)
      return false;
   const Point2F s = record.rotateToLocal(start - record.getPosition());
   const Point2F e = record.rotateToLocal(end - record.getPosition());
   // Each edge clips the segment to its inner side, so entry..exit is the stretch still inside. A
   // start inside the polygon leaves entry at 0 and the normal at zero.
   F32 entry = 0.0f, exit = 1.0f;
   Point2F entryNormal(0.0f, 0.0f);
   for (U32 i = 0; i < count; i++)
   {
      const Point2F& p = poly[i];
      const Point2F& previous = poly[i == 0 ? count - 1 : i - 1];
      const Point2F n(p.y - previous.y, -(p.x - previous.x));
      const F32 numerator = dot(n, previous - s);
      const F32 denominator = dot(n, e - s);
      // A zero-length segment is parallel to every edge and so hits only when its point is inside
      // them all.
      if (std::fabs(denominator) < zypEpsilon)
      {
         if (numerator < 0.0f)
            return false;
         continue;   // parallel and inside this edge
      }
      // A negative denominator means heading in through this edge, a positive one heading out. For
      // an unrotated square with corners at (-1, -1) and (1, 1) and a cast from (-3, 0) to (5, 0),
      // the left edge gives -4 / -16 = 0.25 as entry and the right edge 8 / 16 = 0.5 as exit.
      const F32 t = numerator / denominator;
      if (denominator < 0.0f)
      {
         if (t > exit)
            return false;
         if (t > entry)
         {
            entry = t;
            entryNormal = normalised(record.rotateToWorld(n));
         }
      }
      else
      {
         if (t < entry)
            return false;
         if (t < exit)
            exit = t;
      }
   }
   // Touching the polygon with the end point alone gives an entry of 1, which is no hit.
   if (entry >= 1.0f)
      return false;
   time = entry;
   normal = entryNormal;
   return true;
}

}  // namespace zypCollision
