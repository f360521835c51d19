/*
 * Collects named durations in a fixed array and prints them with their sum. begin() must run
 * before the first mark(), because it empties the array and sets the time the first interval is
 * measured from.
 */
#include "platform/startupTimes.h"

#include "host/hostClock.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const char EnableVariable[] = "ENGINE_STARTUP_TIMES";
const U32 MaxPhases = 32;

struct Phase
{
   const char* name;
   U64 nanoseconds;
};

Phase gPhases[MaxPhases];
U32 gPhaseCount = 0;
U64 gPhaseStart = 0;

bool requested()
{
   const char* value = std::getenv(EnableVariable);
   return value && value[0] && std::strcmp(value, "0") != 0;
}

void add(const char* name, U64 nanoseconds)
{
   // Once the array is full, further phases are dropped and so are missing from the total too; the
   // entry made by begin() leaves room for 31 marks.
   if (gPhaseCount < MaxPhases)
      gPhases[gPhaseCount++] = {name, nanoseconds};
}

}  // namespace

namespace StartupTimes {

void begin()
{
   gPhaseCount = 0;
   gPhaseStart = Host::monotonicNanoseconds();
   add("before main (process CPU)", Host::processCpuNanoseconds());
}

void mark(const char* phase)
{
   // One clock reading ends this phase and starts the next, so no time is lost between them.
   const U64 now = Host::monotonicNanoseconds();
   add(phase, now - gPhaseStart);
   gPhaseStart = now;
}

void report()
{
   if (!requested())
      return;
   U64 total = 0;
   for (U32 i = 0; i < gPhaseCount; i++)
   {
      std::fprintf(stderr, "startup: %-32s %8.3f ms\n", gPhases[i].name, F64(gPhases[i].nanoseconds) / 1e6);
      total += gPhases[i].nanoseconds;
   }
   std::fprintf(stderr, "startup: %-32s %8.3f ms\n", "total", F64(total) / 1e6);
}

}  // namespace StartupTimes
