// The GUI editor: knob geometry, and in a window knob hits, sizing and moving drags,
// the shift axis lock, the rubber band, the editor state globals and the ruler ticks.
#include "../guiWindowFixture.h"

#include "gui/containers/guiScrollCtrl.h"
#include "gui/editor/guiEditCtrl.h"
#include "gui/editor/guiEditorRuler.h"
#include "gui/editor/guiEditorState.h"

using namespace guiTest;

namespace {

TEST(GuiEditCtrlKnobs, HitTestOrderReachAndFlooredCentres)
{
   struct Case
   {
      RectI box;
      Point2I point;
      S32 edge;
   };
   const Case cases[] = {
      {RectI(100, 100, 60, 40), Point2I(103, 103), 5},   // 3 px away on both axes
      {RectI(100, 100, 60, 40), Point2I(104, 103), 0},   // 4 px away
      {RectI(100, 100, 60, 40), Point2I(129, 97), 4},    // centre (100 + 159) >> 1 = 129
      {RectI(100, 100, 60, 40), Point2I(159, 100), 6},
      {RectI(100, 100, 60, 40), Point2I(100, 139), 9},
      {RectI(100, 100, 60, 40), Point2I(129, 142), 8},
      {RectI(100, 100, 60, 40), Point2I(162, 136), 10},
      {RectI(100, 100, 60, 40), Point2I(97, 119), 1},
      {RectI(100, 100, 60, 40), Point2I(156, 119), 2},
      {RectI(100, 100, 60, 40), Point2I(129, 119), 0},
      // Narrow boxes: overlapping knobs, the first in test order wins.
      {RectI(0, 0, 4, 4), Point2I(2, 2), 5},
      {RectI(0, 0, 4, 20), Point2I(3, 0), 5},
      {RectI(0, 0, 4, 20), Point2I(4, 0), 4},
      {RectI(0, 0, 10, 4), Point2I(7, 1), 4},
      // Negative box: (-21 + -2) >> 1 floors to -12 (a division would give -11).
      {RectI(-21, 0, 20, 40), Point2I(-15, 0), 4},
      {RectI(-21, 0, 20, 40), Point2I(-8, 0), 0},
   };
   for (const Case& c : cases)
      EXPECT_EQ(GuiEditCtrl::hitKnob(c.box, c.point), c.edge)
         << c.box.point.x << "," << c.box.point.y << " " << c.point.x << "," << c.point.y;
}

class GuiEditWindowTest : public GuiWindowFixture
{
protected:
   GuiEditCtrl* editor = nullptr;

   void make(const std::string& extra = "")
   {
      eval("new GuiControlProfile(Backdrop) { modal = true; opaque = true; fillColor = \"0 0 0 255\"; };"
           "new GuiControlProfile(Box) { modal = true; opaque = true; fillColor = \"0 0 255 255\"; };"
           "new GuiControlProfile(Over) { modal = true; };"
           "$selects = 0; $adds = \"\";"
           "function Ed::onSelect(%this, %id) { $selects++; }"
           "function Ed::onAddSelected(%this, %id) { $adds = $adds @ %id.getName() @ \" \"; }"
           "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
           "   new GuiControl(Root) { profile = Backdrop; extent = \"800 600\";"
           "      new GuiControl(A) { profile = Box; position = \"100 100\"; extent = \"60 40\"; };"
           "      new GuiControl(B) { profile = Box; position = \"300 100\"; extent = \"40 40\"; };"
           "      new GuiControl(C) { profile = Box; position = \"300 300\"; extent = \"40 40\"; };"
           "   };"
           "   new GuiEditCtrl(Ed) { profile = Over; extent = \"800 600\"; };" +
           extra +
           "};"
           "Canvas.setContent(Screen); Ed.setRoot(Root);");
      editor = dynamic_cast<GuiEditCtrl*>(Sim::findObject("Ed"));
      ASSERT_TRUE(editor);
   }

   static GuiControl* ctrl(const char* name) { return dynamic_cast<GuiControl*>(Sim::findObject(name)); }
   static void send(const InputEvent& event) { gCanvas->processInputEvent(event); }
   static void press(bool make, U8 modifiers = 0)
   {
      InputEvent event = mouseButton(256, make);
      event.modifiers = modifiers;
      send(event);
   }
   static void moveTo(S32 x, S32 y, U8 modifiers = 0)
   {
      MouseMoveEvent move{};
      move.x = x;
      move.y = y;
      move.modifiers = modifiers;
      gCanvas->processMouseMoveEvent(move);
   }
   static void click(S32 x, S32 y, U8 modifiers = 0)
   {
      moveTo(x, y, modifiers);
      press(true, modifiers);
      press(false, modifiers);
   }
};

TEST_F(GuiEditWindowTest, WakingSetsTheGlobalsAndOnlyTheirOwnerClearsThem)
{
   make();
   EXPECT_TRUE(gGuiEditorAwake);
   EXPECT_EQ(gAwakeGuiEditor, static_cast<GuiEditorHooks*>(editor));
   // A second editor wakes later; the first one sleeping leaves it named.
   eval("Screen.add(new GuiEditCtrl(Ed2) { profile = Over; extent = \"10 10\"; });");
   GuiEditCtrl* second = dynamic_cast<GuiEditCtrl*>(Sim::findObject("Ed2"));
   ASSERT_TRUE(second);
   EXPECT_EQ(gAwakeGuiEditor, static_cast<GuiEditorHooks*>(second));
   eval("Screen.remove(Ed);");
   EXPECT_TRUE(gGuiEditorAwake);
   EXPECT_EQ(gAwakeGuiEditor, static_cast<GuiEditorHooks*>(second));
   eval("Ed2.delete();");
   EXPECT_FALSE(gGuiEditorAwake);
   EXPECT_EQ(gAwakeGuiEditor, nullptr);
   eval("Ed.delete();");
}

TEST_F(GuiEditWindowTest, KnobThreePixelsAwayIsHitByJournalAndDragResizes)
{
   make();
   click(130, 120);
   ASSERT_EQ(editor->getSelection().size(), 1u);
   EXPECT_EQ(editor->getSelection()[0], ctrl("A"));
   EXPECT_EQ(eval("return $adds;"), "A ");
   eval("$selects = 0;");

   // 4 px beyond the bottom-right knob (159, 139): a click on the root starts a rubber band.
   const std::string miss = (dir / "miss.jrn").string();
   {
      JournalWriter out(miss);
      out.time(32);
      out.move(163, 143);
      out.write(mouseButton(256, true));
      out.write(mouseButton(256, false));
      out.time(32);
   }
   play(miss);
   EXPECT_TRUE(editor->getSelection().empty());
   EXPECT_EQ(ctrl("A")->getExtent(), Point2I(60, 40));

   click(130, 120);
   eval("$selects = 0;");
   const std::string path = (dir / "knob.jrn").string();
   {
      JournalWriter out(path);
      out.time(32);
      out.move(162, 142);  // 3 px from the knob on both axes
      out.write(mouseButton(256, true));
      out.move(180, 150);
      out.move(200, 170);
      out.write(mouseButton(256, false));
      out.time(32);
   }
   play(path);
   EXPECT_EQ(ctrl("A")->getPosition(), Point2I(100, 100));
   EXPECT_EQ(ctrl("A")->getExtent(), Point2I(100, 70));
   // One "onSelect" per drag step and one for the mouse-up.
   EXPECT_EQ(eval("return $selects;"), "3");
   EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::Selecting);
   EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);

   // The top-left knob below the minimum extent: x moves left by the shortfall.
   moveTo(100, 100);
   press(true);
   moveTo(500, 100);
   press(false);
   EXPECT_EQ(ctrl("A")->getExtent().x, ctrl("A")->getMinExtent().x);
   EXPECT_EQ(ctrl("A")->getPosition().x, 200 - ctrl("A")->getMinExtent().x);
}

TEST_F(GuiEditWindowTest, MovesAndShiftLocksTheAxis)
{
   make();
   click(310, 110);
   click(310, 310, InputModLeftShift);
   ASSERT_EQ(editor->getSelection().size(), 2u);
   // Names keep the spelling the string table met first (another test may have used it).
   EXPECT_STRCASEEQ(eval("return $adds;").c_str(), "B C ");

   moveTo(320, 120);
   press(true);
   moveTo(330, 125);
   EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::MovingSelection);
   EXPECT_EQ(ctrl("B")->getPosition(), Point2I(310, 105));
   EXPECT_EQ(ctrl("C")->getPosition(), Point2I(310, 305));
   // Shift held: 5 down and 40 across from where the move began keeps y.
   moveTo(360, 125, InputModLeftShift);
   EXPECT_EQ(ctrl("B")->getPosition(), Point2I(340, 100));
   EXPECT_EQ(ctrl("C")->getPosition(), Point2I(340, 300));
   press(false);
   EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::Selecting);

   // A shift-click on a selected control deselects it.
   eval("function Ed::onRemoveSelected(%this, %id) { echo(\"removed \" @ %id.getName()); }");
   click(345, 305, InputModLeftShift);
   ASSERT_EQ(editor->getSelection().size(), 1u);
   EXPECT_EQ(editor->getSelection()[0], ctrl("B"));
   EXPECT_TRUE(printed("removed C"));
}

TEST_F(GuiEditWindowTest, RubberBandTakesWholeChildrenOnly)
{
   make();
   eval("$adds = \"\";");
   moveTo(90, 90);
   press(true);
   EXPECT_EQ(editor->getMouseMode(), GuiEditCtrl::DragSelecting);
   moveTo(345, 150);  // A and B whole; C outside
   EXPECT_EQ(editor->getRubberBandRect(), RectI(90, 90, 256, 61));
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(200, 90), ColorI(255, 255, 255, 255));
   press(false);
   // Names keep the spelling the string table met first (another test may have used it).
   EXPECT_STRCASEEQ(eval("return $adds;").c_str(), "A B ");

   // A band cutting B's last column leaves it out.
   eval("$adds = \"\";");
   moveTo(90, 90);
   press(true);
   moveTo(338, 150);
   press(false);
   EXPECT_EQ(eval("return $adds;"), "A ");
}

TEST_F(GuiEditWindowTest, KnobsAndAddSetFrameAreDrawn)
{
   make();
   click(130, 120);
   gCanvas->renderFrame(false, false);
   // The focused editor's single selection: black knob fill, white outline.
   EXPECT_EQ(pixelAt(100, 100), ColorI(0, 0, 0, 255));
   EXPECT_EQ(pixelAt(97, 100), ColorI(255, 255, 255, 255));
   EXPECT_EQ(pixelAt(129, 137), ColorI(0, 0, 0, 255));
}

TEST_F(GuiEditWindowTest, DeleteKeyRemovesTheSelectionAfterDispatch)
{
   make();
   eval("function Ed::onDelete(%this) { echo(\"onDelete \" @ %this.getSelected()); }");
   click(130, 120);
   const std::string id = std::to_string(ctrl("A")->getId());
   send(key(GuiKey::Delete, InputActionMake));
   EXPECT_TRUE(printed("onDelete " + id + " "));
   EXPECT_EQ(Sim::findObject("A"), nullptr);
   EXPECT_TRUE(editor->getSelection().empty());
   EXPECT_NE(Sim::findObject("Root"), nullptr);
}

TEST_F(GuiEditWindowTest, RulerTicksFollowTheScrolledContent)
{
   eval("new GuiControlProfile(Backdrop) { modal = true; opaque = true; fillColor = \"255 0 0 255\"; };"
        "new GuiControlProfile(ScrollProfile) { modal = true; opaque = true; fillColor = \"0 0 255 255\"; };"
        "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
        "   new GuiEditorRuler(HRuler) { position = \"0 0\"; extent = \"300 20\"; refCtrl = \"Area\"; };"
        "   new GuiEditorRuler(VRuler) { position = \"0 30\"; extent = \"20 300\"; };"
        "   new GuiScrollCtrl(Area) { profile = ScrollProfile; position = \"400 300\"; extent = \"200 200\";"
        "      hScrollBar = \"alwaysOff\"; vScrollBar = \"alwaysOff\";"
        "      new GuiControl(Content) { profile = ScrollProfile; extent = \"1000 1000\"; };"
        "   };"
        "};"
        "Canvas.setContent(Screen);");
   auto* scroll = dynamic_cast<GuiScrollCtrl*>(Sim::findObject("Area"));
   ASSERT_TRUE(scroll);
   scroll->scrollTo(16, 0);  // the content sits inside a 1-pixel border
   gCanvas->renderFrame(false, false);
   ASSERT_EQ(scroll->getChildPos().x, -15);
   const ColorI black(0, 0, 0, 255), white(255, 255, 255, 255);
   // Value 20 at column 5: a 6-pixel tick from y 4 to 10.
   EXPECT_EQ(pixelAt(5, 3), white);
   EXPECT_EQ(pixelAt(5, 4), black);
   EXPECT_EQ(pixelAt(5, 9), black);
   EXPECT_EQ(pixelAt(5, 10), white);
   for (S32 x = 0; x < 5; x++)
      EXPECT_EQ(pixelAt(x, 8), white) << x;
   // Value 30 at column 15 (short), value 100 at column 85 (long).
   EXPECT_EQ(pixelAt(15, 5), white);
   EXPECT_EQ(pixelAt(15, 6), black);
   EXPECT_EQ(pixelAt(85, 2), black);
   EXPECT_EQ(pixelAt(85, 9), black);
   EXPECT_EQ(pixelAt(85, 0), white);
   // The vertical ruler without a scroll container starts at row 0 with a long tick.
   EXPECT_EQ(pixelAt(1, 30), black);
   EXPECT_EQ(pixelAt(6, 40), black);
   EXPECT_EQ(pixelAt(5, 40), white);
   EXPECT_EQ(pixelAt(4, 50), black);
}

}  // namespace
