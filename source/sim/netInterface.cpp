/*
 * Receives datagrams and either passes them to the sender's connection or runs the handshake:
 * challenge request, challenge response, connect request, then accept or reject. The accepting
 * side stores nothing until a valid connect request arrives, because it can recompute the digest
 * it handed out. The connecting side keeps its attempts in the pending list and repeats the
 * current step. Ended connections leave an entry in mEnded, from which the disconnect notice is
 * repeated or answered. checkTimeouts drives the repeats, pings and time-outs, so it has to be
 * called regularly.
 */
#include "sim/netInterface.h"
#include "sim/netClock.h"
#include "sim/netConnection.h"
#include "core/bitStream.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/numberText.h"
#include "console/objects/simManager.h"
#include "math/mathRandom.h"
#include "platform/gameInterface.h"
#include "platform/platformNet.h"
#include "platform/platformString.h"
#include <cstdio>
#include <cstring>

NetInterface* NetInterface::sInstance = nullptr;

// ---- Challenge digest --------------------------------------------------------------

namespace {

const U32 sDigestSines[64] = {
   0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
   0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
   0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
   0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
   0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
   0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
   0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
   0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};

const U32 sDigestShifts[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

inline U32 rotateRight(U32 value, U32 shift) { return (value >> shift) | (value << (32 - shift)); }

}  // namespace

// Mixes exactly one block of 16 words into four in 64 steps, with no padding or length. The
// connecting peer only sends the result back unchanged; handleConnectRequest recomputes it with
// this same function and compares.
void netChallengeDigest(const U32 block[16], U32 digest[4])
{
   const U32 initial[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
   U32 a = initial[0], b = initial[1], c = initial[2], d = initial[3];
   for (U32 i = 0; i < 64; i++)
   {
      // Sixteen steps form a round, and g picks the block word for the step. Step 21 is in round 1
      // and takes word (5 * 21 + 1) & 15 = 10. The factors 5, 3 and 7 are odd, so each round uses
      // all 16 words once.
      U32 round = i >> 4;
      U32 f, g;
      switch (round)
      {
         case 0: f = (b & c) | (~b & d); g = i; break;
         case 1: f = (b & d) | (c & ~d); g = (5 * i + 1) & 15; break;
         case 2: f = b ^ c ^ d; g = (3 * i + 5) & 15; break;
         default: f = c ^ (b | ~d); g = (7 * i) & 15; break;
      }
      U32 sum = a + f + sDigestSines[i] + block[g];
      a = d;
      d = c;
      c = b;
      b = b + rotateRight(sum, sDigestShifts[round][i & 3]);
   }
   digest[0] = a + initial[0];
   digest[1] = b + initial[1];
   digest[2] = c + initial[2];
   digest[3] = d + initial[3];
}

// ---- Life --------------------------------------------------------------------------

NetInterface::NetInterface() {}

// The connections are not deleted, only told that their interface is gone. Pending ones, listed
// ones and closing ones are in separate lists, so all three must be walked, or a connection would
// keep a dangling pointer.
NetInterface::~NetInterface()
{
   for (NetConnection* connection : mPendingConnections)
      connection->setNetInterface(nullptr);
   for (NetConnection* list : {NetConnection::getConnectionList(), NetConnection::getClosingList()})
      for (NetConnection* walk = list; walk; walk = walk->getNext())
         if (walk->getNetInterface() == this)
            walk->setNetInterface(nullptr);
   if (sInstance == this)
      sInstance = nullptr;
}

// Runs on the first digest and then keeps the keys. New keys would make each challenge already
// handed out fail its check in handleConnectRequest.
void NetInterface::initKeys()
{
   if (mKeysReady)
      return;
   // Every key passes through the journal while one records or plays.
   for (U32 i = 0; i < ChallengeKeyCount; i++)
      mChallengeKeys[i] = Net::secureRandom32() >> 1;
   mKeysReady = true;
}

// Marks the keys as ready, so initKeys does not replace them. Calling it after a digest was handed
// out makes that digest invalid.
void NetInterface::setChallengeKeys(const U32 keys[ChallengeKeyCount])
{
   std::memcpy(mChallengeKeys, keys, sizeof(mChallengeKeys));
   mKeysReady = true;
}

// The result depends only on the address, the port, the sequence and the keys, so a later call
// with the same values gives the same digest. A peer that changes any of the first three between
// challenge and request does not pass.
void NetInterface::computeNetMD5(const NetAddress* address, U32 connectSequence, U32 digest[4])
{
   initKeys();
   U32 block[16];
   block[0] = address->type;
   // The first byte becomes the highest: 1, 2, 3, 4 gives 0x01020304.
   block[1] = (U32(address->netNumber[0]) << 24) | (U32(address->netNumber[1]) << 16) |
              (U32(address->netNumber[2]) << 8) | U32(address->netNumber[3]);
   block[2] = address->port;
   block[3] = connectSequence;
   // The keys must fill the rest of the block exactly: 16 words less the 4 above leaves 12. With
   // fewer, uninitialised words would enter the digest and two calls could disagree.
   for (U32 i = 0; i < ChallengeKeyCount; i++)
      block[4 + i] = mChallengeKeys[i];
   netChallengeDigest(block, digest);
}

// ---- Pending connections -------------------------------------------------------------

void NetInterface::addPendingConnection(NetConnection* connection)
{
   // Removing it first keeps each connection in the list only once, however often it is added.
   removePendingConnection(connection);
   mPendingConnections.push_back(connection);
}

void NetInterface::removePendingConnection(NetConnection* connection)
{
   for (U32 i = 0; i < mPendingConnections.size(); i++)
   {
      if (mPendingConnections[i] == connection)
      {
         mPendingConnections.erase(i);
         return;
      }
   }
}

// The sequence must match as well as the address, so a late reply to an earlier attempt at the
// same address is ignored.
NetConnection* NetInterface::findPendingConnection(const NetAddress* address, U32 connectSequence)
{
   for (NetConnection* connection : mPendingConnections)
      if (Net::compareAddresses(address, connection->getNetAddress()) &&
          connection->getConnectSequence() == connectSequence)
         return connection;
   return nullptr;
}

// Takes the first pending connection to that address, whatever its sequence.
NetConnection* NetInterface::findPendingConnectionTo(const NetAddress* address)
{
   for (NetConnection* connection : mPendingConnections)
      if (Net::compareAddresses(address, connection->getNetAddress()))
         return connection;
   return nullptr;
}

// ---- Sending -----------------------------------------------------------------------

void NetInterface::sendDatagram(const NetAddress* address, const U8* bytes, U32 size)
{
   Net::sendTo(address, S32(size), bytes);
}

void NetInterface::sendStream(const NetAddress* address, BitStream* stream)
{
   // A stream that has run into an error is dropped without notice, so a cut-off packet does not
   // go out.
   if (stream->isValid())
      sendDatagram(address, stream->getBuffer(), stream->getPosition());
}

// Each handshake packet starts with the type byte and the sequence, which the handlers read back
// in that order. The type must be even, because processPacketReceiveEvent takes an odd first byte
// for a connection's own packet.
BitStream* NetInterface::beginHandshakePacket(U8 type, U32 connectSequence)
{
   BitStream* out = BitStream::getPacketStream();
   out->writeU8(type);
   out->writeU32(connectSequence);
   return out;
}

// Used for the two packets the connecting side repeats. The count and the time recorded here are
// what checkTimeouts uses to decide between another try and giving up.
void NetInterface::sendHandshakeAttempt(NetConnection* connection, BitStream* stream)
{
   sendStream(connection->getNetAddress(), stream);
   connection->mConnectSendCount++;
   connection->mConnectLastSendTime = NetClock::now();
}

// The address must already be set on the connection. The sequence and the interface are set before
// challengeUnlessClosing, which may send the first packet at once.
void NetInterface::startConnection(NetConnection* connection)
{
   ConnectionProtocol::note("Adding a pending connection");
   connection->setNetInterface(this);
   addPendingConnection(connection);
   // A random sequence: an off-path sender cannot answer or end the attempt.
   connection->setConnectSequence(Net::secureRandom32());
   connection->mConnectSendCount = 0;
   connection->setIsConnectionToServer();
   if (!challengeUnlessClosing(connection))
      ConnectionProtocol::note("Waiting for the closing connection to that address");
}

// Starts the attempts that were held back for this address, unless a closing connection to it
// remains. checkTimeouts tries the same periodically, so without this call they would only start
// later.
void NetInterface::startConnectionsTo(const NetAddress* address)
{
   for (NetConnection* connection : mPendingConnections)
      if (connection->mConnectionState == NetConnection::AwaitingClosing &&
          Net::compareAddresses(address, connection->getNetAddress()))
         challengeUnlessClosing(connection);
}

// Returns false while the attempt has to wait, and may then be called again. Waiting sends nothing
// and so does not use up any of the attempt's retries.
bool NetInterface::challengeUnlessClosing(NetConnection* connection)
{
   // The server would take the new attempt for the closing connection's peer starting
   // anew, and cut what that one still delivers: the handshake waits for it to end.
   if (NetConnection::findClosingTo(connection->getNetAddress()))
   {
      connection->mConnectionState = NetConnection::AwaitingClosing;
      return false;
   }
   connection->mConnectionState = NetConnection::AwaitingChallengeResponse;
   sendConnectChallengeRequest(connection);
   return true;
}

void NetInterface::sendConnectChallengeRequest(NetConnection* connection)
{
   ConnectionProtocol::note("Sending Connect challenge Request");
   BitStream* out = beginHandshakePacket(ConnectChallengeRequest, connection->getConnectSequence());
   sendHandshakeAttempt(connection, out);
}

void NetInterface::sendConnectRequest(NetConnection* connection)
{
   BitStream* out = beginHandshakePacket(ConnectRequest, connection->getConnectSequence());
   // The digest goes back just as it was received, followed by the class name and the connection's
   // own data. handleConnectRequest reads them in this order and checks the digest before the
   // rest.
   for (U32 word : connection->mConnectionDigest)
      out->writeU32(word);
   out->writeString(connection->getClassName());
   connection->writeConnectRequest(out);
   sendHandshakeAttempt(connection, out);
}

// Sent without a retry count. If it is lost, the client repeats its connect request, and
// handleConnectRequest answers that with another accept.
void NetInterface::sendConnectAccept(NetConnection* connection)
{
   BitStream* out = beginHandshakePacket(ConnectAccept, connection->getConnectSequence());
   connection->writeConnectAccept(out);
   sendStream(connection->getNetAddress(), out);
}

void NetInterface::sendConnectReject(const NetAddress* address, U32 connectSequence, const char* reason)
{
   BitStream* out = beginHandshakePacket(ConnectReject, connectSequence);
   out->writeString(reason);
   sendStream(address, out);
}

// Sends the first notice and files an entry, so that the notice can still be repeated or given as
// an answer once the connection object is gone.
void NetInterface::sendDisconnectPacket(NetConnection* connection, const char* reason)
{
   ConnectionProtocol::note("Issuing Disconnect packet.");
   EndedConnection* ended = findEnded(connection->getNetAddress(), connection->getConnectSequence(), false);
   if (!ended)
   {
      // When the list is full the oldest entry makes room, and its peer gets no further repeats or
      // answers.
      if (mEnded.size() >= MaxEndedConnections)
         mEnded.erase(U32(0));
      mEnded.push_back(EndedConnection());
      ended = &mEnded.last();
   }
   ended->address = *connection->getNetAddress();
   ended->connectSequence = connection->getConnectSequence();
   // A null reason becomes an empty one, and a long one is cut to the size of the buffer.
   std::snprintf(ended->reason, sizeof(ended->reason), "%s", reason ? reason : "");
   ended->endTime = NetClock::now();
   ended->peerEnded = connection->isPeerEnded();
   // A peer that went silent or broke the protocol is not sent it again, but answered.
   ended->resend = !connection->isPeerGone();
   sendEndedNotice(*ended, ended->endTime);
}

// Each send records its time, which the callers that hold to DisconnectResendInterval compare
// against.
void NetInterface::sendEndedNotice(EndedConnection& ended, U32 now)
{
   BitStream* out = beginHandshakePacket(Disconnect, ended.connectSequence);
   out->writeString(ended.reason);
   sendStream(&ended.address, out);
   ended.lastSendTime = now;
}

// Searches from the newest entry, so with several ended connections to one address the latest
// match wins. With matchBitOnly only the lowest bit of the sequence is compared: 6 matches 8 but
// not 9.
NetInterface::EndedConnection* NetInterface::findEnded(const NetAddress* address, U32 connectSequence,
                                                       bool matchBitOnly)
{
   for (U32 i = mEnded.size(); i-- > 0;)
   {
      EndedConnection& ended = mEnded[i];
      bool sequence = matchBitOnly ? ((ended.connectSequence ^ connectSequence) & 1) == 0
                                   : ended.connectSequence == connectSequence;
      if (sequence && Net::compareAddresses(&ended.address, address))
         return &ended;
   }
   return nullptr;
}

// For a connection packet with no matching connection here: the peer may not know yet that it
// ended. The packet carries only one bit of the sequence, hence the bit-only search. A peer that
// ended the connection itself needs no notice.
void NetInterface::answerEndedPeer(const NetAddress* address, BitStream* stream)
{
   if (mEnded.empty())
      return;
   EndedConnection* ended = findEnded(address, ConnectionProtocol::readConnectSequenceBit(stream), true);
   U32 now = NetClock::now();
   // The unsigned difference stays correct when the clock value wraps around.
   if (ended && !ended->peerEnded && now - ended->lastSendTime >= DisconnectResendInterval)
      sendEndedNotice(*ended, now);
}

void NetInterface::handleEndedDisconnect(const NetAddress* address, U32 connectSequence)
{
   EndedConnection* ended = findEnded(address, connectSequence, false);
   if (!ended)
      return;
   U32 now = NetClock::now();
   // Notices are never answered with notices both ways: only the side the peer ended
   // answers, so two ends never keep each other sending.
   if (!ended->peerEnded)
      ended->resend = false;
   else if (now - ended->lastSendTime >= DisconnectResendInterval)
      sendEndedNotice(*ended, now);
}

// An entry has two lifetimes: notices are repeated during DisconnectResendTime, while the entry
// itself stays until EndedAnswerTime has passed, so a late packet can still be answered.
void NetInterface::resendDisconnects(U32 now)
{
   for (U32 i = 0; i < mEnded.size();)
   {
      EndedConnection& ended = mEnded[i];
      if (now - ended.endTime > EndedAnswerTime)
      {
         // The next entry moves into this position, so i must not advance.
         mEnded.erase(i);
         continue;
      }
      if (ended.resend && now - ended.endTime <= DisconnectResendTime &&
          now - ended.lastSendTime >= DisconnectResendInterval)
         sendEndedNotice(ended, now);
      i++;
   }
}

// Ignores the resend interval and sends three copies back to back, since no later checkTimeouts
// can make up for a lost one.
void NetInterface::repeatDisconnectsAtExit()
{
   U32 now = NetClock::now();
   for (U32 copy = 0; copy < 3; copy++)
      for (EndedConnection& ended : mEnded)
         if (ended.resend)
            sendEndedNotice(ended, now);
}

// ---- Receiving ---------------------------------------------------------------------

void NetInterface::processPacketReceiveEvent(const PacketReceiveEvent* event)
{
   // Anything without at least one data byte is dropped here, which makes the look at data[0]
   // below valid.
   if (event->header.size <= PacketReceiveEvent::HeaderSize)
      return;
   U32 size = event->dataSize();
   if (size > MaxPacketDataSize)
      return;
   // The datagram is read in place; nothing below writes to the stream.
   BitStream stream(const_cast<U8*>(event->data), S32(size));
   const NetAddress* sender = &event->sender;

   // An odd first byte marks a packet of an established connection. The bit is only looked at, not
   // read, so the connection gets the stream from its very start.
   if (event->data[0] & 1)
   {
      NetConnection* connection = NetConnection::lookup(sender);
      if (connection && connection->getNetInterface() == this)
         connection->processRawPacket(&stream);
      else
         answerEndedPeer(sender, &stream);
      return;
   }

   U8 packetType = 0;
   stream.readU8(&packetType);
   // The low type numbers, up to LastInfoPacketType, are information packets and need no
   // connection; the handshake types are dispatched below.
   if (packetType <= LastInfoPacketType)
   {
      handleInfoPacket(sender, packetType, &stream);
      return;
   }
   switch (packetType)
   {
      case ConnectChallengeRequest: handleConnectChallengeRequest(sender, &stream); break;
      case ConnectChallengeResponse: handleConnectChallengeResponse(sender, &stream); break;
      case ConnectRequest: handleConnectRequest(sender, &stream); break;
      case ConnectReject: handleConnectReject(sender, &stream); break;
      case ConnectAccept: handleConnectAccept(sender, &stream); break;
      case Disconnect: handleDisconnect(sender, &stream); break;
      default: break;
   }
}

// Answers with the digest and keeps no record of the sender. When the digest comes back in a
// connect request, it shows that the peer can receive at the address it sends from.
void NetInterface::handleConnectChallengeRequest(const NetAddress* address, BitStream* stream)
{
   char addressText[Net::AddressStringSize];
   Net::addressToString(address, addressText);
   ConnectionProtocol::note("Got Connect challenge Request from %s", addressText);
   if (!mAllowConnections)
      return;

   U32 connectSequence = 0;
   if (!stream->readU32(&connectSequence))
      return;
   U32 digest[4];
   computeNetMD5(address, connectSequence, digest);

   BitStream* out = beginHandshakePacket(ConnectChallengeResponse, connectSequence);
   for (U32 word : digest)
      out->writeU32(word);
   sendStream(address, out);
}

void NetInterface::handleConnectChallengeResponse(const NetAddress* address, BitStream* stream)
{
   ConnectionProtocol::note("Got Connect challenge Response");
   U32 connectSequence = 0;
   if (!stream->readU32(&connectSequence))
      return;
   NetConnection* connection = findPendingConnection(address, connectSequence);
   // The state check makes a repeated response harmless: after the first one the connection is in
   // AwaitingConnectResponse and the second is ignored.
   if (!connection || connection->mConnectionState != NetConnection::AwaitingChallengeResponse)
      return;

   U32 digest[4];
   for (U32& word : digest)
      stream->readU32(&word);
   if (!stream->isValid())
      return;
   std::memcpy(connection->mConnectionDigest, digest, sizeof(digest));

   connection->mConnectionState = NetConnection::AwaitingConnectResponse;
   // The new step gets its full number of tries, however many the challenge took.
   connection->mConnectSendCount = 0;
   ConnectionProtocol::note("Sending Connect Request");
   sendConnectRequest(connection);
}

void NetInterface::handleConnectRequest(const NetAddress* address, BitStream* stream)
{
   if (!mAllowConnections)
      return;
   ConnectionProtocol::note("Got Connect Request");

   U32 connectSequence = 0;
   if (!stream->readU32(&connectSequence))
      return;

   NetConnection* existing = NetConnection::lookup(address);
   // Our own connection to that address as its client is never replaced by a request.
   if (existing && (existing->isConnectionToServer() || existing->getNetInterface() != this))
      return;
   // The same sequence means that the client repeats its request because the accept has not
   // reached it. It gets the accept again, and no second connection is made.
   if (existing && existing->getConnectSequence() == connectSequence)
   {
      sendConnectAccept(existing);
      return;
   }

   U32 received[4];
   for (U32& word : received)
      stream->readU32(&word);
   if (!stream->isValid())
      return;
   U32 digest[4];
   computeNetMD5(address, connectSequence, digest);
   // Nothing has been changed up to here, so a request with a wrong digest can neither replace an
   // existing connection nor create one.
   if (std::memcmp(received, digest, sizeof(digest)) != 0)
      return;

   if (existing)
   {
      if (existing->getConnectSequence() > connectSequence)
         return;
      // The peer started anew: the old connection owes it nothing.
      existing->setPeerGone();
      // A closing connection is already on its way out and is finished at once; any other one is
      // deleted. Either way existing must not be used after this.
      if (existing->isClosing())
         existing->finishClosing(false);
      else
         existing->deleteObject();
   }

   char className[StreamStringBufferSize];
   if (!stream->readString(className) || !stream->isValid())
      return;

   // The class is checked before any object exists: only connection classes that a
   // peer may create, and only while there is room.
   AbstractClassRep* rep = NetConnection::findRemoteCreatableClass(className);
   if (!rep)
      return;
   const char* limitText = Con::getVariable("pref::Net::MaxConnections");
   // An empty preference selects the default, while a limit of 0 lets nobody in.
   S32 limit = limitText[0] ? scriptAtoi(limitText) : DefaultMaxConnections;
   // The negative case is tested first, because converted to U32 it would turn into a huge limit.
   if (limit < 0 || NetConnection::getServerConnectionCount() >= U32(limit))
   {
      sendConnectReject(address, connectSequence, "CHR_SERVER_FULL");
      return;
   }

   ConsoleObject* object = rep->create();
   NetConnection* connection = dynamic_cast<NetConnection*>(object);
   if (!connection || !connection->canRemoteCreate())
   {
      // The object is not registered yet, so a plain delete is right, and it does nothing if
      // create returned null.
      delete object;
      return;
   }
   connection->registerObject();
   if (!connection->getGroup())
      Sim::getClientConnectionGroup()->addObject(connection);
   // The interface, address and sequence are set before readConnectRequest, so that script run
   // from there meets a connection that already knows its peer.
   connection->setNetInterface(this);
   connection->setNetAddress(address);
   connection->setNetworkConnection(true);
   connection->setConnectSequence(connectSequence);

   // The script's onConnectRequest and onConnect may delete the connection.
   SimObject::Hold guard(connection);
   const char* errorString = nullptr;
   bool accepted = connection->readConnectRequest(stream, &errorString);
   if (guard.removed())
      return;
   if (!accepted)
   {
      // Without an error text the client is told nothing and keeps trying until its own limit.
      if (errorString)
         sendConnectReject(address, connectSequence, errorString);
      // Refused here: its removal tells the client nothing more.
      connection->setNetworkConnection(false);
      connection->deleteObject();
      return;
   }
   connection->onConnectionEstablished(false);
   if (guard.removed())
      return;
   // Listed only after the script has accepted it. The accept goes out last, so the client does
   // not hear of a connection that script has just deleted.
   connection->addToConnectionList();
   sendConnectAccept(connection);
}

void NetInterface::handleConnectAccept(const NetAddress* address, BitStream* stream)
{
   U32 connectSequence = 0;
   if (!stream->readU32(&connectSequence))
      return;
   NetConnection* connection = findPendingConnection(address, connectSequence);
   if (!connection || connection->mConnectionState != NetConnection::AwaitingConnectResponse)
      return;

   const char* errorString = nullptr;
   bool accepted = connection->readConnectAccept(stream, &errorString) && stream->isValid();
   // Removed whatever the outcome, and before any callback, so checkTimeouts does not go on
   // repeating the request.
   removePendingConnection(connection);
   if (!accepted)
   {
      SimObject::Hold guard(connection);
      connection->onConnectTerminated(errorString ? errorString : "");
      if (!guard.removed())
         connection->deleteObject();
      return;
   }
   connection->setNetworkConnection(true);
   // Listed first: the script's onConnectionAccepted sees it connected, and may delete it.
   connection->addToConnectionList();
   connection->onConnectionEstablished(true);
}

void NetInterface::handleConnectReject(const NetAddress* address, BitStream* stream)
{
   U32 connectSequence = 0;
   if (!stream->readU32(&connectSequence))
      return;
   NetConnection* connection = findPendingConnection(address, connectSequence);
   // Both steps of the handshake may be refused. An attempt in AwaitingClosing is left alone, as
   // it has no packet under way that could be refused.
   if (!connection || (connection->mConnectionState != NetConnection::AwaitingChallengeResponse &&
                       connection->mConnectionState != NetConnection::AwaitingConnectResponse))
      return;
   removePendingConnection(connection);
   char reason[StreamStringBufferSize];
   stream->readString(reason);
   SimObject::Hold guard(connection);
   connection->onConnectRequestRejected(reason);
   if (!guard.removed())
      connection->deleteObject();
}

void NetInterface::handleDisconnect(const NetAddress* address, BitStream* stream)
{
   U32 connectSequence = 0;
   char reason[StreamStringBufferSize];
   stream->readU32(&connectSequence);
   stream->readString(reason);
   if (!stream->isValid())
      return;
   NetConnection* connection = NetConnection::lookup(address);
   // The sequence must match, so a late notice about an earlier connection does not end the
   // present one with the same peer. A notice that matches no connection is looked up among the
   // ended ones.
   if (connection && connection->getNetInterface() == this && connectSequence == connection->getConnectSequence())
      connection->endByPeer(reason);
   else
      handleEndedDisconnect(address, connectSequence);
}

// ---- Time-outs ---------------------------------------------------------------------

void NetInterface::checkTimeouts()
{
   U32 now = NetClock::now();
   // Done on each call, ahead of the interval test, because notices follow their own shorter or
   // longer intervals.
   if (!mEnded.empty())
      resendDisconnects(now);
   if (now - mLastTimeoutCheckTime <= TimeoutCheckInterval)
      return;

   // The index advances only when the entry stays. After a removal the next entry has moved into
   // position i.
   for (U32 i = 0; i < mPendingConnections.size();)
   {
      NetConnection* connection = mPendingConnections[i];
      if (connection->mConnectionState == NetConnection::AwaitingClosing)
      {
         // Its handshake starts when the closing connection ends (at the latest after
         // NetConnection::MaxClosingTime).
         challengeUnlessClosing(connection);
         i++;
         continue;
      }
      if (now - connection->mConnectLastSendTime > ConnectRetryTime)
      {
         // The count includes the first send. With a ConnectRetryCount of 4 a step is sent once
         // and repeated three times, and the attempt ends when ConnectRetryTime has passed again.
         if (connection->mConnectSendCount < ConnectRetryCount)
         {
            if (connection->mConnectionState == NetConnection::AwaitingChallengeResponse)
               sendConnectChallengeRequest(connection);
            else if (connection->mConnectionState == NetConnection::AwaitingConnectResponse)
               sendConnectRequest(connection);
         }
         else
         {
            // Taken off the list before the callback, which may delete the connection or start a
            // new one.
            removePendingConnection(connection);
            SimObject::Hold guard(connection);
            connection->onConnectRequestTimedOut();
            if (!guard.removed())
               connection->deleteObject();
            continue;
         }
      }
      i++;
   }
   mLastTimeoutCheckTime = now;

   // Pings run no script; the time-out callbacks may delete any connection, so the
   // timed-out ones are taken by id and each looked up again.
   Vector<SimObjectId> timedOut;
   for (NetConnection* walk = NetConnection::getConnectionList(); walk;)
   {
      NetConnection* next = walk->getNext();
      // Closing connections are on their own list and end by their own limit.
      if (walk->isNetworkConnection() && walk->getNetInterface() == this && now - walk->mLastPingSendTime > PingTimeout)
      {
         // Each ping sets the time anew, so the next one or the time-out follows PingTimeout
         // later. The connection is given up once PingRetryCount pings have gone out without the
         // count being reset.
         if (walk->mPingSendCount < PingRetryCount)
         {
            walk->mPingSendCount++;
            walk->mLastPingSendTime = now;
            walk->sendPingPacket();
         }
         else
            timedOut.push_back(walk->getId());
      }
      walk = next;
   }
   for (SimObjectId id : timedOut)
   {
      NetConnection* connection = dynamic_cast<NetConnection*>(Sim::findObject(id));
      // An earlier callback in this loop may have deleted this connection or started closing it;
      // both cases are passed over.
      if (!connection || connection->isClosing())
         continue;
      // Set before the callback and the deletion, so a disconnect notice issued by either is sent
      // once and not repeated to a silent peer.
      connection->setPeerGone();
      SimObject::Hold guard(connection);
      connection->onConnectionTimedOut();
      if (!guard.removed())
         connection->deleteObject();
   }
}

// Does nothing when there is no interface. While connections are not allowed, challenge and
// connect requests go unanswered; existing connections carry on.
ConsoleFunction(allowConnections, void, 2, 2, "allowConnections(bool);")
{
   if (NetInterface* netInterface = NetInterface::get())
      netInterface->setAllowsConnections(strToBool(argv[1]));
}
