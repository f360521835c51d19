// Material lists in both stream forms with their textures, and the material
// property map filled through addMaterialMapping.
#include "audio/audioTestSupport.h"
#include "platform/fileStream.h"
#include "ygl/gBitmap.h"
#include "ygl/materialList.h"

using namespace audioTest;

namespace {

/// A read stream over a text in memory.
class TextStream : public Stream
{
public:
   explicit TextStream(const std::string& text) : mData(text) { setStatus(Ok); }
   // Copies what is left when the request is too long, then sets EOS and returns false. With 8
   // bytes of text and the position at 6, a read of 4 copies 2 bytes and leaves the position at 8.
   bool _read(U32 size, void* dst) override
   {
      U32 left = U32(mData.size()) - mPos;
      U32 n = size < left ? size : left;
      std::memcpy(dst, mData.data() + mPos, n);
      mPos += n;
      if (n < size)
         setStatus(EOS);
      return n == size;
   }
   bool _write(U32, const void*) override { return false; }
   bool hasCapability(Capability) const override { return true; }
   U32 getPosition() const override { return mPos; }
   // p must not lie past the end of the text, because _read subtracts it from the size in unsigned
   // arithmetic.
   bool setPosition(U32 p) override
   {
      mPos = p;
      return true;
   }
   U32 getStreamSize() override { return U32(mData.size()); }

private:
   std::string mData;
   U32 mPos = 0;
};

// Builds the current stream form: a byte 1, the count, then each name as a length byte and its
// characters, so "a.png" is stored as 5 and five characters. The count is passed separately so
// that a case can claim more names than follow. A name must fit the single length byte, at most
// 255 characters.
std::string currentForm(U32 count, std::initializer_list<std::string> names)
{
   std::string out(1, '\1');
   appendU32(out, count);
   for (const std::string& n : names)
   {
      out.push_back(char(n.size()));
      out += n;
   }
   return out;
}

std::vector<std::string> namesOf(const MaterialList& list)
{
   std::vector<std::string> out;
   // A std::string cannot be built from a null pointer, so a null name is shown as "<null>", which
   // also keeps it apart from an empty one.
   for (U32 i = 0; i < list.size(); i++)
      out.push_back(list.getMaterialName(i) ? list.getMaterialName(i) : "<null>");
   return out;
}

class MaterialListTest : public AudioFixture
{
protected:
   void SetUp() override
   {
      AudioFixture::SetUp();
      GBitmap::registerResourceTypes();
      TextureManager::create();
   }

   void TearDown() override
   {
      // Material lists are locals of the test body, so their texture handles are gone before the
      // manager is destroyed here.
      TextureManager::destroy();
      AudioFixture::TearDown();
   }

   void writeImage(const std::string& rel)
   {
      // A bare file name has no parent path, so there is no directory to create for it.
      if (fs::path(rel).has_parent_path())
         fs::create_directories(dir / fs::path(rel).parent_path());
      GBitmap bitmap(4, 4, false, GBitmap::RGB);
      std::memset(bitmap.getBits(), 0x80, bitmap.getByteSize());
      FileStream out;
      ASSERT_TRUE(out.open((dir / rel).string().c_str(), File::Write));
      ASSERT_TRUE(GBitmap::writePNGDefault(out, bitmap));
      out.close();
   }
};

}  // namespace

// Reading a list handles names and no textures, so this test runs without the fixture and its
// texture manager.
TEST(MaterialListRead, BothStreamForms)
{
   // Names lose their directory, with either kind of slash, but keep their extension. The older
   // form holds one name per line and ends at an empty line or at the end of the stream. A failed
   // read keeps the names it got before the fault, so a count of 1000000 with two names answers
   // false and leaves two. The cut count is given with its length, 3, because its last byte is
   // zero and would otherwise end the string early.
   struct Case
   {
      const char* what;
      std::string bytes;
      bool ok;
      std::vector<std::string> names;
   } cases[] = {
      {"current form", currentForm(2, {"textures/wood.png", "metal\\rust.jpg"}), true, {"wood.png", "rust.jpg"}},
      {"current form, none", currentForm(0, {}), true, {}},
      {"older form", "grass\nsky/cloud.png\n\nignored\n", true, {"grass", "cloud.png"}},
      {"older form with CR LF, no empty line", "grass\r\nstone\r\n", true, {"grass", "stone"}},
      {"older form, empty first line", "\nstone\n", true, {}},
      {"empty name stops the read", currentForm(3, {"a.png", "", "c.png"}), false, {"a.png"}},
      {"count beyond the names", currentForm(1000000, {"a.png", "b.png"}), false, {"a.png", "b.png"}},
      {"count cut short", std::string("\1\2\0", 3), false, {}},
      {"empty stream", "", false, {}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      MaterialList list;
      list.push_back("stale");   // every read starts afresh
      TextStream stream(c.bytes);
      EXPECT_EQ(list.read(stream), c.ok);
      EXPECT_EQ(namesOf(list), c.names);
   }
}

TEST_F(MaterialListTest, LoadCountsOnlyNamedMaterials)
{
   writeImage("shapes/wood.png");
   writeImage("shapes/stone.png");

   MaterialList list;
   list.push_back("wood");
   list.push_back("");
   list.push_back(nullptr);
   list.push_back("stone");
   // Empty and null names have nothing to load and do not count as failures, so two textures for
   // four entries is a success.
   EXPECT_TRUE(list.load("shapes"));
   EXPECT_NE(list.getMaterial(0).getObject(), nullptr);
   EXPECT_EQ(list.getMaterial(1).getObject(), nullptr);
   EXPECT_NE(list.getMaterial(3).getObject(), nullptr);

   // A copy names the same materials and shares their textures.
   {
      MaterialList copy(list);
      EXPECT_EQ(namesOf(copy), namesOf(list));
      // The name pointers differ, so each list has its own strings; the texture object is the same
      // and its count rises to 2 until the copy goes out of scope.
      EXPECT_NE(copy.getMaterialName(0), list.getMaterialName(0));
      EXPECT_EQ(copy.getMaterial(3).getObject(), list.getMaterial(3).getObject());
      EXPECT_EQ(list.getMaterial(3).getObject()->refCount, 2);
   }
   EXPECT_EQ(list.getMaterial(3).getObject()->refCount, 1);

   list.push_back("missing");
   // One named material without an image makes the whole load answer false, and its own handle
   // stays null.
   EXPECT_FALSE(list.load("shapes"));
   EXPECT_EQ(list.getMaterial(4).getObject(), nullptr);

   TextureHandle handle;
   EXPECT_TRUE(list.loadTexture(true, PlainTexture, "shapes/wood", handle));
   // The handle still holds the wood texture from the line before, so the null check that follows
   // shows that a failed load clears it.
   EXPECT_FALSE(list.loadTexture(true, PlainTexture, "shapes/none", handle));
   EXPECT_EQ(handle.getObject(), nullptr);

   list.free();
   EXPECT_TRUE(list.empty());
   // An empty list has no name that could fail, so load answers true.
   EXPECT_TRUE(list.load());
}

TEST_F(MaterialListTest, AddMaterialMappingReadsEachProperty)
{
   // No map is registered yet, so the mapping is refused with "0" and an error line.
   EXPECT_EQ(call({"addMaterialMapping", "stone", "detail: rough"}), std::string("0"));
   EXPECT_EQ(countLines("Error, cannot find the global material map object"), 1);

   MaterialPropertyMap* map = new MaterialPropertyMap();
   // The command finds the map by this object name, so registration has to come before the next
   // call.
   ASSERT_TRUE(map->registerObject("MaterialPropertyMap"));

   // The fifth colour number is the alpha of the second colour, which shares the first three with
   // the main one: {0.5, 0.5, 0.5, 1} and {0.5, 0.5, 0.5, 0.2}. Blanks before a value are skipped,
   // and text after the sound number is ignored. An unknown property gives a warning, but the call
   // still answers "1".
   EXPECT_EQ(call({"addMaterialMapping", "stone", "color: 0.5 0.5 0.5 1 0.2", "environment: envmap 0.4",
                   "detail: \t rough", "sound: 3 extra", "bogus: 1", ""}),
             std::string("1"));
   // The entry was added as "stone", so finding it as "STONE" shows that names are matched without
   // regard to case.
   const MaterialPropertyMap::MaterialMapping* m = map->getMapEntry("STONE");
   ASSERT_NE(m, nullptr);
   const F32 colour[4] = {0.5f, 0.5f, 0.5f, 1.0f};
   const F32 second[4] = {0.5f, 0.5f, 0.5f, 0.2f};
   for (int i = 0; i < 4; i++)
   {
      EXPECT_FLOAT_EQ(m->color[i], colour[i]);
      EXPECT_FLOAT_EQ(m->secondColor[i], second[i]);
   }
   EXPECT_STREQ(m->environMapName, "envmap");
   EXPECT_FLOAT_EQ(m->environmentFactor, 0.4f);
   EXPECT_STREQ(m->detailMapName, "rough");
   EXPECT_EQ(m->sound, 3);
   EXPECT_EQ(countLines("Warning, misunderstood material parameter: bogus: 1 in materialEntry stone"), 1);

   // Again for the same name: a warning; names cleared, colours kept.
   EXPECT_EQ(call({"addMaterialMapping", "Stone", "sound: 5"}), std::string("1"));
   EXPECT_EQ(countLines("Warning, overwriting material properties for: stone"), 1);
   // "Stone" updated the existing entry instead of adding a second one.
   EXPECT_EQ(map->getMappingCount(), 1u);
   m = map->getMapEntry("stone");
   EXPECT_EQ(m->detailMapName, nullptr);
   EXPECT_EQ(m->environMapName, nullptr);
   EXPECT_FLOAT_EQ(m->color[0], 0.5f);
   EXPECT_FLOAT_EQ(m->secondColor[3], 0.2f);
   EXPECT_EQ(m->sound, 5);

   // A new mapping starts from the initial values; missing colour numbers read as 0.
   EXPECT_EQ(call({"addMaterialMapping", "sand", "color: 0.25 0.75"}), std::string("1"));
   m = map->getMapEntry("sand");
   ASSERT_NE(m, nullptr);
   const F32 partial[4] = {0.25f, 0.75f, 0.0f, 0.0f};
   for (int i = 0; i < 4; i++)
      EXPECT_FLOAT_EQ(m->color[i], partial[i]);
   // With no properties the entry shows the initial values: sound -1 and both alphas 1.
   EXPECT_EQ(call({"addMaterialMapping", "grass"}), std::string("1"));
   m = map->getMapEntry("grass");
   ASSERT_NE(m, nullptr);
   EXPECT_EQ(m->sound, -1);
   EXPECT_FLOAT_EQ(m->color[3], 1.0f);
   EXPECT_FLOAT_EQ(m->secondColor[3], 1.0f);
   EXPECT_EQ(map->getMapEntry("water"), nullptr);

   // No material name at all is refused.
   EXPECT_EQ(call({"addMaterialMapping"}), std::string("0"));
   map->deleteObject();
}
