#pragma once
// The platform layer seen by the rest of the engine: the process entry, start-up and
// shutdown, the per-pass platform step, the time base and a few process services.
#include "platform/types.h"

namespace Platform {

// ---- Process --------------------------------------------------------------------
/// The process entry: builds the engine's argument vector (element 0 the executable's
/// full path, then the arguments as the process received them), runs the game object's
/// main and returns its exit code.
S32 processEntry(S32 argc, const char** argv);

/// Platform start-up and shutdown (called by library initialisation and shutdown).
void init();
void shutdown();

/// The platform step, once per main-loop pass: window messages become game events, the
/// quit message becomes a QuitEvent, then the background sleep and the input poll.
void process();

// ---- Time ---------------------------------------------------------------------------
/// Milliseconds since the last reset of the time base. The fraction of a millisecond
/// left over is carried into the next reading once the base is reset.
U32 getElapsedMilliseconds();
/// Makes the last reading the new base, fractional carry included (the main loop's time check).
void resetElapsedMilliseconds();
/// Sets the time base up afresh: the base is now and the carry 0.
void initTimeBase();
/// The real-time clock in milliseconds (monotonic, wraps at 2^32); compare with unsigned subtraction.
U32 getRealMilliseconds();

// ---- Services -------------------------------------------------------------------------
/// Starts a new instance of the executable with the arguments this one received.
/// Does nothing while the game object is still running.
void relaunchExecutable();
/// Opens the URL in the desktop's browser; returns whether the browser was started.
bool openWebBrowser(const char* url);
/// Shows the cursor and a modal information box.
void alertMessage(const char* caption, const char* message);
/// Clears the key-state table and the mouse buttons and re-reads caps lock.
void resetKeyboardState();
/// Whether this is the Korean build (never, on this platform).
bool isKoreanBuild();

}  // namespace Platform
