// Two engines on scripts over loopback UDP with simulated loss: a game connection,
// remote commands both ways, ghosting, and a server-side delete with a reason.
#include "game/engineProcess.h"
#include "platform/types.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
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
                        std::string& clientOut)
{
   char pattern[] = "/tmp/gameConnectionXXXXXX";
   ASSERT_NE(mkdtemp(pattern), nullptr);
   fs::path dir = pattern;
   writeMainScript(dir / "server", std::string(serverScript) + WriteReadyFile, {{"PORT", std::to_string(port)}});
   writeMainScript(dir / "client", clientScript, {{"PORT", std::to_string(port)}});
   pid_t server = startEngine((dir / "server").string(), {"main.cs"});
   // The client starts once the server listens.
   EXPECT_TRUE(waitForFile(dir / "server" / "state" / "ready.txt"));
   pid_t client = startEngine((dir / "client").string(), {"main.cs"});
   EXPECT_EQ(waitEngine(client), 0);
   EXPECT_EQ(waitEngine(server), 0);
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

}  // namespace
