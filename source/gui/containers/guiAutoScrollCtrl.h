#pragma once
// A container that scrolls its content (the first child) slowly upwards, like credits:
// after a start delay the child rises at a fixed speed until its bottom has passed the
// lower border, then after a reset delay it jumps back to the top and the cycle repeats.
#include "gui/controls/guiTickCtrl.h"

class GuiAutoScrollCtrl : public GuiTickCtrl
{
   typedef GuiTickCtrl Parent;

public:
   GuiAutoScrollCtrl();
   static void initPersistFields();

   void layoutOnResize(const ResizeInfo& info) override;
   void onChildResized(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;
   void onChildRemoved(GuiControl* child) override;

   /// "onTick" when "tickCallback" is set.
   void processTick() override;
   /// Moves the child by the elapsed time.
   void advanceTime(F32 seconds) override;

   /// Puts the child back at the top, inset by the border, and restarts the cycle.
   void resetChild(GuiControl* child);

   bool isScrolling() const { return mScrolling; }

   DECLARE_CONOBJECT(GuiAutoScrollCtrl);

private:
   bool mScrolling;
   F32 mCurrentTime;
   F32 mStartDelay;
   F32 mResetDelay;
   S32 mChildBorder;
   F32 mScrollSpeed;
   bool mTickCallback;
   F32 mCurrentPosition;
};
