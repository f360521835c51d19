// Connections between processes over real loopback UDP: this test binary runs again as
// a server or a client, and a Python probe sends raw handshake packets.
#include "netTestSupport.h"
#include "game/net/simpleMessageEvent.h"
#include "game/net/simpleNetObject.h"
#include "host/hostClock.h"
#include "host/hostProcess.h"
#include "math/mathRandom.h"
#include "console/consoleRegistry.h"
#include "core/resManager.h"
#include "platform/platformFile.h"
#include "platform/gameInterface.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

// Carries the child's settings through the environment. Run returns at once when it is unset, so
// an ordinary run of all tests never acts as a child.
const char* const RoleVariable = "ENGINE_NET_TEST_ROLE";

/// Routes packet events to the process's interface.
class ChildGame : public GameInterface
{
public:
   // Must be set before processEvents runs, because the handler uses it without a check.
   NetInterface* netInterface = nullptr;
   void processPacketReceiveEvent(const PacketReceiveEvent* event) override
   {
      netInterface->processPacketReceiveEvent(event);
   }
};

// Milliseconds since the first call in this process, so readings from different processes can't be
// compared. The U32 wraps after about 49 days; the waits below subtract two readings, which stays
// right across one wrap.
U32 realMs()
{
   static const U64 sStart = Host::monotonicNanoseconds();
   return U32((Host::monotonicNanoseconds() - sStart) / 1000000);
}

FILE* sChildOutput = nullptr;
// Flushes after each line so that the text printed so far is in the file even if the child ends
// abnormally.
void childConsumer(ConsolePrintLevel, const char* line)
{
   if (sChildOutput)
   {
      std::fprintf(sChildOutput, "%s\n", line);
      std::fflush(sChildOutput);
   }
}

// Returns an empty string for a file that can't be opened, so a missing file and an empty one look
// alike to the caller.
std::string readFile(const std::string& path)
{
   std::ifstream in(path);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

// Spreads test runs over ports by process id: pid 5000 gives 65000 % 40000 = 25000, so port 45000.
// The highest result is 59999, which leaves room for the offsets the tests add (up to 21).
U16 basePort()
{
   return U16(20000 + (U32(getpid()) * 13) % 40000);
}

/// Runs this test binary as a child: a server on port (closed: refusing connections)
/// until output.stop exists, or a client on port connecting to serverPort for durationMs;
/// its console goes to output. A server creates output.ready once its port is open.
bool spawnChild(const std::string& kind, U32 port, U32 serverPort, U32 durationMs, const std::string& option,
                const std::string& output, S32* pid)
{
   // Run reads these fields back in the same order, split at whitespace. Each must therefore be
   // non-empty and free of spaces, which is why the tests pass "-" for no option.
   std::string role = kind + " " + std::to_string(port) + " " + std::to_string(serverPort) + " " +
                      std::to_string(durationMs) + " " + option + " " + output;
   // The child takes its environment when it is spawned, so the variable is set just around that
   // call. Left set, it would make Run act as a child inside the parent too.
   setenv(RoleVariable, role.c_str(), 1);
   bool started = Host::spawnProcess(Host::executablePath(),
                                     {"--gtest_filter=NetProcessChild.Run"},
                                     pid);
   unsetenv(RoleVariable);
   return started;
}

/// Waits (at most 60 s) until every file exists.
bool waitForFiles(const std::vector<std::string>& files)
{
   // At most 60000 / 20 = 3000 checks. Only the sleeps are counted, so the real wait can be a
   // little longer.
   for (U32 waited = 0; waited < 60000; waited += 20)
   {
      bool all = true;
      for (const std::string& file : files)
         all = all && std::filesystem::exists(file);
      if (all)
         return true;
      Host::sleepMilliseconds(20);
   }
   return false;
}

// The temporary stream closes at the end of the statement, so the file exists on return. Waiting
// code looks only at its presence, not its content.
void touch(const std::string& path) { std::ofstream(path) << "\n"; }

class NetProcessTest : public NetTest
{
protected:
   std::string workDir;
   void SetUp() override
   {
      NetTest::SetUp();
      // mkdtemp writes the new name over the X characters, so this has to be a writable array and
      // not a pointer to a literal.
      char pattern[] = "/tmp/netProcessTestXXXXXX";
      ASSERT_NE(mkdtemp(pattern), nullptr);
      workDir = pattern;
   }
   /// Runs a server child until the client child, run for durationMs, has ended; both
   /// must exit with 0. Their console output is returned.
   void runPair(U16 serverPort, U32 durationMs, const std::string& option, std::string* client, std::string* server)
   {
      S32 serverPid = 0, clientPid = 0;
      ASSERT_TRUE(spawnChild("server", serverPort, 0, 0, option, workDir + "/server.txt", &serverPid));
      // Without this wait the client could send its first packets before the server's port is
      // open.
      ASSERT_TRUE(waitForFiles({workDir + "/server.txt.ready"}));
      ASSERT_TRUE(
         spawnChild("client", serverPort + 1, serverPort, durationMs, option, workDir + "/client.txt", &clientPid));
      S32 clientCode = -1, serverCode = -1;
      ASSERT_TRUE(Host::waitProcess(clientPid, &clientCode));
      // The stop file comes only after the client has ended; an earlier stop would take the server
      // away while the client still needs the connection.
      touch(workDir + "/server.txt.stop");
      ASSERT_TRUE(Host::waitProcess(serverPid, &serverCode));
      *client = readFile(workDir + "/client.txt");
      *server = readFile(workDir + "/server.txt");
      // The child is itself a test run, so a failed assertion inside it arrives here as a non-zero
      // exit code.
      EXPECT_EQ(clientCode, 0) << *client;
      EXPECT_EQ(serverCode, 0) << *server;
   }
   void TearDown() override
   {
      // The error_code overload reports a failed removal here instead of throwing out of TearDown.
      std::error_code ignored;
      std::filesystem::remove_all(workDir, ignored);
      NetTest::TearDown();
   }
};

TEST_F(NetProcessTest, LossyPairOverUdpStaysUpAndNotifiesEveryPacketOnce)
{
   std::string client, server;
   // An ASSERT that fails inside runPair leaves only runPair, so the macro is needed to end this
   // test as well.
   ASSERT_NO_FATAL_FAILURE(runPair(basePort(), 20000, "-", &client, &server));
   EXPECT_NE(client.find("RESULT connected alive ordered"), std::string::npos) << client;
   EXPECT_NE(server.find("RESULT connected alive ordered"), std::string::npos) << server;
}

TEST_F(NetProcessTest, GhostsAndMessagesCrossALossyLink)
{
   std::string client, server;
   ASSERT_NO_FATAL_FAILURE(runPair(U16(basePort() + 10), 12000, "ghost", &client, &server));
   EXPECT_NE(client.find("RESULT connected alive ordered"), std::string::npos) << client;
   size_t first = client.find("Got message: Hello World!");
   size_t changed = client.find("Got message: Changed over UDP");
   EXPECT_NE(first, std::string::npos) << client;
   EXPECT_NE(changed, std::string::npos) << client;
   // The server changes the message about a second after ghosting starts, so the client must print
   // the original text before the changed one.
   EXPECT_LT(first, changed);
   EXPECT_NE(server.find("Ghost Always objects received."), std::string::npos) << server;
   EXPECT_NE(server.find("  hello from the client"), std::string::npos) << server;
   EXPECT_EQ(server.find("error"), std::string::npos) << server;
}

TEST_F(NetProcessTest, RawProbesAgainstOpenAndClosedServers)
{
   U16 port = basePort();
   const char* names[3] = {"open", "other", "closed"};
   S32 pids[3] = {};
   for (U32 i = 0; i < 3; i++)
      ASSERT_TRUE(spawnChild("server", port + i, 0, 0, i == 2 ? "closed" : "-", workDir + "/" + names[i] + ".txt",
                             &pids[i]));
   ASSERT_TRUE(waitForFiles(
      {workDir + "/open.txt.ready", workDir + "/other.txt.ready", workDir + "/closed.txt.ready"}));

   const char* data = std::getenv("ENGINE_TEST_DATA");
   // The probe lies beside this file: tests/sim, next to the tests/data the runner names.
   std::string testsDir = data ? data : "tests/data";
   // Drops the last path component: "tests/data" becomes "tests", which gives
   // "tests/sim/netProbe.py".
   testsDir = testsDir.substr(0, testsDir.find_last_of('/'));
   std::string probe = testsDir + "/sim/netProbe.py";
   std::string probeOut = workDir + "/probe.txt";
   S32 probePid = 0;
   // The probe gets its own port first, then the ports of the open, other and closed servers, and
   // last the file for its findings.
   ASSERT_TRUE(Host::spawnProcess("python3",
                                  {probe, std::to_string(port + 3), std::to_string(port), std::to_string(port + 1),
                                   std::to_string(port + 2), probeOut},
                                  &probePid));
   S32 probeCode = -1, code = -1;
   ASSERT_TRUE(Host::waitProcess(probePid, &probeCode));
   for (U32 i = 0; i < 3; i++)
   {
      // The servers are stopped and waited for before their console files are read, so the text
      // compared below is complete.
      touch(workDir + "/" + names[i] + ".txt.stop");
      ASSERT_TRUE(Host::waitProcess(pids[i], &code));
   }

   // Compared as a whole, so a missing, extra or reordered line in the probe's output fails the
   // test.
   std::string expected =
      "challenge answered with type 30, 21 bytes, sequence echoed\n"
      "changed digest word: no answer\n"
      "class SimGroup: no answer\n"
      "class GuiCanvas: no answer\n"
      "second server: digest differs\n"
      "closed server: no answer to challenge\n"
      "closed server: no answer to connect request\n";
   EXPECT_EQ(readFile(probeOut), expected);
   EXPECT_EQ(probeCode, 0);

   std::string closed = readFile(workDir + "/closed.txt");
   std::string probeAddress = "IP:127.0.0.1:" + std::to_string(port + 3);
   // An exact match: the closed server may log the challenge but nothing for the connect request.
   // It also relies on Run printing no RESULT line for a server that has no connection.
   EXPECT_EQ(closed, "Got Connect challenge Request from " + probeAddress + "\n");
   std::string open = readFile(workDir + "/open.txt");
   EXPECT_NE(open.find("Got Connect challenge Request from " + probeAddress), std::string::npos) << open;
   EXPECT_EQ(open.find("error"), std::string::npos) << open;
}

// ---- Downloads -----------------------------------------------------------------------------

/// Reports each chunk of a file before its last.
ConsoleFunction(onFileChunkReceived, void, 4, 4, "(path, position, size)")
{
   // argv[0] is the function's name, so the three script arguments make the count of 4.
   Con::printf("chunk %s %s %s", argv[1], argv[2], argv[3]);
}

/// The files the download test's ghosted objects name: 63 bytes (one chunk), 64 (two)
/// and an empty file.
const std::vector<std::vector<std::string>>& downloadFileSets()
{
   // Each inner list becomes one object on the server, hence one report of 2 files and one of 1
   // file on the client. The parent writes the files from this list and both children read it, so
   // all three agree.
   static const std::vector<std::vector<std::string>> sSets{{"data/a63.png", "data/b64.png"}, {"data/empty.png"}};
   return sSets;
}

size_t downloadFileSize(const std::string& path)
{
   return path == "data/a63.png" ? 63 : path == "data/b64.png" ? 64 : 0;
}

TEST_F(NetProcessTest, FilesAServerHasDownloadToItsClient)
{
   for (const std::vector<std::string>& paths : downloadFileSets())
      for (const std::string& path : paths)
      {
         std::filesystem::path file = std::filesystem::path(workDir) / "server" / path;
         std::filesystem::create_directories(file.parent_path());
         std::string bytes;
         // A repeating letter pattern, so that misplaced bytes show up in the comparison.
         // "data/a63.png" has 12 characters, so its bytes start at offsets 12, 19 and 0: "MTA".
         for (size_t i = 0; i < downloadFileSize(path); i++)
            bytes += char('A' + (i * 7 + path.size()) % 26);
         std::ofstream(file, std::ios::binary) << bytes;
      }
   std::string client, server;
   ASSERT_NO_FATAL_FAILURE(runPair(U16(basePort() + 20), 15000, "download", &client, &server));
   EXPECT_NE(client.find("RESULT 3 of 3 files saved"), std::string::npos) << client;
   EXPECT_NE(client.find("NeedsFilesObject registered with 2 files"), std::string::npos) << client;
   EXPECT_NE(client.find("NeedsFilesObject registered with 1 files"), std::string::npos) << client;
   // The child's byte comparison can't tell an empty file from a missing one, so this line is the
   // evidence that data/empty.png was saved.
   EXPECT_NE(client.find("Saving file data/empty.png."), std::string::npos) << client;
   // 63 bytes are one chunk, so only the 64-byte file reports a chunk before its last.
   EXPECT_EQ(client.find("chunk data/a63.png"), std::string::npos) << client;
   // The first chunk ends at position 63 of 64; the remaining byte is the last chunk.
   EXPECT_NE(client.find("chunk data/b64.png 63 64"), std::string::npos) << client;
   EXPECT_NE(server.find("Ghost Always objects received."), std::string::npos) << server;
   EXPECT_NE(server.find("Sending file 'data/b64.png'."), std::string::npos) << server;
   EXPECT_EQ(client.find("error"), std::string::npos) << client;
}

// ---- The child ------------------------------------------------------------------------

// Runs only when the tests above start this binary as a child.
TEST(NetProcessChild, Run)
{
   const char* roleText = std::getenv(RoleVariable);
   if (!roleText)
      return;
   std::istringstream role(roleText);
   std::string kind, option, output;
   U32 port = 0, serverPort = 0, duration = 0;
   role >> kind >> port >> serverPort >> duration >> option >> output;
   sChildOutput = std::fopen(output.c_str(), "w");
   ASSERT_NE(sChildOutput, nullptr);

   if (!StringTable)
      InternedStringTable::create();
   Con::init();
   Sim::init();
   NetConnection::consoleInit();
   // Set before openPort so that the port is bound to loopback only.
   Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
   NetClock::setSource(&realMs);

   ChildGame game;
   NetInterface netInterface;
   netInterface.setAllowsConnections(option != "closed");
   game.netInterface = &netInterface;
   NetInterface::set(&netInterface);
   ASSERT_TRUE(Net::openPort(S32(port)));
   // Added only after setup, so startup messages stay out of the file whose exact text the parent
   // may compare.
   Con::addConsumer(childConsumer);
   // A server runs until the stop file appears (at most a minute).
   const std::string stopFile = output + ".stop";
   if (kind == "server")
   {
      // Replaces the 0 that the parent passes for a server, which would end the loop at once.
      duration = 60000;
      touch(output + ".ready");
   }
   // Server and client have different ports and so different seeds.
   Math::setRandomSeed(S32(port));

   // With "ghost", the server ghosts a SimpleNetObject and changes its message once
   // ghosting runs; the client sends a message. With "download", each side works in its
   // own folder beside output and the server ghosts objects naming files only it has.
   const bool download = option == "download";
   const bool ghost = option == "ghost" || download;
   if (ghost)
      NetStringTable::create();
   std::string oldCwd = std::filesystem::current_path().string();
   if (download)
   {
      Con::registerCommandRecords();
      // For output "<workDir>/server.txt" this is "<workDir>/server", where the parent has put the
      // files. The client's folder starts without them.
      std::string folder = std::filesystem::path(output).parent_path().string() + "/" + kind;
      std::filesystem::create_directories(folder);
      ASSERT_TRUE(Platform::setCurrentDirectory(folder.c_str()));
      ResourceManager::create();
   }
   if (download && kind == "server")
   {
      for (const std::vector<std::string>& paths : downloadFileSets())
      {
         // Each file must be found here before the object is registered; otherwise a failed
         // download on the client could come from a wrong server folder.
         NeedsFilesObject* object = new NeedsFilesObject;
         object->paths = paths;
         for (const std::string& path : paths)
            ASSERT_NE(ResourceManager->find(path.c_str()), nullptr) << path;
         object->registerObject();
         Sim::getRootGroup()->addObject(object);
      }
   }
   SimpleNetObject* ghosted = nullptr;
   if (option == "ghost" && kind == "server")
   {
      ghosted = new SimpleNetObject;
      ghosted->registerObject();
      Sim::getRootGroup()->addObject(ghosted);
   }
   bool activated = false, changed = false, messaged = false;
   U32 ghostingSince = 0;

   // Turns null when the connection object is deleted, which is how the result below tells "alive"
   // from "gone".
   SimObjectPtr<TestConnection> connection;
   if (kind == "client")
   {
      TestConnection* client = new TestConnection;
      client->registerObject();
      Sim::getRootGroup()->addObject(client);
      NetAddress address = FakeWire::address(U16(serverPort));
      client->setNetAddress(&address);
      netInterface.startConnection(client);
      connection = client;
   }

   bool paramsSet = false;
   bool connected = false;
   U32 start = realMs();
   for (U32 pass = 0; realMs() - start < duration; pass++)
   {
      // Looks at the file system only on every 50th pass, which with the 1 ms sleep is at least
      // about 50 ms apart.
      if (kind == "server" && pass % 50 == 0 && std::filesystem::exists(stopFile))
         break;
      // Packets are read first, then handed to the interface through ChildGame, so the steps below
      // see the connection's newest state.
      Net::process();
      game.processEvents();
      // The server doesn't create its connection itself, so it takes the head of the list once one
      // has been accepted.
      if (!connection && kind == "server")
         connection = dynamic_cast<TestConnection*>(NetConnection::getConnectionList());
      if (connection && connection->isNetworkConnection() && !paramsSet)
      {
         // Applied once, after the connection is up, so the handshake runs without simulated loss
         // from this side. The verdict below needs at least one dropped packet.
         connection->setSimulatedNetParams(0.3f, 50);
         paramsSet = connected = true;
      }
      if (ghost && connection && connected)
      {
         if (kind == "server" && !activated)
         {
            connection->activateGhosting();
            activated = true;
         }
         if (kind == "server" && connection->isGhosting() && !ghostingSince)
            ghostingSince = realMs();
         // Waits so that the original message can cross first. With ghosting seen at 300 ms, the
         // change comes on the first pass after 1300 ms.
         if (ghosted && ghostingSince && !changed && realMs() - ghostingSince > 1000)
         {
            ghosted->setMessage("Changed over UDP");
            changed = true;
         }
         if (kind == "client" && !messaged && !download)
         {
            connection->postNetEvent(new SimpleMessageEvent("hello from the client"));
            messaged = true;
         }
      }
      Sim::advanceToTime(realMs());
      // Must come before the sends, so that a change such as setMessage can go out in this same
      // pass.
      NetObject::collectDirtyMasks();
      NetConnection::sendPacketsToServer();
      NetConnection::sendPacketsToClients();
      netInterface.checkTimeouts();
      Host::sleepMilliseconds(1);
   }

   std::string result = "RESULT";
   result += connected ? " connected" : " never-connected";
   result += connection ? " alive" : " gone";
   // Each packet sent must be either notified or still queued: with 600 sent and 590 notified, the
   // queue has to hold 10. The counts above zero prove that both delivery and loss really
   // happened.
   bool ordered = connection && connection->outOfOrder == 0 && connection->receivedOutOfOrder == 0 &&
                  connection->errors == 0 &&
                  connection->notified + connection->getNotifyQueueLength() == connection->sent &&
                  connection->delivered > 0 && connection->dropped > 0 && connection->received > 0;
   result += ordered ? " ordered" : " disordered";
   if (connection)
      Con::printf("sent %u notified %u delivered %u dropped %u received %u", connection->sent,
                  connection->notified, connection->delivered, connection->dropped, connection->received);
   // A client reports even when it never connected; a server without a connection stays silent.
   if (kind == "client" || connection)
      Con::printf("%s", result.c_str());
   if (download && kind == "client")
   {
      U32 same = 0, total = 0;
      for (const std::vector<std::string>& paths : downloadFileSets())
         for (const std::string& path : paths)
         {
            total++;
            // Adds 1 for each equal pair. The paths are relative to the client's folder, so the
            // server's copy lies one level up.
            same += readFile(path) == readFile("../server/" + path);
         }
      Con::printf("RESULT %u of %u files saved", same, total);
   }
   if (download)
   {
      ResourceManager::destroy();
      Platform::setCurrentDirectory(oldCwd.c_str());
   }
   Net::closePort();
   // Detached before the file is closed, so no later console line, such as one from the shutdown,
   // is written to a closed file.
   Con::removeConsumer(childConsumer);
   std::fclose(sChildOutput);
   sChildOutput = nullptr;
   Sim::shutdown();
   NetStringTable::destroy();
   NetClock::setSource(nullptr);
   NetInterface::set(nullptr);
}

}  // namespace
