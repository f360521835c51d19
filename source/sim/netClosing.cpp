// A removed connection that still owes its peer events: it sends them (as many packets
// as they need, each window permitting), waits for their acknowledgements, and only
// then sends the disconnect, so the peer hears every event before the reason.
#include "sim/netConnection.h"
#include "sim/netClock.h"
#include "sim/netEvent.h"
#include "sim/netInterface.h"
#include "console/console.h"
#include "console/objects/simManager.h"
#include "platform/platformNet.h"
#include <cstdio>

bool NetConnection::hasEventsInFlight() const
{
   if (mSendEventQueueHead || mUnorderedSendEventQueueHead)
      return true;
   for (PacketNotify* walk = mNotifyQueueHead; walk; walk = walk->nextPacket)
      if (walk->eventList)
         return true;
   return false;
}

bool NetConnection::hasSendableEvents() const
{
   return mUnorderedSendEventQueueHead ||
          (mSendEventQueueHead && mSendEventQueueHead->mSeqCount <= mLastAckedEventSeq + MaxOrderedEventWindow);
}

namespace {

/// A local peer's disconnect, delivered on the connection's next tick (not inside the
/// removal that sent it).
class LocalDisconnectEvent : public SimEvent
{
public:
   char reason[256];

   explicit LocalDisconnectEvent(const char* text) { std::snprintf(reason, sizeof(reason), "%s", text); }
   void process(SimObject* object) override
   {
      if (NetConnection* connection = dynamic_cast<NetConnection*>(object))
         connection->endByPeer(reason);
   }
};

}  // namespace

bool NetConnection::startClosing(const char* reason)
{
   if (isClosing() || mPeerGone || !(isNetworkConnection() || isLocalConnection()) || !mInConnectionList ||
       (isNetworkConnection() && !mInterface) || !hasEventsInFlight())
      return false;
   std::snprintf(mClosingReason, sizeof(mClosingReason), "%s", reason ? reason : "");
   mClosingStart = NetClock::now();
   mClosingHold = new SimObject::Hold(this);
   // Off the live list: it holds no slot and no walk of live connections meets it.
   removeFromConnectionList();
   linkInto(sClosingList);
   // Nothing new is queued; what is queued leaves now, or on a local connection at the
   // next send, so that the peer's scripts do not run inside this removal.
   mSendingEvents = false;
   if (isNetworkConnection())
      continueClosing();
   return true;
}

void NetConnection::continueClosing()
{
   // A send reaches a local peer at once, and a peer that goes may finish this one.
   SimObject::Hold self(this);
   NetConnection* remote = mRemoteConnection;
   if (!isNetworkConnection() && (!remote || (remote->isRemoved() && !remote->isClosing())))
   {
      // The local peer has gone: nobody is left to deliver to.
      finishClosing(false);
      return;
   }
   // Every packet the send window allows while events are waiting, then the usual
   // pace, so that the acknowledgements of the peer keep coming.
   sendWhileWindowAllows();
   if (!isClosing())
      return;
   if (!hasSendableEvents())
      checkPacketSend(false);

   U32 now = NetClock::now();
   if (!isClosing())
      return;
   if (!hasEventsInFlight())
      finishClosing(true);
   else if (now - mLastPingSendTime > ClosingSilence || now - mClosingStart > MaxClosingTime)
   {
      // The peer went silent, or never acknowledges: it is told without the rest.
      char address[256];
      Con::warnf("Connection %d to %s ends with events it has not acknowledged.", S32(getId()),
                 getAddressText(address));
      finishClosing(true);
   }
}

void NetConnection::finishClosing(bool tellPeer)
{
   SimObject::Hold* hold = mClosingHold;
   if (!hold)
      return;
   mClosingHold = nullptr;
   unlinkFrom(sClosingList);
   removeFromHash();
   if (tellPeer)
      sendDisconnect(mClosingReason);
   // A connect to the same address that waited for this one starts now.
   if (isNetworkConnection() && mInterface)
      mInterface->startConnectionsTo(&mNetAddress);
   // The last hold frees the connection: nothing of it is touched after this.
   delete hold;
}

void NetConnection::sendDisconnect(const char* reason)
{
   if (isNetworkConnection())
   {
      if (mInterface)
         mInterface->sendDisconnectPacket(this, reason);
      return;
   }
   NetConnection* remote = mRemoteConnection;
   if (!remote || mPeerGone)
      return;
   if (remote->isClosing())
      remote->finishClosing(false);
   else if (!remote->isRemoved())
      Sim::postCurrentEvent(new LocalDisconnectEvent(reason ? reason : ""), remote);
}

void NetConnection::endByPeer(const char* reason)
{
   mPeerEnded = true;
   setPeerGone();
   // A closing connection answers with its own disconnect, which tells the peer it
   // was heard.
   if (isClosing())
   {
      finishClosing(true);
      return;
   }
   SimObject::Hold guard(this);
   onConnectionDropped(reason);
   if (!guard.removed())
      deleteObject();
}

void NetConnection::finishAllClosing()
{
   // Finishing one may finish its local peer too: the list is taken from its head.
   while (NetConnection* closing = sClosingList)
   {
      if (closing->isNetworkConnection())
      {
         closing->sendWhileWindowAllows();
         U32 dropped = closing->countUnsentEvents();
         if (dropped)
         {
            char address[256];
            Con::warnf("Connection %d to %s: the game quit with %u events not yet sent; they are dropped.",
                       S32(closing->getId()), closing->getAddressText(address), dropped);
         }
      }
      closing->finishClosing(true);
   }
}

void NetConnection::sendWhileWindowAllows()
{
   while (isClosing() && hasSendableEvents())
   {
      U32 sent = mLastSendSeq;
      checkPacketSend(true);
      if (mLastSendSeq == sent)
         break;
      // A local peer has read the packet before the send returned (and no longer sends
      // to a removed connection): it counts as acknowledged.
      if (!isNetworkConnection())
      {
         while (mNotifyQueueHead)
            handleNotify(true);
         mHighestAckedSeq = mLastSendSeq;
      }
   }
}

U32 NetConnection::countUnsentEvents() const
{
   U32 count = 0;
   for (NetEventNote* queue : {mSendEventQueueHead, mUnorderedSendEventQueueHead})
      for (NetEventNote* walk = queue; walk; walk = walk->mNextEvent)
         count++;
   return count;
}

NetConnection* NetConnection::findClosingTo(const NetAddress* address)
{
   for (NetConnection* walk = sClosingList; walk; walk = walk->mNextConnection)
      if (walk->isNetworkConnection() && Net::compareAddresses(walk->getNetAddress(), address))
         return walk;
   return nullptr;
}

void NetConnection::checkBacklog(const NetEventNote* oldest)
{
   if (mBacklogWarned || !oldest || NetClock::now() - oldest->mPostTime <= BacklogWarningTime)
      return;
   mBacklogWarned = true;
   char address[256];
   Con::warnf("Connection %d to %s falls behind: its events wait more than %u ms to be sent. Send less often, or "
              "raise $pref::Net::PacketRateToClient, PacketRateToServer or PacketSize; a peer that does not "
              "acknowledge (an outage, a frozen peer) or a deleted connection still delivering also holds them.",
              S32(getId()), getAddressText(address), BacklogWarningTime);
}
