/*
 * Keeps one record per object, with one bit for each side of a selection change: 1 when it was
 * acquired before, 2 when after, 3 for both. Undo and redo clear the scene edit's acquisition,
 * then acquire the objects whose bit for that side is set.
 */
#include "ZYP/levelBuilder/undo/UndoSelectAction.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"

UndoSelectAction::UndoSelectAction(LevelBuilderSceneEdit* sceneEdit) : Parent("Select Objects", sceneEdit) {}

void UndoSelectAction::recordBefore()
{
   record(Before);
}

void UndoSelectAction::recordAfter()
{
   record(After);
}

void UndoSelectAction::record(U32 which)
{
   if (!mSceneEdit)
      return;
   zypSceneObjectSet& acquired = mSceneEdit->getAcquiredObjects();
   for (U32 i = 0; i < acquired.size(); i++)
   {
      SimObject* object = acquired.at(i);
      bool found = false;
      for (Record& record : mRecords)
         if (record.object == object)
         {
            // An object acquired on both sides keeps one record: 1 | 2 gives 3.
            record.data |= which;
            found = true;
         }
      if (!found)
      {
         addRecord(object, nullptr, nullptr);
         mRecords.last().data = which;
      }
   }
}

void UndoSelectAction::restore(U32 which)
{
   if (!mSceneEdit)
      return;
   beginWalk();
   mSceneEdit->clearAcquisition();
   for (U32 i = 0; i < mRecords.size(); i++)
   {
      zypSceneObject* object = dynamic_cast<zypSceneObject*>(mRecords[i].object);
      if (object && (mRecords[i].data & which))
         mSceneEdit->acquireObject(object);
   }
   // Must come last, because tidying the records can remove this action.
   endWalk();
}

void UndoSelectAction::undo()
{
   restore(Before);
}

void UndoSelectAction::redo()
{
   restore(After);
}
