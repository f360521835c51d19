/*
 * Turns canvas input into world-space events for a scene edit and draws that edit's additions
 * around the scene. A mouse event is converted, the objects under it are picked, and the result is
 * offered to the scene edit; for most events the parent class or script gets it when the edit
 * declines. Camera areas are widened to the window's aspect before they reach the parent class.
 * Scene edit, override tool and counted scene graph are held through registered references.
 * Callbacks may delete the window, so code that continues after one checks a hold first.
 */
#include "ZYP/levelBuilder/controls/LevelBuilderSceneWindow.h"
#include "ZYP/content/zypPath.h"
#include "ZYP/content/zypTileMap.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/tools/LevelBuilderBaseTool.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "gui/core/guiCanvas.h"
#include "ygl/dgl.h"

#include <cmath>
#include <vector>

IMPLEMENT_CONOBJECT(LevelBuilderSceneWindow);

namespace {

/// Whether the picked object shows anything at the point: a tile layer only where a
/// cell holds a tile, so that clicks reach what lies under its empty cells.
bool showsAt(zypSceneObject* object, const Point2F& point)
{
   const zypTileLayer* layer = dynamic_cast<zypTileLayer*>(object);
   if (!layer)
      return true;
   S32 column = 0, row = 0;
   zypTileLayer::cTileObject* record = nullptr;
   // The signs are tested before the casts, because -1 as U32 would become 4294967295. A cell
   // counts as filled only when its record has a node.
   return layer->pickTile(point, column, row) && column >= 0 && row >= 0 &&
          layer->getTile(U32(column), U32(row), record) && record && record->node;
}

}  // namespace

LevelBuilderSceneWindow::LevelBuilderSceneWindow()
{
   mActive = true;
}

LevelBuilderSceneWindow::~LevelBuilderSceneWindow()
{
   // A window deleted without registration still tells its watchers (tools) and
   // clears the pointers held to it.
   processDeleteNotifies();
   // Each slot's address is registered with the object it points to, so it must be withdrawn
   // before the window's memory goes.
   setReference(mSceneEdit, nullptr);
   setReference(mToolOverride, nullptr);
   setReference(mCountedGraph, nullptr);
}

void LevelBuilderSceneWindow::initPersistFields()
{
   Parent::initPersistFields();
}

void LevelBuilderSceneWindow::onRemove()
{
   // The tools end their edits while the window still shows its scene.
   if (LevelBuilderSceneEdit* sceneEdit = getSceneEdit())
      sceneEdit->onWindowRemoved(this);
   // The override tool is deactivated and the mouse released before the parent class takes the
   // window down.
   clearToolOverride();
   lockMouse(false);
   Parent::onRemove();
   setReference(mSceneEdit, nullptr);
}

// The slot's own address is the registration key, so all changes to these members must go through
// here. The slots are plain SimObject pointers for this reason, and the getters cast them back.
void LevelBuilderSceneWindow::setReference(SimObject*& slot, SimObject* object)
{
   if (slot == object)
      return;
   // Unregistering comes before the slot is overwritten, while it still leads to the old object.
   if (slot)
      slot->unregisterReference(&slot);
   slot = object;
   if (slot)
      slot->registerReference(&slot);
}

// ---- Scene graph ----

void LevelBuilderSceneWindow::setSceneGraph(zypSceneGraph* graph)
{
   Parent::setSceneGraph(graph);
   // The graph is read back from the parent class instead of using the argument, so only a graph
   // that was really attached is counted.
   if (!getSceneGraph())
      return;
   getSceneGraph()->changeEditWindowCount(1);
   // Remembers which graph was counted, so resetSceneGraph lowers the count on that one.
   setReference(mCountedGraph, getSceneGraph());
   showRidersAtStart(getSceneGraph());
}

void LevelBuilderSceneWindow::showRidersAtStart(zypSceneGraph* graph)
{
   // The riders are kept at their start nodes while the scene is edited (its steps do
   // it, and a paused scene takes none): they are shown where the game starts them.
   std::vector<SimObjectPtr<zypSceneObject>> paths;
   // The paths are collected first, because placing followers may change the scene's object list;
   // a path deleted meanwhile turns null and is skipped below.
   for (U32 i = 0; i < graph->getSceneObjectCount(); i++)
      if (zypPath* path = dynamic_cast<zypPath*>(graph->getSceneObject(i)))
         paths.emplace_back(path);
   for (const SimObjectPtr<zypSceneObject>& path : paths)
      if (path)
         LevelBuilderSceneEdit::placeFollowers(path);
}

void LevelBuilderSceneWindow::resetSceneGraph()
{
   // The count this window raised drops once, and only while the graph is still there.
   if (zypSceneGraph* counted = static_cast<zypSceneGraph*>(mCountedGraph))
   {
      // The guard keeps the count from going below zero if it was already lowered elsewhere.
      if (counted->getEditWindowCount() > 0)
         counted->changeEditWindowCount(-1);
      // Clearing the slot makes a second reset leave the count alone.
      setReference(mCountedGraph, nullptr);
   }
   Parent::resetSceneGraph();
}

// ---- Scene edit and tool override ----

LevelBuilderSceneEdit* LevelBuilderSceneWindow::getSceneEdit() const
{
   return static_cast<LevelBuilderSceneEdit*>(mSceneEdit);
}

void LevelBuilderSceneWindow::setSceneEdit(LevelBuilderSceneEdit* sceneEdit)
{
   // Passing null only detaches the window; the former scene edit is not told from here.
   setReference(mSceneEdit, sceneEdit);
   if (sceneEdit)
      sceneEdit->setLastWindow(this);
}

LevelBuilderBaseTool* LevelBuilderSceneWindow::getToolOverride() const
{
   return static_cast<LevelBuilderBaseTool*>(mToolOverride);
}

bool LevelBuilderSceneWindow::setToolOverride(LevelBuilderBaseTool* tool)
{
   // The last tool's deactivation may delete this window or the new tool.
   Hold self(this), heldTool(tool);
   // The old override goes before the new tool is asked, so a refusal leaves the window without an
   // override. The scene edit's setActiveTool works the other way round and keeps the old tool.
   clearToolOverride();
   if (!tool)
      return true;
   if (self.removed() || heldTool.removed() || !tool->onActivate(this))
      return false;
   setReference(mToolOverride, tool);
   return true;
}

void LevelBuilderSceneWindow::clearToolOverride()
{
   LevelBuilderBaseTool* tool = getToolOverride();
   // The slot is emptied before the callback, which may set another override or delete the window;
   // no member is touched afterwards.
   setReference(mToolOverride, nullptr);
   if (tool)
      tool->onDeactivate();
}

// ---- Conversions ----

Point2I LevelBuilderSceneWindow::worldToWindowPixel(const Point2F& world) const
{
   // Distance from the view's corner divided by the world size of a pixel: with viewMin.x at -50
   // and 0.125 units per pixel, world x 0 lands on pixel 400.
   const zypCameraView& view = getCurrentCamera();
   return Point2I(toPixel((world.x - view.viewMin.x) / view.worldPerPixel.x),
                  toPixel((world.y - view.viewMin.y) / view.worldPerPixel.y));
}

Point2I LevelBuilderSceneWindow::worldToCanvasPixel(const Point2F& world) const
{
   const Point2I pixel = worldToWindowPixel(world);
   const Point2I origin = localToGlobalCoord(Point2I(0, 0));
   // The sum is made in F32 because adding two extreme integers could overflow.
   return Point2I(toPixel(F32(pixel.x) + F32(origin.x)), toPixel(F32(pixel.y) + F32(origin.y)));
}

RectI LevelBuilderSceneWindow::worldRectToCanvas(const RectF& world) const
{
   const Point2I low = worldToCanvasPixel(world.point);
   const Point2I high = worldToCanvasPixel(world.point + world.extent);
   // The extent is the difference of the two converted corners, so the edges agree with points
   // converted one by one.
   return RectI(low, Point2I(toPixel(F32(high.x) - F32(low.x)), toPixel(F32(high.y) - F32(low.y))));
}

RectI LevelBuilderSceneWindow::getObjectWindowRect(zypSceneObject* object) const
{
   // No object gives an empty rectangle at the origin.
   if (!object)
      return RectI(0, 0, 0, 0);
   const RectF& box = object->getWorldBox();
   const Point2I low = worldToWindowPixel(box.point);
   const Point2I high = worldToWindowPixel(box.point + box.extent);
   return RectI(low, Point2I(toPixel(F32(high.x) - F32(low.x)), toPixel(F32(high.y) - F32(low.y))));
}

// ---- Camera ----

bool LevelBuilderSceneWindow::checkSide(const char* method, F32 side)
{
   // A zero, negative or non-finite side would break the aspect division in fitToWindow.
   if (std::isfinite(side) && side > 0.0f)
      return true;
   Con::warnf("LevelBuilderSceneWindow::%s() - Invalid value '%g'!", method, side);
   return false;
}

Point2F LevelBuilderSceneWindow::fitToWindow(F32 width, F32 height) const
{
   // A window without area has no aspect to fit, so the requested size is kept.
   if (mBounds.extent.x <= 0 || mBounds.extent.y <= 0)
      return Point2F(width, height);
   // Evaluated left to right in F32: the printed sizes depend on it.
   const F32 a = width / height;
   const F32 w = F32(mBounds.extent.x) / F32(mBounds.extent.y);
   // One side only grows, so the requested area stays in view. In an 800 by 600 window, 100 by 50
   // has aspect 2 against 1.333 and becomes 100 by 75, while 100 by 100 becomes about 133.3 by
   // 100.
   if (a > w)
      return Point2F(width, height * a / w);
   return Point2F(width * w / a, height);
}

void LevelBuilderSceneWindow::setCurrentCameraArea(const RectF& area)
{
   // The camera is placed by its centre: a corner at (10, 20) with extent (100, 50) gives (60,
   // 45). The call goes through this class's own version, so the size is checked and fitted too.
   setCurrentCameraPosition(area.point.x + area.extent.x / 2.0f, area.point.y + area.extent.y / 2.0f, area.extent.x,
                            area.extent.y);
}

void LevelBuilderSceneWindow::setTargetCameraArea(const RectF& area)
{
   setTargetCameraPosition(area.point.x + area.extent.x / 2.0f, area.point.y + area.extent.y / 2.0f, area.extent.x,
                           area.extent.y);
}

void LevelBuilderSceneWindow::setCurrentCameraPosition(F32 x, F32 y, F32 width, F32 height)
{
   // The tests stop at the first bad side, so one call gives at most one warning and leaves the
   // camera as it was.
   if (!checkSide("setCurrentCameraPosition", width) || !checkSide("setCurrentCameraPosition", height))
      return;
   const Point2F size = fitToWindow(width, height);
   Parent::setCurrentCameraPosition(x, y, size.x, size.y);
}

void LevelBuilderSceneWindow::setTargetCameraPosition(F32 x, F32 y, F32 width, F32 height)
{
   if (!checkSide("setTargetCameraPosition", width) || !checkSide("setTargetCameraPosition", height))
      return;
   const Point2F size = fitToWindow(width, height);
   Parent::setTargetCameraPosition(x, y, size.x, size.y);
}

void LevelBuilderSceneWindow::startCameraMove(F32 interpolationTime)
{
   const zypSceneGraph* graph = getSceneGraph();
   // A paused scene takes no steps to carry a gradual move, so the time becomes 0. Without a scene
   // the requested time is kept.
   Parent::startCameraMove(graph && graph->getScenePause() ? 0.0f : interpolationTime);
}

void LevelBuilderSceneWindow::onResized(const ResizeInfo& info)
{
   // Copied before the parent class handles the resize, since that may change the camera.
   const RectF area = getCurrentCamera().area;
   Hold self(this);
   Parent::onResized(info);
   if (self.removed())
      return;
   const Point2I& oldExtent = info.oldBounds.extent;
   const Point2I& newExtent = info.requested;
   // A zero side has no aspect: the camera area stays.
   if (newExtent.x <= 0 || newExtent.y <= 0 || !(area.extent.x > 0.0f) || !(area.extent.y > 0.0f))
      return;
   const F32 f = F32(newExtent.x) / F32(newExtent.y);
   Point2F size = area.extent;
   const bool widthChanged = newExtent.x != oldExtent.x;
   const bool heightChanged = newExtent.y != oldExtent.y;
   // A changed width decides even if the height changed too: the area keeps its height. For an
   // area of 100 by 75, a resize from 800 by 600 to 1000 by 600 gives 125 by 75; a resize to 800
   // by 400 gives 100 by 50.
   if (widthChanged)
      size.set(area.extent.y * f, area.extent.y);
   else if (heightChanged)
      size.set(area.extent.x, area.extent.x / f);
   // A mounted camera is left as the parent class set it.
   if (getIsCameraMounted())
      return;
   // The parent's version is called directly because the size already has the new aspect. The
   // centre stays where it was.
   Parent::setCurrentCameraPosition(area.point.x + area.extent.x / 2.0f, area.point.y + area.extent.y / 2.0f, size.x,
                                    size.y);
}

// ---- Render ----

void LevelBuilderSceneWindow::onRender(Point2I offset, const RectI& updateRect)
{
   const RectI oldViewport = getDrawViewport();
   setDrawViewport(updateRect);
   // The view is brought up to date before the scene edit draws, because the world-to-pixel
   // conversions read it.
   updateCurrentView();
   if (LevelBuilderSceneEdit* sceneEdit = getSceneEdit())
      sceneEdit->onPreRender(this);
   Parent::onRender(offset, updateRect);
   // The scene's callbacks may have detached the scene edit.
   if (LevelBuilderSceneEdit* sceneEdit = getSceneEdit())
      sceneEdit->onPostRender(this);
   setDrawViewport(oldViewport);
}

// ---- Status ----

void LevelBuilderSceneWindow::setDragPoints(const Point2I& start, const Point2I& current)
{
   // Both points are canvas pixels. A start of -1, -1 means no drag, which is how fillStatus tells
   // the two apart.
   mDragStart = start;
   mDragCurrent = current;
}

void LevelBuilderSceneWindow::fillStatus(MouseStatus& status, U32 kind, const GuiEvent& event, zypSceneGraph* graph)
{
   status.type = kind;
   status.character = event.ascii;
   status.modifier = event.modifier;
   status.keyCode = event.keyCode;
   status.clickCount = event.mouseClickCount;
   // The mouse point is converted with the current view, so the view has to be refreshed first.
   updateCurrentView();
   status.windowPoint = globalToLocalCoord(event.mousePoint);
   status.worldPoint = windowToWorld(Point2F(F32(status.windowPoint.x), F32(status.windowPoint.y)));
   // Taken from the previous event, so this must run before routeMouse replaces mLastStatus.
   status.lastWindowPoint = mLastStatus.windowPoint;
   status.lastWorldPoint = mLastStatus.worldPoint;

   // An object must be both drawn and pickable: render mask 0110 with pick mask 0011 leaves 0010.
   const U32 groupMask = getRenderGroupMask() & mPickGroupMask;
   const U32 layerMask = getRenderLayerMask() & mPickLayerMask;
   graph->pickPointQuery(status.worldPoint, groupMask, layerMask, false, nullptr, false);
   for (zypSceneObject* object : graph->getPickList())
      if (showsAt(object, status.worldPoint))
         status.pickList.push_back(object);
   // The graph has one pick list for all queries; it is emptied here so the drag query below
   // starts clear.
   graph->clearPickList();
   if (mDragStart.x != -1 || mDragStart.y != -1)
   {
      status.dragActive = 1;
      status.setDragCanvasRect(mDragStart, mDragCurrent);
      const Point2I start = globalToLocalCoord(mDragStart);
      const Point2I current = globalToLocalCoord(mDragCurrent);
      const Point2F worldStart = windowToWorld(Point2F(F32(start.x), F32(start.y)));
      const Point2F worldCurrent = windowToWorld(Point2F(F32(current.x), F32(current.y)));
      status.setDragWorldRect(worldStart, worldCurrent);
      // Unlike the point picks, these are not filtered by showsAt, so a tile layer counts even
      // where its cells are empty.
      graph->pickRectQuery(worldStart, worldCurrent, groupMask, layerMask, false, nullptr, false);
      status.dragPickList = graph->getPickList();
      graph->clearPickList();
   }
   // Comes last because it depends on both pick lists being filled.
   status.updateFirstPicks();
}

bool LevelBuilderSceneWindow::routeMouse(U32 kind, const GuiEvent& event)
{
   LevelBuilderSceneEdit* sceneEdit = getSceneEdit();
   zypSceneGraph* graph = getSceneGraph();
   // False tells the handler that nobody took the event, so it can use its fallback.
   if (!sceneEdit || !graph)
      return false;
   MouseStatus status;
   fillStatus(status, kind, event, graph);
   // Only the points of the last status are read later: it keeps no object lists.
   mLastStatus = MouseStatus();
   // Stored before the event is handed on, because the handler may delete the window.
   mLastStatus.type = status.type;
   mLastStatus.windowPoint = status.windowPoint;
   mLastStatus.worldPoint = status.worldPoint;
   return sceneEdit->onMouseEvent(this, status);
}

// ---- Canvas services ----

void LevelBuilderSceneWindow::lockMouse(bool lock)
{
   // A window that is not on a canvas has no root, and there is then nothing to lock.
   GuiCanvas* root = getRoot();
   if (!root)
      return;
   if (lock)
      root->mouseLock(this);
   else
      root->mouseUnlock(this);
}

void LevelBuilderSceneWindow::takeFocus()
{
   if (getRoot())
      setFirstResponder();
}

// ---- Mouse ----
// A tool or script may delete the window while it handles an event: each
// handler stops when its hold answers that the window was removed.

void LevelBuilderSceneWindow::onMouseDown(const GuiEvent& event)
{
   Hold self(this);
   mLeftMouseDown = true;
   // The lock keeps drag and release events coming to this window when the pointer leaves it.
   lockMouse(true);
   takeFocus();
   setDragPoints(event.mousePoint, event.mousePoint);
   if (!routeMouse(MouseStatus::LeftMouseDown, event) && !self.removed())
      Parent::onMouseDown(event);
}

void LevelBuilderSceneWindow::onMouseUp(const GuiEvent& event)
{
   // A release whose press went elsewhere is ignored.
   if (!mLeftMouseDown)
      return;
   Hold self(this);
   if (!routeMouse(MouseStatus::LeftMouseUp, event) && !self.removed())
      Parent::onMouseUp(event);
   if (self.removed())
      return;
   // The drag ends only after routing, so the release event still carries the drag rectangle and
   // its picks.
   clearDragPoints();
   lockMouse(false);
   mLeftMouseDown = false;
}

void LevelBuilderSceneWindow::onMouseDragged(const GuiEvent& event)
{
   if (!mLeftMouseDown)
      return;
   Hold self(this);
   // Only the current point moves; the start stays where the button went down.
   mDragCurrent = event.mousePoint;
   if (!routeMouse(MouseStatus::LeftMouseDragged, event) && !self.removed())
      Parent::onMouseDragged(event);
}

void LevelBuilderSceneWindow::onMouseMove(const GuiEvent& event)
{
   Hold self(this);
   if (routeMouse(MouseStatus::MouseMove, event) || self.removed())
      return;
   sendFallback(event, "onMouseMove");
}

void LevelBuilderSceneWindow::onRightMouseDown(const GuiEvent& event)
{
   // The right button neither locks the mouse nor sets a pressed flag, so its drag and release
   // handlers run without such a test.
   Hold self(this);
   takeFocus();
   setDragPoints(event.mousePoint, event.mousePoint);
   if (!routeMouse(MouseStatus::RightMouseDown, event) && !self.removed())
      Parent::onRightMouseDown(event);
}

void LevelBuilderSceneWindow::onRightMouseUp(const GuiEvent& event)
{
   Hold self(this);
   if (!routeMouse(MouseStatus::RightMouseUp, event) && !self.removed())
      Parent::onRightMouseUp(event);
   if (!self.removed())
      clearDragPoints();
}

void LevelBuilderSceneWindow::onRightMouseDragged(const GuiEvent& event)
{
   Hold self(this);
   mDragCurrent = event.mousePoint;
   if (routeMouse(MouseStatus::RightMouseDragged, event) || self.removed())
      return;
   sendFallback(event, "onRightMouseDragged");
}

void LevelBuilderSceneWindow::onMiddleMouseDown(const GuiEvent& event)
{
   takeFocus();
   setDragPoints(event.mousePoint, event.mousePoint);
   // The result is dropped: middle button events have no fallback. Nothing follows the call, so no
   // hold is needed here.
   routeMouse(MouseStatus::MiddleMouseDown, event);
}

void LevelBuilderSceneWindow::onMiddleMouseUp(const GuiEvent& event)
{
   Hold self(this);
   routeMouse(MouseStatus::MiddleMouseUp, event);
   if (!self.removed())
      clearDragPoints();
}

void LevelBuilderSceneWindow::onMiddleMouseDragged(const GuiEvent& event)
{
   mDragCurrent = event.mousePoint;
   routeMouse(MouseStatus::MiddleMouseDragged, event);
}

bool LevelBuilderSceneWindow::onMouseWheelUp(const GuiEvent& event)
{
   Hold self(this);
   if (!routeMouse(MouseStatus::MouseWheelUp, event) && !self.removed())
      Parent::onMouseWheelUp(event);
   // The wheel event counts as handled whoever took it, even if the window was removed.
   return true;
}

bool LevelBuilderSceneWindow::onMouseWheelDown(const GuiEvent& event)
{
   Hold self(this);
   if (!routeMouse(MouseStatus::MouseWheelDown, event) && !self.removed())
      Parent::onMouseWheelDown(event);
   return true;
}

void LevelBuilderSceneWindow::sendFallback(const GuiEvent& event, const char* name)
{
   Hold self(this);
   if (getUseWindowMouseEvents())
      sendWindowMouseEvent(event, name);
   // The window's script event may delete the window, so the hold is asked before the object
   // events are sent.
   if (!self.removed() && getUseObjectMouseEvents())
      sendObjectMouseEvent(name, event);
}

// ---- Keys ----

GuiEvent LevelBuilderSceneWindow::toWindowEvent(const GuiEvent& event) const
{
   // Works on a copy: the scene edit gets window coordinates, while the parent control later
   // receives the untouched canvas event.
   GuiEvent local = event;
   local.mousePoint = globalToLocalCoord(event.mousePoint);
   return local;
}

bool LevelBuilderSceneWindow::parentKey(const GuiEvent& event, bool down)
{
   GuiControl* parent = getParent();
   if (!parent)
      return false;
   return down ? parent->onKeyDown(event) : parent->onKeyUp(event);
}

bool LevelBuilderSceneWindow::onKeyDown(const GuiEvent& event)
{
   Hold self(this);
   LevelBuilderSceneEdit* sceneEdit = getSceneEdit();
   if (sceneEdit && sceneEdit->onKeyDown(this, toWindowEvent(event)))
      return true;
   // If the handler deleted the window, the key is reported as handled so that it goes no further.
   return !self.removed() ? parentKey(event, true) : true;
}

bool LevelBuilderSceneWindow::onKeyUp(const GuiEvent& event)
{
   Hold self(this);
   LevelBuilderSceneEdit* sceneEdit = getSceneEdit();
   if (sceneEdit && sceneEdit->onKeyUp(this, toWindowEvent(event)))
      return true;
   if (self.removed())
      return true;
   const bool escape = event.keyCode == GuiKey::Escape || event.keyCode == GuiKey::Return;
   // The scene edit is read again, because handling the key may have detached it. Return triggers
   // the same script method as Escape.
   if (escape && getSceneEdit() && isMethod("onEscapeTool"))
      Con::executef(this, 1, "onEscapeTool");
   return !self.removed() ? parentKey(event, false) : true;
}

bool LevelBuilderSceneWindow::onKeyRepeat(const GuiEvent& event)
{
   // The scene edit sees the repeat, but its answer is ignored and the key is reported as not
   // handled.
   if (LevelBuilderSceneEdit* sceneEdit = getSceneEdit())
      sceneEdit->onKeyRepeat(this, toWindowEvent(event));
   return false;
}
