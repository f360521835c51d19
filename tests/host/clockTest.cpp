/*
 * Checks that host time moves forward across a sleep, and that an installed clock supplies the
 * time until a null one is set.
 */
#include "host/hostClock.h"
#include <gtest/gtest.h>

TEST(HostClock, MonotonicClockNeverGoesBack)
{
   U64 a = Host::nowNanoseconds();
   Host::sleepMilliseconds(2);
   U64 b = Host::nowNanoseconds();
   EXPECT_GT(b, a);
}

TEST(HostClock, FakeClockReplacesAndRestores)
{
   Host::FakeClock fake;
   fake.now = 5000000000ull;
   Host::Clock* previous = Host::setClock(&fake);
   EXPECT_EQ(previous, nullptr);
   EXPECT_EQ(Host::nowNanoseconds(), 5000000000ull);
   // 16.6 ms is 16,600,000 ns, added to 5,000,000,000.
   fake.advanceMilliseconds(16.6);
   EXPECT_EQ(Host::nowNanoseconds(), 5016600000ull);
   EXPECT_EQ(Host::setClock(nullptr), &fake);
   EXPECT_NE(Host::nowNanoseconds(), fake.now);
}
