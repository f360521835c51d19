// The poly tool through the editor harness: the working polygon kept convex, its
// private history, the "Collision Poly" action, what editing changes on the object
// and puts back, and deletions mid-edit.
#include "ZYP/levelBuilder/levelBuilderHarness.h"

#include "ZYP/levelBuilder/tools/LevelBuilderPolyTool.h"

#include <cstdlib>

using namespace levelBuilderTest;

namespace {

class PolyToolTest : public EditorHarness
{
protected:
   LevelBuilderPolyTool* poly = nullptr;
   /// A 10 x 10 object at the origin: window pixels (360, 260) to (440, 340).
   zypSceneObject* box = nullptr;

   void SetUp() override
   {
      EditorHarness::SetUp();
      if (HasFatalFailure())
         return;
      eval("function LevelBuilderSceneEdit::setHistoryUndoManager(%this, %id) { $history = %id; }"
           "new LevelBuilderPolyTool(Poly); EditTools.addTool(Poly); EditTools.setActiveTool(Poly);");
      poly = dynamic_cast<LevelBuilderPolyTool*>(Sim::findObject("Poly"));
      ASSERT_TRUE(poly && poly->isActive());
      box = object(Point2F(0.0f, 0.0f), Point2F(10.0f, 10.0f));
      box->assignName("Box");
   }

   void click(S32 x, S32 y, U8 clicks = 1)
   {
      window->onMouseDown(at(x, y, 0, clicks));
      window->onMouseUp(at(x, y, 0, clicks));
   }
   U32 sceneUndoCount() { return sceneEdit->getUndoManager().getUndoCount(); }
   U32 historyCount() { return poly->getUndoManager().getUndoCount(); }
   std::string polygonOf(zypSceneObject* o)
   {
      std::string text;
      char buffer[64];
      for (const Point2F& p : o->getPhysics().getLocalPoly())
      {
         std::snprintf(buffer, sizeof(buffer), "%g %g ", p.x, p.y);
         text += buffer;
      }
      return text;
   }
   /// A triangle drawn by three clicks in the box.
   void drawTriangle()
   {
      poly->editObject(box);
      click(370, 270);
      click(430, 270);
      click(430, 330);
      ASSERT_EQ(poly->getVertexCount(), 3u);
   }
};

TEST_F(PolyToolTest, HistoryManagerIsRegisteredAndHandedToTheScripts)
{
   UndoManager& history = poly->getUndoManager();
   EXPECT_TRUE(history.isProperlyAdded());
   EXPECT_EQ(eval("return $history;"), history.getIdString());
   EXPECT_EQ(history.getFlags() & 0xC0u, 0xC0u);
   EXPECT_EQ(eval("return Poly.getToolName();"), "Collision Polygon Tool");
   // Scene-edit undo goes to the tool's history while the tool is active.
   EXPECT_TRUE(poly->hasUndoManager());
}

TEST_F(PolyToolTest, PolyPrimitiveAndScriptText)
{
   eval("Poly.setPolyPrimitive(4);");
   EXPECT_EQ(eval("return Poly.getScript();"), "-1.000 -1.000 1.000 -1.000 1.000 1.000 -1.000 1.000 ");
   struct Case
   {
      const char* n;
      const char* message;
   };
   const Case refused[] = {
      {"65", "Cannot generate a 65 edged collision polygon.  Maximum is 64!"},
      {"-1", "Cannot generate a -1 edged collision polygon.  Maximum is 64!"},
      {"2", "Cannot generate a 2 edged collision polygon.  Minimum is 3!"},
   };
   for (const Case& c : refused)
   {
      guiTest::lines().clear();
      eval(std::string("Poly.setPolyPrimitive(") + c.n + ");");
      EXPECT_TRUE(guiTest::printed(std::string("LevelBuilderPolyTool::setPolyPrimitive() - ") + c.message)) << c.n;
      EXPECT_EQ(eval("return Poly.getVertexCount();"), "4") << c.n;
   }

   eval("Poly.setPolyPrimitive(3);");
   const std::string text = eval("return Poly.getScript();");
   // Three "%0.3f %0.3f " groups: six numbers of three decimals, a trailing blank.
   EXPECT_EQ(text, "-1.000 -0.000 0.500 -0.866 0.500 0.866 ");
   eval("Poly.setPolyPrimitive(64);");
   EXPECT_EQ(eval("return Poly.getVertexCount();"), "64");
   // No step in the history for a primitive.
   EXPECT_EQ(historyCount(), 0u);
}

TEST_F(PolyToolTest, ConvexityTreatsAZeroProductAsNotPositive)
{
   struct Case
   {
      const char* points;
      const char* convex;
   };
   const Case cases[] = {
      {"", "1"},
      {"-1 -1 1 -1 1 1 -1 1", "1"},
      {"-1 1 1 1 1 -1 -1 -1", "1"},             // the other winding
      {"-1 -1 1 -1 0 0 1 1 -1 1", "0"},         // a reflex corner
      {"0 0 1 0 2 0", "1"},                     // every product zero
      {"0 0 1 0 2 0 2 1", "0"},                 // first zero, a later one positive
      {"0 0 1 0 2 0 2 -1", "1"},                // first zero, the rest negative
      {"0 0 1 0 2 0 2", "1"},                   // the lone last word is no vertex
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval(std::string("return Poly.checkConvexPoly(\"") + c.points + "\");"), c.convex) << c.points;
}

TEST_F(PolyToolTest, DefaultSquareStartsEmptyAndClicksBuildAConvexPolygon)
{
   poly->editObject(box);
   EXPECT_EQ(poly->getEditObject(), box);
   EXPECT_EQ(poly->getVertexCount(), 0u);

   // The first two clicks are appended without a test.
   click(370, 270);
   click(430, 270);
   ASSERT_EQ(poly->getVertexCount(), 2u);
   EXPECT_FLOAT_EQ(poly->getVertices()[0].x, -0.75f);
   EXPECT_FLOAT_EQ(poly->getVertices()[1].y, -0.75f);
   click(430, 330);
   ASSERT_EQ(poly->getVertexCount(), 3u);
   // A point inside the triangle fits nowhere; one outside the box does nothing either.
   click(420, 290);
   click(300, 300);
   EXPECT_EQ(poly->getVertexCount(), 3u);
   EXPECT_EQ(historyCount(), 3u);
   EXPECT_STREQ(poly->getUndoManager().getNextUndoName(), "Add Vertex");

   // The fourth vertex closes the square where the polygon stays convex.
   click(370, 330);
   ASSERT_EQ(poly->getVertexCount(), 4u);
   EXPECT_TRUE(LevelBuilderPolyTool::checkConvexPoly(poly->getVertices().address(), 4));

   // Scene-edit undo reaches the tool's history: the last vertex goes.
   sceneEdit->undo();
   EXPECT_EQ(poly->getVertexCount(), 3u);
   sceneEdit->redo();
   EXPECT_EQ(poly->getVertexCount(), 4u);
   sceneEdit->undo();

   const std::string before = polygonOf(box);
   poly->finishEdit();
   EXPECT_EQ(poly->getEditObject(), nullptr);
   EXPECT_EQ(box->getPhysics().getLocalPoly().size(), 3u);
   EXPECT_EQ(historyCount(), 0u);
   ASSERT_EQ(sceneUndoCount(), 1u);
   EXPECT_STREQ(sceneEdit->getUndoManager().getNextUndoName(), "Collision Poly");
   const std::string after = polygonOf(box);

   // The tool still answers scene-edit undo; the scene edit's own manager undoes the edit.
   sceneEdit->undo();
   EXPECT_EQ(sceneUndoCount(), 1u);
   sceneEdit->getUndoManager().undo();
   EXPECT_EQ(polygonOf(box), before);
   sceneEdit->getUndoManager().redo();
   EXPECT_EQ(polygonOf(box), after);
}

TEST_F(PolyToolTest, DraggingMovesAVertexOnlyWhileConvex)
{
   drawTriangle();
   click(370, 330);
   ASSERT_EQ(poly->getVertexCount(), 4u);
   const Point2F first = poly->getVertices()[0];

   // Press and release on a vertex without moving: no step.
   click(370, 270);
   EXPECT_EQ(historyCount(), 4u);

   // Within twice the nut size of the vertex, then dragged to (-0.5, -0.5).
   window->onMouseDown(at(376, 276));
   window->onMouseDragged(at(380, 280));
   window->onMouseUp(at(380, 280));
   ASSERT_EQ(historyCount(), 5u);
   EXPECT_STREQ(poly->getUndoManager().getNextUndoName(), "Move Vertex");
   EXPECT_FLOAT_EQ(poly->getVertices()[0].x, -0.5f);

   // Into the triangle of the other three the square turns concave: the vertex stays.
   window->onMouseDown(at(380, 280));
   window->onMouseDragged(at(420, 320));
   EXPECT_FLOAT_EQ(poly->getVertices()[0].x, -0.5f);
   // Dragging outside the box does nothing.
   window->onMouseDragged(at(300, 280));
   window->onMouseUp(at(300, 280));
   EXPECT_FLOAT_EQ(poly->getVertices()[0].x, -0.5f);
   EXPECT_EQ(historyCount(), 5u);

   poly->getUndoManager().undo();
   EXPECT_FLOAT_EQ(poly->getVertices()[0].x, first.x);
   poly->getUndoManager().redo();
   EXPECT_FLOAT_EQ(poly->getVertices()[0].x, -0.5f);
}

TEST_F(PolyToolTest, RightClickRemovesAVertexWithAStep)
{
   drawTriangle();
   const Point2F second = poly->getVertices()[1];
   window->onRightMouseDown(at(430, 270));
   EXPECT_EQ(poly->getVertexCount(), 2u);
   EXPECT_STREQ(poly->getUndoManager().getNextUndoName(), "Remove Vertex");
   window->onRightMouseUp(at(430, 270));
   // A miss removes nothing.
   window->onRightMouseDown(at(400, 300));
   EXPECT_EQ(poly->getVertexCount(), 2u);
   poly->getUndoManager().undo();
   ASSERT_EQ(poly->getVertexCount(), 3u);
   EXPECT_EQ(poly->getVertices()[1], second);
   // Fewer than 3 vertices are not written at the end.
   window->onRightMouseDown(at(430, 270));
   window->onRightMouseDown(at(370, 270));
   poly->finishEdit();
   EXPECT_EQ(box->getPhysics().getLocalPoly().size(), 4u);
   EXPECT_EQ(sceneUndoCount(), 0u);
}

TEST_F(PolyToolTest, CancelAndUnchangedFinishRecordNothing)
{
   drawTriangle();
   const std::string before = polygonOf(box);
   poly->cancelEdit();
   EXPECT_EQ(polygonOf(box), before);
   EXPECT_EQ(sceneUndoCount(), 0u);
   EXPECT_EQ(poly->getVertexCount(), 0u);
   EXPECT_EQ(historyCount(), 0u);

   poly->editObject(box);
   poly->finishEdit();
   EXPECT_EQ(polygonOf(box), before);
   EXPECT_EQ(sceneUndoCount(), 0u);
}

TEST_F(PolyToolTest, TriangleIsEditedAndTheObjectComesBack)
{
   eval("Box.setCollisionPolyCustom(3, \"-1 -1\", \"1 -1\", \"0 1\");"
        "Box.setCollisionPolyScale(0.5, 0.25); Box.setRotation(30); Box.setFlip(true, false);");
   const RectF cameraBefore = window->getCurrentCamera().area;
   eval("Poly.editObject(Box);");
   EXPECT_EQ(poly->getVertexCount(), 3u);
   EXPECT_FLOAT_EQ(box->getRotation(), 0.0f);
   EXPECT_FALSE(box->getFlipX());
   EXPECT_EQ(box->getPhysics().getCollisionPolyScale(), Point2F(1.0f, 1.0f));
   // The camera heads for the object's area grown by 1 (fitted to the window's aspect).
   EXPECT_TRUE(window->getIsCameraMoving());
   EXPECT_FLOAT_EQ(window->getTargetCamera().zoom, 1.0f);
   EXPECT_FLOAT_EQ(window->getTargetCamera().area.extent.y, 12.0f);

   // A vertex of the triangle moves by a drag: (0, 1) is at pixel (400, 340).
   window->onMouseDown(at(400, 339));
   window->onMouseDragged(at(404, 336));
   window->onMouseUp(at(404, 336));
   eval("Poly.finishEdit();");
   EXPECT_FLOAT_EQ(box->getRotation(), 30.0f);
   EXPECT_TRUE(box->getFlipX());
   EXPECT_EQ(box->getPhysics().getCollisionPolyScale(), Point2F(0.5f, 0.25f));
   EXPECT_NEAR(window->getTargetCamera().area.extent.x, cameraBefore.extent.x, 0.001f);
   EXPECT_NEAR(window->getTargetCamera().area.point.y, cameraBefore.point.y, 0.001f);
   ASSERT_EQ(sceneUndoCount(), 1u);
   EXPECT_FLOAT_EQ(box->getPhysics().getLocalPoly()[2].x, 0.1f);
}

TEST_F(PolyToolTest, EditingAnotherObjectFinishesTheFirst)
{
   zypSceneObject* other = object(Point2F(20.0f, 0.0f), Point2F(4.0f, 4.0f));
   box->setRotation(45.0f);
   drawTriangle();
   poly->editObject(other);
   EXPECT_EQ(poly->getEditObject(), other);
   EXPECT_FLOAT_EQ(box->getRotation(), 45.0f);
   EXPECT_EQ(box->getPhysics().getLocalPoly().size(), 3u);
   EXPECT_EQ(sceneUndoCount(), 1u);
   EXPECT_EQ(poly->getVertexCount(), 0u);

   // Tile maps are refused; a message for what is no scene object.
   eval("Poly.editObject(EditTools);");
   EXPECT_TRUE(guiTest::printed("Invalid object past to LevelBuilderPolyTool::editObject"));
   EXPECT_EQ(poly->getEditObject(), other);
}

TEST_F(PolyToolTest, AcquiringAndDoubleClickingEditObjects)
{
   sceneEdit->acquireObject(box);
   EXPECT_EQ(poly->getEditObject(), box);
   sceneEdit->clearAcquisition(box);
   EXPECT_EQ(poly->getEditObject(), nullptr);

   // A single click picks nothing; a double click on the box acquires and edits it.
   click(400, 300);
   EXPECT_EQ(poly->getEditObject(), nullptr);
   click(400, 300, 2);
   EXPECT_EQ(poly->getEditObject(), box);
   // A double click outside the edited object finishes the edit.
   click(100, 100, 2);
   EXPECT_EQ(poly->getEditObject(), nullptr);
}

TEST_F(PolyToolTest, AsTheWindowsOverrideItFollowsTheAcquiredObjects)
{
   eval("EditTools.setActiveTool(Recorder); new LevelBuilderPolyTool(Poly2); EditTools.addTool(Poly2);");
   LevelBuilderPolyTool* poly2 = dynamic_cast<LevelBuilderPolyTool*>(Sim::findObject("Poly2"));
   ASSERT_TRUE(poly2 && window->setToolOverride(poly2));
   zypSceneObject* other = object(Point2F(20.0f, 0.0f), Point2F(4.0f, 4.0f));
   sceneEdit->acquireObject(box);
   EXPECT_EQ(poly2->getEditObject(), box);
   sceneEdit->acquireObject(other);
   EXPECT_EQ(poly2->getEditObject(), other);
   // Relinquishing the edited object moves on to the next acquired one.
   sceneEdit->clearAcquisition(other);
   EXPECT_EQ(poly2->getEditObject(), box);
   // With none left the view heads back to the design camera (100 x 75 at the origin).
   eval("EditScene.cameraPosition = \"10 0\";");
   sceneEdit->clearAcquisition(box);
   EXPECT_EQ(poly2->getEditObject(), nullptr);
   EXPECT_NEAR(window->getTargetCamera().area.point.x, -40.0f, 0.001f);
   EXPECT_NEAR(window->getTargetCamera().area.extent.y, 75.0f, 0.001f);
   window->clearToolOverride();
   EXPECT_FALSE(poly2->isActive());
}

TEST_F(PolyToolTest, DeletingTheObjectMidGestureEndsTheEdit)
{
   drawTriangle();
   window->onMouseDown(at(370, 270));
   box->deleteObject();
   EXPECT_EQ(poly->getEditObject(), nullptr);
   EXPECT_EQ(poly->getVertexCount(), 0u);
   window->onMouseDragged(at(380, 280));
   window->onMouseUp(at(380, 280));
   poly->finishEdit();
   EXPECT_EQ(sceneUndoCount(), 0u);
}

TEST_F(PolyToolTest, DeletingTheRecordedObjectTakesTheActionOff)
{
   drawTriangle();
   poly->finishEdit();
   ASSERT_EQ(sceneUndoCount(), 1u);
   box->deleteObject();
   EXPECT_EQ(sceneUndoCount(), 0u);
}

TEST_F(PolyToolTest, DeletingTheWindowOrTheToolPutsTheObjectBack)
{
   box->setRotation(20.0f);
   drawTriangle();
   window->onMouseDown(at(370, 270));
   window->deleteObject();
   window = nullptr;
   EXPECT_FALSE(poly->isActive());
   EXPECT_FLOAT_EQ(box->getRotation(), 20.0f);
   EXPECT_EQ(box->getPhysics().getLocalPoly().size(), 3u);
   EXPECT_EQ(sceneUndoCount(), 1u);

   // A second editor window: the tool is deleted mid-edit.
   eval("new LevelBuilderSceneWindow(EditWindow2) { extent = \"800 600\"; };"
        "EditWindow2.setSceneGraph(EditScene); EditWindow2.setSceneEdit(EditTools);"
        "EditTools.setActiveTool(Recorder); EditTools.setActiveTool(Poly);");
   ASSERT_TRUE(poly->isActive());
   poly->editObject(box);
   EXPECT_FLOAT_EQ(box->getRotation(), 0.0f);
   poly->deleteObject();
   EXPECT_FLOAT_EQ(box->getRotation(), 20.0f);
}

}  // namespace
