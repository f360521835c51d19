#pragma once
// LevelBuilderTextEditTool: edits the text of a text object in place: the cursor and
// selections by mouse, typing, deleting and moving by keys, a word-wrapped object
// resized by its left and right edges. Each typed character and resize is a step in
// the tool's private history; the whole edit goes to the scene edit's undo manager as
// one "Text Changed" when it ends. A click where no text object is asks the scene
// edit's scripts for one ("createTextObject").
#include "ZYP/levelBuilder/tools/LevelBuilderBaseEditTool.h"
#include "ZYP/content/zypTextObject.h"
#include "ZYP/levelBuilder/tools/LevelBuilderHistoryTool.h"
#include "ZYP/levelBuilder/undo/UndoScaleAction.h"
#include "ZYP/levelBuilder/undo/UndoTextEdit.h"
#include "math/mathPoint.h"
#include "math/mathRect.h"

class LevelBuilderTextEditTool
   : public LevelBuilderHistoryTool<LevelBuilderBaseEditTool, zypTextObject, UndoScaleAction, UndoTextEdit>
{
   typedef LevelBuilderHistoryTool<LevelBuilderBaseEditTool, zypTextObject, UndoScaleAction, UndoTextEdit> Parent;

public:
   LevelBuilderTextEditTool();

   // ---- Slots ----
   /// Text objects only, while active on a window; starts editing when nothing is edited.
   bool onAcquireObject(zypSceneObject* object) override;
   void onRelinquishObject(zypSceneObject* object) override;
   bool onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status) override;
   bool onKeyDown(LevelBuilderSceneWindow* window, const GuiEvent& event) override;
   bool onKeyRepeat(LevelBuilderSceneWindow* window, const GuiEvent& event) override;
   /// Every key but Escape, whose release the window handles.
   bool onKeyUp(LevelBuilderSceneWindow* window, const GuiEvent& event) override;
   void onRenderGraph(LevelBuilderSceneWindow* window) override;
   void onDeactivate() override;

   // ---- Editing ----
   /// Starts editing a text object (an edit in progress is finished first); other
   /// objects are ignored.
   void editObject(zypSceneObject* object) override;
   /// Ends the edit: the object's rotation comes back and the whole edit is recorded
   /// as one "Text Changed", changed or not.
   void finishEdit() override;

   DECLARE_CONOBJECT(LevelBuilderTextEditTool);

private:
   F32 mSavedRotation = 0.0f;
   /// Whether the pending resize step changed the object.
   bool mResized = false;
   /// Width over height at the press; 0 when the object has no height.
   F32 mAspectRatio = 0.0f;
   /// The world point of the press that starts a selection drag.
   Point2F mPressPoint = Point2F(0.0f, 0.0f);

   /// The edit's actions and history go; the object is not touched.
   void onEditObjectDeleted() override;
   void dropPendingResize();
   /// The object's unrotated area.
   RectF objectArea() const;
   /// Word-wrapped objects take the height of their text.
   void refitHeight();
   bool pressWithoutEdit(const MouseStatus& status);
   bool pressWhileEditing(LevelBuilderSceneWindow* window, const MouseStatus& status);
   /// Opens the pending resize step with the object's size, position and flips.
   void beginResize();
   /// Closes it with the new ones and puts it in the private history.
   void commitResize();
   void resizeTo(const Point2F& mouse, U8 modifier);
   /// Ctrl with End, Home, A, Y or Z.
   void controlKey(U8 keyCode);
   void navigationKey(U8 keyCode);
   void typeCharacter(UTF16 character);
};
