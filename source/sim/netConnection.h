#pragma once
// One end of a client/server connection: the packet layer and a script-visible group.
// Live connections are listed globally, closing ones on a list of their own; networked
// ones (live or closing) are also found by peer address.
// This level sends data packets at the negotiated rate, carries the rate blocks,
// keeps one notify per unacknowledged data packet, measures the round trip, can
// simulate loss and latency, and pairs two connections in one process
// (connectLocal). The payload of a data packet is the event stream followed by the
// ghost stream.
#include "sim/connectionProtocol.h"
#include "console/objects/simSet.h"
#include "platform/event.h"
#include "platform/tVector.h"

class BitStream;
class NetInterface;
class NetEvent;
class NetObject;
class ConnectionStringTable;
struct NetEventNote;
struct GhostInfo;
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
   friend class NetObject;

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
      /// A connection of this process to the same address is still closing: the
      /// handshake starts once it has ended.
      AwaitingClosing = 4,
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
   /// The reason this side gives its peer when the connection ends.
   virtual const char* getDisconnectReason() const { return ""; }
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
   virtual void readPacket(BitStream* stream);
   virtual void writePacket(BitStream* stream, PacketNotify* notify);
   virtual void packetReceived(PacketNotify* notify);
   virtual void packetDropped(PacketNotify* notify);
   virtual void onConnectionError(const char* errorString) {}
   /// A connection message (phase markers of the ghost-always transfer, downloads).
   virtual void handleConnectionMessage(U32 message, U32 sequence, U32 ghostCount);
   /// A download pass ended: queued ghost-always objects are registered again.
   virtual void onFileDownloadsDone();
   /// A recorded block: type 0 is a received packet, type 1 forces a send.
   virtual void handleRecordedBlock(U32 type, U32 size, void* data);

   // ---- Sending ---------------------------------------------------------------------
   /// Sends a data packet when the rate allows (always when forced, window permitting).
   void checkPacketSend(bool force);
   /// Clamps the rate preferences and derives this side's maximum rate from them.
   void checkMaxRate();
   static void sendPacketsToServer();
   static void sendPacketsToClients();

   // ---- Closing -------------------------------------------------------------------
   /// Called as a listed connection (networked or local) is removed with reason as its
   /// disconnect: when events wait to be sent or acknowledged, the connection moves to
   /// the closing list (unregistered, ghosts dropped, its peer's payload no longer read)
   /// and sends them first; the disconnect follows once the peer has them all, or with
   /// a warning once the peer was not heard for ClosingSilence or MaxClosingTime passed.
   /// False when none wait: the caller sends the disconnect now.
   bool startClosing(const char* reason);
   bool isClosing() const { return mClosingHold != nullptr; }
   /// The peer ended the connection, went silent or broke the protocol: it is no longer
   /// sent what is queued.
   void setPeerGone() { mPeerGone = true; }
   bool isPeerGone() const { return mPeerGone; }
   /// The peer's own disconnect ended the connection.
   bool isPeerEnded() const { return mPeerEnded; }
   /// Tells the peer that the connection ended with reason: a networked peer by a
   /// disconnect packet, a local one on its next tick (a closing local peer at once).
   /// Nothing once the peer is gone.
   void sendDisconnect(const char* reason);
   /// The peer ended the connection with reason: a closing connection finishes;
   /// otherwise onConnectionDropped runs and the connection is deleted.
   void endByPeer(const char* reason);
   /// Ends the closing: the disconnect (when tellPeer) and the connection's memory.
   void finishClosing(bool tellPeer);
   /// The process ends: every connection still closing sends what the send window
   /// allows and its disconnect; a networked one warns how many events it drops.
   static void finishAllClosing();
   /// The closing connection to address (networked), or null.
   static NetConnection* findClosingTo(const NetAddress* address);
   static constexpr U32 MaxClosingTime = 10000;
   static constexpr U32 ClosingSilence = 2000;
   /// A queued event older than this makes the connection warn once that it falls behind.
   static constexpr U32 BacklogWarningTime = 3000;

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
   /// Starts the handshake with the server at an address text, opening the process's
   /// UDP port on any free port when none is open. False when it cannot start (a bad
   /// address, no port, another connection of this process to that address): the reason
   /// is printed, and on the next tick the connection calls onConnectRequestRejected
   /// with it and is deleted, as on a server's refusal. False, with the connection going
   /// on unchanged, when it is already connecting or connected.
   bool connect(const char* addressText);

   // ---- Events ----------------------------------------------------------------------
   /// Queues an event for sending; false (the event released) when this connection
   /// does not send events or the event cannot fit into an empty packet.
   bool postNetEvent(NetEvent* event);
   void eventWritePacket(BitStream* stream, PacketNotify* notify);
   void eventReadPacket(BitStream* stream);
   void eventPacketReceived(PacketNotify* notify);
   void eventPacketDropped(PacketNotify* notify);
   /// Frees every queued and waiting note, releasing their events.
   void clearEventQueues();
   void setSendingEvents(bool sending) { mSendingEvents = sending; }
   bool isSendingEvents() const { return mSendingEvents; }
   /// Ordered events at most this far past the last one reported delivered are sent.
   static constexpr S32 MaxOrderedEventWindow = 126;

   // ---- Ghosting ----------------------------------------------------------------------
   static constexpr U32 MaxGhostCount = 4096;
   static constexpr U32 GhostIdBitSize = 12;
   static constexpr U32 GhostLookupTableSize = 4096;
   /// Connection message types.
   enum GhostConnectionMessage : U32
   {
      SendNextDownloadRequest = 4,
      FileDownloadSizeMessage = 5,
      GhostAlwaysDone = 0,
      ReadyForNormalGhosts = 1,
      EndGhosting = 2,
      GhostAlwaysStarting = 3,
      MaxConnectionMessage = 5,
   };

   /// Makes this side one that ghosts objects to its peer (the server tables).
   void setGhostFrom(bool ghostFrom);
   /// Makes this side one that keeps ghosts of its peer's objects (the local table).
   void setGhostTo(bool ghostTo);
   bool doesGhostFrom() const { return mGhostArray != nullptr; }
   bool doesGhostTo() const { return mLocalGhosts != nullptr; }
   bool isGhosting() const { return mGhosting; }
   bool isScoping() const { return mScoping; }
   U32 getGhostingSequence() const { return mGhostingSequence; }
   U32 getGhostsActive() const { return mGhostsActive; }

   void ghostWritePacket(BitStream* stream, PacketNotify* notify);
   void ghostReadPacket(BitStream* stream);
   void ghostPacketReceived(PacketNotify* notify);
   void ghostPacketDropped(PacketNotify* notify);
   /// Every queued packet's ghosts count as delivered; every record is freed.
   void clearGhostInfo();
   /// Puts an object in scope of this connection (taking a free record when it has none).
   void objectInScope(NetObject* object);
   /// Starts the kill of a record and unlinks it from its object.
   void detachObject(GhostInfo* info);
   /// The record of object on this connection, or null.
   GhostInfo* findGhostInfo(NetObject* object) const;
   /// The ghost index of object here, or -1 when it has none that is ghosted.
   S32 getGhostIndex(NetObject* object) const;
   /// The local ghost at index (client side), or null.
   NetObject* resolveGhost(S32 index) const;
   /// The object of the server record at index, or null.
   NetObject* resolveObjectFromGhostIndex(S32 index) const;
   /// The ghost records, the array and the bounds of its parts (tests and statistics).
   GhostInfo* getGhostRecord(U32 index) const;
   U32 getGhostZeroUpdateIndex() const { return mGhostZeroUpdateIndex; }
   U32 getGhostFreeIndex() const { return mGhostFreeIndex; }

   // ---- Ghost-always transfer -------------------------------------------------------------
   /// Server: starts a phase: scope-always objects are sent as events, then ghosting.
   void activateGhosting();
   /// Server: ghosting and scoping end; the client drops every ghost.
   void resetGhosting();
   /// Client: an object that arrived in a ghost-always event (ownership passes).
   void queueGhostAlwaysObject(NetObject* object, S32 index);
   /// Client: registers queued objects in order.
   void loadNextGhostAlwaysObject(bool afterDownloads);
   U32 getGhostAlwaysQueueLength() const { return mGhostAlwaysQueue.size(); }
   /// Queued ghost-always objects at most.
   static constexpr U32 MaxGhostAlwaysQueue = 4096;

   // ---- File download -----------------------------------------------------------------------
   /// Client: drops missing paths that now exist (all of them when downloads are refused,
   /// and those this side never writes), then requests the first 31 that remain or ends
   /// the download pass.
   void sendNextFileDownloadRequest();
   /// Server: starts sending a file of this side's resource dictionary; false (with the
   /// client told) when it cannot be sent.
   bool startSendingFile(const char* path);
   /// Server: posts the next chunk of the file being sent, or closes it when done.
   void sendNextFileChunk();
   /// Client: a chunk of the file being received (length 0: the server has no such file).
   void chunkReceived(const U8* data, U32 length);
   bool isSendingFile() const { return mSendingFileStream != nullptr; }
   U32 getMissingFileCount() const { return mMissingFileList.size(); }
   U32 getDownloadedFileCount() const { return mNumDownloadedFiles; }
   /// Downloaded files are larger than this at most.
   static constexpr U32 MaxDownloadFileSize = 16u << 20;
   /// Paths of one download request at most, and bytes of one chunk.
   static constexpr U32 MaxFileRequestPaths = 31;
   static constexpr U32 MaxFileChunkSize = 63;
   /// Chunks in flight while a file is sent.
   static constexpr U32 FileChunksAhead = 32;
   /// Whether a path may travel in a download (either side): below the working directory,
   /// and not a script, interface or mission file.
   static bool isDownloadablePath(const char* path);

   // ---- Strings ---------------------------------------------------------------------------
   /// This connection's string table (made on first use).
   ConnectionStringTable* getStringTable();
   bool hasStringTable() const { return mStringTable != nullptr; }

   // Handshake fields (kept by the network interface).
   U32 mConnectionState = NotConnected;
   U32 mConnectSendCount = 0;
   U32 mConnectLastSendTime = 0;
   U32 mConnectionDigest[4] = {};
   U32 mPingSendCount = 0;
   U32 mLastPingSendTime = 0;
   /// The posted refusal of a connect that could not start (0: none).
   U32 mRefusalEvent = 0;

   /// Whether connection, registered under id before a handler ran, still exists (an
   /// unregistered one, id 0, always does). Touches nothing of the connection.
   static bool isStillAlive(const NetConnection* connection, SimObjectId id);
   /// A local ghost's removal (called by the ghost itself).
   void onGhostRemoved(NetObject* ghost);

   // ---- Lists ---------------------------------------------------------------------
   /// Live connections; getNext walks either list.
   static NetConnection* getConnectionList() { return sConnectionList; }
   /// Removed connections still delivering their events (see startClosing).
   static NetConnection* getClosingList() { return sClosingList; }
   NetConnection* getNext() const { return mNextConnection; }
   /// The networked connection at address, or null.
   static NetConnection* lookup(const NetAddress* address);
   /// Live networked connections to clients (this side is their server).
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
   /// Links this connection at the head of a list, or unlinks it from the list it is on.
   void linkInto(NetConnection*& head);
   void unlinkFrom(NetConnection*& head);
   /// sendPackets on each connection of the live or the closing list on one side (to
   /// servers or to clients).
   static void sendPacketsOn(bool closingList, bool toServer);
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

   /// Whether events wait to be sent, or were sent and are not yet acknowledged.
   bool hasEventsInFlight() const;
   /// Whether the next packet would carry an event (the ordered window permitting).
   bool hasSendableEvents() const;
   /// A packet when the rate allows it, or what a closing connection still has to send.
   void sendPackets();
   /// Sends what a closing connection still has, finishing it once all arrived.
   void continueClosing();
   /// A closing connection sends packets while events wait and the window allows.
   void sendWhileWindowAllows();
   /// Events queued and not yet sent.
   U32 countUnsentEvents() const;
   /// Warns once when the oldest queued event waits longer than BacklogWarningTime.
   void checkBacklog(const NetEventNote* oldest);

   /// Writes one queued event (with its sequence when ordered); false, with the stream
   /// as it was, when it does not fit.
   bool writeEventNote(BitStream* stream, NetEventNote* note, S32 previous);
   /// Frees the event queues, ghost tables and string table (idempotent).
   void releaseNetState();
   void freeGhostTables();
   void freeLocalGhosts();
   /// Swaps a record's array entry with the entry at to.
   void swapGhostEntry(GhostInfo* info, U32 to);
   /// Move a record across the boundaries of the array's three parts.
   void ghostPushNonZero(GhostInfo* info);
   void ghostPushToZero(GhostInfo* info);
   void ghostPushZeroToFree(GhostInfo* info);
   void ghostPushFreeToZero(GhostInfo* info);
   /// Reads one ghost update; false after a protocol error.
   bool readGhost(BitStream* stream, U32 idSize);
   /// Ages, scopes and prices the records with dirty bits; answers the highest ghost
   /// index among them.
   U32 prioritizeGhosts();
   /// Client: deletes every local and queued ghost.
   void clearLocalGhosts();
   /// Ends the phase of queued objects: recording off, missing list cleared.
   static void stopMissingFileRecording();
   void reportError();

   // Events.
   NetEventNote* mSendEventQueueHead = nullptr;
   NetEventNote* mSendEventQueueTail = nullptr;
   NetEventNote* mUnorderedSendEventQueueHead = nullptr;
   NetEventNote* mUnorderedSendEventQueueTail = nullptr;
   NetEventNote* mWaitSeqEvents = nullptr;
   NetEventNote* mNotifyEventList = nullptr;
   S32 mNextSendEventSeq = 0;
   S32 mNextRecvEventSeq = 0;
   S32 mLastAckedEventSeq = -1;
   bool mSendingEvents = true;
   bool mBacklogWarned = false;
   /// A packet of the peer arrived (a server sends data packets only after that).
   bool mPeerHeard = false;

   // Closing: the connection's memory is held until the peer has its events.
   SimObject::Hold* mClosingHold = nullptr;
   bool mPeerGone = false;
   bool mPeerEnded = false;
   U32 mClosingStart = 0;
   char mClosingReason[256] = {};

   // Ghosting, server side.
   GhostInfo* mGhostRefs = nullptr;
   GhostInfo** mGhostArray = nullptr;
   GhostInfo** mGhostLookupTable = nullptr;
   U32 mGhostZeroUpdateIndex = 0;
   U32 mGhostFreeIndex = 0;
   bool mGhosting = false;
   bool mScoping = false;
   U32 mGhostingSequence = 0;

   // Ghosting, client side.
   NetObject** mLocalGhosts = nullptr;
   /// Per local slot: its ghost was deleted here (a later kill for it is expected), or
   /// an object for it waits in the ghost-always queue.
   enum GhostSlotState : U8
   {
      SlotDeletedLocally = 0x1,
      SlotQueued = 0x2,
   };
   U8* mGhostSlotState = nullptr;
   U32 mGhostsActive = 0;
   struct GhostSave
   {
      NetObject* ghost;
      S32 index;
   };
   Vector<GhostSave> mGhostAlwaysQueue;
   U32 mNumDownloadedFiles = 0;

   // File download, client side.
   /// Paths waiting to be downloaded (engine-heap copies).
   Vector<char*> mMissingFileList;
   /// Paths of the outstanding request still at the front of the list; the request is
   /// outstanding while mFileRequestOutstanding is set.
   U32 mRequestedFileCount = 0;
   bool mFileRequestOutstanding = false;
   /// The file being received: its size is known once the size message came.
   bool mFileSizeKnown = false;
   Vector<U8> mFileBuffer;
   U32 mFileBufferOffset = 0;
   /// The registration error that started the download pass.
   char mLastFileErrorBuffer[256] = {};
   /// Drops the first missing path (and one requested path).
   void dropFirstMissingFile();
   void freeMissingFileList();
   /// The file just received is complete: it is saved and the next request sent.
   void saveReceivedFile();
   /// A size message: the file about to arrive.
   void receiveFileSize(U32 size);
   /// The server answered the request without a file: the requested paths are dropped.
   void requestAnswered();

   // File download, server side.
   Stream* mSendingFileStream = nullptr;
   U32 mSendingFileSize = 0;
   U32 mSendingFilePosition = 0;
   void closeSendingFile();

   ConnectionStringTable* mStringTable = nullptr;

   NetConnection* mNextConnection = nullptr;
   NetConnection* mPrevConnection = nullptr;
   bool mInConnectionList = false;
   NetConnection* mNextTableHash = nullptr;
   bool mInHash = false;

   static NetConnection* sConnectionList;
   static NetConnection* sClosingList;
   static NetConnection* sHashTable[AddressHashSize];
};

/// Declares className (a NetConnection class) one a peer may create by name.
#define IMPLEMENT_REMOTE_CREATABLE_CONNECTION(className)                                        \
   [[maybe_unused]] static const bool sRemoteCreatable##className =                              \
      (NetConnection::registerRemoteCreatable(&className::dynClassRep), true)
