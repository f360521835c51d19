#pragma once
// One end of a client/server connection: the packet layer and a script-visible group.
// Connections are listed globally; networked ones are also found by peer address.
// This level sends data packets at the negotiated rate, carries the rate blocks,
// keeps one notify per unacknowledged data packet, measures the round trip, can
// simulate loss and latency, and pairs two connections in one process
// (connectLocal). The payload comes from readPacket / writePacket, which the event
// and ghost layers extend.
#include "sim/connectionProtocol.h"
#include "console/simSet.h"
#include "platform/event.h"

class BitStream;
class NetInterface;
struct NetEventNote;
struct GhostRef;

/// One per data packet sent and not yet acknowledged or lost.
struct PacketNotify
{
   bool rateChanged = false;
   bool maxRateChanged = false;
   U32 sendTime = 0;
   NetEventNote* eventList = nullptr;
   GhostRef* ghostList = nullptr;
   PacketNotify* nextPacket = nullptr;

   PacketNotify() = default;
   virtual ~PacketNotify() = default;
};

class NetConnection : public ConnectionProtocol, public SimGroup
{
   typedef SimGroup Parent;

public:
   enum Flags : U32
   {
      ConnectionToServer = 1u << 0,
      NetworkConnection = 1u << 3,
   };

   /// Handshake states.
   enum ConnectionState : U32
   {
      NotConnected = 0,
      AwaitingChallengeResponse = 1,
      AwaitingConnectResponse = 3,
   };

   struct NetRate
   {
      U32 updateDelay;
      U32 packetSize;
      bool changed;
   };

   // Limits of the rate preferences and of rates a peer may ask for.
   static const U32 MinUpdateDelay = 32;
   static const U32 MaxRateFieldValue = 1023;
   static const U32 MinPacketSize = 100;
   static const U32 MaxPacketSize = 450;
   static const U32 DefaultUpdateDelay = 102;
   static const U32 DefaultPacketSize = 200;
   /// Data packets that may be outstanding before sending waits.
   static const U32 MaxOutstandingPackets = 30;
   static const U32 MaxSendDelayCredit = 1000;
   static const U32 AddressHashSize = 127;

   NetConnection();
   ~NetConnection() override;
   DECLARE_CONOBJECT(NetConnection);

   bool processArguments(S32 argc, const char** argv) override { return true; }
   void onRemove() override;

   // ---- Packet layer --------------------------------------------------------------
   void processRawPacket(BitStream* stream) override;
   void sendPacket(BitStream* stream) override;
   void keepAlive() override;
   void handleConnectionEstablished() override {}
   void handleNotify(bool received) override;
   void handlePacket(BitStream* stream) override;
   void writeDemoStartBlock(Stream* stream) override;
   bool readDemoStartBlock(Stream* stream) override;

   // ---- Hooks of connection classes -----------------------------------------------
   /// May a peer create this class through a connect request.
   virtual bool canRemoteCreate() { return false; }
   virtual void onConnectionTimedOut() {}
   virtual void onConnectRequestTimedOut() {}
   virtual void onConnectionDropped(const char* reason) {}
   virtual void onConnectRequestRejected(const char* reason) {}
   virtual void onConnectionEstablished(bool isInitiator) {}
   virtual void onConnectTerminated(const char* reason) {}
   /// The class group and its class-table check value, each a U32.
   virtual void writeConnectRequest(BitStream* stream);
   /// False with *errorString "CHR_INVALID" when they do not match this side's.
   virtual bool readConnectRequest(BitStream* stream, const char** errorString);
   virtual void writeConnectAccept(BitStream* stream) {}
   virtual bool readConnectAccept(BitStream* stream, const char** errorString) { return true; }
   /// Lists the connection and, when networked, enters it in the address hash.
   virtual void addToConnectionList();
   virtual PacketNotify* allocNotify() { return new PacketNotify; }
   virtual void freeNotify(PacketNotify* notify) { delete notify; }
   /// The payload: the event stream, then the ghost stream.
   virtual void readPacket(BitStream* stream) {}
   virtual void writePacket(BitStream* stream, PacketNotify* notify) {}
   virtual void packetReceived(PacketNotify* notify) {}
   virtual void packetDropped(PacketNotify* notify) {}
   virtual void onConnectionError(const char* errorString) {}
   virtual void handleConnectionMessage(U32 message, U32 sequence, U32 ghostCount) {}
   virtual void onFileDownloadsDone() {}
   /// A recorded block: type 0 is a received packet, type 1 forces a send.
   virtual void handleRecordedBlock(U32 type, U32 size, void* data);

   // ---- Sending ---------------------------------------------------------------------
   /// Sends a data packet when the rate allows (always when forced, window permitting).
   void checkPacketSend(bool force);
   /// Clamps the rate preferences and derives this side's maximum rate from them.
   void checkMaxRate();
   static void sendPacketsToServer();
   static void sendPacketsToClients();

   // ---- Errors --------------------------------------------------------------------
   /// Formats into the shared protocol-error text; a non-empty text fails the packet
   /// being read.
   static void setLastError(const char* format, ...) ENGINE_PRINTF(1, 2);
   static const char* getLastError();

   // ---- State ---------------------------------------------------------------------
   bool isConnectionToServer() const { return (mTypeFlags & ConnectionToServer) != 0; }
   void setIsConnectionToServer() { mTypeFlags |= ConnectionToServer; }
   bool isNetworkConnection() const { return (mTypeFlags & NetworkConnection) != 0; }
   void setNetworkConnection(bool on);
   bool isLocalConnection() const { return !mRemoteConnection.isNull(); }
   NetConnection* getRemoteConnection() const { return mRemoteConnection; }
   void setRemoteConnectionObject(NetConnection* connection) { mRemoteConnection = connection; }

   const NetAddress* getNetAddress() const { return &mNetAddress; }
   void setNetAddress(const NetAddress* address);
   NetInterface* getNetInterface() const { return mInterface; }
   void setNetInterface(NetInterface* netInterface) { mInterface = netInterface; }
   U32 getNetClassGroup() const { return mNetClassGroup; }
   void setNetClassGroup(U32 group) { mNetClassGroup = group; }

   const NetRate& getCurrentRate() const { return mCurRate; }
   const NetRate& getMaxRate() const { return mMaxRate; }
   F32 getRoundTripTime() const { return mRoundTripTime; }
   F32 getPacketLoss() const { return mPacketLoss; }
   void setSimulatedNetParams(F32 packetLoss, U32 latency);
   U32 getNotifyQueueLength() const;

   /// "local" for a local connection, else the peer's address text.
   const char* getAddressText(char buffer[256]) const;
   /// Pairs this client object with a new server object of its class in this process;
   /// "" on success, else the error text (both objects are then deleted).
   const char* connectLocal();

   // Handshake fields (kept by the network interface).
   U32 mConnectionState = NotConnected;
   U32 mConnectSendCount = 0;
   U32 mConnectLastSendTime = 0;
   U32 mConnectionDigest[4] = {};
   U32 mPingSendCount = 0;
   U32 mLastPingSendTime = 0;

   // ---- Lists ---------------------------------------------------------------------
   static NetConnection* getConnectionList() { return sConnectionList; }
   NetConnection* getNext() const { return mNextConnection; }
   /// The networked connection at address, or null.
   static NetConnection* lookup(const NetAddress* address);
   /// Networked connections to clients (this side is their server).
   static U32 getServerConnectionCount();
   /// The server-side object of the local connection, or null.
   static NetConnection* getLocalClientConnection();

   // ---- Classes a peer may create -----------------------------------------------------
   /// Marks a connection class as one a peer may name in a connect request.
   static void registerRemoteCreatable(AbstractClassRep* rep);
   /// The representative of className when it is a NetConnection class a peer may
   /// create; null otherwise. Nothing is constructed.
   static AbstractClassRep* findRemoteCreatableClass(const char* className);

   /// The class-table check value of a class group.
   static U32 getClassTableCheckValue(U32 classGroup) { return classGroup == 0 ? 0xFFFFFFFFu : 0; }

   // ---- Preferences -----------------------------------------------------------------
   static S32 sPacketRateToServer;
   static S32 sPacketRateToClient;
   static S32 sPacketSize;
   /// ms between packets a client sends its server (1024 / PacketRateToServer).
   static U32 sPacketUpdateDelayToServer;
   /// Binds the preference and statistics variables; "pref::Net::MaxConnections"
   /// (server-side connections at most) gets its default when unset.
   static void consoleInit();

protected:
   void removeFromConnectionList();
   void addToHash();
   void removeFromHash();
   /// Adopts a rate a peer announced, within this side's own limits.
   void adoptPeerRate(U32 updateDelay, U32 packetSize);
   /// A new notify at the end of the queue.
   PacketNotify* appendNotify();

   U32 mTypeFlags = 0;
   U32 mNetClassGroup = 0;
   U32 mLastUpdateTime = 0;
   U32 mSendDelayCredit = 0;
   NetRate mCurRate;
   NetRate mMaxRate;
   F32 mRoundTripTime = 0.0f;
   F32 mPacketLoss = 0.0f;
   U32 mSimulatedPing = 0;
   F32 mSimulatedPacketLoss = 0.0f;
   SimObjectPtr<NetConnection> mRemoteConnection;
   NetAddress mNetAddress;
   NetInterface* mInterface = nullptr;

   PacketNotify* mNotifyQueueHead = nullptr;
   PacketNotify* mNotifyQueueTail = nullptr;

   NetConnection* mNextConnection = nullptr;
   NetConnection* mPrevConnection = nullptr;
   bool mInConnectionList = false;
   NetConnection* mNextTableHash = nullptr;
   bool mInHash = false;

   static NetConnection* sConnectionList;
   static NetConnection* sHashTable[AddressHashSize];
};

/// Declares className (a NetConnection class) one a peer may create by name.
#define IMPLEMENT_REMOTE_CREATABLE_CONNECTION(className)                                        \
   [[maybe_unused]] static const bool sRemoteCreatable##className =                              \
      (NetConnection::registerRemoteCreatable(&className::dynClassRep), true)
