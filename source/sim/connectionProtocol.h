#pragma once
// The packet layer of a connection: the header in front of every datagram, 9-bit
// sequence numbers, a 32-packet receive window, acknowledgement masks and delivery
// notifications in send order. It never resends anything itself.
#include "platform/types.h"

class BitStream;
class Stream;

class ConnectionProtocol
{
public:
   enum PacketType : U32
   {
      DataPacket = 0,
      PingPacket = 1,
      AckPacket = 2,
      InvalidPacketType = 3,
   };

   static const U32 SequenceBits = 9;
   static const U32 SequenceMask = (1u << SequenceBits) - 1;
   /// Packets a received sequence may lie ahead of the last one, plus one.
   static const U32 WindowSize = 32;
   static const U32 MaxAckByteCount = 4;
   /// Size of the stream of a ping or acknowledgement packet.
   static const U32 ControlPacketSize = 16;

   ConnectionProtocol();
   virtual ~ConnectionProtocol() = default;

   /// The protocol state, for the recording and replay of a connection.
   virtual void writeDemoStartBlock(Stream* stream);
   virtual bool readDemoStartBlock(Stream* stream);
   /// Handles one received connection datagram; malformed or stale ones are dropped
   /// silently, leaving the state alone.
   virtual void processRawPacket(BitStream* stream);
   /// Transmits the stream's bytes to the peer.
   virtual void sendPacket(BitStream* stream) = 0;
   /// The peer was heard from.
   virtual void keepAlive() = 0;
   /// The first sent packet was acknowledged.
   virtual void handleConnectionEstablished() = 0;
   /// The oldest outstanding data packet arrived (true) or was lost (false).
   virtual void handleNotify(bool received) = 0;
   /// The payload of a newly received data packet, positioned after the header.
   virtual void handlePacket(BitStream* stream) = 0;

   /// Writes a header of type; a data packet takes the next send sequence.
   void buildSendPacketHeader(PacketType type, BitStream* stream);
   /// Reads the start of a received header: the low bit of the sender's connect sequence.
   static U32 readConnectSequenceBit(BitStream* stream);
   void sendPingPacket();
   void sendAckPacket();

   U32 getConnectSequence() const { return mConnectSequence; }
   void setConnectSequence(U32 sequence) { mConnectSequence = sequence; }
   bool isEstablished() const { return mConnectionEstablished; }
   U32 getLastSendSequence() const { return mLastSendSeq; }
   U32 getHighestAckedSequence() const { return mHighestAckedSeq; }
   U32 getLastReceivedSequence() const { return mLastSeqRecvd; }

   /// What the network prints: its notes alone (at start), the notes and the packet
   /// trace ("KNetSetLogging(true)"), or neither ("KNetSetLogging(false)").
   enum Logging
   {
      LogNotes,
      LogAll,
      LogNothing
   };
   static void setLogging(Logging logging);
   static bool isLogging();
   /// Prints a network note (a handshake step, a connection's change, a download)
   /// unless logging was switched off.
   static void note(const char* fmt, ...) ENGINE_PRINTF(1, 2);

protected:
   /// A ping or acknowledgement: the header alone.
   void sendControlPacket(PacketType type);

   U32 mLastSeqRecvdAtSend[WindowSize];
   U32 mLastSeqRecvd;
   U32 mHighestAckedSeq;
   U32 mLastSendSeq;
   U32 mAckMask;
   U32 mConnectSequence;
   U32 mLastRecvAckAck;
   bool mConnectionEstablished;
};

/// The statistics variables "Stats::netBitsSent", "Stats::netBitsReceived" and
/// "Stats::netGhostUpdates" (bytes of the last packet sent or received, ghost updates read).
namespace NetStats {
extern S32 bitsSent;
extern S32 bitsReceived;
extern S32 ghostUpdates;
}  // namespace NetStats
