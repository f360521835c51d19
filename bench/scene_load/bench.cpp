// Scene load benchmark: a scene of plain objects of varied places, sizes and
// layers (every fourth one mounted on the object before it) saved to memory, loaded into an empty graph and then
// cleared with its objects deleted. Each phase should grow linearly with the
// object count, so the time per object stays flat.
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneObjectMount.h"
#include "console/console.h"
#include "console/objects/simManager.h"
#include "platform/stringTable.h"
#include "core/vectorStream.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace {

struct Times
{
   double save = 1e9, load = 1e9, clear = 1e9;
};

double since(std::chrono::steady_clock::time_point start)
{
   return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

zypSceneGraph* makeScene(U32 count)
{
   zypSceneGraph* graph = new zypSceneGraph;
   graph->registerObject();
   std::mt19937 random(1234);
   std::uniform_real_distribution<F32> coordinate(-500.0f, 500.0f);
   std::uniform_real_distribution<F32> angle(0.0f, 360.0f);
   zypSceneObject* previous = nullptr;
   for (U32 i = 0; i < count; i++)
   {
      zypSceneObject* object = new zypSceneObject;
      object->registerObject();
      graph->addToScene(object);
      object->setPosition(Point2F(coordinate(random), coordinate(random)));
      object->setRotation(angle(random));
      object->setSize(Point2F(F32(1 + i % 3), F32(1 + i % 5)));
      object->setLayer(S32(i % 32));
      if (previous && i % 4 == 3)
         zypSceneObjectMount::mount(object, previous, Point2F(0.5f, 0.0f), 0.0f, true, false, false, true);
      previous = object;
   }
   return graph;
}

/// The best of repeats for each phase, in milliseconds.
Times run(U32 count, U32 repeats)
{
   Times best;
   zypSceneGraph* source = makeScene(count);
   for (U32 r = 0; r < repeats; r++)
   {
      VectorStream stream;
      auto start = std::chrono::steady_clock::now();
      if (!source->saveStream(stream, source->takeSaveKey(), 1))
         std::printf("saving failed\n");
      best.save = std::min(best.save, since(start));

      zypSceneGraph* graph = new zypSceneGraph;
      graph->registerObject();
      stream.setPosition(0);
      Vector<zypSceneObject*> loaded;
      start = std::chrono::steady_clock::now();
      graph->setLoading(true);
      if (!graph->loadStream(stream, graph, loaded, false))
         std::printf("loading failed\n");
      graph->setLoading(false);
      best.load = std::min(best.load, since(start));
      if (graph->getSceneObjectCount() != count)
         std::printf("loaded %u objects of %u\n", graph->getSceneObjectCount(), count);

      start = std::chrono::steady_clock::now();
      graph->clearScene(true);
      graph->processDeleteRequests(true);
      best.clear = std::min(best.clear, since(start));
      graph->deleteObject();
   }
   source->clearScene(true);
   source->deleteObject();
   return best;
}

void report(U32 count, const Times& t)
{
   std::printf("%6u objects: save %.2f ms, load %.2f ms, clear %.2f ms; per object %.2f, %.2f, %.2f us\n", count,
               t.save, t.load, t.clear, t.save * 1000.0 / count, t.load * 1000.0 / count, t.clear * 1000.0 / count);
}

}  // namespace

int main(int argc, char** argv)
{
   const U32 repeats = argc > 1 ? U32(std::atoi(argv[1])) : 3;
   // A second argument runs that one object count only.
   const U32 only = argc > 2 ? U32(std::atoi(argv[2])) : 0;
   InternedStringTable::create();
   Con::init();
   Sim::init();
   if (only > 0)
      report(only, run(only, repeats));
   else
      for (U32 count : {10000u, 20000u, 40000u})
         report(count, run(count, repeats));
   Sim::shutdown();
   return 0;
}
