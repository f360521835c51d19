// The log sink: messages reach the installed sink with their level and type, consumers
// go through it, and the console is the sink from start-up.
#include "host/hostLog.h"
#include "console/console.h"
#include "platform/scriptAccess.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// One message as the sink got it, with the text already formatted, since the argument list cannot
// be kept after the call.
struct Received
{
   ConsolePrintLevel level;
   ConsoleMessageType type;
   std::string text;
};
std::vector<Received> gReceived;
std::vector<ConsoleConsumer> gConsumers;

// Formats into a local buffer and stores a copy as a string. Text beyond 255 characters is cut
// off.
void fakePrint(ConsolePrintLevel level, ConsoleMessageType type, const char* fmt, va_list args)
{
   char buffer[256];
   std::vsnprintf(buffer, sizeof(buffer), fmt, args);
   gReceived.push_back({level, type, buffer});
}
void fakeAdd(ConsoleConsumer consumer) { gConsumers.push_back(consumer); }
void fakeRemove(ConsoleConsumer consumer) { std::erase(gConsumers, consumer); }
void nullConsumer(ConsolePrintLevel, const char*) {}

// Static, because the sink is installed by pointer and must outlive its installation.
const LogSink::Sink kFakeSink = {&fakePrint, &fakeAdd, &fakeRemove};

std::vector<std::string> gConsoleLines;
// Stores the level as a number before the text, so a warning reads "1:..." and an error "2:...".
void collect(ConsolePrintLevel level, const char* line)
{
   gConsoleLines.push_back(std::to_string(level) + ":" + line);
}

}  // namespace

TEST(LogSink, MessagesAndConsumersGoToTheInstalledSink)
{
   gReceived.clear();
   // The earlier sink is kept and put back before the ASSERT below, which returns from the test on
   // failure. Otherwise the fake would stay installed for later tests, one of which needs the
   // console as the sink.
   const LogSink::Sink* previous = LogSink::install(&kFakeSink);
   LogSink::printf("plain %d", 1);
   LogSink::warnf("warn %s", "x");
   LogSink::errorf(ConsoleTypeAssert, "assert %u", 7u);
   LogSink::warnf(ConsoleTypeScript, "script");
   LogSink::errorf("error");
   LogSink::addConsumer(&nullConsumer);
   EXPECT_EQ(gConsumers.size(), 1u);
   LogSink::removeConsumer(&nullConsumer);
   EXPECT_TRUE(gConsumers.empty());
   LogSink::install(previous);

   ASSERT_EQ(gReceived.size(), 5u);
   // Calls that name no type arrive as ConsoleTypeGeneral; the level follows from the function
   // called, in the order of the calls above.
   const Received expected[] = {{ConsoleLevelNormal, ConsoleTypeGeneral, "plain 1"},
                                {ConsoleLevelWarning, ConsoleTypeGeneral, "warn x"},
                                {ConsoleLevelError, ConsoleTypeAssert, "assert 7"},
                                {ConsoleLevelWarning, ConsoleTypeScript, "script"},
                                {ConsoleLevelError, ConsoleTypeGeneral, "error"}};
   for (size_t i = 0; i < 5; i++)
   {
      EXPECT_EQ(gReceived[i].level, expected[i].level) << i;
      EXPECT_EQ(gReceived[i].type, expected[i].type) << i;
      EXPECT_EQ(gReceived[i].text, expected[i].text) << i;
   }
}

// A consumer added through LogSink must see messages sent through LogSink as well as through Con,
// which shows that both end in the same console. The last message comes after the removal and must
// not appear.
TEST(LogSink, TheConsoleIsTheSinkFromStartUp)
{
   // No Con::init here: the console took the sink during static initialisation.
   ASSERT_NE(LogSink::installed(), nullptr);
   gConsoleLines.clear();
   LogSink::addConsumer(&collect);
   LogSink::warnf("from below %d", 3);
   Con::errorf("from the console");
   LogSink::removeConsumer(&collect);
   LogSink::printf("not collected");
   EXPECT_EQ(gConsoleLines, (std::vector<std::string>{"1:from below 3", "2:from the console"}));
}

// Each variable is written on one side and read on the other, once in each direction, so both must
// share one set of variables.
TEST(ScriptAccess, LowerLayersReachTheConsoleVariables)
{
   Con::init();
   Script::setVariable("$layerTest::value", "42");
   EXPECT_STREQ(Con::getVariable("$layerTest::value"), "42");
   Con::setVariable("$layerTest::flag", "true");
   EXPECT_TRUE(Script::getBoolVariable("$layerTest::flag"));
   EXPECT_FALSE(Script::isFunction("layerTestNoSuchFunction"));
   // The count of 1 covers the function name itself. Calling an unknown function must still return
   // a usable string, as a null pointer would fail this comparison.
   EXPECT_STREQ(Script::executef(1, "layerTestNoSuchFunction"), "");
}
