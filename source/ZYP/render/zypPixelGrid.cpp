/*
 * Converts between world coordinates and GL pixels through one scale and one offset per axis. The
 * constructor derives them from the projection edges, pixelX and pixelY apply them, and worldX and
 * worldY invert them. snap uses both directions: world edges go to pixels, are rounded and clipped
 * there, then go back to the world edges of those whole pixels.
 */
#include "ZYP/render/zypPixelGrid.h"

#include <algorithm>
#include <cmath>
#include <utility>

zypPixelGrid::zypPixelGrid(const RectI& viewport, F64 left, F64 right, F64 bottom, F64 top) : mViewport(viewport)
{
   // The single-precision arithmetic of a GL orthographic matrix.
   const F32 l = F32(left), r = F32(right), b = F32(bottom), t = F32(top);
   // Edges 0 and 100 give scale 0.02 and offset -1, so x = 50 lands at device 0.
   mScaleX = 2.0f / (r - l);
   mOffsetX = -(r + l) / (r - l);
   mScaleY = 2.0f / (t - b);
   mOffsetY = -(t + b) / (t - b);
}

bool zypPixelGrid::isValid() const
{
   return mScaleX != 0.0f && mScaleY != 0.0f && mViewport.extent.x > 0 && mViewport.extent.y > 0;
}

F64 zypPixelGrid::pixelX(F64 x) const
{
   return mViewport.point.x + (F64(mScaleX) * x + F64(mOffsetX) + 1.0) * 0.5 * mViewport.extent.x;
}

F64 zypPixelGrid::pixelY(F64 y) const
{
   return mViewport.point.y + (F64(mScaleY) * y + F64(mOffsetY) + 1.0) * 0.5 * mViewport.extent.y;
}

F64 zypPixelGrid::worldX(F64 px) const
{
   return ((px - mViewport.point.x) / mViewport.extent.x * 2.0 - 1.0 - F64(mOffsetX)) / F64(mScaleX);
}

F64 zypPixelGrid::worldY(F64 py) const
{
   return ((py - mViewport.point.y) / mViewport.extent.y * 2.0 - 1.0 - F64(mOffsetY)) / F64(mScaleY);
}

bool zypPixelGrid::snap(const RectF& world, Snap& out) const
{
   if (!isValid())
      return false;
   F64 x0 = pixelX(world.point.x), x1 = pixelX(F64(world.point.x) + world.extent.x);
   F64 y0 = pixelY(world.point.y), y1 = pixelY(F64(world.point.y) + world.extent.y);
   // A flipped axis, such as y running down the world, yields its edges in descending order.
   if (x0 > x1)
      std::swap(x0, x1);
   if (y0 > y1)
      std::swap(y0, y1);
   const RectI& v = mViewport;
   const F64 left = std::max<F64>(std::floor(x0 + 0.5), v.point.x);
   const F64 right = std::min<F64>(std::floor(x1 + 0.5), F64(v.point.x) + v.extent.x);
   const F64 bottom = std::max<F64>(std::floor(y0 + 0.5), v.point.y);
   const F64 top = std::min<F64>(std::floor(y1 + 0.5), F64(v.point.y) + v.extent.y);
   // The negated test also refuses NaN edges. Pixel edges 10.6 and 11.4 both round to 11, leaving
   // nothing.
   if (!(right > left && top > bottom))
      return false;
   out.viewport.set(S32(left), S32(bottom), S32(right - left), S32(top - bottom));
   out.left = worldX(left);
   out.right = worldX(right);
   out.bottom = worldY(bottom);
   out.top = worldY(top);
   return true;
}
