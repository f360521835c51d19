/*
 * Takes a snapshot of size, position and flips for each object before and after scaling, and
 * writes one of them back. read builds both snapshots, so old and new hold the same set of values.
 * addObject comes before the scaling, recordNewValues after it.
 */
#include "ZYP/levelBuilder/undo/UndoScaleAction.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"

UndoScaleAction::UndoScaleAction(LevelBuilderSceneEdit* sceneEdit) : Parent("Scale Objects", sceneEdit) {}

UndoScaleAction::Values UndoScaleAction::read(const zypSceneObject* object)
{
   return {object->getSize(), object->getPosition(), object->getFlipX(), object->getFlipY()};
}

void UndoScaleAction::addObject(zypSceneObject* object)
{
   if (!object)
      return;
   addRecord(object, nullptr, nullptr);
   mRecords.last().data = mEntries.size();
   // Both halves start the same, so redo without recordNewValues gives the old state.
   mEntries.push_back({read(object), read(object)});
}

void UndoScaleAction::recordNewValues()
{
   // A record whose object was deleted has a null pointer and keeps its earlier entry.
   for (const Record& record : mRecords)
      if (zypSceneObject* object = static_cast<zypSceneObject*>(record.object))
         mEntries[record.data].newValues = read(object);
}

void UndoScaleAction::apply(bool useOld)
{
   beginWalk();
   for (U32 i = 0; i < mRecords.size(); i++)
   {
      zypSceneObject* object = static_cast<zypSceneObject*>(mRecords[i].object);
      if (!object)
         continue;
      const Entry& entry = mEntries[mRecords[i].data];
      const Values& values = useOld ? entry.oldValues : entry.newValues;
      object->setSize(values.size);
      // Follows the size, so the recorded position stands even if resizing shifts the object.
      object->setPosition(values.position);
      object->setFlipX(values.flipX);
      object->setFlipY(values.flipY);
      if (mSceneEdit)
         mSceneEdit->onObjectSpatialChanged(object);
   }
   endWalk();
}

void UndoScaleAction::undo()
{
   apply(true);
}

void UndoScaleAction::redo()
{
   apply(false);
}
