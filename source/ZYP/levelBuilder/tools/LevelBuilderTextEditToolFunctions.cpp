// Script methods of LevelBuilderTextEditTool.
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/tools/LevelBuilderTextEditTool.h"
#include "console/console.h"
#include "console/consoleRegistry.h"

ConsoleMethod(LevelBuilderTextEditTool, editObject, void, 3, 3,
              "( zypTextObject object ) Selects an object for editing.\n"
              "@param object The text object to edit.")
{
   // Any scene object passes this check. One that is not a text object is ignored by the tool's
   // editObject without a warning, and the edit in progress goes on.
   zypSceneObject* target = dynamic_cast<zypSceneObject*>(Sim::findObject(argv[2]));
   if (!target)
   {
      Con::warnf("LevelBuilderTextEditTool::editObject - Object %s is not a zypSceneObject.", argv[2]);
      return;
   }
   object->editObject(target);
}

ConsoleMethod(LevelBuilderTextEditTool, finishEdit, void, 2, 2, "() Applies changes and ends editing of an object.")
{
   // Does nothing when no object is being edited, so scripts may call it at any time.
   object->finishEdit();
}

ConsoleMethod(LevelBuilderTextEditTool, cancelEdit, void, 2, 2, "() Cancels editing of an object.")
{
   object->finishEdit();
}
