// Script methods of LevelBuilderSortPointTool.
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/tools/LevelBuilderSortPointTool.h"
#include "console/console.h"
#include "console/consoleRegistry.h"

ConsoleMethod(LevelBuilderSortPointTool, editObject, void, 3, 3, "Selects an object for editing.")
{
   // An unknown name and an object of another class both give null, so the one check below covers
   // the two cases and the tool's current edit is left alone.
   zypSceneObject* sceneObject = dynamic_cast<zypSceneObject*>(Sim::findObject(argv[2]));
   if (!sceneObject)
   {
      Con::warnf("Invalid object passed to LevelBuilderSortPointTool::editObject");
      return;
   }
   object->editObject(sceneObject);
}

ConsoleMethod(LevelBuilderSortPointTool, finishEdit, void, 2, 2, "Applies changes and ends editing of an object.")
{
   object->finishEdit();
}
