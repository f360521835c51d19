#pragma once
// The connection games use between client and server: the game's connect-request data
// (identity, protocol version, join password, arguments), the script callbacks that
// report every change of the connection, the disconnect reason, "ClientGroup" on the
// server, the global server connection on the client, and strings inside its packets
// written relative to the previous one.
#include "sim/netConnection.h"
#include "core/bitStream.h"
#include <string>

class GameConnection : public NetConnection
{
   typedef NetConnection Parent;

public:
   static constexpr const char* GameString = "Quoril Game Engine Demo";
   static constexpr U32 CurrentProtocolVersion = 12;
   static constexpr U32 MinRequiredProtocolVersion = 12;
   static constexpr U32 MaxConnectArgs = 16;

   GameConnection();
   DECLARE_CONOBJECT(GameConnection);

   void onRemove() override;

   bool canRemoteCreate() override { return true; }
   void onConnectionTimedOut() override;
   void onConnectRequestTimedOut() override;
   void onConnectionDropped(const char* reason) override;
   void onConnectRequestRejected(const char* reason) override;
   void onConnectionEstablished(bool isInitiator) override;
   void onConnectTerminated(const char* reason) override;
   void writeConnectRequest(BitStream* stream) override;
   bool readConnectRequest(BitStream* stream, const char** errorString) override;
   void writeConnectAccept(BitStream* stream) override;
   bool readConnectAccept(BitStream* stream, const char** errorString) override;
   void readPacket(BitStream* stream) override;
   void writePacket(BitStream* stream, PacketNotify* notify) override;
   /// Reports the error, then the connection deletes itself.
   void onConnectionError(const char* errorString) override;

   /// Copies of the texts sent in the connect request (at most 16 are kept).
   void setConnectArgs(U32 argc, const char** argv);
   U32 getConnectArgCount() const { return mConnectArgc; }
   const char* getConnectArg(U32 index) const { return index < mConnectArgc ? mConnectArgv[index].c_str() : ""; }
   void setJoinPassword(const char* password);
   /// Cut at 255 characters; sent with the disconnect packet when this side is deleted.
   void setDisconnectReason(const char* reason);
   const char* getDisconnectReason() const override { return mDisconnectReason; }
   U32 getProtocolVersion() const { return mProtocolVersion; }

   /// The client's connection to its server, or null.
   static GameConnection* getServerConnection();
   /// The process ends (after "onExit"): every connection is deleted without callbacks,
   /// its peer told; a server's clients hear "Server quit" and a client's server "Quit"
   /// unless a reason was set.
   static void endAllAtExit();
   /// Binds "Pref::Net::LagThreshold".
   static void consoleInit();

private:
   /// Calls a script method of this connection with the connect arguments after first
   /// (null for none); answers its result.
   const char* callWithConnectArgs(const char* method, const char* first);

   char mDisconnectReason[StreamStringBufferSize] = {};
   U32 mConnectArgc = 0;
   std::string mConnectArgv[MaxConnectArgs];
   std::string mJoinPassword;
   U32 mProtocolVersion = 0;
   /// The server ran "onConnect" for it: "onDrop" follows when it goes.
   bool mJoined = false;
   /// The reject reason a script's "onConnectRequest" gave.
   char mRejectReason[StreamStringBufferSize] = {};
   /// The shared-prefix buffer of the packet being written or read.
   char mPacketStringBuffer[BitStream::StringBufferSize] = {};
};
