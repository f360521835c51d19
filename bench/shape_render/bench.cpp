// 3D shape render benchmark: shape objects of a generated shape of 20 nodes, each
// holding one 100-triangle object, all turned by a cyclic 30-key sequence, spread
// over a 100 x 75 view in an 800 x 600 window. The step is one scene update (the
// threads advance and the poses are recomputed); a frame renders the view through
// a stand-in scene window, so every shape draws into its own rectangle, and waits
// for GL to finish.
#include "../sceneBenchWindow.h"
#include "kq/kqShape.h"
#include "ZYP/shape3D/zypShape3D.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneStep.h"
#include "ygl/dgl.h"
#include "kq/shapeWriter.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <vector>

extern bool gRedrawEnabled;

namespace {

// The view and the 800 x 600 window are both 4:3, so one world unit covers 8 pixels each way and a
// 5 x 5 shape about 40 x 40 pixels.
const RectF View(-50.0f, -37.5f, 100.0f, 75.0f);
// Must stay below 32, because the sequence's node mask is built with a 32-bit shift. At 100
// triangles a node, a shape has 2,000 triangles and 200 shapes have 400,000.
const int Nodes = 20;
const int Keys = 30;

/// A 10 x 5 grid of quads (100 triangles) at height z, drawn one way.
shapeTest::MeshDesc gridMesh(float z)
{
   shapeTest::MeshDesc m;
   m.verts.clear();
   m.normals.clear();
   m.tverts.clear();
   for (int y = 0; y <= 5; y++)
      for (int x = 0; x <= 10; x++)
      {
         m.verts.push_back({float(x) / 10.0f - 0.5f, float(y) / 5.0f - 0.5f, z});
         m.normals.push_back({0, 0, 1});
         m.tverts.push_back(0);
         m.tverts.push_back(0);
      }
   m.indices.clear();
   for (int y = 0; y < 5; y++)
      for (int x = 0; x < 10; x++)
      {
         // A row holds 11 vertices for its 10 quads, so the vertex above is 11 further on. For x =
         // 3, y = 2 the corners are 25, 26, 36 and 37, giving triangles 25, 26, 37 and 25, 37, 36
         // with the same winding.
         const uint16_t a = uint16_t(y * 11 + x), b = uint16_t(a + 1), c = uint16_t(a + 11), d = uint16_t(c + 1);
         for (uint16_t i : {a, b, d, a, d, c})
            m.indices.push_back(i);
      }
   m.vertsPerFrame = int32_t(m.verts.size());
   // One primitive spans the whole index list: 50 quads of 6 indices, 300 in all.
   m.prims = {{0, uint16_t(m.indices.size()), 0x10000000}};
   m.bounds[2] = m.bounds[5] = z;
   return m;
}

/// 20 nodes in a chain, one grid object each, and "turn": every node turns a
/// little about z over 30 keys.
shapeTest::ShapeDesc benchShape()
{
   shapeTest::ShapeDesc s;
   s.nodes.clear();
   s.objects.clear();
   s.objectStates.clear();
   s.meshes.clear();
   s.defaultRotations.clear();
   s.defaultTranslations.clear();
   for (int i = 0; i < Nodes; i++)
   {
      s.nodes.push_back({0, i - 1, -1, -1, -1});
      s.objects.push_back({1, 1, i, i, -1, -1});
      s.objectStates.push_back({0x3F800000u, 0, 0});
      s.meshes.push_back(gridMesh(0.0f));
      s.defaultRotations.push_back(shapeTest::Q16());
      // Each offset adds to the parent's, so the chain climbs from -0.5 at the first node to 0.45
      // at the twentieth, and the flat grids stack up without sharing a height.
      s.defaultTranslations.push_back({0, 0, i ? 0.05f : -0.5f});
   }
   s.subtrees = {{0, 0, 0, Nodes, Nodes, 0}};
   // Unlike the lists above, the names are not cleared, so the index in turn.name depends on the
   // entries already there.
   s.names.push_back("turn");
   for (int i = 0; i < Nodes; i++)
      for (int k = 0; k < Keys; k++)
      {
         // Half the turn angle, as a quaternion needs, peaking near 0.1 radian. Key 7 gives about
         // 0.0995, stored as 3253 and 32605. Key 30 would equal key 0, so the cycle closes without
         // a repeated key.
         const float half = 0.5f * 0.2f * std::sin(6.2831853f * float(k) / float(Keys));
         s.nodeRotations.push_back({0, 0, int16_t(std::sin(half) * 32767.0f), int16_t(std::cos(half) * 32767.0f)});
      }
   shapeTest::SequenceDesc turn;
   turn.name = 3;
   turn.flags = 0x10;
   turn.keyframes = Keys;
   turn.duration = 2.0f;
   // One bit for each node: 20 nodes give 0xFFFFF.
   turn.sets[0] = {(1u << Nodes) - 1};
   s.sequences = {turn};
   return s;
}

double msSince(std::chrono::steady_clock::time_point start)
{
   return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Figures
{
   double step = 0.0;
   double idleStep = 0.0;
   double frame = 0.0;
};

Figures run(U32 count, U32 frames)
{
   zypSceneGraph* graph = new zypSceneGraph;
   graph->registerObject();
   std::vector<zypShape3D*> shapes;
   const U32 columns = 20;
   for (U32 i = 0; i < count; i++)
   {
      zypShape3D* shape = new zypShape3D;
      shape->registerObject();
      shape->setSize(Point2F(5.0f, 5.0f));
      // Shape 45 falls in column 5, row 2, at (-22.5, -21). Eleven rows fit the view, so more than
      // 220 shapes would run past its edge.
      shape->setPosition(Point2F(-47.5f + 5.0f * F32(i % columns), -35.0f + 7.0f * F32(i / columns)));
      graph->addToScene(shape);
      shape->setShape("bench.kqf");
      shape->playAnimation("turn", F32(i) / F32(count), 0.0f);
      shapes.push_back(shape);
   }
   zypUpdateScene(graph, 0.01f);

   Figures figures;
   std::vector<double> steps, idle, times;
   zypDebugStats& stats = graph->getDebugStats();
   const U32 warmUp = 10;
   U32 drawnCount = 0;
   for (U32 frame = 0; frame < frames + warmUp; frame++)
   {
      auto start = std::chrono::steady_clock::now();
      zypUpdateScene(graph, 1.0f / 60.0f);
      const double step = msSince(start);

      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      // Finishes the clear and any earlier GL work before the clock starts, so that the frame time
      // does not include it.
      glFinish();
      start = std::chrono::steady_clock::now();
      SceneBenchWindow::project(View);
      setDrawViewport(RectI(0, 0, SceneBenchWindow::Width, SceneBenchWindow::Height));
      graph->renderView(~0u, ~0u, SceneBenchWindow::renderArgs(View, true), stats);
      drawnCount = stats.objectsActualRendered;
      // GL may queue commands, so without this wait the time would cover little more than
      // submitting them.
      glFinish();
      const double drawn = msSince(start);
      if (frame >= warmUp)
      {
         steps.push_back(step);
         times.push_back(drawn);
      }
   }
   for (zypShape3D* shape : shapes)
      shape->setTimeScale(0.0f);
   // Untimed, so the first update after the time scale change stays out of the idle figures.
   zypUpdateScene(graph, 1.0f / 60.0f);
   for (U32 frame = 0; frame < frames; frame++)
   {
      const auto start = std::chrono::steady_clock::now();
      zypUpdateScene(graph, 1.0f / 60.0f);
      idle.push_back(msSince(start));
   }
   figures.step = FrameTimes::of(steps).median;
   figures.idleStep = FrameTimes::of(idle).median;
   figures.frame = FrameTimes::of(times).median;
   std::printf("%4u shapes: step %.3f ms (time scale 0: %.3f ms), frame %.3f ms (medians), %u drawn\n", count,
               figures.step, figures.idleStep, figures.frame, drawnCount);
   graph->deleteObject();
   return figures;
}

}  // namespace

int main(int argc, char** argv)
{
   const U32 frames = argc > 1 ? U32(std::atoi(argv[1])) : 100;
   SceneBenchWindow window;
   if (!window.open("shape_render"))
      return 1;
   // The temporary stream is destroyed at the end of this statement, which flushes and closes the
   // file before run loads it.
   std::ofstream("bench.kqf", std::ios::binary) << shapeTest::writeShape(benchShape());
   ResourceManager->registerExtension(".kqf", constructKQShape);
   // A short first run whose figures stay out of the ratios below.
   const Figures empty = run(1, 5);
   if (empty.frame <= 0.0)
      std::fprintf(stderr, "shape_render: nothing was drawn\n");
   const Figures half = run(100, frames);
   const Figures full = run(200, frames);
   std::printf("200 against 100 shapes: step %.2f x, frame %.2f x (linear: 2); aims: step under 1 ms, frame under "
               "15 ms, step at time scale 0 under 0.05 ms\n",
               full.step / half.step, full.frame / half.frame);
   window.close();
   return 0;
}
