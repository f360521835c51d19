// The text console window driven through a pseudo-terminal (keys typed on the master
// side, the console on the slave side) and through a pipe.
#include "platformWin32/winConsole.h"
#include "platformWin32/platformWin32.h"
#include "platform/gameInterface.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>
#include <vector>

namespace {

// Keeps every posted record byte for byte.
class RecordingGame : public GameInterface
{
public:
   std::vector<std::string> records;
   void postEvent(const GameEvent& event) override
   {
      records.emplace_back(reinterpret_cast<const char*>(&event), event.size);
   }
};

// The record a console line must give: type 5, size = length + 5, the text and its NUL.
std::string consoleRecord(const std::string& text)
{
   U16 type = ConsoleEventType;
   U16 size = U16(text.size() + 5);
   std::string record(reinterpret_cast<const char*>(&type), 2);
   record.append(reinterpret_cast<const char*>(&size), 2);
   record += text;
   record.push_back('\0');
   return record;
}

std::vector<std::string> gErrors;
void errorConsumer(ConsolePrintLevel level, const char* line)
{
   if (level == ConsoleLevelError)
      gErrors.push_back(line);
}

U32 fakeCompletionMaximum = 0;
bool fakeCompletionForward = false;
// Appends "Z" for forward and "A" for backward completion, 600 times when the line
// starts with '!' (ignoring the maximum, to show that the window holds its limit).
U32 fakeCompletion(char* line, U32 cursor, U32 maximum, bool forward)
{
   fakeCompletionMaximum = maximum;
   fakeCompletionForward = forward;
   U32 count = line[0] == '!' ? 600 : 1;
   for (U32 i = 0; i < count; i++)
      line[cursor++] = forward ? 'Z' : 'A';
   line[cursor] = '\0';
   return cursor;
}

bool sameSettings(const termios& a, const termios& b)
{
   return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_lflag == b.c_lflag &&
          std::memcmp(a.c_cc, b.c_cc, sizeof(a.c_cc)) == 0;
}

class WinConsoleTest : public ::testing::Test
{
protected:
   int master = -1;
   int slave = -1;
   termios initial{};
   WinConsole::TabCompleteFunction savedCompletion = WinConsole::getTabCompleteFunction();
   RecordingGame game;
   std::string output;

   void SetUp() override
   {
      ASSERT_EQ(openpty(&master, &slave, nullptr, nullptr, nullptr), 0);
      // No output processing on the test's terminal, so what arrives is what was written.
      termios settings;
      tcgetattr(slave, &settings);
      settings.c_oflag &= ~tcflag_t(OPOST);
      tcsetattr(slave, TCSANOW, &settings);
      tcgetattr(slave, &initial);

      Con::init();
      Con::setVariable("Con::Prompt", "% ");
      Con::setVariable("Con::WindowTitle", "");
      gErrors.clear();
      Con::addConsumer(errorConsumer);
      WinConsole::setTabCompleteFunction(nullptr);
   }
   void TearDown() override
   {
      destroyWinConsole();
      Con::removeConsumer(errorConsumer);
      WinConsole::setTabCompleteFunction(savedCompletion);
      if (master >= 0)
         close(master);
      if (slave >= 0)
         close(slave);
   }

   void openConsole()
   {
      EXPECT_FALSE(createWinConsole(slave, slave));
      Con::executef(2, "enableWinConsole", "1");
      ASSERT_TRUE(WindowsConsole->isEnabled());
   }

   void type(const std::string& keys)
   {
      ASSERT_EQ(write(master, keys.data(), keys.size()), ssize_t(keys.size()));
   }

   // Runs input steps and collects the window's output until it has grown by expected,
   // then checks it (the terminal delivers asynchronously; the wait is only a bound).
   void expectOutput(const std::string& expected)
   {
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (output.size() < expected.size() && std::chrono::steady_clock::now() < deadline)
      {
         WindowsConsole->process();
         readOutput(10);
      }
      EXPECT_EQ(output, expected);
      output.clear();
   }

   void readOutput(int waitMs)
   {
      pollfd p = {master, POLLIN, 0};
      while (poll(&p, 1, waitMs) > 0 && (p.revents & POLLIN))
      {
         char bytes[4096];
         ssize_t got = read(master, bytes, sizeof(bytes));
         if (got <= 0)
            break;
         output.append(bytes, size_t(got));
         waitMs = 0;
      }
   }

   termios current() const
   {
      termios settings;
      tcgetattr(slave, &settings);
      return settings;
   }
};

}  // namespace

TEST_F(WinConsoleTest, TypedCommandIsPostedAsConsoleEvent)
{
   Con::setVariable("Con::WindowTitle", "Engine\x07\x1b]2;x");
   openConsole();
   expectOutput("\x1b]0;Engine]2;x\x07% ");   // title without its control characters, prompt
   EXPECT_FALSE(current().c_lflag & ICANON);
   EXPECT_FALSE(current().c_lflag & ECHO);

   type("echo(1);\r");
   expectOutput("echo(1);\r\n% ");
   ASSERT_EQ(game.records.size(), 1u);
   EXPECT_EQ(game.records[0], consoleRecord("echo(1);"));
   EXPECT_STREQ(WindowsConsole->getHistoryLine(0), "echo(1);");
   EXPECT_EQ(WindowsConsole->getHistoryIndex(), 1u);
   EXPECT_STREQ(WindowsConsole->getInputLine(), "");

   // A line feed ends a line too; an empty line is posted as well.
   type("\n");
   expectOutput("\r\n% ");
   ASSERT_EQ(game.records.size(), 2u);
   EXPECT_EQ(game.records[1], consoleRecord(""));
}

TEST_F(WinConsoleTest, BackspaceEditsTheLine)
{
   openConsole();
   expectOutput("% ");
   // Backspace on an empty line does nothing; 0x7F and 0x08 both erase.
   type("\x7f" "ab\x7f\x7f" "cd\x08" "e\r");
   expectOutput("ab\b \b\b \bcd\b \be\r\n% ");
   ASSERT_EQ(game.records.size(), 1u);
   EXPECT_EQ(game.records[0], consoleRecord("ce"));
}

TEST_F(WinConsoleTest, HistoryUpAndDown)
{
   openConsole();
   expectOutput("% ");

   // Up with an empty history leaves the input as it is (the 'x' shows the key was read).
   type("ab\x1b[A" "x");
   expectOutput("abx");
   EXPECT_STREQ(WindowsConsole->getInputLine(), "abx");
   EXPECT_EQ(WindowsConsole->getHistoryIndex(), 0u);
   type("\x7f\x7f\x7f");
   expectOutput("\b \b\b \b\b \b");

   type("one\rtwo\r");
   expectOutput("one\r\n% two\r\n% ");
   EXPECT_EQ(WindowsConsole->getHistoryIndex(), 2u);

   struct Step
   {
      const char* keys;
      const char* echo;
      const char* line;
      U32 index;
   };
   const Step steps[] = {
      {"t", "t", "t", 2},
      {"\x1b[A", "\b \btwo", "two", 1},       // up: the last line replaces the input
      {"\x1bOA", "\b \b\b \b\b \bone", "one", 0},   // the application-mode arrow works alike
      {"\x1b[A" "!", "!", "one!", 0},          // slot 9 is empty: the index stays
      {"\x1b[B", "\b \b\b \b\b \b\b \btwo", "two", 1},   // down: forward past a filled slot
      {"\x1b[B", "\b \b\b \b\b \b", "", 2},    // down onto the empty slot empties the line
      {"\x1b[B", "", "", 2},                   // the slot is empty: the index stays
   };
   for (const Step& step : steps)
   {
      SCOPED_TRACE(step.line);
      type(step.keys);
      // Keys without an echo are followed by a marker key so that the step is seen.
      if (!step.echo[0])
      {
         type("m");
         expectOutput("m");
         type("\x7f");
         expectOutput("\b \b");
      }
      else
         expectOutput(step.echo);
      EXPECT_STREQ(WindowsConsole->getInputLine(), step.line);
      EXPECT_EQ(WindowsConsole->getHistoryIndex(), step.index);
   }

   // A recalled line is posted and stored like a typed one.
   type("\x1b[A\x1b[A\r");
   expectOutput("two\b \b\b \b\b \bone\r\n% ");
   ASSERT_EQ(game.records.size(), 3u);
   EXPECT_EQ(game.records[2], consoleRecord("one"));
   EXPECT_STREQ(WindowsConsole->getHistoryLine(0), "one");
   EXPECT_EQ(WindowsConsole->getHistoryIndex(), 1u);
}

TEST_F(WinConsoleTest, HistoryKeepsTenLines)
{
   openConsole();
   expectOutput("% ");
   std::string expected;
   for (int i = 0; i < 12; i++)
   {
      std::string line = "c" + std::to_string(i);
      type(line + "\r");
      expected += line + "\r\n% ";
   }
   expectOutput(expected);
   // Lines 10 and 11 took the slots of 0 and 1.
   EXPECT_STREQ(WindowsConsole->getHistoryLine(0), "c10");
   EXPECT_STREQ(WindowsConsole->getHistoryLine(1), "c11");
   EXPECT_STREQ(WindowsConsole->getHistoryLine(2), "c2");
   EXPECT_EQ(WindowsConsole->getHistoryIndex(), 2u);
}

TEST_F(WinConsoleTest, LineStopsAt511Characters)
{
   openConsole();
   expectOutput("% ");
   std::string typed(600, 'k');
   type(typed);
   expectOutput(std::string(511, 'k'));
   type("\r");
   expectOutput("\r\n% ");
   ASSERT_EQ(game.records.size(), 1u);
   EXPECT_EQ(game.records[0], consoleRecord(std::string(511, 'k')));
}

TEST_F(WinConsoleTest, OutputLineStandsAbovePromptAndInput)
{
   openConsole();
   expectOutput("% ");
   type("ab");
   expectOutput("ab");

   Con::printf("a\tb\x01" "c\x0f");
   expectOutput("\ra^bc\n% ab");   // tabs shown as '^', colour codes gone

   // Disabled: no echo, no input, and the terminal has its own settings back.
   Con::executef(2, "enableWinConsole", "false");
   EXPECT_FALSE(WindowsConsole->isEnabled());
   EXPECT_TRUE(sameSettings(current(), initial));
   Con::printf("unseen");
   WindowsConsole->process();
   Con::executef(2, "enableWinConsole", "TRUE");
   expectOutput("% ");   // the first output after re-enabling is its prompt
   EXPECT_FALSE(current().c_lflag & ICANON);
}

TEST_F(WinConsoleTest, TabCompletionThroughTheHook)
{
   WinConsole::setTabCompleteFunction(fakeCompletion);
   openConsole();
   expectOutput("% ");

   type("ab\t");
   expectOutput("ab\b \b\b \babZ");
   EXPECT_TRUE(fakeCompletionForward);
   type("\x1b[Z");   // shift-tab completes backward
   expectOutput("\b \b\b \b\b \babZA");
   EXPECT_FALSE(fakeCompletionForward);
   EXPECT_STREQ(WindowsConsole->getInputLine(), "abZA");
   type("\x7f\x7f\x7f\x7f");
   expectOutput("\b \b\b \b\b \b\b \b");

   // A long line may still grow to the line's limit, never past it.
   std::string line = "!" + std::string(199, 'w');
   type(line + "\t");
   std::string erase;
   for (int i = 0; i < 200; i++)
      erase += "\b \b";
   expectOutput(line + erase + line + std::string(311, 'Z'));
   EXPECT_EQ(fakeCompletionMaximum, 511u);
   EXPECT_EQ(std::strlen(WindowsConsole->getInputLine()), 511u);
}

TEST_F(WinConsoleTest, TabWithoutCompletionKeepsTheLine)
{
   openConsole();
   expectOutput("% ");
   type("ab\t\r");
   expectOutput("ab\b \b\b \bab\r\n% ");
   ASSERT_EQ(game.records.size(), 1u);
   EXPECT_EQ(game.records[0], consoleRecord("ab"));
}

TEST_F(WinConsoleTest, ShutdownRestoresTheTerminal)
{
   openConsole();
   expectOutput("% ");
   EXPECT_FALSE(sameSettings(current(), initial));

   // The platform's hooks reach the window: step and removal.
   ASSERT_NE(gPlatformHooks.processTextConsole, nullptr);
   ASSERT_NE(gPlatformHooks.destroyTextConsole, nullptr);
   type("x");
   auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
   while (output.empty() && std::chrono::steady_clock::now() < deadline)
   {
      gPlatformHooks.processTextConsole();
      readOutput(10);
   }
   EXPECT_EQ(output, "x");
   gPlatformHooks.destroyTextConsole();
   EXPECT_EQ(WindowsConsole, nullptr);
   EXPECT_TRUE(sameSettings(current(), initial));

   // Its consumer went with it.
   output.clear();
   Con::printf("after");
   readOutput(50);
   EXPECT_EQ(output, "");
}

TEST_F(WinConsoleTest, PlatformStartUpCreatesItDisabled)
{
   ASSERT_NE(gPlatformHooks.createTextConsole, nullptr);
   EXPECT_FALSE(gPlatformHooks.createTextConsole());
   ASSERT_NE(WindowsConsole, nullptr);
   EXPECT_FALSE(WindowsConsole->isEnabled());
   WinConsole* first = WindowsConsole;
   EXPECT_FALSE(gPlatformHooks.createTextConsole());   // exists already: the same one
   EXPECT_EQ(WindowsConsole, first);
   // Disabled, it reads nothing and writes nothing (standard input is left alone).
   WindowsConsole->process();
   EXPECT_FALSE(WindowsConsole->getTerminal().isOpen());
   destroyWinConsole();
   EXPECT_EQ(WindowsConsole, nullptr);
}

TEST_F(WinConsoleTest, PipedInputPostsOneEventPerLine)
{
   int in[2];
   int out[2];
   ASSERT_EQ(pipe(in), 0);
   ASSERT_EQ(pipe(out), 0);
   std::string text = "first();\nsecond();\r\n\n" + std::string(3072, 'q') + "\nbad?line\nlast();";
   text[text.find('?')] = '\0';
   ASSERT_EQ(write(in[1], text.data(), text.size()), ssize_t(text.size()));
   close(in[1]);

   createWinConsole(in[0], out[1]);
   Con::executef(2, "enableWinConsole", "1");
   for (int pass = 0; pass < 100 && !WindowsConsole->getTerminal().inputEnded(); pass++)
      WindowsConsole->process();
   EXPECT_TRUE(WindowsConsole->getTerminal().inputEnded());

   ASSERT_EQ(game.records.size(), 4u);
   EXPECT_EQ(game.records[0], consoleRecord("first();"));
   EXPECT_EQ(game.records[1], consoleRecord("second();"));
   EXPECT_EQ(game.records[2], consoleRecord(""));
   EXPECT_EQ(game.records[3], consoleRecord("last();"));   // the last line needs no line end
   ASSERT_EQ(gErrors.size(), 2u);
   EXPECT_EQ(gErrors[0], "WinConsole: an input line of 3072 characters is longer than 3071; ignored.");
   EXPECT_EQ(gErrors[1], "WinConsole: an input line holds a NUL byte; ignored.");

   // The end of the input stops reading for good.
   WindowsConsole->process();
   EXPECT_EQ(game.records.size(), 4u);

   destroyWinConsole();
   close(in[0]);
   close(out[0]);
   close(out[1]);
}
