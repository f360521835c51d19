// The console's output routine: consumers, log buffer, log file and its modes,
// and the output script functions.
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleExecute.h"
#include "host/hostClipboard.h"
#include "host/hostFiles.h"
#include "platform/platformFile.h"
#include "host/tempFolder.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Everything the consumer received, with its level, in print order; global because the consumer is
// a plain function.
std::vector<std::pair<ConsolePrintLevel, std::string>> gSeen;

void recordingConsumer(ConsolePrintLevel level, const char* line)
{
   gSeen.emplace_back(level, line);
}

// Copies the text while the buffer is locked, because the entries belong to the console and the
// pointer should not be used after unlocking.
std::vector<std::string> logLines()
{
   const ConsoleLogEntry* entries = nullptr;
   U32 count = 0;
   Con::lockLogBuffer(entries, count);
   std::vector<std::string> lines;
   for (U32 i = 0; i < count; i++)
      lines.push_back(entries[i].mString);
   Con::unlockLogBuffer();
   return lines;
}

std::string readFile(const std::string& path)
{
   std::ifstream in(path, std::ios::binary);
   std::stringstream text;
   text << in.rdbuf();
   return text.str();
}

// Day and month may have one or two digits, while the time has two in each part. The line ending
// belongs to the match, so whatever follows it is the log's body.
const std::regex kHeader("//-------------------------- [0-9]{1,2}/[0-9]{1,2}/[0-9]{4} -- "
                         "[0-9]{2}:[0-9]{2}:[0-9]{2} -----\r\n");

// Every test runs in a fresh working directory with the log off and the
// buffer empty.
class ConsoleOutput : public ::testing::Test
{
protected:
   TempFolder folder;
   std::string oldDirectory;

   void SetUp() override
   {
      Con::init();
      oldDirectory = Host::currentDirectory();
      ASSERT_TRUE(Platform::setCurrentDirectory(folder.path().c_str()));
      Con::setLogMode(0);
      // Log mode, buffer and this variable are console state shared by all tests, so each is set
      // to a known value here.
      Con::setVariable("Con::logBufferEnabled", "1");
      Con::clearLogBuffer();
      gSeen.clear();
      Con::addConsumer(recordingConsumer);
   }
   void TearDown() override
   {
      Con::removeConsumer(recordingConsumer);
      // Turning the log off lets go of the file before the folder is left; the folder member is
      // destroyed only after TearDown.
      Con::setLogMode(0);
      Con::clearLogBuffer();
      Platform::setCurrentDirectory(oldDirectory.c_str());
   }
   std::string logText() const { return readFile(folder.file("console.log")); }
   // The log file without its header line (which must be there).
   std::string logBody() const
   {
      std::string text = logText();
      std::smatch match;
      // EXPECT is used because ASSERT cannot be placed in a function that returns a value. Without
      // a match the whole text is returned, so the caller's comparison shows what was really
      // written.
      EXPECT_TRUE(std::regex_search(text, match, kHeader) && match.position(0) == 0) << text;
      return match.empty() ? text : match.suffix().str();
   }
};

}  // namespace

TEST_F(ConsoleOutput, ConsumersGetRawTextLogGetsSplitLines)
{
   Con::setLogMode(1);
   // One message reaches the consumer as one call with its tab and newline intact. The buffer and
   // the file get two lines, and the tab becomes a caret.
   Con::warnf("x\ty\nz");
   ASSERT_EQ(gSeen.size(), 1u);
   EXPECT_EQ(gSeen[0].first, ConsoleLevelWarning);
   EXPECT_EQ(gSeen[0].second, "x\ty\nz");
   EXPECT_EQ(logLines(), (std::vector<std::string>{"x^y", "z"}));
   EXPECT_EQ(logBody(), "x^y\r\nz\r\n");

   // A trailing newline gives an empty last line.
   Con::printf("end\n");
   EXPECT_EQ(logLines(), (std::vector<std::string>{"x^y", "z", "end", ""}));
   EXPECT_EQ(logBody(), "x^y\r\nz\r\nend\r\n\r\n");
}

TEST_F(ConsoleOutput, BufferKeepsLevelAndType)
{
   // The function chosen sets the level and the optional first argument sets the type; printf
   // without a type gives the general one.
   Con::errorf(ConsoleTypeScript, "bad");
   Con::warnf(ConsoleTypeAssert, "odd");
   Con::printf("fine");
   const ConsoleLogEntry* entries = nullptr;
   U32 count = 0;
   Con::lockLogBuffer(entries, count);
   ASSERT_EQ(count, 3u);
   EXPECT_EQ(entries[0].mLevel, ConsoleLevelError);
   EXPECT_EQ(entries[0].mType, ConsoleTypeScript);
   EXPECT_EQ(entries[1].mLevel, ConsoleLevelWarning);
   EXPECT_EQ(entries[1].mType, ConsoleTypeAssert);
   EXPECT_EQ(entries[2].mLevel, ConsoleLevelNormal);
   EXPECT_EQ(entries[2].mType, ConsoleTypeGeneral);
   // While locked, cls leaves the buffer alone and new lines are not kept.
   Con::executef(1, "cls");
   Con::printf("later");
   Con::unlockLogBuffer();
   // "later" is missing and the first three are still there: both the clear and the new line were
   // ignored during the lock, not put off until the unlock.
   EXPECT_EQ(logLines(), (std::vector<std::string>{"bad", "odd", "fine"}));
   Con::executef(1, "cls");
   EXPECT_TRUE(logLines().empty());
}

TEST_F(ConsoleOutput, LogModeChanges)
{
   // Each case starts from mode 0 with the buffer holding "one" and "two".
   struct Case
   {
      const char* name;
      std::vector<S32> modes;
      S32 finalMode;
      std::string body;   // after the header, once "three" is printed
   };
   // The low two bits pick the file mode and 4 asks for a dump of the buffer, so 5 is append with
   // dump and 6 is kept open with dump. A finished dump drops the 4, which is why these end as 1
   // and 2.
   const Case cases[] = {
      {"off", {0}, 0, ""},
      {"append", {1}, 1, "three\r\n"},
      {"kept open", {2}, 2, "three\r\n"},
      {"append with dump", {5}, 1, "one\r\ntwo\r\nthree\r\n"},
      {"kept open with dump", {6}, 2, "one\r\ntwo\r\nthree\r\n"},
      // Same file mode: nothing changes and no dump is asked.
      {"1 then 5", {1, 5}, 1, "three\r\n"},
      // 1 to 6: the file is made anew with the dump pending.
      {"1 then 6", {1, 6}, 2, "one\r\ntwo\r\nthree\r\n"},
      {"2 then 1", {2, 1}, 1, "three\r\n"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      Con::setLogMode(0);
      // The file is removed only after the log is off, and it must go because append mode would
      // continue the text of the previous case.
      std::remove("console.log");
      Con::clearLogBuffer();
      Con::printf("one");
      Con::printf("two");
      for (S32 mode : c.modes)
         Con::setLogMode(mode);
      // Before the next print a dump may still be pending, so only the file mode is compared.
      // After "three" is printed the whole value must match, which shows that the dump request is
      // gone.
      EXPECT_EQ(Con::getLogMode() & 3, c.finalMode);
      Con::printf("three");
      EXPECT_EQ(Con::getLogMode(), c.finalMode);
      Con::setLogMode(0);
      if (c.finalMode == 0)
      {
         // With the log off not even an empty file may appear.
         EXPECT_FALSE(std::ifstream("console.log").good());
         continue;
      }
      EXPECT_EQ(logBody(), c.body);
   }
}

TEST_F(ConsoleOutput, SwitchingBetweenFileModesWritesOneHeader)
{
   Con::setLogMode(1);
   Con::printf("a");
   // "a" and the header written with it are lost here, because mode 2 starts the file again.
   Con::setLogMode(2);   // made anew
   Con::printf("b");
   Con::setLogMode(1);   // appends to what mode 2 wrote
   Con::printf("c");
   // No header is left: it was written once, before "a", and changing between file modes does not
   // ask for another.
   EXPECT_EQ(logText(), "b\r\nc\r\n");

   // Off and on again: a new header before the next line.
   Con::setLogMode(0);
   Con::setLogMode(1);
   Con::printf("d");
   std::string text = logText();
   // Six is the length of the two earlier lines, three bytes each with their endings; they must
   // survive the log being turned off and on.
   EXPECT_EQ(text.substr(0, 6), "b\r\nc\r\n");
   std::string rest = text.substr(6);
   std::smatch match;
   ASSERT_TRUE(std::regex_search(rest, match, kHeader));
   EXPECT_EQ(match.position(0), 0);
   EXPECT_EQ(match.suffix().str(), "d\r\n");
}

TEST_F(ConsoleOutput, KeptOpenLogIsOnDiskWhileOpen)
{
   Con::setLogMode(2);
   Con::printf("live");
   // Read while mode 2 still holds the file open, so the line must be written out at once, not
   // when the file closes.
   EXPECT_EQ(logBody(), "live\r\n");
}

TEST_F(ConsoleOutput, UnopenableLogFileStillReachesConsumersAndBuffer)
{
   // A folder of that name makes opening fail in both file modes, the one that appends and the one
   // that keeps the file open.
   ASSERT_TRUE(Host::makeDirectory("console.log"));
   for (S32 mode : {1, 2})
   {
      Con::setLogMode(mode);
      Con::printf("mode %d", mode);
      Con::setLogMode(0);
   }
   ASSERT_EQ(gSeen.size(), 2u);
   EXPECT_EQ(logLines(), (std::vector<std::string>{"mode 1", "mode 2"}));
   // The console must not have removed or replaced what was in the way of its log.
   EXPECT_EQ(Host::getEntryType("console.log"), Host::EntryType::Directory);
}

TEST_F(ConsoleOutput, DisabledBufferKeepsNothing)
{
   Con::setVariable("Con::logBufferEnabled", "false");
   // The text "false" reads back as "0", so the variable is held as a truth value, not as the
   // string that was set.
   EXPECT_STREQ(Con::getVariable("Con::logBufferEnabled"), "0");
   Con::printf("not kept");
   Con::setVariable("Con::logBufferEnabled", "true");
   // Turning the buffer on again does not bring back the line printed while it was off, though the
   // consumer did receive it.
   EXPECT_TRUE(logLines().empty());
   EXPECT_EQ(gSeen.size(), 1u);
}

TEST_F(ConsoleOutput, LongMessagesAreCut)
{
   std::string longText(5000, 'a');
   Con::printf("%s", longText.c_str());
   ASSERT_EQ(gSeen.size(), 1u);
   // The limit is 4095 bytes, so 905 of the 5000 are dropped without an error.
   EXPECT_EQ(gSeen[0].second, std::string(4095, 'a'));

   // Indentation counts toward the limit; a cut never leaves half a character.
   gEvalState.traceOn = true;
   // With tracing on, output is indented by call depth; the two frames give the six spaces
   // expected below.
   gEvalState.pushFrame(nullptr, nullptr);
   gEvalState.pushFrame(nullptr, nullptr);
   std::string wide;
   for (int i = 0; i < 3000; i++)
      wide += "\xC3\xA9";
   Con::printf("%s", wide.c_str());
   Con::printf("short");
   gEvalState.popFrame();
   gEvalState.popFrame();
   gEvalState.traceOn = false;
   ASSERT_EQ(gSeen.size(), 3u);
   // Six spaces leave 4089 of the 4095 bytes. Each character here takes two bytes, so 4089 would
   // split one; the cut falls back to 4088, which is 2044 whole characters.
   EXPECT_EQ(gSeen[1].second, "      " + wide.substr(0, 4088));
   EXPECT_EQ(gSeen[2].second, "      short");
}

TEST_F(ConsoleOutput, ConsumersInOrderAndRemovedOneAtATime)
{
   // Static so that the lambdas can use it without a capture, which keeps them convertible to
   // plain consumer functions. It is cleared next in case the test runs more than once in a
   // process.
   static std::string order;
   order.clear();
   auto first = [](ConsolePrintLevel, const char*) { order += "1"; };
   auto second = [](ConsolePrintLevel, const char*) { order += "2"; };
   Con::addConsumer(first);
   Con::addConsumer(second);
   // The same function may be added twice and is then called twice for each line.
   Con::addConsumer(first);
   Con::printf("x");
   EXPECT_EQ(order, "121");
   Con::removeConsumer(first);
   Con::printf("x");
   // The second print added "21", so removing took out the earliest of the two equal entries and
   // kept the order of the rest.
   EXPECT_EQ(order, "12121");
   Con::removeConsumer(first);
   Con::removeConsumer(second);
   Con::removeConsumer(second);   // not there: nothing happens
   Con::printf("x");
   EXPECT_EQ(order, "12121");
}

TEST_F(ConsoleOutput, OutputScriptFunctions)
{
   Con::executef(4, "echo", "a", "b", "3");
   Con::executef(3, "warn", "w", "1");
   Con::executef(2, "error", "e");
   // The number of warnings this prints is left open: the checks need at least the three real
   // messages and then accept only warnings after them.
   Con::executef(1, "echo");   // too few arguments: a warning, no echo
   ASSERT_GE(gSeen.size(), 3u);
   EXPECT_EQ(gSeen[0], std::make_pair(ConsoleLevelNormal, std::string("ab3")));
   EXPECT_EQ(gSeen[1], std::make_pair(ConsoleLevelWarning, std::string("w1")));
   EXPECT_EQ(gSeen[2], std::make_pair(ConsoleLevelError, std::string("e")));
   for (size_t i = 3; i < gSeen.size(); i++)
      EXPECT_EQ(gSeen[i].first, ConsoleLevelWarning);

   Con::executef(2, "setLogMode", "5");
   // The 4 is still set because the dump waits for the next printed line; after "logged" it is
   // gone.
   EXPECT_EQ(Con::getLogMode(), 5);
   Con::printf("logged");
   EXPECT_EQ(Con::getLogMode(), 1);
   // "ab3" was echoed while the log was off, so it can be in the file only through the dump of the
   // buffer.
   EXPECT_NE(logBody().find("ab3\r\n"), std::string::npos);
}

TEST_F(ConsoleOutput, ClipboardWithoutDisplayFails)
{
   EXPECT_STREQ(Con::executef(2, "setClipboard", "text"), "0");
   EXPECT_STREQ(Con::executef(1, "getClipboard"), "");
   // Starts with text so that the check below shows a failed read empties the string and does not
   // leave old content in it.
   std::string text = "stale";
   EXPECT_FALSE(Host::getClipboardText(text));
   EXPECT_EQ(text, "");
   EXPECT_FALSE(Host::setClipboardText(nullptr));
}

// Bytes from hex 80 up are dropped one at a time, so both bytes of an accented letter go. Among
// the control characters, backspace, tab, newline, carriage return and hex 12 stay, while hex 01,
// 0F, 10 and 11 are removed.
TEST(StripColorChars, RemovesControlAndHighBytes)
{
   struct Case
   {
      const char* in;
      const char* out;
   };
   // Some literals are split because a hex escape takes every hex digit that follows: "\x01a"
   // written in one piece would be a single character.
   const Case cases[] = {
      {"plain", "plain"},
      {"\x01" "a\x08" "b\tc\n\rd", "a\x08" "b\tc\n\rd"},
      {"caf\xC3\xA9", "caf"},
      {"\xE9", ""},
      {"\x0F\x10\x11\x12z", "\x12z"},
      {"", ""},
   };
   for (const Case& c : cases)
   {
      // The function edits the text in place, so it needs a writable copy, and the result is
      // compared up to its new terminator because the string object keeps its old length.
      std::string text = c.in;
      stripColorChars(text.data());
      EXPECT_STREQ(text.c_str(), c.out) << c.in;
   }
}
