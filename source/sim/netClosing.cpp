// A removed connection that still owes its peer events: it sends them (as many packets
// as they need, each window permitting), waits for their acknowledgements, and only
// then sends the disconnect, so the peer hears every event before the reason.
#include "sim/netConnection.h"
#include "sim/netClock.h"
#include "sim/netEvent.h"
#include "sim/netInterface.h"
#include "console/console.h"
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

bool NetConnection::startClosing(const char* reason)
{
   if (isClosing() || mPeerGone || !isNetworkConnection() || !mInConnectionList || !mInterface ||
       !hasEventsInFlight())
      return false;
   std::snprintf(mClosingReason, sizeof(mClosingReason), "%s", reason ? reason : "");
   mClosingStart = NetClock::now();
   mClosingHold = new SimObject::Hold(this);
   // Nothing new is queued; what is queued leaves now.
   mSendingEvents = false;
   continueClosing();
   return true;
}

void NetConnection::continueClosing()
{
   // Every packet the send window allows while events are waiting, then the usual
   // pace, so that the acknowledgements of the peer keep coming.
   while (hasSendableEvents())
   {
      U32 sent = mLastSendSeq;
      checkPacketSend(true);
      if (mLastSendSeq == sent)
         break;
   }
   if (!hasSendableEvents())
      checkPacketSend(false);

   U32 now = NetClock::now();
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
   if (tellPeer && mInterface)
      mInterface->sendDisconnectPacket(this, mClosingReason);
   removeFromConnectionList();
   removeFromHash();
   // The last hold frees the connection: nothing of it is touched after this.
   delete hold;
}

void NetConnection::finishAllClosing()
{
   for (NetConnection* walk = sConnectionList; walk;)
   {
      NetConnection* next = walk->mNextConnection;
      if (walk->isClosing())
      {
         walk->checkPacketSend(true);
         walk->finishClosing(true);
      }
      walk = next;
   }
}

void NetConnection::checkBacklog(const NetEventNote* oldest)
{
   if (mBacklogWarned || !oldest || NetClock::now() - oldest->mPostTime <= BacklogWarningTime)
      return;
   mBacklogWarned = true;
   char address[256];
   Con::warnf("Connection %d to %s falls behind: its events wait more than %u ms to be sent. Send less often, or "
              "raise $pref::Net::PacketRateToClient, PacketRateToServer or PacketSize.",
              S32(getId()), getAddressText(address), BacklogWarningTime);
}
