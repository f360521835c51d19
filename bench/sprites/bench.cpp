// Static sprite benchmark: sprites of 2 x 2 world units (16 x 16 pixels: a 100 x 75
// view shown in an 800 x 600 window) on 32 layers, each showing a random frame of one
// 256-frame CELL image map (nearest filtering) with the default blending, so they
// draw through the sprite class's quad batch. 0 to 20,000 lie in the view and 90,000
// more outside it inside one grid span. Each frame sets the view's projection,
// renders the view and waits for GL to finish. Allocations made while drawing are
// counted: engine-heap blocks and the global operator new, replaced below. A second
// mode animates the same sprites (each cycling 8 frames of the map from a random
// start; the scene steps 1/60 s between frames, outside the timing) and compares
// their draw time with the static figure. The "shapes" mode draws 1,000 shape
// vectors and 100 wrapped text objects of 100 characters in the view and counts
// the layouts done while the frames do not change.
#include "../sceneBenchWindow.h"
#include "../contentBlocks.h"
#include "ZYP/content/zypAnimatedSprite.h"
#include "ZYP/content/zypAnimationDatablock.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/content/zypShapeVector.h"
#include "ZYP/content/zypTextObject.h"
#include "ZYP/content/zypStaticSprite.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneStep.h"
#include "platform/fileStream.h"
#include "platform/platformMemoryStats.h"
#include "ygl/gBitmap.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <string>
#include <vector>

extern bool gRedrawEnabled;

// ---- Counting operator new ----

namespace {
std::atomic<U64> gNewCount{0};
}  // namespace

void* operator new(std::size_t size)
{
   gNewCount.fetch_add(1, std::memory_order_relaxed);
   if (void* p = std::malloc(size ? size : 1))
      return p;
   throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
   std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
   std::free(p);
}

namespace {

const RectF View(0.0f, 0.0f, 100.0f, 75.0f);
const F32 SpriteSize = 2.0f;
const U32 Outside = 90000;
const char* const SheetFile = "sprites_bench.png";

U64 allocations()
{
   return gNewCount.load(std::memory_order_relaxed) + memoryAllocationCount();
}

/// A 256 x 256 sheet of 16 x 16 cells, each cell a gradient of its own hue with a
/// transparent corner.
bool writeSheet()
{
   GBitmap bitmap(256, 256, false, GBitmap::RGBA);
   for (S32 y = 0; y < 256; y++)
      for (S32 x = 0; x < 256; x++)
      {
         const S32 cell = (y / 16) * 16 + x / 16;
         U8* p = bitmap.getAddress(x, y);
         p[0] = U8(cell);
         p[1] = U8((x % 16) * 16);
         p[2] = U8((y % 16) * 16);
         p[3] = (x % 16) + (y % 16) < 3 ? 0 : 255;
      }
   FileStream out;
   return out.open(SheetFile, File::Write) && GBitmap::writePNGDefault(out, bitmap) && out.close();
}

zypImageMapDatablock* makeMap()
{
   zypImageMapDatablock* map = makeCellMap("BenchSheet", SheetFile, false);
   if (map && !makeAnimation("BenchSpin", "BenchSheet", {{"animationFrames", "0 1 2 3 4 5 6 7"}, {"randomStart", "1"}}))
   {
      map->deleteObject();
      return nullptr;
   }
   return map;
}

struct Result
{
   double mean;
   U64 allocations;
};

/// Milliseconds per frame (mean) for inView sprites in the view and Outside others.
Result run(U32 inView, U32 frames, U32 frameCount, bool animated = false)
{
   zypSceneGraph* graph = new zypSceneGraph;
   graph->registerObject();
   const F32 span = graph->getContainer().getSpan();
   std::mt19937 random(1234);
   const F32 half = SpriteSize * 0.5f;
   std::uniform_real_distribution<F32> viewX(View.point.x + half, View.point.x + View.extent.x - half);
   std::uniform_real_distribution<F32> viewY(View.point.y + half, View.point.y + View.extent.y - half);
   std::uniform_real_distribution<F32> spanPlace(-span * 0.5f, span * 0.5f);
   std::uniform_int_distribution<S32> layer(0, 31);
   std::uniform_int_distribution<U32> frame(0, frameCount - 1);
   for (U32 i = 0; i < inView + Outside; i++)
   {
      zypSceneObject* sprite;
      if (animated)
      {
         zypAnimatedSprite* animatedSprite = new zypAnimatedSprite;
         animatedSprite->registerObject();
         animatedSprite->playAnimation("BenchSpin", false, -1, false);
         frame(random);
         sprite = animatedSprite;
      }
      else
      {
         zypStaticSprite* staticSprite = new zypStaticSprite;
         staticSprite->registerObject();
         staticSprite->setImageMap("BenchSheet", frame(random));
         sprite = staticSprite;
      }
      sprite->setSize(Point2F(SpriteSize, SpriteSize));
      Point2F at(viewX(random), viewY(random));
      if (i >= inView)
      {
         // Anywhere in the span but clear of the view and its edge.
         do
            at.set(spanPlace(random), spanPlace(random));
         while (at.x > View.point.x - 3.0f && at.x < View.point.x + View.extent.x + 3.0f &&
                at.y > View.point.y - 3.0f && at.y < View.point.y + View.extent.y + 3.0f);
      }
      sprite->setPosition(at);
      sprite->setLayer(layer(random));
      graph->addToScene(sprite);
   }
   zypStepScene(graph, 0.01f, graph->getDebugStats());

   std::vector<double> times;
   double submit = 0.0;
   zypDebugStats& stats = graph->getDebugStats();
   const U32 warmUp = 20;
   U64 allocated = 0;
   for (U32 f = 0; f < frames + warmUp; f++)
   {
      if (animated)
         zypStepScene(graph, 1.0f / 60.0f, graph->getDebugStats());
      glClear(GL_COLOR_BUFFER_BIT);
      glFinish();
      const U64 allocatedBefore = allocations();
      const auto start = std::chrono::steady_clock::now();
      SceneBenchWindow::project(View);
      graph->renderView(~0u, ~0u, SceneBenchWindow::renderArgs(View), stats);
      const auto submitted = std::chrono::steady_clock::now();
      glFinish();
      const auto end = std::chrono::steady_clock::now();
      if (f >= warmUp)
      {
         allocated += allocations() - allocatedBefore;
         times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
         submit += std::chrono::duration<double, std::milli>(submitted - start).count();
      }
   }
   const FrameTimes summary = FrameTimes::of(times);
   const double mean = summary.mean;
   std::printf("%s%6u in view: %7.3f ms per frame (median %.3f, best %.3f; render call %.3f), %u drawn, "
               "%llu allocations in %u frames\n",
               animated ? "animated " : "", inView, mean, summary.median, summary.best, submit / double(times.size()),
               stats.objectsActualRendered, static_cast<unsigned long long>(allocated), frames);
   graph->deleteObject();
   return Result{mean, allocated};
}

void runAll(U32 frames, U32 frameCount, U32 only)
{
   const U32 counts[] = {0, 1000, 2000, 10000, 20000};
   if (only)
   {
      run(only, frames, frameCount);
      return;
   }
   run(2000, frames / 4 + 1, frameCount);   // warms GL up
   double empty = 0.0;
   double net[5] = {};
   U64 allocated = 0;
   for (U32 i = 0; i < 5; i++)
   {
      const Result result = run(counts[i], frames, frameCount);
      if (i == 0)
         empty = result.mean;
      net[i] = result.mean - empty;
      allocated += result.allocations;
   }
   std::printf("net of the frame without sprites in view:");
   for (U32 i = 1; i < 5; i++)
      std::printf(" %u: %.3f ms%s", counts[i], net[i], i < 4 ? "," : "\n");
   std::printf("20,000 / 10,000: %.2f x (aims: 10,000 under 8 ms, 20,000 within 2.2 x that); "
               "allocations while drawing: %llu (aim: 0)\n",
               net[3] > 0.0 ? net[4] / net[3] : 0.0, static_cast<unsigned long long>(allocated));
   const Result animated = run(counts[3], frames, frameCount, true);
   const double animatedNet = animated.mean - empty;
   std::printf("animated 10,000 net %.3f ms against static %.3f ms: %.2f x (aim: within 1.1 x); "
               "allocations while drawing: %llu\n",
               animatedNet, net[3], net[3] > 0.0 ? animatedNet / net[3] : 0.0,
               static_cast<unsigned long long>(animated.allocations));
}

/// 1,000 shape vectors (3 to 8 points, half of them filled) and 100 text objects of
/// 100 characters wrapped in 40 x 12 boxes, all in the view; milliseconds per frame.
int runShapes(U32 frames, U32 shapeCount, U32 textCount)
{
   GFont::registerResourceType();
   Con::setVariable("$GUI::fontCacheDirectory", "");
   zypSceneGraph* graph = new zypSceneGraph;
   graph->registerObject();
   std::mt19937 random(4321);
   std::uniform_real_distribution<F32> viewX(View.point.x + 2.0f, View.point.x + View.extent.x - 2.0f);
   std::uniform_real_distribution<F32> viewY(View.point.y + 2.0f, View.point.y + View.extent.y - 2.0f);
   std::uniform_real_distribution<F32> unit(0.0f, 1.0f);
   std::uniform_int_distribution<S32> layer(0, 31);
   std::uniform_int_distribution<S32> points(3, 8);
   char colour[64];
   for (U32 i = 0; i < shapeCount; i++)
   {
      zypShapeVector* shape = new zypShapeVector;
      shape->registerObject();
      shape->setSize(Point2F(2.0f, 2.0f));
      shape->setPosition(Point2F(viewX(random), viewY(random)));
      shape->setLayer(layer(random));
      shape->setPolyPrimitive(points(random));
      std::snprintf(colour, sizeof(colour), "%g %g %g", unit(random), unit(random), unit(random));
      shape->setLineColourString(colour);
      shape->setFillColourString(colour);
      shape->setFillMode(i % 2 == 0);
      graph->addToScene(shape);
   }
   std::vector<zypTextObject*> texts;
   std::uniform_int_distribution<S32> letter('a', 'z');
   std::uniform_int_distribution<S32> wordLength(2, 9);
   for (U32 i = 0; i < textCount; i++)
   {
      std::string text;
      while (text.size() < 100)
      {
         if (!text.empty())
            text += ' ';
         for (S32 k = wordLength(random); k > 0 && text.size() < 100; k--)
            text += char(letter(random));
      }
      zypTextObject* object = new zypTextObject;
      object->registerObject();
      graph->addToScene(object);
      object->setWordWrap(true);
      object->setScaleLock(true);
      object->setSize(Point2F(40.0f, 12.0f));
      object->setPosition(Point2F(viewX(random) * 0.6f + 20.0f, viewY(random) * 0.6f + 6.0f));
      object->setLineHeight(2.0f);
      object->setLayer(layer(random));
      object->setFont("Liberation Sans");
      if (!object->addFontSize(16))
      {
         std::fprintf(stderr, "sprites: no font\n");
         graph->deleteObject();
         return 1;
      }
      object->setText(text.c_str());
      texts.push_back(object);
   }
   zypStepScene(graph, 0.01f, graph->getDebugStats());

   auto layouts = [&] {
      U64 count = 0;
      for (zypTextObject* object : texts)
         count += object->getLayoutCount();
      return count;
   };
   std::vector<double> times;
   zypDebugStats& stats = graph->getDebugStats();
   const U32 warmUp = 20;
   U64 layoutsBefore = 0;
   for (U32 f = 0; f < frames + warmUp; f++)
   {
      if (f == warmUp)
         layoutsBefore = layouts();
      glClear(GL_COLOR_BUFFER_BIT);
      glFinish();
      const auto start = std::chrono::steady_clock::now();
      SceneBenchWindow::project(View);
      graph->renderView(~0u, ~0u, SceneBenchWindow::renderArgs(View), stats);
      glFinish();
      const auto end = std::chrono::steady_clock::now();
      if (f >= warmUp)
         times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
   }
   const FrameTimes summary = FrameTimes::of(times);
   std::printf("%u shape vectors and %u text objects of 100 characters: %.3f ms per frame (median %.3f, "
               "best %.3f; aim for 1,000 and 100: under 4 ms), %u drawn, %llu layouts in %u unchanged frames (aim: 0)\n",
               shapeCount, textCount, summary.mean, summary.median, summary.best, stats.objectsActualRendered,
               static_cast<unsigned long long>(layouts() - layoutsBefore), frames);
   graph->deleteObject();
   return 0;
}

}  // namespace

int main(int argc, char** argv)
{
   if (argc > 1 && std::string(argv[1]) == "shapes")
   {
      SceneBenchWindow window;
      if (!window.open("shapes"))
         return 1;
      const int status = runShapes(argc > 2 && std::atoi(argv[2]) > 0 ? U32(std::atoi(argv[2])) : 200,
                                   argc > 3 ? U32(std::max(0, std::atoi(argv[3]))) : 1000,
                                   argc > 4 ? U32(std::max(0, std::atoi(argv[4]))) : 100);
      window.close();
      return status;
   }
   const U32 frames = argc > 1 ? U32(std::max(1, std::atoi(argv[1]))) : 200;
   const U32 only = argc > 2 ? U32(std::max(0, std::atoi(argv[2]))) : 0;
   // The sheet is written into a folder of its own, removed at the end.
   SceneBenchWindow window;
   if (!window.open("sprites"))
      return 1;
   int status = 0;
   zypImageMapDatablock* map = writeSheet() ? makeMap() : nullptr;
   if (map)
   {
      std::printf("image map: %u frames on %u texture page(s)\n", map->getFrameCount(), map->getTexturePageCount());
      runAll(frames, map->getFrameCount(), only);
      map->deleteObject();
   }
   else
   {
      std::fprintf(stderr, "sprites: the image map did not compile\n");
      status = 1;
   }
   window.close();
   return status;
}
