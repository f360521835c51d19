// Script functions of the server browser and the heartbeat.
#include "game/net/serverQuery.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/numberText.h"
#include "platform/platformNet.h"

namespace {

/// The filter fields that follow the game and mission types, from argv[first] on.
void readFilterNumbers(const char** argv, S32 first, ServerQuery::Filter* filter)
{
   // Reads seven arguments in a row, so first + 6 must be a valid index. The fixed argument counts
   // below ensure it: 5 + 6 = 11 with 12 arguments, and 4 + 6 = 10 with 11.
   filter->minPlayers = U8(scriptAtoi(argv[first]));
   filter->maxPlayers = U8(scriptAtoi(argv[first + 1]));
   filter->maxBots = U8(scriptAtoi(argv[first + 2]));
   filter->regionMask = U32(scriptAtoi(argv[first + 3]));
   filter->maxPing = U32(scriptAtoi(argv[first + 4]));
   filter->minCPU = U16(scriptAtoi(argv[first + 5]));
   filter->filterFlags = U8(scriptAtoi(argv[first + 6]));
}

}  // namespace

ConsoleFunction(queryLanServers, void, 12, 12,
                "queryLanServers(lanPort, flags, gameType, missionType, minPlayers, maxPlayers, maxBots, regionMask, "
                "maxPing, minCPU, filterFlags);")
{
   // The port comes first because the query sends its packets over UDP.
   Net::ensurePortOpen();
   ServerQuery::Filter filter;
   filter.queryFlags = U8(scriptAtoi(argv[2]));
   readFilterNumbers(argv, 5, &filter);
   ServerQuery::queryLanServers(U16(scriptAtoi(argv[1])), filter);
}

ConsoleFunction(queryMasterServer, void, 11, 11,
                "queryMasterServer(flags, gameType, missionType, minPlayers, maxPlayers, maxBots, regionMask, maxPing, "
                "minCPU, filterFlags);")
{
   Net::ensurePortOpen();
   ServerQuery::Filter filter;
   filter.queryFlags = U8(scriptAtoi(argv[1]));
   // The filter's strings copy the argument texts, so the filter does not depend on argv once it
   // is filled.
   filter.gameType = argv[2];
   filter.missionType = argv[3];
   readFilterNumbers(argv, 4, &filter);
   ServerQuery::queryMasterServer(filter);
}

ConsoleFunction(querySingleServer, void, 3, 3, "querySingleServer(address, flags);")
{
   NetAddress address;
   // The address is parsed before the port is touched, so a bad one ends the call with an error
   // message and no other effect.
   if (!Net::stringToAddress(argv[1], &address))
   {
      Con::errorf("querySingleServer() - Bad server address: %s", argv[1]);
      return;
   }
   Net::ensurePortOpen();
   ServerQuery::querySingleServer(&address);
}

ConsoleFunction(cancelServerQuery, void, 1, 1, "cancelServerQuery()")
{
   ServerQuery::cancelServerQuery();
}

ConsoleFunction(stopServerQuery, void, 1, 1, "stopServerQuery()")
{
   ServerQuery::stopServerQuery();
}

ConsoleFunction(startHeartbeat, void, 1, 1, "startHeartbeat()")
{
   // Calling this while heartbeats are running sends a round immediately and restarts the
   // interval, since the earlier series becomes stale.
   ServerQuery::startHeartbeat();
}

ConsoleFunction(stopHeartbeat, void, 1, 1, "stopHeartbeat();")
{
   ServerQuery::stopHeartbeat();
}

ConsoleFunction(getServerCount, S32, 1, 1, "getServerCount();")
{
   return S32(ServerQuery::getServerCount());
}

ConsoleFunction(setServerInfo, bool, 2, 2, "setServerInfo(index);")
{
   S32 index = scriptAtoi(argv[1]);
   // The sign is tested before the conversion, which would turn -1 into 4294967295. An index
   // beyond the list gives false from setServerInfo itself.
   return index >= 0 && ServerQuery::setServerInfo(U32(index));
}
