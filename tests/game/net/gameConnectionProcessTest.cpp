// Two engines on scripts over loopback UDP with simulated loss: a game connection,
// remote commands both ways, ghosting, and a server-side delete with a reason.
#include "game/net/netProcessSupport.h"
#include "game/net/udpRelay.h"
#include "host/hostSockets.h"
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

using namespace netProcess;

const char ServerScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(PORT);
allowConnections(true);
new SimpleNetObject();
function GameConnection::onConnectRequest(%this, %address, %name) { echo("onConnectRequest " @ %name); return ""; }
function GameConnection::onConnect(%this, %name)
{
   echo("onConnect " @ %name);
   %this.setSimulatedNetParams(0.2, 30);
   %this.activateGhosting();
}
function GameConnection::onGhostAlwaysObjectsReceived(%this) { echo("ghost always objects received"); }
function serverCmdHello(%client, %a, %b)
{
   echo("serverCmdHello " @ %a @ " " @ %b);
   commandToClient(%client, 'Welcome', 'Hi %1', "there", 42);
}
function serverCmdBye(%client) { %client.delete("Kicked by server"); }
function GameConnection::onDrop(%this, %reason)
{
   echo("onDrop " @ %reason);
   schedule(500, 0, quit);
}
schedule(40000, 0, quit);
)";

const char ClientScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(PORT + 1);
function GameConnection::onConnectionAccepted(%this)
{
   echo("onConnectionAccepted");
   %this.setSimulatedNetParams(0.2, 30);
   commandToServer('Hello', "from", "client");
}
function clientCmdWelcome(%a, %b, %c)
{
   echo("clientCmdWelcome " @ detag(%a) @ " " @ %b @ " " @ %c);
   schedule(3000, 0, commandToServer, 'Bye');
}
function GameConnection::onConnectionDropped(%this, %reason)
{
   echo("onConnectionDropped " @ %reason);
   schedule(200, 0, quit);
}
%c = new GameConnection();
%c.setConnectArgs("Player");
%c.connect("IP:127.0.0.1:" @ PORT);
schedule(40000, 0, quit);
)";


TEST(GameConnectionProcessTest, TwoEnginesConnectCommandAndDisconnectWithAReason)
{
   if (!std::getenv("ENGINE_BINARY"))
      GTEST_SKIP() << "ENGINE_BINARY is not set";
   std::string serverOut, clientOut;
   runServerAndClient(ServerScript, ClientScript, testPort(17), serverOut, clientOut);

   for (const char* line : {"onConnectRequest Player\n", "onConnect Player\n", "serverCmdHello from client\n",
                            "Ghost Always objects received.\n", "onDrop Kicked by server\n"})
      EXPECT_NE(serverOut.find(line), std::string::npos) << line << serverOut;
   for (const char* line : {"onConnectionAccepted\n", "Got message: Hello World!\n", "clientCmdWelcome Hi there there 42\n",
                            "onConnectionDropped Kicked by server\n"})
      EXPECT_NE(clientOut.find(line), std::string::npos) << line << clientOut;
}

// The server changes its ghosted object twice after the client has it; each change
// reaches the client as an update.
const char GhostServerScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(PORT);
allowConnections(true);
$obj = new SimpleNetObject();
function GameConnection::onConnect(%this, %name) { %this.activateGhosting(); }
function GameConnection::onGhostAlwaysObjectsReceived(%this)
{
   echo("ghosted");
   schedule(300, 0, eval, "$obj.setMessage(\"first change\");");
   schedule(900, 0, eval, "$obj.setMessage(\"second change\");");
   schedule(1500, 0, eval, "ClientGroup.getObject(0).delete(\"done\");");
}
function GameConnection::onDrop(%this, %reason) { schedule(300, 0, quit); }
schedule(30000, 0, quit);
)";

const char GhostClientScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(PORT + 1);
function GameConnection::onConnectionDropped(%this, %reason)
{
   echo("dropped " @ %reason);
   schedule(100, 0, quit);
}
%c = new GameConnection();
%c.connect("IP:127.0.0.1:" @ PORT);
schedule(30000, 0, quit);
)";

TEST(GameConnectionProcessTest, ChangesAfterGhostingReachTheClient)
{
   if (!std::getenv("ENGINE_BINARY"))
      GTEST_SKIP() << "ENGINE_BINARY is not set";
   std::string serverOut, clientOut;
   runServerAndClient(GhostServerScript, GhostClientScript, testPort(31, 7), serverOut,
                      clientOut);

   EXPECT_NE(serverOut.find("ghosted\n"), std::string::npos) << serverOut;
   const size_t created = clientOut.find("Got message: Hello World!\n");
   const size_t first = clientOut.find("Got message: first change\n");
   const size_t second = clientOut.find("Got message: second change\n");
   const size_t dropped = clientOut.find("dropped done\n");
   ASSERT_NE(created, std::string::npos) << clientOut;
   ASSERT_NE(first, std::string::npos) << clientOut;
   ASSERT_NE(second, std::string::npos) << clientOut;
   ASSERT_NE(dropped, std::string::npos) << clientOut;
   EXPECT_LT(created, first);
   EXPECT_LT(first, second);
   EXPECT_LT(second, dropped);
}


// The server's failed port changes (a port out of range, a port another socket holds,
// a text that is no number) keep the port it has, and asking for the port it has
// succeeds; a client that never opened a port connects all the same, on a port it names.
const char PortServerScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(PORT);
echo("port 70000: " @ setNetPort(70000));
echo("busy port: " @ setNetPort(BUSY));
echo("same port: " @ setNetPort(PORT));
echo("no text: " @ setNetPort(""));
echo("letters: " @ setNetPort("abc"));
allowConnections(true);
function GameConnection::onConnect(%this) { echo("client joined"); }
function GameConnection::onDrop(%this, %reason) { echo("dropped " @ %reason); schedule(200, 0, quit); }
schedule(30000, 0, quit);
)";

const char PortClientScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
function GameConnection::onConnectionAccepted(%this)
{
   echo("accepted");
   %this.delete("done");
   schedule(200, 0, quit);
}
function GameConnection::onConnectRequestTimedOut(%this) { echo("timed out"); quit(); }
%c = new GameConnection();
echo("connect answers " @ %c.connect("127.0.0.1:" @ PORT));
schedule(30000, 0, quit);
)";

TEST(GameConnectionProcessTest, AClientWithoutAPortConnectsAndAFailedPortChangeKeepsThePort)
{
   if (!std::getenv("ENGINE_BINARY"))
      GTEST_SKIP() << "ENGINE_BINARY is not set";
   const U32 port = testPort(37, 11);
   // Another socket holds the port the server then asks for.
   Host::SocketHandle holder = Host::socketOpenDatagram();
   Host::SocketAddress held;
   held.ip[0] = 127;
   held.ip[3] = 1;
   ASSERT_EQ(Host::socketBind(holder, held), Host::SocketResult::Ok);
   ASSERT_EQ(Host::socketLocalAddress(holder, &held), Host::SocketResult::Ok);
   std::string serverOut, clientOut;
   runServerAndClient(PortServerScript, PortClientScript, port, serverOut, clientOut,
                      {{"BUSY", std::to_string(held.port)}});
   Host::socketClose(holder);

   const std::string busy = std::to_string(held.port);
   expectLinesInOrder(serverOut, {"UDP initialized on port " + std::to_string(port),
                                  "Unable to initialize UDP on port 70000 - error 5: the port must be 0 (any free "
                                  "port) to 65535.",
                                  "UDP stays on port " + std::to_string(port) + ".", "port 70000: 0",
                                  "Unable to initialize UDP on port " + busy + " - error 5: Address already in use.",
                                  "UDP stays on port " + std::to_string(port) + ".", "busy port: 0", "same port: 1",
                                  "setNetPort: \"\" is not a port number; the UDP port is unchanged.", "no text: 0",
                                  "setNetPort: \"abc\" is not a port number; the UDP port is unchanged.", "letters: 0",
                                  "client joined", "dropped done"});
   EXPECT_EQ(countOf(serverOut, "UDP initialized on port"), 1u) << serverOut;
   expectLinesInOrder(clientOut, {"Sending Connect challenge Request", "connect answers 1", "accepted"});
   // The port the client took is named.
   const size_t initialized = clientOut.find("UDP initialized on port ");
   ASSERT_NE(initialized, std::string::npos) << clientOut;
   EXPECT_GT(std::atoi(clientOut.c_str() + initialized + 24), 0) << clientOut;
}

// A command sent just before the connection is deleted still arrives, both ways;
// commands with no connection warn; KNetSetLogging(false) silences the network notes.
const char FlushServerScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(PORT);
allowConnections(true);
commandToClient(999999, 'Lost');
function serverCmdHello(%client)
{
   commandToClient(%client, 'Bye', "sent before the delete");
   %client.delete("server ends it");
}
function serverCmdLast(%client, %text) { echo("serverCmdLast " @ %text); }
function GameConnection::onDrop(%this, %reason)
{
   echo("onDrop " @ %reason);
   if (%reason $= "client ends it")
      schedule(200, 0, quit);
}
schedule(30000, 0, quit);
)";

const char FlushClientScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
commandToServer('Early');
function GameConnection::onConnectionAccepted(%this)
{
   %this.setSimulatedNetParams(0.2, 0);
   $round++;
   if ($round == 1)
      commandToServer('Hello');
   else
   {
      commandToServer('Last', "sent before the delete");
      %this.delete("client ends it");
      schedule(500, 0, quit);
   }
}
function clientCmdBye(%text) { echo("clientCmdBye " @ %text); }
function GameConnection::onConnectionDropped(%this, %reason)
{
   echo("dropped: " @ %reason);
   KNetSetLogging(false);
   schedule(100, 0, join);
}
function join()
{
   %c = new GameConnection();
   %c.connect("127.0.0.1:" @ PORT);
}
join();
schedule(30000, 0, quit);
)";

TEST(GameConnectionProcessTest, CommandsSentBeforeADeleteArriveAndCommandsWithoutAConnectionWarn)
{
   if (!std::getenv("ENGINE_BINARY"))
      GTEST_SKIP() << "ENGINE_BINARY is not set";
   std::string serverOut, clientOut;
   runServerAndClient(FlushServerScript, FlushClientScript, testPort(41, 3), serverOut,
                      clientOut);

   expectLinesInOrder(serverOut, {"commandToClient: '999999' is not a connection; 'Lost' was not sent.",
                                  "onDrop server ends it", "serverCmdLast sent before the delete",
                                  "onDrop client ends it"});
   expectLinesInOrder(clientOut, {"commandToServer: no connection to a server; 'Early' was not sent.",
                                  "clientCmdBye sent before the delete", "dropped: server ends it"});
   // The second connection's handshake and status lines are silenced.
   EXPECT_EQ(countOf(clientOut, "Adding a pending connection"), 1u) << clientOut;
   EXPECT_EQ(countOf(clientOut, "Connection established"), 1u) << clientOut;
   EXPECT_EQ(countOf(clientOut, "Connection with server lost."), 1u) << clientOut;
}

// connect on a connection that is connected answers false and leaves it working; a
// second connection from the same engine to that server is refused with a reason.
const char TwiceServerScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(PORT);
allowConnections(true);
function GameConnection::onConnect(%this) { echo("join"); }
function serverCmdPing(%client) { commandToClient(%client, 'Pong'); }
function GameConnection::onDrop(%this, %reason) { echo("drop " @ %reason); schedule(200, 0, quit); }
schedule(30000, 0, quit);
)";

const char TwiceClientScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
function GameConnection::onConnectionAccepted(%this)
{
   echo("connect again answers " @ %this.connect("127.0.0.1:" @ PORT));
   %second = new GameConnection();
   echo("a second connection answers " @ %second.connect("127.0.0.1:" @ PORT));
}
function GameConnection::onConnectRequestRejected(%this, %reason)
{
   echo("second refused: " @ %reason);
   commandToServer('Ping');
}
function clientCmdPong()
{
   echo("pong");
   ServerConnection.delete("done");
   schedule(200, 0, quit);
}
new GameConnection(ServerConnection);
ServerConnection.connect("127.0.0.1:" @ PORT);
schedule(30000, 0, quit);
)";

TEST(GameConnectionProcessTest, ASecondConnectOrConnectionToTheSameServerIsRefusedAndTheFirstGoesOn)
{
   if (!std::getenv("ENGINE_BINARY"))
      GTEST_SKIP() << "ENGINE_BINARY is not set";
   const U32 port = testPort(47, 13);
   std::string serverOut, clientOut;
   runServerAndClient(TwiceServerScript, TwiceClientScript, port, serverOut, clientOut);

   expectLinesInOrder(clientOut, {"connect again answers 0",
                                  "NetConnection::connect: this engine is already connected to 127.0.0.1:" +
                                     std::to_string(port) + ".",
                                  "a second connection answers 0", "second refused: Already connected to that server",
                                  "pong"});
   EXPECT_NE(clientOut.find("is already connecting or connected; it goes on as it was."), std::string::npos)
      << clientOut;
   EXPECT_EQ(countOf(serverOut, "join\n"), 1u) << serverOut;
   expectLinesInOrder(serverOut, {"join", "drop done"});
}

// Every command queued before a delete arrives before the reason, however many packets
// it takes and though a fifth of them are lost: the server's 200 to the client (which
// answers each), then the client's 200 to the server.
const char FloodServerScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(PORT);
allowConnections(true);
function GameConnection::onConnect(%this) { %this.setSimulatedNetParams(0.2, 0); }
function serverCmdDown(%client, %count)
{
   for (%i = 0; %i < %count; %i++)
      commandToClient(%client, 'Down', %i, %i @ " forty bytes or so of text, no two alike");
   %client.delete("Done");
}
function serverCmdThanks(%client) {}
function serverCmdUp(%client, %i, %text)
{
   if (%i == %client.up + 0)
      %client.up++;
}
function GameConnection::onDrop(%this, %reason)
{
   echo("server: " @ (%this.up + 0) @ " in order before [" @ %reason @ "]");
   if (%reason $= "Bye")
      schedule(200, 0, quit);
}
schedule(30000, 0, quit);
)";

const char FloodClientScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
function GameConnection::onConnectionAccepted(%this)
{
   %this.setSimulatedNetParams(0.2, 0);
   $round++;
   if ($round == 1)
   {
      commandToServer('Down', 200);
      return;
   }
   for (%i = 0; %i < 200; %i++)
      commandToServer('Up', %i, %i @ " forty bytes or so of text, no two alike");
   %this.delete("Bye");
   schedule(3000, 0, quit);
}
function clientCmdDown(%i, %text)
{
   if (%i == $down + 0)
      $down++;
   commandToServer('Thanks');
}
function GameConnection::onConnectionDropped(%this, %reason)
{
   echo("client: " @ ($down + 0) @ " in order before [" @ %reason @ "]");
   schedule(100, 0, join);
}
function join()
{
   %c = new GameConnection();
   %c.connect("127.0.0.1:" @ PORT);
}
join();
schedule(30000, 0, quit);
)";

TEST(GameConnectionProcessTest, EveryCommandQueuedBeforeADeleteArrivesBeforeTheReasonBothWays)
{
   if (!std::getenv("ENGINE_BINARY"))
      GTEST_SKIP() << "ENGINE_BINARY is not set";
   std::string serverOut, clientOut;
   runServerAndClient(FloodServerScript, FloodClientScript, testPort(53, 17), serverOut,
                      clientOut);

   expectLinesInOrder(clientOut, {"client: 200 in order before [Done]"});
   expectLinesInOrder(serverOut, {"server: 0 in order before [Done]", "server: 200 in order before [Bye]"});
   // The client's own commands still unacknowledged when the server's reason came are
   // not waited for: the server has gone.
   EXPECT_EQ(clientOut.find("has not acknowledged"), std::string::npos) << clientOut;
   EXPECT_EQ(serverOut.find("has not acknowledged"), std::string::npos) << serverOut;
}

// A server that refuses or deletes a joining client tells it the reason at once, and
// runs onDrop only for clients that joined (onConnect ran and kept them), never after
// onExit; a client's own connection that could not start runs no onDrop either. A
// server that quits tells its clients so.
const char JoinServerScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(PORT);
allowConnections(true);
function onExit() { echo("onExit"); }
function GameConnection::onConnectRequest(%this, %address, %mode)
{
   if (%mode $= "refuse")
      return "Go away";
   if (%mode $= "request")
   {
      %this.delete("Kicked in request");
      return "";
   }
   if (%mode $= "both")
   {
      %this.delete("Kicked");
      return "Kicked";
   }
   return "";
}
function GameConnection::onConnect(%this, %mode)
{
   echo("join " @ %mode);
   %this.mode = %mode;
   if (%mode $= "kick")
      %this.delete("Kicked on join");
   else
      schedule(300, 0, quit);
}
function GameConnection::onDrop(%this, %reason) { echo("drop " @ %this.mode @ " [" @ %reason @ "]"); }
schedule(30000, 0, quit);
)";

const char JoinClientScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
$modes = "refuse request both kick stay";
function GameConnection::onDrop(%this, %reason) { echo("client onDrop ran"); }
function GameConnection::onConnectRequestRejected(%this, %reason)
{
   echo(%this.mode @ ": refused [" @ %reason @ "]");
   schedule(10, 0, next);
}
function GameConnection::onConnectionDropped(%this, %reason)
{
   echo(%this.mode @ ": dropped [" @ %reason @ "]");
   schedule(100, 0, quit);
}
function next()
{
   %c = new GameConnection();
   %c.mode = getWord($modes, $next);
   $next++;
   %c.setConnectArgs(%c.mode);
   %c.connect("127.0.0.1:" @ PORT);
}
%bad = new GameConnection();
%bad.mode = "bad address";
%bad.connect("IP:999.1.1.1:5");
schedule(30000, 0, quit);
)";

TEST(GameConnectionProcessTest, ARefusedOrDeletedJoinerHearsTheReasonAndOnlyJoinedClientsDrop)
{
   if (!std::getenv("ENGINE_BINARY"))
      GTEST_SKIP() << "ENGINE_BINARY is not set";
   std::string serverOut, clientOut;
   runServerAndClient(JoinServerScript, JoinClientScript, testPort(59, 19), serverOut,
                      clientOut);

   expectLinesInOrder(clientOut, {"bad address: refused [Invalid address]", "refuse: refused [Go away]",
                                  "request: refused [Kicked in request]", "both: refused [Kicked]",
                                  "kick: refused [Kicked on join]", "stay: dropped [Server quit]"});
   EXPECT_EQ(clientOut.find("client onDrop ran"), std::string::npos) << clientOut;
   // A client deleted by its own onConnect was refused: it never joined, so no onDrop.
   expectLinesInOrder(serverOut, {"join kick", "join stay", "onExit"});
   EXPECT_EQ(countOf(serverOut, "join "), 2u) << serverOut;
   EXPECT_EQ(countOf(serverOut, "drop "), 0u) << serverOut;
}

// A server that sends faster than the client's rate lets it warns once, naming the
// connection; what is queued when it deletes the client still arrives.
const char BacklogServerScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(PORT);
allowConnections(true);
function GameConnection::onConnect(%this)
{
   for (%i = 0; %i < 200; %i++)
      commandToClient(%this, 'Tick', %i, %i @ " forty bytes or so of text, no two alike");
   %this.schedule(4500, delete, "Done");
}
function GameConnection::onDrop(%this, %reason) { schedule(200, 0, quit); }
schedule(30000, 0, quit);
)";

const char BacklogClientScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
$pref::Net::PacketRateToClient = 1;
function clientCmdTick(%i, %text)
{
   if (%i == $ticks + 0)
      $ticks++;
}
function GameConnection::onConnectionDropped(%this, %reason)
{
   echo("client: " @ ($ticks + 0) @ " in order before [" @ %reason @ "]");
   schedule(100, 0, quit);
}
%c = new GameConnection();
%c.connect("127.0.0.1:" @ PORT);
schedule(30000, 0, quit);
)";

TEST(GameConnectionProcessTest, ASenderThatFallsBehindWarnsOnce)
{
   if (!std::getenv("ENGINE_BINARY"))
      GTEST_SKIP() << "ENGINE_BINARY is not set";
   std::string serverOut, clientOut;
   runServerAndClient(BacklogServerScript, BacklogClientScript, testPort(61, 23),
                      serverOut, clientOut);

   EXPECT_EQ(countOf(serverOut, "falls behind: its events wait more than 3000 ms to be sent."), 1u) << serverOut;
   EXPECT_NE(serverOut.find("to IP:127.0.0.1:"), std::string::npos) << serverOut;
   expectLinesInOrder(clientOut, {"client: 200 in order before [Done]"});
}


// The guide's network example, word for word: a server and a client engine.
TEST(GameConnectionProcessTest, TheGuideExampleRunsAsServerAndClient)
{
   if (!canRunGuideExamples())
      GTEST_SKIP() << "ENGINE_BINARY or ENGINE_TEST_DATA is not set";
   const std::string port = std::to_string(testPort(43, 5));
   std::string serverOut, clientOut;
   runGuideExample("guideNetwork.cs", "", "", port, serverOut, clientOut);

   expectLinesInOrder(serverOut, {"Server waits on port " + port + ".", "Alice joined.", "Alice left with 12 points."});
   EXPECT_EQ(serverOut.find("Unable to find function"), std::string::npos) << serverOut;
   expectLinesInOrder(clientOut, {"Found Guide Server at IP:127.0.0.1:" + port + ".", "Connected.", "Welcome, Alice!",
                                  "Score: 2", "Score: 6", "Score: 12"});
}

// The guide's example with a server that is full: its onConnect deletes the joiner,
// which is refused on both sides (no onDrop, so the server does not count a player
// who left).
TEST(GameConnectionProcessTest, TheGuideServerRefusesAClientDeletedInOnConnect)
{
   if (!canRunGuideExamples())
      GTEST_SKIP() << "ENGINE_BINARY or ENGINE_TEST_DATA is not set";
   const std::string port = std::to_string(testPort(101, 59));
   const std::string fullServer =
      "\nfunction GameConnection::onConnect(%client, %name)\n{\n   %client.delete(\"Full\");\n"
      "   schedule(1000, 0, quit);\n}\n";
   std::string serverOut, clientOut;
   runGuideExample("guideNetwork.cs", fullServer, "", port, serverOut, clientOut);

   expectLinesInOrder(clientOut, {"Found Guide Server at IP:127.0.0.1:" + port + ".", "Refused: Full"});
   EXPECT_EQ(clientOut.find("Connected."), std::string::npos) << clientOut;
   EXPECT_EQ(serverOut.find(" left with "), std::string::npos) << serverOut;
}

// The guide's client with no server running: its favourite never answers, so no server
// is found.
TEST(GameConnectionProcessTest, TheGuideClientFindsNoServerWhenNoneRuns)
{
   if (!canRunGuideExamples())
      GTEST_SKIP() << "ENGINE_BINARY or ENGINE_TEST_DATA is not set";
   const std::string port = std::to_string(testPort(67, 29));
   std::string serverOut, clientOut;
   runGuideExample("guideNetwork.cs", "", "", port, serverOut, clientOut, false);

   expectLinesInOrder(clientOut, {"No server found."});
   EXPECT_EQ(clientOut.find("Found "), std::string::npos) << clientOut;
}

// The guide's heartbeat example: whichever side stops beating (made so by the tail
// appended to it), the other side's watchdog ends the connection, and both hear why.
TEST(GameConnectionProcessTest, TheGuideHeartbeatNoticesASilentSideEitherWay)
{
   if (!canRunGuideExamples())
      GTEST_SKIP() << "ENGINE_BINARY or ENGINE_TEST_DATA is not set";
   const std::string silentServer =
      "\nfunction serverCmdBeat(%client)\n{\n   %client.heard = getSimTime();\n   $beats++;\n"
      "   if ($beats <= 2)\n      commandToClient(%client, 'Beat');\n}\n";
   // A client that stops beating hears no more answers either: its own watchdog
   // waits longer, so the server's is the one that judges.
   const std::string silentClient =
      "\nfunction beat()\n{\n   $beats++;\n   if ($beats <= 2)\n      commandToServer('Beat');\n"
      "   schedule(1000, 0, beat);\n}\n$silence = 60000;\n";
   const struct
   {
      const std::string* serverTail;
      const std::string* clientTail;
      const char* clientLine;
   } cases[] = {
      {&silentServer, nullptr, "The server went silent."},
      {nullptr, &silentClient, "The server closed the connection: No heartbeat"},
   };
   U32 index = 0;
   for (const auto& silent : cases)
   {
      const std::string port = std::to_string(testPort(71, 31 + index++));
      std::string serverOut, clientOut;
      runGuideExample("guideHeartbeat.cs", silent.serverTail ? *silent.serverTail : "",
                      silent.clientTail ? *silent.clientTail : "", port, serverOut, clientOut);
      expectLinesInOrder(clientOut, {silent.clientLine});
      expectLinesInOrder(serverOut, {"Server waits on port " + port + ".", "The client left: No heartbeat"});
   }
}

// The guide's heartbeat through a link that loses datagrams, where the client's
// acceptance is lost twice: the server's watchdog waits for the first beat, and the
// client, joined seconds late, stays until it leaves.
TEST(GameConnectionProcessTest, TheGuideHeartbeatGivesAJoiningClientTime)
{
   if (!canRunGuideExamples())
      GTEST_SKIP() << "ENGINE_BINARY or ENGINE_TEST_DATA is not set";
   const U32 port = testPort(103, 61);
   UdpRelay relay(U16(port), 0.05, 0, 11);
   relay.dropNext(UdpRelay::ConnectAccept, true, 2);
   const std::string leavingClient =
      "\nfunction clientCmdBeat()\n{\n   $heard = getSimTime();\n   $answers++;\n   if ($answers == 4)\n"
      "   {\n      ServerConnection.delete(\"Done\");\n      schedule(3500, 0, quit);\n   }\n}\n"
      "schedule(40000, 0, quit);\n";
   std::string serverOut, clientOut;
   runGuideExample("guideHeartbeat.cs", "", leavingClient, std::to_string(port), serverOut, clientOut, true,
                   std::to_string(relay.port()));
   expectLinesInOrder(serverOut, {"Server waits on port " + std::to_string(port) + ".", "The client left: Done"});
   EXPECT_EQ(serverOut.find("No heartbeat"), std::string::npos) << serverOut << clientOut;
   EXPECT_GE(relay.seen(UdpRelay::ConnectAccept, true), 3u);
}

}  // namespace
