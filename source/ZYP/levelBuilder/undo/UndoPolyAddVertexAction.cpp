/*
 * Undo and redo mirror each other through the tool at one shared index; the tool pointer must stay
 * valid as long as the action.
 */
#include "ZYP/levelBuilder/undo/UndoPolyAddVertexAction.h"
#include "ZYP/levelBuilder/tools/LevelBuilderPolyTool.h"

UndoPolyAddVertexAction::UndoPolyAddVertexAction(LevelBuilderPolyTool* tool, S32 index, const Point2F& point)
   : UndoAction("Add Vertex"), mTool(tool), mIndex(index), mPoint(point)
{
}

void UndoPolyAddVertexAction::undo()
{
   mTool->removeVertex(mIndex);
}

void UndoPolyAddVertexAction::redo()
{
   mTool->insertVertex(mIndex, mPoint);
}
