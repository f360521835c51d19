#pragma once
// LevelBuilderCameraTool: edits the scene's design camera ("cameraPosition" and
// "cameraSize" on the scene graph) as a rectangle moved by a drag inside it and
// resized by its nuts. Each drag is a step in the tool's private history; at
// deactivation the fields are written and one "Camera Change" is recorded.
#include "ZYP/levelBuilder/tools/LevelBuilderBaseEditTool.h"
#include "ZYP/levelBuilder/tools/LevelBuilderHistoryTool.h"
#include "ZYP/levelBuilder/undo/UndoCameraAction.h"
#include "ZYP/levelBuilder/undo/UndoFullCameraAction.h"
#include "math/mathColor.h"
#include "math/mathPoint.h"
#include "math/mathRect.h"

/// The tool edits no object: its session holds the scene edit, the steps and the whole change.
class LevelBuilderCameraTool
   : public LevelBuilderHistoryTool<LevelBuilderBaseEditTool, SimObject, UndoCameraAction, UndoFullCameraAction>
{
   typedef LevelBuilderHistoryTool<LevelBuilderBaseEditTool, SimObject, UndoCameraAction, UndoFullCameraAction>
      Parent;

public:
   LevelBuilderCameraTool();

   // ---- Slots ----
   bool onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   void onRenderGraph(LevelBuilderSceneWindow* window) override;
   /// Reads the scene's camera fields and shows a view twice the camera's size.
   bool onActivate(LevelBuilderSceneWindow* window) override;
   /// Writes the fields back and records "Camera Change" when the camera changed.
   void onDeactivate() override;

   // ---- Camera ----
   const Point2F& getCameraPosition() const { return mCameraPosition; }
   const Point2F& getCameraSize() const { return mCameraSize; }
   void setCameraPosition(const Point2F& position) { mCameraPosition = position; }
   /// Sides not above 0 are refused (false).
   bool setCameraSize(const Point2F& size);
   /// The camera rectangle in world units.
   RectF getCameraRect() const;
   /// Sets the camera and calls "onCameraChanged" on the tool.
   void changeCamera(const Point2F& position, const Point2F& size);
   /// "onCameraChanged" on the tool with the two texts "%f %f".
   void callCameraChanged(const Point2F& position, const Point2F& size);

   DECLARE_CONOBJECT(LevelBuilderCameraTool);

private:
   F32 mAspectRatio = 1.0f;
   Point2F mActivationPosition = Point2F(0.0f, 0.0f);
   Point2F mActivationSize = Point2F(100.0f, 75.0f);
   bool mMoving = false;
   Point2F mCameraPosition = Point2F(0.0f, 0.0f);
   Point2F mCameraSize = Point2F(100.0f, 75.0f);
   Point2F mGrabOffset = Point2F(0.0f, 0.0f);
   ColorI mOutlineColor = ColorI(255, 255, 255, 200);
   ColorI mFillColor = ColorI(40, 40, 40, 150);

   /// Moves the window's camera to the design camera with a view of the size times factor.
   void showCamera(LevelBuilderSceneWindow* window, F32 factor);
};
