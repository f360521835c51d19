/*
 * Keeps a pair of positions per object and writes one side of each pair back on undo or redo. Call
 * addObject before the move and recordNewValues after it; until then both sides are equal and redo
 * changes nothing.
 */
#include "ZYP/levelBuilder/undo/UndoMoveAction.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"

UndoMoveAction::UndoMoveAction(LevelBuilderSceneEdit* sceneEdit, const char* actionName)
   : Parent(actionName, sceneEdit)
{
}

void UndoMoveAction::addObject(zypSceneObject* object)
{
   if (!object)
      return;
   addRecord(object, nullptr, nullptr);
   // The record carries its own index into mPositions, so the pair is still found after dropRecord
   // reorders mRecords.
   mRecords.last().data = mPositions.size();
   mPositions.push_back({object->getPosition(), object->getPosition()});
}

void UndoMoveAction::recordNewValues()
{
   for (const Record& record : mRecords)
      if (zypSceneObject* object = static_cast<zypSceneObject*>(record.object))
         mPositions[record.data].newPosition = object->getPosition();
}

void UndoMoveAction::apply(bool useOld)
{
   beginWalk();
   for (U32 i = 0; i < mRecords.size(); i++)
   {
      zypSceneObject* object = static_cast<zypSceneObject*>(mRecords[i].object);
      if (!object)
         continue;
      const Positions& values = mPositions[mRecords[i].data];
      object->setPosition(useOld ? values.oldPosition : values.newPosition);
      if (mSceneEdit)
         mSceneEdit->onObjectSpatialChanged(object);
   }
   // Must stay last: it may drop the final record and have the action deleted.
   endWalk();
}

void UndoMoveAction::undo()
{
   apply(true);
}

void UndoMoveAction::redo()
{
   apply(false);
}
