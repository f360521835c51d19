#pragma once
// The host layer: the engine's own small interfaces over the operating system.
// Only code in source/host touches SDL2, POSIX, dlopen and FreeType.
#include "platform/types.h"
#include <string>
#include <vector>

namespace Host {

// ---- Time -------------------------------------------------------------------
// The time base is CLOCK_MONOTONIC. Tests install a fake clock.
class Clock {
public:
   virtual ~Clock() = default;
   virtual U64 nowNanoseconds() = 0;
};
/// Nanoseconds of CLOCK_MONOTONIC itself, whatever clock is installed (hardware timing).
U64 monotonicNanoseconds();
/// Nanoseconds from the installed clock (the monotonic clock unless a test replaced it).
U64 nowNanoseconds();
/// Installs a clock (null restores the monotonic clock). Returns the previous one.
Clock* setClock(Clock* clock);
/// A clock that only moves when told to.
class FakeClock : public Clock {
public:
   U64 now = 0;
   U64 nowNanoseconds() override { return now; }
   void advanceMilliseconds(F64 ms) { now += U64(ms * 1000000.0); }
};
void sleepMilliseconds(U32 ms);

// ---- Synchronisation ----------------------------------------------------------
class Mutex {   // recursive
public:
   Mutex();
   ~Mutex();
   Mutex(const Mutex&) = delete;
   Mutex& operator=(const Mutex&) = delete;
   void lock();
   bool tryLock();
   void unlock();
private:
   alignas(16) unsigned char mStorage[64];
};

class MutexLock {
public:
   explicit MutexLock(Mutex& m) : mMutex(m) { mMutex.lock(); }
   ~MutexLock() { mMutex.unlock(); }
private:
   Mutex& mMutex;
};

class Semaphore {
public:
   Semaphore(S32 initialCount, S32 maximumCount);
   ~Semaphore();
   Semaphore(const Semaphore&) = delete;
   Semaphore& operator=(const Semaphore&) = delete;
   /// Waits up to timeoutMs (negative: without limit); true when the count was taken.
   bool acquire(S32 timeoutMs = -1);
   /// Gives one count back; false (and no change) when the count is already at its maximum.
   bool release();
private:
   struct Impl;
   Impl* mImpl;
};

/// A native thread running fn(arg) until it returns.
class NativeThread {
public:
   typedef void (*Function)(void* arg);
   NativeThread() = default;
   ~NativeThread();
   bool start(Function fn, void* arg);
   void join();
   bool isStarted() const { return mStarted; }
private:
   unsigned long mHandle = 0;
   bool mStarted = false;
};
/// True on the main thread: the process's initial thread, or the one that called markMainThread.
bool isMainThread();
void markMainThread();

// ---- Process ----------------------------------------------------------------
std::string executablePath();
/// Starts program (a path, or a name looked up in PATH) with args after argv[0], without a
/// shell. Returns whether it started. With processId the caller gets the id and must collect
/// the child with waitProcess; without it the child is reaped by reapChildProcesses (the
/// message queue calls it).
bool spawnProcess(const std::string& program, const std::vector<std::string>& args, S32* processId = nullptr);
/// Waits for a child started by spawnProcess; its exit code (128 + signal when killed).
bool waitProcess(S32 processId, S32* exitCode);
/// Collects children that have ended, without waiting.
void reapChildProcesses();
/// Fills size bytes from the operating system's random source; false when it fails.
bool randomBytes(void* buffer, size_t size);
/// Opens a URL in the desktop's browser through xdg-open (no shell, own session).
/// Returns whether xdg-open started. A URL that is empty or starts with '-' is refused.
bool openUrl(const char* url);

/// Registers a function run before the process ends through fatalExit (flushes logs).
/// Hooks run last-registered first; registering one twice has no effect.
void addExitHook(void (*hook)());
void removeExitHook(void (*hook)());
/// Runs the exit hooks, flushes the C streams and ends the process at once with code.
[[noreturn]] void fatalExit(int code);
/// As fatalExit, then ends the process by signal with its default action (exit code
/// 128 + signal should that not end it).
[[noreturn]] void fatalExitBySignal(int signal);
/// Raises SIGTRAP when a debugger is attached; does nothing otherwise.
void debugBreakIfAttached();

// ---- Single instance ------------------------------------------------------------
/// Takes an exclusive lock on the file "<mutexName>.lock" in $ENGINE_INSTANCE_DIR, else
/// $XDG_RUNTIME_DIR, else the temporary folder. False when another holder has it (this
/// process included) or the file cannot be opened. An empty name locks nothing and succeeds.
bool acquireInstanceLock(const char* mutexName);
void releaseInstanceLock();

// ---- Message boxes ------------------------------------------------------------
enum MessageBoxButtons { MBOk, MBOkCancel, MBRetryCancel, MBYesNo };
enum MessageBoxResult { MROk, MRCancel, MRRetry, MRYes, MRNo };
/// Shows a modal box. Without a display, or with ENGINE_NO_MESSAGE_BOX set, prints
/// "caption: text" to stderr and returns the default (Cancel where there is one, else Ok/No).
MessageBoxResult messageBox(const char* caption, const char* text, MessageBoxButtons buttons);
/// Shows the system mouse cursor when a window has set SDL video up; otherwise nothing.
void showSystemCursor();

// ---- Windows-shaped message queue ------------------------------------------------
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
/// handlers.
void installSignalHandlers();

}  // namespace Host

namespace Host {

// ---- Virtual memory ---------------------------------------------------------------
/// Reserves bytes of address space with no access and no backing store; null when refused.
void* reserveAddressSpace(U64 bytes);
/// Makes part of a reservation readable and writable (page-aligned address and size).
bool commitAddressSpace(void* address, U64 bytes);
/// Returns a whole reservation to the system.
void releaseAddressSpace(void* address, U64 bytes);
/// Bytes in a page of the address space.
U32 pageSize();

}  // namespace Host

namespace Host {

// ---- Clipboard --------------------------------------------------------------------
/// The clipboard's text (UTF-8). False, with an empty text, when it holds no text
/// or there is no display (SDL video is not up).
bool getClipboardText(std::string& text);
/// Puts text on the clipboard; false for null text or when there is no display.
bool setClipboardText(const char* text);

}  // namespace Host
