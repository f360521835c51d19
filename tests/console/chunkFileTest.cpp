/*
 * Checks how chunk trees are saved to and loaded from files, byte for byte, and how damaged input
 * is refused. The helpers record, fileHead and textData build the expected or broken bytes
 * independently of the saver, and operator+ joins them into whole files. The fixture goes through
 * the script functions saveChunkFile and loadChunkFile, so their return texts and printed messages
 * are tested as well. A file is a head followed by records in pre-order: each parent states its
 * child count, and its children's records follow directly.
 */
#include "console/chunkFile.h"
#include "core/bitStream.h"
#include "core/crc.h"
#include "core/resManager.h"
#include "platform/platformFile.h"
#include "console/objects/simFolderTest.h"
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
typedef std::vector<U8> Bytes;

// One chunk record as the file holds it.
Bytes record(U32 version, const char* fourCC, U32 childCount, const Bytes& data, S64 dataSize = -1,
             S64 crc = -1)
{
   // Zeroed so that unused bits in the last header byte are 0 and whole files can be compared byte
   // for byte.
   U8 buffer[256] = {};
   BitStream header(buffer, sizeof(buffer));
   writeCompactU32(header, version);
   // A negative dataSize or crc means "use the real one". Both parameters are S64 so that a U32
   // value can be passed beside the -1 marker, such as the size 0x7FFFFFF0 stated for two real
   // bytes.
   writeCompactU32(header, dataSize < 0 ? U32(data.size()) : U32(dataSize));
   header.writeString(fourCC, 4);
   writeCompactU32(header, childCount);
   header.writeInt(crc < 0 ? Crc32::compute(Crc32::InitialCrc, U32(data.size()), data.data()) : U32(crc), 32);
   U32 headerSize = U32(header.getPosition());
   Bytes out;
   // The header's length goes in front as a single byte, so a header built here has to stay within
   // 255 bytes.
   out.push_back(U8(headerSize));
   out.insert(out.end(), buffer, buffer + headerSize);
   out.insert(out.end(), data.begin(), data.end());
   return out;
}

// Four magic bytes and a little-endian version. Only 2 loads in these tests: 1 is refused as the
// past and 3 as the future.
Bytes fileHead(U32 version = 2)
{
   return {'Q', 'C', 'H', 'K', U8(version), U8(version >> 8), U8(version >> 16), U8(version >> 24)};
}

Bytes operator+(Bytes a, const Bytes& b)
{
   a.insert(a.end(), b.begin(), b.end());
   return a;
}

// Data of a version 2 text record: capacity, then length, both little-endian 32-bit, then the
// characters without a terminator. "hello" with capacity 5 takes 4 + 4 + 5 = 13 bytes.
Bytes textData(const std::string& text, U32 capacity)
{
   U32 n = U32(text.size());
   Bytes out = {U8(capacity), U8(capacity >> 8), U8(capacity >> 16), U8(capacity >> 24),
                U8(n), U8(n >> 8), U8(n >> 16), U8(n >> 24)};
   out.insert(out.end(), text.begin(), text.end());
   return out;
}

class ChunkFileTest : public SimFolderTest
{
protected:
   void SetUp() override
   {
      SimFolderTest::SetUp();
      // Repeated for each test, which also prints the mapping lines that
      // MappingsNameEveryChunkClass looks for.
      ChunkFile::initChunkMappings();
   }

   static Bytes readFile(const char* name)
   {
      std::ifstream in(name, std::ios::binary);
      return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }
   static void writeFile(const char* name, const Bytes& bytes)
   {
      // The temporary stream closes at the end of this statement, so the bytes are in the file
      // before a test loads it.
      std::ofstream(name, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
   }

   // Registers a new object before adding it to the parent, or to the root group when there is
   // none. EXPECT is used because gtest's ASSERT macros cannot appear in a function that returns a
   // value.
   template <class T>
   static T* chunk(SimGroup* parent = nullptr)
   {
      T* object = new T;
      EXPECT_TRUE(object->registerObject());
      (parent ? parent : Sim::getRootGroup())->addObject(object);
      return object;
   }

   static TextChunk* text(const char* value, SimGroup* parent = nullptr)
   {
      TextChunk* object = chunk<TextChunk>(parent);
      object->setText(value);
      return object;
   }

   // Loads a file through the script function; the root, or null.
   SimChunk* load(const char* name)
   {
      // The script function answers with an object id as text. "0" means the load failed and
      // leaves root null.
      S32 id = std::stoi(call({"loadChunkFile", name}));
      SimChunk* root = nullptr;
      if (id)
         Sim::findObject(SimObjectId(id), root);
      return root;
   }

   bool save(SimObject* root, const char* name)
   {
      return call({"saveChunkFile", idText(root).c_str(), name}) == "1";
   }

};

TEST_F(ChunkFileTest, CompactU32Sizes)
{
   struct Case
   {
      U32 value;
      S32 bits;
   };
   // Values sit on both sides of each change in width: 15 still takes 6 bits while 16 takes 11,
   // and 65535 takes 20 while 65536 takes 29. Zero costs a single bit.
   const Case cases[] = {{0, 1},      {1, 6},        {15, 6},        {16, 11},       {255, 11},
                         {256, 20},   {65535, 20},   {65536, 29},    {16777215, 29}, {16777216, 36},
                         {0x7FFFFFFF, 36}};
   for (const Case& c : cases)
   {
      U8 buffer[8] = {};
      BitStream stream(buffer, sizeof(buffer));
      writeCompactU32(stream, c.value);
      EXPECT_EQ(stream.getBitPosition(), c.bits) << c.value;
      // Rewinds so that the value is read from the same bits just written.
      stream.setPosition(0);
      EXPECT_EQ(readCompactU32(stream), c.value);
      EXPECT_TRUE(stream.isValid());
   }
}

TEST_F(ChunkFileTest, TextChunkFileLayoutAndRoundTrip)
{
   TextChunk* hello = text("hello");
   ASSERT_TRUE(save(hello, "data/hello.chunk"));

   // A saved text states its own length as its capacity, here 5 for both.
   Bytes expected = fileHead() + record(2, "TEXT", 0, textData("hello", 5));
   Bytes written = readFile("data/hello.chunk");
   EXPECT_EQ(written, expected);

   SimChunk* loaded = load("data/hello.chunk");
   ASSERT_NE(loaded, nullptr);
   ASSERT_NE(dynamic_cast<TextChunk*>(loaded), nullptr);
   EXPECT_STREQ(loaded->getDataField(StringTable->insert("textData"), nullptr), "hello");
   EXPECT_EQ(loaded->getGroup(), Sim::getChunkFileGroup());
   EXPECT_STREQ(loaded->getFourCCString(), "TEXT");

   // A text longer than any string block, in its own letter case.
   std::string longText(20000, 'a');
   longText += "Tail";
   std::string upper = longText;
   for (char& c : upper)
      c = char(std::toupper(U8(c)));
   // Puts the upper-case spelling in the string table first. If the text were interned there
   // without regard to case, it would come back in capitals and the comparisons below would fail.
   StringTable->insert(upper.c_str());
   hello->setText(longText.c_str());
   ASSERT_TRUE(save(hello, "data/long.chunk"));
   EXPECT_EQ(readFile("data/long.chunk"), fileHead() + record(2, "TEXT", 0, textData(longText, U32(longText.size()))));
   SimChunk* longLoaded = load("data/long.chunk");
   ASSERT_NE(longLoaded, nullptr);
   EXPECT_EQ(static_cast<TextChunk*>(longLoaded)->getText(), longText);
}

TEST_F(ChunkFileTest, TreesSaveAndLoadByteForByte)
{
   SimChunk* root = chunk<SimChunk>();
   text("First Text", root);
   // A plain group is not a chunk, so the saver has to report it and still account for its place
   // among the children.
   SimGroup* stray = chunk<SimGroup>(root);
   SimChunk* inner = chunk<SimChunk>(root);
   text("", inner);
   text("deep", inner);
   ASSERT_TRUE(save(root, "data/tree.chunk"));
   EXPECT_TRUE(printed("ChunkFile::saveInner - got unexpected class 'SimGroup' as child of object " + idText(root) + "!"));
   Bytes first = readFile("data/tree.chunk");

   // The plain group left an empty record in its place.
   Bytes expected = fileHead() + record(1, "SCHK", 3, {}) + record(2, "TEXT", 0, textData("First Text", 10)) +
                    record(0, "", 0, {}, 0, 0) + record(1, "SCHK", 2, {}) + record(2, "TEXT", 0, textData("", 0)) +
                    record(2, "TEXT", 0, textData("deep", 4));
   // The root's count of 3 includes the stray group. Without the placeholder record, inner would
   // be read as the second child and the third would be missing.
   EXPECT_EQ(first, expected);
   (void)stray;

   SimChunk* loaded = load("data/tree.chunk");
   ASSERT_NE(loaded, nullptr);
   ASSERT_EQ(loaded->size(), 3u);
   EXPECT_STREQ(static_cast<TextChunk*>(loaded->at(0))->getText(), "First Text");
   // The placeholder loads as an unknown chunk, which keeps inner at index 2.
   EXPECT_NE(dynamic_cast<UnknownChunk*>(loaded->at(1)), nullptr);
   SimChunk* loadedInner = dynamic_cast<SimChunk*>(loaded->at(2));
   ASSERT_NE(loadedInner, nullptr);
   ASSERT_EQ(loadedInner->size(), 2u);
   EXPECT_STREQ(static_cast<TextChunk*>(loadedInner->at(1))->getText(), "deep");

   // Saved again, the loaded tree gives the same bytes; the empty record,
   // now an unknown chunk, gets the CRC of its (empty) data.
   ASSERT_TRUE(save(loaded, "data/again.chunk"));
   // Differs from the first file only in the third record, where the CRC is now computed instead
   // of the stored 0.
   Bytes again = fileHead() + record(1, "SCHK", 3, {}) + record(2, "TEXT", 0, textData("First Text", 10)) +
                 record(0, "", 0, {}) + record(1, "SCHK", 2, {}) + record(2, "TEXT", 0, textData("", 0)) +
                 record(2, "TEXT", 0, textData("deep", 4));
   EXPECT_EQ(readFile("data/again.chunk"), again);
}

TEST_F(ChunkFileTest, UnknownAndNewerChunksKeepTheirRecords)
{
   // The TEXT record has a version above the supported 2, a child of its own and a chosen CRC;
   // ZZZZ has no class at all.
   Bytes file = fileHead() + record(1, "SCHK", 2, {}) + record(3, "TEXT", 1, {1, 2, 3}, -1, 0x12345678) +
                record(2, "TEXT", 0, textData("child", 5)) + record(7, "ZZZZ", 0, {9, 8});
   writeFile("data/unknown.chunk", file);

   SimChunk* root = load("data/unknown.chunk");
   ASSERT_NE(root, nullptr);
   EXPECT_TRUE(printed("ChunkFile::loadInner - found a 'TEXT' chunk with version 3; highest supported version is "
                       "2. Treating as unknown chunk..."));
   EXPECT_TRUE(printed("SimChunk::createChunkFromFourCC - encountered unknown fourCC 'ZZZZ'"));
   ASSERT_EQ(root->size(), 2u);
   UnknownChunk* newer = dynamic_cast<UnknownChunk*>(root->at(0));
   ASSERT_NE(newer, nullptr);
   EXPECT_EQ(newer->getRecordVersion(), 3u);
   // The CRC is reported as the file stated it, and the record loads whatever that value is.
   EXPECT_EQ(newer->getRecordCrc(), 0x12345678u);
   EXPECT_EQ(newer->getDataSize(), 3u);
   // The newer chunk keeps its children.
   ASSERT_EQ(newer->size(), 1u);
   EXPECT_STREQ(static_cast<TextChunk*>(newer->at(0))->getText(), "child");
   EXPECT_NE(dynamic_cast<UnknownChunk*>(root->at(1)), nullptr);

   // Saved again byte for byte, apart from the CRC, which is recomputed.
   ASSERT_TRUE(save(root, "data/resaved.chunk"));
   // The unknown records keep their versions 3 and 7, their data and their child counts; leaving
   // out the crc argument makes record compute it.
   Bytes expected = fileHead() + record(1, "SCHK", 2, {}) + record(3, "TEXT", 1, {1, 2, 3}) +
                    record(2, "TEXT", 0, textData("child", 5)) + record(7, "ZZZZ", 0, {9, 8});
   EXPECT_EQ(readFile("data/resaved.chunk"), expected);
}

TEST_F(ChunkFileTest, DamagedFilesAreRefusedWithoutLeftovers)
{
   // Holds a group, a text and an unknown record with 40 data bytes, so the cuts below fall inside
   // heads, headers and data alike.
   Bytes good = fileHead() + record(1, "SCHK", 2, {}) + record(2, "TEXT", 0, textData("some text", 9)) +
                record(9, "BLOB", 0, Bytes(40, 7));
   Bytes deep = fileHead();
   for (int i = 0; i < 200; i++)
      deep = deep + record(1, "SCHK", 1, {});
   // Closes a well-formed chain of 201 nested records, so depth alone is the reason to refuse it:
   // the limit is 64.
   deep = deep + record(1, "SCHK", 0, {});

   struct Case
   {
      const char* name;
      Bytes bytes;
      const char* message;
   };
   // Each case has one defect and the start of the message it must print. For example, shortHeader
   // announces 40 header bytes but supplies 2, and manyChildren promises three children but holds
   // one.
   std::vector<Case> cases = {
      {"magic", Bytes{'Q', 'C', 'H', 'X', 2, 0, 0, 0} + record(1, "SCHK", 0, {}),
       "ChunkFile::load - unexpected header value!"},
      {"past", fileHead(1) + record(1, "SCHK", 0, {}),
       "ChunkFile::load - encountered file header version from the past!"},
      {"future", fileHead(3) + record(1, "SCHK", 0, {}),
       "ChunkFile::load - encountered file header version from the future!"},
      {"hugeData", fileHead() + record(9, "BLOB", 0, {1, 2}, 0x7FFFFFF0),
       "ChunkFile::loadInner - chunk data of 2147483632 bytes but only 2 left"},
      {"hugeCount", fileHead() + record(1, "SCHK", 0x7FFFFFF0, {}) + record(1, "SCHK", 0, {}),
       "ChunkFile::loadInner - 2147483632 child chunks cannot fit"},
      {"manyChildren", fileHead() + record(1, "SCHK", 3, {}) + record(1, "SCHK", 0, {}),
       "ChunkFile::loadInner - truncated chunk header"},
      {"deep", deep, "ChunkFile::loadInner - chunks nested deeper than 64 levels"},
      {"shortHeader", fileHead() + Bytes{40, 1, 2}, "ChunkFile::loadInner - truncated chunk header"},
      {"emptyHeader", fileHead() + Bytes{0}, "ChunkFile::loadInner - damaged chunk header"},
   };
   // Every cut of a good file.
   for (size_t cut = 0; cut < good.size(); cut++)
      cases.push_back({"cut", Bytes(good.begin(), good.begin() + cut), nullptr});

   // Taken before the first load, so the final loop can visit the ids handed out while the files
   // were being refused.
   SimObjectId firstId = Sim::getNextObjectId();
   for (const Case& c : cases)
   {
      // Drops earlier output, so a message from a previous case cannot satisfy this one.
      lines().clear();
      writeFile("data/bad.chunk", c.bytes);
      EXPECT_EQ(call({"loadChunkFile", "data/bad.chunk"}), "0") << c.name << " " << c.bytes.size();
      EXPECT_TRUE(printed("loadChunkFile - failed to open 'data/bad.chunk'")) << c.name;
      // The cuts carry no message of their own because the failure depends on where the cut falls;
      // they need only the general one checked above.
      bool found = !c.message;
      for (const std::string& line : lines())
         found = found || line.rfind(c.message, 0) == 0;
      EXPECT_TRUE(found) << c.name;
      // All cases share one path and a file can stay cached, so the cache is emptied before the
      // next contents are written.
      ResourceManager->purge();
   }
   // Nothing read from a refused file stays registered.
   EXPECT_EQ(Sim::getChunkFileGroup()->size(), 0u);
   // Looks up each id as well, which would find an object left registered outside the chunk file
   // group.
   for (SimObjectId id = firstId; id < Sim::getNextObjectId(); id++)
      EXPECT_EQ(Sim::findObject(id), nullptr) << id;

   // The uncut file must load; otherwise the cuts could have been refused for some other reason
   // than their missing bytes.
   writeFile("data/good.chunk", good);
   EXPECT_NE(load("data/good.chunk"), nullptr);
}

TEST_F(ChunkFileTest, TextChunkCountsAreChecked)
{
   struct Case
   {
      Bytes data;
      const char* text;
   };
   // Length 3 fits capacity 10 but not capacity 2. The fourth case claims 200 characters and holds
   // one; the last is shorter than the two counts themselves.
   const Case cases[] = {
      {textData("abc", 3), "abc"},
      {textData("abc", 10), "abc"},
      // A count above the capacity, or beyond the data, empties the text.
      {textData("abc", 2), ""},
      {Bytes{200, 0, 0, 0, 200, 0, 0, 0, 'a'}, ""},
      {Bytes{1, 0}, ""},
   };
   for (const Case& c : cases)
   {
      Bytes data = c.data;
      // The four added bytes lie beyond the size given to the stream, so a read slightly past the
      // end still lands inside the vector.
      data.resize(data.size() + 4);
      BitStream stream(data.data(), S32(c.data.size()));
      TextChunk* chunk = new TextChunk;
      chunk->readChunk(stream, U32(c.data.size()), 2, 0, makeFourCC('T', 'E', 'X', 'T'));
      EXPECT_STREQ(chunk->getText(), c.text);
      // The chunk was never registered with Sim, so it is deleted directly.
      delete chunk;
   }

   // Version 1 data is one compressed string.
   U8 buffer[64] = {};
   BitStream v1(buffer, sizeof(buffer));
   v1.writeString("Old Text");
   v1.setPosition(0);
   TextChunk* old = new TextChunk;
   // The size passed is the whole 64-byte buffer, not the string's length, so the text's end must
   // come from its encoding.
   old->readChunk(v1, sizeof(buffer), 1, 0, makeFourCC('T', 'E', 'X', 'T'));
   EXPECT_STREQ(old->getText(), "Old Text");
   delete old;
}

TEST_F(ChunkFileTest, ScriptFunctionsReportFailures)
{
   EXPECT_EQ(call({"saveChunkFile", "noSuchChunk", "data/x.chunk"}), "0");
   EXPECT_TRUE(printed("writeChunkFile - Unable to locate root chunk 'noSuchChunk'"));

   // This object exists but is no chunk, and it gets the same message as a name that finds
   // nothing.
   SimObject* plain = make<SimObject>("chunkPlainObject");
   EXPECT_EQ(call({"saveChunkFile", "chunkPlainObject", "data/x.chunk"}), "0");
   EXPECT_TRUE(printed("writeChunkFile - Unable to locate root chunk 'chunkPlainObject'"));
   (void)plain;

   SimChunk* root = chunk<SimChunk>();
   // One path climbs out of the working directory, one is absolute and one names no directory;
   // each must fail to open for writing.
   for (const char* path : {"../outside.chunk", "/tmp/abs.chunk", "noDirectory.chunk"})
   {
      lines().clear();
      EXPECT_FALSE(save(root, path)) << path;
      EXPECT_TRUE(printed(std::string("ChunkFile::save - cannot open '") + path + "' for write."));
      EXPECT_TRUE(printed("writeChunkFile - Failed to save '" + idText(root) + "' to '" + path + "'"));
   }
   // A failed save must leave the caller's tree alive.
   EXPECT_FALSE(root->isDeleted());

   EXPECT_EQ(call({"loadChunkFile", "data/missing.chunk"}), "0");
   EXPECT_TRUE(printed("loadChunkFile - failed to open 'data/missing.chunk'"));
}

TEST_F(ChunkFileTest, LoadingAgainAfterTheTreeWasDeleted)
{
   ASSERT_TRUE(save(text("again"), "data/again.chunk"));
   SimChunk* first = load("data/again.chunk");
   ASSERT_NE(first, nullptr);
   // Deletes the loaded tree behind the cache's back; the next load must not hand out the deleted
   // object.
   first->deleteObject();
   // The file is still cached; its tree is read again.
   SimChunk* second = load("data/again.chunk");
   ASSERT_NE(second, nullptr);
   // Compares the text and not the pointers, since a new object may reuse the old address.
   EXPECT_STREQ(static_cast<TextChunk*>(second)->getText(), "again");
}

TEST_F(ChunkFileTest, MappingsNameEveryChunkClass)
{
   EXPECT_TRUE(printed("Initializing chunk mappings..."));
   EXPECT_TRUE(printed("   o 'TEXT' maps to TextChunk"));
   EXPECT_TRUE(printed("   o 'SCHK' maps to SimChunk"));
   EXPECT_EQ(ChunkFile::findChunkClass(makeFourCC('T', 'E', 'X', 'T')), TextChunk::getStaticClassRep());
   // The fallback for unknown records reads no FourCC of its own.
   EXPECT_EQ(ChunkFile::findChunkClass(makeFourCC('S', 'C', 'H', 'K')), SimChunk::getStaticClassRep());
   // Asks only which creator handles such a name; x.chunk itself is not written by this test.
   EXPECT_NE(ResourceManager->getCreateFunction("x.chunk"), nullptr);
}

}  // namespace
