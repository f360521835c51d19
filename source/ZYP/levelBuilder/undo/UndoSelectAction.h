#pragma once
// Undo of a selection change: the objects acquired before and after it.
#include "ZYP/levelBuilder/undo/UndoSceneEditAction.h"

class zypSceneObject;

class UndoSelectAction : public UndoSceneEditAction
{
   typedef UndoSceneEditAction Parent;

public:
   explicit UndoSelectAction(LevelBuilderSceneEdit* sceneEdit);

   /// Records the scene edit's acquired objects as those before the change.
   void recordBefore();
   /// Records the scene edit's acquired objects as those after the change.
   void recordAfter();

   /// Relinquishes everything and acquires the objects before the change.
   void undo() override;
   /// The same with the objects after the change.
   void redo() override;

private:
   enum : U32
   {
      Before = 1,
      After = 2,
   };
   void record(U32 which);
   void restore(U32 which);
};
