// Texture manager: objects found by name, clamp and type, counted and held,
// loaded with parent-directory retry and alpha companions, killed and
// resurrected; and the GL upload on a real context (skipped without a display).
#include "ygl/gTexManager.h"

#include "bitmapFixture.h"
#include "console/consoleExecute.h"
#include "core/resManager.h"
#include "host/hostGL.h"
#include "host/hostWindow.h"
#include "platform/glEntryPoints.h"
#include "platform/platformFile.h"

#include <cstring>
#include <string>
#include <vector>

using namespace bitmapTest;

// Drives the texture manager in two settings. One fixture works in a scratch directory with no GL
// context of its own, and a fixture derived from it opens a window and reads texels back from GL.
// Tests write patterned image files or hand over bitmaps, make handles, and check the shared
// object behind those handles. The pattern gives each pixel a known value, so a reload, a padded
// copy or an upload can be traced to its source. The resource manager has to exist before the
// texture manager, and uploads need both a current context and gRedrawEnabled set.
extern bool gRedrawEnabled;


namespace {

/// An RGB bitmap whose pixel (x, y) is (x * 10, y * 10, seed).
GBitmap* patternBitmap(U32 width, U32 height, U8 seed = 7, GBitmap::BitmapFormat format = GBitmap::RGB)
{
   GBitmap* bitmap = GBitmap::GBitmapSized(width, height, false, format);
   const U32 bpp = bitmap->getBytesPerPixel();
   for (U32 y = 0; y < height; y++)
      for (U32 x = 0; x < width; x++)
      {
         U8* p = bitmap->getAddress(S32(x), S32(y));
         // The U8 casts wrap, so x = 30 stores 300 - 256 = 44 and the first value repeats every
         // 128 columns. A three-byte format drops the last value and a one-byte format keeps only
         // x * 10.
         const U8 values[4] = {U8(x * 10), U8(y * 10), seed, U8(200 + x)};
         for (U32 c = 0; c < bpp; c++)
            p[c] = values[c % 4];
      }
   return bitmap;
}

// Pairs of event number and user data in the order they were delivered. It outlives a single test,
// so SetUp empties it.
std::vector<std::pair<U32, long>> gEvents;

// The user data is a small number carried in the pointer and is never dereferenced. It tells which
// registration was called.
void recordEvent(U32 event, void* userData)
{
   gEvents.push_back({event, long(reinterpret_cast<intptr_t>(userData))});
}

// Textures are named by relative paths such as "ui/button", so the current directory has to be the
// one the write helpers fill.
class TexManagerTest : public BitmapFixture
{
protected:
   std::string oldCwd;

   void SetUp() override
   {
      BitmapFixture::SetUp();
      // Read before the directory changes, because TearDown needs it to go back.
      oldCwd = fs::current_path().string();
      ASSERT_TRUE(Platform::setCurrentDirectory(dir.string().c_str()));
      ResourceManager::create();
      // Registered before any texture is asked for, since handles find their bitmaps through the
      // resource manager's file types.
      GBitmap::registerResourceTypes();
      TextureManager::create();
      // The reductions are static settings that some tests change, so each test starts again from
      // full size.
      TextureManager::setMipReduction(0);
      TextureManager::setSkyMipReduction(0);
      TextureManager::setInteriorMipReduction(0);
      gEvents.clear();
   }

   void TearDown() override
   {
      // Goes in the reverse order of SetUp: the texture manager leaves while the resource manager
      // it loads through still exists.
      TextureManager::destroy();
      ResourceManager::destroy();
      Platform::setCurrentDirectory(oldCwd.c_str());
      BitmapFixture::TearDown();
   }

   // Takes over the bitmap and deletes it after writing, so callers can pass a new one straight
   // in. Missing parent directories are created. A failed ASSERT returns from this helper only;
   // the calling test carries on.
   void writePng(const std::string& rel, GBitmap* bitmap)
   {
      fs::create_directories((dir / rel).parent_path());
      FileStream out;
      ASSERT_TRUE(out.open(path(rel).c_str(), File::Write));
      ASSERT_TRUE(GBitmap::writePNGDefault(out, *bitmap));
      ASSERT_TRUE(out.close());
      delete bitmap;
   }

   // Takes over the bitmap as writePng does, but creates no directories, so the name must lie in a
   // directory that already exists.
   void writeJpeg(const std::string& rel, GBitmap* bitmap)
   {
      FileStream out;
      ASSERT_TRUE(out.open(path(rel).c_str(), File::Write));
      ASSERT_TRUE(GBitmap::writeJpeg(out, *bitmap));
      ASSERT_TRUE(out.close());
      delete bitmap;
   }

   // Walks the manager's own list, so it also counts held textures that no handle refers to any
   // more.
   static U32 objectCount()
   {
      U32 count = 0;
      for (TextureObject* walk = TextureManager::getFirst(); walk; walk = walk->next)
         count++;
      return count;
   }
};

TEST_F(TexManagerTest, CreatedOncePerNameClampAndTypeAndCounted)
{
   writePng("ui/button.png", patternBitmap(4, 2));

   // The name carries no extension: the manager finds button.png, while the object keeps the name
   // as it was asked for.
   TextureHandle first("ui/button");
   ASSERT_TRUE(first.getObject());
   EXPECT_STREQ(first.getObject()->texFileName, "ui/button");
   TextureHandle second("ui/button");
   EXPECT_EQ(second.getObject(), first.getObject());
   EXPECT_EQ(first.getObject()->refCount, 2);

   // This one differs from the first handle by clamp alone and the next by type alone. Each
   // difference is enough for a separate object, which makes three.
   TextureHandle clamped("ui/button", PlainTexture, true);
   TextureHandle kept("ui/button", KeepBitmapTexture, false);
   EXPECT_NE(clamped.getObject(), first.getObject());
   EXPECT_NE(kept.getObject(), first.getObject());
   EXPECT_EQ(objectCount(), 3u);
   EXPECT_EQ(first.getWidth(), 4u);
   EXPECT_EQ(first.getObject()->texWidth, 4u);
   EXPECT_EQ(first.getBitmap(), nullptr) << "a plain texture drops its bitmap";
   ASSERT_NE(kept.getBitmap(), nullptr);
   EXPECT_EQ(kept.getBitmap()->getNumMipLevels(), 1u);

   // Copies count; the last release frees a plain texture.
   TextureHandle copy = first;
   EXPECT_EQ(first.getObject()->refCount, 3);
   copy = second;   // same object: still counted once per handle
   EXPECT_EQ(first.getObject()->refCount, 3);
   // Three handles share the object, so the count runs from 3 down to 0 and the object leaves the
   // list. The clamped and the kept one remain.
   copy.unlock();
   second.unlock();
   first.unlock();
   EXPECT_EQ(TextureManager::find(StringTable->insert("ui/button"), false, PlainTexture), nullptr);
   EXPECT_EQ(objectCount(), 2u);

   // A load that fails leaves the handle without an object, so callers must test getObject()
   // before using it.
   EXPECT_FALSE(TextureHandle("ui/missing").getObject());
   EXPECT_FALSE(TextureHandle("").getObject());

   // Registering a name again refills the same object with the new bitmap.
   GBitmap* firstSheet = patternBitmap(2, 2, 1);
   GBitmap* secondSheet = patternBitmap(8, 2, 2);
   TextureHandle sheet("sheet_0", firstSheet, CallerBitmapTexture);
   TextureHandle again("sheet_0", secondSheet, CallerBitmapTexture);
   EXPECT_EQ(again.getObject(), sheet.getObject());
   EXPECT_EQ(sheet.getBitmap(), secondSheet);
   // Read through the older handle: its width went from 2 to 8 because both handles look at one
   // object.
   EXPECT_EQ(sheet.getWidth(), 8u);
   EXPECT_EQ(sheet.getObject()->downloadedWidth, 8u);
   EXPECT_EQ(sheet.getObject()->refCount, 2);
}

TEST_F(TexManagerTest, MissingFileIsSharedFromParentDirectory)
{
   writePng("a/b/logo.png", patternBitmap(2, 2));
   // There is no a/b/c directory, so the search moves up to a/b. The object is stored under the
   // name where the file was found, which is why asking for that name directly reaches the same
   // object.
   TextureHandle deep("a/b/c/logo");
   ASSERT_TRUE(deep.getObject());
   EXPECT_STREQ(deep.getObject()->texFileName, "a/b/logo");
   TextureHandle direct("a/b/logo");
   EXPECT_EQ(direct.getObject(), deep.getObject());
   // When no parent directory has the file either, the result is no object.
   EXPECT_FALSE(TextureHandle("x/y/nothing").getObject());
}

TEST_F(TexManagerTest, AlphaCompanionOfJpegOnlyWhenSidesMatch)
{
   // Flat images keep their values through the lossy encoder.
   auto flat = [](U32 w, U32 h, GBitmap::BitmapFormat format, U8 value) {
      GBitmap* bitmap = GBitmap::GBitmapSized(w, h, false, format);
      std::memset(bitmap->getBits(0), value, bitmap->getByteSize());
      return bitmap;
   };
   writeJpeg("pic.jpg", flat(16, 8, GBitmap::RGB, 120));
   writeJpeg("pic.alpha.jpg", flat(16, 8, GBitmap::Alpha, 60));
   writeJpeg("odd.jpg", flat(16, 8, GBitmap::RGB, 120));
   // The companion is 8 x 8 against a picture of 16 x 8, so the widths disagree.
   writeJpeg("odd.alpha.jpg", flat(8, 8, GBitmap::Alpha, 60));

   GBitmap* merged = TextureManager::loadBitmapInstance("pic", false);
   ASSERT_TRUE(merged);
   EXPECT_EQ(merged->getFormat(), GBitmap::RGBA);
   EXPECT_EQ(merged->getWidth(), 16u);
   // JPEG is lossy, so values may be off by up to 2. Byte 0 comes from the picture and byte 3 from
   // the companion.
   EXPECT_NEAR(merged->getAddress(3, 5)[0], 120, 2);
   EXPECT_NEAR(merged->getAddress(3, 5)[3], 60, 2);
   delete merged;

   GBitmap* plain = TextureManager::loadBitmapInstance("odd", false);
   ASSERT_TRUE(plain);
   // The mismatched companion is ignored rather than failing the load, and the picture stays
   // without alpha.
   EXPECT_EQ(plain->getFormat(), GBitmap::RGB);
   delete plain;

   // The instance is the caller's own, not the resource manager's cached one.
   GBitmap* a = TextureManager::loadBitmapInstance("odd.jpg", false);
   GBitmap* b = TextureManager::loadBitmapInstance("odd.jpg", false);
   // Both are alive when compared, so different pointers prove separate bitmaps, and each can be
   // deleted on its own.
   EXPECT_NE(a, b);
   delete a;
   delete b;
}

TEST_F(TexManagerTest, HeldTexturesStayUntilHoldsAreCleared)
{
   writePng("held.png", patternBitmap(4, 4));
   writePng("busy.png", patternBitmap(4, 4));
   {
      // The only handle ends with this block. The holding flag, not a reference, is what keeps the
      // object in the list afterwards.
      TextureHandle held("held", HeldMipTexture);
      EXPECT_TRUE(held.getObject()->holding);
   }
   ASSERT_TRUE(TextureManager::find(StringTable->insert("held"), false, HeldMipTexture));

   TextureHandle busy("busy", HeldMipTexture);
   // Two textures are held here, yet the answer is 1: "held" has no handle and goes at once, while
   // "busy" still has one and only loses its flag.
   EXPECT_STREQ(Con::executef(1, "clearTextureHolds"), "1");
   EXPECT_EQ(TextureManager::find(StringTable->insert("held"), false, HeldMipTexture), nullptr);
   EXPECT_FALSE(busy.getObject()->holding) << "a referenced hold is released at its last handle";
   // With the flag cleared, the last handle now frees the object as it would a plain texture.
   busy.unlock();
   EXPECT_EQ(objectCount(), 0u);
}

TEST_F(TexManagerTest, MipReductionByTypeAndPreference)
{
   // The console commands limit the value to the range 0 to 5, so 9 becomes 5 and, below, -3
   // becomes 0.
   Con::executef(2, "setOpenGLMipReduction", "9");
   EXPECT_EQ(TextureManager::getMipReduction(), 5);
   Con::executef(2, "setOpenGLSkyMipReduction", "-3");
   EXPECT_EQ(TextureManager::getSkyMipReduction(), 0);

   TextureManager::setMipReduction(1);
   TextureManager::setSkyMipReduction(2);
   // Larger than the chain allows: 16 x 8 has the levels 16x8, 8x4, 4x2, 2x1 and 1x1, so the
   // interior texture stops at the last one, 1 x 1.
   TextureManager::setInteriorMipReduction(9);
   // Sizes expected from a 16 x 8 bitmap. A reduction of 1 gives 8 x 4 for the held and
   // zero-border types, and the sky's 2 gives 4 x 2. The plain, keep-bitmap, halved and full-mip
   // types ignore the reductions.
   struct Case
   {
      TextureType type;
      U32 width, height;
   } cases[] = {
      {PlainTexture, 16, 8},     {KeepBitmapTexture, 16, 8}, {HeldMipTexture, 8, 4},
      {SkyMipTexture, 4, 2},     {InteriorMipTexture, 1, 1}, {HalvedTexture, 16, 8},
      {FullMipTexture, 16, 8},   {ZeroBorderMipTexture, 8, 4},
   };
   for (const Case& c : cases)
   {
      // Without a name there is nothing to find again, so each case gets an object of its own.
      TextureHandle handle(nullptr, patternBitmap(16, 8), c.type);
      ASSERT_TRUE(handle.getObject());
      EXPECT_EQ(handle.getObject()->downloadedWidth, c.width) << "type " << c.type;
      EXPECT_EQ(handle.getObject()->downloadedHeight, c.height) << "type " << c.type;
   }

   // Two levels cap a reduction of 5 at 1.
   TextureManager::setMipReduction(5);
   TextureHandle small(nullptr, patternBitmap(2, 1), HeldMipTexture);
   EXPECT_EQ(small.getObject()->downloadedWidth, 1u);
}

TEST_F(TexManagerTest, CallbacksKillAndResurrectKeepObjects)
{
   writePng("keep.png", patternBitmap(4, 4, 1));
   writePng("plain.png", patternBitmap(4, 4, 2));
   // The same function is registered twice with different user data, and each registration gets
   // its own key.
   const U32 k1 = TextureManager::registerEventCallback(recordEvent, reinterpret_cast<void*>(1));
   const U32 k2 = TextureManager::registerEventCallback(recordEvent, reinterpret_cast<void*>(2));
   EXPECT_NE(k1, k2);
   // A key that was never handed out is ignored; both callbacks still receive their events below.
   TextureManager::unregisterEventCallback(k2 + 100);

   TextureHandle keep("keep", KeepBitmapTexture);
   TextureHandle plain("plain");
   GBitmap* only = patternBitmap(2, 2);
   TextureHandle bitmapOnly("only", only, BitmapOnlyTexture);
   TextureHandle caller(nullptr, patternBitmap(2, 2), CallerBitmapTexture);
   TextureObject* keepObject = keep.getObject();
   TextureObject* plainObject = plain.getObject();

   // A flush is a kill followed by a resurrect. Event 0 reaches both callbacks in the order of
   // registration before event 1 goes out.
   Con::executef(1, "flushTextureCache");
   EXPECT_EQ(gEvents, (std::vector<std::pair<U32, long>>{{0, 1}, {0, 2}, {1, 1}, {1, 2}}));
   EXPECT_FALSE(TextureManager::isKilled());
   EXPECT_EQ(keep.getObject(), keepObject);
   EXPECT_EQ(plain.getObject(), plainObject);
   ASSERT_NE(keep.getBitmap(), nullptr) << "reloaded from its file";
   // Byte 2 is the seed, and 1 belongs to keep.png while plain.png was written with 2, so the
   // right file was reloaded.
   EXPECT_EQ(keep.getBitmap()->getAddress(1, 1)[2], 1);
   EXPECT_EQ(bitmapOnly.getBitmap(), only) << "bitmap-only textures are not touched";
   EXPECT_NE(caller.getBitmap(), nullptr);

   // A file gone before the resurrect is reported; the object stays, without a texture.
   TextureManager::unregisterEventCallback(k1);
   TextureManager::unregisterEventCallback(k2);
   fs::remove(dir / "plain.png");
   // Drops cached copies, so that the resurrect has to go to the disk and notices the removed
   // file.
   ResourceManager->purge();
   gEvents.clear();
   TextureManager::kill();
   // A second kill in a row is harmless, and one resurrect is still enough to start the reload.
   TextureManager::kill();
   TextureManager::resurrect();
   EXPECT_TRUE(gEvents.empty());
   EXPECT_TRUE(sawMessage("Error resurrecting the texture cache."));
   EXPECT_EQ(plain.getObject(), plainObject);
   EXPECT_EQ(plain.getGLName(), 0u);
}

TEST_F(TexManagerTest, PaddedCopyRepeatsLastColumnAndRow)
{
   // Each side grows to the next power of two: 100 to 128 and 60 to 64.
   GBitmap* source = patternBitmap(100, 60);
   GBitmap* padded = TextureManager::createPaddedBitmap(source);
   ASSERT_NE(padded, source);
   EXPECT_EQ(padded->getWidth(), 128u);
   EXPECT_EQ(padded->getHeight(), 64u);
   EXPECT_EQ(padded->getNumMipLevels(), 1u);
   for (U32 y : {0u, 30u, 59u})
   {
      EXPECT_EQ(std::memcmp(padded->getAddress(37, S32(y)), source->getAddress(37, S32(y)), 3), 0);
      // Columns 100 to 127 lie outside the source and repeat its column 99. The first and last of
      // them are checked.
      for (U32 x : {100u, 127u})
         EXPECT_EQ(std::memcmp(padded->getAddress(S32(x), S32(y)), source->getAddress(99, S32(y)), 3), 0);
   }
   // Rows 60 to 63 repeat the whole of row 59, including its padded columns, hence 128 pixels of 3
   // bytes.
   for (U32 y : {60u, 63u})
      EXPECT_EQ(std::memcmp(padded->getAddress(0, S32(y)), padded->getAddress(0, 59), 128 * 3), 0);
   delete padded;
   delete source;

   GBitmap* square = patternBitmap(256, 256);
   // Sides that are already powers of two give back the very same bitmap. A caller must compare
   // the pointers before deleting both.
   EXPECT_EQ(TextureManager::createPaddedBitmap(square), square);
   delete square;

   // A width of 3 forces a real copy. Indices mean nothing without their palette, so the palette
   // has to come along with its type and alpha.
   GBitmap* indexed = GBitmap::GBitmapSized(3, 1, false, GBitmap::Palettized);
   GPalette* palette = new GPalette;
   palette->setPaletteType(GPalette::PaletteRGBA);
   palette->getColor(5) = ColorI(1, 2, 3, 4);
   indexed->setPalette(palette);
   GBitmap* paddedIndexed = TextureManager::createPaddedBitmap(indexed);
   ASSERT_TRUE(paddedIndexed->getPalette());
   EXPECT_EQ(paddedIndexed->getPalette()->getPaletteType(), U32(GPalette::PaletteRGBA));
   EXPECT_EQ(paddedIndexed->getPalette()->getColor(5).alpha, 4);
   delete paddedIndexed;
   delete indexed;
}

TEST_F(TexManagerTest, FormatsByBitmapFormatAndPreferences)
{
   // The capabilities are global, so they are saved here and put back at the end. Setting them by
   // hand makes the expected formats independent of the driver.
   const GLCapabilities saved = gGLCaps;
   gGLCaps.textureCompressionARB = true;
   gGLCaps.palettedTexture = false;
   // Compression applies only to RGB and RGBA with mips: the third row asks for it without mips
   // and gets GL_RGB8. Forcing 16 bits turns RGB into GL_RGB5 and RGBA into GL_RGBA4, but leaves
   // luminance alone. Without paletted texture support, indexed bitmaps go out as RGBA.
   struct Case
   {
      GBitmap::BitmapFormat format;
      bool mips, compress, force16;
      U32 source, type, internal;
   } cases[] = {
      {GBitmap::RGB, true, true, false, GL_RGB, GL_UNSIGNED_BYTE, GL_COMPRESSED_RGB_ARB},
      {GBitmap::RGBA, true, true, false, GL_RGBA, GL_UNSIGNED_BYTE, GL_COMPRESSED_RGBA_ARB},
      {GBitmap::RGB, false, true, false, GL_RGB, GL_UNSIGNED_BYTE, GL_RGB8},
      {GBitmap::RGB, true, false, true, GL_RGB, GL_UNSIGNED_BYTE, GL_RGB5},
      {GBitmap::RGBA, false, false, true, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA4},
      {GBitmap::RGB5551, true, true, true, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, GL_RGB5_A1},
      {GBitmap::Intensity, false, false, false, GL_LUMINANCE, GL_UNSIGNED_BYTE, GL_INTENSITY},
      {GBitmap::Luminance, false, false, true, GL_LUMINANCE, GL_UNSIGNED_BYTE, GL_LUMINANCE},
      {GBitmap::Alpha, true, true, false, GL_ALPHA, GL_UNSIGNED_BYTE, GL_ALPHA},
      {GBitmap::Palettized, false, false, false, GL_RGBA, GL_UNSIGNED_BYTE, GL_RGBA8},
   };
   for (const Case& c : cases)
   {
      TextureManager::smAllowCompression = c.compress;
      TextureManager::smForce16BitTexture = c.force16;
      GBitmap bitmap(8, 8, c.mips, c.format);
      U32 source = 0, type = 0, internal = 0;
      TextureManager::getSourceAndDestFormat(&bitmap, source, type, internal);
      EXPECT_EQ(source, c.source) << "format " << c.format;
      EXPECT_EQ(type, c.type) << "format " << c.format;
      EXPECT_EQ(internal, c.internal) << "format " << c.format << " mips " << c.mips;
   }
   TextureManager::smAllowCompression = false;
   TextureManager::smForce16BitTexture = false;
   gGLCaps = saved;
}

// ---- On a real GL context ------------------------------------------------------------------

class TexUploadTest : public TexManagerTest
{
protected:
   // Stays null until SetUp has got as far as a context, which TearDown uses to tell whether there
   // is anything to undo.
   WGLRenderContext context = nullptr;

   void SetUp() override
   {
      const char* display = std::getenv("DISPLAY");
      if (!display || !*display)
         GTEST_SKIP() << "no display";
      TexManagerTest::SetUp();
      if (!Host::initVideo())
         GTEST_SKIP() << "no video";
      Host::GLPixelAttributes attributes = {32, 8, 24, 8, true};
      ASSERT_TRUE(Host::setGLPixelAttributes(attributes));
      ASSERT_TRUE(Host::createWindow("textures", 64, 64, false));
      GLLoader::setResolver(nullptr);
      ASSERT_TRUE(GLLoader::load("opengl32", "glu32"));
      context = wglCreateContext(Host::nativeWindow());
      ASSERT_NE(context, nullptr);
      ASSERT_TRUE(wglMakeCurrent(Host::nativeWindow(), context));
      // Extensions can be queried only while a context is current, so this follows wglMakeCurrent.
      GLLoader::detectExtensions();
      // With this flag false, a new texture gets no GL name.
      gRedrawEnabled = true;
   }

   void TearDown() override
   {
      // googletest runs TearDown even after SetUp has skipped. Without a display the managers were
      // never created, so nothing below may run.
      if (!context)
         return;
      // GL textures are deleted while their context is still current. The managers themselves go
      // last, when no GL name is left to free.
      TextureManager::preDestroy();
      wglMakeCurrent(Host::nativeWindow(), nullptr);
      wglDeleteContext(context);
      GLLoader::unload();
      Host::destroyWindow();
      TexManagerTest::TearDown();
   }

   // Takes the size from GL itself, so a level that does not exist gives an empty vector.
   // bytesPerPixel must match the format, and the texture stays bound afterwards.
   static std::vector<U8> texImage(U32 name, S32 level, GLenum format, U32 bytesPerPixel)
   {
      glBindTexture(GL_TEXTURE_2D, name);
      GLint w = 0, h = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &h);
      std::vector<U8> pixels(size_t(w) * size_t(h) * bytesPerPixel);
      // The default alignment of 4 would pad rows: two RGB pixels take 6 bytes but would be
      // written as 8, running past the end of the vector.
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      if (!pixels.empty())
         glGetTexImage(GL_TEXTURE_2D, level, format, GL_UNSIGNED_BYTE, pixels.data());
      return pixels;
   }

   // Gives 0 for a level that was never defined, which lets tests find where a mip chain ends.
   static GLint levelWidth(U32 name, S32 level)
   {
      glBindTexture(GL_TEXTURE_2D, name);
      GLint w = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &w);
      return w;
   }
};

TEST_F(TexUploadTest, PaddedUploadAndMipLevels)
{
   GBitmap* source = patternBitmap(100, 60);
   std::vector<U8> column99(60 * 3);
   for (U32 y = 0; y < 60; y++)
      std::memcpy(&column99[y * 3], source->getAddress(99, S32(y)), 3);
   TextureHandle odd(nullptr, source, KeepBitmapTexture);
   ASSERT_NE(odd.getGLName(), 0u);
   std::vector<U8> pixels = texImage(odd.getGLName(), 0, GL_RGB, 3);
   ASSERT_EQ(pixels.size(), 128u * 64u * 3u);
   EXPECT_EQ(levelWidth(odd.getGLName(), 1), 0) << "one level only";
   for (U32 y : {0u, 59u})
      for (U32 x : {0u, 99u, 100u, 127u})
      {
         // The source can still be read here because a KeepBitmapTexture keeps its bitmap. Columns
         // from 100 on are compared with the copy of column 99 taken earlier.
         const U8* expected = x < 100 ? source->getAddress(S32(x), S32(y)) : &column99[y * 3];
         EXPECT_EQ(std::memcmp(&pixels[(y * 128 + x) * 3], expected, 3), 0) << x << "," << y;
      }
   EXPECT_EQ(std::memcmp(&pixels[63 * 128 * 3], &pixels[59 * 128 * 3], 128 * 3), 0);

   // A held mip texture of 512 x 512: ten levels, the small name from level 4.
   TextureHandle big(nullptr, patternBitmap(512, 512), HeldMipTexture);
   ASSERT_NE(big.getGLName(), 0u);
   EXPECT_EQ(levelWidth(big.getGLName(), 9), 1);
   ASSERT_NE(big.getObject()->smallTexGLName, 0u);
   // Level 4 of a 512 wide texture is 512 >> 4 = 32, and that is level 0 of the small name.
   EXPECT_EQ(levelWidth(big.getObject()->smallTexGLName, 0), 32);
   // 8 x 8 has only levels 0 to 3, so there is no level 4 for a small name to start from.
   TextureHandle eight(nullptr, patternBitmap(8, 8), HeldMipTexture);
   EXPECT_EQ(levelWidth(eight.getGLName(), 3), 1);
   EXPECT_EQ(eight.getObject()->smallTexGLName, 0u);

   // A mip texture whose sides are not powers of two is padded before reduction.
   TextureHandle oddMips(nullptr, patternBitmap(6, 3), FullMipTexture);
   // 6 x 3 becomes 8 x 4, which then halves to a single column at level 3.
   EXPECT_EQ(levelWidth(oddMips.getGLName(), 0), 8);
   EXPECT_EQ(levelWidth(oddMips.getGLName(), 3), 1);
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TexUploadTest, HalvedInvertedPalettedAndIntensityUploads)
{
   TextureHandle halved(nullptr, patternBitmap(2, 2, 200), HalvedTexture);
   TextureHandle inverted(nullptr, patternBitmap(2, 2, 200), InvertedHalvedTexture);
   EXPECT_EQ(texImage(halved.getGLName(), 0, GL_RGB, 3)[2], 100);
   // Inversion comes before halving: ~200 is 55 in a byte, and 55 >> 1 is 27. Plain halving above
   // gives 100.
   EXPECT_EQ(texImage(inverted.getGLName(), 0, GL_RGB, 3)[2], U8(~200) >> 1);

   GBitmap* indexed = GBitmap::GBitmapSized(2, 1, false, GBitmap::Palettized);
   GPalette* palette = new GPalette;
   // The alpha of 40 must not show up in the upload, since this palette is left at its default
   // type.
   palette->getColor(3) = ColorI(10, 20, 30, 40);
   indexed->setPalette(palette);
   indexed->getBits(0)[0] = 3;
   indexed->getBits(0)[1] = 0;
   TextureHandle paletted(nullptr, indexed, KeepBitmapTexture);
   std::vector<U8> rgba = texImage(paletted.getGLName(), 0, GL_RGBA, 4);
   ASSERT_EQ(rgba.size(), 8u);
   EXPECT_EQ(std::vector<U8>(rgba.begin(), rgba.begin() + 4), (std::vector<U8>{10, 20, 30, 255}))
      << "an RGB palette is opaque";

   GBitmap* intensity = GBitmap::GBitmapSized(4, 4, false, GBitmap::Intensity);
   std::memset(intensity->getBits(0), 77, 16);
   TextureHandle grey(nullptr, intensity, KeepBitmapTexture);
   EXPECT_EQ(texImage(grey.getGLName(), 0, GL_LUMINANCE, 1)[5], 77);
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TexUploadTest, KillAndResurrectReuploadBehindTheSameHandles)
{
   writePng("tile.png", patternBitmap(4, 4, 9));
   TextureHandle file("tile", KeepBitmapTexture);
   GBitmap* frame = patternBitmap(4, 4, 33);
   TextureHandle caller(nullptr, frame, CallerBitmapTexture);
   ASSERT_NE(file.getGLName(), 0u);
   ASSERT_NE(caller.getGLName(), 0u);

   TextureManager::kill();
   // The handles and their objects survive the kill; only the GL names behind them are gone.
   EXPECT_EQ(file.getGLName(), 0u);
   EXPECT_EQ(caller.getGLName(), 0u);
   TextureManager::resurrect();
   ASSERT_NE(file.getGLName(), 0u);
   ASSERT_NE(caller.getGLName(), 0u);
   // The two come back by different routes: 9 is reloaded from tile.png, 33 is sent again from the
   // bitmap in memory.
   EXPECT_EQ(texImage(file.getGLName(), 0, GL_RGB, 3)[2], 9);
   EXPECT_EQ(texImage(caller.getGLName(), 0, GL_RGB, 3)[2], 33);

   // Refresh sends the changed bitmap in place.
   frame->getAddress(0, 0)[2] = 77;
   // GL holds its own copy of the pixels, so a change to the bitmap shows only after this call.
   caller.refresh();
   EXPECT_EQ(texImage(caller.getGLName(), 0, GL_RGB, 3)[2], 77);
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

   // Shutdown drops the GL textures first and keeps the objects.
   const U32 name = file.getGLName();
   TextureManager::preDestroy();
   EXPECT_EQ(file.getGLName(), 0u);
   EXPECT_EQ(caller.getGLName(), 0u);
   EXPECT_FALSE(glIsTexture(name));
   EXPECT_EQ(caller.getBitmap(), frame);
}

TEST_F(TexUploadTest, NoUploadWhileDrawingIsNotAllowed)
{
   gRedrawEnabled = false;
   GBitmap* frame = patternBitmap(4, 4, 5);
   // The object and its bitmap are created as usual; only the upload is left out.
   TextureHandle caller(nullptr, frame, CallerBitmapTexture);
   EXPECT_EQ(caller.getGLName(), 0u);
   gRedrawEnabled = true;
   // The first refresh gives it storage.
   caller.refresh();
   ASSERT_NE(caller.getGLName(), 0u);
   EXPECT_EQ(texImage(caller.getGLName(), 0, GL_RGB, 3)[2], 5);
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(TexUploadTest, AnisotropyAndCompressionHint)
{
   if (!gGLCaps.anisotropicFilter)
      GTEST_SKIP() << "no anisotropic filtering";
   TextureHandle tex(nullptr, patternBitmap(8, 8), FullMipTexture);
   glBindTexture(GL_TEXTURE_2D, tex.getGLName());
   Con::executef(2, "setOpenGLAnisotropy", "0.5");
   EXPECT_FLOAT_EQ(TextureManager::smTextureAnisotropy, 0.5f);
   GLfloat value = 0;
   glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &value);
   // The command reaches textures that already exist. The query reads the bound texture, so tex is
   // bound before the command.
   EXPECT_FLOAT_EQ(value, gGLCaps.maxAnisotropy * 0.5f);
   TextureHandle later(nullptr, patternBitmap(8, 8), FullMipTexture);
   glBindTexture(GL_TEXTURE_2D, later.getGLName());
   glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, &value);
   // Textures made later get one more than existing ones, capped at the maximum. With a maximum of
   // 16, tex has 8 and this one 9.
   EXPECT_FLOAT_EQ(value, std::min(1.0f + gGLCaps.maxAnisotropy * 0.5f, gGLCaps.maxAnisotropy));
   Con::executef(2, "setOpenGLAnisotropy", "-2");
   EXPECT_FLOAT_EQ(TextureManager::smTextureAnisotropy, 0.0f);

   Con::executef(2, "setOpenGLTextureCompressionHint", "gl_nicest");
   EXPECT_EQ(TextureManager::getCompressionHint(), U32(GL_NICEST));
   // A word that is not recognised falls back to GL_DONT_CARE instead of keeping the previous
   // hint.
   Con::executef(2, "setOpenGLTextureCompressionHint", "whatever");
   EXPECT_EQ(TextureManager::getCompressionHint(), U32(GL_DONT_CARE));
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace

// Needs neither fixture nor context, as only the choice between two stored names is tested.
TEST(TextureBindName, AlternateSwitchPicksTheSmallNameWhereThereIsOne)
{
   TextureObject object;
   object.texGLName = 5;
   object.smallTexGLName = 9;
   TextureObject plain;
   plain.texGLName = 7;
   EXPECT_FALSE(TextureManager::getUseAlternateTextures());
   EXPECT_EQ(TextureManager::getBindName(&object), 5u);
   TextureManager::setUseAlternateTextures(true);
   EXPECT_EQ(TextureManager::getBindName(&object), 9u);
   // This object has no small name, so its normal one is used even with the switch on.
   EXPECT_EQ(TextureManager::getBindName(&plain), 7u);
   EXPECT_EQ(TextureManager::getBindName(nullptr), 0u);
   // The switch is static and this test expects to find it off, so it is put back.
   TextureManager::setUseAlternateTextures(false);
}
