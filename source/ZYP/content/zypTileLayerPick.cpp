// zypTileLayer picking and collision: the cell under a point, the tile bodies in an
// area (axis-aligned or rotated layer) and a layer-wide polygon split over the tiles.
#include "ZYP/content/zypTileGrid.h"
#include "ZYP/content/zypTileMap.h"

#include "console/console.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/zypGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

/// a turned into the layer's axes with the inverse rotation matrix.
Point2F toLocal(const F32 inverse[4], const Point2F& a)
{
   // The zero offset leaves a pure rotation, so the caller has to subtract the layer's origin
   // beforehand, as pickTile does.
   return transformPoint2F(a, inverse, Point2F(0.0f, 0.0f));
}

/// p in the parallelogram at corner 0 with edges e1 and e2 (bounds inclusive).
bool insideTile(const Point2F tile[4], const Point2F& p)
{
   const Point2F e1 = tile[1] - tile[0], e2 = tile[3] - tile[0], d = p - tile[0];
   const F32 l1 = e1.lenSquared(), l2 = e2.lenSquared();
   // A zero-length edge would divide by zero below. The negated test also turns away NaN lengths.
   if (!(l1 > 0.0f && l2 > 0.0f))
      return false;
   // Each value is the projection of d on an edge, divided by the squared edge length, which makes
   // it a fraction of that edge. With edges (2,0) and (0,4) and d = (1,1), u is 2/4 = 0.5 and v is
   // 4/16 = 0.25, so the point is inside.
   const F32 u = (d.x * e1.x + d.y * e1.y) / l1, v = (d.x * e2.x + d.y * e2.y) / l2;
   return u >= 0.0f && u <= 1.0f && v >= 0.0f && v <= 1.0f;
}

/// The closed overlap of two rectangles; false when they do not meet.
bool overlap(const RectF& a, const RectF& b, RectF& out)
{
   const F32 left = std::max(a.point.x, b.point.x), top = std::max(a.point.y, b.point.y);
   const F32 right = std::min(a.point.x + a.extent.x, b.point.x + b.extent.x);
   const F32 bottom = std::min(a.point.y + a.extent.y, b.point.y + b.extent.y);
   // Rectangles that only share a border pass with a zero extent. On failure out is left
   // untouched.
   if (!(right >= left && bottom >= top))
      return false;
   out = RectF(left, top, right - left, bottom - top);
   return true;
}

/// The even-odd rule: edges whose y-range holds p.y (lower inclusive) with p at or
/// left of them at that y.
bool insidePolygon(const Vector<Point2F>& polygon, const Point2F& p)
{
   bool inside = false;
   const U32 n = polygon.size();
   for (U32 k = 0; k < n; k++)
   {
      const Point2F& a = polygon[k];
      const Point2F& b = polygon[(k + 1) % n];
      const F32 low = std::min(a.y, b.y), high = std::max(a.y, b.y);
      // The half-open range counts a vertex shared by two edges once when the outline passes
      // through it. A horizontal edge has low equal to high and is skipped, which keeps the
      // division below from having a zero divisor.
      if (!(p.y >= low && p.y < high))
         continue;
      // The edge's x at height p.y: for a = (0,0), b = (4,4) and p = (1,2) it is 2, and since 1 <=
      // 2 the edge flips the result.
      const F32 x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
      if (p.x <= x)
         inside = !inside;
   }
   return inside;
}

bool convex(const Vector<Point2F>& points)
{
   // isConvexPolygon also reports the winding through this argument; only its return value is used
   // here.
   bool winding;
   return zypPhysics::isConvexPolygon(points.address(), points.size(), winding);
}

}  // namespace

// Runs up to three tests: a tile corner in the rectangle, a tile edge meeting it, and a rectangle
// corner in the tile.
bool zypTileTouchesRect(const Point2F tile[4], const Point2F& lo, const Point2F& hi)
{
   for (U32 k = 0; k < 4; k++)
      if (tile[k].x >= lo.x && tile[k].x <= hi.x && tile[k].y >= lo.y && tile[k].y <= hi.y)
         return true;
   for (U32 k = 0; k < 4; k++)
      if (segmentIntersectsRectangle(tile[k], tile[(k + 1) % 4], lo, hi))
         return true;
   // Needed when the rectangle lies wholly within the tile: then no tile corner is in it and no
   // edge crosses it.
   const Point2F rect[4] = {lo, Point2F(hi.x, lo.y), hi, Point2F(lo.x, hi.y)};
   for (const Point2F& p : rect)
      if (insideTile(tile, p))
         return true;
   return false;
}

// ---- Picking ----

bool zypTileLayer::pickTile(const Point2F& worldPoint, S32& column, S32& row) const
{
   if (!mCells)
      return false;
   S64 kx, ky;
   F64 fx, fy;
   // kx and ky become the tile index that the picked offset is added to; the remainders fx and fy
   // shift the origin instead.
   zypTileGrid::split(mPanPosition.x, mTileSizeX, kx, fx);
   zypTileGrid::split(mPanPosition.y, mTileSizeY, ky, fy);
   const Point2F* corners = mWorldCorners;
   const Point2F e1 = zypTileGrid::axis(corners[0], corners[1], mTileSizeX);
   const Point2F e2 = zypTileGrid::axis(corners[0], corners[3], mTileSizeY);
   const Point2F origin = corners[0] - (e1 * F32(fx) + e2 * F32(fy));
   const Point2F local = toLocal(mPhysics.getInverseRotationMatrix(), worldPoint - origin);
   const Point2F& size = getSize();
   if (!(local.x >= 0.0f && local.y >= 0.0f && local.x < size.x && local.y < size.y))
      return false;
   // local is not negative here, so truncation equals rounding down: with tiles 32 wide, local.x =
   // 70 gives c = 2.
   const S64 c = truncToS32(F64(local.x) / mTileSizeX), r = truncToS32(F64(local.y) / mTileSizeY);
   // Without wrapping, an index beyond the map is a miss. With kx = 3, c = 2 and 4 columns, index
   // 5 is refused, while a wrapping layer gives column 1.
   if (!mWrapX && !(kx + c >= 0 && kx + c < S64(mTileCountX)))
      return false;
   if (!mWrapY && !(ky + r >= 0 && ky + r < S64(mTileCountY)))
      return false;
   // column and row are written only on success, so a caller must not read them after false.
   column = S32(zypTileGrid::wrap(kx + c, mTileCountX));
   row = S32(zypTileGrid::wrap(ky + r, mTileCountY));
   return true;
}

// ---- Collision ----

bool zypTileLayer::checkCollisionSend(F32, zypCollisionStatus& status, zypDebugStats&)
{
   status.handled = false;
   status.collided = false;
   mPotentialColliders.clear();
   mCollisionList.clear();
   return false;
}

// Collects the bodies of collision-active tiles that meet the area and moves them to their places
// on the way. The returned list is a member that the next call clears, so use it before asking
// again.
const Vector<zypPhysics*>& zypTileLayer::getCollisionAreaPhysics(const RectF& area)
{
   mCollisionAreaList.clear();
   zypSceneGraph* graph = getSceneGraph();
   RectF a;
   if (!mCells || !overlap(area, mWorldBox, a))
      return mCollisionAreaList;
   const U32 stamp = graph ? graph->getStepCounter() : 0;
   auto take = [&](cTileObject* record, const Point2F& centre, F32 rotation) {
      // A body is moved once per step count. The push below stays outside this test, so a body
      // placed by an earlier query of the same step is still listed.
      if (record->collisionStamp != stamp)
      {
         record->physics->setPosition(centre);
         record->physics->setRotation(rotation);
         record->collisionStamp = stamp;
      }
      mCollisionAreaList.push_back(record->physics);
   };

   // Tiles of an unrotated layer line up with the area, so the walk's index range selects them and
   // no per-tile overlap test is needed.
   if (!isNotZeroEpsilon(getRotation()))
   {
      const zypTileWalk walk(a.point.x, a.point.y, a.extent.x, a.extent.y, mWorldCorners[0], mPanPosition, mTileSizeX,
                             mTileSizeY, mTileCountX, mTileCountY, mWrapX, mWrapY);
      const S64 kx = walk.kx, ky = walk.ky;
      const F64 ox = walk.ox, oy = walk.oy;
      const F32 halfX = mTileSizeX * 0.5f, halfY = mTileSizeY * 0.5f;
      for (S64 j = walk.j0; j < walk.j1; j++)
      {
         const U32 row = zypTileGrid::wrap(ky + j, mTileCountY);
         cTileObject** cells = mCells + size_t(row) * mTileCountX;
         // Computed in F64 and narrowed last. With the area's top at 10, oy = 4 and tiles 32 high,
         // row step j = 1 starts at 38.
         const F32 top = F32(a.point.y - oy + F64(j) * mTileSizeY);
         for (S64 i = walk.i0; i < walk.i1; i++)
         {
            cTileObject* record = cells[zypTileGrid::wrap(kx + i, mTileCountX)];
            if (!record || !record->collisionActive)
               continue;
            const F32 left = F32(a.point.x - ox + F64(i) * mTileSizeX);
            take(record, Point2F(left + halfX, top + halfY), 0.0f);
         }
      }
      return mCollisionAreaList;
   }

   zypRotatedTiles tiles;
   tiles.set(mWorldCorners, mPanPosition, mTileSizeX, mTileSizeY, mTileCountX, mTileCountY);
   const Point2F lo = a.point, hi = a.point + a.extent;
   for (S64 j = 0; j < tiles.ny; j++)
   {
      // This must come before wrap, which would otherwise turn a place outside the map into a tile
      // from another row.
      if (!mWrapY && !(tiles.ky + j >= 0 && tiles.ky + j < S64(mTileCountY)))
         continue;
      const U32 row = zypTileGrid::wrap(tiles.ky + j, mTileCountY);
      for (S64 i = 0; i < tiles.nx; i++)
      {
         if (!mWrapX && !(tiles.kx + i >= 0 && tiles.kx + i < S64(mTileCountX)))
            continue;
         cTileObject* record = mCells[zypTileGrid::wrap(tiles.kx + i, mTileCountX) + size_t(row) * mTileCountX];
         if (!record || !record->collisionActive)
            continue;
         Point2F tile[4];
         tiles.corners(i, j, tile);
         // The loops run over the layer's places without regard to the area, so this test does the
         // selecting.
         if (!zypTileTouchesRect(tile, lo, hi))
            continue;
         // Half of both edges added to the first corner gives the tile's centre.
         take(record, tile[0] + (tiles.e1 + tiles.e2) * 0.5f, getRotation());
      }
   }
   return mCollisionAreaList;
}

// ---- Layer-wide polygon ----

void zypTileLayer::clipToTileSquare(const Vector<Point2F>& polygon, Vector<Point2F>& result)
{
   // Builds the result in three stages: for each side of the square its crossings with the
   // polygon, then the side's end corner if the polygon holds it, and finally the polygon's own
   // vertices. polygon and result must be different vectors, as result is cleared first.
   result.clear();
   const U32 n = polygon.size();
   if (n == 0)
      return;
   static const Point2F square[4] = {Point2F(-1.0f, -1.0f), Point2F(1.0f, -1.0f), Point2F(1.0f, 1.0f),
                                     Point2F(-1.0f, 1.0f)};
   for (U32 s = 0; s < 4; s++)
   {
      const Point2F& s0 = square[s];
      const Point2F& s1 = square[(s + 1) % 4];
      const Point2F d = s1 - s0;
      S32 tally = 0;
      for (U32 k = 0; k < n; k++)
      {
         const Point2F& start = polygon[k];
         const Point2F e = polygon[(k + 1) % n] - start;
         const Point2F w = s0 - start;
         // Solves s0 + d * t = start + e * u. For the side from (-1,-1) to (1,-1) and the edge
         // from (0,-2) to (0,0), D = 4 and Nt = Nu = 2, so t = u = 0.5 and the crossing is (0,-1).
         const F32 D = e.y * d.x - e.x * d.y;
         const F32 Nt = w.y * e.x - e.y * w.x;
         const F32 Nu = w.y * d.x - w.x * d.y;
         if (std::fabs(D) >= 0.0001f)
         {
            const F32 t = Nt / D, u = Nu / D;
            if (t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f)
            {
               result.push_back(s0 + d * t);
               tally++;
            }
         }
         else if (Nt == 0.0f || Nu == 0.0f)
         {
            // A parallel edge with a zero numerator lowers the tally, which affects whether the
            // swap below sees exactly two.
            tally--;
         }
      }
      // Crossings arrive in the polygon's edge order, which can run against the side's direction.
      // The convexity test detects that and the last two points trade places.
      if (s >= 2 && tally == 2 && !convex(result))
         std::swap(result[result.size() - 1], result[result.size() - 2]);
      // s1 ends this side, so it goes in after the side's crossings to keep the order around the
      // square.
      if (insidePolygon(polygon, s1))
         result.push_back(s1);
   }
   for (const Point2F& p : polygon)
   {
      if (!(p.x >= -1.0f && p.x <= 1.0f && p.y >= -1.0f && p.y <= 1.0f))
         continue;
      if (result.empty())
      {
         result.push_back(p);
         continue;
      }
      const U32 count = result.size();
      // Position count is not tried because in a closed outline appending equals inserting at 0. A
      // vertex that fits nowhere is taken out again and dropped.
      for (U32 at = 0; at < count; at++)
      {
         result.insert(at, p);
         if (convex(result))
            break;
         result.erase(at);
      }
   }
}

// Checks all points before touching a tile, so a refused polygon changes nothing. A layer without
// cells accepts a valid polygon and returns true.
bool zypTileLayer::setCollisionPolyCustom(U32 count, const Point2F* points)
{
   for (U32 i = 0; i < count; i++)
   {
      const Point2F& p = points[i];
      if (!(p.x >= -1.0f && p.x <= 1.0f && p.y >= -1.0f && p.y <= 1.0f))
      {
         Con::warnf("zypSceneObject::setCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 to +1! "
                    "'(%f,%f)'",
                    p.x, p.y);
         return false;
      }
   }
   if (!mCells)
      return true;
   Vector<Point2F> mapped, clipped;
   const F32 countX = F32(mTileCountX), countY = F32(mTileCountY);
   for (U32 column = 0; column < mTileCountX; column++)
   {
      for (U32 row = 0; row < mTileCountY; row++)
      {
         mapped.clear();
         // Maps layer coordinates to the tile's own -1 to +1 range. With 4 columns, x = 0.25 is
         // 0.625 of the width; for column 2 that gives 4 * (0.625 - 0.5) * 2 - 1 = 0, the tile's
         // middle.
         for (U32 i = 0; i < count; i++)
            mapped.push_back(Point2F(countX * ((points[i].x + 1.0f) / 2.0f - F32(column) / countX) * 2.0f - 1.0f,
                                     countY * ((points[i].y + 1.0f) / 2.0f - F32(row) / countY) * 2.0f - 1.0f));
         clipToTileSquare(mapped, clipped);
         // Tiles the polygon misses are skipped, so they keep whatever collision state they had.
         if (clipped.empty())
            continue;
         setTileCollisionActive(S32(column), S32(row), true);
         setTileCollisionPolyCustom(S32(column), S32(row), clipped.size(), clipped.address());
      }
   }
   return true;
}
