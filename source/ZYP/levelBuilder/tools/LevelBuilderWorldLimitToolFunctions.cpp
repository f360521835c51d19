// Script methods of LevelBuilderWorldLimitTool.
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/tools/LevelBuilderWorldLimitTool.h"
#include "console/console.h"
#include "console/consoleRegistry.h"

ConsoleMethod(LevelBuilderWorldLimitTool, editObject, void, 3, 3, "Selects an object for editing.")
{
   // An unknown name and an object that is not a scene object both end in the warning, and the
   // current edit goes on untouched.
   zypSceneObject* target = dynamic_cast<zypSceneObject*>(Sim::findObject(argv[2]));
   if (!target)
   {
      Con::warnf("Invalid object past to LevelBuilderWorldLimitTool::editObject");
      return;
   }
   object->editObject(target);
}

ConsoleMethod(LevelBuilderWorldLimitTool, cancelEdit, void, 2, 2, "Cancels editing of an object.")
{
   // Does nothing when no object is being edited.
   object->cancelEdit();
}

ConsoleMethod(LevelBuilderWorldLimitTool, finishEdit, void, 2, 2, "Applies changes and ends editing of an object.")
{
   // Also harmless to call without an edit, as the tool then returns at once.
   object->finishEdit();
}
