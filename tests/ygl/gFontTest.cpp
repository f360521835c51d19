// Glyph cache fonts: cache files written and read back byte for byte,
// malformed caches refused, measuring and line breaking over a known face,
// the sheet packer, and rewriting the cache only when glyphs were added.
#include "fontTestFixture.h"

#include "core/unicode.h"

#include <cstring>
#include <zlib.h>

using namespace fontTest;

namespace {

class GFontTest : public FontFixture
{
};

// Reads a little-endian value; the caller makes sure that four bytes remain. The glyph table
// inside the file is big-endian and is decoded separately.
U32 readU32(const Bytes& bytes, size_t offset)
{
   return U32(bytes[offset]) | U32(bytes[offset + 1]) << 8 | U32(bytes[offset + 2]) << 16 |
          U32(bytes[offset + 3]) << 24;
}

// Overwrites four existing bytes and does not grow the array, so offset + 4 must lie within it.
void putU32(Bytes& bytes, size_t offset, U32 value)
{
   for (U32 i = 0; i < 4; i++)
      bytes[offset + i] = U8(value >> (8 * i));
}

/// Offset of the packer state: just after the last sheet's end chunk.
size_t tailOffset(const Bytes& bytes)
{
   static const U8 iend[] = {'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
   // Searching from the end finds the last sheet's marker when the file holds several. The
   // decrement sits in the condition because i is unsigned and must not pass below 0 inside the
   // body. A match returns at least 8, so 0 can stand for "not found".
   for (size_t i = bytes.size() - sizeof(iend); i-- > 0;)
      if (std::memcmp(&bytes[i], iend, sizeof(iend)) == 0)
         return i + sizeof(iend);
   return 0;
}

TEST_F(GFontTest, CacheFileRoundTripIsByteExact)
{
   Resource<GFont> font = makeFont(testFace(), 16);
   ASSERT_TRUE(font);
   // Characters 32 and 126 only: the table covers 32 to 126 with gaps.
   EXPECT_TRUE(font->loadCharInfo(' '));
   EXPECT_TRUE(font->loadCharInfo('~'));
   EXPECT_TRUE(font->loadCharInfo('A'));
   EXPECT_TRUE(font->isDirty());
   ASSERT_TRUE(writeFont(*font, "first.uft"));

   // Read straight from a file, this font has no platform font and cannot rasterise anything new:
   // 'B' lies inside the mapped range but stays at -1.
   GFont copy;
   ASSERT_TRUE(readFont(copy, "first.uft"));
   EXPECT_STREQ(copy.getFontFaceName(), testFace());
   EXPECT_EQ(copy.getSize(), 16u);
   EXPECT_EQ(copy.getHeight(), font->getHeight());
   EXPECT_EQ(copy.getBaseline(), font->getBaseline());
   EXPECT_EQ(copy.getDescent(), font->getDescent());
   EXPECT_EQ(copy.getGlyphCount(), 3u);
   EXPECT_EQ(copy.getGlyphIndex('~'), font->getGlyphIndex('~'));
   EXPECT_EQ(copy.getGlyphIndex('B'), -1);
   EXPECT_FALSE(copy.isDirty());
   EXPECT_EQ(copy.getPlatformFont(), nullptr);
   const CharInfo& a = copy.getCharInfo('A');
   const CharInfo& original = font->getCharInfo('A');
   EXPECT_EQ(a.width, original.width);
   EXPECT_EQ(a.xIncrement, original.xIncrement);
   EXPECT_EQ(a.yOrigin, original.yOrigin);
   // The glyph's pixels came back through the sheet.
   GBitmap* sheet = copy.getTextureHandle(a.bitmapIndex).getBitmap();
   GBitmap* originalSheet = font->getTextureHandle(original.bitmapIndex).getBitmap();
   ASSERT_NE(sheet, nullptr);
   // Sheets hold one byte per pixel, so a row is width bytes long; either font's own offsets
   // locate it.
   for (U32 y = 0; y < a.height; y++)
      EXPECT_EQ(std::memcmp(sheet->getAddress(a.xOffset, a.yOffset + y),
                            originalSheet->getAddress(original.xOffset, original.yOffset + y), a.width),
                0);

   ASSERT_TRUE(writeFont(copy, "second.uft"));
   const Bytes first = readBytes("first.uft");
   EXPECT_EQ(first, readBytes("second.uft"));

   // The table holds entries 32 to 126, big-endian, -1 where there is no glyph.
   const size_t tail = tailOffset(first);
   ASSERT_GT(tail, 0u);
   // After twelve bytes of packer state come the first character, the last character and the
   // compressed size, four bytes apiece, with the compressed table itself at tail + 24.
   EXPECT_EQ(readU32(first, tail + 12), 32u);
   EXPECT_EQ(readU32(first, tail + 16), 126u);
   const U32 packedSize = readU32(first, tail + 20);
   ASSERT_EQ(tail + 24 + packedSize, first.size());
   Bytes entries(95 * 4);
   uLongf size = uLongf(entries.size());
   ASSERT_EQ(uncompress(entries.data(), &size, &first[tail + 24], packedSize), Z_OK);
   ASSERT_EQ(size, 95u * 4);
   // The value is assembled unsigned and converted at the end, so the bytes FF FF FF FF give -1.
   auto entry = [&](U32 i) {
      return S32(U32(entries[i * 4]) << 24 | U32(entries[i * 4 + 1]) << 16 | U32(entries[i * 4 + 2]) << 8 |
                 entries[i * 4 + 3]);
   };
   EXPECT_EQ(entry(0), font->getGlyphIndex(' '));
   EXPECT_EQ(entry('A' - 32), font->getGlyphIndex('A'));
   EXPECT_EQ(entry(94), font->getGlyphIndex('~'));
   EXPECT_EQ(entry(1), -1);
   EXPECT_EQ(entry(93), -1);
}

TEST_F(GFontTest, SheetsReadFromACacheTakeConsecutiveNames)
{
   Resource<GFont> font = makeFont(testFace(), 16);
   ASSERT_TRUE(font);
   font->addSheet();
   ASSERT_EQ(font->getSheetCount(), 2u);
   ASSERT_TRUE(writeFont(*font, "two.uft"));
   GFont copy;
   ASSERT_TRUE(readFont(copy, "two.uft"));
   ASSERT_EQ(copy.getSheetCount(), 2u);
   const char* first = copy.getTextureHandle(0).getObject()->texFileName;
   const char* second = copy.getTextureHandle(1).getObject()->texFileName;
   U32 a = 0, b = 0;
   // Matching starts at the first character, so a "newfont_" name would fail here. Just the
   // difference of the two numbers is checked, so the starting number does not matter.
   ASSERT_EQ(std::sscanf(first, "font_%u", &a), 1) << first;
   ASSERT_EQ(std::sscanf(second, "font_%u", &b), 1) << second;
   EXPECT_EQ(b, a + 1);
   EXPECT_EQ(std::strncmp(font->getTextureHandle(0).getObject()->texFileName, "newfont_", 8), 0);
}

TEST_F(GFontTest, FontWithoutGlyphsStoresNoTable)
{
   Resource<GFont> font = makeFont(testFace(), 12);
   ASSERT_TRUE(font);
   ASSERT_TRUE(writeFont(*font, "empty.uft"));
   const Bytes bytes = readBytes("empty.uft");
   const size_t tail = tailOffset(bytes);
   // Without a table the tail stops after the character range: 12 + 4 + 4 = 20 bytes, with no
   // compressed size. The empty range is stored inverted, first 0x7FFFFFFF and last 0.
   ASSERT_EQ(tail + 20, bytes.size());
   EXPECT_EQ(readU32(bytes, tail + 12), 0x7FFFFFFFu);
   EXPECT_EQ(readU32(bytes, tail + 16), 0u);
   GFont copy;
   ASSERT_TRUE(readFont(copy, "empty.uft"));
   U32 first = 0, last = 0;
   EXPECT_FALSE(copy.getMappedRange(first, last));
   EXPECT_FALSE(copy.isValidChar('A'));
   EXPECT_EQ(copy.getCharInfo('A').xIncrement, 0);
}

TEST_F(GFontTest, MalformedCacheFilesAreRefusedAndTheFontKept)
{
   Resource<GFont> font = makeFont(testFace(), 16);
   ASSERT_TRUE(font);
   populate(*font, "Hi!");
   ASSERT_TRUE(writeFont(*font, "good.uft"));
   const Bytes good = readBytes("good.uft");
   const size_t faceLength = std::strlen(testFace());
   // The layout is version (4 bytes), name length (1), the name, 24 bytes of font fields, the
   // glyph count, 30 bytes per glyph and the sheet count. With a 15-character name the glyph count
   // is at 44, the first glyph at 48 and the sheet count at 48 + 90 = 138.
   const size_t glyphCountAt = 4 + 1 + faceLength + 24;
   const size_t firstGlyphAt = glyphCountAt + 4;
   const size_t sheetCountAt = firstGlyphAt + 3 * 30;
   const size_t tail = tailOffset(good);
   // These two checks confirm the computed offsets; with a wrong one the patches below would
   // damage other fields than the cases name.
   ASSERT_EQ(readU32(good, glyphCountAt), 3u);
   ASSERT_EQ(readU32(good, sheetCountAt), 1u);

   auto patched = [&](size_t at, U32 value) {
      Bytes b = good;
      putU32(b, at, value);
      return b;
   };
   auto cut = [&](size_t size) { return Bytes(good.begin(), good.begin() + std::ptrdiff_t(size)); };
   Bytes badIndex = good;
   badIndex[firstGlyphAt] = 5;   // sheet 5 of 1
   Bytes badZlib = good;
   badZlib[tail + 24] ^= 0xFF;

   // Apart from the empty file, a case damages one place of a good file. An x offset of 250 leaves
   // six columns of a 256-pixel sheet, too few for the glyph, and a cut at 7 keeps the version,
   // the length byte and two letters of the name.
   const struct
   {
      const char* what;
      Bytes bytes;
   } cases[] = {
      {"empty", Bytes()},
      {"version 2", patched(0, 2)},
      {"huge glyph count", patched(glyphCountAt, 0xFFFFFFF0u)},
      {"huge sheet count", patched(sheetCountAt, 0x7FFFFFFFu)},
      {"glyph on a missing sheet", badIndex},
      {"glyph outside its sheet", patched(firstGlyphAt + 2, 250)},
      {"glyph origin out of range", patched(firstGlyphAt + 2 + 16, 0x80000000u)},
      {"line height out of range", patched(4 + 1 + faceLength + 8, 0xFFFFFFFFu)},
      {"current sheet out of range", patched(tail + 8, 7)},
      {"last beyond the table", patched(tail + 16, 0x10000)},
      {"huge compressed size", patched(tail + 20, 0xFFFFFF00u)},
      {"corrupt compressed table", badZlib},
      {"cut inside the table", cut(good.size() - 3)},
      {"cut inside the packer state", cut(tail + 6)},
      {"cut inside a sheet", cut(sheetCountAt + 40)},
      {"cut inside a glyph", cut(firstGlyphAt + 17)},
      {"cut inside the face name", cut(7)},
   };
   // One font serves the whole loop, so a refused read has to leave it as it was; a half-applied
   // one would also upset the cases that follow.
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      writeBytes("bad.uft", c.bytes);
      // Emptied per case, so a message found below comes from this read.
      messages().clear();
      const U32 glyphsBefore = font->getGlyphCount();
      const S32 mapped = font->getGlyphIndex('H');
      EXPECT_FALSE(readFont(*font, "bad.uft"));
      EXPECT_FALSE(messages().empty());
      EXPECT_EQ(font->getGlyphCount(), glyphsBefore);
      EXPECT_EQ(font->getGlyphIndex('H'), mapped);
      EXPECT_EQ(font->getSheetCount(), 1u);
   }

   // A table entry naming a glyph that does not exist.
   {
      // Keeps the good file up to the end of the packer state and puts a new range and table
      // behind it. The table is valid zlib data of the right length for one character, so the
      // refusal has to come from the glyph index, which the message confirms.
      Bytes bytes(good.begin(), good.begin() + std::ptrdiff_t(tail + 12));
      Bytes entries = {0, 0, 0, 9};   // character 'A' maps to glyph 9 of 3
      Bytes packed(64);
      uLongf packedSize = uLongf(packed.size());
      ASSERT_EQ(compress(packed.data(), &packedSize, entries.data(), uLong(entries.size())), Z_OK);
      bytes.resize(bytes.size() + 12);
      putU32(bytes, tail + 12, 'A');
      putU32(bytes, tail + 16, 'A');
      putU32(bytes, tail + 20, U32(packedSize));
      bytes.insert(bytes.end(), packed.begin(), packed.begin() + std::ptrdiff_t(packedSize));
      writeBytes("bad.uft", bytes);
      GFont other;
      EXPECT_FALSE(readFont(other, "bad.uft"));
      EXPECT_TRUE(sawMessage("GFont::read - invalid remap table data!"));
   }

   // Every cut of the file is refused.
   for (size_t size = 0; size < good.size(); size += (size < tail ? 97 : 1))
   {
      // Below the tail the cuts lie 97 bytes apart; past it they move byte by byte, through the
      // small fields and the table.
      writeBytes("bad.uft", cut(size));
      GFont other;
      EXPECT_FALSE(readFont(other, "bad.uft")) << "cut at " << size;
   }
   // The unharmed file still reads.
   GFont other;
   EXPECT_TRUE(readFont(other, "good.uft"));
   EXPECT_EQ(other.getGlyphCount(), 3u);
}

TEST_F(GFontTest, WidthsOfAKnownFace)
{
   Resource<GFont> font = makeFont(testFace(), 16);
   ASSERT_TRUE(font);
   EXPECT_EQ(font->getHeight(), 16u);
   // Expected widths are sums of single advances, so they do not depend on the exact metrics of
   // the installed face.
   auto advance = [&](UTF16 c) { return U32(font->getCharInfo(c).xIncrement); };

   EXPECT_EQ(font->getStrNWidth("abcdef", 3), advance('a') + advance('b') + advance('c'));
   EXPECT_EQ(font->getStrWidth("abcdef"), font->getStrNWidth("abcdef", 6));
   EXPECT_EQ(font->getStrWidth(nullptr), 0u);
   EXPECT_EQ(font->getStrNWidth("", 4), 0u);
   EXPECT_EQ(font->getStrNWidth("abc", 0), 0u);
   // n beyond the text stops at its end.
   EXPECT_EQ(font->getStrNWidth("ab", 50), advance('a') + advance('b'));

   // Three dots: all three advances plus the third dot's overhang.
   const CharInfo& dot = font->getCharInfo('.');
   // Overhang is the part of the last glyph that reaches past its advance: width 9 with advance 7
   // adds 2, width 5 adds nothing. The cast is needed because width is unsigned and xIncrement is
   // signed.
   const U32 overhang = S32(dot.width) > dot.xIncrement ? dot.width - dot.xIncrement : 0;
   EXPECT_EQ(font->getStrNWidthPrecise("...", 3), 3 * advance('.') + overhang);
   // The italic-like overhang of a glyph wider than its advance.
   const UTF16 wide[] = {'f', 'f', 0};
   const CharInfo& f = font->getCharInfo('f');
   const U32 fOverhang = S32(f.width) > f.xIncrement ? f.width - f.xIncrement : 0;
   EXPECT_EQ(font->getStrNWidthPreciseUTF16(wide, 2), 2 * advance('f') + fOverhang);
   // A text shorter than n ends on its NUL: no overhang.
   EXPECT_EQ(font->getStrNWidthPreciseUTF16(wide, 5), 2 * advance('f'));

   // UTF-8 text is measured by characters.
   EXPECT_EQ(font->getStrNWidth("\xC3\xA9x", 1), advance(0xE9));
}

TEST_F(GFontTest, BreakPositions)
{
   Resource<GFont> font = makeFont(testFace(), 16);
   ASSERT_TRUE(font);
   const char* text = "hello world";
   const U32 length = U32(std::strlen(text));
   U32 width = font->getStrNWidth(text, 8);
   // Room for the eighth glyph's own width, not only its advance.
   const CharInfo& o = font->getCharInfo('o');
   if (S32(o.width) > o.xIncrement)
      width += o.width - o.xIncrement;
   // The eight characters that fit are "hello wo". Breaking at white space backs up to just after
   // the space, at 6; without it the line ends at 8.
   EXPECT_EQ(font->getBreakPos(text, length, width, true), 6u);
   EXPECT_EQ(font->getBreakPos(text, length, width, false), 8u);
   EXPECT_EQ(font->getBreakPos(text, length, 100000, true), length);
   EXPECT_EQ(font->getBreakPos(text, 5, 100000, true), 5u);
   // No room gives 0, so a caller that loops over lines must handle a break position that makes no
   // progress.
   EXPECT_EQ(font->getBreakPos(text, length, 0, true), 0u);
   // A tab counts as a space.
   EXPECT_EQ(font->getBreakPos("hello\tworld", length, width, true), 6u);
}

TEST_F(GFontTest, PackerFillsRowsThenStartsASheet)
{
   Resource<GFont> font = makeFont(testFace(), 16);
   ASSERT_TRUE(font);
   ASSERT_EQ(font->getHeight(), 16u);
   std::vector<U8> pixels(300 * 300, 0x80);

   // addBitmap writes the sheet index and offsets into the glyph it is given, and a copy goes back
   // for checking. The pixels stay owned by the vector, which has to hold at least w * h bytes.
   auto place = [&](U32 w, U32 h) {
      CharInfo glyph;
      glyph.width = w;
      glyph.height = h;
      glyph.bitmapData = pixels.data();
      font->addBitmap(glyph);
      return glyph;
   };
   // Two 100-pixel glyphs per row; rows 16 high.
   for (U32 row = 0; row < 15; row++)
      for (U32 k = 0; k < 2; k++)
      {
         // A third 100-pixel glyph would need 300 of the 256 columns, so a row has two places, at
         // x 0 and 100.
         const CharInfo g = place(100, 16);
         ASSERT_EQ(g.bitmapIndex, 0);
         ASSERT_EQ(g.xOffset, k * 100);
         ASSERT_EQ(g.yOffset, row * 16);
      }
   // The row position moves when a glyph no longer fits, not when a row fills up, so it still
   // names the last row: 14 * 16 = 224.
   EXPECT_EQ(font->getPackerY(), 224u);
   // A row at 240 would end at 256: the next glyph opens a second sheet.
   const CharInfo g = place(100, 16);
   EXPECT_EQ(g.bitmapIndex, 1);
   EXPECT_EQ(g.xOffset, 0u);
   EXPECT_EQ(g.yOffset, 0u);
   EXPECT_EQ(font->getSheetCount(), 2u);
}

TEST_F(GFontTest, TallAndHugeGlyphsStayInsideTheirSheet)
{
   Resource<GFont> font = makeFont(testFace(), 16);
   ASSERT_TRUE(font);
   std::vector<U8> pixels(300 * 300, 0xFF);
   auto place = [&](U32 w, U32 h) {
      CharInfo glyph;
      glyph.width = w;
      glyph.height = h;
      glyph.bitmapData = pixels.data();
      font->addBitmap(glyph);
      return glyph;
   };
   // Fill down to the last row, then a glyph twice the row height.
   for (U32 row = 0; row < 15; row++)
      place(200, 16);
   // There is room across, 200 + 30 = 230, but 224 + 40 = 264 passes the bottom of the 256-pixel
   // sheet. The packer must therefore test the glyph's own height, not the row height of 16.
   const CharInfo tall = place(30, 40);
   EXPECT_LE(tall.yOffset + tall.height, 256u);
   EXPECT_EQ(tall.height, 40u);
   // The row after a tall glyph starts below it.
   place(200, 16);
   // Two 200-pixel glyphs cannot share a row, so this one starts a new row. Stepping down by the
   // font height of 16 would run into the 40-pixel glyph, hence the check against its bottom edge.
   const CharInfo next = place(200, 16);
   if (next.bitmapIndex == tall.bitmapIndex)
   {
      EXPECT_GE(next.yOffset, tall.yOffset + tall.height);
   }

   // Larger than a sheet: clipped to it, on a sheet of its own.
   const CharInfo huge = place(300, 300);
   EXPECT_EQ(huge.xOffset, 0u);
   EXPECT_EQ(huge.yOffset, 0u);
   // The clipped size is written back into the glyph, so its record agrees with what the sheet
   // holds.
   EXPECT_EQ(huge.width, 256u);
   EXPECT_EQ(huge.height, 256u);
   const CharInfo after = place(10, 10);
   EXPECT_NE(after.bitmapIndex, huge.bitmapIndex);

   // Large real glyphs from the platform font.
   Resource<GFont> big = makeFont(testFace(), 300);
   ASSERT_TRUE(big);
   const CharInfo& w = big->getCharInfo('W');
   // NoSheet marks a glyph that has no place in a sheet, so there are no bounds to check for it.
   if (w.bitmapIndex != CharInfo::NoSheet)
   {
      EXPECT_LE(w.xOffset + w.width, 256u);
      EXPECT_LE(w.yOffset + w.height, 256u);
   }
}

TEST_F(GFontTest, CacheIsRewrittenOnlyWhenGlyphsWereAdded)
{
   const std::string path = cachePath(testFace(), 14);
   {
      Resource<GFont> font = makeFont(testFace(), 14);
      ASSERT_TRUE(font);
      EXPECT_STREQ(font->getCacheFileName(), path.c_str());
      populate(*font, "abc");
   }
   // By the end of the purge the unreferenced font has been written to its cache file. The block
   // above has to close first, or its handle would keep the font in use.
   ResourceManager->purge();
   ASSERT_TRUE(fs::exists(dir / path));
   const Bytes written = readBytes(path);

   {
      Resource<GFont> font = makeFont(testFace(), 14);
      ASSERT_TRUE(font);
      EXPECT_EQ(font->getGlyphCount(), 3u);
      // Unlike a font read directly from a file, one made by GFont::create has a platform font as
      // well, so it can still add missing glyphs.
      EXPECT_NE(font->getPlatformFont(), nullptr);
      EXPECT_FALSE(font->isDirty());
      font->getStrWidth("cab");
      EXPECT_FALSE(font->isDirty());
      // With the file gone, a rewrite would create it again, so its absence after the purge shows
      // that nothing was written.
      fs::remove(dir / path);
   }
   ResourceManager->purge();
   EXPECT_FALSE(fs::exists(dir / path));

   // Puts the three-glyph cache back, so the next font starts from it and adding 'd' makes four.
   writeBytes(path, written);
   {
      Resource<GFont> font = makeFont(testFace(), 14);
      ASSERT_TRUE(font);
      font->getStrWidth("d");
      EXPECT_TRUE(font->isDirty());
   }
   ResourceManager->purge();
   GFont reread;
   ASSERT_TRUE(readFont(reread, path));
   EXPECT_EQ(reread.getGlyphCount(), 4u);
}

TEST_F(GFontTest, MissingFacesRunTheFallbackChain)
{
   // Lucida Console and Monaco are not installed; Courier stands in as a
   // monospaced face.
   PlatformFont* mono = GFont::createPlatformFont("lucida console", 16, 0);
   ASSERT_NE(mono, nullptr);
   size_t failures = 0;
   for (const std::string& line : messages())
      failures += line == "Loading platform font failed, trying font fallbacks...";
   EXPECT_EQ(failures, 2u);
   auto advance = [&](UTF16 c) {
      // The test frees the pixel buffer that comes with the glyph, as it needs just the advance;
      // clearing the pointer keeps the record from referring to freed memory.
      CharInfo& glyph = mono->getCharInfo(c);
      memoryFree(glyph.bitmapData);
      glyph.bitmapData = nullptr;
      return glyph.xIncrement;
   };
   EXPECT_EQ(advance('i'), advance('W'));
   delete mono;
   messages().clear();

   PlatformFont* font = GFont::createPlatformFont("NoSuchFaceXYZ", 16, 0);
   EXPECT_TRUE(sawMessage("Loading platform font failed, trying font fallbacks..."));
   // The installed faces decide the outcome: either a substitute loads or the final message has to
   // appear.
   if (font)
      delete font;
   else
      EXPECT_TRUE(sawMessage("Font fallback utterly failed."));

   messages().clear();
   font = GFont::createPlatformFont(testFace(), 16, 0);
   ASSERT_NE(font, nullptr);
   EXPECT_TRUE(messages().empty());
   delete font;
}

TEST_F(GFontTest, CorruptCacheIsBuiltAnewFromThePlatformFont)
{
   // Version 3, then a name length of 200 with no name behind it. The file has to exist before
   // makeFont looks in the cache, so that the refused read is followed by a fresh start with no
   // glyphs.
   writeBytes(cachePath(testFace(), 16), Bytes{3, 0, 0, 0, 200});
   Resource<GFont> font = makeFont(testFace(), 16);
   ASSERT_TRUE(font);
   EXPECT_NE(font->getPlatformFont(), nullptr);
   EXPECT_EQ(font->getGlyphCount(), 0u);
   EXPECT_FALSE(messages().empty());
}

}  // namespace
