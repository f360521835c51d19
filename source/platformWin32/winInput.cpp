// Input start-up, activation and deactivation with the window, and the script functions
// of the input manager.
#include "platformWin32/winDirectInput.h"
#include "platformWin32/winWindow.h"
#include "platform/platformInput.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "host/hostWindow.h"
#include "host/hostMessageQueue.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Input {

U8 gDIModifiers = 0;
bool gDIKeyDown[256] = {};
bool gKeyboardEnabled = true;
bool gMouseEnabled = false;
bool gJoystickEnabled = false;

namespace {

InputManager* gManager = nullptr;
bool gActive = false;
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
      Host::windowServices().setForeground();
      Host::Message m;
      m.window = 1;
      m.message = Host::WM_ACTIVATE;
      m.wParam = 1;
      Host::postMessage(m);
   }
}

}  // namespace

void installHooks()
{
   gPlatformHooks.initInput = init;
   gPlatformHooks.processInput = processInput;
   gPlatformHooks.destroyInput = destroy;
   gPlatformHooks.inputReadsMouse = mouseReadByManager;
   gPlatformHooks.reactivateInput = reactivateInput;
}

namespace {
struct InstallHooks
{
   InstallHooks() { installHooks(); }
} sInstallHooks;
}  // namespace

void init()
{
   Con::printf("Input Init:");
   deleteManager();
   gActive = false;
   gKeyboardWasActive = gMouseWasActive = gJoystickWasActive = true;

   DInputManager* manager = new DInputManager();
   if (manager->enable())
   {
      gManager = manager;
      Con::addVariable("pref::Input::KeyboardEnabled", TypeBool, &gKeyboardEnabled);
      Con::addVariable("pref::Input::MouseEnabled", TypeBool, &gMouseEnabled);
      Con::addVariable("pref::Input::JoystickEnabled", TypeBool, &gJoystickEnabled);
      Con::printf("   DirectInput enabled.");
   }
   else
   {
      Con::printf("   DirectInput not enabled.");
      delete manager;
   }

   buildKeyTables();
   Con::printf("%s", "");
}

void destroy()
{
   deleteManager();
   gActive = false;
}

void activate()
{
   gDIModifiers = 0;
   gWindowState.modifiers = 0;

   DInputManager* manager = getEnabledManager();
   if (!Con::getBoolVariable("$enableDirectInput") || !manager || gActive)
      return;

   Con::printf("Activating DirectInput...");
   gActive = true;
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
   Con::printf("DirectInput deactivated.");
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

// ---- Script functions ------------------------------------------------------------------

ConsoleFunctionGroupBegin(InputManagement, "Functions that let you deal with input from scripts");

ConsoleFunction(deactivateDirectInput, void, 1, 1,
                "Deactivate input. (ie, ungrab the mouse so the user can do other things.")
{
   if (Input::isActive())
      Input::deactivate();
}

ConsoleFunction(activateDirectInput, void, 1, 1,
                "Activate input. (ie, grab the mouse again so the user can play our game.")
{
   if (!Input::isActive())
      Input::activate();
}

ConsoleFunctionGroupEnd(InputManagement);

ConsoleFunction(activateKeyboard, bool, 1, 1, "activateKeyboard()")
{
   DInputManager* manager = Input::getEnabledManager();
   if (!manager || !Input::isActive() || !Input::gKeyboardEnabled)
      return false;
   bool acquired = manager->acquire(DInputDevice::KeyboardType, 0);
   manager->setKeyboardActive(acquired);
   return acquired;
}

ConsoleFunction(deactivateKeyboard, void, 1, 1, "deactivateKeyboard()")
{
   DInputManager* manager = Input::getEnabledManager();
   if (!manager || !manager->isKeyboardActive())
      return;
   manager->unacquire(DInputDevice::KeyboardType, -1);
   manager->setKeyboardActive(false);
}

namespace {

struct DeviceKind
{
   U8 type;
   bool* preference;
   bool (DInputManager::*isActive)() const;
   void (DInputManager::*setActive)(bool);
   const char* enabledText;
   const char* failedText;
   const char* disabledText;
};

const DeviceKind MouseKind = {DInputDevice::MouseType, &Input::gMouseEnabled, &DInputManager::isMouseActive,
                              &DInputManager::setMouseActive, "DirectInput mouse enabled.",
                              "DirectInput mouse failed to enable!", "DirectInput mouse disabled."};
const DeviceKind JoystickKind = {DInputDevice::JoystickType, &Input::gJoystickEnabled,
                                 &DInputManager::isJoystickActive, &DInputManager::setJoystickActive,
                                 "DirectInput joystick enabled.", "DirectInput joystick failed to enable!",
                                 "DirectInput joystick disabled."};

bool enableKind(const DeviceKind& kind)
{
   DInputManager* manager = Input::getEnabledManager();
   if (!manager)
      return false;
   if (*kind.preference && (manager->*kind.isActive)())
      return true;
   *kind.preference = true;
   if (Input::isActive())
   {
      bool acquired = manager->acquire(kind.type, -1);
      (manager->*kind.setActive)(acquired);
      *kind.preference = acquired;
      if (!acquired)
      {
         Con::errorf("%s", kind.failedText);
         return false;
      }
   }
   Con::printf("%s", kind.enabledText);
   return *kind.preference;
}

void disableKind(const DeviceKind& kind)
{
   DInputManager* manager = Input::getEnabledManager();
   if (!manager || !*kind.preference)
      return;
   if ((manager->*kind.isActive)())
   {
      manager->unacquire(kind.type, -1);
      (manager->*kind.setActive)(false);
   }
   *kind.preference = false;
   Con::printf("%s", kind.disabledText);
}

}  // namespace

ConsoleFunction(enableMouse, bool, 1, 1, "enableMouse()")
{
   return enableKind(MouseKind);
}

ConsoleFunction(disableMouse, void, 1, 1, "disableMouse()")
{
   disableKind(MouseKind);
}

ConsoleFunction(enableJoystick, bool, 1, 1, "enableJoystick()")
{
   return enableKind(JoystickKind);
}

ConsoleFunction(disableJoystick, void, 1, 1, "disableJoystick()")
{
   disableKind(JoystickKind);
}

ConsoleFunction(echoInputState, void, 1, 1, "echoInputState()")
{
   DInputManager* manager = Input::getEnabledManager();
   if (!manager)
   {
      Con::printf("DirectInput is not enabled.");
      return;
   }
   Con::printf("DirectInput is enabled %s.", Input::isActive() ? "and active" : "but inactive");
   Con::printf("- Keyboard is %sabled and %sactive.", Input::gKeyboardEnabled ? "en" : "dis",
               manager->isKeyboardActive() ? "" : "in");
   Con::printf("- Mouse is %sabled and %sactive.", Input::gMouseEnabled ? "en" : "dis",
               manager->isMouseActive() ? "" : "in");
   Con::printf("- Joystick is %sabled and %sactive.", Input::gJoystickEnabled ? "en" : "dis",
               manager->isJoystickActive() ? "" : "in");
}

ConsoleFunction(isJoystickDetected, bool, 1, 1, "isJoystickDetected()")
{
   DInputManager* manager = Input::getEnabledManager();
   return manager && manager->countDevices(DInputDevice::JoystickType) > 0;
}

ConsoleFunction(getJoystickAxes, const char*, 2, 2, "getJoystickAxes( instance )")
{
   DInputManager* manager = Input::getEnabledManager();
   if (!manager)
      return "";
   DInputDevice* device = manager->findDevice(DInputDevice::JoystickType, U32(std::atoi(argv[1])));
   if (!device)
      return "";
   std::string text = std::to_string(device->getCapabilities().axes);
   for (U32 i = 0; i < device->getObjectCount(); i++)
   {
      switch (device->getObjectKind(i))
      {
         case Host::InputObjectKindXAxis: text += "\tX"; break;
         case Host::InputObjectKindYAxis: text += "\tY"; break;
         case Host::InputObjectKindZAxis: text += "\tZ"; break;
         case Host::InputObjectKindRXAxis: text += "\tR"; break;
         case Host::InputObjectKindRYAxis: text += "\tU"; break;
         case Host::InputObjectKindRZAxis: text += "\tV"; break;
         case Host::InputObjectKindSlider: text += "\tS"; break;
         default: break;
      }
   }
   char* result = Con::getReturnBuffer(U32(text.size() + 1));
   std::memcpy(result, text.c_str(), text.size() + 1);
   return result;
}
