// The server browser against fake servers and masters in one process: LAN and master
// queries, tries and time-outs, filters, list packets, cancel and stop.
#include "serverQueryTestSupport.h"

namespace {

using namespace ServerQuery;

// The arguments are the port, flags, game type, mission type, minimum and maximum players, maximum
// bots, region mask, maximum ping, minimum CPU speed and filter flags. A master query takes the
// same list without the port.
const char LanQuery[] = "queryLanServers(28000, 0, \"Any\", \"Any\", 0, 255, 16, 0, 0, 0, 0);";

// Adds the master's side to the fixture. The fake servers answer only ping and info requests, so a
// list request stays unanswered until a test calls answerList() itself.
class BrowserTest : public ServerQueryTest
{
protected:
   NetAddress master = address("IP:127.0.0.1:28002");

   /// The times (ms) at which datagrams of type went to address.
   std::vector<U32> sendTimes;

   // Selects row index with setServerInfo and reads back the script variable it fills. A refused
   // index leaves the variables as they were, so the expectation on "1" keeps a value of an
   // earlier row from passing as this one's.
   std::string serverVariable(U32 index, const char* name)
   {
      EXPECT_EQ(call({"setServerInfo", std::to_string(index).c_str()}), "1");
      return Con::getVariable((std::string("ServerInfo::") + name).c_str());
   }

   /// Answers the last list request to the master asking for packet index (or for all
   /// packets), as packet index of total holding the servers (or claiming count of them).
   void answerList(U8 index, U8 total, const std::vector<NetAddress>& list, S32 claimed = -1, U32 keyOffset = 0)
   {
      U32 key = 0;
      bool found = false;
      // There is no early exit: a later match overwrites an earlier one, so the newest suitable
      // request supplies the key. That matters in tests that start several queries without
      // clearing net.sent.
      for (const SentDatagram& request : sentTo(master, MasterServerListRequest))
      {
         PacketReader reader(request.bytes);
         reader.u8();
         reader.u8();
         U32 requestKey = reader.u32();
         U32 asked = reader.u8();
         // The first request asks for 255, meaning every packet, and so fits any index. A repeated
         // request names one packet.
         if (asked == index || asked == 255)
         {
            key = requestKey + keyOffset;
            found = true;
         }
      }
      // A fatal assertion returns from this helper only. The calling test goes on, without the
      // packet having been delivered.
      ASSERT_TRUE(found);
      PacketBuilder packet(MasterServerListResponse, 0, key);
      packet.u8(index).u8(total).u16(claimed < 0 ? U32(list.size()) : U32(claimed));
      for (const NetAddress& server : list)
      {
         for (U8 byte : server.netNumber)
            packet.u8(byte);
         packet.u16(server.port);
      }
      deliver(master, packet.bytes);
   }

   // The preference names the same address as master, with region 1 in front of the first colon.
   // The default filters let a default FakeServer through.
   void startMasterQuery(const char* filterArgs = "0, \"Any\", \"Any\", 0, 255, 16, 0, 0, 0, 0")
   {
      Con::setVariable("Pref::Master0", "1:IP:127.0.0.1:28002");
      Con::evaluatef("queryMasterServer(%s);", filterArgs);
   }
};

// Follows one favourite through ping, query and listing, and checks each field against the
// defaults of FakeServer. The exact status list also fixes the progress values: 0.5 once the pings
// are done and 1 after the queries.
TEST_F(BrowserTest, LanQueryWithAFavoriteFindsOneServer)
{
   FakeServer& server = addServer(7001);
   server.name = "Answered name";
   favorite(0, "My favourite server with a long name", server.address);
   Con::evaluate(LanQuery);
   run(3000);

   EXPECT_TRUE(printed("LAN server ping: IP:Broadcast:28000..."));
   EXPECT_TRUE(printed("Pinging Server IP:127.0.0.1:7001 (3)..."));
   EXPECT_TRUE(printed("Querying Server IP:127.0.0.1:7001 (3)..."));
   const std::vector<std::string> expected = {
      "start|Querying LAN servers|0",
      "ping|Waiting for lan servers...|0.5",
      "query|Querying servers: 1 left...|0.5",
      "query|Querying servers: 0 left...|1",
      "done|One server found.|1",
   };
   EXPECT_EQ(statuses(), expected);

   EXPECT_EQ(call({"getServerCount"}), "1");
   // The favourite's own name wins over "Answered name" and is cut to 24 characters, which ends it
   // after "with".
   EXPECT_EQ(serverVariable(0, "Name"), "My favourite server with");
   EXPECT_EQ(serverVariable(0, "Address"), "IP:127.0.0.1:7001");
   EXPECT_EQ(serverVariable(0, "GameType"), "Race");
   EXPECT_EQ(serverVariable(0, "MissionType"), "Laps");
   // The server sends "track.mis"; the listed name has lost the extension.
   EXPECT_EQ(serverVariable(0, "MissionName"), "track");
   EXPECT_EQ(serverVariable(0, "State"), "running");
   EXPECT_EQ(serverVariable(0, "Info"), "welcome");
   EXPECT_EQ(serverVariable(0, "MaxPlayers"), "16");
   EXPECT_EQ(serverVariable(0, "Version"), "1420");
   // With no delay the fake server answers at the same clock reading at which the ping went out,
   // so the measured time is exactly 0.
   EXPECT_EQ(serverVariable(0, "Ping"), "0");
   EXPECT_EQ(serverVariable(0, "CPUSpeed"), "1000");
   EXPECT_EQ(serverVariable(0, "Favorite"), "1");
   EXPECT_EQ(serverVariable(0, "Dedicated"), "1");
   EXPECT_EQ(serverVariable(0, "Password"), "0");
   EXPECT_EQ(serverVariable(0, "Status"), std::to_string(ServerInfo::DetailsReceived | ServerInfo::Dedicated));

   // An index equal to the count changes nothing.
   Con::setVariable("ServerInfo::Name", "kept");
   EXPECT_EQ(call({"setServerInfo", "1"}), "0");
   EXPECT_EQ(call({"setServerInfo", "-1"}), "0");
   EXPECT_STREQ(Con::getVariable("ServerInfo::Name"), "kept");
}

TEST_F(BrowserTest, AServerAnsweringTheBroadcastIsPingedOnItsOwnFirst)
{
   FakeServer& server = addServer(7002);
   server.answersBroadcast = true;
   // A multiple of the 32 ms step, so the answer falls due exactly on a step and the ping can be
   // compared with "64".
   server.delay = 64;
   Con::evaluate(LanQuery);
   run(3000);
   // A missing line gives an index equal to lines().size(). The two comparisons below therefore
   // prove both that the lines were printed and that the ping came first: ping < query < size.
   size_t ping = std::find(lines().begin(), lines().end(), "Pinging Server IP:127.0.0.1:7002 (3)...") - lines().begin();
   size_t query = std::find(lines().begin(), lines().end(), "Querying Server IP:127.0.0.1:7002 (3)...") - lines().begin();
   EXPECT_LT(ping, query);
   EXPECT_LT(query, lines().size());
   EXPECT_EQ(statuses().back(), "done|One server found.|1");
   // The broadcast went to another address and is not counted here, so this one request is the
   // ping sent to the server directly after it had answered the broadcast.
   EXPECT_EQ(sentTo(server.address, GamePingRequest).size(), 1u);
   EXPECT_EQ(serverVariable(0, "Ping"), "64");

   // An answer echoing another query's key is not taken as a server.
   PacketReader request(sentTo(server.address, GamePingRequest)[0].bytes);
   // Skips type and flags to reach the key of the first query, which the second query started
   // below must no longer accept.
   request.u8();
   request.u8();
   U32 key = request.u32();
   Con::evaluate(LanQuery);
   deliver(address("IP:127.0.0.1:7003"), pingAnswer(server, key));
   run(1000);
   EXPECT_TRUE(sentTo(address("IP:127.0.0.1:7003")).empty());
}

// Runs a server that ignores pings beside one that answers pings but no info requests, so both
// kinds of time-out are seen in one query.
TEST_F(BrowserTest, SilentServersTimeOutAfterFourTries)
{
   FakeServer& silent = addServer(7004);
   silent.answersPings = false;
   FakeServer& mute = addServer(7005);
   mute.answersInfo = false;
   favorite(0, "silent", silent.address);
   favorite(1, "mute", mute.address);
   Con::evaluate(LanQuery);

   std::vector<U32> pingTimes, queryTimes;
   for (U32 t = 0; t < 10000; t += 32)
   {
      // Counting before and after a single step dates each send to within 32 ms. Only sends made
      // during the loop are seen: the first ping left while the query was being started, so three
      // of its four tries show up, but all four info requests do.
      size_t pings = sentTo(silent.address, GamePingRequest).size();
      size_t queries = sentTo(mute.address, GameInfoRequest).size();
      run(32);
      if (sentTo(silent.address, GamePingRequest).size() > pings)
         pingTimes.push_back(now());
      if (sentTo(mute.address, GameInfoRequest).size() > queries)
         queryTimes.push_back(now());
   }
   ASSERT_EQ(pingTimes.size(), 3u);   // the first went out when the query started
   ASSERT_EQ(queryTimes.size(), 4u);
   for (size_t i = 1; i < queryTimes.size(); i++)
      EXPECT_GT(queryTimes[i] - queryTimes[i - 1], 800u);
   // The number in brackets is the tries still left after this one, so four tries print 3, 2, 1
   // and 0.
   for (U32 tries : {3, 2, 1, 0})
   {
      EXPECT_TRUE(printed("Pinging Server IP:127.0.0.1:7004 (" + std::to_string(tries) + ")..."));
      EXPECT_TRUE(printed("Querying Server IP:127.0.0.1:7005 (" + std::to_string(tries) + ")..."));
   }
   EXPECT_TRUE(printed("Ping to server IP:127.0.0.1:7004 timed out."));
   EXPECT_TRUE(printed("Query to server IP:127.0.0.1:7005 timed out."));
   // The broadcast expects no answer from any one machine, so it ends without a time-out line.
   EXPECT_FALSE(printed("Ping to server IP:Broadcast:28000 timed out."));
   // The favourite that never answered is no server found; the one that answered the
   // ping and not the query is listed as failed.
   EXPECT_EQ(statuses().back(), "done|One server found.|1");
   EXPECT_EQ(call({"getServerCount"}), "1");
   EXPECT_EQ(serverVariable(0, "Name"), "mute");
   // Only the Failed bit is compared, because other bits may be set beside it.
   EXPECT_EQ(std::stoul(serverVariable(0, "Status")) & ServerInfo::Failed, U32(ServerInfo::Failed));
}

// Each case ends at the ping: no info request follows, yet the server stays listed as failed and
// counts as found.
TEST_F(BrowserTest, PingAnswersOfAnotherVersionOrProtocolFailTheServer)
{
   struct Case
   {
      const char* version;
      U32 protocol;
      U32 minimum;
      const char* line;
   };
   // The browser speaks protocol 12 and wants at least 12. A server at 11 is too old for it, while
   // a server whose own minimum is 13 refuses the browser. The first case keeps the protocol at 12
   // so that only the version text differs.
   const Case cases[] = {
      {"VER2", 12, 12, "Server IP:127.0.0.1:7010 is a different version."},
      {"VER1", 11, 11, "Protocol for server IP:127.0.0.1:7010 does not meet minimum protocol."},
      {"VER1", 13, 13, "You do not meet the minimum protocol for server IP:127.0.0.1:7010."},
   };
   for (const Case& c : cases)
   {
      // Without this the server of the previous case would still answer on port 7010 as well.
      servers.clear();
      FakeServer& server = addServer(7010);
      server.version = c.version;
      server.protocol = c.protocol;
      server.minimumProtocol = c.minimum;
      favorite(0, "old", server.address);
      lines().clear();
      Con::evaluate(LanQuery);
      run(2000);
      EXPECT_TRUE(printed(c.line)) << c.line;
      // net.sent is kept across the cases, so this also covers the ones before.
      EXPECT_TRUE(sentTo(server.address, GameInfoRequest).empty());
      // The whole status is compared: no bit but Failed may be set.
      EXPECT_EQ(std::stoul(serverVariable(0, "Status")), U32(ServerInfo::Failed)) << c.line;
      EXPECT_EQ(statuses().back(), "done|One server found.|1");
   }
}

TEST_F(BrowserTest, AStateTextRunningPastThePacketRefusesTheAnswer)
{
   FakeServer& server = addServer(7011);
   // Longer than 255 characters, so the text needs the 16-bit length that the state field carries,
   // unlike the other strings.
   server.state = std::string(1400, 's');
   favorite(0, "long", server.address);
   Con::evaluate(LanQuery);
   run(2000);
   EXPECT_EQ(serverVariable(0, "State"), std::string(1400, 's'));
   EXPECT_EQ(serverVariable(0, "Info"), "welcome");

   // The length claims more than the datagram holds: refused, the entry unchanged.
   call({"querySingleServer", "IP:127.0.0.1:7011", "0"});
   // The fake server must keep quiet from here on, or its complete answer would arrive ahead of
   // the shortened one made by hand.
   server.answersInfo = false;
   server.state = "changed";
   run(100);
   std::vector<SentDatagram> requests = sentTo(server.address, GameInfoRequest);
   // One request from the LAN query and one from the refresh. The answer below has to echo the key
   // of the second.
   ASSERT_EQ(requests.size(), 2u);
   PacketReader request(requests.back().bytes);
   request.u8();
   request.u8();
   std::vector<U8> truncated = infoAnswer(server, request.u32());
   // The state is the last field, so the cut falls inside it: the length says 7 for "changed"
   // while only the 5 bytes of "chang" remain.
   truncated.resize(truncated.size() - 2);
   lines().clear();
   deliver(server.address, truncated);
   EXPECT_TRUE(printed("Malformed info response from IP:127.0.0.1:7011."));
   EXPECT_EQ(serverVariable(0, "State"), std::string(1400, 's'));
}

// The three entries fail for different reasons: no address after the colon, region 0 in front of a
// proper address, and no colon at all.
TEST_F(BrowserTest, MasterServerPreferencesAreChecked)
{
   Con::setVariable("Pref::Master0", "1:");
   Con::setVariable("Pref::Master1", "0:IP:127.0.0.1:28002");
   Con::setVariable("Pref::Master2", "no colon here");
   Con::evaluate("queryMasterServer(0, \"Any\", \"Any\", 0, 255, 16, 0, 0, 0, 0);");
   for (const char* entry : {"1:", "0:IP:127.0.0.1:28002", "no colon here"})
      EXPECT_TRUE(printed(std::string("Bad master server address: ") + entry)) << entry;
   EXPECT_TRUE(printed("No master servers found"));
   EXPECT_TRUE(printed("No master servers found!"));
   // Without a master the query ends at once.
   EXPECT_EQ(statuses(), (std::vector<std::string>{"start|Querying master server|0", "done|No master servers found.|0"}));
   EXPECT_TRUE(net.sent.empty());
   // Time passes to show that no retry was left scheduled by the query that ended.
   run(3000);
   EXPECT_TRUE(net.sent.empty());
}

TEST_F(BrowserTest, AnUnansweringMasterIsAskedThreeTimesThenDropped)
{
   // Region mask 2 shares no bit with the master's 1, so the master is used only as a fallback.
   Con::setVariable("Pref::Net::RegionMask", "2");
   Con::setVariable("Pref::Master0", "1:IP:127.0.0.1:28002");
   Con::evaluate("queryMasterServer(0, \"Any\", \"Any\", 0, 255, 16, 0, 0, 0, 0);");
   EXPECT_TRUE(printed("No master servers found in this region, trying IP:127.0.0.1:28002."));
   run(8000);
   EXPECT_EQ(sentTo(master, MasterServerListRequest).size(), 3u);
   for (U32 tries : {2, 1, 0})
      EXPECT_TRUE(printed("Requesting the server list from master server IP:127.0.0.1:28002 (" + std::to_string(tries) +
                          " tries left)..."));
   EXPECT_TRUE(printed("Server list request to IP:127.0.0.1:28002 timed out."));
   EXPECT_TRUE(printed("There are no more master servers to try!"));
   // Three requests give two retry reports, because the first request goes out under the start
   // status.
   const std::vector<std::string> expected = {
      "start|Querying master server|0",
      "update|Retrying the master server...|0",
      "update|Retrying the master server...|0",
      "done|No master servers found.|0",
   };
   EXPECT_EQ(statuses(), expected);
}

TEST_F(BrowserTest, AMasterOfTheSameRegionIsPreferredAndTheNextOneTriedAfterIt)
{
   // The masks are compared by bits: 4 & 3 is 0 and 4 & 4 is not, so the second entry is chosen
   // although it is listed later.
   Con::setVariable("Pref::Net::RegionMask", "4");
   Con::setVariable("Pref::Master0", "3:IP:127.0.0.1:28010");
   Con::setVariable("Pref::Master1", "4:IP:127.0.0.1:28002");
   Con::evaluate("queryMasterServer(0, \"Any\", \"Any\", 0, 255, 16, 0, 0, 0, 0);");
   EXPECT_TRUE(printed("Found master server IP:127.0.0.1:28002 in same region."));
   // Long enough for the first master to use up its three requests, and short enough that the
   // second has been asked only once.
   run(7000);
   EXPECT_TRUE(printed("No master servers found in this region, trying IP:127.0.0.1:28010."));
   EXPECT_NE(std::find(statuses().begin(), statuses().end(), "update|Switching master servers...|0"), statuses().end());
   EXPECT_EQ(sentTo(address("IP:127.0.0.1:28010"), MasterServerListRequest).size(), 1u);
}

TEST_F(BrowserTest, MasterListPacketsArriveOrAreAskedForAgain)
{
   FakeServer& a = addServer(7020);
   FakeServer& b = addServer(7021);
   // The query asks for 1 to 20 players, so the default of 0 would have both servers filtered out
   // at the end.
   a.players = b.players = 3;
   // Filter flags 0x81 combine 0x01, dedicated servers only, with 0x80, the version check. Default
   // fake servers meet both.
   startMasterQuery("0, \"Race\", \"Laps\", 1, 20, 5, 7, 0, 300, 0x81");
   run(100);
   std::vector<SentDatagram> requests = sentTo(master, MasterServerListRequest);
   ASSERT_EQ(requests.size(), 1u);
   PacketReader request(requests[0].bytes);
   EXPECT_EQ(request.u8(), U32(MasterServerListRequest));
   EXPECT_EQ(request.u8(), 0u);
   request.u32();
   EXPECT_EQ(request.u8(), 255u);
   EXPECT_EQ(request.str(), "Race");
   EXPECT_EQ(request.str(), "Laps");
   // The order on the wire differs from the script's: after the player limits come the region mask
   // 7, the version 1420 and the flags, and only then the bot limit 5 and the CPU speed 300.
   EXPECT_EQ(request.u8(), 1u);
   EXPECT_EQ(request.u8(), 20u);
   EXPECT_EQ(request.u32(), 7u);
   EXPECT_EQ(request.u32(), 1420u);
   EXPECT_EQ(request.u8(), 0x81u);
   EXPECT_EQ(request.u8(), 5u);
   EXPECT_EQ(request.u16(), 300u);
   EXPECT_EQ(request.u8(), 0u);
   EXPECT_TRUE(request.valid());
   // The position must equal the datagram's size, so no field is left over that the reads above
   // did not cover.
   EXPECT_EQ(request.stream.getPosition(), requests[0].bytes.size());

   // A wrong key is ignored; packet 1 of 3 comes, 2 and 3 are asked for again.
   answerList(0, 3, {a.address}, -1, 1);
   EXPECT_FALSE(printed("Received server list packet 1 of 3 from the master server (1 servers)."));
   answerList(0, 3, {a.address});
   EXPECT_TRUE(printed("Received server list packet 1 of 3 from the master server (1 servers)."));
   run(1100);
   EXPECT_TRUE(printed("Rerequesting server list packet #2..."));
   EXPECT_TRUE(printed("Rerequesting server list packet #3..."));
   // Pinging waits until every packet has arrived or been given up, so the server from packet 1 is
   // not contacted yet.
   EXPECT_TRUE(sentTo(a.address, GamePingRequest).empty());
   answerList(1, 3, {b.address});
   EXPECT_TRUE(printed("Received server list packet 2 of 3 from the master server (1 servers)."));
   PacketReader rerequest(sentTo(master, MasterServerListRequest).back().bytes);
   for (U32 i = 0; i < 6; i++)
      rerequest.u8();
   EXPECT_EQ(rerequest.str(), "");
   run(6000);
   EXPECT_TRUE(printed("Server list packet #3 timed out."));
   EXPECT_EQ(countPrinted("Rerequesting server list packet #3..."), 4u);
   // Losing packet 3 does not spoil the query: the servers from the two packets received are still
   // pinged, queried and listed.
   EXPECT_EQ(statuses().back(), "done|2 servers found.|1");
}

TEST_F(BrowserTest, AListClaimingMoreServersThanItHoldsQueuesOnlyThoseThere)
{
   addServer(7030);
   addServer(7031);
   startMasterQuery();
   run(100);
   // The count field says 65535 with two addresses behind it. The printed line must give the
   // number actually read.
   answerList(0, 1, {servers[0].address, servers[1].address}, 65535);
   EXPECT_TRUE(printed("Received server list packet 1 of 1 from the master server (2 servers)."));
   run(3000);
   EXPECT_EQ(statuses().back(), "done|2 servers found.|1");
   EXPECT_EQ(net.sent.size(), 5u);   // the list request, two pings and two queries

   // An index beyond the count is refused.
   startMasterQuery();
   run(100);
   // Index 3 of a total of 2 would be reported as packet 4 of 2, which is the line that must not
   // appear.
   answerList(3, 2, {servers[0].address});
   EXPECT_FALSE(printed("Received server list packet 4 of 2 from the master server (1 servers)."));
}

TEST_F(BrowserTest, GameTypesAreTakenOnlyFromTheMasterWithItsKey)
{
   // Each callback echoes its call, so the order of the calls can be compared as well as the
   // names.
   Con::evaluate("function onClearGameTypes() { echo(\"clear game\"); }"
                 "function onAddGameType(%n) { echo(\"game \" @ %n); }"
                 "function onClearMissionTypes() { echo(\"clear mission\"); }"
                 "function onAddMissionType(%n) { echo(\"mission \" @ %n); }");
   startMasterQuery();
   run(100);
   PacketReader request(sentTo(master, MasterServerListRequest).back().bytes);
   request.u8();
   request.u8();
   U32 key = request.u32();
   // Builds two counted lists in one packet: two game types, then one mission type.
   auto types = [](U32 k) {
      return PacketBuilder(GameTypesResponse, 0, k).u8(2).str("Race").str("Drift").u8(1).str("Laps").bytes;
   };
   // First the right key from a wrong address, then the right address with a wrong key. Neither
   // may even clear the existing types; only the third packet, right in both, is taken.
   deliver(address("IP:127.0.0.9:28002"), types(key));
   deliver(master, types(key + 1));
   EXPECT_FALSE(printed("clear game"));
   deliver(master, types(key));
   const std::vector<std::string> expected = {"clear game", "game Race", "game Drift", "clear mission", "mission Laps"};
   std::vector<std::string> echoed;
   for (const std::string& line : lines())
      if (line.find("game") != std::string::npos || line.find("mission") != std::string::npos)
         echoed.push_back(line);
   EXPECT_EQ(echoed, expected);
}

// Every case lists one server through the master and expects it either to be found or to be
// dropped with the named reason.
TEST_F(BrowserTest, FiltersTakeServersOutOfAMasterQuery)
{
   struct Case
   {
      const char* filter;
      // A plain function pointer is enough because the lambdas below capture nothing.
      void (*change)(FakeServer&);
      const char* line;   // null: the server passes
   };
   // Each case trips one filter, the server being otherwise at its defaults. The first passes:
   // "race" matches "Race" whatever the case. Among the others, status 3 has the password bit 2
   // that flag 2 excludes, version 1419 is below 1420, a CPU of 1000 is below 1200, and a delay of
   // 96 ms exceeds a ping limit of 50.
   const Case cases[] = {
      {"0, \"race\", \"Any\", 0, 16, 16, 0, 0, 0, 0", [](FakeServer& s) { s.players = 0; }, nullptr},
      {"0, \"Arena\", \"Any\", 0, 255, 16, 0, 0, 0, 0", [](FakeServer&) {},
       "Server IP:127.0.0.1:7040 filtered out by rules set. (Arena:Race)"},
      {"0, \"Any\", \"CTF\", 0, 255, 16, 0, 0, 0, 0", [](FakeServer&) {},
       "Server IP:127.0.0.1:7040 filtered out by mission type. (CTF:Laps)"},
      {"0, \"Any\", \"Any\", 0, 255, 16, 0, 0, 0, 1", [](FakeServer& s) { s.status = 0; },
       "Server IP:127.0.0.1:7040 filtered out by dedicated flag."},
      {"0, \"Any\", \"Any\", 0, 255, 16, 0, 0, 0, 2", [](FakeServer& s) { s.status = 3; },
       "Server IP:127.0.0.1:7040 filtered out by no-password flag."},
      {"0, \"Any\", \"Any\", 2, 255, 16, 0, 0, 0, 0", [](FakeServer& s) { s.players = 1; },
       "Server IP:127.0.0.1:7040 filtered out by player count."},
      {"0, \"Any\", \"Any\", 0, 255, 1, 0, 0, 0, 0", [](FakeServer& s) { s.bots = 2; },
       "Server IP:127.0.0.1:7040 filtered out by maximum bot count."},
      {"0, \"Any\", \"Any\", 0, 255, 16, 0, 0, 1200, 0", [](FakeServer&) {},
       "Server IP:127.0.0.1:7040 filtered out by minimum CPU speed."},
      {"0, \"Any\", \"Any\", 0, 255, 16, 0, 0, 0, 0x80", [](FakeServer& s) { s.gameVersion = 1419; },
       "Server IP:127.0.0.1:7040 filtered out by version number."},
      {"0, \"Any\", \"Any\", 0, 255, 16, 0, 50, 0, 0", [](FakeServer& s) { s.delay = 96; },
       "Server IP:127.0.0.1:7040 filtered out by maximum ping."},
   };
   for (const Case& c : cases)
   {
      servers.clear();
      // The change must be made before the query starts, since the answers are built from the
      // server's fields when a request is served.
      c.change(addServer(7040));
      lines().clear();
      startMasterQuery(c.filter);
      run(100);
      // Requests of earlier cases are still recorded; answerList() takes the newest key, which
      // belongs to this case's query.
      answerList(0, 1, {servers[0].address});
      run(3000);
      SCOPED_TRACE(c.filter);
      EXPECT_EQ(statuses().back(), c.line ? "done|No servers found.|1" : "done|One server found.|1");
      if (c.line)
      {
         EXPECT_TRUE(printed(c.line)) << c.line;
      }
   }

   // A LAN query keeps every server.
   servers.clear();
   addServer(7040).bots = 9;
   favorite(0, "lan", servers[0].address);
   lines().clear();
   // A default server with 9 bots breaks several of these limits at once: both types differ, 0
   // players is below 5, 9 bots are above 1 and a CPU of 1000 is below 5000.
   Con::evaluate("queryLanServers(28000, 0, \"Arena\", \"CTF\", 5, 6, 1, 0, 1, 5000, 3);");
   run(3000);
   EXPECT_EQ(statuses().back(), "done|One server found.|1");
}

TEST_F(BrowserTest, ASingleRefreshIsExemptFromTheFilters)
{
   FakeServer& server = addServer(7050);
   startMasterQuery("0, \"Any\", \"Any\", 0, 255, 16, 0, 0, 0, 0");
   run(100);
   answerList(0, 1, {server.address});
   run(3000);
   ASSERT_EQ(call({"getServerCount"}), "1");
   // Changed after the server was listed, so the new values can only come from the refresh.
   server.players = 40;
   server.state = "changed";
   Con::evaluate("$f = 0;");
   lines().clear();
   Con::evaluate("querySingleServer(\"IP:127.0.0.1:7050\", 0);");
   run(3000);
   EXPECT_EQ(statuses().front(), "start|Refreshing server...|0");
   EXPECT_EQ(statuses().back(), "done|One server found.|1");
   EXPECT_EQ(serverVariable(0, "PlayerCount"), "40");
   EXPECT_EQ(serverVariable(0, "State"), "changed");
   EXPECT_NE(std::stoul(serverVariable(0, "Status")) & ServerInfo::RefreshedSingly, 0u);
}

TEST_F(BrowserTest, CancelAndStop)
{
   FakeServer& answering = addServer(7060);
   FakeServer& silent = addServer(7061);
   silent.answersPings = false;
   favorite(0, "a", answering.address);
   favorite(1, "b", silent.address);

   // Stop with a ping pending: the queries still finish.
   Con::evaluate(LanQuery);
   run(100);
   Con::evaluate("stopServerQuery();");
   run(3000);
   EXPECT_EQ(statuses().back(), "done|One server found.|1");
   EXPECT_EQ(serverVariable(0, "GameType"), "Race");
   // The silent server was pinged once before the stop. A second ping would mean that the retries
   // went on.
   EXPECT_EQ(sentTo(silent.address, GamePingRequest).size(), 1u);

   // Cancel: every server without details fails, and nothing more is sent.
   lines().clear();
   Con::evaluate(LanQuery);
   // No step is run between the two calls, so neither server has had a chance to answer.
   Con::evaluate("cancelServerQuery();");
   EXPECT_TRUE(printed("Server query canceled."));
   // Taken after the cancel, so the datagrams of the query's start are not held against it.
   size_t sent = net.sent.size();
   run(3000);
   EXPECT_EQ(net.sent.size(), sent);
   // A cancelled query reports no "done" status.
   EXPECT_EQ(statuses(), std::vector<std::string>{"start|Querying LAN servers|0"});
   EXPECT_EQ(std::stoul(serverVariable(0, "Status")) & ServerInfo::Failed, U32(ServerInfo::Failed));
   EXPECT_EQ(std::stoul(serverVariable(1, "Status")) & ServerInfo::Failed, U32(ServerInfo::Failed));

   // Neither does anything without an active query.
   lines().clear();
   Con::evaluate("cancelServerQuery(); stopServerQuery();");
   EXPECT_FALSE(printed("Server query canceled."));
}

// The script callback runs while the browser is in the middle of its own work. These cases end or
// replace the query at that point and check that the interrupted work does not carry on with the
// old one.
TEST_F(BrowserTest, AStatusCallbackMayEndOrRestartTheQuery)
{
   FakeServer& silent = addServer(7062);
   silent.answersPings = false;
   favorite(0, "silent", silent.address);
   const NetAddress secondMaster = address("IP:127.0.0.1:28003");
   Con::setVariable("Pref::Master0", "1:IP:127.0.0.1:28002");
   Con::setVariable("Pref::Master1", "1:IP:127.0.0.1:28003");
   struct Case
   {
      const char* query;
      const char* when;  // the first status starting so runs the action
      const char* action;
      // The statuses reported once the query call has returned; the lines printed before that are
      // cleared.
      std::vector<std::string> statuses;
      size_t masterRequests;  // after the query started
   };
   const char* const masterQuery = "queryMasterServer(0, \"Any\", \"Any\", 0, 255, 16, 0, 0, 0, 0);";
   // In the master case the first of three requests goes out before net.sent is cleared, which
   // leaves two to count. The cancel at the switch keeps the second master from being asked at
   // all.
   const Case cases[] = {
      {LanQuery, "ping", "cancelServerQuery();", {"ping|Pinging servers: 1 left...|0"}, 0},
      // The new query runs as any does.
      {LanQuery, "ping", LanQuery,
       {"ping|Pinging servers: 1 left...|0", "start|Querying LAN servers|0", "ping|Pinging servers: 1 left...|0",
        "query|Querying servers: 0 left...|0.5", "done|No servers found.|1"},
       0},
      {masterQuery, "update|Switching", "cancelServerQuery();",
       {"update|Retrying the master server...|0", "update|Retrying the master server...|0",
        "update|Switching master servers...|0"},
       2},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.action);
      // Doubled percent signs survive formatting as script variables, while the single %s places
      // take when and action. The status is echoed before the action runs, so it precedes whatever
      // the action reports. $walkArmed is cleared first, or the restarted query would set off its
      // own restart at its first "ping" status.
      Con::evaluatef("function onServerQueryStatus(%%s, %%m, %%v) {"
                     "   echo(\"status \" @ %%s @ \"|\" @ %%m @ \"|\" @ %%v);"
                     "   if ($walkArmed && strpos(%%s @ \"|\" @ %%m, \"%s\") == 0) { $walkArmed = 0; %s } }",
                     c.when, c.action);
      Con::setVariable("walkArmed", "1");
      Con::evaluate(c.query);
      lines().clear();
      net.sent.clear();
      // Must go with clearing net.sent, because served is an index into it. A stale value would
      // leave the next datagrams unserved.
      served = 0;
      run(8000);
      EXPECT_EQ(statuses(), c.statuses);
      // Adding both masters makes the count independent of which one is tried first.
      EXPECT_EQ(sentTo(master, MasterServerListRequest).size() + sentTo(secondMaster, MasterServerListRequest).size(),
                c.masterRequests);
      Con::evaluate("cancelServerQuery();");
   }
   Con::setVariable("walkArmed", "");
   // Puts back the plain callback so that the last case's action is not left behind. Formatting is
   // not involved here, so the percent signs are single.
   Con::evaluate("function onServerQueryStatus(%s, %m, %v) { echo(\"status \" @ %s @ \"|\" @ %m @ \"|\" @ %v); }");
}

TEST_F(BrowserTest, AnAddressRepeatedInTheMasterListIsPingedOnce)
{
   FakeServer& a = addServer(7040);
   FakeServer& b = addServer(7041);
   a.answersPings = b.answersPings = false;
   startMasterQuery();
   run(100);
   // Repeats occur inside the first packet and again across the two, so both have to be
   // recognised.
   answerList(0, 2, {a.address, b.address, a.address});
   answerList(1, 2, {b.address, a.address});
   run(100);
   EXPECT_EQ(countPrinted("Pinging Server IP:127.0.0.1:7040 (3)..."), 1u);
   EXPECT_EQ(countPrinted("Pinging Server IP:127.0.0.1:7041 (3)..."), 1u);
   // Enough time for all the tries to run out, which the next step depends on.
   run(4000);
   EXPECT_TRUE(printed("Ping to server IP:127.0.0.1:7040 timed out."));

   // Timed out, the address is done with: a later list does not ping it again.
   lines().clear();
   answerList(1, 2, {a.address});
   run(100);
   EXPECT_FALSE(printed("Pinging Server IP:127.0.0.1:7040 (3)..."));
}

TEST_F(BrowserTest, TheFavoriteCountFromThePreferencesIsCapped)
{
   FakeServer& first = addServer(7050);
   FakeServer& beyond = addServer(7051);
   favorite(0, "First", first.address);
   // Indices 0 to 1023 are the 1024 that are read, so 1024 is the first one past the cap.
   favorite(1024, "Beyond", beyond.address);
   // Has to follow the favorite() calls, each of which writes the count itself.
   Con::setVariable("Pref::Client::ServerFavoriteCount", "2000000000");
   Con::evaluate(LanQuery);
   EXPECT_TRUE(printed("pref::Client::ServerFavoriteCount is 2000000000; only the first 1024 favorites are read."));
   run(3000);
   EXPECT_EQ(sentTo(first.address, GamePingRequest).size(), 1u);
   EXPECT_TRUE(sentTo(beyond.address).empty());
   // The cap applies to the reading only; the stored preference is not rewritten.
   EXPECT_STREQ(Con::getVariable("Pref::Client::ServerFavoriteCount"), "2000000000");
}

}  // namespace
