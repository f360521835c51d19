#include "ZYP/levelBuilder/undo/UndoMountAction.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneObjectMount.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"

UndoMountAction::UndoMountAction(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object, zypSceneObject* parent,
                                 const Point2F& position, const LevelBuilderMountSettings& settings,
                                 const char* actionName)
   : Parent(actionName, sceneEdit), mPosition(position), mObject(object), mParent(parent), mSettings(settings)
{
   watch(object);
   watch(parent);
}

S32 UndoMountAction::mountObject()
{
   if (isSpent())
      return -1;
   const S32 id = zypSceneObjectMount::mount(mObject, mParent, mSettings.offset, mSettings.force,
                                             mSettings.trackRotation, mSettings.sendToMount, mSettings.owned,
                                             mSettings.inheritAttributes);
   report();
   return id;
}

void UndoMountAction::dismountObject()
{
   if (isSpent())
      return;
   zypSceneObjectMount::dismount(mObject);
   mObject->setPosition(mPosition);
   report();
}

void UndoMountAction::report()
{
   mSceneEdit->onObjectChanged(mParent);
   mSceneEdit->onObjectSpatialChanged(mObject);
}
