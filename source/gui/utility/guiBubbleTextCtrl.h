#pragma once
// A text label that, clicked, opens a speech bubble at the mouse showing its text as
// markup; the next click anywhere closes it again. The bubble is three controls made
// when it opens and deleted when it closes.
#include "gui/controls/guiTextCtrl.h"

class GuiCanvas;
class GuiMLTextCtrl;

class GuiBubbleTextCtrl : public GuiTextCtrl
{
   typedef GuiTextCtrl Parent;

public:
   /// The bubble's size, whatever the text.
   static constexpr S32 BubbleWidth = 300;
   static constexpr S32 BubbleHeight = 55;

   GuiBubbleTextCtrl();
   ~GuiBubbleTextCtrl() override;

   void onRemove() override;
   void onSleep() override;
   void onMouseDown(const GuiEvent& event) override;

   bool isOpen() const { return mInAction; }
   GuiControl* getDialog() const { return mDlg; }
   GuiControl* getPopup() const { return mPopup; }
   GuiMLTextCtrl* getMarkup() const { return mMLText; }

   DECLARE_CONOBJECT(GuiBubbleTextCtrl);

protected:
   bool mInAction;
   SimObjectPtr<GuiControl> mDlg;
   SimObjectPtr<GuiControl> mPopup;
   SimObjectPtr<GuiMLTextCtrl> mMLText;
   SimObjectPtr<GuiCanvas> mCanvas;  ///< the canvas the bubble was pushed on

   void openBubble(const Point2I& point);
   /// Pops the bubble and deletes its controls; nothing when closed.
   void closeBubble();
};
