#pragma once
// The time base: CLOCK_MONOTONIC, or a fake clock a test installs.
#include "platform/types.h"

namespace Host {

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
/// CPU time the process has used so far, all threads together.
U64 processCpuNanoseconds();

}  // namespace Host
