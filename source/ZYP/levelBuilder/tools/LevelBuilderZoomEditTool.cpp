/*
 * Runs the edit of one object with the camera zoomed onto it and its rotation held at 0, and
 * converts between window pixels and the object's -1 to 1 space. editObject saves the camera and
 * rotation, and finishEdit ends any gesture, restores the rotation, reports the change and moves
 * the camera back. Acquiring, relinquishing and deactivating all go through these two. Since
 * callbacks may delete the tool, the window or the object on the way, Hold guards are checked
 * before members are used again.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderZoomEditTool.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/LevelBuilderEditRender.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "console/consoleRegistry.h"
#include "ygl/dgl.h"

IMPLEMENT_CONOBJECT(LevelBuilderZoomEditTool);

namespace {

constexpr F32 CameraMoveTime = 0.5f;

/// One axis of object space in pixels: corner + trunc((v + 1) * 0.5 * extent).
S32 axisPixel(S32 corner, S32 extent, F32 v)
{
   // With corner 100, extent 200 and v 0.5 the offset is 1.5 * 0.5 * 200 = 150, which gives pixel
   // 250.
   const F32 offset = (v + 1.0f) * 0.5f * F32(extent);
   return toPixel(F32(corner) + F32(toPixel(offset)));
}

}  // namespace

// ---- Conversions ----

RectI LevelBuilderZoomEditTool::objectArea(LevelBuilderSceneWindow* window, zypSceneObject* object)
{
   return window->getObjectWindowRect(object);
}

Point2I LevelBuilderZoomEditTool::localToWindow(const RectI& area, const Point2F& local)
{
   // Written as a negated range test so that a NaN coordinate, which fails every comparison, is
   // turned away too.
   if (!(local.x >= -1.0f && local.x <= 1.0f && local.y >= -1.0f && local.y <= 1.0f))
      return Point2I(0, 0);
   return Point2I(axisPixel(area.point.x, area.extent.x, local.x), axisPixel(area.point.y, area.extent.y, local.y));
}

// The reverse of localToWindow: in an area from 100 with extent 200, pixel 250 gives 150 / 200 * 2
// - 1 = 0.5. The centre of the area also gives (0, 0), so the result alone does not tell a point
// outside from the centre; insideArea does.
Point2F LevelBuilderZoomEditTool::windowToLocal(const RectI& area, const Point2I& point)
{
   // 64-bit differences cannot overflow, however far apart the two 32-bit values are.
   const S64 dx = S64(point.x) - area.point.x;
   const S64 dy = S64(point.y) - area.point.y;
   // The far edges are let in so that a coordinate of exactly 1 can be reached; the extent test
   // also prevents a division by zero.
   if (dx < 0 || dy < 0 || dx > area.extent.x || dy > area.extent.y || area.extent.x <= 0 || area.extent.y <= 0)
      return Point2F(0.0f, 0.0f);
   return Point2F(F32(dx) / F32(area.extent.x) * 2.0f - 1.0f, F32(dy) / F32(area.extent.y) * 2.0f - 1.0f);
}

bool LevelBuilderZoomEditTool::insideArea(const RectI& area, const Point2I& point)
{
   const S64 dx = S64(point.x) - area.point.x;
   const S64 dy = S64(point.y) - area.point.y;
   return dx >= 0 && dy >= 0 && dx < area.extent.x && dy < area.extent.y;
}

RectF LevelBuilderZoomEditTool::zoomArea(zypSceneObject* object)
{
   const RectF& box = object->getWorldBox();
   // A box at (0, 0) of 10 by 4 becomes one at (-1, -1) of 12 by 6, so even a zero-sized object
   // gives the camera an area of 2 by 2.
   return RectF(box.point.x - 1.0f, box.point.y - 1.0f, box.extent.x + 2.0f, box.extent.y + 2.0f);
}

// ---- Activation ----

bool LevelBuilderZoomEditTool::onActivate(LevelBuilderSceneWindow* window)
{
   if (!Parent::onActivate(window))
      return false;
   mEditObject = nullptr;
   return true;
}

void LevelBuilderZoomEditTool::onDeactivate()
{
   // A callback that deletes this tool deactivates it through its removal.
   Hold self(this);
   finishEdit();
   if (self.removed())
      return;
   // Without a window finishEdit cannot run; the object still gets its rotation back,
   // and a gesture in progress has no scene edit to record it.
   restoreObject();
   finishGesture(nullptr);
   Parent::onDeactivate();
}

bool LevelBuilderZoomEditTool::editing(LevelBuilderSceneWindow* window) const
{
   return !mEditObject.isNull() && window && window == getToolWindow();
}

// ---- Acquisition ----

bool LevelBuilderZoomEditTool::onAcquireObject(zypSceneObject* object)
{
   LevelBuilderSceneWindow* window = getToolWindow();
   if (!window || !mActive)
      return false;
   // When this tool is not the window's override, an object already being edited stays, and the
   // newly acquired one is not opened.
   if (mEditObject.isNull() || window->getToolOverride() == this)
   {
      Hold self(this);
      finishEdit();
      if (self.removed())
         return false;
      editObject(object);
   }
   return true;
}

void LevelBuilderZoomEditTool::onRelinquishObject(zypSceneObject* object)
{
   LevelBuilderSceneWindow* window = getToolWindow();
   if (!window || !object || object != mEditObject)
      return;
   Hold self(this);
   finishEdit();
   if (self.removed())
      return;
   // Read again because the callbacks run by finishEdit may have changed the tool's window.
   window = getToolWindow();
   if (!window || window->getToolOverride() != this)
      return;
   // The relinquished object is still in the set while the tools hear of it.
   zypSceneObject* next = nullptr;
   if (LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit())
   {
      zypSceneObjectSet& acquired = sceneEdit->getAcquiredObjects();
      for (U32 i = 0; i < acquired.size() && !next; i++)
         if (acquired.at(i) != object)
            next = dynamic_cast<zypSceneObject*>(acquired.at(i));
   }
   if (next)
      editObject(next);
   else
      showDesignCamera(window);
}

void LevelBuilderZoomEditTool::showDesignCamera(LevelBuilderSceneWindow* window)
{
   Point2F position, size;
   LevelBuilderEditRender::designCamera(window, position, size);
   window->setTargetCameraZoom(1.0f);
   window->setTargetCameraPosition(position.x, position.y, size.x, size.y);
   window->startCameraMove(CameraMoveTime);
}

// ---- Editing ----

void LevelBuilderZoomEditTool::editObject(zypSceneObject* object)
{
   LevelBuilderSceneWindow* window = getToolWindow();
   if (!window || !object || isRemoved())
      return;
   // Finishing the last edit runs callbacks that may delete this tool or the object.
   Hold self(this), heldObject(object);
   // The old object must be finished before mEditObject and the saved camera and rotation are
   // overwritten, or its own rotation would be lost.
   if (!mEditObject.isNull())
      finishEdit();
   window = getToolWindow();
   if (!window || heldObject.removed() || self.removed())
      return;
   mEditObject = object;
   const zypCameraView& camera = window->getCurrentCamera();
   mSavedCameraZoom = camera.zoom;
   mSavedCameraArea = camera.area;
   window->setTargetCameraZoom(1.0f);
   window->setTargetCameraArea(zoomArea(object));
   window->startCameraMove(CameraMoveTime);
   // Has to be read before the rotation is set to 0, as restoreObject puts this value back.
   mSavedRotation = object->getRotation();
   object->setRotation(0.0f);
}

// Returns the object it let go of so that finishEdit can still report it, or null when nothing was
// edited.
zypSceneObject* LevelBuilderZoomEditTool::restoreObject()
{
   zypSceneObject* object = mEditObject;
   if (object)
      object->setRotation(mSavedRotation);
   mEditObject = nullptr;
   return object;
}

void LevelBuilderZoomEditTool::finishEdit()
{
   LevelBuilderSceneWindow* window = getToolWindow();
   if (mEditObject.isNull() || !window)
      return;
   Hold self(this), heldWindow(window);
   // The gesture ends while mEditObject is still set and the object still has its editing
   // rotation.
   finishGesture(window->getSceneEdit());
   if (self.removed() || heldWindow.removed() || mEditObject.isNull())
      return;
   // Clearing mEditObject before the report means that a callback calling finishEdit again returns
   // at once, and that listeners see the real rotation.
   zypSceneObject* object = restoreObject();
   if (LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit())
      sceneEdit->onObjectChanged(object);
   if (self.removed() || heldWindow.removed())
      return;
   window->setTargetCameraZoom(mSavedCameraZoom);
   window->setTargetCameraArea(mSavedCameraArea);
   window->startCameraMove(CameraMoveTime);
}

bool LevelBuilderZoomEditTool::onMouseMove(LevelBuilderSceneWindow* window, const MouseStatus&)
{
   return editing(window);
}

bool LevelBuilderZoomEditTool::pressWithoutObject(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (status.pickList.empty())
      return false;
   LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit();
   // Only a double click acquires; a single press on an object changes nothing but still returns
   // true.
   if (status.clickCount > 1 && sceneEdit && sceneEdit->getActiveTool())
      sceneEdit->acquireObject(status.pickList[0]);
   return true;
}

// ---- Drawing ----

void LevelBuilderZoomEditTool::renderArea(LevelBuilderSceneWindow* window)
{
   const RectI area = objectArea(window, mEditObject);
   const Point2I corner = window->localToGlobalCoord(area.point);
   // The far corner is the last pixel inside the area, hence the -1: a corner at 10 with extent
   // 100 ends at 109.
   drawRectOutlineFromCorners(corner, ColorI(255, 255, 255, 255),
                              Point2I(toPixel(F32(corner.x) + F32(area.extent.x) - 1.0f),
                                      toPixel(F32(corner.y) + F32(area.extent.y) - 1.0f)));
}

void LevelBuilderZoomEditTool::followObject(LevelBuilderSceneWindow* window)
{
   // Waiting for a running camera move leaves the zoom onto the object to play out first.
   if (window->getToolOverride() == this && !window->getIsCameraMoving())
      window->setCurrentCameraArea(zoomArea(mEditObject));
}

void LevelBuilderZoomEditTool::drawNutAt(LevelBuilderSceneWindow* window, const Point2F& local)
{
   // Goes from object space to window pixels to canvas pixels. The point must lie within -1 to 1,
   // since localToWindow maps others to the window's (0, 0).
   const Point2I pixel = window->localToGlobalCoord(localToWindow(objectArea(window, mEditObject), local));
   drawSizingNut(pixel.x, pixel.y);
}
