// GuiFrameSetCtrl: a grid of frames with draggable dividers.
#include "gui/containers/guiFrameSetCtrl.h"

#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "console/numberText.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiCoordinateValidator.h"
#include "gui/core/guiCoordinates.h"
#include "gui/core/guiProfiles.h"
#include "math/mathPixel.h"
#include "ygl/dgl.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Divides its area into a grid given by two offset lists and places the children in the cells row
// by row. Waking, resizing, dragging, adding a child while awake and the script calls that change
// the grid all end in computeSizes, which turns the offsets into child rectangles. Offset 0
// belongs to the left or top edge, so dividers start at index 1 and fill the border pixels just
// before their offset. A press stores the divider hit and where it was grabbed, and drags move
// that offset until endDrag clears the state. Frame details live in a list of their own, keyed by
// child, which addObject and removeObject keep in step.
IMPLEMENT_CONOBJECT(GuiFrameSetCtrl);

namespace {

const EnumTable::Entry gBarModeEntries[] = {
   {GuiFrameSetCtrl::AlwaysOn, "alwaysOn"},
   {GuiFrameSetCtrl::AlwaysOff, "alwaysOff"},
   {GuiFrameSetCtrl::Dynamic, "dynamic"},
};
// The count has to match gBarModeEntries, which setBarMode also walks to read script arguments.
const EnumTable gBarModeTable(3, gBarModeEntries);

}  // namespace

GuiFrameSetCtrl::GuiFrameSetCtrl()
   : mAutoBalance(false),
     mFudgeFactor(0),
     mCurHitRegion(None),
     mLocOnDivider(0, 0),
     mCurVerticalHit(-1),
     mCurHorizontalHit(-1)
{
   // One column and one row at offset 0 make a single frame that covers the whole control.
   mColumnOffsets.push_back(0);
   mRowOffsets.push_back(0);
   initCursors();
}

void GuiFrameSetCtrl::initPersistFields()
{
   Parent::initPersistFields();
   // Offsets and widths are coordinates: kept where sums of them cannot overflow.
   addFieldV("columns", TypeS32Vector, FIELD_OFFSET(GuiFrameSetCtrl, mColumnOffsets),
             GuiCoordinateValidator::wholeList());
   addFieldV("rows", TypeS32Vector, FIELD_OFFSET(GuiFrameSetCtrl, mRowOffsets), GuiCoordinateValidator::wholeList());
   addFieldV("borderWidth", TypeS32, FIELD_OFFSET(GuiFrameSetCtrl, mFramesetDetails.mBorderWidth),
             GuiCoordinateValidator::whole());
   addField("borderColor", TypeColorI, FIELD_OFFSET(GuiFrameSetCtrl, mFramesetDetails.mBorderColor));
   addField("borderEnable", TypeEnum, FIELD_OFFSET(GuiFrameSetCtrl, mFramesetDetails.mBorderEnable), 1,
            &gBarModeTable);
   addField("borderMovable", TypeEnum, FIELD_OFFSET(GuiFrameSetCtrl, mFramesetDetails.mBorderMovable), 1,
            &gBarModeTable);
   addField("autoBalance", TypeBool, FIELD_OFFSET(GuiFrameSetCtrl, mAutoBalance));
   addFieldV("fudgeFactor", TypeS32, FIELD_OFFSET(GuiFrameSetCtrl, mFudgeFactor), GuiCoordinateValidator::whole());
}

bool GuiFrameSetCtrl::initCursors()
{
   SimObjectPtr<GuiCursor>* slots[] = {&mMoveCursor, &mUpDownCursor, &mLeftRightCursor, &mDefaultCursor};
   const char* names[] = {"MoveCursor", "UpDownCursor", "LeftRightCursor", "DefaultCursor"};
   bool missing = false;
   // Looks up the empty slots alone, so getCursor can call this repeatedly: a cursor defined after
   // the constructor ran is found on a later call. The result is true once all four are present.
   for (U32 i = 0; i < 4; i++)
      if (!*slots[i])
      {
         *slots[i] = dynamic_cast<GuiCursor*>(Sim::findObject(names[i]));
         missing = missing || !*slots[i];
      }
   return !missing;
}

// ---- Frames ----

GuiFrameSetCtrl::FrameDetail* GuiFrameSetCtrl::detailOf(SimObject* child)
{
   // The pointer returned lies inside mFrameDetails, so it must not be kept across adding or
   // removing a child.
   for (auto& entry : mFrameDetails)
      if (entry.first == child)
         return &entry.second;
   return nullptr;
}

bool GuiFrameSetCtrl::findFrame(S32 index, GuiControl*& control, FrameDetail*& detail)
{
   control = nullptr;
   detail = nullptr;
   if (index < 0 || U32(index) >= size())
      return false;
   // The index is the position in the child list, which is row * columns + column. control may be
   // set even when the result is false, as for a child without a detail entry, so callers have to
   // test the result.
   control = dynamic_cast<GuiControl*>(at(U32(index)));
   detail = control ? detailOf(control) : nullptr;
   return control && detail;
}

void GuiFrameSetCtrl::addObject(SimObject* object)
{
   Hold self(this);
   Parent::addObject(object);
   // Adding can lead to this control being removed, or to the object ending up in another group.
   // In either case no detail may be stored for it here.
   if (self.removed() || !object || object->getGroup() != this)
      return;
   GuiControl* control = dynamic_cast<GuiControl*>(object);
   if (!control)
      return;
   FrameDetail detail;
   detail.mMinExtent = control->getMinExtent();
   // Adding a child again resets its entry instead of making a second one. computeSizes compares
   // the number of entries with the number of cells, so duplicates would upset that test.
   if (FrameDetail* held = detailOf(object))
      *held = detail;
   else
      mFrameDetails.emplace_back(object, detail);
   if (mAwake)
      computeSizes(false);
}

void GuiFrameSetCtrl::removeObject(SimObject* object)
{
   // The entry goes first, so that nothing run by the base call can still find a detail for the
   // leaving child.
   mFrameDetails.erase(std::remove_if(mFrameDetails.begin(), mFrameDetails.end(),
                                      [object](const auto& entry) { return entry.first == object; }),
                       mFrameDetails.end());
   Parent::removeObject(object);
}

// ---- Layout ----

void GuiFrameSetCtrl::clampOffsets(Vector<S32>& offsets, bool column)
{
   const S32 count = S32(offsets.size());
   const S32 columns = S32(mColumnOffsets.size());
   S32 limit = column ? mBounds.extent.x : mBounds.extent.y;
   // Works from the far edge inwards, each moved offset becoming the limit for the one before it.
   // With an extent of 300, offsets 0, 100, 280 and minimums of 50, the last exceeds by 30 and
   // moves to 250; 100 then fits below 250 and the walk stops.
   for (S32 i = count - 1; i >= 0; i--)
   {
      GuiControl* control;
      FrameDetail* detail;
      // Row 0 of a column, or the first frame of a row.
      const S32 frame = column ? i : i * columns;
      // A cell without a frame needs no room, but its offset is still kept within the limit.
      S32 minimum = 0;
      if (findFrame(frame, control, detail))
         minimum = column ? detail->mMinExtent.x : detail->mMinExtent.y;
      const S32 excess = minimum + offsets[U32(i)] - limit;
      if (excess <= 0)
         break;
      offsets[U32(i)] -= excess;
      limit = offsets[U32(i)];
   }
}

void GuiFrameSetCtrl::computeSizes(bool balance)
{
   const S32 columns = S32(mColumnOffsets.size());
   const S32 rows = S32(mRowOffsets.size());
   const S32 border = mFramesetDetails.mBorderWidth;
   const Point2I extent = mBounds.extent;

   if (balance)
   {
      if (columns > 0 && rows > 0)
      {
         // The borders are taken off before dividing and added back for each step. An extent of
         // 310 with three columns and a border of 5 leaves 300, giving offsets 0, 105 and 210 and
         // three frames 100 wide. The old offsets play no part.
         const F32 width = F32(extent.x - (columns - 1) * border);
         const F32 height = F32(extent.y - (rows - 1) * border);
         for (S32 i = 0; i < columns; i++)
            mColumnOffsets[U32(i)] = toPixel(F32(i) * (width / F32(columns) + F32(border)));
         for (S32 i = 0; i < rows; i++)
            mRowOffsets[U32(i)] = toPixel(F32(i) * (height / F32(rows) + F32(border)));
      }
   }
   else if (columns * rows == S32(mFrameDetails.size()))
   {
      // Minimum sizes are applied here only when the number of frames equals the number of cells;
      // a partly filled or overfull grid keeps its offsets as they are.
      clampOffsets(mColumnOffsets, true);
      clampOffsets(mRowOffsets, false);
   }

   // Children resized below may run scripts that change the child list: walk a snapshot.
   Hold self(this);
   ChildSnapshot children(this);

   S32 column = 0;
   S32 row = 0;
   for (U32 i = 0; i < children.size(); i++)
   {
      // An entry that is null or has left this set is skipped without using up a cell, so the
      // children after it move up by one.
      GuiControl* child = children[i];
      if (!child || child->getGroup() != this)
         continue;
      // Children beyond the last cell, or all of them when there are no columns, are put with
      // their corner at the extent, just outside the visible area, at 64x64.
      if (columns > 0 && row < rows)
      {
         const S32 left = mColumnOffsets[U32(column)];
         const S32 top = mRowOffsets[U32(row)];
         // A frame ends one border width before the next offset, and the last one runs to the
         // edge. With an extent of 300, offsets 0 and 100 and a border of 4, the frames span 0 to
         // 96 and 100 to 300.
         const S32 right = column == columns - 1 ? extent.x : mColumnOffsets[U32(column + 1)] - border;
         const S32 bottom = row == rows - 1 ? extent.y : mRowOffsets[U32(row + 1)] - border;
         child->resize(Point2I(left, top), Point2I(right - left, bottom - top));
      }
      else
         child->resize(extent, Point2I(64, 64));
      // Resizing a child can run scripts that remove this control, after which no member may be
      // touched.
      if (self.removed())
         return;
      if (columns > 0 && ++column == columns)
      {
         column = 0;
         row++;
      }
   }
}

void GuiFrameSetCtrl::layoutOnResize(const ResizeInfo& info)
{
   Parent::layoutOnResize(info);
   const Point2I& oldExtent = info.oldBounds.extent;
   const Point2I& newExtent = mBounds.extent;
   if (mAutoBalance)
   {
      // Offsets keep their proportion: going from 400 to 600 moves 100 to 150. An old extent of 0
      // has no proportion to keep and would divide by zero. Index 0 is left out because it marks
      // the edge.
      if (oldExtent.x > 0)
         for (U32 i = 1; i < mColumnOffsets.size(); i++)
            mColumnOffsets[i] = toPixel(F32(mColumnOffsets[i]) * (F32(newExtent.x) / F32(oldExtent.x)));
      if (oldExtent.y > 0)
         for (U32 i = 1; i < mRowOffsets.size(); i++)
            mRowOffsets[i] = toPixel(F32(mRowOffsets[i]) * (F32(newExtent.y) / F32(oldExtent.y)));
   }
   // With mAutoBalance the scaled offsets stay and are at most clamped. Without it a resize
   // spreads the dividers evenly, replacing positions set by dragging or by script.
   computeSizes(!mAutoBalance);
}

bool GuiFrameSetCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   // Children added while asleep were not laid out by addObject, so it happens here.
   computeSizes(false);
   return true;
}

// ---- Mouse ----

GuiFrameSetCtrl::Region GuiFrameSetCtrl::hitTest(const Point2I& p, S32* column, S32* row, Point2I* grab) const
{
   const S32 border = mFramesetDetails.mBorderWidth;
   const Point2I extent = mBounds.extent;
   S32 hitColumn = -1;
   S32 hitRow = -1;
   // A divider covers the border pixels before its offset, the offset itself excluded: offset 100
   // with a border of 4 is hit from 96 to 99. The grab distance is therefore negative, -3 for a
   // press at 97, and is written just for the axis that was hit.
   if (p.y >= 0 && p.y < extent.y)
      for (U32 i = 1; i < mColumnOffsets.size() && hitColumn < 0; i++)
         if (p.x >= mColumnOffsets[i] - border && p.x < mColumnOffsets[i])
         {
            hitColumn = S32(i);
            if (grab)
               grab->x = p.x - mColumnOffsets[i];
         }
   if (p.x >= 0 && p.x < extent.x)
      for (U32 i = 1; i < mRowOffsets.size() && hitRow < 0; i++)
         if (p.y >= mRowOffsets[i] - border && p.y < mRowOffsets[i])
         {
            hitRow = S32(i);
            if (grab)
               grab->y = p.y - mRowOffsets[i];
         }
   if (column)
      *column = hitColumn;
   if (row)
      *row = hitRow;
   if (hitColumn >= 0 && hitRow >= 0)
      return DividerCrossing;
   if (hitColumn >= 0)
      return VerticalDivider;
   if (hitRow >= 0)
      return HorizontalDivider;
   return None;
}

GuiFrameSetCtrl::Region GuiFrameSetCtrl::findHitRegion(const Point2I& point)
{
   // Stores the hit for the drag that follows. getCursor calls hitTest directly instead, so
   // working out a cursor leaves a drag's state alone.
   mCurHitRegion = hitTest(point, &mCurVerticalHit, &mCurHorizontalHit, &mLocOnDivider);
   return mCurHitRegion;
}

bool GuiFrameSetCtrl::barsOff() const
{
   // These are the settings of the whole set, where Dynamic counts as on. Locks on single frames
   // are checked in dividerBlocked.
   return mFramesetDetails.mBorderEnable == AlwaysOff || mFramesetDetails.mBorderMovable == AlwaysOff;
}

void GuiFrameSetCtrl::onMouseDown(const GuiEvent& event)
{
   if (barsOff())
      return;
   if (findHitRegion(globalToLocalCoord(event.mousePoint)) == None)
      return;
   // Taking the mouse lock and the first responder can run other code that removes this control,
   // hence the test after each.
   Hold self(this);
   lockMouse();
   if (self.removed())
      return;
   setFirstResponder();
   if (!self.removed())
      setUpdate();
}

void GuiFrameSetCtrl::endDrag()
{
   // Cleared before the mouse is unlocked, so code run by the unlock already finds no drag in
   // progress.
   mCurHitRegion = None;
   mCurVerticalHit = -1;
   mCurHorizontalHit = -1;
   if (GuiCanvas* root = getRoot())
      root->mouseUnlock(this);
   setUpdate();
}

void GuiFrameSetCtrl::onMouseUp(const GuiEvent&)
{
   // A release without a drag leaves the mouse lock alone, since this control did not take it.
   if (mCurHitRegion != None)
      endDrag();
}

bool GuiFrameSetCtrl::dividerBlocked(bool column, S32 index)
{
   // Missing frames (fewer children than the grid holds) count as free.
   const S32 columns = S32(mColumnOffsets.size());
   const S32 rows = S32(mRowOffsets.size());
   auto blocked = [this](S32 frame) {
      GuiControl* control;
      FrameDetail* detail;
      return findFrame(frame, control, detail) && detail->mBorderMovable == AlwaysOff;
   };
   // A divider runs across the whole grid, so one locked frame on either side of it locks all of
   // it. In a grid of three columns and two rows, column divider 1 touches frames 0, 1, 3 and 4,
   // and row divider 1 touches all six.
   if (column)
   {
      for (S32 r = 0; r < rows; r++)
         if (blocked(r * columns + index - 1) || blocked(r * columns + index))
            return true;
   }
   else
   {
      for (S32 c = 0; c < columns; c++)
         if (blocked((index - 1) * columns + c) || blocked(index * columns + c))
            return true;
   }
   return false;
}

void GuiFrameSetCtrl::dividerLimits(bool column, S32 index, S32& lower, S32& upper)
{
   const Vector<S32>& offsets = column ? mColumnOffsets : mRowOffsets;
   const S32 border = mFramesetDetails.mBorderWidth;
   const S32 count = S32(offsets.size());
   const S32 columns = S32(mColumnOffsets.size());
   const S32 rows = S32(mRowOffsets.size());
   // Without minimum sizes a divider can go as far as leaves the frames beside it a size of 0.
   // Divider 1 counts from the edge, and the last one has the extent as its upper bound.
   const S32 baseLower = index == 1 ? border : offsets[U32(index - 1)] + border;
   const S32 baseUpper = index == count - 1 ? (column ? mBounds.extent.x : mBounds.extent.y)
                                            : offsets[U32(index + 1)] - border;
   lower = baseLower;
   upper = baseUpper;
   const S32 others = column ? rows : columns;
   // The largest minimum along the divider decides on each side. With offsets 0, 100, 200, a
   // border of 4 and minimums of 30, divider 1 may go from 4 + 30 = 34 to 196 - 30 = 166, and at
   // both ends the tighter frame is exactly 30 wide.
   for (S32 k = 0; k < others; k++)
   {
      GuiControl* control;
      FrameDetail* detail;
      const S32 before = column ? k * columns + index - 1 : (index - 1) * columns + k;
      const S32 after = column ? k * columns + index : index * columns + k;
      if (findFrame(before, control, detail))
         lower = std::max(lower, baseLower + (column ? detail->mMinExtent.x : detail->mMinExtent.y));
      if (findFrame(after, control, detail))
         upper = std::min(upper, baseUpper - (column ? detail->mMinExtent.x : detail->mMinExtent.y));
   }
}

void GuiFrameSetCtrl::onMouseDragged(const GuiEvent& event)
{
   if (mCurHitRegion == None)
      return;
   // Checked again on each drag event, so a frame locked by script during the drag takes effect at
   // once.
   const bool columnBlocked = mCurVerticalHit >= 0 && dividerBlocked(true, mCurVerticalHit);
   const bool rowBlocked = mCurHorizontalHit >= 0 && dividerBlocked(false, mCurHorizontalHit);
   if (mCurHitRegion == DividerCrossing)
   {
      if (columnBlocked && rowBlocked)
         return endDrag();
      if (columnBlocked)
      {
         // A crossing with one locked direction carries on as a plain divider in the other
         // direction for the rest of the drag.
         mCurHitRegion = HorizontalDivider;
         mCurVerticalHit = -1;
      }
      else if (rowBlocked)
      {
         mCurHitRegion = VerticalDivider;
         mCurHorizontalHit = -1;
      }
   }
   else if ((mCurHitRegion == VerticalDivider && columnBlocked) ||
            (mCurHitRegion == HorizontalDivider && rowBlocked))
      return endDrag();

   const Point2I p = globalToLocalCoord(event.mousePoint);
   S32 lower;
   S32 upper;
   // Script may have removed columns since the press, so the index is checked against the current
   // list.
   if (mCurVerticalHit >= 0 && U32(mCurVerticalHit) < mColumnOffsets.size())
   {
      dividerLimits(true, mCurVerticalHit, lower, upper);
      // Taking off the grab distance keeps the divider under the pointer: grabbed at 97 with
      // offset 100, the distance is -3, and a pointer at 147 gives 150. If the minimums leave no
      // room and lower exceeds upper, upper wins.
      mColumnOffsets[U32(mCurVerticalHit)] = std::min(std::max(p.x - mLocOnDivider.x, lower), upper);
   }
   if (mCurHorizontalHit >= 0 && U32(mCurHorizontalHit) < mRowOffsets.size())
   {
      dividerLimits(false, mCurHorizontalHit, lower, upper);
      mRowOffsets[U32(mCurHorizontalHit)] = std::min(std::max(p.y - mLocOnDivider.y, lower), upper);
   }
   computeSizes(false);
}

void GuiFrameSetCtrl::onMouseEnter(const GuiEvent& event)
{
   GuiControl::onMouseMove(event);
}

void GuiFrameSetCtrl::onMouseLeave(const GuiEvent& event)
{
   GuiControl::onMouseMove(event);
}

void GuiFrameSetCtrl::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent)
{
   showCursor = true;
   // Here the caller's cursor is left as it was. One missing cursor of the four is enough for
   // that.
   if (barsOff() || !initCursors())
      return;
   switch (hitTest(globalToLocalCoord(lastEvent.mousePoint), nullptr, nullptr, nullptr))
   {
   case VerticalDivider:
      cursor = mLeftRightCursor;
      break;
   case HorizontalDivider:
      cursor = mUpDownCursor;
      break;
   case DividerCrossing:
      cursor = mMoveCursor;
      break;
   default:
      cursor = nullptr;
      break;
   }
}

// ---- Drawing ----

void GuiFrameSetCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   const Point2I extent = mBounds.extent;
   GuiControlProfile* profile = mProfile;
   if (profile && profile->mOpaque)
      drawFilledRect(RectI(offset, extent), profile->mFillColor);

   // Dynamic draws the bars just as AlwaysOn does; AlwaysOff alone hides them.
   if (mFramesetDetails.mBorderEnable != AlwaysOff)
   {
      const S32 border = mFramesetDetails.mBorderWidth;
      const ColorI& color = mFramesetDetails.mBorderColor;
      // Fills the same strip that hitTest reacts to. mFudgeFactor shortens the bar at both ends: 5
      // in a height of 300 draws it from 5 to 295.
      for (U32 i = 1; i < mColumnOffsets.size(); i++)
         drawFilledRectFromCorners(Point2I(offset.x + mColumnOffsets[i] - border, offset.y + mFudgeFactor), color,
                                   Point2I(offset.x + mColumnOffsets[i], offset.y + extent.y - mFudgeFactor));
      for (U32 i = 1; i < mRowOffsets.size(); i++)
         drawFilledRectFromCorners(Point2I(offset.x + mFudgeFactor, offset.y + mRowOffsets[i] - border), color,
                                   Point2I(offset.x + extent.x - mFudgeFactor, offset.y + mRowOffsets[i]));
   }

   if (profile && profile->mBorder)
      drawRectOutlineFromCorners(offset, profile->mBorderColor,
                                 Point2I(offset.x + extent.x - 1, offset.y + extent.y - 1));
   // Children come last and so cover the fill, bars and outline wherever they overlap them.
   renderChildControls(offset, updateRect);
}

// ---- Script methods ----

namespace {

void setBarMode(GuiFrameSetCtrl* object, S32 argc, const char** argv, bool movable)
{
   GuiControl* control;
   GuiFrameSetCtrl::FrameDetail* detail;
   if (!object->findFrame(scriptWholeNumber(argv[2]), control, detail))
      return;
   S32& mode = movable ? detail->mBorderMovable : detail->mBorderEnable;
   // argc counts the method name and the object too, so 3 means that just the index was given, and
   // the mode goes back to Dynamic.
   if (argc < 4)
   {
      mode = GuiFrameSetCtrl::Dynamic;
      return;
   }
   // The label must match exactly, case included. An unknown one leaves the mode unchanged.
   for (const EnumTable::Entry& entry : gBarModeEntries)
      if (std::strcmp(argv[3], entry.label) == 0)
         mode = entry.value;
}

S32 getOffset(Vector<S32>& offsets, const char* index, const char* error)
{
   const S32 i = scriptWholeNumber(index);
   // The 0 returned for a bad index is also a valid offset, so a script can tell the two apart
   // only by the console error.
   if (i < 0 || U32(i) >= offsets.size())
   {
      Con::errorf("%s", error);
      return 0;
   }
   return offsets[U32(i)];
}

void setOffset(GuiFrameSetCtrl* object, Vector<S32>& offsets, const char* index, const char* value,
               const char* rangeError, const char* offsetError)
{
   const S32 i = scriptWholeNumber(index);
   const S32 offset = readPixel(value);
   if (i < 0 || U32(i) >= offsets.size())
   {
      Con::errorf("%s", rangeError);
      return;
   }
   // An offset may equal its neighbours but not pass them: with 0, 100, 200, index 1 takes 0 to
   // 200. The first and last entries have one neighbour to respect. Border width and minimum sizes
   // are not part of this test, unlike in a drag.
   if ((i > 0 && offset < offsets[U32(i - 1)]) || (U32(i) + 1 < offsets.size() && offset > offsets[U32(i + 1)]))
   {
      Con::errorf("%s", offsetError);
      return;
   }
   offsets[U32(i)] = offset;
   // May still move the new offset inwards, when the frames fill the grid and their minimum sizes
   // need the room.
   object->computeSizes(false);
}

}  // namespace

ConsoleMethod(GuiFrameSetCtrl, frameBorder, void, 3, 4, "(int index, bool enable=true)")
{
   setBarMode(object, argc, argv, false);
}

ConsoleMethod(GuiFrameSetCtrl, frameMovable, void, 3, 4, "(int index, bool enable=true)")
{
   setBarMode(object, argc, argv, true);
}

ConsoleMethod(GuiFrameSetCtrl, frameMinExtent, void, 5, 5, "(int index, int w, int h)")
{
   GuiControl* control;
   GuiFrameSetCtrl::FrameDetail* detail;
   // Replaces the minimum copied from the control in addObject, with negative values raised to 0.
   // Nothing is laid out here, so it counts from the next layout or drag.
   if (object->findFrame(scriptWholeNumber(argv[2]), control, detail))
      detail->mMinExtent.set(std::max(0, readPixel(argv[3])), std::max(0, readPixel(argv[4])));
}

ConsoleMethod(GuiFrameSetCtrl, addColumn, void, 2, 2, "() Adds a column and spreads the columns evenly.")
{
   // The 0 is a placeholder that the even spread overwrites, provided there is at least one row.
   // Children flow into the wider rows: going from two columns to three, child 2 moves from the
   // start of row 1 to the end of row 0.
   object->columnOffsets().push_back(0);
   object->computeSizes(true);
}

ConsoleMethod(GuiFrameSetCtrl, addRow, void, 2, 2, "() Adds a row and spreads the rows evenly.")
{
   // The column count is unchanged, so children already in a cell keep their row and column, and
   // any beyond the grid move into the new row.
   object->rowOffsets().push_back(0);
   object->computeSizes(true);
}

ConsoleMethod(GuiFrameSetCtrl, removeColumn, void, 2, 2, "() Removes the last column.")
{
   Vector<S32>& offsets = object->columnOffsets();
   if (offsets.empty())
   {
      Con::errorf("No columns exist to remove");
      return;
   }
   // The last remaining column can go too. With none left, computeSizes puts all the children
   // outside the visible area until a column is added.
   offsets.pop_back();
   object->computeSizes(true);
}

ConsoleMethod(GuiFrameSetCtrl, removeRow, void, 2, 2, "() Removes the last row.")
{
   Vector<S32>& offsets = object->rowOffsets();
   if (offsets.empty())
   {
      Con::errorf("No rows exist to remove");
      return;
   }
   // Children are not removed with their row. Those left without a cell are placed outside the
   // visible area and return when a row is added again.
   offsets.pop_back();
   object->computeSizes(true);
}

ConsoleMethod(GuiFrameSetCtrl, getColumnCount, S32, 2, 2, "() The number of columns.")
{
   return S32(object->columnOffsets().size());
}

ConsoleMethod(GuiFrameSetCtrl, getRowCount, S32, 2, 2, "() The number of rows.")
{
   return S32(object->rowOffsets().size());
}

ConsoleMethod(GuiFrameSetCtrl, getColumnOffset, S32, 3, 3, "(int index)")
{
   return getOffset(object->columnOffsets(), argv[2], "Column index out of range");
}

ConsoleMethod(GuiFrameSetCtrl, getRowOffset, S32, 3, 3, "(int index)")
{
   return getOffset(object->rowOffsets(), argv[2], "Row index out of range");
}

ConsoleMethod(GuiFrameSetCtrl, setColumnOffset, void, 4, 4, "(int index, int offset)")
{
   setOffset(object, object->columnOffsets(), argv[2], argv[3], "Column index out of range", "Invalid column offset");
}

ConsoleMethod(GuiFrameSetCtrl, setRowOffset, void, 4, 4, "(int index, int offset)")
{
   setOffset(object, object->rowOffsets(), argv[2], argv[3], "Row index out of range", "Invalid row offset");
}
