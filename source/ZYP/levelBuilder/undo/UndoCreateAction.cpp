/*
 * Carries a created object into the recycle bin on undo and out again on redo, using a single
 * record. That record's acquired flag, written by undo, tells redo whether to select the object
 * again.
 */
#include "ZYP/levelBuilder/undo/UndoCreateAction.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"

UndoCreateAction::UndoCreateAction(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object)
   : Parent("Create Object", sceneEdit)
{
   addRecord(object, nullptr, nullptr, false);
}

void UndoCreateAction::undo()
{
   if (mRecords.empty() || !mSceneEdit)
      return;
   beginWalk();
   Record& record = mRecords[0];
   zypSceneObject* object = dynamic_cast<zypSceneObject*>(record.object);
   // Read before clearAcquisition, which would otherwise make the answer false and lose it for
   // redo.
   record.acquired = object && mSceneEdit->isAcquired(object);
   if (record.acquired)
      mSceneEdit->clearAcquisition(object);
   if (mRecords[0].object)
      mSceneEdit->moveToRecycleBin(mRecords[0].object);
   endWalk();
}

void UndoCreateAction::redo()
{
   if (mRecords.empty() || !mSceneEdit)
      return;
   beginWalk();
   if (mRecords[0].object)
      mSceneEdit->moveFromRecycleBin(mRecords[0].object);
   zypSceneObject* object = dynamic_cast<zypSceneObject*>(mRecords[0].object);
   // The recycled test keeps an object that failed to leave the bin from being acquired.
   if (object && mRecords[0].acquired && mSceneEdit->getActiveTool() && !mSceneEdit->isRecycled(object))
      mSceneEdit->acquireObject(object);
   endWalk();
}
