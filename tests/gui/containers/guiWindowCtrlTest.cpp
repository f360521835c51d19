// Windows on a real canvas: a profile without enough cells fails the wake safely
// (and wakes once the profile names a bitmap with enough),
// dragging keeps the window inside its parent, the buttons act on press and release,
// minimised windows take the free slots, the edge cursors, Tab inside a window and
// control-Tab between windows, and the frame drawn from the cells.
#include "../guiWindowFixture.h"

#include "gui/containers/guiWindowCtrl.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "platform/platformInput.h"

using namespace guiTest;

namespace {

// These tests run windows from script on a real canvas and check them by their state, by console
// lines and by pixels read back. makeScreen() writes the cell bitmap, builds the profiles and the
// screen and runs the test's own script last, so windows are added to a screen that is already the
// canvas content. Input then goes straight to the canvas through send(), press() and clickAt(), or
// through a journal file that is written first and played back. Pixels show the last rendered
// frame, so renderFrame() has to come between a change and pixelAt().
const ColorI Separator(255, 0, 255, 255);
const ColorI CloseColour(255, 0, 0, 255);
const ColorI ClosePressedColour(128, 0, 0, 255);
const ColorI FrameColour(0, 255, 0, 255);

class GuiWindowTest : public GuiWindowFixture
{
protected:
   /// A row of count 16 x 16 cells: close red, close pressed dark red, the rest green.
   void writeCells(const std::string& name, U32 count)
   {
      // For 23 cells the picture is 390 x 18: each cell takes 16 columns and one separator column,
      // and the last cell needs no separator after it. Rows 0 and 17 are separators, which leaves
      // 16 rows of cell.
      writePng(name, count * 17 - 1, 18, [](U32 x, U32 y) {
         if (y == 0 || y == 17 || x % 17 == 16)
            return Separator;
         const U32 cell = x / 17;
         // Only cells 0 and 1 get colours of their own, so one pixel tells a released close button
         // from a pressed one, and green means some other cell.
         return cell == 0 ? CloseColour : cell == 1 ? ClosePressedColour : FrameColour;
      });
   }

   /// The profiles and an 800 x 600 screen; windowsScript adds to it.
   void makeScreen(const std::string& windowsScript, U32 cells = 23)
   {
      // The file has to exist before a window wakes with a profile that names it.
      writeCells("window.png", cells);
      // The pointer is parked at 790, 590 so that the drawn cursor stays off the pixels the tests
      // read.
      eval("new GuiControlProfile(WindowProfile) { bitmap = \"window\"; modal = true; opaque = true;"
           "   fillColor = \"0 0 255 255\"; fontType = \"Liberation Sans\"; fontSize = 14; textOffset = \"0 2\"; };"
           "new GuiControlProfile(EditProfile) { canKeyFocus = true; tab = true; modal = true;"
           "   fontType = \"Liberation Sans\"; fontSize = 14; };"
           "new GuiControlProfile(Backdrop) { modal = true; opaque = true; fillColor = \"0 0 0 255\"; };"
           "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\"; };"
           "Canvas.setContent(Screen); Canvas.setCursorPos(790, 590);" +
           windowsScript);
   }

   // Null both for a missing object and for one of another class, so callers assert the result
   // before using it.
   static GuiWindowCtrl* window(const char* name) { return dynamic_cast<GuiWindowCtrl*>(Sim::findObject(name)); }

   static void send(const InputEvent& event) { gCanvas->processInputEvent(event); }
   static void press(bool make) { send(mouseButton(256, make)); }

   /// Presses and releases the left button at a point of the window (its coordinates).
   static void clickAt(GuiWindowCtrl* win, Point2I local)
   {
      // The point is converted once, before any event, because the click itself may move, resize
      // or delete the window.
      const Point2I p = win->localToGlobalCoord(local);
      moveTo(p.x, p.y);
      press(true);
      press(false);
   }

   static SimSet* screen() { return dynamic_cast<SimSet*>(Sim::findObject("Screen")); }
   // Later children lie above earlier ones, so the last entry is the top one. The screen must
   // exist and hold at least one child, as an empty set would give index -1.
   static SimObject* topChild() { return screen()->at(screen()->size() - 1); }

   // For the close button (184, 2, 16, 16) this gives (192, 10).
   static Point2I centre(const RectI& r) { return Point2I(r.point.x + r.extent.x / 2, r.point.y + r.extent.y / 2); }
};

TEST_F(GuiWindowTest, FewerThanTwentyThreeCellsFailTheWakeAndTheWindowIsKeptAsleep)
{
   // 22 is one cell short of what a window needs, the nearest failing count.
   makeScreen("Screen.add(new GuiWindowCtrl(Small) { profile = WindowProfile; });", 22);
   gCanvas->renderFrame(false, false);
   EXPECT_TRUE(printed("GuiControl::awaken: failed onWake for obj: Small"));
   GuiWindowCtrl* small = window("Small");
   ASSERT_TRUE(small);
   EXPECT_FALSE(small->isAwake());
   // A failed wake does not take the window out of its parent; it only stays asleep there.
   EXPECT_EQ(small->getGroup(), screen());
   // The message is matched in two pieces, so the bitmap name between the quotes need not be
   // spelled out here.
   EXPECT_TRUE(printed("is kept asleep: profile 'WindowProfile': bitmap array '"));
   EXPECT_TRUE(printed("' has 22 cells, needs 23"));

   // Inside a dialog being pushed, too: the window and its children stay, and the
   // dialog still saves them.
   lines().clear();
   // Here the window is already inside the dialog when it is pushed, so it fails while the whole
   // tree is waking, not while being added to an awake parent.
   eval("new GuiControl(Dialog) { profile = Backdrop; extent = \"800 600\";"
        "   new GuiWindowCtrl(Inner) { profile = WindowProfile;"
        "      new GuiControl(InnerChild) { profile = Backdrop; }; }; };"
        "Canvas.pushDialog(Dialog);");
   gCanvas->renderFrame(false, false);
   EXPECT_TRUE(printed("GuiControl::awaken: failed onWake for obj: Inner"));
   ASSERT_TRUE(window("Inner"));
   EXPECT_FALSE(window("Inner")->isAwake());
   GuiControl* innerChild = dynamic_cast<GuiControl*>(Sim::findObject("InnerChild"));
   ASSERT_TRUE(innerChild);
   // Children of a window that failed to wake are not woken either.
   EXPECT_FALSE(innerChild->isAwake());
   EXPECT_NE(Sim::findObject("Dialog"), nullptr);
   EXPECT_EQ(eval("return Dialog.save(\"ui/dialog.gui\");"), "1");
   std::ifstream in((dir / "ui" / "dialog.gui").string());
   // The extra parentheses round the first iterator make this a variable; without them the line
   // would declare a function.
   const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   EXPECT_NE(text.find("new GuiWindowCtrl(Inner)"), std::string::npos);
   EXPECT_NE(text.find("new GuiControl(InnerChild)"), std::string::npos);
}

TEST_F(GuiWindowTest, KeptAsleepWindowWakesOnceItsProfileNamesEnoughCells)
{
   makeScreen("Screen.add(new GuiWindowCtrl(Small) { profile = WindowProfile; });", 22);
   gCanvas->renderFrame(false, false);
   ASSERT_FALSE(window("Small")->isAwake());

   // The profile's bitmap is fixed: the next wake cuts the cells of the new one.
   writeCells("full.png", 23);
   lines().clear();
   // The profile is changed first, then the window is taken out and put back, because only a new
   // wake reads the cells again.
   eval("WindowProfile.bitmap = \"full\"; Screen.remove(Small); Screen.add(Small);");
   EXPECT_TRUE(window("Small")->isAwake()) << testing::PrintToString(lines());
   EXPECT_FALSE(printed("kept asleep"));
   EXPECT_EQ(window("Small")->getTitleHeight(), 20);
}

TEST_F(GuiWindowTest, DraggedWindowStaysInsideItsParentAndResizesWithinLimits)
{
   makeScreen("Screen.add(new GuiWindowCtrl(Win) { profile = WindowProfile; position = \"100 100\";"
              "   extent = \"200 150\"; minSize = \"60 40\"; });");
   GuiWindowCtrl* win = window("Win");
   ASSERT_TRUE(win);
   // A title of 20 pixels holds the 16-pixel buttons, which sit at y 2, with 2 pixels left below
   // them.
   EXPECT_EQ(win->getTitleHeight(), 20);
   const std::string path = (dir / "drag.jrn").string();
   {
      // The block ends the writer's life before play() opens the same file.
      JournalWriter out(path);
      out.time(32);
      // This is (50, 10) inside the window: in the title bar and left of the minimise button,
      // which starts at x 148.
      out.move(150, 110);
      out.write(mouseButton(256, true));
      out.move(-500, -500);
      out.time(32);
      out.write(mouseButton(256, false));
      out.time(32);
   }
   play(path);
   // Keeping the grabbed point under the pointer would put the window at (-550, -510); both are
   // held at 0.
   EXPECT_EQ(win->getPosition(), Point2I(0, 0));
   moveTo(50, 10);
   press(true);
   moveTo(2000, 2000);
   press(false);
   // The pointer asks for 1950 and 1990. The limits are 800 - 200 = 600 and 600 - 150 = 450, so
   // the window stops there with its size unchanged.
   EXPECT_EQ(win->getPosition(), Point2I(600, 450));
   EXPECT_EQ(win->getExtent(), Point2I(200, 150));
   EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);

   // The bottom-right corner: never beyond the parent, never below minSize.
   eval("Win.resize(0, 0, 200, 150);");
   // Two pixels in from both edges, so the press takes hold of width and height together.
   moveTo(198, 148);
   press(true);
   moveTo(2000, 2000);
   EXPECT_EQ(win->getExtent(), Point2I(800, 600));
   // The button is still down from the press above, so one drag runs into the upper limit and then
   // the lower one.
   moveTo(0, 0);
   EXPECT_EQ(win->getExtent(), Point2I(60, 40));
   press(false);

   // With canMove off, a title-bar press does not move the window.
   eval("Win.canMove = false; Win.resize(100, 100, 200, 150);");
   moveTo(130, 110);
   press(true);
   // The press at (30, 10) in the title bar is not captured, so the following move has no drag to
   // act on.
   EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);
   moveTo(300, 300);
   press(false);
   EXPECT_EQ(win->getPosition(), Point2I(100, 100));
}

TEST_F(GuiWindowTest, CloseNeedsPressAndReleaseOnTheButton)
{
   makeScreen("$closed = 0; Screen.add(new GuiWindowCtrl(Win) { profile = WindowProfile; position = \"100 100\";"
              "   extent = \"200 150\"; closeCommand = \"$closed++;\"; });");
   GuiWindowCtrl* win = window("Win");
   ASSERT_TRUE(win);
   // Left-justified profile: close at the right edge, then maximise, then minimise.
   EXPECT_EQ(win->getCloseButton(), RectI(184, 2, 16, 16));
   EXPECT_EQ(win->getMaximizeButton(), RectI(166, 2, 16, 16));
   EXPECT_EQ(win->getMinimizeButton(), RectI(148, 2, 16, 16));

   const Point2I close = win->localToGlobalCoord(centre(win->getCloseButton()));
   moveTo(close.x, close.y);
   press(true);
   // While the button is held the window has the mouse locked, so it still gets the moves and the
   // release away from the button.
   EXPECT_EQ(gCanvas->getMouseLockedControl(), win);
   gCanvas->renderFrame(false, false);
   // Read beside the pointer, where the canvas draws its cursor.
   EXPECT_EQ(pixelAt(close.x - 4, close.y - 4), ClosePressedColour);
   // Off the button but with the mouse still down: it is drawn released, and letting go here must
   // not run the command.
   moveTo(close.x - 60, close.y + 60);
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(close.x - 4, close.y - 4), CloseColour);
   press(false);
   EXPECT_EQ(eval("return $closed;"), "0");

   moveTo(close.x, close.y);
   press(true);
   // Leaving the button does not cancel the press; what counts is where the release happens, so
   // coming back gives exactly one close.
   moveTo(close.x - 60, close.y + 60);
   moveTo(close.x, close.y);
   press(false);
   EXPECT_EQ(eval("return $closed;"), "1");

   // The frame: cells at the corners, the fill inside.
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(100, 100), FrameColour);
   // The last pixel inside the window: 100 + 200 - 1 and 100 + 150 - 1.
   EXPECT_EQ(pixelAt(299, 249), FrameColour);
   EXPECT_EQ(pixelAt(200, 180), ColorI(0, 0, 255, 255));

   // A close command that deletes the window.
   eval("Win.closeCommand = \"Win.delete();\";");
   moveTo(close.x, close.y);
   press(true);
   press(false);
   EXPECT_EQ(Sim::findObject("Win"), nullptr);
   EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);
   gCanvas->renderFrame(false, false);
}

TEST_F(GuiWindowTest, MinimiseSlotsFillInOrderAndAFreedSlotIsReused)
{
   std::string script;
   // The windows start at x 50, 200, 350 and 500 and are 140 wide, so none covers another's
   // buttons.
   for (int i = 0; i < 4; i++)
      script += "Screen.add(new GuiWindowCtrl(W" + std::to_string(i) + ") { profile = WindowProfile;"
                " position = \"" + std::to_string(50 + i * 150) + " 50\"; extent = \"140 100\"; });";
   makeScreen(script);
   GuiWindowCtrl* w[4];
   for (int i = 0; i < 4; i++)
   {
      w[i] = window(("W" + std::to_string(i)).c_str());
      ASSERT_TRUE(w[i]);
   }
   for (int i = 0; i < 3; i++)
      clickAt(w[i], centre(w[i]->getMinimizeButton()));
   for (int i = 0; i < 3; i++)
   {
      EXPECT_TRUE(w[i]->isMinimized());
      EXPECT_EQ(w[i]->getMinimizeIndex(), i);
      // Slots are 100 pixels apart and start at x 2, giving 2, 102 and 202. The 98-pixel width
      // leaves a gap of 2 between neighbours, and y is 576 for all.
      EXPECT_EQ(w[i]->getPosition(), Point2I(i * 100 + 2, 600 - 22 - 2));
      EXPECT_EQ(w[i]->getExtent(), Point2I(98, 20));
   }
   // A minimised window is hit as a whole: its restore button brings it back.
   clickAt(w[1], centre(w[1]->getMinimizeButton()));
   EXPECT_FALSE(w[1]->isMinimized());
   // The bounds from before minimising come back: 50 + 1 * 150 = 200.
   EXPECT_EQ(w[1]->getBounds(), RectI(200, 50, 140, 100));
   clickAt(w[3], centre(w[3]->getMinimizeButton()));
   // Slots 0 and 2 are still taken, so the lowest free one is the slot W1 has just left, not a new
   // slot 3.
   EXPECT_EQ(w[3]->getMinimizeIndex(), 1);
   EXPECT_EQ(w[3]->getPosition(), Point2I(102, 576));
}

TEST_F(GuiWindowTest, MaximiseThenMinimiseThenRestoreReturnsToTheFirstBounds)
{
   makeScreen("Screen.add(new GuiWindowCtrl(Win) { profile = WindowProfile; position = \"100 120\";"
              "   extent = \"200 150\"; });");
   GuiWindowCtrl* win = window("Win");
   ASSERT_TRUE(win);
   clickAt(win, centre(win->getMaximizeButton()));
   EXPECT_TRUE(win->isMaximized());
   EXPECT_EQ(win->getBounds(), RectI(0, 0, 800, 600));
   // Minimising from the maximised state must not replace the remembered bounds with the full 800
   // x 600, or the restore below would return to those.
   clickAt(win, centre(win->getMinimizeButton()));
   EXPECT_TRUE(win->isMinimized());
   EXPECT_FALSE(win->isMaximized());
   clickAt(win, centre(win->getMinimizeButton()));
   EXPECT_FALSE(win->isMinimized());
   EXPECT_EQ(win->getBounds(), RectI(100, 120, 200, 150));

   // Too small a parent: minimising does nothing.
   eval("Screen.add(new GuiControl(Tiny) { profile = Backdrop; extent = \"90 300\"; });"
        "Tiny.add(new GuiWindowCtrl(Inner) { profile = WindowProfile; extent = \"60 60\"; });");
   GuiWindowCtrl* inner = window("Inner");
   ASSERT_TRUE(inner);
   // The parent is 90 pixels wide, less than the 98 of one minimised window.
   clickAt(inner, centre(inner->getMinimizeButton()));
   EXPECT_FALSE(inner->isMinimized());
}

TEST_F(GuiWindowTest, EdgeCursorsUseTheParentsCoordinates)
{
   // The window sits in a panel that is itself offset, so canvas, panel and window coordinates all
   // differ: its left edge is at 100 + 50 = 150 on the canvas. At the screen's origin a mix-up
   // would not show.
   makeScreen("new GuiCursor(DefaultCursor) {}; new GuiCursor(LeftRightCursor) {}; new GuiCursor(UpDownCursor) {};"
              "new GuiCursor(NWSECursor) {}; new GuiCursor(NESWCursor) {};"
              "Screen.add(new GuiControl(Panel) { profile = Backdrop; position = \"100 100\"; extent = \"500 400\"; });"
              "Panel.add(new GuiWindowCtrl(Win) { profile = WindowProfile; position = \"50 50\"; extent = \"200 150\"; });");
   GuiWindowCtrl* win = window("Win");
   ASSERT_TRUE(win);
   // Asks the window directly, with a point in canvas coordinates. The cursor starts as null, so
   // "none" means that the window chose no cursor.
   auto cursorAt = [&](S32 x, S32 y) -> std::string {
      GuiEvent event;
      event.mousePoint.set(x, y);
      GuiCursor* cursor = nullptr;
      bool show = false;
      win->getCursor(cursor, show, event);
      EXPECT_TRUE(show);
      return cursor ? cursor->getName() : "none";
   };
   // The window covers canvas x 150..349, y 150..299; the strips are 10 pixels wide.
   EXPECT_EQ(cursorAt(345, 200), "LeftRightCursor");
   EXPECT_EQ(cursorAt(200, 295), "UpDownCursor");
   EXPECT_EQ(cursorAt(345, 295), "NWSECursor");
   EXPECT_EQ(cursorAt(200, 200), "none");
   EXPECT_EQ(cursorAt(355, 200), "none");
   eval("Win.resizeWidth = false;");
   // With the width fixed the corner can only change the height, so it acts like the bottom edge.
   EXPECT_EQ(cursorAt(345, 295), "UpDownCursor");
   EXPECT_EQ(cursorAt(345, 200), "none");

   // A missing cursor leaves the cursor as it was.
   eval("NESWCursor.delete();");
   GuiEvent event;
   // resizeWidth is still off, so this same point gave UpDownCursor above. One missing cursor of
   // the set is enough for the window to leave the caller's cursor alone, even when another one is
   // called for.
   event.mousePoint.set(345, 295);
   // Starts from a real cursor, so that resetting it to null would also be noticed.
   GuiCursor* cursor = dynamic_cast<GuiCursor*>(Sim::findObject("DefaultCursor"));
   GuiCursor* before = cursor;
   bool show = false;
   win->getCursor(cursor, show, event);
   EXPECT_EQ(cursor, before);
}

TEST_F(GuiWindowTest, TabCyclesInsideAWindowAndCtrlTabWalksTheWindows)
{
   std::string script;
   for (int i = 0; i < 3; i++)
   {
      const std::string n = std::to_string(i);
      script += "Screen.add(new GuiWindowCtrl(W" + n + ") { profile = WindowProfile; position = \"" +
                std::to_string(20 + i * 250) + " 50\"; extent = \"240 200\";"
                "   new GuiTextEditCtrl(E" + n + "a) { profile = EditProfile; position = \"10 30\"; extent = \"100 24\"; };"
                "   new GuiTextEditCtrl(E" + n + "b) { profile = EditProfile; position = \"10 60\"; extent = \"100 24\"; }; });";
   }
   makeScreen(script);
   // Windows are numbered in the order they were added.
   for (int i = 0; i < 3; i++)
      EXPECT_EQ(window(("W" + std::to_string(i)).c_str())->getTabIndex(), i);

   eval("E0a.makeFirstResponder(true);");
   auto focusName = [] {
      GuiControl* focus = gCanvas->getFirstResponder();
      return std::string(focus && focus->getName() ? focus->getName() : "none");
   };
   const std::string path = (dir / "tabs.jrn").string();
   // Each call rewrites the journal and plays it, so the focus can be checked between key presses.
   auto playKeys = [&](std::initializer_list<InputEvent> events) {
      {
         JournalWriter out(path);
         out.time(32);
         for (const InputEvent& event : events)
            out.write(event);
      }
      play(path);
   };
   playKeys({key(KeyTab, InputActionMake)});
   EXPECT_EQ(focusName(), "E0b");
   playKeys({key(KeyTab, InputActionMake)});
   EXPECT_EQ(focusName(), "E0a");  // wraps inside the window
   playKeys({key(KeyTab, InputActionMake, InputModLeftShift)});
   EXPECT_EQ(focusName(), "E0b");  // backwards too
   playKeys({key(KeyTab, InputActionMake)});
   EXPECT_EQ(focusName(), "E0a");

   playKeys({key(KeyTab, InputActionMake, InputModLeftControl)});
   EXPECT_EQ(focusName(), "E1a");
   // The window that gets the focus is also raised to the top.
   EXPECT_EQ(topChild(), window("W1"));
   // Goes from W1 to W2 and round to W0. Raising W1 has made the child order W0, W2, W1, so
   // stepping through the children would end at W2; the walk follows the tab indices.
   playKeys({key(KeyTab, InputActionMake, InputModLeftControl), key(KeyTab, InputActionMake, InputModLeftControl)});
   EXPECT_EQ(focusName(), "E0a");
   EXPECT_EQ(topChild(), window("W0"));

   // A window that had nothing to focus when it woke has no place in the cycle: with no
   // window at index 0 beside it, control-Tab goes on to the parent.
   eval("Screen.delete(); WindowProfile.tab = false; WindowProfile.canKeyFocus = false;"
        "new GuiControl(Lone) { profile = Backdrop; extent = \"800 600\"; };"
        "Canvas.setContent(Lone);"
        "Lone.add(new GuiWindowCtrl(LoneWin) { profile = WindowProfile; extent = \"240 200\"; });"
        "LoneWin.add(new GuiTextEditCtrl(LoneEdit) { profile = EditProfile; position = \"10 30\"; extent = \"100 24\"; });"
        "LoneEdit.makeFirstResponder(true);");
   // The order in the script matters: the window wakes while still empty and with a profile that
   // takes no focus, and adding the edit control afterwards does not give it an index.
   EXPECT_EQ(window("LoneWin")->getTabIndex(), -1);
   // False means that nothing along the way used the key, and the focus stays where it was.
   EXPECT_FALSE(gCanvas->processInputEvent(key(KeyTab, InputActionMake, InputModLeftControl)));
   EXPECT_EQ(focusName(), "LoneEdit");
}

}  // namespace
