// Script methods of LevelBuilderLinkPointTool.
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/tools/LevelBuilderLinkPointTool.h"
#include "console/console.h"
#include "console/consoleRegistry.h"

ConsoleMethod(LevelBuilderLinkPointTool, editObject, void, 3, 3, "Selects an object for editing.")
{
   // A name or id that finds nothing, and an object of another class, both end as null after the
   // cast, so the edit in progress stays untouched and only the warning appears.
   zypSceneObject* sceneObject = dynamic_cast<zypSceneObject*>(Sim::findObject(argv[2]));
   if (!sceneObject)
   {
      Con::warnf("Invalid object passed to LevelBuilderLinkPointTool::editObject");
      return;
   }
   object->editObject(sceneObject);
}

ConsoleMethod(LevelBuilderLinkPointTool, finishEdit, void, 2, 2, "Applies changes and ends editing of an object.")
{
   object->finishEdit();
}
