#pragma once
// The small event carrying the phase markers of the ghost-always transfer and the
// control messages of file downloads: a sequence, a message type and a count.
#include "sim/netEvent.h"

class ConnectionMessageEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   ConnectionMessageEvent(U32 message = 0, U32 sequence = 0, U32 ghostCount = 0)
      : mSequence(sequence), mMessage(message), mGhostCount(ghostCount)
   {
   }
   DECLARE_CONOBJECT(ConnectionMessageEvent);

   void pack(NetConnection* connection, BitStream* stream) override;
   /// A type the receiving side may not get (1 on a client, the others on a server,
   /// 6 and 7 anywhere) is a protocol error.
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;

   U32 mSequence;
   U32 mMessage;
   U32 mGhostCount;
};
