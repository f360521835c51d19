// The create tool: creation by script, by click and by drag, default sizes, the
// "Create Object" undo action, and objects, tools and windows deleted mid-gesture.
#include "ZYP/levelBuilder/levelBuilderHarness.h"

#include "ZYP/levelBuilder/tools/LevelBuilderCreateTool.h"
#include "ZYP/levelBuilder/undo/UndoCreateAction.h"
#include "util/UndoManager.h"

using namespace levelBuilderTest;

/// A create tool that makes plain scene objects.
class TestCreateTool : public LevelBuilderCreateTool
{
   typedef LevelBuilderCreateTool Parent;

public:
   // Counts constructObject calls, so a test can tell a creation refused before anything was built
   // from one that built an object and then dropped it.
   U32 constructed = 0;
   zypSceneObject* constructObject() override
   {
      constructed++;
      // Returned unregistered and in no scene; once createObject is through, the same object has
      // an id and a scene graph.
      return new zypSceneObject;
   }
   DECLARE_CONOBJECT(TestCreateTool);
};
// Makes the class known to the console, which "new TestCreateTool(...)" in the evaluated scripts
// relies on.
IMPLEMENT_CONOBJECT(TestCreateTool);

namespace {

class CreateToolTest : public EditorHarness
{
protected:
   TestCreateTool* creator = nullptr;

   void SetUp() override
   {
      EditorHarness::SetUp();
      // A failed ASSERT in the base SetUp only leaves that function, so without this check the
      // lines below would run on a half-built harness.
      if (HasFatalFailure())
         return;
      // The tool is made active here, so the mouse events that the tests send to the window drive
      // this tool and not the harness's own.
      eval("new TestCreateTool(Creator); EditTools.addTool(Creator); EditTools.setActiveTool(Creator);");
      creator = dynamic_cast<TestCreateTool*>(Sim::findObject("Creator"));
      ASSERT_TRUE(creator);
   }

   UndoManager& history() { return sceneEdit->getUndoManager(); }
   // Null unless exactly one object is acquired, so comparing the result with an object checks
   // both that it is acquired and that nothing else is.
   zypSceneObject* onlyAcquired()
   {
      return sceneEdit->getAcquiredObjectCount() == 1
                ? dynamic_cast<zypSceneObject*>(sceneEdit->getAcquiredObjects().first())
                : nullptr;
   }
   static void expectPoint(const Point2F& actual, F32 x, F32 y)
   {
      EXPECT_NEAR(actual.x, x, 1e-3f);
      EXPECT_NEAR(actual.y, y, 1e-3f);
   }
};

TEST_F(CreateToolTest, ScriptCreationUndoAndRedo)
{
   EXPECT_EQ(eval("return Creator.getToolName();"), "Create Tool");
   eval("function Creator::onObjectCreated(%this, %obj, %class) { $created = %obj.getId() SPC %class; }");
   // The script call returns the new object's id as text and "0" when nothing was made, which atoi
   // turns into the 0 refused below.
   const S32 id = std::atoi(eval("return Creator.createObject(EditWindow, \"10 -5\");").c_str());
   ASSERT_NE(id, 0);
   auto* object = dynamic_cast<zypSceneObject*>(Sim::findObject(SimObjectId(id)));
   ASSERT_TRUE(object);
   // 128 pixels at 100 x 75 over 800 x 600: 16 x 16.
   expectPoint(object->getSize(), 16.0f, 16.0f);
   expectPoint(object->getPosition(), 10.0f, -5.0f);
   EXPECT_TRUE(object->getVisible());
   EXPECT_EQ(object->getSceneGraph(), scene);
   EXPECT_EQ(onlyAcquired(), object);
   EXPECT_EQ(eval("return $created;"), std::to_string(id) + " zypSceneObject");
   // The created object is held only between press and release; a creation by script starts and
   // ends in one call and leaves none behind.
   EXPECT_EQ(creator->getCreatedObject(), nullptr);
   ASSERT_EQ(history().getUndoCount(), 1u);
   EXPECT_STREQ(history().getUndoName(0), "Create Object");

   // Undo bins the object (relinquished); redo brings it back acquired.
   sceneEdit->undo();
   EXPECT_TRUE(sceneEdit->isRecycled(object));
   // The undone object leaves the scene but is not deleted, so the pointer stays valid here and
   // redo brings the same instance back.
   EXPECT_EQ(object->getSceneGraph(), nullptr);
   EXPECT_EQ(sceneEdit->getAcquiredObjectCount(), 0u);
   sceneEdit->redo();
   EXPECT_FALSE(sceneEdit->isRecycled(object));
   EXPECT_EQ(object->getSceneGraph(), scene);
   EXPECT_EQ(onlyAcquired(), object);

   // Not acquiring: the earlier acquisition stays; undo and redo leave it alone.
   eval("Creator.setAcquireCreatedObjects(false);");
   EXPECT_EQ(eval("return Creator.getAcquireCreatedObjects();"), "0");
   const S32 second = std::atoi(eval("return Creator.createObject(EditWindow, \"0 0\");").c_str());
   ASSERT_NE(second, 0);
   EXPECT_EQ(onlyAcquired(), object);
   sceneEdit->undo();
   sceneEdit->redo();
   EXPECT_EQ(onlyAcquired(), object);

   // Deleting a created object removes its action.
   EXPECT_EQ(history().getUndoCount(), 2u);
   // Two actions are recorded at this point; only the one of the deleted object goes, and that of
   // the second creation stays.
   object->deleteObject();
   EXPECT_EQ(history().getUndoCount(), 1u);
}

TEST_F(CreateToolTest, ClassNamesDatablockSizeAndNoSceneGraph)
{
   eval("function Crate::onAdd(%this) { $crateAdded = 1; }"
        "Creator.setClassName(Crate); Creator.setSuperClassName(Box);"
        "new zypSceneObjectDatablock(BigCrate) { size = \"30 20\"; };"
        "Creator.setConfigDatablock(BigCrate);");
   const S32 id = std::atoi(eval("return Creator.createObject(EditWindow, \"1 2\");").c_str());
   ASSERT_NE(id, 0);
   EXPECT_EQ(eval("return $crateAdded;"), "1");
   EXPECT_EQ(eval("return " + std::to_string(id) + ".getConfigDatablock();"), "BigCrate");
   auto* object = dynamic_cast<zypSceneObject*>(Sim::findObject(SimObjectId(id)));
   ASSERT_TRUE(object);
   // The datablock's size wins over the pixel default, which would be 16 x 16 here.
   expectPoint(object->getSize(), 30.0f, 20.0f);

   // Without a datablock: 128 pixels scaled by the design camera over the design resolution.
   eval("Creator.setConfigDatablock(\"\");");
   struct Case
   {
      const char* cameraSize;
      S32 designX, designY;
      F32 w, h;
   };
   // Size is 128 pixels * camera size / design resolution: 128 * 200 / 800 = 32 and 128 * 150 /
   // 600 = 32. An empty camera field counts as 100 x 75, so 128 * 100 / 800 = 16, and at 400 x 300
   // it is 32 again. A resolution of 0 x 0 gives the same result as 800 x 600.
   for (const Case& c : {Case{"200 150", 800, 600, 32.0f, 32.0f}, Case{"", 800, 600, 16.0f, 16.0f},
                         Case{"", 400, 300, 32.0f, 32.0f}, Case{"", 0, 0, 16.0f, 16.0f}})
   {
      // Both settings are written for each case, since they would otherwise carry over from the
      // case before.
      eval(std::string("EditScene.cameraSize = \"") + c.cameraSize + "\";");
      sceneEdit->setDesignResolution(c.designX, c.designY);
      const S32 made = std::atoi(eval("return Creator.createObject(EditWindow, \"0 0\");").c_str());
      auto* o = dynamic_cast<zypSceneObject*>(Sim::findObject(SimObjectId(made)));
      ASSERT_TRUE(o) << c.cameraSize;
      expectPoint(o->getSize(), c.w, c.h);
   }

   // A window that shows no scene graph (or no window) creates nothing.
   eval("new LevelBuilderSceneWindow(Empty); Empty.setSceneEdit(EditTools);");
   const U32 count = scene->getSceneObjectCount();
   const U32 built = creator->constructed;
   EXPECT_EQ(eval("return Creator.createObject(Empty, \"0 0\");"), "0");
   EXPECT_EQ(eval("return Creator.createObject(NoSuchWindow, \"0 0\");"), "0");
   eval("Creator.startCreate(Empty, \"0 0\");");
   // An unchanged count shows that the refusals, startCreate's included, come before
   // constructObject and not through a clean-up after it.
   EXPECT_EQ(creator->constructed, built);
   EXPECT_EQ(scene->getSceneObjectCount(), count);
}

TEST_F(CreateToolTest, ClickAndShortDragMakeDefaultSizeAtRelease)
{
   struct Case
   {
      Point2I press, release;
      F32 x, y;
   };
   // 8 pixels per unit, canvas (400, 300) is the world origin.
   for (const Case& c : {Case{{480, 300}, {480, 300}, 10.0f, 0.0f}, Case{{400, 300}, {402, 301}, 0.25f, 0.125f}})
   {
      window->onMouseDown(at(c.press.x, c.press.y));
      zypSceneObject* object = creator->getCreatedObject();
      ASSERT_TRUE(object);
      EXPECT_FALSE(object->getVisible());  // hidden until it is shown
      EXPECT_EQ(onlyAcquired(), object);
      window->onMouseDragged(at(c.release.x, c.release.y));
      // Still hidden after so short a drag; this state is what makes the release fall back to the
      // default size instead of a size of 0.25 x 0.125.
      EXPECT_TRUE(creator->isObjectHidden());
      window->onMouseUp(at(c.release.x, c.release.y));
      EXPECT_EQ(creator->getCreatedObject(), nullptr);
      EXPECT_TRUE(object->getVisible());
      expectPoint(object->getSize(), 16.0f, 16.0f);
      expectPoint(object->getPosition(), c.x, c.y);
      EXPECT_FALSE(object->getFlipX() || object->getFlipY());
      EXPECT_EQ(onlyAcquired(), object);
   }
   EXPECT_EQ(history().getUndoCount(), 2u);
}

TEST_F(CreateToolTest, DragPullsOutTheObjectWithFlips)
{
   struct Case
   {
      Point2I press, to;
      F32 x, y, w, h;
      bool flipX, flipY;
   };
   // Press at world (10, 10) (on the grid); drags to (0, 0), (20, 15) and (0, 15).
   for (const Case& c : {Case{{480, 380}, {400, 300}, 5.0f, 5.0f, 10.0f, 10.0f, true, true},
                         Case{{480, 380}, {560, 420}, 15.0f, 12.5f, 10.0f, 5.0f, false, false},
                         Case{{480, 380}, {400, 420}, 5.0f, 12.5f, 10.0f, 5.0f, true, false}})
   {
      window->onMouseDown(at(c.press.x, c.press.y));
      zypSceneObject* object = creator->getCreatedObject();
      ASSERT_TRUE(object);
      window->onMouseDragged(at(c.to.x, c.to.y));
      // A real drag shows the object at once, before the release.
      EXPECT_TRUE(object->getVisible());
      window->onMouseUp(at(c.to.x, c.to.y));
      expectPoint(object->getPosition(), c.x, c.y);
      expectPoint(object->getSize(), c.w, c.h);
      EXPECT_EQ(object->getFlipX(), c.flipX);
      EXPECT_EQ(object->getFlipY(), c.flipY);
   }
   EXPECT_EQ(history().getUndoCount(), 3u);
}

TEST_F(CreateToolTest, UnfinishedCreationsAreDiscarded)
{
   const U32 count = scene->getSceneObjectCount();
   // A second start before a release deletes the first, hidden instance.
   eval("Creator.startCreate(EditWindow, \"0 0\");");
   // A SimObjectPtr turns null when its object is deleted, so the deletion can be checked without
   // touching freed memory.
   SimObjectPtr<zypSceneObject> first = creator->getCreatedObject();
   ASSERT_FALSE(first.isNull());
   eval("Creator.startCreate(EditWindow, \"5 5\");");
   EXPECT_TRUE(first.isNull());
   // One more than at the start, not two: the second instance is in the scene and the first has
   // left it.
   EXPECT_EQ(scene->getSceneObjectCount(), count + 1);

   // Switching tools mid-gesture discards it too.
   SimObjectPtr<zypSceneObject> second = creator->getCreatedObject();
   sceneEdit->setActiveTool(tool);
   EXPECT_TRUE(second.isNull());
   EXPECT_EQ(scene->getSceneObjectCount(), count);
   // The action is recorded at the release, which neither gesture reached.
   EXPECT_EQ(history().getUndoCount(), 0u);
}

TEST_F(CreateToolTest, DeletionsMidGesture)
{
   // The object deleted between press and release: nothing recorded.
   window->onMouseDown(at(400, 300));
   creator->getCreatedObject()->deleteObject();
   // The drag and the release still arrive after the object is gone, and the tool has to take both
   // without one.
   window->onMouseDragged(at(480, 380));
   window->onMouseUp(at(480, 380));
   EXPECT_EQ(history().getUndoCount(), 0u);

   // A script deleting the object in the created callback.
   eval("function Creator::onObjectCreated(%this, %obj) { %obj.delete(); }");
   // The object was built, but the callback deleted it before createObject returned, so the script
   // gets 0 and not a stale id.
   EXPECT_EQ(eval("return Creator.createObject(EditWindow, \"0 0\");"), "0");
   window->onMouseDown(at(400, 300));
   window->onMouseUp(at(400, 300));
   EXPECT_EQ(history().getUndoCount(), 0u);
   // Replaced by an empty function, as the deleting one would otherwise stay in force for Creator.
   eval("function Creator::onObjectCreated(%this, %obj) {}");

   // The tool deleted mid-gesture takes its unfinished object along.
   const U32 count = scene->getSceneObjectCount();
   window->onMouseDown(at(400, 300));
   EXPECT_EQ(scene->getSceneObjectCount(), count + 1);
   creator->deleteObject();
   creator = nullptr;
   EXPECT_EQ(scene->getSceneObjectCount(), count);
   // The window still gets the rest of the gesture, now with the tool that began it gone.
   window->onMouseDragged(at(480, 380));
   window->onMouseUp(at(480, 380));

   // The window deleted mid-gesture.
   eval("new TestCreateTool(Creator2); EditTools.addTool(Creator2); EditTools.setActiveTool(Creator2);");
   window->onMouseDown(at(400, 300));
   window->deleteObject();
   window = nullptr;
   // The count is compared only after both window and tool are gone, so the test does not fix
   // which of the two removes the unfinished object.
   eval("Creator2.delete();");
   EXPECT_EQ(scene->getSceneObjectCount(), count);
}

}  // namespace
