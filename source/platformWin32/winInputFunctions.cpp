// Script functions of the input devices.
#include "host/hostLog.h"
#include "platformWin32/winDirectInput.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/numberText.h"
#include <cstdlib>
#include <cstring>
#include <string>
// ---- Script functions ------------------------------------------------------------------

namespace {

// Lets scripts switch the input system and its device kinds on and off, print their state and ask
// about joysticks. Mouse and joystick share enableKind() and disableKind(), driven by a record
// that ties a device type to its preference, its active flag and its log lines, while the keyboard
// functions leave their preference alone. A preference says that a kind is wanted, the manager's
// flag that it is currently acquired. Device work goes through Input::getEnabledManager() and is
// skipped when that returns null.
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

// While input is inactive this only records the preference and returns true, leaving the acquiring
// to Input::activate(). While input is active the devices are acquired at once, and the result
// becomes both the active flag and the preference, so a failure leaves the kind disabled.
bool enableKind(const DeviceKind& kind)
{
   DInputManager* manager = Input::getEnabledManager();
   if (!manager)
      return false;
   // Both must hold: a kind that is wanted but not active falls through and is tried again.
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
         LogSink::errorf("%s", kind.failedText);
         return false;
      }
   }
   LogSink::printf("%s", kind.enabledText);
   return *kind.preference;
}

void disableKind(const DeviceKind& kind)
{
   DInputManager* manager = Input::getEnabledManager();
   // With the preference already off there is nothing to undo, and no log line is written.
   if (!manager || !*kind.preference)
      return;
   // The flag is off when the kind was enabled but not acquired, for example while input was
   // inactive; then only the preference changes.
   if ((manager->*kind.isActive)())
   {
      manager->unacquire(kind.type, -1);
      (manager->*kind.setActive)(false);
   }
   *kind.preference = false;
   LogSink::printf("%s", kind.disabledText);
}

}  // namespace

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
   // Input::activate() clears the modifier state even when input is already active, so this test
   // keeps a repeated call from dropping held modifiers.
   if (!Input::isActive())
      Input::activate();
}

ConsoleFunctionGroupEnd(InputManagement);

ConsoleFunction(activateKeyboard, bool, 1, 1, "activateKeyboard()")
{
   DInputManager* manager = Input::getEnabledManager();
   // Unlike enableKind(), this needs the preference to be on already and does not change it when
   // acquiring fails.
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
   // The preference stays on, but the next Input::deactivate() remembers the keyboard as inactive,
   // so a later activation leaves it released until activateKeyboard() is called.
   manager->unacquire(DInputDevice::KeyboardType, -1);
   manager->setKeyboardActive(false);
}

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
      LogSink::printf("DirectInput is not enabled.");
      return;
   }
   LogSink::printf("DirectInput is enabled %s.", Input::isActive() ? "and active" : "but inactive");
   LogSink::printf("- Keyboard is %sabled and %sactive.", Input::gKeyboardEnabled ? "en" : "dis",
               manager->isKeyboardActive() ? "" : "in");
   LogSink::printf("- Mouse is %sabled and %sactive.", Input::gMouseEnabled ? "en" : "dis",
               manager->isMouseActive() ? "" : "in");
   LogSink::printf("- Joystick is %sabled and %sactive.", Input::gJoystickEnabled ? "en" : "dis",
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
   // The argument is the instance number among the joysticks, not an index over all devices.
   DInputDevice* device = manager->findDevice(DInputDevice::JoystickType, U32(scriptWholeNumber(argv[1])));
   if (!device)
      return "";
   // The result is the axis count followed by one tab and letter for each axis object, in object
   // table order. A device with three axes X, Y and X rotation gives 3, X, Y, R. The letters R, U
   // and V are the rotations about X, Y and Z. The count comes from the capabilities and is not
   // computed from the letters.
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
   // The local string ends with this function, so the text is copied into the console's return
   // buffer; the extra byte holds the terminator.
   char* result = Con::getReturnBuffer(U32(text.size() + 1));
   std::memcpy(result, text.c_str(), text.size() + 1);
   return result;
}
