#pragma once
// UndoWorldLimitAction: one drag of the world limit tool's rectangle, in the tool's
// own history. It changes the tool's working rectangle, not the object.
#include "math/mathPoint.h"
#include "util/UndoAction.h"

class LevelBuilderWorldLimitTool;

class UndoWorldLimitAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   /// Records the tool's rectangle now as the old centre and size.
   explicit UndoWorldLimitAction(LevelBuilderWorldLimitTool* tool);

   /// Records the tool's rectangle now as the new centre and size.
   void recordNew();
   bool hasChanged() const;

   void undo() override;
   void redo() override;

private:
   LevelBuilderWorldLimitTool* mTool;
   Point2F mOldCentre;
   Point2F mOldSize;
   Point2F mNewCentre;
   Point2F mNewSize;
};
