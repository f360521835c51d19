// GuiMenuBackgroundCtrl, GuiSubmenuBackgroundCtrl: closing and switching menus from outside the list.
#include "gui/editor/guiMenuBackgroundCtrl.h"

#include "gui/core/guiCanvas.h"
#include "gui/editor/guiMenuBar.h"
#include "gui/editor/guiMenuTextListCtrl.h"

// Handles the mouse outside the lists of an open menu. A press clears the list's selection and has
// the bar close the menu; a move is passed to the bar only when the bar lies under the pointer.
// The submenu variant claims only points covered by its children.
IMPLEMENT_CONOBJECT(GuiMenuBackgroundCtrl);
IMPLEMENT_CONOBJECT(GuiSubmenuBackgroundCtrl);

GuiMenuBackgroundCtrl::GuiMenuBackgroundCtrl(GuiMenuBar* owner, GuiMenuTextListCtrl* list)
   : mOwner(owner), mList(list)
{
}

GuiMenuTextListCtrl* GuiMenuBackgroundCtrl::getList() const
{
   return mList;
}

void GuiMenuBackgroundCtrl::onMouseDown(const GuiEvent&)
{
   // Clearing comes first because closeMenu chooses the row that is still selected.
   if (GuiMenuTextListCtrl* list = mList)
      list->setSelectedCell(Point2I(-1, -1));
   if (GuiMenuBar* owner = mOwner)
      owner->closeMenu();
}

void GuiMenuBackgroundCtrl::onMouseMove(const GuiEvent& event)
{
   GuiMenuBar* owner = mOwner;
   GuiCanvas* root = getRoot();
   if (!owner || !root)
      return;
   // Only the bar itself counts, searched in the layers below this one.
   if (root->findHitControl(event.mousePoint, getLayer() - 1) == owner)
      owner->onBackgroundMove(event.mousePoint);
}

void GuiMenuBackgroundCtrl::onMouseDragged(const GuiEvent& event)
{
   onMouseMove(event);
}

GuiSubmenuBackgroundCtrl::GuiSubmenuBackgroundCtrl(GuiMenuBar* owner, GuiMenuTextListCtrl* list)
   : Parent(owner, list)
{
}

bool GuiSubmenuBackgroundCtrl::pointInControl(const Point2I& parentCoordPoint)
{
   if (!Parent::pointInControl(parentCoordPoint))
      return false;
   // A hit on this control itself means that no child covers the point, so it is refused.
   return findHitControl(parentCoordPoint - mBounds.point) != this;
}
