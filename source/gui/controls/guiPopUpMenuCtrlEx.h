#pragma once
// GuiPopUpMenuCtrlEx: the second drop-down family, with its own companions; its
// "setSelected" always calls back, and closing leaves the mouse lock alone.
#include "gui/controls/guiPopUpMenuBase.h"

class GuiPopUpMenuCtrlEx : public GuiPopUpMenuBase
{
   typedef GuiPopUpMenuBase Parent;

public:
   GuiPopUpMenuCtrlEx();

   DECLARE_CONOBJECT(GuiPopUpMenuCtrlEx);

protected:
   GuiPopupTextListCtrl* newList() override;
   GuiPopUpBackgroundCtrl* newBackground() override;
};
