#pragma once
// UndoPathNodeRotateAction ("Rotate Path Node"): a node's old and new rotation and weight.
#include "ZYP/levelBuilder/undo/UndoPathNodeAction.h"

class UndoPathNodeRotateAction : public UndoPathNodeAction
{
   typedef UndoPathNodeAction Parent;

public:
   UndoPathNodeRotateAction(LevelBuilderSceneEdit* sceneEdit, zypPath* path, S32 index, F32 oldRotation,
                            F32 oldWeight);

   void setNew(F32 rotation, F32 weight)
   {
      mNewRotation = rotation;
      mNewWeight = weight;
   }
   void undo() override { apply(mOldRotation, mOldWeight); }
   void redo() override { apply(mNewRotation, mNewWeight); }

private:
   F32 mOldRotation, mOldWeight;
   F32 mNewRotation, mNewWeight;

   /// Nothing when the index is not a node of the path.
   void apply(F32 rotation, F32 weight);
};
