#pragma once
// A test object ghosted to every client connection: its message text is copied to its
// ghosts, which print it ("Got message").
#include "sim/netObject.h"
#include "platform/stream.h"

class SimpleNetObject : public NetObject
{
   typedef NetObject Parent;

public:
   /// The one state bit: the message.
   static const U32 MessageMask = 1u << 0;

   SimpleNetObject();
   DECLARE_CONOBJECT(SimpleNetObject);

   U32 packUpdate(NetConnection* connection, U32 mask, BitStream* stream) override;
   void unpackUpdate(NetConnection* connection, BitStream* stream) override;

   /// Copies the message (cut at 255 characters) and marks it dirty.
   void setMessage(const char* message);
   const char* getMessage() const { return mMessage; }

private:
   char mMessage[StreamStringBufferSize];
};
