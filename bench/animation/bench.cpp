// Animated sprite benchmark: sprites of 2 x 2 world units spread over a 1000 x 1000
// world, each cycling an 8-frame animation of one CELL image map (0.8 s a pass,
// random starts), with no collisions. Each update is one scene update of 1/60 s
// (one step with the default settings); the figure is the time per update, for
// 10,000 and 20,000 animated sprites and, as the base, the same counts of static
// sprites. A second figure: a 256 x 256 tile layer whose cells all share one
// animation, where each update advances the map's one shared controller. Image maps
// need GL, so the benchmark opens a window; nothing is drawn.
#include "../sceneBenchWindow.h"
#include "../contentBlocks.h"
#include "ZYP/content/zypAnimatedSprite.h"
#include "ZYP/content/zypAnimationDatablock.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/content/zypStaticSprite.h"
#include "ZYP/content/zypTileMap.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneStep.h"
#include "platform/fileStream.h"

#include <chrono>
#include <random>

extern bool gRedrawEnabled;

namespace {

const F32 World = 1000.0f;
const char* const SheetFile = "animation_bench.png";

/// A 128 x 16 strip of eight 16 x 16 cells, each a grey of its own.
bool writeSheet()
{
   GBitmap bitmap(128, 16, false, GBitmap::RGBA);
   for (S32 y = 0; y < 16; y++)
      for (S32 x = 0; x < 128; x++)
      {
         U8* p = bitmap.getAddress(x, y);
         p[0] = p[1] = p[2] = U8(32 * (x / 16));
         p[3] = 255;
      }
   FileStream out;
   return out.open(SheetFile, File::Write) && GBitmap::writePNGDefault(out, bitmap) && out.close();
}

bool makeBlocks()
{
   return makeCellMap("BenchSheet", SheetFile) && makeAnimation("BenchSpin", "BenchSheet", {{"randomStart", "1"}});
}

typedef FrameTimes Result;

/// Milliseconds per scene update of count sprites, animated or static.
Result run(U32 count, U32 updates, bool animated)
{
   const F32 half = World * 0.5f;
   zypSceneGraph* graph = new zypSceneGraph;
   graph->registerObject();
   std::mt19937 random(1234);
   std::uniform_real_distribution<F32> place(-half + 1.0f, half - 1.0f);
   for (U32 i = 0; i < count; i++)
   {
      zypSceneObject* object;
      if (animated)
      {
         zypAnimatedSprite* sprite = new zypAnimatedSprite;
         sprite->registerObject();
         sprite->playAnimation("BenchSpin", false, -1, false);
         object = sprite;
      }
      else
      {
         zypStaticSprite* sprite = new zypStaticSprite;
         sprite->registerObject();
         sprite->setImageMap("BenchSheet", i % 8);
         object = sprite;
      }
      object->setSize(Point2F(2.0f, 2.0f));
      object->setPosition(Point2F(place(random), place(random)));
      graph->addToScene(object);
   }
   const F32 dt = 1.0f / 60.0f;
   // The first update only initialises the objects.
   zypUpdateScene(graph, dt);
   std::vector<double> times;
   for (U32 update = 0; update < updates; update++)
   {
      const auto start = std::chrono::steady_clock::now();
      zypUpdateScene(graph, dt);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      times.push_back(ms);
   }
   graph->clearScene(true);
   graph->deleteObject();
   return FrameTimes::of(times);
}

/// Milliseconds per scene update of a scene holding only a 256 x 256 layer whose
/// cells share one animation; also how many controller updates each made.
Result runTiles(U32 updates, double& controllerUpdatesPerStep)
{
   zypSceneGraph* graph = new zypSceneGraph;
   graph->registerObject();
   zypTileMap* map = dynamic_cast<zypTileMap*>(graph->getGlobalTileMap());
   zypTileLayer* layer =
      map ? dynamic_cast<zypTileLayer*>(Sim::findObject(map->createTileLayer(256, 256, 2.0f, 2.0f))) : nullptr;
   std::vector<double> times;
   if (!layer)
   {
      std::fprintf(stderr, "animation: no tile layer\n");
      graph->deleteObject();
      return FrameTimes::of(times);
   }
   for (S32 y = 0; y < 256; y++)
      for (S32 x = 0; x < 256; x++)
         layer->setAnimatedTile(x, y, "BenchSpin", false);
   const F32 dt = 1.0f / 60.0f;
   zypUpdateScene(graph, dt);
   const U64 before = map->getControllerUpdateCount();
   for (U32 update = 0; update < updates; update++)
   {
      const auto start = std::chrono::steady_clock::now();
      zypUpdateScene(graph, dt);
      times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
   }
   controllerUpdatesPerStep = double(map->getControllerUpdateCount() - before) / double(updates);
   std::printf("tile layer 256 x 256: %u nodes, %u controllers\n", map->getTileNodeCount(),
               map->getAnimationControllerCount());
   graph->clearScene(true);
   graph->deleteObject();
   return FrameTimes::of(times);
}

void report(const char* what, U32 count, const Result& r)
{
   std::printf("%-8s %6u sprites: %.3f ms per update (median %.3f, best %.3f)\n", what, count, r.mean, r.median,
               r.best);
}

void runAll(U32 updates)
{
   run(2000, updates / 4 + 1, true);   // warms up
   const Result static10 = run(10000, updates, false);
   report("static", 10000, static10);
   const Result static20 = run(20000, updates, false);
   report("static", 20000, static20);
   const Result anim10 = run(10000, updates, true);
   report("animated", 10000, anim10);
   const Result anim20 = run(20000, updates, true);
   report("animated", 20000, anim20);
   std::printf("animated 20,000 / 10,000: %.2f x (aims: 10,000 under 2 ms, 20,000 within 2.2 x that); "
               "animation's own cost per update: 10,000 %.3f ms, 20,000 %.3f ms\n",
               anim20.mean / anim10.mean, anim10.mean - static10.mean, anim20.mean - static20.mean);
   double perStep = 0.0;
   const Result tiles = runTiles(updates, perStep);
   std::printf("tile layer 256 x 256 sharing one animation: %.4f ms per update (median %.4f, best %.4f), "
               "%.2f controller updates per update (aim: 1)\n",
               tiles.mean, tiles.median, tiles.best, perStep);
}

}  // namespace

int main(int argc, char** argv)
{
   const U32 updates = argc > 1 ? U32(std::max(1, std::atoi(argv[1]))) : 600;
   SceneBenchWindow window;
   if (!window.open("animation"))
      return 1;
   int status = 0;
   if (writeSheet() && makeBlocks())
      runAll(updates);
   else
   {
      std::fprintf(stderr, "animation: the image map or the animation did not register\n");
      status = 1;
   }
   window.close();
   return status;
}
