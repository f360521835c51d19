#pragma once
// The game window's procedure and the translation of its queued messages into game
// events: keys, mouse buttons, the wheel, cursor motion and the locked mouse.
#include "platformWin32/platformWin32.h"
#include "platform/windowHooks.h"
#include "platform/tVector.h"
#include "host/hostMessageQueue.h"

/// One message the window procedure kept for the translation.
struct QueuedWindowMessage
{
   U32 message;
   U32 wParam;
   U32 lParam;
};

struct WindowState
{
   bool windowActive = true;        ///< the window has the activation
   bool deactivatedBySwitch = false;///< lost the activation; the lock does not re-centre
   bool keyboardResetPending = false;
   bool mouseLocked = false;
   U8 modifiers = 0;                ///< modifier flags kept by the key translation
   S32 wheelAccumulator = 0;
   Vector<QueuedWindowMessage> queue;
};

extern WindowState gWindowState;

namespace Platform {

/// Window class names.
extern const char* const WindowClassName;
extern const char* const CurtainClassName;

/// The window procedure. defaultProcessed (when given) tells whether the message went on
/// to the default processing.
S64 windowProc(const Host::Message& msg, bool* defaultProcessed = nullptr);
/// Turns the queued window messages into game events (after each dispatched message).
void translateQueuedMessages();
/// Runs the window procedure on msg, then the queued-message translation.
void dispatchWindowMessage(const Host::Message& msg);

/// Applies the mouse-lock and window-active state to the cursor.
void applyMouseLock();
/// Turns cursor movement away from the window's centre into axis events and re-centres
/// the cursor (only while the mouse is locked and the window active).
void lockedMouseStep();
/// Sets the mouse-lock flag and applies it.
void setMouseLock(bool locked);

/// Installs the platform hooks of the window (done at start-up).
void installWindowHooks();

/// Returns every window flag, the modifier state and the queue to their start values.
void resetWindowState();

}  // namespace Platform
