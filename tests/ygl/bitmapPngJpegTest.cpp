/*
 * Checks reading and writing of PNG and JPEG by comparing decoded pixels with the arrays the files
 * were made from. Source images come from the ImageMagick converter, from libpng for grey files
 * with transparency, or from bytes patched by hand when a header must be wrong. PNG results have
 * to match exactly, JPEG ones within a tolerance. Refused files are checked for their return value
 * and, in several cases, for the console messages, which are cleared first so that an earlier load
 * cannot satisfy the check. JPEG quality and the frame allocator are process-wide, so the tests
 * that change them set them again afterwards.
 */
#include "bitmapFixture.h"

#include <zlib.h>

#include <png.h>

#include <cstdio>
#include <cstring>

using namespace bitmapTest;

namespace {

// Grey PNGs with a transparency colour or an alpha channel, written with libpng.
void writeGreyPng(const std::string& path, U32 w, U32 h, bool alphaChannel, const Bytes& data, int transparentGrey)
{
   FILE* file = std::fopen(path.c_str(), "wb");
   ASSERT_NE(file, nullptr);
   png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
   png_infop info = png_create_info_struct(png);
   png_init_io(png, file);
   png_set_IHDR(png, info, w, h, 8, alphaChannel ? PNG_COLOR_TYPE_GRAY_ALPHA : PNG_COLOR_TYPE_GRAY,
                PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
   // A negative value means no transparent grey. The entry has to be set before png_write_info,
   // which writes the chunks that precede the pixels.
   if (transparentGrey >= 0)
   {
      png_color_16 color = {};
      color.gray = png_uint_16(transparentGrey);
      // libpng copies the colour into info, so the local may go out of scope before the header is
      // written.
      png_set_tRNS(png, info, nullptr, 0, &color);
   }
   png_write_info(png, info);
   // Grey with alpha takes two bytes per pixel, grey alone one.
   const U32 stride = w * (alphaChannel ? 2 : 1);
   for (U32 y = 0; y < h; y++)
      png_write_row(png, const_cast<png_bytep>(data.data() + y * stride));
   png_write_end(png, nullptr);
   png_destroy_write_struct(&png, &info);
   std::fclose(file);
}

/// Sets the IHDR sides of a PNG and repairs the chunk's CRC.
void patchPngSize(Bytes& png, U32 width, U32 height)
{
   // PNG numbers are stored high byte first: 20000 becomes 0, 0, 0x4E, 0x20.
   auto put = [&](size_t at, U32 v) {
      png[at] = U8(v >> 24);
      png[at + 1] = U8(v >> 16);
      png[at + 2] = U8(v >> 8);
      png[at + 3] = U8(v);
   };
   // The 8-byte signature and the 4-byte chunk length put the type at 12, the width at 16 and the
   // height at 20; 5 more header bytes follow, then the CRC at 29. The CRC covers type and data, 4
   // + 13 = 17 bytes, so it must be computed after both sides are in place.
   put(16, width);
   put(20, height);
   put(29, U32(crc32(crc32(0, nullptr, 0), png.data() + 12, 17)));
}

}  // namespace

TEST_F(ImageFileTest, PngColourTypesLoadWithTheirFormats)
{
   const U32 w = 5, h = 3;
   writeBytes("src.rgb", pattern(w, h, 3));
   writeBytes("src.rgba", pattern(w, h, 4, 1));
   writeBytes("src.gray", pattern(w, h, 1, 2));
   convert("-size 5x3 -depth 8 rgb:src.rgb PNG24:rgb.png");
   convert("-size 5x3 -depth 8 rgba:src.rgba PNG32:rgba.png");
   convert("-size 5x3 -depth 8 gray:src.gray -define png:color-type=0 -define png:bit-depth=8 gray.png");
   // An 8-bit value v widened to 16 bits is v * 257, whose high byte is v again, so the loaded
   // image can be compared with the 8-bit source.
   convert("-size 5x3 -depth 8 rgb:src.rgb -depth 16 PNG48:deep.png");
   convert("-size 5x3 -depth 8 rgb:src.rgb -interlace PNG PNG24:interlaced.png");
   // Four colours, so the palette holds them exactly.
   Bytes four(w * h * 3);
   const U8 colours[4][3] = {{255, 0, 0}, {0, 128, 0}, {10, 20, 30}, {200, 200, 9}};
   // With 4 colours and 5 columns each row starts one colour further on, so swapped or shifted
   // rows show up.
   for (U32 i = 0; i < w * h; i++)
      std::memcpy(&four[i * 3], colours[i % 4], 3);
   writeBytes("four.rgb", four);
   convert("-size 5x3 -depth 8 rgb:four.rgb PNG8:palette.png");
   Bytes cutout(w * h * 4);
   // Pixels 2, 5, 8 and so on are fully transparent, the rest fully opaque.
   for (U32 i = 0; i < w * h; i++)
   {
      std::memcpy(&cutout[i * 4], colours[i % 3], 3);
      cutout[i * 4 + 3] = (i % 3 == 2) ? 0 : 255;
   }
   writeBytes("cutout.rgba", cutout);
   convert("-size 5x3 -depth 8 rgba:cutout.rgba PNG8:palette-trns.png");

   struct Case
   {
      const char* file;
      GBitmap::BitmapFormat format;
      Bytes pixels;   // empty: checked below
   } cases[] = {
      {"rgb.png", GBitmap::RGB, pattern(w, h, 3)},
      {"rgba.png", GBitmap::RGBA, pattern(w, h, 4, 1)},
      {"gray.png", GBitmap::Alpha, pattern(w, h, 1, 2)},
      {"deep.png", GBitmap::RGB, pattern(w, h, 3)},
      {"interlaced.png", GBitmap::RGB, pattern(w, h, 3)},
      {"palette.png", GBitmap::RGB, four},
      {"palette-trns.png", GBitmap::RGBA, {}},
   };
   for (const Case& c : cases)
   {
      GBitmap b;
      ASSERT_TRUE(load(GBitmap::readPng, c.file, b)) << c.file;
      EXPECT_EQ(b.getFormat(), c.format) << c.file;
      EXPECT_EQ(b.getWidth(), w);
      EXPECT_EQ(b.getHeight(), h);
      EXPECT_EQ(b.getNumMipLevels(), 1u);
      if (!c.pixels.empty())
      {
         EXPECT_EQ(level0(b), c.pixels) << c.file;
      }
   }
   GBitmap trns;
   ASSERT_TRUE(load(GBitmap::readPng, "palette-trns.png", trns));
   for (U32 i = 0; i < w * h; i++)
   {
      const ColorI got = colorAt(trns, i % w, i / w);
      EXPECT_EQ(got.alpha, cutout[i * 4 + 3]) << i;
      // The colour behind a fully transparent pixel is not compared, since the palette need not
      // preserve it; its alpha was checked above.
      if (got.alpha)
      {
         EXPECT_EQ(got, ColorI(cutout[i * 4], cutout[i * 4 + 1], cutout[i * 4 + 2], 255)) << i;
      }
   }
}

TEST_F(ImageFileTest, GreyPngsWithTransparencyLoadAsRGBA)
{
   // The value 7 occurs at pixels 1 and 3. Both must get alpha 0 and the other greys 255, while
   // the grey itself is copied into red, green and blue.
   const Bytes grey = {0, 7, 100, 7, 255, 50};
   writeGreyPng(path("grey-trns.png"), 3, 2, false, grey, 7);
   const Bytes greyAlpha = {10, 255, 20, 128, 30, 0, 40, 1};
   writeGreyPng(path("grey-alpha.png"), 2, 2, true, greyAlpha, -1);

   GBitmap b;
   ASSERT_TRUE(load(GBitmap::readPng, "grey-trns.png", b));
   ASSERT_EQ(b.getFormat(), GBitmap::RGBA);
   for (U32 i = 0; i < grey.size(); i++)
      EXPECT_EQ(colorAt(b, i % 3, i / 3), ColorI(grey[i], grey[i], grey[i], grey[i] == 7 ? 0 : 255)) << i;

   // The same bitmap object is loaded again, so the reader has to replace the earlier 3 x 2 image
   // completely.
   ASSERT_TRUE(load(GBitmap::readPng, "grey-alpha.png", b));
   ASSERT_EQ(b.getFormat(), GBitmap::RGBA);
   for (U32 i = 0; i < 4; i++)
   {
      const U8 g = greyAlpha[i * 2];
      EXPECT_EQ(colorAt(b, i % 2, i / 2), ColorI(g, g, g, greyAlpha[i * 2 + 1])) << i;
   }
}

TEST_F(ImageFileTest, PngSizeLimits)
{
   convert("-size 4000x2000 xc:#102030 PNG24:wide.png");
   // One row over the limit of 2048; the wide image shows that this limit does not apply to
   // columns.
   convert("-size 3x2049 xc:#102030 PNG24:tall.png");
   GBitmap b;
   ASSERT_TRUE(load(GBitmap::readPng, "wide.png", b));
   EXPECT_EQ(b.getWidth(), 4000u);
   EXPECT_EQ(b.getHeight(), 2000u);
   // The last pixel is read to show that decoding got to the end; an image without alpha reports
   // 255.
   EXPECT_EQ(colorAt(b, 3999, 1999), ColorI(0x10, 0x20, 0x30, 255));

   EXPECT_FALSE(load(GBitmap::readPng, "tall.png", b));
   EXPECT_TRUE(sawMessage("Error, cannot load pngs taller than 2048 pixels!"));

   // A header claiming 20000 columns is refused before any pixel memory is taken.
   Bytes wide = readBytes("wide.png");
   // The height stays at 2000, below the row limit, so it is not the height check that refuses
   // this file.
   patchPngSize(wide, 20000, 2000);
   writeBytes("huge.png", wide);
   messages().clear();
   EXPECT_FALSE(load(GBitmap::readPng, "huge.png", b));
   EXPECT_TRUE(sawMessage("Error reading PNG file:"));

   writeBytes("not.png", Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0});
   messages().clear();
   EXPECT_FALSE(load(GBitmap::readPng, "not.png", b));
   EXPECT_TRUE(messages().empty()) << "a wrong signature fails without a message";
}

TEST_F(ImageFileTest, PngScratchMemoryIsGivenBack)
{
   convert("-size 6000x3 xc:#405060 PNG32:row.png");
   const U32 mark = FrameAllocator::getWaterMark();
   GBitmap b;
   ASSERT_TRUE(load(GBitmap::readPng, "row.png", b));
   EXPECT_EQ(FrameAllocator::getWaterMark(), mark);

   // With almost no frame space the library's blocks come from the engine heap.
   FrameAllocator::destroy();
   // One decoded row takes 6000 * 4 = 24000 bytes, far more than the 4096 available here.
   FrameAllocator::init(4096);
   GBitmap small;
   const bool loaded = load(GBitmap::readPng, "row.png", small);
   const U32 smallMark = FrameAllocator::getWaterMark();
   // The normal allocator is put back before any ASSERT, because a failing ASSERT leaves the test
   // at once and later tests would be stuck with 4096 bytes.
   FrameAllocator::destroy();
   FrameAllocator::init(0x300000);
   ASSERT_TRUE(loaded);
   EXPECT_EQ(smallMark, 0u);
   EXPECT_EQ(colorAt(small, 5999, 2), ColorI(0x40, 0x50, 0x60, 255));
}

TEST_F(ImageFileTest, PngWritesReloadExactly)
{
   struct Case
   {
      GBitmap::BitmapFormat format;
      // These settings affect how the file is packed, not its pixels, so each row of the table
      // must reload byte for byte.
      U32 level, strategy, filters;
   } cases[] = {
      {GBitmap::RGB, 6, 0, 0xF8}, {GBitmap::RGBA, 9, 1, 0x08}, {GBitmap::Alpha, 0, 0, 0x10},
   };
   for (const Case& c : cases)
   {
      GBitmap b(7, 5, false, c.format);
      // The format doubles as the seed, so the three cases do not share pixel data.
      const Bytes pixels = pattern(7, 5, b.getBytesPerPixel(), c.format);
      std::memcpy(b.mBits, pixels.data(), pixels.size());
      {
         // The stream is closed and gone before load opens the same file.
         FileStream out;
         ASSERT_TRUE(out.open(path("out.png").c_str(), File::Write));
         ASSERT_TRUE(GBitmap::writePNG(b, out, c.level, c.strategy, c.filters));
         ASSERT_TRUE(out.close());
      }
      GBitmap back;
      ASSERT_TRUE(load(GBitmap::readPng, "out.png", back));
      EXPECT_EQ(back.getFormat(), c.format);
      EXPECT_EQ(level0(back), pixels);

      FileStream out;
      ASSERT_TRUE(out.open(path("default.png").c_str(), File::Write));
      // Note the argument order: the stream comes first here, whereas writePNG takes the bitmap
      // first.
      EXPECT_TRUE(GBitmap::writePNGDefault(out, b));
   }

   FileStream out;
   ASSERT_TRUE(out.open(path("refused.png").c_str(), File::Write));
   EXPECT_FALSE(GBitmap::writePNG(GBitmap(2, 2, false, GBitmap::Palettized), out, 6, 0, 0xF8));
   EXPECT_FALSE(GBitmap::writePNG(GBitmap(2, 2, false, GBitmap::RGB5551), out, 6, 0, 0xF8));
   // The height limit for writing is exclusive: 4096 rows are refused and 4095 accepted. That
   // differs from reading, which stops at 2048.
   EXPECT_FALSE(GBitmap::writePNGDefault(out, GBitmap(1, 4096, false, GBitmap::Alpha)));
   EXPECT_TRUE(GBitmap::writePNGDefault(out, GBitmap(1, 4095, false, GBitmap::Alpha)));
}

TEST_F(ImageFileTest, JpegReadAndWrite)
{
   writeBytes("src.rgb", gradient(32, 16, 3));
   writeBytes("src.gray", gradient(32, 16, 1));
   // Top quality and unreduced colour sampling keep the loss small enough for the tolerance of 4
   // used below.
   convert("-size 32x16 -depth 8 rgb:src.rgb -quality 100 -sampling-factor 1x1 colour.jpg");
   convert("-size 32x16 -depth 8 gray:src.gray -quality 100 grey.jpg");
   convert("-size 32x16 -depth 8 rgb:src.rgb -colorspace CMYK cmyk.jpg");

   // Different sizes count as a mismatch before any element is read. The bytes are widened to int
   // so that a difference such as 3 - 5 is -2 and not a wrapped value.
   auto near = [](const Bytes& a, const Bytes& b, int tolerance) {
      if (a.size() != b.size())
         return false;
      for (size_t i = 0; i < a.size(); i++)
         if (std::abs(int(a[i]) - int(b[i])) > tolerance)
            return false;
      return true;
   };

   GBitmap b;
   ASSERT_TRUE(load(GBitmap::readJpeg, "colour.jpg", b));
   EXPECT_EQ(b.getFormat(), GBitmap::RGB);
   EXPECT_EQ(b.getWidth(), 32u);
   EXPECT_EQ(b.getHeight(), 16u);
   EXPECT_TRUE(near(level0(b), gradient(32, 16, 3), 4));

   ASSERT_TRUE(load(GBitmap::readJpeg, "grey.jpg", b));
   EXPECT_EQ(b.getFormat(), GBitmap::Alpha);
   EXPECT_TRUE(near(level0(b), gradient(32, 16, 1), 4));

   // A file many times the reader's buffer.
   writeBytes("big.rgb", pattern(160, 120, 3));
   convert("-size 160x120 -depth 8 rgb:big.rgb -quality 100 big.jpg");
   // Makes sure the file stayed large after compression, since a small one would not exercise
   // refilling of the buffer.
   ASSERT_GT(readBytes("big.jpg").size(), 20000u);
   ASSERT_TRUE(load(GBitmap::readJpeg, "big.jpg", b));
   EXPECT_EQ(b.getWidth(), 160u);
   EXPECT_EQ(b.getHeight(), 120u);

   messages().clear();
   // Four-channel CMYK data must be refused with some console output; the wording is not checked.
   EXPECT_FALSE(load(GBitmap::readJpeg, "cmyk.jpg", b));
   EXPECT_FALSE(messages().empty());

   // Written files reload close to the original; a lower quality makes a smaller file.
   auto write = [&](const GBitmap& bitmap, S32 quality) -> U64 {
      // The quality is a static setting of GBitmap and stays in force after the call. The stream
      // is closed before the file is measured, so that buffered bytes are counted.
      GBitmap::setJpegQuality(quality);
      FileStream out;
      EXPECT_TRUE(out.open(path("out.jpg").c_str(), File::Write));
      EXPECT_TRUE(GBitmap::writeJpeg(out, bitmap));
      EXPECT_TRUE(out.close());
      return readBytes("out.jpg").size();
   };
   for (GBitmap::BitmapFormat format : {GBitmap::RGB, GBitmap::Alpha})
   {
      GBitmap smooth(32, 16, false, format);
      const Bytes pixels = gradient(32, 16, smooth.getBytesPerPixel());
      std::memcpy(smooth.mBits, pixels.data(), pixels.size());
      write(smooth, 95);
      GBitmap back;
      ASSERT_TRUE(load(GBitmap::readJpeg, "out.jpg", back));
      EXPECT_EQ(back.getFormat(), format);
      // The tolerance is wider than before because the file was written at quality 95 instead of
      // 100.
      EXPECT_TRUE(near(level0(back), pixels, 8)) << format;

      GBitmap busy(32, 16, false, format);
      // The jumpy pattern has much fine detail for a low quality to throw away, which makes the
      // two file sizes clearly different.
      const Bytes noise = pattern(32, 16, busy.getBytesPerPixel());
      std::memcpy(busy.mBits, noise.data(), noise.size());
      const U64 fine = write(busy, 95);
      EXPECT_LT(write(busy, 10), fine) << format;
   }
   // Ends the changes made by write; the last check of the test confirms that refused writes leave
   // this value alone.
   GBitmap::setJpegQuality(90);

   FileStream out;
   ASSERT_TRUE(out.open(path("refused.jpg").c_str(), File::Write));
   EXPECT_FALSE(GBitmap::writeJpeg(out, GBitmap(4, 4, false, GBitmap::RGBA)));
   EXPECT_FALSE(GBitmap::writeJpeg(out, GBitmap(1, 4096, false, GBitmap::RGB)));
   EXPECT_EQ(GBitmap::getJpegQuality(), 90);
}
