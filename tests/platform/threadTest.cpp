/*
 * Checks that a Thread's destructor waits for its function, that a finished thread stops being
 * alive, and that local time agrees with the C library. The thread tests steer slowWork through
 * the atomic flags in Work.
 */
#include "host/hostClock.h"
#include "platform/platformLocalTime.h"
#include "platform/platformThread.h"
#include <atomic>
#include <ctime>
#include <gtest/gtest.h>

namespace {
struct Work {
   std::atomic<bool> go{false};
   std::atomic<bool> done{false};
};

void slowWork(void* p)
{
   auto* w = static_cast<Work*>(p);
   while (!w->go.load())
      Host::sleepMilliseconds(1);
   Host::sleepMilliseconds(30);
   w->done = true;
}
}  // namespace

TEST(PlatformThread, DestructorBlocksUntilRunReturns)
{
   Work work;
   {
      // work is declared outside this block so that it outlives the thread using it.
      Thread thread(slowWork, &work);
      // Certain to hold, since slowWork cannot pass its loop before go is set.
      EXPECT_TRUE(thread.isAlive());
      work.go = true;
   }
   EXPECT_TRUE(work.done.load());
}

TEST(PlatformThread, FinishedAndEmptyThreads)
{
   Work work;
   work.go = true;
   {
      Thread thread(slowWork, &work);
      while (!work.done.load())
         Host::sleepMilliseconds(1);
      while (thread.isAlive())   // the count comes back right after run returns
         Host::sleepMilliseconds(1);
   }
   {
      Thread nothing;   // no run function: starts, does nothing, ends
   }
}

TEST(PlatformLocalTime, MatchesTheCLibrary)
{
   LocalTime lt;
   std::time_t before = std::time(nullptr);
   Platform::getLocalTime(lt);
   std::tm t = {};
   localtime_r(&before, &t);
   // The fields count as in struct tm: years from 1900, months from 0.
   EXPECT_EQ(lt.year, U16(t.tm_year));
   EXPECT_EQ(lt.yearday, U16(t.tm_yday));
   EXPECT_EQ(lt.month, U8(t.tm_mon));
   EXPECT_EQ(lt.monthday, U8(t.tm_mday));
   EXPECT_EQ(lt.weekday, U8(t.tm_wday));
   EXPECT_LE(lt.month, 11);
   EXPECT_LE(lt.weekday, 6);
   EXPECT_GE(lt.year, 100);
}
