#pragma once
// The platform's network layer: one non-blocking UDP socket whose datagrams become
// packet events, non-blocking TCP sockets whose data, accepted connections and state
// changes become events 6 to 8, and the text forms of NetAddress.
//
// The UDP sends and the TCP listen, connect, send and close operations take part in
// journals: while a journal records, their results are written to it; while one plays
// back, they are read from it and the network is not touched.
#include "platform/event.h"

/// A socket value as it travels in events and journals.
typedef S32 NetSocket;

enum NetResult : S32
{
   NetNoError = 0,
   NetWouldBlock = 3,
   NetError = 5,   ///< any other platform error
};

/// States carried by ConnectionStateEvent.
enum NetConnectionState : U32
{
   NetStateNameResolved = 0,
   NetStateLookupFailed = 1,
   NetStateConnected = 2,
   NetStateConnectFailed = 3,
   NetStateDisconnected = 4,
};

namespace Net {

static const NetSocket InvalidSocket = -1;
/// The port an address text gets when it names none.
static const U16 DefaultPort = 28000;
/// Room addressToString needs, terminating NUL included.
static const U32 AddressStringSize = 256;
/// Address texts (after an "IP:" prefix) of this many characters or more are refused.
static const U32 MaxAddressTextLength = 256;
/// Bytes of received stream data one ConnectedReceiveEvent carries at most.
static const U32 MaxReceiveEventData = MaxEventRecordSize - ConnectedReceiveEvent::HeaderSize;
/// Bytes a TCP socket may hold back for sending before sendToSocket answers would-block.
static const U32 MaxPendingSendBytes = 1024 * 1024;

// ---- UDP --------------------------------------------------------------------------
/// Opens the UDP socket on port (0: any free port), closing the one open before only
/// once the new one works; false (the old socket kept) when it cannot be opened.
bool openPort(S32 port);
/// Opens the UDP socket on any free port when none is open; true when one is open.
bool ensurePortOpen();
/// Closes the UDP socket.
void closePort();
/// Polls the UDP socket, posting a PacketReceiveEvent per datagram, then the TCP
/// sockets: finished lookups and connects, accepted connections, data and closes.
void process();
/// Waits at most timeoutMs for the UDP socket or a TCP socket to have something to do
/// (a plain sleep when none is open).
void waitForActivity(U32 timeoutMs);
NetResult sendTo(const NetAddress* address, S32 bufferSize, const void* buffer);

// ---- TCP --------------------------------------------------------------------------
/// A listening socket on port (0: any free port; backlog 4), or InvalidSocket.
NetSocket openListenPort(U16 port);
/// The port a listening socket is bound to (0 when it is none); like the socket
/// itself, the answer passes through journals.
U16 getListenPort(NetSocket socket);
/// Starts a connection to an address text; InvalidSocket when it cannot be started.
/// A host name is looked up on a worker; the result arrives as a ConnectionStateEvent.
NetSocket openConnectTo(const char* addressString);
void closeConnectTo(NetSocket socket);
NetResult sendToSocket(NetSocket socket, const U8* buffer, S32 bufferSize);
/// Takes one pending connection of a listening socket; InvalidSocket when none waits.
NetSocket accept(NetSocket acceptSocket, NetAddress* remoteAddress);

// ---- Socket set-up ------------------------------------------------------------------
/// Binds to "Pref::Net::BindAddress" (any address when it is empty or unreadable) and port.
NetResult applyBindAddress(NetSocket socket, U16 port);
NetResult setNonBlocking(NetSocket socket);
/// Receive and send buffers of 32768 bytes each.
NetResult setBufferSizes(NetSocket socket);
NetResult setBroadcast(NetSocket socket);

// ---- Addresses ----------------------------------------------------------------------
/// Parses "IP:a.b.c.d:port", "a.b.c.d", "broadcast:port", "IPX:..." and host names
/// (looked up synchronously). False when the text does not parse.
bool stringToAddress(const char* addressString, NetAddress* address);
/// Writes the text form of address into addressString (AddressStringSize bytes).
void addressToString(const NetAddress* address, char addressString[AddressStringSize]);
bool compareAddresses(const NetAddress* a1, const NetAddress* a2);

// ---- Secrets ------------------------------------------------------------------------
/// A 32-bit number from the operating system's random source. While a journal records
/// it is written to the journal; while one plays back it is read from there instead.
U32 secureRandom32();

}  // namespace Net
