// The canvas: input routing, mouse lock, layers, update regions and the frame render.
#include "gui/core/guiCanvas.h"

#include "console/console.h"
#include "console/objects/simManager.h"
#include "host/hostWindow.h"
#include "math/mathPixel.h"
#include "platform/gameInterface.h"
#include "platform/glEntryPoints.h"
#include "platform/platform.h"
#include "platform/profiler.h"
#include "platform/videoManager.h"
#include "sim/gameClock.h"
#include "ygl/dgl.h"
#include "ygl/gDynamicTexture.h"

#include <cmath>
#include <vector>

// Routes platform input to a stack of full-screen layers and draws those layers, the cursor and
// tooltips. An input event goes to the first responder, then keys go to tab stops and
// accelerators, and mouse events go to the capturing control or a control found under the cursor.
// Child 0 is the bottom layer and holds the content, with dialogs above it; changing the stack
// also renews focus, accelerators, the mouse control and the update regions. A frame sizes the
// layers, runs the pre-render walk and then draws from the bottom up. Handlers and scripts can
// change or delete controls on the way, so state is held, copied or read again around such calls.
IMPLEMENT_CONOBJECT(GuiCanvas);

GuiCanvas* gCanvas = nullptr;

namespace {

const U32 KeyTab = 2;
const U16 LeftButton = 256;
const U16 RightButton = 257;
const U16 MiddleButton = 258;
// A left press counts on from the last one when at most this many milliseconds have passed since
// the latest press; see countClick.
const U32 DoubleClickMs = 500;
const U32 OtherClickMs = 50;

// The cast is unchecked: the index must be below the set's size, and the child there must be a
// GuiControl.
GuiControl* layerAt(const SimSet* set, U32 index)
{
   return static_cast<GuiControl*>(set->at(index));
}

/// Both bits of every modifier any of whose bits is set.
U32 matchingModifier(U32 flags)
{
   // The left shift bit alone yields both shift bits. findAccelerator compares modifiers for
   // equality, so an accelerator entry has to carry both bits of a pair to match.
   U32 result = 0;
   if (flags & (InputModLeftShift | InputModRightShift))
      result |= InputModLeftShift | InputModRightShift;
   if (flags & (InputModLeftControl | InputModRightControl))
      result |= InputModLeftControl | InputModRightControl;
   if (flags & (InputModLeftAlt | InputModRightAlt))
      result |= InputModLeftAlt | InputModRightAlt;
   return result;
}

/// Children first, then the control itself; controls asleep and below are skipped.
/// A script run from a pre-render may delete controls: the children are walked over
/// a snapshot, and deleted ones (or a deleted parent) end their part of the walk.
void preRenderTree(GuiControl* control)
{
   if (!control->isAwake())
      return;
   const U32 count = control->size();
   if (count)
   {
      SimObject::Hold self(control);
      GuiControl::ChildSnapshot children(control);
      for (U32 i = 0; i < children.size(); i++)
      {
         if (GuiControl* child = children[i])
            preRenderTree(child);
         // Returning here also skips onPreRender below, which would otherwise run on a deleted
         // control.
         if (self.removed())
            return;
      }
   }
   control->onPreRender();
}

// Smallest rectangle covering both, computed from the edges: (0,0) 10x10 with (20,5) 10x10 gives
// (0,0) 30x15. An empty rectangle gets no special treatment, so (0,0) 0x0 still pulls the result
// to the origin.
RectI rectUnion(const RectI& a, const RectI& b)
{
   const S32 left = a.point.x < b.point.x ? a.point.x : b.point.x;
   const S32 top = a.point.y < b.point.y ? a.point.y : b.point.y;
   const S32 ar = a.point.x + a.extent.x, br = b.point.x + b.extent.x;
   const S32 ab = a.point.y + a.extent.y, bb = b.point.y + b.extent.y;
   return RectI(left, top, (ar > br ? ar : br) - left, (ab > bb ? ab : bb) - top);
}

// Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
S32 roundToInt(F32 value)
{
   return S32(std::lround(value));
}

}  // namespace

// ---- Construction ----

GuiCanvas::GuiCanvas()
   : mPixelsPerMickey(1.0f), mCursorEnabled(true), mShowCursor(true), mRenderFront(false),
     mCursorPt(0.0f, 0.0f), mLastCursorPt(0, 0), mLastCursorEnabled(false), mMouseControlClicked(false),
     mMouseButtonDown(false), mMouseRightButtonDown(false), mMouseMiddleButtonDown(false),
     mLastMouseClickCount(0), mLastMouseDownTime(0), mLeftMouseLast(false),
     mHoverControlStart(Platform::getRealMilliseconds()), mHoverPosition(0, 0), mHoverPositionSet(false),
     mHoverLeftControlTime(0)
{
   // A starting size that holds until maintainSizing finds a video mode with a width and height.
   mBounds.set(0, 0, 640, 480);
   mOldUpdateRects[0] = mOldUpdateRects[1] = mCurUpdateRect = mBounds;
   // preRenderTree stops at a control that is not awake, so without this flag a walk starting at
   // the canvas would reach no layer.
   setAwakeFlag(true);
}

GuiCanvas::~GuiCanvas()
{
   // Another canvas object may be the registered one, so the global pointer and the service are
   // cleared only where they refer to this one.
   if (gCanvas == this)
   {
      gCanvas = nullptr;
      if (EngineServices::canvas() == static_cast<CanvasService*>(this))
         EngineServices::setCanvas(nullptr);
   }
   mAcceleratorMap.clear();
}

// ---- Focus ----

void GuiCanvas::setFirstResponderChild(GuiControl* firstResponder)
{
   GuiControl* previous = mFirstResponder;
   // A null argument, or a control whose profile does not allow key focus, leaves the canvas's
   // responder as it is; callers such as focusFirst compare getFirstResponder afterwards to learn
   // the outcome.
   if (firstResponder)
   {
      GuiControlProfile* profile = firstResponder->getControlProfile();
      if (profile && profile->mCanKeyFocus)
         mFirstResponder = firstResponder;
   }
   if (GuiControl* parent = getParent())
      parent->setFirstResponderChild(firstResponder);
   // Told after the switch, so the old control's handler already sees the new responder. Focusing
   // the same control again sends nothing.
   if (previous && previous != mFirstResponder)
      previous->onLoseFirstResponder();
}

// Drops the reference without calling onLoseFirstResponder.
void GuiCanvas::clearFocusOf(GuiControl* control)
{
   if (control && mFirstResponder == control)
      mFirstResponder = nullptr;
}

bool GuiCanvas::tabNext()
{
   if (!size())
      return false;
   // Tabbing stays within the top layer; layers beneath it are not searched.
   GuiControl* top = layerAt(this, size() - 1);
   GuiControl* current = mFirstResponder;
   GuiControl* next = top->findNextTabStop(current);
   // Past the last stop the search wraps round to the first.
   if (!next)
      next = top->findFirstTabStop();
   // If the sole tab stop already has the focus, the answer is false and processKeyEvent goes on
   // to try Tab as an accelerator.
   if (!next || next == current)
      return false;
   next->setFirstResponder();
   return true;
}

bool GuiCanvas::tabPrev()
{
   if (!size())
      return false;
   GuiControl* top = layerAt(this, size() - 1);
   GuiControl* current = mFirstResponder;
   GuiControl* prev = top->findPrevTabStop(current);
   // Mirror of tabNext: before the first stop it wraps to the last.
   if (!prev)
      prev = top->findLastTabStop();
   if (!prev || prev == current)
      return false;
   // The previous focus hears onLoseFirstResponder once, from setFirstResponderChild.
   prev->setFirstResponder();
   return true;
}

// ---- Mouse routing ----

void GuiCanvas::findMouseControl(const GuiEvent& event)
{
   if (!size())
   {
      mMouseControl = nullptr;
      return;
   }
   GuiControl* hit = findHitControl(event.mousePoint);
   if (hit == mMouseControl)
      return;
   // The old control hears the leave while mMouseControl still names it; the switch comes next and
   // the enter last.
   if (GuiControl* old = mMouseControl)
      old->onMouseLeave(event);
   mMouseControl = hit;
   if (GuiControl* now = mMouseControl)
      now->onMouseEnter(event);
}

// Finds the hovered control again after the layers changed under a still pointer. It works on a
// copy of the last event, so mLastEvent keeps its own mouse point.
void GuiCanvas::refreshMouseControl()
{
   GuiEvent event = mLastEvent;
   event.mousePoint = getCursorPos();
   findMouseControl(event);
}

// Requires a captured control, which the callers test first. While the mouse is locked, only the
// locked control hears enter and leave; other controls the pointer crosses are merely recorded in
// mMouseControl.
void GuiCanvas::checkLockMouseMove(const GuiEvent& event)
{
   GuiControl* hit = findHitControl(event.mousePoint);
   if (hit == mMouseControl)
      return;
   GuiControl* locked = mMouseCapturedControl;
   // The enter or leave handler can delete the control that was hit; the hold lets the last line
   // store null instead of a dangling pointer.
   Hold heldHit(hit);
   if (mMouseControl == locked)
      locked->onMouseLeave(event);
   else if (hit == locked)
      locked->onMouseEnter(event);
   mMouseControl = heldHit.removed() ? nullptr : hit;
}

void GuiCanvas::mouseLock(GuiControl* control)
{
   // The first lock wins: a second request is ignored until the holder unlocks.
   if (mMouseCapturedControl)
      return;
   mMouseCapturedControl = control;
   // The hovered control will get no more moves while another holds the mouse, so it is told the
   // pointer left. mMouseControl itself is not changed here.
   if (mMouseControl && mMouseControl != mMouseCapturedControl)
   {
      GuiEvent event = mLastEvent;
      event.mousePoint = getCursorPos();
      mMouseControl->onMouseLeave(event);
   }
}

void GuiCanvas::mouseUnlock(GuiControl* control)
{
   // Only the holder can release the lock; a call for another control does nothing.
   if (!control || mMouseCapturedControl != control)
      return;
   GuiEvent event = mLastEvent;
   event.mousePoint = getCursorPos();
   GuiControl* hit = findHitControl(event.mousePoint);
   mMouseCapturedControl = nullptr;
   // The pointer may have ended over another control during the lock. That control is stored
   // directly rather than through findMouseControl, so only an enter is sent from here.
   if (hit != control)
   {
      mMouseControl = hit;
      mMouseControlClicked = false;
      if (hit)
         hit->onMouseEnter(event);
   }
}

void GuiCanvas::rootMouseDown(const GuiEvent& event)
{
   mMouseButtonDown = true;
   if (GuiControl* locked = mMouseCapturedControl)
      locked->onMouseDown(event);
   else
   {
      // Layers are searched from the top down with the point made relative to each: a click at
      // (110,60) reaches a layer positioned at (10,10) as (100,50). Unlike the other buttons, a
      // left press does not update mMouseControl.
      for (S32 i = S32(size()) - 1; i >= 0; i--)
      {
         GuiControl* layer = layerAt(this, U32(i));
         // A layer added by script that could not wake is kept but takes no clicks.
         GuiControl* hit =
            layer->hasFailedWake() ? nullptr : layer->findHitControl(event.mousePoint - layer->getPosition());
         if (!hit)
            continue;
         GuiControlProfile* profile = hit->getControlProfile();
         // An inactive control without a modal profile lets the click fall through to the next
         // layer down. A modal profile makes the control receive the click and end the search even
         // when it is inactive.
         if (hit->isActive() || (profile && profile->mModal))
         {
            hit->onMouseDown(event);
            break;
         }
      }
   }
   if (mMouseControl)
      mMouseControlClicked = true;
}

void GuiCanvas::rootMouseUp(const GuiEvent& event)
{
   // Cleared before the handler runs, so a move dispatched from then on is no longer a left drag.
   mMouseButtonDown = false;
   if (GuiControl* locked = mMouseCapturedControl)
      locked->onMouseUp(event);
   else
   {
      // The release goes to the control now under the pointer, which need not be the one that was
      // pressed unless that one locked the mouse.
      findMouseControl(event);
      if (GuiControl* control = mMouseControl)
         control->onMouseUp(event);
   }
}

void GuiCanvas::rootMouseMove(const GuiEvent& event)
{
   if (mMouseCapturedControl)
   {
      checkLockMouseMove(event);
      // Read again because the enter or leave handler called by checkLockMouseMove may have
      // released the lock or deleted the control.
      if (GuiControl* locked = mMouseCapturedControl)
         locked->onMouseMove(event);
      // Even if the lock ended just now, this move is not passed on to another control.
      return;
   }
   findMouseControl(event);
   if (GuiControl* control = mMouseControl)
      control->onMouseMove(event);
}

void GuiCanvas::rootMouseDragged(const GuiEvent& event)
{
   if (mMouseCapturedControl)
   {
      checkLockMouseMove(event);
      if (GuiControl* locked = mMouseCapturedControl)
         locked->onMouseDragged(event);
      return;
   }
   findMouseControl(event);
   if (GuiControl* control = mMouseControl)
      control->onMouseDragged(event);
}

void GuiCanvas::rootRightMouseDown(const GuiEvent& event)
{
   mMouseRightButtonDown = true;
   if (GuiControl* locked = mMouseCapturedControl)
      return locked->onRightMouseDown(event);
   // Brings mMouseControl up to date first, so the press goes to the control under the event's
   // point rather than the one from the last move.
   findMouseControl(event);
   if (GuiControl* control = mMouseControl)
      control->onRightMouseDown(event);
}

void GuiCanvas::rootRightMouseUp(const GuiEvent& event)
{
   mMouseRightButtonDown = false;
   if (GuiControl* locked = mMouseCapturedControl)
      return locked->onRightMouseUp(event);
   findMouseControl(event);
   if (GuiControl* control = mMouseControl)
      control->onRightMouseUp(event);
}

void GuiCanvas::rootRightMouseDragged(const GuiEvent& event)
{
   if (mMouseCapturedControl)
   {
      checkLockMouseMove(event);
      if (GuiControl* locked = mMouseCapturedControl)
         locked->onRightMouseDragged(event);
      return;
   }
   findMouseControl(event);
   if (GuiControl* control = mMouseControl)
      control->onRightMouseDragged(event);
}

void GuiCanvas::rootMiddleMouseDown(const GuiEvent& event)
{
   mMouseMiddleButtonDown = true;
   if (GuiControl* locked = mMouseCapturedControl)
      return locked->onMiddleMouseDown(event);
   findMouseControl(event);
   if (GuiControl* control = mMouseControl)
      control->onMiddleMouseDown(event);
}

void GuiCanvas::rootMiddleMouseUp(const GuiEvent& event)
{
   mMouseMiddleButtonDown = false;
   if (GuiControl* locked = mMouseCapturedControl)
      return locked->onMiddleMouseUp(event);
   findMouseControl(event);
   if (GuiControl* control = mMouseControl)
      control->onMiddleMouseUp(event);
}

void GuiCanvas::rootMiddleMouseDragged(const GuiEvent& event)
{
   if (mMouseCapturedControl)
   {
      checkLockMouseMove(event);
      if (GuiControl* locked = mMouseCapturedControl)
         locked->onMiddleMouseDragged(event);
      return;
   }
   findMouseControl(event);
   if (GuiControl* control = mMouseControl)
      control->onMiddleMouseDragged(event);
}

void GuiCanvas::rootMouseWheelUp(const GuiEvent& event)
{
   if (GuiControl* locked = mMouseCapturedControl)
   {
      locked->onMouseWheelUp(event);
      return;
   }
   // The wheel follows the pointer, not the key focus.
   findMouseControl(event);
   if (GuiControl* control = mMouseControl)
      control->onMouseWheelUp(event);
}

void GuiCanvas::rootMouseWheelDown(const GuiEvent& event)
{
   if (GuiControl* locked = mMouseCapturedControl)
   {
      locked->onMouseWheelDown(event);
      return;
   }
   findMouseControl(event);
   if (GuiControl* control = mMouseControl)
      control->onMouseWheelDown(event);
}

// ---- Input events ----

bool GuiCanvas::processInputEvent(const InputEvent& event)
{
   // Handlers may delete controls and even the canvas's children: everything below
   // re-reads self-clearing references after each call.
   CallScope scope;
   // The focused control sees the raw event first, mouse events included, and can consume it
   // before any routing takes place.
   if (GuiControl* responder = mFirstResponder)
      if (responder->onInputEvent(event))
         return true;
   if (event.deviceType == KeyboardDeviceType)
      return processKeyEvent(event);
   // While the cursor is disabled, mouse events are reported as not handled.
   if (event.deviceType == MouseDeviceType && mCursorEnabled)
      return processMouseEvent(event);
   return false;
}

S32 GuiCanvas::findAccelerator(U32 keyCode, U32 modifier) const
{
   // The first match wins. Layers register from the top down, so where two of them use the same
   // key, the upper one's entry is found.
   for (U32 i = 0; i < mAcceleratorMap.size(); i++)
   {
      const AccKeyMap& entry = mAcceleratorMap[i];
      // addAcceleratorKey refuses null controls, so an empty reference here means the control has
      // gone since it registered; such entries are passed over.
      if (entry.ctrl && entry.keyCode == keyCode && entry.modifier == modifier)
         return S32(i);
   }
   return -1;
}

bool GuiCanvas::processKeyEvent(const InputEvent& event)
{
   mLastEvent.ascii = event.character;
   mLastEvent.modifier = event.modifiers;
   // GuiEvent gets the low byte of the key, while the accelerator lookups below use the full
   // objectInstance.
   mLastEvent.keyCode = U8(event.objectInstance & 0xFF);
   const U32 modifier = matchingModifier(event.modifiers);
   // A copy, so that handlers which cause mLastEvent to change do not alter the event still being
   // routed.
   const GuiEvent keyEvent = mLastEvent;

   switch (event.action)
   {
      case InputActionMake:
      {
         if (GuiControl* responder = mFirstResponder)
            if (responder->onKeyDown(keyEvent))
               return true;
         if (mCursorEnabled && keyEvent.keyCode == KeyTab && size())
         {
            // Shift together with other modifiers still tabs backwards, but tabbing forwards needs
            // no modifier at all. When the focus cannot move, the key goes on to the accelerators.
            if ((event.modifiers & (InputModLeftShift | InputModRightShift)) && tabPrev())
               return true;
            if (event.modifiers == 0 && tabNext())
               return true;
         }
         const S32 found = findAccelerator(event.objectInstance, modifier);
         if (found < 0)
            return false;
         // Copied because the handler may push or pop a dialog, which clears and refills the map
         // while the entry is in use.
         AccKeyMap entry = mAcceleratorMap[found];
         entry.ctrl->onAcceleratorDown(entry.index);
         return true;
      }
      case InputActionBreak:
      {
         if (GuiControl* responder = mFirstResponder)
            if (responder->onKeyUp(keyEvent))
               return true;
         const S32 found = findAccelerator(event.objectInstance, modifier);
         if (found < 0)
            return false;
         AccKeyMap entry = mAcceleratorMap[found];
         entry.ctrl->onAcceleratorUp(entry.index);
         return true;
      }
      case InputActionRepeat:
      {
         // Repeats reverse the order used for a press: the accelerator comes first, firing its
         // down handler again, and the responder hears the repeat only if none matches. The event
         // counts as handled either way.
         const S32 found = findAccelerator(event.objectInstance, modifier);
         if (found >= 0)
         {
            AccKeyMap entry = mAcceleratorMap[found];
            entry.ctrl->onAcceleratorDown(entry.index);
         }
         else if (GuiControl* responder = mFirstResponder)
            responder->onKeyRepeat(keyEvent);
         return true;
      }
      default:
         return false;
   }
}

// Presses of all buttons share one time and one count. Left presses at 1000, 1400 and 1800 ms
// count 1, 2 and 3, because each is measured from the press before it, not from the first.
void GuiCanvas::countClick(U32 button)
{
   const U32 now = GameClock::now();
   // Unsigned subtraction keeps the interval right when the clock value wraps round.
   const U32 since = now - mLastMouseDownTime;
   U8 count = 1;
   if (button == 0)
   {
      if (mLeftMouseLast && since <= DoubleClickMs)
         count = U8(mLastMouseClickCount + 1);
      mLeftMouseLast = true;
   }
   else if (button == 1 && mLeftMouseLast)
      mLeftMouseLast = false;
   else if (since <= OtherClickMs)
      count = U8(mLastMouseClickCount + 1);
   // Stored after the interval was taken, ready for the next press.
   mLastMouseDownTime = now;
   mLastMouseClickCount = count;
   mLastEvent.mouseClickCount = count;
}

void GuiCanvas::dispatchMove()
{
   // Handlers get a copy, so their event stays the same if mLastEvent changes during the call.
   const GuiEvent event = mLastEvent;
   // With several buttons held, one kind of drag is sent: left comes before right, and right
   // before middle.
   if (mMouseButtonDown)
      rootMouseDragged(event);
   else if (mMouseRightButtonDown)
      rootRightMouseDragged(event);
   else if (mMouseMiddleButtonDown)
      rootMiddleMouseDragged(event);
   else
      rootMouseMove(event);
}

bool GuiCanvas::processMouseEvent(const InputEvent& event)
{
   mLastEvent.modifier = event.modifiers;
   switch (event.objectType)
   {
      case InputObjectButton:
      {
         // The position of a button event is taken from the cursor the canvas tracks, not from the
         // event.
         mLastEvent.mousePoint = getCursorPos();
         // Any action other than a make is treated as a release.
         const bool make = event.action == InputActionMake;
         switch (event.objectInstance)
         {
            case LeftButton:
               if (make)
               {
                  countClick(0);
                  rootMouseDown(mLastEvent);
               }
               else
                  rootMouseUp(mLastEvent);
               return true;
            case RightButton:
               if (make)
               {
                  countClick(1);
                  rootRightMouseDown(mLastEvent);
               }
               else
                  rootRightMouseUp(mLastEvent);
               return true;
            case MiddleButton:
               if (make)
               {
                  countClick(2);
                  rootMiddleMouseDown(mLastEvent);
               }
               else
                  rootMiddleMouseUp(mLastEvent);
               return true;
            default:
               return false;
         }
      }
      case InputObjectXAxis:
      case InputObjectYAxis:
      {
         const Point2I before = getCursorPos();
         const bool xAxis = event.objectType == InputObjectXAxis;
         // Each axis event moves one coordinate, and the reference lets the same steps serve both.
         // With a 640 wide canvas, x at 630, a factor of 1 and a value of 20, the sum 650 is
         // clamped to 639.
         F32& coord = xAxis ? mCursorPt.x : mCursorPt.y;
         const S32 limit = (xAxis ? mBounds.extent.x : mBounds.extent.y) - 1;
         coord += mPixelsPerMickey * event.value;
         S32 clamped = roundToInt(coord);
         if (clamped > limit)
            clamped = limit;
         // Tested after the upper limit, so a canvas of zero extent, whose limit is -1, still
         // gives 0.
         if (clamped < 0)
            clamped = 0;
         // Stored back as a whole pixel, so a fraction is not carried over to the next event: 100
         // plus 0.4 is 100 again.
         coord = F32(clamped);
         const Point2I after = getCursorPos();
         // No pixel change means no move or drag is sent, though the event still counts as
         // handled.
         if (after == before)
            return true;
         mLastEvent.mousePoint = after;
         dispatchMove();
         return true;
      }
      case InputObjectZAxis:
         mLastEvent.mousePoint = getCursorPos();
         // A value of exactly zero is sent as wheel up.
         if (event.value >= 0.0f)
            rootMouseWheelUp(mLastEvent);
         else
            rootMouseWheelDown(mLastEvent);
         // The wheel is reported as not handled even though the controls have been told.
         return false;
      default:
         return false;
   }
}

// Here the event holds a position rather than a step, and the factor sets how much of the distance
// is covered: from 100 towards 200, a factor of 1 gives 200 and 0.5 gives 150.
void GuiCanvas::processMouseMoveEvent(const MouseMoveEvent& event)
{
   if (!mCursorEnabled)
      return;
   CallScope scope;
   mLastEvent.modifier = event.modifiers;
   mCursorPt.x += (F32(event.x) - mCursorPt.x) * mPixelsPerMickey;
   mCursorPt.y += (F32(event.y) - mCursorPt.y) * mPixelsPerMickey;

   const char* noClamp = Con::getVariable("$pref::Gui::noClampQuorilCursorToWindow");
   // Clamping needs the variable to be set and false. While it is unset or empty, the cursor may
   // go beyond the canvas.
   if (noClamp[0] && !Con::getBoolVariable("$pref::Gui::noClampQuorilCursorToWindow"))
   {
      S32 x = roundToInt(mCursorPt.x), y = roundToInt(mCursorPt.y);
      x = x < 0 ? 0 : (x > mBounds.extent.x - 1 ? mBounds.extent.x - 1 : x);
      y = y < 0 ? 0 : (y > mBounds.extent.y - 1 ? mBounds.extent.y - 1 : y);
      mCursorPt.set(F32(x), F32(y));
   }
   mLastEvent.mousePoint = getCursorPos();
   dispatchMove();
}

// ---- Cursor ----

void GuiCanvas::setCursorOn(bool on)
{
   mCursorEnabled = on;
   // The hovered control is forgotten without an onMouseLeave call.
   if (!on)
      mMouseControl = nullptr;
}

Point2I GuiCanvas::getCursorPos() const
{
   return Point2I(roundToInt(mCursorPt.x), roundToInt(mCursorPt.y));
}

void GuiCanvas::setCursorPos(const Point2I& point)
{
   // The cursor's whole pixels are added to window and control origins.
   const Point2I pt(clampPixel(point.x), clampPixel(point.y));
   mCursorPt.set(F32(pt.x), F32(pt.y));
   // Moves the system cursor as well, offset by the window's corner. If the window gives no
   // rectangle, only the canvas's own position changes.
   Host::WindowRect rect;
   if (Host::windowServices().getWindowRect(rect))
      Host::windowServices().setCursorPos(rect.left + pt.x, rect.top + pt.y);
}

// ---- Accelerators ----

void GuiCanvas::addAcceleratorKey(GuiControl* control, U32 index, U32 keyCode, U32 modifier)
{
   // Key code 0 stands for no key. Duplicates are kept, and findAccelerator then uses the one
   // registered first.
   if (!keyCode || !control)
      return;
   AccKeyMap entry;
   entry.ctrl = control;
   entry.index = index;
   entry.keyCode = keyCode;
   entry.modifier = modifier;
   mAcceleratorMap.push_back(entry);
}

// With true, layers register from the top down to the first modal one, that one included; with
// false, just the top layer does. For a content, a modal dialog and a plain dialog on top, true
// registers both dialogs and false only the plain one.
void GuiCanvas::rebuildAccelerators(bool downToModal)
{
   mAcceleratorMap.clear();
   for (S32 i = S32(size()) - 1; i >= 0; i--)
   {
      GuiControl* layer = layerAt(this, U32(i));
      layer->registerAccelerators();
      if (!downToModal)
         break;
      GuiControlProfile* profile = layer->getControlProfile();
      if (profile && profile->mModal)
         break;
   }
}

// ---- Layers ----

GuiControl* GuiCanvas::getContent() const
{
   return size() ? layerAt(this, 0) : nullptr;
}

namespace {

/// Focuses the control a new layer names in its "firstFocus" field (warning when
/// it cannot take the focus), else the layer's first tab stop.
void focusFirst(GuiCanvas* canvas, GuiControl* layer)
{
   // Moving the focus can run handlers that delete the layer, so this is checked before the
   // fallback to its first tab stop.
   SimObject::Hold held(layer);
   const char* named = layer->getFirstFocus();
   if (named && named[0])
   {
      const char* layerName = layer->getName() ? layer->getName() : layer->getClassName();
      // The cast gives null both for an unknown name and for an object that is not a control; the
      // warning below covers either case.
      GuiControl* target = dynamic_cast<GuiControl*>(Sim::findObject(named));
      if (!target || !target->isChildOfGroup(layer))
         Con::warnf("GuiCanvas: firstFocus \"%s\" of %s names no control inside it.", named, layerName);
      else
      {
         GuiControlProfile* profile = target->getControlProfile();
         target->setFirstResponder();
         // setFirstResponder reports no result, so success is judged by whether the canvas now
         // names the target.
         if (canvas->getFirstResponder() == target)
            return;
         Con::warnf("GuiCanvas: firstFocus \"%s\" of %s cannot take the focus: it must be awake and visible, "
                    "and its profile (%s) needs canKeyFocus = true.",
                    named, layerName, profile && profile->getName() ? profile->getName() : "none");
      }
   }
   if (held.removed())
      return;
   if (GuiControl* tabStop = layer->findFirstTabStop())
      tabStop->setFirstResponder();
}

/// After a layer's wake: true when it woke and is a layer of the canvas; a layer
/// whose wake failed goes back to the GUI group (kept, not shown).
bool keepsAwakeLayer(GuiCanvas* canvas, GuiControl* control)
{
   // The layer's own wake code may have moved it to another group, in which case it is left there.
   if (control->getGroup() != canvas)
      return false;
   if (!control->hasFailedWake())
      return true;
   // A layer that could not wake is kept, out of the canvas, as it was made.
   Sim::getGuiGroup()->addObject(control);
   return false;
}

}  // namespace

void GuiCanvas::setContent(GuiControl* control)
{
   if (!control)
      return;
   CallScope scope;
   Hold content(control);

   // Everything but the dialogs (layer above 0) and the new content goes back.
   for (S32 i = S32(size()) - 1; i >= 0; i--)
   {
      // Moving a child out can run code that removes others too, so the index is checked against
      // the current size before use.
      if (U32(i) >= size())
         continue;
      GuiControl* child = layerAt(this, U32(i));
      if (child != control && child->getLayer() == 0)
         Sim::getGuiGroup()->addObject(child);
   }
   if (content.removed())
      return;

   // Content that is already the bottom layer is not added again; only focus, accelerators and
   // sizes are renewed.
   if (!size() || layerAt(this, 0) != control)
   {
      addObject(control);
      if (content.removed() || !keepsAwakeLayer(this, control))
         return;
      // Puts the content beneath the dialogs that stayed, since getContent and the drawing order
      // both rely on it being child 0.
      if (size() >= 2)
         reOrder(control, at(0));
   }
   focusFirst(this, control);
   if (content.removed())
      return;
   resetUpdateRegions();
   // Dialogs may still lie above the new content, so registration runs down from them and reaches
   // the content unless a modal layer stops it.
   rebuildAccelerators(true);
   refreshMouseControl();
   maintainSizing();
}

void GuiCanvas::pushDialog(GuiControl* control, S32 layer)
{
   if (!control)
      return;
   CallScope scope;
   Hold dialog(control);
   control->setLayer(layer);
   addObject(control);
   if (dialog.removed() || !keepsAwakeLayer(this, control))
      return;
   // Sized to the screen at once, so that its script reads its extent and lists
   // in it fit it from the start.
   maintainSizing();
   // Resizing can run scripts that delete the dialog or take it off the canvas again, so both are
   // checked before it is ordered.
   if (dialog.removed() || control->getGroup() != this)
      return;
   // Goes just below the first child with a higher layer number, hence above dialogs of the same
   // number. Pushing 10 onto 0, 10, 20 gives 0, 10, new 10, 20.
   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* child = layerAt(this, i);
      if (child->getLayer() > layer)
      {
         reOrder(control, child);
         break;
      }
   }
   control->onDialogPush();
   if (dialog.removed())
      return;
   focusFirst(this, control);
   resetUpdateRegions();
   // Only the top layer registers, which is not the new dialog when one with a higher layer number
   // is open.
   rebuildAccelerators(false);
   refreshMouseControl();
}

void GuiCanvas::popDialog(GuiControl* control)
{
   if (!size())
      return;
   CallScope scope;
   if (control)
   {
      // A control that is not a direct child of the canvas is ignored.
      if (control->getGroup() != this)
         return;
   }
   else
      control = layerAt(this, size() - 1);

   Hold popped(control);
   control->onDialogPop();
   // onDialogPop may already have deleted the dialog or moved it elsewhere, so it is put away only
   // if it is still here.
   if (!popped.removed() && control->getGroup() == this)
      Sim::getGuiGroup()->addObject(control);

   if (size())
   {
      GuiControl* top = layerAt(this, size() - 1);
      // Gives the focus back to the responder the uncovered layer remembers. If it has none, no
      // control is focused here.
      if (GuiControl* responder = top->getFirstResponder())
         responder->setFirstResponder();
   }
   resetUpdateRegions();
   rebuildAccelerators(false);
   refreshMouseControl();
}

void GuiCanvas::popLayer(S32 layer)
{
   if (!size())
      return;
   // Searched from the top, so the uppermost of several dialogs sharing the number is the one that
   // goes.
   S32 i = S32(size()) - 1;
   for (; i > 0; i--)
      if (layerAt(this, U32(i))->getLayer() == layer)
         break;
   popDialog(layerAt(this, U32(i)));
}

// ---- Update regions ----

void GuiCanvas::resetUpdateRegions()
{
   // With all three rectangles at full bounds, the next union covers the whole canvas.
   mOldUpdateRects[0] = mOldUpdateRects[1] = mCurUpdateRect = mBounds;
}

void GuiCanvas::addUpdateRegion(Point2I pos, Point2I ext)
{
   const RectI rect(pos, ext);
   // A zero width marks an empty region, as buildUpdateUnion leaves it. Taking the union with it
   // would stretch the new region to the origin.
   if (mCurUpdateRect.extent.x == 0)
      mCurUpdateRect = rect;
   else
      mCurUpdateRect = rectUnion(mCurUpdateRect, rect);
}

void GuiCanvas::buildUpdateUnion(RectI* updateUnion)
{
   *updateUnion = rectUnion(rectUnion(mOldUpdateRects[0], mOldUpdateRects[1]), mCurUpdateRect);
   // A back buffer can hold a frame from one or two swaps ago, so each union takes in the two
   // previous regions. With regions A, B and C in turn, the third frame covers all three, then B
   // and C are kept.
   mOldUpdateRects[0] = mOldUpdateRects[1];
   mOldUpdateRects[1] = mCurUpdateRect;
   mCurUpdateRect.set(0, 0, 0, 0);
}

// ---- Frame ----

void GuiCanvas::maintainSizing()
{
   const S32 width = S32(Video::gCurrentMode.w);
   const S32 height = S32(Video::gCurrentMode.h);
   // Without a valid video mode the layers keep their present sizes.
   if (!width || !height)
      return;
   const RectI screen(0, 0, width, height);
   mBounds = screen;
   for (U32 i = 0; i < size(); i++)
   {
      GuiControl* child = layerAt(this, i);
      // A layer that already fits is not resized, which spares it the layout work on every frame.
      if (child->getBounds() != screen)
      {
         child->resize(screen.point, screen.extent);
         resetUpdateRegions();
      }
   }
}

void GuiCanvas::paint()
{
   resetUpdateRegions();
   if (gRedrawEnabled)
      renderFrame(false, true);
}

void GuiCanvas::renderFrame(bool preRenderOnly, bool bufferSwap)
{
   // Pre-render and render handlers can run code that calls paint; a nested frame is dropped
   // instead of recursing.
   if (mDrawing)
      return;
   // The destructor clears the flag on whichever return is taken, so an early exit cannot block
   // later frames.
   struct Drawing
   {
      bool& on;
      explicit Drawing(bool& flag) : on(flag) { on = true; }
      ~Drawing() { on = false; }
   } drawing(mDrawing);
   CallScope scope;
   {
      PROFILE_SCOPE(CanvasPreRender);
      glDrawBuffer(mRenderFront ? GL_FRONT : GL_BACK);
      if (!Video::gCurrentMode.w || !Video::gCurrentMode.h)
         return;
      // Sizes are settled before the pre-render walk, so onPreRender works with the extents that
      // will be drawn.
      maintainSizing();
      preRenderTree(this);
   }
   if (preRenderOnly)
      return;

   // Every frame that gets this far redraws the full bounds, whatever regions were added
   // beforehand.
   resetUpdateRegions();
   const RectI screen(0, 0, S32(Video::gCurrentMode.w), S32(Video::gCurrentMode.h));
   {
      PROFILE_SCOPE(CanvasRenderControls);
      GuiCursor* cursor = nullptr;
      bool show = true;
      // The control holding the mouse chooses the cursor, even when the pointer is over another
      // one.
      if (GuiControl* locked = mMouseCapturedControl)
         locked->getCursor(cursor, show, mLastEvent);
      else if (GuiControl* hover = mMouseControl)
         hover->getCursor(cursor, show, mLastEvent);
      if (!cursor)
         cursor = mDefaultCursor;
      const Point2I cursorPos = getCursorPos();

      // Covers the place where the cursor was last drawn, with 2 pixels to spare on each side: a
      // 32x32 cursor at (100,50) with hot spot (0,0) marks (98,48) 36x36.
      if (mLastCursorEnabled && mLastCursor)
         addUpdateRegion(mLastCursorPt - mLastCursor->getHotSpot() - Point2I(2, 2),
                         mLastCursor->getExtent() + Point2I(4, 4));
      if (show && cursor)
         addUpdateRegion(cursorPos - cursor->getHotSpot() - Point2I(2, 2), cursor->getExtent() + Point2I(4, 4));
      mLastCursorEnabled = show;
      // Must be set before renderCursorAndTooltip, which draws mLastCursor.
      mLastCursor = cursor;
      mLastCursorPt = cursorPos;

      RectI updateUnion;
      buildUpdateUnion(&updateUnion);
      if (updateUnion.intersect(screen))
      {
         // Bottom to top, so dialogs cover the content.
         for (U32 i = 0; i < size(); i++)
         {
            GuiControl* layer = layerAt(this, i);
            if (layer->hasFailedWake())
               continue;
            // Set again for each layer, because drawing the one before may have left a narrower
            // clip or culling switched on.
            setDrawClipRect(updateUnion);
            glDisable(GL_CULL_FACE);
            layer->onRender(layer->getPosition(), updateUnion);
         }
         // Queued dynamic textures copy the frame drawn so far, before the cursor.
         DynamicTexture::updateListEntries();
         renderCursorAndTooltip(updateUnion);
      }
   }
   if (bufferSwap)
      swapBuffers();
   PROFILE_SCOPE(glFinish);
   // Waits until the GL commands have completed, so frames do not queue up in the driver.
   glFinish();
}

void GuiCanvas::renderCursorAndTooltip(const RectI& updateUnion)
{
   if (GuiControl* hover = mMouseControl)
   {
      const U32 now = Platform::getRealMilliseconds();
      const U32 hoverTime = U32(hover->getTipHoverTime());
      if (mHoverControl == hover)
      {
         // A tip waits for its hover time unless another tip was left less than that time ago.
         // With 1000 ms and a tip left at 5000, the next control shows its tip on the frame at
         // 5016; without a recent tip it would wait until 6000.
         const bool waiting = !mHoverPositionSet && now - mHoverControlStart < hoverTime &&
                              now - mHoverLeftControlTime > hoverTime;
         if (!waiting)
         {
            // The position is taken when the tip first appears and then kept, so the tip does not
            // follow the pointer.
            if (!mHoverPositionSet)
               mHoverPosition = getCursorPos();
            // When the control draws no tip the answer is false, and the position is taken afresh
            // on the next try.
            mHoverPositionSet = hover->renderTooltip(mHoverPosition);
         }
      }
      else
      {
         // Moving to another control restarts the timer. The leaving time is noted only if a tip
         // was up, as that is what lets the next one appear at once.
         if (mHoverPositionSet)
         {
            mHoverLeftControlTime = now;
            mHoverPositionSet = false;
         }
         mHoverControl = hover;
         mHoverControlStart = now;
      }
   }

   // The tooltip may have changed the clip rectangle, so it is restored before the cursor is
   // drawn.
   setDrawClipRect(updateUnion);
   if (!mCursorEnabled || !mShowCursor)
      return;
   const Point2I pos = getCursorPos();
   if (GuiCursor* cursor = mLastCursor)
      cursor->render(pos - cursor->getHotSpot());
   else
   {
      // With neither a control's cursor nor a default one, a red 2x2 square marks the pointer.
      glDisable(GL_TEXTURE_2D);
      glColor4ub(255, 0, 0, 255);
      glRecti(pos.x, pos.y, pos.x + 2, pos.y + 2);
   }
}

void GuiCanvas::swapBuffers()
{
   PROFILE_SCOPE(SwapBuffers);
   // Front buffer drawing is already on screen, so there is nothing to swap.
   if (mRenderFront)
      return;
   if (DisplayDevice* device = Video::getCurrentDevice())
      device->swapBuffers();
}
