// Script functions of the game window.
#include "platformWin32/winWindow.h"
#include "platform/platformString.h"
#include "console/consoleRegistry.h"

ConsoleFunction(lockMouse, void, 2, 2, "(bool isLocked)Lock the mouse (or not, depending on the argument's value) to the window.")
{
   Platform::setMouseLock(strToBool(argv[1]));
}
