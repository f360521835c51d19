// Time base: CLOCK_MONOTONIC, replaceable by a test clock.
#include "host/hostClock.h"
#include <atomic>
#include <cerrno>
#include <ctime>

namespace Host {

namespace {
// Reads kernel clocks as nanoseconds and sleeps; this pointer redirects only nowNanoseconds, while
// sleeping and CPU time stay real.
std::atomic<Clock*> gClock{nullptr};
}  // namespace

U64 monotonicNanoseconds()
{
   timespec ts;
   clock_gettime(CLOCK_MONOTONIC, &ts);
   return U64(ts.tv_sec) * 1000000000ull + U64(ts.tv_nsec);
}

U64 nowNanoseconds()
{
   Clock* clock = gClock.load(std::memory_order_acquire);
   return clock ? clock->nowNanoseconds() : monotonicNanoseconds();
}

Clock* setClock(Clock* clock)
{
   return gClock.exchange(clock, std::memory_order_acq_rel);
}

void sleepMilliseconds(U32 ms)
{
   timespec ts;
   ts.tv_sec = time_t(ms / 1000);
   // 2500 ms becomes 2 s and 500000000 ns.
   ts.tv_nsec = long(ms % 1000) * 1000000L;
   // nanosleep writes the remaining time back into ts, so a signal does not shorten the sleep.
   while (nanosleep(&ts, &ts) != 0 && errno == EINTR)
   {
   }
}

U64 processCpuNanoseconds()
{
   timespec ts;
   clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
   return U64(ts.tv_sec) * 1000000000ull + U64(ts.tv_nsec);
}

}  // namespace Host
