// GuiPopUpMenuCtrlEx: its class registration and companions.
#include "gui/controls/guiPopUpMenuCtrlEx.h"

// Supplies the Ex list and background when the base's openPopup asks for companions, and switches
// off the mouse unlock in closePopup.
IMPLEMENT_CONOBJECT(GuiPopUpMenuCtrlEx);

GuiPopUpMenuCtrlEx::GuiPopUpMenuCtrlEx()
{
   mReleaseListLock = false;
}

GuiPopupTextListCtrl* GuiPopUpMenuCtrlEx::newList()
{
   return new GuiPopupTextListCtrlEx(this);
}

GuiPopUpBackgroundCtrl* GuiPopUpMenuCtrlEx::newBackground()
{
   // openPopup has stored the result of newList in mTl by now.
   return new GuiPopUpBackgroundCtrlEx(this, mTl);
}
