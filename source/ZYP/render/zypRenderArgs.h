#pragma once
// zypRenderArgs: what drawing a scene's view hands every object it draws: the view,
// the world units of one target pixel and, when known, the target's pixel grid.
#include "math/mathRect.h"
#include "ZYP/render/zypPixelGrid.h"

struct zypRenderArgs
{
   /// The camera's world rectangle.
   RectF view;
   /// A scene window draws the view: tile layers draw in their window form (snapped
   /// to the pixels, with icons, scripts and outlines).
   bool throughWindow = false;
   /// World units per target pixel along x and y; 0 when not known.
   Point2F unitsPerPixel{0.0f, 0.0f};
   /// The target's pixels and projection; invalid when not known.
   zypPixelGrid pixels;

   zypRenderArgs() = default;
   explicit zypRenderArgs(const RectF& viewRect, bool window = false) : view(viewRect), throughWindow(window) {}

   /// The view over a target of the given extent in pixels: units per pixel, no grid.
   static zypRenderArgs overPixels(const RectF& viewRect, const Point2I& extent)
   {
      zypRenderArgs args(viewRect);
      if (extent.x > 0 && extent.y > 0)
         args.unitsPerPixel.set(viewRect.extent.x / F32(extent.x), viewRect.extent.y / F32(extent.y));
      return args;
   }
   /// The view shown on the whole of a GL viewport, y running down the world as a
   /// scene window projects it.
   static zypRenderArgs onViewport(const RectF& viewRect, const RectI& viewport, bool window)
   {
      zypRenderArgs args = overPixels(viewRect, viewport.extent);
      args.throughWindow = window;
      args.pixels = zypPixelGrid(viewport, viewRect.point.x, F64(viewRect.point.x) + viewRect.extent.x,
                                 F64(viewRect.point.y) + viewRect.extent.y, viewRect.point.y);
      return args;
   }
};
