/*
 * Checks what a failed assertion does: which text goes to the console, whether a message box is
 * shown, and whether the process goes on or ends with code 1. Paths that end the process run as
 * death tests in a child process and are judged by its stderr. The others use a handler that
 * records the box, or no handler at all, and capture stdout, to which a console consumer copies
 * each line.
 */
#include "console/console.h"
#include "platform/platformAssert.h"
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

using ::testing::HasSubstr;
using ::testing::Not;

namespace {
// The console prints only to its consumers, and only once started: these tests
// read its output on stdout.
void stdoutConsumer(ConsolePrintLevel, const char* line)
{
   std::printf("%s\n", line);
   // Flushed line by line, so nothing is left in the stdio buffer if the process ends without a
   // normal exit.
   std::fflush(stdout);
}
class ConsoleOnStdout : public ::testing::Environment {
public:
   void SetUp() override
   {
      Con::init();
      Con::addConsumer(stdoutConsumer);
   }
};
// The variable exists so that the call runs before main. Google Test owns the environment and runs
// its SetUp before the first test.
[[maybe_unused]] ::testing::Environment* const gConsoleOnStdout =
   ::testing::AddGlobalTestEnvironment(new ConsoleOnStdout);

// Records the box instead of showing it, and answers with a fixed choice.
class RecordingAssert : public PlatformAssert {
public:
   // The answer stands for the button pressed: true is Retry, false is Cancel.
   explicit RecordingAssert(bool answer) : mAnswer(answer) {}
   bool displayMessageBox(const char* title, const char* message, bool retry) override
   {
      mTitle = title;
      mMessage = message;
      mRetry = retry;
      ++mShown;
      return mAnswer;
   }
   bool mAnswer;
   std::string mTitle, mMessage;
   bool mRetry = false;
   int mShown = 0;
};

// Called inside EXPECT_EXIT, so the handler and the variable it sets live in the child process and
// do not reach other tests.
void fatalWithDisable(const char* value)
{
   PlatformAssert::create();
   Con::setVariable("$FP::DisableAsserts", value);
   AssertFatal(1 + 1 == 3, "arithmetic is broken");
}
}  // namespace

TEST(PlatformAssertDeathTest, DisableAssertsEndsWithCodeOneAndNoBox)
{
   // "TRUE" in capitals and numbers other than 0 switch the boxes off. Box text on stderr has a
   // colon after the bracket, as in "(gfx.cpp @ 40): texture", so "): " is what would betray a
   // box.
   for (const char* value : {"1", "TRUE", "2.5", "-1"})
      EXPECT_EXIT(fatalWithDisable(value), ::testing::ExitedWithCode(1), Not(HasSubstr("): arithmetic is broken")))
         << value;
}

TEST(PlatformAssertDeathTest, OtherwiseTheBoxIsShownAndTheProcessEnds)
{
   // Headless, the box goes to stderr and Cancel/OK is taken.
   for (const char* value : {"", "0", "false", "yes"})
      EXPECT_EXIT(fatalWithDisable(value), ::testing::ExitedWithCode(1),
                  HasSubstr("Fatal-ISV: (" __FILE__ " @ "))
         << value;
   EXPECT_EXIT(
      {
         PlatformAssert::create();
         PlatformAssert::get()->process(PlatformAssert::Fatal, "gfx.cpp", 40, "texture too large");
      },
      ::testing::ExitedWithCode(1), HasSubstr("Fatal: (gfx.cpp @ 40): texture too large"));
}

TEST(PlatformAssert, RetryOnFatalContinues)
{
   // The variable is global to the console; were it set, the fatal assertion below would end the
   // test program.
   Con::setVariable("$FP::DisableAsserts", "");
   RecordingAssert handler(true);
   testing::internal::CaptureStdout();
   EXPECT_TRUE(handler.process(PlatformAssert::Fatal, "game.cpp", 12, "bad state"));
   EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Fatal: (game.cpp @ 12) bad state"));
   EXPECT_EQ(handler.mShown, 1);
   // Title and message reach the box separately, while the console line joins them with a space.
   EXPECT_EQ(handler.mTitle, "Fatal: (game.cpp @ 12)");
   EXPECT_EQ(handler.mMessage, "bad state");
   EXPECT_TRUE(handler.mRetry);

   handler.process(PlatformAssert::FatalISV, "a.cpp", 1, "m");
   EXPECT_EQ(handler.mTitle, "Fatal-ISV: (a.cpp @ 1)");
   EXPECT_FALSE(handler.mRetry);   // only kind Fatal offers Retry
}

TEST(PlatformAssert, WarningIsLoggedAndReturns)
{
   RecordingAssert handler(false);
   testing::internal::CaptureStdout();
   // The handler would answer false, yet the result is true, because a warning never asks it.
   EXPECT_TRUE(handler.process(PlatformAssert::Warning, "w.cpp", 7, "careful"));
   EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Warning: (w.cpp @ 7) careful"));
   EXPECT_EQ(handler.mShown, 0);

   PlatformAssert::create();
   // Google Test allows one stdout capture at a time, so this one can start only after the first
   // has been read.
   testing::internal::CaptureStdout();
   AssertWarn(false, avar("count %d", 3));
   EXPECT_THAT(testing::internal::GetCapturedStdout(), HasSubstr("Warning: ("));
   EXPECT_FALSE(PlatformAssert::processingAssert());
   // Removes the global handler, so that it does not stay behind for later tests.
   PlatformAssert::destroy();
   EXPECT_EQ(PlatformAssert::get(), nullptr);
}

TEST(PlatformAssert, WithoutHandlerOnlyPrints)
{
   // With no handler, the static processAssert must still print and return true. The whole output
   // is compared, including its leading newline.
   PlatformAssert::destroy();
   testing::internal::CaptureStdout();
   EXPECT_TRUE(PlatformAssert::processAssert("init.cpp", 5, "early"));
   EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nFatal-ISV: (init.cpp @ 5) early\n");
}

TEST(PlatformAssert, TypeNames)
{
   EXPECT_STREQ(PlatformAssert::typeName(PlatformAssert::Unknown), "Unknown");
   EXPECT_STREQ(PlatformAssert::typeName(PlatformAssert::FatalISV), "Fatal-ISV");
   EXPECT_STREQ(PlatformAssert::typeName(PlatformAssert::Fatal), "Fatal");
   EXPECT_STREQ(PlatformAssert::typeName(PlatformAssert::Warning), "Warning");
   // A value outside the named kinds falls back to "Unknown".
   EXPECT_STREQ(PlatformAssert::typeName(PlatformAssert::Type(9)), "Unknown");
}
