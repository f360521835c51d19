#pragma once
// LevelBuilderPathEditTool ("Path Tool"): adds, moves, turns and removes the nodes of
// one path in an editor window; every change is one action on the scene edit's undo manager.
#include "ZYP/levelBuilder/tools/LevelBuilderBaseEditTool.h"

class UndoAction;
class zypPath;

class LevelBuilderPathEditTool : public LevelBuilderBaseEditTool
{
   typedef LevelBuilderBaseEditTool Parent;

public:
   /// A handle end within this world distance (strictly) is hit.
   static constexpr F32 HandleHitDistance = 3.0f;
   /// Position, rotation and weight of a node added by a click.
   static constexpr F32 NewNodeWeight = 10.0f;

   LevelBuilderPathEditTool();
   ~LevelBuilderPathEditTool() override;

   // ---- SimObject ----
   /// The edited path going away ends its edit and drops the pending action.
   void onDeleteNotify(SimObject* object) override;

   // ---- Slots ----
   bool onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onRightMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   void onRenderGraph(LevelBuilderSceneWindow* window) override;
   bool onActivate(LevelBuilderSceneWindow* window) override;
   void onDeactivate() override;

   // ---- Editing ----
   /// Ends an edit in progress first; nothing without a window.
   void editObject(zypPath* path);
   /// Area from the nodes, the scene edit told, the path let go.
   void finishEdit();
   zypPath* getEditedPath() const { return mPath; }
   S32 getSelectedNode() const { return mSelectedNode; }
   UndoAction* getPendingAction() const { return mPendingAction; }

   // ---- Geometry (world units) ----
   /// The two ends of a node's handle.
   static void handleEnds(const Point2F& node, F32 rotation, F32 weight, Point2F& a, Point2F& b);
   /// The first node whose handle has an end near the point, -1 when none.
   static S32 findHandleHit(zypPath* path, const Point2F& point);
   /// The first node whose marker square holds the point, -1 when none.
   static S32 findNodeHit(zypPath* path, const Point2F& point);
   /// The nearest node (the first of equals), -1 without nodes.
   static S32 findNearestNode(zypPath* path, const Point2F& point);
   /// Where a node clicked at the point is inserted (-1 on an empty path: appended).
   static S32 insertionIndex(zypPath* path, const Point2F& point);

   DECLARE_CONOBJECT(LevelBuilderPathEditTool);

private:
   bool mChanged = false;
   UndoAction* mPendingAction = nullptr;
   zypPath* mPath = nullptr;
   S32 mSelectedNode = -1;
   bool mRotating = false;
   F32 mStartRotation = 0.0f;
   Point2F mStartVector = Point2F(0.0f, 0.0f);

   bool isEditingOn(LevelBuilderSceneWindow* window) const;
   void setPath(zypPath* path);
   /// Deletes the pending action and clears the gesture.
   void endGesture();
   /// Ends the gesture in progress as its release would, recording its step when it
   /// changed the path: at the release, before the next press and before the edit ends.
   void finishGesture();
   /// The selected node still exists; else the gesture ends.
   bool selectedNodeExists();
   void beginRotate(S32 node, const Point2F& point);
   void beginMove(S32 node);
   void addNodeAt(const Point2F& point);
   /// The pending action takes the node's final state and goes to the undo manager.
   void commitPending();
};
