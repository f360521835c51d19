#pragma once
// Wall time of each start-up and shutdown phase, printed to standard error at exit
// when the environment variable ENGINE_STARTUP_TIMES is set to anything but "0".
#include "platform/types.h"

namespace StartupTimes {

/// Starts timing; the process CPU time used so far (loading the executable and its
/// libraries, static construction) is reported as the first phase.
void begin();
/// Ends the phase running now, under this name (a literal), and starts the next.
void mark(const char* phase);
/// Prints every phase and the total, when asked for.
void report();

}  // namespace StartupTimes
