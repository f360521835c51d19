// Script methods of LevelBuilderPathEditTool.
#include "ZYP/content/zypPath.h"
#include "ZYP/levelBuilder/tools/LevelBuilderPathEditTool.h"
#include "console/console.h"
#include "console/consoleRegistry.h"

ConsoleMethod(LevelBuilderPathEditTool, editObject, void, 3, 3, "Selects an object for editing.")
{
   // The cast gives null both for a name or id that finds no object and for an object that is not
   // a zypPath, so either case warns and leaves an edit in progress alone.
   zypPath* path = dynamic_cast<zypPath*>(Sim::findObject(argv[2]));
   if (!path)
   {
      Con::warnf("Invalid object passed to LevelBuilderPathedTool::editObject");
      return;
   }
   object->editObject(path);
}

ConsoleMethod(LevelBuilderPathEditTool, finishEdit, void, 2, 2, "Applies changes and ends editing of an object.")
{
   object->finishEdit();
}
