// IPv4 sockets over POSIX, and host-name lookups on worker threads.
#include "host/hostSockets.h"
#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <pthread.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace Host {

namespace {

// Copy of errno from this thread's last failed call, kept apart because later library calls may
// overwrite errno before socketLastError is asked. A successful call leaves the old number in
// place, so it means something only after a failure.
thread_local S32 tLastError = 0;

// Has to run straight after the failing system call, while errno is still its own. EINPROGRESS
// counts as WouldBlock so that a non-blocking connect under way is not taken for an error.
SocketResult failure()
{
   tLastError = errno;
   return (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINPROGRESS) ? SocketResult::WouldBlock
                                                                            : SocketResult::Error;
}

// Only the port is converted; the address bytes are already in network order and are copied as
// they are. Port 80 (0x0050) is stored as the bytes 00 50.
sockaddr_in toNative(const SocketAddress& address)
{
   sockaddr_in sa;
   std::memset(&sa, 0, sizeof(sa));
   sa.sin_family = AF_INET;
   sa.sin_port = htons(address.port);
   std::memcpy(&sa.sin_addr.s_addr, address.ip, 4);
   return sa;
}

// Reverse of toNative. A null address is accepted, so socketAccept can hand on its optional peer
// unchecked.
void fromNative(const sockaddr_in& sa, SocketAddress* address)
{
   if (!address)
      return;
   std::memcpy(address->ip, &sa.sin_addr.s_addr, 4);
   address->port = ntohs(sa.sin_port);
}

}  // namespace

// SOCK_CLOEXEC closes the descriptor on exec, so programs started by this process do not inherit
// it. The socket blocks until socketSetNonBlocking is called.
SocketHandle socketOpenDatagram()
{
   SocketHandle s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
   if (s < 0)
      tLastError = errno;
   return s < 0 ? InvalidSocket : s;
}

SocketHandle socketOpenStream()
{
   SocketHandle s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, IPPROTO_TCP);
   if (s < 0)
      tLastError = errno;
   return s < 0 ? InvalidSocket : s;
}

// Negative handles are ignored, so InvalidSocket may be passed.
void socketClose(SocketHandle socket)
{
   if (socket >= 0)
      ::close(socket);
}

S32 socketLastError()
{
   return tLastError;
}

const char* socketErrorText(S32 error)
{
   return std::strerror(error);
}

SocketResult socketBind(SocketHandle socket, const SocketAddress& address)
{
   sockaddr_in sa = toNative(address);
   if (::bind(socket, reinterpret_cast<const sockaddr*>(&sa), sizeof(sa)) != 0)
      return failure();
   return SocketResult::Ok;
}

SocketResult socketLocalAddress(SocketHandle socket, SocketAddress* address)
{
   sockaddr_in sa;
   std::memset(&sa, 0, sizeof(sa));
   socklen_t length = sizeof(sa);
   if (::getsockname(socket, reinterpret_cast<sockaddr*>(&sa), &length) != 0)
      return failure();
   fromNative(sa, address);
   return SocketResult::Ok;
}

SocketResult socketSetNonBlocking(SocketHandle socket)
{
   // The current flags are read first so that adding O_NONBLOCK does not clear the others.
   int flags = ::fcntl(socket, F_GETFL, 0);
   if (flags < 0 || ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) != 0)
      return failure();
   return SocketResult::Ok;
}

// The receive size is set first; when only the send size fails, the new receive size stays in
// force.
SocketResult socketSetBufferSizes(SocketHandle socket, U32 receiveBytes, U32 sendBytes)
{
   int receive = int(receiveBytes);
   int send = int(sendBytes);
   if (::setsockopt(socket, SOL_SOCKET, SO_RCVBUF, &receive, sizeof(receive)) != 0)
      return failure();
   if (::setsockopt(socket, SOL_SOCKET, SO_SNDBUF, &send, sizeof(send)) != 0)
      return failure();
   return SocketResult::Ok;
}

SocketResult socketSetBroadcast(SocketHandle socket, bool allowed)
{
   int value = allowed ? 1 : 0;
   if (::setsockopt(socket, SOL_SOCKET, SO_BROADCAST, &value, sizeof(value)) != 0)
      return failure();
   return SocketResult::Ok;
}

// Takes effect for a later bind, so call it before socketBind.
SocketResult socketSetReuseAddress(SocketHandle socket)
{
   int value = 1;
   if (::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &value, sizeof(value)) != 0)
      return failure();
   return SocketResult::Ok;
}

SocketResult socketListen(SocketHandle socket, S32 backlog)
{
   if (::listen(socket, backlog) != 0)
      return failure();
   return SocketResult::Ok;
}

SocketResult socketConnect(SocketHandle socket, const SocketAddress& address)
{
   sockaddr_in sa = toNative(address);
   int rc;
   do
      rc = ::connect(socket, reinterpret_cast<const sockaddr*>(&sa), sizeof(sa));
   while (rc != 0 && errno == EINTR);
   if (rc != 0)
      return failure();
   return SocketResult::Ok;
}

// Call this once socketPoll reports the socket writable or failed: a connect still in progress has
// no pending error and would read as Ok. Reading SO_ERROR also clears it, so a second call no
// longer returns the same error.
SocketResult socketConnectResult(SocketHandle socket)
{
   int error = 0;
   socklen_t length = sizeof(error);
   if (::getsockopt(socket, SOL_SOCKET, SO_ERROR, &error, &length) != 0)
      return failure();
   if (error != 0)
   {
      // The error arrives as the option's value and not in errno, so failure() cannot be used
      // here.
      tLastError = error;
      return SocketResult::Error;
   }
   return SocketResult::Ok;
}

SocketHandle socketAccept(SocketHandle listener, SocketAddress* peer)
{
   sockaddr_in sa;
   socklen_t length = sizeof(sa);
   SocketHandle s;
   do
      s = ::accept4(listener, reinterpret_cast<sockaddr*>(&sa), &length, SOCK_NONBLOCK | SOCK_CLOEXEC);
   while (s < 0 && errno == EINTR);
   if (s < 0)
   {
      // An empty queue on a non-blocking listener ends here too, with EAGAIN; socketLastError
      // tells it from a real failure.
      tLastError = errno;
      return InvalidSocket;
   }
   // The peer is filled only from a complete IPv4 address; otherwise it is reset so that the
   // caller does not read stale data.
   if (length >= sizeof(sa) && sa.sin_family == AF_INET)
      fromNative(sa, peer);
   else if (peer)
      *peer = SocketAddress();
   return s;
}

// There is no count of bytes sent because a datagram goes out whole or not at all. MSG_NOSIGNAL
// turns a SIGPIPE into an ordinary error result.
SocketResult socketSendTo(SocketHandle socket, const SocketAddress& to, const void* data, U32 size)
{
   sockaddr_in sa = toNative(to);
   ssize_t n;
   do
      n = ::sendto(socket, data, size, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&sa), sizeof(sa));
   while (n < 0 && errno == EINTR);
   if (n < 0)
      return failure();
   return SocketResult::Ok;
}

SocketResult socketReceiveFrom(SocketHandle socket, void* buffer, U32 capacity, U32* fullSize,
                               SocketAddress* from)
{
   sockaddr_in sa;
   // Zeroed so that sin_family matches AF_INET below only if the system wrote an address.
   std::memset(&sa, 0, sizeof(sa));
   socklen_t length = sizeof(sa);
   ssize_t n;
   // MSG_TRUNC makes the result the datagram's real length even when it was cut.
   do
      n = ::recvfrom(socket, buffer, capacity, MSG_TRUNC, reinterpret_cast<sockaddr*>(&sa), &length);
   while (n < 0 && errno == EINTR);
   // On failure *fullSize and *from are left untouched. On success a 2000-byte datagram read with
   // a capacity of 1500 sets *fullSize to 2000 while the buffer holds 1500 bytes, so compare the
   // two before using the data.
   if (n < 0)
      return failure();
   *fullSize = U32(n);
   if (from)
   {
      if (sa.sin_family == AF_INET)
         fromNative(sa, from);
      else
         *from = SocketAddress();
   }
   return SocketResult::Ok;
}

// A stream may take less than size; the caller has to send the remaining bytes later. *sent is 0
// on every failure.
SocketResult socketSend(SocketHandle socket, const void* data, U32 size, U32* sent)
{
   *sent = 0;
   ssize_t n;
   do
      n = ::send(socket, data, size, MSG_NOSIGNAL);
   while (n < 0 && errno == EINTR);
   if (n < 0)
      return failure();
   *sent = U32(n);
   return SocketResult::Ok;
}

SocketResult socketReceive(SocketHandle socket, void* buffer, U32 capacity, U32* received)
{
   *received = 0;
   ssize_t n;
   do
      n = ::recv(socket, buffer, capacity, 0);
   while (n < 0 && errno == EINTR);
   if (n < 0)
      return failure();
   // Zero bytes mean the peer has closed only if some were asked for; a capacity of 0 also yields
   // zero and stays Ok.
   if (n == 0)
      return capacity ? SocketResult::Closed : SocketResult::Ok;
   *received = U32(n);
   return SocketResult::Ok;
}

bool socketPoll(SocketPollEntry* entries, U32 count, U32 timeoutMs)
{
   // With no entries this returns at once and does not wait out the timeout.
   if (count == 0)
      return true;
   // Up to 64 entries need no allocation; a larger set goes on the heap and is freed before
   // returning.
   pollfd stackFds[64];
   pollfd* fds = count <= 64 ? stackFds : new pollfd[count];
   for (U32 i = 0; i < count; i++)
   {
      fds[i].fd = entries[i].socket;
      fds[i].events = short(((entries[i].wanted & SocketReadable) ? POLLIN : 0) |
                            ((entries[i].wanted & SocketWritable) ? POLLOUT : 0));
      fds[i].revents = 0;
   }
   int rc;
   // poll takes a negative timeout as no limit, so values above 0x7FFFFFFF are capped before the
   // conversion to int.
   do
      rc = ::poll(fds, count, int(timeoutMs > 0x7FFFFFFFu ? 0x7FFFFFFFu : timeoutMs));
   while (rc < 0 && errno == EINTR);
   // When the check fails, the ready fields keep whatever they held before.
   if (rc >= 0)
   {
      for (U32 i = 0; i < count; i++)
      {
         U16 ready = 0;
         if (fds[i].revents & POLLIN)
            ready |= SocketReadable;
         if (fds[i].revents & POLLOUT)
            ready |= SocketWritable;
         // The system reports these conditions even when nothing was asked for, so SocketFailed
         // can appear with wanted at 0. Data and a hang-up together give 1 | 4 = 5.
         if (fds[i].revents & (POLLERR | POLLHUP | POLLNVAL))
            ready |= SocketFailed;
         entries[i].ready = ready;
      }
   }
   else
      tLastError = errno;
   if (fds != stackFds)
      delete[] fds;
   return rc >= 0;
}

// Leaves ip unchanged unless the whole text parses.
bool parseDottedAddress(const char* text, U8 ip[4])
{
   in_addr addr;
   if (!text || ::inet_pton(AF_INET, text, &addr) != 1)
      return false;
   std::memcpy(ip, &addr.s_addr, 4);
   return true;
}

bool resolveHostName(const char* name, U8 ip[4])
{
   if (!name || !*name)
      return false;
   addrinfo hints;
   std::memset(&hints, 0, sizeof(hints));
   hints.ai_family = AF_INET;
   // Naming one socket type keeps the list from repeating each address once per type.
   hints.ai_socktype = SOCK_STREAM;
   addrinfo* list = nullptr;
   if (::getaddrinfo(name, nullptr, &hints, &list) != 0 || !list)
      return false;
   bool found = false;
   for (addrinfo* ai = list; ai; ai = ai->ai_next)
   {
      if (ai->ai_family == AF_INET && ai->ai_addrlen >= sizeof(sockaddr_in))
      {
         const sockaddr_in* sa = reinterpret_cast<const sockaddr_in*>(ai->ai_addr);
         std::memcpy(ip, &sa->sin_addr.s_addr, 4);
         found = true;
         break;
      }
   }
   ::freeaddrinfo(list);
   return found;
}

// ---- Lookups on worker threads ------------------------------------------------------

class HostLookup
{
public:
   // Own copy, since the worker may read it after the caller's string is gone.
   std::string name;
   // Written last by the worker; the release store here and the acquire load in pollHostLookup
   // make ip visible together with Resolved.
   std::atomic<U32> state{U32(LookupState::Pending)};
   std::atomic<S32> references{2};   // the caller and the worker
   U8 ip[4] = {};
};

namespace {

/// Lookups whose worker has not ended; bounds the threads a script can start.
std::atomic<S32> gRunningLookups{0};
const S32 MaxRunningLookups = 32;

// fetch_sub returns the count before the decrement: 2 means the other side still holds the lookup,
// 1 means this was the last holder, which deletes it.
void dropReference(HostLookup* lookup)
{
   if (lookup->references.fetch_sub(1) == 1)
      delete lookup;
}

void* lookupWorker(void* arg)
{
   HostLookup* lookup = static_cast<HostLookup*>(arg);
   U8 ip[4];
   if (resolveHostName(lookup->name.c_str(), ip))
   {
      std::memcpy(lookup->ip, ip, 4);
      lookup->state.store(U32(LookupState::Resolved), std::memory_order_release);
   }
   else
      lookup->state.store(U32(LookupState::Failed), std::memory_order_release);
   // The lookup may be gone after this line, so nothing below may touch it.
   dropReference(lookup);
   gRunningLookups.fetch_sub(1);
   return nullptr;
}

}  // namespace

HostLookup* startHostLookup(const char* name)
{
   if (!name)
      return nullptr;
   // The slot is taken first and given back if there was none: a previous value of 31 admits the
   // 32nd lookup, 32 is refused. Testing and adding separately would let two threads share the
   // last slot.
   if (gRunningLookups.fetch_add(1) >= MaxRunningLookups)
   {
      gRunningLookups.fetch_sub(1);
      return nullptr;
   }
   HostLookup* lookup = new HostLookup;
   lookup->name = name;

   pthread_attr_t attr;
   pthread_attr_init(&attr);
   // Nobody joins the worker; detached, its resources are released when it ends.
   pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
   pthread_t thread;
   int rc = pthread_create(&thread, &attr, lookupWorker, lookup);
   pthread_attr_destroy(&attr);
   if (rc != 0)
   {
      gRunningLookups.fetch_sub(1);
      // The worker never ran and will not drop its reference, so the lookup is deleted directly.
      delete lookup;
      return nullptr;
   }
   return lookup;
}

// ip is written only for Resolved. The caller must still hold its reference, so do not poll after
// releaseHostLookup.
LookupState pollHostLookup(HostLookup* lookup, U8 ip[4])
{
   LookupState state = LookupState(lookup->state.load(std::memory_order_acquire));
   if (state == LookupState::Resolved)
      std::memcpy(ip, lookup->ip, 4);
   return state;
}

// Does not cancel a pending lookup: its worker runs on and counts towards MaxRunningLookups until
// it ends. Release each lookup once; null is ignored.
void releaseHostLookup(HostLookup* lookup)
{
   if (lookup)
      dropReference(lookup);
}

}  // namespace Host
