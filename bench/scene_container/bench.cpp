// Spatial container benchmark: objects of 1 to 4 units moving in a 2000 x 2000
// world on the default grid (and, for comparison, in worlds grown to keep the
// density of 10,000 objects). Each round moves and re-bins every object, then
// runs one swept-area query for each; the figure is the time per round.
#include "ZYP/core/zypContainer.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "console/console.h"
#include "console/objects/simManager.h"
#include "platform/stringTable.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

struct Mover
{
   zypSceneObject* object;
   Point2F velocity;
};

/// Milliseconds per round for count objects (best of the measured rounds and
/// their mean), plus candidates found per round.
void run(U32 count, U32 rounds, F32 world)
{
   const F32 half = world * 0.5f;
   zypSceneGraph* graph = new zypSceneGraph;
   graph->registerObject();
   std::mt19937 random(1234);
   std::uniform_real_distribution<F32> place(-half, half);
   std::uniform_real_distribution<F32> size(1.0f, 4.0f);
   std::uniform_real_distribution<F32> speed(-30.0f, 30.0f);
   std::vector<Mover> movers;
   movers.reserve(count);
   for (U32 i = 0; i < count; i++)
   {
      zypSceneObject* object = new zypSceneObject;
      object->registerObject();
      object->setSize(Point2F(size(random), size(random)));
      object->setPosition(Point2F(place(random), place(random)));
      object->setCollisionActiveSend(true);
      graph->addToScene(object);
      const Point2F velocity(speed(random), speed(random));
      object->getPhysics().setLinearVelocity(velocity);
      movers.push_back(Mover{object, velocity});
   }
   const F32 dt = 1.0f / 60.0f;
   zypSceneContainer& container = graph->getContainer();
   typeSceneObjectVector found;
   double best = 1e9, total = 0.0, moving = 0.0;
   U64 candidates = 0;
   U64 relocations = 0, binChecks = 0;
   for (U32 round = 0; round < rounds; round++)
   {
      const auto start = std::chrono::steady_clock::now();
      graph->getDebugStats().reset();
      // As each scene step does: regroups the entries once many were reused.
      container.compactReferences();
      for (Mover& mover : movers)
      {
         Point2F position = mover.object->getPosition();
         position.x += mover.velocity.x * dt;
         position.y += mover.velocity.y * dt;
         // Bounce inside the world.
         if (position.x < -half || position.x > half)
            mover.velocity.x = -mover.velocity.x;
         if (position.y < -half || position.y > half)
            mover.velocity.y = -mover.velocity.y;
         mover.object->setPosition(position);
         mover.object->updateSpatialConfig(true);
      }
      moving += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      for (Mover& mover : movers)
      {
         RectF swept;
         found.clear();
         candidates += container.findPotentialCollisions(mover.object, dt, found, swept);
      }
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      relocations += graph->getDebugStats().objectBinRelocations;
      binChecks += graph->getDebugStats().objectBinCollisions;
      best = ms < best ? ms : best;
      total += ms;
   }
   std::printf("%6u objects, %4.0f world: %.3f ms per round (best %.3f; moving and re-binning %.3f, queries "
               "%.3f), %.0f bins visited, %.1f candidates and %.0f re-binned per round\n",
               count, world, total / rounds, best, moving / rounds, (total - moving) / rounds,
               double(binChecks) / rounds, double(candidates) / rounds, double(relocations) / rounds);
   graph->deleteObject();
}

}  // namespace

int main(int argc, char** argv)
{
   const U32 rounds = argc > 1 ? U32(std::atoi(argv[1])) : 200;
   // A second argument runs that one object count in the 2000 x 2000 world only.
   const U32 only = argc > 2 ? U32(std::atoi(argv[2])) : 0;
   InternedStringTable::create();
   Con::init();
   Sim::init();
   std::printf("a scene object is %u bytes, a bin reference %u\n", U32(sizeof(zypSceneObject)),
               U32(sizeof(zypSceneBinReference)));
   if (only > 0)
   {
      run(only, rounds, 2000.0f);
      Sim::shutdown();
      return 0;
   }
   for (U32 count : {10000u, 20000u, 40000u})
      run(count, rounds, 2000.0f);
   // The same density as 10,000 objects in the 2000 x 2000 world.
   for (U32 count : {20000u, 40000u})
      run(count, rounds, 2000.0f * std::sqrt(F32(count) / 10000.0f));
   Sim::shutdown();
   return 0;
}
