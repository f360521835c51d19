// Scene step benchmark: moving 2 x 2 objects that send and receive collisions
// (CLAMP response) with CLAMP world limits around a 1000 x 1000 world. Each
// update is one scene update of 1/60 s (one step with the default settings);
// the figure is the time per update. On the default grid, 20,000 objects run
// once more in a 1414 x 1414 world, at the density of 10,000 in 1000 x 1000,
// so that the cost of more objects shows apart from the cost of more crowding.
// A last run gives 1,000 objects a script "onCollision" and reports updates
// per second, then 5,000 objects run with and without a counting one. The mode "paths" times 10,000 objects riding paths (100 paths of
// four nodes, 100 objects each; LINEAR and CATMULL) against the same objects
// moving on their own, and reports what the paths add to an update.
#include "ZYP/content/zypPath.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneStep.h"
#include "console/interpreter/compiledEval.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/objects/simManager.h"
#include "platform/stringTable.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace {

const F32 World = 1000.0f;
/// The side of a world holding twice the objects at the same density.
const F32 WiderWorld = 1414.0f;

struct Result
{
   double mean;
   double best;
   double collisions;
};

Result run(U32 count, U32 updates, bool callbacks, F32 binSize, F32 world = World)
{
   const F32 half = world * 0.5f;
   zypSceneGraph* graph = new zypSceneGraph;
   graph->registerObject();
   if (binSize > 0.0f)
      graph->initialise(binSize, 256, true, true);
   std::mt19937 random(1234);
   std::uniform_real_distribution<F32> place(-half + 1.0f, half - 1.0f);
   std::uniform_real_distribution<F32> speed(-30.0f, 30.0f);
   for (U32 i = 0; i < count; i++)
   {
      zypSceneObject* object = new zypSceneObject;
      object->registerObject();
      object->setSize(Point2F(2.0f, 2.0f));
      object->setPosition(Point2F(place(random), place(random)));
      object->setCollisionActive(true, true);
      object->setCollisionCallback(callbacks);
      object->setWorldLimit(WORLD_LIMIT_CLAMP, Point2F(-half, -half), Point2F(half, half), false);
      object->getPhysics().setLinearVelocity(Point2F(speed(random), speed(random)));
      graph->addToScene(object);
   }
   const F32 dt = 1.0f / 60.0f;
   // The first update only initialises the objects.
   zypUpdateScene(graph, dt);
   double best = 1e9, total = 0.0;
   U64 collisions = 0;
   for (U32 update = 0; update < updates; update++)
   {
      const auto start = std::chrono::steady_clock::now();
      zypUpdateScene(graph, dt);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      collisions += graph->getDebugStats().objectsActualCollisions;
      best = ms < best ? ms : best;
      total += ms;
   }
   graph->clearScene(true);
   graph->deleteObject();
   return Result{total / updates, best, double(collisions) / updates};
}

/// Mean and best ms per update of count objects: riding pathType paths (100
/// objects each), or, for a pathType above CUSTOM, moving on their own.
Result runPaths(U32 count, U32 updates, U32 pathType)
{
   zypSceneGraph* graph = new zypSceneGraph;
   graph->registerObject();
   std::mt19937 random(1234);
   std::uniform_real_distribution<F32> place(-400.0f, 400.0f);
   std::uniform_real_distribution<F32> speed(5.0f, 30.0f);
   const bool riding = pathType <= zypPath::CUSTOM;
   zypPath* path = nullptr;
   for (U32 i = 0; i < count; i++)
   {
      if (riding && i % 100 == 0)
      {
         path = new zypPath;
         path->registerObject();
         graph->addToScene(path);
         const Point2F centre(place(random), place(random));
         for (const Point2F& corner : {Point2F(-50, -30), Point2F(50, -30), Point2F(50, 30), Point2F(-50, 30)})
            path->addNode(centre + corner, -1, 0.0f, 10.0f);
         path->setPathType(pathType);
      }
      zypSceneObject* object = new zypSceneObject;
      object->registerObject();
      object->setSize(Point2F(2.0f, 2.0f));
      object->setPosition(Point2F(place(random), place(random)));
      graph->addToScene(object);
      if (riding)
         path->attachObject(object, speed(random), 1, true, S32(i % 4), -1, zypPath::WRAP, 0, true);
      else
         object->getPhysics().setLinearVelocity(Point2F(speed(random), speed(random)));
   }
   const F32 dt = 1.0f / 60.0f;
   zypUpdateScene(graph, dt);
   double best = 1e9, total = 0.0;
   for (U32 update = 0; update < updates; update++)
   {
      const auto start = std::chrono::steady_clock::now();
      zypUpdateScene(graph, dt);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      best = ms < best ? ms : best;
      total += ms;
   }
   graph->clearScene(true);
   graph->deleteObject();
   return Result{total / updates, best, 0.0};
}

int benchPaths(U32 updates)
{
   const U32 count = 10000;
   const Result alone = runPaths(count, updates, ~0u);
   std::printf("%u objects moving on their own: %.3f ms per update (best %.3f)\n", count, alone.mean, alone.best);
   for (U32 type : {U32(zypPath::LINEAR), U32(zypPath::CATMULL)})
   {
      const Result riding = runPaths(count, updates, type);
      std::printf("%u objects riding %s paths: %.3f ms per update (best %.3f); the paths add %.3f ms (best %.3f)\n",
                  count, zypPath::pathTypeName(type), riding.mean, riding.best, riding.mean - alone.mean,
                  riding.best - alone.best);
   }
   Sim::shutdown();
   return 0;
}

}  // namespace

int main(int argc, char** argv)
{
   const bool paths = argc > 1 && std::strcmp(argv[1], "paths") == 0;
   const U32 updates = paths ? (argc > 2 ? U32(std::atoi(argv[2])) : 120) : argc > 1 ? U32(std::atoi(argv[1])) : 120;
   InternedStringTable::create();
   Con::init();
   Sim::init();
   Interpreter::install();
   if (paths)
      return benchPaths(updates);
   // A second argument runs that one object count on the default grid only.
   const U32 only = argc > 2 ? U32(std::atoi(argv[2])) : 0;
   if (only > 0)
   {
      const Result result = run(only, updates, false, 0.0f);
      std::printf("default grid, %u objects: %.3f ms per update (best %.3f), %.1f collisions per update\n", only,
                  result.mean, result.best, result.collisions);
      Sim::shutdown();
      return 0;
   }
   // The default grid (bins of 20 units), then bins of 4 units (256 bins span
   // the whole world), which keep the objects per bin low at both counts.
   for (F32 binSize : {0.0f, 4.0f})
   {
      const char* grid = binSize > 0.0f ? "4-unit bins" : "default grid";
      const Result small = run(10000, updates, false, binSize);
      std::printf("%s, 10000 objects: %.3f ms per update (best %.3f), %.1f collisions per update\n", grid,
                  small.mean, small.best, small.collisions);
      const Result large = run(20000, updates, false, binSize);
      std::printf("%s, 20000 objects: %.3f ms per update (best %.3f), %.1f collisions per update; %.2f times "
                  "10000\n",
                  grid, large.mean, large.best, large.collisions, large.mean / small.mean);
      if (binSize > 0.0f)
         continue;
      const Result wider = run(20000, updates, false, binSize, WiderWorld);
      std::printf("%s, 20000 objects at the same density (1414 x 1414 world): %.3f ms per update (best %.3f), "
                  "%.1f collisions per update; %.2f times 10000\n",
                  grid, wider.mean, wider.best, wider.collisions, wider.mean / small.mean);
   }
   Con::evaluate("$benchCollisions = 0; function zypSceneObject::onCollision(%this, %dst, %a, %b, %t, %n, %c, %p) "
                 "{ $benchCollisions++; }");
   const Result scripted = run(1000, updates, true, 0.0f);
   std::printf(" 1000 objects with \"onCollision\": %.0f updates per second, %.2f collisions per update, %s calls\n",
               1000.0 / scripted.mean, scripted.collisions, Con::getVariable("$benchCollisions"));
   // The cost of the callback itself: the same 5,000 objects with and without it.
   const Result plain = run(5000, updates, false, 0.0f);
   Con::setVariable("$benchCollisions", "0");
   const Result counted = run(5000, updates, true, 0.0f);
   std::printf(" 5000 objects: %.3f ms per update, with a counting \"onCollision\" %.3f ms (%.2f times; %.1f "
               "collisions per update, %s calls)\n",
               plain.mean, counted.mean, counted.mean / plain.mean, counted.collisions, Con::getVariable("$benchCollisions"));
   Sim::shutdown();
   return 0;
}
