// How game connections end, between engines over loopback UDP, some through a lossy
// relay run by this test: the reason reaches the peer though its first notice is lost or
// an outage swallows every copy, a deleted client's slot is free at once, a reconnect
// waits for the closing connection it follows, and a quit says what it drops.
#include "game/net/netProcessSupport.h"
#include "game/net/udpRelay.h"
#include <gtest/gtest.h>
#include <csignal>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace netProcess;

/// Script lines that call %call(%arg) once the file %name exists in the engine's folder.
const char PollForFile[] = R"(
function whenFile(%name, %call, %arg)
{
   %file = new FileObject();
   %found = %file.openForRead(%name);
   %file.delete();
   if (%found)
      call(%call, %arg);
   else
      schedule(50, 0, whenFile, %name, %call, %arg);
}
)";

/// Engines of one test, each in a folder of a scratch directory; whatever still runs at
/// the end is killed.
class Engines
{
public:
   Engines()
   {
      char pattern[] = "/tmp/connectionEndXXXXXX";
      mDir = mkdtemp(pattern) ? pattern : "";
   }
   ~Engines()
   {
      for (auto& [name, pid] : mPids)
         if (pid > 0)
         {
            kill(pid, SIGKILL);
            waitEngine(pid);
         }
      std::error_code ignored;
      if (!mDir.empty())
         fs::remove_all(mDir, ignored);
   }
   /// Starts an engine named name on script, with each replacement made in it.
   void start(const std::string& name, const std::string& script,
              const std::vector<std::pair<std::string, std::string>>& replacements)
   {
      writeMainScript(mDir / name, script, replacements);
      mPids[name] = startEngine((mDir / name).string(), {"main.cs"});
   }
   /// Starts the engine "server" on script (with PollForFile) on port; false when it
   /// does not say "server ready".
   bool startServer(const char* script, U32 port)
   {
      start("server", std::string(script) + PollForFile, {{"PORT", std::to_string(port)}});
      return waitFor("server", "server ready");
   }
   std::string out(const std::string& name) const { return readTextFile(mDir / name / "stdout"); }
   /// Waits until the output of name holds text; false after 30 seconds.
   bool waitFor(const std::string& name, const std::string& text) const
   {
      for (int waited = 0; waited < 30000; waited += 20)
      {
         if (out(name).find(text) != std::string::npos)
            return true;
         usleep(20000);
      }
      return false;
   }
   /// Makes the file a script of name polls for.
   void touch(const std::string& name, const std::string& file) const { std::ofstream(mDir / name / file) << "go\n"; }
   /// Waits for name to end; its exit code.
   int wait(const std::string& name)
   {
      int code = waitEngine(mPids[name]);
      mPids[name] = -1;
      return code;
   }

private:
   fs::path mDir;
   std::map<std::string, pid_t> mPids;
};

/// Each test runs engine processes: none runs without ENGINE_BINARY.
class ConnectionEndProcessTest : public testing::Test
{
protected:
   void SetUp() override
   {
      if (!std::getenv("ENGINE_BINARY"))
         GTEST_SKIP() << "ENGINE_BINARY is not set";
   }
};

// ---- The reason arrives -----------------------------------------------------------------

// Each client names how its connection ends; the server ends it so or waits for it.
const char EndServerScript[] = R"(
function onExit() {}
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(PORT);
allowConnections(true);
function GameConnection::onConnect(%client, %mode)
{
   %client.mode = %mode;
   echo("join " @ %mode);
   if (%mode $= "kick")
      %client.schedule(300, delete, "Kicked");
   else if (%mode $= "serverQuit")
      schedule(300, 0, quit);
   else if (%mode $= "outageKick")
      whenFile("kick", kick, %client);
}
function kick(%client)
{
   %client.delete("Kicked");
   echo("kicked");
}
function GameConnection::onDrop(%client, %reason)
{
   echo("drop " @ %client.mode @ " [" @ %reason @ "]");
   // Long enough to repeat its own notice, and to answer the client after an outage.
   schedule(%client.mode $= "outageKick" ? 20000 : 4000, 0, quit);
}
schedule(40000, 0, quit);
echo("server ready");
)";

const char EndClientScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
function GameConnection::onConnectionAccepted(%server)
{
   echo("accepted");
   if ("MODE" $= "leave")
   {
      %server.schedule(300, delete, "Leaving");
      schedule(4000, 0, quit);
   }
   else if ("MODE" $= "quit")
      schedule(300, 0, quit);
}
function GameConnection::onConnectionDropped(%server, %reason)
{
   echo("dropped [" @ %reason @ "]");
   schedule(100, 0, quit);
}
function GameConnection::onConnectionTimedOut(%server) { echo("timed out"); quit(); }
function GameConnection::onConnectRequestTimedOut(%server) { echo("no answer"); quit(); }
%c = new GameConnection();
%c.setConnectArgs("MODE");
%c.connect("127.0.0.1:RELAY");
schedule(30000, 0, quit);
)";

// The first notice of each end is lost on the way: the repeated one brings the reason,
// whichever side ends the connection and however (a kick, a delete, a quit of either
// side); kicks and deletes also on a link that then loses a fifth of everything.
TEST_F(ConnectionEndProcessTest, TheReasonArrivesThoughTheFirstNoticeIsLost)
{
   const struct
   {
      const char* mode;
      bool fromServer;
      const char* clientLine;
      const char* serverLine;  // null: none (the server quit)
   } cases[] = {
      {"kick", true, "dropped [Kicked]", "drop kick [Kicked]"},
      {"serverQuit", true, "dropped [Server quit]", nullptr},
      {"leave", false, "accepted", "drop leave [Leaving]"},
      {"quit", false, "accepted", "drop quit [Quit]"},
   };
   U32 index = 0;
   for (double loss : {0.0, 0.2})
      for (const auto& end : cases)
      {
         // A quitting engine cannot wait for an answer: it sends its notice a few times.
         if (loss > 0 && std::string(end.mode).find("uit") != std::string::npos)
            continue;
         SCOPED_TRACE(std::string(end.mode) + (loss > 0 ? " with loss" : ""));
         const U32 port = testPort(73, 37 + index++);
         Engines engines;
         ASSERT_TRUE(engines.startServer(EndServerScript, port));
         UdpRelay relay(U16(port), 0.0, 0, 7 + index);
         relay.dropNext(UdpRelay::Disconnect, end.fromServer, 1);
         engines.start("client", EndClientScript, {{"MODE", end.mode}, {"RELAY", std::to_string(relay.port())}});
         // The loss starts once the client is in (the handshake's own retries are slow).
         ASSERT_TRUE(engines.waitFor("client", "accepted"));
         relay.setLoss(loss);
         EXPECT_EQ(engines.wait("client"), 0);
         EXPECT_EQ(engines.wait("server"), 0);
         const std::string clientOut = engines.out("client");
         const std::string serverOut = engines.out("server");
         expectLinesInOrder(clientOut, {end.clientLine});
         std::vector<std::string> serverLines = {std::string("join ") + end.mode};
         if (end.serverLine)
            serverLines.push_back(end.serverLine);
         expectLinesInOrder(serverOut, serverLines);
         EXPECT_EQ(clientOut.find("timed out"), std::string::npos) << clientOut;
         EXPECT_EQ(countOf(serverOut, "drop "), end.serverLine ? 1u : 0u) << serverOut;
         EXPECT_GE(relay.seen(UdpRelay::Disconnect, end.fromServer), 2u);
      }
}

// A kick during an outage: every copy of the notice is lost, and the client's next
// packets after the outage are answered with the reason.
TEST_F(ConnectionEndProcessTest, AClientKickedDuringAnOutageHearsTheReasonAfterIt)
{
   const U32 port = testPort(79, 41);
   Engines engines;
   ASSERT_TRUE(engines.startServer(EndServerScript, port));
   UdpRelay relay{U16(port)};
   engines.start("client", EndClientScript, {{"MODE", "outageKick"}, {"RELAY", std::to_string(relay.port())}});
   ASSERT_TRUE(engines.waitFor("client", "accepted"));
   relay.setOutage(true);
   engines.touch("server", "kick");
   ASSERT_TRUE(engines.waitFor("server", "kicked"));
   // Longer than the server repeats its notice.
   sleep(4);
   relay.setOutage(false);
   EXPECT_EQ(engines.wait("client"), 0);
   EXPECT_EQ(engines.wait("server"), 0);
   expectLinesInOrder(engines.out("client"), {"accepted", "dropped [Kicked]"});
   expectLinesInOrder(engines.out("server"), {"join outageKick", "drop outageKick [Kicked]"});
}

// ---- A closing connection holds no slot ------------------------------------------------------

// A server with one slot deletes its client A while A does not answer (an outage); the
// closing connection still owes A three commands, yet client B joins at once.
const char SlotServerScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
$pref::Net::MaxConnections = 1;
setNetPort(PORT);
allowConnections(true);
function GameConnection::onConnect(%client, %name)
{
   %client.name = %name;
   echo("join " @ %name);
   if (%name $= "A")
      whenFile("go", kick, %client);
}
function kick(%client)
{
   for (%i = 0; %i < 3; %i++)
      commandToClient(%client, 'Msg', %i);
   %client.delete("Bye");
   echo("deleted A, isObject " @ isObject(%client));
}
function GameConnection::onDrop(%client, %reason)
{
   echo("drop " @ %client.name @ " [" @ %reason @ "]");
   if (%client.name $= "B")
      schedule(8000, 0, quit);
}
schedule(40000, 0, quit);
echo("server ready");
)";

const char SlotClientScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
function GameConnection::onConnectionAccepted(%server)
{
   echo("accepted");
   if ("NAME" $= "B")
   {
      %server.delete("Done");
      schedule(1000, 0, quit);
   }
}
function GameConnection::onConnectRequestRejected(%server, %reason) { echo("rejected [" @ %reason @ "]"); quit(); }
function GameConnection::onConnectionDropped(%server, %reason)
{
   echo("dropped [" @ %reason @ "]");
   schedule(100, 0, quit);
}
function clientCmdMsg(%i) { echo("msg " @ %i); }
%c = new GameConnection();
%c.setConnectArgs("NAME");
%c.connect("127.0.0.1:TO");
schedule(30000, 0, quit);
)";

TEST_F(ConnectionEndProcessTest, AClosingConnectionHoldsNoSlot)
{
   const U32 port = testPort(83, 43);
   Engines engines;
   ASSERT_TRUE(engines.startServer(SlotServerScript, port));
   UdpRelay relay{U16(port)};
   engines.start("a", SlotClientScript, {{"NAME", "A"}, {"TO", std::to_string(relay.port())}});
   ASSERT_TRUE(engines.waitFor("a", "accepted"));
   relay.setOutage(true);
   engines.touch("server", "go");
   ASSERT_TRUE(engines.waitFor("server", "deleted A, isObject 0"));
   engines.start("b", SlotClientScript, {{"NAME", "B"}, {"TO", std::to_string(port)}});
   EXPECT_EQ(engines.wait("b"), 0);
   relay.setOutage(false);
   EXPECT_EQ(engines.wait("a"), 0);
   EXPECT_EQ(engines.wait("server"), 0);
   expectLinesInOrder(engines.out("b"), {"accepted"});
   expectLinesInOrder(engines.out("server"), {"join A", "drop A [Bye]", "join B", "drop B [Done]"});
   // A hears why, whether its commands came before or the closing gave up on them.
   expectLinesInOrder(engines.out("a"), {"accepted", "dropped [Bye]"});
}

// ---- A reconnect waits for the closing connection ---------------------------------------------

// A client queues 300 commands, deletes its connection and connects again at once, four
// times: every command of every cycle arrives, in order, before its reason.
const char ReconnectServerScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(PORT);
allowConnections(true);
function serverCmdUp(%client, %i, %text)
{
   if (%i == %client.up + 0)
      %client.up++;
}
function GameConnection::onDrop(%client, %reason)
{
   echo((%client.up + 0) @ " in order before [" @ %reason @ "]");
   if (%reason $= "Cycle 4")
      schedule(200, 0, quit);
}
schedule(60000, 0, quit);
echo("server ready");
)";

const char ReconnectClientScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
function GameConnection::onConnectionAccepted(%server)
{
   $cycle++;
   for (%i = 0; %i < 300; %i++)
      commandToServer('Up', %i, %i @ " forty bytes or so of text, no two alike");
   %server.delete("Cycle " @ $cycle);
   if ($cycle < 4)
      join();
   else
      schedule(8000, 0, quit);
}
function GameConnection::onConnectRequestRejected(%server, %reason) { echo("refused [" @ %reason @ "]"); }
function GameConnection::onConnectionDropped(%server, %reason) { echo("dropped [" @ %reason @ "]"); }
function join()
{
   %c = new GameConnection();
   %c.connect("127.0.0.1:PORT");
}
join();
schedule(60000, 0, quit);
)";

TEST_F(ConnectionEndProcessTest, AReconnectAtOnceWaitsUntilTheClosingConnectionDelivered)
{
   std::string serverOut, clientOut;
   runServerAndClient(ReconnectServerScript, ReconnectClientScript, testPort(89, 47), serverOut, clientOut);
   expectLinesInOrder(serverOut, {"300 in order before [Cycle 1]", "300 in order before [Cycle 2]",
                                  "300 in order before [Cycle 3]", "300 in order before [Cycle 4]"});
   EXPECT_EQ(countOf(serverOut, " in order before "), 4u) << serverOut;
   EXPECT_EQ(clientOut.find("refused"), std::string::npos) << clientOut;
   EXPECT_EQ(clientOut.find("dropped"), std::string::npos) << clientOut;
   EXPECT_EQ(clientOut.find("has not acknowledged"), std::string::npos) << clientOut;
}

// ---- A quit says what it drops ---------------------------------------------------------------

// A client that quits with commands queued sends what the window holds, and names the
// count of the rest; the server gets the others and the reason "Quit".
const char QuitServerScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(PORT);
allowConnections(true);
function serverCmdUp(%client, %i)
{
   if (%i == %client.up + 0)
      %client.up++;
}
function GameConnection::onDrop(%client, %reason)
{
   echo("got " @ (%client.up + 0) @ " [" @ %reason @ "]");
   schedule(200, 0, quit);
}
schedule(30000, 0, quit);
)";

const char QuitClientScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
function GameConnection::onConnectionAccepted(%server)
{
   for (%i = 0; %i < 2000; %i++)
      commandToServer('Up', %i);
   quit();
}
%c = new GameConnection();
%c.connect("127.0.0.1:PORT");
schedule(30000, 0, quit);
)";

TEST_F(ConnectionEndProcessTest, AQuitWithCommandsQueuedSaysHowManyItDrops)
{
   std::string serverOut, clientOut;
   runServerAndClient(QuitServerScript, QuitClientScript, testPort(97, 53), serverOut, clientOut);
   const std::string warning = "the game quit with ";
   const size_t at = clientOut.find(warning);
   ASSERT_NE(at, std::string::npos) << clientOut;
   const int dropped = std::atoi(clientOut.c_str() + at + warning.size());
   EXPECT_NE(clientOut.find(" events not yet sent; they are dropped."), std::string::npos) << clientOut;
   const size_t got = serverOut.find("got ");
   ASSERT_NE(got, std::string::npos) << serverOut;
   const int received = std::atoi(serverOut.c_str() + got + 4);
   EXPECT_GT(dropped, 0);
   EXPECT_GT(received, 0);
   EXPECT_EQ(received + dropped, 2000) << serverOut << clientOut;
   expectLinesInOrder(serverOut, {"got " + std::to_string(received) + " [Quit]"});
}

}  // namespace
