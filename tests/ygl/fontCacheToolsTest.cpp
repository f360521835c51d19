// Font cache tools: the script functions' effects and console lines, and
// glyph strips exported and imported again.
#include "fontTestFixture.h"

#include "console/consoleExecute.h"

#include <cstring>

using namespace fontTest;

namespace {

// Runs the font cache script functions through Con::executef and compares the console lines they
// print with what they did to fonts in memory and to files on disk. The functions find fonts
// through the resource manager, so a test first makes a font or places a file in the cache, then
// runs a command, and clears messages() before the next command whose lines it checks. Where the
// disk matters, the file is read into a separate GFont, or the manager is purged first, so that
// the font in memory cannot hide a bad file. Strip tests add glyphs of one flat value each, which
// lets single pixels show where a glyph landed.
class FontCacheTools : public FontFixture
{
protected:
   /// Console lines printed since the last clear, in order.
   static std::vector<std::string> lines() { return messages(); }

   /// Appends a glyph of w x h pixels, all of value, whose top is rise pixels
   /// above the baseline; answers its index.
   static U32 addGlyph(GFont& font, U32 w, U32 h, S32 rise, U8 value)
   {
      std::vector<U8> pixels(w * h, value);
      CharInfo glyph;
      glyph.width = w;
      glyph.height = h;
      glyph.yOrigin = rise;
      // The advance is one more than the width; the import test below relies on this.
      glyph.xIncrement = S32(w) + 1;
      glyph.bitmapData = pixels.data();
      font.addBitmap(glyph);
      // The pixels belong to the local vector, so the pointer is cleared after addBitmap has used
      // it and before the glyph is stored in the font. The glyph goes only into the list, so tests
      // reach it by index and not by character.
      glyph.bitmapData = nullptr;
      font.getGlyphs().push_back(glyph);
      return font.getGlyphCount() - 1;
   }

   Resource<GBitmap> loadPng(const char* name)
   {
      return Resource<GBitmap>(ResourceManager->load(name));
   }
};

TEST_F(FontCacheTools, RangesPopulateUpToTheirEnd)
{
   // The first argument of executef counts the function name too. The range end is exclusive: 65
   // to 91 loads A to Z, 26 glyphs, and leaves out 91, the '['.
   Con::executef(5, "populateFontCacheRange", testFace(), "16", "65", "91");
   Resource<GFont> font = makeFont(testFace(), 16);
   ASSERT_TRUE(font);
   EXPECT_EQ(font->getGlyphCount(), 26u);
   EXPECT_NE(font->getGlyphIndex('A'), -1);
   EXPECT_NE(font->getGlyphIndex('Z'), -1);
   EXPECT_EQ(font->getGlyphIndex('['), -1);
   EXPECT_EQ(font->getGlyphIndex('@'), -1);

   messages().clear();
   Con::executef(5, "populateFontCacheRange", testFace(), "16", "91", "65");
   EXPECT_TRUE(sawMessage("populateFontCacheRange - range start is after end!"));
   // A reversed range is refused as a whole, so the count stays at 26.
   EXPECT_EQ(font->getGlyphCount(), 26u);

   // Code 0 is never valid: the warning names it.
   messages().clear();
   Con::executef(5, "populateFontCacheRange", testFace(), "16", "0", "2");
   EXPECT_TRUE(sawMessage("populateFontCacheRange - skipping invalid char 0x0"));

   Con::executef(4, "populateFontCacheString", testFace(), "16", "abc");
   // The range 0 to 2 also tried code 1, and whether the face has a glyph for it depends on the
   // system. The total is 26 + 3 for abc, plus one if code 1 was loaded.
   EXPECT_EQ(font->getGlyphCount(), 29u + (font->getGlyphIndex(1) != -1 ? 1u : 0u));
   EXPECT_NE(font->getGlyphIndex('c'), -1);
}

TEST_F(FontCacheTools, EmptyCacheReportsNoFonts)
{
   // No font has been made yet, so the header is the only line, with 65 and 91 printed in hex.
   Con::executef(3, "populateAllFontCacheRange", "65", "91");
   ASSERT_EQ(lines().size(), 1u);
   EXPECT_EQ(lines()[0], "Populating font cache with range 0x41 to 0x5b (0 fonts found)");

   messages().clear();
   Con::executef(3, "populateAllFontCacheRange", "91", "65");
   ASSERT_EQ(lines().size(), 1u);
   EXPECT_EQ(lines()[0], "populateAllFontCacheRange - range start is after end!");
}

TEST_F(FontCacheTools, ReportWriteAndDuplicate)
{
   Resource<GFont> font = makeFont(testFace(), 16);
   ASSERT_TRUE(font);
   // Three bytes cannot be a font, but the name looks like a cache file, so it is counted among
   // the fonts found and then fails to load.
   writeBytes("cache/Broken 9 (ansi).uft", Bytes{1, 2, 3});
   ASSERT_NE(ResourceManager->find("cache/Broken 9 (ansi).uft"), nullptr);
   Con::executef(2, "populateAllFontCacheString", "AB");
   EXPECT_EQ(font->getGlyphCount(), 2u);
   EXPECT_TRUE(sawMessage("Populating font cache with string 'AB' (2 fonts found)"));
   EXPECT_TRUE(sawMessage(" o Couldn't load font : cache/Broken 9 (ansi).uft"));

   messages().clear();
   Con::executef(1, "dumpFontCacheStatus");
   const std::string path = cachePath(testFace(), 16);
   const std::vector<std::string> expected = {
      std::string(74, '-'),
      "   Font Cache Usage Report (2 fonts found)",
      "   'Liberation Sans' 16pt",
      "      - 1 texture sheets, 2 mapped characters.",
      "      - Codepoints range from 0x41 to 0x42.",
      "      - Platform font is present.",
   };
   for (const std::string& line : expected)
      EXPECT_TRUE(sawMessage(line)) << line;
   EXPECT_TRUE(sawMessage(" o Couldn't load font : cache/Broken 9 (ansi).uft"));

   messages().clear();
   Con::executef(1, "writeFontCache");
   EXPECT_TRUE(sawMessage("   Writing font cache to disk (2 fonts found)"));
   EXPECT_TRUE(sawMessage("      o Writing '" + path + "' to disk..."));
   // For the same broken file, writing says it couldn't find the font, where populating and
   // reporting say couldn't load.
   EXPECT_TRUE(sawMessage(" o Couldn't find font : cache/Broken 9 (ansi).uft"));
   GFont written;
   ASSERT_TRUE(readFont(written, path));
   EXPECT_EQ(written.getGlyphCount(), 2u);

   messages().clear();
   Con::executef(4, "duplicateCachedFont", testFace(), "16", "Copy Face");
   const std::string copyPath = cachePath("Copy Face", 16);
   EXPECT_TRUE(sawMessage("      o Writing duplicate font '" + copyPath + "' to disk..."));
   GFont copy;
   ASSERT_TRUE(readFont(copy, copyPath));
   // Only the file name takes the new face; the copy still carries the face name of its source.
   EXPECT_STREQ(copy.getFontFaceName(), testFace());
   EXPECT_EQ(copy.getGlyphCount(), 2u);

   // A font with no platform font behind it cannot grow.
   ResourceManager->purge();
   Resource<GFont> loaded = makeFont("Copy Face", 16);
   ASSERT_TRUE(loaded);
   // Some systems answer an unknown face with a substitute. This probe finds out, and the checks
   // below run only where none is supplied.
   PlatformFont* fallback = GFont::createPlatformFont("NoSuchFaceXYZ", 16, 0);
   delete fallback;
   if (!fallback)
   {
      EXPECT_EQ(loaded->getPlatformFont(), nullptr);
      messages().clear();
      Con::executef(4, "duplicateCachedFont", "NoSuchFaceXYZ", "16", "Other");
      // The message names the path of the wanted copy, not the font that was missing.
      EXPECT_TRUE(sawMessage(" o Couldn't find font : " + cachePath("Other", 16)));
   }
}

TEST_F(FontCacheTools, FontsFoundByPathKeepWhatTheyGain)
{
   const std::string path = cachePath(testFace(), 20);
   {
      Resource<GFont> font = makeFont(testFace(), 20);
      ASSERT_TRUE(font);
      populate(*font, "a");
   }
   ResourceManager->purge();
   ASSERT_TRUE(fs::exists(dir / path));

   // The font is now known only by its file, so this has to load it before adding to it. Nothing
   // calls writeFontCache, yet after the purge the file must hold a, b and c.
   Con::executef(2, "populateAllFontCacheString", "bc");
   EXPECT_TRUE(sawMessage("(1 fonts found)"));
   ResourceManager->purge();
   GFont reread;
   ASSERT_TRUE(readFont(reread, path));
   EXPECT_EQ(reread.getGlyphCount(), 3u);
}

TEST_F(FontCacheTools, StripGeometryAndReimport)
{
   Resource<GFont> font = makeFont(testFace(), 16);
   ASSERT_TRUE(font);
   const S32 baseline = S32(font->getBaseline());
   const U32 p = 1, k = 2;
   addGlyph(*font, 5, 4, 10, 0x40);
   addGlyph(*font, 7, 6, 12, 0x80);
   addGlyph(*font, 6, 5, 3, 0xC0);

   GFont::exportStrip(font, "strips/strip.png", p, k);
   {
      Resource<GBitmap> strip = loadPng("strips/strip.png");
      ASSERT_TRUE(strip);
      // Each cell is the glyph width plus padding on both sides plus the kerning: 5 + 2 + 2 = 9,
      // and likewise 11 and 10.
      EXPECT_EQ(strip->getWidth(), 9u + 11u + 10u);
      // Bottom: the third glyph (baseline - 3 + 5); top: the line top.
      EXPECT_EQ(strip->getHeight(), U32(baseline - 3 + 5 + 2));
      // A glyph starts p + k = 3 pixels into its cell, and its top row is the baseline less its
      // rise, moved down by the padding. Column 2 is still blank; the next cells start at 9 and
      // 20.
      EXPECT_EQ(*strip->getAddress(3, baseline + 1 - 10), 0x40);
      EXPECT_EQ(*strip->getAddress(3 + 4, baseline + 1 - 10 + 3), 0x40);
      EXPECT_EQ(*strip->getAddress(2, baseline + 1 - 10), 0);
      EXPECT_EQ(*strip->getAddress(3 + 9, baseline + 1 - 12), 0x80);
      EXPECT_EQ(*strip->getAddress(3 + 9 + 11, baseline + 1 - 3), 0xC0);
   }

   GFont::importStrip("strips/strip.png", font, p, k);
   ASSERT_EQ(font->getGlyphCount(), 3u);
   const CharInfo& a = font->getGlyph(0);
   const CharInfo& b = font->getGlyph(1);
   const CharInfo& c = font->getGlyph(2);
   EXPECT_EQ(a.width, 9u);
   EXPECT_EQ(a.height, 6u);
   // The old advance of 6 grows by the kerning of 2 only, while the width takes in the padding as
   // well.
   EXPECT_EQ(a.xIncrement, 5 + 1 + 2);
   EXPECT_EQ(b.width, 11u);
   EXPECT_EQ(b.height, 8u);
   // Tallest first: b, then c, then a along one shelf.
   EXPECT_EQ(b.xOffset, 0u);
   EXPECT_EQ(c.xOffset, 11u);
   EXPECT_EQ(a.xOffset, 21u);
   EXPECT_EQ(font->getSheetCount(), 1u);
   GBitmap* sheet = font->getTextureHandle(0).getBitmap();
   ASSERT_NE(sheet, nullptr);
   // Import trims each cell to the glyph's own rows plus padding, so the pixels now start at row p
   // instead of at a height set by the baseline.
   EXPECT_EQ(*sheet->getAddress(b.xOffset + p + k, b.yOffset + p), 0x80);
   EXPECT_EQ(*sheet->getAddress(a.xOffset + p + k, a.yOffset + p), 0x40);
   EXPECT_EQ(*sheet->getAddress(c.xOffset + p + k + 5, c.yOffset + p + 4), 0xC0);
   EXPECT_EQ(*sheet->getAddress(a.xOffset, a.yOffset), 0);

   // New glyphs go after the imported ones.
   ASSERT_TRUE(font->loadCharInfo('W'));
   const CharInfo& w = font->getCharInfo('W');
   // The imported cells fill 11 + 10 + 9 = 30 columns and at most 8 rows, so W has to be on
   // another sheet, to their right or below them.
   EXPECT_TRUE(w.bitmapIndex != 0 || w.xOffset >= 30u || w.yOffset >= 8u);
   EXPECT_EQ(*sheet->getAddress(b.xOffset + p + k, b.yOffset + p), 0x80);
}

TEST_F(FontCacheTools, GlyphsRisingAboveTheLineStayInTheStrip)
{
   Resource<GFont> font = makeFont(testFace(), 16);
   ASSERT_TRUE(font);
   const S32 baseline = S32(font->getBaseline());
   const U32 index = addGlyph(*font, 4, 6, baseline + 5, 0x99);   // top 5 above the line
   GFont::exportStrip(font, "strips/rise.png", 1, 0);
   {
      Resource<GBitmap> strip = loadPng("strips/rise.png");
      ASSERT_TRUE(strip);
      // The glyph's bottom is at -5 + 6 = 1 below the line top. The strip grows by the 5 rows
      // above the line and by padding on both sides, giving 8.
      EXPECT_EQ(strip->getHeight(), U32(1 + 2 + 5));
      EXPECT_EQ(*strip->getAddress(1, 1), 0x99);
      EXPECT_EQ(*strip->getAddress(4, 6), 0x99);
   }
   GFont::importStrip("strips/rise.png", font, 1, 0);
   const CharInfo& glyph = font->getGlyph(index);
   EXPECT_EQ(glyph.height, 8u);
   EXPECT_EQ(*font->getTextureHandle(glyph.bitmapIndex).getBitmap()->getAddress(glyph.xOffset + 1, glyph.yOffset + 1),
             0x99);
}

TEST_F(FontCacheTools, FailedImportAndExportLeaveTheFontUsable)
{
   Resource<GFont> font = makeFont(testFace(), 16);
   ASSERT_TRUE(font);
   populate(*font, "Hello");
   // Taken before the failing import: sheets, current sheet and packer position must all be
   // unchanged after it, or the next glyph would be packed in the wrong place.
   const U32 sheets = font->getSheetCount();
   const S32 sheet = font->getCurrentSheet();
   const U32 x = font->getPackerX();
   const U32 width = font->getStrWidth("Hello");

   Con::executef(6, "importCachedFont", testFace(), "16", "missing.png", "1", "1");
   EXPECT_TRUE(sawMessage("GFont::importStrip - could not load file 'missing.png'!"));
   EXPECT_EQ(font->getSheetCount(), sheets);
   EXPECT_EQ(font->getCurrentSheet(), sheet);
   EXPECT_EQ(font->getPackerX(), x);
   EXPECT_EQ(font->getStrWidth("Hello"), width);
   ASSERT_TRUE(font->loadCharInfo('Q'));
   // Loading a new glyph shows that the packer still points at a sheet that exists.
   EXPECT_LT(font->getCharInfo('Q').bitmapIndex, font->getSheetCount());

   messages().clear();
   Con::executef(6, "exportCachedFont", testFace(), "16", "/outside/strip.png", "0", "0");
   EXPECT_TRUE(sawMessage("GFont::exportStrip - failed to open '/outside/strip.png' for writing."));

   Con::executef(6, "exportCachedFont", testFace(), "16", "strips/hello.png", "0", "0");
   EXPECT_TRUE(fs::exists(dir / "strips/hello.png"));
}

// An 8-bit palettised BMP of w x h pixels, all of index value, grey palette.
Bytes palettisedBmp(U32 w, U32 h, U8 value)
{
   // BMP rows are padded to a multiple of 4 bytes, so a width of 5 would take 8. Pixel data starts
   // after the two headers and a palette of 256 four-byte entries, at 1078.
   const U32 stride = (w + 3) & ~3u;
   const U32 offset = 14 + 40 + 256 * 4;
   Bytes b;
   // BMP fields are little-endian: the low byte goes first, and u32 sends its low half first.
   auto u16 = [&b](U32 v) { b.push_back(U8(v)); b.push_back(U8(v >> 8)); };
   auto u32 = [&](U32 v) { u16(v & 0xFFFF); u16(v >> 16); };
   b.push_back('B');
   b.push_back('M');
   u32(offset + stride * h);
   u32(0);
   u32(offset);
   u32(40);
   u32(w);
   u32(h);
   u16(1);
   u16(8);
   u32(0);
   u32(stride * h);
   u32(2835);
   u32(2835);
   u32(256);
   u32(0);
   for (U32 i = 0; i < 256; i++)
   {
      for (int c = 0; c < 3; c++)
         b.push_back(U8(i));
      b.push_back(0);
   }
   for (U32 y = 0; y < h; y++)
      for (U32 x = 0; x < stride; x++)
         b.push_back(x < w ? value : 0);
   return b;
}

// A cache whose sheets the PNG writer refuses (after importing a palettised
// strip) is not written: the file on disk keeps its old bytes, and no
// temporary file is left beside it.
TEST_F(FontCacheTools, FailedCacheWriteKeepsTheOldFile)
{
   Resource<GFont> font = makeFont(testFace(), 16);
   ASSERT_TRUE(font);
   populate(*font, "Hello");
   Con::executef(1, "writeFontCache");
   const std::string path = cachePath(testFace(), 16);
   // Snapshot of a good file, so that the failed write can be compared byte for byte.
   const Bytes before = readBytes(path);
   ASSERT_FALSE(before.empty());

   writeBytes("strips/pal.bmp", palettisedBmp(64, 32, 7));
   GFont::importStrip("strips/pal.bmp", font, 0, 0);
   ASSERT_GT(font->getSheetCount(), 0u);
   // The rest of the test depends on this: the import must have replaced the sheets with
   // palettised ones, or the write would succeed.
   ASSERT_EQ(font->getTextureHandle(0).getBitmap()->getFormat(), GBitmap::Palettized);

   messages().clear();
   Con::executef(1, "writeFontCache");
   EXPECT_TRUE(sawMessage("      o Could not write '" + path + "'!"));
   EXPECT_EQ(readBytes(path), before);
   Con::executef(4, "duplicateCachedFont", testFace(), "16", "Copy Face");
   // A duplicate meets the same refusal, and since there was no earlier file, none may appear.
   EXPECT_FALSE(fs::exists(dir / cachePath("Copy Face", 16)));
   // Walks the whole test directory, because a leftover temporary file would have a name starting
   // with a dot.
   for (const auto& entry : fs::recursive_directory_iterator(dir))
      EXPECT_NE(entry.path().filename().string()[0], '.') << entry.path();
}

}  // namespace
