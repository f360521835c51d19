/*
 * Tests the bitmap readers by writing small files into the fixture's directory, loading them back
 * and comparing pixels, palettes and mip levels. The helpers at the top build GIF, BMP, .bm8 and
 * .dbm files from descriptions whose defaults are valid, so a refusal test needs to spoil only the
 * part it is about. Refused files must also leave a console message, so the message list is
 * cleared before each such load. The last fixture repeats loading through the resource manager,
 * where files are found by name, with or without an extension.
 */
#include "bitmapFixture.h"

#include "core/resManager.h"
#include "platform/platformFile.h"

#include <gif_lib.h>

#include <cstring>

using namespace bitmapTest;

namespace {

// Describes one GIF. By default the image covers the whole 4 x 3 screen, and the tests expect
// background index 0 to give a plain RGB bitmap.
struct GifSpec
{
   int screenWidth = 4, screenHeight = 3;
   int background = 0;
   // The number of colours must be a power of two, or giflib's GifMakeMapObject returns null and
   // writeGif stops.
   std::vector<GifColorType> colors = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
   bool extensionFirst = false;
   int left = 0, top = 0, width = 4, height = 3;
   bool interlace = false;
   Bytes indices;   ///< in the order the file stores them
};

// Returns void because the ASSERT macros need it. A failed one leaves only this helper, and the
// calling test goes on.
void writeGif(const std::string& path, const GifSpec& desc)
{
   int error = 0;
   // False lets giflib overwrite a file of the same name.
   GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
   ASSERT_NE(gif, nullptr);
   ColorMapObject* map = GifMakeMapObject(int(desc.colors.size()), desc.colors.data());
   ASSERT_NE(map, nullptr);
   // Selects GIF89a, the version that defines extension blocks. It has to come before the screen
   // descriptor, which writes the version into the header.
   EGifSetGifVersion(gif, true);
   ASSERT_EQ(EGifPutScreenDesc(gif, desc.screenWidth, desc.screenHeight, 8, desc.background, map), GIF_OK);
   if (desc.extensionFirst)
   {
      const GifByteType control[4] = {0, 0, 0, 0};
      ASSERT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control), GIF_OK);
   }
   // The null colour map means the image uses the screen's map.
   ASSERT_EQ(EGifPutImageDesc(gif, desc.left, desc.top, desc.width, desc.height, desc.interlace, nullptr), GIF_OK);
   // giflib takes a non-const buffer and may mask the values in place, so it gets a copy.
   Bytes line = desc.indices;
   // One call can carry all rows, since giflib counts pixels and not lines. The count may not
   // exceed width times height.
   ASSERT_EQ(EGifPutLine(gif, line.data(), int(line.size())), GIF_OK);
   EGifCloseFile(gif, &error);
   // The screen descriptor took its own copy of the map, so this one is still ours to free.
   GifFreeMapObject(map);
}

// Counts up and starts again at modulo: sequence(12, 4) is 0 1 2 3 three times, one run for each
// row of a 4-pixel-wide image.
Bytes sequence(U32 count, U32 modulo)
{
   Bytes out(count);
   for (U32 i = 0; i < count; i++)
      out[i] = U8(i % modulo);
   return out;
}

// A BMP built field by field: 14-byte file header, information header of
// infoSize bytes, colour table, then the rows at dataOffset.
struct BmpSpec
{
   // Signed, because a negative height marks an image stored top row first.
   S32 width = 3, height = 2;
   U16 bitCount = 24;
   U32 compression = 0;
   // The count the header claims. tableEntries is the number really written, so the two can be set
   // apart.
   U32 colorsUsed = 0;
   U32 infoSize = 40;
   U32 tableEntries = 0;
   U32 gap = 0;   ///< bytes between the table and the rows
   Bytes rows;    ///< as stored, padding included
};

Bytes buildBmp(const BmpSpec& desc)
{
   // 54 for the default header, 14 + 124 + 6 = 144 for the long header with a gap, and 14 + 40 +
   // 64 = 118 with sixteen colours.
   const U32 dataOffset = 14 + desc.infoSize + desc.tableEntries * 4 + desc.gap;
   ByteWriter w;
   // 0x4D42 stored low byte first is the signature "BM".
   w.u16(0x4D42).u32(U32(dataOffset + desc.rows.size())).u16(0).u16(0).u32(dataOffset);
   w.u32(desc.infoSize).u32(U32(desc.width)).u32(U32(desc.height)).u16(1).u16(desc.bitCount).u32(desc.compression);
   w.u32(U32(desc.rows.size())).u32(2835).u32(2835).u32(desc.colorsUsed).u32(0);
   // Filler for the longer headers. It is not zero, so a reader that takes it for colours or
   // pixels gives visibly wrong results.
   for (U32 i = 40; i < desc.infoSize; i++)
      w.u8(0xAB);
   // Each channel has its own factor, so swapped channels show: entry 15 is blue 45, green 75, red
   // 105. The reserved 0x99 must not turn up as alpha.
   for (U32 i = 0; i < desc.tableEntries; i++)
      w.u8(U8(i * 3)).u8(U8(i * 5)).u8(U8(i * 7)).u8(0x99);   // blue, green, red, reserved
   for (U32 i = 0; i < desc.gap; i++)
      w.u8(0xCD);
   return w.raw(desc.rows).bytes;
}

// 24-bit rows for a 3 x 2 image, bottom row first, each padded from 9 to 12 bytes.
Bytes bmpRows3x2()
{
   // Pixels are stored blue, green, red, so the leading 7, 8, 9 must load as ColorI(9, 8, 7).
   return {7, 8, 9, 10, 11, 12, 13, 14, 15, 0, 0, 0, 1, 2, 3, 4, 5, 6, 70, 80, 90, 0, 0, 0};
}

void expectBmp3x2(const GBitmap& b, bool topDown)
{
   ASSERT_EQ(b.getFormat(), GBitmap::RGB);
   ASSERT_EQ(b.getWidth(), 3u);
   ASSERT_EQ(b.getHeight(), 2u);
   // The first stored row is the bottom one unless the image is stored top down.
   const U32 first = topDown ? 0 : 1, second = 1 - first;
   EXPECT_EQ(colorAt(b, 0, first), ColorI(9, 8, 7));
   EXPECT_EQ(colorAt(b, 2, first), ColorI(15, 14, 13));
   // Were the three padding bytes not skipped, this pixel would come out as 0, 0, 0.
   EXPECT_EQ(colorAt(b, 0, second), ColorI(3, 2, 1));
   EXPECT_EQ(colorAt(b, 2, second), ColorI(90, 80, 70));
}

// 256 entries of four bytes, wrapping at 256. The seed shifts the values so that different files
// carry different palettes.
Bytes palette(U32 seed)
{
   Bytes out(1024);
   for (U32 i = 0; i < 1024; i++)
      out[i] = U8(i * 3 + seed);
   return out;
}

// A 4 x 4 ".bm8" with three levels (16 + 4 + 1 bytes).
ByteWriter bm8Header(U32 byteSize = 21, U32 bpp = 1, U32 levels = 3, U32 offset2 = 20)
{
   ByteWriter w;
   w.u32(byteSize).u32(4).u32(4).u32(bpp).u32(levels);
   // The level offsets follow from the sizes: 0, then 16, then 16 + 4 = 20. A caller can move the
   // last one to point past the data.
   const U32 offsets[] = {0, 16, offset2};
   // One offset is written per claimed level, so a 13-level header is complete and can only be
   // refused for its count.
   for (U32 i = 0; i < levels; i++)
      w.u32(i < 3 ? offsets[i] : 0);
   return w;
}

Bytes bm8File(U32 byteSize = 21, U32 bpp = 1, U32 levels = 3, U32 offset2 = 20)
{
   // byteSize sets both the header field and the number of pixel bytes written, so the two agree
   // even when the size is too small for the levels.
   ByteWriter w = bm8Header(byteSize, bpp, levels, offset2);
   // The palette comes before the pixels here, while a .dbm has it at the very end.
   w.u32(1).u32(1).raw(palette(5));
   return w.raw(sequence(byteSize, 251)).bytes;
}

// A 2 x 2 ".dbm" of the given format with two levels.
Bytes dbmFile(U32 format, U32 levels = 2, U32 offset1 = 0xFFFFFFFF)
{
   const U32 bpp = GBitmap::bytesPerPixelOf(format);
   // Four pixels for the 2 x 2 level and one for the 1 x 1 level: 15 bytes for RGB, 20 for RGBA.
   const U32 byteSize = 5 * bpp;
   ByteWriter w;
   w.u32(7).u32(format).u32(byteSize).raw(sequence(byteSize, 256)).u32(2).u32(2).u32(levels);
   // An offset1 of 0xFFFFFFFF asks for the correct place, right after the four pixels of level 0.
   // Other values are written as given.
   w.u32(0).u32(offset1 == 0xFFFFFFFF ? 4 * bpp : offset1);
   // The offset table has twelve slots whatever the level count, and the unused ones hold
   // 0xFFFFFFFF.
   for (U32 i = 2; i < 12; i++)
      w.u32(0xFFFFFFFF);
   if (format == GBitmap::Palettized)
      w.u32(1).u32(1).raw(palette(9));
   return w.bytes;
}

}  // namespace

TEST_F(BitmapFixture, GifLoads)
{
   GifSpec plain;
   plain.indices = sequence(12, 4);
   writeGif(path("plain.gif"), plain);
   GBitmap b;
   ASSERT_TRUE(load(GBitmap::readGif, "plain.gif", b));
   EXPECT_EQ(b.getFormat(), GBitmap::RGB);
   EXPECT_EQ(b.getWidth(), 4u);
   EXPECT_EQ(b.getHeight(), 3u);
   for (U32 i = 0; i < 12; i++)
   {
      const GifColorType& c = plain.colors[i % 4];
      EXPECT_EQ(colorAt(b, i % 4, i / 4), ColorI(c.Red, c.Green, c.Blue)) << i;
   }

   // Background index 5: an RGBA bitmap whose index-5 pixels are transparent black.
   GifSpec keyed;
   // Grown to eight entries so that index 5 exists and the count stays a power of two.
   keyed.colors.resize(8, GifColorType{9, 9, 9});
   keyed.colors[5] = {200, 100, 50};
   keyed.background = 5;
   // Index 0 is used once and must stay opaque, which shows that transparency follows the
   // background index and not zero.
   keyed.indices = {5, 1, 5, 2, 3, 5, 0, 5, 5, 5, 1, 1};
   writeGif(path("keyed.gif"), keyed);
   ASSERT_TRUE(load(GBitmap::readGif, "keyed.gif", b));
   EXPECT_EQ(b.getFormat(), GBitmap::RGBA);
   for (U32 i = 0; i < 12; i++)
   {
      const U8 index = keyed.indices[i];
      const GifColorType& c = keyed.colors[index];
      const ColorI expected = index == 5 ? ColorI(0, 0, 0, 0) : ColorI(c.Red, c.Green, c.Blue, 255);
      EXPECT_EQ(colorAt(b, i % 4, i / 4), expected) << i;
   }

   // Interlaced rows come back in image order.
   GifSpec interlaced;
   interlaced.screenWidth = interlaced.width = 1;
   interlaced.screenHeight = interlaced.height = 10;
   interlaced.interlace = true;
   interlaced.colors.clear();
   // Red is ten times the index and the image is one pixel wide, so the red value names the row a
   // pixel came from.
   for (U8 i = 0; i < 16; i++)
      interlaced.colors.push_back({U8(i * 10), 0, 0});
   interlaced.indices = {0, 8, 4, 2, 6, 1, 3, 5, 7, 9};   // passes: rows 0,8 / 4 / 2,6 / 1,3,5,7,9
   writeGif(path("interlaced.gif"), interlaced);
   ASSERT_TRUE(load(GBitmap::readGif, "interlaced.gif", b));
   for (U32 y = 0; y < 10; y++)
      EXPECT_EQ(colorAt(b, 0, y).red, y * 10) << y;
}

TEST_F(BitmapFixture, GifImageRectangleIsClippedToTheScreen)
{
   GifSpec desc;
   desc.screenWidth = 4;
   desc.screenHeight = 4;
   desc.left = 2;
   desc.top = 3;
   desc.width = 5;
   desc.height = 3;
   // All 5 x 3 indices are stored, although only columns 2 and 3 of row 3 fall on the screen.
   desc.indices = Bytes(15, 2);
   writeGif(path("offset.gif"), desc);
   GBitmap b;
   ASSERT_TRUE(load(GBitmap::readGif, "offset.gif", b));
   ASSERT_EQ(b.getWidth(), 4u);
   ASSERT_EQ(b.getHeight(), 4u);
   for (U32 y = 0; y < 4; y++)
      for (U32 x = 0; x < 4; x++)
      {
         const bool inside = x >= 2 && y >= 3;
         // Uncovered pixels are expected to be white, not the black that background index 0 has in
         // the colour map.
         EXPECT_EQ(colorAt(b, x, y), inside ? ColorI(0, 255, 0) : ColorI(255, 255, 255)) << x << "," << y;
      }
}

TEST_F(BitmapFixture, GifRefusals)
{
   GifSpec extension;
   // A GIF with a graphics control block ahead of its image is well formed, but the reader is
   // expected to refuse it.
   extension.extensionFirst = true;
   extension.indices = sequence(12, 4);
   writeGif(path("extension.gif"), extension);

   GifSpec huge;
   // At three bytes a pixel this screen needs more than 32 bits can count, yet the file stays tiny
   // because the image in it is 1 x 1.
   huge.screenWidth = 65535;
   huge.screenHeight = 65535;
   huge.width = huge.height = 1;
   huge.indices = {1};
   writeGif(path("huge.gif"), huge);
   writeBytes("empty.gif", Bytes());
   writeBytes("text.gif", Bytes{'h', 'e', 'l', 'l', 'o'});

   for (const char* file : {"extension.gif", "huge.gif", "empty.gif", "text.gif"})
   {
      messages().clear();
      GBitmap b;
      EXPECT_FALSE(load(GBitmap::readGif, file, b)) << file;
      EXPECT_TRUE(sawMessage("GIF")) << file;
   }
}

TEST_F(BitmapFixture, BmpLoads)
{
   BmpSpec plain;
   plain.rows = bmpRows3x2();
   writeBytes("plain.bmp", buildBmp(plain));
   GBitmap b;
   ASSERT_TRUE(load(GBitmap::readBmp, "plain.bmp", b));
   expectBmp3x2(b, false);

   // A later header version with the rows at the data offset.
   BmpSpec v5 = plain;
   // Puts 84 bytes of filler and a 6-byte gap before the rows, so they are found only through the
   // data offset.
   v5.infoSize = 124;
   v5.gap = 6;
   writeBytes("v5.bmp", buildBmp(v5));
   ASSERT_TRUE(load(GBitmap::readBmp, "v5.bmp", b));
   expectBmp3x2(b, false);

   BmpSpec topDown = plain;
   // Uses the same row bytes as the plain file. Only the sign of the height changes, so the rows
   // must come out in the opposite order.
   topDown.height = -2;
   writeBytes("topdown.bmp", buildBmp(topDown));
   ASSERT_TRUE(load(GBitmap::readBmp, "topdown.bmp", b));
   expectBmp3x2(b, true);

   // 8-bit with 16 colours used: the first 16 palette entries come from the file.
   BmpSpec indexed;
   indexed.bitCount = 8;
   indexed.width = 5;
   indexed.height = 1;
   indexed.colorsUsed = 16;
   indexed.tableEntries = 16;
   // Five pixels padded to eight bytes. Index 200 lies beyond the sixteen stored colours on
   // purpose.
   indexed.rows = {0, 15, 3, 200, 1, 0, 0, 0};
   writeBytes("indexed.bmp", buildBmp(indexed));
   ASSERT_TRUE(load(GBitmap::readBmp, "indexed.bmp", b));
   ASSERT_EQ(b.getFormat(), GBitmap::Palettized);
   ASSERT_NE(b.getPalette(), nullptr);
   for (U8 i = 0; i < 16; i++)
      EXPECT_EQ(b.getPalette()->getColor(i), ColorI(U8(i * 7), U8(i * 5), U8(i * 3), 255)) << int(i);
   EXPECT_EQ(colorAt(b, 1, 0), ColorI(105, 75, 45, 255));
   EXPECT_EQ(colorAt(b, 3, 0), ColorI(0, 0, 0, 255)) << "entries past the table are opaque black";
}


TEST_F(ImageFileTest, ToolMadeBmpsLoad)
{
   writeBytes("src.rgb", pattern(3, 2, 3));
   // The BMP3 prefix makes ImageMagick write the older 40-byte header. Without it, the next
   // command writes a newer, longer one.
   convert("-size 3x2 -depth 8 rgb:src.rgb BMP3:flat.bmp");
   convert("-size 3x2 -depth 8 rgb:src.rgb flat-v5.bmp");
   // Twenty colours, so the tool writes 8 bits per pixel (it would write 4 for sixteen).
   Bytes many(20 * 3);
   // Red alone keeps the twenty colours distinct (0 to 228), while blue wraps: i = 7 gives 259,
   // stored as 3.
   for (U32 i = 0; i < 20; i++)
   {
      many[i * 3] = U8(i * 12);
      many[i * 3 + 1] = U8(255 - i * 12);
      many[i * 3 + 2] = U8(i * 37);
   }
   writeBytes("many.rgb", many);
   // Compression is switched off because the reader refuses compressed BMPs.
   convert("-size 5x4 -depth 8 rgb:many.rgb -type Palette -compress None BMP3:indexed.bmp");

   for (const char* file : {"flat.bmp", "flat-v5.bmp"})
   {
      GBitmap b;
      ASSERT_TRUE(load(GBitmap::readBmp, file, b)) << file;
      EXPECT_EQ(b.getFormat(), GBitmap::RGB);
      EXPECT_EQ(level0(b), pattern(3, 2, 3)) << file;
   }
   GBitmap b;
   ASSERT_TRUE(load(GBitmap::readBmp, "indexed.bmp", b));
   EXPECT_EQ(b.getFormat(), GBitmap::Palettized);
   for (U32 i = 0; i < 20; i++)
      EXPECT_EQ(colorAt(b, i % 5, i / 5), ColorI(many[i * 3], many[i * 3 + 1], many[i * 3 + 2], 255)) << i;
}

TEST_F(BitmapFixture, BmpRefusals)
{
   struct Case
   {
      const char* name;
      BmpSpec desc;
   };
   // Each case starts from a file that loads and changes only what its name says, so the refusal
   // can be put down to that.
   std::vector<Case> cases;
   BmpSpec base;
   base.rows = bmpRows3x2();
   {
      BmpSpec s = base;
      s.bitCount = 32;
      cases.push_back({"32-bit", s});
   }
   {
      BmpSpec s = base;
      s.compression = 1;
      cases.push_back({"compressed", s});
   }
   {
      BmpSpec s = base;
      // At three bytes a pixel, one row would be about 6.4 billion bytes, more than 32 bits can
      // hold.
      s.width = 0x7FFFFFFF;
      cases.push_back({"huge width", s});
   }
   {
      BmpSpec s = base;
      // Only the height has a meaning when negative.
      s.width = -3;
      cases.push_back({"negative width", s});
   }
   {
      BmpSpec s = base;
      // Needs 40000 rows of 12 bytes, 480000 in all, where the file holds 24.
      s.height = 40000;
      cases.push_back({"rows missing", s});
   }
   {
      BmpSpec s = base;
      s.bitCount = 8;
      // An 8-bit pixel can address 256 colours at most.
      s.colorsUsed = 300;
      s.tableEntries = 300;
      cases.push_back({"300 colours", s});
   }
   {
      BmpSpec s = base;
      s.infoSize = 12;
      cases.push_back({"core header", s});
   }
   for (const Case& c : cases)
   {
      writeBytes("bad.bmp", buildBmp(c.desc));
      messages().clear();
      GBitmap b;
      EXPECT_FALSE(load(GBitmap::readBmp, "bad.bmp", b)) << c.name;
      EXPECT_TRUE(sawMessage("Error reading BMP file")) << c.name;
   }
}

TEST_F(BitmapFixture, EngineFormatsLoad)
{
   writeBytes("a.bm8", bm8File());
   GBitmap b;
   ASSERT_TRUE(load(GBitmap::readBm8, "a.bm8", b));
   EXPECT_EQ(b.getFormat(), GBitmap::Palettized);
   EXPECT_EQ(b.getWidth(), 4u);
   EXPECT_EQ(b.getNumMipLevels(), 3u);
   EXPECT_EQ(b.getByteSize(), 21u);
   EXPECT_EQ(b.mMipLevelOffsets[2], 20u);
   // The file lists only three offsets, so the reader itself has to mark the remaining slots as
   // unused.
   EXPECT_EQ(b.mMipLevelOffsets[3], 0xFFFFFFFFu);
   EXPECT_EQ(Bytes(b.mBits, b.mBits + 21), sequence(21, 251));
   ASSERT_NE(b.getPalette(), nullptr);
   EXPECT_EQ(b.getPalette()->getPaletteType(), 1u);
   const Bytes colours = palette(5);
   // Pixel 2 holds index 2, whose colour is palette bytes 8 to 11: 29, 32, 35, 38. They are taken
   // in red, green, blue, alpha order, with alpha from the file.
   EXPECT_EQ(colorAt(b, 2, 0), ColorI(colours[8], colours[9], colours[10], colours[11]));

   struct Case
   {
      U32 format;
      bool hasPalette;
   } cases[] = {{GBitmap::RGB, false}, {GBitmap::RGBA, false}, {GBitmap::RGB5551, false}, {GBitmap::Palettized, true}};
   for (const Case& c : cases)
   {
      writeBytes("a.dbm", dbmFile(c.format));
      GBitmap d;
      ASSERT_TRUE(load(GBitmap::readDbm, "a.dbm", d)) << c.format;
      EXPECT_EQ(d.getFormat(), c.format);
      EXPECT_EQ(d.getBytesPerPixel(), GBitmap::bytesPerPixelOf(c.format));
      EXPECT_EQ(d.getNumMipLevels(), 2u);
      // Level 1 halves the 2-pixel width.
      EXPECT_EQ(d.getWidth(1), 1u);
      EXPECT_EQ(Bytes(d.mBits, d.mBits + d.getByteSize()), sequence(5 * d.getBytesPerPixel(), 256));
      EXPECT_EQ(d.getPalette() != nullptr, c.hasPalette);
   }
}

TEST_F(BitmapFixture, EngineFormatRefusals)
{
   // The level cases sit right at the limit. Offset 21 in 21 bytes leaves no room for the last
   // pixel, 20 bytes are one short of 16 + 4 + 1, and an RGBA level at 20 starts where its data
   // ends. The huge sizes come with no pixel data at all.
   struct Case
   {
      const char* name;
      Reader reader;
      Bytes file;
   } cases[] = {
      {"bm8 13 levels", GBitmap::readBm8, bm8File(21, 1, 13)},
      {"bm8 3 bytes per pixel", GBitmap::readBm8, bm8File(21, 3)},
      {"bm8 level past the data", GBitmap::readBm8, bm8File(21, 1, 3, 21)},
      {"bm8 data too short for its levels", GBitmap::readBm8, bm8File(20)},
      {"bm8 huge byte size", GBitmap::readBm8, bm8Header(0xFFFFFFF0).u32(1).u32(1).raw(palette(0)).bytes},
      {"bm8 empty", GBitmap::readBm8, {}},
      {"dbm unknown format", GBitmap::readDbm, dbmFile(8)},
      {"dbm no levels", GBitmap::readDbm, dbmFile(GBitmap::RGB, 0)},
      {"dbm 13 levels", GBitmap::readDbm, dbmFile(GBitmap::RGB, 13)},
      {"dbm level past the data", GBitmap::readDbm, dbmFile(GBitmap::RGBA, 2, 20)},
      {"dbm huge byte size", GBitmap::readDbm, ByteWriter().u32(1).u32(2).u32(0x7FFFFFFF).u32(0).bytes},
   };
   for (const Case& c : cases)
   {
      writeBytes("bad", c.file);
      messages().clear();
      // Starts with a bitmap that already has contents, so the check below can tell whether a
      // refused load touched it.
      GBitmap b(2, 2, false, GBitmap::Alpha);
      EXPECT_FALSE(load(c.reader, "bad", b)) << c.name;
      EXPECT_TRUE(sawMessage("Error reading")) << c.name;
      EXPECT_EQ(b.getWidth(), 2u) << "a refused file leaves the bitmap as it was: " << c.name;
   }
}

// Every format cut short anywhere in its data is refused with a message.
TEST_F(ImageFileTest, TruncatedFilesAreRefused)
{
   writeBytes("src.rgb", pattern(24, 16, 3));
   convert("-size 24x16 -depth 8 rgb:src.rgb PNG24:a.png");
   convert("-size 24x16 -depth 8 rgb:src.rgb -quality 90 a.jpg");
   BmpSpec bmp;
   bmp.rows = bmpRows3x2();
   writeBytes("a.bmp", buildBmp(bmp));
   GifSpec gif;
   gif.indices = sequence(12, 4);
   writeGif(path("a.gif"), gif);
   writeBytes("a.bm8", bm8File());
   // The palettized format is chosen because its palette is the last thing in the file, so cuts
   // reach that part too.
   writeBytes("a.dbm", dbmFile(GBitmap::Palettized));

   struct Case
   {
      const char* file;
      Reader reader;
      // These bytes carry no pixels: the two-byte end marker of a JPEG, the three padding bytes of
      // the last BMP row and the one-byte GIF trailer.
      U32 keepAtEnd;   // trailing bytes whose loss is tolerated
   } cases[] = {
      {"a.png", GBitmap::readPng, 0},  {"a.jpg", GBitmap::readJpeg, 2}, {"a.bmp", GBitmap::readBmp, 3},
      {"a.gif", GBitmap::readGif, 1},  {"a.bm8", GBitmap::readBm8, 0},  {"a.dbm", GBitmap::readDbm, 0},
   };
   for (const Case& c : cases)
   {
      const Bytes whole = readBytes(c.file);
      ASSERT_GT(whole.size(), 40u) << c.file;
      GBitmap ok;
      // The whole file must load first, otherwise the refusals below would prove nothing about the
      // cuts.
      ASSERT_TRUE(load(c.reader, c.file, ok)) << c.file;
      const U32 n = U32(whole.size());
      // Every cut inside the first 96 bytes and the last 8, every 13th between.
      for (U32 cut = 0; cut + c.keepAtEnd < n; cut += (cut < 96 || cut + c.keepAtEnd + 8 >= n) ? 1 : 13)
      {
         writeBytes("cut", Bytes(whole.begin(), whole.begin() + cut));
         messages().clear();
         GBitmap b;
         EXPECT_FALSE(load(c.reader, "cut", b)) << c.file << " cut at " << cut;
         // A PNG signature is eight bytes long. With fewer than that the load must still fail, but
         // no message is asked for.
         if (!(c.reader == GBitmap::readPng && cut < 8))
         {
            EXPECT_FALSE(messages().empty()) << c.file << " cut at " << cut;
         }
      }
   }
}

class BitmapResourceTest : public BitmapFixture
{
protected:
   std::string oldCwd;

   void SetUp() override
   {
      BitmapFixture::SetUp();
      // The working directory belongs to the whole process, so it is kept here for TearDown to put
      // back.
      oldCwd = fs::current_path().string();
      // Makes relative resource names such as "ui/button.bmp" resolve inside the fixture's
      // directory.
      ASSERT_TRUE(Platform::setCurrentDirectory(dir.string().c_str()));
      ResourceManager::create();
      // Comes after the manager is created, since the bitmap types are registered with it.
      GBitmap::registerResourceTypes();
   }

   void TearDown() override
   {
      // Undoes SetUp in reverse: the manager goes first, then the working directory is restored,
      // and the base fixture comes last.
      ResourceManager::destroy();
      Platform::setCurrentDirectory(oldCwd.c_str());
      BitmapFixture::TearDown();
   }

   void put(const std::string& rel, const Bytes& bytes)
   {
      // Creates the directories in the name first, because writing a file does not.
      fs::create_directories((dir / rel).parent_path());
      writeBytes(rel, bytes);
   }

   static std::string nameOf(ResourceObject* entry)
   {
      char buffer[512];
      return entry ? entry->getFullPath(buffer, sizeof(buffer)) : "<none>";
   }
};

TEST_F(BitmapResourceTest, CreatorsAndLookupByName)
{
   BmpSpec bmp;
   bmp.rows = bmpRows3x2();
   put("ui/button.bmp", buildBmp(bmp));
   put("ui/both.bmp", buildBmp(bmp));
   put("ui/both.dbm", dbmFile(GBitmap::RGB));
   // Has the right signature but ends inside the file header.
   put("ui/broken.bmp", Bytes{'B', 'M', 1, 2, 3});
   put("a/b/logo.bm8", bm8File());
   put("a/b/logo.bmp", buildBmp(bmp));

   {
      Resource<GBitmap> button = ResourceManager->load("ui/button.bmp");
      ASSERT_TRUE(button);
      expectBmp3x2(*button, false);
      Resource<GBitmap> dbm = ResourceManager->load("ui/both.dbm");
      ASSERT_TRUE(dbm);
      EXPECT_EQ(dbm->getNumMipLevels(), 2u);
      Resource<GBitmap> bm8 = ResourceManager->load("a/b/logo.bm8");
      ASSERT_TRUE(bm8);
      EXPECT_EQ(bm8->getFormat(), GBitmap::Palettized);
      EXPECT_FALSE(ResourceManager->load("ui/broken.bmp")) << "a refused file records no instance";
   }

   EXPECT_EQ(nameOf(findBitmapResource("ui/button")), "ui/button.bmp");
   EXPECT_EQ(nameOf(findBitmapResource("ui/button.bmp")), "ui/button.bmp");
   EXPECT_EQ(findBitmapResource("ui/missing"), nullptr);
   // A single byte is no valid PNG, but the lookup only matches names and does not decode the
   // file.
   put("ui/button.png", Bytes{1});
   EXPECT_EQ(nameOf(findBitmapResource("ui/button")), "ui/button.png") << ".png is tried before .bmp";

   // The search drops one directory at a time: a/b/c/d, then a/b/c, then a/b, where logo is found.
   Resource<GBitmap> up = loadBitmapWithParentRetry("a/b/c/d/logo");
   ASSERT_TRUE(up) << "found two directories up";
   EXPECT_EQ(up->getFormat(), GBitmap::RGB) << "the name without an extension finds logo.bmp";
   EXPECT_EQ(std::string(up.getFilePath()), "a/b");
   EXPECT_FALSE(loadBitmapWithParentRetry("a/b/c/nothing"));
   // A name without a directory has no parent to fall back on, so the result is empty.
   EXPECT_FALSE(loadBitmapWithParentRetry("nothing"));
}
