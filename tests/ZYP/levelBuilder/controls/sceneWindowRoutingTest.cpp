// The editor window without a canvas: mouse statuses and their drag rectangles, the
// routing to the tool and the plain-window fallbacks, keys, the scene graph's edit
// window count, camera fitting and resizing, and deletions while in use.
#include "ZYP/levelBuilder/levelBuilderHarness.h"

#include "ZYP/core/zypSceneStep.h"

using namespace levelBuilderTest;

IMPLEMENT_CONOBJECT(RecordingTool);

namespace {

/// Script callbacks of one test, defined in a package of their own that is
/// deactivated when the test ends: "EditWindow" is the harness's window in
/// every later test of the process too.
class TestCallbacks
{
public:
   TestCallbacks(const char* package, const std::string& functions) : mPackage(package)
   {
      Con::evaluate(("package " + mPackage + " { " + functions + " }; activatePackage(" + mPackage + ");").c_str());
   }
   ~TestCallbacks() { Con::evaluate(("deactivatePackage(" + mPackage + ");").c_str()); }
   TestCallbacks(const TestCallbacks&) = delete;
   TestCallbacks& operator=(const TestCallbacks&) = delete;

private:
   std::string mPackage;
};

class EditorWindowTest : public EditorHarness
{
protected:
   /// How often the scene's "onUpdateScene" ran in one step.
   S32 updatesInStep()
   {
      eval("$updates = 0;");
      zypUpdateScene(scene, 0.05f);
      return std::atoi(eval("return $updates;").c_str());
   }
};

TEST_F(EditorWindowTest, StatusCarriesPointsKindsAndDragRectangles)
{
   window->onMouseMove(at(400, 300, 4, 1));
   ASSERT_EQ(tool->statuses.size(), 1u);
   EXPECT_EQ(tool->last().type, U32(MouseStatus::MouseMove));
   EXPECT_EQ(tool->last().modifier, 4);
   EXPECT_EQ(tool->last().windowPoint, Point2I(400, 300));
   EXPECT_EQ(tool->last().worldPoint, Point2F(0.0f, 0.0f));
   EXPECT_EQ(tool->last().clickCount, 1);
   EXPECT_EQ(tool->last().dragActive, 0u);
   // Nothing under the mouse: an empty list and no first object.
   EXPECT_TRUE(tool->last().pickList.empty());
   EXPECT_EQ(tool->last().firstPickPoint, nullptr);

   leftDrag(Point2I(100, 100), Point2I(60, 80));
   const MouseStatus& drag = tool->last();
   EXPECT_EQ(drag.type, U32(MouseStatus::LeftMouseDragged));
   EXPECT_EQ(drag.lastWindowPoint, Point2I(100, 100));
   EXPECT_EQ(drag.dragActive, 1u);
   EXPECT_EQ(drag.dragRect, RectI(100, 100, -40, -20));
   EXPECT_EQ(drag.dragRectNormal, RectI(60, 80, 40, 20));
   // 8 pixels per world unit, the view starting at (-50, -37.5).
   EXPECT_FLOAT_EQ(drag.dragRectWorld.point.x, -37.5f);
   EXPECT_FLOAT_EQ(drag.dragRectWorld.extent.x, -5.0f);
   EXPECT_FLOAT_EQ(drag.dragRectNormalWorld.point.x, -42.5f);
   EXPECT_FLOAT_EQ(drag.dragRectNormalWorld.point.y, -27.5f);
   EXPECT_FLOAT_EQ(drag.dragRectNormalWorld.extent.y, 2.5f);

   // The release ends the rectangle: the next move has none.
   window->onMouseUp(at(60, 80));
   EXPECT_EQ(tool->last().type, U32(MouseStatus::LeftMouseUp));
   window->onMouseMove(at(70, 90));
   EXPECT_EQ(tool->last().dragActive, 0u);
}

TEST_F(EditorWindowTest, KindsOfEveryButtonAndTheWheel)
{
   struct Case
   {
      void (LevelBuilderSceneWindow::*handler)(const GuiEvent&);
      U32 kind;
   };
   const Case cases[] = {
      {&LevelBuilderSceneWindow::onRightMouseDown, 5},   {&LevelBuilderSceneWindow::onRightMouseDragged, 7},
      {&LevelBuilderSceneWindow::onRightMouseUp, 6},     {&LevelBuilderSceneWindow::onMiddleMouseDown, 9},
      {&LevelBuilderSceneWindow::onMiddleMouseDragged, 11}, {&LevelBuilderSceneWindow::onMiddleMouseUp, 10},
   };
   for (const Case& c : cases)
   {
      (window->*c.handler)(at(10, 10));
      EXPECT_EQ(tool->last().type, c.kind);
   }
   EXPECT_TRUE(window->onMouseWheelUp(at(1, 1)));
   EXPECT_EQ(tool->last().type, 13u);
   tool->handles = false;
   EXPECT_TRUE(window->onMouseWheelDown(at(1, 1)));
   EXPECT_EQ(tool->last().type, 14u);
}

TEST_F(EditorWindowTest, LeftDragsNeedAPressInTheWindow)
{
   window->onMouseDragged(at(50, 50));
   window->onMouseUp(at(50, 50));
   EXPECT_TRUE(tool->statuses.empty());
}

TEST_F(EditorWindowTest, PicksUnderTheMouseAndInTheRectangleThroughTheMasks)
{
   zypSceneObject* a = object(Point2F(0.0f, 0.0f));
   zypSceneObject* b = object(Point2F(10.0f, 0.0f));
   b->setLayer(3);
   zypUpdateScene(scene, 0.01f);
   window->onMouseMove(at(400, 300));
   ASSERT_EQ(tool->last().pickList.size(), 1u);
   EXPECT_EQ(tool->last().firstPickPoint, a);
   EXPECT_EQ(window->getObjectWindowRect(a), RectI(392, 292, 16, 16));
   // From (-5, -5) to (15, 5): both objects.
   leftDrag(Point2I(360, 260), Point2I(520, 340));
   EXPECT_EQ(tool->last().dragPickList.size(), 2u);
   EXPECT_NE(tool->last().firstPickRect, nullptr);
   window->onMouseUp(at(520, 340));
   // Without layer 3 in the pick mask, b is not picked.
   window->setPickLayerMask(~(1u << 3));
   leftDrag(Point2I(360, 260), Point2I(520, 340));
   ASSERT_EQ(tool->last().dragPickList.size(), 1u);
   EXPECT_EQ(tool->last().firstPickRect, a);
   window->onMouseUp(at(520, 340));
   // The last status keeps only points, no object lists.
   EXPECT_TRUE(window->getLastMouseStatus().pickList.empty());
   EXPECT_TRUE(window->getLastMouseStatus().dragPickList.empty());
   EXPECT_EQ(window->getLastMouseStatus().firstPickPoint, nullptr);
}

TEST_F(EditorWindowTest, UnhandledEventsFallBackToThePlainWindow)
{
   const TestCallbacks callbacks("FallbackCallbacks",
                                 "function EditWindow::onMouseDown(%this, %mod, %pos, %clicks) { $down = %pos; }"
                                 "function EditWindow::onMouseMove(%this, %mod, %pos, %clicks) { $move = %pos; }"
                                 "function Bare::onMouseDown(%this, %mod, %pos, %clicks) { $down = %pos; }");
   window->onMouseDown(at(400, 300));
   EXPECT_EQ(eval("return $down;"), "");
   tool->handles = false;
   window->onMouseUp(at(400, 300));
   window->onMouseDown(at(400, 300));
   EXPECT_EQ(eval("return $down;"), "0.000000 0.000000");
   window->onMouseMove(at(480, 300));
   EXPECT_EQ(eval("return $move;"), "10.000000 0.000000");

   // Without a scene edit the window is a plain scene window, callbacks included.
   eval("$down = \"\"; $move = \"\"; new LevelBuilderSceneWindow(Bare) { extent = \"800 600\"; };"
        "Bare.setSceneGraph(EditScene);");
   auto* bare = dynamic_cast<LevelBuilderSceneWindow*>(Sim::findObject("Bare"));
   ASSERT_TRUE(bare);
   const size_t seen = tool->statuses.size();
   bare->onMouseDown(at(480, 300));
   EXPECT_EQ(eval("return getWord($down, 0) > 9.99 && getWord($down, 0) < 10.01;"), "1");
   EXPECT_EQ(tool->statuses.size(), seen);
   EXPECT_EQ(eval("return Bare.getSceneEdit();"), "0");
}

TEST_F(EditorWindowTest, KeysGoToTheToolAndEscapeEndsIt)
{
   const TestCallbacks callbacks("EscapeCallback", "function EditWindow::onEscapeTool(%this) { $escapes++; }");
   EXPECT_TRUE(window->onKeyDown(keyEvent(GuiKey::Left)));
   EXPECT_TRUE(window->onKeyUp(keyEvent(GuiKey::Escape)));
   EXPECT_EQ(eval("return $escapes;"), "");
   tool->handles = false;
   EXPECT_FALSE(window->onKeyDown(keyEvent(GuiKey::Left)));
   window->onKeyUp(keyEvent(GuiKey::Escape));
   window->onKeyUp(keyEvent(GuiKey::Return));
   window->onKeyUp(keyEvent(GuiKey::Left));
   EXPECT_EQ(eval("return $escapes;"), "2");
   EXPECT_FALSE(window->onKeyRepeat(keyEvent(GuiKey::Up)));
   EXPECT_EQ(tool->keys.size(), 6u);
}

TEST_F(EditorWindowTest, EditWindowCountHoldsUpdatesOnlyWhileAttached)
{
   eval("function EditScene::onUpdateScene(%this) { $updates++; }");
   EXPECT_EQ(scene->getEditWindowCount(), 1);
   EXPECT_EQ(updatesInStep(), 0);
   eval("EditWindow.resetSceneGraph();");
   EXPECT_EQ(scene->getEditWindowCount(), 0);
   EXPECT_EQ(updatesInStep(), 1);
   // A second reset and a re-attach of the same graph count once each.
   eval("EditWindow.resetSceneGraph(); EditWindow.setSceneGraph(EditScene); EditWindow.setSceneGraph(EditScene);");
   EXPECT_EQ(scene->getEditWindowCount(), 1);
   EXPECT_EQ(updatesInStep(), 0);
   eval("EditWindow.setSceneGraph(EditScene); EditWindow.resetSceneGraph();");
   EXPECT_EQ(scene->getEditWindowCount(), 0);
   EXPECT_EQ(updatesInStep(), 1);
   // Deleting an attached window gives the count back.
   eval("EditWindow.setSceneGraph(EditScene); EditWindow.delete();");
   EXPECT_EQ(scene->getEditWindowCount(), 0);
   EXPECT_EQ(updatesInStep(), 1);
}

TEST_F(EditorWindowTest, CameraFitsTheWindowAndFollowsResizes)
{
   struct Case
   {
      Point2I extent;
      Point2F size, fitted;
   };
   // Cases exact in F32 (the fitting runs in the order size x ratio / ratio).
   const Case cases[] = {
      {Point2I(800, 400), Point2F(100.0f, 100.0f), Point2F(200.0f, 100.0f)},
      {Point2I(400, 300), Point2F(40.0f, 30.0f), Point2F(40.0f, 30.0f)},
      {Point2I(800, 600), Point2F(800.0f, 300.0f), Point2F(800.0f, 600.0f)},
   };
   for (const Case& c : cases)
   {
      window->resize(Point2I(0, 0), c.extent);
      window->setCurrentCameraPosition(0.0f, 0.0f, c.size.x, c.size.y);
      EXPECT_EQ(window->getCurrentCamera().area.extent, c.fitted) << c.extent.x << "x" << c.extent.y;
      window->setTargetCameraPosition(0.0f, 0.0f, c.size.x, c.size.y);
      EXPECT_EQ(window->getTargetCamera().area.extent, c.fitted);
   }
   eval("EditWindow.resize(0, 0, 800, 600); EditWindow.setCurrentCameraPosition(0, 0, 100, 100);");
   EXPECT_NEAR(window->getCurrentCamera().area.extent.x, 133.333f, 0.001f);
   EXPECT_FLOAT_EQ(window->getCurrentCamera().area.extent.y, 100.0f);
   // The area forms fit about the area's centre.
   eval("EditWindow.resize(0, 0, 800, 400); EditWindow.setCurrentCameraArea(0, 0, 99, 99);");
   EXPECT_EQ(window->getCurrentCamera().area, RectF(-50.0f, 0.0f, 200.0f, 100.0f));

   // 400 x 300 to 800 x 300: the scale stays, about the same centre.
   window->resize(Point2I(0, 0), Point2I(400, 300));
   window->setCurrentCameraPosition(5.0f, 6.0f, 40.0f, 30.0f);
   eval("EditWindow.resize(0, 0, 800, 300);");
   EXPECT_EQ(window->getCurrentCamera().area, RectF(-35.0f, -9.0f, 80.0f, 30.0f));
   // Only the height: the width stays.
   window->resize(Point2I(0, 0), Point2I(800, 600));
   EXPECT_FLOAT_EQ(window->getCurrentCamera().area.extent.x, 80.0f);
   EXPECT_NEAR(window->getCurrentCamera().area.extent.y, 60.0f, 1e-4f);
   const RectF kept = window->getCurrentCamera().area;
   // A zero side keeps the area; so does a refused size.
   eval("EditWindow.resize(0, 0, 800, 0); EditWindow.setCurrentCameraPosition(0, 0, 10, 0);"
        "EditWindow.setTargetCameraPosition(0, 0, \"nan\", 10);");
   EXPECT_EQ(window->getCurrentCamera().area, kept);
   EXPECT_TRUE(guiTest::printed("LevelBuilderSceneWindow::setCurrentCameraPosition() - Invalid value '0'!"));
}

TEST_F(EditorWindowTest, MasksAndToolOverride)
{
   EXPECT_EQ(eval("return EditWindow.getLayerMask() SPC EditWindow.getGroupMask();"), "-1 -1");
   eval("EditWindow.setLayerMask(6); EditWindow.setGroupMask(-2);");
   EXPECT_EQ(eval("return EditWindow.getLayerMask() SPC EditWindow.getGroupMask();"), "6 -2");

   eval("new RecordingTool(Override);");
   auto* override_ = dynamic_cast<RecordingTool*>(Sim::findObject("Override"));
   ASSERT_TRUE(override_);
   EXPECT_EQ(eval("return EditWindow.setToolOverride(Override);"), "1");
   EXPECT_TRUE(override_->isActive());
   window->onMouseMove(at(1, 1));
   EXPECT_EQ(override_->statuses.size(), 1u);
   // A non-tool leaves no override.
   EXPECT_EQ(eval("return EditWindow.setToolOverride(EditScene);"), "1");
   EXPECT_FALSE(override_->isActive());
   EXPECT_EQ(window->getToolOverride(), nullptr);
   eval("EditWindow.setToolOverride(Override); Override.delete();");
   EXPECT_EQ(window->getToolOverride(), nullptr);
   window->onMouseMove(at(2, 2));
   EXPECT_EQ(tool->statuses.size(), 1u);
   // A tool whose window goes away deactivates.
   eval("new RecordingTool(Second); EditWindow.setToolOverride(Second); EditWindow.clearToolOverride();");
   EXPECT_EQ(eval("return EditWindow.setToolOverride(Second);"), "1");
   eval("EditWindow.delete();");
   auto* second = dynamic_cast<RecordingTool*>(Sim::findObject("Second"));
   ASSERT_TRUE(second);
   EXPECT_FALSE(second->isActive());
}

TEST_F(EditorWindowTest, DeletionsWhileInUseRunClean)
{
   // The scene edit goes away: the window falls back and forgets it.
   eval("EditTools.delete();");
   EXPECT_EQ(window->getSceneEdit(), nullptr);
   window->onMouseDown(at(5, 5));
   window->onMouseUp(at(5, 5));
   window->onKeyUp(keyEvent(GuiKey::Escape));

   // A script deleting the window from its own fallback callback.
   const TestCallbacks callbacks("SelfDeletingWindow",
                                 "function EditWindow::onMouseDown(%this, %mod, %pos, %clicks) { %this.delete(); }");
   window->onMouseDown(at(5, 5));
   EXPECT_EQ(Sim::findObject("EditWindow"), nullptr);
   // A tool deleting the window while it handles a press, a drag and a release.
   for (int step = 0; step < 3; step++)
   {
      eval("new LevelBuilderSceneEdit(Tools2); new LevelBuilderSceneWindow(Doomed) { extent = \"100 100\"; };"
           "Doomed.setSceneGraph(EditScene); Doomed.setSceneEdit(Tools2);"
           "new RecordingTool(Killer); Tools2.addTool(Killer); Tools2.setActiveTool(Killer);");
      auto* doomed = dynamic_cast<LevelBuilderSceneWindow*>(Sim::findObject("Doomed"));
      auto* killer = dynamic_cast<RecordingTool*>(Sim::findObject("Killer"));
      ASSERT_TRUE(doomed && killer);
      killer->handles = false;
      if (step > 0)
         doomed->onMouseDown(at(5, 5));
      if (step > 1)
         doomed->onMouseDragged(at(6, 6));
      killer->deleteWindow = true;
      if (step == 0)
         doomed->onMouseDown(at(5, 5));
      else if (step == 1)
         doomed->onMouseDragged(at(6, 6));
      else
         doomed->onMouseUp(at(6, 6));
      EXPECT_EQ(Sim::findObject("Doomed"), nullptr);
      EXPECT_FALSE(killer->isActive());
      eval("Killer.delete(); Tools2.delete();");
   }
   // The scene graph going away while the window holds it.
   eval("new LevelBuilderSceneWindow(Other) { extent = \"100 100\"; }; Other.setSceneGraph(EditScene);"
        "EditScene.delete(); Other.delete();");
}

}  // namespace
