/*
 * Tracks which networked objects changed and hands those changes to the connections that mirror
 * them. An object marked dirty links itself into one static list, which collectDirtyMasks drains,
 * merging each object's bits into its per-connection records. Scoping code asks connections to
 * take objects in, and removal or destruction takes an object off the list and detaches its
 * records. Ghost references are recycled through a free list shared by the whole process.
 */
#include "sim/netObject.h"
#include "sim/netConnection.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/objects/simManager.h"
#include "console/objects/simSet.h"

IMPLEMENT_CONOBJECT_NET(NetObject);

NetObject* NetObject::sDirtyList = nullptr;

namespace {

GhostRef* sFreeGhostRefs = nullptr;

}  // namespace

// ---- Ghost references ----------------------------------------------------------------

GhostRef* GhostRef::alloc()
{
   // Reuses the head of the free list and touches the heap only when that list is empty. Every
   // field is then overwritten, so the old free-list link does not leak into the new reference.
   GhostRef* ref = sFreeGhostRefs;
   if (ref)
      sFreeGhostRefs = ref->nextRef;
   else
      ref = new GhostRef;
   *ref = GhostRef{0, 0, nullptr, nullptr, nullptr};
   return ref;
}

// The reference goes back to the free list, not the heap. Its nextRef becomes the free-list link,
// so code walking a chain must read nextRef before freeing; ref must not be null.
void GhostRef::free(GhostRef* ref)
{
   ref->nextRef = sFreeGhostRefs;
   sFreeGhostRefs = ref;
}

// ---- Life ------------------------------------------------------------------------------

NetObject::NetObject() = default;

NetObject::~NetObject()
{
   removeFromDirtyList();
   // An object destroyed without being removed still leaves its records.
   while (mFirstObjectRef)
      mFirstObjectRef->connection->detachObject(mFirstObjectRef);
}

bool NetObject::onAdd()
{
   // The flag can be set before the object is added; this call then does the joining and scoping
   // that go with it.
   if (isScopeAlways())
      setScopeAlways();
   return Parent::onAdd();
}

void NetObject::onRemove()
{
   removeFromDirtyList();
   // Ends only because detachObject takes the head record off this object's list.
   while (mFirstObjectRef)
      mFirstObjectRef->connection->detachObject(mFirstObjectRef);
   if (isGhost())
   {
      // Tell the connection that keeps this ghost that its slot is empty.
      NetConnection* owner = dynamic_cast<NetConnection*>(getGroup());
      // The group is only the first guess. An index alone does not identify a ghost, since each
      // connection resolves its own, so the resolved pointer must be this object; otherwise all
      // connections are searched.
      if (!owner || owner->resolveGhost(mNetIndex) != this)
      {
         owner = nullptr;
         for (NetConnection* walk = NetConnection::getConnectionList(); walk && !owner; walk = walk->getNext())
            if (walk->resolveGhost(mNetIndex) == this)
               owner = walk;
      }
      if (owner)
         owner->onGhostRemoved(this);
   }
   Parent::onRemove();
}

// ---- Dirty bits ------------------------------------------------------------------------

void NetObject::setMaskBits(U32 bits)
{
   // A nonzero mask means "on the dirty list". Linking with zero bits would break that, and the
   // next call would link the object twice.
   if (!bits)
      return;
   if (!mDirtyMaskBits)
   {
      mPrevDirtyList = nullptr;
      mNextDirtyList = sDirtyList;
      if (sDirtyList)
         sDirtyList->mPrevDirtyList = this;
      sDirtyList = this;
   }
   // Marking 0x1 and then 0x4 gives 0x5 with a single link.
   mDirtyMaskBits |= bits;
}

void NetObject::removeFromDirtyList()
{
   if (!mDirtyMaskBits)
      return;
   if (mPrevDirtyList)
      mPrevDirtyList->mNextDirtyList = mNextDirtyList;
   else if (sDirtyList == this)
      sDirtyList = mNextDirtyList;
   if (mNextDirtyList)
      mNextDirtyList->mPrevDirtyList = mPrevDirtyList;
   mPrevDirtyList = mNextDirtyList = nullptr;
   // Clearing the mask makes a second call do nothing, as when the destructor runs after onRemove.
   mDirtyMaskBits = 0;
}

void NetObject::collectDirtyMasks()
{
   NetObject* walk = sDirtyList;
   // The list is detached first, so an object marked again after its mask is cleared starts a new
   // list.
   sDirtyList = nullptr;
   while (walk)
   {
      NetObject* next = walk->mNextDirtyList;
      U32 mask = walk->mDirtyMaskBits;
      walk->mDirtyMaskBits = 0;
      walk->mPrevDirtyList = walk->mNextDirtyList = nullptr;
      // Deleted objects leave the list, but their bits are dropped.
      if (mask && !walk->isDeleted())
      {
         for (GhostInfo* info = walk->mFirstObjectRef; info; info = info->nextObjectRef)
         {
            // A record is pushed only when its mask leaves zero. With object mask 0x3, an empty
            // record takes 0x3 and is pushed, while one holding 0x4 becomes 0x7 and stays where it
            // is.
            if (!info->updateMask)
            {
               info->updateMask = mask;
               info->connection->ghostPushNonZero(info);
            }
            else
               info->updateMask |= mask;
         }
      }
      walk = next;
   }
}

// ---- Scoping ---------------------------------------------------------------------------

F32 NetObject::getUpdatePriority(CameraScopeQuery*, U32, S32 updateSkips) { return F32(updateSkips) * 0.1f; }

void NetObject::onCameraScopeQuery(NetConnection* connection, CameraScopeQuery*)
{
   // Every ghostable object of the tree that is not scope always.
   SimSetIterator walk(Sim::getRootGroup());
   for (; *walk; ++walk)
   {
      NetObject* object = dynamic_cast<NetObject*>(*walk);
      if (object && object->isGhostable() && !object->isScopeAlways())
         connection->objectInScope(object);
   }
}

void NetObject::setScopeAlways()
{
   if (!isGhostable() || isGhost())
      return;
   mNetFlags |= ScopeAlways;
   Sim::getGhostAlwaysSet()->addObject(this);
   // Put in scope of every connection of "ClientGroup" that is ghosting.
   SimGroup* clients = Sim::getClientGroup();
   for (SimObject* member : *clients)
   {
      NetConnection* connection = dynamic_cast<NetConnection*>(member);
      if (connection && connection->isGhosting())
         connection->objectInScope(this);
   }
}

// ---- Script methods --------------------------------------------------------------------

ConsoleMethod(NetObject, scopeToClient, void, 3, 3,
              "(NetConnection %client)Cause the NetObject to be forced as scoped on the specified NetConnection.")
{
   NetConnection* connection = nullptr;
   if (!Sim::findObject(argv[2], connection))
   {
      Con::errorf("NetObject::scopeToClient: Couldn't find connection %s", argv[2]);
      return;
   }
   if (!connection->doesGhostFrom())
      return;
   connection->objectInScope(object);
   // Looked up after objectInScope, so a record made by that call is found; without a record no
   // flag is set.
   if (GhostInfo* info = connection->findGhostInfo(object))
      info->flags |= GhostInfo::ScopeLocalAlways;
}

ConsoleMethod(NetObject, clearScopeToClient, void, 3, 3,
              "clearScopeToClient(%client)Undo the effects of a scopeToClient() call.")
{
   NetConnection* connection = nullptr;
   if (!Sim::findObject(argv[2], connection))
   {
      Con::errorf("NetObject::clearScopeToClient: Couldn't find connection %s", argv[2]);
      return;
   }
   // Only the forcing flag is cleared; the record itself stays.
   if (GhostInfo* info = connection->findGhostInfo(object))
      info->flags &= ~GhostInfo::ScopeLocalAlways;
}

ConsoleMethod(NetObject, setScopeAlways, void, 2, 2, "Always scope this object on all connections.")
{
   object->setScopeAlways();
}

ConsoleMethod(NetObject, getGhostID, S32, 2, 2, "")
{
   // Gives -1 until an index has been set.
   return object->getNetIndex();
}
