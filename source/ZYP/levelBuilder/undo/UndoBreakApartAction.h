#pragma once
// Undo of breaking acquired objects out of their groups: they go back, emptied groups return.
#include "ZYP/levelBuilder/undo/UndoSceneEditAction.h"

class UndoBreakApartAction : public UndoSceneEditAction
{
   typedef UndoSceneEditAction Parent;

public:
   explicit UndoBreakApartAction(LevelBuilderSceneEdit* sceneEdit) : Parent("Break Apart Objects", sceneEdit) {}

   /// Records a move of object from group into container.
   void addMove(SimObject* object, SimObject* group, SimObject* container) { addRecord(object, group, container); }
   /// Remembers a group emptied and moved to the recycle bin.
   void addEmptiedGroup(SimObject* group);

   void undo() override;
   void redo() override;

protected:
   Vector<SimObject*> mEmptiedGroups;
   void forgetExtra(SimObject* object) override;
};
