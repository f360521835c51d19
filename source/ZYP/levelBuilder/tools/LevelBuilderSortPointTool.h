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
   void dropPending() override;

private:
   UndoSortPointMoveAction* mPending = nullptr;
   bool mPressed = false;

   void moveSortPoint(LevelBuilderSceneWindow* window, const Point2F& point);
};
