// Recursive mutex, counting semaphore and native threads over pthreads.
#include "host/hostSync.h"
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <new>
#include <pthread.h>

namespace Host {

// ---- Mutex --------------------------------------------------------------------
static_assert(sizeof(pthread_mutex_t) <= 64, "Mutex storage too small");
static_assert(alignof(pthread_mutex_t) <= 16, "Mutex storage under-aligned");

// The mutex lives inside mStorage, so the header needs no pthread include. std::launder gives a
// valid pointer to the object that the constructor placed there.
static pthread_mutex_t* nativeMutex(unsigned char* storage)
{
   return std::launder(reinterpret_cast<pthread_mutex_t*>(storage));
}

Mutex::Mutex()
{
   pthread_mutexattr_t attr;
   pthread_mutexattr_init(&attr);
   // Recursive: the owning thread may lock again and must unlock as many times before another
   // thread gets in.
   pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
   pthread_mutex_t* m = new (mStorage) pthread_mutex_t;
   pthread_mutex_init(m, &attr);
   pthread_mutexattr_destroy(&attr);
}

Mutex::~Mutex() { pthread_mutex_destroy(nativeMutex(mStorage)); }
void Mutex::lock() { pthread_mutex_lock(nativeMutex(mStorage)); }
// Never waits. It also succeeds for the thread that already owns the mutex, and then needs its own
// unlock.
bool Mutex::tryLock() { return pthread_mutex_trylock(nativeMutex(mStorage)) == 0; }
void Mutex::unlock() { pthread_mutex_unlock(nativeMutex(mStorage)); }

// ---- Semaphore ------------------------------------------------------------------
struct Semaphore::Impl {
   pthread_mutex_t mutex;
   pthread_cond_t cond;
   // Guarded by mutex and kept between 0 and maximum.
   S32 count;
   S32 maximum;
};

Semaphore::Semaphore(S32 initialCount, S32 maximumCount)
{
   mImpl = new Impl;
   pthread_mutex_init(&mImpl->mutex, nullptr);
   pthread_condattr_t attr;
   pthread_condattr_init(&attr);
   // Must be the same clock that acquire builds its deadline from; a monotonic one keeps changes
   // of the system time from stretching or cutting a wait.
   pthread_condattr_setclock(&attr, CLOCK_MONOTONIC);
   pthread_cond_init(&mImpl->cond, &attr);
   pthread_condattr_destroy(&attr);
   mImpl->maximum = maximumCount < 1 ? 1 : maximumCount;
   // Out-of-range counts are clamped: an initial 5 with a maximum of 3 starts at 3, and a maximum
   // of 0 becomes 1.
   mImpl->count = initialCount < 0 ? 0 : (initialCount > mImpl->maximum ? mImpl->maximum : initialCount);
}

Semaphore::~Semaphore()
{
   pthread_cond_destroy(&mImpl->cond);
   pthread_mutex_destroy(&mImpl->mutex);
   delete mImpl;
}

bool Semaphore::acquire(S32 timeoutMs)
{
   pthread_mutex_lock(&mImpl->mutex);
   if (mImpl->count == 0 && timeoutMs != 0)
   {
      if (timeoutMs < 0)
      {
         // Loops because a wait can wake without a signal, or another thread can take the count
         // first.
         while (mImpl->count == 0)
            pthread_cond_wait(&mImpl->cond, &mImpl->mutex);
      }
      else
      {
         timespec deadline;
         clock_gettime(CLOCK_MONOTONIC, &deadline);
         deadline.tv_sec += timeoutMs / 1000;
         // For 2500 ms this adds 2 s and 500000000 ns. Starting from 700000000 ns the sum is
         // 1200000000, so one second is carried below; tv_nsec has to stay under 1000000000.
         deadline.tv_nsec += long(timeoutMs % 1000) * 1000000L;
         if (deadline.tv_nsec >= 1000000000L)
         {
            deadline.tv_sec += 1;
            deadline.tv_nsec -= 1000000000L;
         }
         while (mImpl->count == 0)
            if (pthread_cond_timedwait(&mImpl->cond, &mImpl->mutex, &deadline) == ETIMEDOUT)
               break;
      }
   }
   // Decided by the count and not by the timeout, so a release that arrives right at the deadline
   // is still taken.
   bool taken = mImpl->count > 0;
   if (taken)
      --mImpl->count;
   pthread_mutex_unlock(&mImpl->mutex);
   return taken;
}

bool Semaphore::release()
{
   pthread_mutex_lock(&mImpl->mutex);
   bool released = mImpl->count < mImpl->maximum;
   if (released)
   {
      ++mImpl->count;
      // One count can satisfy one waiter, so waking a single thread is enough.
      pthread_cond_signal(&mImpl->cond);
   }
   pthread_mutex_unlock(&mImpl->mutex);
   return released;
}

// ---- Native threads ---------------------------------------------------------------
static_assert(sizeof(pthread_t) == sizeof(unsigned long), "pthread_t must fit the thread handle");

namespace {
// Carries both values through the single pointer pthread_create passes on. It is on the heap
// because start may return before the thread reads it.
struct ThreadStart {
   NativeThread::Function fn;
   void* arg;
};

void* threadEntry(void* p)
{
   // Copied and freed before fn runs, so nothing leaks however long fn takes.
   ThreadStart start = *static_cast<ThreadStart*>(p);
   delete static_cast<ThreadStart*>(p);
   start.fn(start.arg);
   return nullptr;
}

std::atomic<unsigned long> gMainThread{0};

// The process's initial thread runs static construction.
struct MainThreadRecorder {
   MainThreadRecorder() { gMainThread.store(pthread_self()); }
} gMainThreadRecorder;
}  // namespace

// Blocks until fn returns, so fn has to be able to end by itself or be told to before this object
// is destroyed.
NativeThread::~NativeThread() { join(); }

bool NativeThread::start(Function fn, void* arg)
{
   // One thread at a time: a second start is refused until join has run, even if fn has already
   // returned.
   if (mStarted || !fn)
      return false;
   ThreadStart* start = new ThreadStart{fn, arg};
   pthread_t handle;
   if (pthread_create(&handle, nullptr, threadEntry, start) != 0)
   {
      delete start;
      return false;
   }
   mHandle = handle;
   mStarted = true;
   return true;
}

// May be called repeatedly; without a started thread it does nothing. Afterwards the object can be
// started again.
void NativeThread::join()
{
   if (!mStarted)
      return;
   pthread_join(pthread_t(mHandle), nullptr);
   mStarted = false;
   mHandle = 0;
}

bool isMainThread() { return pthread_equal(pthread_self(), pthread_t(gMainThread.load())) != 0; }
void markMainThread() { gMainThread.store(pthread_self()); }

}  // namespace Host
