#pragma once
// Integer and float rectangles: a position and an extent (width, height).
#include "math/mathPoint.h"

struct RectI
{
   Point2I point;
   Point2I extent;

   RectI() = default;
   RectI(const Point2I& inPoint, const Point2I& inExtent) : point(inPoint), extent(inExtent) {}
   RectI(S32 x, S32 y, S32 width, S32 height) : point(x, y), extent(width, height) {}
   void set(S32 x, S32 y, S32 width, S32 height) { point.set(x, y); extent.set(width, height); }
   bool operator==(const RectI& o) const { return point == o.point && extent == o.extent; }
   bool operator!=(const RectI& o) const { return !(*this == o); }
   /// True when the point lies inside (the far edges excluded).
   bool contains(const Point2I& p) const
   {
      return p.x >= point.x && p.y >= point.y && p.x < point.x + extent.x && p.y < point.y + extent.y;
   }
   bool isValidRect() const { return extent.x > 0 && extent.y > 0; }
};

struct RectF
{
   Point2F point;
   Point2F extent;

   RectF() = default;
   RectF(const Point2F& inPoint, const Point2F& inExtent) : point(inPoint), extent(inExtent) {}
   RectF(F32 x, F32 y, F32 width, F32 height) : point(x, y), extent(width, height) {}
   void set(F32 x, F32 y, F32 width, F32 height) { point.set(x, y); extent.set(width, height); }
   bool operator==(const RectF& o) const { return point == o.point && extent == o.extent; }
   bool operator!=(const RectF& o) const { return !(*this == o); }
   bool contains(const Point2F& p) const
   {
      return p.x >= point.x && p.y >= point.y && p.x < point.x + extent.x && p.y < point.y + extent.y;
   }
   bool isValidRect() const { return extent.x > 0.0f && extent.y > 0.0f; }
   /// Moves each edge inwards: x += dx, y += dy, width -= 2 dx, height -= 2 dy.
   void inset(F32 dx, F32 dy)
   {
      point.x += dx;
      point.y += dy;
      extent.x -= 2.0f * dx;
      extent.y -= 2.0f * dy;
   }
};

static_assert(sizeof(RectI) == 16 && sizeof(RectF) == 16, "rectangles are four packed components");
