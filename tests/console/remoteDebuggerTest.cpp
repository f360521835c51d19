// The remote console and debugger entry points: accepted and without effect.
#include "console/console.h"
#include "console/consoleExecute.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// At file scope because the consumer is a plain function and has no object to store lines in.
std::vector<std::string> gLines;

void recordingConsumer(ConsolePrintLevel, const char* line)
{
   gLines.emplace_back(line);
}

class RemoteEntryPoints : public ::testing::Test
{
protected:
   void SetUp() override
   {
      Con::init();
      // Emptied after the console's start and before the consumer is attached, so just the output
      // of the test itself is recorded.
      gLines.clear();
      Con::addConsumer(recordingConsumer);
   }
   // Detaches the consumer so that it does not keep recording, or get registered twice, in later
   // tests.
   void TearDown() override { Con::removeConsumer(recordingConsumer); }
};

TEST_F(RemoteEntryPoints, DebuggerNeverWaitsAndNeverConnects)
{
   // The leading number counts the function name as well, so 4 means three arguments. The last one
   // is optional, as the next call shows.
   EXPECT_STREQ(Con::executef(4, "dbgSetParameters", "28040", "secret", "true"), "");
   EXPECT_STREQ(Con::executef(3, "dbgSetParameters", "28040", "secret"), "");
   EXPECT_STREQ(Con::executef(1, "dbgIsConnected"), "0");
   EXPECT_STREQ(Con::executef(1, "dbgDisconnect"), "");
   EXPECT_STREQ(Con::executef(5, "telnetSetParameters", "23", "a", "b", "1"), "");
   EXPECT_STREQ(Con::executef(4, "telnetSetParameters", "0", "", ""), "");
   EXPECT_STREQ(Con::executef(1, "dbgIsConnected"), "0");
   // The calls must also be silent: a single printed line fails the test.
   EXPECT_TRUE(gLines.empty());
}

TEST_F(RemoteEntryPoints, WrongArgumentCountPrintsTheUsage)
{
   Con::executef(2, "dbgIsConnected", "x");
   Con::executef(3, "telnetSetParameters", "23", "a");
   // Each rejected call delivers two entries, the error and the usage; the long usage text arrives
   // as one entry despite its line breaks.
   std::vector<std::string> expected = {
      "::dbgIsConnected - wrong number of arguments.",
      "usage: ()Returns true if a script debugging client is connected else return false.",
      "::telnetSetParameters - wrong number of arguments.",
      "usage: (int port, string consolePass, string listenPass)Initialize and open the telnet console.\n\n"
      "@param port        Port to listen on for console connections (0 will shut down listening).\n"
      "@param consolePass Password for read/write access to console.\n"
      "@param listenPass  Password for read access to console.@param remoteEcho  [optional] Enable echoing back to "
      "the client, off by default.",
   };
   EXPECT_EQ(gLines, expected);
}

}  // namespace
