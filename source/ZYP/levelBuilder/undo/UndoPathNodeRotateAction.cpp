/*
 * Writes a stored rotation and weight into the node together, as a pair. The new pair starts equal
 * to the old, so redo changes nothing until setNew is called.
 */
#include "ZYP/levelBuilder/undo/UndoPathNodeRotateAction.h"
#include "ZYP/content/zypPath.h"

UndoPathNodeRotateAction::UndoPathNodeRotateAction(LevelBuilderSceneEdit* sceneEdit, zypPath* path, S32 index,
                                                   F32 oldRotation, F32 oldWeight)
   : Parent("Rotate Path Node", sceneEdit, path, index), mOldRotation(oldRotation), mOldWeight(oldWeight),
     mNewRotation(oldRotation), mNewWeight(oldWeight)
{
}

void UndoPathNodeRotateAction::apply(F32 rotation, F32 weight)
{
   if (!hasNode())
      return;
   // A reference, so the assignments change the path's own node.
   zypPath::cPathNode& node = mPath->getNodeRecord(mIndex);
   node.rotation = rotation;
   node.weight = weight;
   refresh();
}
