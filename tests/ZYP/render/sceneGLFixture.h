#pragma once
// Scene drawing tests in a real GL window (skipped without a display): a scene
// graph, a texture manager, a world-to-window projection of a square view, a
// drawing object that queues one quad of its image map into a registered batch,
// and pixels read back from the frame.
#include "ZYP/core/sceneTestSupport.h"
#include "ZYP/core/zypSceneStep.h"
#include "ZYP/render/zypImageMapFrames.h"
#include "ZYP/render/zypQuadBatch.h"
#include "platform/glTestWindow.h"
#include "core/resManager.h"
#include "ygl/gBitmap.h"
#include "ygl/gTexManager.h"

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

   void renderObject(const RectF& view, const RectF& visible) override
   {
      sceneDrawLog().push_back(getId());
      lastVisible = visible;
      if (imageMap)
         sceneSpriteBatch().addQuad(getWorldCorners(), imageMap, frame);
      Parent::renderObject(view, visible);
   }
   void setQueryable(bool on) { mQueryable = on; }
   void setAlwaysInScope(bool on) { mAlwaysInScope = on; }
   DECLARE_CONOBJECT(QuadSprite);
};

class SceneGLTest : public SceneTest
{
protected:
   static constexpr S32 Size = 100;
   GLTestWindow window;
   bool opened = false;

   void SetUp() override
   {
      SceneTest::SetUp();
      const std::string error = window.open("scene", Size, Size);
      if (!error.empty())
         GTEST_SKIP() << error;
      opened = true;
      GLLoader::detectExtensions();
      ResourceManager::create();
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
      SceneTest::TearDown();
      if (!opened)
         return;
      TextureManager::preDestroy();
      TextureManager::destroy();
      ResourceManager::destroy();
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

   QuadSprite* sprite(const Point2F& position, const Point2F& size, S32 layer = 0)
   {
      QuadSprite* object = make<QuadSprite>();
      object->setSize(size);
      object->setPosition(position);
      object->setLayer(layer);
      graph->addToScene(object);
      return object;
   }

   /// One step, so that added objects count as initialised.
   void step() { zypStepScene(graph, 0.01f, graph->getDebugStats()); }

   void render(const RectF& view = RectF(0.0f, 0.0f, 100.0f, 100.0f))
   {
      graph->renderView(~0u, ~0u, view, graph->getDebugStats());
   }

   /// A texture of one colour (or of two halves side by side), nearest filtered.
   static TextureHandle solidTexture(ColorI left, ColorI right, U32 width = 2, U32 height = 2)
   {
      GBitmap* bitmap = new GBitmap(width, height, false, GBitmap::RGBA);
      for (U32 y = 0; y < height; y++)
         for (U32 x = 0; x < width; x++)
         {
            const ColorI& c = x < width / 2 ? left : right;
            U8* p = bitmap->getAddress(S32(x), S32(y));
            p[0] = c.red;
            p[1] = c.green;
            p[2] = c.blue;
            p[3] = c.alpha;
         }
      TextureHandle handle(nullptr, bitmap, KeepBitmapTexture);
      handle.setFilterNearest();
      return handle;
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
