// The server browser's client side: LAN and master queries, the master step, missing
// list packets, the ping and info steps with their tries, the filters, and the list of
// known servers; and the routing of every info packet.
#include "game/net/serverQueryLocal.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/objects/simManager.h"
#include "console/objects/simSet.h"
#include "core/bitStream.h"
#include "platform/platformNet.h"
#include "platform/platformString.h"
#include "sim/netClock.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ServerQuery {

namespace {

// ---- State ------------------------------------------------------------------------------

const U32 MaxPingsInFlight = 10;
// Like the ping limit, this is a window at the front of the list: entries behind it are not looked
// at until one ahead of them is erased.
const U32 MaxQueriesInFlight = 2;
// Shared by pings and info queries. The test is strictly greater, so an entry that has waited 800
// still waits and one at 801 is due.
const U32 PingRetryTime = 800;
// Counts sends, not repeats. A silent server is sent to 4 times and dropped once the last try has
// also waited, so it holds its place for a little over 4 * 800 = 3200.
const U32 PingTries = 4;
const U32 PacketRetryTime = 1000;
// Counts re-requests only. A missing packet first waits out one PacketRetryTime, is then asked for
// up to 4 times, and is given up after a little over 5 * 1000 = 5000.
const U32 PacketTries = 4;
const U32 MasterRetryTime = 2000;
// Requests per master. When the last one has waited out MasterRetryTime, the master is dropped
// from the list and another is picked with a fresh count.
const U32 MasterTries = 3;
const U32 PacketStepDelay = 30;
/// Favourites read from the preferences at most.
const S32 MaxFavorites = 1024;

// One outstanding request, used both for pings and for info queries; which of the two it is
// depends only on the list that holds it.
struct Ping
{
   NetAddress address;
   U32 queryNumber;
   // Key of the latest send. An answer must carry it, so a late answer to an earlier try is
   // ignored.
   U32 key;
   // Clock time of the latest send; both the retry wait and the measured ping are taken from it.
   U32 time;
   // Sends still allowed. At 0 the entry stays until its last send has waited out the retry time.
   U32 tries;
   // Set for the LAN broadcast entry, which is left out of the progress counts and times out
   // without a console line.
   bool broadcast;
};

// A part of the master's list that has not arrived since the first packet told how many there are.
struct MissingPacket
{
   // Counted from 0, while console lines show it plus 1.
   U8 index;
   // Starts as the key of the whole list request, so packets already on their way still match;
   // each re-request replaces it.
   U32 key;
   U32 time;
   U32 tries;
};

/// An address as a set key: equal keys exactly when compareAddresses holds.
struct AddressKey
{
   U64 head;   ///< type, port and IPv4 or network number
   U64 node;   ///< IPX node, 0 for IP
   bool operator==(const AddressKey& other) const { return head == other.head && node == other.node; }
};

// A collision only costs time, since the sets and maps settle it with operator==. The constant
// added to node keeps the second product from vanishing for IP addresses, whose node is 0.
struct AddressKeyHash
{
   size_t operator()(const AddressKey& key) const
   {
      return size_t(key.head * 0x9E3779B97F4A7C15ull ^ (key.node + 0x632BE59BD9B4E019ull) * 0xC2B2AE3D27D4EB4Full);
   }
};

// Packs the address without loss: type in bits 48 to 63, port in bits 32 to 47, network number
// below. The casts to U64 come before the shifts, which would otherwise overflow 32 bits.
AddressKey makeKey(const NetAddress& address)
{
   AddressKey key{};
   U32 net = 0;
   std::memcpy(&net, address.netNumber, 4);
   key.head = (U64(address.type & 0xFFFF) << 48) | (U64(address.port) << 32) | net;
   // The node bytes of an IP address are left out, so two IP addresses that differ only in those
   // bytes get the same key.
   if (address.type != NetAddress::IPAddress)
      for (U8 byte : address.nodeNumber)
         key.node = (key.node << 8) | byte;
   return key;
}

enum QueryType
{
   LanQuery,
   MasterQuery,
};

// Entries own texts, so they live in a standard vector (moved, never copied bytewise).
std::vector<ServerInfo> sServers;
// The order matters: sendPings works from the front. Change the list only through appendEntry,
// eraseEntry and clearEntries, or sPingCounts goes wrong and findEntry misses entries.
Vector<Ping> sPings;
Vector<Ping> sQueries;
Vector<MissingPacket> sMissingPackets;
// The addresses done with in this query, and how many entries each address has in the
// ping and query lists, so that the look-ups of a long master list stay constant-time.
typedef std::unordered_map<AddressKey, U32, AddressKeyHash> AddressCounts;
// Addresses pushPing refuses for the rest of the query: those that answered, timed out, were
// filtered out or were stopped.
std::unordered_set<AddressKey, AddressKeyHash> sFinished;
AddressCounts sPingCounts;
AddressCounts sQueryCounts;
Vector<MasterServer> sMasters;

Filter sFilter;
QueryType sQueryType = LanQuery;
bool sActive = false;
// Set by the first accepted list packet, not by the last; the rest are then tracked in
// sMissingPackets.
bool sListReceived = false;
// Kept to 16 bits because it forms the upper half of every key. Step events carry it too, so those
// of an earlier query do nothing.
U32 sQueryNumber = 0;
U32 sRequestNumber = 0;

// The current master and its list request.
NetAddress sMasterAddress = {};
bool sHaveMaster = false;
U32 sMasterTries = 0;
U32 sMasterRequestTime = 0;
U32 sMasterRequestKey = 0;
bool sMasterRequestSent = false;
NetAddress sListSource = {};

// Progress.
U32 sPingsStarted = 0;
// Counts the info queries begun, which is the total that reportQueryProgress measures against.
U32 sPingsAnswered = 0;

// The pending step events, so that no step runs twice per advance.
U32 sMasterEvent = 0;
U32 sPacketEvent = 0;
U32 sPingEvent = 0;

// Query number above, running request number below: query 3 and request 5 give 0x00030005. The
// mask keeps a request number past 65535 from spilling into the query number, which
// handlePingResponse reads back with key >> 16.
U32 newKey()
{
   return (sQueryNumber << 16) | (sRequestNumber++ & 0xFFFF);
}

// May run script, and the script may cancel or restart the query. After calling this, look up list
// entries and servers again and check isRunning before going on.
void report(const char* status, const char* message, const char* value)
{
   if (Con::isFunction("onServerQueryStatus"))
      Con::executef(4, "onServerQueryStatus", status, message, value);
}

void reportValue(const char* status, const char* message, F32 value)
{
   char text[32];
   std::snprintf(text, sizeof(text), "%g", double(value));
   report(status, message, text);
}

struct AddressText
{
   char text[Net::AddressStringSize];
   explicit AddressText(const NetAddress* address) { formatAddress(address, text); }
};

bool sameAddress(const NetAddress& a, const NetAddress& b)
{
   return Net::compareAddresses(&a, &b);
}

// ---- Lists ------------------------------------------------------------------------------

ServerInfo* findServer(const NetAddress* address)
{
   for (ServerInfo& server : sServers)
      if (sameAddress(server.address, *address))
         return &server;
   return nullptr;
}

// Adding an entry can move the whole vector, so any ServerInfo pointer obtained earlier is invalid
// after this call.
ServerInfo* findOrAddServer(const NetAddress* address)
{
   if (ServerInfo* server = findServer(address))
      return server;
   sServers.push_back(ServerInfo());
   sServers.back().address = *address;
   return &sServers.back();
}

// Later entries move down by one, so indices and ServerInfo pointers held across this call no
// longer fit.
void removeServer(const NetAddress* address)
{
   for (size_t i = 0; i < sServers.size(); i++)
      if (sameAddress(sServers[i].address, *address))
      {
         sServers.erase(sServers.begin() + std::ptrdiff_t(i));
         return;
      }
}

// Does nothing for an address without an entry, which is the usual case for a server that never
// answered, since pushPing adds none.
void markFailed(const NetAddress* address)
{
   if (ServerInfo* server = findServer(address))
      server->status = (server->status & ~U32(ServerInfo::Querying)) | ServerInfo::Failed;
}

// Tells the lists apart by their address in memory, so it must be given sPings or sQueries
// themselves; a copy of sPings would get the query counts.
AddressCounts& countsOf(const Vector<Ping>& list)
{
   return &list == &sPings ? sPingCounts : sQueryCounts;
}

/// The index of the entry of address in the ping or query list; -1 when there is none.
S32 findEntry(const Vector<Ping>& list, const NetAddress* address)
{
   // The map lookup settles the common case of no entry at once; the scan runs only when there is
   // one to find.
   if (!countsOf(list).count(makeKey(*address)))
      return -1;
   for (U32 i = 0; i < list.size(); i++)
      if (sameAddress(list[i].address, *address))
         return S32(i);
   return -1;
}

bool isFinished(const NetAddress* address)
{
   return sFinished.count(makeKey(*address)) != 0;
}

void addFinished(const NetAddress* address)
{
   sFinished.insert(makeKey(*address));
}

void removeFinished(const NetAddress* address)
{
   sFinished.erase(makeKey(*address));
}

// ---- Ping and query lists ------------------------------------------------------------
// Every change goes through these, keeping the address counts in step.

void appendEntry(Vector<Ping>& list, const Ping& entry)
{
   list.push_back(entry);
   countsOf(list)[makeKey(entry.address)]++;
}

// The count is lowered first because its key is read from the entry about to go. A count that
// reaches 0 leaves the map, as findEntry tests whether the key is there and not its number.
void eraseEntry(Vector<Ping>& list, U32 index)
{
   AddressCounts& counts = countsOf(list);
   auto found = counts.find(makeKey(list[index].address));
   if (found != counts.end() && --found->second == 0)
      counts.erase(found);
   list.erase(index);
}

void clearEntries(Vector<Ping>& list)
{
   list.clear();
   countsOf(list).clear();
}

/// An entry ready to be sent at once.
Ping makeEntry(const NetAddress* address, U32 tries, bool broadcast)
{
   // The time is set 801 back, one more than the retry time, so the first step finds the entry
   // due. Unsigned arithmetic keeps this right near zero: at clock 500 the stored time wraps, yet
   // now minus time is still 801.
   return Ping{*address, sQueryNumber, 0, NetClock::now() - PingRetryTime - 1, tries, broadcast};
}

// The two checks make repeated addresses harmless, such as a favourite that is listed twice or a
// server named in two list packets. The start count rises only for an entry really added.
void pushPing(const NetAddress* address)
{
   if (isFinished(address) || findEntry(sPings, address) >= 0)
      return;
   appendEntry(sPings, makeEntry(address, PingTries, false));
   sPingsStarted++;
}

// Called for a server whose ping was accepted. A server already waiting for its info keeps its
// entry, key and remaining tries.
void pushQuery(const NetAddress* address)
{
   if (findEntry(sQueries, address) >= 0)
      return;
   appendEntry(sQueries, makeEntry(address, PingTries, false));
   sPingsAnswered++;
}

// Pointers from getServer are invalid after this. Entries and counts are cleared together, as
// findEntry relies on both.
void clearLists()
{
   sServers.clear();
   clearEntries(sPings);
   clearEntries(sQueries);
   sFinished.clear();
   sMissingPackets.clear();
   sPingsStarted = 0;
   sPingsAnswered = 0;
}

// While this holds, empty lists do not mean the query is done: the info queries, the end of the
// query and most progress reports wait for the first list packet. A LAN query never waits.
bool waitingForMaster()
{
   return sQueryType == MasterQuery && !sListReceived;
}

U32 pendingPingCount()
{
   U32 count = 0;
   for (const Ping& ping : sPings)
      count += !ping.broadcast;
   return count;
}

// ---- Progress -------------------------------------------------------------------------

void reportQueryProgress()
{
   if (sPings.size())
      return;
   char message[64];
   // The info stage covers the upper half of the progress bar. With 8 servers answered and 6
   // queries left the value is 0.5 + 2 / 16 = 0.625, and it reaches 1 when none are left.
   std::snprintf(message, sizeof(message), "Querying servers: %u left...", sQueries.size());
   F32 value = 0.5f;
   // Guards the division when no server has answered.
   if (sPingsAnswered)
      value += F32(S32(sPingsAnswered) - S32(sQueries.size())) / F32(sPingsAnswered * 2);
   reportValue("query", message, value);
}

// The ping stage covers the lower half of the progress bar: with 20 pings started and 15 pending
// the value is 5 / 40 = 0.125. Once the ping list is empty, the info stage reports instead.
void reportPingProgress()
{
   if (!sPings.size())
   {
      reportQueryProgress();
      return;
   }
   U32 pending = pendingPingCount();
   char message[64];
   // With entries in the list but none pending, only the broadcast is left, and there is no number
   // to show.
   if (pending)
      std::snprintf(message, sizeof(message), "Pinging servers: %u left...", pending);
   else
      std::snprintf(message, sizeof(message), "Waiting for lan servers...");
   F32 value = 0.0f;
   if (sPingsStarted)
      value = F32(S32(sPingsStarted) - S32(pending)) / F32(sPingsStarted * 2);
   reportValue("ping", message, value);
}

/// Whether the query numbered so still runs: a status callback may cancel or restart
/// it, and then its step goes no further.
bool isRunning(U32 queryNumber)
{
   return queryNumber == sQueryNumber && sActive;
}

// The query is marked inactive before the callback, so a script that starts a new query from
// "done" does not have it switched off again on return.
void endQuery(const char* message, const char* value)
{
   sActive = false;
   report("done", message, value);
}

// ---- Step events ----------------------------------------------------------------------

void processMasterStep(U32 queryNumber);
void processPacketStep(U32 queryNumber);
void processPingStep(U32 queryNumber);

// The three step events hold the query number from when they were posted, not the current one, so
// a step outliving its query fails isRunning and posts no successor.
class ProcessMasterQueryEvent : public SimEvent
{
public:
   explicit ProcessMasterQueryEvent(U32 queryNumber) : mQueryNumber(queryNumber) {}
   void process(SimObject*) override { processMasterStep(mQueryNumber); }

private:
   U32 mQueryNumber;
};

class ProcessPacketEvent : public SimEvent
{
public:
   explicit ProcessPacketEvent(U32 queryNumber) : mQueryNumber(queryNumber) {}
   void process(SimObject*) override { processPacketStep(mQueryNumber); }

private:
   U32 mQueryNumber;
};

class ProcessPingEvent : public SimEvent
{
public:
   explicit ProcessPingEvent(U32 queryNumber) : mQueryNumber(queryNumber) {}
   void process(SimObject*) override { processPingStep(mQueryNumber); }

private:
   U32 mQueryNumber;
};

/// Posts a step event unless one is already waiting.
void postStep(U32* pending, SimEvent* event, SimTime time)
{
   // The stored id is not cleared when its event runs, so a non-zero id alone does not mean a step
   // is waiting.
   if (*pending && Sim::isEventPending(*pending))
   {
      // This function owns the event from the call on; one that is not posted has to be freed
      // here.
      delete event;
      return;
   }
   *pending = Sim::postEvent(event, time, Sim::getRootGroup());
}

// ---- Sending ----------------------------------------------------------------------------

/// A list request; a request for one missing packet carries every filter field as zero.
void sendListRequest(const NetAddress* address, U8 packetIndex, U32 key, bool withFilter)
{
   // The writes below are the packet's layout, so their order and widths must stay. The query
   // flags go out even without the filter.
   const Filter& f = sFilter;
   BitStream* out = beginInfoPacket(MasterServerListRequest, f.queryFlags, key);
   out->writeU8(packetIndex);
   // The qualified call takes the string form of the base Stream instead of BitStream's own.
   out->Stream::writeString(withFilter ? f.gameType.c_str() : "");
   out->Stream::writeString(withFilter ? f.missionType.c_str() : "");
   out->writeU8(withFilter ? f.minPlayers : 0);
   out->writeU8(withFilter ? f.maxPlayers : 0);
   out->writeU32(withFilter ? f.regionMask : 0);
   // The version is sent only when the filter asks for it; otherwise the field is 0.
   out->writeU32(withFilter && (f.filterFlags & CurrentVersionOnly) ? GameVersion : 0);
   out->writeU8(withFilter ? f.filterFlags : 0);
   out->writeU8(withFilter ? f.maxBots : 0);
   out->writeU16(withFilter ? f.minCPU : 0);
   out->writeU8(0);   // buddies
   sendInfoPacket(address, out);
}

// Each try gets a new key and a new start time. The measured ping is thus the time since the
// latest send, and an answer to an earlier try cannot be timed against it.
void sendRequest(U8 type, Ping* entry)
{
   entry->tries--;
   entry->time = NetClock::now();
   entry->key = newKey();
   sendInfoPacket(&entry->address, beginInfoPacket(type, 0, entry->key));
}

// ---- Masters ------------------------------------------------------------------------------

/// Picks the first master of this region, from a start that varies with the time.
bool pickMasterServer()
{
   sHaveMaster = false;
   if (sMasters.empty())
      return false;
   // Needs the check above, as the remainder by 0 is undefined. With 5 masters and time 1003 the
   // start is 3, and the search goes 3, 4, 0, 1, 2; if none is in the region, the start itself is
   // taken.
   U32 start = Sim::getCurrentTime() % sMasters.size();
   U32 region = U32(Con::getIntVariable("pref::Net::RegionMask"));
   U32 chosen = start;
   bool inRegion = false;
   for (U32 i = 0; i < sMasters.size() && !inRegion; i++)
   {
      U32 at = (start + i) % sMasters.size();
      if (sMasters[at].region == region)
      {
         chosen = at;
         inRegion = true;
      }
   }
   sMasterAddress = sMasters[chosen].address;
   sHaveMaster = true;
   sMasterTries = MasterTries;
   // Makes the next master step send at once instead of waiting out the retry time of the previous
   // master.
   sMasterRequestSent = false;
   AddressText text(&sMasterAddress);
   if (inRegion)
      Con::printf("Found master server %s in same region.", text.text);
   else
      Con::printf("No master servers found in this region, trying %s.", text.text);
   return true;
}

// Erasing the master is what ends the search: each timeout shortens the list, and pickMasterServer
// fails when it is empty.
void dropCurrentMaster()
{
   for (U32 i = 0; i < sMasters.size(); i++)
      if (sameAddress(sMasters[i].address, sMasterAddress))
      {
         sMasters.erase(i);
         break;
      }
   sHaveMaster = false;
}

// Sends or repeats the list request and posts itself again. The chain ends by returning early,
// once the list has begun to arrive, the query has stopped or no master is held.
void processMasterStep(U32 queryNumber)
{
   if (!isRunning(queryNumber) || sListReceived || !sHaveMaster)
      return;
   U32 now = NetClock::now();
   if (!sMasterRequestSent || now - sMasterRequestTime > MasterRetryTime)
   {
      if (sMasterTries == 0)
      {
         Con::printf("Server list request to %s timed out.", AddressText(&sMasterAddress).text);
         dropCurrentMaster();
         if (!pickMasterServer())
         {
            Con::errorf("There are no more master servers to try!");
            endQuery("No master servers found.", "0");
            return;
         }
         report("update", "Switching master servers...", "0");
         // The callback may have cancelled or replaced the query; going on would overwrite the
         // request key and time that the new query uses.
         if (!isRunning(queryNumber))
            return;
      }
      sMasterRequestKey = newKey();
      sMasterRequestTime = now;
      sMasterRequestSent = true;
      // The value 0xFF stands where a packet number would be. It cannot be mistaken for one, since
      // an index is below a total of at most 255.
      sendListRequest(&sMasterAddress, 0xFF, sMasterRequestKey, true);
      sMasterTries--;
      Con::printf("Requesting the server list from master server %s (%u tries left)...",
                  AddressText(&sMasterAddress).text, sMasterTries);
      // The count is already lowered: the first send leaves 2 and reports nothing, the second and
      // third leave 1 and 0 and report a retry.
      if (sMasterTries < 2)
         report("update", "Retrying the master server...", "0");
   }
   postStep(&sMasterEvent, new ProcessMasterQueryEvent(queryNumber), Sim::getTargetTime() + 1);
}

// Runs from its own event and after each accepted list packet. It asks again for packets that are
// overdue and hands over to the ping step when none are missing.
void processPacketStep(U32 queryNumber)
{
   if (!isRunning(queryNumber))
      return;
   U32 now = NetClock::now();
   for (U32 i = 0; i < sMissingPackets.size();)
   {
      MissingPacket& packet = sMissingPackets[i];
      if (now - packet.time > PacketRetryTime)
      {
         if (!packet.tries)
         {
            Con::printf("Server list packet #%u timed out.", U32(packet.index) + 1);
            sMissingPackets.erase(i);
            // The next packet has moved into slot i, so i must not advance.
            continue;
         }
         packet.tries--;
         packet.time = now;
         // From here on only an answer to this re-request is accepted for the packet; one carrying
         // the earlier key is ignored.
         packet.key = newKey();
         Con::printf("Rerequesting server list packet #%u...", U32(packet.index) + 1);
         // Goes to the address the first packet came from. The filter is left out, as only a
         // numbered part is wanted.
         sendListRequest(&sListSource, packet.index, packet.key, false);
      }
      i++;
   }
   if (sMissingPackets.size())
      postStep(&sPacketEvent, new ProcessPacketEvent(queryNumber), Sim::getCurrentTime() + PacketStepDelay);
   else
      processPingStep(queryNumber);
}

// ---- The ping step --------------------------------------------------------------------

void sendPings(U32 queryNumber, U32 now)
{
   // Three outcomes for each entry in the window: still waiting, sent again, or out of tries and
   // erased. The index stays put after an erase, so the entry that moves up is handled in the same
   // pass.
   for (U32 i = 0; i < sPings.size() && i < MaxPingsInFlight;)
   {
      Ping& ping = sPings[i];
      if (now - ping.time <= PingRetryTime)
      {
         i++;
         continue;
      }
      AddressText text(&ping.address);
      if (ping.tries)
      {
         sendRequest(GamePingRequest, &ping);
         if (ping.broadcast)
            Con::printf("LAN server ping: %s...", text.text);
         else
            Con::printf("Pinging Server %s (%u)...", text.text, ping.tries);
         i++;
         continue;
      }
      if (!ping.broadcast)
         Con::printf("Ping to server %s timed out.", text.text);
      // A copy, because ping refers into the list and is invalid after eraseEntry.
      NetAddress address = ping.address;
      markFailed(&address);
      addFinished(&address);
      eraseEntry(sPings, i);
      if (!waitingForMaster())
         reportPingProgress();
      // The progress report may have run a script that ended the query or cleared the lists this
      // loop walks.
      if (!isRunning(queryNumber))
         return;
   }
}

// Works like sendPings with a window of 2. It makes no status callback, so the query cannot change
// under the loop and needs no check.
void sendQueries(U32 now)
{
   for (U32 i = 0; i < sQueries.size() && i < MaxQueriesInFlight;)
   {
      Ping& query = sQueries[i];
      if (now - query.time <= PingRetryTime)
      {
         i++;
         continue;
      }
      ServerInfo* server = findServer(&query.address);
      // The entry may have gone since the query was listed, for example filtered out; there is
      // then nothing to store an answer in.
      if (!server)
      {
         eraseEntry(sQueries, i);
         continue;
      }
      AddressText text(&query.address);
      if (query.tries)
      {
         sendRequest(GameInfoRequest, &query);
         Con::printf("Querying Server %s (%u)...", text.text, query.tries);
         server->status |= ServerInfo::Querying;
         i++;
         continue;
      }
      Con::printf("Query to server %s timed out.", text.text);
      // The server stays in the list, marked as failed, since it did answer its ping; only its
      // details are lacking.
      server->status = (server->status & ~U32(ServerInfo::Querying)) | ServerInfo::Failed;
      eraseEntry(sQueries, i);
   }
}

// Pings go first, info queries start when no ping is left, and the query ends when both lists are
// empty and no master list is awaited. Otherwise the step posts itself again.
void processPingStep(U32 queryNumber)
{
   if (!isRunning(queryNumber))
      return;
   U32 now = NetClock::now();
   sendPings(queryNumber, now);
   if (!isRunning(queryNumber))
      return;
   // Tests the list as sendPings left it, so info queries can start in the same step in which the
   // last ping times out.
   if (!sPings.size() && !waitingForMaster())
      sendQueries(now);
   if (!sPings.size() && !sQueries.size() && !waitingForMaster())
   {
      // A favourite that never answered is no server found.
      std::erase_if(sServers, [](const ServerInfo& server) { return !server.answered; });
      // The count is taken after the unanswered entries are gone, so the message agrees with what
      // getServerCount returns.
      char message[64];
      if (sServers.size() == 0)
         std::snprintf(message, sizeof(message), "No servers found.");
      else if (sServers.size() == 1)
         std::snprintf(message, sizeof(message), "One server found.");
      else
         std::snprintf(message, sizeof(message), "%u servers found.", U32(sServers.size()));
      endQuery(message, "1");
      return;
   }
   postStep(&sPingEvent, new ProcessPingEvent(queryNumber), Sim::getTargetTime() + 1);
}

// ---- Starting ---------------------------------------------------------------------------

/// Drops the step events still waiting, so that the next ones start afresh.
void cancelSteps()
{
   for (U32* pending : {&sMasterEvent, &sPacketEvent, &sPingEvent})
   {
      if (*pending)
         Sim::cancelEvent(*pending);
      *pending = 0;
   }
}

// Has to come before anything is added: it empties the lists, and entries and keys made afterwards
// take the new query number.
void startQuery(QueryType type, const Filter& filter)
{
   cancelSteps();
   // Answers and steps of the previous query carry the old number and no longer match. After 65535
   // the number returns to 0.
   sQueryNumber = (sQueryNumber + 1) & 0xFFFF;
   sActive = true;
   sListReceived = false;
   sHaveMaster = false;
   sQueryType = type;
   sFilter = filter;
   clearLists();
}

// A favourite is a name, a tab and an address. Its entry is added before it has answered, unlike
// those of other servers, and processPingStep removes it again if no answer comes.
void loadFavorites()
{
   S32 count = Con::getIntVariable("pref::Client::ServerFavoriteCount");
   if (count < 0)
   {
      Con::setVariable("pref::Client::ServerFavoriteCount", "0");
      count = 0;
   }
   if (count > MaxFavorites)
   {
      Con::errorf("pref::Client::ServerFavoriteCount is %d; only the first %d favorites are read.", count,
                  MaxFavorites);
      count = MaxFavorites;
   }
   for (S32 i = 0; i < count; i++)
   {
      char name[64];
      std::snprintf(name, sizeof(name), "Pref::Client::ServerFavorite%d", i);
      const char* text = Con::getVariable(name);
      const char* tab = std::strchr(text, '\t');
      NetAddress address;
      // Text without a tab or with an unreadable address is skipped, and the remaining favourites
      // are still read.
      if (!tab || !Net::stringToAddress(tab + 1, &address))
         continue;
      ServerInfo* server = findOrAddServer(&address);
      // Takes the text before the tab, cut to the name limit. handlePingResponse fills in a name
      // only when it is empty, so this one outlasts the server's own.
      server->name.assign(text, std::min<size_t>(size_t(tab - text), MaxServerNameLength));
      server->isFavorite = true;
      pushPing(&address);
   }
}

// ---- Answers from servers ---------------------------------------------------------------

/// Reads a string of an answer in the form its flags name.
bool readAnswerString(BitStream* stream, U8 flags, char text[StreamStringBufferSize])
{
   // The qualified call selects the base Stream's string form, the other one BitStream's own.
   // Mixing them up would misread every field after the string.
   return (flags & ShortStringsFlag) ? stream->Stream::readString(text) : stream->readString(text);
}

bool appliesFilters(const ServerInfo* server)
{
   // A LAN query is never filtered. In a master query a server without an entry is filtered, as is
   // one with an entry unless it was refreshed singly.
   return sQueryType == MasterQuery && !(server && (server->status & ServerInfo::RefreshedSingly));
}

void dropPing(U32 index, bool failed)
{
   // Copied out because the entry is erased before the address is used again.
   NetAddress address = sPings[index].address;
   eraseEntry(sPings, index);
   if (failed)
      markFailed(&address);
}

void filterOutPing(U32 index, const char* why)
{
   NetAddress address = sPings[index].address;
   Con::printf("Server %s filtered out by %s.", AddressText(&address).text, why);
   // Being finished keeps a later list packet that names the same server from pinging it again.
   addFinished(&address);
   eraseEntry(sPings, index);
   removeServer(&address);
   // Comes last because it may run script; the index is no longer valid by then in any case.
   reportPingProgress();
}

// Matches an answer to its ping by address and key, checks version and protocol, applies the ping
// and version filters, and then moves the server from the ping list to the query list.
void handlePingResponse(const NetAddress* address, U8 flags, U32 key, BitStream* stream)
{
   if (!sActive)
      return;
   S32 index = findEntry(sPings, address);
   if (index < 0)
   {
      // A LAN server answering the broadcast: ping it on its own.
      if ((key >> 16) == sQueryNumber && !isFinished(address))
         pushPing(address);
      return;
   }
   Ping& ping = sPings[U32(index)];
   if (ping.key != key)
      return;

   char version[StreamStringBufferSize];
   char serverName[StreamStringBufferSize];
   U32 protocol = 0, minimumProtocol = 0, gameVersion = 0;
   // The results of the reads are not tested one by one; isValid below covers them all, and
   // nothing read is used before it.
   readAnswerString(stream, flags, version);
   stream->readU32(&protocol);
   stream->readU32(&minimumProtocol);
   stream->readU32(&gameVersion);
   readAnswerString(stream, flags, serverName);
   AddressText text(address);
   if (!stream->isValid())
   {
      Con::errorf("Malformed ping response from %s.", text.text);
      // The ping stays listed, so it is still retried or timed out as usual.
      return;
   }

   ServerInfo* server = findServer(address);
   if (server)
      server->answered = true;
   if (std::strcmp(version, "VER1") != 0)
   {
      Con::printf("Server %s is a different version.", text.text);
      dropPing(U32(index), true);
      return;
   }
   // The check goes both ways: the server's protocol must reach our minimum, and the minimum it
   // asks for must not exceed our protocol.
   if (protocol < MinimumProtocol)
   {
      Con::printf("Protocol for server %s does not meet minimum protocol.", text.text);
      dropPing(U32(index), true);
      return;
   }
   if (minimumProtocol > CurrentProtocol)
   {
      Con::printf("You do not meet the minimum protocol for server %s.", text.text);
      dropPing(U32(index), true);
      return;
   }

   // Read as signed so that a clock that stepped back gives 0: sent at 1000 and answered at 995 is
   // -5, which unsigned would be a huge ping.
   S32 elapsed = S32(NetClock::now() - ping.time);
   U32 pingTime = elapsed < 0 ? 0 : U32(elapsed);
   if (appliesFilters(server))
   {
      // A maximum of 0 means no limit.
      if (sFilter.maxPing && pingTime > sFilter.maxPing)
      {
         filterOutPing(U32(index), "maximum ping");
         return;
      }
      if ((sFilter.filterFlags & CurrentVersionOnly) && gameVersion != GameVersion)
      {
         filterOutPing(U32(index), "version number");
         return;
      }
   }
   // Fetched again because the earlier lookup gives null for a server that had no entry yet.
   server = findOrAddServer(address);
   server->answered = true;
   server->version = gameVersion;
   server->ping = pingTime;
   if (server->name.empty())
      server->name = serverName;
   addFinished(address);
   // The info query is added before the report. If this was the last ping, the report passes on to
   // the query stage, which then already counts this server.
   pushQuery(address);
   eraseEntry(sPings, U32(index));
   if (!waitingForMaster())
      reportPingProgress();
}

// The text arrays start without contents, so use an answer only after readInfoAnswer has returned
// true.
struct InfoAnswer
{
   char gameType[StreamStringBufferSize];
   char missionType[StreamStringBufferSize];
   char missionName[StreamStringBufferSize];
   U8 status = 0;
   U8 players = 0;
   U8 maxPlayers = 0;
   U8 bots = 0;
   U16 cpuSpeed = 0;
   char infoText[StreamStringBufferSize];
   std::string stateText;
};

/// The long state text: at most MaxStateTextLength bytes kept, the rest skipped.
bool readStateText(BitStream* stream, std::string* text)
{
   U16 length = 0;
   if (!stream->readU16(&length))
      return false;
   U32 kept = std::min<U32>(length, MaxStateTextLength);
   // The whole text has to be stepped over, kept or not. With a limit of 1000, a length of 1200
   // would leave 200 * 8 = 1600 bits to skip.
   U32 skippedBits = (U32(length) - kept) * 8;
   // Checked before the resize and the read, so a length larger than the packet is refused. The
   // product is at most 65535 * 8 and fits in 32 bits.
   if (U32(stream->getReadLimit() - stream->getBitPosition()) < U32(length) * 8)
      return false;
   text->resize(kept);
   if (kept && !stream->_read(kept, text->data()))
      return false;
   return stream->setBitPosition(U32(stream->getBitPosition()) + skippedBits);
}

// The order of the reads is the packet's layout. The state text comes last, and its result is
// joined with isValid, which covers the fields before it.
bool readInfoAnswer(BitStream* stream, U8 flags, InfoAnswer* answer)
{
   readAnswerString(stream, flags, answer->gameType);
   readAnswerString(stream, flags, answer->missionType);
   readAnswerString(stream, flags, answer->missionName);
   stream->readU8(&answer->status);
   stream->readU8(&answer->players);
   stream->readU8(&answer->maxPlayers);
   stream->readU8(&answer->bots);
   stream->readU16(&answer->cpuSpeed);
   readAnswerString(stream, flags, answer->infoText);
   return readStateText(stream, &answer->stateText) && stream->isValid();
}

/// Stores a type text when the entry has none or it differs; false when the filter
/// takes the server out.
bool storeTypeText(ServerInfo* server, std::string* field, const char* text, bool noCase, bool filter,
                   const std::string& wanted, const char* rule)
{
   // A text equal to the stored one returns early without the filter being tested; the filter
   // applies to a first or a changed text.
   bool differs = noCase ? !strEqualsNoCase(field->c_str(), text) : std::strcmp(field->c_str(), text) != 0;
   if (!field->empty() && !differs)
      return true;
   // The wanted text "any" lets every server through, in whatever case it is written.
   if (filter && !strEqualsNoCase(wanted.c_str(), "any") && !strEqualsNoCase(wanted.c_str(), text))
   {
      Con::printf("Server %s filtered out by %s. (%s:%s)", AddressText(&server->address).text, rule, wanted.c_str(),
                  text);
      return false;
   }
   *field = text;
   return true;
}

/// Applies an info answer to its server; false when a filter took the server out.
bool applyInfoAnswer(ServerInfo* server, InfoAnswer& answer)
{
   // Fields are stored between the checks, so a false result leaves the entry half updated. The
   // caller must then remove it, as handleInfoResponse does.
   bool filter = appliesFilters(server);
   bool single = server->status & ServerInfo::RefreshedSingly;
   AddressText text(&server->address);
   if (!storeTypeText(server, &server->gameType, answer.gameType, true, filter, sFilter.gameType, "rules set"))
      return false;
   if (!storeTypeText(server, &server->missionType, answer.missionType, false, filter, sFilter.missionType,
                      "mission type"))
      return false;
   // Cuts at the first ".mis", so "Desert.mis" is kept as "Desert".
   if (char* cut = std::strstr(answer.missionName, ".mis"))
      *cut = 0;
   if (server->missionName != answer.missionName)
      server->missionName = answer.missionName;

   if (filter && (sFilter.filterFlags & DedicatedOnly) && !(answer.status & ServerInfo::Dedicated))
   {
      Con::printf("Server %s filtered out by dedicated flag.", text.text);
      return false;
   }
   if (filter && (sFilter.filterFlags & NoPassword) && (answer.status & ServerInfo::Password))
   {
      Con::printf("Server %s filtered out by no-password flag.", text.text);
      return false;
   }
   // Only the dedicated and password bits are taken from the answer. An old status of 0x10000001
   // and an answer of 0x02 give 0x40000002.
   server->status = (server->status & ~U32(ServerInfo::Dedicated | ServerInfo::Password | ServerInfo::Querying)) |
                    (answer.status & (ServerInfo::Dedicated | ServerInfo::Password)) | ServerInfo::DetailsReceived;

   // Both bounds are inclusive and apply to the players now on the server, not to its capacity.
   if (filter && (answer.players < sFilter.minPlayers || answer.players > sFilter.maxPlayers))
   {
      Con::printf("Server %s filtered out by player count.", text.text);
      return false;
   }
   server->numPlayers = answer.players;
   server->maxPlayers = answer.maxPlayers;
   if (filter && answer.bots > sFilter.maxBots)
   {
      Con::printf("Server %s filtered out by maximum bot count.", text.text);
      return false;
   }
   server->numBots = answer.bots;
   if (filter && answer.cpuSpeed < sFilter.minCPU)
   {
      Con::printf("Server %s filtered out by minimum CPU speed.", text.text);
      return false;
   }
   server->cpuSpeed = answer.cpuSpeed;
   // Texts already stored are replaced only for a server that was refreshed singly; otherwise the
   // first answer's text stays.
   if (server->infoText.empty() || (single && server->infoText != answer.infoText))
      server->infoText = answer.infoText;
   if (server->statusText.empty() || (single && server->statusText != answer.stateText))
      server->statusText = answer.stateText;
   return true;
}

void handleInfoResponse(const NetAddress* address, U8 flags, U32 key, BitStream* stream)
{
   S32 index = findEntry(sQueries, address);
   if (index < 0 || sQueries[U32(index)].key != key)
      return;
   InfoAnswer answer;
   if (!readInfoAnswer(stream, flags, &answer))
   {
      Con::errorf("Malformed info response from %s.", AddressText(address).text);
      // The query entry is kept, so the server is asked again while it has tries left.
      return;
   }
   eraseEntry(sQueries, U32(index));
   reportQueryProgress();
   // Looked up only after the report, whose callback may have changed the server list.
   ServerInfo* server = findServer(address);
   if (server && !applyInfoAnswer(server, answer))
      removeServer(address);
}

// The first packet accepted may have any index. It fixes the total, and every other index becomes
// a missing packet; later packets are accepted only when they match one of these.
void handleListResponse(const NetAddress* address, U32 key, BitStream* stream)
{
   if (!sActive || sQueryType != MasterQuery)
      return;
   U8 index = 0, total = 0;
   U16 count = 0;
   stream->readU8(&index);
   stream->readU8(&total);
   stream->readU16(&count);
   // The index test also refuses a total of 0.
   if (!stream->isValid() || index >= total)
   {
      Con::errorf("Malformed server list packet from %s.", AddressText(address).text);
      return;
   }
   S32 missing = -1;
   if (sListReceived)
   {
      for (U32 i = 0; i < sMissingPackets.size() && missing < 0; i++)
         if (sMissingPackets[i].index == index && sMissingPackets[i].key == key)
            missing = S32(i);
      // Covers repeated packets, ones already given up and ones whose key was replaced by a
      // re-request.
      if (missing < 0)
         return;
   }
   else if (key != sMasterRequestKey || !sMasterRequestSent)
      return;

   // Only the servers whose bytes are there are taken.
   U32 present = U32(stream->getReadLimit() - stream->getBitPosition()) / 48;
   if (count > present)
      Con::errorf("Server list packet %u claims %u servers and holds %u.", U32(index) + 1, U32(count), present);
   U32 taken = std::min<U32>(count, present);
   Con::printf("Received server list packet %u of %u from the master server (%u servers).", U32(index) + 1,
               U32(total), taken);
   for (U32 i = 0; i < taken; i++)
   {
      NetAddress server = {};
      server.type = NetAddress::IPAddress;
      for (U8& byte : server.netNumber)
         stream->readU8(&byte);
      stream->readU16(&server.port);
      pushPing(&server);
   }

   if (!sListReceived)
   {
      sListSource = *address;
      // Stops the master step and ends waitingForMaster, so the info queries and the end of the
      // query become possible.
      sListReceived = true;
      // If packet 1 of a total of 3 comes first, 0 and 2 are listed, each with its wait starting
      // now.
      for (U32 i = 0; i < total; i++)
         if (i != index)
            sMissingPackets.push_back(MissingPacket{U8(i), key, NetClock::now(), PacketTries});
   }
   else
      sMissingPackets.erase(U32(missing));
   // Starts the wait for the other packets or, when none are missing, goes on to the pings at
   // once.
   processPacketStep(sQueryNumber);
}

void handleGameTypesResponse(const NetAddress* address, U32 key, BitStream* stream)
{
   // Only the master being asked, answering its latest request.
   if (!sHaveMaster || !sMasterRequestSent || !sameAddress(*address, sMasterAddress) || key != sMasterRequestKey)
      return;
   // Both lists are read in full before any callback, so a malformed packet does not make the
   // script clear the types it already has.
   std::vector<std::string> lists[2];
   for (std::vector<std::string>& list : lists)
   {
      U8 count = 0;
      stream->readU8(&count);
      // Testing the stream in the loop stops it when the data ends before the claimed count.
      for (U32 i = 0; i < count && stream->isValid(); i++)
      {
         char text[StreamStringBufferSize];
         stream->Stream::readString(text);
         list.push_back(text);
      }
   }
   if (!stream->isValid())
   {
      Con::errorf("Malformed game types packet from %s.", AddressText(address).text);
      return;
   }
   const char* callbacks[2][2] = {{"onClearGameTypes", "onAddGameType"}, {"onClearMissionTypes", "onAddMissionType"}};
   for (U32 l = 0; l < 2; l++)
   {
      // The two callbacks are tested separately; a script may define either one without the other.
      if (Con::isFunction(callbacks[l][0]))
         Con::executef(1, callbacks[l][0]);
      if (Con::isFunction(callbacks[l][1]))
         for (const std::string& name : lists[l])
            Con::executef(2, callbacks[l][1], name.c_str());
   }
}

}  // namespace

// ---- Public -------------------------------------------------------------------------------

void handleInfoPacket(const NetAddress* address, U8 packetType, BitStream* stream)
{
   U8 flags = 0;
   U32 key = 0;
   stream->readU8(&flags);
   stream->readU32(&key);
   if (!stream->isValid())
      return;
   switch (packetType)
   {
      case GameTypesResponse: handleGameTypesResponse(address, key, stream); break;
      case MasterServerListResponse: handleListResponse(address, key, stream); break;
      case GameMasterInfoRequest: handleGameMasterInfoRequest(address, flags, key); break;
      case GamePingRequest: handleGamePingRequest(address, flags, key); break;
      case GamePingResponse: handlePingResponse(address, flags, key, stream); break;
      case GameInfoRequest: handleGameInfoRequest(address, flags, key); break;
      case GameInfoResponse:
         if (sQueries.size())
            handleInfoResponse(address, flags, key, stream);
         break;
      default: break;
   }
}

// Favourites are pinged directly along with one broadcast; servers answering the broadcast are
// then pinged on their own by handlePingResponse.
void queryLanServers(U16 lanPort, const Filter& filter)
{
   startQuery(LanQuery, filter);
   sFilter.gameType = "Any";
   sFilter.missionType = "Any";
   loadFavorites();
   char broadcastText[32];
   std::snprintf(broadcastText, sizeof(broadcastText), "IP:BROADCAST:%u", U32(lanPort));
   NetAddress broadcast;
   // Added directly and not through pushPing, so it does not count as a started ping. Its single
   // try means it leaves the list after one retry time.
   if (Net::stringToAddress(broadcastText, &broadcast))
      appendEntry(sPings, makeEntry(&broadcast, 1, true));
   report("start", "Querying LAN servers", "0");
   processPingStep(sQueryNumber);
}

// Only begins the request: the master step sends it, and handleListResponse later brings in the
// servers to ping.
void queryMasterServer(const Filter& filter)
{
   startQuery(MasterQuery, filter);
   report("start", "Querying master server", "0");
   readMasterServers(&sMasters, true);
   if (sMasters.empty())
      Con::printf("No master servers found");
   if (!pickMasterServer())
   {
      // Nothing to ask: the query ends here.
      Con::errorf("No master servers found!");
      endQuery("No master servers found.", "0");
      return;
   }
   processMasterStep(sQueryNumber);
}

// Keeps the server list and the query number, unlike the other two queries, so the one entry is
// updated in place.
void querySingleServer(const NetAddress* address)
{
   sActive = true;
   // Exempts the server from the filters, so a refresh does not take it out of the list.
   if (ServerInfo* server = findServer(address))
      server->status |= ServerInfo::RefreshedSingly;
   // An address that was already pinged is finished, and pushPing would refuse it.
   removeFinished(address);
   report("start", "Refreshing server...", "0");
   // Restarted so that the progress shown is that of this refresh.
   sPingsStarted = 0;
   sPingsAnswered = 0;
   pushPing(address);
   processPingStep(sQueryNumber);
}

// Ends the query without a "done" report. Steps still waiting find it inactive and do nothing.
void cancelServerQuery()
{
   if (!sActive)
      return;
   Con::printf("Server query canceled.");
   sMissingPackets.clear();
   for (const Vector<Ping>* list : {&sPings, &sQueries})
      for (const Ping& entry : *list)
      {
         ServerInfo* server = findServer(&entry.address);
         // A server whose details arrived earlier keeps its status, as what is stored for it can
         // still be shown.
         if (server && !(server->status & ServerInfo::DetailsReceived))
            server->status = (server->status & ~U32(ServerInfo::Querying)) | ServerInfo::Failed;
      }
   clearEntries(sPings);
   clearEntries(sQueries);
   sActive = false;
}

// Gives up the pings but lets the servers that already answered finish their info queries, after
// which the ping step ends the query. With no pings left, as on a second call, it cancels
// outright.
void stopServerQuery()
{
   if (!sActive)
      return;
   sMissingPackets.clear();
   if (!sPings.size())
   {
      cancelServerQuery();
      return;
   }
   // Marked before the list is cleared, so that a late answer or list packet does not start these
   // pings again.
   for (const Ping& ping : sPings)
      addFinished(&ping.address);
   clearEntries(sPings);
}

bool isQueryActive()
{
   return sActive;
}

U32 getQueryNumber()
{
   return sQueryNumber;
}

U32 getServerCount()
{
   return U32(sServers.size());
}

// The pointer is good only until the server list next changes, so fetch it anew instead of keeping
// it.
const ServerInfo* getServer(U32 index)
{
   return index < sServers.size() ? &sServers[index] : nullptr;
}

// Copies one server into script variables. An index out of range returns false and leaves the
// variables as they were.
bool setServerInfo(U32 index)
{
   const ServerInfo* server = getServer(index);
   if (!server)
      return false;
   char text[Net::AddressStringSize];
   // Printed unsigned because the failed bit is the top one: 0x80000000 gives 2147483648, where a
   // signed print would give a negative number.
   std::snprintf(text, sizeof(text), "%u", server->status);
   Con::setVariable("ServerInfo::Status", text);
   formatAddress(&server->address, text);
   Con::setVariable("ServerInfo::Address", text);
   Con::setVariable("ServerInfo::Name", server->name.c_str());
   Con::setVariable("ServerInfo::GameType", server->gameType.c_str());
   Con::setVariable("ServerInfo::MissionName", server->missionName.c_str());
   Con::setVariable("ServerInfo::MissionType", server->missionType.c_str());
   Con::setVariable("ServerInfo::State", server->statusText.c_str());
   Con::setVariable("ServerInfo::Info", server->infoText.c_str());
   Con::setIntVariable("ServerInfo::PlayerCount", server->numPlayers);
   Con::setIntVariable("ServerInfo::MaxPlayers", server->maxPlayers);
   Con::setIntVariable("ServerInfo::BotCount", server->numBots);
   const std::pair<const char*, U32> numbers[] = {
      {"ServerInfo::Version", server->version}, {"ServerInfo::Ping", server->ping}, {"ServerInfo::CPUSpeed", server->cpuSpeed}};
   for (const auto& [name, value] : numbers)
   {
      std::snprintf(text, sizeof(text), "%u", value);
      Con::setVariable(name, text);
   }
   Con::setVariable("ServerInfo::Favorite", server->isFavorite ? "1" : "0");
   Con::setVariable("ServerInfo::Dedicated", server->isDedicated() ? "1" : "0");
   Con::setVariable("ServerInfo::Password", server->isPassworded() ? "1" : "0");
   return true;
}

// Returns to the state before any query, known servers and masters included. Raising the query
// number keeps answers still on their way from matching a later query.
void reset()
{
   clearLists();
   sMasters.clear();
   sActive = false;
   sListReceived = false;
   sHaveMaster = false;
   sMasterRequestSent = false;
   sQueryNumber = (sQueryNumber + 1) & 0xFFFF;
   cancelSteps();
   resetAnswerLimits();
   resetHeartbeat();
}

}  // namespace ServerQuery
