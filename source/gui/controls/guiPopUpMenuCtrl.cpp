// GuiPopUpMenuCtrl: its class registration.
#include "gui/controls/guiPopUpMenuCtrl.h"

IMPLEMENT_CONOBJECT(GuiPopUpMenuCtrl);
