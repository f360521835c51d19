#pragma once
// Network events: small message objects one side of a connection posts and the other
// side rebuilds from the packet and runs. Each class picks a delivery guarantee
// (ordered, guaranteed or unguaranteed) and may be limited to one direction; the
// direction is checked before a received event is constructed.
#include "console/objects/consoleObject.h"

class BitStream;
class NetConnection;

class NetEvent : public ConsoleObject
{
   typedef ConsoleObject Parent;

public:
   enum GuaranteeType : U32
   {
      GuaranteedOrdered = 0,
      Guaranteed = 1,
      Unguaranteed = 2,
   };
   /// Who may send an event class.
   enum Direction : U32
   {
      AnyDirection = 0,
      ServerToClient = 1,
      ClientToServer = 2,
   };

   /// Number of event notes holding the event; it is deleted when this drops to 0.
   S32 mRefCount = 0;
   U32 mGuaranteeType = GuaranteedOrdered;
   /// On the receiving side, the id of the connection the event arrived on.
   U32 mSourceId = 0;

   NetEvent() = default;
   ~NetEvent() override = default;

   void incRef() { mRefCount++; }
   /// Drops one reference; the event is deleted at 0.
   void decRef()
   {
      if (--mRefCount <= 0)
         delete this;
   }

   /// The event's form in a connection recording; the same as pack by default.
   virtual void write(NetConnection* connection, BitStream* stream) { pack(connection, stream); }
   virtual void pack(NetConnection* connection, BitStream* stream) = 0;
   /// Reads what pack wrote; a protocol error goes through NetConnection::setLastError.
   virtual void unpack(NetConnection* connection, BitStream* stream) = 0;
   virtual void process(NetConnection* connection) = 0;
   /// The event was written into a packet.
   virtual void notifySent(NetConnection* connection) {}
   /// Its packet was acknowledged (true) or the event was given up (false).
   virtual void notifyDelivered(NetConnection* connection, bool delivered) {}

   /// Limits an event class to one direction (AnyDirection by default).
   static void registerDirection(AbstractClassRep* rep, Direction direction);
   static Direction getDirection(const AbstractClassRep* rep);
};

/// An event of a connection's queues: the event, its ordered sequence (-1 outside the
/// ordered stream) and the next note of the same list.
struct NetEventNote
{
   NetEvent* mEvent;
   S32 mSeqCount;
   NetEventNote* mNextEvent;
   /// Network-clock time the event was posted (set by postNetEvent).
   U32 mPostTime;

   /// Notes of every connection come from one block allocator; its blocks are freed
   /// when the last note is.
   static NetEventNote* alloc();
   static void free(NetEventNote* note);
   static U32 getLiveCount();
};

/// An event class of the game class group, sent either way.
#define IMPLEMENT_CO_NETEVENT(className) IMPLEMENT_CONOBJECT_EVENT(className)

/// An event class only a server may send (to its clients).
#define IMPLEMENT_CO_SERVEREVENT(className)                                                     \
   IMPLEMENT_CONOBJECT_EVENT(className);                                                        \
   [[maybe_unused]] static const bool sEventDirection##className =                             \
      (NetEvent::registerDirection(&className::dynClassRep, NetEvent::ServerToClient), true)

/// An event class only a client may send (to its server).
#define IMPLEMENT_CO_CLIENTEVENT(className)                                                     \
   IMPLEMENT_CONOBJECT_EVENT(className);                                                        \
   [[maybe_unused]] static const bool sEventDirection##className =                             \
      (NetEvent::registerDirection(&className::dynClassRep, NetEvent::ClientToServer), true)
