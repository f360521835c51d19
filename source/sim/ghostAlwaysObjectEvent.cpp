/*
 * Transfers one object's class and full state to a client, which builds its own copy from them.
 * The sending side keeps only an id and resolves it in pack. The receiving side creates the object
 * in unpack, owns it meanwhile, and gives it to the connection in process.
 */
#include "sim/ghostAlwaysObjectEvent.h"
#include "sim/netConnection.h"
#include "sim/netObject.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "core/bitStream.h"

IMPLEMENT_CO_SERVEREVENT(GhostAlwaysObjectEvent);

GhostAlwaysObjectEvent::GhostAlwaysObjectEvent(NetObject* object, U32 ghostIndex)
   : mObjectId(object->getId()), mGhostIndex(ghostIndex)
{
}

// Frees an object that was unpacked but never processed; after process the pointer is null and
// nothing is deleted.
GhostAlwaysObjectEvent::~GhostAlwaysObjectEvent() { delete mObject; }

void GhostAlwaysObjectEvent::write(NetConnection* connection, BitStream* stream)
{
   // The recording form: the event's own object.
   stream->writeInt(mGhostIndex, NetConnection::GhostIdBitSize);
   if (stream->writeFlag(mValidObject && mObject))
   {
      U32 group = connection->getNetClassGroup();
      stream->writeClassId(U32(mObject->getClassRep()->getClassId(group)), group, AbstractClassRep::ClassTypeObject);
      mObject->packUpdate(connection, 0xFFFFFFFF, stream);
   }
}

void GhostAlwaysObjectEvent::pack(NetConnection* connection, BitStream* stream)
{
   stream->writeInt(mGhostIndex, NetConnection::GhostIdBitSize);
   NetObject* object = nullptr;
   // The object may have been deleted since the event was posted. The flag then goes out false,
   // and no class or state follows.
   if (stream->writeFlag(Sim::findObject(mObjectId, object)))
   {
      U32 group = connection->getNetClassGroup();
      stream->writeClassId(U32(object->getClassRep()->getClassId(group)), group, AbstractClassRep::ClassTypeObject);
      // The mask has every bit set, so the object writes its whole state and not just recent
      // changes.
      object->packUpdate(connection, 0xFFFFFFFF, stream);
   }
}

void GhostAlwaysObjectEvent::unpack(NetConnection* connection, BitStream* stream)
{
   mGhostIndex = stream->readInt(NetConnection::GhostIdBitSize);
   if (!stream->readFlag())
   {
      // The server object was gone: a placeholder keeps the phase in step.
      mObject = new NetObject;
      mValidObject = false;
      return;
   }
   U32 group = connection->getNetClassGroup();
   S32 classId = stream->readClassId(group, AbstractClassRep::ClassTypeObject);
   AbstractClassRep* rep =
      classId < 0 ? nullptr : AbstractClassRep::findClassRep(group, AbstractClassRep::ClassTypeObject, classId);
   // The class is checked to derive from NetObject before anything of it is created.
   ConsoleObject* created = rep && rep->isClass(NetObject::getStaticClassRep()) ? rep->create() : nullptr;
   mObject = dynamic_cast<NetObject*>(created);
   if (!mObject)
   {
      delete created;
      // mObject is null here, so process would queue nothing for this event.
      NetConnection::setLastError("Invalid packet.");
      return;
   }
   mValidObject = true;
   // The ghost flag and index are set before the state is read, so unpackUpdate already runs on a
   // marked ghost.
   mObject->setNetFlags(NetObject::IsGhost);
   mObject->setNetIndex(S32(mGhostIndex));
   mObject->unpackUpdate(connection, stream);
}

void GhostAlwaysObjectEvent::process(NetConnection* connection)
{
   if (Con::isFunction("onGhostAlwaysObjectReceived"))
      Con::executef(1, "onGhostAlwaysObjectReceived");
   // Ownership passes to the connection; clearing mObject first keeps the destructor from deleting
   // the queued object.
   NetObject* object = mObject;
   mObject = nullptr;
   if (object)
      connection->queueGhostAlwaysObject(object, S32(mGhostIndex));
}
