#pragma once
// Undo of grouping acquired objects: each object goes back to its former container.
#include "ZYP/levelBuilder/undo/UndoSceneEditAction.h"

class zypSceneObjectGroup;

class UndoGroupAction : public UndoSceneEditAction
{
   typedef UndoSceneEditAction Parent;

public:
   UndoGroupAction(zypSceneObjectGroup* group, LevelBuilderSceneEdit* sceneEdit);

   /// Records an object with the container it leaves for the new group.
   void addObject(SimObject* object, SimObject* container) { addRecord(object, container, nullptr); }

   void undo() override;
   void redo() override;

protected:
   SimObject* mGroup;
   bool dropsAction(SimObject* object) override { return object == mGroup; }
   void forgetExtra(SimObject* object) override;
};
