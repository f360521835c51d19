#pragma once
// LevelBuilderSelectionTool: the editor's default tool. Selects by click or box,
// moves by drag or arrow keys, scales by the sizing nuts, rotates with Alt, deletes
// with Delete and shows a strip of widgets above the acquired object under the mouse;
// each finished change is one undo action on the scene edit.
#include "ZYP/levelBuilder/tools/LevelBuilderBaseEditTool.h"
#include "ZYP/levelBuilder/tools/SelectionToolWidget.h"
#include "console/objects/simBase.h"
#include "math/mathColor.h"

class UndoSceneEditAction;
#include "ZYP/core/zypSceneObject.h"

#include <vector>

class LevelBuilderSelectionTool : public LevelBuilderBaseEditTool
{
   typedef LevelBuilderBaseEditTool Parent;

public:
   /// What the current press does.
   enum Mode : S32
   {
      ModeNone = 0,
      ModeBoxSelect = 1,
      ModeMove = 2,
      ModeScale = 3,
      ModeRotate = 4,
      ModeWidgetPress = 5,
   };
   static constexpr U32 MaxVisibleWidgets = 8;

   LevelBuilderSelectionTool();
   ~LevelBuilderSelectionTool() override;

   // ---- SimObject and tool state ----
   void onRemove() override;
   /// A gesture in progress is dropped (its pending action deleted).
   void onDeactivate() override;

   // ---- Tool slots ----
   bool onMouseMove(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onKeyDown(LevelBuilderSceneWindow* window, const GuiEvent& event) override;
   bool onKeyUp(LevelBuilderSceneWindow* window, const GuiEvent& event) override;
   bool onKeyRepeat(LevelBuilderSceneWindow* window, const GuiEvent& event) override;
   void onRenderGraph(LevelBuilderSceneWindow* window) override;

   // ---- Widgets ----
   void addWidget(SelectionToolWidget* widget);
   /// Rebuilds the visible widgets for the current widget object.
   void refreshWidgets();
   U32 getVisibleWidgetCount() const { return mVisibleWidgets.size(); }
   SelectionToolWidget* getVisibleWidget(U32 index) const;
   SelectionToolWidget* getHoveredWidget() const { return mHoveredWidget; }
   zypSceneObject* getWidgetObject() const { return mWidgetObject; }
   /// The window-pixel cell of a visible widget, for hit tests.
   RectI getWidgetCell(LevelBuilderSceneWindow* window, U32 index) const;

   // ---- Settings and state ----
   void setFullContainSelect(bool on) { mFullContainSelect = on; }
   bool getFullContainSelect() const { return mFullContainSelect; }
   void setUndoSelections(bool on) { mUndoSelections = on; }
   bool getUndoSelections() const { return mUndoSelections; }
   S32 getMode() const { return mMode; }
   zypSceneObject* getHoverObject() const { return mHoverObject; }
   bool isBlockedMoveMessage() const { return mBlockedMoveMessage; }
   bool isForcedSymmetricMessage() const { return mForcedSymmetricMessage; }
   bool isForcedAspectMessage() const { return mForcedAspectMessage; }
   bool hasPendingAction() const { return mPendingAction != nullptr; }

   DECLARE_CONOBJECT(LevelBuilderSelectionTool);

protected:
   /// Owned until it goes to the manager.
   UndoSceneEditAction* mPendingAction = nullptr;
   bool mPendingNudge = false;
   bool mMoved = false;
   bool mBusy = false;
   F32 mAspectRatio = 1.0f;
   bool mBlockedMoveMessage = false;
   bool mForcedSymmetricMessage = false;
   bool mForcedAspectMessage = false;
   Point2I mPressPoint = Point2I(0, 0);
   Point2I mWidgetIconSize = Point2I(16, 16);
   Point2I mWidgetCellSize = Point2I(20, 20);
   S32 mWidgetMargin = 4;
   std::vector<SimObjectPtr<SelectionToolWidget>> mWidgets;
   SimObjectPtr<SelectionToolWidget> mHoveredWidget;
   S32 mMode = ModeNone;
   SimObjectPtr<zypSceneObject> mHoverObject;
   SimObjectPtr<zypSceneObject> mWidgetObject;
   std::vector<SimObjectPtr<SelectionToolWidget>> mVisibleWidgets;
   ColorI mSelectionColor = ColorI(255, 255, 255, 200);
   ColorI mHoverColor = ColorI(128, 128, 128, 200);
   RectI mBoxRect = RectI(0, 0, -1, -1);
   bool mFullContainSelect = false;
   bool mUndoSelections = false;
   Point2F mDragOffset = Point2F(0.0f, 0.0f);
   F32 mStartRotation = 0.0f;
   Point2F mStartVector = Point2F(0.0f, 0.0f);

   // ---- Pending action ----
   /// Deletes an open pending action.
   void dropPendingAction();
   /// Records new values and hands the action to the scene edit's manager when
   /// something changed and it still records an object; else deletes it.
   void finishPendingAction(LevelBuilderSceneEdit* sceneEdit, bool changed);
   void openMoveAction(LevelBuilderSceneEdit* sceneEdit, const char* name);
   void openScaleAction(LevelBuilderSceneEdit* sceneEdit);
   void openRotateAction(LevelBuilderSceneEdit* sceneEdit);

   // ---- Gestures ----
   bool nudgeAcquisition(LevelBuilderSceneWindow* window, U8 keyCode, bool large);
   bool dragMove(LevelBuilderSceneEdit* sceneEdit, const MouseStatus& status);
   bool dragScale(LevelBuilderSceneEdit* sceneEdit, const MouseStatus& status);
   bool dragRotate(LevelBuilderSceneEdit* sceneEdit, const MouseStatus& status);
   void clickAcquired(LevelBuilderSceneEdit* sceneEdit, const MouseStatus& status);
   void selectByClick(LevelBuilderSceneEdit* sceneEdit, const MouseStatus& status);
   void selectByBox(LevelBuilderSceneEdit* sceneEdit, const MouseStatus& status);
   void releaseWidget(LevelBuilderSceneWindow* window, const MouseStatus& status);

   // ---- Widget strip ----
   void updateWidgetStrip(LevelBuilderSceneWindow* window, const MouseStatus& status);
   void setWidgetObject(zypSceneObject* object);
   /// The visible widget whose cell holds the window point, or -1.
   S32 widgetAt(LevelBuilderSceneWindow* window, const Point2I& windowPoint) const;

   // ---- Helpers ----
   /// The object after the first acquired one in the pick list (wrapping), the
   /// first picked when none is acquired, or null.
   zypSceneObject* nextInPickList(LevelBuilderSceneEdit* sceneEdit, const MouseStatus& status) const;
   bool anyPickedAcquired(LevelBuilderSceneEdit* sceneEdit, const MouseStatus& status) const;
   void drawTooltip(LevelBuilderSceneWindow* window, const Point2I& canvasPoint, const char* text);
};
