// The time base: the monotonic clock read in nanoseconds, reported in whole
// milliseconds with the fraction carried over to the next reading.
#include "platform/platform.h"
#include "host/hostClock.h"
#include <cmath>

namespace {

const F64 CounterFrequency = 1000000000.0;   // the clock counts nanoseconds

struct TimeBase
{
   U64 baseReading = 0;
   U64 currentReading = 0;
   F64 baseCarry = 0.0;      // milliseconds below 1 left over by the reading the base was set from
   F64 currentCarry = 0.0;
};

TimeBase sTime;

// Set up before the process entry runs.
struct TimeBaseSetup
{
   TimeBaseSetup() { Platform::initTimeBase(); }
} sTimeBaseSetup;

}  // namespace

namespace Platform {

void initTimeBase()
{
   sTime.baseCarry = 0.0;
   sTime.currentCarry = 0.0;
   sTime.baseReading = Host::nowNanoseconds();
   sTime.currentReading = sTime.baseReading;
}

U32 getElapsedMilliseconds()
{
   sTime.currentReading = Host::nowNanoseconds();
   // A clock set back (only a test clock can be) reads as no time passed.
   U64 counts = sTime.currentReading > sTime.baseReading ? sTime.currentReading - sTime.baseReading : 0;
   F64 ms = F64(counts) * 1000.0 / CounterFrequency + sTime.baseCarry;
   F64 whole = std::floor(ms);
   if (whole >= F64(U32_MAX))
   {
      sTime.currentCarry = 0.0;
      return U32_MAX;
   }
   sTime.currentCarry = ms - whole;
   return U32(whole);
}

void resetElapsedMilliseconds()
{
   sTime.baseReading = sTime.currentReading;
   sTime.baseCarry = sTime.currentCarry;
}

U32 getRealMilliseconds()
{
   return U32(Host::nowNanoseconds() / 1000000u);
}

}  // namespace Platform
