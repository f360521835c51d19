#pragma once
// UndoPathNodeRemoveAction ("Remove Path Node"): undo puts the removed node back, redo removes it.
#include "ZYP/levelBuilder/undo/UndoPathNodeAddAction.h"

class UndoPathNodeRemoveAction : public UndoPathNodeAddAction
{
   typedef UndoPathNodeAddAction Parent;

public:
   UndoPathNodeRemoveAction(LevelBuilderSceneEdit* sceneEdit, zypPath* path, S32 index, const Point2F& position,
                            F32 weight, F32 rotation);

   void undo() override;
   void redo() override;
};
