#pragma once
// Turns the control tree's notifications into script callbacks, each switched on by
// its own field: children added, removed or resized, its own and its parent's
// resize, and focus gained or lost.
#include "gui/core/guiControl.h"

class GuiScriptNotifyCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiScriptNotifyCtrl();
   static void initPersistFields();

   void onResized(const ResizeInfo& info) override;
   void onChildResized(GuiControl* child) override;
   void onParentResized(const Point2I& oldParentExtent, const Point2I& newParentExtent) override;
   void onChildRemoved(GuiControl* child) override;
   void onChildAdded(GuiControl* child) override;
   void setFirstResponder() override;
   void setFirstResponderChild(GuiControl* firstResponder) override;
   void onLoseFirstResponder() override;

   DECLARE_CONOBJECT(GuiScriptNotifyCtrl);

private:
   bool mOnChildAdded;
   bool mOnChildRemoved;
   bool mOnResize;
   bool mOnChildResized;
   bool mOnParentResized;
   bool mOnLoseFirstResponder;
   bool mOnGainFirstResponder;

   /// The callback when its field is set and the namespace defines it; child 0 passes no id.
   void notify(bool enabled, const char* callback, GuiControl* child = nullptr);
   /// "onGainFirstResponder" when the canvas's focus is now this control.
   void notifyGainedFocus();
};
