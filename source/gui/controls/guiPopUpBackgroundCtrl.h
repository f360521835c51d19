#pragma once
// The full-canvas layer behind an open drop-down list: any click on it closes the
// list. Made and destroyed by the owner on each opening; not script-visible.
#include "gui/core/guiControl.h"

class GuiPopUpMenuBase;
class GuiPopupTextListCtrl;

class GuiPopUpBackgroundCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiPopUpBackgroundCtrl(GuiPopUpMenuBase* owner = nullptr, GuiPopupTextListCtrl* list = nullptr);

   /// Marks the owner's closing as a background click and closes it.
   void onMouseDown(const GuiEvent& event) override;
   /// Draws only the list: the layer itself is invisible, whatever its profile.
   void onRender(Point2I offset, const RectI& updateRect) override;

protected:
   SimObjectPtr<GuiControl> mOwner;
   SimObjectPtr<GuiControl> mList;
};

/// The background of the second drop-down family; it behaves the same.
class GuiPopUpBackgroundCtrlEx : public GuiPopUpBackgroundCtrl
{
public:
   using GuiPopUpBackgroundCtrl::GuiPopUpBackgroundCtrl;
};
