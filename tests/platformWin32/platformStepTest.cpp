// The process entry, platform start-up and shutdown, and the platform step.
#include "platformWin32/platformWin32.h"
#include "platform/gameInterface.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "host/hostMessageQueue.h"
#include "host/hostProcess.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Checks order by name: hooks are replaced with lambdas that append a word to gLog, and the list
// is then compared with the expected one. StepGame keeps its own list, seen, for events that reach
// the game, so what a platform step does and what the game receives are checked apart. A step is
// Platform::process(), which drains the host queue, followed by game.processEvents(), which
// delivers the queued events. Hooks, flags and the host queue are process-wide, so the fixture
// resets them before and after each test.
typedef std::vector<std::string> Log;
// At namespace scope so that the hook lambdas can write to it without capturing anything.
Log gLog;

class StepGame : public GameInterface
{
public:
   Log seen;
   Log arguments;
   bool hadFontBitmap = false;

   // Copies the arguments into strings, as the vector belongs to the caller. The 7 is an arbitrary
   // mark that processEntry() has to hand back, and the font bitmap is checked here because it
   // exists only while the game runs.
   S32 main(S32 argc, const char** argv) override
   {
      for (S32 i = 0; i < argc; i++)
         arguments.push_back(argv[i]);
      hadFontBitmap = gPlatformState.fontBitmap != nullptr;
      return 7;
   }
   void processQuitEvent() override { seen.push_back("quit"); }
   // An event with elapsedMs 16 is recorded as "time:16".
   void processTimeEvent(const TimeEvent* e) override { seen.push_back("time:" + std::to_string(e->elapsedMs)); }
};

class PlatformStep : public ::testing::Test
{
protected:
   // processEntry() is not passed this object, yet its main() is the one that runs, so it has to
   // exist before the call.
   StepGame game;

   void SetUp() override
   {
      Platform::gBackgroundSleepTime = 3000;
      Platform::registerPlatformVariables();
      gLog.clear();
      gPlatformHooks = PlatformHooks();
      gPlatformState.windowCreated = false;
      gPlatformState.focusLost = false;
      Host::resetMessageQueue();
   }
   void TearDown() override
   {
      gPlatformHooks = PlatformHooks();
      gPlatformState.windowCreated = false;
      gPlatformState.focusLost = false;
      Host::resetMessageQueue();
   }

   // Fills in the number alone, the one field the logging dispatch hook reads.
   static Host::Message message(U32 number)
   {
      Host::Message m;
      m.message = number;
      return m;
   }
};

}  // namespace

TEST_F(PlatformStep, ArgumentVectorKeepsTheArgumentsAsReceived)
{
   struct Case
   {
      std::vector<const char*> argv;
      Log expected;
   };
   // The executable path takes the place of the first argument and is present even when no
   // arguments come in, so the count is at least 1.
   const Case cases[] = {
      {{"engine"}, {"/opt/game/engine"}},
      {{}, {"/opt/game/engine"}},
      {{"./engine", "main.cs", "-x"}, {"/opt/game/engine", "main.cs", "-x"}},
      // Quotes and spaces inside one argument stay one element, untouched.
      {{"engine", "\"my dir/a b.cs\"", ""}, {"/opt/game/engine", "\"my dir/a b.cs\"", ""}},
   };
   for (const Case& c : cases)
   {
      char** args = nullptr;
      S32 count = Platform::buildArgumentVector(S32(c.argv.size()), const_cast<const char**>(c.argv.data()),
                                                "/opt/game/engine", &args);
      // Makes string copies, which stay valid after the vector is freed below.
      Log actual(args, args + count);
      EXPECT_EQ(actual, c.expected);
      // A null pointer follows the last argument, as in the argv of a C main().
      EXPECT_EQ(args[count], nullptr);
      // Takes the same count that buildArgumentVector() returned.
      Platform::freeArgumentVector(count, args);
   }
}

TEST_F(PlatformStep, ProcessEntryRunsTheGameWithTheExecutablePath)
{
   const char* argv[] = {"engine", "one", "two words"};
   EXPECT_EQ(Platform::processEntry(3, argv), 7);
   EXPECT_EQ(game.arguments, (Log{Host::executablePath(), "one", "two words"}));
   EXPECT_TRUE(game.hadFontBitmap);
   // By the time processEntry() returns, the bitmap seen by main() is gone and the stored argument
   // count is back at 0.
   EXPECT_EQ(gPlatformState.fontBitmap, nullptr);
   EXPECT_EQ(gPlatformState.originalArgCount, 0u);
}

TEST_F(PlatformStep, InitAndShutdownOrder)
{
   // Returning false means that no text console window is in use, which lets the input step
   // follow.
   gPlatformHooks.createTextConsole = [] { gLog.push_back("textConsole"); return false; };
   gPlatformHooks.initInput = [] { gLog.push_back("input"); };
   gPlatformHooks.capsLockToggled = [] { gLog.push_back("capsLock"); return false; };
   gPlatformHooks.registerWindowClasses = [] { gLog.push_back("windowClasses"); };
   // The hook writes into the structure it is given; the 32 is looked for in
   // gPlatformState.desktop after init.
   gPlatformHooks.readDesktopMode = [](DesktopMode& mode) { gLog.push_back("desktop"); mode.bitsPerPixel = 32; };
   gPlatformHooks.installRedBookDevices = [] { gLog.push_back("redBook"); };
   gPlatformHooks.releaseMouseLock = [] { gLog.push_back("mouseLock"); };
   gPlatformHooks.destroyVideo = [] { gLog.push_back("video"); };
   gPlatformHooks.destroyInput = [] { gLog.push_back("destroyInput"); };
   gPlatformHooks.destroyTextConsole = [] { gLog.push_back("destroyTextConsole"); };

   Platform::init();
   EXPECT_EQ(gLog, (Log{"textConsole", "input", "capsLock", "windowClasses", "desktop", "redBook"}));
   EXPECT_STREQ(Con::getVariable("$platform"), "windows");
   EXPECT_EQ(gPlatformState.desktop.bitsPerPixel, 32u);
   EXPECT_TRUE(gPlatformState.queueWindowMessages);
   EXPECT_FALSE(gPlatformState.dbcsEnabled);

   gLog.clear();
   Platform::shutdown();
   // Mouse lock and video go before the input devices, and the text console goes last.
   EXPECT_EQ(gLog, (Log{"mouseLock", "video", "destroyInput", "destroyTextConsole"}));
   EXPECT_FALSE(gPlatformState.queueWindowMessages);

   // A text console window in use keeps the input devices off.
   gLog.clear();
   gPlatformHooks.createTextConsole = [] { gLog.push_back("textConsole"); return true; };
   Platform::init();
   // The same list as before without "input".
   EXPECT_EQ(gLog, (Log{"textConsole", "capsLock", "windowClasses", "desktop", "redBook"}));
   Platform::shutdown();
}

TEST_F(PlatformStep, StepOrderAndTheQuitMessage)
{
   gPlatformHooks.lockedMouseStep = [] { gLog.push_back("lockedMouse"); };
   gPlatformHooks.processTextConsole = [] { gLog.push_back("textConsole"); };
   gPlatformHooks.dispatchMessage = [](const Host::Message& m) { gLog.push_back("message:" + std::to_string(m.message)); };
   gPlatformHooks.processInput = [] { gLog.push_back("input"); };

   Host::postMessage(message(0x100));
   Host::postMessage(message(0x101));
   // Posted after two ordinary messages, which must still be dispatched first. The quit message
   // itself does not reach the dispatch hook; it becomes a quit event for the game.
   Host::postQuitMessage(0);
   Platform::process();
   // The log prints decimal: 0x100 is 256 and 0x101 is 257.
   EXPECT_EQ(gLog, (Log{"lockedMouse", "textConsole", "message:256", "message:257", "input"}));
   game.processEvents();
   EXPECT_EQ(game.seen, (Log{"quit"}));

   // The quit message comes once; later messages go through the next step.
   gLog.clear();
   // When input reads the mouse itself, the locked mouse step is left out, so "lockedMouse" is
   // missing from the next list.
   gPlatformHooks.inputReadsMouse = [] { return true; };
   Host::postMessage(message(0x200));
   Platform::process();
   EXPECT_EQ(gLog, (Log{"textConsole", "message:512", "input"}));
   game.processEvents();
   // The seen list was not cleared, so a single entry proves that the second step added no other
   // quit.
   EXPECT_EQ(game.seen, (Log{"quit"}));
}

TEST_F(PlatformStep, QuitGetsThroughDuringJournalPlayback)
{
   // Playback is on only while the platform step takes the quit message; it is off again before
   // the game processes its events.
   game.setJournal(GameInterface::JournalPlay, nullptr);
   Host::postQuitMessage(0);
   Platform::process();
   game.setJournal(GameInterface::JournalOff, nullptr);
   game.processEvents();
   EXPECT_EQ(game.seen, (Log{"quit"}));
}

TEST_F(PlatformStep, BackgroundSleepRule)
{
   struct Case
   {
      bool window;
      bool focusLost;
      bool journalPlaying;
      const char* pref;
      Platform::BackgroundSleep::Kind kind;
      U32 ms;
   };
   // The rules in order of strength: without a window there is no sleep, even with focus lost.
   // With focus lost the preference gives the time, during playback as well, and -5 is raised to
   // 0. With focus, the sleep is 1 ms, or none during playback.
   const Case cases[] = {
      {false, false, false, "3000", Platform::BackgroundSleep::None, 0},   // no window yet: never sleeps
      {false, true, false, "3000", Platform::BackgroundSleep::None, 0},
      {true, false, false, "3000", Platform::BackgroundSleep::Plain, 1},
      {true, false, true, "3000", Platform::BackgroundSleep::None, 0},     // playback runs flat out
      {true, true, false, "3000", Platform::BackgroundSleep::UntilInput, 3000},
      {true, true, true, "250", Platform::BackgroundSleep::UntilInput, 250},
      {true, true, false, "-5", Platform::BackgroundSleep::UntilInput, 0},
   };
   for (const Case& c : cases)
   {
      gPlatformState.windowCreated = c.window;
      gPlatformState.focusLost = c.focusLost;
      // Set as text under its console name, which works because SetUp registered the platform
      // variables.
      Con::setVariable("pref::backgroundSleepTime", c.pref);
      Platform::BackgroundSleep sleep = Platform::chooseBackgroundSleep(c.journalPlaying);
      EXPECT_EQ(sleep.kind, c.kind) << c.window << c.focusLost << c.journalPlaying << c.pref;
      EXPECT_EQ(sleep.ms, c.ms) << c.window << c.focusLost << c.journalPlaying << c.pref;
   }
   // The last case left a negative time in this process-wide value.
   Platform::gBackgroundSleepTime = 3000;
}

TEST_F(PlatformStep, ResetKeyboardState)
{
   gPlatformState.keyState[0x41] = 0x80;
   gPlatformState.mouseButtonDown[1] = true;
   Platform::resetKeyboardState();
   EXPECT_EQ(gPlatformState.keyState[0x41], 0);
   EXPECT_FALSE(gPlatformState.mouseButtonDown[1]);
   // With no capsLockToggled hook the lock counts as off.
   EXPECT_FALSE(gPlatformState.capsLock);
   EXPECT_EQ(gPlatformState.keyState[0x14], 0);

   gPlatformHooks.capsLockToggled = [] { return true; };
   Platform::resetKeyboardState();
   EXPECT_TRUE(gPlatformState.capsLock);
   // Entry 0x14 follows the Caps Lock state: the low bit is the toggle, while 0x80 above marks a
   // key held down.
   EXPECT_EQ(gPlatformState.keyState[0x14], 0x01);
}

TEST_F(PlatformStep, SmallServices)
{
   EXPECT_FALSE(Platform::isKoreanBuild());
   const ConsoleCommandRecord* korean = ConsoleCommandRecord::smFirst;
   // Walks the linked command list past class methods and unnamed records. The name is tested for
   // null before strcmp() reads it, and a missing command ends the walk with null.
   while (korean && (korean->mClassName || !korean->mName || std::strcmp(korean->mName, "isKoreanBuild") != 0))
      korean = korean->mNext;
   ASSERT_NE(korean, nullptr);
   EXPECT_STREQ(korean->mUsage, "isKoreanBuild()");
   // The count includes the function name, so 1 means no arguments.
   EXPECT_EQ(korean->mMinArgs, 1);
   EXPECT_EQ(korean->mMaxArgs, 1);
   ASSERT_NE(korean->mBoolCallback, nullptr);
   const char* argv[] = {"isKoreanBuild"};
   EXPECT_FALSE(korean->mBoolCallback(nullptr, 1, argv));

   // Refused without starting anything: no URL, or one that would read as an option.
   EXPECT_FALSE(Platform::openWebBrowser(nullptr));
   EXPECT_FALSE(Platform::openWebBrowser("--help"));
}
