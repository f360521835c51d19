/*
 * Adds or removes one link point on an object and reports the change to the scene edit. Removal
 * goes by id, so addPoint must leave mId matching the point it got.
 */
#include "ZYP/levelBuilder/undo/UndoLinkPointAddAction.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneObjectMount.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"

UndoLinkPointAddAction::UndoLinkPointAddAction(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object, U32 id,
                                               const Point2F& position, const char* actionName)
   : Parent(actionName, sceneEdit), mObject(object), mId(id), mPosition(position)
{
   watch(object);
}

void UndoLinkPointAddAction::set(U32 id, const Point2F& position)
{
   mId = id;
   mPosition = position;
}

void UndoLinkPointAddAction::addPoint()
{
   if (isSpent())
      return;
   const U32 before = mObject->getLinkPoints().size();
   const U32 added = zypSceneObjectMount::addLinkPoint(mObject, mPosition);
   zypLinkPoint* point = zypSceneObjectMount::findLinkPoint(mObject, added);
   const bool made = mObject->getLinkPoints().size() > before;
   // With 3 recorded and a new point numbered 5, the point is renumbered 3 if that id is free;
   // otherwise mId becomes 5. If the count did not grow, the point already existed and keeps its
   // id.
   if (point && made && added != mId && !zypSceneObjectMount::findLinkPoint(mObject, mId))
      point->id = mId;
   else
      mId = added;
   report();
}

void UndoLinkPointAddAction::removePoint()
{
   if (isSpent())
      return;
   zypSceneObjectMount::removeMountNode(mObject, mId);
   report();
}

void UndoLinkPointAddAction::report()
{
   mSceneEdit->onObjectChanged(mObject);
}
