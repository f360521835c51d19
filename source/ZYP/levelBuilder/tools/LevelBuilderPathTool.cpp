/*
 * Builds new zypPath objects for the creation tool it derives from, and makes them visible with
 * their overlay.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderPathTool.h"
#include "ZYP/levelBuilder/tools/LevelBuilderCreateSupport.h"
#include "ZYP/content/zypPath.h"

IMPLEMENT_CONOBJECT(LevelBuilderPathTool);

LevelBuilderPathTool::LevelBuilderPathTool()
{
   mToolName = StringTable->insert("Path Tool");
}

zypSceneObject* LevelBuilderPathTool::constructObject()
{
   return LevelBuilderCreateSupport::construct<zypPath>("zypPath");
}

void LevelBuilderPathTool::showObject()
{
   if (mObject.isNull())
      return;
   mObject->setVisible(true);
   // Or-ing keeps the debug bits already set: a mask of 1 becomes 3.
   mObject->setDebugMask(mObject->getDebugMask() | 2);
}

Point2F LevelBuilderPathTool::getDefaultSize(LevelBuilderSceneWindow*)
{
   return Point2F(10.0f, 10.0f);
}
