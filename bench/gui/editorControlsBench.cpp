// The level editor's controls in frames: a particle graph control showing 32 plots of
// 200 points each (every point a marker, one plot with value labels), and a palette of
// 11 scene object buttons each drawing a live scene object. Each is timed against the
// same screen without it; the difference is the control's cost per frame.
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/controls/guiParticleGraphCtrl.h"
#include "ZYP/levelBuilder/controls/guiZYPObjectCtrl.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/objects/simManager.h"
#include "gui/core/guiCanvas.h"

#include <chrono>
#include <cstdio>
#include <string>

namespace {

// Taken from the steady clock, which never runs backwards, so the unsigned difference of two
// readings cannot wrap.
unsigned long long nowNs()
{
   return static_cast<unsigned long long>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
         .count());
}

/// Milliseconds per frame of the named screen (the best of three runs).
double frameMs(const char* screen, U32 frames)
{
   gCanvas->setContent(dynamic_cast<GuiControl*>(Sim::findObject(screen)));
   // One untimed frame first, so that work done only when a screen is first shown stays out of the
   // runs.
   gCanvas->renderFrame(false, true);
   double best = 1e30;
   for (U32 run = 0; run < 3; run++)
   {
      const unsigned long long start = nowNs();
      for (U32 i = 0; i < frames; i++)
         gCanvas->renderFrame(false, true);
      // frames must be at least 1: with 0 the quotient is infinite or not a number, which never
      // compares below best, and 1e30 is returned.
      const double ms = (nowNs() - start) / 1e6 / frames;
      best = ms < best ? ms : best;
   }
   return best;
}

// GuiDefaultProfile has to exist before this runs, as the script names it for both controls.
void makeGraph()
{
   Con::evaluate("new GuiControl(GraphScreen) { profile = GuiDefaultProfile; extent = \"800 600\";"
                 "   new GuiParticleGraphCtrl(BenchGraph) { profile = GuiDefaultProfile; position = \"50 50\";"
                 "      extent = \"700 500\"; }; };");
   auto* graph = dynamic_cast<GuiParticleGraphCtrl*>(Sim::findObject("BenchGraph"));
   for (S32 plot = 0; plot < GuiParticleGraphCtrl::MaxPlots; plot++)
   {
      graph->setGraphMax(plot, 200.0f, 100.0f);
      // The points stay inside the 200 x 100 maximum: x runs 0 to 199 and the remainder keeps y in
      // 0 to 99. Each plot is shifted by 13, so the curves differ: for plot 2, point 10 gives 70 +
      // 26 = 96 and point 11 gives 103, which wraps to 3.
      for (S32 i = 0; i < 200; i++)
         graph->addPlotPoint(plot, F32(i), F32((i * 7 + plot * 13) % 100), false);
   }
   graph->setSelectedPlot(5);
   graph->selectPoint(100);
}

void makePalette()
{
   Con::evaluate("new zypSceneGraph(PaletteScene);"
                 "new GuiControl(PaletteScreen) { profile = GuiDefaultProfile; extent = \"800 600\"; };");
   auto* scene = dynamic_cast<zypSceneGraph*>(Sim::findObject("PaletteScene"));
   auto* screen = dynamic_cast<GuiControl*>(Sim::findObject("PaletteScreen"));
   for (U32 i = 0; i < 11; i++)
   {
      // The name ties the script, the lookup and the button together, so it must be unique. Shape
      // 0 gets setPolyPrimitive(3) and size 4 x 6, shape 10 gets 13 and 14 x 6.
      const std::string name = "PaletteShape" + std::to_string(i);
      Con::evaluate(("new zypShapeVector(" + name + "); " + name + ".setPolyPrimitive(" + std::to_string(3 + i) +
                     "); " + name + ".setFillMode(true); " + name + ".setFillColor(\"0.8 0.4 0.1\"); " + name +
                     ".setSize(\"" + std::to_string(4 + i) + " 6\");")
                       .c_str());
      auto* object = dynamic_cast<zypSceneObject*>(Sim::findObject(name.c_str()));
      scene->addToScene(object);
      // Called by hand because this benchmark only draws frames and never steps the scene.
      object->updateSpatialConfig(false);
      auto* button = new guiZYPObjectCtrl;
      button->setControlProfile(dynamic_cast<GuiControlProfile*>(Sim::findObject("GuiDefaultProfile")));
      button->registerObject();
      // Rows are 34 apart and 30 high, leaving gaps of 4; the last spans y 350 to 380, inside the
      // 600-high screen.
      button->resize(Point2I(10, 10 + S32(i) * 34), Point2I(140, 30));
      screen->addObject(button);
      // The object is passed by name, so it has to be registered before this call.
      button->setSceneObject(name.c_str());
      button->setCaption(name.c_str());
   }
}

}  // namespace

void benchEditorControls(U32 frames)
{
   // Same profile and extent as the other two screens, so subtracting its time removes the cost of
   // the background and of the frame itself.
   Con::evaluate("new GuiControl(EmptyScreen) { profile = GuiDefaultProfile; extent = \"800 600\"; };");
   makeGraph();
   makePalette();
   const double empty = frameMs("EmptyScreen", frames);
   const double graph = frameMs("GraphScreen", frames);
   const double palette = frameMs("PaletteScreen", frames);
   std::printf("editor controls, %u frames at 800x600: empty screen %.3f ms\n", frames, empty);
   std::printf("particle graph, 32 plots x 200 points: frame %.3f ms, the graph %.3f ms (aim: under 2 ms)\n", graph,
               graph - empty);
   std::printf("palette of 11 scene object buttons: frame %.3f ms, the buttons %.3f ms (aim: under 1 ms)\n", palette,
               palette - empty);
   // The canvas lets go of its content before the screens are deleted.
   gCanvas->setContent(nullptr);
   // The scene goes last, after the screen whose buttons show its objects.
   for (const char* name : {"EmptyScreen", "GraphScreen", "PaletteScreen", "PaletteScene"})
      if (SimObject* object = Sim::findObject(name))
         object->deleteObject();
}
