#pragma once
// UndoFullCameraAction: "Camera Change", the scene's design camera before and
// after one activation of the camera tool.
#include "ZYP/core/zypSceneGraph.h"
#include "math/mathPoint.h"
#include "util/UndoAction.h"

class LevelBuilderCameraTool;

class UndoFullCameraAction : public UndoAction
{
   typedef UndoAction Parent;

public:
   /// Records the tool's camera now as the old position and size.
   UndoFullCameraAction(LevelBuilderCameraTool* tool, zypSceneGraph* graph);

   /// Records the tool's camera now as the new position and size.
   void recordNew();
   bool hasChanged() const;

   /// Writes "cameraPosition" and "cameraSize" (while the scene graph exists) and
   /// calls "onCameraChanged" on the tool (while it exists).
   void undo() override;
   void redo() override;

   /// Sets the scene graph's two camera fields as "%f %f".
   static void writeFields(zypSceneGraph* graph, const Point2F& position, const Point2F& size);

private:
   SimObjectPtr<LevelBuilderCameraTool> mTool;
   SimObjectPtr<zypSceneGraph> mGraph;
   Point2F mOldPosition;
   Point2F mOldSize;
   Point2F mNewPosition;
   Point2F mNewSize;

   void apply(const Point2F& position, const Point2F& size);
};
