/*
 * Connects the main loop to the network classes through two file-wide objects, an interface and a
 * service. The service keeps no state of its own: it hands mask collection to NetObject, sending
 * to NetConnection, received packets and time-outs to the interface, and TCP events to TCPObject.
 * The service is registered by a static initialiser, whereas the interface and the clock are set
 * only once init runs.
 */
#include "game/net/gameNetwork.h"
#include "game/demoGame.h"
#include "core/engineServices.h"
#include "game/net/gameConnection.h"
#include "game/net/serverQuery.h"
#include "game/net/tcpObject.h"
#include "sim/netClock.h"
#include "sim/netConnection.h"
#include "sim/netObject.h"

namespace {

DemoNetInterface sNetInterface;

class GameNetworkService : public NetworkService
{
public:
   void collectDirtyMasks() override { NetObject::collectDirtyMasks(); }
   void sendPacketsToClients() override { NetConnection::sendPacketsToClients(); }
   void sendPacketsToServer() override { NetConnection::sendPacketsToServer(); }
   void checkTimeouts() override { sNetInterface.checkTimeouts(); }
   void closeAtExit() override { GameConnection::endAllAtExit(); }
   void processPacketReceiveEvent(const PacketReceiveEvent& event) override
   {
      sNetInterface.processPacketReceiveEvent(&event);
   }
   void processConnectionAcceptEvent(const ConnectionAcceptEvent& event) override
   {
      TCPObject::processConnectionAcceptEvent(event);
   }
   void processConnectedReceiveEvent(const ConnectedReceiveEvent& event) override
   {
      TCPObject::processConnectedReceiveEvent(event);
   }
   void processConnectionStateEvent(const ConnectionStateEvent& event) override
   {
      TCPObject::processConnectionStateEvent(event);
   }
};

// Must stay above sNetworkServiceInstalled: objects of one file are initialised in the order they
// are defined, so the service is complete before its address is handed out.
GameNetworkService sNetworkService;
// Installed before start-up, so that a caller may still put another service in its place.
[[maybe_unused]] const bool sNetworkServiceInstalled = (EngineServices::setNetwork(&sNetworkService), true);

/// The virtual clock: the sum of the clamped, scaled time of every time event.
U32 virtualClock() { return gTimeProcessState.serverTime; }

}  // namespace

void GameNetwork::init()
{
   NetConnection::consoleInit();
   GameConnection::consoleInit();
   NetInterface::set(&sNetInterface);
   // Passes a function instead of a value, so a later call to it reads the serverTime of that
   // moment.
   NetClock::setSource(&virtualClock);
}

void DemoNetInterface::handleInfoPacket(const NetAddress* address, U8 packetType, BitStream* stream)
{
   ServerQuery::handleInfoPacket(address, packetType, stream);
}

NetworkService& GameNetwork::getService() { return sNetworkService; }

DemoNetInterface& GameNetwork::getNetInterface() { return sNetInterface; }
