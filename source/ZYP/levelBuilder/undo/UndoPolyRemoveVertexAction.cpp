/*
 * Keeps removals as two parallel lists, where entry i of each describes the same removal, and
 * replays them through the tool.
 */
#include "ZYP/levelBuilder/undo/UndoPolyRemoveVertexAction.h"
#include "ZYP/levelBuilder/tools/LevelBuilderPolyTool.h"

UndoPolyRemoveVertexAction::UndoPolyRemoveVertexAction(LevelBuilderPolyTool* tool)
   : UndoAction("Remove Vertex"), mTool(tool)
{
}

void UndoPolyRemoveVertexAction::addRemoval(S32 index, const Point2F& point)
{
   mIndexes.push_back(index);
   mPoints.push_back(point);
}

void UndoPolyRemoveVertexAction::undo()
{
   for (U32 i = 0; i < mIndexes.size(); i++)
      mTool->insertVertex(mIndexes[i], mPoints[i]);
}

void UndoPolyRemoveVertexAction::redo()
{
   // Each index applies to what earlier removals left: indexes 1 and 1 on A B C D take B, then C.
   for (U32 i = 0; i < mIndexes.size(); i++)
      mTool->removeVertex(mIndexes[i]);
}
