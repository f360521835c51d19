#pragma once
// The events of a file download: a client's request for up to 31 paths, and the
// server's chunks of at most 63 bytes (an empty chunk: no such file).
#include "sim/netEvent.h"
#include "sim/netConnection.h"
#include "platform/stream.h"

class FileDownloadRequestEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   /// Copies of the first 31 paths (each cut at 255 characters).
   FileDownloadRequestEvent(const Vector<char*>* paths = nullptr);
   DECLARE_CONOBJECT(FileDownloadRequestEvent);

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   /// Sends the first path the server can send; ignored while a file is being sent.
   void process(NetConnection* connection) override;

   U32 mPathCount = 0;
   char mPaths[NetConnection::MaxFileRequestPaths][StreamStringBufferSize] = {};
};

class FileChunkEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   FileChunkEvent(const U8* data = nullptr, U32 length = 0);
   DECLARE_CONOBJECT(FileChunkEvent);

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;
   /// A delivered chunk makes room for the next one.
   void notifyDelivered(NetConnection* connection, bool delivered) override;

   U32 mChunkLength = 0;
   U8 mData[NetConnection::MaxFileChunkSize] = {};
};
