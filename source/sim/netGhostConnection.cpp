// The ghost stream of a connection. Server side: 4096 ghost records, an array of
// pointers to them in three parts (records with dirty bits, records in use and clean,
// free records) moved by swapping with the boundary, a lookup by object id, and per
// packet the references that say which bits to resend when the packet is lost.
// Client side: the table of local ghosts.
#include "sim/netConnection.h"
#include "sim/netObject.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleExecute.h"
#include "console/objects/simManager.h"
#include "console/numberText.h"
#include "core/bitStream.h"
#include "platform/platformMemory.h"
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

/// Records sorted at a time when choosing the most urgent ones.
const U32 PriorityBatch = 64;

// The mask works as a remainder only while GhostLookupTableSize is a power of two. Ids that differ
// by a multiple of that size share a bucket and are told apart by walking the chain. The id must
// stay the same as long as the object has a record, or detachObject would search the wrong bucket.
U32 lookupBucket(const NetObject* object) { return object->getId() & (NetConnection::GhostLookupTableSize - 1); }

/// Bits needed for value (0 needs none).
U32 bitCount(U32 value)
{
   U32 bits = 0;
   while (value)
   {
      bits++;
      value >>= 1;
   }
   return bits;
}


}  // namespace

// ---- Tables ------------------------------------------------------------------------------

void NetConnection::setGhostFrom(bool ghostFrom)
{
   if (!ghostFrom)
   {
      freeGhostTables();
      return;
   }
   if (mGhostArray)
      return;
   mGhostRefs = new GhostInfo[MaxGhostCount];
   mGhostArray = new GhostInfo*[MaxGhostCount];
   mGhostLookupTable = new GhostInfo*[GhostLookupTableSize];
   for (U32 i = 0; i < MaxGhostCount; i++)
   {
      // index is the record's permanent number, the one sent to the peer. arrayIndex is its
      // current position in mGhostArray and changes with each swap.
      mGhostRefs[i].index = i;
      mGhostRefs[i].arrayIndex = i;
      mGhostRefs[i].connection = this;
      mGhostArray[i] = &mGhostRefs[i];
   }
   std::memset(mGhostLookupTable, 0, sizeof(GhostInfo*) * GhostLookupTableSize);
   mGhostZeroUpdateIndex = 0;
   mGhostFreeIndex = 0;
}

void NetConnection::freeGhostTables()
{
   if (!mGhostArray)
      return;
   // Must run before the deletes: queued packets still hold references to these records, and
   // objects link to them through mFirstObjectRef.
   clearGhostInfo();
   delete[] mGhostRefs;
   delete[] mGhostArray;
   delete[] mGhostLookupTable;
   mGhostRefs = nullptr;
   mGhostArray = nullptr;
   mGhostLookupTable = nullptr;
   mGhosting = mScoping = false;
}

void NetConnection::setGhostTo(bool ghostTo)
{
   if (!ghostTo)
   {
      freeLocalGhosts();
      return;
   }
   if (mLocalGhosts)
      return;
   mLocalGhosts = new NetObject*[MaxGhostCount];
   mGhostSlotState = new U8[MaxGhostCount];
   std::memset(mLocalGhosts, 0, sizeof(NetObject*) * MaxGhostCount);
   std::memset(mGhostSlotState, 0, MaxGhostCount);
   mGhostsActive = 0;
}

void NetConnection::freeLocalGhosts()
{
   if (!mLocalGhosts)
      return;
   // The ghosts are deleted while both arrays still exist, because clearLocalGhosts writes to them
   // slot by slot.
   clearLocalGhosts();
   delete[] mLocalGhosts;
   delete[] mGhostSlotState;
   mLocalGhosts = nullptr;
   mGhostSlotState = nullptr;
}

void NetConnection::clearLocalGhosts()
{
   stopMissingFileRecording();
   // Saved ghosts in this queue are deleted directly, not through deleteObject as those in the
   // table are. This happens even when there is no table.
   for (GhostSave& save : mGhostAlwaysQueue)
      delete save.ghost;
   mGhostAlwaysQueue.clear();
   if (!mLocalGhosts)
      return;
   for (U32 i = 0; i < MaxGhostCount; i++)
   {
      NetObject* ghost = mLocalGhosts[i];
      // The slot is emptied before the ghost is deleted. Should the deletion reach onGhostRemoved,
      // it finds that the slot no longer holds this ghost and leaves the count and the slot state
      // alone.
      mLocalGhosts[i] = nullptr;
      mGhostSlotState[i] = 0;
      if (ghost)
         ghost->deleteObject();
   }
   mGhostsActive = 0;
}

// For a ghost that disappears here without the server having asked for it. The last test makes
// sure that the slot still holds this very ghost, so a stale index or a slot already emptied by
// readGhost changes nothing.
void NetConnection::onGhostRemoved(NetObject* ghost)
{
   S32 index = ghost->getNetIndex();
   if (!mLocalGhosts || index < 0 || U32(index) >= MaxGhostCount || mLocalGhosts[index] != ghost)
      return;
   mLocalGhosts[index] = nullptr;
   // Remembered so that readGhost accepts the server's later kill for this index, although the
   // slot is empty by then.
   mGhostSlotState[index] |= SlotDeletedLocally;
   mGhostsActive--;
}

// ---- The three parts of the array --------------------------------------------------------

void NetConnection::swapGhostEntry(GhostInfo* info, U32 to)
{
   U32 from = info->arrayIndex;
   std::swap(mGhostArray[from], mGhostArray[to]);
   mGhostArray[from]->arrayIndex = from;
   mGhostArray[to]->arrayIndex = to;
}

// Each push moves a record across one boundary, so the record must be in the part next to it. With
// the zero boundary at 3, a clean record at position 5 swaps with position 3 and the boundary
// becomes 4; pushing it back lowers the boundary to 3 and swaps with that position. The callers
// keep updateMask in step: nonzero in the first part, zero in the others.
void NetConnection::ghostPushNonZero(GhostInfo* info) { swapGhostEntry(info, mGhostZeroUpdateIndex++); }
void NetConnection::ghostPushToZero(GhostInfo* info) { swapGhostEntry(info, --mGhostZeroUpdateIndex); }
void NetConnection::ghostPushZeroToFree(GhostInfo* info) { swapGhostEntry(info, --mGhostFreeIndex); }
void NetConnection::ghostPushFreeToZero(GhostInfo* info) { swapGhostEntry(info, mGhostFreeIndex++); }

// ---- Scope -------------------------------------------------------------------------------

GhostInfo* NetConnection::findGhostInfo(NetObject* object) const
{
   if (!mGhostLookupTable)
      return nullptr;
   for (GhostInfo* walk = mGhostLookupTable[lookupBucket(object)]; walk; walk = walk->nextLookupInfo)
      if (walk->obj == object)
         return walk;
   return nullptr;
}

// Marks an object as wanted by the peer, giving it a record on the first call and only setting
// InScope again on later ones. When no free record is left the object is silently left out, and a
// later call may succeed.
void NetConnection::objectInScope(NetObject* object)
{
   if (!mScoping || !mGhostArray)
      return;
   if (object->isScopeLocal() && !isLocalConnection())
      return;
   if (GhostInfo* info = findGhostInfo(object))
   {
      info->flags |= GhostInfo::InScope;
      return;
   }
   // Only classes with an id in this connection's group can be created on the peer.
   if (mGhostFreeIndex >= MaxGhostCount || object->getClassRep()->getClassId(mNetClassGroup) < 0)
      return;

   GhostInfo* info = mGhostArray[mGhostFreeIndex];
   // The record has to cross both boundaries. With the zero boundary at 3 and the free one at 5,
   // the record at 5 first becomes the last clean one (free boundary 6), then swaps with position
   // 3 (zero boundary 4).
   ghostPushFreeToZero(info);
   // All bits are set because the peer has nothing yet: the first update must carry the full
   // state.
   info->updateMask = 0xFFFFFFFF;
   ghostPushNonZero(info);
   info->flags = GhostInfo::InScope | GhostInfo::NotYetGhosted;
   if (object->isScopeAlways())
      info->flags |= GhostInfo::ScopeAlways;
   info->obj = object;
   info->updateSkipCount = 0;
   info->lastUpdateChain = nullptr;

   // The record goes to the front of the object's own list, which links its records across
   // connections.
   info->nextObjectRef = object->mFirstObjectRef;
   object->mFirstObjectRef = info;

   U32 bucket = lookupBucket(object);
   info->nextLookupInfo = mGhostLookupTable[bucket];
   mGhostLookupTable[bucket] = info;
}

// Separates the record from its object and turns it into a pending kill. The record stays in use,
// and its index reserved, until the kill is delivered or prioritizeGhosts finds that the peer
// never got the ghost. A second call returns at once because obj is already null.
void NetConnection::detachObject(GhostInfo* info)
{
   NetObject* object = info->obj;
   if (!object)
      return;
   info->flags |= GhostInfo::KillGhost;
   // A clean record would not be looked at by the writer, so it gets a nonzero mask and moves to
   // the dirty part. A dirty one is already there.
   if (!info->updateMask)
   {
      info->updateMask = 0xFFFFFFFF;
      ghostPushNonZero(info);
   }

   // An object has one record per connection: its list is short.
   for (GhostInfo** walk = &object->mFirstObjectRef; *walk; walk = &(*walk)->nextObjectRef)
   {
      if (*walk == info)
      {
         *walk = info->nextObjectRef;
         break;
      }
   }
   info->nextObjectRef = nullptr;

   // The bucket comes from the object's id, so this must run while the object still exists and has
   // the id it was entered with.
   for (GhostInfo** walk = &mGhostLookupTable[lookupBucket(object)]; *walk; walk = &(*walk)->nextLookupInfo)
   {
      if (*walk == info)
      {
         *walk = info->nextLookupInfo;
         break;
      }
   }
   info->nextLookupInfo = nullptr;
   info->obj = nullptr;
}

// Returns all records to the free part without sending kills. The order matters: references held
// by packets are settled first, then the objects are unlinked, and only then are the records
// reset.
void NetConnection::clearGhostInfo()
{
   if (!mGhostArray)
      return;
   for (PacketNotify* walk = mNotifyQueueHead; walk; walk = walk->nextPacket)
   {
      // Treating each queued packet as delivered returns its references to the pool and frees
      // records whose kill was under way. A later notice for such a packet then finds an empty
      // list.
      ghostPacketReceived(walk);
      walk->ghostList = nullptr;
   }
   // detachObject may swap a clean record with the boundary during this loop. The boundary is then
   // at or before i, so the record that lands on position i has already been visited.
   for (U32 i = 0; i < mGhostFreeIndex; i++)
      detachObject(mGhostArray[i]);
   for (U32 i = 0; i < MaxGhostCount; i++)
   {
      GhostInfo& info = mGhostRefs[i];
      info.flags = 0;
      info.updateMask = 0;
      info.updateSkipCount = 0;
      info.lastUpdateChain = nullptr;
      info.arrayIndex = i;
      mGhostArray[i] = &info;
   }
   std::memset(mGhostLookupTable, 0, sizeof(GhostInfo*) * GhostLookupTableSize);
   mGhostZeroUpdateIndex = 0;
   mGhostFreeIndex = 0;
}

// ---- Lookups -----------------------------------------------------------------------------

S32 NetConnection::getGhostIndex(NetObject* object) const
{
   if (!mGhostArray)
      return object->getNetIndex();
   GhostInfo* info = findGhostInfo(object);
   if (!info || (info->flags & (GhostInfo::NotYetGhosted | GhostInfo::Ghosting | GhostInfo::KillGhost |
                                GhostInfo::KillingGhost)))
      return -1;
   return S32(info->index);
}

NetObject* NetConnection::resolveGhost(S32 index) const
{
   if (!mLocalGhosts || index < 0 || U32(index) >= MaxGhostCount)
      return nullptr;
   return mLocalGhosts[index];
}

GhostInfo* NetConnection::getGhostRecord(U32 index) const
{
   return mGhostRefs && index < MaxGhostCount ? &mGhostRefs[index] : nullptr;
}

// Gives null for a free record and also for one whose kill is pending or under way, since
// detachObject has cleared obj.
NetObject* NetConnection::resolveObjectFromGhostIndex(S32 index) const
{
   if (!mGhostRefs || index < 0 || U32(index) >= MaxGhostCount)
      return nullptr;
   return mGhostRefs[index].obj;
}

// ---- Writing -----------------------------------------------------------------------------

namespace {

/// A record of the non-zero part with its priority, for choosing the most urgent ones
/// without touching the records themselves.
struct GhostPriority
{
   F32 priority;
   GhostInfo* info;
   // Orders by rising priority, so the most urgent record is the last one. ghostWritePacket
   // therefore works from the end towards the start.
   bool operator<(const GhostPriority& other) const { return priority < other.priority; }
};

/// Scratch of the connection being written (connections write one at a time).
std::vector<GhostPriority>& priorityScratch()
{
   static std::vector<GhostPriority> sScratch;
   return sScratch;
}

}  // namespace

// Fills the scratch list and returns the highest record index in it, from which the caller derives
// the width of the indices in the packet.
U32 NetConnection::prioritizeGhosts()
{
   // One pass from the last record to the first: skip counts rise, records out of
   // scope are killed, kills of records never created are dropped at once, and the
   // rest get their priority. A record leaving the part swaps with one already seen.
   std::vector<GhostPriority>& order = priorityScratch();
   order.clear();
   CameraScopeQuery query;
   U32 highest = 0;
   for (U32 i = mGhostZeroUpdateIndex; i-- > 0;)
   {
      GhostInfo* info = mGhostArray[i];
      info->updateSkipCount++;
      if (!(info->flags & (GhostInfo::ScopeAlways | GhostInfo::ScopeLocalAlways)))
         info->flags &= ~GhostInfo::InScope;
      if (!(info->flags & GhostInfo::InScope))
         detachObject(info);

      if ((info->flags & GhostInfo::KillGhost) && (info->flags & GhostInfo::NotYetGhosted))
      {
         // Never created on the peer: nothing to send.
         info->updateMask = 0;
         // Both pushes are needed, because ghostPushZeroToFree expects a record in the clean part.
         ghostPushToZero(info);
         ghostPushZeroToFree(info);
         info->flags = 0;
         continue;
      }
      // Records waiting for a creation or kill to be confirmed are skipped by the writer. This
      // branch and the next also keep killed records, whose obj is null, away from
      // getUpdatePriority below.
      if (info->flags & (GhostInfo::Ghosting | GhostInfo::KillingGhost))
         info->priority = 0.0f;
      else if (info->flags & GhostInfo::KillGhost)
         info->priority = 10000.0f;
      else
         info->priority = info->obj->getUpdatePriority(&query, info->updateMask, S32(info->updateSkipCount));
      // This is the record's fixed index, not its position i. Waiting records count too, so the
      // width may be larger than this packet needs, but not smaller.
      highest = std::max(highest, info->index);
      order.push_back({info->priority, info});
   }
   return highest;
}

// Writes records until the packet is full and leaves in notify what ghostPacketReceived or
// ghostPacketDropped needs later. Per record come a true flag, the index, the kill flag and,
// unless it is a kill, an optional class id and the update; a false flag ends the list. readGhost
// must read the same order.
void NetConnection::ghostWritePacket(BitStream* stream, PacketNotify* notify)
{
   if (!mGhostArray)
      return;
   if (!stream->writeFlag(mGhosting))
      return;

   U32 highest = prioritizeGhosts();
   // A highest index of 20 needs 5 bits, so 2 is written; 0 to 7 all use 3 bits and write 0. The
   // largest index, 4095, needs 12 bits and writes 9, which fits the 4-bit field.
   U32 idSize = std::max(bitCount(highest), 3u);
   stream->writeInt(idSize - 3, 4);

   // The most urgent records first. Only as many as fit are written, so the records
   // are ordered a batch at a time from the top: those written come out in the order a
   // full sort by priority gives.
   std::vector<GhostPriority>& order = priorityScratch();
   GhostPriority* base = order.data();
   U32 sortedFrom = U32(order.size());
   U32 i = sortedFrom;
   GhostRef* packetRefs = nullptr;
   while (i > 0 && !stream->isFull())
   {
      if (i == sortedFrom)
      {
         // With 150 records the batches are positions 86 to 149, then 22 to 85, then 0 to 21.
         // nth_element first moves the larger priorities to the top of the unsorted range, so only
         // that batch needs a real sort.
         sortedFrom = sortedFrom > PriorityBatch ? sortedFrom - PriorityBatch : 0;
         std::nth_element(base, base + sortedFrom, base + i);
         std::sort(base + sortedFrom, base + i);
      }
      i--;
      GhostInfo* info = base[i].info;
      // No second packet may go out for a record whose creation or kill is unconfirmed: an update
      // could arrive although the creation was lost. Changes made meanwhile stay in updateMask.
      if (info->flags & (GhostInfo::Ghosting | GhostInfo::KillingGhost))
         continue;

      // The position and the string buffer state are both kept, so that a record that does not fit
      // can be taken back completely. The record's own flags and mask change only after the fit is
      // known.
      S32 start = stream->getBitPosition();
      BitStream::StringBufferMark mark(stream);
      stream->writeFlag(true);
      stream->writeInt(info->index, S32(idSize));
      U32 retMask = 0;
      bool kill = (info->flags & GhostInfo::KillGhost) != 0;
      bool create = !kill && (info->flags & GhostInfo::NotYetGhosted);
      if (!stream->writeFlag(kill))
      {
         // The class id goes out only with a creation. The reader recognises that case by its
         // empty slot, so both sides must agree on whether the ghost exists.
         if (create)
            stream->writeClassId(U32(info->obj->getClassRep()->getClassId(mNetClassGroup)), mNetClassGroup,
                                 AbstractClassRep::ClassTypeObject);
         retMask = info->obj->packUpdate(this, info->updateMask, stream);
      }
      if (stream->hasError())
      {
         // It does not fit: it waits for the next packet.
         stream->setBitPosition(U32(start));
         stream->clearError();
         mark.restore();
         break;
      }

      GhostRef* ref = GhostRef::alloc();
      ref->ghost = info;
      // The reference joins two lists: the packet's, through nextRef, and the record's, through
      // nextUpdateChain with the newest first. cutChain depends on that second order.
      ref->nextRef = packetRefs;
      packetRefs = ref;
      ref->nextUpdateChain = info->lastUpdateChain;
      info->lastUpdateChain = ref;
      if (kill)
      {
         // The record moves to the clean part but is not free yet: its index may be used again
         // only after the peer is known to have deleted the ghost.
         info->flags = (info->flags & ~GhostInfo::KillGhost) | GhostInfo::KillingGhost;
         ref->ghostInfoFlags = GhostInfo::KillingGhost;
         ref->mask = info->updateMask;
         info->updateMask = 0;
         ghostPushToZero(info);
      }
      else
      {
         if (create)
         {
            info->flags = (info->flags & ~GhostInfo::NotYetGhosted) | GhostInfo::Ghosting;
            ref->ghostInfoFlags = GhostInfo::Ghosting;
         }
         // retMask holds the bits the object still wants to send. With updateMask 1011 and retMask
         // 0010, the reference records 1001 as sent, and the record keeps 0010 and stays in the
         // dirty part.
         ref->mask = info->updateMask & ~retMask;
         info->updateMask = retMask;
         if (!retMask)
            ghostPushToZero(info);
      }
      // Reset only for records actually written. The others keep counting up, and
      // getUpdatePriority receives that count.
      info->updateSkipCount = 0;
   }
   stream->writeFlag(false);

   // The packet's list keeps write order.
   GhostRef* ordered = nullptr;
   while (packetRefs)
   {
      GhostRef* next = packetRefs->nextRef;
      packetRefs->nextRef = ordered;
      ordered = packetRefs;
      packetRefs = next;
   }
   notify->ghostList = ordered;
}

// ---- Reading -----------------------------------------------------------------------------

void NetConnection::ghostReadPacket(BitStream* stream)
{
   if (!mLocalGhosts)
      return;
   if (!stream->readFlag())
      return;
   U32 idSize = stream->readInt(4) + 3;
   // Unpacking a ghost can end in the deletion of this connection. The id is taken beforehand so
   // that the loop can check for that without touching a deleted object.
   const SimObjectId id = getId();
   while (stream->readFlag() && stream->isValid())
   {
      if (!readGhost(stream, idSize) || !isStillAlive(this, id))
         return;
   }
}

// Handles one record: a kill, an update of an existing ghost, or a creation when the slot is
// empty. A false result makes ghostReadPacket stop, since the rest of the stream can no longer be
// interpreted.
bool NetConnection::readGhost(BitStream* stream, U32 idSize)
{
   NetStats::ghostUpdates++;
   U32 index = stream->readInt(S32(idSize));
   // The width read from the packet can be up to 18 bits, so the index may lie far beyond the
   // table and must be checked before use.
   if (index >= MaxGhostCount || !stream->isValid())
   {
      setLastError("Invalid packet.");
      return false;
   }

   if (stream->readFlag())
   {
      NetObject* ghost = mLocalGhosts[index];
      if (!ghost)
      {
         // A kill for a ghost deleted here is expected once; any other is not.
         if (!(mGhostSlotState[index] & SlotDeletedLocally))
         {
            setLastError("Invalid packet.");
            return false;
         }
         mGhostSlotState[index] &= ~SlotDeletedLocally;
         return true;
      }
      // Slot and count are settled before the deletion, so onGhostRemoved does not count this
      // ghost a second time or mark the slot as deleted locally.
      mLocalGhosts[index] = nullptr;
      mGhostsActive--;
      ghost->deleteObject();
      return true;
   }

   if (NetObject* ghost = mLocalGhosts[index])
   {
      ghost->unpackUpdate(this, stream);
      return !getLastError()[0];
   }

   S32 classId = stream->readClassId(mNetClassGroup, AbstractClassRep::ClassTypeObject);
   AbstractClassRep* rep =
      classId < 0 ? nullptr : AbstractClassRep::findClassRep(mNetClassGroup, AbstractClassRep::ClassTypeObject, classId);
   // The class id comes from the packet, so the class must both exist and derive from NetObject
   // before an object is created from it.
   if (!rep || !rep->isClass(NetObject::getStaticClassRep()) || !stream->isValid())
   {
      setLastError("Invalid packet.");
      return false;
   }
   ConsoleObject* created = rep->create();
   NetObject* ghost = dynamic_cast<NetObject*>(created);
   if (!ghost)
   {
      delete created;
      setLastError("Invalid packet.");
      return false;
   }
   mGhostsActive++;
   mGhostSlotState[index] &= ~SlotDeletedLocally;
   // The flag, the index and the table slot are set before unpackUpdate, so the ghost is already
   // recognisable as one and can be resolved by its index while it unpacks.
   ghost->mNetFlags |= NetObject::IsGhost;
   ghost->mNetIndex = S32(index);
   mLocalGhosts[index] = ghost;
   ghost->unpackUpdate(this, stream);
   // registerObject comes last in the test, so an object is registered only after its first update
   // was read without error.
   if (getLastError()[0] || !stream->isValid() || !ghost->registerObject())
   {
      mLocalGhosts[index] = nullptr;
      mGhostsActive--;
      // A registered object has to leave through deleteObject; one that never got that far is
      // simply deleted.
      if (ghost->isProperlyAdded())
         ghost->deleteObject();
      else
         delete ghost;
      if (!getLastError()[0])
         setLastError("Invalid packet.");
      return false;
   }
   // With both ends in one process, the same index leads through the other end's records to the
   // server object itself. The result is null if that record has been detached meanwhile.
   if (NetConnection* remote = getRemoteConnection())
      ghost->mServerObject = remote->resolveObjectFromGhostIndex(S32(index));
   addObject(ghost);
   return true;
}

// ---- Delivery ----------------------------------------------------------------------------

namespace {

/// Takes ref out of its record's chain of references (it is the oldest one left).
void cutChain(GhostRef* ref, U32* newerMask)
{
   GhostInfo* info = ref->ghost;
   U32 mask = 0;
   GhostRef** walk = &info->lastUpdateChain;
   while (*walk && *walk != ref)
   {
      mask |= (*walk)->mask;
      walk = &(*walk)->nextUpdateChain;
   }
   if (*walk == ref)
      *walk = nullptr;
   ref->nextUpdateChain = nullptr;
   if (newerMask)
      *newerMask = mask;
}

}  // namespace

// Settles the references of a delivered packet. Plain updates need nothing beyond leaving the
// chain, since their bits were removed from the record when it was written.
void NetConnection::ghostPacketReceived(PacketNotify* notify)
{
   GhostRef* ref = notify->ghostList;
   notify->ghostList = nullptr;
   while (ref)
   {
      GhostRef* next = ref->nextRef;
      GhostInfo* info = ref->ghost;
      cutChain(ref, nullptr);
      // From here on getGhostIndex gives out the index and ghostWritePacket may send updates,
      // unless the object has been detached meanwhile.
      if (ref->ghostInfoFlags & GhostInfo::Ghosting)
         info->flags &= ~GhostInfo::Ghosting;
      if (ref->ghostInfoFlags & GhostInfo::KillingGhost)
      {
         // ghostPushZeroToFree needs a clean record, so one that has returned to the dirty part is
         // moved back first.
         if (info->arrayIndex < mGhostZeroUpdateIndex)
         {
            info->updateMask = 0;
            ghostPushToZero(info);
         }
         ghostPushZeroToFree(info);
         info->flags = 0;
      }
      GhostRef::free(ref);
      ref = next;
   }
}

// Puts what a lost packet carried back into the records, leaving out whatever a later packet has
// already sent again.
void NetConnection::ghostPacketDropped(PacketNotify* notify)
{
   GhostRef* ref = notify->ghostList;
   notify->ghostList = nullptr;
   while (ref)
   {
      GhostRef* next = ref->nextRef;
      GhostInfo* info = ref->ghost;
      U32 newerMask = 0;
      cutChain(ref, &newerMask);

      // If this packet carried 0110 and a later one 0010, only 0100 has to be sent again. Should
      // the later packet be lost as well, its own reference brings back 0010.
      U32 lost = ref->mask & ~newerMask;
      // The next write sends the class id again. If the object was detached meanwhile, the record
      // now has both KillGhost and NotYetGhosted, and prioritizeGhosts drops it without sending
      // anything.
      if (ref->ghostInfoFlags & GhostInfo::Ghosting)
         info->flags = (info->flags & ~GhostInfo::Ghosting) | GhostInfo::NotYetGhosted;
      else if (ref->ghostInfoFlags & GhostInfo::KillingGhost)
      {
         info->flags = (info->flags & ~GhostInfo::KillingGhost) | GhostInfo::KillGhost;
         if (!lost)
            lost = 0xFFFFFFFF;  // a pending kill is always sent
      }
      if (lost)
      {
         // A zero mask means that the record is in the clean part and must cross the boundary.
         // Otherwise it is already among the dirty ones, and pushing it again would corrupt the
         // order of the parts.
         if (!info->updateMask)
         {
            info->updateMask = lost;
            ghostPushNonZero(info);
         }
         else
            info->updateMask |= lost;
      }
      GhostRef::free(ref);
      ref = next;
   }
}

// ---- Script methods ----------------------------------------------------------------------

ConsoleMethod(NetConnection, resolveGhostID, S32, 3, 3, "( S32 ghostID ) Convert a ghost id from this connection to a real id.")
{
   NetObject* ghost = object->resolveGhost(scriptAtoi(argv[2]));
   return ghost ? S32(ghost->getId()) : 0;
}

ConsoleMethod(NetConnection, resolveObjectFromGhostIndex, S32, 3, 3,
              "( S32 ghostIdx) Convert a ghost index from this connection to a real id.")
{
   NetObject* server = object->resolveObjectFromGhostIndex(scriptAtoi(argv[2]));
   return server ? S32(server->getId()) : 0;
}

// Returns -1 both for an unknown object and for one the peer does not have yet or is losing. On a
// connection without server tables the result is the object's own net index.
ConsoleMethod(NetConnection, getGhostID, S32, 3, 3, "( S32 realID ) Convert a real id to the ghost id for this connection.")
{
   NetObject* target = nullptr;
   if (!Sim::findObject(argv[2], target))
   {
      Con::errorf("NetConnection::serverToGhostID - could not find specified object");
      return -1;
   }
   return object->getGhostIndex(target);
}

ConsoleMethod(NetConnection, getGhostsActive, S32, 2, 2, "()Returns number of ghosts active.")
{
   return S32(object->getGhostsActive());
}
