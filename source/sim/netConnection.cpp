/*
 * Runs a connection's life: connecting, pacing and sending packets, reading them, and cleaning up.
 * checkPacketSend queues one notice per packet and lets the event and ghost code fill the payload;
 * handleNotify later takes the notices in the same order to report each packet received or
 * dropped. Local connections use the same path, but sendPacket hands the bytes straight to the
 * peer object, so the peer's handlers run inside the send. Handlers may delete the connection, so
 * code that continues after one first checks the id or a hold.
 */
#include "sim/netConnection.h"
#include "sim/netClock.h"
#include "sim/netInterface.h"
#include "sim/connectionStringTable.h"
#include "core/bitStream.h"
#include "platform/stringTable.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "console/objects/simManager.h"
#include "console/numberText.h"
#include "math/mathRandom.h"
#include "platform/platformNet.h"
#include "platform/platformString.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>

IMPLEMENT_CONOBJECT(NetConnection);

NetConnection* NetConnection::sConnectionList = nullptr;
NetConnection* NetConnection::sClosingList = nullptr;
NetConnection* NetConnection::sHashTable[NetConnection::AddressHashSize] = {};
S32 NetConnection::sPacketRateToServer = 32;
S32 NetConnection::sPacketRateToClient = 10;
S32 NetConnection::sPacketSize = 200;
U32 NetConnection::sPacketUpdateDelayToServer = 32;

namespace {

// One buffer serves all connections. handlePacket empties it before reading, so a text found
// afterwards belongs to the packet just read.
char sLastError[256];
/// The connection whose packet being read acknowledged more than it sent, or 0.
SimObjectId sNotifyUnderflowId = 0;
SimObjectPtr<NetConnection> sLocalClientConnection;
Vector<AbstractClassRep*>& remoteCreatableClasses()
{
   // Being local to the function, the list is constructed on the first call, so classes can
   // register during static initialisation whatever the order of the source files.
   static Vector<AbstractClassRep*> sClasses;
   return sClasses;
}

/// The bytes of a data packet held back by simulated latency.
class NetDelayEvent : public SimEvent
{
public:
   U8 buffer[BitStream::PacketBufferSize];
   U32 size;

   // The bytes are copied because the shared packet stream will be reused before the delay is
   // over.
   NetDelayEvent(const U8* bytes, U32 byteCount) : size(byteCount) { std::memcpy(buffer, bytes, byteCount); }
   void process(SimObject* object) override
   {
      NetConnection* connection = dynamic_cast<NetConnection*>(object);
      if (!connection)
         return;
      BitStream stream(buffer, S32(size));
      // sendPacket takes the packet's length from the stream position, so the position is moved to
      // the end: 50 bytes give bit 400.
      stream.setBitPosition(size << 3);
      connection->sendPacket(&stream);
   }
};

/// A connect that could not start, reported as a refusal once the script that called
/// connect has gone on.
class ConnectRefusedEvent : public SimEvent
{
public:
   char reason[128];

   explicit ConnectRefusedEvent(const char* text) { std::snprintf(reason, sizeof(reason), "%s", text); }
   void process(SimObject* object) override
   {
      NetConnection* connection = dynamic_cast<NetConnection*>(object);
      if (!connection)
         return;
      // The event is running now, so its id is forgotten; a connect called from the callback below
      // must not try to cancel it.
      connection->mRefusalEvent = 0;
      // The rejection callback may delete the connection itself; the hold lets that be checked
      // before deleting it here.
      SimObject::Hold guard(connection);
      connection->onConnectRequestRejected(reason);
      if (!guard.removed())
         connection->deleteObject();
   }
};

/// Whether this process already has a connection to address (one not closing).
bool isConnectedTo(const NetAddress* address, NetInterface* netInterface)
{
   // A closing connection to the address does not count: the new connect may go ahead and waits
   // for that one to finish.
   NetConnection* existing = NetConnection::lookup(address);
   return (existing && !existing->isClosing()) || netInterface->findPendingConnectionTo(address);
}

// The callers pass positive lower bounds, so the cast never meets a negative value: a setting of
// -5 with bounds 1 and 32 gives 1.
U32 clampU32(S32 value, S32 low, S32 high)
{
   return U32(value < low ? low : value > high ? high : value);
}

// Only the first four address bytes are hashed. Peers that differ just by port share a bucket, and
// sameAddress tells them apart.
U32 addressHash(const NetAddress* address)
{
   U32 word;
   std::memcpy(&word, address->netNumber, sizeof(word));
   return word % NetConnection::AddressHashSize;
}

bool sameAddress(const NetAddress* a, const NetAddress* b)
{
   if (a->type != b->type || std::memcmp(a->netNumber, b->netNumber, 4) != 0 || a->port != b->port)
      return false;
   // The node number is part of the address only for IPX; for other types its bytes are ignored.
   return a->type != NetAddress::IPXAddress || std::memcmp(a->nodeNumber, b->nodeNumber, 6) == 0;
}

}  // namespace

// ---- Life --------------------------------------------------------------------------

NetConnection::NetConnection()
{
   mCurRate = {DefaultUpdateDelay, DefaultPacketSize, false};
   mMaxRate = {DefaultUpdateDelay, DefaultPacketSize, false};
   std::memset(&mNetAddress, 0, sizeof(mNetAddress));
   // The interface may be null when the network is not running, so its users here test it first.
   mInterface = NetInterface::get();
   mLastPingSendTime = NetClock::now();
   checkMaxRate();
}

// Repeats the cleanup of onRemove for connections that were never registered or were closing when
// removed. Each step does nothing when its work is already done. Notices still queued are freed
// without being reported as dropped.
NetConnection::~NetConnection()
{
   removeFromHash();
   removeFromConnectionList();
   if (mInterface)
      mInterface->removePendingConnection(this);
   releaseNetState();
   while (PacketNotify* notify = mNotifyQueueHead)
   {
      mNotifyQueueHead = notify->nextPacket;
      freeNotify(notify);
   }
}

// A closing connection keeps its hash entry, event queues and notices, since it still needs the
// peer's acknowledgements; the other parts go now. Any other connection gives up everything here.
void NetConnection::onRemove()
{
   if (mInterface)
      mInterface->removePendingConnection(this);
   if (isClosing())
   {
      // Only the events and what sends them stay until the peer has them.
      clearGhostInfo();
      mGhosting = mScoping = false;
      freeLocalGhosts();
      freeMissingFileList();
      closeSendingFile();
   }
   else
   {
      removeFromConnectionList();
      removeFromHash();
      // Every outstanding packet is reported as dropped while the event queues and ghost tables
      // still exist, because packetDropped works on them. Releasing the state first would leave
      // the handlers nothing valid to work with.
      while (mNotifyQueueHead)
         handleNotify(false);
      releaseNetState();
   }
   Parent::onRemove();
}

void NetConnection::releaseNetState()
{
   mSendingEvents = false;
   freeMissingFileList();
   closeSendingFile();
   clearEventQueues();
   freeGhostTables();
   freeLocalGhosts();
   delete mStringTable;
   // Cleared because this method can run twice, from onRemove and again from the destructor.
   mStringTable = nullptr;
}

ConnectionStringTable* NetConnection::getStringTable()
{
   if (!mStringTable)
      mStringTable = new ConnectionStringTable(this);
   return mStringTable;
}

// An id of 0 means the connection was never registered and cannot be looked up, so it counts as
// alive. Otherwise the id must still lead to this same object; the pointer is only compared, not
// followed.
bool NetConnection::isStillAlive(const NetConnection* connection, SimObjectId id)
{
   return !id || Sim::findObject(id) == connection;
}

// ---- Payload -----------------------------------------------------------------------

void NetConnection::writePacket(BitStream* stream, PacketNotify* notify)
{
   // Events come before ghosts, and readPacket reads them in that same order; changing one side
   // alone would make the other misread the payload.
   eventWritePacket(stream, notify);
   ghostWritePacket(stream, notify);
}

void NetConnection::readPacket(BitStream* stream)
{
   SimObjectId id = getId();
   eventReadPacket(stream);
   // The ghost part is read only if the events left no error, the stream did not run out and no
   // event handler deleted this connection.
   if (getLastError()[0] || !stream->isValid() || !isStillAlive(this, id))
      return;
   ghostReadPacket(stream);
}

void NetConnection::packetReceived(PacketNotify* notify)
{
   eventPacketReceived(notify);
   ghostPacketReceived(notify);
}

void NetConnection::packetDropped(PacketNotify* notify)
{
   eventPacketDropped(notify);
   ghostPacketDropped(notify);
}

void NetConnection::consoleInit()
{
   Con::addVariable("pref::Net::PacketRateToServer", TypeS32, &sPacketRateToServer);
   Con::addVariable("pref::Net::PacketRateToClient", TypeS32, &sPacketRateToClient);
   Con::addVariable("pref::Net::PacketSize", TypeS32, &sPacketSize);
   Con::addVariable("Stats::netBitsSent", TypeS32, &NetStats::bitsSent);
   Con::addVariable("Stats::netBitsReceived", TypeS32, &NetStats::bitsReceived);
   Con::addVariable("Stats::netGhostUpdates", TypeS32, &NetStats::ghostUpdates);
   // The default is set only while the variable is empty, so a value chosen earlier is kept.
   if (!Con::getVariable("pref::Net::MaxConnections")[0])
      Con::setIntVariable("pref::Net::MaxConnections", NetInterface::DefaultMaxConnections);
}

// ---- Lists -------------------------------------------------------------------------

void NetConnection::setNetworkConnection(bool on)
{
   if (on)
      mTypeFlags |= NetworkConnection;
   else
      mTypeFlags &= ~NetworkConnection;
}

void NetConnection::setNetAddress(const NetAddress* address)
{
   // The bucket is computed from the address, so the entry must leave the table under the old
   // address and return under the new one. Changing the address in place would leave
   // removeFromHash searching the wrong bucket.
   bool hashed = mInHash;
   removeFromHash();
   mNetAddress = *address;
   if (hashed)
      addToHash();
}

void NetConnection::addToConnectionList()
{
   if (!mInConnectionList)
   {
      linkInto(sConnectionList);
      mInConnectionList = true;
   }
   // Only network connections are found by address; local ones are listed but not hashed.
   if (isNetworkConnection())
      addToHash();
}

void NetConnection::removeFromConnectionList()
{
   if (!mInConnectionList)
      return;
   unlinkFrom(sConnectionList);
   mInConnectionList = false;
}

// The live list and the closing list share the same two link fields, so a connection can be on
// only one of them at a time.
void NetConnection::linkInto(NetConnection*& head)
{
   mPrevConnection = nullptr;
   mNextConnection = head;
   if (head)
      head->mPrevConnection = this;
   head = this;
}

void NetConnection::unlinkFrom(NetConnection*& head)
{
   // A connection with no predecessor that is not the head either is on no list, and the head is
   // left as it is.
   if (mPrevConnection)
      mPrevConnection->mNextConnection = mNextConnection;
   else if (head == this)
      head = mNextConnection;
   if (mNextConnection)
      mNextConnection->mPrevConnection = mPrevConnection;
   mNextConnection = mPrevConnection = nullptr;
}

void NetConnection::addToHash()
{
   if (mInHash)
      return;
   U32 bucket = addressHash(&mNetAddress);
   mNextTableHash = sHashTable[bucket];
   sHashTable[bucket] = this;
   mInHash = true;
}

void NetConnection::removeFromHash()
{
   if (!mInHash)
      return;
   // Walking the address of each link, not the entries, lets the first entry of a bucket be
   // removed in the same way as a later one.
   for (NetConnection** walk = &sHashTable[addressHash(&mNetAddress)]; *walk; walk = &(*walk)->mNextTableHash)
   {
      if (*walk == this)
      {
         *walk = mNextTableHash;
         break;
      }
   }
   mNextTableHash = nullptr;
   mInHash = false;
}

NetConnection* NetConnection::lookup(const NetAddress* address)
{
   for (NetConnection* walk = sHashTable[addressHash(address)]; walk; walk = walk->mNextTableHash)
      if (sameAddress(&walk->mNetAddress, address))
         return walk;
   return nullptr;
}

U32 NetConnection::getServerConnectionCount()
{
   // Closing connections are on a list of their own: they hold no slot.
   U32 count = 0;
   for (NetConnection* walk = sConnectionList; walk; walk = walk->mNextConnection)
      if (walk->isNetworkConnection() && !walk->isConnectionToServer())
         count++;
   return count;
}

NetConnection* NetConnection::getLocalClientConnection() { return sLocalClientConnection; }

void NetConnection::registerRemoteCreatable(AbstractClassRep* rep) { remoteCreatableClasses().push_back(rep); }

AbstractClassRep* NetConnection::findRemoteCreatableClass(const char* className)
{
   if (!className || !className[0])
      return nullptr;
   // The name must match exactly, and the class must derive from NetConnection, so a registered
   // class of another kind is not returned.
   for (AbstractClassRep* rep : remoteCreatableClasses())
      if (std::strcmp(rep->getClassName(), className) == 0 && rep->isClass(getStaticClassRep()))
         return rep;
   return nullptr;
}

// ---- Errors ------------------------------------------------------------------------

void NetConnection::setLastError(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   std::vsnprintf(sLastError, sizeof(sLastError), format, args);
   va_end(args);
}

const char* NetConnection::getLastError() { return sLastError; }

// ---- Rates -------------------------------------------------------------------------

void NetConnection::checkMaxRate()
{
   sPacketRateToServer = S32(clampU32(sPacketRateToServer, 8, 32));
   sPacketRateToClient = S32(clampU32(sPacketRateToClient, 1, 32));
   sPacketSize = S32(clampU32(sPacketSize, S32(MinPacketSize), S32(MaxPacketSize)));

   sPacketUpdateDelayToServer = 1024 / U32(sPacketRateToServer);
   // Packets per second become a delay with 1024 standing for a second: a rate of 10 gives 102 ms,
   // a rate of 32 gives 32 ms. The clamp above keeps the divisor at 1 or more.
   U32 delay = 1024 / U32(sPacketRateToClient);
   U32 size = U32(sPacketSize);
   if (delay != mMaxRate.updateDelay || size != mMaxRate.packetSize)
   {
      mMaxRate.updateDelay = delay;
      mMaxRate.packetSize = size;
      mMaxRate.changed = true;
   }
}

// Leaves the changed flag alone, so adopting a rate does not by itself cause an announcement;
// handlePacket sets the flag where one is wanted. With own limits of 102 ms and 200 bytes, a
// request for 32 ms and 450 bytes ends as 102 ms and 200 bytes.
void NetConnection::adoptPeerRate(U32 updateDelay, U32 packetSize)
{
   // A peer cannot make this side send faster or larger than its own limits.
   if (updateDelay < mMaxRate.updateDelay)
      updateDelay = mMaxRate.updateDelay;
   if (updateDelay < MinUpdateDelay)
      updateDelay = MinUpdateDelay;
   if (packetSize > mMaxRate.packetSize)
      packetSize = mMaxRate.packetSize;
   if (packetSize < MinPacketSize)
      packetSize = MinPacketSize;
   mCurRate.updateDelay = updateDelay;
   mCurRate.packetSize = packetSize;
}

void NetConnection::setSimulatedNetParams(F32 packetLoss, U32 latency)
{
   mSimulatedPacketLoss = packetLoss;
   mSimulatedPing = latency;
}

// Adds at the tail while handleNotify takes from the head, so notices are matched to packets in
// sending order.
PacketNotify* NetConnection::appendNotify()
{
   PacketNotify* notify = allocNotify();
   notify->nextPacket = nullptr;
   if (mNotifyQueueTail)
      mNotifyQueueTail->nextPacket = notify;
   else
      mNotifyQueueHead = notify;
   mNotifyQueueTail = notify;
   return notify;
}

U32 NetConnection::getNotifyQueueLength() const
{
   U32 count = 0;
   for (PacketNotify* walk = mNotifyQueueHead; walk; walk = walk->nextPacket)
      count++;
   return count;
}

// ---- Sending -----------------------------------------------------------------------

void NetConnection::sendPacketsOn(bool closingList, bool toServer)
{
   // A send may run the peer's scripts (local connections) or finish a closing
   // connection: the next one is held, and the walk stops when it left the list.
   for (NetConnection* walk = closingList ? sClosingList : sConnectionList; walk;)
   {
      NetConnection* next = walk->mNextConnection;
      SimObject::Hold keep(next);
      // Connections that are neither local nor networked are skipped.
      if (walk->isConnectionToServer() == toServer && (walk->isLocalConnection() || walk->isNetworkConnection()))
         walk->sendPackets();
      // If the next connection left the list its links no longer lead through it, so those after
      // it wait for the next call.
      walk = next && (closingList ? next->isClosing() : next->mInConnectionList) ? next : nullptr;
   }
}

void NetConnection::sendPacketsToServer()
{
   // Live connections send before closing ones.
   sendPacketsOn(false, true);
   sendPacketsOn(true, true);
}

void NetConnection::sendPacketsToClients()
{
   sendPacketsOn(false, false);
   sendPacketsOn(true, false);
}

void NetConnection::sendPackets()
{
   if (isClosing())
      continueClosing();
   else
      checkPacketSend(false);
}

// Sends one packet if the time and the send window allow it. Force skips only the pacing; the
// window and the wait for the client's first packet still apply.
void NetConnection::checkPacketSend(bool force)
{
   U32 now = NetClock::now();
   // Towards a server the pace comes from this side's own setting; towards a client it is the rate
   // negotiated with that client.
   U32 delay = isConnectionToServer() ? sPacketUpdateDelayToServer : mCurRate.updateDelay;

   if (!force)
   {
      // The unsigned difference stays right when the clock wraps, and the 64-bit sum cannot
      // overflow when the credit is added.
      U64 elapsed = U64(now - mLastUpdateTime) + mSendDelayCredit;
      if (elapsed < delay)
         return;
      // Time beyond the delay is credited to the next packet, so late ticks do not lower the
      // average rate. With a delay of 32 and 40 ms elapsed, 8 are kept and the next packet is due
      // after 24 ms. The cap prevents a long pause from causing a burst.
      U64 late = elapsed - delay;
      mSendDelayCredit = U32(late > MaxSendDelayCredit ? MaxSendDelayCredit : late);
   }

   // With this many packets unacknowledged nothing more is sent, which also bounds the notice
   // queue.
   if (mLastSendSeq - mHighestAckedSeq >= MaxOutstandingPackets)
      return;
   // A server sends its client nothing before the client's first packet shows that the
   // acceptance reached it: packets sent while it still waits would be lost unnoticed and
   // fill the window, and nothing would be sent until a ping found out.
   if (isNetworkConnection() && !isConnectionToServer() && !mPeerHeard)
      return;

   BitStream* stream = BitStream::getPacketStream(mCurRate.packetSize);
   buildSendPacketHeader(DataPacket, stream);
   mLastUpdateTime = now;

   // The notice must be queued before the payload is written, because the event and ghost writers
   // record in it what this packet carries.
   PacketNotify* notify = appendNotify();
   notify->sendTime = now;
   notify->rateChanged = mCurRate.changed;
   notify->maxRateChanged = mMaxRate.changed;

   // Rate fields are 10 bits wide: a delay of 1024 ms goes out as 1023.
   if (stream->writeFlag(mCurRate.changed))
   {
      stream->writeInt(mCurRate.updateDelay < MaxRateFieldValue ? mCurRate.updateDelay : MaxRateFieldValue, 10);
      stream->writeInt(mCurRate.packetSize < MaxRateFieldValue ? mCurRate.packetSize : MaxRateFieldValue, 10);
      // Cleared as soon as it is written; handleNotify sets it again if this packet is lost, so
      // the rate is repeated until it arrives.
      mCurRate.changed = false;
   }
   if (stream->writeFlag(mMaxRate.changed))
   {
      stream->writeInt(mMaxRate.updateDelay < MaxRateFieldValue ? mMaxRate.updateDelay : MaxRateFieldValue, 10);
      stream->writeInt(mMaxRate.packetSize < MaxRateFieldValue ? mMaxRate.packetSize : MaxRateFieldValue, 10);
      mMaxRate.changed = false;
   }

   writePacket(stream, notify);

   // The notice is already queued, so a simulated loss is discovered and handled just like a real
   // one.
   if (mSimulatedPacketLoss > 0.0f && Math::scriptRandom.randF() < mSimulatedPacketLoss)
      return;

   if (mSimulatedPing)
   {
      NetDelayEvent* event = new NetDelayEvent(stream->getBuffer(), stream->getPosition());
      Sim::postEvent(event, Sim::getCurrentTime() + mSimulatedPing, this);
      return;
   }
   sendPacket(stream);
}

// Delivers the bytes up to the stream's current position, either directly to a local peer or as a
// datagram. For a local peer the whole processing of the packet happens before this returns.
void NetConnection::sendPacket(BitStream* stream)
{
   NetStats::bitsSent = S32(stream->getStreamSize());
   U32 size = stream->getPosition();
   if (NetConnection* remote = mRemoteConnection)
   {
      // A removed peer reads nothing, but one that is closing still takes acknowledgements.
      if (remote->isRemoved() && !remote->isClosing())
         return;
      // The peer reads a copy: its handlers may reuse the shared packet stream.
      U8 copy[BitStream::PacketBufferSize];
      if (size > sizeof(copy))
         return;
      std::memcpy(copy, stream->getBuffer(), size);
      BitStream received(copy, S32(size));
      remote->processRawPacket(&received);
      return;
   }
   if (mInterface)
      mInterface->sendDatagram(&mNetAddress, stream->getBuffer(), size);
}

// ---- Receiving ---------------------------------------------------------------------

void NetConnection::processRawPacket(BitStream* stream)
{
   // A handler may delete this connection: the error below goes only to a connection
   // still registered under the same id.
   SimObjectId id = getId();
   // Packets can nest, since a local peer may send while this one is being read. The outer
   // packet's mark is put aside and restored, so that each call sees only its own.
   SimObjectId outer = sNotifyUnderflowId;
   sNotifyUnderflowId = 0;
   ConnectionProtocol::processRawPacket(stream);
   bool underflow = id && sNotifyUnderflowId == id;
   sNotifyUnderflowId = outer;
   if (underflow && Sim::findObject(id) == this)
   {
      setLastError("Invalid packet.");
      onConnectionError(sLastError);
   }
}

// Restarts the silence count that pings and closing connections go by. It also marks the peer as
// heard, which lets a server start sending data packets to its client.
void NetConnection::keepAlive()
{
   mLastPingSendTime = NetClock::now();
   mPingSendCount = 0;
   mPeerHeard = true;
}

void NetConnection::handleNotify(bool received)
{
   PacketNotify* notify = mNotifyQueueHead;
   if (!notify)
   {
      // More notices than packets sent: the peer's packet is invalid.
      sNotifyUnderflowId = getId();
      return;
   }
   // The notice leaves the queue before any handler runs, so a handler that looks at the queue or
   // sends again finds it consistent.
   mNotifyQueueHead = notify->nextPacket;
   if (!mNotifyQueueHead)
      mNotifyQueueTail = nullptr;

   if (received)
   {
      // Each sample counts for half and the older history for the other half: an average of 100 ms
      // and a new sample of 60 ms give 80 ms.
      mRoundTripTime = (mRoundTripTime + F32(NetClock::now() - notify->sendTime)) * 0.5f;
      packetReceived(notify);
   }
   else
   {
      // The lost packet carried a rate the peer never saw, so it is marked to go out again.
      if (notify->rateChanged)
         mCurRate.changed = true;
      if (notify->maxRateChanged)
         mMaxRate.changed = true;
      packetDropped(notify);
   }
   freeNotify(notify);
}

// Reads the two rate blocks, then the payload, in the order checkPacketSend writes them. The rates
// are read even when closing, because they precede the rest and still affect sending.
void NetConnection::handlePacket(BitStream* stream)
{
   sLastError[0] = 0;

   if (stream->readFlag())
   {
      U32 delay = stream->readInt(10);
      U32 size = stream->readInt(10);
      // A stream that ended early gives meaningless numbers, so the rate is used only if both
      // fields were really there.
      if (stream->isValid())
         adoptPeerRate(delay, size);
   }
   if (stream->readFlag())
   {
      U32 delay = stream->readInt(10);
      U32 size = stream->readInt(10);
      if (stream->isValid())
      {
         // This block holds the peer's limits. They are narrowed by this side's own, and only a
         // result that differs from the current rate is adopted and announced. An equal result
         // causes no answer, so the two sides do not keep replying to each other.
         if (delay < mMaxRate.updateDelay)
            delay = mMaxRate.updateDelay;
         if (size > mMaxRate.packetSize)
            size = mMaxRate.packetSize;
         if (delay != mCurRate.updateDelay || size != mCurRate.packetSize)
         {
            adoptPeerRate(delay, size);
            mCurRate.changed = true;
         }
      }
   }

   // A removed connection that is closing only waits for acknowledgements.
   if (isClosing())
      return;
   // A handler may delete this connection while the payload is read.
   SimObjectId id = getId();
   if (stream->isValid())
      readPacket(stream);
   if (!isStillAlive(this, id))
      return;
   // An error already set by a handler is more specific and is kept; the general text covers only
   // a stream that ran out.
   if (!sLastError[0] && !stream->isValid())
      setLastError("Invalid packet.");
   if (sLastError[0])
      onConnectionError(sLastError);
}

// Replays a recording: type 0 holds the bytes of a received packet, type 1 marks a moment when a
// packet was sent. The send is repeated with force, so that the pacing clock cannot suppress it
// and later acknowledgements find their notices.
void NetConnection::handleRecordedBlock(U32 type, U32 size, void* data)
{
   if (type == 0)
   {
      BitStream stream(data, S32(size));
      processRawPacket(&stream);
   }
   else if (type == 1)
      checkPacketSend(true);
}

// ---- Recording ---------------------------------------------------------------------

void NetConnection::writeDemoStartBlock(Stream* stream)
{
   ConnectionProtocol::writeDemoStartBlock(stream);
   stream->writeF32(mRoundTripTime);
   stream->writeF32(mPacketLoss);
   // Only the number of outstanding packets is stored, not their contents.
   stream->writeU32(getNotifyQueueLength());
}

bool NetConnection::readDemoStartBlock(Stream* stream)
{
   ConnectionProtocol::readDemoStartBlock(stream);
   stream->readF32(&mRoundTripTime);
   stream->readF32(&mPacketLoss);
   U32 count = 0;
   stream->readU32(&count);
   // More notices than the send window permits cannot come from a valid recording, so the block is
   // refused before any are made.
   if (count > MaxOutstandingPackets)
      return false;
   // The blank notices stand for packets sent before the recording began, so that acknowledgements
   // in the recording have something to take from the queue.
   for (U32 i = 0; i < count; i++)
      appendNotify();
   return true;
}

// ---- Connect data ------------------------------------------------------------------

void NetConnection::writeConnectRequest(BitStream* stream)
{
   stream->writeU32(mNetClassGroup);
   stream->writeU32(getClassTableCheckValue(mNetClassGroup));
}

// Both sides must use the same class group and have matching class tables, because packets name
// classes by numeric id. A short request fails too, and errorString is written only on failure.
bool NetConnection::readConnectRequest(BitStream* stream, const char** errorString)
{
   U32 classGroup = 0;
   U32 checkValue = 0;
   stream->readU32(&classGroup);
   stream->readU32(&checkValue);
   if (stream->isValid() && classGroup == mNetClassGroup && checkValue == getClassTableCheckValue(classGroup))
      return true;
   *errorString = "CHR_INVALID";
   return false;
}

// ---- Local connections -------------------------------------------------------------

const char* NetConnection::getAddressText(char buffer[256]) const
{
   if (isLocalConnection())
      return "local";
   Net::addressToString(&mNetAddress, buffer);
   return buffer;
}

// Creates a server-side connection of the same class in this process, links the two and runs the
// usual request and accept between them. Returns an empty string on success and a reason on
// failure; every failure also deletes this connection, so the caller must not use it afterwards.
const char* NetConnection::connectLocal()
{
   // The class is checked before anything is constructed.
   AbstractClassRep* rep = findRemoteCreatableClass(getClassName());
   NetConnection* server = nullptr;
   if (rep)
   {
      ConsoleObject* object = rep->create();
      server = dynamic_cast<NetConnection*>(object);
      if (!server)
         delete object;
      else if (!server->canRemoteCreate())
      {
         // Not yet registered, so it is deleted directly; once registered it has to go through
         // deleteObject.
         delete server;
         server = nullptr;
      }
   }
   if (!server)
   {
      deleteObject();
      return "Unknown Error";
   }

   server->registerObject();
   // Registration may already have placed it in a group, which is then respected.
   if (!server->getGroup())
      Sim::getClientConnectionGroup()->addObject(server);
   mConnectSequence = 0;
   server->mConnectSequence = 0;
   setRemoteConnectionObject(server);
   server->setRemoteConnectionObject(this);
   setIsConnectionToServer();

   const char* error = nullptr;
   // The shared packet stream takes the place of the network: each message is written to it and
   // read back before the next one overwrites it.
   writeConnectRequest(BitStream::getPacketStream());
   bool accepted = server->readConnectRequest(BitStream::getPacketStream(), &error);
   if (accepted)
   {
      server->writeConnectAccept(BitStream::getPacketStream());
      accepted = readConnectAccept(BitStream::getPacketStream(), &error);
   }
   if (accepted)
   {
      // As over the network: the server's onConnect runs first and may refuse the
      // client by deleting it; the client is listed before it hears of its acceptance.
      SimObject::Hold serverHold(server);
      server->onConnectionEstablished(false);
      if (serverHold.removed())
      {
         // The hold keeps the removed server object readable, so its reason can still be copied
         // out before this connection is deleted as well.
         char* result = Con::getReturnBuffer(256);
         const char* reason = server->getDisconnectReason();
         std::snprintf(result, 256, "%s", reason[0] ? reason : "Unknown Error");
         deleteObject();
         return result;
      }
      server->addToConnectionList();
      addToConnectionList();
      mConnectSequence = 0;
      server->mConnectSequence = 0;
      sLocalClientConnection = server;
      server->assignName("LocalClientConnection");
      onConnectionEstablished(true);
      return "";
   }

   char* result = Con::getReturnBuffer(256);
   std::snprintf(result, 256, "%s", error ? error : "Unknown Error");
   server->deleteObject();
   deleteObject();
   return result;
}

// True means only that the attempt has started. Failures found after the first check return false
// and are also reported through the rejection callback on a later event, after which the
// connection is deleted.
bool NetConnection::connect(const char* addressText)
{
   // A connection that is connecting or connected goes on as it is.
   if (mConnectionState != NotConnected || mInConnectionList || isLocalConnection() || isNetworkConnection())
   {
      Con::errorf("NetConnection::connect: connection %d is already connecting or connected; it goes on as it was.",
                  S32(getId()));
      return false;
   }
   // A refusal still waiting from an earlier call would reject and delete this connection in the
   // middle of the new attempt, so it is cancelled first.
   if (mRefusalEvent)
      Sim::cancelEvent(mRefusalEvent);
   mRefusalEvent = 0;
   const char* reason = nullptr;
   NetAddress address;
   NetInterface* netInterface = NetInterface::get();
   if (!Net::stringToAddress(addressText, &address))
   {
      Con::errorf("NetConnection::connect: invalid address - %s", addressText);
      reason = "Invalid address";
   }
   else if (netInterface && isConnectedTo(&address, netInterface))
   {
      // One port carries one connection to a peer: the peer would take a second one
      // for the first.
      Con::errorf("NetConnection::connect: this engine is already connected to %s.", addressText);
      reason = "Already connected to that server";
   }
   else if (!netInterface)
   {
      Con::errorf("NetConnection::connect: the network is not running.");
      reason = "No network";
   }
   else if (!Net::ensurePortOpen())
   {
      Con::errorf("NetConnection::connect: no UDP port could be opened to connect to %s.", addressText);
      reason = "No network port";
   }
   if (reason)
   {
      // Posted rather than called, so the script that called connect finishes with the connection
      // still in existence.
      mRefusalEvent = Sim::postCurrentEvent(new ConnectRefusedEvent(reason), this);
      return false;
   }
   // The address and interface must be in place before startConnection, which works from the
   // connection it is given.
   setNetAddress(&address);
   setNetInterface(netInterface);
   netInterface->startConnection(this);
   return true;
}

// ---- Script methods ----------------------------------------------------------------

ConsoleMethod(NetConnection, getAddress, const char*, 2, 2, "Returns the address we're connected to.")
{
   char buffer[256];
   const char* text = object->getAddressText(buffer);
   // The text may be in the local buffer, which ends with this call, so it is copied into a return
   // buffer with room for the final zero.
   char* result = Con::getReturnBuffer(U32(std::strlen(text) + 1));
   std::strcpy(result, text);
   return result;
}

ConsoleMethod(NetConnection, setSimulatedNetParams, void, 4, 4, "(float packetLoss, int delay)")
{
   // The loss is a fraction compared with a random draw for each packet: 0.1 drops about one in
   // ten. The delay is in milliseconds.
   object->setSimulatedNetParams(F32(std::atof(argv[2])), U32(scriptAtoi(argv[3])));
}

ConsoleMethod(NetConnection, getPing, S32, 2, 2, "conn.getPing()")
{
   return S32(object->getRoundTripTime());
}

ConsoleMethod(NetConnection, getPacketLoss, S32, 2, 2, "conn.getPacketLoss()")
{
   // The stored fraction becomes a whole percentage, rounded down: 0.057 is returned as 5.
   return S32(100 * object->getPacketLoss());
}

ConsoleMethod(NetConnection, checkMaxRate, void, 2, 2, "conn.checkMaxRate()")
{
   object->checkMaxRate();
}

ConsoleMethod(NetConnection, connect, bool, 3, 3,
              "(string remoteAddress) Connects this NC object to the remote address.")
{
   return object->connect(argv[2]);
}

ConsoleMethod(NetConnection, connectLocal, const char*, 2, 2,
              "Connects a connection to the server running in the same process.")
{
   return object->connectLocal();
}
