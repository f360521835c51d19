#pragma once
// The game's network layer: the process's network interface and the network service
// the main loop drives (UDP poll, packet routing, sending, time-outs).
#include "sim/netInterface.h"

class NetworkService;

/// The program's network interface; server queries are answered here.
class DemoNetInterface : public NetInterface
{
public:
   void handleInfoPacket(const NetAddress* address, U8 packetType, BitStream* stream) override;
};

namespace GameNetwork {

/// Binds the network variables, makes the program's interface the process's one and sets
/// the network clock to the main loop's virtual clock (library initialisation, after the
/// console). The network service itself is installed when the program starts.
void init();
DemoNetInterface& getNetInterface();
/// The service the main loop drives.
NetworkService& getService();

}  // namespace GameNetwork
