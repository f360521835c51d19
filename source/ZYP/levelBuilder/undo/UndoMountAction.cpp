/*
 * Mounts and dismounts an object on a parent, for this action and those derived from it.
 * mountObject notes whether the mount created a link point, and dismountObject uses that note to
 * decide whether to remove the point.
 */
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
   const U32 pointsBefore = mParent->getLinkPoints().size();
   const S32 id = zypSceneObjectMount::mount(mObject, mParent, mSettings.offset, mSettings.force,
                                             mSettings.trackRotation, mSettings.sendToMount, mSettings.owned,
                                             mSettings.inheritAttributes);
   // A negative id means the mount failed, and the earlier note is kept.
   if (id >= 0)
      mMadeLinkPoint = mParent->getLinkPoints().size() > pointsBefore;
   report();
   return id;
}

void UndoMountAction::dismountObject()
{
   if (isSpent())
      return;
   // Parent and node are read before the dismount ends the mount. If the object sat on another
   // parent, its node id says nothing about mParent's points, so none is removed.
   const bool mounted = mObject->getMountParent() == mParent;
   const U32 node = mObject->getMountNodeId();
   zypSceneObjectMount::dismount(mObject);
   // The point the mount made goes with it unless another mount uses it.
   const zypLinkPoint* point = zypSceneObjectMount::findLinkPoint(mParent, node);
   if (mounted && mMadeLinkPoint && point && point->count <= 1)
      zypSceneObjectMount::removeMountNode(mParent, node);
   mObject->setPosition(mPosition);
   LevelBuilderSceneEdit::remount(mPrevious);
   // Reported last, after the position and the earlier mount are restored, so listeners see the
   // final state.
   report();
}

void UndoMountAction::report()
{
   mSceneEdit->onObjectChanged(mParent);
   mSceneEdit->onObjectSpatialChanged(mObject);
}
