// Keyboard use as a player drives it, from journals: a screen focuses the control its
// "firstFocus" names, Ctrl+A selects a text edit's text, Tab walks to a button drawn
// with the highlight border while it has the focus, Return presses it, the arrows
// and End move a text list's selection, and the GUI editor moves its selection with
// the arrows and deletes it with Delete.
#include "guiWindowFixture.h"

#include "gui/controls/guiTextEditCtrl.h"
#include "gui/controls/guiTextListCtrl.h"
#include "platform/platformInput.h"

using namespace guiTest;

namespace {

// The same values as borderColorHL and borderColor in FocusProfile below; the pixel checks depend
// on the two staying equal.
const ColorI Yellow(255, 255, 0, 255);
const ColorI Red(255, 0, 0, 255);

class GuiKeyboardFocusTest : public GuiWindowFixture
{
protected:
   void SetUp() override
   {
      GuiWindowFixture::SetUp();
      // A skip or a fatal failure in the base SetUp returns from that function only, so it has to
      // be checked here before any script runs.
      if (IsSkipped() || HasFatalFailure())
         return;
      // Backdrop takes neither Tab nor the focus, so among the controls of a screen the walk stops
      // only at those with FocusProfile. The fill is blue so that it cannot be mistaken for either
      // border colour.
      eval("new GuiControlProfile(Backdrop) { modal = true; opaque = true; fillColor = \"0 0 0 255\"; tab = false;"
           "   canKeyFocus = false; };"
           "new GuiControlProfile(FocusProfile) { canKeyFocus = true; tab = true; modal = true; opaque = true;"
           "   border = 1; borderColor = \"255 0 0 255\"; borderColorHL = \"255 255 0 255\";"
           "   fillColor = \"0 0 255 255\"; fontType = \"Liberation Sans\"; fontSize = 14; };");
   }

   std::string journalPath(const char* name) const { return (dir / name).string(); }

   /// A key down and up with the given modifier bits held.
   static void press(JournalWriter& journal, U16 code, U8 modifiers = 0)
   {
      // Down and up carry the same modifiers, and the frames written after them separate this
      // press from the next input.
      journal.write(key(code, InputActionMake, modifiers));
      journal.write(key(code, InputActionBreak, modifiers));
      journal.frames();
   }

   // Gives null both for an unknown name and for an object that is not a GuiControl.
   static GuiControl* control(const char* name) { return dynamic_cast<GuiControl*>(Sim::findObject(name)); }
};

TEST_F(GuiKeyboardFocusTest, FirstFocusTabReturnAndListKeys)
{
   // The rows are added and the children exist before setContent, which is the call that looks up
   // firstFocus. The children's order is also the Tab order: edit, button, list.
   eval("$pressed = 0;"
        "new GuiControl(Menu) { profile = Backdrop; extent = \"800 600\"; firstFocus = \"NameEdit\";"
        "   new GuiTextEditCtrl(NameEdit) { profile = FocusProfile; position = \"20 20\"; extent = \"200 24\";"
        "      text = \"Player\"; };"
        "   new GuiButtonCtrl(OkButton) { profile = FocusProfile; position = \"20 60\"; extent = \"100 30\";"
        "      text = \"OK\"; command = \"$pressed++;\"; };"
        "   new GuiTextListCtrl(Rows) { profile = FocusProfile; position = \"300 20\"; extent = \"200 400\"; };"
        "};"
        "for ($rowIndex = 0; $rowIndex < 200; $rowIndex++) Rows.addRow($rowIndex, \"Row \" @ $rowIndex);"
        "Canvas.setContent(Menu);");
   GuiTextEditCtrl* edit = dynamic_cast<GuiTextEditCtrl*>(control("NameEdit"));
   GuiTextListCtrl* rows = dynamic_cast<GuiTextListCtrl*>(control("Rows"));
   ASSERT_TRUE(edit && rows);
   // No input has been played yet, so the focus comes from firstFocus alone.
   EXPECT_EQ(gCanvas->getFirstResponder(), edit);

   const std::string path = journalPath("keys.jrn");
   {
      // The inner scope ends the writer before play reads the same path.
      JournalWriter journal(path);
      journal.frames();
      // The selection is tested through the cut that follows: the text is empty afterwards only if
      // all of "Player" was selected.
      press(journal, KeyA, InputModLeftControl);
      press(journal, KeyX, InputModLeftControl);  // cut: the whole text went
      press(journal, KeyTab);
   }
   play(path);
   EXPECT_STREQ(eval("return NameEdit.getText();").c_str(), "");
   EXPECT_EQ(gCanvas->getFirstResponder(), control("OkButton"));
   gCanvas->renderFrame(false, false);
   // The pixel is the button's top left corner, which its 1 pixel border covers. The frame has to
   // be rendered again first to show the new focus.
   EXPECT_EQ(pixelAt(20, 60), Yellow);  // the focused button's border
   EXPECT_EQ(pixelAt(20, 20), Red);     // the edit, no longer focused

   const std::string more = journalPath("more.jrn");
   {
      JournalWriter journal(more);
      journal.frames();
      // The focus carries over from the first journal, so Return goes to the button.
      press(journal, KeyReturn);
      press(journal, KeyTab);
      press(journal, KeyDown);
      press(journal, KeyDown);
   }
   play(more);
   // The press holds a key down and a key up but runs the command once.
   EXPECT_EQ(eval("return $pressed;"), "1");
   EXPECT_EQ(gCanvas->getFirstResponder(), rows);
   // Rows count from 0, so row 1 is the second one.
   EXPECT_EQ(rows->getSelectedRow(), 1);
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(20, 60), Red);

   const std::string end = journalPath("end.jrn");
   {
      JournalWriter journal(end);
      journal.frames();
      press(journal, KeyEnd);
   }
   play(end);
   // The 200 rows are numbered 0 to 199, and End goes to the last.
   EXPECT_EQ(rows->getSelectedRow(), 199);
}

TEST_F(GuiKeyboardFocusTest, FirstFocusThatCannotTakeTheFocusWarns)
{
   // Covers two different causes: a control that exists but whose profile refuses the focus, and a
   // name that matches nothing inside the screen. Each setContent call reports its own.
   eval("new GuiControlProfile(NoFocusProfile) { modal = true; canKeyFocus = false; };"
        "new GuiControl(NoFocusMenu) { profile = Backdrop; extent = \"800 600\"; firstFocus = \"NoFocusButton\";"
        "   new GuiButtonCtrl(NoFocusButton) { profile = NoFocusProfile; extent = \"50 20\"; }; };"
        "new GuiControl(NoFocusOther) { profile = Backdrop; extent = \"800 600\";"
        "   firstFocus = \"NoSuchFocusTarget\"; };"
        "Canvas.setContent(NoFocusMenu);"
        "Canvas.setContent(NoFocusOther);");
   EXPECT_TRUE(printed("GuiCanvas: firstFocus \"NoFocusButton\" of NoFocusMenu cannot take the focus: it must be "
                       "awake and visible, and its profile (NoFocusProfile) needs canKeyFocus = true."));
   EXPECT_TRUE(printed("GuiCanvas: firstFocus \"NoSuchFocusTarget\" of NoFocusOther names no control inside it."));
}

TEST_F(GuiKeyboardFocusTest, EditorArrowsMoveAndDeleteRemovesTheSelection)
{
   // The editor lies in a dialog above the edited screen and is pointed at it by setRoot. The
   // callback stores the name and position on each report, so $selected also shows when a move was
   // reported.
   eval("$selected = \"\";"
        "new GuiControlProfile(EditorProfile) { modal = true; canKeyFocus = true; };"
        "new GuiControl(Dialog) { profile = Backdrop; extent = \"800 600\";"
        "   new GuiButtonCtrl(Target) { profile = FocusProfile; position = \"100 100\"; extent = \"80 24\"; }; };"
        "new GuiControl(EditorLayer) { profile = EditorProfile; extent = \"800 600\";"
        "   new GuiEditCtrl(Editor) { profile = EditorProfile; extent = \"800 600\"; }; };"
        "function Editor::onSelect(%this, %ctrl) { $selected = %ctrl.getName() SPC %ctrl.position; }"
        "Canvas.setContent(Dialog);"
        "Canvas.pushDialog(EditorLayer);"
        "Editor.setRoot(Dialog);");
   const std::string path = journalPath("editor.jrn");
   {
      JournalWriter journal(path);
      journal.frames();
      // The target covers x 100 to 179 and y 100 to 123, so the click at 120, 110 selects it.
      journal.move(120, 110);
      journal.frames();
      journal.button(true);
      journal.frames();
      journal.button(false);
      journal.frames();
      // Each plain arrow moves the selection by 1 and an arrow with Shift by 10: x goes from 100
      // to 102, y from 100 to 110.
      press(journal, KeyRight);
      press(journal, KeyRight);
      press(journal, KeyDown, InputModLeftShift);
   }
   play(path);
   EXPECT_EQ(eval("return Target.position;"), "102 110");
   // The position is the moved one, so the callback ran after the last key and not only at the
   // click.
   EXPECT_EQ(eval("return $selected;"), "Target 102 110");

   const std::string del = journalPath("delete.jrn");
   {
      JournalWriter journal(del);
      journal.frames();
      // The selection outlasts the first journal, so no new click is needed before Delete.
      press(journal, KeyDelete);
   }
   play(del);
   EXPECT_EQ(eval("return isObject(Target);"), "0");

   // Added controls are selected and reported as a click reports them.
   eval("Editor.addNewCtrl(new GuiButtonCtrl(Added) { profile = FocusProfile; position = \"10 10\"; });");
   EXPECT_EQ(eval("return $selected;"), "Added 10 10");
}

}  // namespace
