#pragma once
// Undo of deleting acquired objects: they come back from the recycle bin, acquired again.
#include "ZYP/levelBuilder/undo/UndoSceneEditAction.h"

class UndoDeleteAction : public UndoSceneEditAction
{
   typedef UndoSceneEditAction Parent;

public:
   explicit UndoDeleteAction(LevelBuilderSceneEdit* sceneEdit) : Parent("Delete Objects", sceneEdit) {}

   /// Records an object with its group.
   void addObject(SimObject* object, SimObject* group, bool acquired) { addRecord(object, group, nullptr, acquired); }

   void undo() override;
   void redo() override;
};
