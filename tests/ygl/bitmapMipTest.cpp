/*
 * Checks the mip reduction and 16-bit conversion routines against slow, obvious reference versions
 * written here. Hand-made blocks pin down rounding and the smallest sizes, then seeded random
 * images of many widths and heights are run through the portable and SSE forms, which must give
 * the same bytes. The last test checks which routines end up in the global table for given
 * processor properties, and puts the table back when done. The reduction routines take the source
 * height before the width, the reverse of the reference helpers.
 */
#include "ygl/bitmapMip.h"
#include "platform/platformCPUInfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

typedef std::vector<U8> Bytes;

U32 half(U32 side)
{
   // Rounds down but never reaches 0: 33 gives 16, 3 gives 1 and 1 stays 1.
   return side > 1 ? side >> 1 : 1;
}

// Plain references: every destination pixel from the source pixels it covers.
Bytes referenceReduce(const Bytes& src, U32 w, U32 h, U32 channels, bool rounded)
{
   // An odd last column or row is dropped: a width of 5 gives 2 destination columns, which read
   // source columns 0 to 3.
   const U32 dw = half(w), dh = half(h);
   Bytes dst(dw * dh * channels);
   auto at = [&](U32 x, U32 y, U32 c) { return U32(src[(y * w + x) * channels + c]); };
   for (U32 y = 0; y < dh; y++)
      for (U32 x = 0; x < dw; x++)
         for (U32 c = 0; c < channels; c++)
         {
            U32 v;
            // The one-pixel-wide and one-pixel-high cases must come before the 2 x 2 case, which
            // would read a second row or column that does not exist. Pairs round up whatever the
            // rounded flag says.
            if (w == 1 && h == 1)
               v = at(0, 0, c);
            else if (h == 1)
               v = (at(2 * x, 0, c) + at(2 * x + 1, 0, c) + 1) >> 1;
            else if (w == 1)
               v = (at(0, 2 * y, c) + at(0, 2 * y + 1, c) + 1) >> 1;
            else
            {
               const U32 sum = at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) + at(2 * x, 2 * y + 1, c) +
                               at(2 * x + 1, 2 * y + 1, c);
               // A sum of 3 shows the difference: (3 + 2) >> 2 is 1, while 3 >> 2 is 0.
               v = rounded ? (sum + 2) >> 2 : sum >> 2;
            }
            dst[(y * dw + x) * channels + c] = U8(v);
         }
   return dst;
}

// Averages the three 5-bit fields separately and truncates. The lowest bit of each source word is
// ignored and comes out as 0.
std::vector<U16> reference5551(const std::vector<U16>& src, U32 w, U32 h)
{
   const U32 dw = half(w), dh = half(h);
   std::vector<U16> dst(dw * dh);
   for (U32 y = 0; y < dh; y++)
      for (U32 x = 0; x < dw; x++)
      {
         std::vector<U16> block;
         // The single pixel is entered twice so that the shift by 1 below gives back its own
         // fields.
         if (w == 1 && h == 1)
            block = {src[0], src[0]};
         else if (h == 1)
            block = {src[2 * x], src[2 * x + 1]};
         else if (w == 1)
            block = {src[2 * y], src[2 * y + 1]};
         else
            block = {src[2 * y * w + 2 * x], src[2 * y * w + 2 * x + 1], src[(2 * y + 1) * w + 2 * x],
                     src[(2 * y + 1) * w + 2 * x + 1]};
         const U32 shift = block.size() == 4 ? 2 : 1;
         U32 r = 0, g = 0, b = 0;
         for (U16 p : block)
         {
            r += (p >> 11) & 31;
            g += (p >> 6) & 31;
            b += (p >> 1) & 31;
         }
         dst[y * dw + x] = U16(((r >> shift) << 11) | ((g >> shift) << 6) | ((b >> shift) << 1));
      }
   return dst;
}

// The generator is seeded with a constant by each test, so a failing image comes back on the next
// run.
Bytes randomBytes(std::mt19937& rng, size_t n)
{
   Bytes out(n);
   for (U8& b : out)
      b = U8(rng());
   return out;
}

// Each side is paired with each other one, 121 sizes in all, including single rows and columns,
// odd sides and sides just above a power of two.
const U32 kSides[] = {1, 2, 3, 4, 5, 7, 8, 9, 16, 17, 33};

}  // namespace

TEST(BitmapMip, EdgeCases)
{
   // (0,0,0),(1,1,1) over (1,1,1),(1,1,1): rounded 1, truncated 0. The truncating
   // routine needs a source at least 4 wide, so the block sits in a 4 x 2 level.
   const Bytes block = {0, 0, 0, 1, 1, 1, 9, 9, 9, 9, 9, 9, 1, 1, 1, 1, 1, 1, 9, 9, 9, 9, 9, 9};
   Bytes out(6);
   // Height 2, width 4. The result is 2 x 1 pixels, hence 6 bytes; the first comes from the sum 0
   // + 1 + 1 + 1 = 3, rounded to 1.
   BitmapMip::reduceRGB(block.data(), out.data(), 2, 4);
   EXPECT_EQ(out[0], 1);
   for (BitmapReduceFunction truncating : {BitmapMip::reduceRGBTruncating, BitmapMip::reduceRGBTruncatingSSE})
   {
      // Only the first destination pixel is checked; the 9s merely fill the source up to the
      // required width.
      truncating(block.data(), out.data(), 2, 4);
      EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), Bytes(3, 0));
      // A 2 x 2 source is too small for the truncating routine: it rounds.
      const Bytes small = {0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1};
      truncating(small.data(), out.data(), 2, 2);
      EXPECT_EQ(out[0], 1);
   }

   // A 1 x 8 column reduces to rounded averages of row pairs.
   const Bytes column = {0, 0, 0, 1, 1, 1, 10, 10, 10, 20, 20, 20, 5, 5, 5, 6, 6, 6, 255, 255, 255, 254, 254, 254};
   Bytes col(12);
   // The pairs give (0 + 1 + 1) >> 1 = 1, (10 + 20 + 1) >> 1 = 15, (5 + 6 + 1) >> 1 = 6 and (255 +
   // 254 + 1) >> 1 = 255.
   BitmapMip::reduceRGB(column.data(), col.data(), 8, 1);
   EXPECT_EQ(col, (Bytes{1, 1, 1, 15, 15, 15, 6, 6, 6, 255, 255, 255}));

   const std::vector<U16> white(4, 0xFFFF);
   U16 reduced = 0;
   BitmapMip::reduce5551(white.data(), &reduced, 2, 2);
   // The colour fields stay full, but the lowest bit is cleared even though all four sources had
   // it set.
   EXPECT_EQ(reduced, 0xFFFE);

   Bytes palettised(4, 0xAA);
   const Bytes level(16, 7);
   // Indices cannot be averaged like colours: the level is expected to be filled with 0, not with
   // the source's 7. The 0xAA filling reveals any byte left unwritten.
   BitmapMip::reducePalettized(level.data(), palettised.data(), 4, 4);
   EXPECT_EQ(palettised, Bytes(4, 0));

   Bytes rgb = {255, 255, 255, 8, 16, 24};
   // Works in place, packing 6 bytes into the first 4. The second pixel becomes fields 1, 2 and 3
   // (8, 16 and 24 shifted right by 3) with the lowest bit set.
   BitmapMip::convertRGBTo5551(rgb.data(), 2);
   U16 words[2];
   std::memcpy(words, rgb.data(), 4);
   EXPECT_EQ(words[0], 0xFFFF);
   EXPECT_EQ(words[1], U16((1 << 11) | (2 << 6) | (3 << 1) | 1));
}

TEST(BitmapMip, RoutinesMatchThePlainReference)
{
   std::mt19937 rng(1234);
   for (U32 w : kSides)
      for (U32 h : kSides)
      {
         SCOPED_TRACE(testing::Message() << w << "x" << h);
         const Bytes rgb = randomBytes(rng, w * h * 3);
         const Bytes rgba = randomBytes(rng, w * h * 4);
         const U32 dn = half(w) * half(h);

         Bytes out(dn * 3);
         BitmapMip::reduceRGB(rgb.data(), out.data(), h, w);
         ASSERT_EQ(out, referenceReduce(rgb, w, h, 3, true));

         // Below 4 wide or 2 high the truncating routines are expected to round, so the reference
         // switches with them.
         const Bytes truncated = (w >= 4 && h >= 2) ? referenceReduce(rgb, w, h, 3, false) : referenceReduce(rgb, w, h, 3, true);
         BitmapMip::reduceRGBTruncating(rgb.data(), out.data(), h, w);
         ASSERT_EQ(out, truncated);
         // Prefilled so that a byte the SSE form fails to write does not pass by luck.
         Bytes sse(dn * 3, 0x5A);
         BitmapMip::reduceRGBTruncatingSSE(rgb.data(), sse.data(), h, w);
         ASSERT_EQ(sse, truncated) << "the SSE form equals the portable one";

         Bytes out4(dn * 4);
         BitmapMip::reduceRGBA(rgba.data(), out4.data(), h, w);
         ASSERT_EQ(out4, referenceReduce(rgba, w, h, 4, true));

         std::vector<U16> packed(w * h);
         for (U16& p : packed)
            p = U16(rng());
         std::vector<U16> p1(dn), p2(dn, 0x1234);
         BitmapMip::reduce5551(packed.data(), p1.data(), h, w);
         ASSERT_EQ(p1, reference5551(packed, w, h));
         BitmapMip::reduce5551SSE(packed.data(), p2.data(), h, w);
         ASSERT_EQ(p2, p1);
      }
}

TEST(BitmapMip, ConversionFormsAgree)
{
   std::mt19937 rng(99);
   for (U32 pixels : {0u, 1u, 3u, 5u, 6u, 7u, 10u, 33u, 100u})
   {
      const Bytes source = randomBytes(rng, pixels * 3);
      Bytes a = source, b = source;
      BitmapMip::convertRGBTo5551(a.data(), pixels);
      BitmapMip::convertRGBTo5551SSE(b.data(), pixels);
      // Only the first two bytes per pixel are results; what lies after them is left over from the
      // in-place conversion and may differ between the forms.
      ASSERT_EQ(Bytes(a.begin(), a.begin() + pixels * 2), Bytes(b.begin(), b.begin() + pixels * 2)) << pixels;
      for (U32 i = 0; i < pixels; i++)
      {
         U16 v;
         std::memcpy(&v, a.data() + i * 2, 2);
         const U8* p = source.data() + i * 3;
         ASSERT_EQ(v, U16(((p[0] >> 3) << 11) | ((p[1] >> 3) << 6) | ((p[2] >> 3) << 1) | 1));
      }
   }
}

TEST(BitmapMip, InstallerFollowsTheProcessor)
{
   // The table is global, so it is saved here and restored on the last line. The checks are
   // EXPECT, which go on after a failure, so the restore is still reached.
   const BitmapRoutineTable saved = gBitmapRoutines;
   BitmapMip::installForProcessor(ProcessorPropC | ProcessorPropMMX);
   EXPECT_EQ(gBitmapRoutines.reduceRGB, BitmapMip::reduceRGBTruncatingSSE);
   EXPECT_EQ(gBitmapRoutines.convertRGBTo5551, BitmapMip::convertRGBTo5551SSE);
   EXPECT_EQ(gBitmapRoutines.reduce5551, BitmapMip::reduce5551SSE);
   // The RGBA slot has the same routine even when MMX is reported.
   EXPECT_EQ(gBitmapRoutines.reduceRGBA, BitmapMip::reduceRGBA);

   BitmapMip::installForProcessor(ProcessorPropC);
   EXPECT_EQ(gBitmapRoutines.reduceRGB, BitmapMip::reduceRGB);
   EXPECT_EQ(gBitmapRoutines.convertRGBTo5551, BitmapMip::convertRGBTo5551);
   EXPECT_EQ(gBitmapRoutines.reduce5551, BitmapMip::reduce5551SSE) << "installed always";

   // Processor initialisation reaches the installer the bitmap code registered.
   BitmapMip::installPortable();
   // The callbacks are stand-alone: one returns a constant 1000, the other ignores its text. The
   // properties found depend on the machine running the test, hence the condition below.
   Platform::initProcessor([]() -> U32 { return 1000; }, [](const char*) {});
   if (Platform::processorInfo.properties & ProcessorPropMMX)
   {
      EXPECT_EQ(gBitmapRoutines.reduceRGB, BitmapMip::reduceRGBTruncatingSSE);
   }
   EXPECT_EQ(gBitmapRoutines.reduce5551, BitmapMip::reduce5551SSE);
   gBitmapRoutines = saved;
}
