#pragma once
// LevelBuilderSortPointTool: moves the sort point of one object zoomed into view: a
// press puts the sort point under the mouse and a drag moves it.
#include "ZYP/levelBuilder/tools/LevelBuilderZoomEditTool.h"

class UndoSortPointMoveAction;

class LevelBuilderSortPointTool : public LevelBuilderZoomEditTool
{
   typedef LevelBuilderZoomEditTool Parent;

public:
   LevelBuilderSortPointTool();
   ~LevelBuilderSortPointTool() override;

   // ---- Slots ----
   bool onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   void onRenderGraph(LevelBuilderSceneWindow* window) override;

   DECLARE_CONOBJECT(LevelBuilderSortPointTool);

protected:
   /// Records "Moved Sort Point" when the gesture moved the point.
   void finishGesture(LevelBuilderSceneEdit* sceneEdit) override;

private:
   UndoSortPointMoveAction* mPending = nullptr;
   bool mPressed = false;

   void dropPending();
   void moveSortPoint(LevelBuilderSceneWindow* window, const Point2F& point);
};
