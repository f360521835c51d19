#pragma once
// Recursive mutexes, semaphores and native threads.
#include "platform/types.h"

namespace Host {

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

}  // namespace Host
