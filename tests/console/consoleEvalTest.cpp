/*
 * Checks tab completion on the console line, the choice of a script parser by file name, and
 * console calls made from a worker thread. The completion tests keep the line and cursor in their
 * fixture and feed them back in, because a repeated press continues from the one before. The
 * parser test registers a second parser and looks file names up against it and the default. The
 * thread tests let a worker call a command while the main thread either advances simulated time or
 * shuts the simulation down. Commands, variables and parsers added here stay registered
 * afterwards.
 */
#include "console/console.h"
#include "console/interpreter/compiledEval.h"
#include "console/consoleEval.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/consoleRegistry.h"
#include "console/compiler/scriptParser.h"
#include "console/objects/simManager.h"
#include "platform/stringTable.h"
#include <gtest/gtest.h>
#include "host/hostClock.h"
#include "host/hostSync.h"
#include <atomic>
#include <cstring>
#include <string>

namespace {

// Completion needs only the names, so the commands share a callback that does nothing.
void nop(SimObject*, S32, const char**) {}

class TabCompleteTest : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      // Three names share the start "tcompAl" and give the stepping tests a known order, while
      // tcompBeta is the single match for "tcompB".
      for (const char* name : {"tcompAlpha", "tcompAlphabet", "tcompAlps", "tcompBeta"})
         Con::addCommand(name, nop, "", 1, 1);
      Con::setVariable("$tcompVar", "1");
      Con::setVariable("$tcompVbr", "2");
   }

   /// Presses tab on line with the cursor at its end (or at cursor).
   std::string press(const std::string& line, bool forward = true, U32 maxLength = 4096, S32 cursor = -1)
   {
      std::strncpy(mLine, line.c_str(), sizeof(mLine) - 1);
      // strncpy() writes no terminator when the text fills the space, so the last byte is set by
      // hand.
      mLine[sizeof(mLine) - 1] = 0;
      mCursor = Con::tabComplete(mLine, cursor < 0 ? U32(line.size()) : U32(cursor), maxLength, forward);
      return mLine;
   }
   /// Presses tab again on the line the last press left.
   std::string again(bool forward = true)
   {
      // Passes on both the line and the cursor left by the last call, so press() has to come
      // first.
      mCursor = Con::tabComplete(mLine, mCursor, 4096, forward);
      return mLine;
   }

   // Room for the default maximum of 4096 characters and the terminator.
   char mLine[4097] = {};
   U32 mCursor = 0;
};

TEST_F(TabCompleteTest, ForwardStepsThroughMatchesInOrderAndStopsAfterTheLast)
{
   EXPECT_EQ(press("tcompAl"), "tcompAlpha");
   EXPECT_EQ(mCursor, 10u);
   EXPECT_EQ(again(), "tcompAlphabet");
   EXPECT_EQ(again(), "tcompAlps");
   // There is no wrapping round: a press at the last match leaves it in place, with the cursor
   // behind its 9 characters.
   EXPECT_EQ(again(), "tcompAlps");
   EXPECT_EQ(mCursor, 9u);
}

TEST_F(TabCompleteTest, BackwardStartsAtTheLastMatchAndStepsBack)
{
   // Typed in lower case on purpose: matching ignores case, and the typed part is replaced by the
   // registered spelling.
   EXPECT_EQ(press("tcompal", false), "tcompAlps");
   EXPECT_EQ(again(false), "tcompAlphabet");
   EXPECT_EQ(again(false), "tcompAlpha");
   EXPECT_EQ(again(false), "tcompAlpha");
}

TEST_F(TabCompleteTest, WordBoundariesVariablesAndLimits)
{
   // A cursor of -1 stands for the end of the line, as in press().
   struct Case
   {
      const char* line;
      S32 cursor;
      U32 maxLength;
      const char* result;
   } cases[] = {
      {"echo(tcompB", -1, 4096, "echo(tcompBeta"},
      {"x tcompB", -1, 4096, "x tcompBeta"},
      {"tcompBxyz", 6, 4096, "tcompBeta"},          // text after the cursor is dropped
      {"$tcompV", -1, 4096, "$tcompVar"},
      {"%tcompV", -1, 4096, "%tcompV"},            // locals are never offered
      {"tcompAl", -1, 9, "tcompAlph"},             // cut at the maximum length
      {"tcompZ", -1, 4096, "tcompZ"},
      {"", 0, 4096, ""},
   };
   for (const Case& c : cases)
      EXPECT_EQ(press(c.line, true, c.maxLength, c.cursor), c.result) << c.line;
}

TEST_F(TabCompleteTest, UnknownObjectLeavesTheLineAloneOnEveryPress)
{
   // The text before the dot is taken as an object's name. tcompAlpha would fit the part after it,
   // but a global function must not be offered there.
   EXPECT_EQ(press("tcompNoSuchObject.tcompA"), "tcompNoSuchObject.tcompA");
   // Pressed again, the method name is not completed as a global function.
   EXPECT_EQ(again(), "tcompNoSuchObject.tcompA");
   EXPECT_EQ(press(".tcompA"), ".tcompA");
   EXPECT_EQ(again(), ".tcompA");
   EXPECT_EQ(press("(.tcompA"), "(.tcompA");
}

TEST_F(TabCompleteTest, MethodsOfANamedObjectUntilItIsDeleted)
{
   // The script below creates an object and declares methods, so the interpreter and the
   // simulation have to be up before it is evaluated.
   Interpreter::install();
   Sim::init();
   Con::evaluate("new ScriptObject(TcompObject);"
                 "function TcompObject::tcompMethodOne() {}"
                 "function TcompObject::tcompMethodTwo() {}"
                 "function TcompObject::tcompAlphaMethod() {}");
   EXPECT_EQ(press("TcompObject.tcompM"), "TcompObject.tcompMethodOne");
   EXPECT_EQ(again(), "TcompObject.tcompMethodTwo");
   // Completion starts at the object's name after the parenthesis, and what stands before it is
   // kept.
   EXPECT_EQ(press("echo(TcompObject.tcompMethodT", false), "echo(TcompObject.tcompMethodTwo");
   EXPECT_EQ(press("x TcompObject.tcompZ"), "x TcompObject.tcompZ");

   EXPECT_EQ(press("TcompObject.tcompA"), "TcompObject.tcompAlphaMethod");
   // Deleted between two presses, so the second one meets an object that the first one found.
   Con::evaluate("TcompObject.delete();");
   // The object is gone: the method name is not completed as a global function.
   EXPECT_EQ(again(), "TcompObject.tcompAlphaMethod");
   EXPECT_EQ(again(), "TcompObject.tcompAlphaMethod");
   Sim::shutdown();
}

// ---- Parser registry ------------------------------------------------------------

const char* noFile()
{
   // This stub and the ones below only fill the places addParser() asks for; the test compares
   // parser pointers and calls none of them.
   return "";
}
S32 noLine()
{
   return 0;
}
S32 noParse()
{
   return 0;
}
void noRestart() {}
bool noScan(const char*, const char*)
{
   return true;
}

TEST(ConsoleParserTest, LookupByFileChoosesByTheLastExtension)
{
   ConsoleParser* script = ConsoleParser::getDefaultParser();
   ASSERT_NE(script, nullptr);
   EXPECT_STREQ(script->ext, "cs");
   EXPECT_EQ(script->parse, &scriptParse);

   ConsoleParser* other = ConsoleParser::addParser("tst", noFile, noLine, noParse, noRestart, noScan);
   ASSERT_NE(other, nullptr);
   // An empty extension or a missing parse function is refused with null.
   EXPECT_EQ(ConsoleParser::addParser("", noFile, noLine, noParse, noRestart, noScan), nullptr);
   EXPECT_EQ(ConsoleParser::addParser("x", noFile, noLine, nullptr, noRestart, noScan), nullptr);

   struct Case
   {
      const char* fileName;
      ConsoleParser* parser;
   } cases[] = {
      {nullptr, script},       {"main", script},         {"main.cs", script},     {"a/b.TST", other},
      {"a.tst/b", script},     {"a.tst/b.gui", script},  {"x.cs.tst", other},     {"dir/x.tst.cs", script},
   };
   // Only the last extension of the file's own name counts: "x.cs.tst" goes to tst, while the dot
   // in the directory of "a.tst/b" is ignored. Case does not matter, and an unknown extension such
   // as gui falls back to the default parser.
   for (const Case& c : cases)
      EXPECT_EQ(ConsoleParser::lookupByFile(c.fileName), c.parser) << (c.fileName ? c.fileName : "(null)");
   EXPECT_EQ(ConsoleParser::getDefaultParser(), script);
}

}  // namespace

// ---- Calls from other threads -----------------------------------------------------

namespace {

// Atomic because the callback may run on a different thread from the one that reads the results.
std::atomic<S32> gThreadCallRuns{0};
std::atomic<bool> gThreadCallOnMain{false};

const char* threadCallEcho(SimObject*, S32, const char** argv)
{
   // Counts the runs and notes the thread, so a test can tell a call that was handed over from one
   // run directly on the worker. The command is registered for exactly two arguments, so argv[1]
   // is there.
   gThreadCallRuns++;
   gThreadCallOnMain = Host::isMainThread();
   return argv[1];
}

// Lives on the test's stack while the worker writes to it, so the thread has to be joined before
// the test returns.
struct ThreadCallJob
{
   // Differs from both expected results, so a call that never came back is not mistaken for one
   // that returned an empty string.
   std::string result = "unset";
   std::atomic<bool> done{false};
   static void run(void* arg)
   {
      ThreadCallJob* job = static_cast<ThreadCallJob*>(arg);
      const char* argv[] = {"xthreadEcho", "from the worker"};
      job->result = Con::execute(2, argv);
      // Set last, once the result is stored. The tests read result only after join().
      job->done = true;
   }
};

class ThreadCallTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      Con::addCommand("xthreadEcho", threadCallEcho, "", 2, 2);
      Sim::init();
      gThreadCallRuns = 0;
      gThreadCallOnMain = false;
   }
};

TEST_F(ThreadCallTest, RunsOnTheMainThreadWhenSimulatedTimeAdvances)
{
   ThreadCallJob job;
   Host::NativeThread thread;
   ASSERT_TRUE(thread.start(ThreadCallJob::run, &job));
   // The worker's call completes only if this thread keeps the simulation going. The bound of
   // 10000 rounds, at least about ten seconds, ends the pumping if it never does.
   for (int i = 0; i < 10000 && !job.done; i++)
   {
      // Advancing by zero is enough to run the waiting call and leaves simulated time where it is.
      Sim::advanceTime(0);
      Host::sleepMilliseconds(1);
   }
   thread.join();
   EXPECT_EQ(job.result, "from the worker");
   EXPECT_EQ(gThreadCallRuns.load(), 1);
   EXPECT_TRUE(gThreadCallOnMain.load());
   Sim::shutdown();
}

TEST_F(ThreadCallTest, ACallDroppedAtShutdownWakesTheCallerWithAnEmptyResult)
{
   ThreadCallJob job;
   Host::NativeThread thread;
   ASSERT_TRUE(thread.start(ThreadCallJob::run, &job));
   // Gives the worker time to make its call. This thread does not advance the simulation
   // meanwhile, so the call stays waiting.
   Host::sleepMilliseconds(5);
   // Must come before join(): the worker is waiting for its call, and this is what releases it.
   Sim::shutdown();
   thread.join();
   EXPECT_EQ(job.result, "");
   // The caller was released without the command having run.
   EXPECT_EQ(gThreadCallRuns.load(), 0);
}

}  // namespace
