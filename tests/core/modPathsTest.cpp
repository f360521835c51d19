/*
 * Lays out small directory trees and zip archives on disk, names some of them as mod paths, and
 * checks which entries the resource manager then holds and which bytes it serves. makeFile writes
 * the files, run packs them, and setModPaths makes the manager scan; after that contentOf reads
 * through a stream while entriesBelow walks the dictionary. Files must be in place before
 * setModPaths for the scan to list them, though a lookup can still enter a later one. Console
 * lines gather in the shared messages() list, where the error checks search for them.
 */
#include "resFixture.h"

#include "console/consoleExecute.h"

#include <set>

using namespace resTest;

namespace {

class ModPathsTest : public ResFixture
{
protected:
   void SetUp() override
   {
      ResFixture::SetUp();
      ASSERT_EQ(std::system("zip -v >/dev/null 2>&1"), 0) << "the zip tool is needed to build the test archives";
   }

   static void setModPaths(std::initializer_list<const char*> paths)
   {
      std::vector<const char*> list(paths);
      ResourceManager->setModPaths(U32(list.size()), list.data());
   }

   /// Every "path/name" the dictionary holds below prefix.
   static std::set<std::string> entriesBelow(const std::string& prefix)
   {
      // A set folds entries with equal paths into one, so a disk file and a zip member of the same
      // name show up once; findMatches lists both.
      std::set<std::string> out;
      for (ResourceObject* e = ResourceManager->getFirstResource(); e; e = e->nextResource)
      {
         std::string text = fullPath(e);
         if (text.rfind(prefix, 0) == 0)
            out.insert(text);
      }
      return out;
   }

   /// game/ on disk beside game.zip, whose member data/a.png clashes with the
   /// disk file.
   void makeGame()
   {
      makeFile("game/data/a.png", "disk a");
      makeFile("game/main.cs", "main");
      makeFile("src/data/a.png", "zip a");
      makeFile("src/data/b.txt", std::string(5000, 'b'));
      makeFile("src/data/s.png", "stored member");
      makeFile("src/data/empty.txt", "");
      // -n .png stores the PNG members uncompressed while the .txt ones may be deflated, so both
      // ways of reading a member are covered. Zipping from inside src makes the member names start
      // at data/, which puts them below game/ once the archive is entered.
      run("cd src && zip -q -r -n .png ../game.zip data");
   }
};

TEST_F(ModPathsTest, DiskBeatsZipAndMembersAreListed)
{
   makeGame();
   setModPaths({"game"});
   EXPECT_EQ(ResourceManager->getModPaths(), std::string("game"));

   EXPECT_EQ(contentOf("game/data/a.png"), "disk a");
   EXPECT_EQ(contentOf("game/data/b.txt"), std::string(5000, 'b'));
   EXPECT_EQ(contentOf("game/data/s.png"), "stored member");
   EXPECT_EQ(contentOf("game/data/empty.txt"), "");

   ResourceObject* member = ResourceManager->find("game/data/b.txt");
   ASSERT_NE(member, nullptr);
   EXPECT_EQ(member->flags, U32(ResourceObject::ZipMember));
   EXPECT_STREQ(member->zipName, "game.zip");
   EXPECT_EQ(member->zipPath, nullptr);
   EXPECT_EQ(member->fileSize, 5000u);
   EXPECT_LT(member->compressedSize, 5000u);

   Resource<TextResource> loaded = ResourceManager->load("game/data/b.txt");
   ASSERT_TRUE(loaded);
   EXPECT_EQ(loaded->text.size(), 5000u);

   FindMatch match("game/data/*");
   ResourceManager->findMatches(&match);
   std::multiset<std::string> names(match.matchList.begin(), match.matchList.end());
   EXPECT_EQ(names, (std::multiset<std::string>{"game/data/a.png", "game/data/a.png", "game/data/b.txt",
                                                "game/data/s.png", "game/data/empty.txt"}))
      << "the disk file and the member both stay listed";

   // Files entered long after the scan grow the dictionary; the disk file
   // still comes first.
   for (U32 i = 0; i < 1100; i++)
   {
      std::string path = "extra/f" + std::to_string(i) + ".dat";
      makeFile(path, "");
      ASSERT_NE(ResourceManager->find(path.c_str()), nullptr);
   }
   EXPECT_GT(ResourceManager->getDictionary().getBucketCount(), ResDictionary::InitialBuckets);
   EXPECT_EQ(contentOf("game/data/a.png"), "disk a");
}

TEST_F(ModPathsTest, TheArchiveEnteredLastWins)
{
   // game.zip (entered first) and game/data.zip (met in the walk) both hold
   // game/data/x.txt.
   makeFile("game/readme.txt", "r");
   makeFile("one/data/x.txt", "from game.zip");
   makeFile("two/x.txt", "from game/data.zip");
   run("cd one && zip -q -r ../game.zip data");
   // x.txt sits at the root of data.zip, and the archive's own place, game/data, supplies the
   // rest, so both archives yield game/data/x.txt.
   run("cd two && zip -q ../game/data.zip x.txt");
   setModPaths({"game"});
   EXPECT_EQ(contentOf("game/data/x.txt"), "from game/data.zip");

   ResourceObject* entry = ResourceManager->find("game/data/x.txt");
   ASSERT_NE(entry, nullptr);
   EXPECT_STREQ(entry->zipPath, "game");
   EXPECT_STREQ(entry->zipName, "data.zip");
}

TEST_F(ModPathsTest, InvalidPathsAreReportedAndSkipped)
{
   makeFile("game/main.cs", "main");
   makeFile("mods/x.cs", "x");
   makeFile("CVS/x.cs", "x");
   makeFile("deep/solo.zip", "not even an archive");
   // The reasons for refusal differ: "GAME" does not match the case of the directory on disk,
   // "CVS" exists but is an excluded name, and "solo" has its archive only under deep/.
   for (const char* bad : {"nosuch", "..", ".", "mods/..", "game/../mods", "GAME", "CVS", "solo", "C:game"})
   {
      messages().clear();
      setModPaths({bad, "game"});
      EXPECT_TRUE(sawMessage(std::string("setModPaths: invalid mod path directory name: '") + bad + "'")) << bad;
      EXPECT_EQ(ResourceManager->getModPaths(), std::string("game")) << bad;
   }
   // This must run before the find below, since that lookup enters mods/x.cs into the dictionary.
   EXPECT_EQ(entriesBelow("mods/"), std::set<std::string>{}) << "only the mod paths are scanned";
   EXPECT_EQ(ResourceManager->find("mods/x.cs")->flags, U32(ResourceObject::File))
      << "files outside the mod paths are still found on lookup";

   setModPaths({"mods", "game"});
   EXPECT_EQ(ResourceManager->getModPaths(), std::string("mods;game"));
   EXPECT_EQ(entriesBelow("CVS"), std::set<std::string>{});
}

TEST_F(ModPathsTest, RescansDropVanishedFilesButKeepLoadedOnes)
{
   makeFile("game/x.txt", "x");
   makeFile("game/y.txt", "y");
   makeFile("game/z.txt", "z");
   setModPaths({"game"});
   ResourceObject* loadedEntry = nullptr;
   {
      Resource<TextResource> held = ResourceManager->load("game/y.txt");
      ASSERT_TRUE(held);
      loadedEntry = held.getObject();
      fs::remove(dir / "game/x.txt");
      fs::remove(dir / "game/y.txt");
      // x.txt is gone from disk and unlocked, so its entry goes; y.txt is gone too, but the handle
      // still locks it, so its entry stays and is marked Transient for a later purge.
      setModPaths({"game"});
      EXPECT_EQ(entriesBelow("game/"), (std::set<std::string>{"game/y.txt", "game/z.txt"}));
      EXPECT_TRUE(loadedEntry->flags & ResourceObject::Transient);
      EXPECT_EQ(held->text, "y");
   }
   // With the handle out of scope nothing locks y.txt, so this purge frees its entry, and
   // loadedEntry must not be read from here on.
   ResourceManager->purge();
   EXPECT_EQ(entriesBelow("game/"), std::set<std::string>{"game/z.txt"});
}

TEST_F(ModPathsTest, AnArchiveAloneIsAModPath)
{
   makeFile("src/levels/one.txt", "level one");
   run("cd src && zip -q -r ../Solo.ZIP levels");
   // No directory solo exists; the name is matched to Solo.ZIP without regard to case, and the
   // members are reached below solo/.
   setModPaths({"solo"});
   EXPECT_EQ(ResourceManager->getModPaths(), std::string("solo"));
   EXPECT_EQ(contentOf("solo/levels/one.txt"), "level one");
   ResourceObject* archive = ResourceManager->find("Solo.ZIP");
   ASSERT_NE(archive, nullptr);
   EXPECT_EQ(archive->path, nullptr);
   EXPECT_EQ(archive->flags, U32(ResourceObject::File));
}

TEST_F(ModPathsTest, ExcludedDirectoriesFollowThePreference)
{
   makeFile("game/CVS/Entries", "e");
   makeFile("game/cvs/lower.txt", "l");
   makeFile("game/.svn/x", "s");
   makeFile("game/keep/k.txt", "k");
   setModPaths({"game"});
   // Exclusion is case-sensitive: CVS is skipped while cvs is scanned.
   EXPECT_EQ(entriesBelow("game/"), (std::set<std::string>{"game/cvs/lower.txt", "game/keep/k.txt"}));
   EXPECT_FALSE(Platform::isExcludedDirectory("CVS")) << "the list exists only during the scan";

   Con::setVariable("Pref::ResourceManager::excludedDirectories", "keep;.svn");
   EXPECT_STREQ(Con::getVariable("Pref::ResourceManager::excludedDirectories"), "keep;.svn");
   // The new value replaces the old list instead of adding to it, so CVS comes back and keep drops
   // out. Console variables outlive the test, which is why the fixture's TearDown sets the value
   // again.
   setModPaths({"game"});
   EXPECT_EQ(entriesBelow("game/"), (std::set<std::string>{"game/CVS/Entries", "game/cvs/lower.txt"}));

   // The other walks load the same list.
   Vector<InternedString> directories;
   Platform::dumpDirectories("game", directories, -1, true);
   std::set<std::string> names(directories.begin(), directories.end());
   EXPECT_EQ(names, (std::set<std::string>{"/CVS", "/cvs"}));
}

TEST_F(ModPathsTest, AFailedCallKeepsLoadsWorking)
{
   makeGame();
   setModPaths({"game"});
   setModPaths({"typo"});
   EXPECT_TRUE(sawMessage("setModPaths: invalid mod path directory name: 'typo'"));
   EXPECT_EQ(ResourceManager->getModPaths(), std::string("game"));
   EXPECT_EQ(contentOf("game/data/a.png"), "disk a");
   EXPECT_EQ(contentOf("game/data/b.txt"), std::string(5000, 'b'));
   Resource<TextResource> loaded = ResourceManager->load("game/data/b.txt");
   EXPECT_TRUE(loaded);
   // An entry left Transient by the failed call could be freed by a later purge, so the whole
   // resource list is checked for the flag.
   for (ResourceObject* e = ResourceManager->getFirstResource(); e; e = e->nextResource)
      EXPECT_FALSE(e->flags & ResourceObject::Transient) << fullPath(e);
}

TEST_F(ModPathsTest, UnreadableArchivesContributeNothing)
{
   makeFile("game/bad.zip", "this is no archive at all, just text");
   makeFile("game/ok.txt", "ok");
   setModPaths({"game"});
   EXPECT_TRUE(sawMessage("Error opening zip (game/bad.zip), need to handle this better..."));
   EXPECT_EQ(entriesBelow("game/"), (std::set<std::string>{"game/bad.zip", "game/ok.txt"}));
}

TEST_F(ModPathsTest, TruncatedArchiveMembersFailCleanly)
{
   makeFile("src/data/big.txt", std::string(20000, 'q'));
   makeFile("src/data/raw.png", std::string(3000, 'r'));
   run("cd src && zip -q -r -n .png ../game.zip data");
   setModPaths({"game"});
   ResourceObject* big = ResourceManager->find("game/data/big.txt");
   ResourceObject* raw = ResourceManager->find("game/data/raw.png");
   ASSERT_NE(big, nullptr);
   ASSERT_NE(raw, nullptr);

   // Members whose recorded sizes run past what the archive holds.
   big->fileSize = 40000;
   raw->fileSize = 1u << 30;
   // The entries were edited in place, and lookups by path use those same entries. big.txt is
   // deflated, so it opens and fails only when inflating ends after 20000 of the 40000 bytes asked
   // for; raw.png is stored, so its size can be held against the archive's length on opening, and
   // no stream is returned.
   EXPECT_EQ(contentOf("game/data/big.txt"), "<read failed>");
   EXPECT_EQ(contentOf("game/data/raw.png"), "<none>");
   EXPECT_TRUE(sawMessage("'raw.png' runs past the end of its zip (game.zip)"));
   U32 crc = 0;
   EXPECT_FALSE(ResourceManager->getCrc("game/data/big.txt", crc));

   // A member whose header is not where the directory says.
   big->fileOffset += 3;
   // Three bytes off, the offset no longer points at the member's local header, so opening fails
   // before any data is read.
   EXPECT_EQ(contentOf("game/data/big.txt"), "<none>");
   EXPECT_TRUE(sawMessage("ResourceManager::loadStream: 'big.txt' Not in the zip! (game.zip)"));
}

TEST_F(ModPathsTest, ScriptFunctions)
{
   makeFile("a/x.txt", "x");
   makeFile("b/y.txt", "y");
   // The first argument counts the words, function name included. The list is split at semicolons
   // and the empty piece between them is dropped, leaving a and b.
   Con::executef(2, "setModPaths", "a;;b");
   EXPECT_STREQ(Con::executef(1, "getModPaths"), "a;b");
   EXPECT_EQ(contentOf("b/y.txt"), "y");
   Con::executef(2, "setModPaths", ";;");
   EXPECT_STREQ(Con::executef(1, "getModPaths"), "a;b") << "no path at all changes nothing";
}

}  // namespace
