/*
 * Checks the mutex, semaphore and thread wrappers, using second threads where exclusion or waking
 * matters. Objects shared with those threads are mostly static, since the thread functions capture
 * nothing; the last test passes a pointer instead. Each join comes before the results are read.
 */
#include "host/hostClock.h"
#include "host/hostSync.h"
#include <atomic>
#include <gtest/gtest.h>

TEST(HostMutex, IsRecursiveAndExcludesOtherThreads)
{
   static Host::Mutex mutex;
   mutex.lock();
   ASSERT_TRUE(mutex.tryLock());   // same thread enters again
   // -1 means the thread never reported, which differs from 0, lock refused.
   static std::atomic<int> otherGotIt{-1};
   Host::NativeThread t;
   ASSERT_TRUE(t.start([](void*) { otherGotIt = mutex.tryLock() ? 1 : 0; if (otherGotIt) mutex.unlock(); }, nullptr));
   t.join();
   EXPECT_EQ(otherGotIt.load(), 0);
   // Two locks need two unlocks before another thread can get in.
   mutex.unlock();
   mutex.unlock();
   Host::NativeThread t2;
   t2.start([](void*) { otherGotIt = mutex.tryLock() ? 1 : 0; if (otherGotIt) mutex.unlock(); }, nullptr);
   t2.join();
   EXPECT_EQ(otherGotIt.load(), 1);
}

TEST(HostSemaphore, CountsAndTimesOut)
{
   // Starts at 1 with a maximum of 2. The count goes 1, 0, then 1, 2 by releases, and back to 0.
   Host::Semaphore sem(1, 2);
   EXPECT_TRUE(sem.acquire(0));
   EXPECT_FALSE(sem.acquire(0));
   EXPECT_FALSE(sem.acquire(20));   // times out with nothing to take
   EXPECT_TRUE(sem.release());
   EXPECT_TRUE(sem.release());
   EXPECT_FALSE(sem.release());     // already at its maximum
   EXPECT_TRUE(sem.acquire(0));
   EXPECT_TRUE(sem.acquire(0));
   EXPECT_FALSE(sem.acquire(0));
}

TEST(HostSemaphore, UnlimitedWaitEndsWhenAnotherThreadReleases)
{
   static Host::Semaphore sem(0, 1);
   Host::NativeThread t;
   ASSERT_TRUE(t.start([](void*) { Host::sleepMilliseconds(20); sem.release(); }, nullptr));
   EXPECT_TRUE(sem.acquire(-1));
   t.join();
}

TEST(HostThread, RunsWithArgumentAndKnowsTheMainThread)
{
   struct Record {
      int value = 0;
      // Starts true, so false at the end proves the thread wrote it.
      bool onMain = true;
   } record;
   EXPECT_TRUE(Host::isMainThread());
   {
      Host::NativeThread t;
      ASSERT_TRUE(t.start([](void* p) {
         auto* r = static_cast<Record*>(p);
         r->value = 42;
         r->onMain = Host::isMainThread();
      }, &record));
      EXPECT_TRUE(t.isStarted());
      EXPECT_FALSE(t.start([](void*) {}, nullptr));   // one run per object
   }   // the destructor joins
   EXPECT_EQ(record.value, 42);
   EXPECT_FALSE(record.onMain);
}
