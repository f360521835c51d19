// The network layer over the host sockets: the UDP poll, TCP sockets with their events,
// journal hooks and address texts.
#include "platform/platformNet.h"
#include "platform/scriptAccess.h"
#include "host/hostLog.h"
#include "platform/gameInterface.h"
#include "platform/platformMemory.h"
#include "platform/stringTable.h"
#include "platform/tVector.h"
#include "host/hostClock.h"
#include "host/hostProcess.h"
#include "host/hostSockets.h"
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

const U32 SocketBufferBytes = 32768;
// Connections beyond this queue wait on the host system's own policy; acceptPending empties the
// queue on each pass that finds the listener ready, so it only has to cover the time between two
// passes.
const S32 ListenBacklog = 4;
/// Receive events one connected socket may produce in one pass; the rest waits a pass.
const U32 MaxReceiveEventsPerPass = 64;

// The kind decides what a socket is polled for and how a ready socket is handled. An outgoing
// connection goes from LookingUp (host names only) to Connecting, Connected and then Finished, and
// a failure at any step leads straight to Finished. An accepted socket starts as Connected, and a
// listener stays Listening until it is closed.
enum class TcpKind
{
   Listening,
   LookingUp,    ///< waiting for its host name
   Connecting,
   Connected,
   Finished,     ///< failed or closed by the peer; kept until its owner closes it
};

// Entries are allocated one by one and the table holds pointers to them, so an entry keeps its
// address when the table grows; acceptPending relies on this while it adds entries. An entry is
// freed only by removeTcpSocket.
struct TcpSocket
{
   // Also the tag that state, receive and accept events carry, so the owner can match an event to
   // its socket.
   NetSocket socket = Net::InvalidSocket;
   TcpKind kind = TcpKind::Finished;
   // Set only while the kind is LookingUp. The entry owns it: processLookups releases it when the
   // lookup ends, removeTcpSocket when the owner closes earlier.
   Host::HostLookup* lookup = nullptr;
   U16 port = 0;                 ///< the port to connect to once the lookup is done
   Vector<U8> pending;           ///< bytes accepted by sendToSocket but not yet sent
   U32 pendingOffset = 0;        ///< bytes of pending already sent
};

NetSocket gUdpSocket = Net::InvalidSocket;
// The port actually bound, which differs from the requested one when port 0 was asked for. It is
// meaningful only while gUdpSocket is open.
S32 gUdpPort = 0;

/// Every TCP socket this layer opened or accepted. Operations on any other socket
/// value (one read from a journal, say) never reach the system.
Vector<TcpSocket*>& tcpSockets()
{
   // The table is reached through a pointer that is never deleted, so it is created at first use
   // and no static destructor can take it away from code that still runs at exit.
   static Vector<TcpSocket*>* sockets = engineNew<Vector<TcpSocket*>>();
   return *sockets;
}

TcpSocket* findTcpSocket(NetSocket socket)
{
   if (socket == Net::InvalidSocket)
      return nullptr;
   for (TcpSocket* entry : tcpSockets())
      if (entry->socket == socket)
         return entry;
   return nullptr;
}

TcpSocket* addTcpSocket(NetSocket socket, TcpKind kind)
{
   TcpSocket* entry = engineNew<TcpSocket>();
   entry->socket = socket;
   entry->kind = kind;
   tcpSockets().push_back(entry);
   return entry;
}

// The entry pointer is dead after this call. No state event is posted, because the owner asked for
// the close.
void removeTcpSocket(TcpSocket* entry)
{
   Vector<TcpSocket*>& sockets = tcpSockets();
   for (U32 i = 0; i < sockets.size(); i++)
   {
      if (sockets[i] == entry)
      {
         sockets.erase(i);
         break;
      }
   }
   // An owner may close while the name is still being looked up; without this the lookup would
   // never be released.
   if (entry->lookup)
      Host::releaseHostLookup(entry->lookup);
   Host::socketClose(entry->socket);
   engineDelete(entry);
}

// Would-block stays distinct because callers may try again later; every other failure becomes
// NetError, and the details remain available through Host::socketLastError.
NetResult toNetResult(Host::SocketResult result)
{
   switch (result)
   {
      case Host::SocketResult::Ok:
         return NetNoError;
      case Host::SocketResult::WouldBlock:
         return NetWouldBlock;
      default:
         return NetError;
   }
}

// ---- Journal ----------------------------------------------------------------------

bool journalPlaying()
{
   // Without a game object there is no journal, so this and journalRecording both answer false and
   // the network runs normally.
   return gGame && gGame->getJournalMode() == GameInterface::JournalPlay;
}

bool journalRecording()
{
   return gGame && gGame->getJournalMode() == GameInterface::JournalSave;
}

/// A value recorded by the same operation while the journal was made.
S32 readJournalValue(S32 failure)
{
   // Dereferences gGame without a check, so call it only after journalPlaying has returned true.
   // Values come back in the order they were written, so each operation must read exactly as often
   // as it wrote.
   U32 value;
   if (!gGame->journalRead(&value))
      return failure;
   return S32(value);
}

void writeJournalValue(S32 value)
{
   // Does nothing unless a journal records, so operations can call it unconditionally on their way
   // out.
   if (journalRecording())
      gGame->journalWrite(U32(value));
}

// ---- Events -------------------------------------------------------------------------

void post(const GameEvent& event)
{
   // Events are dropped while there is no game object to receive them.
   if (gGame)
      gGame->postEvent(event);
}

void postState(NetSocket socket, NetConnectionState state)
{
   ConnectionStateEvent event{};
   event.state = state;
   event.tag = U32(socket);
   post(event.header);
}

void toNetAddress(const Host::SocketAddress& from, NetAddress* address)
{
   // Clears the fields an IP address does not use, such as nodeNumber, so they never hold leftover
   // bytes.
   std::memset(address, 0, sizeof(*address));
   address->type = NetAddress::IPAddress;
   std::memcpy(address->netNumber, from.ip, 4);
   address->port = from.port;
}

Host::SocketAddress toSockAddr(const NetAddress* address)
{
   // Copies the four IP bytes without looking at the type; sendTo refuses other address types
   // before it gets here.
   Host::SocketAddress to;
   std::memcpy(to.ip, address->netNumber, 4);
   to.port = address->port;
   return to;
}

// ---- Text helpers ---------------------------------------------------------------------

bool hasPrefix(const char* text, const char* prefix)
{
   return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

/// A port text: decimal digits only, 1 to 65535.
bool parsePort(const char* text, U16* port)
{
   // An empty text is refused here, which makes "host:" with nothing after the colon an error
   // instead of a request for the default port.
   if (!*text)
      return false;
   U32 value = 0;
   for (const char* c = text; *c; c++)
   {
      if (*c < '0' || *c > '9')
         return false;
      value = value * 10 + U32(*c - '0');
      // Checked after every digit, so value cannot overflow however long the text is: "65536"
      // reaches 6553, then 65536, and is refused at once.
      if (value > 65535)
         return false;
   }
   if (value == 0)
      return false;
   *port = U16(value);
   return true;
}

/// Splits "host[:port]" (already without its "IP:" prefix and shorter than
/// MaxAddressTextLength) into the host and the port.
bool splitHostAndPort(const char* text, char host[Net::MaxAddressTextLength], U16* port)
{
   // The first colon splits the text, so "a:1:2" gives the port text "1:2", which parsePort
   // refuses. An empty host, as in ":80", passes here; both callers test host[0] themselves.
   const char* colon = std::strchr(text, ':');
   size_t hostLength = colon ? size_t(colon - text) : std::strlen(text);
   if (hostLength >= Net::MaxAddressTextLength)
      return false;
   std::memcpy(host, text, hostLength);
   host[hostLength] = 0;
   *port = Net::DefaultPort;
   // Without a colon the default port set above stands; with one, parsePort must accept the rest
   // and overwrites it.
   return !colon || parsePort(colon + 1, port);
}

// ---- Connected sockets -----------------------------------------------------------------

/// Sends what is held back; false when the connection failed.
bool flushPending(TcpSocket* entry)
{
   // Sends until everything is gone or the system takes no more. With 1000 bytes pending and 400
   // taken before would-block, pendingOffset stays at 400 and the next writable pass goes on from
   // there.
   while (entry->pendingOffset < entry->pending.size())
   {
      U32 sent = 0;
      Host::SocketResult result =
         Host::socketSend(entry->socket, entry->pending.address() + entry->pendingOffset,
                          entry->pending.size() - entry->pendingOffset, &sent);
      // Would-block is no failure: the unsent bytes stay, and addTcpPollEntries keeps asking for
      // writability while any are left.
      if (result == Host::SocketResult::WouldBlock)
         return true;
      if (result != Host::SocketResult::Ok)
         return false;
      entry->pendingOffset += sent;
   }
   entry->pending.clear();
   entry->pendingOffset = 0;
   return true;
}

void holdBack(TcpSocket* entry, const U8* bytes, U32 count)
{
   // Appends behind the bytes still unsent, dropping the sent ones first so the buffer does not
   // keep growing. With 1000 bytes pending, 400 of them sent, and 100 new ones, the 600 left move
   // to the front and the result is 700 bytes with offset 0.
   Vector<U8>& pending = entry->pending;
   if (entry->pendingOffset)
   {
      U32 left = pending.size() - entry->pendingOffset;
      // The two ranges may overlap, which is why this is memmove and not memcpy.
      std::memmove(pending.address(), pending.address() + entry->pendingOffset, left);
      pending.setSize(left);
      entry->pendingOffset = 0;
   }
   U32 at = pending.size();
   pending.setSize(at + count);
   std::memcpy(pending.address() + at, bytes, count);
}

void finish(TcpSocket* entry, NetConnectionState state)
{
   // The socket itself stays open: its value is the event tag, and closing it here would let the
   // system give the same value to a new connection while the owner still holds the old one. The
   // owner ends it with closeConnectTo.
   entry->kind = TcpKind::Finished;
   entry->pending.clear();
   entry->pendingOffset = 0;
   postState(entry->socket, state);
}

/// Turns arrived bytes into receive events; a close or error of the peer ends the
/// connection with a disconnected state.
void receiveData(TcpSocket* entry)
{
   // One event is refilled for each read. Data that arrived before the peer closed is posted
   // before the disconnected state, so the owner sees them in order.
   ConnectedReceiveEvent event{};
   event.tag = U32(entry->socket);
   // The bound keeps one fast sender from holding up the other sockets; what is left makes the
   // socket ready again in the next pass.
   for (U32 i = 0; i < MaxReceiveEventsPerPass; i++)
   {
      U32 received = 0;
      Host::SocketResult result =
         Host::socketReceive(entry->socket, event.data, Net::MaxReceiveEventData, &received);
      if (result == Host::SocketResult::WouldBlock)
         return;
      if (result != Host::SocketResult::Ok)
      {
         finish(entry, NetStateDisconnected);
         return;
      }
      // The size covers just the header and the bytes received, not the whole data array.
      event.header.size = U16(ConnectedReceiveEvent::HeaderSize + received);
      post(event.header);
   }
}

void acceptPending(TcpSocket* listener)
{
   // Drains the whole queue. Net::accept adds each new socket to the table as Connected before its
   // event is posted, so the owner can use the socket as soon as it handles the event.
   for (;;)
   {
      NetAddress peer;
      NetSocket socket = Net::accept(listener->socket, &peer);
      if (socket == Net::InvalidSocket)
         return;
      ConnectionAcceptEvent event{};
      event.listenTag = U32(listener->socket);
      event.socket = U32(socket);
      event.peer = peer;
      post(event.header);
   }
}

void connectResolved(TcpSocket* entry, const U8 ip[4])
{
   Host::SocketAddress to;
   std::memcpy(to.ip, ip, 4);
   to.port = entry->port;
   Host::SocketResult result = Host::socketConnect(entry->socket, to);
   // Even an immediate success becomes Connecting, so the connected state is reported from one
   // place, processTcpSockets.
   if (result == Host::SocketResult::Ok || result == Host::SocketResult::WouldBlock)
      entry->kind = TcpKind::Connecting;
   else
   {
      LogSink::printf("Connect error: %d", Host::socketLastError());
      finish(entry, NetStateConnectFailed);
   }
}

// Runs before the poll, so a connect started here is already part of the same pass. No entry is
// added or removed in the loop, which keeps the index valid.
void processLookups()
{
   Vector<TcpSocket*>& sockets = tcpSockets();
   for (U32 i = 0; i < sockets.size(); i++)
   {
      TcpSocket* entry = sockets[i];
      if (entry->kind != TcpKind::LookingUp)
         continue;
      U8 ip[4];
      Host::LookupState state = Host::pollHostLookup(entry->lookup, ip);
      if (state == Host::LookupState::Pending)
         continue;
      // Released and cleared before the outcome is handled, so a later removeTcpSocket does not
      // release it a second time.
      Host::releaseHostLookup(entry->lookup);
      entry->lookup = nullptr;
      if (state == Host::LookupState::Resolved)
      {
         postState(entry->socket, NetStateNameResolved);
         connectResolved(entry, ip);
      }
      else
         finish(entry, NetStateLookupFailed);
   }
}

// One list shared by processTcpSockets and waitForActivity to save an allocation per call; each
// clears it before filling it.
Vector<Host::SocketPollEntry>& pollList()
{
   static Vector<Host::SocketPollEntry>* list = engineNew<Vector<Host::SocketPollEntry>>();
   return *list;
}

/// Appends what each TCP socket waits for: connections, connects, data and room to send.
void addTcpPollEntries(Vector<Host::SocketPollEntry>& polled)
{
   for (TcpSocket* entry : tcpSockets())
   {
      Host::SocketPollEntry poll;
      poll.socket = entry->socket;
      switch (entry->kind)
      {
         case TcpKind::Listening:
            poll.wanted = Host::SocketReadable;
            break;
         case TcpKind::Connecting:
            // A non-blocking connect shows its end, good or bad, by the socket becoming writable;
            // socketConnectResult then tells which.
            poll.wanted = Host::SocketWritable;
            break;
         case TcpKind::Connected:
            // Room to send is asked for only while bytes are held back. A connected socket is
            // writable nearly all the time, so asking always would make waitForActivity return at
            // once.
            poll.wanted = U16(Host::SocketReadable |
                              (entry->pending.size() > entry->pendingOffset ? Host::SocketWritable : 0));
            break;
         default:
            // Finished sockets are left out, or a closed peer would be reported as ready in every
            // pass; sockets still looking up a name have nothing to wait for yet.
            continue;
      }
      polled.push_back(poll);
   }
}

void processTcpSockets()
{
   processLookups();

   // Entries are looked up again by socket after the poll: accepting adds entries.
   Vector<Host::SocketPollEntry>& polled = pollList();
   polled.clear();
   addTcpPollEntries(polled);
   if (polled.empty() || !Host::socketPoll(polled.address(), polled.size()))
      return;

   for (const Host::SocketPollEntry& poll : polled)
   {
      if (!poll.ready)
         continue;
      TcpSocket* entry = findTcpSocket(poll.socket);
      if (!entry)
         continue;
      switch (entry->kind)
      {
         case TcpKind::Listening:
            acceptPending(entry);
            break;
         case TcpKind::Connecting:
            if (Host::socketConnectResult(entry->socket) == Host::SocketResult::Ok)
            {
               entry->kind = TcpKind::Connected;
               postState(entry->socket, NetStateConnected);
            }
            else
               finish(entry, NetStateConnectFailed);
            break;
         case TcpKind::Connected:
            // Held-back bytes go out before anything is read. If that fails, the break skips the
            // read, which could otherwise post a second disconnected state.
            if ((poll.ready & Host::SocketWritable) && !flushPending(entry))
            {
               finish(entry, NetStateDisconnected);
               break;
            }
            // A failed socket is read as well: data still waiting is delivered, and the error the
            // read returns ends the connection.
            if (poll.ready & (Host::SocketReadable | Host::SocketFailed))
               receiveData(entry);
            break;
         default:
            break;
      }
   }
}

void processUdpSocket()
{
   if (gUdpSocket == Net::InvalidSocket)
      return;
   PacketReceiveEvent event{};
   for (;;)
   {
      Host::SocketAddress from;
      U32 size = 0;
      Host::SocketResult result =
         Host::socketReceiveFrom(gUdpSocket, event.data, MaxPacketDataSize, &size, &from);
      // Would-block is the normal way out, once no datagram is waiting; any other error also ends
      // the poll until the next pass.
      if (result != Host::SocketResult::Ok)
         return;
      // A datagram longer than a packet is dropped whole, and ends this poll.
      if (size > MaxPacketDataSize)
         return;
      NetAddress sender;
      toNetAddress(from, &sender);
      static const U8 loopback[4] = {127, 0, 0, 1};
      // A broadcast or a send to ourselves can come back; loopback address and own port together
      // identify it, so other local processes on other ports are still heard.
      if (std::memcmp(from.ip, loopback, 4) == 0 && S32(from.port) == gUdpPort)
         continue;   // our own datagram
      if (size == 0)
         continue;
      event.sender = sender;
      event.header.size = U16(PacketReceiveEvent::HeaderSize + size);
      post(event.header);
   }
}

/// The address "Pref::Net::BindAddress" asks sockets to be bound to (0.0.0.0 for all);
/// false when it is set but not a dotted address.
bool bindAddressIp(U8 ip[4], const char** text)
{
   *text = StringTable ? Script::getVariable("Pref::Net::BindAddress") : "";
   if (!*text)
      *text = "";
   std::memset(ip, 0, 4);
   if (!**text)
      return true;
   if (Host::parseDottedAddress(*text, ip))
      return true;
   // A failed parse may have written some of the bytes; clearing them again makes an unreadable
   // setting mean all addresses.
   std::memset(ip, 0, 4);
   return false;
}

/// Whether socket is bound to the address "Pref::Net::BindAddress" asks for.
bool isBoundAsAsked(NetSocket socket)
{
   Host::SocketAddress bound;
   U8 ip[4];
   const char* text;
   bindAddressIp(ip, &text);
   return socket != Net::InvalidSocket && Host::socketLocalAddress(socket, &bound) == Host::SocketResult::Ok &&
          std::memcmp(bound.ip, ip, 4) == 0;
}

/// Prints why the UDP socket could not be opened on port, and the port still in use.
void reportOpenFailure(S32 port, const char* reason, S32 error = NetError)
{
   LogSink::errorf("Unable to initialize UDP on port %d - error %d: %s.", port, error, reason);
   if (gUdpSocket != Net::InvalidSocket)
      LogSink::errorf("UDP stays on port %d.", gUdpPort);
}

}  // namespace

namespace Net {

// ---- UDP --------------------------------------------------------------------------

bool openPort(S32 port)
{
   if (port < 0 || port > 65535)
   {
      reportOpenFailure(port, "the port must be 0 (any free port) to 65535");
      return false;
   }
   // Port 0 never takes this shortcut, so it opens a new socket even when one is in use.
   if (port != 0 && port == gUdpPort && isBoundAsAsked(gUdpSocket))
      return true;   // already open there: nothing to change
   NetSocket socket = Host::socketOpenDatagram();
   if (socket == InvalidSocket)
   {
      reportOpenFailure(port, Host::socketErrorText(Host::socketLastError()));
      return false;
   }
   // Each step runs only if the ones before it succeeded, so the error reported below belongs to
   // the first step that failed.
   NetResult error = applyBindAddress(socket, U16(port));
   if (error == NetNoError)
      error = setBufferSizes(socket);
   if (error == NetNoError)
      error = setBroadcast(socket);
   if (error == NetNoError)
      error = setNonBlocking(socket);
   Host::SocketAddress bound;
   // Asks the system for the bound port, because for port 0 the system has just chosen one.
   if (error == NetNoError)
      error = toNetResult(Host::socketLocalAddress(socket, &bound));
   if (error != NetNoError)
   {
      // The port in use (if any) stays open: a failed change loses nothing.
      reportOpenFailure(port, Host::socketErrorText(Host::socketLastError()), S32(error));
      // Closed only after the report, since closing could replace the last error that the report
      // reads.
      Host::socketClose(socket);
      return false;
   }
   // The old socket is given up only now, when the new one is bound and fully set up.
   closePort();
   gUdpSocket = socket;
   gUdpPort = bound.port;
   LogSink::printf("UDP initialized on port %d", gUdpPort);
   return true;
}

bool ensurePortOpen()
{
   return gUdpSocket != InvalidSocket || openPort(0);
}

void closePort()
{
   if (gUdpSocket != InvalidSocket)
      Host::socketClose(gUdpSocket);
   // gUdpPort keeps its old value; openPort does not mistake it for an open port because
   // isBoundAsAsked refuses an invalid socket.
   gUdpSocket = InvalidSocket;
}

// The pass that drives the layer: the calls that open or send only start work, and lookups,
// connects, held-back bytes and incoming data advance here and reach the game as events. It must
// be called regularly, or connections stand still.
void process()
{
   processUdpSocket();
   processTcpSockets();
}

void waitForActivity(U32 timeoutMs)
{
   if (!timeoutMs)
      return;
   Vector<Host::SocketPollEntry>& polled = pollList();
   polled.clear();
   // The UDP socket is added here only, because process reads it directly without a poll. The
   // ready flags are not used afterwards; process polls again. A pending host lookup is not in the
   // list, so its end does not cut the wait short.
   if (gUdpSocket != InvalidSocket)
   {
      Host::SocketPollEntry poll;
      poll.socket = gUdpSocket;
      poll.wanted = Host::SocketReadable;
      polled.push_back(poll);
   }
   addTcpPollEntries(polled);
   if (polled.empty())
      Host::sleepMilliseconds(timeoutMs);
   else
      Host::socketPoll(polled.address(), polled.size(), timeoutMs);
}

NetResult sendTo(const NetAddress* address, S32 bufferSize, const void* buffer)
{
   // Sends are not written to the journal, so playback reads nothing and simply reports success.
   if (journalPlaying())
      return NetNoError;
   if (!address || bufferSize < 0 || (bufferSize > 0 && !buffer))
      return NetError;
   // No IPX socket is ever open on this platform.
   if (address->type != NetAddress::IPAddress || gUdpSocket == InvalidSocket)
      return NetError;
   return toNetResult(Host::socketSendTo(gUdpSocket, toSockAddr(address), buffer, U32(bufferSize)));
}

// ---- TCP --------------------------------------------------------------------------

NetSocket openListenPort(U16 port)
{
   if (journalPlaying())
      return readJournalValue(InvalidSocket);

   NetSocket socket = Host::socketOpenStream();
   if (socket != InvalidSocket)
   {
      // Must come before the bind to have an effect on it; it lets a listener return to a port
      // whose earlier connections are still winding down.
      Host::socketSetReuseAddress(socket);
      NetResult error = applyBindAddress(socket, port);
      if (error == NetNoError)
         error = toNetResult(Host::socketListen(socket, ListenBacklog));
      if (error == NetNoError)
         error = setNonBlocking(socket);
      if (error == NetNoError)
         addTcpSocket(socket, TcpKind::Listening);
      else
      {
         LogSink::errorf("Unable to listen on port %d - error %d", S32(port), Host::socketLastError());
         Host::socketClose(socket);
         socket = InvalidSocket;
      }
   }
   // Failures are recorded too, so playback finds one value for each call that got this far.
   writeJournalValue(socket);
   return socket;
}

U16 getListenPort(NetSocket socket)
{
   if (journalPlaying())
      return U16(readJournalValue(0));
   // Only sockets in the table with kind Listening get an answer; anything else gives 0, and that
   // 0 is recorded as well.
   TcpSocket* entry = findTcpSocket(socket);
   Host::SocketAddress bound;
   U16 port = entry && entry->kind == TcpKind::Listening &&
                    Host::socketLocalAddress(socket, &bound) == Host::SocketResult::Ok
                 ? bound.port
                 : 0;
   writeJournalValue(port);
   return port;
}

NetSocket openConnectTo(const char* addressString)
{
   if (!addressString || hasPrefix(addressString, "ipx:"))
      return InvalidSocket;
   if (hasPrefix(addressString, "ip:"))
      addressString += 3;
   // Keeps the host part within the fixed buffer below, terminating NUL included.
   if (std::strlen(addressString) >= MaxAddressTextLength)
   {
      LogSink::errorf("Net::openConnectTo - address text too long.");
      return InvalidSocket;
   }
   char host[MaxAddressTextLength];
   U16 port;
   if (!splitHostAndPort(addressString, host, &port))
   {
      LogSink::errorf("Net::openConnectTo - bad port in \"%s\".", addressString);
      return InvalidSocket;
   }
   if (!host[0] || strcasecmp(host, "broadcast") == 0)
      return InvalidSocket;

   // The text checks come before the journal on purpose: a refused text writes nothing while
   // recording and reads nothing in playback, so both stay in step. New early returns must keep to
   // this.
   if (journalPlaying())
      return readJournalValue(InvalidSocket);

   NetSocket socket = Host::socketOpenStream();
   if (socket != InvalidSocket && setNonBlocking(socket) != NetNoError)
   {
      Host::socketClose(socket);
      socket = InvalidSocket;
   }
   if (socket != InvalidSocket)
   {
      Host::SocketAddress to;
      to.port = port;
      // A dotted address connects right away. A name goes to a background lookup with the socket
      // already open, so the caller has the socket value, and thus the event tag, before the
      // result is known.
      if (Host::parseDottedAddress(host, to.ip))
      {
         Host::SocketResult result = Host::socketConnect(socket, to);
         if (result == Host::SocketResult::Ok || result == Host::SocketResult::WouldBlock)
            addTcpSocket(socket, TcpKind::Connecting);
         else
         {
            LogSink::printf("Connect error: %d", Host::socketLastError());
            Host::socketClose(socket);
            socket = InvalidSocket;
         }
      }
      else
      {
         Host::HostLookup* lookup = Host::startHostLookup(host);
         if (lookup)
         {
            TcpSocket* entry = addTcpSocket(socket, TcpKind::LookingUp);
            entry->lookup = lookup;
            entry->port = port;
         }
         else
         {
            Host::socketClose(socket);
            socket = InvalidSocket;
         }
      }
   }
   writeJournalValue(socket);
   return socket;
}

void closeConnectTo(NetSocket socket)
{
   // Nothing is recorded for a close, so playback has nothing to read.
   if (journalPlaying())
      return;
   // Works for every kind of entry, listeners included; an unknown or already closed value is
   // ignored.
   if (TcpSocket* entry = findTcpSocket(socket))
      removeTcpSocket(entry);
}

// NetNoError means all bytes were taken over, sent or held back, and the caller must not send them
// again. NetWouldBlock means none were, and the caller must repeat the whole call.
NetResult sendToSocket(NetSocket socket, const U8* buffer, S32 bufferSize)
{
   if (journalPlaying())
      return NetResult(readJournalValue(NetError));

   NetResult result = NetError;
   TcpSocket* entry = findTcpSocket(socket);
   if (entry && entry->kind == TcpKind::Connected && bufferSize >= 0 && (buffer || bufferSize == 0))
   {
      U32 size = U32(bufferSize);
      // Bytes accepted earlier but still unsent; while there are any, a direct send would overtake
      // them.
      U32 held = entry->pending.size() - entry->pendingOffset;
      if (held)
      {
         // Keep the order: new bytes go behind those still held back.
         if (held + size > MaxPendingSendBytes)
            result = NetWouldBlock;
         else
         {
            holdBack(entry, buffer, size);
            result = NetNoError;
         }
      }
      else
      {
         U32 sent = 0;
         // An empty send succeeds without reaching the system. For 500 bytes of which the system
         // takes 200, the last 300 are held back and the call still reports success.
         Host::SocketResult sendResult = size ? Host::socketSend(socket, buffer, size, &sent)
                                              : Host::SocketResult::Ok;
         result = toNetResult(sendResult);
         // The system took part of it: the rest is sent as the socket drains.
         if (result == NetNoError && sent < size)
            holdBack(entry, buffer + sent, size - sent);
      }
   }
   writeJournalValue(result);
   return result;
}

NetSocket accept(NetSocket acceptSocket, NetAddress* remoteAddress)
{
   TcpSocket* listener = findTcpSocket(acceptSocket);
   // Only listeners opened through this layer are accepted from.
   if (!listener || listener->kind != TcpKind::Listening)
      return InvalidSocket;
   Host::SocketAddress peer;
   NetSocket socket = Host::socketAccept(acceptSocket, &peer);
   if (socket == InvalidSocket)
      return InvalidSocket;
   // Adding to the table can move its array, so a caller must not be iterating over the table
   // itself; processTcpSockets walks the poll list for this reason.
   addTcpSocket(socket, TcpKind::Connected);
   if (remoteAddress)
      toNetAddress(peer, remoteAddress);
   return socket;
}

// ---- Socket set-up ------------------------------------------------------------------

NetResult applyBindAddress(NetSocket socket, U16 port)
{
   Host::SocketAddress address;
   address.port = port;
   const char* bindAddress;
   if (!bindAddressIp(address.ip, &bindAddress))
      LogSink::warnf("inet_addr() failed for %s while binding!", bindAddress);
   else if (!*bindAddress)
      LogSink::printf("Binding server port to default IP");
   else
      LogSink::printf("Binding server port to %s", bindAddress);
   return toNetResult(Host::socketBind(socket, address));
}

NetResult setNonBlocking(NetSocket socket)
{
   return toNetResult(Host::socketSetNonBlocking(socket));
}

NetResult setBufferSizes(NetSocket socket)
{
   return toNetResult(Host::socketSetBufferSizes(socket, SocketBufferBytes, SocketBufferBytes));
}

NetResult setBroadcast(NetSocket socket)
{
   return toNetResult(Host::socketSetBroadcast(socket, true));
}

// ---- Addresses ----------------------------------------------------------------------

bool stringToAddress(const char* addressString, NetAddress* address)
{
   if (!addressString || !address)
      return false;

   if (hasPrefix(addressString, "ipx:"))
   {
      const char* rest = addressString + 4;
      // Built in a local and copied out only on success, so a text that does not parse leaves the
      // caller's address untouched.
      NetAddress result;
      std::memset(&result, 0, sizeof(result));
      result.type = NetAddress::IPXAddress;
      std::memset(result.nodeNumber, 0xFF, sizeof(result.nodeNumber));
      result.port = DefaultPort;

      if (hasPrefix(rest, "broadcast"))
      {
         // Skips the nine letters of "broadcast"; only the end of the text or a colon with a valid
         // port may follow, so "ipx:broadcasts" is refused.
         const char* tail = rest + 9;
         if (*tail && (*tail != ':' || !parsePort(tail + 1, &result.port)))
            return false;
         *address = result;
         return true;
      }

      // Scanned into full-width values, each checked to fit its byte.
      unsigned int b[10];
      int port = 0;
      int count = std::sscanf(rest, "%2x%2x%2x%2x:%2x%2x%2x%2x%2x%2x:%d", &b[0], &b[1], &b[2], &b[3], &b[4], &b[5],
                              &b[6], &b[7], &b[8], &b[9], &port);
      // 10 means four network and six node bytes without a port, 11 the same with a port; fewer
      // means the text broke off or did not match.
      if (count != 10 && count != 11)
         return false;
      // A two-character field can hold a sign: "-1" scans as 0xFFFFFFFF and is refused here
      // instead of being cut down to 0xFF.
      for (unsigned int byte : b)
         if (byte > 0xFF)
            return false;
      // Without a port in the text, the default set above stays.
      if (count == 11)
      {
         if (port <= 0 || port > 65535)
            return false;
         result.port = U16(port);
      }
      for (U32 i = 0; i < 4; i++)
         result.netNumber[i] = U8(b[i]);
      for (U32 i = 0; i < 6; i++)
         result.nodeNumber[i] = U8(b[4 + i]);
      *address = result;
      return true;
   }

   if (hasPrefix(addressString, "ip:"))
      addressString += 3;
   if (std::strlen(addressString) >= MaxAddressTextLength)
      return false;

   char host[MaxAddressTextLength];
   NetAddress result;
   std::memset(&result, 0, sizeof(result));
   result.type = NetAddress::IPAddress;
   if (!splitHostAndPort(addressString, host, &result.port) || !host[0])
      return false;
   // The word is tested before the lookup, so it is never resolved as a host name. A real name
   // that is not a dotted address blocks the caller until it is resolved.
   if (strcasecmp(host, "broadcast") == 0)
      std::memset(result.netNumber, 0xFF, 4);
   else if (!Host::parseDottedAddress(host, result.netNumber) && !Host::resolveHostName(host, result.netNumber))
      return false;
   *address = result;
   return true;
}

void addressToString(const NetAddress* address, char addressString[AddressStringSize])
{
   const U8* n = address->netNumber;
   if (address->type == NetAddress::IPAddress)
   {
      // The all-255 address gets a word that stringToAddress reads back without regard to case, so
      // "IP:Broadcast:28000" survives the round trip.
      if (n[0] == 255 && n[1] == 255 && n[2] == 255 && n[3] == 255)
         std::snprintf(addressString, AddressStringSize, "IP:Broadcast:%d", S32(address->port));
      else
         std::snprintf(addressString, AddressStringSize, "IP:%d.%d.%d.%d:%d", n[0], n[1], n[2], n[3],
                       S32(address->port));
   }
   else
   {
      // Any type other than IPAddress is written in this form, with two hex digits per byte to
      // match what stringToAddress scans.
      const U8* d = address->nodeNumber;
      std::snprintf(addressString, AddressStringSize, "IPX:%.2X%.2X%.2X%.2X:%.2X%.2X%.2X%.2X%.2X%.2X:%d", n[0], n[1],
                    n[2], n[3], d[0], d[1], d[2], d[3], d[4], d[5], S32(address->port));
   }
}

bool compareAddresses(const NetAddress* a1, const NetAddress* a2)
{
   // The port counts as part of the address: the same host on two ports compares as different.
   if (a1->type != a2->type || std::memcmp(a1->netNumber, a2->netNumber, 4) != 0 || a1->port != a2->port)
      return false;
   // Node bytes mean nothing for IP addresses and are ignored there, so leftovers in them cannot
   // make equal addresses differ.
   if (a1->type != NetAddress::IPAddress && std::memcmp(a1->nodeNumber, a2->nodeNumber, 6) != 0)
      return false;
   return true;
}

// ---- Secrets ------------------------------------------------------------------------

U32 secureRandom32()
{
   U32 value = 0;
   // Returns before the random source is touched, so playback depends on the recorded values
   // alone.
   if (journalPlaying())
      return U32(readJournalValue(0));
   if (!Host::randomBytes(&value, sizeof(value)))
   {
      // No random source: mix the clock into a value that still differs per call.
      static U32 sFallback = 0x9E3779B9u;
      sFallback = sFallback * 1664525u + 1013904223u + U32(Host::monotonicNanoseconds());
      value = sFallback;
   }
   // The casts to S32 and back keep all 32 bits, so values from 0x80000000 up return unchanged in
   // playback.
   writeJournalValue(S32(value));
   return value;
}

}  // namespace Net
