// The server's side of the server browser: answers to pings, info requests and master
// info requests, each source address limited to a few answers a second, and the
// heartbeats sent to the master servers. Also the pieces both sides share.
#include "game/net/serverQueryLocal.h"
#include "game/net/queryRateLimiter.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/numberText.h"
#include "console/objects/simManager.h"
#include "console/objects/simSet.h"
#include "core/bitStream.h"
#include "platform/platformCPUInfo.h"
#include "platform/platformNet.h"
#include "platform/platformString.h"
#include "sim/netClock.h"
#include "sim/netInterface.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace ServerQuery {

// ---- Shared ---------------------------------------------------------------------------

namespace {

/// The preference texts the cached list was read from, and that list: a request from
/// outside never makes the server resolve the masters' names again.
std::vector<std::string> sCachedMasterTexts;
// Parsed form of sCachedMasterTexts. Both are replaced together at the end of readMasterServers,
// so equal texts mean this list still fits the preferences.
Vector<MasterServer> sCachedMasters;

}  // namespace

// Gathers the ten preference texts first and parses them only if one differs from the cached set
// or report is true. A reporting call therefore always resolves the addresses again and prints its
// complaints, while the answer and heartbeat code passes false and normally gets a copy of the
// cached list.
void readMasterServers(Vector<MasterServer>* masters, bool report)
{
   std::vector<std::string> texts;
   for (U32 i = 0; i < 10; i++)
   {
      char name[32];
      std::snprintf(name, sizeof(name), "Pref::Master%u", i);
      texts.push_back(Con::getVariable(name));
   }
   // The cache starts without texts while this vector has ten entries, empty ones included, so the
   // first call parses even when no master is configured.
   if (!report && texts == sCachedMasterTexts)
   {
      *masters = sCachedMasters;
      return;
   }

   masters->clear();
   for (const std::string& text : texts)
   {
      if (text.empty())
         continue;
      size_t colon = text.find(':');
      MasterServer master;
      master.region = colon != std::string::npos ? U32(scriptAtoi(text.substr(0, colon).c_str())) : 0;
      if (colon == std::string::npos || !master.region ||
          !Net::stringToAddress(text.c_str() + colon + 1, &master.address))
      {
         if (report)
            Con::printf("Bad master server address: %s", text.c_str());
         continue;
      }
      masters->push_back(master);
   }
   // The texts of rejected entries are cached too, so a malformed one is not parsed again at each
   // request.
   sCachedMasterTexts = texts;
   sCachedMasters = *masters;
}

// Writes a six-byte header: type, flags, then the 32-bit key. The stream is shared, so the packet
// has to be filled and sent before other code begins one.
BitStream* beginInfoPacket(U8 type, U8 flags, U32 key)
{
   BitStream* out = BitStream::getPacketStream();
   out->writeU8(type);
   out->writeU8(flags);
   out->writeU32(key);
   return out;
}

void sendInfoPacket(const NetAddress* address, BitStream* stream)
{
   NetInterface* netInterface = NetInterface::get();
   // A stream that reports itself invalid is dropped whole, so no partly written packet goes out.
   if (netInterface && stream->isValid())
      netInterface->sendDatagram(address, stream->getBuffer(), stream->getPosition());
}

void formatAddress(const NetAddress* address, char* text)
{
   Net::addressToString(address, text);
}

// ---- Answers --------------------------------------------------------------------------

namespace {

QueryRateLimiter sAnswerLimiter;

U32 sourceOf(const NetAddress* address)
{
   return (U32(address->netNumber[0]) << 24) | (U32(address->netNumber[1]) << 16) |
          (U32(address->netNumber[2]) << 8) | U32(address->netNumber[3]);
}

/// Whether this process answers at all, and this source once more this second.
bool mayAnswer(const NetAddress* address)
{
   NetInterface* netInterface = NetInterface::get();
   if (!netInterface || !netInterface->doesAllowConnections())
      return false;
   return sAnswerLimiter.allow(sourceOf(address), NetClock::now());
}

// The flags are those of the request and are repeated in the answer's header, so the reader can
// tell which string form was used. The qualified call selects Stream's own writeString instead of
// BitStream's.
void writeAnswerString(BitStream* out, U8 flags, const char* text, S32 maxLength = StreamMaxStringLength)
{
   if (flags & ShortStringsFlag)
      out->Stream::writeString(text, maxLength);
   else
      out->writeString(text, maxLength);
}

U8 readU8Variable(const char* name)
{
   return U8(Con::getIntVariable(name));
}

U8 serverStatus()
{
   U8 status = 0;
   if (Con::getBoolVariable("Server::Dedicated"))
      status |= ServerInfo::Dedicated;
   // Only whether a password is set goes into the status, by testing for a first character; the
   // text itself is not sent.
   if (Con::getVariable("Pref::Server::Password")[0])
      status |= ServerInfo::Password;
   return status;
}

// Compares the four address bytes but not the port, so a master may ask from another port than the
// one it is configured with.
bool isMasterServer(const NetAddress* address)
{
   Vector<MasterServer> masters;
   readMasterServers(&masters, false);
   for (const MasterServer& master : masters)
      if (std::memcmp(master.address.netNumber, address->netNumber, 4) == 0)
         return true;
   return false;
}

}  // namespace

void resetAnswerLimits()
{
   sAnswerLimiter.clear();
}

void handleGamePingRequest(const NetAddress* address, U8 flags, U32 key)
{
   if ((flags & NoAnswerFlag) || strEqualsNoCase(Con::getVariable("Server::ServerType"), "SinglePlayer"))
      return;
   if (!mayAnswer(address))
      return;
   // Flags and key are copied from the request, which lets the asker match the answer to it.
   BitStream* out = beginInfoPacket(GamePingResponse, flags, key);
   writeAnswerString(out, flags, "VER1");
   out->writeU32(CurrentProtocol);
   out->writeU32(MinimumProtocol);
   out->writeU32(GameVersion);
   writeAnswerString(out, flags, Con::getVariable("Pref::Server::Name"), MaxServerNameLength);
   sendInfoPacket(address, out);
}

void handleGameInfoRequest(const NetAddress* address, U8 flags, U32 key)
{
   if (flags & NoAnswerFlag)
      return;
   if (!mayAnswer(address))
      return;
   // The script runs before the shared packet stream is armed: it may send packets too.
   // A server without the function answers an empty state.
   std::string queryText = Con::isFunction("onServerInfoQuery") ? Con::evaluate("onServerInfoQuery();") : "";

   BitStream* out = beginInfoPacket(GameInfoResponse, flags, key);
   writeAnswerString(out, flags, Con::getVariable("Server::GameType"));
   writeAnswerString(out, flags, Con::getVariable("Server::MissionType"));
   writeAnswerString(out, flags, Con::getVariable("Server::MissionName"));
   out->writeU8(serverStatus());
   out->writeU8(readU8Variable("Server::PlayerCount"));
   out->writeU8(readU8Variable("Pref::Server::MaxPlayers"));
   out->writeU8(readU8Variable("Server::BotCount"));
   out->writeU16(U16(Platform::processorInfo.mhz));
   writeAnswerString(out, flags, Con::getVariable("Pref::Server::Info"));
   // The text is cut so that the answer fits the packet.
   S32 roomBits = out->getWriteLimit() - out->getBitPosition() - 16;
   // The room is negative when earlier fields have nearly filled the packet; 0 is used then,
   // because a negative count turned into U32 would be huge. With 4016 bits left, 16 are held back
   // and the other 4000 allow 500 bytes.
   U32 room = roomBits > 0 ? U32(roomBits) / 8 : 0;
   out->writeLongString(std::min<U32>(room, StreamMaxLongStringLength), queryText.c_str());
   sendInfoPacket(address, out);
}

void handleGameMasterInfoRequest(const NetAddress* address, U8 flags, U32 key)
{
   NetInterface* netInterface = NetInterface::get();
   // mayAnswer tests this as well, but testing it first keeps a process that refuses connections
   // from logging the request.
   if (!netInterface || !netInterface->doesAllowConnections())
      return;
   char addressText[Net::AddressStringSize];
   formatAddress(address, addressText);
   bool fromMaster = isMasterServer(address);
   Con::printf("Received info request from %s [%s].", addressText, fromMaster ? "a master server" : "a machine");
   // The answer lists the players' ids: it goes to configured masters only.
   if (!fromMaster || !mayAnswer(address))
      return;

   BitStream* out = beginInfoPacket(GameMasterInfoResponse, flags, key);
   out->Stream::writeString(Con::getVariable("Server::GameType"));
   out->Stream::writeString(Con::getVariable("Server::MissionType"));
   out->writeU8(readU8Variable("Pref::Server::MaxPlayers"));
   out->writeU32(U32(Con::getIntVariable("Pref::Server::RegionMask")));
   out->writeU32(GameVersion);
   out->writeU8(serverStatus());
   out->writeU8(readU8Variable("Server::BotCount"));
   out->writeU32(Platform::processorInfo.mhz);
   // The count travels as one byte and the loop below must write exactly that many ids, so both
   // use the clamped value.
   S32 playerCount = std::clamp<S32>(Con::getIntVariable("Server::PlayerCount"), 0, 255);
   out->writeU8(U8(playerCount));
   const char* guids = Con::getVariable("Server::GuidList");
   // A list shorter than the count is filled up with zeros: "11\t22" with three players writes 11,
   // 22 and 0.
   for (S32 i = 0; i < playerCount; i++)
   {
      U32 guid = 0;
      if (*guids)
      {
         const char* tab = std::strchr(guids, '\t');
         guid = U32(scriptAtoi(std::string(guids, tab ? tab : guids + std::strlen(guids)).c_str()));
         guids = tab ? tab + 1 : guids + std::strlen(guids);
      }
      out->writeU32(guid);
   }
   sendInfoPacket(address, out);
}

// ---- Heartbeat ------------------------------------------------------------------------

namespace {

// Number of the current heartbeat series. Raising it makes events already posted stale, so they
// need not be found and cancelled.
U32 sHeartbeatSeries = 0;

void sendHeartbeat(U32 series);

// Remembers the series it was posted for. If that is no longer current, it neither sends nor posts
// a successor, and the old series ends there.
class HeartbeatEvent : public SimEvent
{
public:
   explicit HeartbeatEvent(U32 series) : mSeries(series) {}
   void process(SimObject*) override
   {
      if (mSeries == sHeartbeatSeries)
         sendHeartbeat(mSeries);
   }

private:
   U32 mSeries;
};

// Sends one round and posts the next under the same series number. This happens even without
// masters, so one entered in the preferences later is picked up by a following round.
void sendHeartbeat(U32 series)
{
   Vector<MasterServer> masters;
   readMasterServers(&masters, false);
   for (const MasterServer& master : masters)
   {
      char addressText[Net::AddressStringSize];
      formatAddress(&master.address, addressText);
      Con::printf("Sending heartbeat to master server [%s]", addressText);
      // The query number fills the upper half of the key: 3 becomes 0x00030000.
      sendInfoPacket(&master.address, beginInfoPacket(GameHeartbeat, 0, getQueryNumber() << 16));
   }
   Sim::postEvent(new HeartbeatEvent(series), Sim::getCurrentTime() + HeartbeatInterval, Sim::getRootGroup());
}

}  // namespace

void startHeartbeat()
{
   // Raising the number first means a second start replaces the running series instead of doubling
   // it. The first round goes out at once.
   sendHeartbeat(++sHeartbeatSeries);
}

void stopHeartbeat()
{
   // The posted event stays queued until its time and then does nothing.
   ++sHeartbeatSeries;
}

void resetHeartbeat()
{
   ++sHeartbeatSeries;
}

}  // namespace ServerQuery
