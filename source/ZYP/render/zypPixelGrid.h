#pragma once
// zypPixelGrid: the pixels a scene view is drawn to and the orthographic projection
// that shows the world on them. Maps between world and pixels, and snaps a world
// rectangle to whole pixels so that what is drawn there lands on pixel edges.
#include "math/mathRect.h"
#include "platform/types.h"

class zypPixelGrid
{
public:
   /// A rectangle cut to whole pixels: its GL viewport and the world edges it shows.
   struct Snap
   {
      RectI viewport;
      F64 left, right, bottom, top;
   };

   /// No pixels: isValid is false.
   zypPixelGrid() = default;
   /// viewport: GL pixels (origin at the bottom left); the projection is
   /// glOrtho(left, right, bottom, top), held in single precision as GL holds it.
   zypPixelGrid(const RectI& viewport, F64 left, F64 right, F64 bottom, F64 top);

   /// Pixels to draw to and a projection that shows an area.
   bool isValid() const;
   const RectI& getViewport() const { return mViewport; }

   /// Normalised device coordinates (-1 .. 1 over the viewport) of world x and y.
   F32 deviceX(F32 x) const { return mScaleX * x + mOffsetX; }
   F32 deviceY(F32 y) const { return mScaleY * y + mOffsetY; }
   /// GL pixel coordinates of world x and y, and back.
   F64 pixelX(F64 x) const;
   F64 pixelY(F64 y) const;
   F64 worldX(F64 px) const;
   F64 worldY(F64 py) const;

   /// The part of a world rectangle inside the viewport, its edges rounded to the
   /// nearest pixel edges; false when no whole pixel is left (or the grid is invalid).
   bool snap(const RectF& world, Snap& out) const;

private:
   RectI mViewport{0, 0, 0, 0};
   F32 mScaleX = 0.0f, mScaleY = 0.0f, mOffsetX = 0.0f, mOffsetY = 0.0f;
};
