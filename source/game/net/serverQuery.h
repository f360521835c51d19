#pragma once
// The server browser and the server's side of it, over the network interface's UDP
// socket as info packets: LAN and master-server queries, pings and info requests with
// their tries and filters, the list of known servers, the answers a server gives to
// pings and queries, and the heartbeats it sends to the master servers. Timed by
// simulation events posted to the root group.
#include "game/net/serverInfo.h"

class BitStream;

namespace ServerQuery {

/// Info packet types (even types up to 22).
enum PacketType : U8
{
   GameTypesRequest = 2,
   GameTypesResponse = 4,
   MasterServerListRequest = 6,
   MasterServerListResponse = 8,
   GameMasterInfoRequest = 10,
   GameMasterInfoResponse = 12,
   GamePingRequest = 14,
   GamePingResponse = 16,
   GameInfoRequest = 18,
   GameInfoResponse = 20,
   GameHeartbeat = 22,
};

/// Request flag bits.
enum QueryFlags : U8
{
   NoAnswerFlag = 0x1,     ///< servers do not answer ping and info requests carrying it
   ShortStringsFlag = 0x2, ///< strings of the answer are short strings
};

/// Filter flag bits.
enum FilterFlags : U8
{
   DedicatedOnly = 0x1,
   NoPassword = 0x2,
   CurrentVersionOnly = 0x80,
};

static const U32 CurrentProtocol = 12;
static const U32 MinimumProtocol = 12;
static const U32 GameVersion = 1420;
static const U32 MaxServerNameLength = 24;
/// Bytes of a received state text kept; the rest is skipped.
static const U32 MaxStateTextLength = 2047;
static const U32 HeartbeatInterval = 120000;

/// What a query keeps servers by; "Any" matches every game and mission type.
struct Filter
{
   U8 queryFlags = 0;
   std::string gameType = "Any";
   std::string missionType = "Any";
   U8 minPlayers = 0;
   U8 maxPlayers = 255;
   U8 maxBots = 16;
   U32 regionMask = 0xFFFFFFFF;
   U32 maxPing = 0;
   U16 minCPU = 0;
   U8 filterFlags = 0;
};

/// Routes one info packet (the stream after its type byte).
void handleInfoPacket(const NetAddress* address, U8 packetType, BitStream* stream);

// ---- Client: queries -----------------------------------------------------------------
void queryLanServers(U16 lanPort, const Filter& filter);
void queryMasterServer(const Filter& filter);
/// Refreshes one server; the query number stays.
void querySingleServer(const NetAddress* address);
void cancelServerQuery();
void stopServerQuery();
bool isQueryActive();

// ---- Client: the server list ---------------------------------------------------------
U32 getServerCount();
const ServerInfo* getServer(U32 index);
/// Copies entry index into the "ServerInfo::*" variables; false beyond the list.
bool setServerInfo(U32 index);

// ---- Server: heartbeats --------------------------------------------------------------
void startHeartbeat();
void stopHeartbeat();

/// Forgets every list, query and heartbeat series (start-up and tests).
void reset();

}  // namespace ServerQuery
