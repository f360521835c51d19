/*
 * Holds a full copy of one node, so it can be inserted again after the path has dropped it.
 * insertNode and removeNode are the two halves that undo and redo choose between, and each
 * refreshes the path afterwards.
 */
#include "ZYP/levelBuilder/undo/UndoPathNodeAddAction.h"
#include "ZYP/content/zypPath.h"

UndoPathNodeAddAction::UndoPathNodeAddAction(LevelBuilderSceneEdit* sceneEdit, zypPath* path, S32 index,
                                             const Point2F& position, F32 weight, F32 rotation)
   : UndoPathNodeAddAction("Add Path Node", sceneEdit, path, index, position, weight, rotation)
{
}

UndoPathNodeAddAction::UndoPathNodeAddAction(const char* actionName, LevelBuilderSceneEdit* sceneEdit, zypPath* path,
                                             S32 index, const Point2F& position, F32 weight, F32 rotation)
   : Parent(actionName, sceneEdit, path, index), mPosition(position), mWeight(weight), mRotation(rotation)
{
}

void UndoPathNodeAddAction::readNode()
{
   // Without such a node the values given to the constructor stay.
   if (!hasNode())
      return;
   const zypPath::cPathNode& node = mPath->getNodeRecord(mIndex);
   mPosition = node.position();
   mRotation = node.rotation;
   mWeight = node.weight;
}

void UndoPathNodeAddAction::insertNode()
{
   if (!mPath)
      return;
   // The index counts nodes as they stood at the recorded edit, so actions have to be undone and
   // redone in stack order.
   mPath->addNode(mPosition, mIndex, mRotation, mWeight);
   refresh();
}

void UndoPathNodeAddAction::removeNode()
{
   if (!mPath)
      return;
   mPath->removeNode(mIndex);
   refresh();
}

void UndoPathNodeAddAction::undo()
{
   removeNode();
}

void UndoPathNodeAddAction::redo()
{
   insertNode();
}
