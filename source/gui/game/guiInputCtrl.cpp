// GuiInputCtrl: raw input reported to script while awake.
#include "gui/game/guiInputCtrl.h"
#include "console/consoleExecute.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiProfiles.h"
#include "platform/event.h"
#include "platform/platformInput.h"
#include "sim/actionMap.h"

#include <string>

// Holds the mouse lock and the focus while awake and turns raw input events into script calls.
// Ordinary keys, buttons and hats are reported when pressed, modifier keys when released, so that
// a modifier can first serve as part of a combination. Events that are not reported return false
// and stay unconsumed.
IMPLEMENT_CONOBJECT(GuiInputCtrl);

namespace {

bool isModifierKey(U16 code)
{
   // Relies on the modifier codes forming one unbroken range from KeyLControl to KeyRShift.
   return code >= KeyLControl && code <= KeyRShift;
}

}  // namespace

bool GuiInputCtrl::onWake()
{
   // A profile set beforehand is kept; the fallback has to be in place before the base class
   // wakes.
   if (!mProfile)
      if (GuiControlProfile* profile = GuiControlProfile::find("GuiInputCtrlProfile"))
         mProfile = profile;
   if (!Parent::onWake())
      return false;
   if (GuiCanvas* root = getRoot())
      root->mouseLock(this);
   setFirstResponder();
   return true;
}

void GuiInputCtrl::onSleep()
{
   Parent::onSleep();
   if (GuiCanvas* root = getRoot())
      root->mouseUnlock(this);
   clearFirstResponder();
}

bool GuiInputCtrl::onInputEvent(const InputEvent& event)
{
   const bool key = event.objectType == InputObjectKey;
   if (event.action == InputActionMake)
   {
      // Axis moves arrive as action 3 and are not reported here.
      const bool reported = (key && !isModifierKey(event.objectInstance)) || event.objectType == InputObjectButton ||
                            event.objectType == InputObjectPov;
      if (!reported)
         return false;
      char device[32];
      if (!ActionMap::getDeviceName(event.deviceType, event.deviceInstance, device, sizeof(device)))
         return false;
      // The binding text lives in a return buffer: copy it before the call runs script.
      const std::string binding = ActionMap::describeInputEvent(event);
      Con::executef(this, 4, "onInputEvent", device, binding.c_str(), "1");
      return true;
   }
   // Pressing Ctrl, pressing A and letting both go makes two calls: the binding of A with "1",
   // then the Ctrl key with "0".
   if (event.action == InputActionBreak && key && isModifierKey(event.objectInstance))
   {
      char name[32];
      if (!ActionMap::getKeyString(event.objectInstance, name, sizeof(name)))
         return false;
      Con::executef(this, 4, "onInputEvent", "keyboard", name, "0");
      return true;
   }
   return false;
}
