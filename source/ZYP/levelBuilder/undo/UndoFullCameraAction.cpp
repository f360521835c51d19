/*
 * Restores a scene graph's camera by writing its two camera fields as text, then telling the tool.
 * Both are held by SimObjectPtr and tested separately, so the fields are still written when the
 * tool is gone.
 */
#include "ZYP/levelBuilder/undo/UndoFullCameraAction.h"
#include "ZYP/levelBuilder/tools/LevelBuilderCameraTool.h"
#include "console/consoleExecute.h"
#include "platform/platformString.h"

UndoFullCameraAction::UndoFullCameraAction(LevelBuilderCameraTool* tool, zypSceneGraph* graph)
   : UndoAction("Camera Change"), mTool(tool), mGraph(graph), mOldPosition(tool->getCameraPosition()),
     mOldSize(tool->getCameraSize()), mNewPosition(mOldPosition), mNewSize(mOldSize)
{
}

void UndoFullCameraAction::recordNew()
{
   if (mTool.isNull())
      return;
   mNewPosition = mTool->getCameraPosition();
   mNewSize = mTool->getCameraSize();
}

bool UndoFullCameraAction::hasChanged() const
{
   return mOldPosition != mNewPosition || mOldSize != mNewSize;
}

void UndoFullCameraAction::writeFields(zypSceneGraph* graph, const Point2F& position, const Point2F& size)
{
   if (!graph)
      return;
   // Room for the longest finite pair: a float takes up to 47 characters with %f, so 47 + 1 + 47
   // plus the terminator is exactly 96.
   char text[96];
   strFormat(text, sizeof(text), "%f %f", position.x, position.y);
   graph->setDataField(StringTable->insert("cameraPosition"), nullptr, text);
   strFormat(text, sizeof(text), "%f %f", size.x, size.y);
   graph->setDataField(StringTable->insert("cameraSize"), nullptr, text);
}

void UndoFullCameraAction::apply(const Point2F& position, const Point2F& size)
{
   // The fields are written first, so they already hold these values when the tool's callback
   // runs.
   writeFields(mGraph, position, size);
   if (!mTool.isNull())
      mTool->callCameraChanged(position, size);
}

void UndoFullCameraAction::undo()
{
   apply(mOldPosition, mOldSize);
}

void UndoFullCameraAction::redo()
{
   apply(mNewPosition, mNewSize);
}
