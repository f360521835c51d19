#pragma once
// The game window's procedure and the translation of its queued messages into game
// events: keys, mouse buttons, the wheel, cursor motion and the locked mouse.
#include "platformWin32/platformWin32.h"
#include "core/tVector.h"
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

/// Services of the display layer and CD audio the window procedure calls; each is null
/// until its subsystem sets it.
struct WindowHooks
{
   /// The application gained the foreground (the video manager's reactivation). When
   /// null, the input manager's reactivation runs in its place.
   void (*videoReactivate)() = nullptr;
   /// The application lost the foreground. When null, input is deactivated and the input
   /// manager disabled in its place.
   void (*videoDeactivate)() = nullptr;
   /// Whether the display is full screen (null: windowed).
   bool (*videoIsFullScreen)() = nullptr;
   /// A CD play finished successfully on the device.
   void (*redBookNotify)(U32 deviceId) = nullptr;
   /// Stops every sound (installed by the sound layer; null: nothing plays).
   void (*stopAllSounds)() = nullptr;
   /// The game's part of a reactivation: input back on, redraw on, canvas repainted.
   void (*reactivateGameWindow)() = nullptr;
};

extern WindowHooks gWindowHooks;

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
