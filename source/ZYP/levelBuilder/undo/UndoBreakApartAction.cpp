/*
 * Each record moves an object from its group to a container on redo and back on undo, while
 * emptied groups travel to and from the recycle bin. The two directions run their steps in
 * opposite order.
 */
#include "ZYP/levelBuilder/undo/UndoBreakApartAction.h"
#include "ZYP/core/zypSceneObjectGroup.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"

void UndoBreakApartAction::addEmptiedGroup(SimObject* group)
{
   if (!group)
      return;
   watch(group);
   mEmptiedGroups.push_back(group);
}

void UndoBreakApartAction::forgetExtra(SimObject* object)
{
   // The slot is nulled, not erased, so the index loops in undo and redo keep their positions and
   // skip it.
   for (SimObject*& group : mEmptiedGroups)
      if (group == object)
         group = nullptr;
}

void UndoBreakApartAction::undo()
{
   beginWalk();
   // Groups leave the bin first, so the objects return to groups that are back in place.
   for (U32 i = 0; i < mEmptiedGroups.size(); i++)
      if (mEmptiedGroups[i])
         mSceneEdit->moveFromRecycleBin(mEmptiedGroups[i]);
   for (U32 i = 0; i < mRecords.size(); i++)
   {
      SimObject* object = mRecords[i].object;
      if (object && mRecords[i].from)
         LevelBuilderSceneEdit::moveBetween(mRecords[i].to, mRecords[i].from, object);
   }
   refreshTreeView();
   endWalk();
}

void UndoBreakApartAction::redo()
{
   beginWalk();
   for (U32 i = 0; i < mRecords.size(); i++)
   {
      SimObject* object = mRecords[i].object;
      if (object && mRecords[i].to)
         LevelBuilderSceneEdit::moveBetween(mRecords[i].from, mRecords[i].to, object);
   }
   for (U32 i = 0; i < mEmptiedGroups.size(); i++)
      if (mEmptiedGroups[i])
         mSceneEdit->moveToRecycleBin(mEmptiedGroups[i]);
   refreshTreeView();
   endWalk();
}
