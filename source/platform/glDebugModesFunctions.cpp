// Script functions of the GL debug modes.
#include "platform/glDebugModes.h"
#include "console/consoleRegistry.h"
#include "platform/platformString.h"

// Lets scripts switch the two GL debug modes, turning the one string argument into a bool with
// strToBool.
ConsoleFunction(GLEnableOutline, void, 2, 2, "GLEnableOutline(bool);")
{
   GLDebugModes::enableOutline(strToBool(argv[1]));
}

ConsoleFunction(GLEnableMetrics, void, 2, 2, "GLEnableMetrics(bool);")
{
   GLDebugModes::enableMetrics(strToBool(argv[1]));
}
