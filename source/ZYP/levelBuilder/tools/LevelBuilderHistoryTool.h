#pragma once
// LevelBuilderHistoryTool: a tool keeping a private undo history in its own
// manager (registered with the tool so scripts reach it by id, answering the
// scene edit's undo and redo, cleared when an edit ends), and the edit session
// every such tool shares: the scene edit, the watched edit object, the step of
// the gesture in progress, the whole edit's action, and the window's camera kept
// for the edit.
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/tools/LevelBuilderBaseTool.h"
#include "ZYP/levelBuilder/LevelBuilderEditRender.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/controls/LevelBuilderSceneWindow.h"
#include "console/objects/simBase.h"
#include "math/mathRect.h"
#include "util/UndoManager.h"

/// Object is the edited object's class, Step the action of one gesture (kept in the
/// private history) and Full the action of a whole edit (recorded on the scene edit).
template <class Base, class Object, class Step, class Full>
class LevelBuilderHistoryTool : public Base
{
   typedef Base Parent;

public:
   /// How long the window's camera takes to move to and from an edit.
   static constexpr F32 CameraMoveTime = 0.5f;

   ~LevelBuilderHistoryTool() override
   {
      dropPendingAction();
      dropFullAction();
      setEditObject(nullptr);
   }

   // ---- SimObject ----
   /// Registers the tool's own manager (field access on, no script may delete it).
   bool onAdd() override
   {
      if (!Parent::onAdd())
         return false;
      UndoManager& history = this->mUndoManager;
      history.setDeleteProtected(true);
      history.setFlags(SimObject::FlagStaticFieldAccess | SimObject::FlagDynamicFieldAccess);
      history.setOwner(this);
      history.registerObject();
      return true;
   }
   /// Deactivates the tool first (which may clear the history), then unregisters the manager.
   void onRemove() override
   {
      Parent::onRemove();
      if (this->mUndoManager.isProperlyAdded())
         this->mUndoManager.unregisterObject();
   }
   /// The edited object going away ends the edit without touching it.
   void onDeleteNotify(SimObject* object) override
   {
      if (object && object == mEditObject)
      {
         mEditObject = nullptr;
         onEditObjectDeleted();
         return;
      }
      Parent::onDeleteNotify(object);
   }

   // ---- Activation ----
   /// Starts a session on the window's scene edit with nothing edited.
   bool onActivate(LevelBuilderSceneWindow* window) override
   {
      if (!Parent::onActivate(window))
         return false;
      mSceneEdit = window->getSceneEdit();
      setEditObject(nullptr);
      return true;
   }
   /// Finishes the edit, then ends the session.
   void onDeactivate() override
   {
      // A callback that deletes this tool deactivates it through its removal.
      SimObject::Hold self(this);
      finishEdit();
      if (self.removed())
         return;
      dropPendingAction();
      setEditObject(nullptr);
      mSceneEdit = nullptr;
      Parent::onDeactivate();
   }

   // ---- History ----
   bool hasUndoManager() override { return true; }
   /// Always answers true: while the tool is active the scene edit's own manager is not used.
   bool undo() override
   {
      this->mUndoManager.undo();
      return true;
   }
   bool redo() override
   {
      this->mUndoManager.redo();
      return true;
   }
   /// Empties both stacks and calls "onClear" on the manager.
   void clearHistory() { this->mUndoManager.clearAll(); }

   // ---- Editing ----
   /// Starts editing the object; a tool that edits no object ignores it.
   virtual void editObject(zypSceneObject* object) {}
   /// Ends the edit of the watched object; nothing without one.
   virtual void finishEdit() {}
   Object* getEditObject() const { return mEditObject; }

protected:
   SimObjectPtr<LevelBuilderSceneEdit> mSceneEdit;
   Object* mEditObject = nullptr;
   /// The step of the gesture in progress, for the private history when it ends.
   Step* mPendingAction = nullptr;
   /// The whole edit, for the scene edit's manager when it ends.
   Full* mFullAction = nullptr;
   RectF mSavedCameraArea = RectF(0.0f, 0.0f, -1.0f, -1.0f);
   F32 mSavedCameraZoom = 1.0f;

   /// Runs once the watched edit object was deleted (already forgotten).
   virtual void onEditObjectDeleted() {}

   /// Watches the object (and stops watching the last one).
   void setEditObject(Object* object)
   {
      if (mEditObject == object)
         return;
      if (mEditObject)
         mEditObject->clearNotify(this);
      mEditObject = object;
      if (mEditObject)
         mEditObject->deleteNotify(this);
   }
   bool isEditingOn(LevelBuilderSceneWindow* window) const
   {
      return window && window == this->getToolWindow() && mEditObject;
   }
   bool isToolOverride() const
   {
      LevelBuilderSceneWindow* window = this->getToolWindow();
      return window && window->getToolOverride() == this;
   }
   /// Finishes the edit in progress before the next object's; false when its callbacks
   /// deleted this tool or the next object (the caller holds this tool).
   bool finishBefore(SimObject* next)
   {
      SimObject::Hold self(this), heldNext(next);
      if (mEditObject)
         finishEdit();
      return !self.removed() && !heldNext.removed();
   }

   // ---- Acquisition slots ----
   /// An object the tool can edit is edited when nothing is, or (with followOverride)
   /// always while the tool overrides its window. False for objects it cannot edit.
   bool acquireToEdit(zypSceneObject* object, bool editable, bool followOverride)
   {
      if (!editable || !this->getToolWindow() || !this->mActive)
         return false;
      if (!mEditObject || (followOverride && isToolOverride()))
      {
         SimObject::Hold self(this);
         finishEdit();
         if (self.removed())
            return false;
         editObject(object);
      }
      return true;
   }
   /// The edited object is finished when relinquished; while the tool overrides its window
   /// the next acquired object it can edit is edited, else the view goes back to the design camera.
   template <class CanEdit>
   void relinquishToNext(zypSceneObject* object, CanEdit canEdit)
   {
      LevelBuilderSceneWindow* window = this->getToolWindow();
      if (!window)
         return;
      SimObject::Hold self(this);
      if (object && object == mEditObject)
         finishEdit();
      if (self.removed() || !isToolOverride())
         return;
      window = this->getToolWindow();  // a callback may have deleted the last one
      // The relinquished object is on its way out.
      if (LevelBuilderSceneEdit* sceneEdit = window->getSceneEdit())
      {
         zypSceneObjectSet& acquired = sceneEdit->getAcquiredObjects();
         for (U32 i = 0; i < acquired.size(); i++)
         {
            zypSceneObject* next = dynamic_cast<zypSceneObject*>(acquired.at(i));
            if (next && next != object && canEdit(next))
            {
               editObject(next);
               return;
            }
         }
      }
      Point2F position, size;
      LevelBuilderEditRender::designCamera(window, position, size);
      window->setTargetCameraZoom(1.0f);
      window->setTargetCameraPosition(position.x, position.y, size.x, size.y);
      window->startCameraMove(CameraMoveTime);
   }

   void dropPendingAction()
   {
      delete mPendingAction;
      mPendingAction = nullptr;
   }
   void dropFullAction()
   {
      delete mFullAction;
      mFullAction = nullptr;
   }
   /// Puts a finished step into the private history when it changed something, else deletes it.
   void keepStep(Step* step, bool changed)
   {
      if (changed)
         step->addToManager(&this->mUndoManager);
      else
         delete step;
   }
   /// Records a finished whole edit on the scene edit's manager when it changed something
   /// and the scene edit is still there, else deletes it.
   void recordEdit(Full* action, bool changed)
   {
      if (changed && !mSceneEdit.isNull())
         action->addToManager(&mSceneEdit->getUndoManager());
      else
         delete action;
   }

   // ---- The window's camera over an edit ----
   void saveCamera(LevelBuilderSceneWindow* window)
   {
      const zypCameraView& camera = window->getCurrentCamera();
      mSavedCameraArea = camera.area;
      mSavedCameraZoom = camera.zoom;
   }
   /// Moves the tool's window back to the saved view.
   void restoreCamera()
   {
      LevelBuilderSceneWindow* window = this->getToolWindow();
      if (!window)
         return;
      window->setTargetCameraZoom(mSavedCameraZoom);
      window->setTargetCameraArea(mSavedCameraArea);
      window->startCameraMove(CameraMoveTime);
   }
};
