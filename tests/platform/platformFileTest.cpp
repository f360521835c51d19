/*
 * Checks name matching, path lookup, directory walks, copies and deletions of the platform layer
 * against real files. The matching tests need no disk; the others work in a temporary directory of
 * their own, made before the test and removed after it. Files are mostly laid out and read back
 * with the standard library, so an error in the tested calls cannot hide itself. The working
 * directory, the excluded-directory list, the console preference and the commit hold outlive a
 * single call, so tests that change them must put them back. The tests expect a POSIX system whose
 * file system tells upper from lower case.
 */
#include "platform/platformFile.h"
#include "console/console.h"
#include "platform/fileStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class PlatformFileTest : public testing::Test
{
protected:
   // Root of the test's files, with symbolic links resolved.
   fs::path dir;

   void SetUp() override
   {
      InternedStringTable::create();
      // mkdtemp replaces the X's in place, so it needs a writable buffer, not a literal.
      std::string pattern = (fs::temp_directory_path() / "platformFileTest.XXXXXX").string();
      ASSERT_NE(mkdtemp(pattern.data()), nullptr);
      // names() and relative() cut this root off by its length, and ProcessPaths compares it with
      // the reported working directory. A temp directory reached through a link would break both
      // if the path were not resolved.
      dir = fs::canonical(pattern);
   }
   void TearDown() override
   {
      // The list belongs to the process, not to the fixture. DumpDirectories, for one, expects it
      // to be empty after its walks, so nothing may leak from an earlier test.
      Platform::clearExcludedDirectories();
      fs::remove_all(dir);
   }

   // Returns a temporary, so path(x).c_str() is valid only until the end of the full expression it
   // stands in.
   std::string path(const std::string& rel) const { return (dir / rel).string(); }

   // Creates missing parents, then writes with exactly the given spelling. An existing file is
   // truncated, which the copy tests use to change a source.
   void makeFile(const std::string& rel, const std::string& content = "x") const
   {
      fs::create_directories((dir / rel).parent_path());
      std::ofstream(dir / rel, std::ios::binary) << content;
   }
   // A missing file reads as an empty text, so comparing with "" does not tell an absent file from
   // an empty one.
   std::string readFile(const std::string& rel) const
   {
      std::ifstream in(dir / rel, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

   // Files of a listing as "dir-below-root/name" texts, in listing order.
   std::vector<std::string> names(const Vector<FileInfo>& files) const
   {
      std::vector<std::string> out;
      for (const FileInfo& f : files)
      {
         std::string p = f.path;
         std::string root = dir.string();
         // With root /tmp/r, path /tmp/r/one and name x.txt give "one/x.txt"; the +1 skips the
         // slash. A file directly in the root has a path no longer than the root and gives its
         // bare name.
         p = p.size() > root.size() ? p.substr(root.size() + 1) + "/" : std::string();
         out.push_back(p + f.fileName);
      }
      return out;
   }
   // Same cut as in names(), but for whole directories: the root itself becomes ".". It fits
   // absolute paths only, as a short relative one would also come out as ".".
   std::vector<std::string> relative(const Vector<InternedString>& dirs) const
   {
      std::vector<std::string> out;
      for (InternedString d : dirs)
      {
         std::string p = d;
         std::string root = dir.string();
         out.push_back(p.size() > root.size() ? p.substr(root.size() + 1) : std::string("."));
      }
      return out;
   }
};

// Runs a test body with the working directory set to dir.
class WorkingDirectory
{
public:
   // The old directory is saved in the initializer, before the change. A fatal ASSERT cannot be
   // used in a constructor, so a failure is recorded and the test body goes on.
   explicit WorkingDirectory(const fs::path& dir) : mOld(fs::current_path())
   {
      EXPECT_TRUE(Platform::setCurrentDirectory(dir.c_str()));
   }
   // As a local of the test body this runs before TearDown, so the temporary directory is no
   // longer the working directory when it is removed.
   ~WorkingDirectory() { Platform::setCurrentDirectory(mOld.c_str()); }

private:
   fs::path mOld;
};

}  // namespace

// Each '*' takes at least one character and '?' exactly one, and the whole name must be used up.
// So "*?c" matches "abc" as a, b, c, and "**x" matches "abx" the same way, while "*.cs" fails on
// "a.cs.dso" because ".dso" is left over.
TEST(FindMatch, Wildcards)
{
   struct Case
   {
      const char* expression;
      const char* name;
      bool caseSensitive;
      bool match;
   } cases[] = {
      {"*.png", "icon.PNG", false, true},
      {"*.png", "icon.PNG", true, false},
      {"*.png", "icon.png", true, true},
      {"a?c", "abc", false, true},
      {"a?c", "ac", false, false},
      {"abc*", "abcd", false, true},
      {"abc*", "abc", false, false},  // '*' needs a character left in the name
      {"*", "x", false, true},
      {"*", "", false, false},
      {"", "", false, true},
      {"abc", "ABC", false, true},
      {"abc", "ABC", true, false},
      {"*TXT", "big.txt", false, true},  // the search after '*' ignores case too
      {"*TXT", "big.txt", true, false},
      {"*.cs", "a.cs.dso", false, false},
      {"*.cs*", "a.cs.dso", false, true},
      {"a*b*c", "axxbyyc", false, true},
      {"a*b*c", "axxbyy", false, false},
      {"*?c", "abc", false, true},
      {"*?", "ab", false, true},
      {"**x", "abx", false, true},
      {"data/*.txt", "data/notes.txt", false, true},
      {"data/*.txt", "other/notes.txt", false, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.expression << " ~ " << c.name << (c.caseSensitive ? " (cs)" : ""));
      EXPECT_EQ(FindMatch::isMatch(c.expression, c.name, c.caseSensitive), c.match);
   }
}

TEST(FindMatch, MultipleExpressions)
{
   EXPECT_TRUE(FindMatch::isMatchMultipleExprs("*.png *.JPG", "a.jpg"));
   EXPECT_TRUE(FindMatch::isMatchMultipleExprs("*.png\t*.jpg", "A.PNG"));
   // Doubled and trailing separators must not create an expression that matches.
   EXPECT_FALSE(FindMatch::isMatchMultipleExprs("*.png  *.jpg ", "a.gif"));
   EXPECT_FALSE(FindMatch::isMatchMultipleExprs("", "a.gif"));
}

TEST(FindMatch, CollectsCallersPointersUpToTheLimit)
{
   FindMatch match("*.Cs");
   // The expression is kept in upper case, yet lower-case names still match below, so the
   // comparison ignores case by default.
   EXPECT_STREQ(match.getExpression(), "*.CS");
   const char* a = "main.cs";
   const char* b = "main.gui";
   EXPECT_TRUE(match.findMatch(a));
   EXPECT_FALSE(match.findMatch(b));
   ASSERT_EQ(match.numMatches(), 1u);
   // EXPECT_EQ on two char pointers compares addresses: the list holds the caller's own pointer,
   // not a copy. A name must therefore live as long as the list is read.
   EXPECT_EQ(match.matchList[0], a);

   // A name longer than any fixed buffer is matched in full.
   std::string longName(2000, 'x');
   longName += ".cs";
   EXPECT_TRUE(match.findMatch(longName.c_str()));
   // Differs from the matching name only in its 2004th character. If it were cut to 2003
   // characters it would end in ".cs" and match wrongly.
   std::string longOther = std::string(2000, 'x') + ".csx";
   EXPECT_FALSE(match.findMatch(longOther.c_str()));

   FindMatch all("*");
   // The same pointer is added again and again, so duplicates are kept and each takes a slot.
   for (U32 i = 0; i < FindMatch::MaxMatches; i++)
      ASSERT_TRUE(all.findMatch(a));
   EXPECT_TRUE(all.isFull());
   // Once full, a name that fits the expression is still answered with false, and the count stays
   // put.
   EXPECT_FALSE(all.findMatch(a));
   EXPECT_EQ(all.numMatches(), FindMatch::MaxMatches);
}

TEST_F(PlatformFileTest, QueriesTellFilesFromDirectories)
{
   makeFile("file.txt", "12345");
   fs::create_directories(dir / "sub");
   // A pipe exists but is neither a file nor a directory. Opening one for reading normally blocks
   // until a writer comes, so the queries must get by without opening it.
   ASSERT_EQ(mkfifo(path("pipe").c_str(), 0600), 0);
   fs::create_symlink(dir / "file.txt", dir / "link.txt");
   fs::create_symlink(dir / "missing", dir / "broken");

   struct Case
   {
      const char* name;
      bool file, directory;
      // -1 stands for anything that has no file size: a directory, a pipe, a broken link or a
      // missing name. A link to a file reports the size of its target.
      S32 size;
   } cases[] = {
      {"file.txt", true, false, 5}, {"FILE.TXT", true, false, 5}, {"sub", false, true, -1},
      {"pipe", false, false, -1},   {"link.txt", true, false, 5}, {"broken", false, false, -1},
      {"nothing", false, false, -1},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      EXPECT_EQ(Platform::fileExists(path(c.name).c_str()), c.file);
      EXPECT_EQ(Platform::directoryExists(path(c.name).c_str()), c.directory);
      EXPECT_EQ(Platform::getFileSize(path(c.name).c_str()), c.size);
   }
   // Empty and null names are answered like missing files.
   EXPECT_FALSE(Platform::fileExists(""));
   EXPECT_FALSE(Platform::fileExists(nullptr));
   EXPECT_EQ(Platform::getFileSize(nullptr), -1);
   EXPECT_FALSE(Platform::directoryExists(""));
}

TEST_F(PlatformFileTest, FileTimesKeepSubSecondPrecision)
{
   makeFile("t.txt");
   struct timespec times[2];
   // utimensat takes the access time first and the modification time second; only the second is
   // compared below.
   times[0].tv_sec = 1000000000;
   times[0].tv_nsec = 0;
   times[1].tv_sec = 1500000000;
   times[1].tv_nsec = 123456700;
   ASSERT_EQ(utimensat(AT_FDCWD, path("t.txt").c_str(), times, 0), 0);

   Platform::FileTime created = 0, modified = 0;
   ASSERT_TRUE(Platform::getFileTimes(path("t.txt").c_str(), &created, &modified));
   // Seconds are shifted by a fixed offset and counted in units of 100 ns, 10,000,000 to the
   // second. The 123456700 ns set above are 1234567 such units, so the division loses nothing.
   EXPECT_EQ(modified, (1500000000ull + 11644473600ull) * 10000000ull + 1234567ull);
   // utimensat cannot set a creation time, so there is no exact value to expect.
   EXPECT_NE(created, 0u);
   EXPECT_FALSE(Platform::getFileTimes(path("none").c_str(), &created, &modified));
}

TEST_F(PlatformFileTest, WrongCaseResolvesToTheSpellingOnDisk)
{
   makeFile("Game/Data/File.TXT", "abc");
   makeFile("Game/twin.txt", "lower");
   makeFile("Game/TWIN.txt", "upper");

   // Each part of the path is matched on its own, and backslashes count as separators. "Twin.txt"
   // has no exact match and takes TWIN.txt, as 'W' sorts before 'w' in bytes. In the last row
   // Game/Data is corrected while the missing "new/x.txt" keeps its given spelling: the result is
   // false, but the buffer is filled all the same.
   struct Case
   {
      const char* given;
      const char* onDisk;
      bool exists;
   } cases[] = {
      {"Game/Data/File.TXT", "Game/Data/File.TXT", true},
      {"game/DATA/file.txt", "Game/Data/File.TXT", true},
      {"GAME\\data\\FILE.txt", "Game/Data/File.TXT", true},
      {"Game/twin.txt", "Game/twin.txt", true},  // an exact match wins
      {"Game/TWIN.txt", "Game/TWIN.txt", true},
      {"Game/Twin.txt", "Game/TWIN.txt", true},  // else the first in byte order
      {"game/data/new/x.txt", "Game/Data/new/x.txt", false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.given);
      char out[1024];
      EXPECT_EQ(Platform::resolvePath(path(c.given).c_str(), out, sizeof(out)), c.exists);
      EXPECT_EQ(std::string(out), path(c.onDisk));
   }

   EXPECT_EQ(Platform::getFileSize(path("game/data/FILE.txt").c_str()), 3);
   EXPECT_TRUE(Platform::directoryExists(path("GAME/DATA").c_str()));

   Vector<FileInfo> files;
   // The listing must report the spelling on disk, not the one it was asked with.
   ASSERT_TRUE(Platform::listFiles(path("gAmE/dAtA").c_str(), "*", files, 0));
   ASSERT_EQ(files.size(), 1u);
   EXPECT_STREQ(files[0].path, path("Game/Data").c_str());
   EXPECT_STREQ(files[0].fileName, "File.TXT");
}

TEST_F(PlatformFileTest, ListFilesIsSortedAndHonoursDepth)
{
   makeFile("b.txt", "bb");
   makeFile("A.txt");
   makeFile("a2.txt");
   makeFile("c.dat");
   makeFile("one/x.txt");
   makeFile("one/two/y.txt");
   makeFile("one/two/three/z.txt");
   makeFile("CVS/entries.txt");
   makeFile("cvs/kept.txt");

   // Stays loaded for all the listings below. CVS is skipped while cvs is kept, as the exclusion
   // respects case.
   Platform::loadExcludedDirectories(".svn;CVS");
   // Depth counts the levels entered below the start: 0 stays in it, 1 enters its direct children,
   // -1 has no limit. Directories are walked at their place in the sorted order, so everything in
   // one/two comes before one/x.txt.
   struct Case
   {
      S32 depth;
      std::vector<std::string> expected;
   } cases[] = {
      {0, {"A.txt", "a2.txt", "b.txt", "c.dat"}},
      {1, {"A.txt", "a2.txt", "b.txt", "c.dat", "cvs/kept.txt", "one/x.txt"}},
      {-1,
       {"A.txt", "a2.txt", "b.txt", "c.dat", "cvs/kept.txt", "one/two/three/z.txt", "one/two/y.txt",
        "one/x.txt"}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.depth);
      Vector<FileInfo> files;
      ASSERT_TRUE(Platform::listFiles(dir.c_str(), "*", files, c.depth));
      EXPECT_EQ(names(files), c.expected);
   }

   Vector<FileInfo> files;
   ASSERT_TRUE(Platform::listFiles(dir.c_str(), "*", files, 0));
   // Index 2 relies on the sorted order: A.txt, a2.txt, then b.txt with its two bytes.
   EXPECT_EQ(files[2].fileSize, 2u);

   // The pattern filters names; nothing matching gives false.
   Vector<FileInfo> dats;
   ASSERT_TRUE(Platform::listFiles(dir.c_str(), "*.DAT", dats, -1));
   EXPECT_EQ(names(dats), std::vector<std::string>{"c.dat"});
   Vector<FileInfo> none;
   EXPECT_FALSE(Platform::listFiles(dir.c_str(), "*.zip", none, -1));
   EXPECT_FALSE(Platform::listFiles(path("missing").c_str(), "*", none, -1));
}

TEST_F(PlatformFileTest, WalksEndAtSymbolicLinkLoops)
{
   makeFile("top/a.txt");
   makeFile("top/sub/b.txt");
   // "loop" leads back to its own ancestor, while "again" is a second way into sub.
   fs::create_directory_symlink(dir / "top", dir / "top" / "sub" / "loop");
   fs::create_directory_symlink(dir / "top" / "sub", dir / "top" / "again");

   Vector<FileInfo> files;
   ASSERT_TRUE(Platform::listFiles(path("top").c_str(), "*", files, -1));
   // b.txt appears under both again and sub, so a directory may be visited twice by different
   // routes. Only one that is already open on the current route is not entered again, which stops
   // at "loop" in both branches.
   EXPECT_EQ(names(files), (std::vector<std::string>{"top/a.txt", "top/again/b.txt", "top/sub/b.txt"}));

   Vector<InternedString> dirs;
   ASSERT_TRUE(Platform::dumpDirectories(path("top").c_str(), dirs, -1, false));
   EXPECT_EQ(relative(dirs), (std::vector<std::string>{"top", "top/again", "top/sub"}));
}

TEST_F(PlatformFileTest, DumpDirectories)
{
   fs::create_directories(dir / "base" / "a" / "deep" / "deeper");
   fs::create_directories(dir / "base" / "B");
   fs::create_directories(dir / "base" / "CVS" / "inner");
   makeFile("base/file.txt");

   Vector<InternedString> dirs;
   ASSERT_TRUE(Platform::dumpDirectories(path("base").c_str(), dirs, 0, false));
   // Depth 0 here still names the direct children, unlike listFiles, where it stays in the start
   // directory. "a" comes before "B", so the order ignores case. CVS is left out although the test
   // loaded no list.
   EXPECT_EQ(relative(dirs), (std::vector<std::string>{"base", "base/a", "base/B"}));

   dirs.clear();
   ASSERT_TRUE(Platform::dumpDirectories(path("base").c_str(), dirs, -1, false));
   EXPECT_EQ(relative(dirs), (std::vector<std::string>{"base", "base/a", "base/a/deep", "base/a/deep/deeper", "base/B"}));

   dirs.clear();
   // The last argument asks for paths relative to the base and drops the base itself. The trailing
   // slash must not shift where the names are cut. The results are compared as they are, since
   // relative() expects absolute paths.
   ASSERT_TRUE(Platform::dumpDirectories((path("base") + "/").c_str(), dirs, 1, true));
   std::vector<std::string> plain;
   for (InternedString d : dirs)
      plain.push_back(d);
   EXPECT_EQ(plain, (std::vector<std::string>{"a", "a/deep", "B"}));

   // The excluded list only lives for the walk.
   EXPECT_FALSE(Platform::isExcludedDirectory("CVS"));
   EXPECT_FALSE(Platform::dumpDirectories(path("missing").c_str(), dirs, -1, false));
}

TEST_F(PlatformFileTest, ExcludedDirectoriesAreCaseSensitive)
{
   Platform::loadExcludedDirectories(".svn;CVS");
   EXPECT_TRUE(Platform::isExcludedDirectory("CVS"));
   EXPECT_TRUE(Platform::isExcludedDirectory(".svn"));
   EXPECT_FALSE(Platform::isExcludedDirectory("cvs"));
   Platform::clearExcludedDirectories();
   EXPECT_FALSE(Platform::isExcludedDirectory("CVS"));

   // Without a loader the preference is used, and the default when it is unset.
   Con::setVariable("Pref::ResourceManager::excludedDirectories", "");
   // An empty preference counts as unset, so the default list, which holds CVS, applies.
   Platform::initExcludedDirectories();
   EXPECT_TRUE(Platform::isExcludedDirectory("CVS"));
   Con::setVariable("Pref::ResourceManager::excludedDirectories", "skip;other");
   // Replaces the earlier list instead of adding to it: CVS is gone without a clear in between.
   Platform::initExcludedDirectories();
   EXPECT_TRUE(Platform::isExcludedDirectory("other"));
   EXPECT_FALSE(Platform::isExcludedDirectory("CVS"));
   // TearDown clears the list but not this variable; left set, it would change which directories
   // later tests skip.
   Con::setVariable("Pref::ResourceManager::excludedDirectories", "");
}

TEST_F(PlatformFileTest, SubDirectories)
{
   fs::create_directories(dir / "p" / "Child");
   fs::create_directories(dir / "onlycvs" / "CVS");
   fs::create_directories(dir / "empty");
   makeFile("p/file");

   EXPECT_TRUE(Platform::isSubDirectory(path("p").c_str(), "Child"));
   // The name must have the exact case here, whereas directoryExists accepts any case.
   EXPECT_FALSE(Platform::isSubDirectory(path("p").c_str(), "child"));
   EXPECT_FALSE(Platform::isSubDirectory(path("p").c_str(), "file"));
   // "." and ".." are real directory entries but do not count as subdirectories.
   EXPECT_FALSE(Platform::isSubDirectory(path("p").c_str(), ".."));
   EXPECT_FALSE(Platform::isSubDirectory(path("p").c_str(), "."));

   EXPECT_TRUE(Platform::hasSubDirectory(path("p").c_str()));
   // The only child is an excluded directory, so the parent counts as having none.
   EXPECT_FALSE(Platform::hasSubDirectory(path("onlycvs").c_str()));
   EXPECT_FALSE(Platform::hasSubDirectory(path("empty").c_str()));
   EXPECT_FALSE(Platform::hasSubDirectory(path("missing").c_str()));
   // The calls above applied the exclusions without leaving them loaded.
   EXPECT_FALSE(Platform::isExcludedDirectory("CVS"));
}

TEST_F(PlatformFileTest, CreatePath)
{
   // The part after the last slash is taken as a file name and not created, so "a/b/c.txt" makes a
   // and a/b, while "d/e/" makes both its parts. The rows share one directory and run in order:
   // the third needs the a/b made by the first.
   struct Case
   {
      const char* path;
      std::vector<const char*> directories;
      std::vector<const char*> absent;
   } cases[] = {
      {"a/b/c.txt", {"a", "a/b"}, {"a/b/c.txt"}},
      {"d/e/", {"d", "d/e"}, {}},
      {"A/B/f/g.txt", {"a/b/f"}, {"A", "a/b/g.txt"}},  // existing a/b reused despite the case
      {"plain.txt", {}, {"plain.txt"}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.path);
      EXPECT_TRUE(Platform::createPath(path(c.path).c_str()));
      for (const char* d : c.directories)
         EXPECT_TRUE(fs::is_directory(dir / d)) << d;
      for (const char* a : c.absent)
         EXPECT_FALSE(fs::exists(dir / a)) << a;
   }
}

TEST_F(PlatformFileTest, FileDelete)
{
   makeFile("gone.txt");
   fs::create_directories(dir / "folder");
   // The name is resolved without regard to case before the file is deleted.
   EXPECT_TRUE(Platform::fileDelete(path("GONE.txt").c_str()));
   EXPECT_FALSE(fs::exists(dir / "gone.txt"));
   EXPECT_FALSE(Platform::fileDelete(path("gone.txt").c_str()));
   // Directories are refused, even empty ones.
   EXPECT_FALSE(Platform::fileDelete(path("folder").c_str()));
   EXPECT_TRUE(fs::exists(dir / "folder"));
}

// Sizes of a sparse file past 2 and 4 GB come back whole (no disk is used).
TEST_F(PlatformFileTest, SizesPastFourGigabytesAreWhole)
{
   // In signed 32 bits the first size would turn negative; cut to 32 bits, the second would come
   // back as 705032705.
   for (const S64 size : {S64(3000000000), S64(5000000001)})
   {
      makeFile("big.bin", "");
      fs::resize_file(dir / "big.bin", std::uintmax_t(size));
      EXPECT_EQ(Platform::getFileSize(path("big.bin").c_str()), size);
   }
}

// Inside a hold every query, copy and deletion sees the files as reads do; the
// commit makes it so on disk, a drop leaves the disk as it was.
TEST_F(PlatformFileTest, QueriesCopiesAndDeletesSeeTheHold)
{
   // Needed by the relative names below, and because pathCopy works only below the working
   // directory.
   WorkingDirectory cwd(dir);
   fs::create_directories(dir / "saves");
   for (const bool commit : {true, false})
   {
      SCOPED_TRACE(commit);
      makeFile("old.txt", "old");
      // From here until releaseCommits, writes, copies and deletions stay pending.
      File::holdCommits();
      File out;
      ASSERT_EQ(out.open("saves/new.txt", File::Write), Stream::Ok);
      out.write(5, "fresh");
      ASSERT_EQ(out.close(), Stream::Closed);
      // The file was opened by a relative name; an absolute one in another case must still find
      // the same pending file.
      EXPECT_TRUE(Platform::fileExists(path("saves/NEW.txt").c_str()));
      EXPECT_EQ(Platform::getFileSize("saves/new.txt"), 5);
      EXPECT_TRUE(Platform::pathCopy(path("saves/new.txt").c_str(), path("copy.txt").c_str(), true));
      // The copy made just above is itself only pending, yet it already counts as an existing
      // target.
      EXPECT_FALSE(Platform::pathCopy(path("saves/new.txt").c_str(), path("copy.txt").c_str(), true));
      EXPECT_EQ(Platform::getFileSize(path("copy.txt").c_str()), 5);

      EXPECT_TRUE(Platform::fileDelete(path("old.txt").c_str()));
      EXPECT_FALSE(Platform::fileExists(path("old.txt").c_str()));
      EXPECT_EQ(Platform::getFileSize(path("old.txt").c_str()), -1);
      EXPECT_FALSE(Platform::pathCopy(path("old.txt").c_str(), path("other.txt").c_str(), false));
      EXPECT_FALSE(Platform::fileDelete(path("old.txt").c_str()));
      // This reads the disk directly, past the hold: the deleted file is still there and the copy
      // is not.
      EXPECT_EQ(readFile("old.txt"), "old");
      EXPECT_FALSE(fs::exists(dir / "copy.txt"));

      EXPECT_EQ(File::releaseCommits(commit), commit);
      // The pending deletion takes effect only on commit. After a drop the new files do not exist,
      // and readFile returns "" for them.
      EXPECT_EQ(fs::exists(dir / "old.txt"), !commit);
      EXPECT_EQ(readFile("copy.txt"), commit ? "fresh" : "");
      EXPECT_EQ(readFile("saves/new.txt"), commit ? "fresh" : "");
      // Both passes use the same names, so the second must not find the first one's files.
      // Removing a missing file is no error for fs::remove, which covers the dropped pass.
      fs::remove(dir / "copy.txt");
      fs::remove(dir / "saves" / "new.txt");
   }
}

TEST_F(PlatformFileTest, PathCopyOfAFile)
{
   WorkingDirectory cwd(dir);
   makeFile("src.txt", "new");
   makeFile("dst.txt", "old");
   // A modification time far in the past, which a newly written copy would not get by itself. The
   // equality at the end therefore shows that the time was carried over.
   struct timespec times[2] = {{1000, 0}, {1400000000, 500}};
   ASSERT_EQ(utimensat(AT_FDCWD, path("src.txt").c_str(), times, 0), 0);

   EXPECT_FALSE(Platform::pathCopy(path("src.txt").c_str(), path("dst.txt").c_str(), true));
   EXPECT_EQ(readFile("dst.txt"), "old");

   EXPECT_TRUE(Platform::pathCopy(path("src.txt").c_str(), path("dst.txt").c_str(), false));
   EXPECT_EQ(readFile("dst.txt"), "new");
   EXPECT_TRUE(Platform::pathCopy(path("src.txt").c_str(), path("fresh.txt").c_str(), true));
   EXPECT_EQ(readFile("fresh.txt"), "new");

   Platform::FileTime a, b;
   // Either time may be left out by passing null.
   ASSERT_TRUE(Platform::getFileTimes(path("src.txt").c_str(), nullptr, &a));
   ASSERT_TRUE(Platform::getFileTimes(path("fresh.txt").c_str(), nullptr, &b));
   EXPECT_EQ(a, b);
}

TEST_F(PlatformFileTest, PathCopyOfATree)
{
   WorkingDirectory cwd(dir);
   makeFile("tree/root.txt", "r");
   makeFile("tree/sub/leaf.txt", "l");
   // Has no file that would cause its creation, so the copy must make directories in their own
   // right.
   fs::create_directories(dir / "tree" / "emptydir");
   makeFile("tree/CVS/skip.txt");

   ASSERT_TRUE(Platform::pathCopy(path("tree").c_str(), path("copy").c_str(), true));
   EXPECT_EQ(readFile("copy/root.txt"), "r");
   EXPECT_EQ(readFile("copy/sub/leaf.txt"), "l");
   EXPECT_TRUE(fs::is_directory(dir / "copy" / "emptydir"));
   // The copy applies the excluded names although the test loaded no list.
   EXPECT_FALSE(fs::exists(dir / "copy" / "CVS"));

   // With no-overwrite an existing target refuses the whole copy.
   EXPECT_FALSE(Platform::pathCopy(path("tree").c_str(), path("copy").c_str(), true));
   makeFile("tree/root.txt", "changed");
   // With overwriting allowed, the tree is copied over the existing one and its files are
   // replaced.
   EXPECT_TRUE(Platform::pathCopy(path("tree").c_str(), path("copy").c_str(), false));
   EXPECT_EQ(readFile("copy/root.txt"), "changed");
}

TEST_F(PlatformFileTest, PathCopyStaysBelowTheWorkingDirectory)
{
   fs::create_directories(dir / "work");
   // One level below the fixture's root, so that even a copy that got out would land in the
   // temporary directory.
   WorkingDirectory cwd(dir / "work");
   makeFile("outside.txt", "secret");
   makeFile("work/inside.txt", "in");

   const std::string work = path("work");
   // Both ends must lie below the working directory once dots are resolved; a matching prefix is
   // not enough. In "work/./x/../../escaped.txt" the first ".." undoes x and the second leaves
   // work. The last two rows refuse a directory copied into itself and a name of 300 bytes, more
   // than the 255 that Linux file systems commonly allow.
   struct Case
   {
      std::string from, to;
   } cases[] = {
      {path("outside.txt"), work + "/copy.txt"},
      {work + "/inside.txt", path("escaped.txt")},
      {work + "/../outside.txt", work + "/copy.txt"},
      {work + "/inside.txt", work + "/../escaped.txt"},
      {work + "/inside.txt", work + "/./x/../../escaped.txt"},
      {work, work + "/copy"},
      {work + "/inside.txt", std::string(300, 'a')},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.from + " -> " + c.to);
      EXPECT_FALSE(Platform::pathCopy(c.from.c_str(), c.to.c_str(), false));
   }
   // Refusal must come before anything is written, so no row may leave a target behind.
   EXPECT_FALSE(fs::exists(dir / "escaped.txt"));
   EXPECT_FALSE(fs::exists(dir / "work" / "copy.txt"));
}

TEST_F(PlatformFileTest, ProcessPaths)
{
   {
      WorkingDirectory cwd(dir);
      // Wrapped in std::string so that the texts are compared, not the pointers.
      EXPECT_EQ(std::string(Platform::getCurrentDirectory()), dir.string());
   }
   // The inner scope has ended, so the previous directory must be reported again, not a remembered
   // one.
   EXPECT_EQ(std::string(Platform::getCurrentDirectory()), fs::current_path().string());

   // On Linux this link names the running program, which gives a reference independent of the
   // platform layer.
   std::string exe = fs::read_symlink("/proc/self/exe").string();
   EXPECT_EQ(std::string(Platform::getExecutableName()), fs::path(exe).filename().string());
   EXPECT_EQ(std::string(Platform::getExecutablePath()), fs::path(exe).parent_path().string());
}

TEST_F(PlatformFileTest, FileStreamOpensAWrongCasePath)
{
   makeFile("Mods/Prefs.cs", "hello");
   FileStream s;
   ASSERT_TRUE(s.open(path("mods/prefs.CS").c_str(), FileStream::Read));
   // One byte more than is read, all zero, so the text is terminated for the comparison.
   char buf[6] = {};
   ASSERT_TRUE(s.read(5, buf));
   EXPECT_STREQ(buf, "hello");
}
