/*
 * Restores rotations for a group of objects, with one old and new pair each. addObject has to run
 * before the rotation and recordNewValues after it. Objects deleted meanwhile are skipped and the
 * rest are still restored.
 */
#include "ZYP/levelBuilder/undo/UndoRotateAction.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"

UndoRotateAction::UndoRotateAction(LevelBuilderSceneEdit* sceneEdit) : Parent("Rotate Objects", sceneEdit) {}

void UndoRotateAction::addObject(zypSceneObject* object)
{
   if (!object)
      return;
   addRecord(object, nullptr, nullptr);
   // Ties the record to the pair pushed next: the third object gets index 2 and keeps it even if
   // its record moves.
   mRecords.last().data = mRotations.size();
   mRotations.push_back({object->getRotation(), object->getRotation()});
}

void UndoRotateAction::recordNewValues()
{
   for (const Record& record : mRecords)
      if (zypSceneObject* object = static_cast<zypSceneObject*>(record.object))
         mRotations[record.data].newRotation = object->getRotation();
}

void UndoRotateAction::apply(bool useOld)
{
   beginWalk();
   // A deletion during the walk empties slots but removes no record, so i stays valid.
   for (U32 i = 0; i < mRecords.size(); i++)
   {
      zypSceneObject* object = static_cast<zypSceneObject*>(mRecords[i].object);
      if (!object)
         continue;
      const Rotations& values = mRotations[mRecords[i].data];
      object->setRotation(useOld ? values.oldRotation : values.newRotation);
      if (mSceneEdit)
         mSceneEdit->onObjectSpatialChanged(object);
   }
   endWalk();
}

void UndoRotateAction::undo()
{
   apply(true);
}

void UndoRotateAction::redo()
{
   apply(false);
}
