// Event queues over a local connection pair: the stream layout, ordered delivery with
// loss, the 126-event window, refusals of malformed or hostile event streams.
#include "netTestSupport.h"
#include "sim/ghostAlwaysObjectEvent.h"
#include "sim/netEvent.h"
#include "math/mathRandom.h"
#include <functional>

namespace {

// Fixture for the event part of a packet. Events that run on the receiving side add their number
// to the shared list TestEvent::processed(), so a test proves order, loss and duplicates by
// comparing that list with the numbers it posted.
class NetEventTest : public LocalPairTest
{
protected:
   void SetUp() override
   {
      LocalPairTest::SetUp();
      // The list and the corruption count are shared by the tests, so both start empty; numbers
      // left from an earlier test would break the exact comparisons.
      TestEvent::processed().clear();
      TestEvent::corrupted() = 0;
   }
   static U32 eventIdBits()
   {
      return AbstractClassRep::getClassIdBitSize(0, AbstractClassRep::ClassTypeEvent);
   }
   static U32 testEventId() { return U32(TestEvent::dynClassRep.getClassId(0)); }
   /// Feeds raw event-stream bits to the server as if they came in a packet.
   void serverReads(BitStream& written)
   {
      BitStream in(written.getBuffer(), S32(written.getPosition()));
      // Clearing the last error first means that an error found after the read came from this
      // stream and not from an earlier case.
      NetConnection::setLastError("%s", "");
      server->eventReadPacket(&in);
   }
   /// Writes one ordered TestEvent entry (explicit sequence) to a raw stream.
   static void writeOrdered(BitStream& out, U32 sequence, U32 number)
   {
      // The first flag announces another entry. The second, false, says that the entry does not
      // continue the previous sequence, so an explicit sequence follows.
      out.writeFlag(true);
      out.writeFlag(false);
      // Sequences travel modulo 128: 127 is written as 127, while 128 would be written as 0.
      out.writeInt(sequence & 0x7F, 7);
      out.writeInt(testEventId(), S32(eventIdBits()));
      TestEvent(number, 1).pack(nullptr, &out);
   }
};

TEST_F(NetEventTest, StreamLayoutOfAPacket)
{
   connect();
   U8 buffer[1500];
   // No events: the two section ends.
   {
      BitStream out(buffer, sizeof(buffer));
      PacketNotify notify;
      client->eventWritePacket(&out, &notify);
      EXPECT_EQ(out.getBitPosition(), 2);
      EXPECT_EQ(buffer[0] & 3, 0);
   }
   // Ordered 0, 1, 2 in one packet: only the first carries its sequence.
   for (U32 i = 0; i < 3; i++)
      ASSERT_TRUE(client->postNetEvent(new TestEvent(i, 1)));
   BitStream out(buffer, sizeof(buffer));
   PacketNotify notify;
   client->eventWritePacket(&out, &notify);
   BitStream in(buffer, S32(out.getPosition()));
   EXPECT_FALSE(in.readFlag());  // no unordered events
   for (U32 i = 0; i < 3; i++)
   {
      EXPECT_TRUE(in.readFlag());
      // Set when the sequence is the previous one plus 1, which saves its seven bits: false for
      // event 0, true for events 1 and 2.
      bool continuous = in.readFlag();
      EXPECT_EQ(continuous, i != 0);
      if (!continuous)
      {
         EXPECT_EQ(in.readInt(7), 0u);
      }
      EXPECT_EQ(U32(in.readClassId(0, AbstractClassRep::ClassTypeEvent)), testEventId());
      TestEvent event;
      event.unpack(nullptr, &in);
      EXPECT_EQ(event.number, i);
   }
   EXPECT_FALSE(in.readFlag());
   EXPECT_TRUE(in.isValid());
   // Equal bit positions show that the reader consumed exactly what was written, with nothing left
   // over.
   EXPECT_EQ(in.getBitPosition(), out.getBitPosition());
   // This packet never went through the connection, so its delivery is reported by hand to settle
   // the events noted in it.
   client->eventPacketReceived(&notify);
}

TEST_F(NetEventTest, LaterEventWaitsForALostEarlierOne)
{
   connect();
   client->postNetEvent(new TestEvent(0, 1));
   client->setSimulatedNetParams(1.0f, 0);
   client->checkPacketSend(true);  // carries event 0, lost
   client->setSimulatedNetParams(0.0f, 0);
   client->postNetEvent(new TestEvent(1, 1));
   client->checkPacketSend(true);  // carries event 1
   // Event 1 has arrived, but running it now would break the order, so it has to wait for event 0.
   EXPECT_TRUE(TestEvent::processed().empty());
   server->checkPacketSend(true);  // the client learns of the loss and requeues 0
   client->checkPacketSend(true);
   EXPECT_EQ(TestEvent::processed(), (std::vector<U32>{0, 1}));
   // Further traffic must not run either event again, although event 0 was sent twice.
   exchange(2);
   EXPECT_EQ(TestEvent::processed().size(), 2u);
}

TEST_F(NetEventTest, AtMost126OrderedEventsPastTheLastDelivered)
{
   connect();
   // Posts sequences 0 to 126. The window admits 0 to 125, so the last one has to stay with the
   // client until something is acknowledged.
   for (U32 i = 0; i < 127; i++)
      client->postNetEvent(new TestEvent(i, 1));
   for (U32 i = 0; i < 5; i++)
      client->checkPacketSend(true);  // the server stays silent: nothing is acknowledged
   EXPECT_EQ(TestEvent::processed().size(), 126u);
   // One more packet without an acknowledgement shows that the limit comes from the window and not
   // from the room in the five packets before.
   client->checkPacketSend(true);
   EXPECT_EQ(TestEvent::processed().size(), 126u);
   exchange();  // the acknowledgement opens the window
   client->checkPacketSend(true);
   ASSERT_EQ(TestEvent::processed().size(), 127u);
   EXPECT_EQ(TestEvent::processed().back(), 126u);
}

TEST_F(NetEventTest, TenThousandOrderedEventsOverThirtyPercentLoss)
{
   connect();
   // A fixed seed repeats the same losses in each run.
   Math::setRandomSeed(4321);
   client->setSimulatedNetParams(0.3f, 0);
   server->setSimulatedNetParams(0.3f, 0);
   U32 posted = 0;
   // The round limit turns a stalled queue into a failed assertion instead of an endless loop.
   // Posting eight events a round, the client has handed over all 10000 after 1250 rounds.
   for (U32 t = 0; t < 200000 && TestEvent::processed().size() < 10000; t++)
   {
      for (U32 i = 0; i < 8 && posted < 10000; i++)
         ASSERT_TRUE(client->postNetEvent(new TestEvent(posted++, 3)));
      // These sends are not forced, so the clock has to move for packets to become due.
      FakeNetClock::time() += 8;
      NetConnection::sendPacketsToServer();
      NetConnection::sendPacketsToClients();
   }
   ASSERT_EQ(TestEvent::processed().size(), 10000u);
   for (U32 i = 0; i < 10000; i++)
      ASSERT_EQ(TestEvent::processed()[i], i);
   EXPECT_EQ(TestEvent::corrupted(), 0u);
   EXPECT_EQ(client->errors + serverTest()->errors, 0u);
   // Guards against an empty success: without real losses the order checks above would prove
   // little.
   EXPECT_GT(client->dropped, 100u);
}

TEST_F(NetEventTest, UnorderedEventsRunAtOnceAndGuaranteedOnesAreResent)
{
   connect();
   client->postNetEvent(new TestEvent(7, 1, NetEvent::Unguaranteed));
   client->postNetEvent(new TestEvent(8, 1, NetEvent::Guaranteed));
   // Both events leave in the one packet that is lost. Only the guaranteed one is queued again
   // once the loss is reported, so 7 never runs.
   client->setSimulatedNetParams(1.0f, 0);
   client->checkPacketSend(true);
   client->setSimulatedNetParams(0.0f, 0);
   exchange(2);
   EXPECT_EQ(TestEvent::processed(), (std::vector<U32>{8}));
}

TEST_F(NetEventTest, OversizedEventsAreRefusedOrWaitForTheirOwnPacket)
{
   connect();
   // The size argument of 1495 gives 1502 bytes in all, so the event is refused when posted rather
   // than blocking the queue later.
   EXPECT_FALSE(client->postNetEvent(new TestEvent(1, 1495)));
   std::string expected = "NetConnection::postNetEvent() - Event TestEvent is too large to send (1502 bytes)!";
   EXPECT_TRUE(printed(expected));

   // The second does not fit behind the first: it is taken back and sent next time.
   ASSERT_TRUE(client->postNetEvent(new TestEvent(2, 300)));
   // The two events need more than 1600 bytes together, yet each passes the size check on its own.
   ASSERT_TRUE(client->postNetEvent(new TestEvent(3, 1300)));
   client->checkPacketSend(true);
   EXPECT_EQ(TestEvent::processed(), (std::vector<U32>{2}));
   client->checkPacketSend(true);
   EXPECT_EQ(TestEvent::processed(), (std::vector<U32>{2, 3}));
   // Taking event 3 back must also undo its partly written bits, or the reader would find damage
   // behind event 2.
   EXPECT_EQ(TestEvent::corrupted(), 0u);
   EXPECT_EQ(serverTest()->errors, 0u);
}

TEST_F(NetEventTest, ConnectionThatDoesNotSendEventsRefusesThem)
{
   connect();
   client->setSendingEvents(false);
   EXPECT_FALSE(client->postNetEvent(new TestEvent(1, 1)));
   // A refused event must not leave a queue note behind.
   EXPECT_EQ(NetEventNote::getLiveCount(), 0u);
}

TEST_F(NetEventTest, MalformedOrderedStreamsAreProtocolErrors)
{
   connect();
   U8 buffer[256];
   struct Case
   {
      const char* what;
      std::function<void(BitStream&)> write;
   };
   const Case cases[] = {
      {"class id equal to the class count",
       [](BitStream& out) {
          out.writeFlag(false);
          out.writeFlag(true);
          out.writeFlag(false);
          out.writeInt(0, 7);
          // Valid ids run from 0 to the count minus 1, so the count itself is the smallest bad id.
          out.writeInt(AbstractClassRep::getClassCount(0, AbstractClassRep::ClassTypeEvent), S32(eventIdBits()));
       }},
      {"sequence 127 ahead",
       [](BitStream& out) {
          out.writeFlag(false);
          // The server expects sequence 0. In seven bits, 127 ahead is the same number as one
          // behind, so it lies outside the window.
          writeOrdered(out, 127, 1);
       }},
   };
   // Neither stream has a closing flag, since reading is expected to stop at the error.
   for (const Case& c : cases)
   {
      BitStream out(buffer, sizeof(buffer));
      c.write(out);
      serverReads(out);
      EXPECT_STREQ(NetConnection::getLastError(), "Invalid packet.") << c.what;
   }
   EXPECT_TRUE(TestEvent::processed().empty());
}

TEST_F(NetEventTest, DuplicateOfAWaitingEventIsDropped)
{
   connect();
   U8 buffer[256];
   BitStream out(buffer, sizeof(buffer));
   out.writeFlag(false);
   // The server still waits for sequence 0, so 1 and 2 go to its wait list and the second copy of
   // 1 has to be discarded.
   writeOrdered(out, 1, 11);
   writeOrdered(out, 1, 11);
   writeOrdered(out, 2, 12);
   out.writeFlag(false);
   serverReads(out);
   // A duplicate is no protocol error; the rest of the stream is still read, which is why 12
   // appears later.
   EXPECT_STREQ(NetConnection::getLastError(), "");
   EXPECT_TRUE(TestEvent::processed().empty());

   BitStream next(buffer, sizeof(buffer));
   next.writeFlag(false);
   writeOrdered(next, 0, 10);
   next.writeFlag(false);
   serverReads(next);
   // Sequence 0 releases the waiting events in order, and 11 runs once.
   EXPECT_EQ(TestEvent::processed(), (std::vector<U32>{10, 11, 12}));
}

TEST_F(NetEventTest, ConnectionDeletedByAnEventStopsReadingSafely)
{
   connect();
   client->postNetEvent(new TestEvent(1, 1, NetEvent::Unguaranteed));
   // Running this event deletes the receiving connection in the middle of its own read. The
   // unordered 2 and the ordered 3 behind it must then stay unrun.
   client->postNetEvent(new TestEvent(TestEvent::DeleteConnection, 1, NetEvent::Unguaranteed));
   client->postNetEvent(new TestEvent(2, 1, NetEvent::Unguaranteed));
   client->postNetEvent(new TestEvent(3, 1));
   client->checkPacketSend(true);
   // The pointer turns null when its object dies, so it can be tested after the deletion.
   EXPECT_TRUE(server.isNull());
   EXPECT_EQ(TestEvent::processed(), (std::vector<U32>{1, TestEvent::DeleteConnection}));

   // The same for an ordered event taken from the wait list.
   TestEvent::processed().clear();
   connect();
   client->postNetEvent(new TestEvent(TestEvent::DeleteConnection, 1));
   client->postNetEvent(new TestEvent(4, 1));
   client->checkPacketSend(true);
   EXPECT_TRUE(server.isNull());
   EXPECT_EQ(TestEvent::processed(), (std::vector<U32>{TestEvent::DeleteConnection}));
}

TEST_F(NetEventTest, ServerOnlyEventFromAClientEndsItsConnectionUnbuilt)
{
   connect();
   // Makes the server's connection delete itself when an error is reported, so a null pointer
   // below proves the refusal.
   serverTest()->deleteOnError = true;
   TestNetObject* object = make<TestNetObject>();
   // Taken after the source object exists, so any increase would come from the server building an
   // object out of the event.
   U32 constructed = TestNetObject::constructed;
   // A hostile client posts what only a server may send.
   client->postNetEvent(new GhostAlwaysObjectEvent(object, 5));
   client->checkPacketSend(true);
   EXPECT_TRUE(server.isNull());
   EXPECT_TRUE(logged("S error Invalid Packet."));
   EXPECT_EQ(TestNetObject::constructed, constructed);
}

}  // namespace
