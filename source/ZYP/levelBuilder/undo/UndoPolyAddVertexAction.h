#pragma once
// UndoPolyAddVertexAction: one vertex added to the poly tool's working polygon.
#include "math/mathPoint.h"
#include "util/UndoAction.h"

class LevelBuilderPolyTool;

class UndoPolyAddVertexAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   UndoPolyAddVertexAction(LevelBuilderPolyTool* tool, S32 index, const Point2F& point);

   /// Removes the vertex at the index.
   void undo() override;
   /// Inserts the point at the index.
   void redo() override;

   void set(S32 index, const Point2F& point)
   {
      mIndex = index;
      mPoint = point;
   }
   S32 getIndex() const { return mIndex; }
   const Point2F& getPoint() const { return mPoint; }

private:
   LevelBuilderPolyTool* mTool;
   S32 mIndex;
   Point2F mPoint;
};
