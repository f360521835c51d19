// The network layer on the loopback interface: UDP packet events, TCP events, address
// texts and the journal hooks.
#include "platform/platformNet.h"
#include "platform/gameInterface.h"
#include "platform/stringTable.h"
#include "host/hostClock.h"
#include "host/hostSockets.h"
#include "host/tempFolder.h"
#include <gtest/gtest.h>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// A copy of what the tests compare, in one shape for several kinds of event. Fields that an event
// does not have are left 0 or empty.
struct Seen
{
   U16 type;
   U32 tag;        ///< socket tag, listening tag or 0
   U32 value;      ///< state, accepted socket
   std::string data;
   NetAddress address;
};

/// Keeps every network event it is given.
class NetGame : public GameInterface
{
public:
   std::vector<Seen> seen;
   // TCP keeps the order of the bytes but not the borders between sends, so the pieces are joined
   // for each socket and compared as a whole.
   std::map<U32, std::string> receivedByTag;
   U32 largestReceive = 0;

   void processPacketReceiveEvent(const PacketReceiveEvent* e) override
   {
      seen.push_back({PacketReceiveEventType, 0, 0, std::string(reinterpret_cast<const char*>(e->data), e->dataSize()),
                      e->sender});
   }
   void processConnectedReceiveEvent(const ConnectedReceiveEvent* e) override
   {
      // Received data goes only into the map, not into seen, which keeps seen short during large
      // transfers.
      receivedByTag[e->tag].append(reinterpret_cast<const char*>(e->data), e->dataSize());
      if (e->dataSize() > largestReceive)
         largestReceive = e->dataSize();
   }
   void processConnectionAcceptEvent(const ConnectionAcceptEvent* e) override
   {
      // The listening socket is stored as the tag and the accepted one as the value, so a test
      // finds the event by its listener and reads the new socket from it.
      seen.push_back({ConnectionAcceptEventType, e->listenTag, e->socket, "", e->peer});
   }
   void processConnectionStateEvent(const ConnectionStateEvent* e) override
   {
      seen.push_back({ConnectionStateEventType, e->tag, e->state, "", {}});
   }

   /// Runs network passes until done() holds; bounded, so a lost event fails the test
   /// instead of hanging it.
   bool pumpUntil(const std::function<bool()>& done)
   {
      // At most 5000 passes with a sleep of 1 ms each, so a failing wait gives up after some five
      // seconds or a little more.
      for (int i = 0; i < 5000; i++)
      {
         // The network posts its events first and processEvents hands them to the methods above,
         // so done() already sees the results of this pass.
         Net::process();
         processEvents();
         if (done())
            return true;
         Host::sleepMilliseconds(1);
      }
      return false;
   }
   // Gives the first match in order of arrival; a value of ~0u matches any value. The result
   // points into seen and may become invalid as soon as another event is added, so it should not
   // be kept across a pump.
   const Seen* find(U16 type, U32 tag, U32 value = ~0u) const
   {
      for (const Seen& s : seen)
         if (s.type == type && s.tag == tag && (value == ~0u || s.value == value))
            return &s;
      return nullptr;
   }
   // A socket that has received nothing reads as an empty string; the lookup adds the entry, which
   // is why the method is not const.
   const std::string& received(U32 tag) { return receivedByTag[tag]; }
};

class NetLayer : public ::testing::Test
{
protected:
   void SetUp() override
   {
      if (!StringTable)
         InternedStringTable::create();
   }
   // Only the UDP port is closed here. The tests close their TCP sockets themselves.
   void TearDown() override { Net::closePort(); }

   /// Opens the game's UDP socket on a free loopback port and returns that port.
   U16 openUdp()
   {
      for (U32 attempt = 0; attempt < 20; attempt++)
      {
         // The ports lie between 41000 and 60999. Process 1000 tries 48000 first, since 7000 is
         // added to 41000, and then 48131. The process id keeps test runs at the same time from
         // starting on the same port.
         U16 port = U16(41000 + (getpid() * 7 + attempt * 131) % 20000);
         if (Net::openPort(port))
            return port;
      }
      // The ASSERT macros cannot be used in a function that returns a value, so the failure is
      // added by hand and 0 is returned.
      ADD_FAILURE() << "no free UDP port";
      return 0;
   }
};

const U8 Loopback[4] = {127, 0, 0, 1};

/// A plain UDP socket on 127.0.0.1 to talk to the game's socket.
struct Peer
{
   Host::SocketHandle socket = Host::socketOpenDatagram();
   Host::SocketAddress address;

   Peer()
   {
      // No port is chosen here; the one the socket really got is read back into address, and the
      // tests expect it as the sender's port.
      Host::SocketAddress any;
      std::memcpy(any.ip, Loopback, 4);
      EXPECT_EQ(Host::socketBind(socket, any), Host::SocketResult::Ok);
      EXPECT_EQ(Host::socketLocalAddress(socket, &address), Host::SocketResult::Ok);
   }
   ~Peer() { Host::socketClose(socket); }
   void sendTo(U16 port, const std::string& bytes)
   {
      Host::SocketAddress to;
      std::memcpy(to.ip, Loopback, 4);
      to.port = port;
      EXPECT_EQ(Host::socketSendTo(socket, to, bytes.data(), U32(bytes.size())), Host::SocketResult::Ok);
   }
};

// The node bytes stay zero; they play no part when IP addresses are compared.
NetAddress loopbackAddress(U16 port)
{
   NetAddress a{};
   a.type = NetAddress::IPAddress;
   std::memcpy(a.netNumber, Loopback, 4);
   a.port = port;
   return a;
}

}  // namespace

TEST_F(NetLayer, LoopbackDatagramArrivesAsPacketEvent)
{
   NetGame game;
   U16 port = openUdp();
   Peer peer;

   peer.sendTo(port, "hello");
   ASSERT_TRUE(game.pumpUntil([&] { return !game.seen.empty(); }));
   ASSERT_EQ(game.seen.size(), 1u);
   EXPECT_EQ(game.seen[0].type, PacketReceiveEventType);
   EXPECT_EQ(game.seen[0].data, "hello");
   // The sender must be the peer's own bound port, not the port the datagram was sent to.
   NetAddress expected = loopbackAddress(peer.address.port);
   EXPECT_TRUE(Net::compareAddresses(&game.seen[0].address, &expected));

   // The game's socket sends to the peer.
   NetAddress to = loopbackAddress(peer.address.port);
   EXPECT_EQ(Net::sendTo(&to, 4, "pong"), NetNoError);
   char buffer[16];
   U32 size = 0;
   Host::SocketAddress from;
   // The receive call does not wait, so it is repeated for up to 3000 tries, 1 ms apart. If
   // nothing comes, size stays 0 and the comparison below fails with an empty string.
   for (int i = 0; i < 3000 && Host::socketReceiveFrom(peer.socket, buffer, sizeof(buffer), &size, &from) !=
                                  Host::SocketResult::Ok;
        i++)
      Host::sleepMilliseconds(1);
   EXPECT_EQ(std::string(buffer, size), "pong");
   // The answer leaves from the opened port itself, so the peer sees the same address it sent to.
   EXPECT_EQ(from.port, port);

   NetAddress ipx{};
   ipx.type = NetAddress::IPXAddress;
   // IPX addresses can be parsed and compared, but sending to one is an error.
   EXPECT_EQ(Net::sendTo(&ipx, 4, "pong"), NetError);
}

TEST_F(NetLayer, OversizedEmptyAndOwnDatagramsAreNotPosted)
{
   NetGame game;
   U16 port = openUdp();
   Peer peer;

   peer.sendTo(port, std::string(2000, 'x'));   // dropped, not cut to 1500 bytes
   peer.sendTo(port, "");
   NetAddress self = loopbackAddress(port);
   // Sending to its own port succeeds; the datagram is dropped on the receiving side.
   EXPECT_EQ(Net::sendTo(&self, 4, "self"), NetNoError);
   peer.sendTo(port, std::string(1500, 'y'));   // the largest datagram that fits
   // Marks the end: datagrams on the loopback keep their order here, so once this one has arrived
   // the earlier ones have been dealt with. Two events in all then prove that the other three were
   // dropped.
   peer.sendTo(port, "last");

   ASSERT_TRUE(game.pumpUntil([&] { return !game.seen.empty() && game.seen.back().data == "last"; }));
   ASSERT_EQ(game.seen.size(), 2u);
   EXPECT_EQ(game.seen[0].data, std::string(1500, 'y'));
}

TEST_F(NetLayer, SendToDuringPlaybackSendsNothing)
{
   NetGame game;
   U16 port = openUdp();
   Peer peer;
   NetAddress to = loopbackAddress(peer.address.port);

   // Playback mode without a journal file is enough here, because no pass runs that would find the
   // journal at its end.
   game.setJournal(GameInterface::JournalPlay, nullptr);
   // Reports success although nothing is sent, so the game behaves as it did while recording.
   EXPECT_EQ(Net::sendTo(&to, 5, "first"), NetNoError);
   game.setJournal(GameInterface::JournalOff, nullptr);
   EXPECT_EQ(Net::sendTo(&to, 6, "second"), NetNoError);

   char buffer[16];
   U32 size = 0;
   Host::SocketAddress from;
   for (int i = 0; i < 3000 && Host::socketReceiveFrom(peer.socket, buffer, sizeof(buffer), &size, &from) !=
                                  Host::SocketResult::Ok;
        i++)
      Host::sleepMilliseconds(1);
   // Had the first datagram gone out, it would have been received before this one.
   EXPECT_EQ(std::string(buffer, size), "second");
   (void)port;
}

TEST_F(NetLayer, TcpPairDeliversAcceptDataAndClose)
{
   NetGame game;
   NetSocket listener = Net::InvalidSocket;
   U16 port = 0;
   // Tries another port until one is free. Other factors than in openUdp give the tests different
   // series of ports.
   for (U32 attempt = 0; attempt < 20 && listener == Net::InvalidSocket; attempt++)
   {
      port = U16(41000 + (getpid() * 11 + attempt * 137) % 20000);
      listener = Net::openListenPort(port);
   }
   ASSERT_NE(listener, Net::InvalidSocket);

   // A second listener on the same port fails instead of returning a dead socket.
   EXPECT_EQ(Net::openListenPort(port), Net::InvalidSocket);

   NetSocket client = Net::openConnectTo(("IP:127.0.0.1:" + std::to_string(port)).c_str());
   ASSERT_NE(client, Net::InvalidSocket);
   // The accept and the connected state may arrive in either order, so the wait is for both.
   ASSERT_TRUE(game.pumpUntil([&] {
      return game.find(ConnectionAcceptEventType, U32(listener)) &&
             game.find(ConnectionStateEventType, U32(client), NetStateConnected);
   }));
   NetSocket server = NetSocket(game.find(ConnectionAcceptEventType, U32(listener))->value);
   NetAddress peer = game.find(ConnectionAcceptEventType, U32(listener))->address;
   EXPECT_EQ(std::memcmp(peer.netNumber, Loopback, 4), 0);
   EXPECT_EQ(peer.type, U32(NetAddress::IPAddress));

   const U8 ping[] = {'p', 'i', 'n', 'g'};
   EXPECT_EQ(Net::sendToSocket(client, ping, 4), NetNoError);
   ASSERT_TRUE(game.pumpUntil([&] { return game.received(U32(server)) == "ping"; }));

   // A send larger than the system takes at once arrives whole and in order, split
   // into records that fit the journal.
   std::string big(4 * 1024 * 1024, 0);
   for (size_t i = 0; i < big.size(); i++)
      big[i] = char('a' + i % 26);
   // Must return before everything is delivered: the client's side is read by the same thread, in
   // the pump below, so a send that waited for the reader would hang. What the system did not take
   // goes out during the later passes.
   EXPECT_EQ(Net::sendToSocket(server, reinterpret_cast<const U8*>(big.data()), S32(big.size())), NetNoError);
   // Waits for at least the full size, so that surplus bytes end the wait and then fail the
   // comparison.
   ASSERT_TRUE(game.pumpUntil([&] { return game.received(U32(client)).size() >= big.size(); }));
   EXPECT_EQ(game.received(U32(client)), big);
   EXPECT_LE(game.largestReceive, Net::MaxReceiveEventData);

   Net::closeConnectTo(client);
   EXPECT_EQ(Net::sendToSocket(client, ping, 4), NetError);   // closed here
   // Sending to a connection the peer closed fails without ending the process (no
   // broken-pipe signal), before and after the close has been seen.
   NetResult result = NetNoError;
   // The first sends may still succeed, because the system learns only after a while that the
   // other end is gone. So it is tried up to 1000 times until the error appears.
   for (int i = 0; i < 1000 && result == NetNoError; i++)
   {
      result = Net::sendToSocket(server, ping, 4);
      Host::sleepMilliseconds(1);
   }
   EXPECT_EQ(result, NetError);
   ASSERT_TRUE(game.pumpUntil([&] { return game.find(ConnectionStateEventType, U32(server), NetStateDisconnected); }));
   EXPECT_EQ(Net::sendToSocket(server, ping, 4), NetError);

   // A socket whose peer has disconnected still has to be closed by its owner.
   Net::closeConnectTo(server);
   Net::closeConnectTo(listener);
}

TEST_F(NetLayer, HostNameIsLookedUpBeforeConnecting)
{
   NetGame game;
   NetSocket listener = Net::InvalidSocket;
   U16 port = 0;
   for (U32 attempt = 0; attempt < 20 && listener == Net::InvalidSocket; attempt++)
   {
      port = U16(41000 + (getpid() * 13 + attempt * 139) % 20000);
      listener = Net::openListenPort(port);
   }
   ASSERT_NE(listener, Net::InvalidSocket);

   NetSocket client = Net::openConnectTo(("localhost:" + std::to_string(port)).c_str());
   ASSERT_NE(client, Net::InvalidSocket);
   ASSERT_TRUE(game.pumpUntil([&] { return game.find(ConnectionStateEventType, U32(client), NetStateConnected); }));
   // The name event comes before the connected event, so it is already in seen and needs no wait
   // of its own.
   const Seen* resolved = game.find(ConnectionStateEventType, U32(client), NetStateNameResolved);
   ASSERT_NE(resolved, nullptr);
   // Both pointers lead into the same vector, so the lower address is the earlier event. No pump
   // may run between the two lookups, since it could move the elements.
   EXPECT_LT(resolved, game.find(ConnectionStateEventType, U32(client), NetStateConnected));

   // The client can be connected before the listener's side has been polled, so the accept needs
   // its own wait.
   ASSERT_TRUE(game.pumpUntil([&] { return game.find(ConnectionAcceptEventType, U32(listener)) != nullptr; }));
   Net::closeConnectTo(NetSocket(game.find(ConnectionAcceptEventType, U32(listener))->value));

   // Nothing listens on the closed port any more: the connect fails, at once or later.
   Net::closeConnectTo(listener);
   NetSocket refused = Net::openConnectTo(("127.0.0.1:" + std::to_string(port)).c_str());
   // Both outcomes are correct: an invalid socket at once, or a valid one that reports the failure
   // later and must then still be closed.
   if (refused != Net::InvalidSocket)
   {
      ASSERT_TRUE(
         game.pumpUntil([&] { return game.find(ConnectionStateEventType, U32(refused), NetStateConnectFailed); }));
      Net::closeConnectTo(refused);
   }
   Net::closeConnectTo(client);
}

TEST_F(NetLayer, ConnectTextsThatCannotConnect)
{
   // 10 characters and 250 digits make 260, more than the 255 an address text may have.
   const std::string tooLong = "127.0.0.1:" + std::string(250, '1');
   // The broadcast and IPX texts are valid addresses, as the address test shows, but a TCP
   // connection cannot be made to them. The rest have a port that is out of range, not a number or
   // zero, no host, too many characters or no text at all.
   const char* texts[] = {"ipx:broadcast",   "IPX:01020304:0A0B0C0D0E0F:5", "broadcast:5000", "ip:BROADCAST",
                          "127.0.0.1:99999", "127.0.0.1:port",              "127.0.0.1:0",    ":5000",
                          tooLong.c_str(),   nullptr};
   for (const char* text : texts)
      EXPECT_EQ(Net::openConnectTo(text), Net::InvalidSocket) << (text ? text : "(null)");
   // Operations on sockets this layer does not own do nothing.
   Net::closeConnectTo(12345);
   EXPECT_EQ(Net::sendToSocket(12345, reinterpret_cast<const U8*>("x"), 1), NetError);
   NetAddress address;
   EXPECT_EQ(Net::accept(12345, &address), Net::InvalidSocket);
}

TEST_F(NetLayer, AddressTexts)
{
   // A text without a port gets 28000. The formatted column shows the one spelling that comes back
   // out: upper-case prefix and hex digits, "Broadcast" for the IP case, and the port always
   // present.
   const struct
   {
      const char* text;
      bool ok;
      U32 type;
      U8 net[4];
      U16 port;
      const char* formatted;
   } cases[] = {
      {"ip:10.0.0.5:7000", true, NetAddress::IPAddress, {10, 0, 0, 5}, 7000, "IP:10.0.0.5:7000"},
      {"10.0.0.5:7000", true, NetAddress::IPAddress, {10, 0, 0, 5}, 7000, "IP:10.0.0.5:7000"},
      {"10.0.0.5", true, NetAddress::IPAddress, {10, 0, 0, 5}, 28000, "IP:10.0.0.5:28000"},
      {"broadcast:5000", true, NetAddress::IPAddress, {255, 255, 255, 255}, 5000, "IP:Broadcast:5000"},
      {"IP:BROADCAST", true, NetAddress::IPAddress, {255, 255, 255, 255}, 28000, "IP:Broadcast:28000"},
      {"localhost:1234", true, NetAddress::IPAddress, {127, 0, 0, 1}, 1234, "IP:127.0.0.1:1234"},
      {"ipx:broadcast", true, NetAddress::IPXAddress, {0, 0, 0, 0}, 28000, "IPX:00000000:FFFFFFFFFFFF:28000"},
      {"IPX:Broadcast:77", true, NetAddress::IPXAddress, {0, 0, 0, 0}, 77, "IPX:00000000:FFFFFFFFFFFF:77"},
      {"IPX:0102030A:0B0C0D0E0F10:99", true, NetAddress::IPXAddress, {1, 2, 3, 10}, 99,
       "IPX:0102030A:0B0C0D0E0F10:99"},
      {"ipx:01020304:0a0b0c0d0e0f", true, NetAddress::IPXAddress, {1, 2, 3, 4}, 28000,
       "IPX:01020304:0A0B0C0D0E0F:28000"},
      {"10.0.0.5:70000", false, 0, {}, 0, nullptr},
      {"10.0.0.5:abc", false, 0, {}, 0, nullptr},
      {"10.0.0.5:", false, 0, {}, 0, nullptr},
      {"10.0.0.5:0", false, 0, {}, 0, nullptr},
      {"", false, 0, {}, 0, nullptr},
      {"ip:", false, 0, {}, 0, nullptr},
      {"ipx:01020304", false, 0, {}, 0, nullptr},
      {"ipx:broadcast:x", false, 0, {}, 0, nullptr},
      {"IPX:0102030A:0B0C0D0E0F10:70000", false, 0, {}, 0, nullptr},
   };
   for (const auto& c : cases)
   {
      NetAddress a;
      // Filled with a pattern first, so a field that the parser forgets to set does not pass as
      // zero by chance.
      std::memset(&a, 0xAB, sizeof(a));
      ASSERT_EQ(Net::stringToAddress(c.text, &a), c.ok) << c.text;
      if (!c.ok)
         continue;
      EXPECT_EQ(a.type, c.type) << c.text;
      // Only the four network bytes are compared here; the node bytes of IPX addresses are covered
      // by the formatted text.
      EXPECT_EQ(std::memcmp(a.netNumber, c.net, 4), 0) << c.text;
      EXPECT_EQ(a.port, c.port) << c.text;
      char text[Net::AddressStringSize];
      Net::addressToString(&a, text);
      EXPECT_STREQ(text, c.formatted) << c.text;
      NetAddress back;
      // The formatted text must parse again and give an equal address, so it can be stored and
      // read back.
      ASSERT_TRUE(Net::stringToAddress(text, &back)) << text;
      EXPECT_TRUE(Net::compareAddresses(&a, &back)) << text;
   }

   // Exactly 256 characters fails; 255 still parses (as far as its port).
   std::string text = "1.2.3.4:" + std::string(247, '0') + "1";
   ASSERT_EQ(text.size(), 256u);
   NetAddress a;
   EXPECT_FALSE(Net::stringToAddress(text.c_str(), &a));
   EXPECT_FALSE(Net::stringToAddress(("ip:" + text).c_str(), &a));
   // Takes out one zero and leaves 255 characters. With "ip:" in front the whole text has 258 and
   // still parses, so the limit applies to what follows the prefix.
   text.erase(8, 1);
   EXPECT_TRUE(Net::stringToAddress(("ip:" + text).c_str(), &a));
   EXPECT_EQ(a.port, 1);
}

// The type is left at its zero value at first, where different node bytes do not matter. The same
// two addresses become unequal once both are IPX. The port counts even when the nodes agree.
TEST(NetAddresses, CompareUsesNodeBytesOnlyForIpx)
{
   NetAddress a{}, b{};
   a.port = b.port = 7;
   a.nodeNumber[0] = 1;
   b.nodeNumber[0] = 2;
   EXPECT_TRUE(Net::compareAddresses(&a, &b));
   a.type = b.type = NetAddress::IPXAddress;
   EXPECT_FALSE(Net::compareAddresses(&a, &b));
   b.nodeNumber[0] = 1;
   EXPECT_TRUE(Net::compareAddresses(&a, &b));
   b.port = 8;
   EXPECT_FALSE(Net::compareAddresses(&a, &b));
}

TEST_F(NetLayer, JournalReplaysSocketResultsWithoutTheNetwork)
{
   TempFolder folder;
   // Declared after the folder and so destroyed before it: the process leaves the folder before it
   // is removed.
   WorkingDirectoryScope inFolder(folder.path());
   std::string path = "net.jrn";
   NetGame game;
   ASSERT_TRUE(game.saveJournal(path.c_str()));
   NetSocket listener = Net::InvalidSocket;
   U16 port = 0;
   for (U32 attempt = 0; attempt < 20 && listener == Net::InvalidSocket; attempt++)
   {
      port = U16(41000 + (getpid() * 17 + attempt * 149) % 20000);
      listener = Net::openListenPort(port);
   }
   ASSERT_NE(listener, Net::InvalidSocket);
   // This socket is not known to the layer, so the send fails, and the failure is recorded as
   // well. Results go into the journal in the order of the calls, which playback below has to
   // repeat exactly.
   NetResult unknownSend = Net::sendToSocket(4321, reinterpret_cast<const U8*>("x"), 1);
   NetSocket client = Net::openConnectTo(("127.0.0.1:" + std::to_string(port)).c_str());
   ASSERT_NE(client, Net::InvalidSocket);

   ASSERT_TRUE(game.playJournal(path.c_str(), false));
   // While playing back the recorded values come back; no socket is opened.
   EXPECT_EQ(Net::openListenPort(port), listener);
   EXPECT_EQ(Net::sendToSocket(4321, reinterpret_cast<const U8*>("x"), 1), unknownSend);
   EXPECT_EQ(Net::openConnectTo(("127.0.0.1:" + std::to_string(port)).c_str()), client);
   // The calls so far have used up the recorded results, but the mode changes only when the next
   // call finds nothing to read.
   EXPECT_EQ(game.getJournalMode(), GameInterface::JournalPlay);
   Net::closeConnectTo(listener);   // nothing during playback
   EXPECT_EQ(Net::openListenPort(port), Net::InvalidSocket);   // the journal has run out
   EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff);

   // The real listener is still open.
   NetAddress address;
   // The client's connection was made while recording and has been waiting at the listener. That
   // it is accepted now also proves that the close during playback did not touch the socket.
   ASSERT_TRUE(game.pumpUntil([&] { return game.find(ConnectionAcceptEventType, U32(listener)) != nullptr; }));
   NetSocket server = NetSocket(game.find(ConnectionAcceptEventType, U32(listener))->value);
   EXPECT_EQ(Net::accept(listener, &address), Net::InvalidSocket);   // already taken by the poll
   Net::closeConnectTo(server);
   Net::closeConnectTo(client);
   Net::closeConnectTo(listener);
}
