/*
 * Ties an action to one node of a path by index and gives derived actions a validity check and a
 * common refresh. Edits change the nodes first, then call refresh.
 */
#include "ZYP/levelBuilder/undo/UndoPathNodeAction.h"
#include "ZYP/content/zypPath.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"

UndoPathNodeAction::UndoPathNodeAction(const char* actionName, LevelBuilderSceneEdit* sceneEdit, zypPath* path,
                                       S32 index)
   : UndoAction(actionName), mSceneEdit(sceneEdit), mPath(path), mIndex(index)
{
   if (mPath)
      mPath->deleteNotify(this);
}

void UndoPathNodeAction::onDeleteNotify(SimObject* object)
{
   if (object == mPath)
   {
      // Cleared first, so an action without a manager lives on with its path checks failing.
      mPath = nullptr;
      // Touch nothing after this: the manager deletes the action.
      removeSelf();
      return;
   }
   Parent::onDeleteNotify(object);
}

bool UndoPathNodeAction::hasNode() const
{
   // With three nodes, indexes 0 to 2 pass while -1 and 3 fail.
   return mPath && mIndex >= 0 && U32(mIndex) < mPath->getNodeCount();
}

void UndoPathNodeAction::refresh()
{
   if (!mPath)
      return;
   mPath->updateAllLengths();
   mPath->updateBounds();
   if (mSceneEdit)
      mSceneEdit->onObjectSpatialChanged(mPath);
}
