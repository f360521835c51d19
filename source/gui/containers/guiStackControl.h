#pragma once
// A container that lines its visible children up one after another, vertically or
// horizontally (or by its own shape), with a fixed padding, and sizes itself to them.
#include "gui/core/guiControl.h"

class GuiStackControl : public GuiControl
{
   typedef GuiControl Parent;

public:
   enum StackingType : S32
   {
      StackVertical = 4,
      StackHorizontal = 5,
      StackDynamic = 6,
   };
   enum HorizStacking : S32
   {
      LeftToRight = 0,
      RightToLeft = 1,
   };
   enum VertStacking : S32
   {
      TopToBottom = 2,
      BottomToTop = 3,
   };

   GuiStackControl();
   static void initPersistFields();

   bool reOrder(SimObject* object, SimObject* target = nullptr) override;
   void addObject(SimObject* object) override;
   void removeObject(SimObject* object) override;
   /// Restacks after a resize; the children are placed by the restack, not by their
   /// sizing rules.
   void layoutOnResize(const ResizeInfo& info) override;
   bool placesOwnChildren() const override { return true; }
   void onChildResized(GuiControl* child) override;
   bool onWake() override;
   void onSleep() override;

   /// Places the visible children and sizes the stack to them.
   void updateStack();

   S32 getPadding() const { return mPadding; }

   DECLARE_CONOBJECT(GuiStackControl);

protected:
   bool mRestacking;
   S32 mPadding;
   S32 mHorizStacking;
   S32 mVertStacking;
   S32 mStackingType;

private:
   /// Stacks along one axis (vertical or horizontal), from the start or from the end.
   void stackAlong(bool vertical, bool fromEnd);
};
