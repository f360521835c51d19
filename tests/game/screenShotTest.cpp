// screenShot on a real window: a frame cleared to a known colour with a
// textured quad of a known bitmap is read back exactly, top row first, and
// saved as PNG or JPEG; refused paths write nothing. Skipped without a display.
#include "console/console.h"
#include "console/consoleExecute.h"
#include "platform/fileStream.h"
#include "core/frameAllocator.h"
#include "platform/stringTable.h"
#include "host/hostGL.h"
#include "host/hostWindow.h"
#include "platform/glEntryPoints.h"
#include "platform/platformFile.h"
#include "ygl/gBitmap.h"
#include "ygl/gTexManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern bool gRedrawEnabled;

namespace {

namespace fs = std::filesystem;

// Filled by collect while it is registered as a console consumer. Tests that look for a message
// clear it first, so that an earlier message cannot match.
std::vector<std::string> gLines;

void collect(ConsolePrintLevel, const char* line)
{
   gLines.push_back(line);
}

// Looks for text anywhere within a line, so prefixes added to a message do not matter.
bool printed(const std::string& text)
{
   for (const std::string& line : gLines)
      if (line.find(text) != std::string::npos)
         return true;
   return false;
}

// An odd width: rows of the read-back are not 4-byte aligned.
const S32 Width = 83;
const S32 Height = 50;

// The 2 x 2 texture: top-left red, top-right green, bottom-left blue, bottom-right white.
const U8 Texels[2][2][3] = {{{255, 0, 0}, {0, 255, 0}}, {{0, 0, 255}, {255, 255, 255}}};
// The clear colour.
const U8 Background[3] = {255, 255, 0};

class ScreenShotTest : public testing::Test
{
protected:
   // These three start empty or null and tell TearDown how far SetUp came, since TearDown also
   // runs after a skip or a failed assertion.
   fs::path dir;
   std::string oldCwd;
   WGLRenderContext context = nullptr;

   void SetUp() override
   {
      const char* display = std::getenv("DISPLAY");
      if (!display || !*display)
         GTEST_SKIP() << "no display";
      // The string table and the frame allocator outlive a single test, so each is set up only if
      // an earlier test has not done it.
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      if (FrameAllocator::getHighWaterMark() == 0)
         FrameAllocator::init(0x300000);
      gLines.clear();
      Con::addConsumer(collect);

      std::string pattern = (fs::temp_directory_path() / "screenShotTest.XXXXXX").string();
      // mkdtemp writes the folder's real name over the X characters, so it needs the string's own
      // buffer.
      ASSERT_NE(mkdtemp(pattern.data()), nullptr);
      dir = fs::canonical(pattern);
      oldCwd = fs::current_path().string();
      ASSERT_TRUE(Platform::setCurrentDirectory(dir.string().c_str()));

      if (!Host::initVideo())
         GTEST_SKIP() << "no video";
      Host::GLPixelAttributes attributes = {32, 8, 24, 8, true};
      ASSERT_TRUE(Host::setGLPixelAttributes(attributes));
      ASSERT_TRUE(Host::createWindow("shot", Width, Height, false));
      S32 w = 0, h = 0;
      ASSERT_TRUE(Host::getWindowSize(w, h));
      // The pixel comparisons need exactly this size, and a window manager may give a window
      // another.
      ASSERT_EQ(w, Width);
      ASSERT_EQ(h, Height);
      GLLoader::setResolver(nullptr);
      // The order matters from here: the entry points are loaded before a context is made, and the
      // context is current before extensions are queried or the texture manager starts.
      ASSERT_TRUE(GLLoader::load("opengl32", "glu32"));
      context = wglCreateContext(Host::nativeWindow());
      ASSERT_NE(context, nullptr);
      ASSERT_TRUE(wglMakeCurrent(Host::nativeWindow(), context));
      GLLoader::detectExtensions();
      gRedrawEnabled = true;
      TextureManager::create();
   }

   void TearDown() override
   {
      if (context)
      {
         // Undoes SetUp in reverse. Textures are released while their context is still current,
         // and the entry points are unloaded only after the last wgl call.
         TextureManager::preDestroy();
         TextureManager::destroy();
         wglMakeCurrent(Host::nativeWindow(), nullptr);
         wglDeleteContext(context);
         GLLoader::unload();
         Host::destroyWindow();
      }
      if (!oldCwd.empty())
         Platform::setCurrentDirectory(oldCwd.c_str());
      if (!dir.empty())
         fs::remove_all(dir);
      Con::removeConsumer(collect);
   }

   /// Clears to the background and draws the texture over pixels 10..29 of
   /// both axes, counted from the top-left corner.
   void drawFrame()
   {
      GBitmap* bitmap = GBitmap::GBitmapSized(2, 2, false, GBitmap::RGB);
      for (S32 y = 0; y < 2; y++)
         for (S32 x = 0; x < 2; x++)
            std::memcpy(bitmap->getAddress(x, y), Texels[y][x], 3);
      TextureHandle texture(nullptr, bitmap, KeepBitmapTexture);
      // With nearest filtering each texel fills a solid 10 x 10 block. Blending between texels
      // would give colours that expectedAt does not know.
      texture.setFilterNearest();
      ASSERT_NE(texture.getGLName(), 0u);

      glViewport(0, 0, Width, Height);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      // One unit is one pixel and y grows downwards, so the vertex (10, 10) lies 10 pixels from
      // the top-left corner.
      glOrtho(0, Width, Height, 0, -1, 1);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      glClearColor(Background[0] / 255.0f, Background[1] / 255.0f, Background[2] / 255.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, texture.getGLName());
      // Replacing keeps the current GL colour from tinting the texels.
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
      glBegin(GL_QUADS);
      glTexCoord2f(0, 0);
      glVertex2f(10, 10);
      glTexCoord2f(1, 0);
      glVertex2f(30, 10);
      glTexCoord2f(1, 1);
      glVertex2f(30, 30);
      glTexCoord2f(0, 1);
      glVertex2f(10, 30);
      glEnd();
      glDisable(GL_TEXTURE_2D);
      // No buffer swap follows, so the finished frame is still in the back buffer when the tests
      // read it.
      glFinish();
      ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
   }

   /// The colour expected at (x, y) counted from the top-left corner.
   static const U8* expectedAt(S32 x, S32 y)
   {
      if (x >= 10 && x < 30 && y >= 10 && y < 30)
         return Texels[(y - 10) / 10][(x - 10) / 10];
      return Background;
   }

   // A file that cannot be opened gives an empty vector, so callers check the size before
   // indexing.
   std::vector<U8> fileBytes(const std::string& name) const
   {
      std::ifstream in(dir / name, std::ios::binary);
      return std::vector<U8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }
};

TEST_F(ScreenShotTest, PngHoldsTheFrameJustDrawn)
{
   drawFrame();

   // The frame itself, straight from the buffer being drawn (bottom row first).
   std::vector<U8> direct(size_t(Width) * Height * 3);
   // A row is 83 * 3 = 249 bytes. The default alignment of 4 would pad it to 252, which would
   // shift the rows and write past the end of direct.
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   glReadBuffer(GL_BACK);
   glReadPixels(0, 0, Width, Height, GL_RGB, GL_UNSIGNED_BYTE, direct.data());
   glPixelStorei(GL_PACK_ALIGNMENT, 4);
   // The samples lie on both sides of the texel border at 20 and the quad's far edge at 30, and in
   // the last row and column. Checking the buffer first separates a drawing fault from a fault in
   // screenShot.
   for (S32 y : {0, 15, 25, 29, 30, 49})
      for (S32 x : {0, 10, 19, 20, 29, 30, 82})
         EXPECT_EQ(std::memcmp(&direct[size_t((Height - 1 - y) * Width + x) * 3], expectedAt(x, y), 3), 0)
            << x << "," << y;

   Con::executef(3, "screenShot", "frame.png", "PNG");
   GBitmap shot;
   {
      FileStream in;
      ASSERT_TRUE(in.open((dir / "frame.png").string().c_str(), File::Read));
      ASSERT_TRUE(GBitmap::readPng(in, shot));
   }
   ASSERT_EQ(shot.getFormat(), GBitmap::RGB);
   ASSERT_EQ(shot.getWidth(), U32(Width));
   ASSERT_EQ(shot.getHeight(), U32(Height));
   for (S32 y = 0; y < Height; y++)
      for (S32 x = 0; x < Width; x++)
         ASSERT_EQ(std::memcmp(shot.getAddress(x, y), expectedAt(x, y), 3), 0) << x << "," << y;
   // The alignment was put back to 4 before the call, so another value here would come from
   // screenShot.
   EXPECT_EQ(GLint(4), [] {
      GLint value = 0;
      glGetIntegerv(GL_PACK_ALIGNMENT, &value);
      return value;
   }()) << "the pack alignment is restored";
}

TEST_F(ScreenShotTest, FormatNameIsCaseSensitive)
{
   drawFrame();
   Con::executef(3, "screenShot", "lower.jpg", "jpeg");
   Con::executef(3, "screenShot", "upper.jpg", "JPEG");
   const std::vector<U8> lower = fileBytes("lower.jpg");
   const std::vector<U8> upper = fileBytes("upper.jpg");
   ASSERT_GE(lower.size(), 8u);
   ASSERT_GE(upper.size(), 2u);
   // A PNG has 'P' as its second byte and a JPEG begins with FF D8. The .jpg extension of
   // lower.jpg has no say in the format.
   EXPECT_EQ(lower[1], 'P') << "anything but \"JPEG\" writes a PNG";
   EXPECT_EQ(upper[0], 0xFF);
   EXPECT_EQ(upper[1], 0xD8);

   GBitmap jpeg;
   FileStream in;
   ASSERT_TRUE(in.open((dir / "upper.jpg").string().c_str(), File::Read));
   ASSERT_TRUE(GBitmap::readJpeg(in, jpeg));
   EXPECT_EQ(jpeg.getWidth(), U32(Width));
   // Pixel (40, 45) is background, with red 255 and blue 0. JPEG is lossy, hence the tolerance of
   // 8.
   EXPECT_NEAR(jpeg.getAddress(40, 45)[0], 255, 8);
   EXPECT_NEAR(jpeg.getAddress(40, 45)[2], 0, 8);
}

TEST_F(ScreenShotTest, RefusedPathsWriteNothing)
{
   drawFrame();
   fs::create_directories(dir / "inner");
   // Working one level down keeps the places the climbing paths lead to inside the temporary
   // folder, where the test can look for them.
   ASSERT_TRUE(Platform::setCurrentDirectory((dir / "inner").string().c_str()));
   const std::string absolute = (dir / "absolute.png").string();
   // Besides the climbing and absolute paths, a drive prefix, an empty path and a path ending in a
   // slash, which names no file, are refused.
   for (const char* path : {"../escape.png", absolute.c_str(), "c:shot.png", "", "a/../../up.png", "inner/"})
   {
      gLines.clear();
      Con::executef(3, "screenShot", path, "PNG");
      EXPECT_TRUE(printed(std::string("Failed to open file '") + path + "'.")) << path;
   }
   EXPECT_FALSE(fs::exists(dir / "escape.png"));
   EXPECT_FALSE(fs::exists(dir / "absolute.png"));
   EXPECT_FALSE(fs::exists(dir / "up.png"));
   // An empty folder also shows that no subfolder such as "a" was made on the way to a refusal.
   EXPECT_TRUE(fs::is_empty(dir / "inner"));

   // A folder that does not exist yet is made.
   Con::executef(3, "screenShot", "missing/dir.png", "PNG");
   EXPECT_TRUE(fs::is_regular_file(dir / "inner" / "missing" / "dir.png"));
}

}  // namespace
