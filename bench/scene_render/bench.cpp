// Scene render benchmark: textured objects of 1 x 1 world units on 32 layers,
// 2,000 inside a 100 x 75 view shown in an 800 x 600 window, the rest outside
// the view inside one grid span. Each frame sets the view's projection, renders
// the view (one quad per visible object through a registered quad batch) and
// waits for GL to finish. With "editor" as second argument the scene is drawn
// through a plain scene window and through an editor window instead, and the
// editor window's mouse statuses and a selection tool drag of 1,000 objects are timed.
#include "../sceneBenchWindow.h"
#include "mountCarryBench.h"
#include "ZYP/content/zypImageMapDatablock.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneStep.h"
#include "ZYP/levelBuilder/tools/LevelBuilderBaseTool.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/controls/LevelBuilderSceneWindow.h"
#include "ZYP/levelBuilder/tools/LevelBuilderSelectionTool.h"
#include "ZYP/render/zypQuadBatch.h"
#include "platform/fileStream.h"
#include "ygl/dgl.h"
#include "ygl/gBitmap.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

extern bool gRedrawEnabled;

namespace {

const RectF View(0.0f, 0.0f, 100.0f, 75.0f);

zypQuadBatch& batch()
{
   static zypQuadBatch quads;
   return quads;
}

/// A scene object drawn as one quad of its image map.
class BenchSprite : public zypSceneObject
{
   typedef zypSceneObject Parent;

public:
   const zypImageMapFrames* imageMap = nullptr;
   void renderObject(const zypRenderArgs& render, const RectF& visible) override
   {
      batch().addQuad(getWorldCorners(), imageMap, 0);
      Parent::renderObject(render, visible);
   }
};

const char* const PictureFile = "scene_render_bench.png";

/// A one-frame image map of a 16 x 16 gradient picture written into the working folder.
zypImageMapDatablock* makeMap()
{
   GBitmap bitmap(16, 16, false, GBitmap::RGBA);
   for (S32 y = 0; y < 16; y++)
      for (S32 x = 0; x < 16; x++)
      {
         U8* p = bitmap.getAddress(x, y);
         p[0] = U8(x * 16);
         p[1] = U8(y * 16);
         p[2] = 128;
         p[3] = 255;
      }
   FileStream out;
   if (!out.open(PictureFile, File::Write) || !GBitmap::writePNGDefault(out, bitmap))
      return nullptr;
   out.close();
   zypImageMapDatablock* map = new zypImageMapDatablock;
   map->setImageName(PictureFile);
   map->setImageMode(zypImageMapDatablock::FULL);
   if (!map->registerObject())
   {
      delete map;
      return nullptr;
   }
   return map;
}

/// A scene of inView objects in the view and outside others, stepped once.
zypSceneGraph* buildScene(U32 inView, U32 outside, const zypImageMapFrames& map)
{
   zypSceneGraph* graph = new zypSceneGraph;
   graph->registerObject();
   const F32 span = graph->getContainer().getSpan();
   std::mt19937 random(1234);
   std::uniform_real_distribution<F32> viewX(View.point.x + 0.5f, View.point.x + View.extent.x - 0.5f);
   std::uniform_real_distribution<F32> viewY(View.point.y + 0.5f, View.point.y + View.extent.y - 0.5f);
   std::uniform_real_distribution<F32> spanPlace(-span * 0.5f, span * 0.5f);
   std::uniform_int_distribution<S32> layer(0, 31);
   std::vector<BenchSprite*> sprites;
   for (U32 i = 0; i < inView + outside; i++)
   {
      BenchSprite* sprite = new BenchSprite;
      sprite->registerObject();
      sprite->imageMap = &map;
      sprite->setSize(Point2F(1.0f, 1.0f));
      Point2F at(viewX(random), viewY(random));
      if (i >= inView)
      {
         // Anywhere in the span but clear of the view and its edge.
         do
            at.set(spanPlace(random), spanPlace(random));
         while (at.x > View.point.x - 2.0f && at.x < View.point.x + View.extent.x + 2.0f &&
                at.y > View.point.y - 2.0f && at.y < View.point.y + View.extent.y + 2.0f);
      }
      sprite->setPosition(at);
      sprite->setLayer(layer(random));
      graph->addToScene(sprite);
      sprites.push_back(sprite);
   }
   zypStepScene(graph, 0.01f, graph->getDebugStats());
   return graph;
}

/// Milliseconds per frame (mean) for inView objects in the view and outside others.
double run(U32 inView, U32 outside, U32 frames, const zypImageMapFrames& map)
{
   zypSceneGraph* graph = buildScene(inView, outside, map);
   std::vector<double> times;
   double submit = 0.0;
   zypDebugStats& stats = graph->getDebugStats();
   const U32 warmUp = 30;
   for (U32 frame = 0; frame < frames + warmUp; frame++)
   {
      glClear(GL_COLOR_BUFFER_BIT);
      glFinish();
      const auto start = std::chrono::steady_clock::now();
      SceneBenchWindow::project(View);
      graph->renderView(~0u, ~0u, SceneBenchWindow::renderArgs(View), stats);
      const auto submitted = std::chrono::steady_clock::now();
      glFinish();
      const auto end = std::chrono::steady_clock::now();
      if (frame >= warmUp)
      {
         times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
         submit += std::chrono::duration<double, std::milli>(submitted - start).count();
      }
   }
   const FrameTimes summary = FrameTimes::of(times);
   const double mean = summary.mean;
   std::printf("%7u objects (%u in view): %.3f ms per frame (median %.3f, best %.3f; render call %.3f), %u drawn, "
               "%u sorted\n",
               inView + outside, inView, mean, summary.median, summary.best, submit / double(times.size()),
               stats.objectsActualRendered, stats.objectsSorted);
   graph->deleteObject();
   return mean;
}

// ---- Editor run ----

/// A tool that takes every mouse status and does nothing with it.
class IdleTool : public LevelBuilderBaseTool
{
public:
   bool onMouseMove(LevelBuilderSceneWindow*, const MouseStatus&) override { return true; }
   bool onMouseDown(LevelBuilderSceneWindow*, const MouseStatus&) override { return true; }
   bool onMouseDragged(LevelBuilderSceneWindow*, const MouseStatus&) override { return true; }
   bool onMouseUp(LevelBuilderSceneWindow*, const MouseStatus&) override { return true; }
};

/// Mean milliseconds of frames drawn through the window's own render.
double windowFrames(zypSceneWindow* window, U32 frames)
{
   std::vector<double> times;
   const RectI rect(0, 0, SceneBenchWindow::Width, SceneBenchWindow::Height);
   for (U32 frame = 0; frame < frames + 30; frame++)
   {
      glClear(GL_COLOR_BUFFER_BIT);
      glFinish();
      const auto start = std::chrono::steady_clock::now();
      setDrawClipRect(rect);
      window->onRender(rect.point, rect);
      glFinish();
      const auto end = std::chrono::steady_clock::now();
      if (frame >= 30)
         times.push_back(std::chrono::duration<double, std::milli>(end - start).count());
   }
   return FrameTimes::of(times).mean;
}

/// Mean milliseconds of one call, over count calls.
template <class Call>
double perCall(U32 count, Call call)
{
   const auto start = std::chrono::steady_clock::now();
   for (U32 i = 0; i < count; i++)
      call(i);
   return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() / count;
}

GuiEvent mouseAt(S32 x, S32 y)
{
   GuiEvent event;
   event.mousePoint.set(x, y);
   event.mouseClickCount = 1;
   return event;
}

/// The selection tool drags 1,000 of the scene's objects: one drag event (move, snap,
/// bounds) through the editor window and through the tool alone, then the undo of the move.
void timeSelectionDrag(LevelBuilderSceneWindow* editor, LevelBuilderSceneEdit* sceneEdit, zypSceneGraph* graph)
{
   LevelBuilderSelectionTool* selector = new LevelBuilderSelectionTool;
   selector->registerObject();
   sceneEdit->addTool(selector);
   sceneEdit->setActiveTool(selector);
   graph->pickRectQuery(Point2F(0.0f, 0.0f), Point2F(100.0f, 75.0f), ~0u, ~0u, false, nullptr, false);
   Vector<zypSceneObject*> picked = graph->getPickList();
   graph->clearPickList();
   for (U32 i = 0; i < picked.size() && sceneEdit->getAcquiredObjectCount() < 1000; i++)
      sceneEdit->acquireObject(picked[i]);
   sceneEdit->updateAcquiredObjectSet();
   const U32 acquired = sceneEdit->getAcquiredObjectCount();
   // Press on an acquired object, away from the set's nuts.
   zypSceneObject* grip = static_cast<zypSceneObject*>(sceneEdit->getAcquiredObjects().at(acquired / 2));
   const Point2I press = editor->worldToWindowPixel(grip->getPosition());
   editor->onMouseDown(mouseAt(press.x, press.y));
   const double windowDragMs =
      perCall(200, [&](U32 i) { editor->onMouseDragged(mouseAt(press.x + S32(i % 40), press.y + S32(i % 30))); });
   MouseStatus status = editor->getLastMouseStatus();
   status.type = MouseStatus::LeftMouseDragged;
   const double toolDragMs = perCall(200, [&](U32 i) {
      status.worldPoint.set(grip->getPosition().x + F32(i % 7), grip->getPosition().y);
      selector->onMouseDragged(editor, status);
   });
   editor->onMouseUp(mouseAt(press.x + 40, press.y + 30));
   const auto start = std::chrono::steady_clock::now();
   sceneEdit->undo();
   const double undoMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
   std::printf("selection tool, %u of 20000 objects acquired: drag event %.4f ms through the window (with its "
               "rectangle pick), %.4f ms in the tool (move, snap, bounds); undo of the move %.4f ms (aim: each "
               "under 1)\n",
               acquired, windowDragMs, toolDragMs, undoMs);
   sceneEdit->clearAcquisition();
   selector->deleteObject();
}

/// The 20,000-object scene in a plain scene window and in an editor window (grid,
/// camera outline, axes, a tool), then the editor window's mouse statuses.
int runEditor(U32 frames, const zypImageMapFrames& map)
{
   zypSceneGraph* graph = buildScene(2000, 18000, map);
   const Point2I extent(SceneBenchWindow::Width, SceneBenchWindow::Height);
   zypSceneWindow* plain = new zypSceneWindow;
   plain->registerObject();
   plain->resize(Point2I(0, 0), extent);
   plain->setSceneGraph(graph);
   plain->setCurrentCameraPosition(50.0f, 37.5f, 100.0f, 75.0f);
   LevelBuilderSceneEdit* sceneEdit = new LevelBuilderSceneEdit;
   sceneEdit->registerObject();
   LevelBuilderSceneWindow* editor = new LevelBuilderSceneWindow;
   editor->registerObject();
   editor->resize(Point2I(0, 0), extent);
   editor->setSceneGraph(graph);
   editor->setSceneEdit(sceneEdit);
   editor->setCurrentCameraPosition(50.0f, 37.5f, 100.0f, 75.0f);
   IdleTool* tool = new IdleTool;
   tool->registerObject();
   sceneEdit->addTool(tool);
   sceneEdit->setActiveTool(tool);

   windowFrames(plain, frames / 4 + 1);  // warms GL up
   const double plainMs = windowFrames(plain, frames);
   const double editorMs = windowFrames(editor, frames);
   std::printf("20000 objects (2000 in view): plain window %.3f ms, editor window %.3f ms per frame: %+.3f ms "
               "(aim: at most +0.5)\n",
               plainMs, editorMs, editorMs - plainMs);

   const double moveMs = perCall(20000, [&](U32 i) { editor->onMouseMove(mouseAt(S32(i % 800), 300)); });
   editor->onMouseDown(mouseAt(0, 0));
   // The rectangle grows over the whole view: a pick over its 2,000 objects.
   const double dragMs = perCall(2000, [&](U32 i) { editor->onMouseDragged(mouseAt(700 + S32(i % 100), 600)); });
   editor->onMouseUp(mouseAt(799, 599));
   // The scene's own rectangle pick over the same objects, for reference.
   const double pickMs = perCall(2000, [&](U32 i) {
      graph->pickRectQuery(Point2F(0.0f, 0.0f), Point2F(87.5f + F32(i % 100) * 0.125f, 75.0f), ~0u, ~0u, false,
                           nullptr, false);
      graph->clearPickList();
   });
   std::printf("mouse status: move %.4f ms (aim: under 0.05), drag over 2000 objects %.4f ms (aim: under 0.5; "
               "the scene's rectangle pick alone %.4f ms)\n",
               moveMs, dragMs, pickMs);
   timeMountCarry(editor, sceneEdit);
   timeSelectionDrag(editor, sceneEdit, graph);
   editor->deleteObject();
   plain->deleteObject();
   tool->deleteObject();
   sceneEdit->deleteObject();
   graph->deleteObject();
   return 0;
}

}  // namespace

int main(int argc, char** argv)
{
   const U32 frames = argc > 1 ? U32(std::atoi(argv[1])) : 300;
   // The picture is written into a folder of its own, removed at the end.
   SceneBenchWindow window;
   if (!window.open("scene_render"))
      return 1;
   zypQuadBatch::registerBatch(&batch());
   int status = 0;
   const bool editor = argc > 2 && std::string(argv[2]) == "editor";
   if (zypImageMapDatablock* map = makeMap(); map && editor)
   {
      status = runEditor(frames, *map);
      map->deleteObject();
   }
   else if (map)
   {
      run(2000, 18000, frames / 4 + 1, *map);   // warms GL up
      const double base = run(2000, 18000, frames, *map);
      const double large = run(2000, 198000, frames, *map);
      std::printf("ten times the objects: %.2f x the frame time (aim: under 1.5; base aim: under 4 ms)\n",
                  large / base);
      map->deleteObject();
   }
   else
   {
      std::fprintf(stderr, "scene_render: the image map did not compile\n");
      status = 1;
   }
   zypQuadBatch::unregisterBatch(&batch());
   window.close();
   return status;
}
