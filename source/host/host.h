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
   void release();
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
bool isMainThread();

// ---- Process ----------------------------------------------------------------
std::string executablePath();
/// Starts program with args (no shell). Returns whether it started.
bool spawnProcess(const std::string& program, const std::vector<std::string>& args);
/// Registers a function run before the process ends through fatalExit (flushes logs).
void addExitHook(void (*hook)());
[[noreturn]] void fatalExit(int code);

// ---- Message boxes ------------------------------------------------------------
enum MessageBoxButtons { MBOk, MBOkCancel, MBRetryCancel, MBYesNo };
enum MessageBoxResult { MROk, MRCancel, MRRetry, MRYes, MRNo };
/// Shows a modal box. Without a display, or with ENGINE_NO_MESSAGE_BOX set, prints
/// "caption: text" to stderr and returns the default (Cancel where there is one, else Ok/No).
MessageBoxResult messageBox(const char* caption, const char* text, MessageBoxButtons buttons);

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
void postQuitMessage(S32 exitCode);
bool quitPosted();
/// Waits until a message arrives or timeoutMs passes; true when one is waiting.
bool waitForMessage(U32 timeoutMs);
/// SIGINT and SIGTERM post quit.
void installSignalHandlers();

}  // namespace Host
