#pragma once
// The list a drop-down opens: a text list that chooses on release, closes its owner on
// Return and Escape, and draws its rows with the owner's colour boxes and schemes.
// Made and destroyed by the owner on each opening; not script-visible.
#include "gui/controls/guiTextListCtrl.h"

class GuiPopUpMenuBase;

class GuiPopupTextListCtrl : public GuiTextListCtrl
{
   typedef GuiTextListCtrl Parent;

public:
   explicit GuiPopupTextListCtrl(GuiPopUpMenuBase* owner = nullptr);

   /// The text list's row selection under the pointer, then the owner closes.
   void onMouseUp(const GuiEvent& event) override;
   /// Does nothing: rows are chosen on release.
   void onMouseDown(const GuiEvent& event) override;
   /// Return chooses the selected row, Escape cancels; the rest navigates.
   bool onKeyDown(const GuiEvent& event) override;
   /// "onSelect"(column, row) and "Command", unless the owner's background was clicked.
   void onCellSelected(Point2I cell) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   /// Marks the row selected without callbacks or scrolling (before the list is shown).
   void presetSelectedRow(S32 row);
   GuiPopUpMenuBase* getOwner() const;

protected:
   SimObjectPtr<GuiControl> mOwner;
};

/// The list of the second drop-down family; it behaves the same.
class GuiPopupTextListCtrlEx : public GuiPopupTextListCtrl
{
public:
   using GuiPopupTextListCtrl::GuiPopupTextListCtrl;
};
