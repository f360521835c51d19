/*
 * Carries one slot of a connection string table to the peer as an index and a text. The sender's
 * pack looks the text up from its string id, since the id means something only in the local table;
 * on the other side unpack turns the text into a local id, and process enters the pair in the
 * connection's table, so it must run after unpack. Delivery is confirmed back to the sender's
 * table.
 */
#include "sim/netStringEvent.h"
#include "sim/connectionStringTable.h"
#include "sim/netConnection.h"
#include "console/netStringTable.h"
#include "console/console.h"
#include "core/bitStream.h"

IMPLEMENT_CO_NETEVENT(NetStringEvent);

NetStringEvent::NetStringEvent(U32 index, U32 stringId) : mIndex(index), mString(stringId)
{
   // Id 0 means no string, so it takes no reference here and gives none back in the destructor.
   if (gNetStringTable && mString)
      gNetStringTable->incStringRef(mString);
}

NetStringEvent::~NetStringEvent()
{
   if (gNetStringTable && mString)
      gNetStringTable->removeString(mString);
}

void NetStringEvent::pack(NetConnection*, BitStream* stream)
{
   stream->writeInt(mIndex, ConnectionStringTable::EntryBitSize);
   const char* text = gNetStringTable && mString ? gNetStringTable->lookupString(mString) : nullptr;
   // An empty text is still written, so unpack finds the same fields in the stream.
   stream->writeString(text ? text : "");
}

void NetStringEvent::unpack(NetConnection*, BitStream* stream)
{
   char text[256];
   mIndex = stream->readInt(ConnectionStringTable::EntryBitSize);
   stream->readString(text);
   if (gNetStringTable)
      mString = gNetStringTable->addString(text);
}

void NetStringEvent::process(NetConnection* connection)
{
   const char* text = gNetStringTable ? gNetStringTable->lookupString(mString) : nullptr;
   ConnectionProtocol::note("Mapping string: %s to index: %d", text ? text : "", S32(mIndex));
   connection->getStringTable()->mapString(mIndex, mString);
}

void NetStringEvent::notifyDelivered(NetConnection* connection, bool delivered)
{
   if (delivered)
      connection->getStringTable()->confirmDelivered(mIndex, mString);
}
