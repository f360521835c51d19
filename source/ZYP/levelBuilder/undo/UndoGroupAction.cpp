/*
 * Undo empties the new group back into the former containers and bins it; redo takes it out of the
 * bin and refills it. Objects that no longer exist are skipped.
 */
#include "ZYP/levelBuilder/undo/UndoGroupAction.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneObjectGroup.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"

UndoGroupAction::UndoGroupAction(zypSceneObjectGroup* group, LevelBuilderSceneEdit* sceneEdit)
   : Parent("Group Objects", sceneEdit), mGroup(group)
{
   watch(mGroup);
}

void UndoGroupAction::forgetExtra(SimObject* object)
{
   if (object == mGroup)
      mGroup = nullptr;
}

void UndoGroupAction::undo()
{
   beginWalk();
   // The cast holds because the constructor accepts nothing but a zypSceneObjectGroup.
   zypSceneObjectGroup* group = static_cast<zypSceneObjectGroup*>(mGroup);
   // mGroup is tested on each pass because forgetExtra can null it, and the local copy would not
   // show that.
   for (U32 i = 0; i < mRecords.size() && mGroup; i++)
   {
      // An object whose former container is gone stays in the new group.
      SimObject* object = mRecords[i].object;
      if (!object || !mRecords[i].from)
         continue;
      // An object that has since moved to another group is not removed from this one.
      if (zypSceneObjectGroup::getParentGroup(object) == group)
         group->removeObject(object);
      LevelBuilderSceneEdit::addToContainer(mRecords[i].from, object);
   }
   if (mGroup)
      mSceneEdit->moveToRecycleBin(mGroup);
   refreshTreeView();
   endWalk();
}

void UndoGroupAction::redo()
{
   beginWalk();
   // The group leaves the bin before objects are added to it.
   if (mGroup)
      mSceneEdit->moveFromRecycleBin(mGroup);
   for (U32 i = 0; i < mRecords.size() && mGroup; i++)
      if (SimObject* object = mRecords[i].object)
         static_cast<zypSceneObjectGroup*>(mGroup)->addObject(object);
   refreshTreeView();
   endWalk();
}
