#pragma once
// Undo of creating an object: the object goes to the recycle bin (relinquished
// first when acquired) and comes back, acquired again, on redo.
#include "ZYP/levelBuilder/undo/UndoSceneEditAction.h"

class zypSceneObject;

class UndoCreateAction : public UndoSceneEditAction
{
   typedef UndoSceneEditAction Parent;

public:
   UndoCreateAction(LevelBuilderSceneEdit* sceneEdit, zypSceneObject* object);

   void undo() override;
   void redo() override;

   /// Whether the object was acquired when the creation was last undone.
   bool wasAcquired() const { return !mRecords.empty() && mRecords[0].acquired; }
};
