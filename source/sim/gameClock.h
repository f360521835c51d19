#pragma once
// The game's real-time clock in ms (the main loop's accumulated real time), read by
// the GUI's caret blinks, auto-scrolling and scene cameras. The game installs it;
// until then it stands at 0. Tests install a clock of their own.
#include "platform/types.h"

namespace GameClock {

typedef U32 (*Source)();
/// The current time in ms (wraps at 2^32; compare with unsigned differences).
U32 now();
/// Installs the clock; null restores the default (always 0).
void setSource(Source source);

}  // namespace GameClock
