#pragma once
// The drop-down list of an open menu bar menu or submenu: a press or release on a
// row chooses it and closes the menu, Return chooses the selected row, Escape
// closes without a choice; rows draw bitmaps, separators and submenu arrows.
#include "gui/controls/guiTextListCtrl.h"

class GuiMenuBar;

class GuiMenuTextListCtrl : public GuiTextListCtrl
{
   typedef GuiTextListCtrl Parent;

public:
   GuiMenuTextListCtrl(GuiMenuBar* owner, bool isSubmenu);

   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   bool onKeyDown(const GuiEvent& event) override;
   void onCellHighlighted(Point2I cell) override;
   void onRenderCell(Point2I offset, Point2I cell, bool selected, bool mouseOver) override;

   GuiMenuBar* getOwner() const;
   bool isSubmenuList() const { return mIsSubmenu; }
   /// The pixel offsets of the three row columns (codes, text, accelerator).
   void setColumns(S32 codes, S32 text, S32 accelerator);
   /// The row height the list is made with; the font's own height does not replace it.
   void setRowHeight(S32 height) { mRowHeight = height; }
   S32 getRowHeight() const { return mRowHeight; }

   DECLARE_CONOBJECT(GuiMenuTextListCtrl);

private:
   SimObjectPtr<GuiMenuBar> mOwner;
   bool mIsSubmenu;
   S32 mRowHeight;

   void renderBitmap(Point2I offset, U8 code, bool inactive, bool lit);
   void renderArrow(Point2I offset, bool lit);
};
