/*
 * Moves a link point, found by its id, to the old or new position and reports the change.
 */
#include "ZYP/levelBuilder/undo/UndoLinkPointMoveAction.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneObjectMount.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"

// Both positions start equal, so a redo before setNewPosition leads to the old position.
UndoLinkPointMoveAction::UndoLinkPointMoveAction(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object, U32 id,
                                                 const Point2F& oldPosition)
   : Parent("Move Link Point", sceneEdit), mObject(object), mId(id), mOldPosition(oldPosition),
     mNewPosition(oldPosition)
{
   watch(object);
}

void UndoLinkPointMoveAction::moveTo(const Point2F& position)
{
   if (isSpent())
      return;
   zypSceneObjectMount::setLinkPoint(mObject, mId, position);
   mSceneEdit->onObjectChanged(mObject);
}
