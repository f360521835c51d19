/*
 * Provides the geometry for editing tools: nudging, snapping positions and angles, resizing by a
 * dragged edge or corner, and drawing and hitting the sizing nuts. The overloads taking a scene
 * edit read its settings into a LevelBuilderSnapSettings and pass them to the overload that
 * computes. Resizing depends on mSizingState, which must name the dragged edges beforehand. It
 * also changes that state when the box is turned over, so the following call goes on from the
 * opposite edge.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderBaseEditTool.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/controls/LevelBuilderSceneWindow.h"
#include "ygl/dgl.h"

#include <cmath>
#include <cstdint>

IMPLEMENT_CONOBJECT(LevelBuilderBaseEditTool);

namespace {

constexpr F32 Pi = 3.14159265358979323846f;

/// -1 when the sizing state drags the low edge of an axis (left or top), +1 for the
/// high edge, 0 for neither; the low edge wins when both are set.
F32 edgeSide(U32 state, U32 low, U32 high)
{
   return (state & low) ? -1.0f : (state & high) ? 1.0f : 0.0f;
}

/// The guide nearest the value (the first of equals); 0 without guides.
F32 nearestGuide(const Vector<F32>& guides, F32 value)
{
   F32 best = 0.0f;
   F32 bestDistance = 0.0f;
   for (U32 i = 0; i < guides.size(); i++)
   {
      const F32 distance = std::fabs(value - guides[i]);
      // The first guide seeds the search. With no guides 0 comes back, which is harmless in
      // snapAxis: 0 is itself a grid line and so no closer than the nearest one.
      if (i == 0 || distance < bestDistance)
      {
         best = guides[i];
         bestDistance = distance;
      }
   }
   return best;
}

/// The grid line nearest the value.
F32 nearestLine(F32 value, F32 grid)
{
   // With grid 5, 7 gives 5 and 8 gives 10; a value halfway, such as 7.5, goes up to 10. The grid
   // must not be zero, which the callers check.
   return grid * std::floor(value / grid + 0.5f);
}

/// Snaps one axis of a box of the given extent at centre c: the low or the high
/// edge goes to the nearest grid line or guide when strictly within the threshold.
F32 snapAxis(F32 c, F32 extent, F32 grid, const Vector<F32>& guides, F32 threshold)
{
   // Centre 13, extent 7, grid 5, threshold 1: the edges 9.5 and 16.5 are 0.5 and 1.5 from their
   // lines, so the low edge wins and the centre becomes 10 + 3.5 = 13.5. A guide at 16.4 would be
   // nearer still and give 16.4 - 3.5 = 12.9.
   const F32 low = c - extent / 2.0f;
   const F32 high = c + extent / 2.0f;
   const F32 lowLine = nearestLine(low, grid);
   const F32 highLine = nearestLine(high, grid);
   const F32 lowDistance = std::fabs(low - lowLine);
   const F32 highDistance = std::fabs(high - highLine);
   // On a tie the low edge wins, and a guide must be strictly nearer than the grid line to replace
   // it.
   bool lowEdge = lowDistance <= highDistance;
   F32 line = lowEdge ? lowLine : highLine;
   F32 distance = lowEdge ? lowDistance : highDistance;
   const F32 lowGuide = nearestGuide(guides, low);
   if (std::fabs(low - lowGuide) < distance)
   {
      lowEdge = true;
      line = lowGuide;
      distance = std::fabs(low - lowGuide);
   }
   const F32 highGuide = nearestGuide(guides, high);
   if (std::fabs(high - highGuide) < distance)
   {
      lowEdge = false;
      line = highGuide;
      distance = std::fabs(high - highGuide);
   }
   if (!(distance < threshold))
      return c;
   // The extent is kept; the centre moves so that the chosen edge lies on the line.
   return lowEdge ? line + extent / 2.0f : line - extent / 2.0f;
}

/// The value moved onto the nearest grid line when strictly within the threshold.
F32 snapToLine(F32 value, F32 grid, F32 threshold)
{
   // A zero grid means no lines and would be a zero divisor in nearestLine.
   if (grid == 0.0f)
      return value;
   const F32 line = nearestLine(value, grid);
   return std::fabs(value - line) < threshold ? line : value;
}

/// The angle moved onto the nearest multiple of step when strictly within the threshold.
F32 snapToMultiple(F32 angle, F32 step, F32 threshold)
{
   if (step == 0.0f)
      return angle;
   const F32 multiple = std::floor(angle / step + 0.5f) * step;
   return std::fabs(angle - multiple) < threshold ? multiple : angle;
}

}  // namespace

LevelBuilderBaseEditTool::LevelBuilderBaseEditTool()
{
   mToolName = StringTable->insert("Edit Base Tool");
}

// ---- Nudge and snapping ----

Point2F LevelBuilderBaseEditTool::nudge(const Point2F& position, const Point2F& step, bool large)
{
   const F32 factor = large ? 10.0f : 1.0f;
   return Point2F(position.x + step.x * factor, position.y + step.y * factor);
}

Point2F LevelBuilderBaseEditTool::snapPosition(LevelBuilderSceneEdit* sceneEdit, const Point2F& size,
                                               const Point2F& position)
{
   return snapPosition(LevelBuilderSnapSettings::of(sceneEdit), size, position);
}

Point2F LevelBuilderBaseEditTool::snapPosition(const LevelBuilderSnapSettings& snap, const Point2F& size,
                                               const Point2F& position)
{
   Point2F result = position;
   // A zero grid size switches off guides as well as grid lines on that axis, since snapAxis
   // divides by it.
   if (snap.gridSize.x != 0.0f && snap.snapX)
      result.x = snapAxis(position.x, size.x, snap.gridSize.x, snap.guidesX, snap.snapThreshold);
   if (snap.gridSize.y != 0.0f && snap.snapY)
      result.y = snapAxis(position.y, size.y, snap.gridSize.y, snap.guidesY, snap.snapThreshold);
   return result;
}

F32 LevelBuilderBaseEditTool::snapRotation(LevelBuilderSceneEdit* sceneEdit, F32 startRotation,
                                           const Point2F& startVector, const Point2F& currentVector)
{
   return snapRotation(LevelBuilderSnapSettings::of(sceneEdit), startRotation, startVector, currentVector);
}

// Turns the start rotation by the sweep between the two vectors, in degrees. From (1, 0) to (0, 1)
// atan2 goes from 90 to 0 degrees, which adds 90. The result is not wrapped into one turn.
F32 LevelBuilderBaseEditTool::snapRotation(const LevelBuilderSnapSettings& snap, F32 startRotation,
                                           const Point2F& startVector, const Point2F& currentVector)
{
   // The vector's x is atan2's first argument: the sweep counts from the x axis towards y.
   F32 angle = startRotation * (Pi / 180.0f) + std::atan2(startVector.x, startVector.y) -
               std::atan2(currentVector.x, currentVector.y);
   if (snap.rotationSnap)
   {
      const F32 threshold = snap.rotationSnapThreshold * (Pi / 180.0f);
      // Right angles are tried after the step and so attract even when they are no multiple of it:
      // with step 40 and threshold 5, 87 is too far from 80 but goes to 90.
      angle = snapToMultiple(angle, snap.rotationSnapAngle * (Pi / 180.0f), threshold);
      angle = snapToMultiple(angle, Pi / 2.0f, threshold);
   }
   return angle * (180.0f / Pi);
}

// ---- Resizing ----

LevelBuilderResizeResult LevelBuilderBaseEditTool::resizeBySizingState(LevelBuilderSceneEdit* sceneEdit,
                                                                       const Point2F& size, const Point2F& position,
                                                                       const Point2F& mouse, bool symmetric,
                                                                       bool keepAspect, F32 aspect)
{
   return resizeBySizingState(LevelBuilderSnapSettings::of(sceneEdit), size, position, mouse, symmetric, keepAspect,
                              aspect);
}

LevelBuilderResizeResult LevelBuilderBaseEditTool::resizeBySizingState(const LevelBuilderSnapSettings& snap,
                                                                       const Point2F& size, const Point2F& position,
                                                                       const Point2F& mouse, bool symmetric,
                                                                       bool keepAspect, F32 aspect)
{
   // The mouse snaps to grid lines here; guides play no part in resizing.
   const F32 mx = snap.snapX ? snapToLine(mouse.x, snap.gridSize.x, snap.snapThreshold) : mouse.x;
   const F32 my = snap.snapY ? snapToLine(mouse.y, snap.gridSize.y, snap.snapThreshold) : mouse.y;
   LevelBuilderResizeResult result;
   result.size = size;
   result.position = position;
   // The dragged edge of each axis goes to the mouse (the opposite one as far the
   // other way when symmetric); the centre follows by half the move.
   const F32 scale = symmetric ? 2.0f : 1.0f;
   const F32 sideX = edgeSide(mSizingState, SizingLeft, SizingRight);
   const F32 sideY = edgeSide(mSizingState, SizingTop, SizingBottom);
   if (sideX != 0.0f)
   {
      // Size 10 at centre 0 with the right edge dragged to 8: dx is 3, the size 13 and the centre
      // 1.5, so the left edge stays at -5. Symmetric doubles dx to 6, giving size 16, and the
      // centre is put back at the end.
      const F32 dx = (mx - (position.x + sideX * size.x / 2.0f)) * scale;
      result.size.x = size.x + sideX * dx;
      result.position.x = position.x + dx / 2.0f;
   }
   if (sideY != 0.0f)
   {
      const F32 dy = (my - (position.y + sideY * size.y / 2.0f)) * scale;
      result.size.y = size.y + sideY * dy;
      result.position.y = position.y + dy / 2.0f;
   }

   // With snapping on, the mouse can land exactly on the opposite edge. The old box is returned
   // then, before mSizingState is touched, so the drag can go on.
   if ((std::fabs(result.size.x) < 0.001f && snap.snapX) || (std::fabs(result.size.y) < 0.001f && snap.snapY))
   {
      LevelBuilderResizeResult unchanged;
      unchanged.size = size;
      unchanged.position = position;
      return unchanged;
   }
   // The mouse has crossed the opposite edge: dragging the right edge of that box to -8 gives size
   // -3 at centre -6.5, which becomes 3 wide from -8 to -5. The exclusive or swaps the dragged
   // edge from right to left to match.
   if (result.size.x < 0.0f)
   {
      result.size.x = -result.size.x;
      if (mSizingState & (SizingLeft | SizingRight))
         mSizingState ^= SizingLeft | SizingRight;
      result.flipX = true;
   }
   if (result.size.y < 0.0f)
   {
      result.size.y = -result.size.y;
      if (mSizingState & (SizingTop | SizingBottom))
         mSizingState ^= SizingTop | SizingBottom;
      result.flipY = true;
   }

   // A zero height (or an aspect that is no ratio) has no aspect to keep.
   if (keepAspect && result.size.y != 0.0f && std::isfinite(aspect) && aspect > 0.0f)
   {
      const F32 w = result.size.x, h = result.size.y;
      const F32 ratio = w / h;
      F32 newW = w, newH = h;
      // For a 10 x 10 result and aspect 2 the width normally grows to 20. If the width is
      // shrinking and neither top nor bottom is dragged, the height drops to 5 instead, so the box
      // does not fight the drag. The other branch mirrors this for the height.
      if (aspect > ratio)
      {
         if (size.x > w && !(mSizingState & (SizingTop | SizingBottom)))
            newH = w / aspect;
         else
            newW = aspect * h;
      }
      else if (size.y > h && !(mSizingState & (SizingLeft | SizingRight)))
         newW = aspect * h;
      else
         newH = w / aspect;
      // The edges dragged now (a flip swapped them) take the change.
      const F32 flippedX = edgeSide(mSizingState, SizingLeft, SizingRight);
      const F32 flippedY = edgeSide(mSizingState, SizingTop, SizingBottom);
      // Half the change goes to the centre, which leaves the opposite edge in place. An axis
      // without a dragged edge keeps its centre and changes on both sides.
      if (flippedX != 0.0f)
         result.position.x += flippedX * (newW - w) / 2.0f;
      if (flippedY != 0.0f)
         result.position.y += flippedY * (newH - h) / 2.0f;
      result.size.set(newW, newH);
   }
   // Discards the centre moves made above, since both sides moved equally.
   if (symmetric)
      result.position = position;
   return result;
}

// ---- Sizing nuts ----

void LevelBuilderBaseEditTool::drawSizedRect(LevelBuilderSceneWindow* window, const RectF& worldRect,
                                             const ColorI& outline, const ColorI& fill)
{
   // The window must exist here, as it is used before drawSizingNuts makes its own check.
   const Point2I a = window->worldToCanvasPixel(worldRect.point);
   const Point2I b = window->worldToCanvasPixel(worldRect.point + worldRect.extent);
   // The far corner less one pixel, never below the S32 minimum.
   const Point2I far(b.x > INT32_MIN ? b.x - 1 : b.x, b.y > INT32_MIN ? b.y - 1 : b.y);
   drawRectOutlineFromCorners(a, outline, far);
   drawFilledRectFromCorners(a, fill, b);
   drawSizingNuts(window, worldRect);
}

void LevelBuilderBaseEditTool::drawSizingNuts(LevelBuilderSceneWindow* window, const RectF& worldRect)
{
   if (!window)
      return;
   const RectI rect = window->worldRectToCanvas(worldRect);
   const S32 left = rect.point.x, top = rect.point.y;
   // Summed as floats: the rectangle may end beyond the S32 range.
   auto at = [](S32 from, F32 offset) { return toPixel(F32(from) + offset); };
   const S32 right = at(left, F32(rect.extent.x)), bottom = at(top, F32(rect.extent.y));
   // The extent is halved as an integer, so an odd one puts the middle nut on the lower pixel.
   const S32 midX = at(left, F32(rect.extent.x / 2)), midY = at(top, F32(rect.extent.y / 2));
   drawSizingNut(left, top);
   drawSizingNut(midX, top);
   drawSizingNut(right, top);
   drawSizingNut(left, bottom);
   drawSizingNut(midX, bottom);
   drawSizingNut(right, bottom);
   drawSizingNut(left, midY);
   drawSizingNut(right, midY);
}

U32 LevelBuilderBaseEditTool::hitSizingNut(LevelBuilderSceneWindow* window, const Point2I& canvasPoint,
                                           const RectF& worldRect)
{
   if (!window)
      return 0;
   return hitSizingNut(window->worldRectToCanvas(worldRect), canvasPoint);
}

U32 LevelBuilderBaseEditTool::hitSizingNut(const RectI& rect, const Point2I& point) const
{
   // An empty rectangle has no nuts to hit.
   if (rect.extent.x <= 0 || rect.extent.y <= 0)
      return 0;
   // 64-bit sums cannot overflow for S32 input. Right and bottom are the last pixels inside: left
   // 100 with extent 50 gives right 149 and middle 124.
   const S64 left = rect.point.x, top = rect.point.y;
   const S64 right = left + rect.extent.x - 1, bottom = top + rect.extent.y - 1;
   const S64 midX = (left + right) / 2, midY = (top + bottom) / 2;
   // Reaches this far to each side: a nut size of 4 accepts 8 pixels either way, a 17 x 17 zone.
   const S64 tolerance = 2 * S64(mNutSize);
   struct Nut
   {
      S64 x, y;
      U32 bits;
   };
   // The bits are 1 left, 2 right, 4 top and 8 bottom, and a corner adds two: top left is 4 + 1 =
   // 5.
   const Nut nuts[] = {{left, top, 5},     {midX, top, 4},     {right, top, 6},  {left, bottom, 9},
                       {midX, bottom, 8},  {right, bottom, 10}, {left, midY, 1}, {right, midY, 2}};
   // The first match wins where zones overlap, so the table order matters: on a 10 x 10 rectangle
   // with tolerance 8, a click in the middle gives the top left corner.
   for (const Nut& nut : nuts)
      if (std::llabs(S64(point.x) - nut.x) <= tolerance && std::llabs(S64(point.y) - nut.y) <= tolerance)
         return nut.bits;
   return 0;
}

// ---- Settings ----

LevelBuilderSnapSettings LevelBuilderSnapSettings::of(LevelBuilderSceneEdit* sceneEdit)
{
   LevelBuilderSnapSettings snap;
   // Without a scene edit the settings keep their default values.
   if (!sceneEdit)
      return snap;
   snap.gridSize.set(sceneEdit->getGridSnapX(), sceneEdit->getGridSnapY());
   snap.snapX = sceneEdit->getSnapToGridX();
   snap.snapY = sceneEdit->getSnapToGridY();
   snap.snapThreshold = sceneEdit->getSnapThreshold();
   snap.guidesX = sceneEdit->getXGuides();
   snap.guidesY = sceneEdit->getYGuides();
   snap.rotationSnap = sceneEdit->getRotationSnap();
   // Both rotation values stay in degrees here; snapRotation converts them to radians.
   snap.rotationSnapAngle = sceneEdit->getRotationSnapAngle();
   snap.rotationSnapThreshold = sceneEdit->getRotationSnapThreshold();
   return snap;
}
