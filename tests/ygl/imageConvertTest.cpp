// png2jpg: PNGs converted into a ".jpg" and, for alpha, a ".alpha.jpg"; what
// cannot be read or written is reported with -1.
#include "bitmapFixture.h"
#include "console/consoleExecute.h"
#include "platform/platformFile.h"

#include <cstring>
#include <string>

using namespace bitmapTest;

namespace {

// Runs the png2jpg console command on small PNGs and checks its answer, its messages, the files it
// leaves and the JPEG quality that stays set. The fixture makes its own directory the current one,
// because the command is mostly given relative names, and goes back to the old one afterwards.
// JPEG quality is state shared through GBitmap, so it is put back to 90 around each test. A test
// writes its sources with writeFlatPng, runs the command through Con::executef, then decodes the
// results or looks for the files.
class ImageConvertTest : public BitmapFixture
{
protected:
   std::string oldCwd;

   void SetUp() override
   {
      BitmapFixture::SetUp();
      oldCwd = fs::current_path().string();
      ASSERT_TRUE(Platform::setCurrentDirectory(dir.string().c_str()));
      GBitmap::setJpegQuality(90);
   }

   void TearDown() override
   {
      // The process leaves dir before the base class tears down, so the directory is no longer the
      // current one by then.
      Platform::setCurrentDirectory(oldCwd.c_str());
      GBitmap::setJpegQuality(90);
      BitmapFixture::TearDown();
   }

   /// A flat image: every pixel holds values.
   void writeFlatPng(const std::string& rel, GBitmap::BitmapFormat format, std::initializer_list<U8> values)
   {
      fs::create_directories((dir / rel).parent_path());
      GBitmap bitmap(12, 6, false, format);
      const U32 bpp = bitmap.getBytesPerPixel();
      // values needs at least one entry per channel: i % bpp walks them in channel order, so in an
      // RGBA image byte 6 is channel 2 of the second pixel and takes 50 from {200, 100, 50, 30}.
      for (U32 i = 0; i < bitmap.getByteSize(); i++)
         bitmap.getBits(0)[i] = values.begin()[i % bpp];
      FileStream out;
      ASSERT_TRUE(out.open(path(rel).c_str(), File::Write));
      ASSERT_TRUE(GBitmap::writePNGDefault(out, bitmap));
      ASSERT_TRUE(out.close());
   }

   bool loadJpeg(const std::string& rel, GBitmap& bitmap) { return load(GBitmap::readJpeg, rel, bitmap); }
};

TEST_F(ImageConvertTest, RgbaPngBecomesColourAndAlphaJpegs)
{
   writeFlatPng("art/logo.png", GBitmap::RGBA, {200, 100, 50, 30});
   EXPECT_STREQ(Con::executef(2, "png2jpg", "art/logo.png"), "0");
   EXPECT_TRUE(sawMessage("Converting file: art/logo.png"));
   EXPECT_TRUE(sawMessage("texture: width=12, height=6"));

   GBitmap colour, alpha;
   ASSERT_TRUE(loadJpeg("art/logo.jpg", colour));
   ASSERT_TRUE(loadJpeg("art/logo.alpha.jpg", alpha));
   EXPECT_EQ(colour.getFormat(), GBitmap::RGB);
   EXPECT_EQ(alpha.getFormat(), GBitmap::Alpha);
   EXPECT_EQ(alpha.getWidth(), 12u);
   // JPEG is lossy, so even a flat image is compared within 3 levels.
   EXPECT_NEAR(colour.getAddress(4, 3)[0], 200, 3);
   EXPECT_NEAR(colour.getAddress(4, 3)[2], 50, 3);
   EXPECT_NEAR(alpha.getAddress(4, 3)[0], 30, 3);
   EXPECT_EQ(GBitmap::getJpegQuality(), 60) << "the alpha quality stays for later writes";
}

TEST_F(ImageConvertTest, OutputNamesAndQuality)
{
   writeFlatPng("art/tile", GBitmap::RGB, {10, 20, 30});
   writeFlatPng("art/pic.png.old", GBitmap::RGB, {10, 20, 30});
   EXPECT_STREQ(Con::executef(3, "png2jpg", "art/tile", "35"), "0");
   EXPECT_EQ(GBitmap::getJpegQuality(), 35);
   EXPECT_TRUE(fs::exists(dir / "art/tile.jpg"));
   EXPECT_FALSE(fs::exists(dir / "art/tile.alpha.jpg")) << "no alpha file for an RGB source";
   EXPECT_STREQ(Con::executef(2, "png2jpg", "art/pic.png.old"), "0");
   EXPECT_TRUE(fs::exists(dir / "art/pic.jpg")) << "everything after the first .png is dropped";
   // Without a quality argument the command goes back to 90, so the 35 of the earlier call does
   // not carry over.
   EXPECT_EQ(GBitmap::getJpegQuality(), 90);
}

TEST_F(ImageConvertTest, FailuresAnswerMinusOne)
{
   writeFlatPng("grey.png", GBitmap::Alpha, {77});
   writeBytes("fake.png", Bytes{'n', 'o', 't', ' ', 'p', 'n', 'g'});
   writeFlatPng("abs.png", GBitmap::RGB, {1, 2, 3});
   // This file can be read under its absolute name, so the case gets past the input checks and
   // fails when the output is opened.
   const std::string absolute = path("abs.png");
   struct Case
   {
      std::string input;
      std::string message;
   } cases[] = {
      {"missing.png", "Error: unable to open file: missing.png for reading"},
      {"fake.png", "Error: unable to read fake.png as a .PNG"},
      {"grey.png", "Error: grey.png is not a 24 or 32-bit .PNG"},
      {absolute, "Error: unable to open file: " + path("abs.jpg") + " for writing"},
   };
   for (const Case& c : cases)
   {
      messages().clear();
      EXPECT_STREQ(Con::executef(2, "png2jpg", c.input.c_str()), "-1") << c.input;
      EXPECT_TRUE(sawMessage(c.message)) << c.input;
   }
   EXPECT_FALSE(fs::exists(dir / "grey.jpg"));
   EXPECT_FALSE(fs::exists(dir / "abs.jpg"));
}

}  // namespace
