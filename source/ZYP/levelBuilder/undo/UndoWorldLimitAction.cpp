/*
 * Stores the limit rectangle of a tool before and after a change and hands either one back to the
 * tool.
 */
#include "ZYP/levelBuilder/undo/UndoWorldLimitAction.h"
#include "ZYP/levelBuilder/tools/LevelBuilderWorldLimitTool.h"

// The tool must not be null and must outlive the action. The new values copy the old ones, which
// are declared, and so initialised, first.
UndoWorldLimitAction::UndoWorldLimitAction(LevelBuilderWorldLimitTool* tool)
   : UndoAction("World Limit Change"), mTool(tool), mOldCentre(tool->getLimitCentre()),
     mOldSize(tool->getLimitSize()), mNewCentre(mOldCentre), mNewSize(mOldSize)
{
}

void UndoWorldLimitAction::recordNew()
{
   mNewCentre = mTool->getLimitCentre();
   mNewSize = mTool->getLimitSize();
}

bool UndoWorldLimitAction::hasChanged() const
{
   return mOldCentre != mNewCentre || mOldSize != mNewSize;
}

void UndoWorldLimitAction::undo()
{
   mTool->setLimitRect(mOldCentre, mOldSize);
}

void UndoWorldLimitAction::redo()
{
   mTool->setLimitRect(mNewCentre, mNewSize);
}
