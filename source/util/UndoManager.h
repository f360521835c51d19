#pragma once
// Two bounded stacks of undo actions, and the moves between them on undo and redo.
#include "console/objects/simBase.h"
#include "platform/tVector.h"

class UndoAction;

class UndoManager : public SimObject
{
   typedef SimObject Parent;

public:
   explicit UndoManager(U32 levels = 100);
   ~UndoManager() override;

   // ---- Stacks ----
   /// Appends to the undo stack, trims its oldest entry beyond numLevels,
   /// calls "onAddUndo", then clears the redo stack.
   void addAction(UndoAction* action);
   /// Moves the top undo action to the redo stack, calls "onUndo", then the
   /// action's undo (skipped when the callback took the action away).
   void undo();
   /// The mirror image of undo.
   void redo();
   /// Takes the action off whichever stack holds it (a native action is
   /// deleted) and calls "onRemoveUndo"; an action on neither is ignored.
   void removeAction(UndoAction* action);
   /// Clears the undo stack, then the redo stack, then calls "onClear".
   void clearAll();

   U32 getUndoCount() const { return mUndoStack.size(); }
   U32 getRedoCount() const { return mRedoStack.size(); }
   /// Counted from the bottom (0 = oldest); "" out of range.
   const char* getUndoName(S32 index) const;
   /// Counted from the top (0 = the next redo); "" out of range.
   const char* getRedoName(S32 index) const;
   const char* getNextUndoName() const;
   const char* getNextRedoName() const;
   /// Whether the action is on either stack.
   bool holds(const UndoAction* action) const;

   /// The object this manager is a member of: held while the manager's callbacks and
   /// actions run, so a callback deleting it leaves the manager readable until they end.
   void setOwner(SimObject* owner) { mOwner = owner; }

   S32 getNumLevels() const { return mNumLevels; }
   void setNumLevels(S32 levels) { mNumLevels = levels; }

   /// The process-wide manager "DefaultUndoManager", made on first use.
   static UndoManager& getDefaultManager();
   /// Forgets the default manager (deleting it); for tests run in one process.
   static void resetDefaultManager();

   static void initPersistFields();
   DECLARE_CONOBJECT(UndoManager);

private:
   Vector<UndoAction*> mUndoStack;
   Vector<UndoAction*> mRedoStack;
   S32 mNumLevels;
   SimObject* mOwner = nullptr;

   /// Deletes the bottom entries of the stack until it is empty.
   void clearStack(Vector<UndoAction*>& stack);
   /// Removes the bottom entry when the stack holds more than numLevels.
   void trimStack(Vector<UndoAction*>& stack);
   /// Moves the top of from onto to, calls the callback, and returns the action
   /// when it is still on to afterwards (else null).
   UndoAction* moveTop(Vector<UndoAction*>& from, Vector<UndoAction*>& to, const char* callback);
   /// Runs the action's undo or redo; deleted afterwards when it left its stack meanwhile.
   static void runAction(UndoAction* action, bool redo);
   /// Deletes an action that has left both stacks (when its run ends, while it runs).
   static void destroyAction(UndoAction* action);
   static S32 findIn(const Vector<UndoAction*>& stack, const UndoAction* action);
};
