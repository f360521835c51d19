#pragma once
// LevelBuilderHistoryTool: a tool keeping a private undo history in its own
// manager: registered with the tool so scripts reach it by id, answering the
// scene edit's undo and redo, and cleared when an edit ends.
#include "ZYP/levelBuilder/LevelBuilderBaseTool.h"
#include "console/simBase.h"
#include "util/UndoManager.h"

template <class Base>
class LevelBuilderHistoryTool : public Base
{
   typedef Base Parent;

public:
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
};
