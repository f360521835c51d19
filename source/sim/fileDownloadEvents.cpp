/*
 * Moves files from server to client as network events. The request's process starts the first path
 * the connection agrees to send, or posts a message when none starts. Each chunk carries its own
 * length and bytes, and its delivery notice triggers the next chunk, so acknowledgements set the
 * pace of the transfer.
 */
#include "sim/fileDownloadEvents.h"
#include "sim/connectionMessageEvent.h"
#include "core/bitStream.h"
#include <cstdio>
#include <cstring>

IMPLEMENT_CO_CLIENTEVENT(FileDownloadRequestEvent);
IMPLEMENT_CO_SERVEREVENT(FileChunkEvent);

// ---- Request -------------------------------------------------------------------------------

FileDownloadRequestEvent::FileDownloadRequestEvent(const Vector<char*>* paths)
{
   // Without paths the count stays 0, and unpack can fill the event later.
   if (!paths)
      return;
   // Extra paths are dropped here: with a limit of 31, a list of 40 keeps its first 31. This also
   // keeps the count inside the range pack writes.
   mPathCount = paths->size() < NetConnection::MaxFileRequestPaths ? paths->size() : NetConnection::MaxFileRequestPaths;
   for (U32 i = 0; i < mPathCount; i++)
      std::snprintf(mPaths[i], sizeof(mPaths[i]), "%s", (*paths)[i]);
}

void FileDownloadRequestEvent::pack(NetConnection*, BitStream* stream)
{
   stream->writeRangedU32(mPathCount, 0, NetConnection::MaxFileRequestPaths);
   for (U32 i = 0; i < mPathCount; i++)
      stream->writeString(mPaths[i]);
}

void FileDownloadRequestEvent::unpack(NetConnection*, BitStream* stream)
{
   mPathCount = stream->readRangedU32(0, NetConnection::MaxFileRequestPaths);
   for (U32 i = 0; i < mPathCount; i++)
      stream->readString(mPaths[i]);
}

void FileDownloadRequestEvent::process(NetConnection* connection)
{
   // One file at a time: a request while one is being sent is ignored.
   if (connection->isSendingFile())
      return;
   // Paths are tried in the order requested, and the first that starts ends the search.
   for (U32 i = 0; i < mPathCount; i++)
      if (connection->startSendingFile(mPaths[i]))
         return;
   // Reached when no path started, including for an empty request, so the client still gets an
   // answer.
   connection->postNetEvent(new ConnectionMessageEvent(NetConnection::SendNextDownloadRequest));
}

// ---- Chunk ---------------------------------------------------------------------------------

FileChunkEvent::FileChunkEvent(const U8* data, U32 length)
{
   mChunkLength = length < NetConnection::MaxFileChunkSize ? length : NetConnection::MaxFileChunkSize;
   // With null data the length stands and the bytes remain the zeros mData was initialised with.
   if (data && mChunkLength)
      std::memcpy(mData, data, mChunkLength);
}

void FileChunkEvent::pack(NetConnection*, BitStream* stream)
{
   stream->writeRangedU32(mChunkLength, 0, NetConnection::MaxFileChunkSize);
   stream->write(mChunkLength, mData);
}

void FileChunkEvent::unpack(NetConnection*, BitStream* stream)
{
   mChunkLength = stream->readRangedU32(0, NetConnection::MaxFileChunkSize);
   stream->read(mChunkLength, mData);
}

void FileChunkEvent::process(NetConnection* connection) { connection->chunkReceived(mData, mChunkLength); }

void FileChunkEvent::notifyDelivered(NetConnection* connection, bool delivered)
{
   // A removed connection gets no further chunks, even if this one arrived.
   if (delivered && !connection->isRemoved())
      connection->sendNextFileChunk();
}
