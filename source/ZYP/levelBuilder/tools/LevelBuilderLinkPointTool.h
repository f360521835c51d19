#pragma once
// LevelBuilderLinkPointTool: edits the link points of one object zoomed into view: a
// click inside the object adds one, a drag moves one, a right click removes one (or,
// over another mounted object, dismounts that object).
#include "ZYP/levelBuilder/tools/LevelBuilderZoomEditTool.h"

class UndoLinkPointAddAction;
class UndoLinkPointMoveAction;

class LevelBuilderLinkPointTool : public LevelBuilderZoomEditTool
{
   typedef LevelBuilderZoomEditTool Parent;

public:
   LevelBuilderLinkPointTool();
   ~LevelBuilderLinkPointTool() override;

   // ---- Slots ----
   bool onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onRightMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   void onRenderGraph(LevelBuilderSceneWindow* window) override;

   /// The index of the edited object's first link point within twice the nut size
   /// of a window point on both axes, or -1.
   S32 hitLinkPoint(LevelBuilderSceneWindow* window, const Point2I& point);
   S32 getSelectedIndex() const { return mSelected; }

   DECLARE_CONOBJECT(LevelBuilderLinkPointTool);

protected:
   void finishGesture(LevelBuilderSceneEdit* sceneEdit) override { commitPending(sceneEdit); }

private:
   S32 mSelected = -1;
   UndoLinkPointAddAction* mPendingAdd = nullptr;
   UndoLinkPointMoveAction* mPendingMove = nullptr;
   bool mChanged = false;

   /// Deletes the pending actions and clears the gesture.
   void dropPending();
   void pressOnObject(LevelBuilderSceneWindow* window, const MouseStatus& status);
   /// Hands the pending action to the scene edit's manager, or deletes it.
   void commitPending(LevelBuilderSceneEdit* sceneEdit);
   void removeLinkPoint(LevelBuilderSceneWindow* window, const MouseStatus& status);
   void drawLinkPoints(LevelBuilderSceneWindow* window);
};
