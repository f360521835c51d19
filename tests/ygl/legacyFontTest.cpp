// Legacy ".gft" fonts: a hand-built file with two sheets loads with its
// glyphs and table; damaged, cut and lying files are refused with an error.
#include "ygl/legacyFont.h"

#include "bitmapFixture.h"

#include <cstring>
#include <memory>

using namespace bitmapTest;

namespace {

// Builds a legacy font file byte by byte, loads it through GOldFont and checks the glyphs, sheets
// and character table, then damages or shortens the same bytes and expects a refusal with a
// message. buildFont assembles the file and records the offsets of its parts, so the damage tests
// can patch one field without parsing. loadBytes takes the bytes through a real file and a
// FileStream, and hands back an owning pointer that is null when the font is refused. Messages
// gather across loads, so loops clear them before each try.
struct OldFontDeleter
{
   void operator()(ResourceInstance* font) const { delete font; }
};
typedef std::unique_ptr<ResourceInstance, OldFontDeleter> InstancePtr;

class LegacyFontTest : public BitmapFixture
{
protected:
   /// A PNG image of a bitmap whose pixel (x, y) of every channel is seed + x + y * width.
   Bytes pngOf(U32 width, U32 height, GBitmap::BitmapFormat format, U8 seed)
   {
      GBitmap bitmap(width, height, false, format);
      U8* bits = bitmap.getBits();
      // Dividing the byte index by the pixel size gives the pixel index, so all channels of a
      // pixel get the same value. With seed 100 the 16 x 2 sheet runs from 100 to 131, so nothing
      // wraps in a U8.
      for (U32 i = 0; i < bitmap.getByteSize(); i++)
         bits[i] = U8(seed + i / bitmap.getBytesPerPixel());
      {
         FileStream out;
         EXPECT_TRUE(out.open(path("sheet.png").c_str(), File::Write));
         EXPECT_TRUE(GBitmap::writePNGDefault(out, bitmap));
         EXPECT_TRUE(out.close());
      }
      return readBytes("sheet.png");
   }

   struct Layout
   {
      Bytes bytes;
      // Offsets into bytes, taken while the file is written, because the length of the first PNG
      // is not known beforehand.
      size_t glyphCountAt, sheetCountAt, secondPngAt, tableAt;
   };

   /// Version 1, metrics 14 and 11, three glyphs ('A', 'B' on sheet 0, 'c' on
   /// sheet 1), an 8 x 4 Alpha sheet and a 16 x 2 RGBA sheet.
   Layout buildFont(U32 version = 1)
   {
      Layout layout;
      ByteWriter w;
      w.u32(version).u32(14).u32(11);
      layout.glyphCountAt = w.bytes.size();
      w.u32(3);
      const U8 values[3][7] = {{0, 0, 5, 9, 1, 8, 6}, {5, 0, 4, 9, 0, 8, 5}, {0, 0, 7, 2, 2, 1, 8}};
      const U16 sheets[3] = {0, 0, 1};
      for (int g = 0; g < 3; g++)
      {
         // A glyph record is nine bytes: a U16 sheet index and seven value bytes. The records
         // start at offset 16, after four U32 fields, so the sheet count lands at 16 + 3 * 9 = 43.
         w.u16(sheets[g]);
         for (U8 v : values[g])
            w.u8(v);
      }
      layout.sheetCountAt = w.bytes.size();
      w.u32(2).raw(pngOf(8, 4, GBitmap::Alpha, 10));
      layout.secondPngAt = w.bytes.size();
      w.raw(pngOf(16, 2, GBitmap::RGBA, 100));
      layout.tableAt = w.bytes.size();
      // The table has one U16 glyph index per character code, and 0xFFFF marks a character without
      // a glyph.
      for (U32 c = 0; c < GOldFont::CharCount; c++)
         w.u16(c == 'A' ? 0 : c == 'B' ? 1 : c == 'c' ? 2 : 0xFFFF);
      layout.bytes = w.bytes;
      return layout;
   }

   InstancePtr loadBytes(const Bytes& bytes)
   {
      writeBytes("font.gft", bytes);
      FileStream stream;
      EXPECT_TRUE(stream.open(path("font.gft").c_str(), File::Read));
      return InstancePtr(GOldFont::loadResource(stream));
   }

   // Stores the value low byte first, so 0x40000000 becomes 00 00 00 40. The four bytes from at on
   // must already exist.
   static void putU32(Bytes& bytes, size_t at, U32 value)
   {
      for (int i = 0; i < 4; i++)
         bytes[at + i] = U8(value >> (8 * i));
   }
};

TEST_F(LegacyFontTest, HandBuiltFontLoads)
{
   const bool ownTextureManager = !TextureManager::isCreated();
   if (ownTextureManager)
      TextureManager::create();
   // Destroys the texture manager at the end of the test, also when an ASSERT returns early, but
   // only if this test created it. It is declared before the font pointers, so they are destroyed
   // first and the fonts release their textures while the manager still exists.
   struct Done
   {
      bool own;
      ~Done()
      {
         if (own)
            TextureManager::destroy();
      }
   } done{ownTextureManager};
   InstancePtr instance = loadBytes(buildFont().bytes);
   ASSERT_NE(instance, nullptr);
   EXPECT_TRUE(messages().empty());
   GOldFont* font = dynamic_cast<GOldFont*>(instance.get());
   ASSERT_NE(font, nullptr);

   EXPECT_EQ(font->mMetrics[0], 14u);
   EXPECT_EQ(font->mMetrics[1], 11u);
   ASSERT_EQ(font->mGlyphs.size(), 3u);

   const GOldFont::Glyph* a = font->getGlyph('A');
   const GOldFont::Glyph* c = font->getGlyph('c');
   ASSERT_NE(a, nullptr);
   ASSERT_NE(c, nullptr);
   EXPECT_EQ(a->sheetIndex, 0);
   // The expected bytes contain zeros, so they are compared by length and not as a string.
   EXPECT_EQ(std::memcmp(a->values, "\x00\x00\x05\x09\x01\x08\x06", 7), 0);
   EXPECT_EQ(font->getGlyph('B'), &font->mGlyphs[1]);
   EXPECT_EQ(c->sheetIndex, 1);
   EXPECT_EQ(std::memcmp(c->values, "\x00\x00\x07\x02\x02\x01\x08", 7), 0);
   // The first and last codes and two neighbours of mapped letters: 'C' and 'a' also show that the
   // lookup does not fold case.
   for (U32 ch : {0u, U32('C'), U32('a'), 255u})
      EXPECT_EQ(font->getGlyph(U8(ch)), nullptr) << ch;

   ASSERT_EQ(font->getSheetCount(), 2u);
   const GBitmap* alpha = font->getSheet(0).bitmap;
   const GBitmap* rgba = font->getSheet(1).bitmap;
   ASSERT_NE(alpha, nullptr);
   ASSERT_NE(rgba, nullptr);
   EXPECT_EQ(alpha->getFormat(), GBitmap::Alpha);
   EXPECT_EQ(alpha->getWidth(), 8u);
   EXPECT_EQ(alpha->getHeight(), 4u);
   EXPECT_EQ(*alpha->getAddress(3, 2), 10 + 3 + 2 * 8);
   EXPECT_EQ(rgba->getFormat(), GBitmap::RGBA);
   EXPECT_EQ(rgba->getWidth(), 16u);
   // Pixel (5, 1) is index 21 in a sheet 16 wide, so each of its channels holds 100 + 21 = 121.
   EXPECT_EQ(rgba->getAddress(5, 1)[2], 100 + 5 + 16);

   // Each sheet is drawn from its own bitmap, unclamped and nearest-filtered.
   for (U32 i = 0; i < 2; i++)
   {
      const TextureObject* texture = font->getSheet(i).texture.getObject();
      ASSERT_NE(texture, nullptr) << i;
      EXPECT_EQ(texture->bitmap, font->getSheet(i).bitmap);
      EXPECT_TRUE(texture->filterNearest);
   }

   // Sheet names come from a counter of their own, one value per sheet, and
   // never collide with the glyph cache's "font_%d" sheets.
   const char* first = font->getSheet(0).name;
   const char* second = font->getSheet(1).name;
   ASSERT_EQ(std::strncmp(first, "oldfont_", 8), 0);
   // The 8 skips the "oldfont_" prefix and leaves the counter. If the first font takes N and N + 1
   // for its two sheets, the next one starts at N + 2.
   EXPECT_EQ(std::atoi(second + 8), std::atoi(first + 8) + 1);
   InstancePtr again = loadBytes(buildFont().bytes);
   ASSERT_NE(again, nullptr);
   EXPECT_EQ(std::atoi(static_cast<GOldFont*>(again.get())->getSheet(0).name + 8), std::atoi(first + 8) + 2);
}

TEST_F(LegacyFontTest, CreatorIsRegisteredForGft)
{
   const bool made = !ResourceManager;
   if (made)
      ResourceManager::create();
   GOldFont::registerResourceType();
   // The file name has its extension in capitals, so this also checks that the lookup ignores
   // case.
   EXPECT_EQ(ResourceManager->getCreateFunction("fonts/old.GFT"), &GOldFont::loadResource);
   if (made)
      ResourceManager::destroy();
}

TEST_F(LegacyFontTest, DamagedFilesAreRefused)
{
   const Layout good = buildFont();
   // Each case changes one spot of the good file. The XOR patches depend on the old byte: glyph 2
   // has sheet 1, and 1 ^ 3 gives sheet 2, the first one that does not exist; the entry for 'A' is
   // 0, and 0 ^ 3 gives glyph 3 of 3.
   const struct
   {
      const char* what;
      size_t at;        // where the change goes
      U32 value;        // written as U32 unless patchByte
      bool patchByte;
      const char* error;
   } cases[] = {
      {"version 2", 0, 2, false, "version 2 is not supported"},
      {"version 0", 0, 0, false, "version 0 is not supported"},
      {"huge glyph count", good.glyphCountAt, 0xFFFFFFFF, false, "glyphs do not fit the file"},
      {"glyph count past the file", good.glyphCountAt, 200, false, "glyphs do not fit the file"},
      {"huge sheet count", good.sheetCountAt, 0x40000000, false, "sheets do not fit the file"},
      {"glyph on a missing sheet", good.glyphCountAt + 4 + 9 * 2, 3, true, "glyph 2 is on sheet 2 of 2"},
      {"damaged second sheet", good.secondPngAt + 45, 0x5A, true, "sheet 1 is not a readable PNG image"},
      {"second sheet not a PNG", good.secondPngAt + 1, 'X', true, "sheet 1 is not a readable PNG image"},
      {"table entry past the glyphs", good.tableAt + 2 * 'A', 3, true, "character 65 maps to glyph 3 of 3"},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      // A fresh copy for each case, so changes do not add up.
      Bytes bytes = good.bytes;
      if (c.patchByte)
         bytes[c.at] ^= U8(c.value);
      else
         putU32(bytes, c.at, c.value);
      messages().clear();
      EXPECT_EQ(loadBytes(bytes), nullptr);
      EXPECT_TRUE(sawMessage(c.error));
   }
}

TEST_F(LegacyFontTest, FileCutAnywhereIsRefused)
{
   const Bytes bytes = buildFont().bytes;
   // Tries each proper prefix, from the empty file to one byte short; the full length is left out
   // because it loads.
   for (size_t length = 0; length < bytes.size(); length++)
   {
      messages().clear();
      EXPECT_EQ(loadBytes(Bytes(bytes.begin(), bytes.begin() + length)), nullptr) << length;
      EXPECT_TRUE(sawMessage("GOldFont::read - ")) << length;
   }
}

TEST_F(LegacyFontTest, RefusedFileLeavesTheFontAsItWas)
{
   const Layout good = buildFont();
   writeBytes("good.gft", good.bytes);
   // The missing byte belongs to the last table entry, so the header, glyphs and both sheets are
   // still whole when the file is refused.
   Bytes cut(good.bytes.begin(), good.bytes.end() - 1);
   writeBytes("cut.gft", cut);

   GOldFont font;
   FileStream stream;
   ASSERT_TRUE(stream.open(path("good.gft").c_str(), File::Read));
   ASSERT_TRUE(GOldFont::read(font, stream));
   const char* sheetName = font.getSheet(1).name;
   const GBitmap* sheet = font.getSheet(1).bitmap;

   ASSERT_TRUE(stream.open(path("cut.gft").c_str(), File::Read));
   EXPECT_FALSE(GOldFont::read(font, stream));
   ASSERT_EQ(font.getSheetCount(), 2u);
   // Comparing the pointers, not the text or pixels, shows that the old sheet is still there and
   // was not replaced by an equal one.
   EXPECT_EQ(font.getSheet(1).name, sheetName);
   EXPECT_EQ(font.getSheet(1).bitmap, sheet);
   EXPECT_EQ(font.mGlyphs.size(), 3u);
   EXPECT_NE(font.getGlyph('c'), nullptr);
}

TEST_F(LegacyFontTest, FontWithoutGlyphsOrSheets)
{
   ByteWriter w;
   // Version, two metrics, glyph count and sheet count. The character table has a fixed size and
   // must follow even when both counts are zero.
   w.u32(1).u32(0).u32(0).u32(0).u32(0);
   for (U32 c = 0; c < GOldFont::CharCount; c++)
      w.u16(0xFFFF);
   InstancePtr instance = loadBytes(w.bytes);
   ASSERT_NE(instance, nullptr);
   GOldFont* font = static_cast<GOldFont*>(instance.get());
   EXPECT_EQ(font->getSheetCount(), 0u);
   EXPECT_EQ(font->mGlyphs.size(), 0u);
   EXPECT_EQ(font->getGlyph('A'), nullptr);
}

}  // namespace
