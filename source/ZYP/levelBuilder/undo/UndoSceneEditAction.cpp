/*
 * Keeps records of scene objects and survives the deletion of some of them. Deletions empty the
 * matching slots, and tidy then drops records without a main object. During a walk this waits for
 * endWalk, so loops over the records stay valid. When the last record goes, the action leaves its
 * manager.
 */
#include "ZYP/levelBuilder/undo/UndoSceneEditAction.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"

UndoSceneEditAction::UndoSceneEditAction(const char* actionName, LevelBuilderSceneEdit* sceneEdit)
   : UndoAction(actionName), mSceneEdit(sceneEdit)
{
}

// The base destructor clears every watch that is left.
UndoSceneEditAction::~UndoSceneEditAction() = default;

void UndoSceneEditAction::watch(SimObject* object)
{
   if (object)
      object->deleteNotify(this);
}

void UndoSceneEditAction::unwatch(SimObject* object)
{
   if (object)
      object->clearNotify(this);
}

void UndoSceneEditAction::addRecord(SimObject* object, SimObject* from, SimObject* to, bool acquired)
{
   if (!object)
      return;
   // Each filled slot takes its own watch, which dropRecord gives back slot by slot.
   watch(object);
   watch(from);
   watch(to);
   mRecords.push_back({object, from, to, acquired});
}

void UndoSceneEditAction::onDeleteNotify(SimObject* object)
{
   // One call per watch: the first clears every slot naming the object.
   if (dropsAction(object))
      mDropAll = true;
   forgetExtra(object);
   for (Record& record : mRecords)
   {
      if (record.from == object)
         record.from = nullptr;
      if (record.to == object)
         record.to = nullptr;
      if (record.object == object)
         record.object = nullptr;
   }
   if (mWalking == 0)
      tidy();
}

void UndoSceneEditAction::endWalk()
{
   // Walks may nest: at depth 2 the inner call leaves 1 and drops nothing.
   if (mWalking > 0)
      mWalking--;
   if (mWalking == 0)
      tidy();
}

void UndoSceneEditAction::dropRecord(U32 index)
{
   // Copied because erase_fast reuses the slot.
   Record record = mRecords[index];
   mRecords.erase_fast(index);
   unwatch(record.object);
   unwatch(record.from);
   unwatch(record.to);
}

bool UndoSceneEditAction::tidy()
{
   bool hadRecords = !mRecords.empty();
   // Going backwards, the record that erase_fast moves into the gap has already been checked.
   for (U32 i = mRecords.size(); i-- > 0;)
      if (mDropAll || !mRecords[i].object)
         dropRecord(i);
   // An action that was empty from the start is kept, as it may still be filled.
   if (!hadRecords || !mRecords.empty())
      return false;
   // Nothing left to restore: the manager deletes the action (touch nothing after).
   if (getManager())
   {
      removeSelf();
      // True tells the caller that the action may no longer exist.
      return true;
   }
   return false;
}

void UndoSceneEditAction::refreshTreeView()
{
   // The script function is optional.
   if (Con::isFunction("refreshTreeView"))
      Con::executef(1, "refreshTreeView");
}
