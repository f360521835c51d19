#pragma once
// UndoPolyRemoveVertexAction: vertices removed from the poly tool's working polygon.
#include "math/mathPoint.h"
#include "platform/tVector.h"
#include "util/UndoAction.h"

class LevelBuilderPolyTool;

class UndoPolyRemoveVertexAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   explicit UndoPolyRemoveVertexAction(LevelBuilderPolyTool* tool);

   /// Records one removal (in the order they happen).
   void addRemoval(S32 index, const Point2F& point);
   /// Inserts each point at its index, in recorded order.
   void undo() override;
   /// Removes at each index, in recorded order.
   void redo() override;

private:
   LevelBuilderPolyTool* mTool;
   Vector<S32> mIndexes;
   Vector<Point2F> mPoints;
};
