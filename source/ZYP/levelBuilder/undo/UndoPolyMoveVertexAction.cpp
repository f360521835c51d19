/*
 * Sends one of two stored points to the tool; the new point starts as the old one, so setNewPoint
 * must follow the drag.
 */
#include "ZYP/levelBuilder/undo/UndoPolyMoveVertexAction.h"
#include "ZYP/levelBuilder/tools/LevelBuilderPolyTool.h"

UndoPolyMoveVertexAction::UndoPolyMoveVertexAction(LevelBuilderPolyTool* tool, S32 index, const Point2F& oldPoint)
   : UndoAction("Move Vertex"), mTool(tool), mIndex(index), mOldPoint(oldPoint), mNewPoint(oldPoint)
{
}

void UndoPolyMoveVertexAction::undo()
{
   mTool->setVertex(mIndex, mOldPoint);
}

void UndoPolyMoveVertexAction::redo()
{
   mTool->setVertex(mIndex, mNewPoint);
}
