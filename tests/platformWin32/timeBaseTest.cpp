// The time base: whole milliseconds with the fraction carried across resets.
#include "platform/platform.h"
#include "host/hostClock.h"
#include <gtest/gtest.h>

namespace {

class TimeBase : public ::testing::Test
{
protected:
   Host::FakeClock clock;
   Host::Clock* previous = nullptr;

   void SetUp() override
   {
      clock.now = 5000000000ull;
      previous = Host::setClock(&clock);
      Platform::initTimeBase();
   }
   void TearDown() override
   {
      Host::setClock(previous);
      Platform::initTimeBase();
   }

   // One time event: read the elapsed time and reset the base, as the main loop does.
   U32 timeEventAfter(U64 nanoseconds)
   {
      clock.now += nanoseconds;
      U32 ms = Platform::getElapsedMilliseconds();
      Platform::resetElapsedMilliseconds();
      return ms;
   }
};

}  // namespace

TEST_F(TimeBase, FractionsCarryIntoTheNextEvent)
{
   // 16.6 ms twice: 16 then 17, so the sum stays 33.
   EXPECT_EQ(timeEventAfter(16600000), 16u);
   EXPECT_EQ(timeEventAfter(16600000), 17u);

   // A run of 0.4 ms steps: nothing is lost however small the steps.
   U32 total = 0;
   for (int i = 0; i < 10; i++)
      total += timeEventAfter(400000);
   EXPECT_EQ(total, 4u);
}

TEST_F(TimeBase, ReadingWithoutResetKeepsAccumulating)
{
   clock.now += 3500000;
   EXPECT_EQ(Platform::getElapsedMilliseconds(), 3u);
   clock.now += 3500000;
   EXPECT_EQ(Platform::getElapsedMilliseconds(), 7u);
   Platform::resetElapsedMilliseconds();
   EXPECT_EQ(Platform::getElapsedMilliseconds(), 0u);
}

TEST_F(TimeBase, ClockExtremes)
{
   // A clock that went back reads as no time passed; a huge gap saturates.
   clock.now -= 1000000;
   EXPECT_EQ(Platform::getElapsedMilliseconds(), 0u);
   clock.now += 1000000 + 10000000000000000ull;
   EXPECT_EQ(Platform::getElapsedMilliseconds(), U32_MAX);
}

TEST_F(TimeBase, RealClockIsTheMonotonicMilliseconds)
{
   clock.now = 123456789000ull;
   EXPECT_EQ(Platform::getRealMilliseconds(), 123456u);
   clock.now = (U64(U32_MAX) + 5) * 1000000ull;   // wraps like a 32-bit tick count
   EXPECT_EQ(Platform::getRealMilliseconds(), 4u);
}
