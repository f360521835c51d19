#include "console/objects/fileObject.h"
#include "core/resManager.h"
#include "platform/platformFile.h"
#include "console/objects/simFolderTest.h"
#include "../../platform/fileSizeLimit.h"
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;

class FileObjectTest : public SimFolderTest
{
protected:
   void SetUp() override
   {
      SimFolderTest::SetUp();
      mFile = make<FileObject>();
   }

   std::string run(const char* name, std::initializer_list<const char*> args = {})
   {
      return method(mFile, name, args);
   }

   FileObject* mFile = nullptr;
};

TEST_F(FileObjectTest, ReadLineSplitsAtEveryLineEnd)
{
   struct Case
   {
      const char* text;
      std::vector<std::string> lines;
   };
   const Case cases[] = {
      {"crlf\r\nlf\ncr\rlast", {"crlf", "lf", "cr", "last"}},
      {"ends\n", {"ends"}},
      {"ends in cr\r", {"ends in cr"}},
      {"\r\n\r\n", {"", ""}},
      {"\n\rx", {"", "", "x"}},
      {"", {}},
   };
   int n = 0;
   for (const Case& c : cases)
   {
      std::string name = "data/lines" + std::to_string(n++) + ".txt";
      writeFile(name.c_str(), c.text);
      ASSERT_EQ(run("openForRead", {name.c_str()}), "1") << name;
      std::vector<std::string> lines;
      while (run("isEOF") == "0" && lines.size() < 10)
         lines.push_back(run("readLine"));
      EXPECT_EQ(lines, c.lines) << name;
      // Past the end every read is empty.
      EXPECT_EQ(run("readLine"), "");
      EXPECT_EQ(run("isEOF"), "1");
   }
   run("close");
   EXPECT_EQ(run("readLine"), "");
   EXPECT_EQ(run("isEOF"), "1");
   EXPECT_EQ(run("openForRead", {"data/missing.txt"}), "0");
}

TEST_F(FileObjectTest, WritesLinesWithCrLfAndAppends)
{
   ASSERT_EQ(run("openForWrite", {"data/out/new.txt"}), "1");
   EXPECT_EQ(run("readLine"), "");
   run("writeLine", {"one"});
   run("writeLine", {""});
   run("close");
   EXPECT_EQ(readFile("data/out/new.txt"), "one\r\n\r\n");

   ASSERT_EQ(run("openForAppend", {"data/out/new.txt"}), "1");
   run("writeLine", {"two"});
   run("close");
   EXPECT_EQ(readFile("data/out/new.txt"), "one\r\n\r\ntwo\r\n");

   ASSERT_EQ(run("openForAppend", {"data/created.txt"}), "1");
   run("writeLine", {"fresh"});
   run("close");
   EXPECT_EQ(readFile("data/created.txt"), "fresh\r\n");

   // Reading what was written.
   ASSERT_EQ(run("openForRead", {"data/out/new.txt"}), "1");
   EXPECT_EQ(run("readLine"), "one");
   EXPECT_EQ(run("readLine"), "");
   EXPECT_EQ(run("readLine"), "two");
   EXPECT_EQ(run("isEOF"), "1");

   // Writing while reading, or closed, writes nothing.
   run("writeLine", {"ignored"});
   run("close");
   run("writeLine", {"ignored"});
   EXPECT_EQ(readFile("data/out/new.txt"), "one\r\n\r\ntwo\r\n");
}

TEST_F(FileObjectTest, WritersKeepToTheGameDirectory)
{
   for (const char* path : {"plain.txt", "/tmp/abs.txt", "../up.txt", "data/../../up.txt", "c:/x.txt", "data\\..\\..\\x.txt"})
   {
      EXPECT_EQ(run("openForWrite", {path}), "0") << path;
      EXPECT_EQ(run("openForAppend", {path}), "0") << path;
   }
   EXPECT_FALSE(fs::exists(mDir.parent_path() / "up.txt"));
   EXPECT_FALSE(fs::exists("plain.txt"));
}

TEST_F(FileObjectTest, WriteObjectWritesScriptText)
{
   SimObject* target = make<SimObject>("fileObjTarget");
   target->setDataField(StringTable->insert("colour"), nullptr, "red");
   std::string objectText = "new SimObject(fileObjTarget) {\r\n"
                            "   canSaveDynamicFields = \"1\";\r\n"
                            "      colour = \"red\";\r\n"
                            "};\r\n";

   ASSERT_EQ(run("openForWrite", {"data/objects.cs"}), "1");
   run("writeObject", {"fileObjTarget"});
   run("writeObject", {"fileObjTarget", "%obj = "});
   run("writeObject", {"fileObjNoSuchThing"});
   EXPECT_TRUE(printed("FileObject::writeObject - Invalid Object!"));
   run("close");
   EXPECT_EQ(readFile("data/objects.cs"), "\r\n" + objectText + "\r\n" + "%obj = " + objectText + "\r\n");
}

// A write that fails (here the file size limit standing in for a full disk)
// prints one error; the file keeps its old contents, whether it was opened to be
// written anew or appended to.
TEST_F(FileObjectTest, FailedWritesPrintAnErrorAndKeepTheOldFile)
{
   for (const char* open : {"openForWrite", "openForAppend"})
   {
      SCOPED_TRACE(open);
      lines().clear();
      writeFile("data/full.txt", "old\r\n");
      ASSERT_EQ(run(open, {"data/full.txt"}), "1");
      {
         FileSizeLimit limit(16384);
         const std::string line(1000, 'x');
         for (int i = 0; i < 40; i++)
            run("writeLine", {line.c_str()});
         run("close");
      }

      EXPECT_TRUE(printed("FileObject::writeLine - could not write to 'data/full.txt'."));
      size_t errors = 0;
      for (const std::string& printedLine : lines())
         errors += printedLine.rfind("FileObject::", 0) == 0;
      EXPECT_EQ(errors, 1u);
      EXPECT_EQ(readFile("data/full.txt"), "old\r\n");
   }
}

// Archive members read like files; a member whose data ends before its
// declared size is refused rather than padded with stale bytes.
TEST_F(FileObjectTest, ReadsArchiveMembersAndRefusesShortOnes)
{
   ASSERT_EQ(std::system("zip -v >/dev/null 2>&1"), 0) << "the zip tool is needed to build the test archive";
   std::string text;
   for (int i = 0; i < 400; i++)
      text += "line " + std::to_string(i) + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
   fs::create_directories("src/game/data");
   writeFile("src/game/data/lines.txt", text);
   ASSERT_EQ(std::system("cd src/game && zip -q -r ../../game.zip data >/dev/null 2>&1"), 0);
   fs::remove_all("src");
   const char* modPath = "game";
   ResourceManager->setModPaths(1, &modPath);

   ASSERT_EQ(run("openForRead", {"game/data/lines.txt"}), "1");
   for (int i = 0; i < 400; i++)
      ASSERT_EQ(run("readLine"), "line " + std::to_string(i));
   EXPECT_EQ(run("isEOF"), "1");
   run("close");

   // The central directory now claims 1000 more bytes than the member holds.
   std::ifstream in("game.zip", std::ios::binary);
   std::string zip((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   in.close();
   size_t central = zip.find("PK\x01\x02");
   while (central != std::string::npos && zip.compare(central + 46, 14, "data/lines.txt") != 0)
      central = zip.find("PK\x01\x02", central + 4);
   ASSERT_NE(central, std::string::npos);
   U32 size = 0;
   std::memcpy(&size, &zip[central + 24], 4);
   size += 1000;
   std::memcpy(&zip[central + 24], &size, 4);
   writeFile("game.zip", zip);
   ResourceManager->setModPaths(1, &modPath);

   lines().clear();
   EXPECT_EQ(run("openForRead", {"game/data/lines.txt"}), "0");
  EXPECT_TRUE(printed("FileObject::openForRead - could not read all of 'game/data/lines.txt'."));
   EXPECT_EQ(run("readLine"), "");
}

}  // namespace
