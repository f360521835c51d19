// The selection tool through the editor harness: click and box selection, overlap
// cycling, moves, nudges, scales and rotations with their undo actions, the hints,
// the widget strip, and objects, tools and windows deleted mid-gesture.
#include "ZYP/levelBuilder/levelBuilderHarness.h"

#include "ZYP/levelBuilder/tools/LevelBuilderSelectionTool.h"
#include "ZYP/levelBuilder/undo/UndoMoveAction.h"
#include "ZYP/levelBuilder/undo/UndoScaleAction.h"
#include "platform/platformInput.h"
#include "util/UndoManager.h"

#include <cmath>
#include <string>

using namespace levelBuilderTest;

namespace {

// Sends synthetic mouse and key events to an editor window and checks what the selection tool
// makes of them: which objects are acquired, where they end up, and what the scene edit's undo
// manager holds. The fixture builds on the editor harness, adds one tool by script and makes it
// active, so window events reach the tool through the editor. The helpers turn world points into
// canvas pixels and wrap whole clicks, drags and key strokes. Tests that look at a state in
// mid-gesture send the single events themselves, and some call the tool directly to see its return
// value.
constexpr U8 Shift = 1;
constexpr U8 Ctrl = 4;
constexpr U8 Alt = 16;

class SelectionToolTest : public EditorHarness
{
protected:
   LevelBuilderSelectionTool* selector = nullptr;

   // The base SetUp must run first, since the script below uses the editor objects it makes. A
   // fatal assertion only returns from the function it stands in, so the failure has to be asked
   // for here before going on.
   void SetUp() override
   {
      EditorHarness::SetUp();
      if (HasFatalFailure())
         return;
      eval("new LevelBuilderSelectionTool(Selector); EditTools.addTool(Selector); EditTools.setActiveTool(Selector);");
      // The tool is looked up by its script name. The cast gives null when the script failed to
      // create it, and the assertion then stops the test before any use of the pointer.
      selector = dynamic_cast<LevelBuilderSelectionTool*>(Sim::findObject("Selector"));
      ASSERT_TRUE(selector);
   }

   UndoManager& history() { return sceneEdit->getUndoManager(); }

   /// Canvas pixel of a world point (8 pixels per unit, the origin at 400, 300).
   static Point2I px(F32 x, F32 y) { return Point2I(S32(400 + x * 8), S32(300 + y * 8)); }

   // Press and release fall on the same pixel with no drag event between them. A double click is a
   // press with a click count of 2, which the caller sends after a plain click.
   void click(Point2I p, U8 modifier = 0, U8 clicks = 1)
   {
      window->onMouseDown(at(p.x, p.y, modifier, clicks));
      window->onMouseUp(at(p.x, p.y, modifier, clicks));
   }
   // The whole distance arrives in one drag event, so px(0, 0) to px(10, 0) is a single step of 80
   // pixels, or 10 units.
   void drag(Point2I from, Point2I to, U8 modifier = 0)
   {
      window->onMouseDown(at(from.x, from.y, modifier));
      window->onMouseDragged(at(to.x, to.y, modifier));
      window->onMouseUp(at(to.x, to.y, modifier));
   }
   // The release matters as much as the press: a nudge stays open until its key goes up and is
   // recorded only then.
   void key(U8 code, U8 modifier = 0)
   {
      window->onKeyDown(keyEvent(code, modifier));
      window->onKeyUp(keyEvent(code, modifier));
   }
   // Joins the ids with spaces in the order of the acquired set. Comparing the result with one
   // object's id therefore also proves that nothing else is acquired; an empty set gives an empty
   // string.
   std::string acquiredIds()
   {
      std::string ids;
      for (U32 i = 0; i < sceneEdit->getAcquiredObjectCount(); i++)
         ids += std::string(ids.empty() ? "" : " ") + sceneEdit->getAcquiredObjects().at(i)->getIdString();
      return ids;
   }
   static void expectPoint(const Point2F& actual, F32 x, F32 y)
   {
      EXPECT_NEAR(actual.x, x, 1e-3f);
      EXPECT_NEAR(actual.y, y, 1e-3f);
   }
};

TEST_F(SelectionToolTest, ClickSelectsAndClearsWithOptionalUndo)
{
   EXPECT_EQ(eval("return Selector.getToolName();"), "Selection Tool");
   zypSceneObject* a = object(Point2F(0.0f, 0.0f));
   zypSceneObject* b = object(Point2F(20.0f, 0.0f));
   click(px(0, 0));
   EXPECT_EQ(acquiredIds(), a->getIdString());
   // Shift-click adds; a click on empty space clears; nothing recorded by default.
   click(px(20, 0), Shift);
   EXPECT_EQ(sceneEdit->getAcquiredObjectCount(), 2u);
   click(px(-30, -30));
   EXPECT_EQ(sceneEdit->getAcquiredObjectCount(), 0u);
   EXPECT_EQ(history().getUndoCount(), 0u);

   eval("Selector.setUndoSelections(true);");
   EXPECT_EQ(eval("return Selector.getUndoSelections();"), "1");
   click(px(20, 0));
   // The first click acquires b and the second clears it, which makes two entries. The first undo
   // takes back the clearing, so b is acquired again, and the second takes back the selection.
   click(px(-30, -30));
   ASSERT_EQ(history().getUndoCount(), 2u);
   EXPECT_STREQ(history().getUndoName(0), "Select Objects");
   sceneEdit->undo();
   EXPECT_EQ(acquiredIds(), b->getIdString());
   sceneEdit->undo();
   EXPECT_EQ(sceneEdit->getAcquiredObjectCount(), 0u);
   sceneEdit->redo();
   EXPECT_EQ(acquiredIds(), b->getIdString());
   // A click that changes nothing records nothing.
   click(px(-30, -30));
   // After the redo above one entry is left to undo. The click before this one clears b and adds
   // the second, and this one finds nothing acquired, so the count stays at 2.
   click(px(-30, -30));
   EXPECT_EQ(history().getUndoCount(), 2u);
}

TEST_F(SelectionToolTest, OverlapCyclingCtrlClickAndDoubleClick)
{
   // The boxes span x from -2 to 2 and from -1 to 3, so a click at 0.5 hits both.
   zypSceneObject* a = object(Point2F(0.0f, 0.0f), Point2F(4.0f, 4.0f));
   zypSceneObject* b = object(Point2F(1.0f, 0.0f), Point2F(4.0f, 4.0f));
   click(px(0.5f, 0));
   ASSERT_EQ(sceneEdit->getAcquiredObjectCount(), 1u);
   const std::string first = acquiredIds();
   click(px(0.5f, 0));
   const std::string second = acquiredIds();
   EXPECT_NE(second, first);
   // The test does not fix which object comes first, only that the second click picks the other
   // one and the third returns to the start.
   EXPECT_TRUE(second == a->getIdString() || second == b->getIdString());
   click(px(0.5f, 0));
   EXPECT_EQ(acquiredIds(), first);
   EXPECT_EQ(history().getUndoCount(), 0u);  // clicks on acquired objects record no move

   // Ctrl-click relinquishes the first object under the mouse.
   zypSceneObject* c = object(Point2F(20.0f, 0.0f), Point2F(4.0f, 4.0f));
   click(px(20, 0));
   click(px(20, 0), Ctrl);
   EXPECT_FALSE(sceneEdit->isAcquired(c));

   // A double click on a single acquired object is reported.
   eval("function LevelBuilderSceneEdit::onObjectDoubleClicked(%this, %obj) { $doubled = %obj; }");
   click(px(20, 0));
   // The plain click before has left c as the only acquired object, which the report needs.
   click(px(20, 0), 0, 2);
   EXPECT_EQ(eval("return $doubled;"), c->getIdString());
}

TEST_F(SelectionToolTest, DragMovesSnappedAndUndoes)
{
   zypSceneObject* a = object(Point2F(0.0f, 0.0f), Point2F(4.0f, 4.0f));
   // Acquires the object first, so that the drag below starts on an acquired object and moves it.
   click(px(0, 0));
   // Centre 0 + 7.2: the left edge 5.2 snaps onto the grid line 5 (centre 7).
   drag(px(0, 0), px(7.25f, 0));
   expectPoint(a->getPosition(), 7.0f, 0.0f);
   ASSERT_EQ(history().getUndoCount(), 1u);
   EXPECT_STREQ(history().getUndoName(0), "Move Objects");
   sceneEdit->undo();
   expectPoint(a->getPosition(), 0.0f, 0.0f);
   sceneEdit->redo();
   expectPoint(a->getPosition(), 7.0f, 0.0f);

   // Two objects move together.
   zypSceneObject* b = object(Point2F(7.0f, 10.0f), Point2F(4.0f, 4.0f));
   // Shift keeps a, now at (7, 0), and adds b.
   click(px(7, 10), Shift);
   ASSERT_EQ(sceneEdit->getAcquiredObjectCount(), 2u);
   drag(px(7, 0), px(7, -10));
   expectPoint(a->getPosition(), 7.0f, -10.0f);
   expectPoint(b->getPosition(), 7.0f, 0.0f);
   // Both objects moved in one drag share one action, so a single undo brings both back.
   sceneEdit->undo();
   expectPoint(a->getPosition(), 7.0f, 0.0f);
   expectPoint(b->getPosition(), 7.0f, 10.0f);
}

TEST_F(SelectionToolTest, MountedObjectCannotMoveAlone)
{
   zypSceneObject* parent = object(Point2F(0.0f, 0.0f), Point2F(4.0f, 4.0f));
   zypSceneObject* child = object(Point2F(20.0f, 0.0f));
   eval(std::string(child->getIdString()) + ".mount(" + parent->getIdString() + ");");
   ASSERT_TRUE(child->getIsMounted());
   sceneEdit->acquireObject(child);
   // Read after the mount, so that the press is aimed at the place the child has then, not at the
   // one it was created with.
   const Point2F before = child->getPosition();
   // This local hides the harness's at() for the rest of the test, hence the calls through this.
   const Point2I at = window->worldToCanvasPixel(before);
   window->onMouseDown(this->at(at.x, at.y));
   window->onMouseDragged(this->at(at.x + 80, at.y));
   // The message shows only while the refused drag is held; the release takes it down and leaves
   // no undo entry.
   EXPECT_TRUE(selector->isBlockedMoveMessage());
   expectPoint(child->getPosition(), before.x, before.y);
   window->onMouseUp(this->at(at.x + 80, at.y));
   EXPECT_FALSE(selector->isBlockedMoveMessage());
   EXPECT_EQ(history().getUndoCount(), 0u);

   // With its parent acquired too, both move.
   sceneEdit->acquireObject(parent);
   drag(px(0, 0), px(10, 0));
   expectPoint(parent->getPosition(), 10.0f, 0.0f);
}

TEST_F(SelectionToolTest, ScalingByNutsKeepsAspectWhenRotated)
{
   // Without the grid the edge follows the mouse exactly, so the sizes below can be worked out
   // from the pixels.
   eval("EditTools.setSnapToGrid(false);");
   zypSceneObject* a = object(Point2F(0.0f, 0.0f), Point2F(4.0f, 4.0f));
   sceneEdit->acquireObject(a);
   // The right-middle nut of a 4 x 4 box at the origin is at world (2, 0).
   drag(px(2, 0), px(4, 0));
   // The left edge stays at -2 while the right one goes from 2 to 4: the width is 6 and the centre
   // (-2 + 4) / 2 = 1. Scaling moves the position too, and the undo must restore both.
   expectPoint(a->getSize(), 6.0f, 4.0f);
   expectPoint(a->getPosition(), 1.0f, 0.0f);
   ASSERT_EQ(history().getUndoCount(), 1u);
   EXPECT_STREQ(history().getUndoName(0), "Scale Objects");
   sceneEdit->undo();
   expectPoint(a->getSize(), 4.0f, 4.0f);
   expectPoint(a->getPosition(), 0.0f, 0.0f);

   // Rotated by 45 degrees the set keeps its aspect without Shift, and says so.
   a->setRotation(45.0f);
   a->updateSpatialConfig(true);
   // The object was turned directly and not through the tool, so the set is brought up to date
   // before its bounds are read for the nut.
   sceneEdit->updateAcquiredObjectSet();
   const RectF bounds = sceneEdit->getAcquiredObjects().getBounds();
   const F32 right = bounds.point.x + bounds.extent.x;
   const F32 midY = bounds.point.y + bounds.extent.y / 2.0f;
   const Point2I nut = window->worldToCanvasPixel(Point2F(right, midY));
   window->onMouseDown(at(nut.x, nut.y));
   window->onMouseDragged(at(nut.x + 16, nut.y));
   EXPECT_TRUE(selector->isForcedAspectMessage());
   window->onMouseUp(at(nut.x + 16, nut.y));
   EXPECT_NEAR(a->getSize().x, a->getSize().y, 1e-3f);
   // A 4 x 4 square turned by 45 degrees is about 5.66 wide. Two more units make about 7.66, which
   // takes each side to roughly 5.4, so 4.5 leaves room for pixel rounding.
   EXPECT_GT(a->getSize().x, 4.5f);

   // Dragging the left nut past the right edge flips.
   a->setRotation(0.0f);
   a->setSize(Point2F(4.0f, 4.0f));
   a->setPosition(Point2F(0.0f, 0.0f));
   a->updateSpatialConfig(true);
   // The right edge stays at 2 and the left one goes from -2 to 6. The box now spans 2 to 6, so it
   // is 4 wide again but mirrored, and the flip has to be part of the undo.
   drag(px(-2, 0), px(6, 0));
   EXPECT_TRUE(a->getFlipX());
   expectPoint(a->getSize(), 4.0f, 4.0f);
   sceneEdit->undo();
   EXPECT_FALSE(a->getFlipX());
}

TEST_F(SelectionToolTest, AltRotationInPlainDegrees)
{
   eval("EditTools.setSnapToGrid(false); EditTools.setRotationSnap(false);");
   zypSceneObject* a = object(Point2F(0.0f, 0.0f), Point2F(4.0f, 4.0f));
   sceneEdit->acquireObject(a);
   // From the top-right corner nut (2, -2) a quarter turn about the centre to (2, 2).
   window->onMouseDown(at(px(2, -2).x, px(2, -2).y, Alt));
   // The mode is settled by the press with Alt, before any drag event.
   EXPECT_EQ(selector->getMode(), LevelBuilderSelectionTool::ModeRotate);
   window->onMouseDragged(at(px(2, 2).x, px(2, 2).y, Alt));
   window->onMouseUp(at(px(2, 2).x, px(2, 2).y, Alt));
   // Brings the angle into one turn and then takes the shorter way round, so either sign of a
   // quarter turn passes: -90 becomes 270, and the smaller of 270 and 90 is 90.
   const F32 turned = std::fmod(a->getRotation() + 360.0f, 360.0f);
   EXPECT_NEAR(std::fmin(turned, 360.0f - turned), 90.0f, 1e-2f);
   ASSERT_EQ(history().getUndoCount(), 1u);
   EXPECT_STREQ(history().getUndoName(0), "Rotate Objects");
   sceneEdit->undo();
   EXPECT_NEAR(a->getRotation(), 0.0f, 1e-3f);
}

TEST_F(SelectionToolTest, ArrowNudgesAndDelete)
{
   zypSceneObject* a = object(Point2F(3.0f, 3.0f));
   sceneEdit->acquireObject(a);
   key(KeyLeft);
   expectPoint(a->getPosition(), 2.0f, 3.0f);
   // Shift makes the step 10 units instead of 1. World y grows downwards on the canvas, so Down
   // takes y from 3 to 13.
   key(KeyDown, Shift);
   expectPoint(a->getPosition(), 2.0f, 13.0f);
   ASSERT_EQ(history().getUndoCount(), 2u);
   EXPECT_STREQ(history().getUndoName(0), "Nudge Objects");
   sceneEdit->undo();
   sceneEdit->undo();
   expectPoint(a->getPosition(), 3.0f, 3.0f);

   // A second arrow before the first one's release closes the first nudge.
   window->onKeyDown(keyEvent(KeyRight));
   // A repeat moves the object again inside the same open nudge: x goes from 3 to 4 on the press
   // and to 5 here, and one undo takes back both steps.
   window->onKeyRepeat(keyEvent(KeyRight));
   window->onKeyDown(keyEvent(KeyUp));
   window->onKeyUp(keyEvent(KeyUp));
   window->onKeyUp(keyEvent(KeyRight));  // nothing open: records nothing
   expectPoint(a->getPosition(), 5.0f, 2.0f);
   // The two nudges undone earlier no longer count. These are the closed Right nudge and the Up
   // nudge.
   EXPECT_EQ(history().getUndoCount(), 2u);
   sceneEdit->undo();
   expectPoint(a->getPosition(), 5.0f, 3.0f);
   sceneEdit->undo();
   expectPoint(a->getPosition(), 3.0f, 3.0f);
   EXPECT_FALSE(selector->hasPendingAction());

   // Keys are ignored during a press; Delete removes the acquisition.
   window->onMouseDown(at(px(3, 3).x, px(3, 3).y));
   // Called on the tool itself because the return value is under test: false means the key was not
   // used, as for a press in progress or a key without a meaning here, and true that it was.
   EXPECT_FALSE(selector->onKeyDown(window, keyEvent(KeyLeft)));
   window->onMouseUp(at(px(3, 3).x, px(3, 3).y));
   EXPECT_FALSE(selector->onKeyDown(window, keyEvent(KeyA)));
   EXPECT_TRUE(selector->onKeyDown(window, keyEvent(KeyDelete)));
   EXPECT_TRUE(sceneEdit->isRecycled(a));
}

TEST_F(SelectionToolTest, BoxSelectAndFullContain)
{
   zypSceneObject* inside = object(Point2F(0.0f, 0.0f));
   zypSceneObject* across = object(Point2F(6.0f, 0.0f));
   // Lies far outside every box drawn here, so a count of 2 also shows that it was left out.
   object(Point2F(30.0f, 0.0f));
   drag(px(-4, -4), px(6, 4));
   EXPECT_EQ(sceneEdit->getAcquiredObjectCount(), 2u);
   eval("Selector.setFullContainSelect(true);");
   EXPECT_EQ(eval("return Selector.getFullContainSelect();"), "1");
   // The box ends at x = 6, the centre of the second object, so that object is touched but not
   // contained. The new box replaces the earlier acquisition, which drops it.
   drag(px(-4, -4), px(6, 4));
   EXPECT_EQ(acquiredIds(), inside->getIdString());
   // Ctrl toggles the boxed objects off; Shift keeps what is acquired.
   eval("Selector.setFullContainSelect(false);");
   drag(px(-4, -4), px(8, 4), Shift);
   EXPECT_TRUE(sceneEdit->isAcquired(inside) && sceneEdit->isAcquired(across));
   // This box ends at x = 3 and reaches only the first object, so the second one keeps its
   // acquisition.
   drag(px(-4, -4), px(3, 4), Ctrl);
   EXPECT_FALSE(sceneEdit->isAcquired(inside));
   EXPECT_TRUE(sceneEdit->isAcquired(across));
}

TEST_F(SelectionToolTest, WidgetRulesAndCallback)
{
   // Each widget covers one display rule for the plain scene object below. The class lists name
   // the same class in different case, which must make no difference to the match.
   eval("new SelectionToolWidget(OnlyMounted) { callback = \"widgetHit\"; showClasses = false; };"
        "OnlyMounted.setDisplayRule(\"mounted\");"
        "new SelectionToolWidget(Plain) { callback = \"widgetHit\"; showClasses = false; tooltip = \"Tip\"; };"
        "new SelectionToolWidget(Listed) { showClasses = true; }; Listed.addClass(zypSceneObject);"
        "new SelectionToolWidget(Excluded) { showClasses = false; }; Excluded.addClass(ZYPSCENEOBJECT);"
        "Selector.addWidget(OnlyMounted); Selector.addWidget(Plain); Selector.addWidget(Listed);"
        "Selector.addWidget(Excluded);"
        "function LevelBuilderSceneEdit::widgetHit(%this, %obj) { $hit = %obj; }");
   EXPECT_EQ(SelectionToolWidget::ruleBit("PATHED"), 8u);
   // An unknown rule name gives no bit at all.
   EXPECT_EQ(SelectionToolWidget::ruleBit("Sideways"), 0u);
   zypSceneObject* a = object(Point2F(0.0f, 0.0f), Point2F(4.0f, 4.0f));
   click(px(0, 0));
   window->onMouseMove(at(px(0, 0).x, px(0, 0).y));
   ASSERT_EQ(selector->getWidgetObject(), a);
   // "Mounted" hides on an unmounted object; showClasses false hides the listed classes.
   ASSERT_EQ(selector->getVisibleWidgetCount(), 2u);
   // Plain and Listed are left, and they keep the order in which they were added.
   EXPECT_EQ(eval("return " + std::string(selector->getVisibleWidget(0)->getIdString()) + ".getName();"), "Plain");

   // A press and release in the first cell calls the widget's callback.
   const RectI cell = selector->getWidgetCell(window, 0);
   // Six pixels in from the corner keeps the click off the border of the cell.
   const Point2I inCell(cell.point.x + 6, cell.point.y + 6);
   window->onMouseMove(at(inCell.x, inCell.y));
   EXPECT_EQ(selector->getVisibleWidgetCount(), 2u);  // the strip stays while the mouse is on it
   click(inCell);
   EXPECT_EQ(eval("return $hit;"), a->getIdString());
   // The press was taken by the strip, so it did not reach the scene and change the acquisition.
   EXPECT_TRUE(sceneEdit->isAcquired(a));

   // Widgets deleted by script drop out.
   eval("Plain.delete(); Selector.refreshWidgets();");
   EXPECT_EQ(selector->getVisibleWidgetCount(), 1u);
   // A name without an object must be tolerated; the call only has to return.
   eval("Selector.addWidget(NoSuchWidget);");
}

TEST_F(SelectionToolTest, DeletionsMidGesture)
{
   zypSceneObject* a = object(Point2F(0.0f, 0.0f), Point2F(4.0f, 4.0f));
   zypSceneObject* b = object(Point2F(10.0f, 0.0f), Point2F(4.0f, 4.0f));
   sceneEdit->acquireObject(a);
   sceneEdit->acquireObject(b);
   // An object deleted mid-drag leaves the pending move; the other is still recorded.
   window->onMouseDown(at(px(0, 0).x, px(0, 0).y));
   window->onMouseDragged(at(px(0, 5).x, px(0, 5).y));
   // Deleted between two drag events, so the next one has to go on with b alone.
   a->deleteObject();
   window->onMouseDragged(at(px(0, 10).x, px(0, 10).y));
   window->onMouseUp(at(px(0, 10).x, px(0, 10).y));
   ASSERT_EQ(history().getUndoCount(), 1u);
   sceneEdit->undo();
   expectPoint(b->getPosition(), 10.0f, 0.0f);

   // Every recorded object deleted mid-nudge: nothing recorded.
   window->onKeyDown(keyEvent(KeyLeft));
   // The earlier move is already undone and b was the only object in this nudge, so the release
   // has nothing to record and the count stays at 0.
   b->deleteObject();
   window->onKeyUp(keyEvent(KeyLeft));
   EXPECT_EQ(history().getUndoCount(), 0u);

   // The tool deleted mid-scale and the window deleted mid-drag.
   zypSceneObject* c = object(Point2F(0.0f, 0.0f), Point2F(4.0f, 4.0f));
   sceneEdit->acquireObject(c);
   // World (2, 0) is the right-middle nut of the 4 x 4 box, so this press opens a scale.
   window->onMouseDown(at(px(2, 0).x, px(2, 0).y));
   EXPECT_TRUE(selector->hasPendingAction());
   selector->deleteObject();
   // The object is gone, so the member is cleared; the next two events reach a window whose active
   // tool no longer exists.
   selector = nullptr;
   window->onMouseDragged(at(px(4, 0).x, px(4, 0).y));
   window->onMouseUp(at(px(4, 0).x, px(4, 0).y));
   eval("new LevelBuilderSelectionTool(Selector2); EditTools.addTool(Selector2); EditTools.setActiveTool(Selector2);");
   window->onMouseDown(at(px(0, 0).x, px(0, 0).y));
   window->deleteObject();
   // Cleared so that nothing uses the deleted window afterwards. The second tool outlives it with
   // a press still open and is then deleted on its own.
   window = nullptr;
   eval("Selector2.delete();");
   EXPECT_EQ(history().getUndoCount(), 0u);
}

}  // namespace
