// Script methods of LevelBuilderMountTool.
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/tools/LevelBuilderMountTool.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "console/console.h"
#include "console/consoleRegistry.h"

ConsoleMethod(LevelBuilderMountTool, editObject, void, 3, 3, "Selects an object for editing.")
{
   // Nothing found or a different class gives null, and the carry in progress goes on.
   zypSceneObject* sceneObject = dynamic_cast<zypSceneObject*>(Sim::findObject(argv[2]));
   if (!sceneObject)
   {
      Con::warnf("Invalid object past to LevelBuilderMountTool::editObject");
      return;
   }
   object->editObject(sceneObject);
}

// Finishing from script cancels the carry: the object goes back to its pick-up place, and no move
// is recorded.
ConsoleMethod(LevelBuilderMountTool, finishEdit, void, 2, 2, "Applies changes and ends editing of an object.")
{
   object->finishEdit();
}

// The scene edit comes first, the object second. If either cannot be resolved the call does
// nothing and prints no warning.
ConsoleMethod(LevelBuilderMountTool, dismountObject, void, 4, 4, "Dismounts an object.")
{
   LevelBuilderSceneEdit* sceneEdit = dynamic_cast<LevelBuilderSceneEdit*>(Sim::findObject(argv[2]));
   zypSceneObject* sceneObject = dynamic_cast<zypSceneObject*>(Sim::findObject(argv[3]));
   if (sceneEdit && sceneObject)
      LevelBuilderMountTool::dismountObject(sceneEdit, sceneObject);
}
