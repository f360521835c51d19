#pragma once
// Scene drawing tests in a real GL window (skipped without a display): a scene
// graph, a texture manager, image maps cut from pictures written into a fresh
// working folder, a world-to-window projection of a square view, a drawing object
// that queues one quad of its image map into a registered batch, and pixels read
// back from the frame.
#include "ZYP/content/imageMapSupport.h"
#include "ZYP/content/zypAnimationDatablock.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/core/sceneTestSupport.h"
#include "ZYP/core/zypSceneStep.h"
#include "ZYP/render/zypImageMapFrames.h"
#include "ZYP/render/zypQuadBatch.h"
#include "ZYP/render/zypRenderArgs.h"
#include "platform/glTestWindow.h"
#include "core/resManager.h"
#include "ygl/gBitmap.h"
#include "ygl/gTexManager.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern bool gRedrawEnabled;

/// Ids of the objects drawn, in drawing order.
std::vector<SimObjectId>& sceneDrawLog();
/// The batch every QuadSprite queues into.
zypQuadBatch& sceneSpriteBatch();

/// A scene object drawn as one quad of a frame of its image map.
class QuadSprite : public zypSceneObject
{
   typedef zypSceneObject Parent;

public:
   const zypImageMapFrames* imageMap = nullptr;
   U32 frame = 0;
   RectF lastVisible;

   void renderObject(const zypRenderArgs& render, const RectF& visible) override
   {
      sceneDrawLog().push_back(getId());
      lastVisible = visible;
      if (imageMap)
         sceneSpriteBatch().addQuad(getWorldCorners(), imageMap, frame);
      Parent::renderObject(render, visible);
   }
   void setQueryable(bool on) { mQueryable = on; }
   void setAlwaysInScope(bool on) { mAlwaysInScope = on; }
   DECLARE_CONOBJECT(QuadSprite);
};

/// A scene of quad sprites, without a window.
class SceneSpriteTest : public SceneTest
{
protected:
   QuadSprite* sprite(const Point2F& position, const Point2F& size, S32 layer = 0)
   {
      QuadSprite* object = make<QuadSprite>();
      object->setSize(size);
      object->setPosition(position);
      object->setLayer(layer);
      graph->addToScene(object);
      return object;
   }
};

class SceneGLTest : public SceneSpriteTest
{
protected:
   static constexpr S32 Size = 100;
   GLTestWindow window;
   bool opened = false;
   /// The working folder of the test (with an "out" folder), removed at its end.
   ImageMapFolder folder;
   std::filesystem::path& dir = folder.dir;

   void SetUp() override
   {
      SceneSpriteTest::SetUp();
      const std::string error = window.open("scene", Size, Size);
      if (!error.empty())
         GTEST_SKIP() << error;
      opened = true;
      GLLoader::detectExtensions();
      folder.enter("zypSceneGL");
      std::filesystem::create_directories(dir / "out");
      TextureManager::create();
      gRedrawEnabled = true;
      zypQuadBatch::registerBatch(&sceneSpriteBatch());
      sceneDrawLog().clear();
      project(RectF(0.0f, 0.0f, F32(Size), F32(Size)));
      clear();
   }

   void TearDown() override
   {
      zypQuadBatch::unregisterBatch(&sceneSpriteBatch());
      SceneSpriteTest::TearDown();
      if (!opened)
         return;
      TextureManager::preDestroy();
      TextureManager::destroy();
      folder.leave();
      window.close();
   }

   /// World view onto the whole window, y down, as the scene window projects it.
   static void project(const RectF& view)
   {
      glViewport(0, 0, Size, Size);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrtho(view.point.x, view.point.x + view.extent.x, view.point.y + view.extent.y, view.point.y, 0.0, 32.0);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
   }

   static void clear()
   {
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
   }

   /// One step, so that added objects count as initialised.
   void step() { zypStepScene(graph, 0.01f, graph->getDebugStats()); }

   /// What drawing view over the whole window (as project shows it) is handed.
   static zypRenderArgs renderArgs(const RectF& view, bool throughWindow = false)
   {
      return zypRenderArgs::onViewport(view, RectI(0, 0, Size, Size), throughWindow);
   }

   void render(const RectF& view = RectF(0.0f, 0.0f, 100.0f, 100.0f))
   {
      graph->renderView(~0u, ~0u, renderArgs(view), graph->getDebugStats());
   }

   /// Writes a picture of one colour (or of two halves side by side) as a PNG file.
   static void writeSolidPng(const char* file, ColorI left, ColorI right, U32 width = 2, U32 height = 2)
   {
      writeTestPng(file, width, height, [&](S32 x, S32) { return U32(x) < width / 2 ? left : right; });
   }

   /// A registered CELL map of the picture file cut into cells of the given size,
   /// nearest filtered and unpadded; null when it does not compile.
   static zypImageMapDatablock* cellMap(const char* name, const char* file, U32 cellWidth, U32 cellHeight)
   {
      zypImageMapDatablock* map = new zypImageMapDatablock;
      map->setImageName(file);
      map->setImageMode(zypImageMapDatablock::CELL);
      map->setFilterMode(zypImageMapDatablock::FILTER_NONE);
      map->setFilterPad(false);
      map->setDataField(StringTable->insert("cellWidth"), nullptr, std::to_string(cellWidth).c_str());
      map->setDataField(StringTable->insert("cellHeight"), nullptr, std::to_string(cellHeight).c_str());
      if (name)
         map->assignName(name);
      if (!map->registerObject())
      {
         delete map;
         ADD_FAILURE() << "image map " << file << " did not compile";
         return nullptr;
      }
      Sim::getRootGroup()->addObject(map);
      return map;
   }

   /// A registered animation cycling frames 0 to 3 of a map; null when it does not register.
   static zypAnimationDatablock* fourFrameLoop(const char* name, const char* mapName, const char* seconds)
   {
      zypAnimationDatablock* animation = new zypAnimationDatablock;
      animation->assignName(name);
      animation->setDataField(StringTable->insert("imageMap"), nullptr, mapName);
      animation->setDataField(StringTable->insert("animationFrames"), nullptr, "0 1 2 3");
      animation->setDataField(StringTable->insert("animationTime"), nullptr, seconds);
      if (!animation->registerObject())
      {
         delete animation;
         ADD_FAILURE() << "animation " << name << " did not register";
         return nullptr;
      }
      Sim::getRootGroup()->addObject(animation);
      return animation;
   }

   /// A one-frame map of one colour (or two frames: the halves) from a new picture.
   static zypImageMapDatablock* solidMap(const char* file, ColorI left, ColorI right, U32 width = 2, U32 height = 2,
                                         U32 frames = 1)
   {
      writeSolidPng(file, left, right, width, height);
      return cellMap(nullptr, file, width / frames, height);
   }

   /// The bytes of a file of the working folder.
   std::vector<U8> fileBytes(const char* name) const
   {
      std::ifstream in(dir / name, std::ios::binary);
      return std::vector<U8>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

   /// Writes the bytes as a file of the working folder.
   void writeBytes(const char* name, const std::vector<U8>& bytes) const
   {
      std::ofstream out(dir / name, std::ios::binary);
      out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
   }

   ColorI pixel(S32 x, S32 y) const
   {
      U8 rgba[4] = {};
      window.pixel(x, y, rgba);
      return ColorI(rgba[0], rgba[1], rgba[2], rgba[3]);
   }

   /// True when a pixel within one pixel of (x, y) has the colour (alpha ignored).
   bool colourNear(S32 x, S32 y, ColorI colour) const
   {
      for (S32 dy = -1; dy <= 1; dy++)
         for (S32 dx = -1; dx <= 1; dx++)
         {
            const ColorI c = pixel(x + dx, y + dy);
            if (c.red == colour.red && c.green == colour.green && c.blue == colour.blue)
               return true;
         }
      return false;
   }
};
