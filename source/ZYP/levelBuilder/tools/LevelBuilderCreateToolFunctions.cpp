// Script methods of LevelBuilderCreateTool.
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/tools/LevelBuilderCreateTool.h"
#include "ZYP/zypStringElements.h"
#include "console/console.h"
#include "console/consoleRegistry.h"

#include <cstdio>

namespace {

LevelBuilderSceneWindow* findWindow(const char* name)
{
   // The cast gives null for an unknown name and for an object of another class alike, so callers
   // need a single test.
   return dynamic_cast<LevelBuilderSceneWindow*>(Sim::findObject(name));
}

/// "x y"; missing words give 0.
Point2F readPoint(const char* text)
{
   F32 x = 0.0f, y = 0.0f;
   // sscanf leaves unread variables alone: "12" gives (12, 0), and text that starts with no number
   // gives (0, 0).
   std::sscanf(text, "%f %f", &x, &y);
   return Point2F(x, y);
}

}  // namespace

// The counts include the method name and the object, so 4 means exactly two script arguments,
// starting at argv[2].
ConsoleMethod(LevelBuilderCreateTool, createObject, S32, 4, 4, "sceneWindow, position")
{
   LevelBuilderSceneWindow* window = findWindow(argv[2]);
   if (!window)
      return 0;
   zypSceneObject* created = object->createObject(window, readPoint(argv[3]));
   // Script also gets 0 when callbacks deleted the new object before the creation ended.
   return created ? S32(created->getId()) : 0;
}

ConsoleMethod(LevelBuilderCreateTool, startCreate, void, 4, 4, "sceneWindow, position")
{
   if (LevelBuilderSceneWindow* window = findWindow(argv[2]))
      object->startCreate(window, readPoint(argv[3]));
}

ConsoleMethod(LevelBuilderCreateTool, setAcquireCreatedObjects, void, 3, 3, "")
{
   object->setAcquireCreatedObjects(zypReadBool(argv[2]));
}

ConsoleMethod(LevelBuilderCreateTool, getAcquireCreatedObjects, bool, 2, 2, "")
{
   return object->getAcquireCreatedObjects();
}

ConsoleMethod(LevelBuilderCreateTool, setConfigDatablock, void, 3, 3,
              "Sets the script class namespace to link the created object to.")
{
   // The name is only stored; makeInstance applies it to the next object made, so one already in
   // progress keeps its datablock. An empty name skips that step.
   object->setConfigDatablock(argv[2]);
}

ConsoleMethod(LevelBuilderCreateTool, setClassName, void, 3, 3,
              "Sets the script class namespace to link the created object to.")
{
   object->setClassName(argv[2]);
}

ConsoleMethod(LevelBuilderCreateTool, setSuperClassName, void, 3, 3,
              "Sets the script super class namespace to link the created object to.")
{
   object->setSuperClassName(argv[2]);
}
