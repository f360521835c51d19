// The ghost-always transfer: before normal ghosting starts, a server sends every
// scope-always object as an event; its client registers them one at a time, in order,
// and reports the end of the phase, which switches the ghost stream on. A reset ends
// ghosting on both sides.
#include "sim/netConnection.h"
#include "sim/connectionMessageEvent.h"
#include "sim/ghostAlwaysObjectEvent.h"
#include "sim/netObject.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/consoleReturn.h"
#include "console/objects/simManager.h"
#include "console/objects/simSet.h"
#include "core/engineServices.h"
#include "core/resManager.h"
#include <cstdio>

// ---- Server --------------------------------------------------------------------------------

void NetConnection::activateGhosting()
{
   if (!mGhostArray)
      return;
   // Each activation gets a new number, so a ready reply to an earlier phase can be told apart and
   // ignored.
   mGhostingSequence++;

   SimSet* ghostAlwaysSet = Sim::getGhostAlwaysSet();
   U32 count = ghostAlwaysSet->size();
   if (count > MaxGhostCount)
      count = MaxGhostCount;
   // Scope-always objects take the last records; the rest are handed out from 0 up.
   // Records still in use keep their places.
   if (mGhostFreeIndex == 0)
   {
      // With 3 objects, slots 0 to 2 take the last three records and slot 3 onward starts at
      // record 0. Every record is used exactly once, and arrayIndex then stores the slot it landed
      // in.
      for (U32 i = 0; i < count; i++)
         mGhostArray[i] = &mGhostRefs[MaxGhostCount - count + i];
      for (U32 i = count; i < MaxGhostCount; i++)
         mGhostArray[i] = &mGhostRefs[i - count];
      for (U32 i = 0; i < MaxGhostCount; i++)
         mGhostArray[i]->arrayIndex = i;
   }
   mScoping = true;

   for (SimObject* member : *ghostAlwaysSet)
   {
      // Set members that are not ghostable net objects are passed over, although count, which is
      // announced to the client, still includes them.
      NetObject* object = dynamic_cast<NetObject*>(member);
      if (object && object->isGhostable())
         objectInScope(object);
   }

   postNetEvent(new ConnectionMessageEvent(GhostAlwaysStarting, mGhostingSequence, count));
   // Testing before decrementing lets the unsigned index reach 0 without wrapping: from 3 it
   // visits 2, 1, 0.
   for (U32 i = mGhostZeroUpdateIndex; i-- > 0;)
   {
      GhostInfo* info = mGhostArray[i];
      // A ghost already being removed must not be announced again.
      if (info->flags & (GhostInfo::KillGhost | GhostInfo::KillingGhost))
         continue;
      info->updateMask = 0;
      ghostPushToZero(info);
      info->flags &= ~GhostInfo::NotYetGhosted;
      // ScopedEvent stays set until the client's ready message clears it in
      // handleConnectionMessage.
      info->flags |= GhostInfo::ScopedEvent;
      postNetEvent(new GhostAlwaysObjectEvent(info->obj, info->index));
   }
   // The client stores this number and returns it in ReadyForNormalGhosts, where it must match.
   postNetEvent(new ConnectionMessageEvent(GhostAlwaysDone, mGhostingSequence));
}

void NetConnection::resetGhosting()
{
   if (!mGhostArray)
      return;
   mGhosting = false;
   mScoping = false;
   // The message carries the old number; raising it afterwards makes a ready reply still on its
   // way count as stale.
   postNetEvent(new ConnectionMessageEvent(EndGhosting, mGhostingSequence));
   mGhostingSequence++;
   clearGhostInfo();
}

// ---- Messages ------------------------------------------------------------------------------

void NetConnection::handleConnectionMessage(U32 message, U32 sequence, U32 ghostCount)
{
   if (message == ReadyForNormalGhosts)
   {
      // The ready message is meant for the side that sends ghosts and so needs mGhostArray; the
      // other messages need mLocalGhosts.
      if (!mGhostArray)
      {
         setLastError("Invalid packet.");
         return;
      }
      // A reply to a superseded phase is normal after a reset, so it is ignored without an error.
      if (sequence != mGhostingSequence)
         return;
      Con::executef(this, 1, "onGhostAlwaysObjectsReceived");
      ConnectionProtocol::note("Ghost Always objects received.");
      mGhosting = true;
      for (U32 i = 0; i < mGhostFreeIndex; i++)
         mGhostArray[i]->flags &= ~(GhostInfo::ScopedEvent | GhostInfo::Ghosting);
      return;
   }
   if (!mLocalGhosts || message > MaxConnectionMessage)
   {
      setLastError("Invalid packet.");
      return;
   }
   switch (message)
   {
      case GhostAlwaysStarting:
         if (Con::isFunction("onGhostAlwaysStarted"))
            Con::executef(2, "onGhostAlwaysStarted", Con::getIntArg(S32(ghostCount)));
         break;
      case GhostAlwaysDone:
         mGhostingSequence = sequence;
         // The null entry marks the end of the phase. Queued behind the objects, it is reached
         // only when all those before it are registered.
         queueGhostAlwaysObject(nullptr, -1);
         break;
      case EndGhosting:
         clearLocalGhosts();
         break;
      case FileDownloadSizeMessage:
         // For this message the sequence field carries the file size.
         receiveFileSize(sequence);
         break;
      default:
         // SendNextDownloadRequest: ignored unless a request is outstanding.
         requestAnswered();
         break;
   }
}

// ---- Client queue --------------------------------------------------------------------------

void NetConnection::queueGhostAlwaysObject(NetObject* object, S32 index)
{
   // The queue takes over the object, so each refusal deletes it; for the null end marker the
   // delete does nothing.
   if (!mLocalGhosts || mGhostAlwaysQueue.size() >= MaxGhostAlwaysQueue)
   {
      delete object;
      setLastError("Invalid packet.");
      return;
   }
   if (object)
   {
      // A slot already held, or already waiting, cannot take another object.
      if (index < 0 || U32(index) >= MaxGhostCount || mLocalGhosts[index] ||
          (mGhostSlotState[index] & SlotQueued))
      {
         delete object;
         setLastError("Invalid packet.");
         return;
      }
      object->setNetFlags(NetObject::IsGhost);
      object->setNetIndex(index);
      if (NetConnection* remote = getRemoteConnection())
         object->mServerObject = remote->resolveObjectFromGhostIndex(index);
      // Reserves the slot while the object waits, so a second object for the same index is refused
      // before either is registered.
      mGhostSlotState[index] |= SlotQueued;
   }
   mGhostAlwaysQueue.push_back({object, index});
   // Loading starts only for a lone entry. With more in the queue, the front one is waiting for
   // files, and the loop reaches this one after it.
   if (mGhostAlwaysQueue.size() == 1)
      loadNextGhostAlwaysObject(true);
}

void NetConnection::stopMissingFileRecording()
{
   netGhostRegistrationFlag = false;
   if (ResourceManager)
   {
      ResourceManager->setMissingFileLogging(false);
      ResourceManager->clearMissingFileList();
   }
}

// afterDownloads is true on an object's first try and after a round that saved at least one file.
// It is false when a round saved nothing; a failure is then final, which stops the same files from
// being requested endlessly.
void NetConnection::loadNextGhostAlwaysObject(bool afterDownloads)
{
   while (!mGhostAlwaysQueue.empty())
   {
      if (afterDownloads && ResourceManager)
      {
         ResourceManager->setMissingFileLogging(true);
         // Cleared before each attempt, so the list names only files this object failed to find.
         ResourceManager->clearMissingFileList();
      }
      GhostSave save = mGhostAlwaysQueue[0];
      if (!save.ghost)
      {
         mGhostAlwaysQueue.erase(U32(0));
         // The end marker was reached: the reply lets the server begin normal ghosting.
         postNetEvent(new ConnectionMessageEvent(ReadyForNormalGhosts, mGhostingSequence));
         stopMissingFileRecording();
         return;
      }

      netGhostRegistrationFlag = afterDownloads;
      bool registered = save.ghost->registerObject();
      netGhostRegistrationFlag = false;
      if (!registered && !mLocalGhosts[save.index])
      {
         if (!getLastError()[0])
            setLastError("Invalid packet.");
         if (!afterDownloads)
         {
            // A download pass brought no file: the error that started it stands.
            if (mLastFileErrorBuffer[0])
               setLastError("%s", mLastFileErrorBuffer);
         }
         else if (ResourceManager && ResourceManager->takeMissingFileList(mMissingFileList))
         {
            // Fetch the files it needs, then try again; the object waits at the front.
            stopMissingFileRecording();
            // The error is saved before it is cleared. If the download round brings nothing, the
            // retry reports this original cause.
            std::snprintf(mLastFileErrorBuffer, sizeof(mLastFileErrorBuffer), "%s", getLastError());
            setLastError("%s", "");
            mNumDownloadedFiles = 0;
            // If no path can be requested, this calls back through onFileDownloadsDone into this
            // method before returning. The object must therefore still be at the front, and
            // nothing may follow but the return.
            sendNextFileDownloadRequest();
            return;
         }
      }
      mGhostAlwaysQueue.erase(U32(0));
      mGhostSlotState[save.index] &= ~SlotQueued;
      // Registration can also succeed while the slot has become occupied. A registered object must
      // go through deleteObject, an unregistered one is simply deleted.
      if (!registered || mLocalGhosts[save.index])
      {
         // The files it needs cannot be fetched: the error ends the connection.
         stopMissingFileRecording();
         if (registered)
            save.ghost->deleteObject();
         else
            delete save.ghost;
         if (!getLastError()[0])
            setLastError("Invalid packet.");
         return;
      }
      stopMissingFileRecording();
      addObject(save.ghost);
      mLocalGhosts[save.index] = save.ghost;
      mGhostSlotState[save.index] &= ~SlotDeletedLocally;
      mGhostsActive++;
      // The next object starts with its own first attempt and may ask for files again.
      afterDownloads = true;
   }
}

void NetConnection::onFileDownloadsDone()
{
   if (mGhostAlwaysQueue.empty())
      return;
   setLastError("%s", "");
   // The count was reset when the round began, so it tells whether this round saved anything and a
   // retry may ask for more files.
   loadNextGhostAlwaysObject(mNumDownloadedFiles > 0);
   // loadNextGhostAlwaysObject only records a failure; this passes it on as a connection error.
   if (getLastError()[0])
      onConnectionError(getLastError());
}
