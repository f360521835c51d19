// GuiScrollCtrl: the scrolled content, the bars and their thumbs, input and drawing.
#include "gui/containers/guiScrollCtrl.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiCoordinateValidator.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiProfiles.h"
#include "gui/core/guiCoordinates.h"
#include "math/mathTypes.h"
#include "platform/event.h"
#include "sim/gameClock.h"
#include "ygl/dgl.h"

#include <cstdlib>
#include <vector>

// Shows a window onto children larger than the control and moves them by changing their positions.
// computeSizes decides which bars appear, derives the content area from what is left, closes gaps
// and then refreshes the bar rectangles and thumbs. Mouse, wheel and key input is turned into a
// region or an offset that ends in scrollTo, which clamps it and shifts the children together. The
// first child alone determines the scrollable extent and the line sizes. mScrollOffset is the
// distance from the first child's position to mContentPos, and both layout and scrolling must keep
// the two in step.
IMPLEMENT_CONOBJECT(GuiScrollCtrl);

namespace {

const EnumTable::Entry gBarModeEntries[] = {
   {GuiScrollCtrl::AlwaysOn, "alwaysOn"},
   {GuiScrollCtrl::AlwaysOff, "alwaysOff"},
   {GuiScrollCtrl::Dynamic, "dynamic"},
};
const EnumTable gBarModeTable(3, gBarModeEntries);

/// A 64-bit intermediate put back into 32 bits, saturated.
S32 clampS32(S64 value)
{
   if (value > 0x7fffffffLL)
      return 0x7fffffff;
   if (value < -0x7fffffffLL - 1)
      return S32(-0x7fffffffLL - 1);
   return S32(value);
}

/// Thumb length and position along one track, kept inside the track.
void thumbFor(S64 trackStart, S64 trackLength, S64 contentLength, S64 childLength, S64 scroll, S64 baseLength,
              bool constant, S32& length, S32& position)
{
   // A control too small for its arrow buttons gives a negative track length, which counts as
   // empty.
   if (trackLength < 0)
      trackLength = 0;
   S64 size = baseLength;
   if (!constant && childLength > 0)
   {
      // The thumb takes the same share of the track as the visible part has of the child, but at
      // least baseLength. A track of 150, a visible 182 and a child of 546 give 150 * 182 / 546 =
      // 50. The 64-bit operands keep the product from overflowing.
      const S64 proportional = trackLength * contentLength / childLength;
      size = proportional > baseLength ? proportional : baseLength;
   }
   // Applied after the minimum, so a short track wins over baseLength.
   if (size > trackLength)
      size = trackLength;
   if (size < 0)
      size = 0;
   const S64 range = childLength - contentLength;
   // Maps the scroll range onto the free part of the track. Continuing the example, scroll 182 of
   // a range of 364 gives (150 - 50) * 182 / 364 = 50, and a track starting at 17 puts the thumb
   // at 67. A child that fits has no range, which also avoids dividing by zero.
   S64 offset = range > 0 ? (trackLength - size) * scroll / range : 0;
   if (offset > trackLength - size)
      offset = trackLength - size;
   if (offset < 0)
      offset = 0;
   length = clampS32(size);
   position = clampS32(trackStart + offset);
}

/// Correction that closes a gap at the start, or at the end while the content can move.
S32 gapCorrection(S32 childPos, S32 childExt, S32 contentPos, S32 contentExt)
{
   // A child that begins after the content start is pulled back to it: position 5 with content at
   // 1 gives -4.
   if (childPos > contentPos)
      return contentPos - childPos;
   const S64 contentEnd = S64(contentPos) + contentExt;
   const S64 childEnd = S64(childPos) + childExt;
   if (childEnd < contentEnd)
   {
      const S64 toEnd = contentEnd - childEnd;
      const S64 toStart = S64(contentPos) - childPos;
      // The smaller distance wins, so closing the end gap cannot open one at the start. With
      // content from 1 to 101, a child at -60 and 150 long ends at 90 and moves by 11. One at -10
      // and 50 long also moves by 11, but there the start is the limit.
      return clampS32(toEnd < toStart ? toEnd : toStart);
   }
   return 0;
}

}  // namespace

GuiScrollCtrl::GuiScrollCtrl()
   : mBitmapBounds(nullptr),
     mChildMargin(0, 0),
     mScrollBarThickness(16),
     mScrollBarArrowBtnLength(16),
     mScrollBarDragTolerance(DragTolerance),
     mHBarEnabled(false),
     mVBarEnabled(false),
     mHasHScrollBar(false),
     mHasVScrollBar(false),
     mContentPos(0, 0),
     mContentExt(0, 0),
     mChildPos(0, 0),
     mChildExt(0, 0),
     mScrollOffset(0, 0),
     mChildRelPosAnchor(0, 0),
     mThumbMouseDelta(0),
     mLastUpdated(0),
     mHThumbSize(0),
     mHThumbPos(0),
     mVThumbSize(0),
     mVThumbPos(0),
     mBaseThumbSize(0),
     mDepressed(false),
     mHitRegion(None),
     mForceHScrollBar(AlwaysOn),
     mForceVScrollBar(AlwaysOn),
     mUseConstantHeightThumb(false),
     mWillFirstRespond(true)
{
   mBounds.extent.set(200, 200);
}

GuiScrollCtrl::~GuiScrollCtrl()
{
   mTextureHandle = nullptr;
}

void GuiScrollCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("willFirstRespond", TypeBool, FIELD_OFFSET(GuiScrollCtrl, mWillFirstRespond));
   addField("hScrollBar", TypeEnum, FIELD_OFFSET(GuiScrollCtrl, mForceHScrollBar), 1, &gBarModeTable);
   addField("vScrollBar", TypeEnum, FIELD_OFFSET(GuiScrollCtrl, mForceVScrollBar), 1, &gBarModeTable);
   addField("constantThumbHeight", TypeBool, FIELD_OFFSET(GuiScrollCtrl, mUseConstantHeightThumb));
   addFieldV("childMargin", TypePoint2I, FIELD_OFFSET(GuiScrollCtrl, mChildMargin), GuiCoordinateValidator::point());
}

// ---- Life cycle ----

bool GuiScrollCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   mTextureHandle = profile->mTextureHandle;
   // Nearest filtering keeps the edges of the cells sharp when they are stretched.
   mTextureHandle.setFilterNearest();
   mBitmapBounds = nullptr;
   // Artwork with too few cells keeps the default sizes and draws no bar pieces.
   if (profile->constructBitmapArray() >= BarCellCount)
   {
      // Points into the profile's own array and is not owned here; onRender renews it and onSleep
      // drops it.
      mBitmapBounds = profile->mBitmapArrayRects.address();
      // The heights of the thumb's two end pieces, so that the shortest thumb still has room for
      // both. The same minimum is used for the horizontal thumb.
      mBaseThumbSize = mBitmapBounds[6].extent.y + mBitmapBounds[12].extent.y;
      mScrollBarThickness = mBitmapBounds[15].extent.x;
      mScrollBarArrowBtnLength = mBitmapBounds[0].extent.y;
   }
   else
   {
      mBaseThumbSize = 0;
      mScrollBarThickness = 16;
      mScrollBarArrowBtnLength = 16;
   }
   // Comes last because the layout depends on the bar thickness and arrow length just chosen.
   computeSizes();
   return true;
}

void GuiScrollCtrl::onSleep()
{
   Parent::onSleep();
   mTextureHandle = nullptr;
   mBitmapBounds = nullptr;
}

void GuiScrollCtrl::layoutOnResize(const ResizeInfo& info)
{
   Parent::layoutOnResize(info);
   computeSizes();
   // The children follow their sizing rules once the content area is known, so that
   // one that fits the content's width (a list) reads the new width.
   if (info.oldBounds.extent != mBounds.extent)
      resizeChildren(info.oldBounds.extent, mBounds.extent);
}

void GuiScrollCtrl::onChildResized(GuiControl*)
{
   computeSizes();
}

void GuiScrollCtrl::addObject(SimObject* object)
{
   // Adding a child may run code that deletes this control, so the layout is done just when it
   // still exists.
   Hold self(this);
   Parent::addObject(object);
   if (!self.removed())
      computeSizes();
}

// ---- Layout ----

S32 GuiScrollCtrl::borderWidth() const
{
   GuiControlProfile* profile = mProfile;
   return profile ? profile->mBorderThickness : 1;
}

bool GuiScrollCtrl::calcChildExtents()
{
   if (!size())
      return false;
   GuiControl* child = static_cast<GuiControl*>(at(0));
   // Caches the first child's rectangle. The cached position must be moved along whenever the
   // children are moved.
   mChildPos = child->getPosition();
   mChildExt = child->getExtent();
   return true;
}

void GuiScrollCtrl::computeSizes()
{
   const S32 border = borderWidth();
   const S32 thickness = mScrollBarThickness;
   mContentPos.set(border + mChildMargin.x, border + mChildMargin.y);
   mContentExt.set(mBounds.extent.x - 2 * mChildMargin.x - 2 * border,
                   mBounds.extent.y - 2 * mChildMargin.y - 2 * border);
   // At first just the forced bars count as present; Dynamic ones are added below once the child's
   // size is known.
   mHasVScrollBar = mForceVScrollBar == AlwaysOn;
   mHasHScrollBar = mForceHScrollBar == AlwaysOn;
   mHBarEnabled = false;
   mVBarEnabled = false;
   setUpdate();

   if (calcChildExtents())
   {
      if (mHasVScrollBar)
         mContentExt.x -= thickness;
      if (mHasHScrollBar)
         mContentExt.y -= thickness;
      // Adding the horizontal bar lowers the visible height, so it is settled before the vertical
      // test. That way its own thickness can cause the vertical bar.
      if (mContentExt.x < mChildExt.x && mForceHScrollBar == Dynamic)
      {
         mContentExt.y -= thickness;
         mHasHScrollBar = true;
      }
      if (mContentExt.y < mChildExt.y && mForceVScrollBar == Dynamic)
      {
         mHasVScrollBar = true;
         mContentExt.x -= thickness;
         // The vertical bar takes width in turn and can make a horizontal bar necessary. With both
         // Dynamic, a thickness of 16 and a content area of 198x198, a child of 190x300 first gets
         // the vertical bar. The width left is 182, less than 190, so the horizontal bar follows
         // and the area ends as 182x182.
         if (mContentExt.x < mChildExt.x && !mHasHScrollBar && mForceHScrollBar == Dynamic)
         {
            mHasHScrollBar = true;
            mContentExt.y -= thickness;
         }
      }
      // After a resize or a shrinking child the old position may leave empty space at an edge;
      // this finds the shift that closes it.
      const Point2I delta(gapCorrection(mChildPos.x, mChildExt.x, mContentPos.x, mContentExt.x),
                          gapCorrection(mChildPos.y, mChildExt.y, mContentPos.y, mContentExt.y));
      if (delta.x || delta.y)
      {
         // The children move by the same amount, so their places relative to one another are kept.
         for (SimObject* object : *this)
         {
            GuiControl* child = static_cast<GuiControl*>(object);
            child->setPositionDirect(child->getPosition() + delta);
         }
         mChildPos = mChildPos + delta;
      }
      // Being present and being enabled differ: a forced bar over a child that fits is drawn but
      // takes no input.
      mHBarEnabled = mContentExt.x < mChildExt.x;
      mVBarEnabled = mContentExt.y < mChildExt.y;
      // Not negative after the gap correction, because no child position past mContentPos remains.
      mScrollOffset = mContentPos - mChildPos;
   }
   // The thumbs are placed within the tracks, so the rectangles must be computed first.
   calcScrollRects();
   calcThumbs();
}

void GuiScrollCtrl::calcScrollRects()
{
   const Point2I& e = mBounds.extent;
   const S32 t = mScrollBarThickness;
   const S32 a = mScrollBarArrowBtnLength;
   const S32 b = borderWidth();
   if (mHasHScrollBar)
   {
      // For a 200x200 control with a border of 1, both bars and sizes of 16, the left arrow is at
      // (1, 182) and the right one at x 167. The track lies between them from 17 with a width of
      // 150.
      mLeftArrowRect.set(b, e.y - t - b - 1, a, t);
      mRightArrowRect.set(e.x - a - (mHasVScrollBar ? t : 0) - b, e.y - t - b - 1, a, t);
      mHTrackRect.set(mLeftArrowRect.point.x + a, mLeftArrowRect.point.y,
                      mRightArrowRect.point.x - mLeftArrowRect.point.x - a, t);
   }
   else
   {
      // Empty rectangles keep an absent bar from leaving its earlier geometry behind.
      mLeftArrowRect.set(0, 0, 0, 0);
      mRightArrowRect.set(0, 0, 0, 0);
      mHTrackRect.set(0, 0, 0, 0);
   }
   if (mHasVScrollBar)
   {
      mUpArrowRect.set(e.x - t - b, b, t, a);
      // The horizontal bar sits one pixel above the border, so t + 1 is kept free for it. In the
      // 200x200 example the down arrow starts at 166 and the vertical track runs from 17 for 149
      // pixels.
      mDownArrowRect.set(e.x - t - b, e.y - a - (mHasHScrollBar ? t + 1 : 0) - b, t, a);
      mVTrackRect.set(mUpArrowRect.point.x, b + a, t, mDownArrowRect.point.y - b - a);
   }
   else
   {
      mUpArrowRect.set(0, 0, 0, 0);
      mDownArrowRect.set(0, 0, 0, 0);
      mVTrackRect.set(0, 0, 0, 0);
   }
}

void GuiScrollCtrl::calcThumbs()
{
   // A disabled bar keeps its last thumb values; hit testing and drawing check the enabled flag
   // before they use them.
   if (mHBarEnabled)
      thumbFor(mHTrackRect.point.x, mHTrackRect.extent.x, mContentExt.x, mChildExt.x, mScrollOffset.x,
               mBaseThumbSize, mUseConstantHeightThumb, mHThumbSize, mHThumbPos);
   if (mVBarEnabled)
      thumbFor(mVTrackRect.point.y, mVTrackRect.extent.y, mContentExt.y, mChildExt.y, mScrollOffset.y,
               mBaseThumbSize, mUseConstantHeightThumb, mVThumbSize, mVThumbPos);
}

// ---- Scrolling ----

void GuiScrollCtrl::scrollTo(S32 x, S32 y)
{
   if (!size())
      return;
   setUpdate();
   S64 nx = x;
   S64 ny = y;
   const S64 maxX = S64(mChildExt.x) - mContentExt.x;
   const S64 maxY = S64(mChildExt.y) - mContentExt.y;
   // The upper limit is applied before the lower one. For a child of 100 in a visible width of 182
   // the maximum is -82, and the second test brings that back to 0.
   if (nx > maxX)
      nx = maxX;
   if (nx < 0)
      nx = 0;
   if (ny > maxY)
      ny = maxY;
   if (ny < 0)
      ny = 0;
   // The children are moved by the difference from the present offset, so a request that clamps to
   // the present position leaves them in place.
   const Point2I delta(S32(nx - mScrollOffset.x), S32(ny - mScrollOffset.y));
   mScrollOffset.set(S32(nx), S32(ny));
   mChildPos = mChildPos - delta;
   for (SimObject* object : *this)
   {
      GuiControl* child = static_cast<GuiControl*>(object);
      child->setPositionDirect(child->getPosition() - delta);
   }
   calcThumbs();
}

void GuiScrollCtrl::scrollDelta(S32 dx, S32 dy)
{
   // Adding in 64 bits and saturating keeps a large step from wrapping round to the opposite end;
   // scrollTo then applies the real limits.
   scrollTo(clampS32(S64(mScrollOffset.x) + dx), clampS32(S64(mScrollOffset.y) + dy));
}

// The rectangle is in the same coordinates as the scroll offset, with the first child's corner as
// the origin.
void GuiScrollCtrl::scrollRectVisible(RectI rect)
{
   // A rectangle larger than the view is cut to its beginning. Otherwise repeated calls would
   // alternate between showing its start and its end.
   if (rect.extent.x > mContentExt.x)
      rect.extent.x = mContentExt.x;
   if (rect.extent.y > mContentExt.y)
      rect.extent.y = mContentExt.y;
   // Gives the smallest move that brings the span into view. With scroll 100 and 50 visible, a
   // span from 140 to 160 needs 10, one starting at 80 needs -20, and one already inside needs 0.
   auto delta = [](S64 start, S64 length, S64 scroll, S64 visible) -> S64 {
      if (start < scroll)
         return start - scroll;
      if (start + length > scroll + visible)
         return start + length - (scroll + visible);
      return 0;
   };
   const S64 dx = delta(rect.point.x, rect.extent.x, mScrollOffset.x, mContentExt.x);
   const S64 dy = delta(rect.point.y, rect.extent.y, mScrollOffset.y, mContentExt.y);
   if (dx || dy)
      scrollTo(clampS32(mScrollOffset.x + dx), clampS32(mScrollOffset.y + dy));
}

// Expects a child at index 0, which the callers check. A page is the visible length less one line,
// so a line stays in view for orientation: 182 visible and a row of 20 give 162. A line as long as
// the view or longer gives a step of 1.
S32 GuiScrollCtrl::pageSize(bool vertical)
{
   U32 rowHeight = 0;
   U32 columnWidth = 0;
   static_cast<GuiControl*>(at(0))->getScrollLineSizes(&rowHeight, &columnWidth);
   const S64 line = vertical ? S64(rowHeight) : S64(columnWidth);
   const S64 visible = vertical ? mContentExt.y : mContentExt.x;
   return line < visible ? clampS32(visible - line) : 1;
}

void GuiScrollCtrl::scrollByRegion(S32 region)
{
   setUpdate();
   if (!size())
      return;
   U32 rowHeight = 0;
   U32 columnWidth = 0;
   static_cast<GuiControl*>(at(0))->getScrollLineSizes(&rowHeight, &columnWidth);
   // Saturating keeps a very large unsigned line size from turning negative and reversing the
   // direction.
   const S32 row = clampS32(S64(rowHeight));
   const S32 column = clampS32(S64(columnWidth));
   // A region has an effect just on an enabled axis; the thumbs and None fall through to the
   // defaults and leave the position alone.
   if (mVBarEnabled)
   {
      switch (region)
      {
         case UpArrow: scrollDelta(0, -row); break;
         case DownArrow: scrollDelta(0, row); break;
         case UpPage: scrollDelta(0, -pageSize(true)); break;
         case DownPage: scrollDelta(0, pageSize(true)); break;
         default: break;
      }
   }
   if (mHBarEnabled)
   {
      switch (region)
      {
         case LeftArrow: scrollDelta(-column, 0); break;
         case RightArrow: scrollDelta(column, 0); break;
         case LeftPage: scrollDelta(-pageSize(false), 0); break;
         case RightPage: scrollDelta(pageSize(false), 0); break;
         default: break;
      }
   }
}

// ---- Hit testing ----

S32 GuiScrollCtrl::findHitRegion(const Point2I& point) const
{
   if (mVBarEnabled && mHasVScrollBar)
   {
      // The point is in local coordinates, like the rectangles and thumb positions.
      if (mUpArrowRect.pointInRect(point))
         return UpArrow;
      if (mDownArrowRect.pointInRect(point))
         return DownArrow;
      if (mVTrackRect.pointInRect(point))
      {
         if (point.y < mVThumbPos)
            return UpPage;
         if (point.y < mVThumbPos + mVThumbSize)
            return VertThumb;
         return DownPage;
      }
   }
   if (mHBarEnabled && mHasHScrollBar)
   {
      if (mLeftArrowRect.pointInRect(point))
         return LeftArrow;
      if (mRightArrowRect.pointInRect(point))
         return RightArrow;
      if (mHTrackRect.pointInRect(point))
      {
         // The thumb divides the track into three parts. With the thumb at 67 and 50 long, x 66 is
         // LeftPage, 67 to 116 is HorizThumb and 117 onwards is RightPage.
         if (point.x < mHThumbPos)
            return LeftPage;
         if (point.x < mHThumbPos + mHThumbSize)
            return HorizThumb;
         return RightPage;
      }
   }
   return None;
}

// Points on the left or top border or over a present bar belong to this control. The children
// extend beneath those strips when scrolled and would otherwise receive the clicks.
GuiControl* GuiScrollCtrl::findHitControl(const Point2I& point, S32 initialLayer)
{
   const S32 border = borderWidth();
   if (point.x < border || point.y < border)
      return this;
   if (mHasVScrollBar && point.x >= mBounds.extent.x - border - mScrollBarThickness)
      return this;
   if (mHasHScrollBar && point.y >= mBounds.extent.y - border - mScrollBarThickness)
      return this;
   return Parent::findHitControl(point, initialLayer);
}

// ---- Mouse ----

void GuiScrollCtrl::onMouseDown(const GuiEvent& event)
{
   // The lock keeps drags and the release coming here after the pointer has left the control.
   lockMouse();
   setUpdate();
   const Point2I local = globalToLocalCoord(event.mousePoint);
   mHitRegion = findHitRegion(local);
   mDepressed = true;
   // Setting the reference time ahead delays the first repeat in onPreRender; the single step for
   // the press itself follows at once.
   mLastUpdated = GameClock::now() + 500;
   scrollByRegion(mHitRegion);
   if (mHitRegion == VertThumb)
   {
      // The anchor is the offset to return to if the drag strays. The delta remembers where the
      // thumb was grabbed, so it does not jump to the pointer.
      mChildRelPosAnchor = mScrollOffset;
      mThumbMouseDelta = local.y - mVThumbPos;
   }
   else if (mHitRegion == HorizThumb)
   {
      mChildRelPosAnchor = mScrollOffset;
      mThumbMouseDelta = local.x - mHThumbPos;
   }
}

void GuiScrollCtrl::onMouseUp(const GuiEvent&)
{
   if (GuiCanvas* root = getRoot())
      root->mouseUnlock(this);
   setUpdate();
   mHitRegion = None;
   mDepressed = false;
}

void GuiScrollCtrl::onMouseDragged(const GuiEvent& event)
{
   const Point2I p = globalToLocalCoord(event.mousePoint);
   if (mHitRegion != VertThumb && mHitRegion != HorizThumb)
   {
      // While an arrow or page area is held, leaving it clears mDepressed, which pauses the
      // repeat; coming back resumes it.
      const bool pressed = findHitRegion(p) == mHitRegion;
      if (pressed != mDepressed)
         setUpdate();
      mDepressed = pressed;
      return;
   }
   const bool vertical = mHitRegion == VertThumb;
   const RectI& track = vertical ? mVTrackRect : mHTrackRect;
   const S32 tolerance = mScrollBarDragTolerance;
   const bool inside = p.x >= track.point.x - tolerance && p.x <= track.point.x + track.extent.x + tolerance - 1 &&
                       p.y >= track.point.y - tolerance && p.y <= track.point.y + track.extent.y + tolerance - 1;
   // A pointer further from the track than the tolerance undoes the drag for now by restoring the
   // offset from the press. Returning to the track picks the drag up again, as mHitRegion is
   // unchanged.
   if (!inside)
   {
      scrollTo(mChildRelPosAnchor.x, mChildRelPosAnchor.y);
      return;
   }
   const S32 newPos = (vertical ? p.y : p.x) - mThumbMouseDelta;
   // One thumb pixel can stand for several scroll positions, so recomputing from an unmoved thumb
   // could shift the content slightly.
   if (newPos == (vertical ? mVThumbPos : mHThumbPos))
      return;
   // A thumb that fills its track has nowhere to go.
   const S64 travel = S64(vertical ? track.extent.y : track.extent.x) - (vertical ? mVThumbSize : mHThumbSize);
   if (travel <= 0)
      return;
   const S64 range = vertical ? S64(mChildExt.y) - mContentExt.y : S64(mChildExt.x) - mContentExt.x;
   const S64 along = S64(newPos) - (vertical ? track.point.y : track.point.x);
   // The inverse of the thumb placement in thumbFor. With a track from 17, a travel of 100 and a
   // range of 364, a thumb dragged to 77 is 60 along and gives 364 * 60 / 100 = 218. The other
   // axis keeps its anchor value.
   const S32 scroll = clampS32(range * along / travel);
   if (vertical)
      scrollTo(mChildRelPosAnchor.x, scroll);
   else
      scrollTo(scroll, mChildRelPosAnchor.y);
}

void GuiScrollCtrl::onPreRender()
{
   // The comparisons here and below depend on the order of the region values, with the arrows up
   // to RightArrow and then the page areas up to RightPage.
   if (!mDepressed || mHitRegion < UpArrow || mHitRegion > RightPage)
      return;
   // Arrows repeat faster than pages, as they move by a single line.
   const S32 interval = mHitRegion <= RightArrow ? 20 : 200;
   const U32 now = GameClock::now();
   // Signed: the press sets the reference half a second ahead.
   if (S32(now - mLastUpdated) > interval)
   {
      mLastUpdated = now;
      scrollByRegion(mHitRegion);
   }
}

bool GuiScrollCtrl::onWheel(const GuiEvent& event, bool up)
{
   if (!mAwake || !mVisible)
      return false;
   // Kept to tell afterwards whether the wheel moved anything.
   const Point2I before = mChildPos;
   const bool page = (event.modifier & (InputModLeftControl | InputModRightControl)) != 0;
   scrollByRegion(page ? (up ? UpPage : DownPage) : (up ? UpArrow : DownArrow));
   Hold self(this);
   // The content moved under a resting pointer, so the children get a move event to update their
   // hover state. Their handlers may remove children or this control, hence the snapshot, the null
   // test and the hold.
   ChildSnapshot children(this);
   for (U32 i = 0; i < children.size(); i++)
   {
      if (GuiControl* child = children[i])
         child->onMouseMove(event);
      if (self.removed())
         return true;
   }
   // When nothing moved, for example at the end of the range or without a vertical bar in use, the
   // parent gets the event. An outer scroll area can then continue.
   if (mChildPos == before)
      if (GuiControl* parent = getParent())
         return up ? parent->onMouseWheelUp(event) : parent->onMouseWheelDown(event);
   return true;
}

bool GuiScrollCtrl::onMouseWheelUp(const GuiEvent& event)
{
   return onWheel(event, true);
}

bool GuiScrollCtrl::onMouseWheelDown(const GuiEvent& event)
{
   return onWheel(event, false);
}

// ---- Keys ----

bool GuiScrollCtrl::onKeyDown(const GuiEvent& event)
{
   if (mWillFirstRespond)
   {
      switch (event.keyCode)
      {
         case GuiKey::PageDown:
         case GuiKey::PageUp:
            setUpdate();
            // The child test must come before pageSize, which reads the first child. The key
            // counts as handled even if there is nothing to scroll.
            if (size() && mVBarEnabled)
               scrollDelta(0, event.keyCode == GuiKey::PageDown ? pageSize(true) : -pageSize(true));
            return true;
         case GuiKey::Left:
         case GuiKey::Right:
            if (size() && mHBarEnabled)
            {
               U32 rowHeight = 0;
               U32 columnWidth = 0;
               static_cast<GuiControl*>(at(0))->getScrollLineSizes(&rowHeight, &columnWidth);
               const S32 column = clampS32(S64(columnWidth));
               scrollDelta(event.keyCode == GuiKey::Right ? column : -column, 0);
            }
            return true;
         case GuiKey::Up:
            scrollByRegion(UpArrow);
            return true;
         case GuiKey::Down:
            scrollByRegion(DownArrow);
            return true;
         default:
            break;
      }
   }
   // Keys not handled above, or every key when mWillFirstRespond is off, go on to the parent.
   GuiControl* parent = getParent();
   return parent ? parent->onKeyDown(event) : false;
}

// ---- Drawing ----

Point2I GuiScrollCtrl::cellSize(S32 index) const
{
   // Callers must make sure that mBitmapBounds is set.
   return mBitmapBounds[index].extent;
}

void GuiScrollCtrl::drawCell(S32 index, const RectI& dest)
{
   // White modulation draws the artwork in its own colours whatever tint was set before.
   setBitmapModulation(ColorI(255, 255, 255, 255));
   drawBitmapRegionScaled(mTextureHandle, dest, mBitmapBounds[index]);
}

void GuiScrollCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // The cells belong to the profile: a deleted profile draws no bars.
   GuiControlProfile* profile = mProfile;
   // The array may have been rebuilt or become too short since waking, so the pointer is renewed
   // before a cell is read. A null pointer stays null until the next wake.
   if (mBitmapBounds)
      mBitmapBounds = profile && profile->mBitmapArrayRects.size() >= U32(BarCellCount)
                         ? profile->mBitmapArrayRects.address()
                         : nullptr;
   const RectI bounds(offset, mBounds.extent);
   if (profile)
   {
      if (profile->mOpaque)
         drawFilledRect(bounds, profile->mFillColor);
      if (profile->mBorder)
         renderFilledBorder(bounds, profile->mBorderColor, profile->mFillColor);
   }
   if (mBitmapBounds)
   {
      if (mHasVScrollBar)
         drawVScrollBar(offset);
      if (mHasHScrollBar)
         drawHScrollBar(offset);
      if (mHasVScrollBar && mHasHScrollBar)
         drawScrollCorner(offset);
   }
   // Children are clipped to the content area, so scrolled parts do not paint over the bars or the
   // border.
   RectI contentRect(offset + mContentPos, mContentExt);
   if (contentRect.intersect(updateRect))
      renderChildControls(offset, contentRect);
}

// Draws from top to bottom: arrow, upper track, thumb, lower track, arrow. Cells come in groups of
// three, with the pressed picture one after the normal one and, for arrows and track, the disabled
// one two after.
void GuiScrollCtrl::drawVScrollBar(const Point2I& o)
{
   if (!mBitmapBounds)
      return;
   const bool pressed = mDepressed;
   const S32 x = o.x + mUpArrowRect.point.x;
   const S32 upCell = !mVBarEnabled ? 2 : (pressed && mHitRegion == UpArrow ? 1 : 0);
   drawCell(upCell, RectI(o + mUpArrowRect.point, cellSize(upCell)));

   const S32 trackTop = o.y + mUpArrowRect.point.y + mScrollBarArrowBtnLength;
   // A disabled bar has no thumb, so its track runs in one piece down to the lower arrow.
   const S32 trackEnd = o.y + (mVBarEnabled ? mVThumbPos : mDownArrowRect.point.y);
   if (trackEnd - trackTop > 0)
   {
      const S32 cell = !mVBarEnabled ? 17 : (pressed && mHitRegion == UpPage ? 16 : 15);
      drawCell(cell, RectI(x, trackTop, cellSize(cell).x, trackEnd - trackTop));
   }
   if (!mVBarEnabled)
   {
      drawCell(5, RectI(x, o.y + mDownArrowRect.point.y, cellSize(5).x, cellSize(5).y));
      return;
   }
   // Added to the first cell of the three thumb pieces, so that they change to the pressed look
   // together.
   const S32 s = pressed && mHitRegion == VertThumb ? 1 : 0;
   const S32 thumbTop = o.y + mVThumbPos;
   const S32 thumbEnd = thumbTop + mVThumbSize;
   const Point2I top = cellSize(6 + s);
   const Point2I bottom = cellSize(12 + s);
   drawCell(6 + s, RectI(x, thumbTop, top.x, top.y));
   drawCell(12 + s, RectI(x, thumbEnd - bottom.y, bottom.x, bottom.y));
   const S32 middleTop = thumbTop + top.y;
   const S32 middleEnd = thumbEnd - bottom.y;
   // A thumb of the minimum length consists of its two ends and has no room for a middle piece.
   if (middleEnd > middleTop)
      drawCell(9 + s, RectI(x, middleTop, cellSize(9 + s).x, middleEnd - middleTop));

   // The lower track stops at this row and the arrow begins on it, so no gap shows between them.
   const S32 lowerEnd = o.y + mVTrackRect.point.y + mVTrackRect.extent.y - 1;
   if (lowerEnd - thumbEnd > 0)
   {
      const S32 cell = pressed && mHitRegion == DownPage ? 16 : 15;
      drawCell(cell, RectI(x, thumbEnd, cellSize(cell).x, lowerEnd - thumbEnd));
   }
   const S32 downCell = pressed && mHitRegion == DownArrow ? 4 : 3;
   drawCell(downCell, RectI(Point2I(x, lowerEnd), cellSize(downCell)));
}

// The counterpart of the vertical bar with the cells 18 places further on: 18 to 23 for the
// arrows, 24 to 31 for the thumb pieces and 33 to 35 for the track.
void GuiScrollCtrl::drawHScrollBar(const Point2I& o)
{
   if (!mBitmapBounds)
      return;
   const bool pressed = mDepressed;
   const S32 y = o.y + mLeftArrowRect.point.y;
   const S32 leftCell = !mHBarEnabled ? 20 : (pressed && mHitRegion == LeftArrow ? 19 : 18);
   drawCell(leftCell, RectI(o + mLeftArrowRect.point, cellSize(leftCell)));

   const S32 trackStart = o.x + mLeftArrowRect.point.x + mLeftArrowRect.extent.x;
   const S32 trackEnd = o.x + (mHBarEnabled ? mHThumbPos : mRightArrowRect.point.x);
   if (trackEnd - trackStart > 0)
   {
      const S32 cell = !mHBarEnabled ? 35 : (pressed && mHitRegion == LeftPage ? 34 : 33);
      drawCell(cell, RectI(trackStart, y, trackEnd - trackStart, cellSize(cell).y));
   }
   if (!mHBarEnabled)
   {
      drawCell(23, RectI(o.x + mRightArrowRect.point.x, y, cellSize(23).x, cellSize(23).y));
      return;
   }
   const S32 s = pressed && mHitRegion == HorizThumb ? 1 : 0;
   const S32 thumbStart = o.x + mHThumbPos;
   const S32 thumbEnd = thumbStart + mHThumbSize;
   const Point2I left = cellSize(24 + s);
   const Point2I right = cellSize(30 + s);
   drawCell(24 + s, RectI(thumbStart, y, left.x, left.y));
   drawCell(30 + s, RectI(thumbEnd - right.x, y, right.x, right.y));
   const S32 middleStart = thumbStart + left.x;
   const S32 middleEnd = thumbEnd - right.x;
   // The middle is stretched along the bar to fill what the end pieces leave, and skipped when
   // they already meet.
   if (middleEnd > middleStart)
      drawCell(27 + s, RectI(middleStart, y, middleEnd - middleStart, cellSize(27 + s).y));

   const S32 rightEnd = o.x + mHTrackRect.point.x + mHTrackRect.extent.x - 1;
   if (rightEnd - thumbEnd > 0)
   {
      const S32 cell = pressed && mHitRegion == RightPage ? 34 : 33;
      drawCell(cell, RectI(thumbEnd, y, rightEnd - thumbEnd, cellSize(cell).y));
   }
   const S32 rightCell = pressed && mHitRegion == RightArrow ? 22 : 21;
   drawCell(rightCell, RectI(Point2I(rightEnd, y), cellSize(rightCell)));
}

// Fills the square where the two bars meet, to the right of the right arrow. In the 200x200
// example that is at (183, 182).
void GuiScrollCtrl::drawScrollCorner(const Point2I& o)
{
   if (!mBitmapBounds)
      return;
   drawCell(36, RectI(Point2I(o.x + mRightArrowRect.point.x + mRightArrowRect.extent.x, o.y + mRightArrowRect.point.y),
                      cellSize(36)));
}

// ---- Script methods ----

ConsoleMethod(GuiScrollCtrl, scrollToTop, void, 2, 2, "() - scrolls the scroll control to the top of the child content area.")
{
   object->scrollTo(0, 0);
}

ConsoleMethod(GuiScrollCtrl, scrollToBottom, void, 2, 2,
              "() - scrolls the scroll control to the bottom of the child content area.")
{
   // Relies on the clamp in scrollTo to turn the largest value into the real end; the horizontal
   // position returns to 0.
   object->scrollTo(0, 0x7fffffff);
}

ConsoleMethod(GuiScrollCtrl, setScrollPosition, void, 4, 4, "(x, y) - scrolls the scroll control to the specified position.")
{
   // Values outside the range are accepted and end at the nearest limit.
   object->scrollTo(readPixel(argv[2]), readPixel(argv[3]));
}

ConsoleMethod(GuiScrollCtrl, getScrollPositionX, S32, 2, 2, "() - get the current x scroll position of the scroll control.")
{
   return object->getScrollPosition().x;
}

ConsoleMethod(GuiScrollCtrl, getScrollPositionY, S32, 2, 2, "() - get the current y scroll position of the scroll control.")
{
   return object->getScrollPosition().y;
}
