// The link point and sort point tools: zooming onto the edited object, adding,
// moving and removing link points and moving the sort point with their undo, the
// hit test reach, the right-click dismount, and objects deleted mid-edit. The
// harness camera shows 8 pixels per world unit with the world origin at canvas
// (400, 300); it does not move without time, so a 10 x 10 object at the origin
// covers window pixels 360..440 and 260..340.
#include "ZYP/levelBuilder/levelBuilderHarness.h"

#include "ZYP/core/zypSceneObjectMount.h"
#include "ZYP/levelBuilder/tools/LevelBuilderLinkPointTool.h"
#include "ZYP/levelBuilder/tools/LevelBuilderSortPointTool.h"
#include "util/UndoManager.h"

#include <algorithm>

using namespace levelBuilderTest;

namespace {

class LinkPointToolTest : public EditorHarness
{
protected:
   LevelBuilderLinkPointTool* links = nullptr;
   zypSceneObject* edited = nullptr;

   void SetUp() override
   {
      EditorHarness::SetUp();
      if (HasFatalFailure())
         return;
      eval("new LevelBuilderLinkPointTool(Linker); EditTools.addTool(Linker); EditTools.setActiveTool(Linker);");
      links = dynamic_cast<LevelBuilderLinkPointTool*>(Sim::findObject("Linker"));
      ASSERT_TRUE(links && links->isActive());
      edited = object(Point2F(0.0f, 0.0f), Point2F(10.0f, 10.0f));
      links->editObject(edited);
   }

   UndoManager& undo() { return sceneEdit->getUndoManager(); }
   std::string lastAction() { return undo().getNextUndoName(); }
   Vector<zypLinkPoint>& points() { return edited->getLinkPoints(); }
   void click(S32 x, S32 y)
   {
      window->onMouseDown(at(x, y));
      window->onMouseUp(at(x, y));
   }
   void rightClick(S32 x, S32 y)
   {
      window->onRightMouseDown(at(x, y));
      window->onRightMouseUp(at(x, y));
   }
};

TEST_F(LinkPointToolTest, EditingZoomsAndFinishingRestores)
{
   EXPECT_EQ(links->getToolName(), StringTable->insert("Mount Tool"));
   // The target is the object's box grown by 1, fitted to the window's aspect.
   const RectF& target = window->getTargetCamera().area;
   EXPECT_NEAR(target.point.x + target.extent.x / 2.0f, 0.0f, 1e-4f);
   EXPECT_NEAR(target.point.y + target.extent.y / 2.0f, 0.0f, 1e-4f);
   EXPECT_NEAR(std::min(target.extent.x, target.extent.y), 12.0f, 1e-4f);
   EXPECT_TRUE(window->getIsCameraMoving());

   // Editing another object finishes this one first.
   zypSceneObject* other = object(Point2F(20.0f, 0.0f));
   other->setRotation(45.0f);
   eval(std::string("Linker.editObject(") + other->getIdString() + ");");
   EXPECT_EQ(links->getEditObject(), other);
   EXPECT_EQ(other->getRotation(), 0.0f);
   eval("Linker.finishEdit();");
   EXPECT_NEAR(other->getRotation(), 45.0f, 1e-4f);
   EXPECT_NEAR(window->getTargetCamera().area.extent.x, 100.0f, 1e-4f);
   EXPECT_EQ(links->getEditObject(), nullptr);

   eval("Linker.editObject(Nothing);");
   EXPECT_TRUE(guiTest::printed("Invalid object passed to LevelBuilderLinkPointTool::editObject"));

   // Deactivating finishes the edit.
   edited->setRotation(30.0f);
   links->editObject(edited);
   EXPECT_EQ(edited->getRotation(), 0.0f);
   sceneEdit->setActiveTool(tool);
   EXPECT_NEAR(edited->getRotation(), 30.0f, 1e-4f);
}

TEST_F(LinkPointToolTest, AddMoveAndHitReach)
{
   click(420, 300);
   ASSERT_EQ(points().size(), 1u);
   EXPECT_EQ(points()[0].id, 1u);
   EXPECT_EQ(points()[0].localOffset, Point2F(0.5f, 0.0f));
   EXPECT_EQ(lastAction(), "Add Link Point");

   // The point sits at (420, 300): 16 pixels off on both axes still hits it.
   EXPECT_EQ(links->hitLinkPoint(window, Point2I(436, 316)), 0);
   EXPECT_EQ(links->hitLinkPoint(window, Point2I(404, 284)), 0);
   EXPECT_EQ(links->hitLinkPoint(window, Point2I(437, 300)), -1);
   EXPECT_EQ(links->hitLinkPoint(window, Point2I(420, 283)), -1);

   // A press on the point without a move records nothing.
   click(436, 316);
   EXPECT_EQ(undo().getUndoCount(), 1u);
   EXPECT_EQ(points().size(), 1u);

   // A drag moves it; a drag outside the object changes nothing.
   window->onMouseDown(at(420, 300));
   window->onMouseDragged(at(380, 280));
   window->onMouseDragged(at(500, 280));
   window->onMouseUp(at(500, 280));
   EXPECT_EQ(lastAction(), "Move Link Point");
   EXPECT_EQ(points()[0].localOffset, Point2F(-0.5f, -0.5f));
   undo().undo();
   EXPECT_EQ(points()[0].localOffset, Point2F(0.5f, 0.0f));
   undo().redo();
   EXPECT_EQ(points()[0].localOffset, Point2F(-0.5f, -0.5f));

   // Presses outside the object change nothing; a double click there ends the edit.
   click(600, 300);
   EXPECT_EQ(undo().getUndoCount(), 2u);
   window->onMouseDown(at(600, 300, 0, 2));
   EXPECT_EQ(links->getEditObject(), nullptr);
}

TEST_F(LinkPointToolTest, RedoKeepsTheIdWhileItIsFree)
{
   click(380, 300);  // id 1 at (-0.5, 0)
   click(420, 300);  // id 2 at (0.5, 0)
   undo().undo();
   EXPECT_EQ(points().size(), 1u);
   // Id 1 freed by script: the redo still gives the point id 2.
   zypSceneObjectMount::removeMountNode(edited, 1);
   undo().redo();
   ASSERT_EQ(points().size(), 1u);
   EXPECT_EQ(points()[0].id, 2u);

   // Id 2 taken by a script point between undo and redo: the redone point keeps a
   // free id, and undo removes that one, not the script's.
   undo().undo();
   ASSERT_EQ(zypSceneObjectMount::addLinkPoint(edited, Point2F(0.0f, 0.5f)), 1u);
   ASSERT_EQ(zypSceneObjectMount::addLinkPoint(edited, Point2F(0.0f, -0.5f)), 2u);
   undo().redo();
   ASSERT_EQ(points().size(), 3u);
   EXPECT_EQ(points()[2].id, 3u);
   undo().undo();
   ASSERT_EQ(points().size(), 2u);
   EXPECT_TRUE(zypSceneObjectMount::findLinkPoint(edited, 2));
}

TEST_F(LinkPointToolTest, RightClickRemovesOrDismounts)
{
   click(420, 300);
   rightClick(422, 302);
   EXPECT_EQ(lastAction(), "Remove Link Point");
   EXPECT_EQ(points().size(), 0u);
   undo().undo();
   ASSERT_EQ(points().size(), 1u);
   EXPECT_EQ(points()[0].id, 1u);

   // An object behind the edited one that is not mounted (a background) does not stop it.
   zypSceneObject* background = object(Point2F(0.0f, 0.0f), Point2F(60.0f, 60.0f));
   rightClick(422, 302);
   EXPECT_EQ(lastAction(), "Remove Link Point");
   EXPECT_EQ(points().size(), 0u);
   undo().undo();
   ASSERT_EQ(points().size(), 1u);
   background->deleteObject();

   // A mounted object over the edited one is dismounted instead.
   zypSceneObject* parent = object(Point2F(30.0f, 0.0f));
   zypSceneObject* rider = object(Point2F(2.5f, 0.0f));
   ASSERT_GE(zypSceneObjectMount::mount(rider, parent, Point2F(0.0f, 0.0f), 0.0f, true, false, false, false), 0);
   rightClick(420, 300);
   EXPECT_EQ(lastAction(), "Dismount Object");
   EXPECT_FALSE(rider->getIsMounted());
   EXPECT_EQ(rider->getPosition(), Point2F(12.5f, 10.0f));
   EXPECT_EQ(points().size(), 1u);
   undo().undo();
   EXPECT_EQ(rider->getMountParent(), parent);
}

TEST_F(LinkPointToolTest, DeletedObjectsRunClean)
{
   // The edited object deleted between press and release.
   window->onMouseDown(at(420, 300));
   edited->deleteObject();
   window->onMouseUp(at(420, 300));
   EXPECT_EQ(links->getEditObject(), nullptr);
   window->onMouseDown(at(420, 300));
   window->onRightMouseUp(at(420, 300));
   EXPECT_EQ(undo().getUndoCount(), 0u);

   // A recorded object deleted after its action went to the manager.
   edited = object(Point2F(0.0f, 0.0f), Point2F(10.0f, 10.0f));
   links->editObject(edited);
   click(420, 300);
   ASSERT_EQ(undo().getUndoCount(), 1u);
   window->onMouseDown(at(420, 300));
   window->onMouseDragged(at(380, 300));
   edited->deleteObject();
   EXPECT_EQ(undo().getUndoCount(), 0u);
   window->onMouseUp(at(380, 300));
   sceneEdit->setActiveTool(tool);
   EXPECT_FALSE(links->isActive());
}

// ---- Sort point tool ----

class SortPointToolTest : public EditorHarness
{
protected:
   LevelBuilderSortPointTool* sorter = nullptr;
   zypSceneObject* edited = nullptr;

   void SetUp() override
   {
      EditorHarness::SetUp();
      if (HasFatalFailure())
         return;
      eval("new LevelBuilderSortPointTool(Sorter); EditTools.addTool(Sorter); EditTools.setActiveTool(Sorter);");
      sorter = dynamic_cast<LevelBuilderSortPointTool*>(Sim::findObject("Sorter"));
      ASSERT_TRUE(sorter && sorter->isActive());
      edited = object(Point2F(0.0f, 0.0f), Point2F(10.0f, 10.0f));
      edited->setSortPoint(Point2F(0.5f, 0.5f));
      sorter->editObject(edited);
   }
   UndoManager& undo() { return sceneEdit->getUndoManager(); }
};

TEST_F(SortPointToolTest, PressDragAndUndo)
{
   EXPECT_EQ(sorter->getToolName(), StringTable->insert("Sort Point Tool"));
   // A press outside the object puts the point at the centre and records it.
   window->onMouseDown(at(600, 300));
   window->onMouseUp(at(600, 300));
   EXPECT_EQ(edited->getSortPoint(), Point2F(0.0f, 0.0f));
   EXPECT_EQ(std::string(undo().getNextUndoName()), "Moved Sort Point");
   undo().undo();
   EXPECT_EQ(edited->getSortPoint(), Point2F(0.5f, 0.5f));
   undo().redo();
   EXPECT_EQ(edited->getSortPoint(), Point2F(0.0f, 0.0f));

   // A drag leaving the area keeps the last point inside.
   window->onMouseDown(at(380, 300));
   window->onMouseDragged(at(420, 320));
   window->onMouseDragged(at(460, 360));
   window->onMouseUp(at(460, 360));
   EXPECT_EQ(edited->getSortPoint(), Point2F(0.5f, 0.5f));
   EXPECT_EQ(undo().getUndoCount(), 2u);
   undo().undo();
   EXPECT_EQ(edited->getSortPoint(), Point2F(0.0f, 0.0f));

   // A press that leaves the point where it was records nothing.
   window->onMouseDown(at(400, 300));
   window->onMouseUp(at(400, 300));
   EXPECT_EQ(undo().getUndoCount(), 1u);

   eval("Sorter.editObject(0);");
   EXPECT_TRUE(guiTest::printed("Invalid object passed to LevelBuilderSortPointTool::editObject"));
}

TEST_F(SortPointToolTest, DeletedMidPressAndAcquisition)
{
   window->onMouseDown(at(420, 300));
   edited->deleteObject();
   window->onMouseUp(at(420, 300));
   window->onMouseDown(at(420, 300));
   EXPECT_EQ(undo().getUndoCount(), 0u);

   // A double click on an object acquires it, which edits it.
   zypSceneObject* other = object(Point2F(20.0f, 0.0f), Point2F(4.0f, 4.0f));
   other->setRotation(10.0f);
   window->onMouseDown(at(560, 300, 0, 2));
   EXPECT_EQ(sorter->getEditObject(), other);
   EXPECT_EQ(other->getRotation(), 0.0f);
   sceneEdit->clearAcquisition(other);
   EXPECT_EQ(sorter->getEditObject(), nullptr);
   EXPECT_NEAR(other->getRotation(), 10.0f, 1e-4f);
}

}  // namespace
