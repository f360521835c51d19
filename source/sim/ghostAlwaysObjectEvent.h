#pragma once
// One scope-always object of a ghost-always phase, sent from a server to its client
// as an event: its ghost index and, while the object exists, its class and full state.
#include "sim/netEvent.h"
#include "console/objects/simBase.h"

class NetObject;

class GhostAlwaysObjectEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   GhostAlwaysObjectEvent() = default;
   GhostAlwaysObjectEvent(NetObject* object, U32 ghostIndex);
   ~GhostAlwaysObjectEvent() override;
   DECLARE_CONOBJECT(GhostAlwaysObjectEvent);

   void write(NetConnection* connection, BitStream* stream) override;
   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   /// Calls "onGhostAlwaysObjectReceived" and hands the object to the connection.
   void process(NetConnection* connection) override;

private:
   /// Server side: the object's id (looked up when written).
   SimObjectId mObjectId = 0;
   U32 mGhostIndex = 0;
   /// Client side: the object made from the packet, owned until processed.
   NetObject* mObject = nullptr;
   bool mValidObject = false;
};
