#pragma once
// The editor test harness: a console and simulation with an editor window that is on
// no canvas (800 x 600 pixels over a 100 x 75 world camera, 8 pixels per unit), its
// scene graph and scene edit, and synthetic GuiEvents sent straight to the window's
// handlers. A recording tool captures the statuses the scene edit hands on.
#include "../../gui/guiCanvasFixture.h"

#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneObject.h"
#include "ZYP/levelBuilder/tools/LevelBuilderBaseEditTool.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "ZYP/levelBuilder/controls/LevelBuilderSceneWindow.h"
#include "ZYP/levelBuilder/tools/MouseStatus.h"

#include <vector>

namespace levelBuilderTest {

/// A tool that records every mouse status and key event it gets and answers
/// `handles` for them.
class RecordingTool : public LevelBuilderBaseEditTool
{
   typedef LevelBuilderBaseEditTool Parent;

public:
   bool handles = true;
   std::vector<MouseStatus> statuses;
   std::vector<U8> keys;
   U32 renders = 0;
   /// Deletes the window while it handles the next mouse event.
   bool deleteWindow = false;
   /// Sizing nuts drawn around this world rectangle when its width is above 0.
   RectF nutRect = RectF(0.0f, 0.0f, 0.0f, 0.0f);

   bool record(LevelBuilderSceneWindow* window, const MouseStatus& status)
   {
      statuses.push_back(status);
      if (deleteWindow && window)
         window->deleteObject();
      return handles;
   }
   bool onMouseMove(LevelBuilderSceneWindow* w, const MouseStatus& s) override { return record(w, s); }
   bool onMouseDown(LevelBuilderSceneWindow* w, const MouseStatus& s) override { return record(w, s); }
   bool onMouseUp(LevelBuilderSceneWindow* w, const MouseStatus& s) override { return record(w, s); }
   bool onMouseDragged(LevelBuilderSceneWindow* w, const MouseStatus& s) override { return record(w, s); }
   bool onRightMouseDown(LevelBuilderSceneWindow* w, const MouseStatus& s) override { return record(w, s); }
   bool onRightMouseUp(LevelBuilderSceneWindow* w, const MouseStatus& s) override { return record(w, s); }
   bool onRightMouseDragged(LevelBuilderSceneWindow* w, const MouseStatus& s) override { return record(w, s); }
   bool onMiddleMouseDown(LevelBuilderSceneWindow* w, const MouseStatus& s) override { return record(w, s); }
   bool onMiddleMouseUp(LevelBuilderSceneWindow* w, const MouseStatus& s) override { return record(w, s); }
   bool onMiddleMouseDragged(LevelBuilderSceneWindow* w, const MouseStatus& s) override { return record(w, s); }
   bool onMouseWheelUp(LevelBuilderSceneWindow* w, const MouseStatus& s) override { return record(w, s); }
   bool onMouseWheelDown(LevelBuilderSceneWindow* w, const MouseStatus& s) override { return record(w, s); }
   bool onKeyDown(LevelBuilderSceneWindow*, const GuiEvent& e) override
   {
      keys.push_back(e.keyCode);
      return handles;
   }
   bool onKeyUp(LevelBuilderSceneWindow*, const GuiEvent& e) override
   {
      keys.push_back(e.keyCode);
      return handles;
   }
   void onRenderGraph(LevelBuilderSceneWindow* window) override
   {
      renders++;
      if (nutRect.extent.x > 0.0f)
         drawSizingNuts(window, nutRect);
   }
   const MouseStatus& last() const { return statuses.back(); }
   DECLARE_CONOBJECT(RecordingTool);
};

class EditorHarness : public guiTest::GuiFixture
{
protected:
   LevelBuilderSceneWindow* window = nullptr;
   zypSceneGraph* scene = nullptr;
   LevelBuilderSceneEdit* sceneEdit = nullptr;
   RecordingTool* tool = nullptr;

   void SetUp() override
   {
      guiTest::GuiFixture::SetUp();
      if (HasFatalFailure())
         return;
      eval("new zypSceneGraph(EditScene);"
           "new LevelBuilderSceneEdit(EditTools);"
           "new LevelBuilderSceneWindow(EditWindow) { extent = \"800 600\"; };"
           "EditWindow.setSceneGraph(EditScene); EditWindow.setSceneEdit(EditTools);"
           "new RecordingTool(Recorder); EditTools.addTool(Recorder); EditTools.setActiveTool(Recorder);");
      window = dynamic_cast<LevelBuilderSceneWindow*>(Sim::findObject("EditWindow"));
      scene = dynamic_cast<zypSceneGraph*>(Sim::findObject("EditScene"));
      sceneEdit = dynamic_cast<LevelBuilderSceneEdit*>(Sim::findObject("EditTools"));
      tool = dynamic_cast<RecordingTool*>(Sim::findObject("Recorder"));
      ASSERT_TRUE(window && scene && sceneEdit && tool);
      // Exactly 100 x 75 (the fitted size is 100.0000076 wide in F32).
      window->zypSceneWindow::setCurrentCameraPosition(0.0f, 0.0f, 100.0f, 75.0f);
   }

   /// A mouse event at a canvas point (the window sits at the canvas origin).
   static GuiEvent at(S32 x, S32 y, U8 modifier = 0, U8 clicks = 1)
   {
      GuiEvent event;
      event.mousePoint.set(x, y);
      event.modifier = modifier;
      event.mouseClickCount = clicks;
      return event;
   }
   static GuiEvent keyEvent(U8 keyCode, U8 modifier = 0)
   {
      GuiEvent event;
      event.keyCode = keyCode;
      event.modifier = modifier;
      return event;
   }

   /// A left drag from one canvas point to another (press, one drag, no release).
   void leftDrag(Point2I from, Point2I to)
   {
      window->onMouseDown(at(from.x, from.y));
      window->onMouseDragged(at(to.x, to.y));
   }

   /// A scene object of the given size at a world point, in the editor's scene.
   zypSceneObject* object(const Point2F& position, const Point2F& size = Point2F(2.0f, 2.0f))
   {
      zypSceneObject* o = new zypSceneObject;
      o->setSize(size);
      o->setPosition(position);
      EXPECT_TRUE(o->registerObject());
      scene->addToScene(o);
      return o;
   }
};

}  // namespace levelBuilderTest
