// Image map pages in a real GL window (skipped without a display): frames drawn
// from their pages through a quad batch give the source pixels, frames on
// several pages draw from the right one, and pages built by the first user are
// freed after the last one under allowUnload.
#include "imageMapSupport.h"

#include "ZYP/render/zypQuadBatch.h"
#include "platform/glTestWindow.h"

#include <tuple>

// Puts image maps through real OpenGL and reads the window back, so a mistake in upload, texture
// coordinates or page binding shows as a wrong colour. The fixture opens the window, sets pixel
// coordinates and creates the texture manager. Each test then writes the same four-cell strip,
// sets its preferences and only then builds its map, because the build depends on both.
// drawFrames() and expectFramesDrawn() share one layout: a square drawn from 16 i is sampled at 16
// i + 8.
extern bool gRedrawEnabled;

namespace {

// Window side in pixels; four squares of 16 fill the width exactly.
const S32 Size = 64;
// All four differ, so a frame drawn from the wrong cell or page cannot pass for the right one.
const ColorI Cells[4] = {ColorI(255, 0, 0, 255), ColorI(0, 255, 0, 255), ColorI(0, 0, 255, 255),
                         ColorI(255, 255, 0, 255)};

class ImageMapGL : public SimTest
{
protected:
   GLTestWindow window;
   // Stays false when the window fails to open. TearDown() runs after a skip too and must not
   // touch a texture manager that was never created.
   bool opened = false;
   ImageMapFolder folder;

   void SetUp() override
   {
      SimTest::SetUp();
      installScripts();
      folder.enter("zypImageMapGL");
      const std::string error = window.open("imageMap", Size, Size);
      if (!error.empty())
         GTEST_SKIP() << error;
      opened = true;
      GLLoader::detectExtensions();
      TextureManager::create();
      gRedrawEnabled = true;
      glViewport(0, 0, Size, Size);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      // One unit is one pixel and y grows downwards from the top edge, so quad corners can be
      // given as window pixels.
      glOrtho(0.0, Size, Size, 0.0, -1.0, 1.0);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
   }

   // The base teardown comes first, while the texture manager and the GL context still exist, so
   // objects deleted there can still release their textures.
   void TearDown() override
   {
      SimTest::TearDown();
      if (opened)
      {
         TextureManager::preDestroy();
         TextureManager::destroy();
         window.close();
      }
      folder.leave();
      // Preferences are global; a limit left at 16 would change the page layout of later tests.
      Con::setVariable("$pref::ZYP::imageMapFixedMaxTextureSize", "");
   }

   /// Four 8 x 8 cells side by side, coloured Cells[0..3].
   static void writeCells(const char* file)
   {
      writeTestPng(file, 32, 8, [](S32 x, S32) { return Cells[x / 8]; });
   }

   // The fields go in before registerObject(), which computes frames and pages from them. The file
   // must already be written.
   static zypImageMapDatablock* cellMap(const char* name)
   {
      zypImageMapDatablock* map = new zypImageMapDatablock;
      map->assignName(name);
      const char* fields[][2] = {{"imageName", "cells.png"}, {"imageMode", "CELL"}, {"cellWidth", "8"},
                                 {"cellHeight", "8"},        {"filterMode", "NONE"}};
      for (const auto& field : fields)
         map->setDataField(StringTable->insert(field[0]), nullptr, field[1]);
      EXPECT_TRUE(map->registerObject());
      Sim::getRootGroup()->addObject(map);
      return map;
   }

   /// Draws frame i of the map as a 16 x 16 square at (16 i, 24).
   static void drawFrames(const zypImageMapDatablock* map)
   {
      zypQuadBatch batch;
      for (U32 i = 0; i < map->getFrameCount(); i++)
      {
         // Each 8 x 8 cell is drawn at twice its size, frame 3 covering x 48 to 64.
         const F32 x = F32(16 * i);
         const Point2F corners[4] = {Point2F(x, 24.0f), Point2F(x + 16.0f, 24.0f), Point2F(x + 16.0f, 40.0f),
                                     Point2F(x, 40.0f)};
         batch.addQuad(corners, map, i);
      }
      // Quads are collected until here; pixels may be read only after the flush.
      batch.flush();
   }

   ColorI pixel(S32 x, S32 y) const
   {
      U8 rgba[4] = {};
      window.pixel(x, y, rgba);
      return ColorI(rgba[0], rgba[1], rgba[2], rgba[3]);
   }

   void expectFramesDrawn()
   {
      for (S32 i = 0; i < 4; i++)
      {
         // Samples the middle of each square (x 8, 24, 40, 56), away from edges where neighbouring
         // colours could blend.
         const ColorI c = pixel(16 * i + 8, 32);
         EXPECT_EQ(std::make_tuple(c.red, c.green, c.blue),
                   std::make_tuple(Cells[i].red, Cells[i].green, Cells[i].blue))
            << "frame " << i;
      }
   }
};

TEST_F(ImageMapGL, FramesDrawTheirSourcePixels)
{
   writeCells("cells.png");
   zypImageMapDatablock* map = cellMap("Cells");
   ASSERT_EQ(map->getFrameCount(), 4u);
   ASSERT_EQ(map->getTexturePageCount(), 1u);
   ASSERT_TRUE(map->getPageTexture(0));
   EXPECT_TRUE(map->getPageTexture(0)->filterNearest);
   EXPECT_GT(zypImageMapDatablock::getHardwareMaxTextureSize(), 0);
   drawFrames(map);
   expectFramesDrawn();
   // Row 10 lies above the squares, which cover rows 24 to 40, so the clear colour must remain.
   const ColorI outside = pixel(8, 10);
   EXPECT_EQ(std::make_tuple(outside.red, outside.green, outside.blue), std::make_tuple(0, 0, 0));
}

TEST_F(ImageMapGL, FilterAndWrapReachEveryPage)
{
   writeCells("cells.png");
   Con::setVariable("$pref::ZYP::imageMapFixedMaxTextureSize", "16");
   zypImageMapDatablock* map = cellMap("Filtered");
   ASSERT_EQ(map->getTexturePageCount(), 4u);
   // Binds the page in order to query it, so every call changes the current texture binding.
   auto parameter = [&](U32 page, GLenum name) {
      GLint value = 0;
      glBindTexture(GL_TEXTURE_2D, map->getPageTexture(page)->texGLName);
      glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
      return value;
   };
   method(map, "setFilterMode", {"SMOOTH"});
   map->applyWrapMode(true, false);
   for (U32 p = 0; p < 4; p++)
   {
      EXPECT_EQ(parameter(p, GL_TEXTURE_MAG_FILTER), GL_LINEAR);
      EXPECT_FALSE(map->getPageTexture(p)->filterNearest);
      // The first argument of applyWrapMode() clamps S and the second T; true, false therefore
      // clamps S and leaves T repeating. GL_CLAMP is expected where edge clamping is not
      // supported.
      EXPECT_EQ(parameter(p, GL_TEXTURE_WRAP_S), gGLCaps.edgeClamp ? GL_CLAMP_TO_EDGE : GL_CLAMP);
      EXPECT_EQ(parameter(p, GL_TEXTURE_WRAP_T), GL_REPEAT);
   }
   // The field is left as it was.
   EXPECT_EQ(method(map, "getFilterMode"), "NONE");
   map->applyFilterMode(zypImageMapDatablock::FILTER_NONE);
   for (U32 p = 0; p < 4; p++)
      EXPECT_EQ(parameter(p, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
   // Only frames 0 to 3 exist; an index past the end must bind the page of the last one.
   map->bindFrameTexture(99);
   GLint bound = 0;
   glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
   EXPECT_EQ(U32(bound), map->getPageTexture(map->getFrame(3).texturePage)->texGLName);
}

TEST_F(ImageMapGL, FramesOnSeveralPagesDrawFromTheirPage)
{
   writeCells("cells.png");
   // A 16-texel limit leaves room for one padded 10 x 10 frame per page.
   Con::setVariable("$pref::ZYP::imageMapFixedMaxTextureSize", "16");
   zypImageMapDatablock* map = cellMap("Paged");
   ASSERT_EQ(map->getTexturePageCount(), 4u);
   for (U32 p = 0; p < 4; p++)
      EXPECT_TRUE(map->getPageTexture(p));
   // Each page holds a single cell, so drawing with another page bound would give another cell's
   // colour.
   drawFrames(map);
   expectFramesDrawn();
}

TEST_F(ImageMapGL, PagesLiveWhileUsedUnderAllowUnload)
{
   writeCells("cells.png");
   Con::setVariable("$pref::ZYP::imageMapPreloadDefault", "0");
   Con::setVariable("$pref::ZYP::imageMapAllowUnloadDefault", "1");
   zypImageMapDatablock* map = cellMap("Lazy");
   // The defaults are needed only while the map is built, and are reset at once.
   Con::setVariable("$pref::ZYP::imageMapPreloadDefault", "");
   Con::setVariable("$pref::ZYP::imageMapAllowUnloadDefault", "");
   // The layout is known without a preload, but the page has no texture until somebody uses the
   // map.
   EXPECT_EQ(map->getTexturePageCount(), 1u);
   EXPECT_FALSE(map->getPageTexture(0));

   zypImageMapDatablock* user = nullptr;
   // Filling the empty slot makes it the map's first user, which builds the textures; assigning
   // null below gives that use back.
   zypImageMapDatablock::assignImageMapRef(map, &user);
   ASSERT_TRUE(map->getPageTexture(0));
   drawFrames(map);
   expectFramesDrawn();

   zypImageMapDatablock::assignImageMapRef(nullptr, &user);
   EXPECT_FALSE(map->getPageTexture(0));
   // The next user builds them again from the file.
   glClear(GL_COLOR_BUFFER_BIT);
   // The window was cleared first, so the colours checked next cannot be left over from the
   // earlier drawing.
   zypImageMapDatablock::assignImageMapRef(map, &user);
   drawFrames(map);
   expectFramesDrawn();
   zypImageMapDatablock::assignImageMapRef(nullptr, &user);
}

TEST_F(ImageMapGL, LinkMapsDrawFromTheLinkedPages)
{
   writeCells("cells.png");
   cellMap("First");
   cellMap("Second");
   zypImageMapDatablock* link = new zypImageMapDatablock;
   link->assignName("Both");
   link->setDataField(StringTable->insert("imageMode"), nullptr, "LINK");
   link->setDataField(StringTable->insert("linkImageMaps"), nullptr, "First Second");
   ASSERT_TRUE(link->registerObject());
   Sim::getRootGroup()->addObject(link);
   // Four frames from each linked map.
   ASSERT_EQ(link->getFrameCount(), 8u);
   // The copies hold their own references: deleting the linked maps keeps the textures.
   Sim::findObject("First")->deleteObject();
   Sim::findObject("Second")->deleteObject();
   // Frames 4 to 7 start at x 64, outside the window, so the colours checked are those of First's
   // frames.
   drawFrames(link);
   expectFramesDrawn();
}

}  // namespace
