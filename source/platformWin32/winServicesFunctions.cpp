// Script functions of the small process services.
#include "platform/platform.h"
#include "console/consoleRegistry.h"

ConsoleFunction(isKoreanBuild, bool, 1, 1, "isKoreanBuild()")
{
   return Platform::isKoreanBuild();
}
