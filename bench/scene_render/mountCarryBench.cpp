// The mount tool's carry timing: a mouse move picks the objects under the mouse and
// searches only those for snaps (link points, positions, path nodes).
#include "mountCarryBench.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/core/zypSceneObjectMount.h"
#include "ZYP/levelBuilder/tools/LevelBuilderMountTool.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/controls/LevelBuilderSceneWindow.h"

#include <chrono>
#include <cstdio>

void timeMountCarry(LevelBuilderSceneWindow* editor, LevelBuilderSceneEdit* sceneEdit)
{
   zypSceneGraph* graph = editor->getSceneGraph();
   LevelBuilderBaseTool* previous = sceneEdit->getActiveTool();
   LevelBuilderMountTool* tool = new LevelBuilderMountTool;
   tool->registerObject();
   sceneEdit->addTool(tool);
   sceneEdit->setActiveTool(tool);
   // A few objects under the mouse's path carry link points to snap to.
   for (S32 i = 0; i < 40; i++)
   {
      zypSceneObject* anchor = new zypSceneObject;
      anchor->setSize(Point2F(2.0f, 2.0f));
      anchor->setPosition(Point2F(2.5f * F32(i), 37.5f));
      anchor->registerObject();
      graph->addToScene(anchor);
      zypSceneObjectMount::addLinkPoint(anchor, Point2F(0.5f, 0.5f));
   }
   zypSceneObject* carried = new zypSceneObject;
   carried->setSize(Point2F(1.0f, 1.0f));
   carried->registerObject();
   graph->addToScene(carried);
   tool->editObject(carried);

   auto moveTo = [&](U32 i) {
      GuiEvent event;
      event.mousePoint.set(S32(i % 800), 300);
      event.mouseClickCount = 1;
      editor->onMouseMove(event);
   };
   // One untimed sweep counts the moves that snapped (the object is off the mouse point).
   U32 snapped = 0;
   for (U32 i = 0; i < 800; i++)
   {
      moveTo(i);
      const Point2F mouse = editor->getSceneEdit()->getMousePosition();
      snapped += carried->getPosition() != mouse ? 1 : 0;
   }
   const U32 count = 20000;
   const auto start = std::chrono::steady_clock::now();
   for (U32 i = 0; i < count; i++)
      moveTo(i);
   const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
   std::printf("mount tool carry: mouse move with the snap search %.4f ms (aim: under 0.1; %u of 800 moves "
               "snapped)\n",
               ms / count, snapped);

   tool->finishEdit();
   if (previous)
      sceneEdit->setActiveTool(previous);
   sceneEdit->removeTool(tool);
   tool->deleteObject();
   carried->deleteObject();
}
