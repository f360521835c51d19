#pragma once
// GuiMouseEventCtrl: the mouse events reaching it become script callbacks with the
// modifier flags, the canvas point and the click count; with "lockMouse" it holds
// the mouse while a button is down so that drags and the release still reach it.
#include "gui/core/guiControl.h"

class GuiMouseEventCtrl : public GuiControl
{
   typedef GuiControl Parent;

public:
   GuiMouseEventCtrl();
   /// Adds "lockMouse" and defines the "$EventModifier::" variables.
   static void initPersistFields();

   void onMouseUp(const GuiEvent& event) override;
   void onMouseDown(const GuiEvent& event) override;
   void onMouseMove(const GuiEvent& event) override;
   void onMouseDragged(const GuiEvent& event) override;
   void onMouseEnter(const GuiEvent& event) override;
   void onMouseLeave(const GuiEvent& event) override;
   void onRightMouseDown(const GuiEvent& event) override;
   void onRightMouseUp(const GuiEvent& event) override;
   void onRightMouseDragged(const GuiEvent& event) override;

   DECLARE_CONOBJECT(GuiMouseEventCtrl);

private:
   bool mLockMouse;

   /// callback(modifier, "x y", click count) on this control; skipped when undefined.
   void sendMouseEvent(const char* callback, const GuiEvent& event);
   /// With "lockMouse" takes the lock on a press or releases it, then the callback.
   void sendButtonEvent(const char* callback, const GuiEvent& event, bool down);
};
