/*
 * Undo and redo write a stored position into the node in place; until setNewPosition is called,
 * both positions are the old one.
 */
#include "ZYP/levelBuilder/undo/UndoPathNodeMoveAction.h"
#include "ZYP/content/zypPath.h"

UndoPathNodeMoveAction::UndoPathNodeMoveAction(LevelBuilderSceneEdit* sceneEdit, zypPath* path, S32 index,
                                               const Point2F& oldPosition)
   : Parent("Move Path Node", sceneEdit, path, index), mOldPosition(oldPosition), mNewPosition(oldPosition)
{
}

void UndoPathNodeMoveAction::place(const Point2F& position)
{
   if (!hasNode())
      return;
   zypPath::cPathNode& node = mPath->getNodeRecord(mIndex);
   node.x = position.x;
   node.y = position.y;
   // Needed because the direct write leaves lengths and bounds outdated.
   refresh();
}
