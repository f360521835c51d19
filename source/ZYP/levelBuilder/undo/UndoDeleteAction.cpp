/*
 * Walks the recorded objects, taking them out of the recycle bin on undo and putting them back on
 * redo, with their acquisition and emptied groups handled along the way.
 */
#include "ZYP/levelBuilder/undo/UndoDeleteAction.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneObjectGroup.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"

void UndoDeleteAction::undo()
{
   beginWalk();
   for (U32 i = 0; i < mRecords.size(); i++)
   {
      Record& record = mRecords[i];
      // The group returns before its object. A second object from the same group finds it already
      // out of the bin and skips this step.
      if (record.from && mSceneEdit->isRecycled(record.from))
         mSceneEdit->moveFromRecycleBin(record.from);
      if (record.object)
         mSceneEdit->moveFromRecycleBin(record.object);
      // An object whose container is gone stays binned and is not acquired.
      zypSceneObject* object = dynamic_cast<zypSceneObject*>(mRecords[i].object);
      if (object && mRecords[i].acquired && !mSceneEdit->isRecycled(object))
         mSceneEdit->acquireObject(object);
   }
   refreshTreeView();
   endWalk();
}

void UndoDeleteAction::redo()
{
   beginWalk();
   for (U32 i = 0; i < mRecords.size(); i++)
   {
      zypSceneObject* object = dynamic_cast<zypSceneObject*>(mRecords[i].object);
      if (object && mSceneEdit->isAcquired(object))
         mSceneEdit->clearAcquisition(object);
      if (mRecords[i].object)
         mSceneEdit->moveToRecycleBin(mRecords[i].object);
      zypSceneObjectGroup* group = dynamic_cast<zypSceneObjectGroup*>(mRecords[i].from);
      // Tested after each object: a group holding just two recorded objects has size 1 after the
      // first and is binned after the second.
      if (group && group->size() == 0)
         mSceneEdit->moveToRecycleBin(group);
   }
   refreshTreeView();
   endWalk();
}
