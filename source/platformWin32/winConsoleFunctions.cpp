// Script functions of the text console window.
#include "platformWin32/winConsole.h"
#include "host/hostLog.h"
#include "platformWin32/platformWin32.h"
#include "platform/gameInterface.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>

ConsoleFunction(enableWinConsole, void, 2, 2, "enableWinConsole(bool);")
{
   if (WindowsConsole)
      WindowsConsole->enable(strToBool(argv[1]));
}
