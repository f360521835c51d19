#pragma once
// What the server browser's client side, its server side and its console functions
// share: the master-server list from the preferences, packet headers and sending.
#include "game/net/serverQuery.h"
#include "platform/tVector.h"

class BitStream;

namespace ServerQuery {

struct MasterServer
{
   NetAddress address;
   U32 region;
};

/// The masters of "Pref::Master0" to "Pref::Master9" ("region:address"); with report,
/// each malformed entry prints "Bad master server address: %s".
void readMasterServers(Vector<MasterServer>* masters, bool report);

/// The shared packet stream holding an info packet's header.
BitStream* beginInfoPacket(U8 type, U8 flags, U32 key);
/// Sends what stream holds through the process's network interface.
void sendInfoPacket(const NetAddress* address, BitStream* stream);
/// "IP:a.b.c.d:port" and the like.
void formatAddress(const NetAddress* address, char* text);

// The server's answers (requests read past their header).
void handleGamePingRequest(const NetAddress* address, U8 flags, U32 key);
void handleGameInfoRequest(const NetAddress* address, U8 flags, U32 key);
void handleGameMasterInfoRequest(const NetAddress* address, U8 flags, U32 key);
/// The current query number (the heartbeat's key holds it).
U32 getQueryNumber();
/// Clears the answer budget of every source.
void resetAnswerLimits();
void resetHeartbeat();

}  // namespace ServerQuery
