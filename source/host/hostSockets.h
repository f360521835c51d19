#pragma once
// Host sockets: IPv4 UDP and TCP over POSIX. Every socket is non-blocking once
// setNonBlocking ran (accepted sockets are non-blocking from the start), sends never
// raise SIGPIPE, and received datagrams report their full length so that callers can
// refuse over-long ones instead of taking a truncated copy.
#include "platform/types.h"

namespace Host {

typedef S32 SocketHandle;
static const SocketHandle InvalidSocket = -1;

enum class SocketResult : U32
{
   Ok,
   WouldBlock,   ///< the operation would block (a non-blocking connect in progress included)
   Closed,       ///< the peer closed the connection (stream receive only)
   Error
};

/// An IPv4 address: the four bytes in network order and the port in host order.
struct SocketAddress
{
   U8 ip[4] = {};
   U16 port = 0;
};

SocketHandle socketOpenDatagram();
SocketHandle socketOpenStream();
void socketClose(SocketHandle socket);
/// The error number of the last failed socket call on this thread.
S32 socketLastError();
/// The system's text for a socket error number ("Address already in use").
const char* socketErrorText(S32 error);

SocketResult socketBind(SocketHandle socket, const SocketAddress& address);
/// The address a socket is bound to (its port chosen by the system when bound to 0).
SocketResult socketLocalAddress(SocketHandle socket, SocketAddress* address);
SocketResult socketSetNonBlocking(SocketHandle socket);
SocketResult socketSetBufferSizes(SocketHandle socket, U32 receiveBytes, U32 sendBytes);
SocketResult socketSetBroadcast(SocketHandle socket, bool allowed);
/// Lets a listening socket bind a port whose old connections are still closing.
SocketResult socketSetReuseAddress(SocketHandle socket);
SocketResult socketListen(SocketHandle socket, S32 backlog);
/// Starts a connection; WouldBlock while it is in progress.
SocketResult socketConnect(SocketHandle socket, const SocketAddress& address);
/// The outcome of a finished non-blocking connect: Ok or Error.
SocketResult socketConnectResult(SocketHandle socket);
/// Takes one pending connection as a non-blocking socket; InvalidSocket when none waits.
SocketHandle socketAccept(SocketHandle listener, SocketAddress* peer);

SocketResult socketSendTo(SocketHandle socket, const SocketAddress& to, const void* data, U32 size);
/// Receives one datagram into buffer. *fullSize is the datagram's real length, which
/// exceeds capacity when it did not fit (the datagram is consumed either way).
SocketResult socketReceiveFrom(SocketHandle socket, void* buffer, U32 capacity, U32* fullSize,
                               SocketAddress* from);
/// Sends up to size bytes on a stream; *sent is what the system took.
SocketResult socketSend(SocketHandle socket, const void* data, U32 size, U32* sent);
/// Receives up to capacity bytes from a stream; Closed once the peer has closed.
SocketResult socketReceive(SocketHandle socket, void* buffer, U32 capacity, U32* received);

// ---- Readiness --------------------------------------------------------------------
enum SocketEvents : U16
{
   SocketReadable = 1,
   SocketWritable = 2,
   SocketFailed = 4,    ///< an error or hang-up is pending
};
struct SocketPollEntry
{
   SocketHandle socket = InvalidSocket;
   U16 wanted = 0;   ///< SocketEvents to watch
   U16 ready = 0;    ///< SocketEvents that hold now
};
/// Checks the entries, waiting at most timeoutMs for one to become ready; false when the
/// check itself failed.
bool socketPoll(SocketPollEntry* entries, U32 count, U32 timeoutMs = 0);

// ---- Addresses --------------------------------------------------------------------
/// Parses a strict dotted IPv4 address ("a.b.c.d", each 0 to 255).
bool parseDottedAddress(const char* text, U8 ip[4]);
/// Resolves a host name to its first IPv4 address; blocks until the system answers.
bool resolveHostName(const char* name, U8 ip[4]);

/// A host-name lookup running on a worker thread.
class HostLookup;
enum class LookupState : U32
{
   Pending,
   Resolved,
   Failed
};
/// Starts resolving name; null when no worker could be started (too many lookups
/// pending, or the thread could not be created).
HostLookup* startHostLookup(const char* name);
/// The lookup's state; ip is filled once it is Resolved.
LookupState pollHostLookup(HostLookup* lookup, U8 ip[4]);
/// Gives the lookup up (finished or not); its worker frees it when it ends.
void releaseHostLookup(HostLookup* lookup);

}  // namespace Host
