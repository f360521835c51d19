#include "util/UndoManager.h"
#include "console/consoleExecute.h"
#include "console/consoleTypes.h"
#include "util/UndoAction.h"

IMPLEMENT_CONOBJECT(UndoManager);

namespace {

// The default manager; a registered reference clears it when a script deletes it,
// so the next use makes a new one.
SimObject* gDefaultManager = nullptr;

// The actions whose undo or redo is running, innermost first. One that is
// cleared or removed meanwhile is deleted when its run ends.
struct RunningAction
{
   UndoAction* action;
   bool orphaned;
   RunningAction* outer;
};
RunningAction* gRunning = nullptr;

bool deferIfRunning(UndoAction* action)
{
   for (RunningAction* run = gRunning; run; run = run->outer)
      if (run->action == action)
      {
         run->orphaned = true;
         return true;
      }
   return false;
}

}  // namespace

UndoManager::UndoManager(U32 levels) : mUndoStack(16), mRedoStack(16), mNumLevels(S32(levels))
{
}

UndoManager::~UndoManager()
{
   clearStack(mUndoStack);
   clearStack(mRedoStack);
}

void UndoManager::initPersistFields()
{
   addField("numLevels", TypeS32, FIELD_OFFSET(UndoManager, mNumLevels), 1, nullptr, "Number of undo & redo levels.");
}

// ---- Default manager ----

UndoManager& UndoManager::getDefaultManager()
{
   if (!gDefaultManager)
   {
      UndoManager* manager = new UndoManager();
      manager->registerObject("DefaultUndoManager");
      gDefaultManager = manager;
      manager->registerReference(&gDefaultManager);
   }
   return *static_cast<UndoManager*>(gDefaultManager);
}

void UndoManager::resetDefaultManager()
{
   if (SimObject* manager = gDefaultManager)
   {
      manager->unregisterReference(&gDefaultManager);
      gDefaultManager = nullptr;
      manager->deleteObject();
   }
}

// ---- Stacks ----

void UndoManager::addAction(UndoAction* action)
{
   // An action already on a stack is not added again: two entries would delete it twice.
   if (!action || (action->mUndoManager && action->mUndoManager->holds(action)))
      return;
   Hold owner(mOwner);
   action->mUndoManager = this;
   mUndoStack.push_back(action);
   trimStack(mUndoStack);

   // The redo entries that were there before the callback go; whatever the
   // callback moved onto the redo stack (an undo run from it) stays.
   Vector<UndoAction*> stale = mRedoStack;
   Hold self(this);
   Con::executef(this, 1, "onAddUndo");
   if (self.removed())
      return;
   for (U32 i = 0; i < stale.size(); i++)
   {
      S32 index = findIn(mRedoStack, stale[i]);
      if (index < 0)
         continue;
      mRedoStack.erase(U32(index));
      destroyAction(stale[i]);
   }
}

void UndoManager::undo()
{
   Hold owner(mOwner);
   if (UndoAction* action = moveTop(mUndoStack, mRedoStack, "onUndo"))
      runAction(action, false);
}

void UndoManager::redo()
{
   Hold owner(mOwner);
   if (UndoAction* action = moveTop(mRedoStack, mUndoStack, "onRedo"))
      runAction(action, true);
}

void UndoManager::runAction(UndoAction* action, bool redo)
{
   // Callbacks made by the action may clear its stack or delete its manager:
   // the action itself stays until it returns.
   RunningAction run{action, false, gRunning};
   gRunning = &run;
   redo ? action->redo() : action->undo();
   gRunning = run.outer;
   if (run.orphaned)
      destroyAction(action);
}

UndoAction* UndoManager::moveTop(Vector<UndoAction*>& from, Vector<UndoAction*>& to, const char* callback)
{
   if (from.empty())
      return nullptr;
   UndoAction* action = from.last();
   from.pop_back();
   to.push_back(action);
   trimStack(to);
   Hold self(this);
   Con::executef(this, 1, callback);
   // The callback may have deleted the action, cleared the stacks or deleted the manager.
   if (self.removed())
      return nullptr;
   return findIn(to, action) >= 0 ? action : nullptr;
}

void UndoManager::removeAction(UndoAction* action)
{
   Vector<UndoAction*>* stack = &mUndoStack;
   S32 index = findIn(mUndoStack, action);
   if (index < 0)
   {
      stack = &mRedoStack;
      index = findIn(mRedoStack, action);
   }
   if (index < 0)
      return;
   stack->erase(U32(index));
   action->mUndoManager = nullptr;
   // A registered action removed here is on its way out already.
   if (!action->isProperlyAdded() && !action->isRemoved() && !deferIfRunning(action))
      delete action;
   Con::executef(this, 1, "onRemoveUndo");
}

void UndoManager::clearAll()
{
   clearStack(mUndoStack);
   clearStack(mRedoStack);
   Con::executef(this, 1, "onClear");
}

void UndoManager::clearStack(Vector<UndoAction*>& stack)
{
   // The entry leaves the stack before the action is deleted: a script
   // action's removal would otherwise find and erase it a second time.
   while (!stack.empty())
   {
      UndoAction* action = stack[0];
      stack.erase(0);
      destroyAction(action);
   }
}

void UndoManager::trimStack(Vector<UndoAction*>& stack)
{
   // Compared unsigned: a negative level count never trims.
   if (stack.size() <= U32(mNumLevels))
      return;
   UndoAction* action = stack[0];
   stack.erase(0);
   destroyAction(action);
}

void UndoManager::destroyAction(UndoAction* action)
{
   action->mUndoManager = nullptr;
   if (deferIfRunning(action))
      return;
   if (action->isProperlyAdded())
      action->deleteObject();
   else if (!action->isRemoved())
      delete action;
}

// ---- Queries ----

S32 UndoManager::findIn(const Vector<UndoAction*>& stack, const UndoAction* action)
{
   for (U32 i = 0; i < stack.size(); i++)
      if (stack[i] == action)
         return S32(i);
   return -1;
}

bool UndoManager::holds(const UndoAction* action) const
{
   return findIn(mUndoStack, action) >= 0 || findIn(mRedoStack, action) >= 0;
}

const char* UndoManager::getUndoName(S32 index) const
{
   if (index < 0 || U32(index) >= mUndoStack.size())
      return "";
   return mUndoStack[U32(index)]->getActionName();
}

const char* UndoManager::getRedoName(S32 index) const
{
   if (index < 0 || U32(index) >= mRedoStack.size())
      return "";
   return mRedoStack[mRedoStack.size() - 1 - U32(index)]->getActionName();
}

const char* UndoManager::getNextUndoName() const
{
   return mUndoStack.empty() ? "" : mUndoStack.last()->getActionName();
}

const char* UndoManager::getNextRedoName() const
{
   return mRedoStack.empty() ? "" : mRedoStack.last()->getActionName();
}
