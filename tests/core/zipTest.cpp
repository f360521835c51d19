/*
 * Builds archives with the zip tool in a temporary directory, then checks which entries
 * ZipAggregate lists and whether their bytes read back. The damage tests load a good archive into
 * memory, patch or cut a copy, write it under a second name and open that. Member contents come
 * from seeded generators, so expected bytes are computed again instead of stored. Console warnings
 * collect in gWarnings, which has to be cleared before a case that checks them.
 */
#include "console/console.h"
#include "platform/fileStream.h"
#include "core/filterStream.h"
#include "platform/stringTable.h"
#include "core/zipAggregate.h"
#include "core/zipHeaders.h"
#include "core/zipSubStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

typedef std::vector<U8> Bytes;

// Filled by recordMessage while it is registered, from SetUp to TearDown. It is shared by the
// whole process, so what one test leaves here stays until the next clear.
std::vector<std::string> gWarnings;

void recordMessage(ConsolePrintLevel level, const char* line)
{
   if (level != ConsoleLevelNormal)
      gWarnings.push_back(line);
}

// Compressible text of exactly the given size; the last word is cut if need be. The same size and
// seed give the same bytes. The word is chosen from the upper bits of the state because the low
// bits of such a generator repeat after a short cycle.
Bytes textBytes(U32 size, U32 seed)
{
   static const char* words[] = {"alpha ", "beta ", "gamma ", "delta\n", "epsilon ", "zeta ", "eta\n"};
   Bytes out;
   U32 state = seed * 2654435761u + 1;
   while (out.size() < size)
   {
      state = state * 1103515245u + 12345u;
      const char* w = words[(state >> 16) % 7];
      out.insert(out.end(), w, w + std::strlen(w));
   }
   out.resize(size);
   return out;
}

// Bytes with little for deflate to work on, again fixed by size and seed. The top byte of the
// state is used, as it varies best.
Bytes noiseBytes(U32 size, U32 seed)
{
   Bytes out(size);
   U32 state = seed + 7;
   for (U32 i = 0; i < size; i++)
   {
      state = state * 1664525u + 1013904223u;
      out[i] = U8(state >> 24);
   }
   return out;
}

// Zip fields are little-endian. Putting them together byte by byte works at odd offsets and on any
// host; the caller must make sure that both bytes exist.
U16 getU16(const Bytes& b, size_t at)
{
   return U16(b[at] | (b[at + 1] << 8));
}

U32 getU32(const Bytes& b, size_t at)
{
   // Each byte is widened before its shift, so a high bit in the last one does not run into the
   // sign of an int.
   return U32(b[at]) | (U32(b[at + 1]) << 8) | (U32(b[at + 2]) << 16) | (U32(b[at + 3]) << 24);
}

void putU16(Bytes& b, size_t at, U16 v)
{
   b[at] = U8(v);
   b[at + 1] = U8(v >> 8);
}

void putU32(Bytes& b, size_t at, U32 v)
{
   for (int i = 0; i < 4; i++)
      b[at + i] = U8(v >> (8 * i));
}

/// Offsets of an archive's central headers, found from its end record (no comment).
std::map<std::string, size_t> centralHeaders(const Bytes& zip)
{
   std::map<std::string, size_t> out;
   // The end record is 22 bytes when it has no comment. It holds the record count at offset 10,
   // the directory size at 12 and the directory's offset at 16.
   size_t end = zip.size() - 22;
   size_t at = getU32(zip, end + 16);
   for (U32 i = 0, n = getU16(zip, end + 10); i < n; i++)
   {
      // A central header has 46 fixed bytes, followed by name, extra field and comment, whose
      // lengths are at 28, 30 and 32. All three must be added to reach the next header. Signatures
      // are not checked, so this is for archives fresh from the zip tool.
      U16 nameLen = getU16(zip, at + 28);
      out[std::string(reinterpret_cast<const char*>(&zip[at + 46]), nameLen)] = at;
      at += 46 + nameLen + getU16(zip, at + 30) + getU16(zip, at + 32);
   }
   return out;
}

// An entry's path may be null, in which case the name stands alone.
std::string entryPath(const ZipAggregateEntry& e)
{
   return e.path ? std::string(e.path) + "/" + e.name : std::string(e.name);
}

class ZipTest : public testing::Test
{
protected:
   fs::path dir;

   static void SetUpTestSuite()
   {
      // The table belongs to the whole process, so it is created just when no earlier suite has
      // done so, and it is left in place afterwards.
      if (!StringTable)
         InternedStringTable::create();
   }

   void SetUp() override
   {
      ASSERT_EQ(std::system("zip -v >/dev/null 2>&1"), 0) << "the zip tool is needed to build the test archives";
      std::string pattern = (fs::temp_directory_path() / "zipTest.XXXXXX").string();
      // mkdtemp replaces the X characters in place, which is why the pattern is a writable string
      // and dir is set after the call.
      ASSERT_NE(mkdtemp(pattern.data()), nullptr);
      dir = pattern;
      gWarnings.clear();
      Con::addConsumer(recordMessage);
   }

   void TearDown() override
   {
      Con::removeConsumer(recordMessage);
      fs::remove_all(dir);
   }

   std::string path(const std::string& name) const { return (dir / name).string(); }

   void writeFile(const std::string& name, const Bytes& bytes) const
   {
      // Names may contain folders, and an output stream does not create them. An existing file is
      // replaced, so loops can reuse one name; the stream closes on return, so the next reader
      // finds every byte.
      fs::create_directories((dir / name).parent_path());
      std::ofstream out(path(name), std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
   }

   Bytes readFile(const std::string& name) const
   {
      std::ifstream in(path(name), std::ios::binary);
      return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

   /// Runs a shell command inside the temp directory.
   void run(const std::string& command) const
   {
      std::string line = "cd '" + dir.string() + "' && " + command + " >/dev/null 2>&1";
      ASSERT_EQ(std::system(line.c_str()), 0) << command;
   }

   /// The member files of the main fixture, relative to src/.
   std::map<std::string, Bytes> sourceFiles() const
   {
      // Sizes and seeds are repeated in the tests: the entry test lists every size, and others
      // generate big.bin and noise.dat again by themselves. Change them together.
      return {
         {"readme.txt", textBytes(700, 1)},
         {"big.bin", textBytes(10000, 2)},
         {"noise.dat", noiseBytes(200000, 3)},
         {"empty.txt", {}},
         {"images/a.png", noiseBytes(321, 4)},
         {"nested/deep/er/c.txt", textBytes(50, 5)},
      };
   }

   /// game/data.zip from src/: .png members stored, the rest deflated, with
   /// directory members.
   void makeMainArchive()
   {
      for (const auto& [name, bytes] : sourceFiles())
         writeFile("src/" + name, bytes);
      fs::create_directories(dir / "game");
      run("cd src && zip -q -r -n .png ../game/data.zip .");
   }

   /// Reads a member the way the resource manager does: local header at the
   /// entry's offset, then a window for stored members or the inflating stream.
   /// Reads in pieces so that a lying size cannot drive a huge allocation.
   static bool readMember(const char* archive, const ZipAggregateEntry& e, Bytes* out)
   {
      out->clear();
      FileStream file;
      if (!file.open(archive, FileStream::Read) || !file.setPosition(e.fileOffset))
         return false;
      ZipLocalHeader local;
      if (!local.read(&file))
         return false;
      // An empty member has nothing to stream, so a readable local header is enough.
      if (e.uncompressedSize == 0)
         return true;
      // Both streams are declared after the file they read from, so they are destroyed before it.
      ResizeFilterStream window;
      ZipSubRStream inflater;
      Stream* s;
      if (!e.deflated)
      {
         window.attachStream(&file);
         // Reading the local header has left the file at the member's first data byte. The window
         // starts there and ends after the member's size; the inflating stream below also starts
         // from this position.
         if (!window.setStreamOffset(file.getPosition(), e.uncompressedSize))
            return false;
         s = &window;
      }
      else
      {
         EXPECT_TRUE(inflater.attachStream(&file));
         inflater.setUncompressedSize(e.uncompressedSize);
         s = &inflater;
      }
      U8 piece[4096];
      // A member of 10000 bytes is read as 4096, 4096 and 1808. On failure, out keeps the pieces
      // that were read completely before it.
      for (U32 left = e.uncompressedSize; left;)
      {
         U32 n = std::min<U32>(left, sizeof(piece));
         if (!s->read(n, piece))
            return false;
         out->insert(out->end(), piece, piece + n);
         left -= n;
      }
      return true;
   }
};

} // namespace

TEST_F(ZipTest, EntriesOfAnArchiveMadeByZip)
{
   makeMainArchive();
   std::string archive = path("game/data.zip");
   ZipAggregate zip;
   ASSERT_TRUE(zip.openAggregate(archive.c_str()));
   EXPECT_STREQ(zip.getZipPath(), archive.c_str());

   struct Expected
   {
      U32 size;
      U32 deflated;
   };
   // Entries lie in a directory named after the archive without its extension, so readme.txt in
   // game/data.zip becomes game/data/readme.txt.
   std::string base = path("game/data");
   std::map<std::string, Expected> expected = {
      {base + "/readme.txt", {700, 1}},         {base + "/big.bin", {10000, 1}},
      {base + "/noise.dat", {200000, 1}},       {base + "/empty.txt", {0, 0}},
      {base + "/images/a.png", {321, 0}},       {base + "/nested/deep/er/c.txt", {50, 1}},
   };
   // Directory members (images/, nested/, ...) give no entry.
   ASSERT_EQ(zip.size(), expected.size());
   for (const ZipAggregateEntry& e : zip)
   {
      std::string full = entryPath(e);
      SCOPED_TRACE(full);
      auto it = expected.find(full);
      ASSERT_NE(it, expected.end());
      EXPECT_EQ(e.uncompressedSize, it->second.size);
      EXPECT_EQ(e.deflated, it->second.deflated);
      if (!e.deflated)
      {
         EXPECT_EQ(e.compressedSize, e.uncompressedSize);
      }
   }
   EXPECT_TRUE(gWarnings.empty());

   // Entries are interned: the directory compares by pointer.
   const ZipAggregateEntry* png = nullptr;
   for (const ZipAggregateEntry& e : zip)
      if (!std::strcmp(e.name, "a.png"))
         png = &e;
   // The pointer stays valid only as long as the aggregate keeps its entries, so it is used before
   // the archive is opened again.
   ASSERT_NE(png, nullptr);
   EXPECT_EQ(png->path, StringTable->insert((base + "/images").c_str()));

   // Opening again drops the old entries.
   ASSERT_TRUE(zip.openAggregate(archive.c_str()));
   // Still six; entries added to the old ones would make twelve.
   EXPECT_EQ(zip.size(), expected.size());
}

TEST_F(ZipTest, EveryMemberReadsBackItsBytes)
{
   makeMainArchive();
   std::string archive = path("game/data.zip");
   ZipAggregate zip;
   ASSERT_TRUE(zip.openAggregate(archive.c_str()));
   std::map<std::string, Bytes> files = sourceFiles();
   for (const ZipAggregateEntry& e : zip)
   {
      // The prefix is cut with its slash, which leaves the name that sourceFiles() uses as its
      // key.
      std::string member = entryPath(e).substr(path("game/data/").size());
      SCOPED_TRACE(member);
      Bytes got;
      ASSERT_TRUE(readMember(archive.c_str(), e, &got));
      EXPECT_EQ(got, files[member]);
   }
}

TEST_F(ZipTest, ArchivePathWithoutExtensionNamesTheDirectory)
{
   makeMainArchive();
   struct Case
   {
      const char* copyAs;
      const char* directory;
   };
   // Just the last extension is dropped, so two.dots.zip gives two.dots.
   const Case cases[] = {
      {"pack.zip", "pack"},
      {"v1.2/pack", "v1.2/pack"},   // a dot in a folder name is not an extension
      {"two.dots.zip", "two.dots"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.copyAs);
      fs::create_directories((dir / c.copyAs).parent_path());
      fs::copy_file(dir / "game/data.zip", dir / c.copyAs);
      ZipAggregate zip;
      ASSERT_TRUE(zip.openAggregate(path(c.copyAs).c_str()));
      bool found = false;
      for (const ZipAggregateEntry& e : zip)
         found |= entryPath(e) == path(c.directory) + "/readme.txt";
      EXPECT_TRUE(found);
   }
}

TEST_F(ZipTest, DeflatedMemberReadsSeeksAndEnds)
{
   makeMainArchive();
   std::string archive = path("game/data.zip");
   ZipAggregate zip;
   ASSERT_TRUE(zip.openAggregate(archive.c_str()));
   const ZipAggregateEntry* big = nullptr;
   for (const ZipAggregateEntry& e : zip)
      if (!std::strcmp(e.name, "big.bin"))
         big = &e;
   ASSERT_NE(big, nullptr);
   Bytes expected = textBytes(10000, 2);

   FileStream file;
   ASSERT_TRUE(file.open(archive.c_str(), FileStream::Read));
   ASSERT_TRUE(file.setPosition(big->fileOffset));
   ZipLocalHeader local;
   // This read also moves the file to the start of the deflate data, where the inflating stream
   // has to begin.
   ASSERT_TRUE(local.read(&file));
   EXPECT_EQ(local.compressionMethod, ZipMethodDeflated);
   EXPECT_STREQ(local.fileName, "big.bin");

   ZipSubRStream s;
   // The stream is Closed until something is attached, and again after detachStream at the end of
   // the test.
   EXPECT_EQ(s.getStatus(), Stream::Closed);
   ASSERT_TRUE(s.attachStream(&file));
   s.setUncompressedSize(big->uncompressedSize);
   EXPECT_EQ(s.getStreamSize(), 10000u);
   EXPECT_TRUE(s.hasCapability(Stream::StreamRead));
   EXPECT_TRUE(s.hasCapability(Stream::StreamPosition));
   EXPECT_FALSE(s.hasCapability(Stream::StreamWrite));
   EXPECT_FALSE(s.write(U8(1)));

   // The whole member in one request.
   Bytes got(10000);
   ASSERT_TRUE(s.read(10000, got.data()));
   EXPECT_EQ(got, expected);
   // Reading exactly to the end leaves the status at Ok; EOS appears with the first request beyond
   // it.
   EXPECT_EQ(s.getStatus(), Stream::Ok);
   EXPECT_EQ(s.getPosition(), 10000u);
   // Past the end: nothing more, and every later read fails too.
   U8 byte;
   EXPECT_FALSE(s.read(1, &byte));
   EXPECT_EQ(s.getStatus(), Stream::EOS);
   EXPECT_FALSE(s.read(1, &byte));
   EXPECT_EQ(s.getStatus(), Stream::EOS);
   // A request for no bytes succeeds even at the end.
   EXPECT_TRUE(s.read(0, &byte));

   // Forward seek, then back: restarts and lands on the byte asked for.
   ASSERT_TRUE(s.setPosition(5000));
   EXPECT_EQ(s.getPosition(), 5000u);
   ASSERT_TRUE(s.read(10, got.data()));
   EXPECT_TRUE(std::equal(got.begin(), got.begin() + 10, expected.begin() + 5000));
   ASSERT_TRUE(s.setPosition(100));
   EXPECT_EQ(s.getPosition(), 100u);
   ASSERT_TRUE(s.read(10, got.data()));
   EXPECT_TRUE(std::equal(got.begin(), got.begin() + 10, expected.begin() + 100));
   // The position may equal the size but not pass it: 10000 is accepted and the next read fails,
   // while 10001 is refused.
   EXPECT_FALSE(s.setPosition(10001));
   ASSERT_TRUE(s.setPosition(10000));
   EXPECT_FALSE(s.read(1, &byte));

   // Odd piece sizes, and a last request longer than what is left: the bytes
   // there are delivered, the read reports failure.
   ASSERT_TRUE(s.setPosition(0));
   Bytes pieces;
   // These pieces add up to 9485 bytes, so 515 remain for the request of 1000 that follows.
   for (U32 n : {1u, 7u, 4096u, 333u, 2048u, 3000u})
   {
      Bytes piece(n);
      ASSERT_TRUE(s.read(n, piece.data()));
      pieces.insert(pieces.end(), piece.begin(), piece.end());
   }
   Bytes tail(1000);
   EXPECT_FALSE(s.read(1000, tail.data()));
   EXPECT_EQ(s.getStatus(), Stream::EOS);
   EXPECT_EQ(s.getPosition(), 10000u);
   // Only the first 515 bytes of the tail were delivered; the rest of it is not member data.
   pieces.insert(pieces.end(), tail.begin(), tail.begin() + (10000 - pieces.size()));
   EXPECT_EQ(pieces, expected);

   s.detachStream();
   EXPECT_EQ(s.getStatus(), Stream::Closed);
   EXPECT_EQ(s.getStream(), nullptr);
   EXPECT_FALSE(s.read(1, &byte));
   EXPECT_FALSE(s.setPosition(0));
}

TEST_F(ZipTest, TruncatedOrCorruptDeflateDataFailsTheRead)
{
   makeMainArchive();
   std::string archive = path("game/data.zip");
   ZipAggregate zip;
   ASSERT_TRUE(zip.openAggregate(archive.c_str()));
   const ZipAggregateEntry* noise = nullptr;
   for (const ZipAggregateEntry& e : zip)
      if (!std::strcmp(e.name, "noise.dat"))
         noise = &e;
   ASSERT_NE(noise, nullptr);

   // Cut the member's raw deflate data out of the archive.
   Bytes bytes = readFile("game/data.zip");
   size_t local = noise->fileOffset;
   // A local header has 30 fixed bytes, then name and extra field, whose lengths are at 26 and 28.
   // The lengths are taken from the local header because its extra field may differ in size from
   // the central one.
   size_t data = local + 30 + getU16(bytes, local + 26) + getU16(bytes, local + 28);
   Bytes deflate(bytes.begin() + data, bytes.begin() + data + noise->compressedSize);

   struct Case
   {
      const char* what;
      std::function<void(Bytes&)> damage;
   };
   // In the first byte of deflate data, bit 0 marks the last block and the next two bits give the
   // block type. Setting both with 0x06 makes type 3, which the format reserves, so inflating must
   // fail at once.
   const Case cases[] = {
      {"cut in half", [](Bytes& b) { b.resize(b.size() / 2); }},
      {"last byte missing", [](Bytes& b) { b.pop_back(); }},
      {"nothing at all", [](Bytes& b) { b.clear(); }},
      {"invalid block type", [](Bytes& b) { b[0] |= 0x06; }},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      Bytes damaged = deflate;
      c.damage(damaged);
      writeFile("raw.bin", damaged);
      FileStream file;
      ASSERT_TRUE(file.open(path("raw.bin").c_str(), FileStream::Read));
      ZipSubRStream s;
      ASSERT_TRUE(s.attachStream(&file));
      s.setUncompressedSize(noise->uncompressedSize);
      Bytes out(noise->uncompressedSize);
      EXPECT_FALSE(s.read(U32(out.size()), out.data()));
      // Data that ends or breaks before the declared size is an IOError, not EOS, so a caller can
      // tell a damaged member from a finished one. The error lasts: a later read and a seek to the
      // declared end fail as well.
      EXPECT_EQ(s.getStatus(), Stream::IOError);
      EXPECT_LE(s.getPosition(), noise->uncompressedSize);
      U8 byte;
      EXPECT_FALSE(s.read(1, &byte));
      EXPECT_FALSE(s.setPosition(noise->uncompressedSize));
   }

   // Undamaged data in the same setting reads completely.
   writeFile("raw.bin", deflate);
   FileStream file;
   ASSERT_TRUE(file.open(path("raw.bin").c_str(), FileStream::Read));
   ZipSubRStream s;
   ASSERT_TRUE(s.attachStream(&file));
   s.setUncompressedSize(noise->uncompressedSize);
   Bytes out(noise->uncompressedSize);
   ASSERT_TRUE(s.read(U32(out.size()), out.data()));
   EXPECT_EQ(out, noiseBytes(200000, 3));
}

TEST_F(ZipTest, ArchiveCommentIsRefusedAndFileCommentsAreFollowed)
{
   writeFile("src/one.txt", textBytes(100, 1));
   writeFile("src/sub/two.txt", textBytes(200, 2));
   writeFile("src/three.txt", textBytes(300, 3));
   // One comment per member, so the central headers carry variable tails.
   run("cd src && printf 'first comment\\nsecond\\nthird one\\n' | zip -q -c ../c.zip one.txt sub/two.txt three.txt");
   ZipAggregate zip;
   ASSERT_TRUE(zip.openAggregate(path("c.zip").c_str()));
   EXPECT_EQ(zip.size(), 3u);
   Bytes got;
   for (const ZipAggregateEntry& e : zip)
      EXPECT_TRUE(readMember(path("c.zip").c_str(), e, &got)) << e.name;

   // The same archive with an archive comment is not read.
   run("printf 'archive comment\\n' | zip -q -z c.zip");
   // Cleared so that the single warning counted below is known to come from the refusal.
   gWarnings.clear();
   EXPECT_FALSE(zip.openAggregate(path("c.zip").c_str()));
   // The aggregate held three entries from the open above. A failed open must drop them and the
   // path, so nothing of the earlier archive remains.
   EXPECT_EQ(zip.size(), 0u);
   EXPECT_EQ(zip.getZipPath(), nullptr);
   ASSERT_EQ(gWarnings.size(), 1u);
   EXPECT_NE(gWarnings[0].find("c.zip"), std::string::npos);
   EXPECT_NE(gWarnings[0].find("comment"), std::string::npos);

   EXPECT_FALSE(zip.openAggregate(path("missing.zip").c_str()));
   EXPECT_FALSE(zip.openAggregate(""));
   EXPECT_FALSE(zip.openAggregate(nullptr));
}

TEST_F(ZipTest, LongMemberNames)
{
   // A 300-character name is entered whole; one past 1023 characters is skipped.
   std::string medium = std::string(150, 'm') + "/" + std::string(145, 'n') + ".txt";
   std::string longName;
   // Five folders of 220 letters, each with its slash, and "x.txt" make 1110 characters. Single
   // components stay below 255, a usual limit of file systems, so the file can be created on disk.
   for (int i = 0; i < 5; i++)
      longName += std::string(220, char('a' + i)) + "/";
   longName += "x.txt";
   ASSERT_EQ(medium.size(), 300u);
   ASSERT_GT(longName.size(), 1023u);
   writeFile("src/" + medium, textBytes(10, 1));
   writeFile("src/" + longName, textBytes(10, 2));
   writeFile("src/short.txt", textBytes(10, 3));
   run("cd src && zip -q -D ../long.zip '" + medium + "' '" + longName + "' short.txt");

   ZipAggregate zip;
   ASSERT_TRUE(zip.openAggregate(path("long.zip").c_str()));
   std::vector<std::string> names;
   for (const ZipAggregateEntry& e : zip)
      names.push_back(entryPath(e));
   std::sort(names.begin(), names.end());
   EXPECT_EQ(names, (std::vector<std::string>{path("long/" + medium), path("long/short.txt")}));
   // Skipping the long name costs one warning, which states its length, but neither the open nor
   // the other members.
   ASSERT_EQ(gWarnings.size(), 1u);
   EXPECT_NE(gWarnings[0].find(std::to_string(longName.size()) + " characters"), std::string::npos) << gWarnings[0];
}

TEST_F(ZipTest, PatchedCentralHeaders)
{
   writeFile("src/keep.txt", textBytes(40, 1));
   writeFile("src/sub/x.txt", textBytes(40, 2));
   writeFile("src/zz/d.txt", textBytes(40, 3));
   writeFile("src/st.png", textBytes(40, 4));
   // keep.txt is stored too, so that its sizes can be made to differ.
   run("cd src && zip -q -D -0 ../p.zip keep.txt sub/x.txt zz/d.txt st.png");
   const Bytes original = readFile("p.zip");
   // The offsets are taken once from the unpatched archive. They hold for every copy because the
   // patches overwrite bytes without moving any.
   const std::map<std::string, size_t> at = centralHeaders(original);
   ASSERT_EQ(at.size(), 4u);

   // Changes the name in the central header alone, so the length has to stay the same. The local
   // header keeps the old name, and the member can still be read through its offset.
   auto rename = [&](Bytes& b, const char* from, const char* to) {
      ASSERT_EQ(std::strlen(from), std::strlen(to));
      std::memcpy(&b[at.at(from) + 46], to, std::strlen(to));
   };
   // One patch with the members that must remain. warns tells a suspicious member, which is
   // reported, from one that is skipped quietly, such as a directory or an unsupported compression
   // method.
   struct Case
   {
      const char* what;
      std::function<void(Bytes&)> patch;
      std::vector<std::string> members;   // what the aggregate holds afterwards
      bool warns;
   };
   const std::vector<std::string> all = {"keep.txt", "st.png", "sub/x.txt", "zz/d.txt"};
   const std::vector<std::string> noD = {"keep.txt", "st.png", "sub/x.txt"};
   // Within a central header, the flags are at offset 8 with bit 0 for encryption, the method at
   // 10, the compressed size at 20, the uncompressed size at 24 and the local header's offset at
   // 42. A stored member needs equal sizes, so 41 against 40 drops it.
   const Case cases[] = {
      {"unchanged", [](Bytes&) {}, all, false},
      {"bzip2 method", [&](Bytes& b) { putU16(b, at.at("zz/d.txt") + 10, 12); }, noD, false},
      {"backslash separator", [&](Bytes& b) { rename(b, "sub/x.txt", "sub\\x.txt"); }, all, false},
      {"parent component", [&](Bytes& b) { rename(b, "zz/d.txt", "../d.txt"); }, noD, true},
      {"parent at the end", [&](Bytes& b) { rename(b, "zz/d.txt", "a/b/c/.."); }, noD, true},
      {"absolute path", [&](Bytes& b) { rename(b, "zz/d.txt", "/z/d.txt"); }, noD, true},
      {"drive letter", [&](Bytes& b) { rename(b, "zz/d.txt", "C:/d.txt"); }, noD, true},
      {"dots that are not a parent", [&](Bytes& b) { rename(b, "zz/d.txt", "z../d.tx"); }, {"keep.txt", "st.png", "sub/x.txt", "z../d.tx"}, false},
      {"encrypted", [&](Bytes& b) { putU16(b, at.at("zz/d.txt") + 8, 1); }, noD, true},
      {"stored with two sizes", [&](Bytes& b) { putU32(b, at.at("keep.txt") + 24, 41); }, {"st.png", "sub/x.txt", "zz/d.txt"}, true},
      {"data past the end", [&](Bytes& b) { putU32(b, at.at("keep.txt") + 42, U32(b.size())); }, {"st.png", "sub/x.txt", "zz/d.txt"}, true},
      {"huge size", [&](Bytes& b) { putU32(b, at.at("keep.txt") + 20, 0xFFFFFFFFu); putU32(b, at.at("keep.txt") + 24, 0xFFFFFFFFu); }, {"st.png", "sub/x.txt", "zz/d.txt"}, true},
      {"directory written with backslash", [&](Bytes& b) {
          // A directory member has no data, so both sizes are cleared along with the new name. The
          // next case keeps its sizes under a name ending in a separator, and that one must warn.
          size_t h = at.at("zz/d.txt");
          rename(b, "zz/d.txt", "zz/d.tx\\");
          putU32(b, h + 20, 0);
          putU32(b, h + 24, 0);
       }, noD, false},
      {"file name ends in a separator", [&](Bytes& b) { rename(b, "zz/d.txt", "zz/d.tx/"); }, noD, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      Bytes patched = original;
      c.patch(patched);
      writeFile("p2.zip", patched);
      gWarnings.clear();
      ZipAggregate zip;
      ASSERT_TRUE(zip.openAggregate(path("p2.zip").c_str()));
      std::vector<std::string> names;
      for (const ZipAggregateEntry& e : zip)
         names.push_back(entryPath(e).substr(path("p2/").size()));
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, c.members);
      EXPECT_EQ(!gWarnings.empty(), c.warns);
      Bytes got;
      // What was kept must also be readable, so a patch to one member may not disturb the others.
      for (const ZipAggregateEntry& e : zip)
         EXPECT_TRUE(readMember(path("p2.zip").c_str(), e, &got)) << e.name;
   }
}

// A deflated member cannot expand more than about 1032 times: a larger
// declared size is a lie and the member is skipped before anything reads it.
TEST_F(ZipTest, DeflatedSizesBeyondWhatTheDataCanHoldAreRefused)
{
   // A single repeated letter shrinks to very little, which leaves a wide gap between the true
   // size and the limit.
   writeFile("src/z.txt", Bytes(20000, 'z'));
   run("cd src && zip -q -D -9 ../d.zip z.txt");
   const Bytes original = readFile("d.zip");
   const size_t at = centralHeaders(original).at("z.txt");
   U32 compressed = 0;
   std::memcpy(&compressed, &original[at + 20], 4);
   // The highest declared size still accepted: 1032 times the compressed size plus 1024 bytes of
   // slack. For 40 compressed bytes that would be 41280 + 1024 = 42304.
   const U32 limit = compressed * 1032 + 1024;
   const struct
   {
      U32 declared;
      bool kept;
   } cases[] = {{20000, true}, {limit, true}, {limit + 1, false}, {0x40000000u, false}, {0xFFFFFFF0u, false}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.declared);
      Bytes patched = original;
      putU32(patched, at + 24, c.declared);
      writeFile("d2.zip", patched);
      gWarnings.clear();
      ZipAggregate zip;
      ASSERT_TRUE(zip.openAggregate(path("d2.zip").c_str()));
      // Only the listing is checked. At the limit the declared size is accepted but is still not
      // the true one, so reading the member would prove nothing here.
      EXPECT_EQ(zip.begin() != zip.end(), c.kept);
      EXPECT_EQ(gWarnings.empty(), c.kept);
   }
}

TEST_F(ZipTest, EndRecordChecks)
{
   writeFile("src/a.txt", textBytes(40, 1));
   writeFile("src/b.txt", textBytes(40, 2));
   run("cd src && zip -q ../e.zip a.txt b.txt");
   const Bytes original = readFile("e.zip");
   const size_t end = original.size() - 22;
   struct Case
   {
      const char* what;
      std::function<void(Bytes&)> patch;
      bool ok;
   };
   // In the end record, the disk number is at offset 4, the records on this disk at 8, all records
   // at 10, the directory size at 12 and its offset at 16. "One record more" moves the start back
   // 46 bytes and enlarges the size to match, so the sums agree but the first record is no central
   // header. The wrapping offset plus the directory size passes 32 bits and comes out small, which
   // must not count as inside the file.
   const Case cases[] = {
      {"unchanged", [](Bytes&) {}, true},
      {"other disk number", [&](Bytes& b) { putU16(b, end + 4, 1); }, false},
      {"records on this disk differ", [&](Bytes& b) { putU16(b, end + 8, 1); }, false},
      {"more records than the directory holds", [&](Bytes& b) { putU16(b, end + 8, 200); putU16(b, end + 10, 200); }, false},
      {"one record more", [&](Bytes& b) { putU16(b, end + 8, 3); putU16(b, end + 10, 3); putU32(b, end + 12, getU32(b, end + 12) + 46); putU32(b, end + 16, getU32(b, end + 16) - 46); }, false},
      {"directory past the end", [&](Bytes& b) { putU32(b, end + 16, U32(b.size())); }, false},
      {"directory offset wraps", [&](Bytes& b) { putU32(b, end + 16, 0xFFFFFFF0u); }, false},
      {"bad signature", [&](Bytes& b) { b[end] = 'X'; }, false},
      {"too short", [](Bytes& b) { b.resize(21); }, false},
      {"empty file", [](Bytes& b) { b.clear(); }, false},
      {"trailing byte", [](Bytes& b) { b.push_back(0); }, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      Bytes patched = original;
      c.patch(patched);
      writeFile("e2.zip", patched);
      ZipAggregate zip;
      EXPECT_EQ(zip.openAggregate(path("e2.zip").c_str()), c.ok);
      EXPECT_EQ(zip.size(), c.ok ? 2u : 0u);

      // Straight from a stream: the position is kept on failure and left
      // after the central directory on success.
      FileStream file;
      ASSERT_TRUE(file.open(path("e2.zip").c_str(), FileStream::Read));
      if (patched.size() > 3)
      {
         // Starting away from zero makes a restored position distinguishable from a plain rewind.
         // The empty file has no such position and stays at its start.
         ASSERT_TRUE(file.setPosition(3));
      }
      U32 before = file.getPosition();
      ZipAggregate raw;
      ASSERT_EQ(raw.readCentralDirectory(&file), c.ok);
      if (c.ok)
         EXPECT_EQ(file.getPosition(), getU32(patched, end + 16) + getU32(patched, end + 12));
      else
         EXPECT_EQ(file.getPosition(), before);
   }
}

TEST_F(ZipTest, DamagedArchivesNeverCrash)
{
   writeFile("src/s.png", textBytes(60, 1));
   writeFile("src/d/t.txt", textBytes(300, 2));
   run("cd src && zip -q -r -n .png ../f.zip .");
   const Bytes original = readFile("f.zip");

   // Every position gets each damage; each damaged archive is read as far as
   // it goes, members included.
   struct Damage
   {
      const char* what;
      std::function<void(Bytes&, size_t)> apply;
   };
   const Damage damages[] = {
      {"flip all bits", [](Bytes& b, size_t i) { b[i] ^= 0xFF; }},
      {"flip low bit", [](Bytes& b, size_t i) { b[i] ^= 0x01; }},
      {"zero", [](Bytes& b, size_t i) { b[i] = 0; }},
      {"all ones", [](Bytes& b, size_t i) { b[i] = 0xFF; }},
      {"truncate", [](Bytes& b, size_t i) { b.resize(i); }},
   };
   const std::string damaged = path("f2.zip");
   for (const Damage& d : damages)
   {
      for (size_t i = 0; i < original.size(); i++)
      {
         SCOPED_TRACE(std::string(d.what) + " at " + std::to_string(i));
         // A new copy for each position keeps damage from adding up, and i always lies inside it.
         Bytes bytes = original;
         d.apply(bytes, i);
         writeFile("f2.zip", bytes);
         ZipAggregate zip;
         if (!zip.openAggregate(damaged.c_str()))
         {
            // An archive is refused as a whole: no entries may remain from the records read before
            // the failure.
            EXPECT_EQ(zip.size(), 0u);
            continue;
         }
         for (const ZipAggregateEntry& e : zip)
         {
            // A listed entry must have room for its 30 fixed header bytes and its data inside the
            // file. The sum is made in 64 bits because a damaged offset or size near the 32-bit
            // limit would wrap and look small.
            EXPECT_LE(U64(e.fileOffset) + 30 + e.compressedSize, bytes.size());
            std::string full = entryPath(e);
            EXPECT_EQ(full.find(".."), std::string::npos);
            Bytes got;
            // The result is ignored, since damaged data may or may not read. The call has to
            // return without crashing, whatever the sizes and offsets claim.
            readMember(damaged.c_str(), e, &got);
         }
      }
   }
}
