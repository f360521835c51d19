#pragma once
// The millisecond clock networking reads as "now": the main loop's virtual clock,
// advanced by every time event. Tests install a clock of their own.
#include "platform/types.h"

namespace NetClock {

typedef U32 (*Source)();
/// The current time in ms (wraps at 2^32; compare with unsigned differences).
U32 now();
/// Installs the clock; null restores the default (the simulation's current time).
void setSource(Source source);

}  // namespace NetClock
