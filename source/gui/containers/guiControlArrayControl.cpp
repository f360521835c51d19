// GuiControlArrayControl: children in a grid of fixed column widths and row height.
#include "gui/containers/guiControlArrayControl.h"

#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"

#include <vector>

IMPLEMENT_CONOBJECT(GuiControlArrayControl);

GuiControlArrayControl::GuiControlArrayControl() : mCols(0), mRowSize(30), mRowSpacing(2), mColSpacing(0) {}

void GuiControlArrayControl::initPersistFields()
{
   Parent::initPersistFields();
   addField("colCount", TypeS32, FIELD_OFFSET(GuiControlArrayControl, mCols));
   addFieldV("colSizes", TypeS32Vector, FIELD_OFFSET(GuiControlArrayControl, mColumnSizes),
             GuiCoordinateValidator::wholeList());
   addFieldV("rowSize", TypeS32, FIELD_OFFSET(GuiControlArrayControl, mRowSize), GuiCoordinateValidator::whole());
   addFieldV("rowSpacing", TypeS32, FIELD_OFFSET(GuiControlArrayControl, mRowSpacing),
             GuiCoordinateValidator::whole());
   addFieldV("colSpacing", TypeS32, FIELD_OFFSET(GuiControlArrayControl, mColSpacing),
             GuiCoordinateValidator::whole());
}

void GuiControlArrayControl::computeColumns(S32 rowWidth, Vector<S32>& offsets, Vector<S32>& widths) const
{
   // The caller has already ruled out a column count of zero or less, so the cast to unsigned is
   // sound.
   offsets.setSize(U32(mCols));
   widths.setSize(U32(mCols));
   S32 offset = 0;
   bool ended = false;
   for (S32 c = 0; c < mCols; c++)
   {
      offsets[c] = offset;
      widths[c] = 0;
      if (ended)
         continue;
      if (U32(c) >= mColumnSizes.size())
      {
         ended = true;
         continue;
      }
      const S32 size = mColumnSizes[c];
      if (size == -1)
      {
         // With a row width of 300, sizes 100 and -1 and a spacing of 5, column 0 is 100 wide at 0
         // and column 1 is 195 wide at 105. Later columns get width 0 at offset 300.
         widths[c] = rowWidth - offset;
         offset = rowWidth;
         ended = true;
         continue;
      }
      widths[c] = size;
      offset += size + mColSpacing;
   }
}

void GuiControlArrayControl::layoutOnResize(const ResizeInfo& info)
{
   Parent::layoutOnResize(info);
   layoutChildren();
}

void GuiControlArrayControl::layoutChildren()
{
   // The constructor sets no columns, so nothing is placed until colCount is set. This test also
   // keeps the division and remainder below from dividing by zero.
   if (mCols <= 0 || size() == 0)
      return;
   Hold self(this);

   Vector<S32> offsets;
   Vector<S32> widths;
   computeColumns(mBounds.extent.x, offsets, widths);

   // Children resized below may run scripts that change the child list: walk a snapshot.
   ChildSnapshot children(this);

   for (U32 i = 0; i < children.size(); i++)
   {
      GuiControl* child = children[i];
      // A child that has left since the snapshot is skipped, but its index still counts, so its
      // cell stays empty and the others do not shift during this pass.
      if (!child || child->getGroup() != this)
         continue;
      const S32 column = S32(i % U32(mCols));
      const S32 row = S32(i / U32(mCols));
      // With three columns, child 4 goes to column 1 of row 1; the default row size 30 and spacing
      // 2 put it at y 32.
      child->resize(Point2I(offsets[column], (mRowSize + mRowSpacing) * row), Point2I(widths[column], mRowSize));
      // Scripts run by the resize may remove this control, so the loop ends before touching its
      // members again.
      if (self.removed())
         return;
   }
}

void GuiControlArrayControl::inspectPostApply()
{
   // Edited columns and spacing take effect here directly, without passing through layoutOnResize.
   layoutChildren();
}
