/*
 * Keeps two snapshots of a camera tool's position and size, and hands one back to the tool on undo
 * or redo.
 */
#include "ZYP/levelBuilder/undo/UndoCameraAction.h"
#include "ZYP/levelBuilder/tools/LevelBuilderCameraTool.h"

// The new values start as copies of the old, so hasChanged stays false until recordNew reads a
// different camera.
UndoCameraAction::UndoCameraAction(LevelBuilderCameraTool* tool)
   : UndoAction("Camera Change"), mTool(tool), mOldPosition(tool->getCameraPosition()),
     mOldSize(tool->getCameraSize()), mNewPosition(mOldPosition), mNewSize(mOldSize)
{
}

void UndoCameraAction::recordNew()
{
   mNewPosition = mTool->getCameraPosition();
   mNewSize = mTool->getCameraSize();
}

bool UndoCameraAction::hasChanged() const
{
   return mOldPosition != mNewPosition || mOldSize != mNewSize;
}

void UndoCameraAction::undo()
{
   mTool->changeCamera(mOldPosition, mOldSize);
}

void UndoCameraAction::redo()
{
   mTool->changeCamera(mNewPosition, mNewSize);
}
