// Script functions of the game window.
#include "platformWin32/winWindow.h"
#include "platformWin32/winDirectInput.h"
#include "platform/gameInterface.h"
#include "platform/platformInput.h"
#include "platform/platformString.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/consoleRegistry.h"
#include "host/hostWindow.h"
#include "host/hostMessageQueue.h"

ConsoleFunction(lockMouse, void, 2, 2, "(bool isLocked)Lock the mouse (or not, depending on the argument's value) to the window.")
{
   Platform::setMouseLock(strToBool(argv[1]));
}
