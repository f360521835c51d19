// The camera tool through the editor harness: the design camera read at activation
// and written at deactivation, its drags with their private steps, the "Camera
// Change" action with its callbacks, refused sizes and deletions.
#include "ZYP/levelBuilder/levelBuilderHarness.h"

#include "ZYP/levelBuilder/tools/LevelBuilderCameraTool.h"

using namespace levelBuilderTest;

namespace {

class CameraToolTest : public EditorHarness
{
protected:
   LevelBuilderCameraTool* camera = nullptr;

   void SetUp() override
   {
      EditorHarness::SetUp();
      if (HasFatalFailure())
         return;
      eval("function LevelBuilderCameraTool::onCameraChanged(%this, %p, %s)"
           "{ $toolCamera = %p @ \"/\" @ %s; $toolCalls++; }"
           "function LevelBuilderSceneEdit::onCameraChanged(%this, %a, %b, %c, %d)"
           "{ $sceneCamera = %a @ \"/\" @ %b @ \"/\" @ %c @ \"/\" @ %d; }"
           "new LevelBuilderCameraTool(Camera); EditTools.addTool(Camera);");
      camera = dynamic_cast<LevelBuilderCameraTool*>(Sim::findObject("Camera"));
      ASSERT_TRUE(camera);
   }

   void activate() { eval("EditTools.setActiveTool(Camera);"); }
   void deactivate() { eval("EditTools.setActiveTool(Recorder);"); }
   U32 sceneUndoCount() { return sceneEdit->getUndoManager().getUndoCount(); }
   U32 historyCount() { return camera->getUndoManager().getUndoCount(); }
   /// With the scene's camera at (10, 20), 40 x 30: the rectangle spans world
   /// (-10, 5) to (30, 35), window pixels (320, 340) to (640, 580).
   void activateOnDesignCamera()
   {
      eval("EditScene.cameraPosition = \"10 20\"; EditScene.cameraSize = \"40 30\";");
      activate();
      ASSERT_TRUE(camera->isActive());
      // The harness's view again: 8 pixels per world unit.
      window->zypSceneWindow::setCurrentCameraPosition(0.0f, 0.0f, 100.0f, 75.0f);
   }
};

TEST_F(CameraToolTest, ActivationWithoutFieldsShowsTheDefaultCamera)
{
   activate();
   ASSERT_TRUE(camera->isActive());
   EXPECT_EQ(eval("return Camera.getToolName();"), "Camera Tool");
   EXPECT_EQ(eval("return Camera.getCameraPosition();"), "0.000000 0.000000");
   EXPECT_EQ(eval("return Camera.getCameraSize();"), "100.000000 75.000000");
   const zypCameraView& target = window->getTargetCamera();
   EXPECT_FLOAT_EQ(target.zoom, 1.0f);
   EXPECT_NEAR(target.area.extent.x, 200.0f, 0.001f);
   EXPECT_NEAR(target.area.extent.y, 150.0f, 0.001f);
   EXPECT_NEAR(target.area.point.y, -75.0f, 0.001f);
   EXPECT_TRUE(window->getIsCameraMoving());

   // Nothing changed: both fields are written and the scene edit hears of it,
   // but nothing is recorded.
   deactivate();
   EXPECT_FALSE(camera->isActive());
   EXPECT_EQ(eval("return EditScene.cameraPosition;"), "0.000000 0.000000");
   EXPECT_EQ(eval("return EditScene.cameraSize;"), "100.000000 75.000000");
   EXPECT_EQ(eval("return $sceneCamera;"),
             "0.000000 0.000000/100.000000 75.000000/0.000000 0.000000/100.000000 75.000000");
   EXPECT_EQ(sceneUndoCount(), 0u);
   EXPECT_NEAR(window->getTargetCamera().area.extent.x, 100.0f, 0.001f);
}

TEST_F(CameraToolTest, FieldsOfOtherShapesLeaveTheToolsCamera)
{
   eval("Camera.setCameraPosition(\"1 2\"); Camera.setCameraSize(\"30 20\");"
        "EditScene.cameraPosition = \"5\"; EditScene.cameraSize = \"1 2 3\";");
   activate();
   EXPECT_EQ(eval("return Camera.getCameraPosition();"), "1.000000 2.000000");
   EXPECT_EQ(eval("return Camera.getCameraSize();"), "30.000000 20.000000");
   // A size not above 0, or not a number, never reaches the tool.
   eval("Camera.setCameraSize(\"0 10\"); Camera.setCameraPosition(\"1e40 1\");");
   EXPECT_TRUE(guiTest::printed("LevelBuilderCameraTool::setCameraSize() - Invalid value '0 10'!"));
   EXPECT_EQ(eval("return Camera.getCameraSize();"), "30.000000 20.000000");
   EXPECT_TRUE(guiTest::printed("LevelBuilderCameraTool::setCameraPosition() - Invalid value '1e40 1'!"));
   EXPECT_EQ(eval("return Camera.getCameraPosition();"), "1.000000 2.000000");
   // Each field counts alone; a size not above 0 never reaches the tool.
   deactivate();
   eval("EditScene.cameraPosition = \"5 6\"; EditScene.cameraSize = \"0 0\";");
   activate();
   EXPECT_EQ(eval("return Camera.getCameraPosition();"), "5.000000 6.000000");
   EXPECT_EQ(eval("return Camera.getCameraSize();"), "30.000000 20.000000");
}

TEST_F(CameraToolTest, DragMovesTheCameraAndDeactivationRecordsIt)
{
   activateOnDesignCamera();
   EXPECT_EQ(eval("return Camera.getCameraPosition();"), "10.000000 20.000000");

   eval("$toolCalls = 0;");
   window->onMouseDown(at(480, 460));
   window->onMouseDragged(at(520, 460));
   EXPECT_EQ(eval("return $toolCamera;"), "15.000000 20.000000/40.000000 30.000000");
   window->onMouseDragged(at(520, 500));
   window->onMouseUp(at(520, 500));
   EXPECT_EQ(eval("return $toolCalls;"), "2");
   EXPECT_EQ(camera->getCameraPosition(), Point2F(15.0f, 25.0f));
   ASSERT_EQ(historyCount(), 1u);
   EXPECT_STREQ(camera->getUndoManager().getNextUndoName(), "Camera Change");

   // Scene-edit undo goes to the tool's history while it is active.
   sceneEdit->undo();
   EXPECT_EQ(eval("return $toolCamera;"), "10.000000 20.000000/40.000000 30.000000");
   sceneEdit->redo();
   EXPECT_EQ(camera->getCameraPosition(), Point2F(15.0f, 25.0f));

   deactivate();
   EXPECT_EQ(eval("return EditScene.cameraPosition;"), "15.000000 25.000000");
   EXPECT_EQ(eval("return $sceneCamera;"),
             "10.000000 20.000000/40.000000 30.000000/15.000000 25.000000/40.000000 30.000000");
   ASSERT_EQ(sceneUndoCount(), 1u);
   EXPECT_STREQ(sceneEdit->getUndoManager().getNextUndoName(), "Camera Change");
   EXPECT_EQ(historyCount(), 0u);

   eval("$toolCamera = \"\";");
   sceneEdit->undo();
   EXPECT_EQ(eval("return EditScene.cameraPosition;"), "10.000000 20.000000");
   EXPECT_EQ(eval("return $toolCamera;"), "10.000000 20.000000/40.000000 30.000000");
   sceneEdit->redo();
   EXPECT_EQ(eval("return EditScene.cameraPosition;"), "15.000000 25.000000");
   EXPECT_EQ(eval("return $toolCamera;"), "15.000000 25.000000/40.000000 30.000000");
}

TEST_F(CameraToolTest, PressOnTheEdgeAwayFromTheNutsDoesNothing)
{
   activateOnDesignCamera();
   window->onMouseDown(at(320, 380));
   window->onMouseDragged(at(360, 400));
   window->onMouseUp(at(360, 400));
   EXPECT_EQ(camera->getCameraPosition(), Point2F(10.0f, 20.0f));
   EXPECT_EQ(camera->getCameraSize(), Point2F(40.0f, 30.0f));
   EXPECT_EQ(historyCount(), 0u);
}

TEST_F(CameraToolTest, CornerNutKeepsAspectAndCentreUnlessShiftAndControl)
{
   activateOnDesignCamera();
   // The top-left nut dragged to world (-13.5, 5): 3.5 further left.
   window->onMouseDown(at(320, 340));
   window->onMouseDragged(at(292, 340));
   window->onMouseUp(at(292, 340));
   EXPECT_FLOAT_EQ(camera->getCameraSize().x, 47.0f);
   EXPECT_FLOAT_EQ(camera->getCameraSize().y, 35.25f);
   EXPECT_EQ(camera->getCameraPosition(), Point2F(10.0f, 20.0f));
   EXPECT_EQ(historyCount(), 1u);

   camera->getUndoManager().undo();
   ASSERT_EQ(camera->getCameraSize(), Point2F(40.0f, 30.0f));
   window->onMouseDown(at(320, 340, 1 | 4));
   window->onMouseDragged(at(292, 340, 1 | 4));
   window->onMouseUp(at(292, 340, 1 | 4));
   EXPECT_FLOAT_EQ(camera->getCameraSize().x, 43.5f);
   EXPECT_FLOAT_EQ(camera->getCameraSize().y, 30.0f);
   EXPECT_FLOAT_EQ(camera->getCameraPosition().x, 8.25f);
   EXPECT_FLOAT_EQ(camera->getCameraPosition().y, 20.0f);
}

TEST_F(CameraToolTest, DeletionsWhileActiveAndWhileRecorded)
{
   activateOnDesignCamera();
   window->onMouseDown(at(480, 460));
   window->onMouseDragged(at(520, 460));
   window->onMouseUp(at(520, 460));
   deactivate();
   ASSERT_EQ(sceneUndoCount(), 1u);

   // The scene graph goes: undo still calls the tool back.
   scene->deleteObject();
   scene = nullptr;
   eval("$toolCamera = \"\";");
   sceneEdit->getUndoManager().undo();
   EXPECT_EQ(eval("return $toolCamera;"), "10.000000 20.000000/40.000000 30.000000");
   // The tool goes: redo changes nothing and calls nobody.
   camera->deleteObject();
   camera = nullptr;
   eval("$toolCamera = \"\";");
   sceneEdit->getUndoManager().redo();
   EXPECT_EQ(eval("return $toolCamera;"), "");
}

TEST_F(CameraToolTest, WindowDeletedMidDragEndsTheEditAndRecordsIt)
{
   activateOnDesignCamera();
   window->onMouseDown(at(480, 460));
   window->onMouseDragged(at(520, 460));
   // The window's end finishes the edit, so the camera moved so far is one undo step.
   window->deleteObject();
   window = nullptr;
   EXPECT_FALSE(camera->isActive());
   EXPECT_EQ(sceneUndoCount(), 1u);
   EXPECT_EQ(historyCount(), 0u);
}

TEST_F(CameraToolTest, ToolDeletedWhileActiveWritesItsCameraBack)
{
   activateOnDesignCamera();
   window->onMouseDown(at(480, 460));
   window->onMouseDragged(at(520, 460));
   camera->deleteObject();
   camera = nullptr;
   EXPECT_EQ(eval("return EditScene.cameraPosition;"), "15.000000 20.000000");
   // The change is recorded; its undo writes the fields and calls nobody.
   ASSERT_EQ(sceneUndoCount(), 1u);
   eval("$toolCamera = \"\";");
   sceneEdit->getUndoManager().undo();
   EXPECT_EQ(eval("return EditScene.cameraPosition;"), "10.000000 20.000000");
   EXPECT_EQ(eval("return $toolCamera;"), "");
}

}  // namespace
