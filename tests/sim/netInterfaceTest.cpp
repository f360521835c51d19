// The connect handshake between network interfaces joined by a fake wire, on a fake clock.
#include "netTestSupport.h"

namespace {

// The ports tell the ends of the wire apart, since they share one address.
const U16 ServerPort = 5000;
const U16 ClientPort = 5001;
const U16 SecondClientPort = 5002;

// Fixture with one server and two clients on a shared wire. What an interface sends waits in
// wire.queue until pump() carries it, while deliver() hands over a single datagram directly.
// wire.history keeps what was sent, so tests can count, replay or withhold packets.
class HandshakeTest : public NetTest
{
protected:
   FakeWire wire;
   WireInterface server, client, secondClient;

   void SetUp() override
   {
      NetTest::SetUp();
      wire.attach(&server, ServerPort);
      wire.attach(&client, ClientPort);
      wire.attach(&secondClient, SecondClientPort);
      NetInterface::set(&client);
      // Clears the limit that another test may have set; otherwise a server could refuse the
      // second client.
      Con::setVariable("pref::Net::MaxConnections", "");
   }

   TestConnection* startClient(WireInterface& end)
   {
      TestConnection* connection = makeConnection();
      // The address has to be set before the start, because the first request is sent from
      // startConnection().
      connection->setNetAddress(&server.self);
      end.startConnection(connection);
      return connection;
   }

   /// Advances the clock in steps of ms, running the time-out check each step.
   void runTimeouts(U32 totalMs, U32 stepMs = 100)
   {
      // A total that is no multiple of the step is rounded up: 250 ms in steps of 100 runs three
      // times.
      for (U32 t = 0; t < totalMs; t += stepMs)
      {
         FakeNetClock::time() += stepMs;
         client.checkTimeouts();
         secondClient.checkTimeouts();
         server.checkTimeouts();
         // Pumping after the checks delivers packets repeated by them within the same step.
         wire.pump();
      }
   }

   /// A connect request from ClientPort for class className, the digest as the
   /// server computes it (changed in word changedWord when that is below 4).
   std::vector<U8> connectRequest(U32 sequence, const char* className, S32 changedWord = -1)
   {
      U32 digest[4];
      // The server's own keys produce the digest, so the request is accepted without a preceding
      // challenge.
      server.computeNetMD5(&client.self, sequence, digest);
      // The default of -1 leaves the digest intact. Callers must keep the word within 0 to 3;
      // flipping its lowest bit is enough to make it wrong.
      if (changedWord >= 0)
         digest[changedWord] ^= 1;
      U8 buffer[256];
      BitStream stream(buffer, sizeof(buffer));
      stream.writeU8(NetInterface::ConnectRequest);
      stream.writeU32(sequence);
      for (U32 word : digest)
         stream.writeU32(word);
      stream.writeString(className);
      stream.writeU32(0);
      stream.writeU32(0xFFFFFFFF);
      // Copies only the bytes written, since the buffer ends with this call.
      return std::vector<U8>(buffer, buffer + stream.getPosition());
   }
   void fromClient(const std::vector<U8>& bytes)
   {
      wire.deliver(client.self, server.self, bytes);
      wire.pump();
   }
   // The server files its connection under the client's address, so this finds the server's side
   // and not the client's own connection.
   NetConnection* serverSide() { return NetConnection::lookup(&client.self); }
};

TEST_F(HandshakeTest, FourWayHandshakeEstablishesBothSides)
{
   TestConnection* connection = startClient(client);
   EXPECT_EQ(client.getPendingConnectionCount(), 1u);
   // Delivery goes on with the answers as they are queued, so a single call completes the
   // handshake.
   wire.pump();

   EXPECT_EQ(client.getPendingConnectionCount(), 0u);
   EXPECT_TRUE(connection->isNetworkConnection());
   EXPECT_TRUE(connection->isConnectionToServer());
   NetConnection* serverConnection = serverSide();
   ASSERT_NE(serverConnection, nullptr);
   EXPECT_STREQ(serverConnection->getClassName(), "TestConnection");
   // Both sides must agree on this number, because a later disconnect is checked against it.
   EXPECT_EQ(serverConnection->getConnectSequence(), connection->getConnectSequence());
   EXPECT_EQ(NetConnection::getServerConnectionCount(), 1u);
   EXPECT_TRUE(logged("C established client"));
   EXPECT_TRUE(logged("S established server"));
   // Exactly one of each line shows that no step was repeated or skipped.
   for (const char* line : {"Adding a pending connection", "Sending Connect challenge Request",
                            "Got Connect challenge Request from IP:127.0.0.1:5001", "Got Connect challenge Response",
                            "Sending Connect Request", "Got Connect Request"})
      EXPECT_EQ(countLines(line), 1u) << line;

   // Data flows both ways and is acknowledged.
   for (U32 i = 0; i < 20; i++)
   {
      FakeNetClock::time() += 110;
      NetConnection::sendPacketsToServer();
      NetConnection::sendPacketsToClients();
      wire.pump();
   }
   TestConnection* serverTest = static_cast<TestConnection*>(serverConnection);
   EXPECT_EQ(connection->sent, 20u);
   EXPECT_EQ(serverTest->received, 20u);
   // The server sends from the client's first packet on: not in the first round.
   EXPECT_EQ(serverTest->sent, 19u);
   // The last packet may still lack its acknowledgement when the loop ends, so 19 of 20 is enough.
   EXPECT_GE(connection->delivered, 19u);
   EXPECT_EQ(connection->outOfOrder + serverTest->outOfOrder, 0u);
}

TEST_F(HandshakeTest, ConnectSequencesAreRandom)
{
   // Nothing is pumped: the sequence is already chosen when the connection starts.
   TestConnection* first = startClient(client);
   TestConnection* second = startClient(secondClient);
   EXPECT_NE(first->getConnectSequence(), second->getConnectSequence());
}

TEST_F(HandshakeTest, RetransmittedRequestGetsASecondAcceptAndNoSecondConnection)
{
   startClient(client);
   wire.pump();
   NetConnection* serverConnection = serverSide();
   ASSERT_NE(serverConnection, nullptr);
   std::vector<Datagram> requests = wire.sentOfType(NetInterface::ConnectRequest);
   ASSERT_EQ(requests.size(), 1u);
   EXPECT_EQ(wire.sentOfType(NetInterface::ConnectAccept).size(), 1u);

   // Replays the same bytes, as if the first accept had been lost and the client had asked again.
   // The server has to answer from the connection it already has.
   fromClient(requests[0].bytes);
   EXPECT_EQ(wire.sentOfType(NetInterface::ConnectAccept).size(), 2u);
   EXPECT_EQ(serverSide(), serverConnection);
   EXPECT_EQ(NetConnection::getServerConnectionCount(), 1u);
}

TEST_F(HandshakeTest, HigherSequenceReplacesTheConnectionLowerIsIgnored)
{
   fromClient(connectRequest(1000, "TestConnection"));
   // A pointer that turns null on deletion shows whether the old connection survived, even if a
   // new one is found under the same address.
   SimObjectPtr<NetConnection> first = serverSide();
   ASSERT_FALSE(first.isNull());

   // 999 is below the current 1000, so it counts as a late packet and must not disturb the
   // connection.
   fromClient(connectRequest(999, "TestConnection"));
   EXPECT_EQ(serverSide(), first.getObject());

   // 1001 is above it, so the client has started anew: the old connection goes and exactly one
   // remains.
   fromClient(connectRequest(1001, "TestConnection"));
   EXPECT_TRUE(first.isNull());
   ASSERT_NE(serverSide(), nullptr);
   EXPECT_EQ(serverSide()->getConnectSequence(), 1001u);
   EXPECT_EQ(NetConnection::getServerConnectionCount(), 1u);
}

TEST_F(HandshakeTest, ChangedDigestWordGetsNoAnswer)
{
   for (S32 word = 0; word < 4; word++)
   {
      fromClient(connectRequest(77, "TestConnection", word));
      EXPECT_EQ(serverSide(), nullptr);
   }
   // Silence is required: not even a rejection may be sent for a digest that does not match.
   EXPECT_TRUE(wire.history.empty());
   // The line is logged on arrival, before the digest is checked, so it appears for the refused
   // requests too.
   EXPECT_EQ(countLines("Got Connect Request"), 4u);
}

TEST_F(HandshakeTest, ChallengeResponseEchoesTheSequenceAndDigestsDifferPerServer)
{
   WireInterface otherServer;
   wire.attach(&otherServer, 5003);
   // The type byte is followed by the sequence 0x12345678 with its lowest byte first.
   U8 request[5] = {NetInterface::ConnectChallengeRequest, 0x78, 0x56, 0x34, 0x12};
   std::vector<U8> bytes(request, request + 5);
   wire.deliver(client.self, server.self, bytes);
   wire.deliver(client.self, otherServer.self, bytes);
   std::vector<Datagram> responses = wire.sentOfType(NetInterface::ConnectChallengeResponse);
   ASSERT_EQ(responses.size(), 2u);
   for (const Datagram& response : responses)
   {
      // One type byte, four bytes of sequence and sixteen of digest make 21.
      ASSERT_EQ(response.bytes.size(), 21u);
      EXPECT_EQ(response.bytes[1], 0x78);
      EXPECT_EQ(response.bytes[4], 0x12);
   }
   // The client address and sequence are the same for both servers, so the digests can differ only
   // through each server's own keys.
   EXPECT_NE(std::vector<U8>(responses[0].bytes.begin() + 5, responses[0].bytes.end()),
             std::vector<U8>(responses[1].bytes.begin() + 5, responses[1].bytes.end()));
   wire.queue.clear();
}

TEST_F(HandshakeTest, DigestIsTheRightRotatingCompressionOfAddressSequenceAndKeys)
{
   U32 keys[NetInterface::ChallengeKeyCount];
   // The multiplier repeats the index in each byte, giving 0x02020202 for key 2, so a swapped or
   // missing key changes the block.
   for (U32 i = 0; i < NetInterface::ChallengeKeyCount; i++)
      keys[i] = i * 0x01010101u;
   server.setChallengeKeys(keys);
   U32 digest[4];
   server.computeNetMD5(&client.self, 0x12345678, digest);

   U32 block[16] = {0, 0x7F000001, ClientPort, 0x12345678};
   // The keys start at word 4, after the address words, the port and the sequence, and together
   // they must fit the sixteen words.
   for (U32 i = 0; i < NetInterface::ChallengeKeyCount; i++)
      block[4 + i] = keys[i];
   U32 expected[4];
   netChallengeDigest(block, expected);
   EXPECT_EQ(std::vector<U32>(digest, digest + 4), std::vector<U32>(expected, expected + 4));
   // Independently computed value of the all-zero block.
   U32 zero[16] = {};
   netChallengeDigest(zero, expected);
   EXPECT_EQ(std::vector<U32>(expected, expected + 4),
             (std::vector<U32>{0xd2503747u, 0xf98afbd6u, 0x20198389u, 0xee982c08u}));
}

TEST_F(HandshakeTest, ClosedServerOnlyLogsChallengeRequestsAndClientTimesOut)
{
   server.setAllowsConnections(false);
   std::vector<U32> sendTimes;
   TestConnection* connection = startClient(client);
   (void)connection;
   U32 seen = 0;
   // The limit of 200 steps, 20 seconds on the fake clock, ends the loop even if the time-out
   // never comes.
   for (U32 step = 0; step < 200 && !logged("C requestTimedOut"); step++)
   {
      runTimeouts(100);
      U32 now = countLines("Sending Connect challenge Request");
      // A raised count marks a new send. The time is known to one step of 100 ms; the first
      // request went out before the loop and is stamped after the first step.
      if (now != seen)
      {
         seen = now;
         sendTimes.push_back(FakeNetClock::time());
      }
   }
   EXPECT_TRUE(logged("C requestTimedOut"));
   EXPECT_EQ(countLines("Sending Connect challenge Request"), 5u);
   for (size_t i = 1; i < sendTimes.size(); i++)
      EXPECT_GT(sendTimes[i] - sendTimes[i - 1], 2500u);
   // The closed server still logs each of the five requests, while the check on responses below
   // shows that it answered none.
   EXPECT_EQ(countLines("Got Connect challenge Request from IP:127.0.0.1:5001"), 5u);
   EXPECT_EQ(countLines("Got Connect Request"), 0u);
   EXPECT_EQ(client.getPendingConnectionCount(), 0u);
   EXPECT_TRUE(wire.sentOfType(NetInterface::ConnectChallengeResponse).empty());
}

TEST_F(HandshakeTest, RequestsNamingOtherClassesBuildNothing)
{
   UncreatableTestConnection::constructed = 0;
   // The names cover existing classes that are no usable connection, the base class, a connection
   // class that may not be created, an empty name and an unknown one.
   for (const char* className : {"SimGroup", "GuiCanvas", "NetConnection", "UncreatableTestConnection", "",
                                 "NoSuchClass"})
   {
      fromClient(connectRequest(5, className));
      EXPECT_EQ(serverSide(), nullptr) << className;
   }
   // The class has to be judged before its constructor runs; building it and discarding it
   // afterwards would raise this count.
   EXPECT_EQ(UncreatableTestConnection::constructed, 0u);
   EXPECT_TRUE(wire.history.empty());
}

TEST_F(HandshakeTest, ServerFullRejectsBeforeCreatingAnything)
{
   Con::setVariable("pref::Net::MaxConnections", "1");
   startClient(client);
   wire.pump();
   ASSERT_NE(serverSide(), nullptr);
   // Drops the first client's entries, so the exact comparison below sees only the second attempt.
   TestConnection::log().clear();

   startClient(secondClient);
   wire.pump();
   EXPECT_EQ(NetConnection::lookup(&secondClient.self), nullptr);
   EXPECT_EQ(NetConnection::getServerConnectionCount(), 1u);
   EXPECT_EQ(TestConnection::log(), (std::vector<std::string>{"C rejected CHR_SERVER_FULL"}));
   EXPECT_EQ(secondClient.getPendingConnectionCount(), 0u);
}

TEST_F(HandshakeTest, StaleAndMismatchedPacketsAreIgnored)
{
   // An odd first byte from an address without a connection.
   wire.deliver(client.self, server.self, std::vector<U8>{0x01, 0x02, 0x03});
   // The server has no connection for this address, so the packet is dropped without even a log
   // line.
   EXPECT_TRUE(lines().empty());

   // A challenge response for a connection already awaiting the connect response.
   server.setAllowsConnections(true);
   TestConnection* connection = startClient(client);
   // The handshake is carried by hand, so that the challenge response can be kept and delivered
   // twice.
   Datagram challenge = wire.queue.front();
   wire.queue.pop_front();
   wire.deliver(challenge.from, challenge.to, challenge.bytes);
   Datagram response = wire.queue.front();
   wire.queue.pop_front();
   wire.deliver(response.from, response.to, response.bytes);
   EXPECT_EQ(connection->mConnectionState, U32(NetConnection::AwaitingConnectResponse));
   // Throws away the connect request just sent. The client therefore stays in its waiting state,
   // and the queue shows whether the second response causes another request.
   wire.queue.clear();
   wire.deliver(response.from, response.to, response.bytes);
   EXPECT_EQ(countLines("Sending Connect Request"), 1u);
   EXPECT_TRUE(wire.queue.empty());
}

TEST_F(HandshakeTest, DisconnectNeedsTheConnectSequence)
{
   TestConnection* connection = startClient(client);
   wire.pump();
   SimObjectPtr<NetConnection> serverConnection = serverSide();
   ASSERT_FALSE(serverConnection.isNull());

   U8 buffer[64];
   BitStream stream(buffer, sizeof(buffer));
   stream.writeU8(NetInterface::Disconnect);
   // One off from the real sequence, so knowing the address alone must not be enough to end the
   // connection.
   stream.writeU32(connection->getConnectSequence() + 1);
   stream.writeString("bye");
   fromClient(std::vector<U8>(buffer, buffer + stream.getPosition()));
   EXPECT_FALSE(serverConnection.isNull());

   client.sendDisconnectPacket(connection, "bye");
   wire.pump();
   EXPECT_TRUE(serverConnection.isNull());
   EXPECT_TRUE(logged("S dropped bye"));
   EXPECT_EQ(countLines("Issuing Disconnect packet."), 1u);
}

TEST_F(HandshakeTest, PeerRatesAreClampedToThisSidesLimits)
{
   TestConnection* connection = startClient(client);
   wire.pump();
   NetConnection* serverConnection = serverSide();
   ASSERT_NE(serverConnection, nullptr);

   connection->announceRate(0, 1023);
   // A rate announcement travels inside an ordinary packet, so one has to be sent before the
   // server can react.
   connection->checkPacketSend(true);
   wire.pump();
   // A delay of 0 is raised to 102 and a size of 1023 is cut to 200.
   EXPECT_EQ(serverConnection->getCurrentRate().updateDelay, 102u);
   EXPECT_EQ(serverConnection->getCurrentRate().packetSize, 200u);

   connection->announceRate(500, 150);
   connection->checkPacketSend(true);
   wire.pump();
   // 500 and 150 lie within the limits and are taken unchanged.
   EXPECT_EQ(serverConnection->getCurrentRate().updateDelay, 500u);
   EXPECT_EQ(serverConnection->getCurrentRate().packetSize, 150u);
}

TEST_F(HandshakeTest, SilentPeerIsPingedFifteenTimesThenDropped)
{
   TestConnection* connection = startClient(client);
   wire.pump();
   SimObjectPtr<NetConnection> watched = connection;
   // The server was attached first in SetUp(), so it is the first entry; a changed order there
   // would silence the wrong end.
   wire.ends.erase(wire.ends.begin());  // the server goes silent
   U32 pings = 0;
   for (U32 step = 0; step < 2000 && !watched.isNull(); step++)
   {
      FakeNetClock::time() += 100;
      client.checkTimeouts();
      wire.queue.clear();
      // Counted afresh from the whole history in each step, so the total is not added up twice.
      pings = 0;
      // Small packets from the client with an odd first byte are its pings; the odd byte keeps the
      // handshake messages out of the count.
      for (const Datagram& datagram : wire.history)
         pings += datagram.from.port == ClientPort && datagram.bytes.size() <= 16 && (datagram.bytes[0] & 1);
   }
   EXPECT_TRUE(watched.isNull());
   EXPECT_EQ(pings, 15u);
   EXPECT_TRUE(logged("C timedOut"));
}


TEST_F(HandshakeTest, TimeOutCallbacksMayDeleteAnyConnection)
{
   Interpreter::install();
   struct Case
   {
      const char* deletes;
      const char* script;  // %1 %2 %3: the server's connections in the order the check meets them
   };
   const Case cases[] = {
      {"itself", "%1.delete();"},
      {"the next one", "%2.delete();"},
      {"their group", "WalkHolder.delete();"},
      {"all of them", "%3.delete(); %2.delete(); %1.delete();"},
   };
   const U16 thirdPort = 5003;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.deletes);
      WireInterface third;
      wire.attach(&third, thirdPort);
      std::vector<SimObjectPtr<NetConnection>> clients;
      for (WireInterface* end : {&client, &secondClient, &third})
         clients.emplace_back(startClient(*end));
      wire.pump();
      // The clients fall silent: the server's three connections time out in one check.
      wire.ends.assign(1, &server);
      std::vector<TestConnection*> walked;
      // The scripts delete by position, so the order is taken from the list itself. It also holds
      // the clients' connections, which the interface test leaves out.
      for (NetConnection* walk = NetConnection::getConnectionList(); walk; walk = walk->getNext())
         if (walk->getNetInterface() == &server)
            walked.push_back(static_cast<TestConnection*>(walk));
      ASSERT_EQ(walked.size(), 3u);
      Con::evaluate("new SimGroup(WalkHolder);");
      std::string script = c.script;
      for (U32 i = 0; i < 3; i++)
      {
         static_cast<SimSet*>(Sim::findObject("WalkHolder"))->addObject(walked[i]);
         const std::string mark = "%" + std::to_string(i + 1);
         // Puts the real object id in place of each %1, %2 or %3. An id contains no percent sign,
         // so searching again from the start comes to an end.
         for (size_t at = script.find(mark); at != std::string::npos; at = script.find(mark))
            script.replace(at, mark.size(), walked[i]->getIdString());
      }
      // Only the first connection met runs the script, so the others are deleted while the check
      // is still on its way to them.
      walked[0]->timedOutScript = script;
      // The plain pointers in walked dangle once the script has run; these turn null instead and
      // can be tested.
      std::vector<SimObjectPtr<NetConnection>> held(walked.begin(), walked.end());

      TestConnection::log().clear();
      // Stops at the first step that logs a time-out. The null checks below then prove that this
      // one check removed all three.
      for (U32 step = 0; step < 1000 && TestConnection::log().empty(); step++)
      {
         FakeNetClock::time() += 100;
         server.checkTimeouts();
         wire.queue.clear();
      }
      // No callback for a deleted connection, and none is left for the next check.
      for (const std::string& line : TestConnection::log())
         EXPECT_EQ(line, "S timedOut");
      for (const SimObjectPtr<NetConnection>& connection : held)
         EXPECT_TRUE(connection.isNull());

      // The script that deletes the group has already removed the holder, so it is looked up by
      // name again.
      if (SimObject* holder = Sim::findObject("WalkHolder"))
         holder->deleteObject();
      for (SimObjectPtr<NetConnection>& connection : clients)
         if (!connection.isNull())
            connection->deleteObject();
      // The third interface lives only for this pass, so the wire must forget it before it is
      // destroyed.
      wire.ends = {&server, &client, &secondClient};
      wire.queue.clear();
   }
}

}  // namespace
