#pragma once
// LevelBuilderBaseTool: the script-visible base of every level-editor tool: the
// event slots the scene edit calls, activation, the tool's name and texture,
// its own undo history and the nut drawing helpers.
#include "ZYP/levelBuilder/controls/LevelBuilderSceneWindow.h"
#include "ZYP/levelBuilder/tools/MouseStatus.h"
#include "console/objects/scriptObject.h"
#include "console/objects/simBase.h"
#include "gui/core/guiTypes.h"
#include "math/mathColor.h"
#include "util/UndoManager.h"

class zypSceneObject;

class LevelBuilderBaseTool : public SimObject
{
   typedef SimObject Parent;

public:
   LevelBuilderBaseTool();
   ~LevelBuilderBaseTool() override;

   // ---- SimObject ----
   /// Takes the namespace of the tool's name, linked below its class.
   bool onAdd() override;
   void onRemove() override;
   /// The window the tool was activated with going away deactivates the tool.
   void onDeleteNotify(SimObject* object) override;

   // ---- Slots (true: the tool handled the event) ----
   virtual bool hasUndoManager() { return false; }
   /// False makes the scene edit drop the object again.
   virtual bool onAcquireObject(zypSceneObject* object);
   virtual void onRelinquishObject(zypSceneObject* object);
   virtual bool onMouseMove(LevelBuilderSceneWindow* window, const MouseStatus& status);
   virtual bool onMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status);
   virtual bool onMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status);
   virtual bool onMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status);
   virtual bool onRightMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status);
   virtual bool onRightMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status);
   virtual bool onRightMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status);
   virtual bool onMiddleMouseDown(LevelBuilderSceneWindow* window, const MouseStatus& status);
   virtual bool onMiddleMouseUp(LevelBuilderSceneWindow* window, const MouseStatus& status);
   virtual bool onMiddleMouseDragged(LevelBuilderSceneWindow* window, const MouseStatus& status);
   virtual bool onMouseWheelUp(LevelBuilderSceneWindow* window, const MouseStatus& status);
   virtual bool onMouseWheelDown(LevelBuilderSceneWindow* window, const MouseStatus& status);
   virtual bool onKeyDown(LevelBuilderSceneWindow* window, const GuiEvent& event);
   virtual bool onKeyUp(LevelBuilderSceneWindow* window, const GuiEvent& event);
   virtual bool onKeyRepeat(LevelBuilderSceneWindow* window, const GuiEvent& event);
   virtual void onRenderGraph(LevelBuilderSceneWindow* window);
   /// Fails when already active, without a window or when the window has no scene edit.
   virtual bool onActivate(LevelBuilderSceneWindow* window);
   virtual void onDeactivate();
   virtual bool undo() { return false; }
   virtual bool redo() { return false; }

   // ---- State ----
   bool isActive() const { return mActive; }
   StringTableEntry getToolName() const { return mToolName; }
   void setToolName(const char* name);
   StringTableEntry getToolTexture() const { return mToolTexture; }
   void setToolTexture(const char* name);
   UndoManager& getUndoManager() { return mUndoManager; }
   /// The window of the activation, null when inactive or when it went away.
   LevelBuilderSceneWindow* getToolWindow() const;

   // ---- Drawing (canvas pixels) ----
   void drawSizingNut(S32 x, S32 y) const;
   void drawArrowNut(S32 x, S32 y) const;
   S32 getNutSize() const { return mNutSize; }

   DECLARE_CONOBJECT(LevelBuilderBaseTool);

protected:
   bool mActive = false;
   StringTableEntry mToolName;
   StringTableEntry mToolTexture;
   ColorI mNutFillColor = ColorI(0, 0, 255, 200);
   ColorI mNutOutlineColor = ColorI(255, 255, 255, 255);
   S32 mNutSize = 3;
   UndoManager mUndoManager;

private:
   SimObject* mToolWindow = nullptr;
   ScriptNamespaceLinks mLinks;

   void watchWindow(SimObject* window);
};
