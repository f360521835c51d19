#pragma once
// The game's network layer: the process's network interface and the network service
// the main loop drives (UDP poll, packet routing, sending, time-outs).
#include "sim/netInterface.h"

/// The program's network interface; server queries are answered here.
class DemoNetInterface : public NetInterface
{
};

namespace GameNetwork {

/// Binds the network variables, makes the program's interface the process's one, sets
/// the network clock to the main loop's virtual clock and installs the network service
/// (library initialisation, after the console).
void init();
DemoNetInterface& getNetInterface();

}  // namespace GameNetwork
