// Script methods of LevelBuilderBaseTool and the isDebugBuild function.
#include "ZYP/levelBuilder/tools/LevelBuilderBaseTool.h"
#include "console/console.h"
#include "console/consoleRegistry.h"

// The count of 2 covers the method name and the object, so the call takes no argument of its own.
ConsoleMethod(LevelBuilderBaseTool, getToolName, const char*, 2, 2,
              "%tool.getToolName() - Returns this tools display name")
{
   return object->getToolName();
}

// One script argument makes the count 3, and argv[2] is that argument. The tool stores its own
// string table entry, so the argument text need not outlive the call.
ConsoleMethod(LevelBuilderBaseTool, setToolName, void, 3, 3,
              "%tool.setToolName(string toolName) - set the name associated with this tool")
{
   object->setToolName(argv[2]);
}

ConsoleMethod(LevelBuilderBaseTool, getToolTexture, const char*, 2, 2,
              "%tool.getToolTexture() - Returns this tools associated texture")
{
   return object->getToolTexture();
}

ConsoleMethod(LevelBuilderBaseTool, setToolTexture, void, 3, 3,
              "%tool.setToolTexture(string - NO PATH - filename) - set the texture associated with this tool")
{
   object->setToolTexture(argv[2]);
}

// A plain function has no object word, so its count of 1 already means a call without arguments.
ConsoleFunction(isDebugBuild, bool, 1, 1,
                "isDebugBuild() - Returns true if the script is running in a debug Quoril executable")
{
   return false;
}
