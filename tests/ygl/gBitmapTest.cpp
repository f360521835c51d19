/*
 * Checks GBitmap against literal sizes and bytes: the storage of mip levels, their reduction,
 * pixel reading and rectangle copying. Tests with many inputs loop over a local case table and
 * build a new bitmap per case, so one case cannot affect the next. Reduction depends on the global
 * gBitmapRoutines table, which PortableRoutines replaces for the length of a scope. Fill values
 * such as 0x10 and 0xEE tell an untouched byte from a written one.
 */
#include "bitmapFixture.h"

#include "ygl/bitmapMip.h"

#include <algorithm>
#include <cstring>

using namespace bitmapTest;

namespace {

// Size of one level without row padding; widening first keeps the product from wrapping at 32
// bits. Level 0 of a 256 x 64 RGB bitmap takes 256 * 64 * 3 = 49152 bytes.
U64 levelBytes(const GBitmap& b, U32 level)
{
   return U64(b.getWidth(level)) * b.getHeight(level) * b.getBytesPerPixel();
}

// The member initialiser runs before the constructor body, so saved holds the previous table when
// installPortable replaces it. The destructor restores it even when a failed ASSERT leaves the
// test early.
struct PortableRoutines
{
   BitmapRoutineTable saved = gBitmapRoutines;
   PortableRoutines() { BitmapMip::installPortable(); }
   ~PortableRoutines() { gBitmapRoutines = saved; }
};

}  // namespace

TEST(GBitmap, EmptyBitmapAndFormatSizes)
{
   GBitmap empty;
   EXPECT_EQ(empty.getFormat(), GBitmap::RGB);
   EXPECT_EQ(empty.mBits, nullptr);
   EXPECT_EQ(empty.getNumMipLevels(), 0u);
   EXPECT_EQ(empty.getPalette(), nullptr);
   for (U32 offset : empty.mMipLevelOffsets)
      EXPECT_EQ(offset, 0xFFFFFFFFu);
   ColorI c;
   EXPECT_FALSE(empty.getColor(0, 0, c));

   GBitmap* sized = GBitmap::GBitmapSized(3, 2, false, GBitmap::RGB5551);
   // Six pixels of 2 bytes: the 6-byte rows are not padded to a multiple of four.
   EXPECT_EQ(sized->getByteSize(), 12u);
   EXPECT_EQ(sized->getNumMipLevels(), 1u);
   delete sized;

   // Indexed by the numeric format value, so reordering the enum means reordering this table.
   const U32 expected[] = {1, 1, 3, 4, 1, 2, 2, 1, 1, 1};
   for (U32 format = 0; format < 10; format++)
      EXPECT_EQ(GBitmap::bytesPerPixelOf(format), expected[format]) << format;
}

TEST(GBitmap, MipChainLayout)
{
   // Sides halve until both are 1, and a side that reaches 1 stays there: 5 x 3, 2 x 1, 1 x 1
   // makes three levels. Even 1 x 1 and 0 x 0 get a second level, while 4096 x 64 would need
   // thirteen and is held to twelve.
   struct Case
   {
      U32 width, height;
      U32 levels;
   } cases[] = {
      {256, 64, 9}, {1, 1, 2}, {2048, 2048, 12}, {4096, 64, 12}, {0, 0, 2}, {5, 3, 3},
   };
   for (const Case& c : cases)
   {
      GBitmap b(c.width, c.height, true, GBitmap::RGB);
      SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
      ASSERT_EQ(b.getNumMipLevels(), c.levels);
      U64 sum = 0;
      for (U32 level = 0; level < b.getNumMipLevels(); level++)
      {
         EXPECT_EQ(b.mMipLevelOffsets[level], sum) << "levels follow each other without gaps";
         sum += levelBytes(b, level);
      }
      EXPECT_EQ(b.getByteSize(), sum);
      for (U32 level = b.getNumMipLevels(); level < GBitmap::MaxMipLevels; level++)
         EXPECT_EQ(b.mMipLevelOffsets[level], 0xFFFFFFFFu);
      EXPECT_TRUE(std::all_of(b.mBits, b.mBits + b.getByteSize(), [](U8 v) { return v == 0xFF; }))
         << "allocation fills with 0xFF";
   }

   GBitmap chain(256, 64, true, GBitmap::RGB);
   const U32 sides[][2] = {{256, 64}, {128, 32}, {64, 16}, {32, 8}, {16, 4}, {8, 2}, {4, 1}, {2, 1}, {1, 1}};
   for (U32 level = 0; level < 9; level++)
   {
      EXPECT_EQ(chain.getWidth(level), sides[level][0]);
      EXPECT_EQ(chain.getHeight(level), sides[level][1]);
   }
   GBitmap wide(4096, 64, true, GBitmap::RGBA);
   EXPECT_EQ(wide.getWidth(11), 2u) << "a chain longer than twelve levels stops at the twelfth";
}

TEST(GBitmap, ReallocatingWithAChainKeepsLevelZero)
{
   GBitmap b(4, 4, false, GBitmap::RGBA);
   // The factor 7 is odd, so the 64 values differ from one another modulo 256 and a shifted copy
   // would show.
   for (U32 i = 0; i < b.getByteSize(); i++)
      b.mBits[i] = U8(i * 7);
   Bytes level0(b.mBits, b.mBits + b.getByteSize());
   b.setPalette(new GPalette);
   b.allocateBitmap(4, 4, true, GBitmap::RGBA);
   EXPECT_EQ(b.getNumMipLevels(), 3u);
   EXPECT_EQ(Bytes(b.getBits(0), b.getBits(0) + 64), level0);
   EXPECT_NE(b.getPalette(), nullptr) << "the palette stays";

   // Unlike the reallocation above, deleteImage drops the palette too.
   b.deleteImage();
   EXPECT_EQ(b.mBits, nullptr);
   EXPECT_EQ(b.getByteSize(), 0u);
   EXPECT_EQ(b.mWidth, 0u);
   EXPECT_EQ(b.getNumMipLevels(), 0u);
   EXPECT_EQ(b.getPalette(), nullptr);
}

TEST(GBitmap, ExtrudeByFormat)
{
   // Fixes the routine set, so the bytes expected below do not depend on what was installed
   // before.
   PortableRoutines portable;
   // Formats without a routine keep the fill above level 0.
   for (GBitmap::BitmapFormat format : {GBitmap::Alpha, GBitmap::Intensity, GBitmap::Luminance, GBitmap::Packed16})
   {
      GBitmap b(8, 8, false, format);
      std::memset(b.mBits, 0x10, b.getByteSize());
      b.extrudeMipLevels();
      ASSERT_EQ(b.getNumMipLevels(), 4u);
      for (U32 i = b.mMipLevelOffsets[1]; i < b.getByteSize(); i++)
         ASSERT_EQ(b.mBits[i], 0xFF) << "format " << format;
   }

   GBitmap pal(4, 4, false, GBitmap::Palettized);
   std::memset(pal.mBits, 9, 16);
   pal.extrudeMipLevels();
   for (U32 i = 16; i < pal.getByteSize(); i++)
      EXPECT_EQ(pal.mBits[i], 0) << "palettised levels are index 0";

   GBitmap rgb(4, 2, false, GBitmap::RGB);
   const U8 pixels[] = {0, 0, 0, 1, 1, 1, 10, 20, 30, 10, 20, 30, 1, 1, 1, 1, 1, 1, 10, 20, 30, 10, 20, 31};
   std::memcpy(rgb.mBits, pixels, sizeof(pixels));
   rgb.extrudeMipLevels();
   ASSERT_EQ(rgb.getNumMipLevels(), 3u);
   // The first 2 x 2 block sums to 3 per channel, and (3 + 2) / 4 = 1, so averages round to
   // nearest; truncation would give 0. In the second block blue is (121 + 2) / 4 = 30.
   const U8 level1[] = {1, 1, 1, 10, 20, 30};
   EXPECT_EQ(Bytes(rgb.getBits(1), rgb.getBits(1) + 6), Bytes(level1, level1 + 6));
   // Averaged from level 1, halves rounding up: (1 + 10) / 2 = 5.5 becomes 6, 10.5 becomes 11 and
   // 15.5 becomes 16. Averaging level 0 directly would give red 43 / 8, about 5.
   const U8 level2[] = {6, 11, 16};
   EXPECT_EQ(Bytes(rgb.getBits(2), rgb.getBits(2) + 3), Bytes(level2, level2 + 3));

   GBitmap packed(2, 2, false, GBitmap::RGB5551);
   const U16 white = 0xFFFF;
   for (U32 i = 0; i < 4; i++)
      std::memcpy(packed.mBits + i * 2, &white, 2);
   packed.extrudeMipLevels();
   U16 reduced;
   std::memcpy(&reduced, packed.getBits(1), 2);
   // The fifteen colour bits stay full, while the lowest bit, which getColor reads as alpha, comes
   // out 0.
   EXPECT_EQ(reduced, 0xFFFE);
}

TEST(GBitmap, ExtrudeClearsBorders)
{
   GBitmap b(16, 16, false, GBitmap::RGBA);
   std::memset(b.mBits, 200, b.getByteSize());
   b.extrudeMipLevels(true);
   ASSERT_EQ(b.getNumMipLevels(), 5u);
   // Level 1 (8 x 8): only the one-pixel edge is zero.
   for (U32 y = 0; y < 8; y++)
      for (U32 x = 0; x < 8; x++)
      {
         const U8* p = b.getBits(1) + (y * 8 + x) * 4;
         const bool edge = x == 0 || y == 0 || x == 7 || y == 7;
         for (U32 c = 0; c < 4; c++)
            ASSERT_EQ(p[c], edge ? 0 : 200) << x << "," << y;
      }
   // Level 3 (2 x 2) and level 4 (1 x 1) are zeroed whole; level 0 is untouched.
   for (U32 i = b.mMipLevelOffsets[3]; i < b.getByteSize(); i++)
      ASSERT_EQ(b.mBits[i], 0);
   for (U32 i = 0; i < 16 * 16 * 4; i++)
      ASSERT_EQ(b.mBits[i], 200);
}

TEST(GBitmap, GetColorByFormat)
{
   // Intensity, Alpha and Luminance repeat their byte in the four channels, and RGB gets alpha
   // 255. RGB5551 colours come back unscaled, 0 to 31, with alpha 0 or 255: bytes 0x3E 0xF8 form
   // 0xF83E, whose fields are 31, 0, 31 and 0.
   struct Case
   {
      GBitmap::BitmapFormat format;
      Bytes pixel;
      bool ok;
      ColorI expected;
   } cases[] = {
      {GBitmap::Intensity, {77}, true, ColorI(77, 77, 77, 77)},
      {GBitmap::Alpha, {5}, true, ColorI(5, 5, 5, 5)},
      {GBitmap::Luminance, {9}, true, ColorI(9, 9, 9, 9)},
      {GBitmap::RGB, {1, 2, 3}, true, ColorI(1, 2, 3, 255)},
      {GBitmap::RGBA, {1, 2, 3, 4}, true, ColorI(1, 2, 3, 4)},
      {GBitmap::RGB5551, {0xFF, 0xFF}, true, ColorI(31, 31, 31, 255)},
      {GBitmap::RGB5551, {0x3E, 0xF8}, true, ColorI(31, 0, 31, 0)},
      {GBitmap::Packed16, {1, 2}, false, ColorI()},
      {GBitmap::Palettized, {3}, false, ColorI()},   // no palette
   };
   for (const Case& c : cases)
   {
      GBitmap b(2, 2, false, c.format);
      std::memcpy(b.getAddress(1, 1), c.pixel.data(), c.pixel.size());
      ColorI out;
      EXPECT_EQ(b.getColor(1, 1, out), c.ok) << "format " << c.format;
      if (c.ok)
      {
         EXPECT_EQ(out, c.expected) << "format " << c.format;
      }
      EXPECT_FALSE(b.getColor(2, 0, out)) << "x = width";
      EXPECT_FALSE(b.getColor(0, 2, out)) << "y = height";
   }

   GBitmap pal(2, 2, false, GBitmap::Palettized);
   pal.setPalette(new GPalette);
   pal.getPalette()->getColor(3).set(10, 20, 30, 40);
   *pal.getAddress(0, 1) = 3;
   EXPECT_EQ(colorAt(pal, 0, 1), ColorI(10, 20, 30, 40));
}

TEST(GBitmap, CopyRectChecksEveryEdge)
{
   GBitmap source(4, 4, false, GBitmap::Alpha);
   for (U32 i = 0; i < 16; i++)
      source.mBits[i] = U8(i);

   // copyRect refuses a rectangle that does not fit instead of clipping it, so a refused case
   // leaves the destination at 0xEE. In the first case source values 5, 6, 9 and 10 land at bytes
   // 10, 11, 14 and 15.
   struct Case
   {
      RectI rect;
      Point2I to;
      bool copies;
   } cases[] = {
      {RectI(1, 1, 2, 2), Point2I(2, 2), true},
      {RectI(0, 0, 4, 4), Point2I(0, 0), true},
      {RectI(3, 0, 2, 1), Point2I(0, 0), false},    // past the source's right edge
      {RectI(-1, 0, 2, 1), Point2I(0, 0), false},   // before the source's left edge
      {RectI(0, -1, 1, 2), Point2I(0, 0), false},
      {RectI(0, 0, 2, 2), Point2I(-1, 0), false},   // before the destination
      {RectI(0, 0, 2, 2), Point2I(3, 3), false},    // past the destination
      {RectI(0, 0, 2, 0), Point2I(0, 0), false},    // no height
      {RectI(0, 0, -2, 2), Point2I(2, 0), false},
   };
   for (const Case& c : cases)
   {
      GBitmap dest(4, 4, false, GBitmap::Alpha);
      std::memset(dest.mBits, 0xEE, 16);
      dest.copyRect(&source, c.rect, c.to);
      Bytes expected(16, 0xEE);
      if (c.copies)
         for (S32 y = 0; y < c.rect.extent.y; y++)
            for (S32 x = 0; x < c.rect.extent.x; x++)
               expected[(c.to.y + y) * 4 + c.to.x + x] = U8((c.rect.point.y + y) * 4 + c.rect.point.x + x);
      EXPECT_EQ(Bytes(dest.mBits, dest.mBits + 16), expected)
         << c.rect.point.x << "," << c.rect.point.y << " " << c.rect.extent.x << "x" << c.rect.extent.y;
   }

   // Luminance also takes one byte per pixel, so the format alone differs from the source.
   GBitmap other(4, 4, false, GBitmap::Luminance);
   std::memset(other.mBits, 0xEE, 16);
   other.copyRect(&source, RectI(0, 0, 2, 2), Point2I(0, 0));
   EXPECT_EQ(other.mBits[0], 0xEE) << "formats must match";
}
