#pragma once
// UndoCameraAction: one drag of the camera tool's rectangle, in the tool's own history.
#include "math/mathPoint.h"
#include "util/UndoAction.h"

class LevelBuilderCameraTool;

class UndoCameraAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   /// Records the tool's camera now as the old position and size.
   explicit UndoCameraAction(LevelBuilderCameraTool* tool);

   /// Records the tool's camera now as the new position and size.
   void recordNew();
   /// Whether any of the four values differs.
   bool hasChanged() const;

   /// The tool's camera goes to the old values, with "onCameraChanged" on the tool.
   void undo() override;
   /// The same with the new values.
   void redo() override;

private:
   LevelBuilderCameraTool* mTool;
   Point2F mOldPosition;
   Point2F mOldSize;
   Point2F mNewPosition;
   Point2F mNewSize;
};
