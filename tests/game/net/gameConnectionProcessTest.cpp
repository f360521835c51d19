// Two engines on scripts over loopback UDP with simulated loss: a game connection,
// remote commands both ways, ghosting, and a server-side delete with a reason.
#include "game/engineProcess.h"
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

namespace fs = std::filesystem;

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

/// Runs a server engine and, once it listens, a client engine on port, each from its
/// script in a folder of a fresh scratch directory; gives back both outputs after
/// checking that both ended with 0.
void runServerAndClient(const char* serverScript, const char* clientScript, U32 port, std::string& serverOut,
                        std::string& clientOut, const std::vector<std::pair<std::string, std::string>>& more = {})
{
   std::vector<std::pair<std::string, std::string>> replacements = {{"PORT", std::to_string(port)}};
   replacements.insert(replacements.end(), more.begin(), more.end());
   char pattern[] = "/tmp/gameConnectionXXXXXX";
   ASSERT_NE(mkdtemp(pattern), nullptr);
   fs::path dir = pattern;
   writeMainScript(dir / "server", std::string(serverScript) + WriteReadyFile, replacements);
   writeMainScript(dir / "client", clientScript, replacements);
   pid_t server = startEngine((dir / "server").string(), {"main.cs"});
   // The client starts once the server listens.
   EXPECT_TRUE(waitForFile(dir / "server" / "state" / "ready.txt"));
   pid_t client = startEngine((dir / "client").string(), {"main.cs"});
   EXPECT_EQ(waitEngine(client), 0) << readTextFile(dir / "client" / "stderr");
   EXPECT_EQ(waitEngine(server), 0) << readTextFile(dir / "server" / "stderr");
   serverOut = readTextFile(dir / "server" / "stdout");
   clientOut = readTextFile(dir / "client" / "stdout");
   std::error_code ignored;
   fs::remove_all(dir, ignored);
}

TEST(GameConnectionProcessTest, TwoEnginesConnectCommandAndDisconnectWithAReason)
{
   if (!std::getenv("ENGINE_BINARY"))
      GTEST_SKIP() << "ENGINE_BINARY is not set";
   std::string serverOut, clientOut;
   runServerAndClient(ServerScript, ClientScript, 20000 + (U32(getpid()) * 17) % 40000, serverOut, clientOut);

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
   runServerAndClient(GhostServerScript, GhostClientScript, 20000 + (U32(getpid()) * 31 + 7) % 40000, serverOut,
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

/// Checks that every line of lines appears in text, in their order.
void expectLinesInOrder(const std::string& text, const std::vector<std::string>& lines)
{
   size_t at = 0;
   for (const std::string& line : lines)
   {
      size_t found = text.find(line + "\n", at);
      ASSERT_NE(found, std::string::npos) << "missing, in order: " << line << "\n" << text;
      at = found + line.size() + 1;
   }
}

size_t countOf(const std::string& text, const std::string& line)
{
   size_t count = 0;
   for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
      count++;
   return count;
}

// The server's failed port changes (a port out of range, a port another socket holds)
// keep the port it has; a client that never opened a port connects all the same.
const char PortServerScript[] = R"(
$Pref::Net::BindAddress = "127.0.0.1";
setNetPort(PORT);
echo("port 70000: " @ setNetPort(70000));
echo("busy port: " @ setNetPort(BUSY));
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
   const U32 port = 20000 + (U32(getpid()) * 37 + 11) % 40000;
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
                                  "UDP stays on port " + std::to_string(port) + ".", "busy port: 0", "client joined",
                                  "dropped done"});
   expectLinesInOrder(clientOut, {"UDP initialized on port 0", "Sending Connect challenge Request", "connect answers 1",
                                  "accepted"});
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
   runServerAndClient(FlushServerScript, FlushClientScript, 20000 + (U32(getpid()) * 41 + 3) % 40000, serverOut,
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

// The guide's network example, word for word: a server and a client engine.
TEST(GameConnectionProcessTest, TheGuideExampleRunsAsServerAndClient)
{
   const char* data = std::getenv("ENGINE_TEST_DATA");
   if (!std::getenv("ENGINE_BINARY") || !data)
      GTEST_SKIP() << "ENGINE_BINARY or ENGINE_TEST_DATA is not set";
   const std::string script = readTextFile(fs::path(data).parent_path() / "game" / "net" / "guideNetwork.cs");
   ASSERT_FALSE(script.empty());
   char pattern[] = "/tmp/guideNetworkXXXXXX";
   ASSERT_NE(mkdtemp(pattern), nullptr);
   fs::path dir = pattern;
   writeMainScript(dir / "server", script, {});
   writeMainScript(dir / "client", script, {});
   const std::string port = std::to_string(20000 + (U32(getpid()) * 43 + 5) % 40000);
   pid_t server = startEngine((dir / "server").string(), {"main.cs", "server", port});
   bool listening = false;
   for (int waited = 0; waited < 20000 && !listening; waited += 20)
   {
      listening = readTextFile(dir / "server" / "stdout").find("Server waits on port") != std::string::npos;
      usleep(20000);
   }
   EXPECT_TRUE(listening);
   pid_t client = startEngine((dir / "client").string(), {"main.cs", "client", port});
   EXPECT_EQ(waitEngine(client), 0);
   EXPECT_EQ(waitEngine(server), 0);
   const std::string serverOut = readTextFile(dir / "server" / "stdout");
   const std::string clientOut = readTextFile(dir / "client" / "stdout");

   expectLinesInOrder(serverOut, {"Server waits on port " + port + ".", "Alice joined.", "Alice left with 12 points."});
   expectLinesInOrder(clientOut, {"Found Guide Server at IP:127.0.0.1:" + port + ".", "Connected.", "Welcome, Alice!",
                                  "Score: 2", "Score: 6", "Score: 12"});
   std::error_code ignored;
   fs::remove_all(dir, ignored);
}

}  // namespace
