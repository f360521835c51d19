/*
 * Packs a message type, a sequence and a count into a connection event, checks the type on arrival
 * and hands all three to the connection when processed.
 */
#include "sim/connectionMessageEvent.h"
#include "sim/netConnection.h"
#include "core/bitStream.h"

IMPLEMENT_CO_NETEVENT(ConnectionMessageEvent);

void ConnectionMessageEvent::pack(NetConnection*, BitStream* stream)
{
   stream->write(mSequence);
   stream->writeInt(mMessage, 3);
   stream->writeInt(mGhostCount, 13);
}

void ConnectionMessageEvent::unpack(NetConnection* connection, BitStream* stream)
{
   stream->read(&mSequence);
   mMessage = stream->readInt(3);
   mGhostCount = stream->readInt(13);
   // Equal values mean that a client got the message only clients send, or a server got one of the
   // others.
   bool fromClient = mMessage == NetConnection::ReadyForNormalGhosts;
   if (mMessage > NetConnection::MaxConnectionMessage || fromClient == connection->isConnectionToServer())
      NetConnection::setLastError("Invalid packet.");
}

void ConnectionMessageEvent::process(NetConnection* connection)
{
   connection->handleConnectionMessage(mMessage, mSequence, mGhostCount);
}
