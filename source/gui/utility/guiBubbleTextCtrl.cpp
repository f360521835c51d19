// GuiBubbleTextCtrl: opening and closing the bubble.
#include "gui/utility/guiBubbleTextCtrl.h"

#include "console/consoleRegistry.h"
#include "gui/controls/guiMLTextCtrl.h"
#include "gui/core/guiCanvas.h"
#include "gui/core/guiPersistentField.h"

#include <cstring>

// Opens a small pop-up with the label's text on a click and takes it down on the next one. Opening
// builds a dialog, a popup frame and a markup control, nests them, pushes the dialog on the canvas
// and locks the mouse to the label, so that the closing click arrives here wherever it lands.
// Closing undoes this in turn, and it also runs when the label sleeps, is removed or is destroyed.
IMPLEMENT_CONOBJECT(GuiBubbleTextCtrl);

GuiBubbleTextCtrl::GuiBubbleTextCtrl() : mInAction(false) {}

GuiBubbleTextCtrl::~GuiBubbleTextCtrl()
{
   closeBubble();
}

void GuiBubbleTextCtrl::onRemove()
{
   closeBubble();
   Parent::onRemove();
}

void GuiBubbleTextCtrl::onSleep()
{
   // An open bubble would stay on the canvas with nobody to close it.
   closeBubble();
   Parent::onSleep();
}

void GuiBubbleTextCtrl::onMouseDown(const GuiEvent& event)
{
   if (mInAction)
      closeBubble();
   else
      openBubble(event.mousePoint);
}

void GuiBubbleTextCtrl::openBubble(const Point2I& point)
{
   GuiCanvas* canvas = getRoot();
   if (!canvas)
      return;
   GuiControl* dialog = new GuiControl;
   setPersistentField(dialog, "profile", "GuiModelessDialogProfile");
   setPersistentField(dialog, "horizSizing", "width");
   setPersistentField(dialog, "vertSizing", "height");
   setPersistentField(dialog, "extent", "640 480");
   GuiControl* popup = new GuiControl;
   setPersistentField(popup, "profile", "GuiBubblePopupProfile");
   GuiMLTextCtrl* markup = new GuiMLTextCtrl;
   setPersistentField(markup, "profile", "GuiBubbleTextProfile");
   setPersistentField(markup, "position", "2 2");
   // Leaves a margin of 2 inside the popup: 300 - 4 = 296 and 55 - 4 = 51.
   setPersistentField(markup, "extent", "296 51");
   markup->setText(mText, U32(std::strlen(mText)));

   // A control that failed to register is freed with a plain delete; the registered ones go
   // through deleteObject below. Nesting starts after all three have succeeded, so no control here
   // owns another yet.
   if (!markup->registerObject())
      delete markup, markup = nullptr;
   if (!popup->registerObject())
      delete popup, popup = nullptr;
   if (!dialog->registerObject())
      delete dialog, dialog = nullptr;
   if (!markup || !popup || !dialog)
   {
      for (GuiControl* made : {static_cast<GuiControl*>(markup), popup, dialog})
         if (made)
            made->deleteObject();
      return;
   }
   popup->addObject(markup);
   dialog->addObject(popup);
   popup->resize(point, Point2I(BubbleWidth, BubbleHeight));

   mDlg = dialog;
   mPopup = popup;
   mMLText = markup;
   mCanvas = canvas;
   // Set before the dialog is pushed, so that a closeBubble call made from within the push finds
   // an open bubble.
   mInAction = true;
   canvas->pushDialog(dialog, 0);
   canvas->mouseLock(this);
}

void GuiBubbleTextCtrl::closeBubble()
{
   if (!mInAction)
      return;
   // Cleared first, so that a nested call, from onSleep for instance, returns at once.
   mInAction = false;
   if (mCanvas)
   {
      mCanvas->mouseUnlock(this);
      if (mDlg)
         mCanvas->popDialog(mDlg);
   }
   // The controls are taken apart before deletion, so that deleting a parent does not take its
   // child along and each one is deleted by itself.
   if (mDlg && mPopup)
      mDlg->removeObject(mPopup);
   if (mPopup && mMLText)
      mPopup->removeObject(mMLText);
   // The object pointers turn null if a control goes away in the meantime, which the loop checks.
   // The members are emptied before the first deletion, so no code run by it sees a half-deleted
   // bubble.
   SimObjectPtr<GuiControl> doomed[] = {static_cast<GuiControl*>(mMLText), mPopup, mDlg};
   mMLText = nullptr;
   mPopup = nullptr;
   mDlg = nullptr;
   mCanvas = nullptr;
   for (SimObjectPtr<GuiControl>& control : doomed)
      if (control)
         control->deleteObject();
}
