// Script functions of the text console window.
#include "platformWin32/winConsole.h"
#include "platform/platformString.h"
#include "console/consoleRegistry.h"

ConsoleFunction(enableWinConsole, void, 2, 2, "enableWinConsole(bool);")
{
   if (WindowsConsole)
      WindowsConsole->enable(strToBool(argv[1]));
}
