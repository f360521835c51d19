// The shadow mask rasteriser: integer triangle filling into a 1-bit mask of dim rows
// of dim / 32 words. Pixel (x, y) is bit x & 31 of word x >> 5 of row y.
#include "kq/kqMesh.h"

namespace {

// Fills projected triangles into the bit mask row by row, using integers only. The two entry
// points cut strips or lists into triangles; fillTriangle drops those of one winding, walks two
// Edge steppers down the rest and passes each row to fillSpan, which sets whole words at once
// through the mask tables. Bits are only ever set, so the caller clears the mask. Nothing is
// clipped: points must lie from 0 to dim - 1 on both axes.
struct MaskTables
{
   // start[b] holds bits b to 31 and end[b] bits 0 to b, so start[5] & end[9] is 0x3E0, bits 5 to
   // 9.
   U32 start[32];
   U32 end[32];
   constexpr MaskTables() : start(), end()
   {
      for (U32 b = 0; b < 32; b++)
      {
         start[b] = 0xFFFFFFFFu << b;
         end[b] = 0xFFFFFFFFu >> (31 - b);
      }
   }
};

constexpr MaskTables sMasks;

/// Steps x down an edge one row at a time: x0 + (y - y0)(x1 - x0) / (y1 - y0),
/// truncated toward zero, by quotient and remainder.
struct Edge
{
   // From (0, 0) to (5, 3), q is 1 and r is 2, so x runs 0, 1, 3, 5 as e carries over at dy.
   S32 x = 0, q = 0, r = 0, s = 1, e = 0, dy = 0;

   void init(const KQShadowPoint& a, const KQShadowPoint& b)
   {
      x = a.x;
      e = 0;
      dy = b.y - a.y;
      const S32 dx = b.x - a.x;
      s = dx > 0 ? 1 : -1;
      if (dy > 0)
      {
         q = dx / dy;
         const S32 rem = dx % dy;
         r = rem < 0 ? -rem : rem;
      }
      else
         q = r = 0;
   }
   void step()
   {
      x += q;
      e += r;
      if (dy > 0 && e >= dy)
      {
         x += s;
         e -= dy;
      }
   }
};

// Both ends are included and may come in either order. A span from 30 to 70 sets bits 30 and 31 of
// word 0, all of word 1 and bits 0 to 6 of word 2.
void fillSpan(S32 xL, S32 xR, S32 y, S32 dim, U32* mask)
{
   if (xL > xR)
   {
      const S32 t = xL;
      xL = xR;
      xR = t;
   }
   U32* row = mask + U32(y) * U32(dim >> 5);
   const S32 wL = xL >> 5;
   const S32 wR = xR >> 5;
   if (wL == wR)
   {
      row[wL] |= sMasks.start[xL & 31] & sMasks.end[xR & 31];
      return;
   }
   row[wL] |= sMasks.start[xL & 31];
   for (S32 w = wL + 1; w < wR; w++)
      row[w] = 0xFFFFFFFFu;
   row[wR] |= sMasks.end[xR & 31];
}

S32 cross(const KQShadowPoint& a, const KQShadowPoint& b)
{
   return a.x * b.y - a.y * b.x;
}

void fillTriangle(const KQShadowPoint& a0, const KQShadowPoint& a1, const KQShadowPoint& a2, S32 dim, U32* mask)
{
   const KQShadowPoint d0 = {a0.x - a1.x, a0.y - a1.y};
   const KQShadowPoint d2 = {a2.x - a1.x, a2.y - a1.y};
   // A zero area passes, so a triangle seen edge-on still marks its line.
   if (cross(d0, d2) > 0)
      return;

   // Rotate, keeping the order, so that T has the smallest y.
   const KQShadowPoint *t, *u, *v;
   // Ties are settled so that v lies below t unless all three rows are equal; a flat top is
   // therefore always t and u.
   if (a1.y <= a2.y)
   {
      if (a1.y < a0.y)
         t = &a1, u = &a2, v = &a0;
      else
         t = &a0, u = &a1, v = &a2;
   }
   else if (a2.y <= a0.y)
      t = &a2, u = &a0, v = &a1;
   else
      t = &a0, u = &a1, v = &a2;

   if (t->y == u->y && u->y == v->y)
   {
      S32 lo = t->x, hi = t->x;
      for (const KQShadowPoint* p : {u, v})
      {
         lo = p->x < lo ? p->x : lo;
         hi = p->x > hi ? p->x : hi;
      }
      fillSpan(lo, hi, t->y, dim, mask);
      return;
   }

   const S32 lastRow = u->y > v->y ? u->y : v->y;
   Edge left, right;
   if (t->y == u->y)
   {
      left.init(*t, *v);
      right.init(*u, *v);
      for (S32 y = t->y; y <= lastRow; y++)
      {
         fillSpan(left.x, right.x, y, dim, mask);
         left.step();
         right.step();
      }
      return;
   }
   left.init(*t, *v);
   right.init(*t, *u);
   // The edge that reaches its vertex first is restarted there. With a flat bottom the loop ends
   // before any restart.
   const bool rightTurns = u->y < v->y;
   for (S32 y = t->y; y <= lastRow; y++)
   {
      fillSpan(left.x, right.x, y, dim, mask);
      if (y == lastRow)
         break;
      // Edges hand over exactly at the shared vertex.
      if (rightTurns && y == u->y)
         right.init(*u, *v);
      else if (!rightTurns && y == v->y)
         left.init(*v, *u);
      left.step();
      right.step();
   }
}

}  // namespace

void rasterizeShadowStrips(U32 primCount, const KQPrimitive* prims, const U16* indices, const KQShadowPoint* points,
                           S32 dim, U32* mask)
{
   for (U32 p = 0; p < primCount; p++)
   {
      const U16* idx = indices + prims[p].start;
      // A signed count lets the loops below skip primitives with fewer than three indices.
      const S32 count = prims[p].count;
      for (S32 k = 0; k + 2 < count; k++)
      {
         const U16 i0 = idx[k], i1 = idx[k + 1], i2 = idx[k + 2];
         if (i0 == i1 || i1 == i2 || i0 == i2)
            continue;
         // Every second strip triangle has the opposite winding, so its first two points are
         // swapped. Skipped degenerate triangles still count towards this alternation.
         if (k & 1)
            fillTriangle(points[i1], points[i0], points[i2], dim, mask);
         else
            fillTriangle(points[i0], points[i1], points[i2], dim, mask);
      }
   }
}

void rasterizeShadowTriangles(U32 primCount, const KQPrimitive* prims, const U16* indices,
                              const KQShadowPoint* points, S32 dim, U32* mask)
{
   for (U32 p = 0; p < primCount; p++)
   {
      const U16* idx = indices + prims[p].start;
      const S32 count = prims[p].count;
      for (S32 k = 0; k + 2 < count; k += 3)
         fillTriangle(points[idx[k]], points[idx[k + 1]], points[idx[k + 2]], dim, mask);
   }
}
