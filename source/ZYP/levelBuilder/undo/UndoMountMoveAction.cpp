/*
 * Undo and redo share moveTo, which writes one stored position to the watched object and then
 * reports the spatial change.
 */
#include "ZYP/levelBuilder/undo/UndoMountMoveAction.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"

UndoMountMoveAction::UndoMountMoveAction(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object,
                                         const Point2F& oldPosition, const Point2F& newPosition)
   : Parent("Move Object", sceneEdit), mObject(object), mOldPosition(oldPosition), mNewPosition(newPosition)
{
   watch(object);
}

void UndoMountMoveAction::moveTo(const Point2F& position)
{
   // Once spent, the action may hold a pointer to a deleted object.
   if (isSpent())
      return;
   mObject->setPosition(position);
   mSceneEdit->onObjectSpatialChanged(mObject);
}
