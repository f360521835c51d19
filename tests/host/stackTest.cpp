#include "host/hostStack.h"
#include "host/hostSync.h"
#include <atomic>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

/// Whether the calling thread's lowest stack address lies below its frame and
/// within size bytes of it.
bool lowestFits(U64 size)
{
   const U64 lowest = Host::stackLowest();
   const U64 frame = U64(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)));
   return lowest != 0 && lowest < frame && frame - lowest <= size;
}

}  // namespace

// The main thread's stack reaches down about its size limit from where the
// process started; another thread's is its own.
TEST(HostStack, LowestAddressOfEachThread)
{
   rlimit limit;
   ASSERT_EQ(getrlimit(RLIMIT_STACK, &limit), 0);
   if (limit.rlim_cur != RLIM_INFINITY)
   {
      EXPECT_TRUE(lowestFits(limit.rlim_cur));
      EXPECT_GT(Host::stackLowest() + limit.rlim_cur, U64(reinterpret_cast<uintptr_t>(__builtin_frame_address(0))));
   }
   static std::atomic<int> threadFits{-1};
   static std::atomic<U64> threadLowest{0};
   Host::NativeThread thread;
   ASSERT_TRUE(thread.start(
      [](void*) {
         threadLowest = Host::stackLowest();
         threadFits = lowestFits(U64(64) << 20) ? 1 : 0;
      },
      nullptr));
   thread.join();
   EXPECT_EQ(threadFits.load(), 1);
   EXPECT_NE(threadLowest.load(), Host::stackLowest());
}
