/*
 * Drives the resource manager through lookup, loading, locking, purging, writing and searching,
 * and checks entries, lock counts and instances after each step. A path leads to a ResourceObject
 * entry; load picks a creator by extension, builds the instance once and locks the entry for the
 * handle; an unlocked instance stays cached until purge. The static live and created counters show
 * when instances are built and deleted. Each test starts with its own manager and temporary
 * directory, and most entries come from lookups or direct additions instead of a mod path scan.
 */
#include "resFixture.h"

#include "core/crc.h"
#include "platform/fileStream.h"
#include "core/resDictionary.h"

#include <set>

using namespace resTest;

namespace {

struct OtherResource : ResourceInstance
{
};

// A creator that builds nothing: it plays the failing build, and serves as a recognisable function
// pointer in the extension test.
ResourceInstance* refuseAll(Stream&)
{
   return nullptr;
}

ResourceInstance* createOther(Stream&)
{
   return new OtherResource;
}

class ResManagerTest : public ResFixture
{
};

TEST_F(ResManagerTest, LoadsOnceThroughTheCreatorWithCountedHandlesAndPurge)
{
   makeFile("data/a.txt", "alpha");
   ResourceObject* entry = ResourceManager->find("data/a.txt");
   ASSERT_NE(entry, nullptr) << "a file made after the last scan is entered on lookup";
   EXPECT_EQ(entry->flags, U32(ResourceObject::File));
   EXPECT_EQ(entry->fileSize, 5u);

   {
      Resource<TextResource> a = ResourceManager->load("data/a.txt");
      Resource<TextResource> b = ResourceManager->load("data/a.txt");
      ASSERT_TRUE(a);
      EXPECT_EQ(a.getPointer(), b.getPointer());
      EXPECT_EQ(a->text, "alpha");
      EXPECT_EQ(entry->lockCount, 2);
      EXPECT_EQ(TextResource::created, 1);

      Resource<TextResource> c = a;
      EXPECT_EQ(entry->lockCount, 3);
      // unlock also empties the handle, so c's destructor has nothing left to release and the
      // count does not drop twice.
      c.unlock();
      EXPECT_FALSE(c);
      EXPECT_EQ(entry->lockCount, 2);

      ResourceManager->purge();
      EXPECT_EQ(TextResource::live, 1) << "locked instances survive a purge";
   }
   EXPECT_EQ(entry->lockCount, 0);
   EXPECT_EQ(TextResource::live, 1) << "unlocked instances stay cached until a purge";
   ResourceManager->purge();
   EXPECT_EQ(TextResource::live, 0);
   // The entry came from a file on disk, so purge deletes just the instance; an entry made by add
   // goes together with its instance.
   EXPECT_EQ(ResourceManager->find("data/a.txt"), entry) << "a file entry outlives its instance";
   EXPECT_EQ(entry->mInstance, nullptr);

   Resource<TextResource> again = ResourceManager->load("data/a.txt");
   ASSERT_TRUE(again);
   EXPECT_EQ(TextResource::created, 2) << "the next load builds a new instance";
}

TEST_F(ResManagerTest, FailedLoadsLeaveTheEntryUnlocked)
{
   makeFile("data/refused.txt", "bad data");
   makeFile("data/unknown.bin", "x");
   makeFile("data/shape.kqf", "shape bytes");
   ResourceManager->registerExtension(".kqf", &refuseAll);

   // createText refuses text starting with "bad", nothing.txt does not exist, and no creator is
   // registered for .bin: three ways to fail, one null result.
   EXPECT_EQ(ResourceManager->load("data/refused.txt"), nullptr);
   EXPECT_EQ(ResourceManager->load("data/nothing.txt"), nullptr);
   EXPECT_EQ(ResourceManager->load("data/unknown.bin"), nullptr);
   EXPECT_TRUE(sawMessage("ResourceObject::construct: NULL resource create function for 'unknown.bin'."));

   // A shape's CRC is taken while it is built, even when building fails.
   EXPECT_EQ(ResourceManager->load("data/shape.kqf"), nullptr);
   ResourceObject* shape = ResourceManager->find("data/shape.kqf");
   ASSERT_NE(shape, nullptr);
   EXPECT_EQ(shape->crc, Crc32::compute(Crc32::InitialCrc, 11, "shape bytes"));

   for (const char* path : {"data/refused.txt", "data/unknown.bin", "data/shape.kqf"})
   {
      ResourceObject* entry = ResourceManager->find(path);
      ASSERT_NE(entry, nullptr) << path;
      // A lock left behind by a failed load would make getCrc refuse the entry and keep it from
      // being purged. With no instance built, there is also nothing to put on the purge list.
      EXPECT_EQ(entry->lockCount, 0) << path;
      EXPECT_FALSE(entry->onPurgeList) << path;
   }

   // A resource of another class is not taken by a typed handle.
   ResourceManager->registerExtension(".other", &createOther);
   makeFile("data/x.other", "o");
   Resource<TextResource> wrong = ResourceManager->load("data/x.other");
   EXPECT_FALSE(wrong);
   EXPECT_EQ(ResourceManager->find("data/x.other")->lockCount, 0);
}

TEST_F(ResManagerTest, AddedInstancesArePurgedWithTheirEntries)
{
   TextResource* made = new TextResource;
   made->text = "made in memory";
   // A successful add hands the instance to the manager, whose purge deletes it, so made must not
   // be deleted here.
   ASSERT_TRUE(ResourceManager->add("mem/made.txt", made));
   EXPECT_EQ(made->mSourceResource, ResourceManager->find("mem/made.txt"));
   TextResource* refused = new TextResource;
   EXPECT_FALSE(ResourceManager->add("mem/made.txt", refused)) << "the path already has an instance";
   delete refused;  // a refused instance stays the caller's

   {
      Resource<TextResource> handle = ResourceManager->load("mem/made.txt");
      ASSERT_TRUE(handle);
      EXPECT_EQ(handle->text, "made in memory");
      ResourceManager->purge();
      EXPECT_NE(ResourceManager->find("mem/made.txt"), nullptr) << "a locked added instance stays";
   }
   ResourceManager->purge();
   EXPECT_EQ(ResourceManager->find("mem/made.txt"), nullptr) << "purge frees the transient entry";
   EXPECT_EQ(TextResource::live, 0);

   // Never locked: gone with the next purge.
   ASSERT_TRUE(ResourceManager->add("mem/other.txt", new TextResource));
   ResourceManager->purge();
   EXPECT_EQ(ResourceManager->find("mem/other.txt"), nullptr);
   EXPECT_EQ(TextResource::live, 0);
}

// An instance whose destructor releases another resource.
struct Holder : ResourceInstance
{
   static inline int live = 0;
   // Released after the body of ~Holder, as members are, so the unlock happens while the manager
   // is in the middle of deleting the holder.
   Resource<TextResource> held;
   Holder() { live++; }
   ~Holder() override { live--; }
};

TEST_F(ResManagerTest, PurgeCopesWithDestructorsThatUnlock)
{
   makeFile("data/inner.txt", "inner");
   Holder* holder = new Holder;
   holder->held = ResourceManager->load("data/inner.txt");
   ASSERT_TRUE(holder->held);
   ASSERT_TRUE(ResourceManager->add("mem/holder", holder));

   // When the pass starts, only the holder is unlocked; deleting it drops the lock on inner.txt,
   // which becomes purgeable while purge is running. A purge working from a fixed list made at the
   // start would leave it behind.
   ResourceManager->purge();
   EXPECT_EQ(Holder::live, 0);
   EXPECT_EQ(TextResource::live, 0) << "what a destructor unlocks is purged in the same pass";
}

TEST_F(ResManagerTest, ShutdownWithHandlesStillHeld)
{
   makeFile("data/a.txt", "alpha");
   Resource<TextResource> handle = ResourceManager->load("data/a.txt");
   ASSERT_TRUE(handle);
   ResourceHandle unlockedCopy = handle;
   // Copying the handle raised the count to 2; this takes it back to 1 without emptying the copy,
   // which now points at the entry but owns no lock.
   unlockedCopy.decLockCount();
   EXPECT_EQ(handle.getObject()->lockCount, 1);
   ResourceManager::destroy();
   EXPECT_EQ(TextResource::live, 0);
   // Releasing after the manager is gone touches nothing.
   handle.unlock();
   unlockedCopy.unlock();
   // TearDown destroys the manager again, so the fixture needs one to be there.
   ResourceManager::create();
}

TEST_F(ResManagerTest, DictionaryKeepsEntryOrderWhenItGrows)
{
   ResDictionary dictionary;
   InternedString dir = StringTable->insert("game/data");
   InternedString name = StringTable->insert("a.png");
   InternedString zipA = StringTable->insert("a.zip", true);
   InternedString zipB = StringTable->insert("b.zip", true);

   std::vector<ResourceObject*> owned;
   auto make = [&](InternedString p, InternedString n, U32 flags, InternedString zip, U32 mask) {
      ResourceObject* e = engineNew<ResourceObject>();
      e->pathKey = p;
      e->nameKey = n;
      e->zipName = zip;
      // The entry goes in first and is then moved behind entries of the same name whose flags meet
      // the mask. Its own flags are set only after that, so the moves depend on this order of
      // steps.
      dictionary.insert(e);
      if (mask)
         dictionary.pushBehind(e, mask);
      e->flags = flags;
      owned.push_back(e);
      return e;
   };

   // Scans push behind with mask 2 before they set the flags; added entries
   // with mask 3.
   ResourceObject* memberA = make(dir, name, ResourceObject::ZipMember, zipA, ResourceObject::File);
   ResourceObject* file = make(dir, name, ResourceObject::File, nullptr, ResourceObject::File);
   ResourceObject* added =
      make(dir, name, ResourceObject::Transient, nullptr, ResourceObject::File | ResourceObject::ZipMember);
   ResourceObject* memberB = make(dir, name, ResourceObject::ZipMember, zipB, ResourceObject::File);
   // New entries start at the front. The file meets no other file and stays ahead of memberA;
   // added, with the wider mask, moves behind both; memberB moves behind the file alone and so
   // lands ahead of memberA. The result is disk first, then the newest archive, then the added
   // entry.
   std::vector<ResourceObject*> expected = {file, memberB, memberA, added};

   auto chainOrder = [&]() {
      std::vector<ResourceObject*> order;
      for (ResourceObject* e = dictionary.find(dir, name); e; e = e->nextEntry)
         if (e->pathKey == dir && e->nameKey == name)
            order.push_back(e);
      return order;
   };
   EXPECT_EQ(chainOrder(), expected);
   EXPECT_EQ(dictionary.find(dir, name, nullptr, zipA), memberA);
   EXPECT_EQ(dictionary.findFile(dir, name), file);

   // Growing past the first bucket counts rebuilds every chain.
   char text[32];
   for (U32 i = 0; i < 1100; i++)
   {
      std::snprintf(text, sizeof(text), "f%u.txt", i);
      make(dir, StringTable->insert(text), ResourceObject::File, nullptr, ResourceObject::File);
   }
   // 1104 entries are in by now. The order within a chain must survive the rebuild, since it
   // decides which entry a path means.
   EXPECT_EQ(dictionary.getBucketCount(), 2045u);
   EXPECT_EQ(chainOrder(), expected);

   for (ResourceObject* e : owned)
   {
      // Removal comes before deletion because the dictionary links the entries through their own
      // fields.
      dictionary.remove(e);
      engineDelete(e);
   }
   EXPECT_EQ(dictionary.getEntryCount(), 0u);
}

TEST_F(ResManagerTest, WrongCaseFindsTheFileAsSpelledOnDisk)
{
   // Another spelling of the directory is interned first: the key keeps that
   // spelling, the entry keeps the disk's.
   StringTable->insert("GAME/DATA");
   makeFile("game/data/Mixed.txt", "mixed");
   // Names that differ only in case: the first in listing order is used.
   makeFile("game/data/dup.txt", "lower");
   // dup.txt and DUP.txt are two files only on a case-sensitive file system. The scan enters both,
   // and even a lookup spelled exactly dup.txt gets DUP.txt, because names compare without case.
   makeFile("game/data/DUP.txt", "upper");
   const char* modPath = "game";
   ResourceManager->setModPaths(1, &modPath);

   ResourceObject* entry = ResourceManager->find("Game/Data/MIXED.TXT");
   ASSERT_NE(entry, nullptr);
   EXPECT_EQ(fullPath(entry), "game/data/Mixed.txt");
   EXPECT_EQ(contentOf("game/data/mixed.txt"), "mixed");
   EXPECT_EQ(fullPath(ResourceManager->find("game/data/dup.txt")), "game/data/DUP.txt");
   EXPECT_EQ(contentOf("game/data/dup.txt"), "upper");

   // Entered on lookup, after the scan, through a wrong-case path.
   makeFile("late/Later.TXT", "later");
   // The backslash counts as a separator too; the disk is searched for names that match but for
   // case, and the entry takes the spelling found there.
   entry = ResourceManager->find("LATE\\later.txt");
   ASSERT_NE(entry, nullptr);
   EXPECT_EQ(fullPath(entry), "late/Later.TXT");
   Resource<TextResource> handle = ResourceManager->load("late/LATER.txt");
   ASSERT_TRUE(handle);
   EXPECT_EQ(handle->text, "later");
}

TEST_F(ResManagerTest, WritePathRule)
{
   makeFile("common/keep.txt", "keep");
   struct Case
   {
      const char* path;
      bool valid;     // isValidWriteFileName
      bool opens;     // openFileForWrite
   };
   const Case cases[] = {
      {"", false, false},
      {"/tmp/x.txt", false, false},
      {"\\tmp\\x.txt", false, false},
      {"~/x.txt", false, false},
      {"c:/x.txt", false, false},
      {"common/a:b.txt", false, false},
      {"../x.txt", false, false},
      {"common/../../x.txt", false, false},
      {"common\\..\\..\\x.txt", false, false},
      {"common/..", false, false},
      {"prefs.cs", true, false},            // a bare file name
      {"common/", true, false},             // names no file
      {"common/prefs.cs", true, true},
      {"new/deeper/save.txt", true, true},  // directories are created
      {"a\\b\\c.txt", true, true},
      {"odd/..name/x..y.txt", true, true},  // ".." only as a whole component counts
   };
   for (const Case& c : cases)
   {
      // This check accepts "prefs.cs" and "common/", which openFileForWrite refuses: opening also
      // needs a directory part and a file name.
      EXPECT_EQ(ResourceManager::isValidWriteFileName(c.path), c.valid) << c.path;
      FileStream stream;
      bool opened = ResourceManager->openFileForWrite(c.path, stream);
      EXPECT_EQ(opened, c.opens) << c.path;
      if (opened)
      {
         EXPECT_TRUE(stream.writeLine(reinterpret_cast<const U8*>("written")));
         EXPECT_TRUE(stream.close());
      }
   }
   // "../x.txt" and both spellings of "common/../../x.txt" would end up here, so one check covers
   // three cases.
   EXPECT_FALSE(fs::exists(dir.parent_path() / "x.txt"));
   EXPECT_FALSE(fs::exists(dir / "prefs.cs"));
   EXPECT_EQ(readFile("a/b/c.txt"), "written\r\n");
   EXPECT_EQ(readFile("new/deeper/save.txt"), "written\r\n");

   // Written files join the dictionary as files on disk.
   ResourceObject* entry = ResourceManager->find("common/prefs.cs");
   ASSERT_NE(entry, nullptr);
   EXPECT_EQ(entry->flags, U32(ResourceObject::File));
   EXPECT_EQ(contentOf("common/prefs.cs"), "written\r\n");
   EXPECT_EQ(fullPath(ResourceManager->find("A/B/C.TXT")), "a/b/c.txt");

   // A wrong-case directory is reused, not made a second time.
   FileStream stream;
   ASSERT_TRUE(ResourceManager->openFileForWrite("COMMON/more.txt", stream));
   stream.close();
   EXPECT_TRUE(fs::exists(dir / "common/more.txt"));
   EXPECT_FALSE(fs::exists(dir / "COMMON"));
   EXPECT_EQ(fullPath(ResourceManager->find("common/more.txt")), "common/more.txt");
}

TEST_F(ResManagerTest, CreatorsAreChosenByExtension)
{
   ResourceCreateFunction png = &refuseAll;
   ResourceManager->registerExtension("*.png", png);
   EXPECT_EQ(ResourceManager->getCreateFunction("icon.PNG"), png);
   // The last dot belongs to the directory name, so the file readme has no extension and no
   // creator.
   EXPECT_EQ(ResourceManager->getCreateFunction("dir.png/readme"), nullptr);
   EXPECT_EQ(ResourceManager->getCreateFunction("noextension"), nullptr);
   EXPECT_EQ(ResourceManager->getCreateFunction("a.jpeg"), nullptr);
   // ".png" and "*.png" name the same extension, so this competes with the earlier registration
   // instead of standing beside it.
   ResourceManager->registerExtension(".png", &createOther);
   EXPECT_EQ(ResourceManager->getCreateFunction("x.png"), &createOther) << "the newest registration wins";
}

TEST_F(ResManagerTest, CrcAndFileTimes)
{
   makeFile("data/c.txt", "123456789");
   U32 crc = 0;
   ASSERT_TRUE(ResourceManager->getCrc("data/c.txt", crc));
   EXPECT_EQ(crc, Crc32::compute(Crc32::InitialCrc, 9, "123456789"));

   {
      Resource<TextResource> locked = ResourceManager->load("data/c.txt");
      EXPECT_FALSE(ResourceManager->getCrc("data/c.txt", crc)) << "a locked entry has no CRC";
   }
   ResourceObject* entry = ResourceManager->find("data/c.txt");
   EXPECT_TRUE(entry->onPurgeList);
   // With the handle gone the entry is unlocked but its instance is still cached; getCrc drops
   // that instance and takes the entry off the purge list, so a later purge does not meet it
   // again.
   ASSERT_TRUE(ResourceManager->getCrc("data/c.txt", crc));
   EXPECT_EQ(entry->mInstance, nullptr) << "the cached instance is dropped";
   EXPECT_FALSE(entry->onPurgeList);
   EXPECT_FALSE(ResourceManager->getCrc("data/none.txt", crc));

   Platform::FileTime time = 0;
   EXPECT_TRUE(ResourceManager->getFileTime(entry, &time));
   EXPECT_GT(time, 0u);
   makeFile("top.txt", "t");
   EXPECT_TRUE(ResourceManager->getFileTime(ResourceManager->find("top.txt"), &time));
   EXPECT_FALSE(ResourceManager->getFileTime(nullptr, &time));
}

TEST_F(ResManagerTest, MissingFilesAreRecordedOnlyWhileSwitchedOn)
{
   Vector<char*> list;
   ResourceManager->find("gone/early.txt");
   EXPECT_FALSE(ResourceManager->takeMissingFileList(list));

   ResourceManager->setMissingFileLogging(true);
   ResourceManager->find("gone/a.txt");
   ResourceManager->find("gone/a.txt");
   ResourceManager->find("gone/b.txt");
   // Allocated with memoryAlloc because the loop further down frees the caller's string and the
   // manager's with the same memoryFree. "gone/b.txt" needs 11 of the 16 bytes.
   char* callerOwn = static_cast<char*>(memoryAlloc(16));
   std::strcpy(callerOwn, "gone/b.txt");
   list.push_back(callerOwn);

   ASSERT_TRUE(ResourceManager->takeMissingFileList(list));
   // Two lookups of a.txt give one record, and b.txt is already in the list, so of the three
   // lookups only gone/a.txt is appended.
   ASSERT_EQ(list.size(), 2u);
   EXPECT_STREQ(list[0], "gone/b.txt");
   EXPECT_STREQ(list[1], "gone/a.txt");
   EXPECT_FALSE(ResourceManager->takeMissingFileList(list)) << "the record was emptied";
   for (char* text : list)
      memoryFree(text);

   ResourceManager->find("gone/c.txt");
   ResourceManager->clearMissingFileList();
   EXPECT_FALSE(ResourceManager->takeMissingFileList(list));
}

TEST_F(ResManagerTest, SearchesWalkNewestFirstAndSurviveFreedEntries)
{
   makeFile("s/old.txt", "1");
   makeFile("s/new.txt", "2");
   // The searches below run from the newest entry to the oldest: new.txt, mem.txt, old.txt, the
   // reverse of the order in which they are entered here.
   ResourceManager->find("s/old.txt");
   ASSERT_TRUE(ResourceManager->add("s/mem.txt", new TextResource));
   ResourceManager->find("s/new.txt");

   ResourceObject* cursor = nullptr;
   // Registering the address lets the manager move the cursor on when the entry it points at is
   // freed; it must be unregistered before this local goes out of scope.
   ResourceManager->addFindCursor(&cursor);
   const char* text = nullptr;
   cursor = ResourceManager->findMatch("S/*.TXT", &text, cursor);
   ASSERT_NE(cursor, nullptr);
   EXPECT_STREQ(text, "s/new.txt");
   cursor = ResourceManager->findMatch("s/*.txt", &text, cursor);
   ASSERT_NE(cursor, nullptr);
   EXPECT_STREQ(text, "s/mem.txt");

   // The entry under the cursor is freed: the search goes on after it.
   ResourceManager->purge();
   cursor = ResourceManager->findMatch("s/*.txt", &text, cursor);
   ASSERT_NE(cursor, nullptr);
   EXPECT_STREQ(text, "s/old.txt");
   EXPECT_EQ(ResourceManager->findMatch("s/*.txt", &text, cursor), nullptr);
   ResourceManager->removeFindCursor(&cursor);

   // The space separates two patterns; *.cs matches nothing here, so the hit comes from s/o*.
   EXPECT_NE(ResourceManager->findMatchMultiExprs("*.cs s/o*", &text), nullptr);
   EXPECT_STREQ(text, "s/old.txt");
}

TEST_F(ResManagerTest, FindMatchesKeepsEveryNameBeyondTheFirstPoolBlock)
{
   // About 40 KB of names: more than one pool block.
   std::set<std::string> expected;
   for (U32 i = 0; i < 600; i++)
   {
      std::string name = "name-" + std::to_string(i) + std::string(50, 'x') + ".dat";
      // createResource enters the name without a file on disk. With directory and terminator each
      // name takes 70 to 72 bytes, so 600 of them come to about 43 KB.
      ResourceManager->createResource("pool/dir", name.c_str());
      expected.insert("pool/dir/" + name);
   }
   ResourceManager->createResource("pool/dir", "skip.txt");

   FindMatch match("pool/*.dat");
   EXPECT_EQ(ResourceManager->findMatches(&match), 600);
   // The strings are read only after the last match was added, so a pool that moved or reused its
   // first block would show up here.
   std::set<std::string> found;
   for (const char* name : match.matchList)
      found.insert(name);
   EXPECT_EQ(found, expected);

   FindMatch few("pool/*.dat", 10);
   EXPECT_EQ(ResourceManager->findMatches(&few), 10) << "the walk stops once the matcher is full";
}

TEST_F(ResManagerTest, EchoNamesEveryStreamOpened)
{
   makeFile("top.txt", "t");
   makeFile("dir/a.txt", "a");
   ResourceManager->setFileNameEcho(true);
   contentOf("top.txt");
   contentOf("dir/a.txt");
   ResourceManager->setFileNameEcho(false);
   // This third opening happens with the echo off and must add no line.
   contentOf("dir/a.txt");
   std::vector<std::string> echoed;
   for (const std::string& line : messages())
      if (line.rfind("FILE ACCESS:", 0) == 0)
         echoed.push_back(line);
   EXPECT_EQ(echoed, (std::vector<std::string>{"FILE ACCESS: top.txt", "FILE ACCESS: dir/a.txt"}));
}

}  // namespace
