// Tile layer benchmark. Drawing: a layer of 16-unit tiles filling the whole grid
// (every tenth cell plays a shared 8-frame animation, the rest show one of eight
// static frames, some flipped), a 1024 x 768 view over 64 x 48 of them shown in an
// 800 x 600 window; each frame sets the view's projection, renders the view as a
// scene window does and waits for GL to finish. Figures for a full 256 x 256 layer
// and a 2,048 x 2,048 layer whose middle 512 x 512 cells are filled. Collision: 1,000 objects of 4 x 4 units moving over the
// layer, whose tiles all collide, timed per scene update of 1/60 s.
#include "../sceneBenchWindow.h"
#include "../contentBlocks.h"
#include "ZYP/content/zypAnimationDatablock.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/content/zypTileMap.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneStep.h"
#include "platform/fileStream.h"

#include <chrono>
#include <random>

extern bool gRedrawEnabled;

namespace {

const RectF View(0.0f, 0.0f, 1024.0f, 768.0f);
const char* const SheetFile = "tile_render_bench.png";

/// A 128 x 16 strip of eight 16 x 16 cells, each a colour of its own.
bool writeSheet()
{
   GBitmap bitmap(128, 16, false, GBitmap::RGBA);
   for (S32 y = 0; y < 16; y++)
      for (S32 x = 0; x < 128; x++)
      {
         U8* p = bitmap.getAddress(x, y);
         p[0] = U8(32 * (x / 16));
         p[1] = U8(y * 16);
         p[2] = U8(x * 2);
         p[3] = 255;
      }
   FileStream out;
   return out.open(SheetFile, File::Write) && GBitmap::writePNGDefault(out, bitmap) && out.close();
}

bool makeBlocks()
{
   return makeCellMap("TileSheet", SheetFile) && makeAnimation("TileWater", "TileSheet");
}

struct Scene
{
   zypSceneGraph* graph = nullptr;
   zypTileLayer* layer = nullptr;

   /// A graph holding a count x count layer of 16-unit tiles with its top-left at (0, 0).
   bool make(S32 count, bool collide)
   {
      graph = new zypSceneGraph;
      graph->registerObject();
      zypTileMap* map = dynamic_cast<zypTileMap*>(graph->getGlobalTileMap());
      layer = map ? dynamic_cast<zypTileLayer*>(Sim::findObject(map->createTileLayer(count, count, 16.0f, 16.0f)))
                  : nullptr;
      if (!layer)
         return false;
      layer->setSize(Point2F(16.0f * count, 16.0f * count));
      layer->setPosition(Point2F(8.0f * count, 8.0f * count));
      std::mt19937 random(99);
      // At most the middle 512 x 512 cells are filled (each tile carries its own
      // collision body); the view and the moving objects stay inside them.
      const S32 first = std::max(0, count / 2 - 256), last = std::min(count, count / 2 + 256);
      for (S32 y = first; y < last; y++)
         for (S32 x = first; x < last; x++)
         {
            const U32 r = random();
            if (r % 10 == 0)
               layer->setAnimatedTile(x, y, "TileWater", false);
            else
               layer->setStaticTile(x, y, "TileSheet", r % 8);
            if (r % 7 == 0)
               layer->setTileFlip(x, y, true, (r & 64) != 0);
            if (collide)
               layer->setTileCollisionActive(x, y, true);
         }
      layer->setCollisionActiveReceive(collide);
      zypUpdateScene(graph, 1.0f / 60.0f);
      return true;
   }

   void destroy()
   {
      if (graph)
      {
         graph->clearScene(true);
         graph->deleteObject();
      }
      graph = nullptr;
   }
};

FrameTimes draw(S32 count, U32 frames)
{
   Scene scene;
   std::vector<double> times;
   if (!scene.make(count, false))
   {
      std::fprintf(stderr, "tile_render: no layer\n");
      return FrameTimes::of(times);
   }
   // The view starts in the middle of the layer.
   const F32 middle = 8.0f * count - 512.0f;
   for (U32 frame = 0; frame < frames + 10; frame++)
   {
      const RectF view(middle + F32(frame % 64), middle, View.extent.x, View.extent.y);
      zypUpdateScene(scene.graph, 1.0f / 60.0f);
      const auto start = std::chrono::steady_clock::now();
      SceneBenchWindow::project(view);
      glClear(GL_COLOR_BUFFER_BIT);
      scene.graph->renderView(~0u, ~0u, SceneBenchWindow::renderArgs(view, true), scene.graph->getDebugStats());
      glFinish();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (frame >= 10)
         times.push_back(ms);
   }
   scene.destroy();
   return FrameTimes::of(times);
}

/// The frame's fixed cost: the projection, a clear and the wait for GL.
FrameTimes emptyFrames(U32 frames)
{
   std::vector<double> times;
   for (U32 frame = 0; frame < frames + 10; frame++)
   {
      const auto start = std::chrono::steady_clock::now();
      SceneBenchWindow::project(View);
      glClear(GL_COLOR_BUFFER_BIT);
      glFinish();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      if (frame >= 10)
         times.push_back(ms);
   }
   return FrameTimes::of(times);
}

FrameTimes collide(S32 count, U32 updates)
{
   Scene scene;
   std::vector<double> times;
   if (!scene.make(count, true))
      return FrameTimes::of(times);
   std::mt19937 random(7);
   const F32 middle = 8.0f * count;
   std::uniform_real_distribution<F32> place(middle - 500.0f, middle + 500.0f);
   std::uniform_real_distribution<F32> speed(-60.0f, 60.0f);
   for (U32 i = 0; i < 1000; i++)
   {
      zypSceneObject* object = new zypSceneObject;
      object->registerObject();
      object->setSize(Point2F(4.0f, 4.0f));
      object->setPosition(Point2F(place(random), place(random)));
      object->setCollisionActiveSend(true);
      object->getPhysics().setLinearVelocity(Point2F(speed(random), speed(random)));
      scene.graph->addToScene(object);
   }
   zypUpdateScene(scene.graph, 1.0f / 60.0f);
   for (U32 update = 0; update < updates; update++)
   {
      const auto start = std::chrono::steady_clock::now();
      zypUpdateScene(scene.graph, 1.0f / 60.0f);
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
   }
   scene.destroy();
   return FrameTimes::of(times);
}

void report(const char* what, const FrameTimes& t)
{
   std::printf("%-44s %.3f ms (median %.3f, best %.3f)\n", what, t.mean, t.median, t.best);
}

}  // namespace

int main(int argc, char** argv)
{
   const U32 frames = argc > 1 ? U32(std::max(1, std::atoi(argv[1]))) : 300;
   SceneBenchWindow window;
   if (!window.open("tile_render"))
      return 1;
   if (!writeSheet() || !makeBlocks())
   {
      std::fprintf(stderr, "tile_render: no image map\n");
      window.close();
      return 1;
   }
   report("frame without a layer (clear and finish)", emptyFrames(frames));
   const FrameTimes small = draw(256, frames);
   report("frame, 256 x 256 layer, 64 x 48 tiles shown", small);
   const FrameTimes large = draw(2048, frames);
   report("frame, 2048 x 2048 layer, 64 x 48 tiles shown", large);
   std::printf("ratio 2048 / 256: %.2f\n", small.median > 0.0 ? large.median / small.median : 0.0);
   report("update, 1000 objects over the 256 x 256 layer", collide(256, frames));
   report("update, 1000 objects over the 2048 x 2048 layer", collide(2048, frames));
   window.close();
   return 0;
}
