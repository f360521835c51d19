// GuiPopUpBackgroundCtrl: a click anywhere off the open list closes it.
#include "gui/controls/guiPopUpBackgroundCtrl.h"
#include "gui/controls/guiPopUpMenuBase.h"
#include "gui/core/guiCanvas.h"

GuiPopUpBackgroundCtrl::GuiPopUpBackgroundCtrl(GuiPopUpMenuBase* owner, GuiPopupTextListCtrl* list)
   : mOwner(owner), mList(list)
{
   // The layer takes every click, whatever its profile says.
   mActive = true;
}

void GuiPopUpBackgroundCtrl::onMouseDown(const GuiEvent&)
{
   CallScope scope;
   GuiPopUpMenuBase* owner = static_cast<GuiPopUpMenuBase*>(static_cast<GuiControl*>(mOwner));
   if (owner && owner->getBackground() == this)
   {
      owner->setBackgroundCancel(true);
      owner->closePopup();
      return;
   }
   // The owner is gone (or no longer shows this list): the layer removes itself.
   if (GuiCanvas* canvas = dynamic_cast<GuiCanvas*>(getParent()))
      canvas->popDialog(this);
   deleteAfterCall(this);
}

void GuiPopUpBackgroundCtrl::onRender(Point2I offset, const RectI& updateRect)
{
   renderChildControls(offset, updateRect);
}
