// Script functions of the small process services.
#include "platform/platform.h"
#include "host/hostLog.h"
#include "console/consoleRegistry.h"
#include "host/hostMessageBox.h"
#include "host/hostProcess.h"

ConsoleFunction(isKoreanBuild, bool, 1, 1, "isKoreanBuild()")
{
   return Platform::isKoreanBuild();
}
