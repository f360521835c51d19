#pragma once
// Process-wide platform state and the attachment points of the window, input, text
// console, display and CD audio code for the platform step.
#include "platform/platform.h"
#include "host/hostMessageQueue.h"

/// The desktop's display mode, read at platform start-up.
struct DesktopMode
{
   U32 bitsPerPixel = 0;
   U32 width = 0;
   U32 height = 0;
   U32 workAreaRight = 0;
   U32 workAreaBottom = 0;
};

struct PlatformState
{
   static const U32 WindowTitleSize = 256;
   static const U32 FontBitmapSize = 256;   ///< width and height of the glyph bitmap

   char windowTitle[WindowTitleSize] = "Quenmire Window";
   S32 requestedWidth = 0;     ///< the window's requested client size; 0 until set up
   S32 requestedHeight = 0;
   bool windowCreated = false; ///< set when the window is first set up
   bool focusLost = false;     ///< another program's window is in front (set by the window code)
   S32 processId = 0;          ///< recorded when the window is set up
   DesktopMode desktop;
   bool queueWindowMessages = false;
   bool dbcsEnabled = false;

   /// An 8-bit 256 x 256 bitmap for rasterising font glyphs, alive while the game's main runs.
   U8* fontBitmap = nullptr;

   // Keyboard and mouse button state, in the form the key translation expects.
   U8 keyState[256] = {};      ///< by virtual-key code: 0x80 down, 0x01 toggled
   bool capsLock = false;
   bool mouseButtonDown[3] = {}; ///< left, right, middle

   /// Arguments after the executable as the process received them (for a restart).
   U32 originalArgCount = 0;
   char** originalArgs = nullptr;
};

extern PlatformState gPlatformState;

/// Attachment points of the subsystems the platform step drives. Each is null until its
/// subsystem sets it; a null entry is skipped.
struct PlatformHooks
{
   // Text console window: created at start-up when absent (returns whether it exists
   // and is enabled), read once per step, removed at shutdown.
   bool (*createTextConsole)() = nullptr;
   void (*processTextConsole)() = nullptr;
   void (*destroyTextConsole)() = nullptr;

   // Input devices: set up only when the text console window is not in use; polled once
   // per step when the manager is enabled and active; disabled and deleted at shutdown.
   void (*initInput)() = nullptr;
   void (*processInput)() = nullptr;
   void (*destroyInput)() = nullptr;
   /// Whether the mouse is read through the input manager (the locked-mouse step is skipped).
   bool (*inputReadsMouse)() = nullptr;
   /// Re-enables the input manager and brings the window to the front after a reactivation.
   void (*reactivateInput)() = nullptr;

   // Window.
   void (*registerWindowClasses)() = nullptr;
   void (*readDesktopMode)(DesktopMode& mode) = nullptr;
   /// Runs the window procedure on one message, then turns the window messages it
   /// queued into game events.
   void (*dispatchMessage)(const Host::Message& msg) = nullptr;
   /// Turns cursor movement away from the window's centre into axis events (locked mouse).
   void (*lockedMouseStep)() = nullptr;
   /// Clears the mouse lock and releases the cursor clip.
   void (*releaseMouseLock)() = nullptr;
   /// The caps-lock toggle state of the keyboard.
   bool (*capsLockToggled)() = nullptr;

   // Display devices and CD audio.
   void (*installRedBookDevices)() = nullptr;
   void (*destroyVideo)() = nullptr;
};

extern PlatformHooks gPlatformHooks;

namespace Platform {

/// Copies the process's arguments into an engine-heap argument vector: element 0 is
/// executablePath, then argv[1..argc-1] as they are. Returns the count; free with
/// freeArgumentVector.
S32 buildArgumentVector(S32 argc, const char** argv, const char* executablePath, char*** outArgv);
void freeArgumentVector(S32 argc, char** argv);

/// What the platform step does to yield the processor at the end of its pass.
struct BackgroundSleep
{
   enum Kind
   {
      None,        ///< no window yet, or a journal is playing back
      Plain,       ///< sleep ms
      UntilInput,  ///< wait at most ms for a message to arrive
   };
   Kind kind = None;
   U32 ms = 0;
};
/// The sleep rule of the platform step, from the window and focus state.
BackgroundSleep chooseBackgroundSleep(bool journalPlaying);

/// "pref::backgroundSleepTime": the longest wait per pass while another program is in front.
extern S32 gBackgroundSleepTime;
/// Binds "pref::backgroundSleepTime" (library initialisation).
void registerPlatformVariables();

}  // namespace Platform
