// The scene edit without a display: settings, tools, acquisition, the recycle bin,
// delete, group and break apart with their undo, event routing, and objects deleted
// while binned or recorded.
#include "../core/sceneTestSupport.h"

#include "ZYP/core/zypSceneObjectGroup.h"
#include "ZYP/core/zypSceneObjectMount.h"
#include "ZYP/levelBuilder/LevelBuilderSceneEdit.h"
#include "util/UndoManager.h"

#include <string>

namespace {

/// A tool that logs what the scene edit asks of it.
struct FakeTool : LevelBuilderBaseTool
{
   // Each hook appends a space and a short word, so a run of calls compares as one string with a
   // leading space, such as " down up drag". Tests clear it themselves.
   std::string log;
   // When false, the tool vetoes an acquisition: onAcquireObject returns false before the base
   // class is asked.
   bool accept = true;
   // The answer note() gives for the mouse and key hooks; the routing test flips it to see whether
   // the scene edit passes the tool's answer on.
   bool handles = true;
   // What hasUndoManager() answers. It has to be set before the tool is activated, since
   // activation is when the scene edit announces whose undo manager is in use.
   bool history = false;

   bool hasUndoManager() override { return history; }
   bool onAcquireObject(zypSceneObject* object) override
   {
      // Logged before the decision, so a refused object leaves its trace here too.
      log += " acquire";
      return accept && LevelBuilderBaseTool::onAcquireObject(object);
   }
   void onRelinquishObject(zypSceneObject*) override { log += " relinquish"; }
   // Records the call first and then answers, so the log also holds calls the tool reports as
   // unhandled.
   bool note(const char* what)
   {
      log += std::string(" ") + what;
      return handles;
   }
   bool onMouseMove(LevelBuilderSceneWindow*, const MouseStatus&) override { return note("move"); }
   bool onMouseDown(LevelBuilderSceneWindow*, const MouseStatus&) override { return note("down"); }
   bool onMouseUp(LevelBuilderSceneWindow*, const MouseStatus&) override { return note("up"); }
   bool onMouseDragged(LevelBuilderSceneWindow*, const MouseStatus&) override { return note("drag"); }
   bool onRightMouseDown(LevelBuilderSceneWindow*, const MouseStatus&) override { return note("rdown"); }
   bool onRightMouseUp(LevelBuilderSceneWindow*, const MouseStatus&) override { return note("rup"); }
   bool onRightMouseDragged(LevelBuilderSceneWindow*, const MouseStatus&) override { return note("rdrag"); }
   bool onMiddleMouseDown(LevelBuilderSceneWindow*, const MouseStatus&) override { return note("mdown"); }
   bool onMiddleMouseUp(LevelBuilderSceneWindow*, const MouseStatus&) override { return note("mup"); }
   bool onMiddleMouseDragged(LevelBuilderSceneWindow*, const MouseStatus&) override { return note("mdrag"); }
   bool onMouseWheelUp(LevelBuilderSceneWindow*, const MouseStatus&) override { return note("wup"); }
   bool onMouseWheelDown(LevelBuilderSceneWindow*, const MouseStatus&) override { return note("wdown"); }
   bool onKeyDown(LevelBuilderSceneWindow*, const GuiEvent&) override { return note("kdown"); }
   bool onKeyUp(LevelBuilderSceneWindow*, const GuiEvent&) override { return note("kup"); }
   bool onKeyRepeat(LevelBuilderSceneWindow*, const GuiEvent&) override { return note("krepeat"); }
   // The base class still runs, because isActive() is checked on these tools after a removal.
   bool onActivate(LevelBuilderSceneWindow* window) override
   {
      log += " activate";
      return LevelBuilderBaseTool::onActivate(window);
   }
   void onDeactivate() override
   {
      log += " deactivate";
      LevelBuilderBaseTool::onDeactivate();
   }
};

// Fixture holding one scene edit, one window connected to it and one fake tool that is added but
// not active. Script callbacks append to the console variable $Log, while the tool keeps its own
// log of what it was asked. Tests activate the tool themselves, since objects cannot be acquired
// without an active one.
class SceneEditTest : public SceneTest
{
protected:
   LevelBuilderSceneEdit* edit = nullptr;
   // Owned by the fixture and deleted in TearDown. A test that deletes it earlier must set it to
   // null.
   LevelBuilderSceneWindow* window = nullptr;
   FakeTool* tool = nullptr;

   // The script callbacks are defined before the scene edit is made, and $Log is emptied after
   // that, so a test starts with an empty log and the callbacks in place.
   void SetUp() override
   {
      SceneTest::SetUp();
      installScripts();
      // Each callback adds a space, a tag and the id it was given. Acquiring object 12 alone on an
      // empty log gives " object12", which is why the expected strings start with a space.
      Con::evaluate("function LevelBuilderSceneEdit::onAcquireObject(%this, %id) { $Log = $Log SPC \"object\" @ %id; }"
                    "function LevelBuilderSceneEdit::onAcquireObjectSet(%this, %id) { $Log = $Log SPC \"set\" @ %id; }"
                    "function LevelBuilderSceneEdit::onRelinquishObject(%this, %id) { $Log = $Log SPC \"off\" @ %id; }"
                    "function LevelBuilderSceneEdit::onObjectDeleted(%this, %id) { $Log = $Log SPC \"deleted\" @ %id; }"
                    "function LevelBuilderSceneEdit::onObjectResurrected(%this, %id) { $Log = $Log SPC \"back\" @ %id; }"
                    "function LevelBuilderSceneEdit::onToolActivate(%this, %id) { $Log = $Log SPC \"on\" @ %id; }"
                    "function LevelBuilderSceneEdit::onToolDeactivate(%this, %id) { $Log = $Log SPC \"idle\" @ %id; }"
                    "function LevelBuilderSceneEdit::setHistoryUndoManager(%this, %id) { $Log = $Log SPC \"history\" @ %id; }"
                    "function refreshTreeView() { $Log = $Log SPC \"tree\"; }"
                    "function UndoManager::onRemoveUndo(%this) { $Log = $Log SPC \"removeUndo\"; }");
      Con::setVariable("$Log", "");
      edit = make<LevelBuilderSceneEdit>("Edit");
      window = new LevelBuilderSceneWindow();
      // Connecting the window also makes it the edit's last window, which DefaultsAndSettings
      // relies on.
      window->setSceneEdit(edit);
      tool = make<FakeTool>();
      edit->addTool(tool);
   }

   // The window goes before the base fixture cleans up. The default undo manager is reset so that
   // its state does not carry over into the next test.
   void TearDown() override
   {
      delete window;
      UndoManager::resetDefaultManager();
      SceneTest::TearDown();
   }

   // Reads and empties the callback log, so an expectation sees just the calls made since the
   // previous take. Tests also call it and drop the result to discard entries from their setup
   // steps.
   static std::string takeLog()
   {
      std::string log = Con::getVariable("$Log");
      Con::setVariable("$Log", "");
      return log;
   }
   std::string run(const char* text) { return Con::evaluate(text); }

   // A new object already in the scene, so its getSceneGraph() is graph until it is binned.
   zypSceneObject* object()
   {
      zypSceneObject* o = make<zypSceneObject>();
      graph->addToScene(o);
      return o;
   }
   // The group joins the scene before its members are added; the members come from object() and
   // are in the scene already.
   zypSceneObjectGroup* groupOf(std::initializer_list<zypSceneObject*> members)
   {
      zypSceneObjectGroup* group = make<zypSceneObjectGroup>();
      graph->addToScene(group);
      for (zypSceneObject* member : members)
         group->addObject(member);
      return group;
   }
   // Ids as decimal text, the form in which the script callbacks write them to $Log.
   std::string id(SimObject* o) { return std::to_string(o->getId()); }
};

TEST_F(SceneEditTest, DefaultsAndSettings)
{
   EXPECT_EQ(run("return Edit.getGridColor();"), "0 0 128 255");
   EXPECT_EQ(run("return Edit.getFillColor();"), "77 77 77 255");
   EXPECT_EQ(run("return Edit.getDesignResolution();"), "800 600");
   EXPECT_EQ(run("return Edit.getGridSnapX() SPC Edit.getGridSnapY() SPC Edit.getSnapThreshold();"), "5 5 1");
   // Five flags joined without spaces: the last digit, rotation snap, is the one that starts
   // switched off.
   EXPECT_EQ(run("return Edit.getSnapToGrid() @ Edit.getGridVisibility() @ Edit.getCameraVisibility() @ "
                 "Edit.getGuidesVisibility() @ Edit.getRotationSnap();"),
             "11110");
   EXPECT_EQ(run("return Edit.getRotationSnapAngle() SPC Edit.getRotationSnapThreshold();"), "0 0");
   EXPECT_EQ(run("return Edit.getMousePosition() @ \"/\" @ Edit.getCameraPosition() @ \"/\" @ Edit.getCameraZoom();"),
             "0.000000 0.000000/0.000000 0.000000/0");

   // Channels wrap at 256, so 256 + 10 is stored as 10. Without a fourth argument alpha becomes
   // 255; with one it is kept, here 4.
   run("Edit.setGridColor(256 + 10, 20, 30); Edit.setFillColor(1, 2, 3, 4);");
   EXPECT_EQ(run("return Edit.getGridColor() @ \"/\" @ Edit.getFillColor();"), "10 20 30 255/1 2 3 4");
   run("Edit.setSnapToGridX(false);");
   // The combined getter needs both axes: with X off and Y on it answers 0, giving 0, 0, 1.
   EXPECT_EQ(run("return Edit.getSnapToGrid() @ Edit.getSnapToGridX() @ Edit.getSnapToGridY();"), "001");
   // A grid size of 0 is accepted, unlike a design resolution side of 0, which is refused below.
   run("Edit.setDesignResolution(1024, 768); Edit.setGridSizeX(0); Edit.setRotationSnapAngle(15);");
   EXPECT_EQ(run("return Edit.getDesignResolution() SPC Edit.getGridSnapX() SPC Edit.getRotationSnapAngle();"),
             "1024 768 0 15");

   // Values that are not finite, and sides not above 0, change nothing.
   run("Edit.setDesignResolution(0, 600); Edit.setGridSizeY(\"1e39\"); Edit.addXGuide(\"-1e39\");");
   EXPECT_TRUE(printed("LevelBuilderSceneEdit::setDesignResolution() - Invalid value '0'!"));
   // 1e39 is beyond the largest 32-bit float, about 3.4e38, so it turns infinite on conversion.
   // The message quotes the text as the script gave it.
   EXPECT_TRUE(printed("LevelBuilderSceneEdit::setGridSizeY() - Invalid value '1e39'!"));
   EXPECT_TRUE(printed("LevelBuilderSceneEdit::addXGuide() - Invalid value '-1e39'!"));
   // One bad side refuses the whole pair: the valid 600 is not taken either, and the height stays
   // 768.
   EXPECT_EQ(run("return Edit.getDesignResolution() SPC Edit.getGridSnapY();"), "1024 768 5");
   EXPECT_TRUE(edit->getXGuides().empty());

   // Edit is an existing object of the wrong class, so this checks the type test rather than a
   // failed lookup. The earlier window must stay.
   run("Edit.setLastWindow(Edit);");
   EXPECT_TRUE(printed("LevelBuilderSceneEdit::setLastWindow - Invalid Scene Window!"));
   EXPECT_EQ(edit->getLastWindow(), window);
}

TEST_F(SceneEditTest, Guides)
{
   // Removing a guide that does not exist, here 3, changes nothing.
   run("Edit.addXGuide(1); Edit.addXGuide(2); Edit.removeXGuide(3);");
   EXPECT_EQ(edit->getXGuides().size(), 2u);
   // Removal compares with a small tolerance: 1.00001 matches the guide at 1 and leaves the one at
   // 2.
   run("Edit.removeXGuide(1.00001);");
   ASSERT_EQ(edit->getXGuides().size(), 1u);
   EXPECT_EQ(edit->getXGuides()[0], 2.0f);
   // The closest guide is returned at any distance; the snap threshold plays no part here.
   EXPECT_EQ(edit->getClosestXGuide(100.0f), 2.0f);
   // With no guides on the axis the answer is 0, not the position asked about.
   EXPECT_EQ(edit->getClosestYGuide(7.0f), 0.0f);
   run("Edit.addYGuide(-4); Edit.addYGuide(4);");
   EXPECT_EQ(edit->getClosestYGuide(0.0f), -4.0f);  // the first of equals
}

TEST_F(SceneEditTest, ToolManagement)
{
   FakeTool* second = make<FakeTool>("Second");
   // Gives this tool its own undo history, which the activation log further down tells apart from
   // the scene edit's.
   second->history = true;
   const std::string toolId = id(tool);
   // SetUp has already added this tool, so a second add is refused.
   EXPECT_EQ(run(("return Edit.addTool(" + toolId + ");").c_str()), "0");
   EXPECT_TRUE(printed("LevelBuilderSceneEdit::addTool - The tool " + toolId + " already exists in this tool manager."));
   EXPECT_EQ(run("return Edit.addTool(Nothing);"), "0");
   EXPECT_TRUE(printed("LevelBuilderSceneEdit::addTool - Unable to find tool Nothing."));
   EXPECT_EQ(run("return Edit.removeTool(Second);"), "0");
   EXPECT_TRUE(printed("LevelBuilderSceneEdit::removeTool - The tool Second does not exist in this tool manager."));
   // The second argument makes this the default tool, the one activateDefaultTool() picks below.
   EXPECT_EQ(run("return Edit.addTool(Second, true);"), "1");

   EXPECT_EQ(run(("return Edit.setActiveTool(" + toolId + ");").c_str()), "1");
   // The undo manager is announced before the tool's own callback. This tool has no history of its
   // own, so the id is that of the edit's manager.
   EXPECT_EQ(takeLog(), " history" + id(&edit->getUndoManager()) + " on" + toolId);
   // Already active: refused, nothing changes.
   EXPECT_EQ(run(("return Edit.setActiveTool(" + toolId + ");").c_str()), "0");
   EXPECT_EQ(takeLog(), "");
   // The default tool keeps its own history.
   edit->activateDefaultTool();
   EXPECT_EQ(edit->getActiveTool(), second);
   // A switch runs in a fixed order: the old tool goes idle, the new undo manager is announced,
   // then the new tool comes on.
   EXPECT_EQ(takeLog(), " idle" + toolId + " history" + id(&second->getUndoManager()) + " on" + id(second));
   EXPECT_EQ(run("return Edit.getActiveTool();"), id(second));
   // Removing the active tool deactivates it without a callback.
   EXPECT_EQ(run("return Edit.removeTool(Second);"), "1");
   // No other tool steps in, although the first one is still in the set.
   EXPECT_EQ(edit->getActiveTool(), nullptr);
   EXPECT_FALSE(second->isActive());
   EXPECT_EQ(takeLog(), "");
   // A deleted tool leaves the set and stops being active.
   edit->setActiveTool(tool);
   tool->deleteObject();
   EXPECT_EQ(edit->getActiveTool(), nullptr);
   // Empty because Second was removed by script above and the deletion took out the other tool.
   EXPECT_EQ(edit->getToolSet().size(), 0u);
}

TEST_F(SceneEditTest, AcquisitionCallbacksByCount)
{
   zypSceneObject* a = object();
   zypSceneObject* b = object();
   zypSceneObject* c = object();
   zypSceneObjectGroup* group = groupOf({a, b});

   // Without an active tool nothing is acquired and nothing is said.
   edit->acquireObject(a);
   EXPECT_EQ(edit->getAcquiredObjectCount(), 0u);
   EXPECT_EQ(takeLog(), "");

   edit->setActiveTool(tool);
   // Drops the entries that activating the tool wrote.
   takeLog();
   tool->accept = false;
   edit->acquireObject(c);
   EXPECT_EQ(edit->getAcquiredObjectCount(), 0u);
   tool->accept = true;
   edit->acquireObject(c);
   // The log covers both attempts on c. Its single entry shows that the refused one made no
   // callback.
   EXPECT_EQ(takeLog(), " object" + id(c));
   edit->acquireObject(a);
   // One acquired object is reported by its own id; from the second on the callback gets the id of
   // the whole set. The set is named rather than the group because b is not acquired yet and c is
   // outside the group.
   EXPECT_EQ(takeLog(), " set" + id(&edit->getAcquiredObjects()));
   edit->clearAcquisition(c);
   EXPECT_EQ(takeLog(), " off" + id(c));
   // The last unacquired member of a two-member group makes the group the acquisition.
   edit->acquireObject(b);
   // With c released, a and b are exactly the group's members, so the group's id replaces the
   // set's.
   EXPECT_EQ(takeLog(), " set" + id(group));
   EXPECT_EQ(edit->getAcquiredGroup(), group);
   EXPECT_EQ(run("return Edit.getAcquiredGroup();"), id(group));

   edit->clearAcquisition();
   EXPECT_EQ(edit->getAcquiredObjectCount(), 0u);
   // Objects are released one by one in the order they were acquired; the group gets no callback
   // of its own.
   EXPECT_EQ(takeLog(), " off" + id(a) + " off" + id(b));
   // Acquiring the group by script takes its members.
   run(("Edit.acquireObject(" + id(group) + ");").c_str());
   EXPECT_EQ(edit->getAcquiredObjectCount(), 2u);
   // Two members are taken but the script hears of it once, with the group's id.
   EXPECT_EQ(takeLog(), " set" + id(group));
   // Only a is acquired. Asking about something that is not a scene object, here the edit itself,
   // answers 0.
   EXPECT_EQ(run(("return Edit.isAcquired(" + id(a) + ") @ Edit.isAcquired(" + id(c) + ") @ Edit.isAcquired(Edit);").c_str()),
             "100");
   run("Edit.clearAcquisition(Edit);");
   EXPECT_TRUE(printed("LevelBuilderSceneEdit::clearAcquisition - Invalid object specified."));
}

TEST_F(SceneEditTest, DeleteAndUndoRestoreGroupsAndAcquisition)
{
   zypSceneObject* a = object();
   zypSceneObject* b = object();
   zypSceneObject* loose = object();
   zypSceneObjectGroup* group = groupOf({a, b});
   edit->setActiveTool(tool);

   // Nothing acquired: no action, the tree still refreshes.
   takeLog();
   edit->deleteAcquiredObjects();
   EXPECT_EQ(edit->getUndoManager().getUndoCount(), 0u);
   EXPECT_EQ(takeLog(), " tree");

   // These are all the group's members, so deleting them leaves the group empty; the loose object
   // has no container to return to but the scene.
   edit->acquireObject(a);
   edit->acquireObject(b);
   edit->acquireObject(loose);
   takeLog();
   edit->deleteAcquiredObjects();
   EXPECT_EQ(edit->getAcquiredObjectCount(), 0u);
   EXPECT_EQ(edit->getUndoManager().getNextUndoName(), std::string("Delete Objects"));
   EXPECT_EQ(edit->getRecycledObjectCount(), 4u);  // the emptied group too
   EXPECT_TRUE(edit->isRecycled(group));
   EXPECT_EQ(a->getSceneGraph(), nullptr);
   EXPECT_EQ(loose->getSceneGraph(), nullptr);
   // Four entries have the indexes 0 to 3, so -1 and 4 lie just outside either end and give 0.
   EXPECT_EQ(run("return Edit.getRecycledObject(-1) SPC Edit.getRecycledObject(4);"), "0 0");
   takeLog();

   run("Edit.undo();");
   EXPECT_EQ(edit->getRecycledObjectCount(), 0u);
   EXPECT_EQ(a->getSceneObjectGroup(), group);
   EXPECT_EQ(b->getSceneObjectGroup(), group);
   EXPECT_EQ(a->getSceneGraph(), graph);
   EXPECT_EQ(loose->getSceneGraph(), graph);
   EXPECT_EQ(group->getSceneGraph(), graph);
   // Undo acquires again what was acquired before the delete: a, b and the loose object, but not
   // the group.
   EXPECT_EQ(edit->getAcquiredObjectCount(), 3u);

   run("Edit.redo();");
   // Redo bins the emptied group again as well, not just the three objects.
   EXPECT_EQ(edit->getRecycledObjectCount(), 4u);
   EXPECT_EQ(edit->getAcquiredObjectCount(), 0u);
}

TEST_F(SceneEditTest, RecycleBinEntries)
{
   zypSceneObject* a = object();
   zypSceneObject* b = object();
   zypSceneObjectGroup* group = groupOf({a});
   edit->moveToRecycleBin(a);
   edit->moveToRecycleBin(a);  // binned once
   edit->moveToRecycleBin(b);
   EXPECT_EQ(edit->getRecycledObjectCount(), 2u);
   // The group was read before the object left the scene.
   edit->moveFromRecycleBin(a);
   EXPECT_EQ(a->getSceneObjectGroup(), group);
   EXPECT_EQ(a->getSceneGraph(), graph);
   edit->moveToRecycleBin(a);
   // Deleting a binned object drops its entry.
   b->deleteObject();
   // Two entries, a binned again and b, become one.
   EXPECT_EQ(edit->getRecycledObjectCount(), 1u);
   // A vanished container restores nothing: the object stays binned.
   group->deleteObject();
   edit->moveFromRecycleBin(a);
   EXPECT_EQ(edit->getRecycledObjectCount(), 1u);
   EXPECT_EQ(a->getSceneGraph(), nullptr);
   // Objects not in the bin are ignored.
   edit->moveFromRecycleBin(graph);
   EXPECT_EQ(edit->getRecycledObjectCount(), 1u);
}

TEST_F(SceneEditTest, BinnedMountsComeBackWithEverySetting)
{
   // Either object of the mount goes to the bin and back.
   for (const bool binChild : {true, false})
   {
      SCOPED_TRACE(binChild ? "child binned" : "parent binned");
      zypSceneObject* parent = object();
      zypSceneObject* child = object();
      // The offset's parts differ in size and sign, so a swapped or dropped part would show up in
      // the comparison below.
      zypMountSettings wanted;
      wanted.offset = Point2F(0.5f, -0.25f);
      wanted.force = 3.0f;
      wanted.rotationOffset = 25.0f;
      wanted.trackRotation = false;
      wanted.owned = false;
      wanted.inheritAttributes = false;
      // A negative result means the mount failed. The test stops there, since the rest reads the
      // mount.
      ASSERT_GE(zypSceneObjectMount::mountWith(child, parent, wanted), 0);
      zypSceneObject* binned = binChild ? child : parent;
      edit->moveToRecycleBin(binned);
      // The child is asked in both passes: binning the parent has to break the mount too.
      EXPECT_FALSE(child->getIsMounted());
      edit->moveFromRecycleBin(binned);
      ASSERT_EQ(child->getMountParent(), parent);
      const zypMountSettings back = zypSceneObjectMount::settingsOf(child);
      EXPECT_EQ(back.offset, wanted.offset);
      EXPECT_EQ(back.force, wanted.force);
      EXPECT_EQ(back.rotationOffset, wanted.rotationOffset);
      EXPECT_EQ(back.trackRotation, wanted.trackRotation);
      EXPECT_EQ(back.owned, wanted.owned);
      EXPECT_EQ(back.inheritAttributes, wanted.inheritAttributes);
      // Each pass works on a new pair, so nothing carries over from the first pass.
      child->deleteObject();
      parent->deleteObject();
   }
}

TEST_F(SceneEditTest, PlacedChildrenTakeTheirLinkPointAndTrackedRotation)
{
   // The child's rotation when the parent turns, tracked or not.
   for (const bool track : {true, false})
   {
      SCOPED_TRACE(track ? "tracked" : "not tracked");
      zypSceneObject* parent = object();
      zypSceneObject* child = object();
      parent->setSize(Point2F(4.0f, 2.0f));
      child->setRotation(10.0f);
      // The link point is in units of half the parent's size: on a 4 by 2 parent (1, 0) is the
      // local offset (2, 0).
      ASSERT_GE(zypSceneObjectMount::mount(child, parent, Point2F(1.0f, 0.0f), 0.0f, track, false, true, true), 0);
      parent->setPosition(Point2F(5.0f, 5.0f));
      parent->setRotation(90.0f);
      // The scene is not advanced in this test, so the child's place is read right after this
      // call.
      LevelBuilderSceneEdit::placeFollowers(parent);
      // The offset (2, 0) turned by 90 degrees is (0, 2); added to the parent's (5, 5) it gives
      // (5, 7).
      const Point2F place = child->getPosition();
      EXPECT_NEAR(place.x, 5.0f, 0.001f);
      EXPECT_NEAR(place.y, 7.0f, 0.001f);
      // A tracked child keeps its own 10 degrees on top of the parent's 90, giving 100; an
      // untracked one stays at 10.
      EXPECT_NEAR(child->getRotation(), track ? 100.0f : 10.0f, 0.001f);
      child->deleteObject();
      parent->deleteObject();
   }
}

TEST_F(SceneEditTest, DeletingRecordedObjectsRemovesTheAction)
{
   zypSceneObject* a = object();
   zypSceneObject* b = object();
   edit->setActiveTool(tool);
   edit->acquireObject(a);
   edit->acquireObject(b);
   edit->deleteAcquiredObjects();
   ASSERT_EQ(edit->getUndoManager().getUndoCount(), 1u);
   takeLog();
   // The action still records b, so it stays in the manager and no callback is made.
   a->deleteObject();
   EXPECT_EQ(edit->getUndoManager().getUndoCount(), 1u);
   EXPECT_EQ(takeLog(), "");
   // With its last object gone the action has nothing to restore, so it leaves the manager and the
   // script is told through onRemoveUndo.
   b->deleteObject();
   EXPECT_EQ(edit->getUndoManager().getUndoCount(), 0u);
   EXPECT_EQ(takeLog(), " removeUndo");
   EXPECT_EQ(edit->getRecycledObjectCount(), 0u);
}

TEST_F(SceneEditTest, DeletedGroupsAndObjectsDuringAndAfterADelete)
{
   zypSceneObject* a = object();
   zypSceneObject* b = object();
   zypSceneObjectGroup* group = groupOf({a, b});
   edit->setActiveTool(tool);
   edit->acquireObject(a);
   edit->acquireObject(b);
   edit->deleteAcquiredObjects();
   ASSERT_TRUE(edit->isRecycled(group));
   // The binned group goes: undo brings nothing back into a deleted group.
   group->deleteObject();
   // The bin held a, b and the group; deleting the group leaves the two objects.
   EXPECT_EQ(edit->getRecycledObjectCount(), 2u);
   // The undo itself runs, but both objects were recorded inside the deleted group, so they stay
   // binned and are not acquired.
   edit->undo();
   EXPECT_EQ(edit->getRecycledObjectCount(), 2u);
   EXPECT_EQ(a->getSceneGraph(), nullptr);
   EXPECT_EQ(edit->getAcquiredObjectCount(), 0u);
   edit->redo();
   a->deleteObject();
   b->deleteObject();
   EXPECT_EQ(edit->getRecycledObjectCount(), 0u);
   // The sum covers both lists, so it does not matter on which side the action stood when its last
   // object went.
   EXPECT_EQ(edit->getUndoManager().getUndoCount() + edit->getUndoManager().getRedoCount(), 0u);

   // An object a callback deletes while the action is still being built is only dropped.
   Con::evaluate("function LevelBuilderSceneEdit::onObjectDeleted(%this, %id) { %id.delete(); }");
   // The pointer is not kept, since the callback deletes the object inside the next call.
   edit->acquireObject(object());
   edit->deleteAcquiredObjects();
   // An action that has lost its objects before it is complete is never added to the manager.
   EXPECT_EQ(edit->getUndoManager().getUndoCount(), 0u);
   EXPECT_EQ(edit->getRecycledObjectCount(), 0u);

   // The last window is a self-clearing reference.
   delete window;
   // TearDown deletes this pointer again, and deleting null does nothing.
   window = nullptr;
   EXPECT_EQ(edit->getLastWindow(), nullptr);
}

TEST_F(SceneEditTest, ACallbackClearingTheManagerDuringUndo)
{
   // Two objects are needed: a clear made for one of them must not lose the other, and both are
   // checked in the scene below.
   zypSceneObject* a = object();
   zypSceneObject* b = object();
   edit->setActiveTool(tool);
   edit->acquireObject(a);
   edit->acquireObject(b);
   edit->deleteAcquiredObjects();
   // The running action outlives the clear until its undo returns.
   Con::evaluate("function LevelBuilderSceneEdit::onObjectResurrected(%this, %id) { LevelBuilderUndoManager.clearAll(); }");
   edit->undo();
   // After the clear the finished action does not move to the redo list either.
   EXPECT_EQ(edit->getUndoManager().getUndoCount() + edit->getUndoManager().getRedoCount(), 0u);
   EXPECT_EQ(edit->getRecycledObjectCount(), 0u);
   EXPECT_EQ(a->getSceneGraph(), graph);
   EXPECT_EQ(b->getSceneGraph(), graph);
}

TEST_F(SceneEditTest, GroupAndBreakApartWithUndo)
{
   zypSceneObject* a = object();
   zypSceneObject* b = object();
   zypSceneObject* c = object();
   zypSceneObjectGroup* outer = groupOf({a, b});
   edit->setActiveTool(tool);
   // One object from a group and one from the scene itself, so undo has to restore both kinds of
   // former container.
   edit->acquireObject(a);
   edit->acquireObject(c);
   takeLog();
   edit->groupAcquiredObjects();
   zypSceneObjectGroup* made = a->getSceneObjectGroup();
   ASSERT_NE(made, nullptr);
   // A new group is made even though a already had one; b stays behind, so the outer group is not
   // emptied.
   EXPECT_NE(made, outer);
   EXPECT_EQ(c->getSceneObjectGroup(), made);
   EXPECT_EQ(b->getSceneObjectGroup(), outer);
   EXPECT_EQ(edit->getUndoManager().getNextUndoName(), std::string("Group Objects"));
   EXPECT_EQ(takeLog(), " tree");

   edit->undo();
   EXPECT_EQ(a->getSceneObjectGroup(), outer);
   EXPECT_EQ(c->getSceneObjectGroup(), nullptr);
   EXPECT_EQ(c->getSceneGraph(), graph);
   // The emptied new group is binned rather than deleted, so redo can fill the same group again,
   // as the checks on made show.
   EXPECT_TRUE(edit->isRecycled(made));
   edit->redo();
   EXPECT_EQ(a->getSceneObjectGroup(), made);
   EXPECT_EQ(c->getSceneObjectGroup(), made);

   // Breaking apart takes acquired objects out; an emptied group goes to the bin.
   edit->breakApartAcquiredObjects();
   // Nothing was acquired again before this: the acquisition of a and c outlives the undo and redo
   // of the grouping.
   EXPECT_EQ(edit->getUndoManager().getNextUndoName(), std::string("Break Apart Objects"));
   EXPECT_EQ(c->getSceneObjectGroup(), nullptr);
   EXPECT_TRUE(edit->isRecycled(made));
   edit->undo();
   EXPECT_EQ(a->getSceneObjectGroup(), made);
   EXPECT_EQ(c->getSceneObjectGroup(), made);
   EXPECT_FALSE(edit->isRecycled(made));

   // A former container deleted before undo: its object stays in the new group.
   edit->clearAcquisition();
   zypSceneObject* d = object();
   zypSceneObject* e = object();
   // The unnamed second member keeps this group from becoming empty when e is grouped elsewhere.
   zypSceneObjectGroup* old = groupOf({e, object()});
   edit->acquireObject(d);
   edit->acquireObject(e);
   edit->groupAcquiredObjects();
   zypSceneObjectGroup* fresh = d->getSceneObjectGroup();
   ASSERT_NE(fresh, nullptr);
   ASSERT_EQ(e->getSceneObjectGroup(), fresh);
   old->deleteObject();
   // Undo handles each object on its own: d came from the scene and leaves the new group, while e
   // has nowhere to go back to.
   edit->undo();
   EXPECT_EQ(d->getSceneObjectGroup(), nullptr);
   EXPECT_EQ(e->getSceneObjectGroup(), fresh);
   edit->redo();
   EXPECT_EQ(d->getSceneObjectGroup(), fresh);

   // Nothing to group: the warning, and no action.
   edit->clearAcquisition();
   U32 count = edit->getUndoManager().getUndoCount();
   edit->groupAcquiredObjects();
   EXPECT_EQ(edit->getUndoManager().getUndoCount(), count);
}

TEST_F(SceneEditTest, RoutingByKind)
{
   MouseStatus status;
   GuiEvent event;
   // No tool: mouse and key-down unhandled, key-up and repeat handled.
   EXPECT_FALSE(edit->onMouseEvent(window, status));
   EXPECT_FALSE(edit->onKeyDown(window, event));
   EXPECT_TRUE(edit->onKeyUp(window, event));
   EXPECT_TRUE(edit->onKeyRepeat(window, event));

   edit->setActiveTool(tool);
   tool->log.clear();
   // The sixteen kinds reach twelve tool hooks: 1 to 7 are left button, move and right button, 9
   // to 11 the middle button, 13 and 14 the wheel. Kinds 0, 8, 12 and 15 reach no hook and are
   // reported unhandled.
   for (U32 kind = 0; kind <= 15; kind++)
   {
      status.type = kind;
      // A different x for each kind, so the position read back tells which event set it last.
      status.worldPoint.set(F32(kind), 2.0f);
      bool known = kind != 0 && kind != 8 && kind != 12 && kind != 15;
      EXPECT_EQ(edit->onMouseEvent(window, status), known) << kind;
   }
   EXPECT_EQ(tool->log, " down up drag move rdown rup rdrag mdown mup mdrag wup wdown");
   // Kind 15 came last and reached no hook, yet its position was recorded: the mouse position is
   // updated for unhandled kinds too.
   EXPECT_EQ(run("return Edit.getMousePosition();"), "15.000000 2.000000");
   tool->handles = false;
   tool->log.clear();
   // With an active tool its own answer counts, so key-up and repeat, handled when there is no
   // tool, are now unhandled.
   EXPECT_FALSE(edit->onKeyUp(window, event));
   EXPECT_FALSE(edit->onKeyRepeat(window, event));
   EXPECT_FALSE(edit->onKeyDown(window, event));
   EXPECT_EQ(tool->log, " kup krepeat kdown");
}

TEST_F(SceneEditTest, UndoAsksTheActiveToolFirst)
{
   zypSceneObject* a = object();
   // Binning an object directly records no undo action, so the count below is 1, from the delete
   // alone.
   edit->moveToRecycleBin(a);
   edit->setActiveTool(tool);
   edit->acquireObject(object());
   edit->deleteAcquiredObjects();
   ASSERT_EQ(edit->getUndoManager().getUndoCount(), 1u);
   // This tool reports no undo manager of its own, so undo and redo move the action between the
   // lists of the scene edit's manager.
   edit->undo();
   EXPECT_EQ(edit->getUndoManager().getRedoCount(), 1u);
   edit->redo();
   EXPECT_EQ(edit->getUndoManager().getUndoCount(), 1u);
}

TEST_F(SceneEditTest, DeletingTheSceneEditWithAFullBin)
{
   zypSceneObject* a = object();
   zypSceneObject* b = object();
   // Holding only a, this group is emptied by the delete and is binned along with a and b.
   zypSceneObjectGroup* group = groupOf({a});
   edit->setActiveTool(tool);
   edit->acquireObject(a);
   edit->acquireObject(b);
   edit->deleteAcquiredObjects();
   // The manager lives inside the scene edit but is registered under a global name, which has to
   // disappear together with the edit.
   EXPECT_EQ(Sim::findObject("LevelBuilderUndoManager"), &edit->getUndoManager());
   // The embedded manager and set are not a script's to delete.
   run("LevelBuilderUndoManager.delete();");
   EXPECT_EQ(Sim::findObject("LevelBuilderUndoManager"), &edit->getUndoManager());
   edit->deleteObject();
   edit = nullptr;
   EXPECT_EQ(Sim::findObject("LevelBuilderUndoManager"), nullptr);
   // The binned objects survive and can be deleted afterwards.
   EXPECT_TRUE(a->isProperlyAdded());
   // These deletions come after the edit is gone, so they also check that the objects no longer
   // report to it.
   a->deleteObject();
   b->deleteObject();
   group->deleteObject();
}

TEST(MouseStatusTest, DragRectangles)
{
   MouseStatus status;
   EXPECT_EQ(status.type, 0u);
   EXPECT_TRUE(status.pickList.empty());
   EXPECT_EQ(status.firstPickPoint, nullptr);
   status.setDragCanvasRect(Point2I(100, 100), Point2I(60, 80));
   // The raw rectangle keeps the drag's direction: it starts at the first point, with the extent
   // 60 - 100 = -40 and 80 - 100 = -20. The normal one starts at the smaller corner and has
   // positive sides.
   EXPECT_EQ(status.dragRect, RectI(100, 100, -40, -20));
   EXPECT_EQ(status.dragRectNormal, RectI(60, 80, 40, 20));
   // The world rectangles follow the same rule: from (1, 5) to (3, 2) the raw extent is (2, -3),
   // and the normal rectangle starts at (1, 2) with sides 2 and 3.
   status.setDragWorldRect(Point2F(1.0f, 5.0f), Point2F(3.0f, 2.0f));
   EXPECT_EQ(status.dragRectWorld.extent.y, -3.0f);
   EXPECT_EQ(status.dragRectNormalWorld.point.y, 2.0f);
   EXPECT_EQ(status.dragRectNormalWorld.extent.x, 2.0f);
   // With nothing picked, updating the first picks has to leave a null pointer.
   status.updateFirstPicks();
   EXPECT_EQ(status.firstPickRect, nullptr);
}

}  // namespace
