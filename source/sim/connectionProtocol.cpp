/*
 * Keeps the send and receive state of one connection and turns it into packet headers.
 * buildSendPacketHeader numbers data packets and reports what was received; processRawPacket
 * checks an incoming header, passes the peer's acknowledgements to handleNotify and new payload to
 * handlePacket. Both directions meet in mLastSeqRecvdAtSend, which remembers what each sent data
 * packet acknowledged, so that its confirmation lets later masks shrink.
 */
#include "sim/connectionProtocol.h"
#include "core/bitStream.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "platform/platformString.h"
#include <cstdarg>
#include <cstring>

namespace NetStats {
S32 bitsSent = 0;
S32 bitsReceived = 0;
S32 ghostUpdates = 0;
}  // namespace NetStats

namespace {

ConnectionProtocol::Logging sLogging = ConnectionProtocol::LogNotes;

const char* const sPacketTypeNames[] = {"DataPacket", "PingPacket", "AckPacket"};

/// A 9-bit sequence taken with the upper bits of reference, moved past it when below.
U32 unwrapSequence(U32 sequence9, U32 reference)
{
   // With reference 510, a received 3 is below it and becomes 515. A late 509 becomes 1021, far
   // enough ahead to fail the window test in processRawPacket.
   U32 full = (reference & ~ConnectionProtocol::SequenceMask) | sequence9;
   if (full < reference)
      full += ConnectionProtocol::SequenceMask + 1;
   return full;
}

}  // namespace

ConnectionProtocol::ConnectionProtocol()
{
   // All counters start at zero and the send counter rises before use, so the first data packet is
   // number 1 and counts as new to a fresh peer.
   std::memset(mLastSeqRecvdAtSend, 0, sizeof(mLastSeqRecvdAtSend));
   mLastSeqRecvd = 0;
   mHighestAckedSeq = 0;
   mLastSendSeq = 0;
   mAckMask = 0;
   mConnectSequence = 0;
   mLastRecvAckAck = 0;
   mConnectionEstablished = false;
}

void ConnectionProtocol::setLogging(Logging logging) { sLogging = logging; }
bool ConnectionProtocol::isLogging() { return sLogging == LogAll; }

void ConnectionProtocol::note(const char* fmt, ...)
{
   if (sLogging == LogNothing)
      return;
   va_list args;
   va_start(args, fmt);
   LogSink::printAtLevel(ConsoleLevelNormal, ConsoleTypeGeneral, fmt, args);
   va_end(args);
}

// ---- Sending ------------------------------------------------------------------------

void ConnectionProtocol::buildSendPacketHeader(PacketType type, BitStream* stream)
{
   // Pings and acknowledgements repeat the last data sequence instead of taking one, so they cause
   // no handleNotify of their own.
   if (type == DataPacket)
      mLastSendSeq++;

   // Enough whole bytes to cover the sequences whose acknowledgement the peer may not have: 9
   // outstanding give (9 + 7) >> 3 = 2 bytes, none give 0.
   U32 ackByteCount = (mLastSeqRecvd - mLastRecvAckAck + 7) >> 3;
   if (ackByteCount > MaxAckByteCount)
      ackByteCount = MaxAckByteCount;

   stream->writeFlag(true);
   stream->writeInt(mConnectSequence & 1, 1);
   stream->writeInt(mLastSendSeq & SequenceMask, SequenceBits);
   stream->writeInt(mLastSeqRecvd & SequenceMask, SequenceBits);
   stream->writeInt(U32(type), 2);
   stream->writeInt(ackByteCount, 3);
   // Four bytes send the mask as it is, because shifting a 32-bit value by 32 is undefined.
   if (ackByteCount)
      stream->writeInt(ackByteCount == 4 ? mAckMask : mAckMask & ((1u << (ackByteCount * 8)) - 1),
                       S32(ackByteCount * 8));

   if (sLogging == LogAll)
      Con::printf("build hdr %d %d", mLastSendSeq, U32(type));

   if (type == DataPacket)
      mLastSeqRecvdAtSend[mLastSendSeq % WindowSize] = mLastSeqRecvd;
}

void ConnectionProtocol::sendControlPacket(PacketType type)
{
   U8 buffer[ControlPacketSize];
   BitStream stream(buffer, ControlPacketSize);
   buildSendPacketHeader(type, &stream);
   if (sLogging == LogAll)
      Con::printf(type == PingPacket ? "send ping %d" : "send ack %d", mLastSendSeq);
   sendPacket(&stream);
}

void ConnectionProtocol::sendPingPacket() { sendControlPacket(PingPacket); }
void ConnectionProtocol::sendAckPacket() { sendControlPacket(AckPacket); }

// ---- Receiving ----------------------------------------------------------------------

U32 ConnectionProtocol::readConnectSequenceBit(BitStream* stream)
{
   stream->readFlag();
   return stream->readInt(1);
}

void ConnectionProtocol::processRawPacket(BitStream* stream)
{
   NetStats::bitsReceived = S32(stream->getReadLimit() >> 3);

   U32 connectSeqBit = readConnectSequenceBit(stream);
   U32 sequence9 = stream->readInt(SequenceBits);
   U32 ack9 = stream->readInt(SequenceBits);
   U32 packetType = stream->readInt(2);
   U32 ackByteCount = stream->readInt(3);

   // Three bits can hold a count up to 7, so the limit is tested before that many mask bytes are
   // read.
   if (connectSeqBit != (mConnectSequence & 1) || ackByteCount > MaxAckByteCount ||
       packetType >= InvalidPacketType)
      return;

   U32 ackMask = ackByteCount ? stream->readInt(S32(ackByteCount * 8)) : 0;
   if (!stream->isValid())
      return;

   U32 sequence = unwrapSequence(sequence9, mLastSeqRecvd);
   if (sequence > mLastSeqRecvd + (WindowSize - 1))
      return;

   // An acknowledgement older than one already handled wraps upward and fails the next test: with
   // 40 handled and 50 sent, 39 becomes 551.
   U32 highestAck = unwrapSequence(ack9, mHighestAckedSeq);
   if (highestAck > mLastSendSeq)
      return;

   if (sLogging == LogAll)
   {
      for (U32 i = mLastSeqRecvd + 1; i < sequence; i++)
         Con::printf("Not recv %d", i);
      Con::printf("Recv %d %s", sequence, sPacketTypeNames[packetType]);
   }

   // Below the window check the shift is at most 31.
   mAckMask <<= sequence - mLastSeqRecvd;
   // Bit 0 stands for the newest sequence, and the shift left a 0 for each number skipped.
   if (packetType == DataPacket)
      mAckMask |= 1;

   // Each newly covered sequence gets one handleNotify, in send order. With 9 handled, highestAck
   // 12 and mask binary 101, packets 10 and 12 were delivered and 11 was lost.
   for (U32 i = mHighestAckedSeq + 1; i <= highestAck; i++)
   {
      // A packet further back than the mask reaches was not acknowledged.
      U32 bit = highestAck - i;
      bool delivered = bit < 32 && (ackMask & (1u << bit)) != 0;
      handleNotify(delivered);
      if (sLogging == LogAll)
         Con::printf("Ack %d %d", i, delivered);
      if (delivered)
      {
         // Packet i carried our acknowledgement up to this sequence, so the peer has it and later
         // masks need not repeat it.
         mLastRecvAckAck = mLastSeqRecvdAtSend[i % WindowSize];
         if (!mConnectionEstablished)
         {
            mConnectionEstablished = true;
            handleConnectionEstablished();
         }
      }
   }

   // Sequences further back no longer fit the 32-bit mask, so they stop counting as outstanding.
   if (sequence - mLastRecvAckAck > WindowSize)
      mLastRecvAckAck = sequence - WindowSize;

   mHighestAckedSeq = highestAck;

   // The new sequence is in place before the answer to a ping, so that the answer
   // acknowledges it, and before the payload is handled: a handler may end the
   // connection, so nothing touches the object after it.
   bool deliver = packetType == DataPacket && sequence != mLastSeqRecvd;
   mLastSeqRecvd = sequence;

   if (packetType == PingPacket)
      sendAckPacket();

   keepAlive();

   if (deliver)
      handlePacket(stream);
}

// ---- Recording ----------------------------------------------------------------------

void ConnectionProtocol::writeDemoStartBlock(Stream* stream)
{
   // readDemoStartBlock reads the same fields in this order, 153 bytes in all; change both
   // together.
   for (U32 i = 0; i < WindowSize; i++)
      stream->writeU32(mLastSeqRecvdAtSend[i]);
   stream->writeU32(mLastSeqRecvd);
   stream->writeU32(mHighestAckedSeq);
   stream->writeU32(mLastSendSeq);
   stream->writeU32(mAckMask);
   stream->writeU32(mConnectSequence);
   stream->writeU32(mLastRecvAckAck);
   stream->writeU8(mConnectionEstablished ? 1 : 0);
}

bool ConnectionProtocol::readDemoStartBlock(Stream* stream)
{
   for (U32 i = 0; i < WindowSize; i++)
      stream->readU32(&mLastSeqRecvdAtSend[i]);
   stream->readU32(&mLastSeqRecvd);
   stream->readU32(&mHighestAckedSeq);
   stream->readU32(&mLastSendSeq);
   stream->readU32(&mAckMask);
   stream->readU32(&mConnectSequence);
   stream->readU32(&mLastRecvAckAck);
   U8 established = 0;
   stream->readU8(&established);
   mConnectionEstablished = established != 0;
   return true;
}

ConsoleFunction(KNetSetLogging, void, 2, 2, "(bool enabled)")
{
   // False silences the notes too, and this function cannot restore the starting mode LogNotes.
   ConnectionProtocol::setLogging(strToBool(argv[1]) ? ConnectionProtocol::LogAll : ConnectionProtocol::LogNothing);
}
