/*
 * Drives the server browser without a network or real time. What the browser sends is recorded in
 * net.sent; serve() reads on from there, queues the answers of the matching fake servers and
 * delivers those that are due back through the same interface. run() ties this together by moving
 * the clock, the simulation and the servers in fixed steps. Tests set up servers and preferences
 * first, start a query through the console, call run(), and then read the printed lines and
 * recorded datagrams.
 */
#pragma once
// The server browser in one process: an interface that records what it sends, a hand-
// moved clock, packets built and read byte by byte, and fake game servers and masters
// answering what the browser sends them.
#include "game/net/serverQuery.h"
#include "sim/netClock.h"
#include "sim/netInterface.h"
#include "console/simTestSupport.h"
#include "core/bitStream.h"
#include "platform/platformNet.h"
#include <cstring>
#include <string>
#include <deque>
#include <vector>

struct SentDatagram
{
   NetAddress to;
   std::vector<U8> bytes;
};

class QueryTestInterface : public NetInterface
{
public:
   std::vector<SentDatagram> sent;
   // The way in: packets handed to deliver() reach the browser through here.
   void handleInfoPacket(const NetAddress* address, U8 packetType, BitStream* stream) override
   {
      ServerQuery::handleInfoPacket(address, packetType, stream);
   }
   // The bytes are copied, since the caller's buffer need not outlive the call. Nothing leaves the
   // process.
   void sendDatagram(const NetAddress* to, const U8* bytes, U32 size) override
   {
      sent.push_back({*to, std::vector<U8>(bytes, bytes + size)});
   }
};

/// A datagram built field by field, little-endian, strings in the short form.
struct PacketBuilder
{
   std::vector<U8> bytes;
   // Writes the six-byte header that every packet here starts with: type, flags and the key that
   // ties an answer to its request.
   PacketBuilder(U8 type, U8 flags, U32 key) { u8(type).u8(flags).u32(key); }
   PacketBuilder& u8(U32 v)
   {
      bytes.push_back(U8(v));
      return *this;
   }
   // u8() keeps only the low byte, so 0x1234 is stored as 0x34, 0x12.
   PacketBuilder& u16(U32 v) { return u8(v).u8(v >> 8); }
   PacketBuilder& u32(U32 v) { return u16(v).u16(v >> 16); }
   // The length takes one byte, so text must not exceed 255 characters: 256 would be written as
   // length 0 with the characters still following.
   PacketBuilder& str(const std::string& text)
   {
      u8(U32(text.size()));
      bytes.insert(bytes.end(), text.begin(), text.end());
      return *this;
   }
   PacketBuilder& longStr(const std::string& text)
   {
      u16(U32(text.size()));
      bytes.insert(bytes.end(), text.begin(), text.end());
      return *this;
   }
};

/// Reads a datagram field by field; short strings unless bitStrings is set.
struct PacketReader
{
   // Must stay declared before stream, which is built over this copy; members are initialised in
   // the order of their declaration.
   std::vector<U8> bytes;
   BitStream stream;
   bool bitStrings;
   explicit PacketReader(const std::vector<U8>& data, bool bitStreamStrings = false)
      : bytes(data), stream(bytes.data(), S32(bytes.size())), bitStrings(bitStreamStrings)
   {
   }
   U32 u8()
   {
      // Starts at 0 so that the result is defined even if the read stores nothing. Use valid() to
      // tell a failed read from a real 0.
      U8 v = 0;
      stream.readU8(&v);
      return v;
   }
   U32 u16()
   {
      U16 v = 0;
      stream.readU16(&v);
      return v;
   }
   U32 u32()
   {
      U32 v = 0;
      stream.readU32(&v);
      return v;
   }
   std::string str()
   {
      char text[StreamStringBufferSize];
      // The qualified call goes to the base class's version, bypassing the bit stream's own string
      // format.
      bitStrings ? stream.readString(text) : stream.Stream::readString(text);
      return text;
   }
   std::string longStr()
   {
      U16 length = 0;
      stream.readU16(&length);
      std::string text(length, '\0');
      if (length)
         stream._read(length, text.data());
      return text;
   }
   bool valid() const { return stream.isValid(); }
};

/// A game server the browser can ping and query; it answers with short strings.
struct FakeServer
{
   NetAddress address;
   std::string version = "VER1";
   U32 protocol = 12;
   U32 minimumProtocol = 12;
   U32 gameVersion = 1420;
   std::string name = "Fake";
   std::string gameType = "Race";
   std::string missionType = "Laps";
   std::string missionName = "track.mis";
   U8 status = 1;
   U8 players = 0;
   U8 maxPlayers = 16;
   U8 bots = 0;
   U16 cpu = 1000;
   std::string info = "welcome";
   std::string state = "running";
   bool answersPings = true;
   bool answersInfo = true;
   bool answersBroadcast = false;
   /// Ms between a request and its answer.
   U32 delay = 0;
};

class ServerQueryTest : public SimTest
{
protected:
   QueryTestInterface net;
   NetAddress self = address("IP:127.0.0.1:28500");
   // A deque, because tests hold the references returned by addServer() while adding more servers,
   // and appending to a deque leaves these valid.
   std::deque<FakeServer> servers;
   // Index of the first datagram in net.sent that the servers have not looked at yet.
   size_t served = 0;
   struct Pending
   {
      U32 due;
      NetAddress from;
      std::vector<U8> bytes;
   };
   std::vector<Pending> pending;

   // Static, because the clock source is a plain function pointer with no object to read from.
   static U32& now()
   {
      static U32 sNow = 0;
      return sNow;
   }
   static U32 readClock() { return now(); }

   void SetUp() override
   {
      SimTest::SetUp();
      installScripts();
      now() = 100000;
      NetClock::setSource(&readClock);
      NetInterface::set(&net);
      ServerQuery::reset();
      // Globals outlive a test.
      Con::evaluate("deleteVariables(\"$Pref::*\"); deleteVariables(\"$Server::*\"); deleteVariables(\"$ServerInfo::*\");");
      // statuses() relies on this format: the word "status", a space, then the three values
      // separated by bars.
      Con::evaluate("function onServerQueryStatus(%s, %m, %v) { echo(\"status \" @ %s @ \"|\" @ %m @ \"|\" @ %v); }");
   }

   void TearDown() override
   {
      // The browser is reset while its interface and clock are still in place. Both are then
      // detached, because net is destroyed with the fixture.
      ServerQuery::reset();
      NetInterface::set(nullptr);
      NetClock::setSource(nullptr);
      SimTest::TearDown();
   }

   static NetAddress address(const std::string& text)
   {
      NetAddress result = {};
      EXPECT_TRUE(Net::stringToAddress(text.c_str(), &result)) << text;
      return result;
   }
   static std::string text(const NetAddress& address)
   {
      char buffer[Net::AddressStringSize];
      Net::addressToString(&address, buffer);
      return buffer;
   }

   void deliver(const NetAddress& from, const std::vector<U8>& bytes)
   {
      PacketReceiveEvent event;
      ASSERT_TRUE(event.set(from, bytes.data(), U32(bytes.size())));
      net.processPacketReceiveEvent(&event);
   }

   FakeServer& addServer(U16 port)
   {
      servers.push_back(FakeServer());
      servers.back().address = address("IP:127.0.0.1:" + std::to_string(port));
      return servers.back();
   }

   /// The fake servers answer what was sent to them since the last call.
   void serve()
   {
      for (; served < net.sent.size(); served++)
      {
         SentDatagram datagram = net.sent[served];
         bool broadcast = datagram.to.netNumber[0] == 255;
         for (FakeServer& server : servers)
         {
            // A broadcast reaches the servers that opted in, whatever their port; any other
            // datagram must match the address.
            if (broadcast ? !server.answersBroadcast : !Net::compareAddresses(&datagram.to, &server.address))
               continue;
            PacketReader request(datagram.bytes);
            U32 type = request.u8();
            request.u8();
            U32 key = request.u32();
            if (type == ServerQuery::GamePingRequest && server.answersPings)
               pending.push_back({now() + server.delay, server.address, pingAnswer(server, key)});
            if (type == ServerQuery::GameInfoRequest && server.answersInfo)
               pending.push_back({now() + server.delay, server.address, infoAnswer(server, key)});
         }
      }
      // A datagram that the browser sends in response to a delivery here waits for the next
      // serve() call, since the loop over net.sent is already done.
      for (size_t i = 0; i < pending.size();)
      {
         // The signed difference stays right when the clock wraps. Due at 100064, an answer waits
         // at 100032 (-32) and goes out at 100064 (0).
         if (S32(now() - pending[i].due) >= 0)
         {
            Pending due = pending[i];
            pending.erase(pending.begin() + S32(i));
            deliver(due.from, due.bytes);
            // Erasing moved the next entry to index i, so i must not advance.
            continue;
         }
         i++;
      }
   }

   static std::vector<U8> pingAnswer(const FakeServer& server, U32 key)
   {
      return PacketBuilder(ServerQuery::GamePingResponse, ServerQuery::ShortStringsFlag, key)
         .str(server.version)
         .u32(server.protocol)
         .u32(server.minimumProtocol)
         .u32(server.gameVersion)
         .str(server.name)
         .bytes;
   }
   // The state comes last, so shortening the packet damages that field alone.
   static std::vector<U8> infoAnswer(const FakeServer& server, U32 key)
   {
      return PacketBuilder(ServerQuery::GameInfoResponse, ServerQuery::ShortStringsFlag, key)
         .str(server.gameType)
         .str(server.missionType)
         .str(server.missionName)
         .u8(server.status)
         .u8(server.players)
         .u8(server.maxPlayers)
         .u8(server.bots)
         .u16(server.cpu)
         .str(server.info)
         .longStr(server.state)
         .bytes;
   }

   /// Moves the clock and the simulation on in 32 ms steps, the servers answering.
   void run(U32 ms)
   {
      serve();
      for (U32 passed = 0; passed < ms; passed += 32)
      {
         now() += 32;
         Sim::advanceToTime(Sim::getCurrentTime() + 32);
         serve();
      }
   }

   /// The "status ..." lines printed so far.
   static std::vector<std::string> statuses()
   {
      std::vector<std::string> result;
      for (const std::string& line : lines())
         if (line.rfind("status ", 0) == 0)
            result.push_back(line.substr(7));
      return result;
   }
   static size_t countPrinted(const std::string& text)
   {
      size_t count = 0;
      for (const std::string& line : lines())
         count += line == text;
      return count;
   }
   /// Datagrams sent to address with type (0: any).
   std::vector<SentDatagram> sentTo(const NetAddress& to, U32 type = 0) const
   {
      std::vector<SentDatagram> result;
      for (const SentDatagram& datagram : net.sent)
         if (Net::compareAddresses(&datagram.to, &to) && (!type || datagram.bytes[0] == type))
            result.push_back(datagram);
      return result;
   }
   // The count becomes index + 1, so favourites have to be added in ascending order; a lower index
   // added later would hide the higher ones.
   static void favorite(U32 index, const std::string& name, const NetAddress& address)
   {
      Con::setVariable(("Pref::Client::ServerFavorite" + std::to_string(index)).c_str(),
                       (name + "\t" + text(address)).c_str());
      Con::setIntVariable("Pref::Client::ServerFavoriteCount", S32(index + 1));
   }
};
