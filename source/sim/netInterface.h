#pragma once
// The process's UDP endpoint: routes every received datagram (connection traffic to
// the connection at the sender's address, handshake packets to the handshake,
// server-query packets to handleInfoPacket), runs the four-way connect handshake for
// both sides, sends disconnect packets and times connections out.
#include "platform/event.h"
#include "platform/tVector.h"

class BitStream;
class NetConnection;
struct PacketReceiveEvent;

class NetInterface
{
public:
   enum PacketType : U8
   {
      /// Even types up to this one are server-query packets.
      LastInfoPacketType = 22,
      ConnectChallengeRequest = 26,
      ConnectChallengeResponse = 30,
      ConnectRequest = 32,
      ConnectReject = 34,
      ConnectAccept = 36,
      Disconnect = 38,
   };

   static const U32 ChallengeKeyCount = 12;
   static const U32 TimeoutCheckInterval = 1500;
   static const U32 ConnectRetryTime = 2500;
   static const U32 ConnectRetryCount = 5;
   static const U32 PingTimeout = 4500;
   static const U32 PingRetryCount = 15;
   static const S32 DefaultMaxConnections = 128;
   /// A disconnect notice is sent again this often until the peer answers it, for
   /// DisconnectResendTime at most; one of the peer's packets is answered with it at
   /// most this often, for EndedAnswerTime after the end (a silent peer pings every
   /// PingTimeout or so: its first ping after an outage is answered).
   static const U32 DisconnectResendInterval = 250;
   static const U32 DisconnectResendTime = 3000;
   static const U32 EndedAnswerTime = 30000;
   /// Ended connections remembered at most (the oldest is forgotten first).
   static const U32 MaxEndedConnections = 256;

   NetInterface();
   virtual ~NetInterface();
   NetInterface(const NetInterface&) = delete;
   NetInterface& operator=(const NetInterface&) = delete;

   /// Routes one received datagram.
   virtual void processPacketReceiveEvent(const PacketReceiveEvent* event);
   /// A server-query packet (even type up to 22), the stream after the type byte.
   virtual void handleInfoPacket(const NetAddress* address, U8 packetType, BitStream* stream) {}
   /// Sends one datagram; connections send through their interface.
   virtual void sendDatagram(const NetAddress* address, const U8* bytes, U32 size);

   /// Starts the handshake of a client connection whose address is set (once a closing
   /// connection to that address has ended).
   void startConnection(NetConnection* connection);
   /// Starts the handshakes that waited for the closing connection to address.
   void startConnectionsTo(const NetAddress* address);
   /// Sends the disconnect notice and remembers the ended connection: a notice of an end
   /// this side chose is sent again until the peer answers it (with its own disconnect)
   /// or DisconnectResendTime passes; the peer's later packets are answered with it.
   void sendDisconnectPacket(NetConnection* connection, const char* reason);
   /// The process ends: each notice the peer has not answered goes out three times more.
   void repeatDisconnectsAtExit();
   /// Refuses the connect attempt of address with sequence, giving reason.
   void sendConnectReject(const NetAddress* address, U32 connectSequence, const char* reason);
   /// The pending client connection to address, whatever its sequence, or null.
   NetConnection* findPendingConnectionTo(const NetAddress* address);
   /// Resends handshake packets and disconnect notices, pings silent connections and ends
   /// dead ones.
   void checkTimeouts();

   void setAllowsConnections(bool allow) { mAllowConnections = allow; }
   bool doesAllowConnections() const { return mAllowConnections; }

   /// The challenge digest of (address, connect sequence) under this interface's keys.
   void computeNetMD5(const NetAddress* address, U32 connectSequence, U32 digest[4]);
   /// Sets the keys (tests); otherwise they are drawn on the first challenge request.
   void setChallengeKeys(const U32 keys[ChallengeKeyCount]);

   // Pending client connections (still in the handshake).
   void addPendingConnection(NetConnection* connection);
   void removePendingConnection(NetConnection* connection);
   NetConnection* findPendingConnection(const NetAddress* address, U32 connectSequence);
   U32 getPendingConnectionCount() const { return mPendingConnections.size(); }

   /// The process's interface, or null.
   static NetInterface* get() { return sInstance; }
   static void set(NetInterface* netInterface) { sInstance = netInterface; }

protected:
   // Sending.
   void sendConnectChallengeRequest(NetConnection* connection);
   /// Sends the challenge request of a pending client connection, or leaves it
   /// AwaitingClosing (false) while a closing connection to its address has not ended.
   bool challengeUnlessClosing(NetConnection* connection);
   void sendConnectRequest(NetConnection* connection);
   void sendConnectAccept(NetConnection* connection);
   /// Sends the bytes written to stream.
   void sendStream(const NetAddress* address, BitStream* stream);
   /// The shared packet stream holding a handshake packet's type and connect sequence.
   BitStream* beginHandshakePacket(U8 type, U32 connectSequence);
   /// Sends a client's handshake packet, counting the attempt and its time.
   void sendHandshakeAttempt(NetConnection* connection, BitStream* stream);

   // Receiving.
   void handleConnectChallengeRequest(const NetAddress* address, BitStream* stream);
   void handleConnectChallengeResponse(const NetAddress* address, BitStream* stream);
   void handleConnectRequest(const NetAddress* address, BitStream* stream);
   void handleConnectAccept(const NetAddress* address, BitStream* stream);
   void handleConnectReject(const NetAddress* address, BitStream* stream);
   void handleDisconnect(const NetAddress* address, BitStream* stream);

   void initKeys();

   // Ended connections.
   struct EndedConnection
   {
      NetAddress address;
      U32 connectSequence;
      char reason[256];
      U32 endTime;
      U32 lastSendTime;
      /// This side ended it, and the peer has not answered yet: the notice is resent.
      bool resend;
      /// The peer's disconnect ended it: the peer's repeated notices are answered.
      bool peerEnded;
   };
   /// The most recent ended connection to address (with connectSequence, or any
   /// sequence of that low bit when matchBitOnly), or null.
   EndedConnection* findEnded(const NetAddress* address, U32 connectSequence, bool matchBitOnly);
   void sendEndedNotice(EndedConnection& ended, U32 now);
   /// A packet from a peer with no connection here: a data packet of a connection this
   /// side ended is answered with the notice.
   void answerEndedPeer(const NetAddress* address, BitStream* stream);
   /// A disconnect with no connection here: the peer's answer to this side's notice, or
   /// the peer repeating its own.
   void handleEndedDisconnect(const NetAddress* address, U32 connectSequence);
   void resendDisconnects(U32 now);

   Vector<EndedConnection> mEnded;
   Vector<NetConnection*> mPendingConnections;
   U32 mLastTimeoutCheckTime = 0;
   U32 mChallengeKeys[ChallengeKeyCount] = {};
   bool mKeysReady = false;
   bool mAllowConnections = true;

   static NetInterface* sInstance;
};

/// The challenge digest: one MD5 compression of block from MD5's initial values, every
/// step rotating right by its shift; the initial values are added back.
void netChallengeDigest(const U32 block[16], U32 digest[4]);
