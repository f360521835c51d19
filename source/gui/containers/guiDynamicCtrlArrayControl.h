#pragma once
// A grid container with one cell size: the column count follows from its
// width, the visible children flow into the cells row by row, and the control
// takes the height of the rows used.
#include "gui/core/guiControl.h"

class GuiDynamicCtrlArrayControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiDynamicCtrlArrayControl();
   static void initPersistFields();

   /// Flows the children after a resize (they are not told of the parent's resize).
   void layoutOnResize(const ResizeInfo& info) override;
   bool placesOwnChildren() const override { return true; }
   void addObject(SimObject* object) override;
   void onChildResized(GuiControl* child) override;
   /// Flows the children again, then wakes again as the base does.
   void inspectPostApply() override;

   /// Flows the visible children into the cells and sets the height directly.
   /// A column width below 1 gives one column 1 pixel wide.
   void updateChildControls();

   S32 getColumnCount() const { return mCols; }

   DECLARE_CONOBJECT(GuiDynamicCtrlArrayControl);

protected:
   S32 mCols;
   S32 mRowSize;
   S32 mColSize;
   S32 mRowSpacing;
   S32 mColSpacing;
   bool mLayingOut;  ///< inside updateChildControls
};
