#pragma once
// GuiPopUpMenuCtrl: the drop-down list control scripts create (see GuiPopUpMenuBase).
#include "gui/controls/guiPopUpMenuBase.h"

class GuiPopUpMenuCtrl : public GuiPopUpMenuBase
{
   typedef GuiPopUpMenuBase Parent;

public:
   GuiPopUpMenuCtrl() = default;

   DECLARE_CONOBJECT(GuiPopUpMenuCtrl);
};
