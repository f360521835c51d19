/*
 * Forwards each reading to a replaceable function pointer that starts at the simulation's current
 * time.
 */
#include "sim/netClock.h"
#include "console/objects/simManager.h"

namespace {
U32 simulationClock() { return Sim::getCurrentTime(); }
NetClock::Source sSource = &simulationClock;
}  // namespace

U32 NetClock::now() { return sSource(); }
void NetClock::setSource(Source source) { sSource = source ? source : &simulationClock; }
