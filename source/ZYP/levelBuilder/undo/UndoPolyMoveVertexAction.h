#pragma once
// UndoPolyMoveVertexAction: one vertex of the poly tool's working polygon moved.
#include "math/mathPoint.h"
#include "util/UndoAction.h"

class LevelBuilderPolyTool;

class UndoPolyMoveVertexAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   UndoPolyMoveVertexAction(LevelBuilderPolyTool* tool, S32 index, const Point2F& oldPoint);

   /// The vertex goes back to the old point.
   void undo() override;
   /// The vertex goes to the new point.
   void redo() override;

   void setNewPoint(const Point2F& point) { mNewPoint = point; }
   S32 getIndex() const { return mIndex; }

private:
   LevelBuilderPolyTool* mTool;
   S32 mIndex;
   Point2F mOldPoint;
   Point2F mNewPoint;
};
