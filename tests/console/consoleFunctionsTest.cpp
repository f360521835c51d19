/*
 * Runs scripts in a temporary folder and checks which text was executed: the source, its compiled
 * file or the text recorded in a journal. The tests lay out files with the fixture's helpers, call
 * Con::executeFile or Con::compileFile, then look at script variables such as $ran, the console
 * lines gathered in gLines and the files on disk. Last-write times are part of the input, so the
 * order of writing, compiling and ageing files matters. The console, working directory and
 * resource manager are shared by the whole process, so the fixture sets them up for each test and
 * puts back what it changed.
 */
#include "console/interpreter/codeBlock.h"
#include "console/interpreter/compiledEval.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleFunctions.h"
#include "core/resManager.h"
#include "platform/gameInterface.h"
#include "platform/stringTable.h"
#include "platform/platformFile.h"
#include <gtest/gtest.h>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Global because a console consumer is a plain function with no place for a fixture pointer.
std::vector<std::string> gLines;

void collect(ConsolePrintLevel, const char* line)
{
   gLines.push_back(line);
}

/// The choice between a script and its compiled file.
class ExecChoiceTest : public ::testing::Test
{
public:
   // Public, like the helpers, because the layout functions in the case table reach them from
   // outside through a fixture reference.
   fs::path mDir;
   std::string mOldCwd;

   void SetUp() override
   {
      // Created only when missing, since it is never destroyed here and an earlier test in the
      // same process may have made it.
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      Interpreter::install();
      // mkdtemp replaces the six X characters in place, so it needs a writable string, which
      // afterwards holds the real folder name.
      std::string pattern = (fs::temp_directory_path() / "execChoice.XXXXXX").string();
      ASSERT_NE(mkdtemp(pattern.data()), nullptr);
      mDir = fs::canonical(pattern);
      mOldCwd = fs::current_path().string();
      // The tests name their scripts relative to the working folder, so it must be the temporary
      // one before files are looked up.
      ASSERT_TRUE(Platform::setCurrentDirectory(mDir.string().c_str()));
      ResourceManager::create();
      // Console variables outlive a test, and one test below sets this to true; without the reset
      // the result would depend on the test order.
      Con::setVariable("$Scripts::ignoreDSOs", "0");
      gLines.clear();
      Con::addConsumer(collect);
   }

   void TearDown() override
   {
      Con::removeConsumer(collect);
      ResourceManager::destroy();
      // Leaves the temporary folder before it is removed, so the process does not stand in a
      // deleted directory.
      Platform::setCurrentDirectory(mOldCwd.c_str());
      fs::remove_all(mDir);
   }

   void write(const std::string& name, const std::string& text)
   {
      fs::path path = mDir / name;
      fs::create_directories(path.parent_path());
      // The unnamed stream closes at the end of the statement, so the text is on disk before the
      // file is compiled or its time is changed. Writing also sets the time to now, so age must
      // come after write.
      std::ofstream(path, std::ios::binary) << text;
   }
   std::string read(const std::string& name)
   {
      std::ifstream in(mDir / name, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }
   /// Makes name's last-write time `seconds` away from now.
   void age(const std::string& name, S32 seconds)
   {
      // Negative seconds put the file in the past, positive ones in the future; shifting by 100
      // keeps the difference clear of coarse file times.
      fs::last_write_time(mDir / name, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
   }
   /// Gives a file another file's last-write time.
   void sameTime(const std::string& name, const std::string& other)
   {
      fs::last_write_time(mDir / name, fs::last_write_time(mDir / other));
   }
   /// A compiled file of text written as name + ".dso".
   void compileTo(const std::string& name, const std::string& text)
   {
      write(name, text);
      // A failed ASSERT leaves only this helper, not the test that called it; the caller's own
      // checks then run on an incomplete layout.
      ASSERT_TRUE(Con::compileFile(name.c_str()));
   }
   bool printed(const std::string& start) const
   {
      // Searching backwards from position 0 can match only at the start of the line, so this is a
      // prefix test. Text found further along does not count.
      for (const std::string& line : gLines)
         if (line.rfind(start, 0) == 0)
            return true;
      return false;
   }
};

TEST_F(ExecChoiceTest, ChoosesBetweenSourceAndCompiledFile)
{
   // Each case: how the files are laid out, then what exec must do.
   struct Case
   {
      const char* title;
      const char* file;
      // A lambda without captures converts to this plain function pointer, which is why the
      // fixture is passed in as an argument.
      void (*layout)(ExecChoiceTest&);
      bool result;
      // Cleared before each exec, so an empty value means that neither version of the script set
      // it.
      const char* ran;            // "$ran" afterwards
      bool compiles;              // "Compiling" printed
      bool loadsCompiled;         // "Loading compiled script" printed
      const char* message;        // another line that must be printed, or null
   } cases[] = {
      {"source alone is compiled, then loaded", "mod/a.cs",
       [](ExecChoiceTest& t) { t.write("mod/a.cs", "$ran = \"source\";"); }, true, "source", true, true, nullptr},
      {"the compiled file of the source as it is is used", "mod/a.cs",
       [](ExecChoiceTest& t) { t.compileTo("mod/a.cs", "$ran = \"compiled\";"); }, true, "compiled", false, true,
       nullptr},
      {"an older source restored with its time over a newer compiled file is compiled", "mod/a.cs",
       [](ExecChoiceTest& t) {
          t.compileTo("mod/a.cs", "$ran = \"compiled\";");
          t.write("mod/a.cs", "$ran = \"source\";");
          // The source is now older than the compiled file made from other text. Picking whichever
          // file is newer would run the old code; the case demands a compile.
          t.age("mod/a.cs", -100);
       },
       true, "source", true, true, nullptr},
      {"a compiled file whose time was changed is rebuilt", "mod/a.cs",
       [](ExecChoiceTest& t) {
          t.compileTo("mod/a.cs", "$ran = \"compiled\";");
          // The source text is unchanged, so $ran is "compiled" either way; only the "Compiling"
          // line shows that the file was rebuilt.
          t.age("mod/a.cs.dso", 100);
       },
       true, "compiled", true, true, nullptr},
      {"an older compiled file is rebuilt", "mod/a.cs",
       [](ExecChoiceTest& t) {
          t.compileTo("mod/a.cs", "$ran = \"compiled\";");
          t.age("mod/a.cs.dso", -100);
          // Written last, so the source has the present time and the compiled file lies 100
          // seconds behind it.
          t.write("mod/a.cs", "$ran = \"source\";");
       },
       true, "source", true, true, nullptr},
      {"a failed recompile does not run the stale compiled file", "mod/a.cs",
       [](ExecChoiceTest& t) {
          t.compileTo("mod/a.cs", "$ran = \"compiled\";");
          t.age("mod/a.cs.dso", -100);
          // The first statement is valid, but the second does not parse. $ran must stay empty: the
          // old compiled code does not run, nor does the valid first line of the new source.
          t.write("mod/a.cs", "$ran = \"source\";\n$ran = ;\n");
       },
       false, "", true, false, nullptr},
      {"an unwritable compiled file runs the source", "a.cs",
       [](ExecChoiceTest& t) { t.write("a.cs", "$ran = \"source\";"); }, true, "source", true, false,
       "Executing a.cs."},
      {"an old compiled version is ignored", "mod/a.cs",
       [](ExecChoiceTest& t) {
          t.write("mod/a.cs", "$ran = \"source\";");
          t.age("mod/a.cs", -100);
          // The length is given because the text holds zero bytes, which would otherwise end the
          // string after one character. The first byte, hex 23, is the version 35 named in the
          // expected message.
          t.write("mod/a.cs.dso", std::string("\x23\0\0\0", 4));
          // Equal times keep the file's age from being the reason for its rejection, so the
          // version check is what the case exercises.
          t.sameTime("mod/a.cs.dso", "mod/a.cs");
       },
       true, "source", true, true, "exec: Found an old DSO (mod/a.cs.dso, ver 35 < 36), ignoring."},
      {"a damaged compiled file is ignored", "mod/a.cs",
       [](ExecChoiceTest& t) {
          t.write("mod/a.cs", "$ran = \"source\";");
          t.age("mod/a.cs", -100);
          // Hex 24 is 36, the version the message above accepts, so the file gets past that check.
          // Four more bytes follow and then the file ends, which leaves no complete script to
          // load.
          t.write("mod/a.cs.dso", std::string("\x24\0\0\0\xff\xff\xff\x7f", 8));
          t.sameTime("mod/a.cs.dso", "mod/a.cs");
       },
       true, "source", true, true, "Compiled script for "},
      {"a compiled file without a source", "mod/a.cs",
       [](ExecChoiceTest& t) {
          t.compileTo("mod/a.cs", "$ran = \"compiled\";");
          fs::remove(t.mDir / "mod/a.cs");
       },
       true, "compiled", false, true, nullptr},
      {"mission files never use compiled files", "mod/a.mis",
       [](ExecChoiceTest& t) { t.write("mod/a.mis", "$ran = \"source\";"); }, true, "source", false, false,
       "Executing mod/a.mis."},
      {"a missing file", "mod/none.cs", [](ExecChoiceTest&) {}, false, "", false, false,
       "Missing file: mod/none.cs!"},
      {"a name without an extension", "mod.d/none", [](ExecChoiceTest&) {}, false, "", false, false,
       "exec: invalid script file name mod.d/none."},
      {"an empty source", "mod/empty.cs", [](ExecChoiceTest& t) { t.write("mod/empty.cs", ""); }, false, "", false,
       false, "exec: invalid script file mod/empty.cs."},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.title);
      // Both places are emptied, as one case keeps its script directly in the temporary folder and
      // a leftover file would change the next case's choice.
      fs::remove_all(mDir / "mod");
      fs::remove(mDir / "a.cs");
      c.layout(*this);
      Con::setVariable("$ran", "");
      // Cleared after the layout, since that may compile files itself and its lines must not be
      // counted as output of the exec.
      gLines.clear();
      EXPECT_EQ(Con::executeFile(c.file), c.result);
      EXPECT_STREQ(Con::getVariable("$ran"), c.ran);
      EXPECT_EQ(printed("Compiling "), c.compiles);
      EXPECT_EQ(printed("Loading compiled script "), c.loadsCompiled);
      if (c.message)
      {
         EXPECT_TRUE(printed(c.message)) << c.message;
      }
   }
}

TEST_F(ExecChoiceTest, RebuiltCompiledFileHoldsTheNewCode)
{
   compileTo("mod/a.cs", "$ran = \"compiled\";");
   // The old bytes are kept because the file is rewritten under the same name; comparing them
   // shows that the rebuild reached the disk.
   const std::string stale = read("mod/a.cs.dso");
   age("mod/a.cs.dso", -100);
   write("mod/a.cs", "$ran = \"edited\";");
   EXPECT_TRUE(Con::executeFile("mod/a.cs"));
   EXPECT_NE(read("mod/a.cs.dso"), stale);
   // The rebuilt file alone gives the edited code.
   fs::remove(mDir / "mod/a.cs");
   // Without this the value left by the first exec would satisfy the last check even if the
   // compiled file did nothing.
   Con::setVariable("$ran", "");
   EXPECT_TRUE(Con::executeFile("mod/a.cs"));
   EXPECT_STREQ(Con::getVariable("$ran"), "edited");
}

TEST_F(ExecChoiceTest, IgnoringCompiledFilesRunsTheSourceAndWritesNothing)
{
   write("mod/a.cs", "$ran = \"source\";");
   Con::setVariable("$Scripts::ignoreDSOs", "true");
   EXPECT_TRUE(Con::executeFile("mod/a.cs"));
   EXPECT_STREQ(Con::getVariable("$ran"), "source");
   EXPECT_FALSE(fs::exists(mDir / "mod/a.cs.dso"));
   EXPECT_TRUE(printed("Executing mod/a.cs."));
}

TEST_F(ExecChoiceTest, CompileReportsFailure)
{
   write("mod/good.cs", "$x = 1;");
   write("mod/bad.cs", "$x = ;");
   EXPECT_TRUE(Con::compileFile("mod/good.cs"));
   EXPECT_TRUE(fs::exists(mDir / "mod/good.cs.dso"));
   EXPECT_FALSE(Con::compileFile("mod/bad.cs"));
   // A source that does not parse must leave no compiled file, not even a partial one, that a
   // later exec could pick up.
   EXPECT_FALSE(fs::exists(mDir / "mod/bad.cs.dso"));
   EXPECT_FALSE(Con::compileFile("mod/missing.cs"));
   EXPECT_TRUE(printed("compile: invalid script file mod/missing.cs."));
   // Editor scripts get their own extension.
   write("mod/tool.ed.cs", "$x = 2;");
   EXPECT_TRUE(Con::compileFile("mod/tool.ed.cs"));
   EXPECT_TRUE(fs::exists(mDir / "mod/tool.ed.cs.edso"));
}

}  // namespace

namespace {

TEST_F(ExecChoiceTest, JournaledScriptsPlayBackTheRecordedText)
{
   ASSERT_NE(gGame, nullptr);
   // The first script runs the second with an ordinary exec, so the test also covers a nested
   // script that does not ask for journaling itself.
   write("mod/a.cs", "$ran = \"a\"; exec(\"mod/b.cs\");");
   write("mod/b.cs", "$ran2 = \"b\";");
   ASSERT_TRUE(gGame->saveJournal("run.jrn"));
   // The last argument asks for journaling. Recording is on, so the texts of both scripts go into
   // the journal in the order they are run.
   EXPECT_TRUE(Con::executeFile("mod/a.cs", false, true));
   EXPECT_STREQ(Con::getVariable("$ran2"), "b");
   // Journaled files, and the files they run, never use compiled files.
   EXPECT_FALSE(fs::exists(mDir / "mod/a.cs.dso"));
   EXPECT_FALSE(fs::exists(mDir / "mod/b.cs.dso"));

   // Played back, the recorded texts run whatever the files now hold.
   write("mod/a.cs", "$ran = \"changed\";");
   // With the file gone, $ran2 can become "b" only through the recorded text.
   fs::remove(mDir / "mod/b.cs");
   Con::setVariable("$ran", "");
   Con::setVariable("$ran2", "");
   ASSERT_TRUE(gGame->playJournal("run.jrn", false));
   gLines.clear();
   EXPECT_TRUE(Con::executeFile("mod/a.cs", false, true));
   EXPECT_STREQ(Con::getVariable("$ran"), "a");
   EXPECT_STREQ(Con::getVariable("$ran2"), "b");
   EXPECT_TRUE(printed("Executing (journal-read) mod/a.cs."));
   EXPECT_TRUE(printed("Executing (journal-read) mod/b.cs."));

   // A journal that holds no more scripts fails the exec.
   EXPECT_FALSE(Con::executeFile("mod/a.cs", false, true));
   EXPECT_TRUE(printed("Journal script read (failed) for "));
   // The journal state belongs to the global game object, so it is turned off before other tests
   // run scripts.
   gGame->setJournal(GameInterface::JournalOff, nullptr);
}

}  // namespace
