// Buttons and labels on a real canvas: clicks with the mouse lock (also from a
// journal), keys and accelerators, inactive buttons, the pressed state after a
// keyboard click, drawing from the bitmap array, check box cells, and labels following their variable.
#include "../guiWindowFixture.h"

#include "gui/core/guiDefaultControlRender.h"
#include "gui/controls/guiButtonCtrl.h"
#include "gui/controls/guiTextCtrl.h"
#include "platform/platformInput.h"

using namespace guiTest;

namespace {

// Shared setup for the button tests. Clicks are counted in script variables rather than in C++, so
// a test reads them back through eval and compares text such as "2", and the counts run on through
// a test until makeScreen resets them.
class GuiButtonTest : public GuiWindowFixture
{
protected:
   // Null until makeScreen has run; the button is looked up by name, not created or freed by the
   // fixture.
   GuiButtonCtrl* button = nullptr;

   /// A screen with a 100 x 40 button at (100, 100) that counts its clicks.
   void makeScreen(const char* buttonFields = "")
   {
      // buttonFields is pasted into the body of Btn after its command, so it must be complete
      // field assignments, each with its own semicolon, like the accelerator one used below.
      eval(std::string("$clicks = 0; $rightClicks = 0;"
                       "function Btn::onRightClick(%this) { $rightClicks++; }"
                       "new GuiControl(Screen) { profile = GuiDefaultProfile; extent = \"800 600\";"
                       "   new GuiButtonCtrl(Btn) { profile = GuiDefaultProfile; position = \"100 100\";"
                       "      extent = \"100 40\"; command = \"$clicks++;\"; ") +
           buttonFields + " }; }; Canvas.setContent(Screen);");
      button = dynamic_cast<GuiButtonCtrl*>(Sim::findObject("Btn"));
      // A failed ASSERT leaves only makeScreen, not the test that called it, so that test would go
      // on with a null button.
      ASSERT_TRUE(button);
   }

   // The event is given no position, so moveTo must come first to choose what is hit. In these
   // tests 256 is the button that runs the command and 257 the one that reaches onRightClick.
   static void press(bool make, U16 which = 256) { gCanvas->processInputEvent(mouseButton(which, make)); }
   static std::string clicks() { return eval("return $clicks;"); }
};

TEST_F(GuiButtonTest, DraggingOutAndBackIsOneClickAndReleasingOutsideIsNone)
{
   makeScreen();
   const std::string path = (dir / "drag.jrn").string();
   {
      // The extra block ends the writer's life before play opens the same path.
      JournalWriter out(path);
      out.time(32);
      out.move(150, 120);
      // The button covers x 100 to 199 and y 100 to 139, so (150, 120) is inside and (400, 400)
      // well outside.
      out.write(mouseButton(256, true));
      out.move(400, 400);  // out: shown released
      out.time(32);
      out.move(150, 120);  // back in: pressed again
      out.write(mouseButton(256, false));
      out.time(500);
      out.write(mouseButton(256, true));
      out.move(400, 400);
      out.write(mouseButton(256, false));  // released outside: no click
      out.time(32);
   }
   play(path);
   // Two presses were played but only the first was released over the button, so the count is 1.
   EXPECT_EQ(clicks(), "1");
   EXPECT_FALSE(button->isDepressed());
   // The release outside must end the mouse lock too, or the button would go on receiving the
   // mouse events that follow.
   EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);

   // The state shown while held follows the pointer.
   moveTo(150, 120);
   // From here events go straight to the canvas, so the state can be checked between press and
   // release, which a journal played in one go does not allow. The count continues from 1.
   press(true);
   EXPECT_TRUE(button->isDepressed());
   moveTo(400, 400);
   EXPECT_FALSE(button->isDepressed());
   moveTo(150, 120);
   EXPECT_TRUE(button->isDepressed());
   EXPECT_TRUE(button->isHighlighted());
   press(false);
   EXPECT_EQ(clicks(), "2");
}

TEST_F(GuiButtonTest, InactiveButtonIgnoresClicksAndKeysButAnswersRightClicks)
{
   makeScreen();
   // Focus is taken while the button is still active, so that the deactivation has a focus to give
   // up.
   button->setFirstResponder();
   button->setActive(false);
   moveTo(150, 120);
   press(true);
   press(false);
   // Going inactive gave up the focus; the button swallows keys sent to it directly.
   GuiEvent returnKey;
   returnKey.keyCode = KeyReturn;
   EXPECT_TRUE(button->onKeyDown(returnKey));
   EXPECT_TRUE(button->onKeyUp(returnKey));
   // The same key again, this time routed by the canvas instead of handed to the button; neither
   // way may click it.
   gCanvas->processInputEvent(key(KeyReturn, InputActionMake));
   gCanvas->processInputEvent(key(KeyReturn, InputActionBreak));
   EXPECT_FALSE(button->isDepressed());
   press(true, 257);
   press(false, 257);
   // One check for all the routes tried above: the mouse click, the direct key calls and the keys
   // sent through the canvas.
   EXPECT_EQ(clicks(), "0");
   EXPECT_EQ(eval("return $rightClicks;"), "1");
}

TEST_F(GuiButtonTest, KeysAndAcceleratorsClickAndLeaveNoPressedState)
{
   makeScreen("accelerator = \"b\";");
   button->setFirstResponder();
   // Without the focus the keys below would not go to the button first, and the cases would test
   // something else.
   ASSERT_EQ(gCanvas->getFirstResponder(), button);
   // The expected clicks are running totals, so the order of the cases matters: Return gives 1,
   // Space gives 2, and Shift with Return must leave it at 2.
   struct Case
   {
      U16 code;
      U8 modifiers;
      const char* clicks;
   } cases[] = {
      {KeyReturn, 0, "1"},
      {KeySpace, 0, "2"},
      {KeyReturn, InputModLeftShift, "2"},  // goes to the parent, which leaves it
   };
   for (const Case& c : cases)
   {
      gCanvas->processInputEvent(key(c.code, InputActionMake, c.modifiers));
      gCanvas->processInputEvent(key(c.code, InputActionBreak, c.modifiers));
      EXPECT_EQ(clicks(), c.clicks) << c.code << " " << int(c.modifiers);
      EXPECT_FALSE(button->isDepressed());
   }
   // With the focus gone, B can reach the button only as its accelerator.
   button->clearFirstResponder();
   gCanvas->processInputEvent(key(KeyB, InputActionMake));
   // The accelerator holds the button down between make and break, so the pressed state is checked
   // before the break and the count, 2 + 1 = 3, after it.
   EXPECT_TRUE(button->isDepressed());
   gCanvas->processInputEvent(key(KeyB, InputActionBreak));
   EXPECT_EQ(clicks(), "3");
   EXPECT_FALSE(button->isDepressed());
}

TEST_F(GuiButtonTest, CommandDeletingItsDialogFromClicksAndKeys)
{
   makeScreen();
   // The first round clicks with the mouse, the second with Return. Each round builds the dialog
   // anew under the same names, which relies on the command having deleted the previous one.
   for (int viaKey = 0; viaKey < 2; viaKey++)
   {
      eval("new GuiControl(Dialog) { profile = GuiDefaultProfile; extent = \"800 600\";"
           "   new GuiButtonCtrl(Close) { profile = GuiDefaultProfile; position = \"300 300\"; extent = \"80 30\";"
           "      command = \"Dialog.delete();\"; }; };"
           "Canvas.pushDialog(Dialog);");
      // This pointer dangles once the command has run, so the checks after the click look the
      // objects up by name.
      GuiControl* close = dynamic_cast<GuiControl*>(Sim::findObject("Close"));
      ASSERT_TRUE(close);
      if (viaKey)
      {
         close->setFirstResponder();
         gCanvas->processInputEvent(key(KeyReturn, InputActionMake));
         gCanvas->processInputEvent(key(KeyReturn, InputActionBreak));
      }
      else
      {
         moveTo(320, 310);
         press(true);
         press(false);
      }
      // Each isObject gives one digit, so "00" means that the dialog and the button inside it are
      // both gone.
      EXPECT_EQ(eval("return isObject(Dialog) @ isObject(Close);"), "00") << viaKey;
      EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);
      // Drawing once more would run into any reference to the deleted dialog still held by the
      // canvas.
      gCanvas->renderFrame(false, false);
   }
}

TEST_F(GuiButtonTest, ThirtySixCellsDrawTheStatesThirtyFiveTheFilledBorder)
{
   // One row of 4 x 4 cells from the left edge, magenta separators: the first state red, the rest green.
   auto writeCells = [&](const std::string& name, U32 cells) {
      // Each cell takes 5 pixels with its separator, and the last needs none: 36 cells are 36 * 5
      // - 1 = 179 wide. The height of 6 is a separator row, 4 cell rows and another separator row.
      writePng(name, cells * 5 - 1, 6, [](U32 x, U32 y) {
         if (y == 0 || y == 5 || x % 5 == 4)
            return ColorI(255, 0, 255, 255);
         // The first nine cells are red, as 36 cells make four states of nine each.
         return x / 5 < 9 ? ColorI(255, 0, 0, 255) : ColorI(0, 255, 0, 255);
      });
   };
   writeCells("cells36.png", 36);
   writeCells("cells35.png", 35);
   // Fill and border use colours that are not in the bitmaps, so a pixel tells which way of
   // drawing was taken. The cursor is parked away from both buttons to keep them in their plain
   // state.
   eval("new GuiControlProfile(Cells36) { border = 1; bitmap = \"cells36\"; fillColor = \"0 0 255 255\";"
        "   borderColor = \"255 255 0 255\"; fontType = \"Liberation Sans\"; fontSize = 14; };"
        "new GuiControlProfile(Cells35) { border = 1; bitmap = \"cells35\"; fillColor = \"0 0 255 255\";"
        "   borderColor = \"255 255 0 255\"; fontType = \"Liberation Sans\"; fontSize = 14; };"
        "new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"0 0 0 255\"; };"
        "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
        "   new GuiButtonCtrl(With36) { profile = Cells36; position = \"100 100\"; extent = \"100 40\"; };"
        "   new GuiButtonCtrl(With35) { profile = Cells35; position = \"300 100\"; extent = \"100 40\"; }; };"
        "Canvas.setContent(Screen); Canvas.setCursorPos(700, 500);");
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(150, 110), ColorI(255, 0, 0, 255));   // state 1 from the cells
   // The corner is red as well, so no yellow outline is drawn around the cells.
   EXPECT_EQ(pixelAt(100, 100), ColorI(255, 0, 0, 255));
   EXPECT_EQ(pixelAt(350, 110), ColorI(0, 0, 255, 255));   // filled border: fill
   EXPECT_EQ(pixelAt(300, 100), ColorI(255, 255, 0, 255)); // and outline
   // The last pixel of the button: 300 + 100 - 1 and 100 + 40 - 1.
   EXPECT_EQ(pixelAt(399, 139), ColorI(255, 255, 0, 255));
}

TEST_F(GuiButtonTest, CheckBoxDrawsTheCellOfItsStateAndTakesClicksWhileGreyed)
{
   // Four 8 x 8 cells from the left edge: off red, on green, inactive blue, off pressed white.
   writePng("checks.png", 4 * 9 - 1, 10, [](U32 x, U32 y) {
      if (y == 0 || y == 9 || x % 9 == 8)
         return ColorI(255, 0, 255, 255);
      // The image is 35 wide, so x / 9 is at most 34 / 9 = 3 and stays within the four colours.
      const ColorI cells[] = {ColorI(255, 0, 0, 255), ColorI(0, 255, 0, 255), ColorI(0, 0, 255, 255),
                              ColorI(255, 255, 255, 255)};
      return cells[x / 9];
   });
   // Check is given no extent, so the rows sampled below depend on its default height.
   eval("new GuiControlProfile(Checks) { bitmap = \"checks\"; modal = true; fontType = \"Liberation Sans\"; fontSize = 14; };"
        "new GuiControlProfile(Backdrop) { opaque = true; modal = true; fillColor = \"0 0 0 255\"; };"
        "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
        "   new GuiCheckBoxCtrl(Check) { profile = Checks; position = \"100 200\"; text = \"\";"
        "      useInactiveState = true; }; };"
        "Canvas.setContent(Screen); Canvas.setCursorPos(700, 500);");
   // Draws a new frame before reading, so a pixelAt call straight after it sees that same frame.
   auto cellShown = [&]() {
      gCanvas->renderFrame(false, false);
      return pixelAt(103, 215);  // the cell is centred: rows 211 to 218
   };
   EXPECT_EQ(cellShown(), ColorI(255, 0, 0, 255));
   // One row above the cell the backdrop shows, so neither the cell nor its magenta separator
   // reaches up here.
   EXPECT_EQ(pixelAt(103, 210), ColorI(0, 0, 0, 255));
   // State -1 is the inactive one, drawn from the third cell.
   eval("Check.setStateOn(-1);");
   EXPECT_EQ(cellShown(), ColorI(0, 0, 255, 255));
   // Greyed, it still takes a click: inactive becomes on.
   moveTo(105, 215);
   press(true);
   press(false);
   EXPECT_EQ(eval("return Check.getValue();"), "1");
   // Takes the pointer off the box again, so the cell is read under the same conditions as the
   // earlier ones.
   moveTo(700, 500);
   EXPECT_EQ(cellShown(), ColorI(0, 255, 0, 255));
}

TEST_F(GuiButtonTest, LabelFollowsItsVariableAndSizesToItsText)
{
   eval("new GuiControlProfile(AutoLabel) { autoSizeWidth = true; autoSizeHeight = true;"
        "   fontType = \"Liberation Sans\"; fontSize = 14; };"
        "$labelText = \"First\";"
        "new GuiControl(Screen) { profile = GuiDefaultProfile; extent = \"800 600\";"
        "   new GuiTextCtrl(Label) { profile = AutoLabel; variable = \"$labelText\"; }; };"
        "Canvas.setContent(Screen);");
   GuiTextCtrl* label = dynamic_cast<GuiTextCtrl*>(Sim::findObject("Label"));
   ASSERT_TRUE(label);
   // The label has taken its variable's text before any frame is drawn.
   EXPECT_STREQ(label->getText(), "First");
   eval("$labelText = \"A longer text\";");
   EXPECT_STREQ(label->getText(), "First");
   // Later changes are picked up by drawing, so the label keeps "First" until this frame.
   gCanvas->renderFrame(false, false);
   EXPECT_STREQ(label->getText(), "A longer text");
   GFont* font = GuiControlProfile::find("AutoLabel")->mFont.getPointer();
   ASSERT_TRUE(font);
   // The expected size is measured with the profile's own font, so it holds whatever metrics that
   // font has; the height has 4 pixels added.
   EXPECT_EQ(label->getExtent(),
             Point2I(S32(font->getStrWidth(reinterpret_cast<const UTF8*>("A longer text"))),
                     S32(font->getHeight()) + 4));
   eval("$labelText = \"\";");
   gCanvas->renderFrame(false, false);
   EXPECT_STREQ(label->getText(), "A longer text");

   // The minimum extent wins over a smaller text.
   label->setMinExtent(Point2I(400, 50));
   // No frame is drawn before the check, so setText itself must apply the size.
   label->setText("x");
   EXPECT_EQ(label->getExtent(), Point2I(400, 50));
}

}  // namespace

namespace {

/// Draws the raised box over its whole extent.
class RaisedBoxCtrl : public GuiControl
{
public:
   // offset is the box's top-left corner on the canvas; updateRect is ignored, so the whole box is
   // drawn each time.
   void onRender(Point2I offset, const RectI& updateRect) override
   {
      renderRaisedBox(RectI(offset, getExtent()), getControlProfile());
   }
};

}  // namespace

TEST_F(GuiButtonTest, RaisedBoxDrawsItsBevelLines)
{
   eval("new GuiControlProfile(Bevel) { opaque = true; fillColor = \"0 0 255 255\"; bevelColorHL = \"255 255 255 255\";"
        "   bevelColorLL = \"255 0 0 255\"; borderColor = \"0 255 0 255\"; };"
        "new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"0 0 0 255\"; };"
        "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\"; };"
        "Canvas.setContent(Screen); Canvas.setCursorPos(700, 500);");
   // The class is not declared to the console here, so the box is made with new and registered by
   // hand instead of through eval.
   auto* box = new RaisedBoxCtrl;
   ASSERT_TRUE(box->registerObject());
   // Profile and size are set before addObject, so the box is complete when it joins the screen
   // already on the canvas.
   box->setDataField(StringTable->insert("profile"), nullptr, "Bevel");
   box->resize(Point2I(100, 100), Point2I(50, 30));
   auto* screen = dynamic_cast<GuiControl*>(Sim::findObject("Screen"));
   ASSERT_TRUE(screen);
   screen->addObject(box);
   gCanvas->renderFrame(false, false);
   // The box covers x 100 to 149 and y 100 to 129. Samples lie along the edges, away from the
   // corners where lines of different colours meet.
   EXPECT_EQ(pixelAt(100, 110), ColorI(255, 255, 255, 255));  // left: highlight
   EXPECT_EQ(pixelAt(120, 100), ColorI(255, 255, 255, 255));  // top: highlight
   EXPECT_EQ(pixelAt(120, 129), ColorI(255, 0, 0, 255));      // bottom: shadow
   EXPECT_EQ(pixelAt(149, 110), ColorI(255, 0, 0, 255));      // right: shadow
   // The border line runs one pixel inside the shadow, at y 128 and x 148, on the bottom and right
   // sides.
   EXPECT_EQ(pixelAt(120, 128), ColorI(0, 255, 0, 255));      // inner bottom: border
   EXPECT_EQ(pixelAt(148, 110), ColorI(0, 255, 0, 255));      // inner right: border
   EXPECT_EQ(pixelAt(120, 115), ColorI(0, 0, 255, 255));      // fill
}
