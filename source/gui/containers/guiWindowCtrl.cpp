// GuiWindowCtrl: moving, resizing, minimising and maximising a window, its tab cycle and
// its frame.
#include "gui/containers/guiWindowCtrl.h"

#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "console/objects/simManager.h"
#include "gui/core/guiWakeFailure.h"
#include "platform/stringTable.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiDefaultControlRender.h"
#include "gui/core/guiProfiles.h"
#include "math/mathTypes.h"
#include "platform/event.h"
#include "platform/platformInput.h"
#include "ygl/dgl.h"

#include <algorithm>

// Turns presses on a window's title bar, buttons and right or bottom edge into moves, resizes and
// state changes, and draws its frame from bitmap cells. onMouseDown decides what a press means and
// records it in flags, onMouseDragged works from the bounds saved at the press, and onMouseUp
// clears the flags and runs the button's action. mStandardBounds keeps the normal bounds while the
// window is minimised or maximised, two states that exclude each other. Button placement and
// drawing need the cells that onWake copies into mCells.
IMPLEMENT_CONOBJECT(GuiWindowCtrl);

namespace {

const U8 CtrlBits = InputModLeftControl | InputModRightControl;

/// Cells of the bitmap array.
enum WindowCell : U32
{
   // Button cells are three apart, and renderButtons takes the cell after the first for the
   // pressed look: 0 is the close button, 1 the same button held down.
   CellClose = 0,
   CellMaximize = 3,
   CellRestore = 6,
   CellMinimize = 9,
   // Each focus state has three cells in a row, top left, top right and top, so 12 to 14 are
   // focused and 15 to 17 unfocused. renderFrame relies on that order.
   CellTopLeftFocused = 12,
   CellTopLeftUnfocused = 15,
   CellLeft = 18,
   CellRight = 19,
   CellBottomLeft = 20,
   CellBottom = 21,
   CellBottomRight = 22,
};

GuiWindowCtrl* windowAt(GuiControl* parent, U32 index)
{
   // Gives null for a child that is not a window, so callers must test the result.
   return dynamic_cast<GuiWindowCtrl*>(parent->at(index));
}

}  // namespace

GuiWindowCtrl::GuiWindowCtrl()
   : mResizeWidth(true),
     mResizeHeight(true),
     mCanMove(true),
     mCanClose(true),
     mCanMinimize(true),
     mCanMaximize(true),
     mPressClose(false),
     mPressMinimize(false),
     mPressMaximize(false),
     mMinSize(50, 50),
     mCloseCommand(StringTable->insert("")),
     mTitleHeight(20),
     mResizeRightWidth(10),
     mResizeBottomHeight(10),
     mMouseMovingWin(false),
     mMouseResizeWidth(false),
     mMouseResizeHeight(false),
     mMinimized(false),
     mMaximized(false),
     mMouseDownPosition(0, 0),
     mOrigBounds(0, 0, 0, 0),
     mStandardBounds(0, 0, 0, 0),
     mCloseButton(80, 2, 16, 16),
     mMinimizeButton(44, 2, 16, 16),
     mMaximizeButton(62, 2, 16, 16),
     mMinimizeIndex(-1),
     mTabIndex(-1),
     mChildrenHeld(false),
     mChildrenExtent(0, 0)
{
   mBounds.extent.set(100, 200);
   mActive = true;
}

GuiWindowCtrl::~GuiWindowCtrl()
{
   mTextureHandle = nullptr;
}

void GuiWindowCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("resizeWidth", TypeBool, FIELD_OFFSET(GuiWindowCtrl, mResizeWidth));
   addField("resizeHeight", TypeBool, FIELD_OFFSET(GuiWindowCtrl, mResizeHeight));
   addField("canMove", TypeBool, FIELD_OFFSET(GuiWindowCtrl, mCanMove));
   addField("canClose", TypeBool, FIELD_OFFSET(GuiWindowCtrl, mCanClose));
   addField("canMinimize", TypeBool, FIELD_OFFSET(GuiWindowCtrl, mCanMinimize));
   addField("canMaximize", TypeBool, FIELD_OFFSET(GuiWindowCtrl, mCanMaximize));
   addFieldV("minSize", TypePoint2I, FIELD_OFFSET(GuiWindowCtrl, mMinSize), GuiCoordinateValidator::point());
   // Script text: keeps its letter case.
   addField("closeCommand", TypeCaseString, FIELD_OFFSET(GuiWindowCtrl, mCloseCommand));
}

// ---- Life cycle ----

bool GuiWindowCtrl::onWake()
{
   if (!Parent::onWake())
      return false;
   GuiControlProfile* profile = mProfile;
   if (!profile)
      return false;
   mTextureHandle = profile->mTextureHandle;
   if (const S32 cells = profile->constructBitmapArray(); cells < S32(RequiredCells))
      return GuiWakeFailure::forCells(profile, cells, S32(RequiredCells));
   // The rectangles are copied only once there are enough of them. Later code tests the size of
   // mCells to know whether it may index the cells by name.
   mCells.assign(profile->mBitmapArrayRects.begin(), profile->mBitmapArrayRects.end());
   // A close cell 16 high gives a title bar of 20 and resize margins of 10, the same as the
   // constructor's defaults.
   mTitleHeight = mCells[CellClose].extent.y + 4;
   mResizeRightWidth = mTitleHeight / 2;
   mResizeBottomHeight = mTitleHeight / 2;
   positionButtons();

   // The index is the number of earlier sibling windows that have a first responder, and a window
   // without one stays at -1. If the parent holds A with a responder, B without and then this
   // window, A counts and B does not, so the index is 1.
   mTabIndex = -1;
   GuiControl* parent = getParent();
   if (parent && mFirstResponder)
   {
      mTabIndex = 0;
      for (U32 i = 0; i < parent->size() && parent->at(i) != this; i++)
         if (GuiWindowCtrl* sibling = windowAt(parent, i); sibling && sibling->getFirstResponder())
            mTabIndex++;
   }
   return true;
}

void GuiWindowCtrl::onSleep()
{
   mTextureHandle = nullptr;
   Parent::onSleep();
}

// ---- Geometry ----

void GuiWindowCtrl::layoutOnResize(const ResizeInfo& info)
{
   Parent::layoutOnResize(info);
   // Squeezing the children into the minimised bar and back would lose their layout
   // wherever a minimum extent stopped them on the way down.
   if (mChildrenHeld && !mMinimized)
   {
      // Cleared before the children are resized, so a nested layout does not do the same step
      // again.
      mChildrenHeld = false;
      if (mChildrenExtent != mBounds.extent)
      {
         Hold self(this);
         resizeChildren(mChildrenExtent, mBounds.extent);
         if (self.removed())
            return;
      }
   }
   positionButtons();
}

void GuiWindowCtrl::positionButtons()
{
   GuiControlProfile* profile = mProfile;
   // Until the window is awake with its cells loaded, the button rectangles keep their present
   // values.
   if (mCells.size() < RequiredCells || !mAwake || !profile)
      return;
   const S32 w = mCells[CellClose].extent.x;
   const S32 h = mCells[CellClose].extent.y;
   const S32 y = profile->mTextOffset.y;
   S32 closeX, minimizeX, maximizeX;
   // A left-justified title puts the buttons at the right end, otherwise they start at the left.
   // With width 200, offset 5 and cells 16 wide, close is at 179, maximise at 161 and minimise at
   // 143; on the left the order is close 5, minimise 23, maximise 41.
   if (profile->mAlignment == GuiControlProfile::LeftJustify)
   {
      closeX = mBounds.extent.x - profile->mTextOffset.x - w;
      maximizeX = closeX - (w + 2);
      minimizeX = closeX - 2 * (w + 2);
   }
   else
   {
      closeX = profile->mTextOffset.x;
      minimizeX = closeX + (w + 2);
      maximizeX = closeX + 2 * (w + 2);
   }
   mCloseButton.set(closeX, y, w, h);
   mMinimizeButton.set(minimizeX, y, w, h);
   mMaximizeButton.set(maximizeX, y, w, h);
}

GuiControl* GuiWindowCtrl::findHitControl(const Point2I& point, S32 initialLayer)
{
   // The children keep their full-size layout while minimised, so they must not be found under the
   // small bar.
   if (mMinimized)
      return this;
   return Parent::findHitControl(point, initialLayer);
}

// ---- Mouse ----

void GuiWindowCtrl::onMouseDown(const GuiEvent& event)
{
   Hold self(this);
   setUpdate();
   // Drags are measured from these two values and not from the last step, so clamping at an edge
   // does not build up an error while the pointer goes on.
   mOrigBounds = mBounds;
   mMouseDownPosition = event.mousePoint;
   const Point2I p = globalToLocalCoord(event.mousePoint);

   if (GuiControl* parent = getParent())
   {
      parent->reOrder(this);
      if (self.removed())
         return;
   }
   if (GuiControl* remembered = mFirstResponder)
   {
      // Gives the focus back to the child that last had it in this window. Like the reordering
      // above, this may end with the window deleted.
      setFirstResponderChild(remembered);
      if (self.removed())
         return;
   }

   if (p.y < mTitleHeight)
   {
      mMouseResizeWidth = false;
      mMouseResizeHeight = false;
      // A button that is not allowed falls through to the last branch, so a press on it moves the
      // window if mCanMove is set.
      if (mCloseButton.pointInRect(p) && mCanClose)
         mPressClose = true;
      else if (mMaximizeButton.pointInRect(p) && mCanMaximize)
         mPressMaximize = true;
      else if (mMinimizeButton.pointInRect(p) && mCanMinimize)
         mPressMinimize = true;
      else
         mMouseMovingWin = mCanMove;
   }
   else
   {
      mMouseMovingWin = false;
      // With width 200 and a margin of 10, x from 191 on starts a width change. Width and height
      // are tested separately, so a press in the corner can set both.
      mMouseResizeWidth = mResizeWidth && p.x > mBounds.extent.x - mResizeRightWidth;
      mMouseResizeHeight = mResizeHeight && p.y > mBounds.extent.y - mResizeBottomHeight;
   }

   if (mMouseMovingWin || mMouseResizeWidth || mMouseResizeHeight || mPressClose || mPressMaximize ||
       mPressMinimize)
   {
      // With the mouse locked, drags and the release still reach this window after the pointer has
      // left it.
      lockMouse();
      return;
   }
   GuiControl* hit = findHitControl(p, -1);
   // Passing the event to the window itself would call this method again without end.
   if (hit && hit != this)
      hit->onMouseDown(event);
}

void GuiWindowCtrl::onMouseDragged(const GuiEvent& event)
{
   GuiCanvas* root = getRoot();
   if (!root)
      return;
   GuiControl* parent = getParent();
   const Point2I delta = event.mousePoint - mMouseDownPosition;
   RectI bounds = mBounds;
   if (mMouseMovingWin)
   {
      if (!parent)
         return;
      const Point2I& room = parent->getExtent();
      // A window 100 wide in a room of 640 keeps x between 0 and 540. The outer max lets 0 win
      // when the window is wider than its parent, so the top left corner stays in view.
      bounds.point.x = std::max(0, std::min(mOrigBounds.point.x + delta.x, room.x - mBounds.extent.x));
      bounds.point.y = std::max(0, std::min(mOrigBounds.point.y + delta.y, room.y - mBounds.extent.y));
   }
   else if (mPressClose || mPressMaximize || mPressMinimize)
   {
      // The redraw lets renderButtons switch between pressed and plain as the pointer enters or
      // leaves the button.
      setUpdate();
      return;
   }
   else
   {
      if (!parent || !(mMouseResizeWidth || mMouseResizeHeight))
         return;
      const Point2I& room = parent->getExtent();
      // The minimum size is applied after the parent's limit and so wins over it. From a width of
      // 200 with minimum 50 in a room of 640, dragging by 500 stops at 640 and by -180 stops at
      // 50.
      if (mMouseResizeWidth)
         bounds.extent.x =
            std::max(0, std::max(mMinSize.x, std::min(room.x, mOrigBounds.extent.x + delta.x)));
      if (mMouseResizeHeight)
         bounds.extent.y =
            std::max(0, std::max(mMinSize.y, std::min(room.y, mOrigBounds.extent.y + delta.y)));
   }
   // The area being left is marked before the resize, because afterwards mBounds no longer holds
   // it. The canvas region is given in global coordinates, hence the conversion.
   const Point2I oldPosition = parent ? parent->localToGlobalCoord(mBounds.point) : mBounds.point;
   root->addUpdateRegion(oldPosition, mBounds.extent);
   resize(bounds.point, bounds.extent);
}

// Pulls the saved position back inside a parent that may have shrunk, without changing the size. A
// saved x of 500 with width 300 in a room of 640 becomes 340; a window larger than the parent goes
// to 0.
RectI GuiWindowCtrl::restoredBounds(const GuiControl* parent) const
{
   const Point2I& room = parent->getExtent();
   const S32 x = std::max(0, std::min(room.x - mStandardBounds.extent.x, mStandardBounds.point.x));
   const S32 y = std::max(0, std::min(room.y - mStandardBounds.extent.y, mStandardBounds.point.y));
   return RectI(x, y, mStandardBounds.extent.x, mStandardBounds.extent.y);
}

void GuiWindowCtrl::toggleMaximize(GuiControl* parent)
{
   if (mMaximized)
   {
      const RectI bounds = restoredBounds(parent);
      resize(bounds.point, bounds.extent);
      mMaximized = false;
      return;
   }
   // A minimised window already has its normal bounds saved, and saving again would replace them
   // with those of the small bar. mMinimized must be cleared before the resize below, so that
   // layoutOnResize releases the held children.
   if (mMinimized)
   {
      mMinimized = false;
      mMinimizeIndex = -1;
   }
   else
      mStandardBounds = mBounds;
   resize(Point2I(0, 0), parent->getExtent());
   mMaximized = true;
}

// Finds the lowest slot not taken by a visible minimised sibling: with 0 and 2 in use the result
// is 1. When all are taken it returns MinimizeSlots, an index that the range test above the
// marking ignores for other windows.
S32 GuiWindowCtrl::freeMinimizeSlot(GuiControl* parent) const
{
   bool used[MinimizeSlots] = {};
   const U32 count = std::min<U32>(parent->size(), MinimizeSlots);
   for (U32 i = 0; i < count; i++)
   {
      GuiWindowCtrl* sibling = windowAt(parent, i);
      if (sibling && sibling->mMinimized && sibling->isVisible() && sibling->mMinimizeIndex >= 0 &&
          sibling->mMinimizeIndex < MinimizeSlots)
         used[sibling->mMinimizeIndex] = true;
   }
   S32 slot = 0;
   while (slot < MinimizeSlots && used[slot])
      slot++;
   return slot;
}

void GuiWindowCtrl::toggleMinimize(GuiControl* parent)
{
   if (mMinimized)
   {
      const RectI bounds = restoredBounds(parent);
      // layoutOnResize catches up the held children only when it sees this flag cleared, so it
      // must change before the resize.
      mMinimized = false;
      mMinimizeIndex = -1;
      resize(bounds.point, bounds.extent);
      return;
   }
   const Point2I& room = parent->getExtent();
   // A parent too small for one 100-pixel column or for the bar with its gap leaves the window as
   // it is.
   if (room.x < 100 || room.y < mTitleHeight + 3)
      return;
   // A maximised window keeps the bounds saved earlier, so restoring it from the bar gives the
   // normal size and not the maximised one.
   if (mMaximized)
      mMaximized = false;
   else
      mStandardBounds = mBounds;
   const S32 slot = freeMinimizeSlot(parent);
   // Slot columns at a 100-pixel pitch that stay inside the parent.
   const S32 columns = std::max(1, room.x / 100);
   // Slots fill from the bottom left, row by row upwards. In a room of 640 by 480 with a title
   // height of 20 there are 6 columns: slot 0 lies at (2, 456) and slot 7, the second of the
   // second row, at (102, 434).
   const Point2I position((slot % columns) * 100 + 2, room.y - (mTitleHeight + 2) * (slot / columns + 1) - 2);
   mMinimizeIndex = slot;
   mMinimized = true;
   // If the children are still held from before, the stored extent is the one they were last laid
   // out for and must not be overwritten. Both members have to be set before the resize below,
   // which runs the layout.
   if (!mChildrenHeld)
   {
      mChildrenHeld = true;
      mChildrenExtent = mBounds.extent;
   }
   resize(position, Point2I(98, mTitleHeight));
}

void GuiWindowCtrl::onMouseUp(const GuiEvent& event)
{
   const bool closing = mPressClose;
   const bool maximizing = mPressMaximize;
   const bool minimizing = mPressMinimize;
   // The flags are copied and cleared before anything else, so neither the close command nor a
   // return without a parent leaves a button pressed.
   mPressClose = mPressMaximize = mPressMinimize = false;
   if (GuiCanvas* root = getRoot())
      root->mouseUnlock(this);
   mMouseMovingWin = mMouseResizeWidth = mMouseResizeHeight = false;
   GuiControl* parent = getParent();
   if (!parent)
      return;
   const Point2I p = globalToLocalCoord(event.mousePoint);
   // A button acts only when the release falls on the one that was pressed, so dragging off it
   // cancels. The command may delete the window, and nothing touches a member after it.
   if (closing && mCloseButton.pointInRect(p))
      Con::evaluateInOwnFrame(mCloseCommand);
   else if (maximizing && mMaximizeButton.pointInRect(p))
      toggleMaximize(parent);
   else if (minimizing && mMinimizeButton.pointInRect(p))
      toggleMinimize(parent);
}

bool GuiWindowCtrl::initCursors()
{
   SimObjectPtr<GuiCursor>* slots[] = {&mDefaultCursor, &mLeftRightCursor, &mUpDownCursor, &mNWSECursor,
                                       &mNESWCursor};
   const char* names[] = {"DefaultCursor", "LeftRightCursor", "UpDownCursor", "NWSECursor", "NESWCursor"};
   bool missing = false;
   for (SimObjectPtr<GuiCursor>* slot : slots)
      missing = missing || !*slot;
   // One missing cursor causes all five to be looked up again, and the result is false until every
   // one is found.
   if (!missing)
      return true;
   for (U32 i = 0; i < 5; i++)
      *slots[i] = dynamic_cast<GuiCursor*>(Sim::findObject(names[i]));
   for (SimObjectPtr<GuiCursor>* slot : slots)
      if (!*slot)
         return false;
   return true;
}

void GuiWindowCtrl::getCursor(GuiCursor*& cursor, bool& showCursor, const GuiEvent& lastEvent)
{
   showCursor = true;
   // Without the full set, the cursor passed in by the caller is left unchanged.
   if (!initCursors())
      return;
   // The point and the window's position are both taken in the parent's coordinates.
   const GuiControl* parent = getParent();
   const Point2I q = parent ? parent->globalToLocalCoord(lastEvent.mousePoint) : lastEvent.mousePoint;
   const Point2I& pos = mBounds.point;
   const Point2I& ext = mBounds.extent;
   const bool inRight = q.x >= pos.x + ext.x - mResizeRightWidth && q.x < pos.x + ext.x && q.y >= pos.y &&
                        q.y < pos.y + ext.y;
   const bool inBottom = q.x >= pos.x && q.x < pos.x + ext.x && q.y >= pos.y + ext.y - mResizeBottomHeight &&
                         q.y < pos.y + ext.y;
   // The corner is tested first, as both edge tests hold there too. If only one direction may be
   // resized, the corner falls through to that edge's cursor.
   if (inRight && inBottom && mResizeWidth && mResizeHeight)
      cursor = mNWSECursor;
   else if (inBottom && mResizeHeight)
      cursor = mUpDownCursor;
   else if (inRight && mResizeWidth)
      cursor = mLeftRightCursor;
   else
      cursor = nullptr;
}

// ---- Tab order and keys ----

GuiControl* GuiWindowCtrl::findNextTabStop(GuiControl* curResponder, bool)
{
   return cycleTabStop(curResponder, true);
}

GuiControl* GuiWindowCtrl::findPrevTabStop(GuiControl* curResponder, bool)
{
   return cycleTabStop(curResponder, false);
}

void GuiWindowCtrl::selectWindow(GuiWindowCtrl* window)
{
   GuiControl* parent = getParent();
   if (!parent || !window)
      return;
   // Reordering may delete the target, so its responder is read only while it still exists.
   Hold target(window);
   parent->reOrder(window);
   if (!target.removed())
      if (GuiControl* remembered = window->getFirstResponder())
         window->setFirstResponderChild(remembered);
}

bool GuiWindowCtrl::onKeyDown(const GuiEvent& event)
{
   // A hidden, inactive or sleeping window reports the key as handled, so it goes no further.
   if (!mVisible || !mActive || !mAwake)
      return true;
   GuiControl* parent = getParent();
   if (event.keyCode == KeyTab && (event.modifier & CtrlBits) && parent)
   {
      GuiWindowCtrl* next = nullptr;
      GuiWindowCtrl* first = nullptr;
      // Looks for the window with the next index and remembers the one at 0 to wrap to: among 0, 1
      // and 2, the last finds no 3 and goes to 0. A window at -1 also goes to 0. If two windows
      // share an index, the earlier child is taken.
      for (U32 i = 0; i < parent->size(); i++)
         if (GuiWindowCtrl* sibling = windowAt(parent, i))
         {
            if (!next && sibling->mTabIndex == mTabIndex + 1)
               next = sibling;
            if (!first && sibling->mTabIndex == 0)
               first = sibling;
         }
      GuiWindowCtrl* target = next ? next : first;
      // No other window to go to: the key goes on to the parent.
      if (target && target != this)
      {
         selectWindow(target);
         return true;
      }
   }
   return Parent::onKeyDown(event);
}

// ---- Drawing ----

void GuiWindowCtrl::renderFrame(Point2I o, bool focused)
{
   GuiControlProfile* profile = mProfile;
   const Point2I& e = mBounds.extent;
   const U32 topLeftCell = focused ? CellTopLeftFocused : CellTopLeftUnfocused;
   const RectI& topLeft = mCells[topLeftCell];
   const RectI& topRight = mCells[topLeftCell + 1];
   const RectI& top = mCells[topLeftCell + 2];
   const RectI& left = mCells[CellLeft];
   const RectI& right = mCells[CellRight];
   const RectI& bottomLeft = mCells[CellBottomLeft];
   const RectI& bottom = mCells[CellBottom];
   const RectI& bottomRight = mCells[CellBottomRight];

   // The fill covers what the border leaves inside, so it is inset by the size of the side, top
   // and bottom cells.
   if (profile)
      drawFilledRect(RectI(o.x + left.extent.x, o.y + top.extent.y, e.x - left.extent.x - right.extent.x,
                           e.y - top.extent.y - bottom.extent.y),
                     profile->mFillColor);

   // The pieces carry no labels, so their place in this array is what tells the corners and edges
   // apart.
   const RectI* const pieces[BorderPieceCount] = {&topLeft, &topRight, &top,    &left,
                                                  &right,   &bottomLeft, &bottom, &bottomRight};
   renderEightPieceBorder(mTextureHandle, o, e, pieces);
}

void GuiWindowCtrl::renderTitle(Point2I o)
{
   GuiControlProfile* profile = mProfile;
   GFont* font = mFont.getPointer();
   if (!profile || !font)
      return;
   const S32 w = S32(font->getStrWidth(reinterpret_cast<const UTF8*>(mText)));
   const S32 room = mBounds.extent.x - mCells[CellLeft].extent.x - mCells[CellRight].extent.x;
   S32 shift = 0;
   // A title wider than the room between the side cells gets no shift and starts at the text
   // offset.
   if (w <= room)
   {
      if (profile->mAlignment == GuiControlProfile::RightJustify)
         shift = room - w;
      else if (profile->mAlignment == GuiControlProfile::CenterJustify)
         shift = (room - w) / 2;
   }
   setBitmapTint(profile->getFontColor(GuiControlProfile::ColorNormal));
   drawTextString(font, Point2I(o.x + shift + profile->mTextOffset.x, o.y + profile->mTextOffset.y),
                  reinterpret_cast<const UTF8*>(mText), profile->mFontColors);
}

void GuiWindowCtrl::renderButtons(Point2I o)
{
   GuiCanvas* root = getRoot();
   // Without a canvas the pointer is put at (-1, -1), outside the window.
   const Point2I pointer = root ? globalToLocalCoord(root->getCursorPos()) : Point2I(-1, -1);
   setBitmapModulation(ColorI(255, 255, 255, 255));
   auto button = [&](const RectI& where, U32 cell, bool pressed) {
      // The pressed cell shows only while the pointer is over the button, matching the rule by
      // which onMouseUp accepts the release.
      const U32 shown = pressed && where.pointInRect(pointer) ? cell + 1 : cell;
      drawBitmapRegion(mTextureHandle, o + where.point, mCells[shown]);
   };
   if (mCanClose)
      button(mCloseButton, CellClose, mPressClose);
   // A maximised window shows the restore cell here, and a minimised one shows it in place of the
   // minimise button, as that button then restores.
   if (mCanMaximize)
      button(mMaximizeButton, mMaximized ? CellRestore : CellMaximize, mPressMaximize);
   if (mCanMinimize)
      button(mMinimizeButton, mMinimized ? CellRestore : CellMinimize, mPressMinimize);
}

void GuiWindowCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   // The drawing methods below index mCells without a test of their own and rely on this one.
   if (mCells.size() < RequiredCells)
      return;
   GuiCanvas* root = getRoot();
   GuiControl* focus = root ? root->getFirstResponder() : nullptr;
   // The window also counts as focused when no control on the canvas has the focus.
   const bool focused = !focus || isDescendant(focus);
   renderFrame(offset, focused);
   renderTitle(offset);
   renderButtons(offset);
   if (!mMinimized)
      renderChildControls(offset, updateRect);
}
