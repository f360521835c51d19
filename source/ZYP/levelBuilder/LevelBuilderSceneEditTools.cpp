// LevelBuilderSceneEdit: the tool set, the active tool, undo and redo, guides.
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "console/console.h"
#include "console/consoleExecute.h"

#include <cmath>

bool LevelBuilderSceneEdit::hasTool(LevelBuilderBaseTool* tool)
{
   for (U32 i = 0; i < mToolSet.size(); i++)
      if (mToolSet.at(i) == tool)
         return true;
   return false;
}

bool LevelBuilderSceneEdit::addTool(LevelBuilderBaseTool* tool, bool setDefault)
{
   if (!tool)
      return false;
   if (hasTool(tool))
      return false;
   mToolSet.addObject(tool);
   // The default is only remembered here; activateDefaultTool makes it active later.
   if (setDefault)
      mDefaultTool = tool;
   return true;
}

bool LevelBuilderSceneEdit::removeTool(LevelBuilderBaseTool* tool)
{
   if (!tool || !hasTool(tool))
      return false;
   Hold self(this), heldTool(tool);
   mToolSet.removeObject(tool);
   if (getActiveTool() == tool)
   {
      // Cleared before the callback, so code run by onDeactivate already sees no active tool.
      mActiveTool = nullptr;
      tool->onDeactivate();
   }
   return true;
}

bool LevelBuilderSceneEdit::setActiveTool(LevelBuilderBaseTool* tool)
{
   if (!tool || !hasTool(tool))
      return false;
   // Callbacks may delete this scene edit or either tool: each step re-checks.
   Hold self(this), heldTool(tool);
   // The new tool is asked before the old one is touched, so a refusal leaves the old tool active.
   if (!tool->onActivate(getLastWindow()) || self.removed())
      return false;
   if (LevelBuilderBaseTool* previous = getActiveTool())
   {
      Hold heldPrevious(previous);
      previous->onDeactivate();
      if (!self.removed())
         callback("onToolDeactivate", previous);
   }
   if (self.removed() || heldTool.removed())
      return false;
   mActiveTool = tool;
   // A tool with its own undo manager shows its own history in the editor; any other tool shows
   // the scene edit's.
   UndoManager& history = tool->hasUndoManager() ? tool->getUndoManager() : mUndoManager;
   Con::executef(this, 2, "setHistoryUndoManager", history.getIdString());
   if (self.removed() || heldTool.removed())
      return false;
   callback("onToolActivate", tool);
   return true;
}

void LevelBuilderSceneEdit::activateDefaultTool()
{
   if (!mDefaultTool.isNull())
      setActiveTool(mDefaultTool);
}

void LevelBuilderSceneEdit::undo()
{
   // The actions' callbacks may delete the tool or this scene edit (and its manager).
   Hold self(this);
   LevelBuilderBaseTool* tool = getActiveTool();
   Hold heldTool(tool);
   // The order matters: the scene edit's history is used only if the tool undid nothing and the
   // scene edit still exists, since its manager goes with it.
   if (!tool || (!tool->undo() && !self.removed()))
      mUndoManager.undo();
}

void LevelBuilderSceneEdit::redo()
{
   Hold self(this);
   LevelBuilderBaseTool* tool = getActiveTool();
   Hold heldTool(tool);
   if (!tool || (!tool->redo() && !self.removed()))
      mUndoManager.redo();
}

void LevelBuilderSceneEdit::removeGuide(Vector<F32>& guides, F32 value)
{
   // The tolerance absorbs rounding from text and pixel conversions. The first match ends the
   // loop, so one call removes at most one guide.
   for (U32 i = 0; i < guides.size(); i++)
      if (std::fabs(guides[i] - value) < 0.0001f)
      {
         guides.erase_fast(i);
         return;
      }
}

F32 LevelBuilderSceneEdit::closestGuide(const Vector<F32>& guides, F32 value)
{
   // An empty list also gives 0, which looks like a guide at 0; callers that care must test the
   // list themselves.
   if (guides.empty())
      return 0.0f;
   F32 best = guides[0];
   // The strict comparison keeps the earlier guide on a tie: with guides 1 and 3 and value 2, the
   // answer is 1.
   for (U32 i = 1; i < guides.size(); i++)
      if (std::fabs(guides[i] - value) < std::fabs(best - value))
         best = guides[i];
   return best;
}
