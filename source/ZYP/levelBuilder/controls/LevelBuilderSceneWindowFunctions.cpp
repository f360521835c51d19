// Script methods of LevelBuilderSceneWindow: scene edit, tool override and pick masks.
#include "ZYP/levelBuilder/tools/LevelBuilderBaseTool.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/controls/LevelBuilderSceneWindow.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "ZYP/zypStringElements.h"

// Gives the script access to the window's attachments and picking settings. Objects arrive as ids
// or names, are looked up and cast to the class the window needs, so an object of another class
// reaches the window as null. Objects go back to the script as ids, with 0 for none, and masks are
// read by zypReadMask.
ConsoleMethod(LevelBuilderSceneWindow, setSceneEdit, void, 3, 3,
              "(toolManager) - Sets the tool manager for this edit window)")
{
   object->setSceneEdit(dynamic_cast<LevelBuilderSceneEdit*>(Sim::findObject(argv[2])));
}

ConsoleMethod(LevelBuilderSceneWindow, getSceneEdit, S32, 2, 2, "() - Gets the tool manager for this edit window)")
{
   LevelBuilderSceneEdit* sceneEdit = object->getSceneEdit();
   return sceneEdit ? S32(sceneEdit->getId()) : 0;
}

ConsoleMethod(LevelBuilderSceneWindow, setToolOverride, bool, 3, 3, "() - Sets a tool override for this edit window)")
{
   return object->setToolOverride(dynamic_cast<LevelBuilderBaseTool*>(Sim::findObject(argv[2])));
}

ConsoleMethod(LevelBuilderSceneWindow, clearToolOverride, void, 2, 2, "() - Clears the tool override on this window")
{
   object->clearToolOverride();
}

ConsoleMethod(LevelBuilderSceneWindow, setLayerMask, void, 3, 3, "() - Sets the layer mask for picking")
{
   object->setPickLayerMask(zypReadMask(argv[2]));
}

ConsoleMethod(LevelBuilderSceneWindow, setGroupMask, void, 3, 3, "() - Sets the group mask for picking")
{
   object->setPickGroupMask(zypReadMask(argv[2]));
}

ConsoleMethod(LevelBuilderSceneWindow, getLayerMask, S32, 2, 2, "() - Gets the layer mask for picking")
{
   // The mask is unsigned but the script receives it signed: the default 0xFFFFFFFF comes back as
   // -1, with the same bits set.
   return S32(object->getPickLayerMask());
}

ConsoleMethod(LevelBuilderSceneWindow, getGroupMask, S32, 2, 2, "() - Gets the group mask for picking")
{
   return S32(object->getPickGroupMask());
}
