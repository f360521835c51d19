/*
 * Edits the link points of one scene object: a left press picks a point or adds one, a drag moves
 * it and the release records the change, while a right release dismounts a mounted object or
 * removes a point. The press keeps its undo action in mPendingMove or mPendingAdd, with the
 * point's index in mSelected and mChanged telling whether anything was altered. commitPending
 * turns these into at most one entry in the scene edit's undo manager and resets them. Offsets are
 * local to the object and are converted through its rectangle in the window.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderLinkPointTool.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneObjectMount.h"
#include "ZYP/levelBuilder/tools/LevelBuilderMountTool.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/undo/UndoLinkPointMoveAction.h"
#include "ZYP/levelBuilder/undo/UndoLinkPointRemoveAction.h"
#include "console/consoleRegistry.h"
#include "gui/core/guiProfiles.h"
#include "ygl/dgl.h"

#include <cstdio>
#include <cstdlib>

IMPLEMENT_CONOBJECT(LevelBuilderLinkPointTool);

LevelBuilderLinkPointTool::LevelBuilderLinkPointTool()
{
   setToolName("Mount Tool");
   mNutSize = 8;
}

LevelBuilderLinkPointTool::~LevelBuilderLinkPointTool()
{
   dropPending();
}

void LevelBuilderLinkPointTool::dropPending()
{
   // Whatever is still held here was never recorded, so the tool owns it; deleting a null pointer
   // does nothing.
   delete mPendingAdd;
   delete mPendingMove;
   mPendingAdd = nullptr;
   mPendingMove = nullptr;
   mChanged = false;
   mSelected = -1;
}

S32 LevelBuilderLinkPointTool::hitLinkPoint(LevelBuilderSceneWindow* window, const Point2I& point)
{
   if (mEditObject.isNull())
      return -1;
   const RectI area = objectArea(window, mEditObject);
   // The hit zone is a square reaching twice the nut size each way: a size of 8 gives 16, so a
   // point at x 100 is hit from 84 to 116. S64 keeps differences of far-off coordinates from
   // overflowing. Where zones overlap, the first point in the list wins.
   const S64 reach = 2 * S64(mNutSize);
   Vector<zypLinkPoint>& points = mEditObject->getLinkPoints();
   for (U32 i = 0; i < points.size(); i++)
   {
      const Point2I at = localToWindow(area, points[i].localOffset);
      if (std::llabs(S64(at.x) - point.x) <= reach && std::llabs(S64(at.y) - point.y) <= reach)
         return S32(i);
   }
   return -1;
}

// ---- Left button ----

bool LevelBuilderLinkPointTool::onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!window || !getToolWindow())
      return false;
   // A press without the release of the previous one: that gesture ends first.
   commitPending(window->getSceneEdit());
   if (!editing(window))
      return pressWithoutObject(window, status);
   pressOnObject(window, status);
   return true;
}

void LevelBuilderLinkPointTool::pressOnObject(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit();
   zypSceneObject* object = mEditObject;
   const RectI area = objectArea(window, object);
   // Points are tested before the area, so a press close to an existing one picks it instead of
   // adding another, even from just outside the area.
   const S32 hit = hitLinkPoint(window, status.windowPoint);
   if (hit >= 0)
   {
      mSelected = hit;
      const zypLinkPoint& point = object->getLinkPoints()[U32(hit)];
      // The old offset is taken now, before a drag overwrites it. mChanged stays false, so a press
      // and release without a move records nothing.
      mPendingMove = new UndoLinkPointMoveAction(sceneEdit, object, point.id, point.localOffset);
   }
   else if (insideArea(area, status.windowPoint))
   {
      mChanged = true;
      // This is the index an appended point will get: 3 when there are 3 points. If addLinkPoint
      // reuses a point instead, the size stays 3 and index 3 is out of range, so drags leave the
      // points alone and commitPending finds no selected point.
      mSelected = S32(object->getLinkPoints().size());
      const Point2F local = windowToLocal(area, status.windowPoint);
      const U32 id = zypSceneObjectMount::addLinkPoint(object, local);
      mPendingAdd = new UndoLinkPointAddAction(sceneEdit, object, id, local);
      if (sceneEdit)
         sceneEdit->onObjectChanged(object);
   }
   else if (status.clickCount > 1)
      finishEdit();
}

bool LevelBuilderLinkPointTool::onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!editing(window))
      return false;
   zypSceneObject* object = mEditObject;
   const RectI area = objectArea(window, object);
   if (mSelected >= 0 && U32(mSelected) < object->getLinkPoints().size() &&
       insideArea(area, status.windowPoint))
   {
      mChanged = true;
      const U32 id = object->getLinkPoints()[U32(mSelected)].id;
      zypSceneObjectMount::setLinkPoint(object, id, windowToLocal(area, status.windowPoint));
      if (LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit())
         sceneEdit->onObjectChanged(object);
   }
   // Outside the area the point keeps its last place inside, but the drag still counts as handled.
   return true;
}

bool LevelBuilderLinkPointTool::onMouseUp(LevelBuilderSceneWindow* window, const MouseStatus&)
{
   if (!editing(window))
      return false;
   commitPending(window->getSceneEdit());
   return true;
}

void LevelBuilderLinkPointTool::commitPending(LevelBuilderSceneEdit* sceneEdit)
{
   zypSceneObject* object = mEditObject;
   const zypLinkPoint* point = nullptr;
   if (object && mSelected >= 0 && U32(mSelected) < object->getLinkPoints().size())
      point = &object->getLinkPoints()[U32(mSelected)];
   UndoAction* ready = nullptr;
   // The id is compared because the list may have changed since the press, leaving another point
   // at the selected index.
   if (mChanged && sceneEdit && mPendingMove && !mPendingMove->isSpent() && point &&
       point->id == mPendingMove->getLinkPointId())
   {
      // The end position is read from the object once, so a drag of many steps becomes a single
      // undo step.
      mPendingMove->setNewPosition(point->localOffset);
      ready = mPendingMove;
      // Clearing the pointer hands over ownership; otherwise dropPending would delete the action
      // about to be recorded.
      mPendingMove = nullptr;
   }
   else if (mChanged && sceneEdit && mPendingAdd && !mPendingAdd->isSpent())
   {
      // The point reused by the add is not at the selected index: the recorded id stays.
      if (point)
         mPendingAdd->set(point->id, point->localOffset);
      ready = mPendingAdd;
      mPendingAdd = nullptr;
   }
   // Runs on every path, so a gesture that changed nothing or has no scene edit is thrown away
   // here.
   dropPending();
   if (ready)
      ready->addToManager(&sceneEdit->getUndoManager());
}

// ---- Right button ----

bool LevelBuilderLinkPointTool::onRightMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!editing(window))
      return false;
   // A mounted object over the edited one is dismounted; elsewhere the link point under the mouse goes.
   for (zypSceneObject* other : status.pickList)
      if (other && other != mEditObject && other->getIsMounted())
      {
         LevelBuilderMountTool::dismountMounted(window->getSceneEdit(), other);
         return true;
      }
   removeLinkPoint(window, status);
   return true;
}

void LevelBuilderLinkPointTool::removeLinkPoint(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit();
   const S32 hit = hitLinkPoint(window, status.windowPoint);
   if (hit < 0 || !sceneEdit)
      return;
   zypSceneObject* object = mEditObject;
   // A copy, not a reference, because the removal below may change the list the point lives in.
   // The action is also built before the removal, while the point still exists.
   const zypLinkPoint point = object->getLinkPoints()[U32(hit)];
   UndoLinkPointRemoveAction* action = new UndoLinkPointRemoveAction(sceneEdit, object, point.id, point.localOffset);
   zypSceneObjectMount::removeMountNode(object, point.id);
   sceneEdit->onObjectChanged(object);
   // A spent action is not recorded, and since no manager takes it, it has to be deleted here.
   if (action->isSpent())
      delete action;
   else
      action->addToManager(&sceneEdit->getUndoManager());
}

// ---- Drawing ----

void LevelBuilderLinkPointTool::onRenderGraph(LevelBuilderSceneWindow* window)
{
   if (!editing(window))
      return;
   renderArea(window);
   drawLinkPoints(window);
   followObject(window);
}

void LevelBuilderLinkPointTool::drawLinkPoints(LevelBuilderSceneWindow* window)
{
   GuiControlProfile* profile = GuiControlProfile::find("GuiDefaultProfile");
   // The reference is held while the labels are drawn and released after the loop. Without a
   // profile or font the nuts still appear, only without their numbers.
   if (profile)
      profile->incRefCount();
   const RectI area = objectArea(window, mEditObject);
   for (const zypLinkPoint& point : mEditObject->getLinkPoints())
   {
      const Point2I at = window->localToGlobalCoord(localToWindow(area, point.localOffset));
      drawSizingNut(at.x, at.y);
      if (!profile || !profile->mFont)
         continue;
      char text[16];
      // The longest 32-bit value, -2147483648, takes 11 characters and the terminator, so 16 is
      // enough.
      std::snprintf(text, sizeof(text), "%d", S32(point.id));
      setBitmapTint(mNutOutlineColor);
      drawTextString(profile->mFont, Point2I(at.x - 4, at.y - 8), text);
   }
   if (profile)
      profile->decRefCount();
}
