/*
 * Ties script objects to TCP sockets through a hash table keyed by socket. Connecting, listening
 * or adopting a socket enters the object there; the event handlers find it by the socket number in
 * the event and turn the event into script callbacks. Received bytes are cut into lines, and an
 * unfinished line waits in mLine for more data or the end of the connection. A callback may delete
 * the object or change its socket, so code that continues after one has to check first.
 */
#include "game/net/tcpObject.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/numberText.h"
#include "console/wholeNumberArg.h"
#include "console/objects/simManager.h"
#include "console/objects/simSet.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

IMPLEMENT_CONOBJECT(TCPObject);

namespace {

const U32 TableSize = 256;
// Heads of the chains linked through mNext. An object is in a chain only while its mTag is a valid
// socket.
TCPObject* sTable[TableSize];

U32 bucketOf(NetSocket tag)
{
   // Masking works as a remainder because TableSize is a power of two: sockets 5 and 261 both land
   // in bucket 5.
   return U32(tag) & (TableSize - 1);
}

}  // namespace

TCPObject::TCPObject() : mState(Disconnected), mTag(Net::InvalidSocket), mNext(nullptr) {}

TCPObject::~TCPObject()
{
   disconnect();
}

TCPObject* TCPObject::find(NetSocket tag)
{
   if (tag == Net::InvalidSocket)
      return nullptr;
   for (TCPObject* walk = sTable[bucketOf(tag)]; walk; walk = walk->mNext)
      if (walk->mTag == tag)
         return walk;
   return nullptr;
}

void TCPObject::removeFromTable()
{
   if (mTag == Net::InvalidSocket)
      return;
   for (TCPObject** link = &sTable[bucketOf(mTag)]; *link; link = &(*link)->mNext)
      if (*link == this)
      {
         *link = mNext;
         break;
      }
   mNext = nullptr;
}

void TCPObject::setSocket(NetSocket tag)
{
   // Has to run while mTag still holds the old socket, since that value selects the chain to
   // search.
   removeFromTable();
   // A socket the object no longer names would stay open with no one to read it.
   if (mTag != Net::InvalidSocket && mTag != tag)
      Net::closeConnectTo(mTag);
   mTag = tag;
   if (tag == Net::InvalidSocket)
      return;
   U32 bucket = bucketOf(tag);
   mNext = sTable[bucket];
   sTable[bucket] = this;
}

// With one argument the object adopts an existing socket, which is how a script takes over the
// number passed to onConnectRequest.
bool TCPObject::processArguments(S32 argc, const char** argv)
{
   if (argc == 0)
      return true;
   if (argc == 1)
   {
      setSocket(NetSocket(scriptWholeNumber(argv[0])));
      return true;
   }
   return false;
}

bool TCPObject::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Scripts write callbacks for a named socket as "Name::onLine".
   mNameSpace = mLinks.linkBelowClass(this, nullptr, nullptr);
   if (SimGroup* group = Sim::getTCPGroup())
      group->addObject(this);
   return true;
}

void TCPObject::onRemove()
{
   disconnect();
   mLinks.unlink();
   Parent::onRemove();
}

void TCPObject::connect(const char* address)
{
   // The new socket is opened before setSocket closes the one held so far.
   setSocket(Net::openConnectTo(address));
}

U16 TCPObject::listen(U16 port)
{
   mState = Listening;
   setSocket(Net::openListenPort(port));
   if (mTag == Net::InvalidSocket)
      return 0;
   // Port 0 lets the system choose, so the real number is then read back from the socket. A result
   // of 0 means listening failed.
   return port ? port : Net::getListenPort(mTag);
}

void TCPObject::send(const U8* buffer, U32 size)
{
   if (mTag != Net::InvalidSocket && size)
      Net::sendToSocket(mTag, buffer, S32(size));
}

// Closing from this side makes no script callback. The object leaves the table and forgets the
// socket before it is closed, so find no longer returns it by then.
void TCPObject::disconnect()
{
   if (mTag == Net::InvalidSocket)
      return;
   NetSocket tag = mTag;
   removeFromTable();
   mTag = Net::InvalidSocket;
   Net::closeConnectTo(tag);
   mState = Disconnected;
}

// Empties mLine before the text is handed to a callback, so the same bytes cannot be delivered
// twice.
std::string TCPObject::takePartialLine()
{
   std::string line;
   line.swap(mLine);
   return line;
}

bool TCPObject::flushPartialLine()
{
   if (mLine.empty())
      return false;
   std::string line = takePartialLine();
   onLine(line.c_str());
   return true;
}

// Delivers at most one line or piece per call and returns where the next step begins. Of
// "ab\r\ncd", the first step passes "ab" to onLine and returns 4; the next one buffers "cd". A
// zero byte ends a line just as a newline does.
U32 TCPObject::parseLine(const U8* buffer, U32 start, U32 size)
{
   U32 end = start;
   while (end < size && buffer[end] != '\n' && buffer[end] != 0)
      end++;

   if (end < size && mLine.empty())
   {
      // The whole line is in the received bytes.
      U32 length = end - start;
      if (length && buffer[end - 1] == '\r')
         length--;
      std::string line(reinterpret_cast<const char*>(buffer) + start, length);
      onLine(line.c_str());
      return end + 1;
   }

   // Buffer the bytes; a line that reaches the cap with more to come goes out as a piece.
   U32 room = MaxLineLength - U32(mLine.size());
   U32 take = end - start < room ? end - start : room;
   mLine.append(reinterpret_cast<const char*>(buffer) + start, take);
   if (start + take < end)
   {
      // If mLine was already full, take is 0 and start is returned unchanged. The buffer is empty
      // afterwards, so the next step can move on.
      std::string piece = takePartialLine();
      onLine(piece.c_str());
      return start + take;
   }
   if (end == size)
      return size;
   std::string line = takePartialLine();
   // The carriage return may have come with earlier bytes, so it is removed from the joined line.
   if (!line.empty() && line.back() == '\r')
      line.pop_back();
   // The callback may delete the object, so only local values are used after it.
   onLine(line.c_str());
   return end + 1;
}

U32 TCPObject::onReceive(const U8* buffer, U32 size)
{
   return parseLine(buffer, 0, size);
}

bool TCPObject::onLine(const char* line)
{
   Con::executef(this, 2, "onLine", line);
   return true;
}

void TCPObject::onDNSResolved()
{
   mState = NameResolved;
   Con::executef(this, 1, "onDNSResolved");
}

void TCPObject::onDNSFailed()
{
   mState = Disconnected;
   Con::executef(this, 1, "onDNSFailed");
}

void TCPObject::onConnected()
{
   mState = Connected;
   Con::executef(this, 1, "onConnected");
}

void TCPObject::onConnectFailed()
{
   mState = Disconnected;
   Con::executef(this, 1, "onConnectFailed");
}

void TCPObject::onConnectionRequest(const NetAddress* address, U32 socket)
{
   char text[Net::AddressStringSize];
   Net::addressToString(address, text);
   char tag[16];
   std::snprintf(tag, sizeof(tag), "%u", socket);
   Con::executef(this, 3, "onConnectRequest", text, tag);
}

void TCPObject::onDisconnect()
{
   Hold self(this);
   // Text received without a final newline still reaches the script, ahead of onDisconnect. That
   // callback may remove the object, hence the hold and the test.
   flushPartialLine();
   if (self.removed())
      return;
   mState = Disconnected;
   Con::executef(this, 1, "onDisconnect");
}

// ---- Game events --------------------------------------------------------------------

void TCPObject::processConnectedReceiveEvent(const ConnectedReceiveEvent& event)
{
   NetSocket tag = NetSocket(event.tag);
   TCPObject* object = find(tag);
   if (!object)
   {
      Con::printf("Got bad connected receive event.");
      return;
   }
   // The event's size counts its header too; a size no larger than the header gives 0 instead of
   // wrapping around.
   U32 size = event.header.size > ConnectedReceiveEvent::HeaderSize
                 ? U32(event.header.size - ConnectedReceiveEvent::HeaderSize)
                 : 0;
   if (size > Net::MaxReceiveEventData)
      size = Net::MaxReceiveEventData;
   // A callback may delete the object or give it another socket: stop feeding it then.
   SimObject::Hold target(object);
   U32 offset = 0;
   U32 idle = 0;
   while (offset < size && !target.removed() && object->mTag == tag)
   {
      U32 used = object->onReceive(event.data + offset, size - offset);
      if (used > size - offset)
         used = size - offset;
      // A step may only hand out what it buffered; two idle steps in a row mean it is stuck.
      if (used == 0 && ++idle > 1)
         break;
      if (used)
         idle = 0;
      offset += used;
   }
}

void TCPObject::processConnectionAcceptEvent(const ConnectionAcceptEvent& event)
{
   NetSocket accepted = NetSocket(event.socket);
   // The script has to create an object for the socket inside this callback, because the check
   // below follows immediately. With no listener left, the new socket is closed as well.
   if (TCPObject* listener = find(NetSocket(event.listenTag)))
      listener->onConnectionRequest(&event.peer, event.socket);
   // No object adopted the new socket while the request ran: nobody would ever read it.
   if (!find(accepted))
      Net::closeConnectTo(accepted);
}

void TCPObject::processConnectionStateEvent(const ConnectionStateEvent& event)
{
   TCPObject* object = find(NetSocket(event.tag));
   if (!object)
      return;
   switch (event.state)
   {
   case 0:
      object->onDNSResolved();
      break;
   case 1:
      object->onDNSFailed();
      break;
   case 2:
      object->onConnected();
      break;
   case 3:
      object->onConnectFailed();
      break;
   case 4:
      object->onDisconnect();
      break;
   default:
      break;
   }
}

// ---- Script methods -----------------------------------------------------------------

ConsoleMethod(TCPObject, connect, void, 3, 3, "(string addr)Connect to the given address.")
{
   object->connect(argv[2]);
}

ConsoleMethod(TCPObject, listen, S32, 3, 3, "(int port)Start listening on the specified ports for connections.")
{
   S32 port;
   // The range is checked before the cast, which would turn 70000 into port 4464. A refused port
   // returns 0, like a failed listen.
   if (!readWholeNumberArg(argv[2], 0, 65535, port, argv[0], "port"))
      return 0;
   return S32(object->listen(U16(port)));
}

ConsoleMethod(TCPObject, send, void, 3, 0, "(...)Parameters are transmitted as strings, one at a time.")
{
   // No separator or line ending is added between or after the arguments, so the script must
   // supply its own.
   for (S32 i = 2; i < argc; i++)
      object->send(reinterpret_cast<const U8*>(argv[i]), U32(std::strlen(argv[i])));
}

ConsoleMethod(TCPObject, disconnect, void, 2, 2, "Disconnect from whatever we're connected to, if anything.")
{
   object->disconnect();
}
