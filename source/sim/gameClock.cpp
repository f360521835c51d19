/*
 * Forwards each reading to a replaceable function pointer that starts at stoppedClock.
 */
#include "sim/gameClock.h"

namespace {
U32 stoppedClock() { return 0; }
GameClock::Source sSource = &stoppedClock;
}  // namespace

U32 GameClock::now() { return sSource(); }
void GameClock::setSource(Source source) { sSource = source ? source : &stoppedClock; }
