#pragma once
// The canvas-covering layers behind an open menu bar menu and submenu: a press
// outside the list closes the menu, moving over another menu of the bar opens it.
#include "gui/core/guiControl.h"

class GuiMenuBar;
class GuiMenuTextListCtrl;

class GuiMenuBackgroundCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiMenuBackgroundCtrl(GuiMenuBar* owner, GuiMenuTextListCtrl* list);

   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;

   GuiMenuTextListCtrl* getList() const;

   DECLARE_CONOBJECT(GuiMenuBackgroundCtrl);

protected:
   SimObjectPtr<GuiMenuBar> mOwner;
   SimObjectPtr<GuiMenuTextListCtrl> mList;
};

/// The background of a submenu: it takes the mouse only over its frame, so that
/// the menu's own background below answers everywhere else.
class GuiSubmenuBackgroundCtrl : public GuiMenuBackgroundCtrl
{
   typedef GuiMenuBackgroundCtrl Parent;

public:
   GuiSubmenuBackgroundCtrl(GuiMenuBar* owner, GuiMenuTextListCtrl* list);

   bool pointInControl(const Point2I& parentCoordPoint) override;

   DECLARE_CONOBJECT(GuiSubmenuBackgroundCtrl);
};
