// GuiDynamicCtrlArrayControl: visible children flowed into equal cells.
#include "gui/containers/guiDynamicCtrlArrayControl.h"

#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"

#include <vector>

IMPLEMENT_CONOBJECT(GuiDynamicCtrlArrayControl);

GuiDynamicCtrlArrayControl::GuiDynamicCtrlArrayControl()
   : mCols(0), mRowSize(64), mColSize(64), mRowSpacing(0), mColSpacing(0), mLayingOut(false)
{
}

void GuiDynamicCtrlArrayControl::initPersistFields()
{
   Parent::initPersistFields();
   addField("colCount", TypeS32, FIELD_OFFSET(GuiDynamicCtrlArrayControl, mCols));
   addFieldV("colSize", TypeS32, FIELD_OFFSET(GuiDynamicCtrlArrayControl, mColSize), GuiCoordinateValidator::whole());
   addFieldV("rowSize", TypeS32, FIELD_OFFSET(GuiDynamicCtrlArrayControl, mRowSize), GuiCoordinateValidator::whole());
   addFieldV("rowSpacing", TypeS32, FIELD_OFFSET(GuiDynamicCtrlArrayControl, mRowSpacing),
             GuiCoordinateValidator::whole());
   addFieldV("colSpacing", TypeS32, FIELD_OFFSET(GuiDynamicCtrlArrayControl, mColSpacing),
             GuiCoordinateValidator::whole());
}

void GuiDynamicCtrlArrayControl::updateChildControls()
{
   // Resizing a child can come back here through onChildResized; the flag turns such nested calls
   // away so that one pass finishes undisturbed.
   if (mLayingOut)
      return;
   mLayingOut = true;
   Hold self(this);

   const S32 columnWidth = mColSize < 1 ? 1 : mColSize;
   // The column count is derived anew on each pass, replacing any value set through colCount. A
   // width of 200 with cells of 64 gives 3 columns.
   mCols = mColSize < 1 ? 1 : mBounds.extent.x / columnWidth;
   // A control narrower than one cell still gets one column, which also keeps the division by
   // mCols below valid.
   if (mCols < 1)
      mCols = 1;

   // Children resized below may run scripts that change the child list: walk a snapshot.
   ChildSnapshot children(this, ChildSnapshot::Visible);

   S32 highestRow = 0;
   // Counts the children actually placed, unlike i, so a child skipped below leaves no gap in the
   // grid.
   S32 k = 0;
   for (U32 i = 0; i < children.size(); i++)
   {
      GuiControl* child = children[i];
      if (!child || child->getGroup() != this)
         continue;
      const S32 row = k / mCols;
      // With three columns and the default 64 by 64 cells without spacing, the fifth child (k = 4)
      // goes to column 1 of row 1, at (64, 64).
      child->resize(Point2I((k % mCols) * (columnWidth + mColSpacing), row * (mRowSize + mRowSpacing)),
                    Point2I(columnWidth, mRowSize));
      // Once the control is removed, neither its bounds nor its flag may be written, so the pass
      // ends here.
      if (self.removed())
         return;
      highestRow = row;
      k++;
   }
   // The height is written straight to the bounds, so this assignment starts no new layout. Five
   // children in three columns of 64-high rows give 128; with no child placed, one row's height
   // remains.
   mBounds.extent.y = (mRowSpacing + mRowSize) * (highestRow + 1);
   mLayingOut = false;
}

void GuiDynamicCtrlArrayControl::layoutOnResize(const ResizeInfo& info)
{
   Parent::layoutOnResize(info);
   // An empty control keeps the height it was given instead of shrinking to one row.
   if (size() > 0)
      updateChildControls();
}

void GuiDynamicCtrlArrayControl::addObject(SimObject* object)
{
   Hold self(this);
   Parent::addObject(object);
   // Adding the child may run code that removes this control, so it is tested before the layout.
   if (!self.removed())
      updateChildControls();
}

void GuiDynamicCtrlArrayControl::onChildResized(GuiControl*)
{
   updateChildControls();
}

void GuiDynamicCtrlArrayControl::inspectPostApply()
{
   Hold self(this);
   if (size() > 0)
      updateChildControls();
   // The layout can run scripts that remove the control, so the base is called only if it is still
   // there.
   if (!self.removed())
      Parent::inspectPostApply();
}

ConsoleMethod(GuiDynamicCtrlArrayControl, refresh, void, 2, 2, "Forces the child controls to recalculate")
{
   object->updateChildControls();
}
