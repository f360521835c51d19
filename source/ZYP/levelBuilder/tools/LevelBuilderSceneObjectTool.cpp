/*
 * Makes plain scene objects for the creation tool and shows them with their overlay.
 */
#include "ZYP/levelBuilder/tools/LevelBuilderSceneObjectTool.h"
#include "ZYP/levelBuilder/tools/LevelBuilderCreateSupport.h"
#include "ZYP/core/zypSceneObject.h"

IMPLEMENT_CONOBJECT(LevelBuilderSceneObjectTool);

LevelBuilderSceneObjectTool::LevelBuilderSceneObjectTool()
{
   mToolName = StringTable->insert("Scene Object Tool");
}

zypSceneObject* LevelBuilderSceneObjectTool::constructObject()
{
   return LevelBuilderCreateSupport::construct<zypSceneObject>("zypSceneObject");
}

void LevelBuilderSceneObjectTool::showObject()
{
   if (mObject.isNull())
      return;
   mObject->setVisible(true);
   // The bit is added by OR, so other overlays stay on: mask 5 becomes 7.
   mObject->setDebugMask(mObject->getDebugMask() | 2);
}
