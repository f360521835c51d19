#pragma once
// zypTileGrid: the arithmetic shared by tile layer picking, collision queries and
// drawing: a pan split into a whole tile index and a fraction, wrapped indices, and
// the cells a walk over a rectangle visits.
#include "math/mathPoint.h"
#include "math/mathTrunc.h"
#include "platform/types.h"

#include <algorithm>
#include <cmath>

struct zypTileGrid
{
   /// The most tile places one walk visits; a larger walk is cut in rows.
   static constexpr S64 MaxVisits = 16777216;

   /// value / size split into a whole part k (saturated to S32) and the fraction f.
   static void split(F64 value, F64 size, S64& k, F64& f)
   {
      const F64 q = value / size;
      const F64 whole = std::floor(q);
      k = truncToS32(whole);
      f = std::isfinite(q) ? q - whole : 0.0;
      if (!(f >= 0.0 && f <= 1.0))
         f = 0.0;
   }
   /// index reduced into 0 .. count - 1 (a true modulo).
   static U32 wrap(S64 index, U32 count)
   {
      const S64 n = S64(count);
      const S64 r = index % n;
      return U32(r < 0 ? r + n : r);
   }
   /// ceil(value) as a visit count: 0 for NaN and negatives, at most MaxVisits.
   static S64 visits(F64 value)
   {
      const F64 c = std::ceil(value);
      if (!(c > 0.0))
         return 0;
      return c >= F64(MaxVisits) ? MaxVisits : S64(c);
   }
   /// b - a scaled to length when it has one.
   static Point2F axis(const Point2F& a, const Point2F& b, F32 length)
   {
      Point2F e(b.x - a.x, b.y - a.y);
      const F32 len = std::sqrt(e.x * e.x + e.y * e.y);
      if (len > 0.0f)
         e = Point2F(e.x * length / len, e.y * length / len);
      return e;
   }
};

/// The tile places a walk visits: tile kx + i, ky + j for i in i0 .. i1 - 1 and j in
/// j0 .. j1 - 1.
struct zypTilePlaces
{
   S64 kx = 0, ky = 0;
   S64 i0 = 0, i1 = 0, j0 = 0, j1 = 0;

   /// nx by ny places from (kx, ky); without wrap only the indices inside the grid.
   void cover(S64 nx, S64 ny, U32 countX, U32 countY, bool wrapX, bool wrapY)
   {
      i0 = wrapX ? 0 : std::max<S64>(0, -kx);
      i1 = wrapX ? nx : std::min<S64>(nx, S64(countX) - kx);
      j0 = wrapY ? 0 : std::max<S64>(0, -ky);
      j1 = wrapY ? ny : std::min<S64>(ny, S64(countY) - ky);
   }
};

/// The cells an unrotated walk over a rectangle visits, the first one starting at
/// (x, y) - (ox, oy); nx by ny places cover the rectangle.
struct zypTileWalk : zypTilePlaces
{
   F64 ox = 0.0, oy = 0.0;
   S64 nx = 0, ny = 0;

   /// The walk over the rectangle at (x, y) of size (width, height), with the grid's
   /// corner at corner and panned by pan.
   zypTileWalk(F64 x, F64 y, F64 width, F64 height, const Point2F& corner, const Point2F& pan, F32 tileSizeX,
               F32 tileSizeY, U32 countX, U32 countY, bool wrapX, bool wrapY)
   {
      F64 fx, fy;
      zypTileGrid::split(x - corner.x + pan.x, tileSizeX, kx, fx);
      zypTileGrid::split(y - corner.y + pan.y, tileSizeY, ky, fy);
      ox = fx * tileSizeX;
      oy = fy * tileSizeY;
      nx = zypTileGrid::visits((width + ox) / tileSizeX);
      ny = zypTileGrid::visits((height + oy) / tileSizeY);
      if (nx > 0 && ny > zypTileGrid::MaxVisits / nx)
         ny = zypTileGrid::MaxVisits / nx;
      cover(nx, ny, countX, countY, wrapX, wrapY);
   }
};

/// The tiles of a rotated layer: the grid starts at the layer's corner 0 moved back
/// by the panned fraction, columns step by e1 and rows by e2; set, then cover, gives
/// the places a walk visits.
struct zypRotatedTiles : zypTilePlaces
{
   U32 wx = 0, wy = 0;
   S64 nx = 0, ny = 0;
   Point2F e1, e2, first;

   void set(const Point2F corners[4], const Point2F& pan, F32 sizeX, F32 sizeY, U32 countX, U32 countY)
   {
      F64 fx, fy;
      zypTileGrid::split(pan.x, sizeX, kx, fx);
      zypTileGrid::split(pan.y, sizeY, ky, fy);
      wx = zypTileGrid::wrap(kx, countX);
      wy = zypTileGrid::wrap(ky, countY);
      const F64 ox = fx * sizeX, oy = fy * sizeY;
      e1 = zypTileGrid::axis(corners[0], corners[1], sizeX);
      e2 = zypTileGrid::axis(corners[0], corners[3], sizeY);
      nx = zypTileGrid::visits(((corners[1] - corners[0]).len() + ox + 0.5) / sizeX) - (ox < 0.0001 ? 1 : 0);
      ny = zypTileGrid::visits(((corners[3] - corners[0]).len() + oy + 0.5) / sizeY) - (oy < 0.0001 ? 1 : 0);
      if (nx < 0)
         nx = 0;
      if (ny < 0)
         ny = 0;
      if (nx > 0 && ny > zypTileGrid::MaxVisits / nx)
         ny = zypTileGrid::MaxVisits / nx;
      first = corners[0] - (e1 * F32(fx) + e2 * F32(fy));
   }
   /// The four corners of tile (i, j) of the walk.
   void corners(S64 i, S64 j, Point2F out[4]) const
   {
      out[0] = first + e1 * F32(i) + e2 * F32(j);
      out[1] = out[0] + e1;
      out[2] = out[1] + e2;
      out[3] = out[0] + e2;
   }
};

/// Whether the parallelogram tile (corners in order) touches the rectangle lo-hi:
/// a corner inside it, an edge crossing it, or a rectangle corner inside the tile.
bool zypTileTouchesRect(const Point2F tile[4], const Point2F& lo, const Point2F& hi);
