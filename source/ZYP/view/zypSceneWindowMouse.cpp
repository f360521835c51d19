// Mouse events of the scene window: the window's own callbacks in world
// coordinates, the callbacks of the scene objects under the mouse (with enter
// and leave tracking), the mouse lock and the point conversions.
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/view/zypSceneWindow.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "gui/core/guiCanvas.h"
#include "math/mathPixel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Linear search, run for ids against the picked and previous lists of sendObjectMouseEvent. Order
// does not matter and an empty list gives false.
bool contains(const Vector<SimObjectId>& ids, SimObjectId id)
{
   return std::find(ids.begin(), ids.end(), id) != ids.end();
}

/// The scene object of an id while it is still registered, else null.
zypSceneObject* findSceneObject(SimObjectId id)
{
   // An unknown id and an object of another class both come back as null, so one null test at the
   // caller covers both.
   return dynamic_cast<zypSceneObject*>(Sim::findObject(id));
}

}  // namespace

// ---- Conversions ---------------------------------------------------------------------------

Point2F zypSceneWindow::windowToWorld(const Point2F& point) const
{
   const zypCameraView& view = mCurrentCamera;
   // Scale first, then shift by the view's corner. With worldPerPixel.x 0.5 and viewMin.x -50,
   // pixel 20 becomes 20 * 0.5 - 50 = -40. The result is only as fresh as mCurrentCamera, so
   // callers that need the present view run calculateCameraView first.
   return Point2F(point.x * view.worldPerPixel.x + view.viewMin.x, point.y * view.worldPerPixel.y + view.viewMin.y);
}

Point2F zypSceneWindow::worldToWindow(const Point2F& point) const
{
   const zypCameraView& view = mCurrentCamera;
   // Exact inverse of windowToWorld: (-40 + 50) / 0.5 gives pixel 20 again. Both components of
   // worldPerPixel must be non-zero. The result keeps its fraction and may lie outside the window.
   return Point2F((point.x - view.viewMin.x) / view.worldPerPixel.x,
                  (point.y - view.viewMin.y) / view.worldPerPixel.y);
}

Point2F zypSceneWindow::getEventWorldPoint(const GuiEvent& event) const
{
   const Point2I local = globalToLocalCoord(event.mousePoint);
   const Point2F windowPoint(F32(local.x), F32(local.y));
   // Without a scene there is no world to convert to, so the point stays in window pixels.
   return mpSceneGraph ? windowToWorld(windowPoint) : windowPoint;
}

void zypSceneWindow::setMousePosition(const Point2F& worldPoint)
{
   GuiCanvas* root = getRoot();
   if (!root)
      return;
   if (!mpSceneGraph)
   {
      Con::warnf("zypSceneWindow::setMousePosition() - No scene attached to window!");
      return;
   }
   // Must come before worldToWindow, which reads mCurrentCamera and would otherwise place the
   // cursor by an older view.
   calculateCameraView(mCurrentCamera);
   const Point2F windowPoint = worldToWindow(worldPoint);
   root->setCursorPos(localToGlobalCoord(toPixel(windowPoint)));
}

Point2F zypSceneWindow::getMousePosition()
{
   // Refreshes the view that windowToWorld reads below, which is why this getter is not const.
   calculateCameraView(mCurrentCamera);
   GuiCanvas* root = getRoot();
   // Without a canvas there is no cursor to ask, and the (0, 0) returned looks the same as a real
   // position there.
   if (!root)
      return Point2F(0.0f, 0.0f);
   const Point2I local = globalToLocalCoord(root->getCursorPos());
   const Point2F windowPoint(F32(local.x), F32(local.y));
   return mpSceneGraph ? windowToWorld(windowPoint) : windowPoint;
}

bool zypSceneWindow::getIsWindowPoint(const Point2F& worldPoint) const
{
   const Point2F windowPoint = worldToWindow(worldPoint);
   const F32 x = std::floor(windowPoint.x);
   const F32 y = std::floor(windowPoint.y);
   // The range is half open. With a width of 640, x = 639.7 falls in pixel 639 and counts, 640.0
   // does not, and -0.3 floors to -1 and fails.
   return x >= 0.0f && x < F32(mBounds.extent.x) && y >= 0.0f && y < F32(mBounds.extent.y);
}

void zypSceneWindow::setObjectMouseEventFilter(U32 groupMask, U32 layerMask, bool useInvisible)
{
   // Stored only; the next sendObjectMouseEvent passes these to its pick. An object that the new
   // filter keeps out of that pick then gets onMouseLeave, although the mouse may not have moved.
   mMouseEventGroupMask = groupMask;
   mMouseEventLayerMask = layerMask;
   mMouseEventInvisible = useInvisible;
}

// ---- Dispatch ------------------------------------------------------------------------------

void zypSceneWindow::sendWindowMouseEvent(const GuiEvent& event, const char* name)
{
   // The view is refreshed before getEventWorldPoint converts the event's position with it.
   calculateCameraView(mCurrentCamera);
   zypSendMouseCallback(this, name, event.modifier, event.mouseClickCount, getEventWorldPoint(event));
}

void zypSceneWindow::sendObjectMouseEvent(const char* name, const GuiEvent& event)
{
   // With no scene, nothing is picked and mObjectsUnderMouse stays as it was.
   zypSceneGraph* graph = getSceneGraph();
   if (!graph)
      return;
   const Point2F world = getEventWorldPoint(event);
   graph->pickPointQuery(world, mMouseEventGroupMask, mMouseEventLayerMask, mMouseEventInvisible, nullptr, false);
   // The pick result is copied (as ids) before any script runs: callbacks may pick
   // again or delete objects.
   Vector<SimObjectId> picked;
   for (zypSceneObject* object : graph->getPickList())
      picked.push_back(object->getId());
   graph->clearPickList();

   // A copy, because a callback may cause another mouse event that replaces mObjectsUnderMouse
   // while the loops still compare against the old list.
   const Vector<SimObjectId> previous = mObjectsUnderMouse;
   // Leaves go out before enters, and both before the event itself. With previous {5, 7} and
   // picked {7, 9}, object 5 gets onMouseLeave, 9 gets onMouseEnter, then 7 and 9 get the named
   // event.
   for (SimObjectId id : previous)
   {
      if (contains(picked, id))
         continue;
      // Looked up right before its call, since a callback earlier in the loop may have deleted
      // this object.
      zypSceneObject* object = findSceneObject(id);
      if (object && object->getUseMouseEvents())
         object->onMouseEvent("onMouseLeave", event.modifier, event.mouseClickCount, world);
   }
   for (SimObjectId id : picked)
   {
      zypSceneObject* object = findSceneObject(id);
      if (object && object->getUseMouseEvents() && !contains(previous, id))
         object->onMouseEvent("onMouseEnter", event.modifier, event.mouseClickCount, world);
   }
   // Collects the objects that really got the event. One that has mouse events switched off is
   // left out, so it gets onMouseEnter on the first event after they are switched on.
   Vector<SimObjectId> under;
   Hold self(this);
   for (SimObjectId id : picked)
   {
      zypSceneObject* object = findSceneObject(id);
      if (!object || !object->getUseMouseEvents())
         continue;
      object->onMouseEvent(name, event.modifier, event.mouseClickCount, world);
      // The id is kept even if the callback just deleted the object; the next pass then finds null
      // for it and skips the leave call.
      under.push_back(id);
   }
   // An object's callback may have deleted the window.
   if (!self.removed())
      mObjectsUnderMouse = under;
}

void zypSceneWindow::lockMouseIfSet(bool lock)
{
   GuiCanvas* root = getRoot();
   // mLockMouse gates the unlock as well as the lock, so a window without the flag never touches
   // the canvas lock here.
   if (!mLockMouse || !root)
      return;
   if (lock)
      root->mouseLock(this);
   else
      root->mouseUnlock(this);
}

// ---- Handlers ------------------------------------------------------------------------------

void zypSceneWindow::dispatchMouseEvent(const GuiEvent& event, const char* name)
{
   // The window's callback may delete the window.
   Hold self(this);
   // The window's own callback runs first, so a script there can still change or delete objects
   // before they are picked.
   if (mUseWindowMouseEvents)
      sendWindowMouseEvent(event, name);
   // removed() has to be tested first: the flag after it is a member of a window that may be gone.
   if (!self.removed() && mUseObjectMouseEvents)
      sendObjectMouseEvent(name, event);
}

void zypSceneWindow::onMouseDown(const GuiEvent& event)
{
   // Locked before the dispatch, because after the callbacks this window may no longer exist. The
   // same order holds in the other button handlers.
   lockMouseIfSet(true);
   dispatchMouseEvent(event, "onMouseDown");
}

void zypSceneWindow::onMouseUp(const GuiEvent& event)
{
   lockMouseIfSet(false);
   dispatchMouseEvent(event, "onMouseUp");
}

void zypSceneWindow::onRightMouseDown(const GuiEvent& event)
{
   lockMouseIfSet(true);
   dispatchMouseEvent(event, "onRightMouseDown");
}

void zypSceneWindow::onRightMouseUp(const GuiEvent& event)
{
   lockMouseIfSet(false);
   dispatchMouseEvent(event, "onRightMouseUp");
}

void zypSceneWindow::onMouseMove(const GuiEvent& event)
{
   // Enter and leave tracking of objects hangs on the shared dispatch, so buttons, drags and the
   // wheel update it as well as moves.
   dispatchMouseEvent(event, "onMouseMove");
}

void zypSceneWindow::onMouseDragged(const GuiEvent& event)
{
   dispatchMouseEvent(event, "onMouseDragged");
}

void zypSceneWindow::onRightMouseDragged(const GuiEvent& event)
{
   dispatchMouseEvent(event, "onRightMouseDragged");
}

void zypSceneWindow::onMouseEnter(const GuiEvent& event)
{
   // Goes to the window alone, without a look at mUseWindowMouseEvents, and leaves
   // mObjectsUnderMouse untouched.
   sendWindowMouseEvent(event, "onMouseEnter");
}

void zypSceneWindow::onMouseLeave(const GuiEvent& event)
{
   sendWindowMouseEvent(event, "onMouseLeave");
}

bool zypSceneWindow::onMouseWheel(const GuiEvent& event, bool up)
{
   GuiControl* parent = getParent();
   if (parent && isVisible() && isAwake())
   {
      // The parent sees the wheel before this window's callbacks, and its answer is not used: the
      // event counts as handled either way.
      if (up)
         parent->onMouseWheelUp(event);
      else
         parent->onMouseWheelDown(event);
   }
   dispatchMouseEvent(event, up ? "onMouseWheelUp" : "onMouseWheelDown");
   return true;
}

bool zypSceneWindow::onMouseWheelUp(const GuiEvent& event)
{
   return onMouseWheel(event, true);
}

bool zypSceneWindow::onMouseWheelDown(const GuiEvent& event)
{
   return onMouseWheel(event, false);
}
