// The packet layer on its own: two protocol objects wired to each other in memory.
#include "sim/connectionProtocol.h"
#include "core/bitStream.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>

namespace {

typedef std::vector<U8> Bytes;

// Stands for one end of a link. sendPacket calls the peer's receive directly, so delivery, the
// peer's callbacks and the reply it may send all finish before the sending call returns. The
// overrides just count or record, and the tests read those counters.
class PairedProtocol : public ConnectionProtocol
{
public:
   PairedProtocol* peer = nullptr;
   bool hold = false;             // keep sent packets instead of delivering them
   // Packets kept while hold is set, oldest first. A test can deliver one later, deliver it twice
   // or leave it out to stand for a loss.
   std::vector<Bytes> held;
   std::vector<bool> notifies;
   std::vector<U32> payloads;
   U32 keepAlives = 0;
   U32 established = 0;
   U32 controlPacketsSent = 0;

   void sendPacket(BitStream* stream) override
   {
      // The bytes are copied because the stream lies over a buffer on the sender's stack, which is
      // gone by the time a held packet is used.
      Bytes bytes(stream->getBuffer(), stream->getBuffer() + stream->getPosition());
      // A control packet is recognised by the size of its stream, not by its header. The 64-byte
      // buffer in sendData must therefore differ from ControlPacketSize.
      if (stream->getStreamSize() == ControlPacketSize)
         controlPacketsSent++;
      // With neither hold nor a peer the packet vanishes, so a lone receiver can answer without a
      // partner.
      if (hold)
         held.push_back(bytes);
      else if (peer)
         peer->receive(bytes);
   }
   void keepAlive() override { keepAlives++; }
   void handleConnectionEstablished() override { established++; }
   void handleNotify(bool received) override { notifies.push_back(received); }
   void handlePacket(BitStream* stream) override { payloads.push_back(stream->readInt(16)); }

   // The value travels in 16 bits, so it must stay below 65536 to be read back unchanged by
   // handlePacket.
   void sendData(U32 value)
   {
      U8 buffer[64];
      BitStream stream(buffer, sizeof(buffer));
      buildSendPacketHeader(DataPacket, &stream);
      stream.writeInt(value, 16);
      sendPacket(&stream);
   }
   // Taking the bytes by value gives the stream its own writable buffer and leaves the caller's
   // held copy untouched for another delivery.
   void receive(Bytes bytes)
   {
      BitStream stream(bytes.data(), S32(bytes.size()));
      processRawPacket(&stream);
   }
};

struct Pair
{
   // Each side points at the other member of the same object, so a copied Pair would still be
   // wired to the original.
   PairedProtocol a, b;
   Pair()
   {
      a.peer = &b;
      b.peer = &a;
   }
};

/// A header written field by field.
Bytes craftHeader(U32 connectBit, U32 sequence, U32 ack, U32 type, U32 ackBytes, U32 mask = 0)
{
   // The fixed part is 1 + 1 + 9 + 9 + 2 + 3 = 25 bits. The largest case here, 7 mask bytes and
   // the payload, takes 25 + 56 + 16 = 97 bits, or 13 bytes.
   U8 buffer[16] = {};
   BitStream stream(buffer, sizeof(buffer));
   stream.writeFlag(true);
   stream.writeInt(connectBit, 1);
   stream.writeInt(sequence, 9);
   stream.writeInt(ack, 9);
   stream.writeInt(type, 2);
   stream.writeInt(ackBytes, 3);
   // The mask fills the first byte and the others are zero, so it can describe at most eight
   // packets.
   for (U32 i = 0; i < ackBytes; i++)
      stream.writeInt(i == 0 ? mask : 0, 8);
   stream.writeInt(0xABCD, 16);
   return Bytes(buffer, buffer + stream.getPosition());
}

TEST(ConnectionProtocol, DataIsDeliveredAndNotifiedInSendOrder)
{
   Pair pair;
   pair.a.sendData(1);
   pair.a.sendData(2);
   pair.a.sendData(3);
   EXPECT_EQ(pair.b.payloads, (std::vector<U32>{1, 2, 3}));
   // Receiving is not enough: a has sent three packets but heard nothing back, so it is not
   // established until b's acknowledgement arrives.
   EXPECT_EQ(pair.a.established, 0u);
   pair.b.sendAckPacket();
   EXPECT_EQ(pair.a.notifies, (std::vector<bool>{true, true, true}));
   EXPECT_EQ(pair.a.established, 1u);
   EXPECT_TRUE(pair.a.isEstablished());
   // Once and only once per packet.
   pair.b.sendAckPacket();
   EXPECT_EQ(pair.a.notifies.size(), 3u);
}

TEST(ConnectionProtocol, LostPacketIsReportedWhenOvertaken)
{
   Pair pair;
   pair.a.sendData(1);
   pair.a.hold = true;
   pair.a.sendData(2);
   pair.a.hold = false;
   pair.a.sendData(3);
   EXPECT_EQ(pair.b.payloads, (std::vector<U32>{1, 3}));
   // Data packets acknowledge too. The header of this one tells a that 1 and 3 arrived and 2 did
   // not, which gives the false in the middle.
   pair.b.sendData(9);
   EXPECT_EQ(pair.a.notifies, (std::vector<bool>{true, false, true}));
}

TEST(ConnectionProtocol, DuplicateUpdatesAcknowledgementsButIsNotDeliveredAgain)
{
   Pair pair;
   pair.a.hold = true;
   pair.a.sendData(7);
   pair.b.receive(pair.a.held[0]);
   pair.b.receive(pair.a.held[0]);
   EXPECT_EQ(pair.b.payloads, (std::vector<U32>{7}));
   EXPECT_EQ(pair.b.keepAlives, 2u);
}

TEST(ConnectionProtocol, WindowAccepts31AheadAndDrops32Ahead)
{
   for (U32 ahead : {31u, 32u})
   {
      Pair pair;
      pair.a.hold = true;
      for (U32 i = 1; i <= ahead; i++)
         pair.a.sendData(i);
      // The last held packet has the sequence number `ahead`, while b has received nothing and
      // stands at 0. The earlier ones are never delivered, so the jump is exactly 31 or 32.
      pair.b.receive(pair.a.held.back());
      if (ahead == 31)
      {
         EXPECT_EQ(pair.b.payloads, (std::vector<U32>{31}));
         EXPECT_EQ(pair.b.getLastReceivedSequence(), 31u);
         EXPECT_EQ(pair.b.keepAlives, 1u);
      }
      else
      {
         EXPECT_TRUE(pair.b.payloads.empty());
         EXPECT_EQ(pair.b.getLastReceivedSequence(), 0u);
         EXPECT_EQ(pair.b.keepAlives, 0u);
      }
   }
}

TEST(ConnectionProtocol, PingIsAnsweredEvenWhenItAcknowledgesNothingNew)
{
   Pair pair;
   pair.a.sendPingPacket();
   EXPECT_EQ(pair.b.controlPacketsSent, 1u);  // the acknowledgement
   EXPECT_EQ(pair.a.keepAlives, 1u);
   EXPECT_TRUE(pair.a.notifies.empty());
   EXPECT_TRUE(pair.b.payloads.empty());
   EXPECT_EQ(pair.a.getLastSendSequence(), 0u);  // pings take no sequence
}

TEST(ConnectionProtocol, SequencesWrapFrom511To0WithoutABreak)
{
   Pair pair;
   // Sequences take 9 bits on the wire, so 1100 packets pass 511 twice (1100 = 2 * 512 + 76). The
   // counter read at the end is still 1100, not 76.
   for (U32 i = 1; i <= 1100; i++)
   {
      pair.a.sendData(i & 0xFFFF);
      // b's packets carry the acknowledgements that keep a's unacknowledged run short. There are
      // 1100 / 5 = 220 of them.
      if (i % 5 == 0)
         pair.b.sendData(i);
   }
   pair.b.sendAckPacket();
   ASSERT_EQ(pair.b.payloads.size(), 1100u);
   for (U32 i = 0; i < 1100; i++)
      ASSERT_EQ(pair.b.payloads[i], i + 1);
   EXPECT_EQ(pair.a.notifies.size(), 1100u);
   EXPECT_EQ(std::count(pair.a.notifies.begin(), pair.a.notifies.end(), true), 1100);
   EXPECT_EQ(pair.a.payloads.size(), 220u);
   EXPECT_EQ(pair.b.getLastReceivedSequence(), 1100u);
}

TEST(ConnectionProtocol, MalformedHeadersAreDroppedWithoutStateChange)
{
   struct Case
   {
      const char* what;
      Bytes bytes;
   };
   // The last call in this test shows a header that passes. The first five cases spoil one field
   // of such a header, the sixth acknowledges sequence 1 to a receiver that has sent nothing, and
   // the last has 8 bits where the header needs 25.
   const Case cases[] = {
      {"ack byte count 5", craftHeader(0, 1, 0, 0, 5)},
      {"ack byte count 6", craftHeader(0, 1, 0, 0, 6)},
      {"ack byte count 7", craftHeader(0, 1, 0, 0, 7)},
      {"type 3", craftHeader(0, 1, 0, 3, 0)},
      {"wrong connect bit", craftHeader(1, 1, 0, 0, 0)},
      {"ack of a packet never sent", craftHeader(0, 1, 1, 0, 1, 1)},
      {"cut short", Bytes{0x01}},
   };
   for (const Case& c : cases)
   {
      // A new receiver for each case keeps the expected values at zero, whatever the case before
      // it did.
      PairedProtocol receiver;
      receiver.receive(c.bytes);
      EXPECT_TRUE(receiver.payloads.empty()) << c.what;
      EXPECT_EQ(receiver.keepAlives, 0u) << c.what;
      EXPECT_EQ(receiver.getLastReceivedSequence(), 0u) << c.what;
   }
   // The same header with a byte count of 4 is accepted.
   PairedProtocol receiver;
   receiver.receive(craftHeader(0, 1, 0, 0, 4));
   EXPECT_EQ(receiver.payloads, (std::vector<U32>{0xABCD}));
}

TEST(ConnectionProtocol, AcknowledgementMaskNeverNeedsMoreThanFourBytes)
{
   Pair pair;
   pair.b.hold = true;  // b's packets never reach a, so a never learns what b saw acknowledged
   for (U32 i = 1; i <= 100; i++)
      pair.a.sendData(i);
   pair.b.hold = false;
   pair.b.hold = true;
   pair.b.sendData(1);
   // Header: 25 bits plus at most 32 mask bits, plus the 16-bit payload.
   EXPECT_LE(pair.b.held.back().size(), size_t((25 + 32 + 16 + 7) / 8));
   pair.b.hold = false;
   pair.a.receive(pair.b.held.back());
   EXPECT_EQ(pair.a.payloads, (std::vector<U32>{1}));
}

}  // namespace
