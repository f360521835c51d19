// The platform font over the installed Liberation and DejaVu fonts: face
// resolution, cell-height metrics, glyph images checked against FreeType's
// own rendering, and family enumeration.
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "platform/stringTable.h"
#include "host/hostFont.h"
#include "ygl/platformFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <strings.h>

namespace {

// Checks platform fonts made by createPlatformFont against installed faces: which family a name
// resolves to, the metrics a cell height gives, the glyph images, and the list of families.
// FontPtr owns a font, and asWinFont reaches the members that PlatformFont does not offer. A font
// hands out glyphs through one shared record whose image the caller must free, so tests wrap each
// result in Glyph before asking for the next. Images are compared byte for byte with
// renderWithFreeType, which draws the same character at the same em size.
struct FontDeleter
{
   void operator()(PlatformFont* font) const { delete font; }
};
typedef std::unique_ptr<PlatformFont, FontDeleter> FontPtr;

// The cast is unchecked: it relies on createPlatformFont making a WinFont here, and callers test
// the pointer for null first.
WinFont* asWinFont(const FontPtr& font)
{
   return static_cast<WinFont*>(font.get());
}

/// Takes the glyph's bitmap out of the shared record.
struct Glyph
{
   CharInfo info;
   // The record is copied before its pointer is cleared, so this object becomes the one owner of
   // the image and the next getCharInfo call cannot disturb it.
   explicit Glyph(CharInfo& shared) : info(shared) { shared.bitmapData = nullptr; }
   ~Glyph() { memoryFree(info.bitmapData); }
   // Copying is ruled out because two copies would free the same image.
   Glyph(const Glyph&) = delete;
   Glyph& operator=(const Glyph&) = delete;
   // Rows are packed one byte per pixel without padding: in a glyph 10 wide, (2, 1) is byte 12. x
   // and y must lie inside the image, and the image must not be null.
   U8 at(U32 x, U32 y) const { return info.bitmapData[y * info.width + x]; }
};

class PlatformFontTest : public testing::Test
{
protected:
   // Runs once for the suite. The string table may already exist from another suite, so it is
   // created only when missing, before the console starts. Registering the command records makes
   // enumerateFonts callable from the last test.
   static void SetUpTestSuite()
   {
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      Con::registerCommandRecords();
   }
};

TEST_F(PlatformFontTest, FacesResolveToTheirFamilyOrMetricAlias)
{
   const struct
   {
      const char* face;
      const char* family;   // null: missing
   } cases[] = {
      {"Arial", "Liberation Sans"},
      {"arial", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"},
      {"Courier New", "Liberation Mono"},
      {"Liberation Sans", "Liberation Sans"},
      {"DejaVu Sans", "DejaVu Sans"},
      {"dejavu sans mono", "DejaVu Sans Mono"},
      {"NoSuchFaceXYZ", nullptr},
      {"Monaco", nullptr},
      // Pattern syntax in a name is part of the name, never an instruction.
      {"Arial:weight=200", nullptr},
      {"Arial-12", nullptr},
   };
   for (const auto& c : cases)
   {
      FontPtr font(createPlatformFont(c.face, 16, 0));
      if (!c.family)
      {
         EXPECT_EQ(font, nullptr) << c.face;
         // The availability query has to agree with font creation, for refused names as well as
         // for accepted ones.
         EXPECT_FALSE(Host::isFontFamilyAvailable(c.face)) << c.face;
         continue;
      }
      ASSERT_NE(font, nullptr) << c.face;
      EXPECT_TRUE(Host::isFontFamilyAvailable(c.face)) << c.face;
      // Compares the family of the face that was really opened, so "Arial" passes by giving
      // Liberation Sans. Case is ignored.
      EXPECT_STRCASEEQ(asWinFont(font)->getFace()->getFamilyName().c_str(), c.family) << c.face;
   }
   // fontconfig answers some font even for a made-up name; that match does not count.
   EXPECT_FALSE(Host::matchFontFamily("NoSuchFaceXYZ").empty());
}

TEST_F(PlatformFontTest, BadArgumentsCreateNothing)
{
   EXPECT_EQ(createPlatformFont(nullptr, 16, 0), nullptr);
   EXPECT_EQ(createPlatformFont("", 16, 0), nullptr);
   EXPECT_EQ(createPlatformFont("Arial", 0, 0), nullptr);
   // Zero and 100000 lie outside the accepted sizes; 4096 is still accepted in a later test.
   EXPECT_EQ(createPlatformFont("Arial", 100000, 0), nullptr);
}

// The requested size covers ascent plus descent, 1854 + 434 = 2288 units, so the em is smaller
// than the size. For 16 the em is 16 * 2048 / 2288 = 14.32 pixels and the baseline 16 * 1854 /
// 2288 = 12.97, rounded to 13. The internal leading is the size less the rounded em, 16 - 14 = 2.
TEST_F(PlatformFontTest, SizeIsTheCellHeight)
{
   // Liberation Sans: 2048 units per em, Windows ascent 1854 and descent 434.
   const struct
   {
      U32 size;
      U32 baseline;
      F64 em;
   } cases[] = {
      {8, 6, 7.16}, {12, 10, 10.74}, {16, 13, 14.32}, {24, 19, 21.48}, {32, 26, 28.64}, {72, 58, 64.45},
   };
   for (const auto& c : cases)
   {
      FontPtr font(createPlatformFont("Arial", c.size, 0));
      ASSERT_NE(font, nullptr);
      EXPECT_EQ(font->getFontHeight(), c.size);
      EXPECT_EQ(font->getFontBaseline(), c.baseline) << c.size;
      const TextMetrics& tm = asWinFont(font)->getTextMetrics();
      EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
      EXPECT_NEAR(asWinFont(font)->getFace()->getEmPixels(), c.em, 0.01) << c.size;
      EXPECT_EQ(tm.tmInternalLeading, S32(c.size) - S32(std::lround(c.em))) << c.size;
   }
}

TEST_F(PlatformFontTest, CharsetCodes)
{
   // The code is an index that is translated to a charset value, and different codes may share
   // one, as 3 and 4 do. Codes beyond the known ones, up to 0xFFFFFFFF, give 0.
   const struct
   {
      U32 code;
      U8 value;
   } cases[] = {{0, 0}, {1, 2}, {2, 128}, {3, 129}, {4, 129}, {7, 255}, {16, 204}, {17, 77}, {18, 186}, {19, 0},
                {25, 0}, {0xFFFFFFFF, 0}};
   for (const auto& c : cases)
      EXPECT_EQ(WinFont::getCharsetValue(c.code), c.value) << c.code;

   // An unknown charset code does not stop the font from being made; its metrics report charset 0.
   FontPtr font(createPlatformFont("Arial", 16, 25));
   ASSERT_NE(font, nullptr);
   EXPECT_EQ(asWinFont(font)->getTextMetrics().tmCharSet, 0);
   FontPtr greek(createPlatformFont("Arial", 16, 11));
   ASSERT_NE(greek, nullptr);
   EXPECT_EQ(asWinFont(greek)->getTextMetrics().tmCharSet, 161);
}

TEST_F(PlatformFontTest, GreyLevelsScaleToCoverage)
{
   // Each level from 0 to 64 is multiplied by 4 and capped at 255: 63 becomes 252, while 64 would
   // be 256, which does not fit a byte.
   const U8 in[] = {0, 1, 16, 32, 63, 64};
   const U8 out[] = {0, 4, 64, 128, 252, 255};
   U8 bytes[sizeof(in)];
   std::memcpy(bytes, in, sizeof(in));
   WinFont::scaleCoverage(bytes, sizeof(bytes));
   for (size_t i = 0; i < sizeof(in); i++)
      EXPECT_EQ(bytes[i], out[i]) << int(in[i]);
}

TEST_F(PlatformFontTest, EveryCharacterButZeroIsValid)
{
   FontPtr font(createPlatformFont("Arial", 16, 0));
   ASSERT_NE(font, nullptr);
   EXPECT_FALSE(font->isValidChar(0));
   EXPECT_TRUE(font->isValidChar('A'));
   // U+FFFF is not an assigned character, so being valid here does not promise that the face has a
   // glyph for it.
   EXPECT_TRUE(font->isValidChar(0xFFFF));
   EXPECT_FALSE(font->isValidCharUTF8(reinterpret_cast<const UTF8*>("")));
   EXPECT_FALSE(font->isValidCharUTF8(nullptr));
   // The two bytes C3 A9 are one character, U+00E9.
   EXPECT_TRUE(font->isValidCharUTF8(reinterpret_cast<const UTF8*>("\xC3\xA9")));
}

/// FreeType's own image of a glyph, at the em size the font uses, reduced to
/// 65 grey levels and scaled to coverage bytes.
struct ReferenceGlyph
{
   U32 width = 0, height = 0;
   S32 left = 0, top = 0, advance = 0;
   std::string bytes;
};

ReferenceGlyph renderWithFreeType(const Host::FontFace& face, U32 character)
{
   ReferenceGlyph ref;
   FT_Library library;
   EXPECT_EQ(FT_Init_FreeType(&library), 0);
   FT_Face ftFace;
   EXPECT_EQ(FT_New_Face(library, face.getFilePath().c_str(), 0, &ftFace), 0);
   // FreeType takes the size in 1/64 points, and at 72 dpi a point is one pixel. An em of 28.64
   // pixels is passed as 1833; the width of 0 means the same as the height.
   EXPECT_EQ(FT_Set_Char_Size(ftFace, 0, FT_F26Dot6(std::lround(face.getEmPixels() * 64.0)), 72, 72), 0);
   // Embedded bitmaps are turned off so that the image comes from the outline, with FreeType's
   // default hinting.
   EXPECT_EQ(FT_Load_Char(ftFace, character, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | FT_LOAD_RENDER), 0);
   const FT_Bitmap& bm = ftFace->glyph->bitmap;
   ref.width = bm.width;
   ref.height = bm.rows;
   ref.left = ftFace->glyph->bitmap_left;
   ref.top = ftFace->glyph->bitmap_top;
   // The advance is in 1/64 pixels, and the shift leaves whole pixels.
   ref.advance = S32(ftFace->glyph->advance.x >> 6);
   for (U32 y = 0; y < bm.rows; y++)
      for (U32 x = 0; x < bm.width; x++)
      {
         // Reduces 256 levels to 65 with rounding: 255 gives 64, and 128 gives (8192 + 127) / 255
         // = 32, which scaleCoverage then turns into 128. Rows are found through pitch, which may
         // be larger than the width.
         U8 level = U8((U32(bm.buffer[y * bm.pitch + x]) * 64 + 127) / 255);
         WinFont::scaleCoverage(&level, 1);
         ref.bytes.push_back(char(level));
      }
   // The bitmap belongs to the face, so its pixels are copied into ref before the face is
   // released.
   FT_Done_Face(ftFace);
   FT_Done_FreeType(library);
   return ref;
}

TEST_F(PlatformFontTest, GlyphImagesMatchFreeType)
{
   FontPtr font(createPlatformFont("Arial", 32, 0));
   ASSERT_NE(font, nullptr);
   bool sawUnpaddedWidth = false;
   for (U32 character : {U32('A'), U32('g'), U32('i'), U32('W'), U32(0xE9)})
   {
      Glyph glyph(font->getCharInfo(UTF16(character)));
      const ReferenceGlyph ref = renderWithFreeType(*asWinFont(font)->getFace(), character);
      ASSERT_NE(glyph.info.bitmapData, nullptr) << character;
      EXPECT_EQ(glyph.info.bitmapIndex, CharInfo::NoSheet);
      EXPECT_EQ(glyph.info.xOffset, 0u);
      EXPECT_EQ(glyph.info.yOffset, 0u);
      EXPECT_EQ(glyph.info.width, ref.width) << character;
      EXPECT_EQ(glyph.info.height, ref.height) << character;
      EXPECT_EQ(glyph.info.xOrigin, ref.left) << character;
      EXPECT_EQ(glyph.info.yOrigin, ref.top) << character;
      EXPECT_EQ(glyph.info.xIncrement, ref.advance) << character;
      // The sizes must match before memcmp, or it could read past the shorter image.
      ASSERT_EQ(ref.bytes.size(), size_t(glyph.info.width) * glyph.info.height);
      EXPECT_EQ(std::memcmp(glyph.info.bitmapData, ref.bytes.data(), ref.bytes.size()), 0) << character;
      // Notes whether some glyph has a width that is not a multiple of 4. Without one, the
      // comparison could not tell packed rows from rows padded to 4 bytes.
      sawUnpaddedWidth |= glyph.info.width % 4 != 0;
   }
   EXPECT_TRUE(sawUnpaddedWidth);
}

TEST_F(PlatformFontTest, CapitalAFillsItsBoxOnTheBaseline)
{
   FontPtr font(createPlatformFont("Arial", 32, 0));
   ASSERT_NE(font, nullptr);
   // Only the first character of the UTF-8 text is used, so "Abc" gives the glyph for 'A'.
   Glyph a(font->getCharInfoUTF8(reinterpret_cast<const UTF8*>("Abc")));
   ASSERT_NE(a.info.bitmapData, nullptr);
   // Cap height of Liberation Sans is 1409 units: about 19.7 pixels at this em size.
   EXPECT_NEAR(S32(a.info.height), 20, 1);
   EXPECT_NEAR(a.info.yOrigin, 20, 1);
   // yOrigin counts up from the baseline, so a value no larger than the font's baseline keeps the
   // top of the letter inside the cell.
   EXPECT_LE(a.info.yOrigin, S32(font->getFontBaseline()));
   // The advance may be at most one pixel less than the width of the image.
   EXPECT_GT(a.info.xIncrement, S32(a.info.width) - 2);

   // The box is tight: ink in the top and bottom rows and the outer columns,
   // solid pixels somewhere, and the apex in the middle of the top row.
   U32 rowTop = 0, rowBottom = 0, colLeft = 0, colRight = 0, solid = 0;
   for (U32 x = 0; x < a.info.width; x++)
   {
      rowTop += a.at(x, 0);
      rowBottom += a.at(x, a.info.height - 1);
   }
   for (U32 y = 0; y < a.info.height; y++)
   {
      colLeft += a.at(0, y);
      colRight += a.at(a.info.width - 1, y);
      for (U32 x = 0; x < a.info.width; x++)
         solid += a.at(x, y) == 255;
   }
   EXPECT_GT(rowTop, 0u);
   EXPECT_GT(rowBottom, 0u);
   EXPECT_GT(colLeft, 0u);
   EXPECT_GT(colRight, 0u);
   // More solid pixels than rows means that the strokes average over one full pixel per row, so
   // the letter is not just faint edges.
   EXPECT_GT(solid, a.info.height);
   EXPECT_EQ(a.at(0, 0), 0);
   EXPECT_GT(a.at(a.info.width / 2, 0), 0);
   // The bottom-left foot is ink; the middle of the bottom row, between the legs, is not.
   EXPECT_GT(a.at(0, a.info.height - 1), 0);
   EXPECT_EQ(a.at(a.info.width / 2, a.info.height - 1), 0);
}

TEST_F(PlatformFontTest, GlyphsWithoutImages)
{
   FontPtr font(createPlatformFont("Arial", 16, 0));
   ASSERT_NE(font, nullptr);

   // A space has no ink: no image and no sheet, but it advances the pen.
   Glyph space(font->getCharInfo(' '));
   EXPECT_EQ(space.info.bitmapData, nullptr);
   EXPECT_EQ(space.info.width, 0u);
   EXPECT_EQ(space.info.height, 0u);
   EXPECT_EQ(space.info.xOrigin, 0);
   EXPECT_EQ(space.info.bitmapIndex, CharInfo::NoSheet);
   EXPECT_GT(space.info.xIncrement, 0);

   // A glyph too large for the image buffer answers its advance alone, on sheet 0.
   FontPtr huge(createPlatformFont("Arial", 1000, 0));
   // The font itself can be made at this size; the limit is met when a single glyph is drawn.
   ASSERT_NE(huge, nullptr);
   Glyph w(huge->getCharInfo('W'));
   const ReferenceGlyph bigW = renderWithFreeType(*asWinFont(huge)->getFace(), 'W');
   // First makes sure that the case is real: with rows padded to 4 bytes, so that a width of 5
   // counts as 8, the image is larger than the buffer. The product is taken in 64 bits so that it
   // cannot overflow.
   EXPECT_GT(U64((bigW.width + 3) & ~3u) * bigW.height, U64(WinFont::GlyphBufferSize));
   EXPECT_EQ(w.info.bitmapData, nullptr);
   EXPECT_EQ(w.info.width, 0u);
   EXPECT_EQ(w.info.height, 0u);
   EXPECT_EQ(w.info.bitmapIndex, 0);
   EXPECT_EQ(w.info.xIncrement, bigW.advance);
   // When that glyph does not advance the pen either, it has no sheet.
   FontPtr largest(createPlatformFont("DejaVu Sans", 4096, 0));
   ASSERT_NE(largest, nullptr);
   // U+0301 is a combining accent, drawn over the letter before it, so its advance is zero.
   Glyph accent(largest->getCharInfo(0x0301));
   EXPECT_EQ(accent.info.bitmapData, nullptr);
   EXPECT_EQ(accent.info.xIncrement, 0);
   EXPECT_EQ(accent.info.bitmapIndex, CharInfo::NoSheet);

   // Characters outside the basic multilingual plane stand for U+FFFD.
   Glyph outside(font->getCharInfoUTF8(reinterpret_cast<const UTF8*>("\xF0\x9F\x98\x80")));
   Glyph replacement(font->getCharInfo(0xFFFD));
   EXPECT_EQ(outside.info.width, replacement.info.width);
   EXPECT_EQ(outside.info.xIncrement, replacement.info.xIncrement);
}

TEST_F(PlatformFontTest, GlyphRecordIsSharedAndReset)
{
   FontPtr font(createPlatformFont("Arial", 16, 0));
   ASSERT_NE(font, nullptr);
   CharInfo& first = font->getCharInfo('M');
   // The pointer is saved because the next call resets the same record; after that the image could
   // no longer be reached to free it.
   U8* image = first.bitmapData;
   ASSERT_NE(image, nullptr);
   CharInfo& second = font->getCharInfo(' ');
   EXPECT_EQ(&first, &second);
   EXPECT_EQ(second.bitmapData, nullptr);   // the old image belongs to the caller now
   memoryFree(image);
}

TEST_F(PlatformFontTest, FamilyEnumerationListsTrueTypeFamiliesOnce)
{
   Vector<InternedString> names;
   // A family that is not flagged as TrueType is left out, yet the callback still answers true, as
   // it does for one that it adds.
   EXPECT_TRUE(enumerateFontFamilies("Some Type1 Family", false, &names));
   EXPECT_EQ(names.size(), 0u);
   EXPECT_TRUE(enumerateFontFamilies("Liberation Sans", true, &names));
   ASSERT_EQ(names.size(), 1u);
   // Compares pointers: an interned string has one address, so the name in the list must come from
   // the string table.
   EXPECT_EQ(names[0], StringTable->insert("Liberation Sans"));

   // Drops the name added by hand, so that it cannot hide a family missing from the real
   // enumeration.
   names.clear();
   getFontFamilies(names);
   bool liberation = false, dejaVu = false;
   for (U32 i = 0; i < names.size(); i++)
   {
      liberation |= std::strcmp(names[i], "Liberation Sans") == 0;
      dejaVu |= std::strcmp(names[i], "DejaVu Sans") == 0;
      if (i > 0)
      {
         // Strictly less, not less or equal, so this checks the sorting and also that no family is
         // listed twice, even in different case.
         EXPECT_LT(strcasecmp(names[i - 1], names[i]), 0) << names[i - 1] << " / " << names[i];
      }
   }
   EXPECT_TRUE(liberation);
   EXPECT_TRUE(dejaVu);

   // The script function joins the same names with tabs.
   const char* argv[] = {"enumerateFonts"};
   std::string joined = Con::execute(1, argv);
   std::string expected;
   // The tab goes before each name but the first, so the expected text neither starts nor ends
   // with a separator.
   for (U32 i = 0; i < names.size(); i++)
      expected += (i ? "\t" : "") + std::string(names[i]);
   EXPECT_EQ(joined, expected);
}

}  // namespace
