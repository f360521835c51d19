#pragma once
// The Windows-shaped message queue and the quit signals.
#include "platform/types.h"

namespace Host {

struct Message {
   U32 window = 0;    // 0: the thread, else the game window
   U32 message = 0;   // WM_* number
   U64 wParam = 0;
   S64 lParam = 0;
   U32 time = 0;      // ms of the monotonic clock
};
enum : U32 { WM_QUIT_MESSAGE = 0x0012 };
void postMessage(const Message& msg);
/// Takes the next message. When the queue is empty and quit was posted, returns a
/// WM_QUIT message once. Returns false when there is nothing.
bool peekMessage(Message& out, bool remove = true);
/// Sets the quit flag; the WM_QUIT message carries exitCode in wParam.
void postQuitMessage(S32 exitCode);
/// True once quit has been posted (or a signal asked for it), until resetMessageQueue.
bool quitPosted();
/// Waits until a message arrives or timeoutMs passes (0xFFFFFFFF: without limit); true
/// when one is waiting.
bool waitForMessage(U32 timeoutMs);
/// Drops every queued message and clears the quit state.
void resetMessageQueue();
/// SIGINT and SIGTERM post quit (exit code 0). A second one before resetMessageQueue ends
/// the process at once after the exit hooks (fatalExitBySignal), so a script that never
/// returns to the main loop can still be stopped. Also keeps SDL from installing its own
/// handlers. SIGXFSZ is ignored: a write past the file-size limit fails as on a full
/// disk, and the writer reports it, instead of ending the process.
void installSignalHandlers();

}  // namespace Host
