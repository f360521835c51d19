#pragma once
// A test event that prints its text on the receiving side ("RMSG"), and the script
// function msg that sends one over a connection.
#include "sim/netEvent.h"

class SimpleMessageEvent : public NetEvent
{
   typedef NetEvent Parent;

public:
   /// Keeps a copy of message (cut at 255 characters).
   explicit SimpleMessageEvent(const char* message = nullptr);
   ~SimpleMessageEvent() override;
   DECLARE_CONOBJECT(SimpleMessageEvent);

   void pack(NetConnection* connection, BitStream* stream) override;
   void unpack(NetConnection* connection, BitStream* stream) override;
   void process(NetConnection* connection) override;

   const char* getMessage() const { return mMessage; }

private:
   char* mMessage = nullptr;
};
