// GuiParticleGraphCtrl: the plots, the add, insert, remove and select rules, the
// mapping between graph and screen, the hit test and the mouse.
//
// Script callbacks may delete the control: every method that makes one holds the
// control and returns at once when the hold answers that it was removed.
#include "ZYP/levelBuilder/controls/guiParticleGraphCtrl.h"
#include "ZYP/levelBuilder/controls/LevelBuilderSceneWindow.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "platform/platformString.h"
#include "platform/stringTable.h"

#include <cmath>

// Edits a set of curves whose points addPlotPoint keeps in rising x, and reports changes to the
// script through call. A mouse press runs hitTest, which maps the points to canvas pixels and
// compares them with the pointer: a hit selects a point, or removes it on a double click, and a
// miss adds one. Dragging takes the selected point out and adds it again at the new place, so its
// index can change on the way. addPlotPoint leaves the pending edit in shared members, from which
// onMouseUp reports the finished result. mSelectedPoint is cleared on release, while
// mLastSelectedPoint outlives it.
IMPLEMENT_CONOBJECT(GuiParticleGraphCtrl);

namespace {

// The array index is the plot number. Colours repeat, so they do not identify a plot: plot 12
// looks like plot 6, and plot 18 like plot 0.
const ColorF PlotColors[GuiParticleGraphCtrl::MaxPlots] = {
   ColorF(1.0f, 0.2f, 0.2f, 1.0f),    ColorF(1.0f, 0.5f, 0.5f, 1.0f),    ColorF(0.0f, 1.0f, 0.0f, 1.0f),
   ColorF(0.0f, 0.0f, 1.0f, 1.0f),    ColorF(0.0f, 1.0f, 1.0f, 1.0f),    ColorF(0.0f, 0.0f, 0.0f, 1.0f),
   ColorF(0.5f, 0.5f, 0.5f, 1.0f),    ColorF(0.5f, 0.0f, 0.0f, 1.0f),    ColorF(0.0f, 0.5f, 0.0f, 1.0f),
   ColorF(0.0f, 0.0f, 0.5f, 1.0f),    ColorF(0.0f, 0.5f, 0.5f, 1.0f),    ColorF(0.25f, 0.25f, 0.25f, 1.0f),
   ColorF(0.5f, 0.5f, 0.5f, 1.0f),    ColorF(0.5f, 0.0f, 0.0f, 1.0f),    ColorF(0.0f, 0.5f, 0.0f, 1.0f),
   ColorF(0.0f, 0.0f, 0.5f, 1.0f),    ColorF(0.0f, 0.5f, 0.5f, 1.0f),    ColorF(0.25f, 0.25f, 0.25f, 1.0f),
   ColorF(1.0f, 0.2f, 0.2f, 1.0f),    ColorF(1.0f, 0.5f, 0.5f, 1.0f),    ColorF(0.0f, 1.0f, 0.0f, 1.0f),
   ColorF(0.0f, 0.0f, 1.0f, 1.0f),    ColorF(0.0f, 1.0f, 1.0f, 1.0f),    ColorF(0.0f, 0.0f, 0.0f, 1.0f),
   ColorF(0.5f, 0.5f, 0.5f, 1.0f),    ColorF(0.5f, 0.0f, 0.0f, 1.0f),    ColorF(0.0f, 0.5f, 0.0f, 1.0f),
   ColorF(0.0f, 0.0f, 0.5f, 1.0f),    ColorF(1.0f, 0.0f, 0.0f, 1.0f),    ColorF(0.0f, 1.0f, 0.0f, 1.0f),
   ColorF(0.0f, 0.0f, 1.0f, 1.0f),    ColorF(0.5f, 0.0f, 0.0f, 1.0f),
};

/// "%f %f" in a buffer of the caller.
struct PointText
{
   // Holds the longest finite pair: the largest F32 prints as 39 digits, a point and 6 decimals,
   // 47 characters with a sign, so two of them with a space and the terminator take 96.
   char text[96];
   explicit PointText(const Point2F& p) { strFormat(text, sizeof(text), "%f %f", p.x, p.y); }
};

// Used as a temporary in the argument list of call, where the text lives until the whole call
// expression ends. The pointer must not be kept beyond that.
struct IntText
{
   char text[16];
   explicit IntText(S32 value) { strFormat(text, sizeof(text), "%d", value); }
};

// A NaN fails both comparisons and passes through unchanged, so addPlotPoint refuses values that
// are not finite before it clamps.
F32 clampTo(F32 value, F32 low, F32 high)
{
   return value < low ? low : value > high ? high : value;
}

}  // namespace

// An index of -1 means none. Plot 0 starts as the selected plot, so a first click on empty space
// already has a plot to add to.
GuiParticleGraphCtrl::GuiParticleGraphCtrl()
   : mMarkerOutline(1, 1, 1, 255),
     mHitTolerance(6),
     mSelectedPlot(0),
     mSelectedPoint(-1),
     mMouseDownPoint(-1),
     mLastSelectedPoint(-1),
     mHoveredPlot(-1),
     mAddedPoint(-1),
     mAutoGraphMax(false),
     mAutoRemove(false),
     mRenderAll(false),
     mPendingAdd(false),
     mRenderGraphTooltip(true),
     mPointHovered(false),
     mPointXMovementClamped(false),
     mAddedPosition(0.0f, 0.0f),
     mLastGoodDragPosition(0.0f, 0.0f),
     mMousePosition(0, 0)
{
   for (S32 i = 0; i < MaxPlots; i++)
   {
      mPlots[i].color = PlotColors[i];
      mPlots[i].graphName = StringTable->insert("");
   }
}

GuiParticleGraphCtrl::~GuiParticleGraphCtrl() = default;

bool GuiParticleGraphCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   setActive(true);
   if (mVisible && mAwake)
      setUpdate();
   return true;
}

// Arguments are filled from the left, and the last one that is not null decides the count. The
// count includes the callback's name, so four arguments give 5. A false answer means the script
// deleted the control, and the caller must then return without touching a member.
bool GuiParticleGraphCtrl::call(const char* name, const char* a, const char* b, const char* c, const char* d)
{
   Hold self(this);
   if (d)
      Con::executef(this, 5, name, a, b, c, d);
   else if (c)
      Con::executef(this, 4, name, a, b, c);
   else if (b)
      Con::executef(this, 3, name, a, b);
   else if (a)
      Con::executef(this, 2, name, a);
   else
      Con::executef(this, 1, name);
   return !self.removed();
}

// ---- Plots ----

void GuiParticleGraphCtrl::clearGraph(S32 plot)
{
   mPlots[plot].points.clear();
   mPlots[plot].screenPoints.clear();
}

void GuiParticleGraphCtrl::clearAllGraphs()
{
   for (S32 i = 0; i < MaxPlots; i++)
      clearGraph(i);
}

// Only the maxima grow: with a maxY of 10, a point at y 12 raises it to 12, but a point below minY
// leaves minY as it was.
void GuiParticleGraphCtrl::growMaxima(S32 plot, const Point2F& point)
{
   PlotInfo& info = mPlots[plot];
   if (point.y > info.maxY)
      info.maxY = point.y;
   if (point.x > info.maxX)
      info.maxX = point.x;
}

// Returns the index at which the point ended up, or -1 when it was refused. The plot number is not
// checked here, so the caller must pass a valid one.
S32 GuiParticleGraphCtrl::addPlotPoint(S32 plot, F32 x, F32 y, bool select)
{
   if (!std::isfinite(x) || !std::isfinite(y))
      return -1;
   PlotInfo& info = mPlots[plot];
   // With automatic maxima the range follows the point, otherwise the point is forced into the
   // range: x 12 in a range of 0 to 10 is stored as 10.
   if (!mAutoGraphMax)
   {
      x = clampTo(x, info.minX, info.maxX);
      y = clampTo(y, info.minY, info.maxY);
   }
   const Point2F point(x, y);
   Hold self(this);
   S32 result = -1;
   bool replaced = false, placed = false;
   for (S32 i = 0; i < S32(info.points.size()) && !placed; i++)
   {
      // Two points closer in x than SameX count as the same place. Without mAutoRemove the new
      // point is refused; with it the old point goes and the add is run again on the shortened
      // list.
      if (std::fabs(info.points[size_t(i)].x - x) < SameX)
      {
         if (!mAutoRemove)
            return -1;
         removePlotPoint(plot, i);
         if (self.removed() || !call("onPlotPointRemoved", IntText(mSelectedPlot).text, IntText(i).text, PointText(point).text))
            return -1;
         result = addPlotPoint(plot, x, y, true);
         replaced = placed = true;
      }
      else if (info.points[size_t(i)].x > x)
      {
         // Inserting before the first point with a larger x keeps the list sorted: adding 7 to
         // points at 0, 5 and 10 puts it at index 2.
         insertPlotPoint(plot, i, x, y);
         result = i;
         placed = true;
      }
   }
   if (self.removed())
      return -1;
   // No point lies further right, so the new one goes last. This path sends no
   // onPlotPointInserted, unlike an insert.
   if (!placed)
   {
      result = S32(info.points.size());
      info.points.push_back(point);
   }
   // Needed for the appended point; insertPlotPoint has already done this for an inserted one.
   if (mAutoGraphMax)
      growMaxima(plot, point);
   // The nested add marked itself as pending. Clearing the mark keeps onMouseUp from reporting a
   // replacement as an added or changed point.
   if (replaced)
      mPendingAdd = false;
   else if (result != -1 && select)
   {
      mPendingAdd = true;
      mAddedPosition = point;
      mAddedPoint = result;
   }
   return result;
}

// An index equal to the number of points appends. The x order is not checked here, so the caller
// must choose an index that keeps the points sorted.
bool GuiParticleGraphCtrl::insertPlotPoint(S32 plot, S32 index, F32 x, F32 y)
{
   PlotInfo& info = mPlots[plot];
   if (index < 0 || index > S32(info.points.size()) || !std::isfinite(x) || !std::isfinite(y))
      return false;
   const Point2F point(x, y);
   info.points.insert(info.points.begin() + index, point);
   if (mAutoGraphMax)
      growMaxima(plot, point);
   call("onPlotPointInserted", IntText(plot).text, PointText(point).text);
   return true;
}

S32 GuiParticleGraphCtrl::removePlotPoint(S32 plot, S32 index)
{
   if (!isValidPlot(plot))
      return -1;
   PlotInfo& info = mPlots[plot];
   const S32 count = S32(info.points.size());
   if (index < 0 || index >= count)
      return -1;
   info.points.erase(info.points.begin() + index);
   // Removing the last point, when it was also the last one selected, moves the selection to its
   // left neighbour. With a single point that would be index -1, which selectPoint ignores.
   if (index == count - 1 && plot == mSelectedPlot && index == mLastSelectedPoint)
      selectPoint(index - 1);
   else if (index < mLastSelectedPoint)
      selectPoint(mLastSelectedPoint - 1);
   return index;
}

// The old point is taken out before the new one is added, so it cannot be found as a duplicate of
// itself when x stays the same. An index outside the list removes nothing and the call becomes a
// plain add.
S32 GuiParticleGraphCtrl::changePlotPoint(S32 plot, S32 index, F32 x, F32 y)
{
   const PlotInfo& info = mPlots[plot];
   if (index >= 0 && index < S32(info.points.size()))
   {
      const Point2F removed = info.points[size_t(index)];
      removePlotPoint(plot, index);
      if (!call("onPlotPointRemoved", IntText(mSelectedPlot).text, IntText(index).text, PointText(removed).text))
         return -1;
   }
   return addPlotPoint(plot, x, y, true);
}

// Both coordinates must lie within SameX, and the first match wins; -1 means no point is there.
S32 GuiParticleGraphCtrl::getPlotIndex(S32 plot, F32 x, F32 y) const
{
   const PlotInfo& info = mPlots[plot];
   for (S32 i = 0; i < S32(info.points.size()); i++)
   {
      const Point2F& p = info.points[size_t(i)];
      if (std::fabs(p.x - x) < SameX && std::fabs(p.y - y) < SameX)
         return i;
   }
   return -1;
}

void GuiParticleGraphCtrl::setGraphMin(S32 plot, F32 minX, F32 minY)
{
   mPlots[plot].minX = minX;
   mPlots[plot].minY = minY;
}

void GuiParticleGraphCtrl::setGraphMax(S32 plot, F32 maxX, F32 maxY)
{
   mPlots[plot].maxX = maxX;
   mPlots[plot].maxY = maxY;
}

void GuiParticleGraphCtrl::setGraphName(S32 plot, const char* name)
{
   mPlots[plot].graphName = StringTable->insert(name ? name : "", true);
}

// Guards the divisions in graphToScreen: a plot whose minimum equals its maximum has a span of 0
// and no usable scale. hitTest skips such plots.
bool GuiParticleGraphCtrl::hasDrawableRange(S32 plot) const
{
   const PlotInfo& info = mPlots[plot];
   const F32 spanX = (info.maxX - info.minX) * (1.0f + info.margin);
   const F32 spanY = (info.maxY - info.minY) * (1.0f + info.margin);
   return std::isfinite(spanX) && std::isfinite(spanY) && spanX != 0.0f && spanY != 0.0f &&
          1.0f + info.margin != 0.0f;
}

// ---- Selection ----

void GuiParticleGraphCtrl::selectPoint(S32 index)
{
   // Selecting the selected point again sends no callback, which keeps a drag that does not change
   // the index quiet. Both members are set before the callback, so the script already sees the new
   // selection.
   if (index == mSelectedPoint || index < 0 || index >= getPointCount(mSelectedPlot))
      return;
   mSelectedPoint = index;
   mLastSelectedPoint = index;
   call("onPlotPointSelected", IntText(index).text);
}

void GuiParticleGraphCtrl::setSelectedPlot(S32 plot)
{
   mSelectedPlot = plot;
   call("onSetSelected", IntText(plot).text);
}

// ---- Mapping ----

Point2I GuiParticleGraphCtrl::graphToScreen(S32 plot, const Point2F& point) const
{
   return graphToScreen(plot, point, localToGlobalCoord(Point2I(0, 0)));
}

// The origin is the control's corner in canvas pixels, passed in so that mapScreenPoints works it
// out once for a whole plot. The caller must have ruled out an empty range with hasDrawableRange.
Point2I GuiParticleGraphCtrl::graphToScreen(S32 plot, const Point2F& point, const Point2I& origin) const
{
   const PlotInfo& info = mPlots[plot];
   const F32 m = info.margin;
   const F32 width = F32(mBounds.extent.x), height = F32(mBounds.extent.y);
   const F32 scaleX = width / ((info.maxX - info.minX) * (1.0f + m));
   const F32 scaleY = height / ((info.maxY - info.minY) * (1.0f + m));
   // For a width of 100, a margin of 0.25 and a range of 0 to 10, scaleX is 8; a point at x 5
   // gives 5 * 8 / 1.25 = 32, and the left margin of 25 brings it to 57.
   const F32 inner = F32(toPixel((point.x - info.minX) * scaleX / (1.0f + m)));
   const S32 x = toPixel(inner + width * m);
   // Graph y grows upwards and screen y downwards, so the height above the minimum is subtracted
   // from the control's height.
   const F32 up = F32(toPixel((point.y - info.minY) * scaleY));
   const S32 y = toPixel((height - up) / (1.0f + m));
   return Point2I(toPixel(F32(x) + F32(origin.x)),
                  toPixel(F32(y) + F32(origin.y)));
}

Point2F GuiParticleGraphCtrl::screenToGraph(S32 plot, const Point2I& canvasPoint) const
{
   const PlotInfo& info = mPlots[plot];
   const F32 m = info.margin;
   const Point2I local = globalToLocalCoord(canvasPoint);
   const F32 width = F32(mBounds.extent.x), height = F32(mBounds.extent.y);
   const F32 up = height - F32(local.y);
   // With a width of 100, a margin of 0.25 and a range of 0 to 10, local x 50 gives 1.5 * 0.5 -
   // 0.25 = 0.5, so 5. Local x 0 gives -2.5, which the clamp below turns into 0.
   Point2F point(info.minX + (info.maxX - info.minX) * ((1.0f + 2.0f * m) * F32(local.x) / width - m),
                 info.minY + (info.maxY - info.minY) * ((1.0f + 2.0f * m) * up / height - m));
   if (!mAutoGraphMax)
   {
      point.x = clampTo(point.x, info.minX, info.maxX);
      point.y = clampTo(point.y, info.minY, info.maxY);
   }
   return point;
}

// Screen points keep the order of the graph points, so an index found in one list is valid in the
// other until the points change.
void GuiParticleGraphCtrl::mapScreenPoints(S32 plot)
{
   PlotInfo& info = mPlots[plot];
   info.screenPoints.clear();
   info.screenPoints.reserve(info.points.size());
   const Point2I origin = localToGlobalCoord(Point2I(0, 0));
   for (const Point2F& point : info.points)
   {
      const Point2I screen = graphToScreen(plot, point, origin);
      info.screenPoints.push_back(Point2F(F32(screen.x), F32(screen.y)));
   }
}

// Plots are tried in rising number and points in rising index, so the first match wins where
// several overlap. A miss leaves mHoveredPlot at its earlier value.
GuiParticleGraphCtrl::Hit GuiParticleGraphCtrl::hitTest(const Point2I& canvasPoint)
{
   for (S32 plot = 0; plot < MaxPlots; plot++)
   {
      PlotInfo& info = mPlots[plot];
      if (info.points.empty() || info.hidden || !hasDrawableRange(plot) || mBounds.extent.x <= 0 ||
          mBounds.extent.y <= 0)
         continue;
      // Mapped afresh, so indices follow points removed since the last draw.
      mapScreenPoints(plot);
      for (S32 i = 0; i < S32(info.screenPoints.size()); i++)
      {
         const Point2F& screen = info.screenPoints[size_t(i)];
         // The hit area is a square: with a tolerance of 6, a point at x 100 is hit from 94 to
         // 106. The difference is taken in 64 bits because clamped pixel values can lie at the
         // ends of the 32-bit range.
         if (std::abs(S64(screen.x) - canvasPoint.x) <= mHitTolerance &&
             std::abs(S64(screen.y) - canvasPoint.y) <= mHitTolerance)
         {
            mHoveredPlot = plot;
            return Hit{plot, i};
         }
      }
   }
   return Hit{};
}

// ---- Mouse ----

void GuiParticleGraphCtrl::onMouseMove(const GuiEvent& event)
{
   mMousePosition = event.mousePoint;
   mPointHovered = hitTest(event.mousePoint).plot != -1;
   call("onMouseMove", PointText(screenToGraph(mSelectedPlot, event.mousePoint)).text);
}

bool GuiParticleGraphCtrl::removeReported(S32 plot, S32 index)
{
   // The position is copied first because the callback reports it after the point has left the
   // list.
   const Point2F removed = mPlots[plot].points[size_t(index)];
   removePlotPoint(plot, index);
   return call("onPlotPointRemoved", IntText(mSelectedPlot).text, IntText(index).text, PointText(removed).text);
}

void GuiParticleGraphCtrl::onMouseDown(const GuiEvent& event)
{
   const Hit hit = hitTest(event.mousePoint);
   if (hit.plot == -1)
   {
      if (!isValidPlot(mSelectedPlot))
         return;
      // A press on empty space adds a point to the selected plot without setting mSelectedPoint.
      // If none is selected at release, onMouseUp therefore reports the point as added, not
      // changed.
      const Point2F point = screenToGraph(mSelectedPlot, event.mousePoint);
      mLastSelectedPoint = addPlotPoint(mSelectedPlot, point.x, point.y, true);
      call("onMouseDragged", PointText(point).text);
      return;
   }
   if (event.mouseClickCount == 2)
   {
      removeReported(hit.plot, hit.point);
      return;
   }
   mSelectedPlot = hit.plot;
   if (!call("onSetSelected", IntText(hit.plot).text))
      return;
   Hold self(this);
   selectPoint(hit.point);
   // The selection callbacks may have deleted the control or shortened the plot, so the hit is
   // checked again before it is used as an index.
   if (self.removed() || !isValidPlot(hit.plot) || hit.point >= getPointCount(hit.plot))
      return;
   mMouseDownPoint = hit.point;
   // A refused first drag step puts the point back where it was.
   mLastGoodDragPosition = mPlots[hit.plot].points[size_t(hit.point)];
   call("onPlotPointSelectedMouseDown", IntText(hit.point).text);
}

void GuiParticleGraphCtrl::onMouseDragged(const GuiEvent& event)
{
   mPointHovered = false;
   if (!isValidPlot(mSelectedPlot))
      return;
   const Point2F mouse = screenToGraph(mSelectedPlot, event.mousePoint);
   if (mSelectedPoint != -1 && mSelectedPoint < getPointCount(mSelectedPlot))
   {
      Hold self(this);
      // The plot number is copied because a callback during the move may select another plot, and
      // the point must go back to the plot it came from.
      const S32 plot = mSelectedPlot;
      Point2F position = mouse;
      // Only vertical movement is allowed here. The x must be read before the point is removed.
      if (mPointXMovementClamped)
         position.x = mPlots[plot].points[size_t(mSelectedPoint)].x;
      removePlotPoint(plot, mSelectedPoint);
      if (self.removed())
         return;
      const S32 index = addPlotPoint(plot, position.x, position.y, true);
      if (self.removed())
         return;
      // The add was refused, for example because the pointer reached the x of another point with
      // mAutoRemove off. The point returns to its last accepted place, so it is not lost during
      // the drag.
      if (index == -1)
         addPlotPoint(plot, mLastGoodDragPosition.x, mLastGoodDragPosition.y, true);
      else
      {
         selectPoint(index);
         if (self.removed())
            return;
         mLastGoodDragPosition = position;
         if (!call("onPlotPointChangedMove", IntText(mSelectedPlot).text, PointText(mAddedPosition).text,
                   IntText(index).text))
            return;
      }
      if (self.removed())
         return;
   }
   call("onMouseDragged", PointText(mouse).text);
}

void GuiParticleGraphCtrl::onMouseUp(const GuiEvent&)
{
   if (mSelectedPoint != -1)
      mLastSelectedPoint = mSelectedPoint;
   // The state is copied and cleared before any callback, since the script may delete the control.
   // A press and release on a point without a drag leaves nothing pending and reports nothing.
   const bool pending = mPendingAdd;
   const S32 selected = mSelectedPoint;
   mPendingAdd = false;
   mSelectedPoint = -1;
   if (!pending)
      return;
   if (selected == -1)
      call("onPlotPointAdded", IntText(mSelectedPlot).text, PointText(mAddedPosition).text,
           IntText(mAddedPoint).text);
   else
      call("onPlotPointChangedUp", IntText(mSelectedPlot).text, PointText(mAddedPosition).text,
           IntText(mMouseDownPoint).text, IntText(mAddedPoint).text);
}

void GuiParticleGraphCtrl::onRightMouseDown(const GuiEvent& event)
{
   const Hit hit = hitTest(event.mousePoint);
   if (hit.plot != -1)
      removeReported(hit.plot, hit.point);
}

void GuiParticleGraphCtrl::onRightMouseDragged(const GuiEvent& event)
{
   // Holding the right button while moving removes points along the way, at most one for each drag
   // event.
   onRightMouseDown(event);
}
