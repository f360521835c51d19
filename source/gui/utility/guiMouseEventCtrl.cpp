// GuiMouseEventCtrl: mouse events as script callbacks.
#include "gui/utility/guiMouseEventCtrl.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleTypes.h"
#include "gui/core/guiCanvas.h"
#include "platform/event.h"

#include <cstdio>

// Each handler override passes its own name and the event to one of two private senders. Presses
// and releases go through sendButtonEvent, which may change the mouse lock and then calls
// sendMouseEvent; movement, drags, enter and leave call sendMouseEvent directly. That function
// formats the event as strings and runs the script method. None of the overrides calls the Parent
// handler.
IMPLEMENT_CONOBJECT(GuiMouseEventCtrl);

GuiMouseEventCtrl::GuiMouseEventCtrl() : mLockMouse(false)
{
}

void GuiMouseEventCtrl::initPersistFields()
{
   Parent::initPersistFields();
   addField("lockMouse", TypeBool, FIELD_OFFSET(GuiMouseEventCtrl, mLockMouse));

   Con::setIntVariable("$EventModifier::LSHIFT", InputModLeftShift);
   Con::setIntVariable("$EventModifier::RSHIFT", InputModRightShift);
   // The side-neutral masks OR the left and right bits, so a script has to test them with a
   // bitwise AND: left shift alone overlaps SHIFT without being equal to it.
   Con::setIntVariable("$EventModifier::SHIFT", InputModLeftShift | InputModRightShift);
   Con::setIntVariable("$EventModifier::LCTRL", InputModLeftControl);
   Con::setIntVariable("$EventModifier::RCTRL", InputModRightControl);
   Con::setIntVariable("$EventModifier::CTRL", InputModLeftControl | InputModRightControl);
   Con::setIntVariable("$EventModifier::LALT", InputModLeftAlt);
   Con::setIntVariable("$EventModifier::RALT", InputModRightAlt);
   Con::setIntVariable("$EventModifier::ALT", InputModLeftAlt | InputModRightAlt);
}

void GuiMouseEventCtrl::sendMouseEvent(const char* callback, const GuiEvent& event)
{
   // A signed 32-bit number takes at most 11 characters, so 16 bytes hold one, and 32 hold two
   // with a space and terminator (24).
   char modifier[16];
   char point[32];
   char clicks[16];
   std::snprintf(modifier, sizeof(modifier), "%d", S32(event.modifier));
   std::snprintf(point, sizeof(point), "%d %d", event.mousePoint.x, event.mousePoint.y);
   std::snprintf(clicks, sizeof(clicks), "%d", S32(event.mouseClickCount));
   Con::executef(this, 4, callback, modifier, point, clicks);
}

void GuiMouseEventCtrl::sendButtonEvent(const char* callback, const GuiEvent& event, bool down)
{
   // The lock changes before the script runs, so the callback already sees the new state. Without
   // a root canvas a release has nothing to unlock, yet its callback is still sent.
   if (mLockMouse)
   {
      if (down)
         lockMouse();
      else if (GuiCanvas* root = getRoot())
         root->mouseUnlock(this);
   }
   sendMouseEvent(callback, event);
}

void GuiMouseEventCtrl::onMouseDown(const GuiEvent& event) { sendButtonEvent("onMouseDown", event, true); }
void GuiMouseEventCtrl::onMouseUp(const GuiEvent& event) { sendButtonEvent("onMouseUp", event, false); }
void GuiMouseEventCtrl::onRightMouseDown(const GuiEvent& event) { sendButtonEvent("onRightMouseDown", event, true); }
void GuiMouseEventCtrl::onRightMouseUp(const GuiEvent& event) { sendButtonEvent("onRightMouseUp", event, false); }
void GuiMouseEventCtrl::onMouseMove(const GuiEvent& event) { sendMouseEvent("onMouseMove", event); }
void GuiMouseEventCtrl::onMouseDragged(const GuiEvent& event) { sendMouseEvent("onMouseDragged", event); }
void GuiMouseEventCtrl::onMouseEnter(const GuiEvent& event) { sendMouseEvent("onMouseEnter", event); }
void GuiMouseEventCtrl::onMouseLeave(const GuiEvent& event) { sendMouseEvent("onMouseLeave", event); }
void GuiMouseEventCtrl::onRightMouseDragged(const GuiEvent& event) { sendMouseEvent("onRightMouseDragged", event); }
