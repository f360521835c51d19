#pragma once
// A grid container with fixed columns: each column has its own width (-1 takes
// the rest of the row), every row the same height. Children take the cells in
// the order of the child list, visible or not.
#include "platform/tVector.h"
#include "gui/core/guiControl.h"

class GuiControlArrayControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiControlArrayControl();
   static void initPersistFields();

   /// Stores the bounds as the base does, then places every child in its cell.
   void layoutOnResize(const ResizeInfo& info) override;
   /// Resizes to the bounds as they are, which lays the children out again.
   void inspectPostApply() override;

   S32 getColumnCount() const { return mCols; }

   DECLARE_CONOBJECT(GuiControlArrayControl);

protected:
   S32 mCols;
   Vector<S32> mColumnSizes;
   S32 mRowSize;
   S32 mRowSpacing;
   S32 mColSpacing;

private:
   /// Offsets and widths of the columns for a row width. The list ends at a -1
   /// entry (rest of the row) or at the first column without an entry; the
   /// columns after the end are 0 wide and sit where the list ended.
   void computeColumns(S32 rowWidth, Vector<S32>& offsets, Vector<S32>& widths) const;
   /// Places the children in rows of the columns.
   void layoutChildren();
};
