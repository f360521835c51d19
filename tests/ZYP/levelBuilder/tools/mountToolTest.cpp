// The mount tool: snapping a carried object, committing it as a mount, a path
// attachment or a plain move with their undo, dismountObject, and objects deleted
// while carried or recorded. The harness camera shows 8 pixels per world unit with
// the world origin at canvas (400, 300).
#include "ZYP/levelBuilder/levelBuilderHarness.h"

#include "ZYP/content/zypPath.h"
#include "ZYP/core/zypSceneObjectMount.h"
#include "ZYP/levelBuilder/tools/LevelBuilderMountTool.h"
#include "util/UndoManager.h"

using namespace levelBuilderTest;

namespace {

// Puts a live mount tool into the harness edit window and drives it the way a user would. Most
// tests follow one path: editObject picks an object up, onMouseMove drags it to a snapped or free
// position, and onMouseDown commits, after which the name on top of the undo stack tells which
// kind of commit was chosen. Undo and redo then replay that action against the same objects.
// Snapping is also tested directly through the static snapTarget, with hand-built mouse states.
// The tool must be active before a test sends window events, which SetUp ensures.
class MountToolTest : public EditorHarness
{
protected:
   LevelBuilderMountTool* mount = nullptr;

   void SetUp() override
   {
      // A fatal assertion in the base SetUp only returns from that function, so the check after it
      // keeps the script and the tool lookup from running on a half-built harness.
      EditorHarness::SetUp();
      if (HasFatalFailure())
         return;
      eval("new LevelBuilderMountTool(Mounter); EditTools.addTool(Mounter); EditTools.setActiveTool(Mounter);");
      mount = dynamic_cast<LevelBuilderMountTool*>(Sim::findObject("Mounter"));
      // A failure here also keeps the test body from running, so the tests can use mount without a
      // null check.
      ASSERT_TRUE(mount && mount->isActive());
   }

   // Turns a world position into the canvas event that lands on it, for example (13, 1) into pixel
   // (504, 308). The cast drops fractions of a pixel, so use coordinates in steps of 1/8 where a
   // test compares positions exactly.
   static GuiEvent world(F32 x, F32 y, U8 modifier = 0)
   {
      return at(S32(400.0f + x * 8.0f), S32(300.0f + y * 8.0f), modifier);
   }
   UndoManager& undo() { return sceneEdit->getUndoManager(); }
   std::string lastAction() { return undo().getNextUndoName(); }
   // Builds a registered path in the scene with its nodes in list order, so a node's place in the
   // list is the index the attachment test expects.
   zypPath* path(std::initializer_list<Point2F> nodes)
   {
      zypPath* p = new zypPath;
      // EXPECT rather than ASSERT, because the fatal form can only be used in functions that
      // return void.
      EXPECT_TRUE(p->registerObject());
      scene->addToScene(p);
      for (const Point2F& node : nodes)
         p->addNode(node, -1, 0.0f, 0.0f);
      return p;
   }
};

// Fills in just the mouse point, the modifier and the pick list, in the order given. This lets the
// snap test choose what lies under the mouse without placing objects there or going through the
// window.
MouseStatus statusAt(const Point2F& world, std::initializer_list<zypSceneObject*> picks, U8 modifier = 0)
{
   MouseStatus status;
   status.worldPoint = world;
   status.modifier = modifier;
   for (zypSceneObject* o : picks)
      status.pickList.push_back(o);
   return status;
}

TEST_F(MountToolTest, SnapTargets)
{
   zypSceneObject* carried = object(Point2F(-20.0f, 0.0f));
   zypSceneObject* a = object(Point2F(10.0f, 0.0f), Point2F(8.0f, 8.0f));
   // Local offsets run from -1 to 1 across the object, so 0.625 of the half width 4 is 2.5 to the
   // right of the centre at x = 10.
   zypSceneObjectMount::addLinkPoint(a, Point2F(0.625f, 0.0f));  // world (12.5, 0)
   zypPath* p = path({Point2F(9.0f, 3.0f)});
   struct Case
   {
      const char* what;
      Point2F mouse;
      U8 modifier;
      Point2F expected;
   };
   // The reach is 2.5 units, exclusive: x = 15 is exactly 2.5 from the link point and stays free,
   // while 14.9 snaps. At (10.5, 0) the object's position is only 0.5 away but the link point, 2
   // away, still wins. At (8, -1) the link point is about 4.6 away, so the position, about 2.2
   // away, is taken.
   const Case cases[] = {
      {"link point", Point2F(13.0f, 1.0f), 0, Point2F(12.5f, 0.0f)},
      {"shift turns snaps off", Point2F(13.0f, 1.0f), 1, Point2F(13.0f, 1.0f)},
      {"right shift too", Point2F(13.0f, 1.0f), 2, Point2F(13.0f, 1.0f)},
      {"a link point 2.5 away is not taken", Point2F(15.0f, 0.0f), 0, Point2F(15.0f, 0.0f)},
      {"2.4 away is", Point2F(14.9f, 0.0f), 0, Point2F(12.5f, 0.0f)},
      {"a snapped link point keeps the closer position out", Point2F(10.5f, 0.0f), 0, Point2F(12.5f, 0.0f)},
      {"the position without a link point in reach", Point2F(8.0f, -1.0f), 0, Point2F(10.0f, 0.0f)},
   };
   for (const Case& c : cases)
   {
      const Point2F target = LevelBuilderMountTool::snapTarget(statusAt(c.mouse, {carried, a}, c.modifier), carried);
      EXPECT_NEAR(target.x, c.expected.x, 1e-5f) << c.what;
      EXPECT_NEAR(target.y, c.expected.y, 1e-5f) << c.what;
   }
   // A path node wins when it is closer than the object's link points.
   Point2F t = LevelBuilderMountTool::snapTarget(statusAt(Point2F(9.5f, 2.5f), {p, a}), carried);
   // The node is about 0.7 from the mouse and the link point at (12.5, 0) about 3.9.
   EXPECT_EQ(t, Point2F(9.0f, 3.0f));
   // Nothing picked but the carried object: the mouse point.
   t = LevelBuilderMountTool::snapTarget(statusAt(Point2F(-20.5f, 0.5f), {carried}), carried);
   // The carried object's own position is only about 0.7 away, well within reach, so this fails if
   // the tool ever snaps an object to itself.
   EXPECT_EQ(t, Point2F(-20.5f, 0.5f));
}

TEST_F(MountToolTest, CarryingThroughTheWindowAndPlainMove)
{
   zypSceneObject* carried = object(Point2F(-20.0f, 0.0f));
   zypSceneObject* a = object(Point2F(10.0f, 0.0f), Point2F(8.0f, 8.0f));
   zypSceneObjectMount::addLinkPoint(a, Point2F(0.625f, 0.0f));
   mount->editObject(carried);
   // Half alpha marks an object as carried; each way of ending the carry has to bring the old
   // value back.
   EXPECT_FLOAT_EQ(carried->getBlendColor().alpha, 0.5f);
   window->onMouseMove(world(13.0f, 1.0f));
   EXPECT_EQ(carried->getPosition(), Point2F(12.5f, 0.0f));
   // Modifier 1 is a shift key, so the same mouse point that snapped a moment ago is now used as
   // it is.
   window->onMouseMove(world(13.0f, 1.0f, 1));
   EXPECT_EQ(carried->getPosition(), Point2F(13.0f, 1.0f));

   // Only the carried object under the mouse: a move, even without a change.
   window->onMouseMove(world(-30.0f, 0.0f));
   window->onMouseDown(world(-30.0f, 0.0f));
   ASSERT_EQ(undo().getUndoCount(), 1u);
   EXPECT_EQ(lastAction(), "Move Object");
   EXPECT_TRUE(mount->getEditObject() == nullptr);
   EXPECT_FLOAT_EQ(carried->getBlendColor().alpha, 1.0f);
   // Undo goes back to where the object was picked up, not to the snapped positions it passed
   // through on the way.
   undo().undo();
   EXPECT_EQ(carried->getPosition(), Point2F(-20.0f, 0.0f));
   undo().redo();
   EXPECT_EQ(carried->getPosition(), Point2F(-30.0f, 0.0f));

   mount->editObject(carried);
   window->onMouseMove(world(-20.0f, 0.0f));
   window->onMouseDown(world(-20.0f, 0.0f));
   // The redo above put the first move back on the undo stack, so this commit is the second entry.
   ASSERT_EQ(undo().getUndoCount(), 2u);
   // The same position: still a move.
   mount->editObject(carried);
   // There is no mouse move after the pick-up, so the old and new positions are equal and the
   // press alone makes the entry.
   window->onMouseDown(world(-20.0f, 0.0f));
   EXPECT_EQ(undo().getUndoCount(), 3u);

   // A right click puts the object back where it was picked up, with nothing recorded.
   mount->editObject(carried);
   window->onMouseMove(world(-25.0f, 5.0f));
   window->onRightMouseDown(world(-25.0f, 5.0f));
   EXPECT_EQ(undo().getUndoCount(), 3u);
   EXPECT_EQ(carried->getPosition(), Point2F(-20.0f, 0.0f));
   EXPECT_FLOAT_EQ(carried->getBlendColor().alpha, 1.0f);
}

TEST_F(MountToolTest, MountUndoAndRedo)
{
   zypSceneObject* carried = object(Point2F(-20.0f, 0.0f));
   zypSceneObject* a = object(Point2F(10.0f, 0.0f), Point2F(8.0f, 8.0f));
   // The script callback stores the id it receives, which lets the test check that a commit
   // reports the object that was carried.
   eval("function Mounter::onFinishEdit(%this, %id) { $finished = %id; }");
   mount->editObject(carried);
   // Shift matters here: (11, 2) is about 2.2 from the target's position, close enough to snap to
   // (10, 0). With snapping off, the mount has to keep an off-centre place.
   window->onMouseMove(world(11.0f, 2.0f, 1));
   window->onMouseDown(world(11.0f, 2.0f, 1));
   EXPECT_EQ(lastAction(), "Mount Object");
   EXPECT_EQ(carried->getMountParent(), a);
   EXPECT_EQ(eval("return $finished;"), carried->getIdString());
   // Kept so that the redo can be compared with where the first mount really put the object.
   const Point2F mounted = carried->getPosition();
   EXPECT_NEAR(mounted.x, 11.0f, 1e-4f);
   EXPECT_NEAR(mounted.y, 2.0f, 1e-4f);

   undo().undo();
   EXPECT_FALSE(carried->getIsMounted());
   EXPECT_EQ(carried->getPosition(), Point2F(-20.0f, 0.0f));
   undo().redo();
   EXPECT_EQ(carried->getMountParent(), a);
   EXPECT_NEAR(carried->getPosition().x, mounted.x, 1e-4f);
   EXPECT_NEAR(carried->getPosition().y, mounted.y, 1e-4f);
}

TEST_F(MountToolTest, FlippedParentsKeepTheClickedPlace)
{
   // Bit 1 flips x and bit 2 flips y, so the three rounds cover x only, y only and both.
   for (int flip = 1; flip <= 3; flip++)
   {
      zypSceneObject* carried = object(Point2F(-20.0f, 0.0f));
      // Each round has its own parent 10 units further down. The parents are 8 high, covering y 6
      // to 14, 16 to 24 and 26 to 34, so a click never falls on one from an earlier round.
      zypSceneObject* a = object(Point2F(10.0f, 10.0f * F32(flip)), Point2F(8.0f, 8.0f));
      a->setFlip(flip & 1, flip & 2);
      a->updateSpatialConfig(true);
      mount->editObject(carried);
      // The click is off-centre on both axes, by (1, 2), so a mount offset that missed the flip
      // would show up mirrored: at x = 9 instead of 11 for a flip in x.
      const Point2F click(11.0f, 10.0f * F32(flip) + 2.0f);
      window->onMouseMove(world(click.x, click.y, 1));
      window->onMouseDown(world(click.x, click.y, 1));
      ASSERT_EQ(carried->getMountParent(), a) << flip;
      EXPECT_NEAR(carried->getPosition().x, click.x, 1e-4f) << flip;
      EXPECT_NEAR(carried->getPosition().y, click.y, 1e-4f) << flip;
      undo().undo();
      // Redo mounts again from the recorded data, which must allow for the flip just as the first
      // mount did.
      undo().redo();
      EXPECT_NEAR(carried->getPosition().x, click.x, 1e-4f) << flip;
      EXPECT_NEAR(carried->getPosition().y, click.y, 1e-4f) << flip;
   }
}

TEST_F(MountToolTest, RefusedMountRecordsTheMove)
{
   zypSceneObject* carried = object(Point2F(-20.0f, 0.0f));
   zypSceneObject* a = object(Point2F(10.0f, 0.0f), Point2F(8.0f, 8.0f));
   // a rides on the carried object: mounting the carried object onto a is refused.
   ASSERT_GE(zypSceneObjectMount::mount(a, carried, Point2F(0.0f, 0.0f), 0.0f, true, false, false, false), 0);
   mount->editObject(carried);
   window->onMouseMove(world(11.0f, 2.0f, 1));
   window->onMouseDown(world(11.0f, 2.0f, 1));
   // When the mount fails, the commit falls back to a plain move, so the drag can still be undone.
   EXPECT_EQ(lastAction(), "Move Object");
   EXPECT_FALSE(carried->getIsMounted());
   undo().undo();
   EXPECT_EQ(carried->getPosition(), Point2F(-20.0f, 0.0f));
}

TEST_F(MountToolTest, PathAttachAndDetach)
{
   zypSceneObject* carried = object(Point2F(-20.0f, 0.0f));
   zypPath* p = path({Point2F(20.0f, 0.0f), Point2F(30.0f, 0.0f), Point2F(25.0f, 10.0f)});
   p->updateSpatialConfig(true);
   mount->editObject(carried);
   // The mouse is about 0.7 from the second node, so the object snaps onto it and the press then
   // attaches it there.
   window->onMouseMove(world(29.5f, 0.5f));
   EXPECT_EQ(carried->getPosition(), Point2F(30.0f, 0.0f));
   window->onMouseDown(world(29.5f, 0.5f));
   EXPECT_EQ(lastAction(), "Attach to Path");
   EXPECT_EQ(carried->getAttachedToPath(), p);
   const zypPath::cPathObject* record = p->findAttachedObject(carried);
   ASSERT_TRUE(record);
   // The attachment starts at the node that was snapped to, index 1 counting from 0, and not at
   // the start of the path.
   EXPECT_EQ(record->startNode, 1u);
   EXPECT_EQ(record->endNode, 0);
   undo().undo();
   EXPECT_EQ(carried->getAttachedToPath(), nullptr);
   // Undoing an attachment has two parts: taking the object off the path and returning it to its
   // place before the carry.
   EXPECT_EQ(carried->getPosition(), Point2F(-20.0f, 0.0f));
   undo().redo();
   EXPECT_EQ(carried->getAttachedToPath(), p);
   EXPECT_EQ(carried->getPosition(), Point2F(30.0f, 0.0f));

   // dismountObject takes it off the path, (+10, +10) away; undo puts it back on.
   EXPECT_EQ(eval("Mounter.dismountObject(EditTools, " + std::string(carried->getIdString()) + ");"), "");
   EXPECT_EQ(lastAction(), "Detach From Path");
   EXPECT_EQ(carried->getAttachedToPath(), nullptr);
   // The offset is added to the node the object sat on: (30, 0) becomes (40, 10).
   EXPECT_EQ(carried->getPosition(), Point2F(40.0f, 10.0f));
   undo().undo();
   EXPECT_EQ(carried->getAttachedToPath(), p);
   undo().redo();
   EXPECT_EQ(carried->getPosition(), Point2F(40.0f, 10.0f));
}

TEST_F(MountToolTest, DismountObject)
{
   zypSceneObject* child = object(Point2F(11.0f, 2.0f));
   zypSceneObject* a = object(Point2F(10.0f, 0.0f), Point2F(8.0f, 8.0f));
   // The offset is computed from the child's current position, so mounting leaves it at (11, 2)
   // and the later positions can be worked out from there: (21, 12) after the dismount.
   ASSERT_GE(zypSceneObjectMount::mount(child, a, a->getLocalPoint(child->getPosition()), 0.0f, true, true, false,
                                        false),
             0);
   const std::string ids = std::string("EditTools, ") + child->getIdString();
   eval("Mounter.dismountObject(" + ids + ");");
   EXPECT_EQ(lastAction(), "Dismount Object");
   EXPECT_FALSE(child->getIsMounted());
   EXPECT_NEAR(child->getPosition().x, 21.0f, 1e-4f);
   EXPECT_NEAR(child->getPosition().y, 12.0f, 1e-4f);
   undo().undo();
   EXPECT_EQ(child->getMountParent(), a);
   EXPECT_NEAR(child->getPosition().x, 11.0f, 1e-4f);
   EXPECT_NEAR(child->getPosition().y, 2.0f, 1e-4f);
   undo().redo();
   EXPECT_FALSE(child->getIsMounted());
   EXPECT_NEAR(child->getPosition().x, 21.0f, 1e-4f);

   // Neither mounted nor on a path, or names that do not resolve: nothing, silently.
   const U32 count = undo().getUndoCount();
   // By now the redo has left the child unmounted, so the first call has nothing to release. The
   // second names an edit object that does not exist.
   eval("Mounter.dismountObject(" + ids + "); Mounter.dismountObject(NoSuchEdit, " + child->getIdString() + ");");
   EXPECT_EQ(undo().getUndoCount(), count);
   EXPECT_EQ(child->getPosition().x, 21.0f);
}

TEST_F(MountToolTest, ScriptMethodsAndDebugBit)
{
   // Activating the tool in SetUp turned this bit on in the scene; the end of the test checks that
   // switching to another tool turns it off.
   EXPECT_TRUE(scene->getDebugMask() & LevelBuilderMountTool::LinkPointDebugBit);
   eval("Mounter.editObject(NoSuchObject);");
   EXPECT_TRUE(guiTest::printed("Invalid object past to LevelBuilderMountTool::editObject"));
   zypSceneObject* first = object(Point2F(-20.0f, 0.0f));
   zypSceneObject* second = object(Point2F(20.0f, 0.0f));
   eval(std::string("Mounter.editObject(") + first->getIdString() + ");");
   EXPECT_EQ(mount->getEditObject(), first);
   // Editing another object finishes the first: its alpha comes back.
   mount->editObject(second);
   EXPECT_FLOAT_EQ(first->getBlendColor().alpha, 1.0f);
   EXPECT_FLOAT_EQ(second->getBlendColor().alpha, 0.5f);
   eval("Mounter.finishEdit();");
   EXPECT_FLOAT_EQ(second->getBlendColor().alpha, 1.0f);
   EXPECT_EQ(mount->getToolName(), StringTable->insert("Mount Tool"));
   EXPECT_EQ(mount->getNutSize(), 8);

   // Acquiring an object carries it.
   sceneEdit->acquireObject(first);
   EXPECT_EQ(mount->getEditObject(), first);
   // Clearing the acquisition ends the carry as well, without a call to finishEdit.
   sceneEdit->clearAcquisition(first);
   EXPECT_EQ(mount->getEditObject(), nullptr);

   sceneEdit->setActiveTool(tool);
   EXPECT_FALSE(scene->getDebugMask() & LevelBuilderMountTool::LinkPointDebugBit);
}

TEST_F(MountToolTest, DeletedObjectsRunClean)
{
   // The carried object deleted mid-carry.
   zypSceneObject* carried = object(Point2F(-20.0f, 0.0f));
   mount->editObject(carried);
   // The tool is still active after this, so the move and press that follow reach it with nothing
   // to carry and must record nothing.
   carried->deleteObject();
   window->onMouseMove(world(0.0f, 0.0f));
   window->onMouseDown(world(0.0f, 0.0f));
   EXPECT_EQ(undo().getUndoCount(), 0u);

   // The mount target deleted after the mount: the action leaves the manager.
   carried = object(Point2F(-20.0f, 0.0f));
   zypSceneObject* a = object(Point2F(10.0f, 0.0f), Point2F(8.0f, 8.0f));
   mount->editObject(carried);
   window->onMouseMove(world(11.0f, 2.0f, 1));
   window->onMouseDown(world(11.0f, 2.0f, 1));
   ASSERT_EQ(undo().getUndoCount(), 1u);
   // The mount action depends on the target as well as on the carried object, so deleting either
   // one has to remove it.
   a->deleteObject();
   EXPECT_EQ(undo().getUndoCount(), 0u);
   // The stack is empty at this point, so this checks that an undo with nothing to undo does no
   // harm.
   undo().undo();

   // An object deleted by the finish callback of its own commit.
   eval("function Mounter::onFinishEdit(%this, %id) { %id.delete(); }");
   // The callback deletes the object while the press is still being handled, so the commit must
   // not rely on it afterwards, and no action for it may remain.
   mount->editObject(carried);
   window->onMouseDown(world(-5.0f, 0.0f));
   EXPECT_EQ(mount->getEditObject(), nullptr);
   EXPECT_EQ(undo().getUndoCount(), 0u);

   // The window's scene graph gone before the tool deactivates.
   eval("EditScene.delete();");
   // Deactivating normally clears the debug bit on the scene, so here the tool has to cope with
   // that scene being gone. The fixture's scene pointer must not be used after the delete.
   sceneEdit->setActiveTool(tool);
   EXPECT_FALSE(mount->isActive());
}

}  // namespace
