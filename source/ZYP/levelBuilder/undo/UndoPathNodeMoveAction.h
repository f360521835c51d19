#pragma once
// UndoPathNodeMoveAction ("Move Path Node"): a node's old and new position.
#include "ZYP/levelBuilder/undo/UndoPathNodeAction.h"

class UndoPathNodeMoveAction : public UndoPathNodeAction
{
   typedef UndoPathNodeAction Parent;

public:
   UndoPathNodeMoveAction(LevelBuilderSceneEdit* sceneEdit, zypPath* path, S32 index, const Point2F& oldPosition);

   void setNewPosition(const Point2F& position) { mNewPosition = position; }
   void undo() override { place(mOldPosition); }
   void redo() override { place(mNewPosition); }

private:
   Point2F mOldPosition;
   Point2F mNewPosition;

   /// Nothing when the index is not a node of the path.
   void place(const Point2F& position);
};
