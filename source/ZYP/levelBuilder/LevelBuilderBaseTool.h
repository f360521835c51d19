#pragma once
// The base of every level-editor tool: the operations the scene edit and the editor window call.
#include "ZYP/levelBuilder/LevelBuilderSceneWindow.h"
#include "ZYP/levelBuilder/MouseStatus.h"
#include "console/simBase.h"
#include "gui/core/guiTypes.h"
#include "util/UndoManager.h"

class zypSceneObject;

class LevelBuilderBaseTool : public SimObject
{
   typedef SimObject Parent;

public:
   LevelBuilderBaseTool() = default;

   // ---- Virtual operations (mouse and key operations answer whether they handled the event) ----
   /// Whether the tool keeps its own history in its undo manager.
   virtual bool hasUndoManager() { return false; }
   virtual bool onAcquireObject(zypSceneObject* object) { return mActive; }
   virtual void onRelinquishObject(zypSceneObject* object) {}
   virtual bool onMouseMove(LevelBuilderSceneWindow* window, const MouseStatus& status) { return false; }
   virtual bool onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status) { return false; }
   virtual bool onMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status) { return false; }
   virtual bool onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status) { return false; }
   virtual bool onRightMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status) { return false; }
   virtual bool onRightMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status) { return false; }
   virtual bool onRightMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status) { return false; }
   virtual bool onMiddleMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status) { return false; }
   virtual bool onMiddleMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status) { return false; }
   virtual bool onMiddleMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status) { return false; }
   virtual bool onMouseWheelUp(LevelBuilderSceneWindow* window, const MouseStatus& status) { return false; }
   virtual bool onMouseWheelDown(LevelBuilderSceneWindow* window, const MouseStatus& status) { return false; }
   virtual bool onKeyDown(LevelBuilderSceneWindow* window, const GuiEvent& event) { return false; }
   virtual bool onKeyUp(LevelBuilderSceneWindow* window, const GuiEvent& event) { return false; }
   virtual bool onKeyRepeat(LevelBuilderSceneWindow* window, const GuiEvent& event) { return false; }
   virtual void onRenderGraph(LevelBuilderSceneWindow* window) {}
   /// Fails when already active, without a window or when the window has no scene edit.
   virtual bool onActivate(LevelBuilderSceneWindow* window)
   {
      if (mActive || !window || !window->getSceneEdit())
         return false;
      mActive = true;
      return true;
   }
   virtual void onDeactivate() { mActive = false; }
   virtual bool undo() { return false; }
   virtual bool redo() { return false; }

   bool isActive() const { return mActive; }
   UndoManager& getUndoManager() { return mUndoManager; }

protected:
   bool mActive = false;
   UndoManager mUndoManager;
};
