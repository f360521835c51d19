/*
 * Carries a short text to the other end of a connection: msg posts an event holding its own copy,
 * pack writes it, unpack replaces the receiver's copy, and process prints it with the connection's
 * id.
 */
#include "game/net/simpleMessageEvent.h"
#include "sim/netConnection.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "core/bitStream.h"
#include "platform/platformMemory.h"
#include <cstring>

IMPLEMENT_CO_NETEVENT(SimpleMessageEvent);

namespace {

// Long text is cut, not refused, and the copy is always terminated. The event owns the result and
// releases it with memoryFree.
char* copyMessage(const char* text)
{
   dsize_t length = std::strlen(text);
   if (length > StreamMaxStringLength)
      length = StreamMaxStringLength;
   char* copy = static_cast<char*>(memoryAlloc(length + 1));
   std::memcpy(copy, text, length);
   copy[length] = 0;
   return copy;
}

}  // namespace

SimpleMessageEvent::SimpleMessageEvent(const char* message)
{
   if (message)
      mMessage = copyMessage(message);
}

SimpleMessageEvent::~SimpleMessageEvent()
{
   if (mMessage)
      memoryFree(mMessage);
}

void SimpleMessageEvent::pack(NetConnection*, BitStream* stream)
{
   stream->writeString(mMessage ? mMessage : "");
}

void SimpleMessageEvent::unpack(NetConnection*, BitStream* stream)
{
   char buffer[StreamStringBufferSize];
   stream->readString(buffer);
   // The event may already hold a text, which would leak if the pointer were simply overwritten.
   if (mMessage)
      memoryFree(mMessage);
   mMessage = copyMessage(buffer);
}

void SimpleMessageEvent::process(NetConnection* connection)
{
   Con::printf("RMSG %d  %s", S32(connection->getId()), mMessage ? mMessage : "");
}

ConsoleFunction(msg, void, 3, 3,
                "(NetConnection id, string message)Send a SimpleNetObject message to the specified connection.")
{
   NetConnection* connection = nullptr;
   if (Sim::findObject(argv[1], connection))
      connection->postNetEvent(new SimpleMessageEvent(argv[2]));
}
