// The window procedure, the queued-message translation into game events, the key
// translation, the wheel and the locked mouse.
#include "platformWin32/winWindow.h"
#include "platform/scriptAccess.h"
#include "platformWin32/winDirectInput.h"
#include "platform/gameInterface.h"
#include "platform/platformInput.h"
#include "platform/platformString.h"
#include "host/hostWindow.h"
#include "host/hostMessageQueue.h"

// Carries window messages through to game events. dispatchWindowMessage runs windowProc, which
// handles activation, close, system and power messages at once and, while queueWindowMessages is
// set, appends the rest to gWindowState.queue. translateQueuedMessages then drains that queue
// through translateOne, which posts key, button, wheel and motion events to gGame. Messages of a
// mouse or keyboard that the input manager reads itself are dropped at that point. gWindowState
// keeps the modifiers, the mouse lock and the activation flags between these steps, and a static
// object fills the hooks through which the platform layer calls in.
WindowState gWindowState;

namespace Platform {

const char* const WindowClassName = "Quenmire Window Class";
const char* const CurtainClassName = "Curtain";

}  // namespace Platform

namespace {

const U32 MouseButtonCount = 3;
const U16 NumpadEnterKey = 0x56;

void postGameEvent(const GameEvent& event)
{
   // With no game object the event is dropped, not kept for later.
   if (gGame)
      gGame->postEvent(event);
}

void postMouseButton(U32 button, bool down)
{
   InputEvent event{};
   event.deviceInstance = 0;
   event.deviceType = MouseDeviceType;
   event.objectType = InputObjectButton;
   // Buttons are numbered from InputButton0, so button 1 is sent as InputButton0 + 1.
   event.objectInstance = U16(InputButton0 + button);
   event.action = down ? InputActionMake : InputActionBreak;
   event.value = down ? 1.0f : 0.0f;
   event.modifiers = gWindowState.modifiers;
   postGameEvent(event.header);
}

void postAxis(U16 axis, F32 value)
{
   InputEvent event{};
   event.deviceType = MouseDeviceType;
   // A move names its axis in objectType and leaves objectInstance at 0, whereas a button event
   // puts its number in objectInstance.
   event.objectType = axis;
   event.objectInstance = 0;
   event.action = InputActionMove;
   event.value = value;
   event.modifiers = gWindowState.modifiers;
   postGameEvent(event.header);
}

void callScript(const char* name)
{
   // The count passed to executef includes the function name, so a call without arguments passes
   // 1.
   Script::executef(1, name);
}

void callScriptIfDefined(const char* name)
{
   if (Script::isFunction(name))
      Script::executef(1, name);
}

void stopAllSounds()
{
   if (gWindowHooks.stopAllSounds)
      gWindowHooks.stopAllSounds();
}

// Chooses how translateKey finds the key code: by virtual key inside these ranges, by scan code
// outside them. Letters (0x41 to 0x5A) and F1 to F12 (0x70 to 0x7B) follow the virtual key; Caps
// Lock (0x14) falls between the ranges and goes by scan code.
bool isVirtualKeyTranslated(U8 vk)
{
   return (vk >= 0x08 && vk <= 0x12) || vk == 0x1B || (vk >= 0x20 && vk <= 0x2E) || (vk >= 0x30 && vk <= 0x39) ||
          (vk >= 0x41 && vk <= 0x5A) || (vk >= 0x70 && vk <= 0x7B);
}

// Asks the layout for a Unicode character first and falls back to the ANSI call when that yields
// none. The result depends on gPlatformState.keyState, so translateKey must update that array
// before calling. Zero means the key produces no character.
U16 translateCharacter(U8 vk, U8 scan)
{
   KeyboardLayout& layout = Input::getKeyboardLayout();
   U16 unicode[3] = {};
   S32 count = layout.toUnicode(vk, scan, gPlatformState.keyState, unicode);
   // Two characters mean an earlier dead key did not combine with this one; the second is the key
   // just typed.
   if (count == 2)
      return unicode[1];
   // A negative count marks a dead key, whose own accent character is returned.
   if (count == 1 || count < 0)
      return unicode[0];
   U8 ansi[2] = {};
   count = layout.toAscii(vk, scan, gPlatformState.keyState, ansi);
   if (count == 2)
      return ansi[1];
   if (count == 1 || count < 0)
      return ansi[0];
   return 0;
}

void translateKey(U32 message, U32 wParam, U32 lParam)
{
   U8 vk = U8(wParam);
   // In a key message's lParam, bits 16 to 23 hold the scan code, bit 24 the extended-key flag and
   // bit 30 whether the key was already down.
   U8 scan = U8(lParam >> 16);
   bool extended = (lParam >> 24) & 1;
   bool previouslyDown = (lParam >> 30) & 1;

   U16 keyCode = isVirtualKeyTranslated(vk) ? Input::virtualKeyToKeyCode(vk) : Input::scanCodeToKeyCode(scan);
   const U16 originalCode = keyCode;

   // An input method editor replaces the virtual key with a placeholder, so the real one is
   // recovered from the scan code. keyState and the character lookup below then work on the actual
   // key.
   if (vk == VkProcessKey && gPlatformState.dbcsEnabled)
      vk = Input::getKeyboardLayout().scanCodeToVirtualKey(scan);

   bool make = message == Host::WM_KEYDOWN || message == Host::WM_SYSKEYDOWN;

   switch (keyCode)
   {
      case KeyReturn:
         if (extended)
            keyCode = NumpadEnterKey;
         break;
      case KeyControl:
         keyCode = extended ? KeyRControl : KeyLControl;
         break;
      case KeyAlt:
         keyCode = extended ? KeyRAlt : KeyLAlt;
         break;
      case KeyShift:
         // Shift does not use the extended flag to tell its sides apart; the right one is known by
         // scan code 0x36.
         keyCode = scan == 0x36 ? KeyRShift : KeyLShift;
         break;
      default:
         break;
   }

   U8 modifierFlag = 0;
   switch (keyCode)
   {
      case KeyLShift: modifierFlag = InputModLeftShift; break;
      case KeyRShift: modifierFlag = InputModRightShift; break;
      case KeyLControl: modifierFlag = InputModLeftControl; break;
      case KeyRControl: modifierFlag = InputModRightControl; break;
      case KeyLAlt: modifierFlag = InputModLeftAlt; break;
      case KeyRAlt: modifierFlag = InputModRightAlt; break;
      default: break;
   }
   U8 eventModifiers;
   if (modifierFlag)
   {
      // Left and right have separate flags, so releasing one Shift while the other is held leaves
      // the other's flag set.
      if (make)
         gWindowState.modifiers |= modifierFlag;
      else
         gWindowState.modifiers &= U8(~modifierFlag);
      // A modifier key's own event carries no modifiers, neither itself nor others that are held.
      eventModifiers = 0;
   }
   else
      eventModifiers = gWindowState.modifiers;

   U8* keyState = gPlatformState.keyState;
   if (make)
   {
      if (originalCode == KeyCapsLock)
      {
         // The toggle bit in keyState has to follow capsLock, because the character lookup reads
         // letter case from keyState.
         gPlatformState.capsLock = !gPlatformState.capsLock;
         if (gPlatformState.capsLock)
            keyState[vk] |= KeyStateToggled;
         else
            keyState[vk] &= U8(~KeyStateToggled);
      }
      keyState[vk] |= KeyStateDown;
   }
   else
      keyState[vk] &= U8(~KeyStateDown);

   InputEvent event{};
   event.deviceInstance = 0;
   event.deviceType = KeyboardDeviceType;
   event.objectType = InputObjectKey;
   event.objectInstance = keyCode;
   event.character = translateCharacter(vk, scan);
   // A held key arrives as further key-down messages with the previous-state bit set, which become
   // repeats; only the first is a make.
   event.action = make ? (previouslyDown ? InputActionRepeat : InputActionMake) : InputActionBreak;
   event.value = make ? 1.0f : 0.0f;
   event.modifiers = eventModifiers;
   postGameEvent(event.header);
}

void wheelStep(S32 delta)
{
   gWindowState.wheelAccumulator += delta;
   if (delta > -120 && delta < 120)
      return;
   gWindowState.wheelAccumulator = 0;
   postAxis(InputObjectZAxis, F32(delta));
}

void mouseButton(U32 button, bool down)
{
   // Posts the pending cursor movement before the button event, so the game has turned to where
   // the mouse points when it handles the click.
   Platform::lockedMouseStep();
   // Capture keeps the release coming to this window when an unlocked cursor is dragged outside
   // it. A locked cursor is confined to the window and needs none.
   if (!gWindowState.mouseLocked)
      Host::windowServices().setCapture(down);
   gPlatformState.mouseButtonDown[button] = down;
   postMouseButton(button, down);
}

void translateOne(const QueuedWindowMessage& m)
{
   Host::WindowServices& services = Host::windowServices();
   if (!Input::mouseReadByManager())
   {
      switch (m.message)
      {
         case Host::WM_NCMOUSEMOVE:
            // showCursor moves a counter, and the cursor is visible from 0 upwards. Other code
            // here hides it without looking at the count, which may therefore be several steps
            // below zero, hence a loop and not one call.
            while (services.cursorDisplayCount() < 0)
               services.showCursor(true);
            break;
         case Host::WM_MOUSEMOVE:
            while (services.cursorDisplayCount() >= 0)
               services.showCursor(false);
            if (!gWindowState.mouseLocked)
            {
               MouseMoveEvent event{};
               // The halves of lParam are signed: with the mouse captured, a cursor left of or
               // above the window gives negative coordinates.
               event.x = S16(m.lParam & 0xFFFF);
               event.y = S16(m.lParam >> 16);
               event.modifiers = gWindowState.modifiers;
               postGameEvent(event.header);
            }
            break;
         case Host::WM_LBUTTONDOWN: mouseButton(0, true); break;
         case Host::WM_RBUTTONDOWN: mouseButton(1, true); break;
         case Host::WM_MBUTTONDOWN: mouseButton(2, true); break;
         case Host::WM_LBUTTONUP: mouseButton(0, false); break;
         case Host::WM_RBUTTONUP: mouseButton(1, false); break;
         case Host::WM_MBUTTONUP: mouseButton(2, false); break;
         case Host::WM_MOUSEWHEEL:
            // The high word is a signed distance: 0xFF880000 yields 0xFF88, which is -120.
            wheelStep(S16(m.wParam >> 16));
            break;
         default:
            break;
      }
   }
   if (!Input::keyboardReadByManager())
   {
      switch (m.message)
      {
         case Host::WM_KEYDOWN:
         case Host::WM_KEYUP:
         case Host::WM_SYSKEYDOWN:
         case Host::WM_SYSKEYUP:
            translateKey(m.message, m.wParam, m.lParam);
            break;
         default:
            break;
      }
   }
}

void onActivate(bool active)
{
   gWindowState.windowActive = active;
   if (gGame && gGame->isRunning() && Script::isFunction("windowFocusChanged"))
      Script::executef(2, "windowFocusChanged", active ? "1" : "0");

   // Reads windowActive, so it must follow the assignment above. It also runs before
   // deactivatedBySwitch is cleared below, so a return to the window clips a locked cursor without
   // re-centring it.
   Platform::applyMouseLock();
   if (active)
   {
      gWindowState.deactivatedBySwitch = false;
      if (gGame)
         gGame->refreshWindow();
      Input::activate();
      callScript("playBGM");
      return;
   }

   gWindowState.deactivatedBySwitch = true;
   // Buttons still held get a release event now, since their real release may go to another window
   // and would leave the game seeing them pressed.
   if (!Input::mouseReadByManager())
   {
      for (U32 button = 0; button < MouseButtonCount; button++)
      {
         if (!gPlatformState.mouseButtonDown[button])
            continue;
         Platform::lockedMouseStep();
         if (!gWindowState.mouseLocked)
            Host::windowServices().setCapture(false);
         gPlatformState.mouseButtonDown[button] = false;
         postMouseButton(button, false);
      }
   }
   Input::deactivate();
   stopAllSounds();
}

// Handles activation moving between applications, while onActivate handles the window itself. The
// video hooks take precedence; the direct input calls serve only when no video hook is installed.
void onActivateApp(bool gaining, S64 otherThread)
{
   if (gaining)
   {
      gPlatformState.focusLost = false;
      if (gWindowHooks.videoReactivate)
         gWindowHooks.videoReactivate();
      else if (gPlatformHooks.reactivateInput)
         gPlatformHooks.reactivateInput();
      Host::windowServices().showCursor(false);
      Host::windowServices().setForeground();
      if (gWindowState.keyboardResetPending)
      {
         gWindowState.keyboardResetPending = false;
         Platform::resetKeyboardState();
      }
      callScript("playBGM");
      callScriptIfDefined("UnPauseGame");
      return;
   }

   gPlatformState.focusLost = true;
   // Only marks the reset; the keyboard state is cleared when the application gains activation
   // again.
   if (otherThread == 0)
      gWindowState.keyboardResetPending = true;
   if (gWindowHooks.videoDeactivate)
      gWindowHooks.videoDeactivate();
   else
   {
      Input::deactivate();
      if (InputManager* manager = Input::getManager(); manager && manager->isEnabled())
         manager->disable();
   }
   callScriptIfDefined("PauseGame");
   stopAllSounds();
}

// The platform step reaches the window through its hooks.
struct InstallHooks
{
   InstallHooks() { Platform::installWindowHooks(); }
} sInstallHooks;

}  // namespace

namespace Platform {

// The lambdas adapt calls whose signatures differ from the hooks; registerWindowClasses is
// deliberately an empty function, so callers can invoke it without effect.
void installWindowHooks()
{
   gPlatformHooks.dispatchMessage = Platform::dispatchWindowMessage;
   gPlatformHooks.lockedMouseStep = Platform::lockedMouseStep;
   gPlatformHooks.releaseMouseLock = [] { Platform::setMouseLock(false); };
   gPlatformHooks.capsLockToggled = [] { return Host::windowServices().capsLockToggled(); };
   gPlatformHooks.registerWindowClasses = [] {};
   gPlatformHooks.readDesktopMode = [](DesktopMode& mode) {
      Host::getDesktopMode(mode.bitsPerPixel, mode.width, mode.height, mode.workAreaRight, mode.workAreaBottom);
   };
}

S64 windowProc(const Host::Message& msg, bool* defaultProcessed)
{
   bool fallThrough = true;
   S64 result = 0;
   switch (msg.message)
   {
      case Host::WM_ACTIVATE:
         onActivate((msg.wParam & 0xFFFF) != 0);
         break;
      case Host::WM_CLOSE:
         Host::postQuitMessage(0);
         break;
      case Host::WM_ACTIVATEAPP:
         onActivateApp(msg.wParam != 0, msg.lParam);
         break;
      case Host::WM_SYSCOMMAND:
      {
         // The system uses the low four bits of the command itself, so they are masked off before
         // comparing: 0xF142 becomes 0xF140.
         U32 command = U32(msg.wParam) & 0xFFF0;
         // In the foreground, the menu key, screen saver and monitor power-down are kept from
         // default processing, so they cannot interrupt the game. In the background they go
         // through as usual.
         if ((command == Host::SC_KEYMENU || command == Host::SC_SCREENSAVE || command == Host::SC_MONITORPOWER) &&
             Host::windowServices().isForeground())
            fallThrough = false;
         break;
      }
      case Host::WM_POWERBROADCAST:
         // A wParam of 0 is the query to suspend, which is refused; other power messages are
         // answered with 1. Default processing is skipped so that this answer stands.
         result = msg.wParam == 0 ? Host::BroadcastQueryDeny : 1;
         fallThrough = false;
         break;
      case Host::MM_MCINOTIFY:
         if (msg.wParam == 1 && gWindowHooks.redBookNotify)
            gWindowHooks.redBookNotify(U32(msg.lParam));
         break;
      default:
         if (gPlatformState.queueWindowMessages)
         {
            QueuedWindowMessage entry = {msg.message, U32(msg.wParam), U32(msg.lParam)};
            gWindowState.queue.push_back(entry);
         }
         break;
   }
   if (defaultProcessed)
      *defaultProcessed = fallThrough;
   return result;
}

void translateQueuedMessages()
{
   // Taken in arrival order, so a press is never seen after its release.
   while (!gWindowState.queue.empty())
   {
      // Copied and removed before translation, so a message queued while an event is being handled
      // joins the end and is drained by the same loop.
      QueuedWindowMessage m = gWindowState.queue.front();
      gWindowState.queue.pop_front();
      translateOne(m);
   }
}

void dispatchWindowMessage(const Host::Message& msg)
{
   windowProc(msg);
   translateQueuedMessages();
}

void lockedMouseStep()
{
   if (!gWindowState.mouseLocked || !gWindowState.windowActive)
      return;
   Host::WindowServices& services = Host::windowServices();
   S32 x = 0, y = 0;
   Host::WindowRect rect;
   // If either query fails, nothing is posted and the cursor stays put, leaving the movement for a
   // later step.
   if (!services.getCursorPos(x, y) || !services.getWindowRect(rect))
      return;
   S32 centreX = (rect.left + rect.right) >> 1;
   S32 centreY = (rect.top + rect.bottom) >> 1;
   // With window edges at 100 and 900 the centre is 500, so a cursor at 512 posts an X movement of
   // 12.
   if (x != centreX)
      postAxis(InputObjectXAxis, F32(x - centreX));
   if (y != centreY)
      postAxis(InputObjectYAxis, F32(y - centreY));
   // Without re-centring, the same offset would be posted again at the next step and the cursor
   // would stop at the clip edge.
   services.setCursorPos(centreX, centreY);
}

void applyMouseLock()
{
   Host::WindowServices& services = Host::windowServices();
   // Drops any earlier clip first, so unlocking or losing activation always frees the cursor.
   services.clipCursor(nullptr);
   if (!gWindowState.windowActive)
   {
      services.showCursor(true);
      return;
   }
   services.showCursor(false);
   Host::WindowRect rect;
   bool haveRect = services.getWindowRect(rect);
   if (gWindowState.mouseLocked && haveRect)
   {
      services.clipCursor(&rect);
      // Same centre formula as lockedMouseStep, so the next step finds no offset to report as
      // movement.
      if (!gWindowState.deactivatedBySwitch)
         services.setCursorPos((rect.left + rect.right) >> 1, (rect.top + rect.bottom) >> 1);
   }
}

void setMouseLock(bool locked)
{
   gWindowState.mouseLocked = locked;
   applyMouseLock();
}

// Resets the fields only: the cursor clip and visibility stay as they are until applyMouseLock
// runs, and the key and button states in gPlatformState are untouched.
void resetWindowState()
{
   gWindowState.windowActive = true;
   gWindowState.deactivatedBySwitch = false;
   gWindowState.keyboardResetPending = false;
   gWindowState.mouseLocked = false;
   gWindowState.modifiers = 0;
   gWindowState.wheelAccumulator = 0;
   gWindowState.queue.clear();
}

}  // namespace Platform

