/*
 * Turns a press, drag and release into one undoable move of an object's sort point. The press
 * opens a pending action holding the old point and moves the point at once, drags move it further,
 * and finishGesture stores the final point and hands the action to the scene edit's undo manager.
 * The tool owns the pending action until that handover, and every other way out deletes it through
 * dropPending.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderSortPointTool.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/undo/UndoSortPointMoveAction.h"
#include "console/consoleRegistry.h"

IMPLEMENT_CONOBJECT(LevelBuilderSortPointTool);

LevelBuilderSortPointTool::LevelBuilderSortPointTool()
{
   setToolName("Sort Point Tool");
   mNutSize = 8;
}

LevelBuilderSortPointTool::~LevelBuilderSortPointTool()
{
   dropPending();
}

void LevelBuilderSortPointTool::dropPending()
{
   // Deleting null does nothing, so this can run with no gesture open, as finishGesture does at
   // the start of each press.
   delete mPending;
   mPending = nullptr;
   mPressed = false;
}

void LevelBuilderSortPointTool::moveSortPoint(LevelBuilderSceneWindow* window, const Point2F& point)
{
   mEditObject->setSortPoint(point);
   if (LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit())
      sceneEdit->onObjectSpatialChanged(mEditObject);
}

bool LevelBuilderSortPointTool::onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!window || !getToolWindow() || !window->getSceneEdit())
      return false;
   // A press without the release of the previous one: that gesture ends first.
   finishGesture(window->getSceneEdit());
   if (!editing(window))
      return pressWithoutObject(window, status);
   zypSceneObject* object = mEditObject;
   // The action takes the old point before moveSortPoint changes it; made later, it would hold the
   // new point and finishGesture would see no move.
   mPending = new UndoSortPointMoveAction(window->getSceneEdit(), object, object->getSortPoint());
   mPressed = true;
   // Outside the object's area the point maps to the centre.
   moveSortPoint(window, windowToLocal(objectArea(window, object), status.windowPoint));
   return true;
}

bool LevelBuilderSortPointTool::onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status)
{
   if (!editing(window) || !window->getSceneEdit())
      return false;
   const RectI area = objectArea(window, mEditObject);
   // A drag outside the area leaves the point at its last place inside, but the event still counts
   // as handled.
   if (insideArea(area, status.windowPoint))
      moveSortPoint(window, windowToLocal(area, status.windowPoint));
   return true;
}

bool LevelBuilderSortPointTool::onMouseUp(LevelBuilderSceneWindow* window, const MouseStatus&)
{
   LevelBuilderSceneEdit* sceneEdit = window ? window->getSceneEdit() : nullptr;
   if (!editing(window) || !sceneEdit)
      return false;
   finishGesture(sceneEdit);
   return true;
}

void LevelBuilderSortPointTool::finishGesture(LevelBuilderSceneEdit* sceneEdit)
{
   UndoSortPointMoveAction* ready = nullptr;
   // A gesture that ends on its old point records nothing: dragging from (0, 0) to (0.5, 0) and
   // back to (0, 0) leaves no undo step.
   if (sceneEdit && mPressed && mPending && !mPending->isSpent() && !mEditObject.isNull() &&
       mEditObject->getSortPoint() != mPending->getOldPoint())
   {
      mPending->setNewPoint(mEditObject->getSortPoint());
      ready = mPending;
      // Clearing the member keeps dropPending from deleting the action that is about to go to the
      // undo manager.
      mPending = nullptr;
   }
   dropPending();
   if (ready)
      ready->addToManager(&sceneEdit->getUndoManager());
}

void LevelBuilderSortPointTool::onRenderGraph(LevelBuilderSceneWindow* window)
{
   if (!editing(window))
      return;
   renderArea(window);
   drawNutAt(window, mEditObject->getSortPoint());
   followObject(window);
}
