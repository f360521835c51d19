// Particle benchmark. The simulation part steps scenes of particle effects, each
// one emitter keeping about 2,500 particles alive (1,000 a second living 2.5 s,
// AREA emission, random motion, a fixed force, spin, and size, speed, colour and
// visibility life graphs of four keys), and times one scene update of 1/60 s
// after the pools have grown, counting the allocations made meanwhile (engine
// heap blocks and the global operator new, replaced below): 4 effects (10,000
// particles), 20 (50,000) and 40 (100,000). The drawing part shows 10,000 still
// particles of 2 x 2 units (16 x 16 pixels: a 100 x 75 view in an 800 x 600
// window) and times a frame (projection, layered render, glFinish) net of the
// frame without particles, the time until the drawing calls return and the
// allocations made while drawing; then the same quads from one prebuilt array,
// which leaves the GL and rasteriser cost alone.
#include "../sceneBenchWindow.h"
#include "../contentBlocks.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/content/zypParticleEffect.h"
#include "ZYP/content/zypParticleEmitter.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneStep.h"
#include "math/mathRandom.h"
#include "platform/fileStream.h"
#include "platform/platformMemoryStats.h"
#include "ygl/gBitmap.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sched.h>
#include <time.h>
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
const char* const SheetFile = "particles_bench.png";
const F32 Step = 1.0f / 60.0f;

U64 allocations()
{
   return gNewCount.load(std::memory_order_relaxed) + memoryAllocationCount();
}

/// One 16 x 16 cell: a soft white disc.
bool writeSheet()
{
   GBitmap bitmap(16, 16, false, GBitmap::RGBA);
   for (S32 y = 0; y < 16; y++)
      for (S32 x = 0; x < 16; x++)
      {
         U8* p = bitmap.getAddress(x, y);
         const S32 dx = x - 8, dy = y - 8;
         p[0] = p[1] = p[2] = 255;
         p[3] = dx * dx + dy * dy < 56 ? 255 : 0;
      }
   FileStream out;
   return out.open(SheetFile, File::Write) && GBitmap::writePNGDefault(out, bitmap) && out.close();
}

void setKey(zypParticleEmitter* emitter, zypParticleEmitter::Graph graph, F32 value)
{
   emitter->getGraph(graph).setDataKeyValue(0, value);
}

/// Keys at 0, 1/3, 2/3 and 1.
void lifeGraph(zypParticleEmitter* emitter, zypParticleEmitter::Graph graph, F32 a, F32 b, F32 c, F32 d)
{
   zypGraphField& g = emitter->getGraph(graph);
   g.setDataKeyValue(0, a);
   g.addDataKey(1.0f / 3.0f, b);
   g.addDataKey(2.0f / 3.0f, c);
   g.addDataKey(1.0f, d);
}

zypParticleEffect* makeEffect(zypSceneGraph* graph, const Point2F& at, bool moving)
{
   zypParticleEffect* effect = new zypParticleEffect;
   effect->registerObject();
   effect->setPosition(at);
   effect->setSize(Point2F(moving ? 10.0f : View.extent.x, moving ? 10.0f : View.extent.y));
   graph->addToScene(effect);
   zypParticleEmitter* emitter = dynamic_cast<zypParticleEmitter*>(Sim::findObject(effect->addEmitter(nullptr)));
   emitter->setEmitterType(zypParticleEmitter::AREA);
   if (SimObject* map = Sim::findObject("BenchParticle"))
      emitter->setImageMap(map->getIdString(), 0);
   setKey(emitter, zypParticleEmitter::QuantityBase, 1000.0f);
   setKey(emitter, zypParticleEmitter::SizeXBase, 2.0f);
   if (moving)
   {
      setKey(emitter, zypParticleEmitter::ParticleLifeBase, 2.5f);
      setKey(emitter, zypParticleEmitter::SpinBase, 90.0f);
      setKey(emitter, zypParticleEmitter::FixedForceBase, 5.0f);
      setKey(emitter, zypParticleEmitter::RandomMotionBase, 2.0f);
      lifeGraph(emitter, zypParticleEmitter::SizeXLife, 0.5f, 1.0f, 1.2f, 0.2f);
      lifeGraph(emitter, zypParticleEmitter::SpeedLife, 1.0f, 0.8f, 0.6f, 0.4f);
      lifeGraph(emitter, zypParticleEmitter::RedLife, 1.0f, 0.9f, 0.5f, 0.2f);
      lifeGraph(emitter, zypParticleEmitter::VisibilityLife, 0.0f, 1.0f, 1.0f, 0.0f);
   }
   else
   {
      setKey(emitter, zypParticleEmitter::ParticleLifeBase, 1000.0f);
      setKey(emitter, zypParticleEmitter::SpeedBase, 0.0f);
   }
   effect->playEffect(true);
   return effect;
}

double cpuMs(clockid_t clock)
{
   timespec t;
   clock_gettime(clock, &t);
   return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1.0e6;
}

struct StepResult
{
   double mean;
   double median;
   double cpuMedian;
   U32 particles;
   U64 allocated;
};

StepResult runSteps(U32 effects, U32 updates)
{
   zypSceneGraph* graph = new zypSceneGraph;
   graph->registerObject();
   for (U32 i = 0; i < effects; i++)
      makeEffect(graph, Point2F(F32(i % 8) * 20.0f - 70.0f, F32(i / 8) * 20.0f - 40.0f), true);
   // Three seconds: the pools reach their size.
   for (U32 i = 0; i < 180; i++)
      zypStepScene(graph, Step, graph->getDebugStats());
   std::vector<double> times, cpuTimes;
   times.reserve(updates);
   cpuTimes.reserve(updates);
   const U64 before = allocations();
   for (U32 i = 0; i < updates; i++)
   {
      const double cpuStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
      const auto start = std::chrono::steady_clock::now();
      zypStepScene(graph, Step, graph->getDebugStats());
      const auto end = std::chrono::steady_clock::now();
      cpuTimes.push_back(cpuMs(CLOCK_THREAD_CPUTIME_ID) - cpuStart);
      times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
   }
   const U64 allocated = allocations() - before;
   const U32 particles = graph->getDebugStats().particlesUsed;
   const FrameTimes summary = FrameTimes::of(times);
   const FrameTimes cpu = FrameTimes::of(cpuTimes);
   std::printf("%2u effects, %6u particles: %7.3f ms per update (median %.3f, best %.3f; CPU median %.3f, best "
               "%.3f), %llu allocations in %u updates\n",
               effects, particles, summary.mean, summary.median, summary.best, cpu.median, cpu.best,
               static_cast<unsigned long long>(allocated), updates);
   graph->deleteObject();
   return StepResult{summary.mean, summary.median, cpu.median, particles, allocated};
}

enum class Frame
{
   Empty,
   Particles,
   Floor
};

struct FrameResult
{
   double mean;
   double submit;
   /// CPU time of this thread until the drawing calls return, and of every
   /// thread of the process (the rasteriser's too) over the whole frame.
   double submitCpu;
   double frameCpu;
   U64 allocated;
};

/// The same quads from one prebuilt vertex array, sent as the particle code sends
/// them: the GL and rasteriser cost alone.
struct FloorQuads
{
   struct Vertex
   {
      F32 x, y, u, v;
      F32 red, green, blue, alpha;
   };
   static constexpr U32 DrawQuads = 4096;
   std::vector<Vertex> vertices;
   std::vector<U16> indices;
   GLenum src = GL_SRC_ALPHA, dst = GL_ONE_MINUS_SRC_ALPHA;

   void capture(const zypParticleEmitter& emitter, const zypImageMapDatablock& map)
   {
      const zypFrameTexCoords uv = map.getFrame(0).texCoords;
      const F32 us[4] = {uv.uMin, uv.uMax, uv.uMax, uv.uMin};
      const F32 vs[4] = {uv.vMin, uv.vMin, uv.vMax, uv.vMax};
      const zypParticlePool& pool = emitter.getParticlePool();
      for (const zypParticle* p = pool.begin(); p != pool.end(); ++p)
         for (U32 i = 0; i < 4; i++)
            vertices.push_back(Vertex{p->corners[i].x, p->corners[i].y, us[i], vs[i], p->colour.red, p->colour.green,
                                      p->colour.blue, p->colour.alpha});
      for (U32 k = 0; k < DrawQuads; k++)
         for (U32 corner : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(U16(k * 4 + corner));
      src = GLenum(emitter.getSrcBlendFactor());
      dst = GLenum(emitter.getDstBlendFactor());
   }

   void draw(const zypImageMapDatablock& map) const
   {
      glEnable(GL_BLEND);
      glBlendFunc(src, dst);
      glEnable(GL_TEXTURE_2D);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
      map.bindFrameTexture(0);
      glEnableClientState(GL_VERTEX_ARRAY);
      glEnableClientState(GL_TEXTURE_COORD_ARRAY);
      glEnableClientState(GL_COLOR_ARRAY);
      // Indexed triangles in draws of 4,096 quads, as the particle code sends them.
      const U32 quads = U32(vertices.size() / 4);
      for (U32 done = 0; done < quads; done += DrawQuads)
      {
         const Vertex* base = &vertices[done * 4];
         glVertexPointer(2, GL_FLOAT, sizeof(Vertex), &base->x);
         glTexCoordPointer(2, GL_FLOAT, sizeof(Vertex), &base->u);
         glColorPointer(4, GL_FLOAT, sizeof(Vertex), &base->red);
         glDrawElements(GL_TRIANGLES, GLsizei(std::min(DrawQuads, quads - done) * 6), GL_UNSIGNED_SHORT,
                        indices.data());
      }
      glDisableClientState(GL_VERTEX_ARRAY);
      glDisableClientState(GL_TEXTURE_COORD_ARRAY);
      glDisableClientState(GL_COLOR_ARRAY);
      glDisable(GL_TEXTURE_2D);
   }
};

const char* frameName(Frame kind)
{
   switch (kind)
   {
   case Frame::Particles:
      return "10,000 particles";
   case Frame::Floor:
      return "same quads, one prebuilt array";
   default:
      return "no particles";
   }
}

/// Frame times (projection, drawing, glFinish), the time until the drawing
/// calls return (before glFinish) and the allocations made while drawing.
FrameResult runFrames(Frame kind, U32 frames, const zypImageMapDatablock& map)
{
   zypSceneGraph* graph = new zypSceneGraph;
   graph->registerObject();
   FloorQuads floor;
   if (kind != Frame::Empty)
   {
      zypParticleEffect* effect =
         makeEffect(graph, Point2F(View.point.x + View.extent.x * 0.5f, View.point.y + View.extent.y * 0.5f), false);
      // Ten seconds at 1,000 a second, then no more emission.
      U32 count = 0;
      F32 time = 0.0f;
      effect->moveEffectTo(10.0f, 0.5f, count, time);
      effect->getEmitter(0)->getGraph(zypParticleEmitter::QuantityBase).setDataKeyValue(0, 0.0f);
      if (kind == Frame::Floor)
      {
         floor.capture(*effect->getEmitter(0), map);
         effect->setVisible(false);
      }
   }
   zypStepScene(graph, 0.01f, graph->getDebugStats());
   zypDebugStats& stats = graph->getDebugStats();
   std::vector<double> times;
   times.reserve(frames);
   double submit = 0.0, submitCpu = 0.0, frameCpu = 0.0;
   U64 allocated = 0;
   const U32 warmUp = 20;
   for (U32 f = 0; f < frames + warmUp; f++)
   {
      glClear(GL_COLOR_BUFFER_BIT);
      glFinish();
      const U64 allocatedBefore = allocations();
      const double threadStart = cpuMs(CLOCK_THREAD_CPUTIME_ID);
      const double processStart = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
      const auto start = std::chrono::steady_clock::now();
      SceneBenchWindow::project(View);
      graph->renderView(~0u, ~0u, SceneBenchWindow::renderArgs(View), stats);
      if (kind == Frame::Floor)
         floor.draw(map);
      const auto submitted = std::chrono::steady_clock::now();
      const double threadSubmitted = cpuMs(CLOCK_THREAD_CPUTIME_ID);
      glFinish();
      const auto end = std::chrono::steady_clock::now();
      const double processEnd = cpuMs(CLOCK_PROCESS_CPUTIME_ID);
      if (f >= warmUp)
      {
         allocated += allocations() - allocatedBefore;
         times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
         submit += std::chrono::duration<double, std::milli>(submitted - start).count();
         submitCpu += threadSubmitted - threadStart;
         frameCpu += processEnd - processStart;
      }
   }
   const FrameTimes summary = FrameTimes::of(times);
   const FrameResult result{summary.mean, submit / double(frames), submitCpu / double(frames),
                            frameCpu / double(frames), allocated};
   std::printf("%s: %7.3f ms per frame (median %.3f, best %.3f; drawing calls %.3f), CPU ms per frame: drawing "
               "calls %.3f, all threads %.3f; %llu allocations in %u frames\n",
               frameName(kind), summary.mean, summary.median, summary.best, result.submit, result.submitCpu,
               result.frameCpu, static_cast<unsigned long long>(allocated), frames);
   graph->deleteObject();
   return result;
}

}  // namespace

int main(int argc, char** argv)
{
   const U32 updates = argc > 1 ? U32(std::max(1, std::atoi(argv[1]))) : 240;
   // No frames: the updates only. An effect count runs that scene only (20 for
   // 50,000 particles), as callgrind counts want.
   const U32 frames = argc > 2 ? U32(std::max(0, std::atoi(argv[2]))) : 200;
   const U32 onlyEffects = argc > 3 ? U32(std::max(0, std::atoi(argv[3]))) : 0;
   SceneBenchWindow window;
   if (!window.open("particles"))
      return 1;
   Math::scriptRandom.setSeed(1234);
   // PARTICLE_LANES=plain: the update works its lanes one by one (the same values).
   const char* lanes = std::getenv("PARTICLE_LANES");
   zypParticleEmitter::setVectorLanes(!(lanes && std::strcmp(lanes, "plain") == 0));
   zypImageMapDatablock* map = writeSheet() ? makeCellMap("BenchParticle", SheetFile, false) : nullptr;
   if (!map)
   {
      std::fprintf(stderr, "particles: the image map did not compile\n");
      window.close();
      return 1;
   }
   // The updates run on one core (the first this process may use); GL's own
   // threads keep theirs.
   cpu_set_t all, one;
   sched_getaffinity(0, sizeof(all), &all);
   CPU_ZERO(&one);
   for (int cpu = 0; cpu < CPU_SETSIZE; cpu++)
      if (CPU_ISSET(cpu, &all))
      {
         CPU_SET(cpu, &one);
         break;
      }
   sched_setaffinity(0, sizeof(one), &one);
   if (onlyEffects)
   {
      runSteps(onlyEffects, updates);
      map->deleteObject();
      window.close();
      return 0;
   }
   const StepResult tenth = runSteps(4, updates);
   const StepResult half = runSteps(20, updates);
   const StepResult full = runSteps(40, updates);
   sched_setaffinity(0, sizeof(all), &all);
   std::printf("update (%s lanes): 10,000 %.3f ms, 50,000 %.3f ms, 100,000 %.3f ms (medians; CPU %.3f, %.3f, %.3f); "
               "100,000 / 50,000: %.2f x (aim: within 2.2 x); allocations once grown: %llu (aim: 0)\n",
               zypParticleEmitter::getVectorLanes() ? "vector" : "plain", tenth.median, half.median, full.median,
               tenth.cpuMedian, half.cpuMedian, full.cpuMedian,
               half.median > 0.0 ? full.median / half.median : 0.0,
               static_cast<unsigned long long>(tenth.allocated + half.allocated + full.allocated));
   if (frames == 0)
   {
      map->deleteObject();
      window.close();
      return 0;
   }
   runFrames(Frame::Particles, frames / 4 + 1, *map);   // warms GL up
   const FrameResult empty = runFrames(Frame::Empty, frames, *map);
   const FrameResult drawn = runFrames(Frame::Particles, frames, *map);
   const FrameResult floor = runFrames(Frame::Floor, frames, *map);
   std::printf("drawing 10,000 particles net of the empty frame: %.3f ms (aim: under 8 ms); the same quads from one "
               "prebuilt array: %.3f ms, so the particle code's own share is %.3f ms; allocations while drawing: %llu\n",
               drawn.mean - empty.mean, floor.mean - empty.mean, drawn.mean - floor.mean,
               static_cast<unsigned long long>(drawn.allocated));
   std::printf("CPU time per frame, less steered by other load: the drawing calls %.3f ms (the prebuilt array's "
               "%.3f, so the particle code's own %.3f); all threads %.3f ms (the prebuilt array's %.3f), of which "
               "the rasteriser's fill, after the calls, %.3f ms\n",
               drawn.submitCpu, floor.submitCpu, drawn.submitCpu - floor.submitCpu, drawn.frameCpu - empty.frameCpu,
               floor.frameCpu - empty.frameCpu, drawn.frameCpu - drawn.submitCpu);
   map->deleteObject();
   window.close();
   return 0;
}
