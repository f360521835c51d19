// The game's network service: installed at start-up, it hands packet events to the
// process's interface and drives its connections from the main loop's steps.
#include "game/net/gameNetwork.h"
#include "core/engineServices.h"
#include "sim/netConnection.h"
#include "sim/netClock.h"
#include "console/simTestSupport.h"
#include "core/bitStream.h"
#include "platform/platformNet.h"

namespace {

class GameNetworkTest : public SimTest
{
protected:
   void TearDown() override
   {
      EngineServices::setNetwork(nullptr);
      NetInterface::set(nullptr);
      NetClock::setSource(nullptr);
      SimTest::TearDown();
   }
};

TEST_F(GameNetworkTest, ServiceRoutesPacketEventsToTheProcessInterface)
{
   GameNetwork::init();
   EngineServices::setNetwork(&GameNetwork::getService());
   EXPECT_EQ(NetInterface::get(), &GameNetwork::getNetInterface());
   EXPECT_STREQ(Con::getVariable("pref::Net::PacketSize"), "200");

   PacketReceiveEvent event;
   NetAddress from;
   ASSERT_TRUE(Net::stringToAddress("IP:127.0.0.1:4242", &from));
   const U8 request[5] = {NetInterface::ConnectChallengeRequest, 1, 2, 3, 4};
   ASSERT_TRUE(event.set(from, request, sizeof(request)));
   EngineServices::network().processPacketReceiveEvent(event);
   EXPECT_TRUE(printed("Got Connect challenge Request from IP:127.0.0.1:4242"));

   // An empty datagram record is dropped.
   lines().clear();
   event.header.size = PacketReceiveEvent::HeaderSize;
   EngineServices::network().processPacketReceiveEvent(event);
   EXPECT_TRUE(lines().empty());
}

}  // namespace
