/*
 * Keeps one text in step between an object and its ghosts: setMessage stores it and marks it
 * changed, packUpdate sends it, and unpackUpdate stores and prints it.
 */
#include "game/net/simpleNetObject.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "core/bitStream.h"
#include <cstdio>

IMPLEMENT_CONOBJECT_NET(SimpleNetObject);

SimpleNetObject::SimpleNetObject()
{
   mNetFlags |= Ghostable | ScopeAlways;
   std::snprintf(mMessage, sizeof(mMessage), "%s", "Hello World!");
}

void SimpleNetObject::setMessage(const char* message)
{
   setMaskBits(MessageMask);
   std::snprintf(mMessage, sizeof(mMessage), "%s", message);
}

U32 SimpleNetObject::packUpdate(NetConnection*, U32, BitStream* stream)
{
   stream->writeString(mMessage);
   // Zero means no state bit is left over for a later update.
   return 0;
}

void SimpleNetObject::unpackUpdate(NetConnection*, BitStream* stream)
{
   stream->readString(mMessage);
   Con::printf("Got message: %s", mMessage);
}

ConsoleMethod(SimpleNetObject, setMessage, void, 3, 3, "(string msg)")
{
   object->setMessage(argv[2]);
}
