#pragma once
// GuiInputCtrl: captures raw input for key-binding screens and reports each key,
// button and hat press, and each lone modifier release, to script.
#include "gui/core/guiControl.h"

class GuiInputCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   /// Takes "GuiInputCtrlProfile" when it has no profile, then the mouse lock and the focus.
   bool onWake() override;
   /// Gives up the mouse lock and the focus.
   void onSleep() override;
   /// Presses (not of a modifier) call "onInputEvent"(device, binding, "1"); releases
   /// of a modifier key call "onInputEvent"("keyboard", key name, "0"). Only those are consumed.
   bool onInputEvent(const InputEvent& event) override;

   DECLARE_CONOBJECT(GuiInputCtrl);
};
