// Input start-up, activation and deactivation with the window, and the script functions
// of the input manager.
#include "platform/scriptAccess.h"
#include "host/hostLog.h"
#include "platformWin32/winDirectInput.h"
#include "platformWin32/winWindow.h"
#include "platform/platformInput.h"
#include "host/hostWindow.h"
#include "host/hostMessageQueue.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Input {

// Owns the one input manager and switches its devices on and off as the application gains and
// loses the foreground. init() builds and enables the manager, activate() acquires the device
// kinds whose preference and remembered state are both on, and deactivate() remembers those states
// before it releases everything. Platform code reaches these functions through hook tables.
// gActive gates processInput(), so an enabled manager is not processed until activate() has run.
U8 gDIModifiers = 0;
bool gDIKeyDown[256] = {};
bool gKeyboardEnabled = true;
bool gMouseEnabled = false;
bool gJoystickEnabled = false;

namespace {

InputManager* gManager = nullptr;
bool gActive = false;
// Whether each kind was active at the last deactivate(). A kind that a script released stays
// released across a focus change; the true values at the start leave the first activation to the
// preferences.
bool gKeyboardWasActive = true;
bool gMouseWasActive = true;
bool gJoystickWasActive = true;

bool isFullScreen()
{
   return gWindowHooks.videoIsFullScreen && gWindowHooks.videoIsFullScreen();
}

void deleteManager()
{
   if (!gManager)
      return;
   if (gManager->isEnabled())
      gManager->disable();
   delete gManager;
   gManager = nullptr;
}

void processInput()
{
   if (gManager && gManager->isEnabled() && gActive)
      gManager->process();
}

// After the application regained the foreground: the manager on again, and an
// activation message that activates the devices.
void reactivateInput()
{
   if (gManager && !gManager->isEnabled())
      gManager->enable();
   if (!gActive)
   {
      // Posting the message leaves activation to the window's message handling instead of calling
      // activate() here; a wParam of 1 says that the window becomes active.
      Host::windowServices().setForeground();
      Host::Message m;
      m.window = 1;
      m.message = Host::WM_ACTIVATE;
      m.wParam = 1;
      Host::postMessage(m);
   }
}

// The video manager's deactivation: input off and the manager disabled.
void deactivateAndDisable()
{
   // This has to come before disable(): deactivate() returns early without an enabled manager, and
   // would then neither save the states nor clear gActive.
   if (isActive())
      deactivate();
   if (gManager && gManager->isEnabled())
      gManager->disable();
}

}  // namespace

void installHooks()
{
   gWindowHooks.deactivateInput = deactivateAndDisable;
   gPlatformHooks.initInput = init;
   gPlatformHooks.processInput = processInput;
   gPlatformHooks.destroyInput = destroy;
   gPlatformHooks.inputReadsMouse = mouseReadByManager;
   gPlatformHooks.reactivateInput = reactivateInput;
}

namespace {
struct InstallHooks
{
   // Runs during static initialization, so the hooks are filled in without an explicit call.
   InstallHooks() { installHooks(); }
} sInstallHooks;
}  // namespace

void init()
{
   LogSink::printf("Input Init:");
   deleteManager();
   gActive = false;
   gKeyboardWasActive = gMouseWasActive = gJoystickWasActive = true;

   DInputManager* manager = new DInputManager();
   if (manager->enable())
   {
      // Set only once enable() has succeeded. After a failed start it stays null, and
      // getEnabledManager() reports no manager.
      gManager = manager;
      Script::addVariable("pref::Input::KeyboardEnabled", Script::VariableBool, &gKeyboardEnabled);
      Script::addVariable("pref::Input::MouseEnabled", Script::VariableBool, &gMouseEnabled);
      Script::addVariable("pref::Input::JoystickEnabled", Script::VariableBool, &gJoystickEnabled);
      LogSink::printf("   DirectInput enabled.");
   }
   else
   {
      LogSink::printf("   DirectInput not enabled.");
      delete manager;
   }

   buildKeyTables();
   LogSink::printf("%s", "");
}

void destroy()
{
   deleteManager();
   gActive = false;
}

void activate()
{
   // Cleared before the checks below, so modifiers held when the focus was lost are dropped even
   // if nothing gets activated.
   gDIModifiers = 0;
   gWindowState.modifiers = 0;

   DInputManager* manager = getEnabledManager();
   if (!Script::getBoolVariable("$enableDirectInput") || !manager || gActive)
      return;

   LogSink::printf("Activating DirectInput...");
   gActive = true;
   // Only keyboard instance 0 is acquired, while deactivate() releases with -1, which covers all
   // instances.
   if (gKeyboardEnabled && gKeyboardWasActive)
      manager->setKeyboardActive(manager->acquire(DInputDevice::KeyboardType, 0));
   if (!isFullScreen())
   {
      // In a window the mouse comes from window messages.
      manager->unacquire(DInputDevice::MouseType, -1);
      manager->setMouseActive(false);
   }
   else if (gMouseEnabled && gMouseWasActive)
      manager->setMouseActive(manager->acquire(DInputDevice::MouseType, -1));
   if (gJoystickEnabled && gJoystickWasActive)
      manager->setJoystickActive(manager->acquire(DInputDevice::JoystickType, -1));
}

void deactivate()
{
   DInputManager* manager = getEnabledManager();
   if (!manager || !gActive)
      return;
   // The flags must be saved before they are cleared below, because activate() decides from them
   // which kinds come back.
   gKeyboardWasActive = manager->isKeyboardActive();
   gMouseWasActive = manager->isMouseActive();
   gJoystickWasActive = manager->isJoystickActive();
   manager->unacquire(DInputDevice::KeyboardType, -1);
   manager->unacquire(DInputDevice::MouseType, -1);
   manager->unacquire(DInputDevice::JoystickType, -1);
   manager->setKeyboardActive(false);
   manager->setMouseActive(false);
   manager->setJoystickActive(false);
   gActive = false;
   LogSink::printf("DirectInput deactivated.");
}

bool isActive()
{
   return gActive;
}

InputManager* getManager()
{
   return gManager;
}

DInputManager* getEnabledManager()
{
   return gManager && gManager->isEnabled() ? dynamic_cast<DInputManager*>(gManager) : nullptr;
}

bool keyboardReadByManager()
{
   DInputManager* manager = getEnabledManager();
   return manager && manager->isKeyboardActive();
}

bool mouseReadByManager()
{
   DInputManager* manager = getEnabledManager();
   return manager && manager->isMouseActive();
}

}  // namespace Input
