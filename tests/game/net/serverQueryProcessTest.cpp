// The server browser between processes over loopback UDP: a server engine, a client
// engine browsing it through a LAN and a master query, and a Python fake master that
// also probes the server's answers and their per-address limit.
#include "game/engineProcess.h"
#include "host/hostProcess.h"
#include "host/hostClock.h"
#include "platform/types.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Runs a server engine, a client engine and a Python probe as separate processes, and judges them
// by their exit codes and captured output. The scripts are templates in which PORT and MASTER are
// replaced before they are written to a scratch directory. The probe must be ready before the
// server starts, and the server before the client. The server then stays up until the test creates
// a file named "stop", which its script looks for every 200 ms, and quits by itself after 60
// seconds if that never happens.
const char ServerScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(PORT);
allowConnections(true);
$Pref::Server::Name = "Loopback test server with a long name";
$Server::GameType = "Race";
$Server::MissionType = "Laps";
$Server::MissionName = "oval.mis";
$Server::PlayerCount = 1;
$Pref::Server::MaxPlayers = 8;
$Server::BotCount = 2;
$Server::Dedicated = 1;
$Pref::Server::Info = "Be nice";
$Pref::Master0 = "1:IP:127.0.0.2:MASTER";
function onServerInfoQuery() { return "All good"; }
startHeartbeat();
function checkStop() { if (isFile("stop")) quit(); else schedule(200, 0, checkStop); }
checkStop();
schedule(60000, 0, quit);
)";

// The client runs two queries in turn, moved on by the "done" status: the LAN query first, then
// the master query, then quit. The next step is scheduled 100 ms later so that it does not start
// from inside the callback of the query just ending. The LAN query goes to PORT + 50, where the
// server does not listen, so the server is found through the favourite entry. A timer ends the
// client after 40 seconds if a query never finishes.
const char ClientScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(PORT + 1);
$pref::Client::ServerFavoriteCount = 1;
$pref::Client::ServerFavorite0 = "Favourite" TAB "IP:127.0.0.1:PORT";
$Pref::Master0 = "1:IP:127.0.0.2:MASTER";
$phase = "lan";
function onServerQueryStatus(%status, %message, %value)
{
   echo("status " @ %status @ "|" @ %message @ "|" @ %value);
   if (%status !$= "done")
      return;
   for (%i = 0; %i < getServerCount(); %i++)
   {
      setServerInfo(%i);
      echo("server " @ $ServerInfo::Name @ "|" @ $ServerInfo::Address @ "|" @ $ServerInfo::GameType @ "|" @
           $ServerInfo::MissionType @ "|" @ $ServerInfo::MissionName @ "|" @ $ServerInfo::PlayerCount @ "/" @
           $ServerInfo::MaxPlayers @ "|" @ $ServerInfo::BotCount @ "|" @ $ServerInfo::Info @ "|" @
           $ServerInfo::State @ "|" @ $ServerInfo::Dedicated @ $ServerInfo::Password @ $ServerInfo::Favorite);
   }
   if ($phase $= "lan")
   {
      $phase = "master";
      schedule(100, 0, queryMasterServer, 0, "Race", "Any", 0, 255, 16, 0, 0, 0, 0);
   }
   else
      schedule(100, 0, quit);
}
function onClearGameTypes() { echo("clear game types"); }
function onAddGameType(%name) { echo("game type " @ %name); }
function onAddMissionType(%name) { echo("mission type " @ %name); }
queryLanServers(PORT + 50, 0, "Any", "Any", 0, 255, 16, 0, 0, 0, 0);
schedule(40000, 0, quit);
)";

TEST(ServerQueryProcessTest, ClientBrowsesAServerThroughLanAndAFakeMaster)
{
   const char* data = std::getenv("ENGINE_TEST_DATA");
   if (!std::getenv("ENGINE_BINARY") || !data)
      GTEST_SKIP() << "ENGINE_BINARY or ENGINE_TEST_DATA is not set";
   char pattern[] = "/tmp/serverQueryXXXXXX";
   ASSERT_NE(mkdtemp(pattern), nullptr);
   fs::path dir = pattern;
   // Gives a port from 20000 to 59999 that depends on the process id, so parallel runs seldom
   // meet. Process id 2000 gives 58000 % 40000 + 20000 = 38000 for the server, 38001 for the
   // client and 38002 for the master. Even the highest, port + 50, stays within 16 bits.
   const U32 port = 20000 + (U32(getpid()) * 29) % 40000;
   const U32 masterPort = port + 2;
   const std::vector<std::pair<std::string, std::string>> ports = {{"MASTER", std::to_string(masterPort)},
                                                                    {"PORT", std::to_string(port)}};
   writeMainScript(dir / "server", std::string(ServerScript) + WriteReadyFile, ports);
   writeMainScript(dir / "client", ClientScript, ports);

   std::string probe = (fs::path(data).parent_path() / "game" / "net" / "queryProbe.py").string();
   S32 probePid = 0;
   ASSERT_TRUE(Host::spawnProcess("python3",
                                  {probe, std::to_string(port), std::to_string(masterPort), (dir / "probe.txt").string(),
                                   (dir / "probe.ready").string()},
                                  &probePid));
   // The server sends its first heartbeat while its script loads, and UDP does not repeat a lost
   // datagram, so the fake master has to be listening by then.
   ASSERT_TRUE(waitForFile(dir / "probe.ready"));
   pid_t server = startEngine((dir / "server").string(), {"main.cs"});
   // The client starts once the server listens.
   EXPECT_TRUE(waitForFile(dir / "server" / "state" / "ready.txt"));
   pid_t client = startEngine((dir / "client").string(), {"main.cs"});
   EXPECT_EQ(waitEngine(client), 0);
   // Starts at a failing value, so only an exit code really delivered by the wait can satisfy the
   // check for 0.
   S32 probeCode = -1;
   ASSERT_TRUE(Host::waitProcess(probePid, &probeCode));
   // Created only after both the client and the probe have ended, since both need the server's
   // answers until then.
   std::ofstream(dir / "server" / "stop") << "\n";
   EXPECT_EQ(waitEngine(server), 0);
   EXPECT_EQ(probeCode, 0);

   const std::string serverOut = readTextFile(dir / "server" / "stdout");
   const std::string clientOut = readTextFile(dir / "client" / "stdout");
   const std::string probeOut = readTextFile(dir / "probe.txt");

   // The text is compared as a whole, so a missing, extra or changed line fails. In the info
   // answer, 42 is the echoed key, and "1 1 8 2" is the status byte for dedicated without
   // password, one player, a maximum of eight and two bots. The ping answer shows the server's
   // name cut to 24 characters.
   const std::string expectedProbe =
      "flood of 50: 10 answered, 3 more a second later: 3 answered\n"
      "heartbeat of 6 bytes from the server, flags 0, low key 0\n"
      "info answer: 20 2 42 Race Laps oval.mis 1 1 8 2 Be nice All good\n"
      "list request for packet 255, Race/Any\n"
      "master info from a machine: no answer\n"
      "master info to the master: type 12 key 9 Race/Laps max 8\n"
      "ping answer: type 16 flags 2 key 1234abcd, VER1 12 12 1420 'Loopback test server wit'\n"
      "ping with flag bit 0: no answer\n";
   EXPECT_EQ(probeOut, expectedProbe);

   const std::string serverAddress = "IP:127.0.0.1:" + std::to_string(port);
   // Each line is searched for on its own, so their order is not checked. The final digits are
   // dedicated, password and favourite: 101 for the LAN query, which lists the server under its
   // favourite's name, and 100 for the master query, which shows the name the server sent. The
   // client shows the mission as "oval", although the probe received "oval.mis".
   for (const std::string& line : std::vector<std::string>{"status start|Querying LAN servers|0\n", "status done|One server found.|1\n",
         "server Favourite|" + serverAddress + "|Race|Laps|oval|1/8|2|Be nice|All good|101\n",
         "status start|Querying master server|0\n",
         "Received server list packet 1 of 1 from the master server (1 servers).\n",
         "clear game types\n", "game type Race\n", "game type Drift\n", "mission type Laps\n",
         "server Loopback test server wit|" + serverAddress + "|Race|Laps|oval|1/8|2|Be nice|All good|100\n"})
      EXPECT_NE(clientOut.find(line), std::string::npos) << line << clientOut;
   // Neither script contains this word, so finding it would mean that the client had printed text
   // it did not get from them.
   EXPECT_EQ(clientOut.find("Bogus"), std::string::npos) << clientOut;
   // Both queries end with the one server.
   size_t done = 0;
   for (size_t at = clientOut.find("status done|One server found.|1\n"); at != std::string::npos;
        at = clientOut.find("status done|One server found.|1\n", at + 1))
      done++;
   // One for the LAN query and one for the master query; the search above would be content with a
   // single match.
   EXPECT_EQ(done, 2u) << clientOut;

   EXPECT_NE(serverOut.find("Sending heartbeat to master server [IP:127.0.0.2:" + std::to_string(masterPort) + "]"),
             std::string::npos)
      << serverOut;
   // A master info request from an ordinary machine is logged even though the probe got no answer
   // to it.
   EXPECT_NE(serverOut.find("[a machine]."), std::string::npos) << serverOut;
   EXPECT_NE(serverOut.find("Received info request from IP:127.0.0.2:" + std::to_string(masterPort) +
                            " [a master server]."),
             std::string::npos)
      << serverOut;
   // With an error code given, a failed removal does not throw, so leftover files cannot fail the
   // test.
   std::error_code ignored;
   fs::remove_all(dir, ignored);
}

}  // namespace
