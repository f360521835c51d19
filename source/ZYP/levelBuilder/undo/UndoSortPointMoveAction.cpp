/*
 * Sets an object's sort point to the old or new value and reports the change to the scene edit,
 * doing nothing once the action is spent.
 */
#include "ZYP/levelBuilder/undo/UndoSortPointMoveAction.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"

UndoSortPointMoveAction::UndoSortPointMoveAction(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object,
                                                 const Point2F& oldPoint)
   : Parent("Moved Sort Point", sceneEdit), mObject(object), mOldPoint(oldPoint), mNewPoint(oldPoint)
{
   // The watch lets the action learn of the object's deletion.
   watch(object);
}

void UndoSortPointMoveAction::moveTo(const Point2F& point)
{
   if (isSpent())
      return;
   mObject->setSortPoint(point);
   mSceneEdit->onObjectSpatialChanged(mObject);
}
