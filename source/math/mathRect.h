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
   /// contains() under the name the GUI uses.
   bool pointInRect(const Point2I& p) const { return contains(p); }
   /// Clips this rectangle to other in place; false when the result is empty
   /// (it is stored either way).
   bool intersect(const RectI& other)
   {
      const S32 left = point.x > other.point.x ? point.x : other.point.x;
      const S32 top = point.y > other.point.y ? point.y : other.point.y;
      const S32 right = lastX() < other.lastX() ? lastX() : other.lastX();
      const S32 bottom = lastY() < other.lastY() ? lastY() : other.lastY();
      set(left, top, right - left + 1, bottom - top + 1);
      return extent.x >= 1 && extent.y >= 1;
   }
   /// The last column and row inside.
   S32 lastX() const { return point.x + extent.x - 1; }
   S32 lastY() const { return point.y + extent.y - 1; }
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
