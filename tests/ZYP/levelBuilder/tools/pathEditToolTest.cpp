// The path edit tool through the editor harness: adding with the neighbour rule, moving
// with snaps, turning Bezier handles, removing, the four undo actions, and paths or
// nodes that go away mid-edit.
#include "ZYP/levelBuilder/levelBuilderHarness.h"

#include "ZYP/content/zypPath.h"
#include "ZYP/levelBuilder/tools/LevelBuilderPathEditTool.h"
#include "util/UndoAction.h"

using namespace levelBuilderTest;

namespace {

class PathEditToolTest : public EditorHarness
{
protected:
   LevelBuilderPathEditTool* pathTool = nullptr;
   zypPath* path = nullptr;
   UndoManager* undo = nullptr;

   void SetUp() override
   {
      EditorHarness::SetUp();
      if (HasFatalFailure())
         return;
      eval("new LevelBuilderPathEditTool(PathTool); EditTools.addTool(PathTool); EditTools.setActiveTool(PathTool);");
      pathTool = dynamic_cast<LevelBuilderPathEditTool*>(Sim::findObject("PathTool"));
      ASSERT_TRUE(pathTool && pathTool->isActive());
      sceneEdit->setSnapToGrid(false);
      undo = &sceneEdit->getUndoManager();
   }

   /// A path of the type with the nodes (rotation 0, weight 10), edited by the tool.
   zypPath* makePath(U32 type, std::initializer_list<Point2F> nodes)
   {
      path = new zypPath;
      path->setPathType(type);
      EXPECT_TRUE(path->registerObject());
      scene->addToScene(path);
      for (const Point2F& node : nodes)
         path->addNode(node, -1, 0.0f, 10.0f);
      eval(std::string("PathTool.editObject(") + path->getIdString() + ");");
      EXPECT_EQ(pathTool->getEditedPath(), path);
      return path;
   }

   /// The canvas pixel of a world point (8 pixels a unit, the origin at 400, 300).
   static Point2I pixel(F32 x, F32 y) { return Point2I(S32(400.0f + 8.0f * x), S32(300.0f + 8.0f * y)); }
   void press(F32 x, F32 y) { window->onMouseDown(at(pixel(x, y).x, pixel(x, y).y)); }
   void drag(F32 x, F32 y) { window->onMouseDragged(at(pixel(x, y).x, pixel(x, y).y)); }
   void release(F32 x, F32 y) { window->onMouseUp(at(pixel(x, y).x, pixel(x, y).y)); }
   void click(F32 x, F32 y)
   {
      press(x, y);
      release(x, y);
   }
   void rightClick(F32 x, F32 y)
   {
      window->onRightMouseDown(at(pixel(x, y).x, pixel(x, y).y));
      window->onRightMouseUp(at(pixel(x, y).x, pixel(x, y).y));
   }
   Point2F nodeAt(S32 i) { return path->getNodeRecord(i).position(); }
};

TEST_F(PathEditToolTest, NameRepresentativeAndEditObjectRefusal)
{
   EXPECT_STREQ(eval("return PathTool.getToolName();").c_str(), "Path Tool");
   makePath(zypPath::LINEAR, {Point2F(0.0f, 0.0f)});
   eval("new ScriptObject(NotAPath); PathTool.editObject(NotAPath);");
   EXPECT_TRUE(guiTest::printed("Invalid object passed to LevelBuilderPathedTool::editObject"));
   EXPECT_EQ(pathTool->getEditedPath(), path);
   eval("PathTool.finishEdit();");
   EXPECT_EQ(pathTool->getEditedPath(), nullptr);
   // Without an edited path the tool leaves the press to the window.
   tool->statuses.clear();
   click(10.0f, 10.0f);
   EXPECT_EQ(path->getNodeCount(), 1u);
}

TEST_F(PathEditToolTest, ClickAddsBetweenTheNearestNodeAndTheNeighbourChosenByAngle)
{
   struct Case
   {
      std::vector<Point2F> nodes;
      Point2F click;
      S32 index;
   };
   const Case cases[] = {
      // One node: the new node goes before it.
      {{Point2F(0.0f, 0.0f)}, Point2F(10.0f, 10.0f), 0},
      // Nearest is the last node; its next neighbour wraps to node 0.
      {{Point2F(0.0f, 0.0f), Point2F(20.0f, 0.0f), Point2F(20.0f, 20.0f)}, Point2F(18.0f, 24.0f), 0},
      // Nearest is the last node; the previous neighbour wins: inserted before the last.
      {{Point2F(0.0f, 0.0f), Point2F(20.0f, 0.0f), Point2F(20.0f, 20.0f)}, Point2F(22.0f, 16.0f), 2},
      // An empty path appends.
      {{}, Point2F(5.0f, 5.0f), 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.index);
      if (path)
         path->deleteObject();
      path = new zypPath;
      ASSERT_TRUE(path->registerObject());
      scene->addToScene(path);
      for (const Point2F& node : c.nodes)
         path->addNode(node, -1, 0.0f, 10.0f);
      pathTool->editObject(path);
      const U32 undoCount = undo->getUndoCount();
      click(c.click.x, c.click.y);
      ASSERT_EQ(path->getNodeCount(), c.nodes.size() + 1);
      EXPECT_EQ(nodeAt(c.index), c.click);
      EXPECT_EQ(undo->getUndoCount(), undoCount + 1);
      EXPECT_STREQ(undo->getNextUndoName(), "Add Path Node");

      // Undo removes the node, redo puts it back at the index with rotation 0 and weight 10.
      sceneEdit->undo();
      EXPECT_EQ(path->getNodeCount(), c.nodes.size());
      sceneEdit->redo();
      ASSERT_EQ(path->getNodeCount(), c.nodes.size() + 1);
      EXPECT_EQ(nodeAt(c.index), c.click);
      EXPECT_EQ(path->getNodeRecord(c.index).rotation, 0.0f);
      EXPECT_EQ(path->getNodeRecord(c.index).weight, 10.0f);
   }
}

TEST_F(PathEditToolTest, DraggingANodeMovesItWithSnapsAndRecordsOneMove)
{
   makePath(zypPath::LINEAR, {Point2F(0.0f, 0.0f), Point2F(20.0f, 0.0f)});
   // A press and release on a node records nothing.
   click(20.5f, 0.5f);
   EXPECT_EQ(undo->getUndoCount(), 0u);
   EXPECT_EQ(path->getNodeCount(), 2u);

   press(20.5f, 0.5f);
   drag(25.0f, 5.0f);
   drag(30.0f, 10.0f);
   release(30.0f, 10.0f);
   EXPECT_EQ(nodeAt(1), Point2F(30.0f, 10.0f));
   ASSERT_EQ(undo->getUndoCount(), 1u);
   EXPECT_STREQ(undo->getNextUndoName(), "Move Path Node");
   sceneEdit->undo();
   EXPECT_EQ(nodeAt(1), Point2F(20.0f, 0.0f));
   sceneEdit->redo();
   EXPECT_EQ(nodeAt(1), Point2F(30.0f, 10.0f));

   // With grid snapping on the node lands where the scene edit's snap puts it.
   sceneEdit->setSnapToGrid(true);
   press(0.0f, 0.0f);
   drag(9.25f, 4.5f);
   release(9.25f, 4.5f);
   const Point2F snapped = LevelBuilderBaseEditTool::snapPosition(LevelBuilderSnapSettings::of(sceneEdit),
                                                                  Point2F(0.0f, 0.0f), Point2F(9.25f, 4.5f));
   EXPECT_EQ(nodeAt(0), snapped);
   EXPECT_NE(snapped, Point2F(9.25f, 4.5f));
}

TEST_F(PathEditToolTest, BezierHandlesTurnTheNodeOtherPathsHaveNone)
{
   // Node (0, 0) with weight 10: its handle ends are (0, -5) and (0, 5).
   makePath(zypPath::LINEAR, {Point2F(0.0f, 0.0f), Point2F(30.0f, 0.0f)});
   click(0.0f, 5.0f);
   EXPECT_EQ(path->getNodeCount(), 3u) << "no handle on a linear path: the press adds";

   makePath(zypPath::BEZIER, {Point2F(0.0f, 0.0f), Point2F(30.0f, 0.0f)});
   const U32 undoCount = undo->getUndoCount();
   press(0.0f, 5.0f);
   drag(6.0f, 0.0f);
   release(6.0f, 0.0f);
   ASSERT_EQ(path->getNodeCount(), 2u);
   const zypPath::cPathNode& node = path->getNodeRecord(0);
   EXPECT_NEAR(node.weight, 12.0f, 1e-4f);
   EXPECT_NEAR(std::fabs(node.rotation), 90.0f, 1e-3f);
   ASSERT_EQ(undo->getUndoCount(), undoCount + 1);
   EXPECT_STREQ(undo->getNextUndoName(), "Rotate Path Node");
   const F32 turned = node.rotation;
   sceneEdit->undo();
   EXPECT_EQ(path->getNodeRecord(0).rotation, 0.0f);
   EXPECT_EQ(path->getNodeRecord(0).weight, 10.0f);
   sceneEdit->redo();
   EXPECT_EQ(path->getNodeRecord(0).rotation, turned);
   EXPECT_NEAR(path->getNodeRecord(0).weight, 12.0f, 1e-4f);
}

TEST_F(PathEditToolTest, RightClickRemovesANodeAndUndoPutsItBack)
{
   makePath(zypPath::BEZIER, {Point2F(0.0f, 0.0f), Point2F(20.0f, 0.0f), Point2F(20.0f, 20.0f)});
   path->getNodeRecord(1).rotation = 45.0f;
   rightClick(-30.0f, -30.0f);
   EXPECT_EQ(undo->getUndoCount(), 0u) << "nothing under the mouse";
   rightClick(20.0f, 1.0f);
   ASSERT_EQ(path->getNodeCount(), 2u);
   EXPECT_STREQ(undo->getNextUndoName(), "Remove Path Node");
   sceneEdit->undo();
   ASSERT_EQ(path->getNodeCount(), 3u);
   EXPECT_EQ(nodeAt(1), Point2F(20.0f, 0.0f));
   EXPECT_EQ(path->getNodeRecord(1).rotation, 45.0f);
   EXPECT_EQ(path->getNodeRecord(1).weight, 10.0f);
   sceneEdit->redo();
   EXPECT_EQ(path->getNodeCount(), 2u);
   EXPECT_EQ(nodeAt(1), Point2F(20.0f, 20.0f));
}

TEST_F(PathEditToolTest, NodesOrPathsGoneMidEditEndTheGesture)
{
   makePath(zypPath::LINEAR, {Point2F(0.0f, 0.0f), Point2F(20.0f, 0.0f)});
   // The dragged node removed by a script: the gesture ends instead of moving node 0.
   press(20.0f, 0.0f);
   path->removeNode(1);
   drag(25.0f, 5.0f);
   release(25.0f, 5.0f);
   EXPECT_EQ(nodeAt(0), Point2F(0.0f, 0.0f));
   EXPECT_EQ(undo->getUndoCount(), 0u);

   // Recorded actions leave the manager with their path; a pending one is dropped.
   click(10.0f, 10.0f);
   EXPECT_EQ(undo->getUndoCount(), 1u);
   press(0.0f, 0.0f);
   drag(3.0f, 3.0f);
   EXPECT_NE(pathTool->getPendingAction(), nullptr);
   path->deleteObject();
   path = nullptr;
   EXPECT_EQ(pathTool->getEditedPath(), nullptr);
   EXPECT_EQ(pathTool->getPendingAction(), nullptr);
   EXPECT_EQ(undo->getUndoCount(), 0u);
   release(3.0f, 3.0f);
   sceneEdit->undo();
}

TEST_F(PathEditToolTest, EditingAnotherPathFinishesTheFirst)
{
   zypPath* first = makePath(zypPath::LINEAR, {Point2F(0.0f, 0.0f), Point2F(20.0f, 0.0f)});
   press(20.0f, 0.0f);
   drag(40.0f, 20.0f);
   release(40.0f, 20.0f);
   makePath(zypPath::LINEAR, {Point2F(0.0f, 0.0f)});
   // The first path's area was recomputed from its moved node.
   EXPECT_FLOAT_EQ(first->getSize().x, 40.0f);
   EXPECT_FLOAT_EQ(first->getSize().y, 20.0f);
   // Deactivating ends the edit.
   sceneEdit->setActiveTool(tool);
   EXPECT_EQ(pathTool->getEditedPath(), nullptr);
}

}  // namespace
