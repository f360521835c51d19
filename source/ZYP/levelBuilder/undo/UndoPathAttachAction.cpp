/*
 * Switches one object between riding a path and standing at a stored position. The constructor
 * watches both object and path, so the loss of either spends the action and later calls do
 * nothing. Attaching replays the stored settings, which settingsOf can read from a live
 * attachment. Both directions end in report, which notifies the scene edit.
 */
#include "ZYP/levelBuilder/undo/UndoPathAttachAction.h"
#include "ZYP/content/zypPath.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"

UndoPathAttachAction::UndoPathAttachAction(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object, zypPath* path,
                                           const Point2F& position, const LevelBuilderPathSettings& settings,
                                           const char* actionName)
   : Parent(actionName, sceneEdit), mPosition(position), mObject(object), mPath(path), mSettings(settings)
{
   watch(object);
   watch(path);
}

LevelBuilderPathSettings UndoPathAttachAction::settingsOf(zypPath* path, zypSceneObject* object,
                                                          const LevelBuilderPathSettings& fallback)
{
   // A null path and an object with no record both give the fallback; otherwise every field is
   // overwritten and nothing of the fallback is mixed in.
   const zypPath::cPathObject* record = path ? path->findAttachedObject(object) : nullptr;
   if (!record)
      return fallback;
   LevelBuilderPathSettings settings;
   settings.speed = record->speed;
   settings.direction = record->initialDirection;
   settings.orient = record->orient;
   settings.startNode = S32(record->startNode);
   settings.endNode = record->endNode;
   settings.followMode = S32(record->followMode);
   settings.loops = S32(record->loops);
   return settings;
}

void UndoPathAttachAction::attachObject()
{
   if (isSpent())
      return;
   // The U32 cast passes a loops value of -1 on as 4294967295.
   mPath->attachObject(mObject, mSettings.speed, mSettings.direction, mSettings.orient, mSettings.startNode,
                       mSettings.endNode, U32(mSettings.followMode), U32(mSettings.loops), true);
   report();
}

void UndoPathAttachAction::detachObject()
{
   if (isSpent())
      return;
   mPath->detachObject(mObject);
   // Set after detaching, so the position goes to an object that is off the path.
   mObject->setPosition(mPosition);
   report();
}

void UndoPathAttachAction::report()
{
   mSceneEdit->onObjectChanged(mPath);
   // The object moved: what is mounted on it follows.
   if (!isSpent())
      mSceneEdit->onObjectSpatialChanged(mObject);
   if (!isSpent())
      mSceneEdit->onObjectChanged(mObject);
}
