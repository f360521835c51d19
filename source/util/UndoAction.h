#pragma once
// An undoable change: a named action that an UndoManager keeps on its stacks.
#include "console/objects/simBase.h"

class UndoManager;

class UndoAction : public SimObject
{
   typedef SimObject Parent;
   friend class UndoManager;

public:
   /// Native actions pass their name; an action made by script starts as " ".
   explicit UndoAction(const char* actionName = " ");
   ~UndoAction() override;

   /// A registered action leaves its manager's stack before it goes.
   void onRemove() override;

   // ---- Undo and redo ----
   /// Both do nothing in the base class.
   virtual void undo() {}
   virtual void redo() {}

   /// Sets the manager (null: the default manager) and adds the action to it;
   /// from then on the action belongs to that manager.
   void addToManager(UndoManager* manager = nullptr);

   UndoManager* getManager() const { return mUndoManager; }
   StringTableEntry getActionName() const { return mActionName; }
   void setActionName(const char* name);
   /// Script actions are registered objects; native ones never are.
   bool isNative() const { return !isProperlyAdded() && getId() == 0; }

   static void initPersistFields();
   DECLARE_CONOBJECT(UndoAction);

protected:
   StringTableEntry mActionName;
   UndoManager* mUndoManager = nullptr;
   /// Removes (and so deletes) the action through its manager. Before it has
   /// one it does nothing: whoever builds the action sees it empty and drops it.
   void removeSelf();
};
