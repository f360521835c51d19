/*
 * Creates triggers through the shared construct helper and makes the new object visible together
 * with its debug overlay.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderTriggerTool.h"
#include "ZYP/levelBuilder/tools/LevelBuilderCreateSupport.h"
#include "ZYP/core/zypTrigger.h"

IMPLEMENT_CONOBJECT(LevelBuilderTriggerTool);

LevelBuilderTriggerTool::LevelBuilderTriggerTool()
{
   mToolName = StringTable->insert("Trigger Tool");
}

zypSceneObject* LevelBuilderTriggerTool::constructObject()
{
   return LevelBuilderCreateSupport::construct<zypTrigger>("zypTrigger");
}

void LevelBuilderTriggerTool::showObject()
{
   if (mObject.isNull())
      return;
   mObject->setVisible(true);
   // The OR keeps debug bits that are already set: a mask of 5 becomes 7.
   mObject->setDebugMask(mObject->getDebugMask() | 2);
}
