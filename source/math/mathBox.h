/*
 * Keeps a box as two corners and works out centre, size and containment from them on each call.
 * The corners are stored as given, so a box with a minimum above its maximum contains no point.
 */
#pragma once
// Axis-aligned box: minimum and maximum corner.
#include "math/mathPoint.h"

struct Box3F
{
   Point3F minCorner;
   Point3F maxCorner;

   Box3F() = default;
   Box3F(const Point3F& inMin, const Point3F& inMax) : minCorner(inMin), maxCorner(inMax) {}
   Box3F(F32 xMin, F32 yMin, F32 zMin, F32 xMax, F32 yMax, F32 zMax)
      : minCorner(xMin, yMin, zMin), maxCorner(xMax, yMax, zMax)
   {
   }
   bool operator==(const Box3F& o) const { return minCorner == o.minCorner && maxCorner == o.maxCorner; }
   bool operator!=(const Box3F& o) const { return !(*this == o); }
   Point3F getCenter() const { return (minCorner + maxCorner) * 0.5f; }
   // Full edge lengths, not half sizes.
   Point3F getExtents() const { return maxCorner - minCorner; }
   bool isContained(const Point3F& p) const
   {
      // Points on the faces count as inside.
      return p.x >= minCorner.x && p.y >= minCorner.y && p.z >= minCorner.z && p.x <= maxCorner.x &&
             p.y <= maxCorner.y && p.z <= maxCorner.z;
   }
};

static_assert(sizeof(Box3F) == 24, "a box is six packed components");
