/*
 * Runs the script file functions against a real temporary directory tree. Each test gets a fresh
 * root whose "game" subdirectory is the working directory, so files beside "game" can show that
 * nothing outside it is touched. Functions are called either natively or through the console by
 * name, and path expansion also runs inside evaluated script, because it depends on the running
 * script's file name. Error lines are gathered in gErrors; teardown restores the old working
 * directory before deleting the tree.
 */
#include "console/interpreter/codeBlock.h"
#include "console/interpreter/compiledEval.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/fileFunctions.h"
#include "core/resManager.h"
#include "platform/stringTable.h"
#include "platform/platformFile.h"
#include "platform/platformMemory.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> gErrors;

void collectErrors(ConsolePrintLevel level, const char* line)
{
   // Other levels are dropped, so an empty gErrors says nothing about warnings.
   if (level == ConsoleLevelError)
      gErrors.push_back(line);
}

class FileFunctionsTest : public ::testing::Test
{
protected:
   fs::path mRoot;     // holds the working directory and files outside it
   fs::path mGame;     // the working directory
   std::string mOldCwd;

   void SetUp() override
   {
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      Interpreter::install();
      // mkdtemp writes the chosen name over the six X's, so it needs a writable string. Afterwards
      // pattern holds the real path.
      std::string pattern = (fs::temp_directory_path() / "fileFunctions.XXXXXX").string();
      ASSERT_NE(mkdtemp(pattern.data()), nullptr);
      // Symbolic links are resolved here because a test compares mGame with the working directory
      // the platform reports, which may be the resolved path.
      mRoot = fs::canonical(pattern);
      mGame = mRoot / "game";
      fs::create_directories(mGame);
      mOldCwd = fs::current_path().string();
      // Comes after the directory is created and before the resource manager, so that the manager
      // starts out in the test's own tree.
      ASSERT_TRUE(Platform::setCurrentDirectory(mGame.string().c_str()));
      ResourceManager::create();
      gErrors.clear();
      Con::addConsumer(collectErrors);
   }

   void TearDown() override
   {
      Con::removeConsumer(collectErrors);
      ResourceManager::destroy();
      // Leaves the tree before it is removed, so the process is not left in a deleted directory.
      Platform::setCurrentDirectory(mOldCwd.c_str());
      fs::remove_all(mRoot);
   }

   static void write(const fs::path& path, const std::string& text)
   {
      fs::create_directories(path.parent_path());
      // The temporary stream closes at the end of this statement, so the file is complete when
      // write() returns.
      std::ofstream(path, std::ios::binary) << text;
   }

   /// Calls a script function with one argument and returns its text.
   static std::string call(const char* function, const std::string& argument)
   {
      // The count includes the function name, so one argument makes 2.
      return Con::executef(2, function, argument.c_str());
   }

   /// What expandFilename(path) gives inside a script running under fileName.
   static std::string expandIn(const char* fileName, const std::string& path)
   {
      // The path travels in a variable and is not pasted into the script text, so quotes and
      // backslashes need no escaping. The result starts as "unset" to keep a script that did not
      // run apart from an empty expansion.
      Con::setVariable("$fftPath", path.c_str());
      Con::setVariable("$fftResult", "unset");
      Con::evaluate("$fftResult = expandFilename($fftPath);", fileName);
      return Con::getVariable("$fftResult");
   }
};

// "~/" stands for the first directory of the running script's path and "./" for its whole
// directory: under game/scripts/client/a.cs they give "game/" and "game/scripts/client/". The
// slash is required, so "~b.cs" and ".b.cs" stay as they are. A script without a directory gets an
// error for both prefixes but may use plain names, and text evaluated without a file name returns
// "~/b.cs" unchanged.
TEST_F(FileFunctionsTest, ScriptPathsExpandAgainstTheRunningScript)
{
   // Too long for the expansion even without a prefix, as the last row shows.
   const std::string longPath(1100, 'a');
   struct Case
   {
      const char* runningFile;   // null: text evaluated without a file name
      std::string path;
      const char* expected;
      const char* error;         // start of the expected error, or null
   } cases[] = {
      {"game/scripts/client/a.cs", "~/data/x.png", "game/data/x.png", nullptr},
      {"game/scripts/client/a.cs", "./b.cs", "game/scripts/client/b.cs", nullptr},
      {"game/scripts/client/a.cs", "./", "game/scripts/client/", nullptr},
      {"game/a.cs", "~/b.cs", "game/b.cs", nullptr},
      {"game/a.cs", "plain/b.cs", "plain/b.cs", nullptr},
      {"game/a.cs", "~b.cs", "~b.cs", nullptr},
      {"game/a.cs", ".b.cs", ".b.cs", nullptr},
      {"a.cs", "~/b.cs", "", "Illegal CodeBlock path detected (no mod directory): a.cs"},
      {"a.cs", "./b.cs", "", "Illegal CodeBlock path detected (no mod directory): a.cs"},
      {"a.cs", "b.cs", "b.cs", nullptr},
      {nullptr, "~/b.cs", "~/b.cs", nullptr},
      {"game/a.cs", "./" + longPath, "", "Buffer overflow attempting to expand filename: ./aaa"},
      {"game/a.cs", longPath, "", "Buffer overflow attempting to expand filename: aaa"},
   };
   for (const Case& c : cases)
   {
      gErrors.clear();
      EXPECT_EQ(expandIn(c.runningFile, c.path), c.expected) << c.path.substr(0, 20);
      if (c.error)
      {
         ASSERT_EQ(gErrors.size(), 1u) << c.path.substr(0, 20);
         // rfind with position 0 tests whether the message starts with the expected text, which
         // spares the rows from spelling out the long path.
         EXPECT_EQ(gErrors[0].rfind(c.error, 0), 0u) << gErrors[0].substr(0, 80);
      }
      else
         EXPECT_TRUE(gErrors.empty()) << gErrors[0];
   }
}

TEST_F(FileFunctionsTest, NativeExpansionWithoutARunningScriptCopiesWhatFits)
{
   // Room for seven characters and the terminator: "~/abcde" just fits, while "abcdefgh" needs
   // nine bytes, so it is refused and the buffer is emptied.
   char buffer[8];
   EXPECT_TRUE(Con::expandScriptFilename(buffer, sizeof(buffer), "~/abcde"));
   EXPECT_STREQ(buffer, "~/abcde");
   EXPECT_FALSE(Con::expandScriptFilename(buffer, sizeof(buffer), "abcdefgh"));
   EXPECT_STREQ(buffer, "");
   ASSERT_EQ(gErrors.size(), 1u);
   EXPECT_EQ(gErrors[0], "Buffer overflow attempting to expand filename: abcdefgh");
}

TEST_F(FileFunctionsTest, WritersKeepToTheWritePath)
{
   struct Case
   {
      const char* path;
      // Accepted paths are relative and stay below the working directory. Backslashes count as
      // separators, and a colon, a leading slash or a leading "~/" is refused. A ".." component is
      // refused even in "data/..", which would not leave the directory, but "..x" is an ordinary
      // name.
      bool writable;
   } cases[] = {
      {"data/new.txt", true},      {"new.txt", true},          {"data/..x/new.txt", true},
      {"", false},                 {"/tmp/new.txt", false},    {"\\tmp\\new.txt", false},
      {"~/new.txt", false},        {"c:/new.txt", false},      {"data:new.txt", false},
      {"../new.txt", false},       {"data/../../new.txt", false}, {"data\\..\\..\\new.txt", false},
      {"data/..", false},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(Con::isScriptWritePath(c.path), c.writable) << c.path;
      EXPECT_EQ(call("isWriteableFileName", c.path), c.writable ? "1" : "0") << c.path;
   }
   // Checking writability creates nothing.
   EXPECT_FALSE(fs::exists(mGame / "data"));
   EXPECT_FALSE(fs::exists(mGame / "new.txt"));

   // Nothing outside the working directory is deleted, created or overwritten.
   write(mRoot / "outside.txt", "keep");
   // This file is the source for the copies, both the refused one and the one that succeeds, so a
   // refusal cannot be due to a missing source.
   write(mGame / "inside.txt", "copy me");
   EXPECT_EQ(call("fileDelete", "../outside.txt"), "0");
   EXPECT_EQ(call("createPath", "../escape/x.txt"), "0");
   EXPECT_EQ(Con::executef(4, "pathCopy", "inside.txt", "../outside.txt", "0"), std::string("0"));
   EXPECT_EQ(call("getDirectoryList", ".."), "");
   EXPECT_TRUE(fs::exists(mRoot / "outside.txt"));
   EXPECT_FALSE(fs::exists(mRoot / "escape"));
   std::ifstream in(mRoot / "outside.txt");
   std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   // Existence alone would not reveal an overwrite, so the contents are compared too.
   EXPECT_EQ(text, "keep");

   // The same operations inside it work.
   EXPECT_EQ(call("createPath", "made/deeper/x.txt"), "1");
   EXPECT_TRUE(fs::is_directory(mGame / "made/deeper"));
   // Copies into the directory that createPath has just made, so the order of these steps matters.
   EXPECT_EQ(Con::executef(3, "pathCopy", "inside.txt", "made/copy.txt"), std::string("1"));
   EXPECT_EQ(call("fileDelete", "made/copy.txt"), "1");
   EXPECT_FALSE(fs::exists(mGame / "made/copy.txt"));
}

TEST_F(FileFunctionsTest, CompiledFileNames)
{
   struct Case
   {
      const char* script;
      const char* compiled;
   };
   // The ending is ".edso" when the file name's first dot begins ".ed.cs" or ".ed.gui", in either
   // case. Dots in directories do not count, so "my.mod" is harmless, but "x.editor.ed.cs" has an
   // earlier dot in the name itself and gets ".dso".
   const Case cases[] = {
      {"game/main.cs", "game/main.cs.dso"},
      {"tools/editor.ed.cs", "tools/editor.ed.cs.edso"},
      {"tools/editor.ED.GUI", "tools/editor.ED.GUI.edso"},
      {"tools/my.mod/editor.ed.gui", "tools/my.mod/editor.ed.gui.edso"},
      {"tools/editor.ed.cs.bak", "tools/editor.ed.cs.bak.dso"},
      {"tools/x.editor.ed.cs", "tools/x.editor.ed.cs.dso"},
      {"game/ui.gui", "game/ui.gui.dso"},
      {"noextension", "noextension.dso"},
   };
   char buffer[64];
   for (const Case& c : cases)
   {
      EXPECT_TRUE(Con::getCompiledFileName(c.script, buffer, sizeof(buffer)));
      EXPECT_STREQ(buffer, c.compiled) << c.script;
   }
   // The full name has 16 characters and needs 17 bytes. With 16 the call fails, yet leaves the
   // first 15 characters, terminated.
   EXPECT_FALSE(Con::getCompiledFileName("game/main.cs", buffer, 16));
   EXPECT_STREQ(buffer, "game/main.cs.ds");
}

TEST_F(FileFunctionsTest, FileDeleteRefusesOverlongFullPaths)
{
   // The full path (working directory, '/', path) may hold at most 259 characters.
   const size_t prefix = mGame.string().size() + 1;
   // Guards the unsigned subtraction in the next line and leaves room for a name.
   ASSERT_LT(prefix + 10, 259u);
   // Brings the full path to exactly 259 characters. With a prefix of 40, 215 letters and ".txt"
   // make 219, and 40 + 219 = 259. The second name is one longer.
   const std::string fits = std::string(259 - prefix - 4, 'f') + ".txt";
   const std::string tooLong = "g" + fits;
   write(mGame / fits, "x");
   // The file system accepts this file, so the refusal below comes from fileDelete's own limit.
   write(mGame / tooLong, "x");
   EXPECT_EQ(call("fileDelete", tooLong), "0");
   EXPECT_TRUE(fs::exists(mGame / tooLong));
   EXPECT_EQ(call("fileDelete", fits), "1");
   EXPECT_FALSE(fs::exists(mGame / fits));
}

// The extension starts at the last dot after the last slash, so "dir.v2/name" has none and "name."
// has just the dot. fileBase removes that one extension and the directory. Sizes are -1 for a
// directory, a missing file and an empty name.
TEST_F(FileFunctionsTest, PathPartsAndQueries)
{
   struct Case
   {
      const char* function;
      const char* argument;
      const char* result;
   } cases[] = {
      {"fileExt", "dir/name.tar.gz", ".gz"},     {"fileExt", "dir.v2/name", ""},
      {"fileExt", "name.", "."},                 {"fileBase", "dir/name.tar.gz", "name.tar"},
      {"fileBase", "dir.v2/name", "name"},       {"fileBase", "name", "name"},
      {"fileName", "a/b/c.cs", "c.cs"},          {"fileName", "c.cs", "c.cs"},
      {"filePath", "a/b/c.cs", "a/b"},           {"filePath", "c.cs", ""},
      {"fileSize", "sized.txt", "5"},            {"fileSize", "sub", "-1"},
      {"fileSize", "missing.txt", "-1"},         {"fileSize", "", "-1"},
      {"isFile", "sized.txt", "1"},              {"isFile", "missing.txt", "0"},
      {"getFileCRC", "missing.txt", "-1"},
   };
   write(mGame / "sized.txt", "12345");
   fs::create_directories(mGame / "sub");
   for (const Case& c : cases)
      EXPECT_EQ(call(c.function, c.argument), c.result) << c.function << "(" << c.argument << ")";
   EXPECT_EQ(std::string(Con::executef(1, "getWorkingDirectory")), mGame.string());
}

TEST_F(FileFunctionsTest, FindFunctionsShareOneCursor)
{
   write(mGame / "found/a.png", "a");
   write(mGame / "found/b.png", "b");
   write(mGame / "found/c.txt", "c");
   const char* modPaths[] = {"found"};
   // The files are written before the mod path is set, since nothing later in the test asks for
   // another scan.
   ResourceManager->setModPaths(1, modPaths);

   std::vector<std::string> names;
   // findFirstFile restarts the shared cursor and findNextFile advances it; an empty text marks
   // the end of the matches.
   for (std::string name = call("findFirstFile", "found/*.png"); !name.empty();
        name = call("findNextFile", "found/*.png"))
      names.push_back(name);
   // Sorted because the test does not depend on the order in which the files are found.
   std::sort(names.begin(), names.end());
   EXPECT_EQ(names, (std::vector<std::string>{"found/a.png", "found/b.png"}));
   // After the last match the search starts again from the first.
   EXPECT_NE(call("findNextFile", "found/*.png"), "");

   EXPECT_EQ(call("getFileCount", "found/*.png"), "2");
   // Patterns may be separated by tabs or, as below, by spaces. Two .png files and one .txt file
   // make 3.
   EXPECT_EQ(call("getFileCountMultiExpr", "found/*.png\tfound/*.txt"), "3");
   // The first pattern matches nothing, so the search has to go on to the second. That one has a
   // single match, which is why the next call returns an empty text.
   EXPECT_NE(call("findFirstFileMultiExpr", "*.nothing found/*.txt"), "");
   EXPECT_EQ(call("findNextFileMultiExpr", "*.nothing found/*.txt"), "");
   EXPECT_EQ(call("getDirectoryList", ""), "found");
}

}  // namespace
