// Connections paired in one process (connectLocal): rates, pacing, notifies, round
// trip, simulated loss and latency, and the script methods.
#include "netTestSupport.h"
#include "console/consoleExecute.h"
#include "math/mathRandom.h"

namespace {

TEST_F(LocalPairTest, ConnectLocalPairsTwoObjects)
{
   connect();
   EXPECT_EQ(server->getRemoteConnection(), client);
   EXPECT_EQ(Sim::findObject("LocalClientConnection"), server.getObject());
   EXPECT_EQ(NetConnection::getLocalClientConnection(), server.getObject());
   EXPECT_TRUE(client->isConnectionToServer());
   EXPECT_FALSE(server->isConnectionToServer());
   EXPECT_FALSE(client->isNetworkConnection());
   // As over the network, the server side is established first.
   EXPECT_EQ(TestConnection::log(), (std::vector<std::string>{"S established server", "C established client"}));
   EXPECT_EQ(method(client, "getAddress"), "local");
   EXPECT_EQ(method(server, "getAddress"), "local");
}

TEST_F(LocalPairTest, ConnectLocalRefusesClassesAPeerMayNotCreate)
{
   NetConnection* plain = new NetConnection;
   ASSERT_TRUE(plain->registerObject());
   // The pointer becomes null when the object is deleted, which shows that the failed script call
   // also removed the connection.
   SimObjectPtr<NetConnection> watched = plain;
   EXPECT_EQ(method(plain, "connectLocal"), "Unknown Error");
   EXPECT_TRUE(watched.isNull());

   // The count is static and shared by the whole class, so it is reset before the one construction
   // the test expects. A count of 2 would mean that a peer had been built before the class was
   // refused.
   UncreatableTestConnection::constructed = 0;
   UncreatableTestConnection* uncreatable = new UncreatableTestConnection;
   ASSERT_TRUE(uncreatable->registerObject());
   EXPECT_STREQ(uncreatable->connectLocal(), "Unknown Error");
   EXPECT_EQ(UncreatableTestConnection::constructed, 1u);  // only the caller itself
}

TEST_F(LocalPairTest, DefaultRatesAndSendPacing)
{
   connect();
   // A delay is 1024 divided by the packets per second, in whole numbers: 102 fits a rate of 10,
   // and 32 a rate of 32.
   EXPECT_EQ(client->getMaxRate().updateDelay, 102u);
   EXPECT_EQ(client->getMaxRate().packetSize, 200u);
   EXPECT_FALSE(client->getMaxRate().changed);
   EXPECT_EQ(NetConnection::sPacketUpdateDelayToServer, 32u);

   // After the first second's catching up, the client sends every 32 ms, the server
   // every 102.
   U32 clientSent = 0, serverSent = 0;
   for (U32 t = 0; t < 3072; t++)
   {
      // The first 2048 ms are left out of the count. The remaining 1024 ms hold 1024 / 32 = 32
      // client packets and 1024 / 102 = 10 server packets.
      if (t == 2048)
      {
         clientSent = client->sent;
         serverSent = serverTest()->sent;
      }
      // Time moves by hand, one millisecond per step, so the pacing does not depend on how fast
      // the test runs.
      FakeNetClock::time()++;
      NetConnection::sendPacketsToServer();
      NetConnection::sendPacketsToClients();
   }
   EXPECT_EQ(client->sent - clientSent, 32u);
   EXPECT_EQ(serverTest()->sent - serverSent, 10u);
   EXPECT_EQ(serverTest()->received, client->sent);
   EXPECT_EQ(client->outOfOrder + serverTest()->outOfOrder + serverTest()->receivedOutOfOrder, 0u);
}

TEST_F(LocalPairTest, PreferencesOutOfRangeAreClampedAndWrittenBack)
{
   connect();
   // One value lies above its range and two below: 50 becomes 32, a size of 50 becomes 100 and a
   // rate of 0 becomes 1. The last one also keeps the delay from being a division by zero.
   Con::setVariable("pref::Net::PacketRateToServer", "50");
   Con::setVariable("pref::Net::PacketSize", "50");
   Con::setVariable("pref::Net::PacketRateToClient", "0");
   method(client, "checkMaxRate");
   EXPECT_STREQ(Con::getVariable("pref::Net::PacketRateToServer"), "32");
   EXPECT_STREQ(Con::getVariable("pref::Net::PacketSize"), "100");
   EXPECT_STREQ(Con::getVariable("pref::Net::PacketRateToClient"), "1");
   EXPECT_EQ(client->getMaxRate().updateDelay, 1024u);
   EXPECT_EQ(client->getMaxRate().packetSize, 100u);
   EXPECT_TRUE(client->getMaxRate().changed);

   // 1024 ms travels as 1023; the server adopts the slower rate and smaller size.
   client->checkPacketSend(true);
   EXPECT_EQ(server->getCurrentRate().updateDelay, 1023u);
   EXPECT_EQ(server->getCurrentRate().packetSize, 100u);
   EXPECT_TRUE(server->getCurrentRate().changed);
}

TEST_F(LocalPairTest, LostRateBlockIsSentAgain)
{
   // The default size is 200, and with it `changed` stays false after connecting. A different size
   // gives the client a rate block to send.
   Con::setVariable("pref::Net::PacketSize", "300");
   connect();
   Con::setVariable("pref::Net::PacketSize", "200");
   ASSERT_TRUE(client->getMaxRate().changed);
   client->setSimulatedNetParams(1.0f, 0);
   // Sending clears `changed` at once, although at a loss of 1 the packet never reaches the
   // server.
   client->checkPacketSend(true);
   EXPECT_FALSE(client->getMaxRate().changed);
   EXPECT_EQ(serverTest()->received, 0u);
   client->setSimulatedNetParams(0.0f, 0);
   // A loss shows up when a later packet is acknowledged, so a second one has to arrive and be
   // answered. The notice for the first then sets `changed` again, and the next packet repeats the
   // block.
   client->checkPacketSend(true);
   server->checkPacketSend(true);  // acknowledges: the first is lost
   EXPECT_EQ(client->dropped, 1u);
   EXPECT_TRUE(client->getMaxRate().changed);
   client->checkPacketSend(true);
   EXPECT_FALSE(client->getMaxRate().changed);
}

TEST_F(LocalPairTest, FullSendWindowWaitsEvenWhenForced)
{
   connect();
   client->setSimulatedNetParams(1.0f, 0);
   // Forcing a send skips the wait between packets but not the limit on unacknowledged ones, so 10
   // of the 40 calls send nothing.
   for (U32 i = 0; i < 40; i++)
      client->checkPacketSend(true);
   EXPECT_EQ(client->sent, 30u);
   EXPECT_EQ(client->getNotifyQueueLength(), 30u);
   EXPECT_EQ(serverTest()->received, 0u);
   // Pings and acknowledgements still pass at a loss of 1: the ping moves the server's
   // window past the lost packets and its answer reports all 30 lost.
   client->sendPingPacket();
   EXPECT_EQ(server->getLastReceivedSequence(), 30u);
   EXPECT_EQ(client->dropped, 30u);
   EXPECT_EQ(client->getNotifyQueueLength(), 0u);
   // With the queue empty again there is room, and the next forced send goes out as number 31.
   client->checkPacketSend(true);
   EXPECT_EQ(client->sent, 31u);
}

TEST_F(LocalPairTest, RoundTripStartsAtHalfTheFirstMeasure)
{
   connect();
   client->checkPacketSend(true);
   // The packet is acknowledged 80 ms after it was sent. The average starts from 0 and takes in
   // half of that measure, giving 40.
   FakeNetClock::time() += 80;
   server->checkPacketSend(true);
   EXPECT_EQ(method(client, "getPing"), "40");
   EXPECT_EQ(method(client, "getPacketLoss"), "0");
}

TEST_F(LocalPairTest, SimulatedLatencyHoldsPacketsBack)
{
   connect();
   // The script method takes the loss first and then the latency in milliseconds.
   method(client, "setSimulatedNetParams", {"0", "50"});
   client->checkPacketSend(true);
   EXPECT_EQ(serverTest()->received, 0u);
   // Delayed packets wait on simulation time, not on FakeNetClock. 49 ms is one short of the
   // latency, and the next millisecond delivers the packet.
   Sim::advanceTime(49);
   EXPECT_EQ(serverTest()->received, 0u);
   Sim::advanceTime(1);
   EXPECT_EQ(serverTest()->received, 1u);
}

TEST_F(LocalPairTest, LossyPairNotifiesEveryPacketOnceInOrder)
{
   connect();
   // A fixed seed makes the same packets drop on each run, so a failure can be repeated.
   Math::setRandomSeed(1234);
   client->setSimulatedNetParams(0.3f, 0);
   server->setSimulatedNetParams(0.3f, 0);
   for (U32 t = 0; t < 20000; t++)
   {
      FakeNetClock::time()++;
      NetConnection::sendPacketsToServer();
      NetConnection::sendPacketsToClients();
   }
   for (TestConnection* side : {client, serverTest()})
   {
      EXPECT_EQ(side->outOfOrder, 0u);
      // Each packet sent has either had its notice or still waits in the queue. A notice given
      // twice or left out would break the sum.
      EXPECT_EQ(side->notified + side->getNotifyQueueLength(), side->sent);
      // A loss of 0.3 should drop about 30% and deliver about 70%. The bounds of 20% and 50% leave
      // room for chance and for packets still in the queue.
      EXPECT_GT(side->dropped, side->sent / 5);
      EXPECT_GT(side->delivered, side->sent / 2);
   }
   EXPECT_EQ(serverTest()->receivedOutOfOrder, 0u);
}

TEST_F(LocalPairTest, DeletingOneSideReportsItsQueueLostAndUnlinks)
{
   connect();
   client->setSimulatedNetParams(1.0f, 0);
   for (U32 i = 0; i < 5; i++)
      client->checkPacketSend(true);
   client->deleteObject();
   EXPECT_TRUE(server->getRemoteConnection() == nullptr);
   // The deleted client must have left the global list, so a walk can meet nothing but the server.
   for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
      EXPECT_EQ(walk, server.getObject());
}

TEST_F(LocalPairTest, LoggingAndStatistics)
{
   connect();
   method(client, "checkMaxRate");
   call({"KNetSetLogging", "TRUE"});
   client->checkPacketSend(true);
   EXPECT_STREQ(Con::getVariable("Stats::netBitsSent"), "200");
   EXPECT_EQ(countLines("build hdr 1 0"), 1u);
   EXPECT_EQ(countLines("Recv 1 DataPacket"), 1u);
   client->setSimulatedNetParams(1.0f, 0);
   // Packet 2 is lost without a trace on the server. The arrival of 3 reveals the gap, which is
   // when "Not recv 2" is printed.
   client->checkPacketSend(true);
   client->setSimulatedNetParams(0.0f, 0);
   client->checkPacketSend(true);
   EXPECT_EQ(countLines("Not recv 2"), 1u);
   EXPECT_EQ(countLines("Recv 3 DataPacket"), 1u);
   // The client answers the ping inside this call, so the last packet counted in the statistics is
   // the answer and not the ping.
   server->sendPingPacket();
   EXPECT_STREQ(Con::getVariable("Stats::netBitsSent"), "16");  // the answering acknowledgement
   EXPECT_EQ(countLines("send ping 0"), 1u);
   EXPECT_EQ(countLines("send ack 3"), 1u);
   // The ping's header acknowledges the client's packets.
   EXPECT_EQ(countLines("Ack 1 1"), 1u);
   EXPECT_EQ(countLines("Ack 2 0"), 1u);
   EXPECT_EQ(countLines("Ack 3 1"), 1u);
   EXPECT_STRNE(Con::getVariable("Stats::netBitsReceived"), "0");
   call({"KNetSetLogging", "0"});
   // Lines from the earlier steps are removed first, so the emptiness check covers just what
   // happens with logging off.
   lines().clear();
   client->checkPacketSend(true);
   ConnectionProtocol::note("Got Connect Request");
   EXPECT_TRUE(lines().empty());
   // At start the notes print without the trace.
   ConnectionProtocol::setLogging(ConnectionProtocol::LogNotes);
   client->checkPacketSend(true);
   ConnectionProtocol::note("Got Connect Request");
   EXPECT_EQ(lines().size(), 1u);
   EXPECT_EQ(countLines("Got Connect Request"), 1u);
}

/// Restores a connection's recorded state: the given sequences, no queued notices.
void restoreState(NetConnection* connection, U32 lastReceived, U32 lastSent)
{
   // The stream carries no field names, so the order and widths below must match what
   // readDemoStartBlock reads: a word for each window entry, six words, a byte, two floats and a
   // last word.
   U8 buffer[256];
   BitStream out(buffer, sizeof(buffer));
   for (U32 i = 0; i < ConnectionProtocol::WindowSize; i++)
      out.writeU32(0);
   // The last received sequence comes first and the last sent one third.
   for (U32 value : {lastReceived, 0u, lastSent, 0u, 0u, 0u})
      out.writeU32(value);
   out.writeU8(1);
   out.writeF32(0.0f);
   out.writeF32(0.0f);
   out.writeU32(0);
   BitStream in(buffer, S32(out.getPosition()));
   EXPECT_TRUE(connection->readDemoStartBlock(&in));
}

TEST_F(LocalPairTest, AcknowledgingMoreThanWasQueuedIsAProtocolError)
{
   connect();
   // The server now believes it has sent 5 packets and the client that it has received them, but
   // the server's notify queue is empty. The client's next header acknowledges 5, for which there
   // are no queue entries, and the server must report an error instead of taking notices from an
   // empty queue.
   restoreState(server, 0, 5);
   restoreState(client, 5, 0);
   client->checkPacketSend(true);
   EXPECT_EQ(serverTest()->errors, 1u);
   EXPECT_TRUE(logged("S error Invalid packet."));
}

TEST_F(LocalPairTest, ConnectWithABadAddressPrintsAnError)
{
   TestConnection* connection = makeConnection();
   // The message must repeat the address exactly as the script gave it.
   method(connection, "connect", {"IP:not an address:x:y"});
   EXPECT_EQ(countLines("NetConnection::connect: invalid address - IP:not an address:x:y"), 1u);
}

}  // namespace
