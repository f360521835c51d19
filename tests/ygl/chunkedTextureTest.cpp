// Chunked textures (tile layout, sharing and counting, tiles rebuilt from the
// file after a kill) and dynamic textures (sizing rules, the kill and resurrect
// callback, the update list); then on a real GL context (skipped without a
// display): tile pixels, palettised tiles, and a frame buffer copy read back.
#include "ygl/chunkedTexture.h"
#include "ygl/gDynamicTexture.h"
#include "ygl/gTexManager.h"

#include "bitmapFixture.h"
#include "core/resManager.h"
#include "host/hostGL.h"
#include "host/hostWindow.h"
#include "platform/glEntryPoints.h"
#include "platform/platformFile.h"
#include "ygl/dgl.h"

#include <cstring>
#include <string>
#include <vector>

using namespace bitmapTest;

// The GL fixture sets this to true for its tests and puts the old value back in TearDown.
extern bool gRedrawEnabled;

namespace {

/// Pixel (x, y) is (x mod 256, y mod 256, tile column + 16 * tile row + seed):
/// every pixel of an image up to 4096 x 4096 tells where it came from.
U8 patternChannel(U32 x, U32 y, U32 c, U8 seed)
{
   // With seed 1, pixel (300, 260) is 44, 4 and 1 + 16 + 1 = 18. Seed 9 changes only the last of
   // these, to 26, which is how a test tells an old image from a new one.
   if (c == 0)
      return U8(x & 0xFF);
   if (c == 1)
      return U8(y & 0xFF);
   return U8((x >> 8) + 16 * (y >> 8) + seed);
}

// The caller owns the result; the tests hand it straight to writePng, which deletes it.
GBitmap* patternBitmap(U32 width, U32 height, U8 seed = 0)
{
   GBitmap* bitmap = GBitmap::GBitmapSized(width, height, false, GBitmap::RGB);
   for (U32 y = 0; y < height; y++)
      for (U32 x = 0; x < width; x++)
         for (U32 c = 0; c < 3; c++)
            bitmap->getAddress(S32(x), S32(y))[c] = patternChannel(x, y, c, seed);
   return bitmap;
}

// Counts the entries on the texture manager's list. Each tile is an object of its own, so with
// nothing else loaded this equals the number of tiles.
U32 textureObjectCount()
{
   U32 count = 0;
   for (TextureObject* walk = TextureManager::getFirst(); walk; walk = walk->next)
      count++;
   return count;
}

// Runs the texture manager on files in the temporary directory, without needing GL. Set-up goes
// from directory to resource manager to texture manager, and tear-down runs in the opposite order,
// because each layer uses the one before it.
class ChunkedTextureTest : public BitmapFixture
{
protected:
   std::string oldCwd;

   void SetUp() override
   {
      BitmapFixture::SetUp();
      oldCwd = fs::current_path().string();
      // Textures are asked for by bare names such as "pic", so the current directory has to be the
      // one the tests write to.
      ASSERT_TRUE(Platform::setCurrentDirectory(dir.string().c_str()));
      ResourceManager::create();
      GBitmap::registerResourceTypes();
      TextureManager::create();
   }

   void TearDown() override
   {
      EXPECT_EQ(ChunkedTexture::getFirst(), nullptr) << "a chunked texture outlived its handles";
      // Frees what a failed test left behind before the manager goes. The loop ends only because
      // freeing a texture also takes it off the list.
      while (ChunkedTexture* left = ChunkedTexture::getFirst())
         TextureManager::freeChunkedTexture(left);
      TextureManager::destroy();
      ResourceManager::destroy();
      // Leaves the temporary directory before the base class deletes it.
      Platform::setCurrentDirectory(oldCwd.c_str());
      BitmapFixture::TearDown();
   }

   void writePng(const std::string& rel, GBitmap* bitmap)
   {
      FileStream out;
      ASSERT_TRUE(out.open(path(rel).c_str(), File::Write));
      ASSERT_TRUE(GBitmap::writePNGDefault(out, *bitmap));
      // The file must be complete on disk before a test loads it, so the stream is closed here and
      // not left to the destructor.
      ASSERT_TRUE(out.close());
      delete bitmap;
   }

   /// An 8-bit BMP, bottom row first; pixel (x, y) has index (x + y) mod 4 and
   /// palette entry i is (60 i, 255 - 60 i, 7 i).
   void writeBmp8(const std::string& rel, U32 width, U32 height)
   {
      // BMP rows are padded to a multiple of 4 bytes: a width of 5 takes 8, a width of 260 stays
      // 260.
      const U32 stride = (width + 3) & ~3u;
      Bytes out;
      // Both helpers append the low byte first, as the format requires.
      auto u16 = [&](U32 v) { out.push_back(U8(v)); out.push_back(U8(v >> 8)); };
      auto u32 = [&](U32 v) { u16(v & 0xFFFF); u16(v >> 16); };
      // File header, info header and 256 palette entries of 4 bytes: the pixels start at 1078.
      const U32 dataOffset = 14 + 40 + 256 * 4;
      // Stored low byte first, 0x4D42 gives the letters BM that open a BMP file.
      u16(0x4D42); u32(dataOffset + stride * height); u16(0); u16(0); u32(dataOffset);
      // The fields must stay in this order: header size, width, height, planes, bits per pixel,
      // compression, image size, two resolutions, colours used and colours that matter. The
      // positive height is what makes the rows run from bottom to top.
      u32(40); u32(width); u32(height); u16(1); u16(8); u32(0); u32(stride * height); u32(0); u32(0); u32(256); u32(0);
      // Only entries 0 to 3 are used by the pixels. The higher ones wrap around in U8, which does
      // no harm.
      for (U32 i = 0; i < 256; i++)
      {
         out.push_back(U8(7 * i));         // blue
         out.push_back(U8(255 - 60 * i));  // green
         out.push_back(U8(60 * i));        // red
         out.push_back(0);
      }
      for (U32 row = 0; row < height; row++)
      {
         // The first row in the file is the last of the image: for a height of 3, row 0 holds y =
         // 2.
         const U32 y = height - 1 - row;
         for (U32 x = 0; x < stride; x++)
            out.push_back(x < width ? U8((x + y) % 4) : 0);
      }
      writeBytes(rel, out);
   }

   // A width of 600 gives 256, 256 and 600 - 512 = 88. The index must lie inside the image, since
   // the subtraction is unsigned and would wrap to a huge value that is then cut to 256.
   static U32 expectedSide(U32 side, U32 index)
   {
      return side - 256 * index < 256 ? side - 256 * index : 256;
   }
};

TEST_F(ChunkedTextureTest, TileLayoutByImageSize)
{
   struct Case
   {
      U32 width, height, columns, rows;
   };
   // Besides the plain sizes these include leftovers of a single pixel: 257 needs a second column
   // 1 wide, and 513 a third row 1 high.
   const Case cases[] = {
      {600, 300, 3, 2},  // last column 88 wide, last row 44 high
      {256, 256, 1, 1},
      {257, 1, 2, 1},
      {1, 1, 1, 1},
      {100, 513, 1, 3},
   };
   for (const Case& c : cases)
   {
      const std::string name = "img" + std::to_string(c.width) + "x" + std::to_string(c.height);
      writePng(name + ".png", patternBitmap(c.width, c.height));
      // The name has no extension although the file ends in .png, so finding the type is left to
      // the loader. The handle dies at the end of each pass, which lets the object count below
      // start from zero for each case.
      ChunkedTextureHandle handle(name.c_str());
      ASSERT_NE(handle.getObject(), nullptr) << name;
      EXPECT_EQ(handle->width, c.width) << name;
      EXPECT_EQ(handle->height, c.height) << name;
      EXPECT_EQ(handle->columns, c.columns) << name;
      EXPECT_EQ(handle->rows, c.rows) << name;
      ASSERT_EQ(handle->tiles.size(), c.columns * c.rows) << name;
      EXPECT_EQ(handle->bitmap, nullptr) << name << ": the image is not kept";
      EXPECT_EQ(textureObjectCount(), c.columns * c.rows) << name;
      for (U32 row = 0; row < c.rows; row++)
         for (U32 column = 0; column < c.columns; column++)
         {
            // Tiles are stored row by row: with 3 columns, tile (1, 1) has index 4.
            const TextureObject* tile = handle->tiles[column + c.columns * row].getObject();
            ASSERT_NE(tile, nullptr) << name << " " << column << "," << row;
            EXPECT_EQ(tile, handle->getTile(column, row).getObject());
            U32 x, y, w, h;
            ChunkedTexture::tileRect(c.width, c.height, column, row, x, y, w, h);
            EXPECT_EQ(x, 256 * column);
            EXPECT_EQ(y, 256 * row);
            EXPECT_EQ(w, expectedSide(c.width, column));
            EXPECT_EQ(h, expectedSide(c.height, row));
            EXPECT_EQ(tile->bitmapWidth, w) << name << " " << column << "," << row;
            EXPECT_EQ(tile->bitmapHeight, h) << name << " " << column << "," << row;
            // The texture width must be the smallest power of two that holds the tile: 88 gives
            // 128, while 256 and 1 stay as they are.
            EXPECT_TRUE(isPow2(tile->texWidth) && tile->texWidth >= w && tile->texWidth < 2 * w);
            EXPECT_EQ(tile->type, PlainTexture);
            EXPECT_TRUE(tile->clamp);
            EXPECT_EQ(tile->texFileName, nullptr);
         }
      // One step outside the grid must give an empty handle. For the 3 x 2 case, column 3 of row 0
      // would work out as index 3, which is tile (0, 1), so the column has to be checked by
      // itself.
      EXPECT_EQ(handle->getTile(c.columns, 0).getObject(), nullptr);
      EXPECT_EQ(handle->getTile(0, c.rows).getObject(), nullptr);
   }
   U32 x, y, w, h;
   ChunkedTexture::tileRect(600, 300, 2, 1, x, y, w, h);
   EXPECT_EQ(w, 88u);
   EXPECT_EQ(h, 44u);
}

TEST_F(ChunkedTextureTest, SharedPerNameCountedAndFreedAtZero)
{
   writePng("pic.png", patternBitmap(300, 20));
   ChunkedTextureHandle first("pic");
   ChunkedTextureHandle second(TextureManager::loadChunkedTexture("pic"));
   ASSERT_NE(first.getObject(), nullptr);
   EXPECT_EQ(first.getObject(), second.getObject());
   // One reference for each handle: loadChunkedTexture itself adds none, so its result belongs in
   // a handle.
   EXPECT_EQ(first->refCount, 2u);
   EXPECT_EQ(ChunkedTexture::getFirst(), first.getObject());
   EXPECT_EQ(ChunkedTexture::getFirst()->next, nullptr);
   // 300 pixels make two tiles, and the second handle did not cut them again.
   EXPECT_EQ(textureObjectCount(), 2u);

   // Taking the new reference before releasing the old keeps a self-assignment alive.
   first = first.getObject();
   // Assigning null releases one reference, taking the count from 2 to 1.
   second = nullptr;
   ASSERT_NE(first.getObject(), nullptr);
   EXPECT_EQ(first->refCount, 1u);
   // The last reference goes, and the texture leaves the list together with both its tiles.
   first.unlock();
   EXPECT_EQ(ChunkedTexture::getFirst(), nullptr);
   EXPECT_EQ(textureObjectCount(), 0u);

   // Missing and malformed files give no texture.
   writeBytes("broken.png", Bytes{0x89, 'P', 'N', 'G', 1, 2, 3});
   // A null name, a missing file and a broken file all give null, and the checks below make sure
   // that none leaves a half-built entry or tile behind.
   EXPECT_EQ(TextureManager::loadChunkedTexture(nullptr), nullptr);
   EXPECT_EQ(TextureManager::loadChunkedTexture("missing"), nullptr);
   EXPECT_EQ(TextureManager::loadChunkedTexture("broken"), nullptr);
   EXPECT_EQ(ChunkedTexture::getFirst(), nullptr);
   EXPECT_EQ(textureObjectCount(), 0u);
}

TEST_F(ChunkedTextureTest, KillReleasesTilesAndResurrectCutsThemFromTheFile)
{
   writePng("wall.png", patternBitmap(300, 20));
   ChunkedTextureHandle wall("wall");
   ASSERT_NE(wall.getObject(), nullptr);

   TextureManager::kill();
   // Kill empties the tile handles but keeps the texture and its slots, so handles held by the
   // rest of the program stay valid.
   ASSERT_EQ(wall->tiles.size(), 2u);
   EXPECT_EQ(wall->tiles[0].getObject(), nullptr);
   EXPECT_EQ(wall->tiles[1].getObject(), nullptr);
   EXPECT_EQ(textureObjectCount(), 0u);

   // The file changed meanwhile: the new tiles follow it.
   writePng("wall.png", patternBitmap(520, 20));
   TextureManager::resurrect();
   EXPECT_EQ(wall->width, 520u);
   EXPECT_EQ(wall->columns, 3u);
   ASSERT_EQ(wall->tiles.size(), 3u);
   for (U32 i = 0; i < 3; i++)
   {
      ASSERT_NE(wall->tiles[i].getObject(), nullptr) << i;
      EXPECT_EQ(wall->tiles[i].getObject()->bitmapWidth, i < 2 ? 256u : 8u);
   }
   // The image read for the rebuild is released again, as it is after the first load.
   EXPECT_EQ(wall->bitmap, nullptr);
   EXPECT_EQ(textureObjectCount(), 3u);

   // A file that vanished leaves empty tiles, and the engine goes on.
   TextureManager::kill();
   ASSERT_TRUE(fs::remove(dir / "wall.png"));
   TextureManager::resurrect();
   // The layout of the last good load remains: three slots, all without a texture, so indexing
   // them is still valid.
   ASSERT_EQ(wall->tiles.size(), 3u);
   EXPECT_EQ(wall->tiles[2].getObject(), nullptr);
   EXPECT_TRUE(sawMessage("could not be loaded again"));
}

// ---- Dynamic textures without GL -----------------------------------------------------------

TEST_F(ChunkedTextureTest, DynamicTextureSizingRules)
{
   // A new object already has its callback key but no texture; that is made by the first usable
   // setUpdateRect.
   DynamicTexture texture;
   EXPECT_NE(texture.getCallbackKey(), DynamicTexture::NoCallbackKey);
   EXPECT_FALSE(texture.isActive());
   EXPECT_EQ(texture.getTextureHandle(), nullptr);

   const S32 screenHeight = getDrawScreenHeight();
   struct Step
   {
      RectI rect;
      bool sameObject;   // the texture of the step before is kept
      // The downloaded size is what the texture was made for, and the texture sides are the next
      // powers of two. Growing from 300 to 500 replaces the texture although both fit into 512,
      // because the downloaded size sets the limit.
      U32 downloadedWidth, downloadedHeight, texWidth, texHeight;
   };
   const Step steps[] = {
      {RectI(0, 0, 300, 200), false, 300, 200, 512, 256},
      {RectI(0, 0, 500, 200), false, 500, 200, 512, 256},   // grown: replaced
      {RectI(0, 0, 200, 100), true, 500, 200, 512, 256},    // shrunk: kept
      {RectI(30, 40, 200, 100), true, 500, 200, 512, 256},  // moved: kept
   };
   const TextureObject* previous = nullptr;
   for (const Step& s : steps)
   {
      texture.setUpdateRect(s.rect);
      EXPECT_TRUE(texture.isActive());
      const TextureObject* object = texture.getTextureObject();
      ASSERT_NE(object, nullptr);
      // Only keeping is checked. A replacement may land at the address of the freed object, so
      // different pointers could not be demanded.
      if (s.sameObject)
      {
         EXPECT_EQ(object, previous);
      }
      EXPECT_EQ(object->type, KeepBitmapTexture);
      EXPECT_TRUE(object->clamp);
      EXPECT_EQ(object->texFileName, nullptr);
      ASSERT_NE(object->bitmap, nullptr);
      EXPECT_EQ(object->bitmap->getFormat(), GBitmap::RGBA);
      EXPECT_EQ(object->downloadedWidth, s.downloadedWidth);
      EXPECT_EQ(object->downloadedHeight, s.downloadedHeight);
      // The bitmap size follows the rectangle in use while the downloaded size stays: after the
      // shrink they are 200 and 500 wide.
      EXPECT_EQ(object->bitmapWidth, U32(s.rect.extent.x));
      EXPECT_EQ(object->bitmapHeight, U32(s.rect.extent.y));
      EXPECT_EQ(texture.getTexBitmapWidth(), s.downloadedWidth);
      // The stored rectangle counts y from the bottom of the screen, as GL does, while getRectY
      // still gives the y passed in. On a screen 480 high, the rectangle at y 40 with height 100
      // is stored at 480 - 140 = 340.
      EXPECT_EQ(texture.getUpdateRect(),
                RectI(s.rect.point.x, screenHeight - (s.rect.point.y + s.rect.extent.y), s.rect.extent.x,
                      s.rect.extent.y));
      EXPECT_FLOAT_EQ(texture.getRectX(), F32(s.rect.point.x));
      EXPECT_FLOAT_EQ(texture.getRectY(), F32(s.rect.point.y));
      // The share of the texture that holds the picture, as needed for texture coordinates: 200 /
      // 512 = 0.390625 in the last two steps.
      EXPECT_FLOAT_EQ(texture.getWidthRatio(), F32(s.rect.extent.x) / F32(s.texWidth));
      EXPECT_FLOAT_EQ(texture.getHeightRatio(), F32(s.rect.extent.y) / F32(s.texHeight));
      previous = object;
   }
   // The texture replaced in the second step has been freed, so a single object is left.
   EXPECT_EQ(textureObjectCount(), 1u);

   // Kill drops the texture; resurrect makes it again at the remembered size,
   // still shrunk to the rectangle in use.
   TextureManager::kill();
   EXPECT_EQ(texture.getTextureHandle(), nullptr);
   EXPECT_EQ(textureObjectCount(), 0u);
   TextureManager::resurrect();
   const TextureObject* revived = texture.getTextureObject();
   ASSERT_NE(revived, nullptr);
   // Made again for 500 and not for the 200 in use, so the rectangle can grow back to 500 without
   // a new texture.
   EXPECT_EQ(revived->downloadedWidth, 500u);
   EXPECT_EQ(revived->bitmapWidth, 200u);
   EXPECT_EQ(revived->bitmapHeight, 100u);
   EXPECT_EQ(textureObjectCount(), 1u);

   // An empty or oversized rectangle makes no texture and copies nothing.
   texture.setUpdateRect(RectI(0, 0, 0, 10));
   EXPECT_FALSE(texture.isActive());
   texture.setUpdateRect(RectI(0, 0, 100000, 10));
   EXPECT_FALSE(texture.isActive());
   // A refused rectangle only switches updating off; the existing texture is kept.
   EXPECT_EQ(texture.getTextureObject(), revived);

   // Destroyed: the callback is gone, so a later resurrect makes nothing.
   texture.destroy();
   EXPECT_EQ(texture.getTextureHandle(), nullptr);
   EXPECT_EQ(texture.getCallbackKey(), DynamicTexture::NoCallbackKey);
   // Flush runs both the kill and the resurrect step, so a callback still registered would make a
   // texture here.
   TextureManager::flush();
   EXPECT_EQ(texture.getTextureHandle(), nullptr);
   EXPECT_EQ(textureObjectCount(), 0u);
   // A second destroy, followed by the destructor, must find nothing left to release.
   texture.destroy();
}

TEST_F(ChunkedTextureTest, DynamicTextureChainAndUpdateList)
{
   // Made with engineNew to match engineDelete below. After setNext the owner is responsible for
   // the chained texture, so the test must not free that one itself.
   DynamicTexture* owner = engineNew<DynamicTexture>();
   DynamicTexture* chained = engineNew<DynamicTexture>();
   owner->setNext(chained);
   // The rectangle is passed down the chain: both get the same one, but each has its own texture.
   owner->setUpdateRect(RectI(5, 6, 70, 40));
   EXPECT_TRUE(chained->isActive());
   EXPECT_EQ(chained->getUpdateRect(), owner->getUpdateRect());
   ASSERT_NE(chained->getTextureObject(), nullptr);
   EXPECT_NE(chained->getTextureObject(), owner->getTextureObject());
   EXPECT_EQ(textureObjectCount(), 2u);

   DynamicTexture other;
   // Adding the same texture twice or adding null has no effect, so callers need not check first.
   DynamicTexture::addListEntry(owner);
   DynamicTexture::addListEntry(owner);
   DynamicTexture::addListEntry(&other);
   DynamicTexture::addListEntry(nullptr);
   ASSERT_EQ(DynamicTexture::getList().size(), 2u) << "a texture is listed once";

   // Destroying the owner frees the chained texture too and leaves the list.
   engineDelete(owner);
   EXPECT_EQ(textureObjectCount(), 0u);
   ASSERT_EQ(DynamicTexture::getList().size(), 1u);
   EXPECT_EQ(DynamicTexture::getList()[0], &other);
   // An update empties the list, so a texture must be added again for each further copy. The entry
   // left here never got a rectangle, which is why this runs without GL.
   DynamicTexture::updateListEntries();
   EXPECT_TRUE(DynamicTexture::getList().empty());
}

// ---- On a real GL context ------------------------------------------------------------------

class ChunkedTextureGLTest : public ChunkedTextureTest
{
protected:
   // Stays null until a GL context exists; TearDown uses it to tell how far SetUp got.
   WGLRenderContext context = nullptr;
   bool oldRedraw = false;

   void SetUp() override
   {
      // Checked before the base SetUp, so that on a machine without a display there is nothing to
      // undo.
      const char* display = std::getenv("DISPLAY");
      if (!display || !*display)
         GTEST_SKIP() << "no display";
      ChunkedTextureTest::SetUp();
      if (!Host::initVideo())
         GTEST_SKIP() << "no video";
      Host::GLPixelAttributes attributes = {32, 8, 24, 8, true};
      ASSERT_TRUE(Host::setGLPixelAttributes(attributes));
      ASSERT_TRUE(Host::createWindow("chunked", 64, 48, false));
      GLLoader::setResolver(nullptr);
      // The entry points must be loaded before the first wgl call, and the extensions can be asked
      // for only once a context is current.
      ASSERT_TRUE(GLLoader::load("opengl32", "glu32"));
      context = wglCreateContext(Host::nativeWindow());
      ASSERT_NE(context, nullptr);
      ASSERT_TRUE(wglMakeCurrent(Host::nativeWindow(), context));
      GLLoader::detectExtensions();
      oldRedraw = gRedrawEnabled;
      gRedrawEnabled = true;
   }

   void TearDown() override
   {
      // TearDown runs after a skip too. Without a display the base was never set up and nothing is
      // done; if only the video failed, the managers exist and the base part must still run.
      if (!context)
      {
         if (TextureManager::isCreated())
            ChunkedTextureTest::TearDown();
         return;
      }
      // Runs while the context is still current, since GL textures can be deleted only then. The
      // context is unbound before it is deleted, and the library is unloaded after the last wgl
      // call.
      TextureManager::preDestroy();
      gRedrawEnabled = oldRedraw;
      wglMakeCurrent(Host::nativeWindow(), nullptr);
      wglDeleteContext(context);
      GLLoader::unload();
      Host::destroyWindow();
      ChunkedTextureTest::TearDown();
   }

   /// Level 0 of a texture as tightly packed pixels, with its sides.
   static std::vector<U8> texImage(U32 name, GLenum format, U32 bytesPerPixel, GLint& w, GLint& h)
   {
      // The texture stays bound afterwards, so a caller that depends on another binding has to set
      // it again.
      glBindTexture(GL_TEXTURE_2D, name);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &h);
      std::vector<U8> pixels(size_t(w) * size_t(h) * bytesPerPixel);
      // With the default alignment of 4, a row of two RGB texels would take 8 bytes instead of 6
      // and write past the buffer sized above.
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      if (!pixels.empty())
         glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, pixels.data());
      return pixels;
   }

   /// Checks every tile's texels against the pattern image of seed.
   void expectTilesHoldPattern(const ChunkedTexture* texture, U8 seed)
   {
      // Row y of the tile is compared with row y of the image, so the upload is expected not to
      // flip it. Texels outside the tile's bitmap are not looked at: a tile 44 wide sits in a
      // texture 64 wide.
      for (U32 row = 0; row < texture->rows; row++)
         for (U32 column = 0; column < texture->columns; column++)
         {
            const TextureObject* tile = texture->tiles[column + texture->columns * row].getObject();
            ASSERT_NE(tile, nullptr);
            ASSERT_NE(tile->texGLName, 0u);
            GLint w = 0, h = 0;
            std::vector<U8> texels = texImage(tile->texGLName, GL_RGB, 3, w, h);
            ASSERT_EQ(U32(w), tile->texWidth);
            ASSERT_EQ(U32(h), tile->texHeight);
            // Counted and reported once per tile, since a misplaced tile would otherwise print a
            // failure for thousands of texels.
            U32 mismatches = 0;
            for (U32 y = 0; y < tile->bitmapHeight; y++)
               for (U32 x = 0; x < tile->bitmapWidth; x++)
                  for (U32 c = 0; c < 3; c++)
                     mismatches += texels[(size_t(y) * w + x) * 3 + c] !=
                                   patternChannel(256 * column + x, 256 * row + y, c, seed);
            EXPECT_EQ(mismatches, 0u) << "tile " << column << "," << row;
         }
   }
};

TEST_F(ChunkedTextureGLTest, TilesHoldTheImageAndAreCutAgainAfterAFlush)
{
   // 300 x 260 gives a 2 x 2 grid whose corner tile is only 44 x 4, so column and row offsets are
   // both tested.
   writePng("big.png", patternBitmap(300, 260, 1));
   ChunkedTextureHandle big("big");
   ASSERT_NE(big.getObject(), nullptr);
   ASSERT_EQ(big->tiles.size(), 4u);
   expectTilesHoldPattern(big, 1);

   // The sides are unchanged, so only the seed can show that the tiles were cut from the new file.
   writePng("big.png", patternBitmap(300, 260, 9));
   TextureManager::flush();
   expectTilesHoldPattern(big, 9);
   // GL keeps an error until it is asked for, so this one check covers the calls of the whole
   // test.
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ChunkedTextureGLTest, PalettisedImageTilesUploadThroughThePalette)
{
   // 260 columns need a second tile 4 wide.
   writeBmp8("indexed.bmp", 260, 3);
   ChunkedTextureHandle indexed("indexed");
   ASSERT_NE(indexed.getObject(), nullptr);
   ASSERT_EQ(indexed->tiles.size(), 2u);
   for (U32 column = 0; column < 2; column++)
   {
      const TextureObject* tile = indexed->tiles[column].getObject();
      ASSERT_NE(tile, nullptr);
      ASSERT_NE(tile->texGLName, 0u);
      GLint w = 0, h = 0;
      std::vector<U8> texels = texImage(tile->texGLName, GL_RGBA, 4, w, h);
      U32 mismatches = 0;
      for (U32 y = 0; y < tile->bitmapHeight; y++)
         for (U32 x = 0; x < tile->bitmapWidth; x++)
         {
            // The index is worked out from image coordinates, so tile 1 has to continue the
            // diagonal where tile 0 ended.
            const U32 i = (256 * column + x + y) % 4;
            // The texture is read back as colours, not indices. Index 2 must give 120, 135, 14
            // with full alpha, although the palette in the file has 0 in its fourth byte.
            const U8 expected[4] = {U8(60 * i), U8(255 - 60 * i), U8(7 * i), 255};
            mismatches += std::memcmp(&texels[(size_t(y) * w + x) * 4], expected, 4) != 0;
         }
      EXPECT_EQ(mismatches, 0u) << "tile " << column;
   }
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(ChunkedTextureGLTest, FrameBufferCopyReadsBackTheDrawnPixels)
{
   S32 windowWidth = 0, windowHeight = 0;
   // The real size is asked for, because a window manager may not grant the 64 x 48 requested.
   ASSERT_TRUE(Host::getWindowSize(windowWidth, windowHeight));
   // The rectangle is turned upside down with this height, so a wrong value would copy from the
   // wrong rows.
   ASSERT_EQ(getDrawScreenHeight(), windowHeight);

   // Canvas coordinates, top-left origin: red above y 16 left of x 24, green
   // from (24, 16) to the far corner, black elsewhere.
   auto expectedColour = [](S32 x, S32 y) -> std::vector<U8> {
      if (x < 24 && y < 16)
         return {255, 0, 0, 255};
      if (x >= 24 && y >= 16)
         return {0, 255, 0, 255};
      return {0, 0, 0, 255};
   };
   glViewport(0, 0, windowWidth, windowHeight);
   // With the scissor test on, the first clear would cover only part of the window.
   glDisable(GL_SCISSOR_TEST);
   glClearColor(0, 0, 0, 1);
   glClear(GL_COLOR_BUFFER_BIT);
   glEnable(GL_SCISSOR_TEST);
   // Scissor boxes start at the bottom left. In a window 48 high, the top 16 canvas rows begin at
   // y 32, and the green box takes the 32 rows below them.
   glScissor(0, windowHeight - 16, 24, 16);
   glClearColor(1, 0, 0, 1);
   glClear(GL_COLOR_BUFFER_BIT);
   glScissor(24, 0, windowWidth - 24, windowHeight - 16);
   glClearColor(0, 1, 0, 1);
   glClear(GL_COLOR_BUFFER_BIT);
   glDisable(GL_SCISSOR_TEST);

   DynamicTexture texture;
   // Chosen to cross x 24 and y 16, so it holds red, green and black parts and a flipped or
   // shifted copy cannot match.
   const RectI rect(8, 4, 40, 30);
   texture.setUpdateRect(rect);
   // setUpdateRect has already made the GL texture; update then only copies the pixels into it.
   ASSERT_NE(texture.getGLName(), 0u);
   texture.update();
   glFinish();

   GLint w = 0, h = 0;
   std::vector<U8> texels = texImage(texture.getGLName(), GL_RGBA, 4, w, h);
   // 40 x 30 rounds up to the next powers of two, so texture rows are 64 texels apart, not 40.
   ASSERT_EQ(w, 64);
   ASSERT_EQ(h, 32);
   // Texture row 0 is the bottom row of the rectangle.
   U32 mismatches = 0;
   for (S32 ty = 0; ty < rect.extent.y; ty++)
      for (S32 tx = 0; tx < rect.extent.x; tx++)
      {
         // For ty 0 the canvas row is 4 + 30 - 1 = 33, the lowest of the rectangle; for ty 29 it
         // is 4.
         const std::vector<U8> expected = expectedColour(rect.point.x + tx, rect.point.y + rect.extent.y - 1 - ty);
         mismatches += std::memcmp(&texels[(size_t(ty) * w + tx) * 4], expected.data(), 4) != 0;
      }
   EXPECT_EQ(mismatches, 0u);

   // Through the update list, after a kill and resurrect gave it a new texture.
   TextureManager::flush();
   ASSERT_NE(texture.getGLName(), 0u);
   DynamicTexture::addListEntry(&texture);
   DynamicTexture::updateListEntries();
   glFinish();
   texels = texImage(texture.getGLName(), GL_RGBA, 4, w, h);
   // The corners are canvas pixels (8, 4), which is red, and (47, 33), which is green.
   const std::vector<U8> topLeft = expectedColour(rect.point.x, rect.point.y);
   const std::vector<U8> bottomRight =
      expectedColour(rect.point.x + rect.extent.x - 1, rect.point.y + rect.extent.y - 1);
   // The top of the rectangle is the last row copied: row 29 starts at byte 29 * 64 * 4 = 7424.
   EXPECT_EQ(std::vector<U8>(texels.begin() + (size_t(rect.extent.y - 1) * w) * 4,
                             texels.begin() + (size_t(rect.extent.y - 1) * w) * 4 + 4),
             topLeft);
   // The bottom right corner lies in texture row 0 at column 39, which is byte 156.
   EXPECT_EQ(std::vector<U8>(texels.begin() + size_t(rect.extent.x - 1) * 4,
                             texels.begin() + size_t(rect.extent.x - 1) * 4 + 4),
             bottomRight);
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
