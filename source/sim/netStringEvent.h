#pragma once
// Tells the peer which text one slot of the sender's connection string table stands for.
#include "sim/netEvent.h"

class NetStringEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   NetStringEvent() = default;
   /// Holds a reference on the string id while it lives.
   NetStringEvent(U32 index, U32 stringId);
   ~NetStringEvent() override;
   DECLARE_CONOBJECT(NetStringEvent);

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   /// Prints the mapping and enters it in the connection's remote table.
   void process(NetConnection* connection) override;
   void notifyDelivered(NetConnection* connection, bool delivered) override;

private:
   U32 mIndex = 0;
   U32 mString = 0;
};
