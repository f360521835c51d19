// The world limit tool through the editor harness: the default limit for an empty
// one, drags applied at once with private steps, the "World Limit Change" action,
// cancel, picking by double click and deletions mid-edit.
#include "ZYP/levelBuilder/levelBuilderHarness.h"

#include "ZYP/levelBuilder/tools/LevelBuilderWorldLimitTool.h"

using namespace levelBuilderTest;

namespace {

class WorldLimitToolTest : public EditorHarness
{
protected:
   LevelBuilderWorldLimitTool* limits = nullptr;
   /// A 2 x 2 object at the origin with the limit (-10, -10) to (10, 10), BOUNCE:
   /// window pixels (320, 220) to (480, 380).
   zypSceneObject* ball = nullptr;

   void SetUp() override
   {
      EditorHarness::SetUp();
      if (HasFatalFailure())
         return;
      eval("new LevelBuilderWorldLimitTool(Limits); EditTools.addTool(Limits); EditTools.setActiveTool(Limits);");
      limits = dynamic_cast<LevelBuilderWorldLimitTool*>(Sim::findObject("Limits"));
      ASSERT_TRUE(limits && limits->isActive());
      ball = object(Point2F(0.0f, 0.0f));
      ball->assignName("Ball");
      ASSERT_TRUE(ball->setWorldLimit(3, Point2F(-10.0f, -10.0f), Point2F(10.0f, 10.0f), true));
   }

   U32 sceneUndoCount() { return sceneEdit->getUndoManager().getUndoCount(); }
   U32 historyCount() { return limits->getUndoManager().getUndoCount(); }
   void drag(Point2I from, Point2I to, U8 modifier = 0)
   {
      window->onMouseDown(at(from.x, from.y, modifier));
      window->onMouseDragged(at(to.x, to.y, modifier));
      window->onMouseUp(at(to.x, to.y, modifier));
   }
};

TEST_F(WorldLimitToolTest, EmptyLimitStartsFromTheDefaultAndUndoOrCancelEmptiesItAgain)
{
   ASSERT_TRUE(ball->setWorldLimit(3, Point2F(5.0f, 0.0f), Point2F(5.0f, 10.0f), false));
   // Cancelled at once: the empty limit comes back, nothing is recorded.
   eval("Limits.editObject(Ball); Limits.cancelEdit();");
   EXPECT_EQ(ball->getWorldLimitMin(), Point2F(5.0f, 0.0f));
   EXPECT_EQ(ball->getWorldLimitMax(), Point2F(5.0f, 10.0f));
   EXPECT_EQ(sceneUndoCount(), 0u);
   eval("Limits.editObject(Ball);");
   EXPECT_EQ(limits->getEditObject(), ball);
   EXPECT_EQ(ball->getWorldLimitMin(), Point2F(-25.0f, -25.0f));
   EXPECT_EQ(ball->getWorldLimitMax(), Point2F(25.0f, 25.0f));
   EXPECT_EQ(limits->getLimitSize(), Point2F(50.0f, 50.0f));
   // The view heads for twice the limit.
   EXPECT_NEAR(window->getTargetCamera().area.extent.y, 100.0f, 0.001f);

   // Moved by 5 (pixels (400, 300) to (440, 300)), then recorded at the end.
   drag(Point2I(400, 300), Point2I(440, 300));
   EXPECT_EQ(ball->getWorldLimitMin(), Point2F(-20.0f, -25.0f));
   eval("Limits.finishEdit();");
   EXPECT_EQ(limits->getEditObject(), nullptr);
   ASSERT_EQ(sceneUndoCount(), 1u);
   EXPECT_STREQ(sceneEdit->getUndoManager().getNextUndoName(), "World Limit Change");
   EXPECT_EQ(historyCount(), 0u);

   sceneEdit->getUndoManager().undo();
   EXPECT_EQ(ball->getWorldLimitMin(), Point2F(5.0f, 0.0f));
   EXPECT_EQ(ball->getWorldLimitMax(), Point2F(5.0f, 10.0f));
   EXPECT_EQ(ball->getWorldLimitMode(), 3u);
   sceneEdit->getUndoManager().redo();
   EXPECT_EQ(ball->getWorldLimitMin(), Point2F(-20.0f, -25.0f));
}

TEST_F(WorldLimitToolTest, UndoingAStepChangesTheRectangleNotTheObject)
{
   limits->editObject(ball);
   drag(Point2I(400, 300), Point2I(440, 300));
   EXPECT_EQ(ball->getWorldLimitMin(), Point2F(-5.0f, -10.0f));
   ASSERT_EQ(historyCount(), 1u);
   EXPECT_STREQ(limits->getUndoManager().getNextUndoName(), "World Limit Change");

   sceneEdit->undo();
   EXPECT_EQ(limits->getLimitCentre(), Point2F(0.0f, 0.0f));
   EXPECT_EQ(ball->getWorldLimitMin(), Point2F(-5.0f, -10.0f));
   sceneEdit->redo();
   EXPECT_EQ(limits->getLimitCentre(), Point2F(5.0f, 0.0f));
   sceneEdit->undo();
   // The end of the edit applies the rectangle: back where it started, nothing recorded.
   limits->finishEdit();
   EXPECT_EQ(ball->getWorldLimitMin(), Point2F(-10.0f, -10.0f));
   EXPECT_EQ(sceneUndoCount(), 0u);

   // A press and release without a change leaves no step.
   limits->editObject(ball);
   drag(Point2I(400, 300), Point2I(400, 300));
   EXPECT_EQ(historyCount(), 0u);
}

TEST_F(WorldLimitToolTest, CancelPutsTheStartingLimitBack)
{
   limits->editObject(ball);
   drag(Point2I(400, 300), Point2I(440, 300));
   drag(Point2I(440, 300), Point2I(440, 340));
   EXPECT_EQ(ball->getWorldLimitMax(), Point2F(15.0f, 15.0f));
   eval("Limits.cancelEdit();");
   EXPECT_EQ(ball->getWorldLimitMin(), Point2F(-10.0f, -10.0f));
   EXPECT_EQ(ball->getWorldLimitMax(), Point2F(10.0f, 10.0f));
   EXPECT_EQ(sceneUndoCount(), 0u);
   EXPECT_EQ(historyCount(), 0u);
   EXPECT_EQ(limits->getEditObject(), nullptr);

   eval("Limits.editObject(EditTools);");
   EXPECT_TRUE(guiTest::printed("Invalid object past to LevelBuilderWorldLimitTool::editObject"));
}

TEST_F(WorldLimitToolTest, CornerNutResizesFromThatCornerWithAFreeAspect)
{
   limits->editObject(ball);
   // The bottom-right nut to world (12.5, 11).
   drag(Point2I(480, 380), Point2I(500, 388));
   EXPECT_EQ(ball->getWorldLimitMin(), Point2F(-10.0f, -10.0f));
   EXPECT_EQ(ball->getWorldLimitMax(), Point2F(12.5f, 11.0f));
   EXPECT_EQ(limits->getLimitSize(), Point2F(22.5f, 21.0f));

   // Control resizes about the centre, shift keeps the aspect taken at the press.
   drag(Point2I(500, 388), Point2I(520, 388), 4 | 1);
   const Point2F size = limits->getLimitSize();
   EXPECT_FLOAT_EQ(size.x / size.y, 22.5f / 21.0f);
   EXPECT_EQ(limits->getLimitCentre(), Point2F(1.25f, 0.5f));
}

TEST_F(WorldLimitToolTest, DoubleClicksPickAndFinish)
{
   window->onMouseDown(at(400, 300));
   window->onMouseUp(at(400, 300));
   EXPECT_EQ(limits->getEditObject(), nullptr);
   window->onMouseDown(at(400, 300, 0, 2));
   window->onMouseUp(at(400, 300, 0, 2));
   EXPECT_EQ(limits->getEditObject(), ball);
   // Outside the rectangle and its nuts a double click ends the edit.
   window->onMouseDown(at(100, 100, 0, 2));
   window->onMouseUp(at(100, 100, 0, 2));
   EXPECT_EQ(limits->getEditObject(), nullptr);
}

TEST_F(WorldLimitToolTest, DeletingTheObjectMidEditOrAfterRecording)
{
   limits->editObject(ball);
   window->onMouseDown(at(400, 300));
   window->onMouseDragged(at(440, 300));
   ball->deleteObject();
   EXPECT_EQ(limits->getEditObject(), nullptr);
   window->onMouseDragged(at(450, 300));
   window->onMouseUp(at(450, 300));
   EXPECT_EQ(sceneUndoCount(), 0u);

   zypSceneObject* other = object(Point2F(0.0f, 0.0f));
   ASSERT_TRUE(other->setWorldLimit(3, Point2F(-10.0f, -10.0f), Point2F(10.0f, 10.0f), true));
   limits->editObject(other);
   drag(Point2I(400, 300), Point2I(440, 300));
   // The window goes: the edit ends and is recorded.
   window->deleteObject();
   window = nullptr;
   EXPECT_FALSE(limits->isActive());
   ASSERT_EQ(sceneUndoCount(), 1u);
   other->deleteObject();
   EXPECT_EQ(sceneUndoCount(), 0u);
}

}  // namespace
