// Connections between processes over real loopback UDP: this test binary runs again as
// a server or a client, and a Python probe sends raw handshake packets.
#include "netTestSupport.h"
#include "host/host.h"
#include "math/mathRandom.h"
#include "platform/gameInterface.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

const char* const RoleVariable = "ENGINE_NET_TEST_ROLE";

/// Routes packet events to the process's interface.
class ChildGame : public GameInterface
{
public:
   NetInterface* netInterface = nullptr;
   void processPacketReceiveEvent(const PacketReceiveEvent* event) override
   {
      netInterface->processPacketReceiveEvent(event);
   }
};

U32 realMs()
{
   static const U64 sStart = Host::monotonicNanoseconds();
   return U32((Host::monotonicNanoseconds() - sStart) / 1000000);
}

FILE* sChildOutput = nullptr;
void childConsumer(ConsolePrintLevel, const char* line)
{
   if (sChildOutput)
   {
      std::fprintf(sChildOutput, "%s\n", line);
      std::fflush(sChildOutput);
   }
}

std::string readFile(const std::string& path)
{
   std::ifstream in(path);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

U16 basePort()
{
   return U16(20000 + (U32(getpid()) * 13) % 40000);
}

/// Runs this test binary as a child: a server on port (closed: refusing connections) or
/// a client on port connecting to serverPort, for durationMs; its console goes to output.
bool spawnChild(const std::string& kind, U32 port, U32 serverPort, U32 durationMs, const std::string& option,
                const std::string& output, S32* pid)
{
   std::string role = kind + " " + std::to_string(port) + " " + std::to_string(serverPort) + " " +
                      std::to_string(durationMs) + " " + (option.empty() ? "-" : option) + " " + output;
   setenv(RoleVariable, role.c_str(), 1);
   bool started = Host::spawnProcess(Host::executablePath(),
                                     {"--gtest_filter=NetProcessChild.DISABLED_Run", "--gtest_also_run_disabled_tests"},
                                     pid);
   unsetenv(RoleVariable);
   return started;
}

class NetProcessTest : public NetTest
{
protected:
   std::string workDir;
   void SetUp() override
   {
      NetTest::SetUp();
      char pattern[] = "/tmp/netProcessTestXXXXXX";
      ASSERT_NE(mkdtemp(pattern), nullptr);
      workDir = pattern;
   }
   void TearDown() override
   {
      std::error_code ignored;
      std::filesystem::remove_all(workDir, ignored);
      NetTest::TearDown();
   }
};

TEST_F(NetProcessTest, LossyPairOverUdpStaysUpAndNotifiesEveryPacketOnce)
{
   U16 serverPort = basePort();
   S32 serverPid = 0, clientPid = 0;
   ASSERT_TRUE(spawnChild("server", serverPort, 0, 23000, "", workDir + "/server.txt", &serverPid));
   Host::sleepMilliseconds(300);
   ASSERT_TRUE(spawnChild("client", serverPort + 1, serverPort, 21000, "", workDir + "/client.txt", &clientPid));
   S32 clientCode = -1, serverCode = -1;
   ASSERT_TRUE(Host::waitProcess(clientPid, &clientCode));
   ASSERT_TRUE(Host::waitProcess(serverPid, &serverCode));
   std::string client = readFile(workDir + "/client.txt");
   std::string server = readFile(workDir + "/server.txt");
   EXPECT_EQ(clientCode, 0) << client;
   EXPECT_EQ(serverCode, 0) << server;
   EXPECT_NE(client.find("RESULT connected alive ordered"), std::string::npos) << client;
   EXPECT_NE(server.find("RESULT connected alive ordered"), std::string::npos) << server;
}

TEST_F(NetProcessTest, RawProbesAgainstOpenAndClosedServers)
{
   U16 port = basePort();
   S32 openPid = 0, otherPid = 0, closedPid = 0;
   ASSERT_TRUE(spawnChild("server", port, 0, 6000, "", workDir + "/open.txt", &openPid));
   ASSERT_TRUE(spawnChild("server", port + 1, 0, 6000, "", workDir + "/other.txt", &otherPid));
   ASSERT_TRUE(spawnChild("server", port + 2, 0, 6000, "closed", workDir + "/closed.txt", &closedPid));
   Host::sleepMilliseconds(500);

   const char* data = std::getenv("ENGINE_TEST_DATA");
   // The probe lies beside this file: tests/sim, next to the tests/data the runner names.
   std::string testsDir = data ? data : "tests/data";
   testsDir = testsDir.substr(0, testsDir.find_last_of('/'));
   std::string probe = testsDir + "/sim/netProbe.py";
   std::string probeOut = workDir + "/probe.txt";
   S32 probePid = 0;
   ASSERT_TRUE(Host::spawnProcess("python3",
                                  {probe, std::to_string(port + 3), std::to_string(port), std::to_string(port + 1),
                                   std::to_string(port + 2), probeOut},
                                  &probePid));
   S32 probeCode = -1, code = -1;
   ASSERT_TRUE(Host::waitProcess(probePid, &probeCode));
   for (S32 pid : {openPid, otherPid, closedPid})
      ASSERT_TRUE(Host::waitProcess(pid, &code));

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
   EXPECT_EQ(closed, "Got Connect challenge Request from " + probeAddress + "\n");
   std::string open = readFile(workDir + "/open.txt");
   EXPECT_NE(open.find("Got Connect challenge Request from " + probeAddress), std::string::npos) << open;
   EXPECT_EQ(open.find("error"), std::string::npos) << open;
}

// ---- The child ------------------------------------------------------------------------

TEST(NetProcessChild, DISABLED_Run)
{
   const char* roleText = std::getenv(RoleVariable);
   ASSERT_NE(roleText, nullptr);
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
   Con::setVariable("Pref::Net::BindAddress", "127.0.0.1");
   NetClock::setSource(&realMs);

   ChildGame game;
   NetInterface netInterface;
   netInterface.setAllowsConnections(option != "closed");
   game.netInterface = &netInterface;
   NetInterface::set(&netInterface);
   ASSERT_TRUE(Net::openPort(S32(port)));
   Con::addConsumer(childConsumer);
   Math::setRandomSeed(S32(port));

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
   while (realMs() - start < duration)
   {
      Net::process();
      game.processEvents();
      if (!connection && kind == "server")
         connection = dynamic_cast<TestConnection*>(NetConnection::getConnectionList());
      if (connection && connection->isNetworkConnection() && !paramsSet)
      {
         connection->setSimulatedNetParams(0.3f, 50);
         paramsSet = connected = true;
      }
      Sim::advanceToTime(realMs());
      NetConnection::sendPacketsToServer();
      NetConnection::sendPacketsToClients();
      netInterface.checkTimeouts();
      Host::sleepMilliseconds(1);
   }

   std::string result = "RESULT";
   result += connected ? " connected" : " never-connected";
   result += connection ? " alive" : " gone";
   bool ordered = connection && connection->outOfOrder == 0 && connection->receivedOutOfOrder == 0 &&
                  connection->errors == 0 &&
                  connection->notified + connection->getNotifyQueueLength() == connection->sent &&
                  connection->delivered > 0 && connection->dropped > 0 && connection->received > 0;
   result += ordered ? " ordered" : " disordered";
   if (connection)
      Con::printf("sent %u notified %u delivered %u dropped %u received %u", connection->sent,
                  connection->notified, connection->delivered, connection->dropped, connection->received);
   if (kind == "client" || connection)
      Con::printf("%s", result.c_str());
   Net::closePort();
   Con::removeConsumer(childConsumer);
   std::fclose(sChildOutput);
   sChildOutput = nullptr;
   Sim::shutdown();
   NetClock::setSource(nullptr);
   NetInterface::set(nullptr);
}

}  // namespace
