#pragma once
// Connection classes, a fake wire between network interfaces and a fake clock for the
// networking tests.
#include "sim/netConnection.h"
#include "sim/netInterface.h"
#include "sim/netClock.h"
#include "sim/netEvent.h"
#include "sim/netObject.h"
#include "console/netStringTable.h"
#include "console/console.h"
#include "console/objects/simManager.h"
#include "core/bitStream.h"
#include "platform/stringTable.h"
#include "platform/platformNet.h"
#include "console/simTestSupport.h"
#include <gtest/gtest.h>
#include <deque>
#include <string>
#include <vector>

/// A connection class a peer may create; it logs its callbacks and numbers the data
/// packets it sends, checking that every one is notified once, in order. Its server
/// side ghosts objects to the client side.
class TestConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   struct Notify : PacketNotify
   {
      U32 number = 0;
   };

   DECLARE_CONOBJECT(TestConnection);
   static std::vector<std::string>& log();

   U32 sent = 0;
   U32 notified = 0;
   U32 delivered = 0;
   U32 dropped = 0;
   U32 outOfOrder = 0;
   U32 received = 0;
   U32 receivedOutOfOrder = 0;
   U32 lastReceived = 0;
   U32 errors = 0;

   bool canRemoteCreate() override { return true; }
   /// Script run (a native entry, as a game's callback runs) when the connection times out.
   std::string timedOutScript;
   void onConnectionTimedOut() override
   {
      record(isRemoved() ? "timedOut when deleted" : "timedOut");
      if (!timedOutScript.empty())
         Con::evaluate(timedOutScript.c_str());
   }
   void onConnectRequestTimedOut() override { record("requestTimedOut"); }
   void onConnectionDropped(const char* reason) override { record(std::string("dropped ") + reason); }
   void onConnectRequestRejected(const char* reason) override { record(std::string("rejected ") + reason); }
   void onConnectionEstablished(bool isInitiator) override
   {
      record(isInitiator ? "established client" : "established server");
      // The server side ghosts to its client, which keeps the ghosts.
      if (isInitiator)
         setGhostTo(true);
      else
      {
         setGhostFrom(true);
         Sim::getClientGroup()->addObject(this);
      }
   }
   void onConnectTerminated(const char* reason) override { record(std::string("terminated ") + reason); }
   /// Whether an error ends the connection (deletes it), as a game connection does.
   bool deleteOnError = false;

   void onConnectionError(const char* text) override
   {
      errors++;
      record(std::string("error ") + text);
      if (deleteOnError)
         deleteObject();
   }
   PacketNotify* allocNotify() override { return new Notify; }
   /// Each packet starts with its number, then the events and ghosts.
   void writePacket(BitStream* stream, PacketNotify* notify) override
   {
      static_cast<Notify*>(notify)->number = ++sent;
      stream->writeU32(sent);
      Parent::writePacket(stream, notify);
   }
   void readPacket(BitStream* stream) override
   {
      U32 number = 0;
      stream->readU32(&number);
      if (number <= lastReceived)
         receivedOutOfOrder++;
      lastReceived = number;
      received++;
      Parent::readPacket(stream);
   }
   void packetReceived(PacketNotify* notify) override
   {
      count(notify, true);
      Parent::packetReceived(notify);
   }
   void packetDropped(PacketNotify* notify) override
   {
      count(notify, false);
      Parent::packetDropped(notify);
   }

   /// Sets the rate this side announces as its current one.
   void announceRate(U32 delay, U32 size)
   {
      mCurRate.updateDelay = delay;
      mCurRate.packetSize = size;
      mCurRate.changed = true;
   }

private:
   void record(const std::string& what) { log().push_back(std::string(isConnectionToServer() ? "C " : "S ") + what); }
   void count(PacketNotify* notify, bool wasDelivered)
   {
      if (static_cast<Notify*>(notify)->number != notified + 1)
         outOfOrder++;
      notified++;
      wasDelivered ? delivered++ : dropped++;
   }
};

/// A connection class no peer may create; counts its constructions.
class UncreatableTestConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   DECLARE_CONOBJECT(UncreatableTestConnection);
   static U32 constructed;
   UncreatableTestConnection() { constructed++; }
   bool canRemoteCreate() override { return true; }
};

/// An event of a given number of payload bytes (each the event's number); its receiver
/// records the number and counts a payload that did not survive.
class TestEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   DECLARE_CONOBJECT(TestEvent);
   static std::vector<U32>& processed();
   static U32& corrupted();
   U32 number = 0;
   U32 size = 1;
   TestEvent() = default;
   TestEvent(U32 n, U32 bytes, U32 guarantee = GuaranteedOrdered) : number(n), size(bytes) { mGuaranteeType = guarantee; }
   void pack(NetConnection*, BitStream* stream) override
   {
      stream->writeU32(number);
      stream->writeInt(size, 11);
      for (U32 i = 0; i < size; i++)
         stream->writeU8(U8(number));
   }
   void unpack(NetConnection*, BitStream* stream) override
   {
      stream->readU32(&number);
      size = stream->readInt(11);
      for (U32 i = 0; i < size; i++)
      {
         U8 byte = 0;
         stream->readU8(&byte);
         if (byte != U8(number))
            corrupted()++;
      }
   }
   /// The event numbered so deletes the connection it arrives on.
   static constexpr U32 DeleteConnection = 0xDEAD0;
   void process(NetConnection* connection) override
   {
      processed().push_back(number);
      if (number == DeleteConnection)
         connection->deleteObject();
   }
};

/// A ghostable object with two state bits; counts its constructions and logs what its
/// ghosts read.
class TestNetObject : public NetObject
{
   typedef NetObject Parent;

public:
   DECLARE_CONOBJECT(TestNetObject);
   static U32 constructed;
   U32 value = 0;
   U32 lastMaskRead = 0;
   TestNetObject()
   {
      constructed++;
      mNetFlags |= Ghostable;
   }
   U32 packUpdate(NetConnection*, U32 mask, BitStream* stream) override
   {
      stream->writeInt(mask & 3, 2);
      if (mask & 1)
         stream->writeU32(value);
      return 0;
   }
   void unpackUpdate(NetConnection*, BitStream* stream) override
   {
      lastMaskRead = stream->readInt(2);
      if (lastMaskRead & 1)
         stream->readU32(&value);
   }
};

/// A scope-always object whose ghost registers only when every file it names exists
/// (through the resource manager, so that missing ones are recorded for download).
class NeedsFilesObject : public NetObject
{
   typedef NetObject Parent;

public:
   DECLARE_CONOBJECT(NeedsFilesObject);
   std::vector<std::string> paths;
   NeedsFilesObject() { mNetFlags |= Ghostable | ScopeAlways; }
   U32 packUpdate(NetConnection*, U32, BitStream* stream) override
   {
      stream->writeInt(U32(paths.size()), 6);
      for (const std::string& path : paths)
         stream->writeString(path.c_str());
      return 0;
   }
   void unpackUpdate(NetConnection*, BitStream* stream) override
   {
      paths.resize(stream->readInt(6));
      for (std::string& path : paths)
      {
         char text[256];
         stream->readString(text);
         path = text;
      }
   }
   bool onAdd() override;
};

/// The network clock, moved by hand.
struct FakeNetClock
{
   static U32& time()
   {
      static U32 sTime = 0;
      return sTime;
   }
   static U32 read() { return time(); }
};

/// Datagrams between interfaces of one process, delivered when pumped.
class FakeWire;

class WireInterface : public NetInterface
{
public:
   NetAddress self;
   FakeWire* wire = nullptr;
   void sendDatagram(const NetAddress* to, const U8* bytes, U32 size) override;
};

struct Datagram
{
   NetAddress from;
   NetAddress to;
   std::vector<U8> bytes;
};

class FakeWire
{
public:
   std::deque<Datagram> queue;
   std::vector<Datagram> history;
   std::vector<WireInterface*> ends;

   void attach(WireInterface* end, U16 port)
   {
      end->self = address(port);
      end->wire = this;
      ends.push_back(end);
   }
   static NetAddress address(U16 port)
   {
      NetAddress result;
      std::string text = "IP:127.0.0.1:" + std::to_string(port);
      EXPECT_TRUE(Net::stringToAddress(text.c_str(), &result));
      return result;
   }
   /// Delivers one datagram as a packet event from from to the interface at to.
   void deliver(const NetAddress& from, const NetAddress& to, const std::vector<U8>& bytes)
   {
      for (WireInterface* end : ends)
      {
         if (Net::compareAddresses(&end->self, &to))
         {
            PacketReceiveEvent event;
            event.set(from, bytes.data(), U32(bytes.size()));
            end->processPacketReceiveEvent(&event);
            return;
         }
      }
   }
   /// Delivers everything queued, including what the deliveries send.
   void pump()
   {
      for (U32 guard = 0; !queue.empty() && guard < 10000; guard++)
      {
         Datagram datagram = queue.front();
         queue.pop_front();
         deliver(datagram.from, datagram.to, datagram.bytes);
      }
   }
   /// Datagrams sent so far whose first byte is type.
   std::vector<Datagram> sentOfType(U8 type) const
   {
      std::vector<Datagram> result;
      for (const Datagram& datagram : history)
         if (!datagram.bytes.empty() && datagram.bytes[0] == type)
            result.push_back(datagram);
      return result;
   }
};

inline void WireInterface::sendDatagram(const NetAddress* to, const U8* bytes, U32 size)
{
   Datagram datagram{self, *to, std::vector<U8>(bytes, bytes + size)};
   wire->history.push_back(datagram);
   wire->queue.push_back(datagram);
}

/// A running simulation and console with the network variables bound, the fake clock
/// installed and console lines collected.
class NetTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      NetStringTable::create();
      NetConnection::consoleInit();
      NetConnection::sPacketRateToServer = 32;
      NetConnection::sPacketRateToClient = 10;
      NetConnection::sPacketSize = 200;
      FakeNetClock::time() = 100000;
      NetClock::setSource(&FakeNetClock::read);
      TestConnection::log().clear();
   }

   void TearDown() override
   {
      SimTest::TearDown();
      NetStringTable::destroy();
      NetClock::setSource(nullptr);
      NetInterface::set(nullptr);
   }

   static U32 countLines(const std::string& text)
   {
      U32 count = 0;
      for (const std::string& line : lines())
         count += line == text;
      return count;
   }
   static bool logged(const std::string& text)
   {
      for (const std::string& line : TestConnection::log())
         if (line == text)
            return true;
      return false;
   }
   /// A registered TestConnection filed in "RootGroup".
   static TestConnection* makeConnection()
   {
      TestConnection* connection = new TestConnection;
      EXPECT_TRUE(connection->registerObject());
      Sim::getRootGroup()->addObject(connection);
      return connection;
   }
};

/// A client TestConnection paired with its server in this process (connectLocal).
class LocalPairTest : public NetTest
{
protected:
   TestConnection* client = nullptr;
   SimObjectPtr<NetConnection> server;

   void connect()
   {
      client = makeConnection();
      ASSERT_STREQ(client->connectLocal(), "");
      server = client->getRemoteConnection();
      ASSERT_FALSE(server.isNull());
   }
   TestConnection* serverTest() { return static_cast<TestConnection*>(server.getObject()); }
   /// Each side sends a packet, rounds times (the server first).
   void exchange(U32 rounds = 1)
   {
      for (U32 i = 0; i < rounds; i++)
      {
         if (!server.isNull())
            server->checkPacketSend(true);
         if (!server.isNull())
            client->checkPacketSend(true);
      }
   }
};
