// The demo editor's inspector and text tool in a real window, driven by journals as a
// player would: a placed sprite is named in the name box, given a field through "Add
// Field" and made immovable by its check box, and the saved level brings it back by
// name with both; Ctrl+S in a value box saves without typing; a value typed in a box
// is applied however the box is left (Return, Tab, a click, Ctrl+S, closing the
// editor) but Escape, which cancels it; Tab goes from a new field's name box to its
// value box; refused names show in the panel; the text tool types every key into the title until a click outside the
// text ends the edit. Skipped without a display.
#include "../../gui/demoRunSupport.h"
#include "../../gui/journalWriter.h"
#include "demoEditorJournal.h"
#include "platform/event.h"
#include "platform/platformInput.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

/// Input records at a finer time step than the journal writer's frames: the demo
/// ends itself after about three seconds of played time.
class Player
{
public:
   explicit Player(guiTest::JournalWriter& journal) : mJournal(journal) {}

   void wait(int steps = 1)
   {
      for (int i = 0; i < steps; i++)
         mJournal.time(16);
   }
   void click(S32 x, S32 y)
   {
      mJournal.move(x, y);
      wait();
      mJournal.button(true);
      wait();
      mJournal.button(false);
      wait();
   }
   void doubleClick(S32 x, S32 y)
   {
      click(x, y);
      click(x, y);
   }
   void key(U16 code, U16 character, U8 modifiers = 0)
   {
      for (bool make : {true, false})
      {
         InputEvent event{};
         event.deviceType = KeyboardDeviceType;
         event.objectType = InputObjectKey;
         event.objectInstance = code;
         event.character = character;
         event.action = make ? InputActionMake : InputActionBreak;
         event.value = make ? 1.0f : 0.0f;
         event.modifiers = modifiers;
         mJournal.write(event);
      }
      wait();
   }
   /// Letters and digits as typed, then Return.
   void type(const std::string& text)
   {
      for (char c : text)
      {
         const bool digit = c >= '0' && c <= '9';
         const char lower = char(std::tolower(U8(c)));
         const U16 code = U16(digit ? Key0 + (c - '0') : KeyA + (lower - 'a'));
         key(code, U16(U8(c)), std::isupper(U8(c)) ? InputModLeftShift : 0);
      }
      key(KeyReturn, 13);
   }
   /// Notches of the mouse wheel at the pointer: down (negative) or up.
   void wheel(int notches)
   {
      for (int i = 0; i < std::abs(notches); i++)
      {
         InputEvent event{};
         event.deviceType = MouseDeviceType;
         event.objectType = InputObjectZAxis;
         event.action = InputActionMove;
         event.value = notches < 0 ? -120.0f : 120.0f;
         mJournal.write(event);
      }
      wait();
   }
   void console(const char* text)
   {
      mJournal.console(text);
      wait();
   }
   /// The editor open, its palette's "Sprite" button, then a place in the scene: the
   /// placed sprite is selected, and once the selection tool (1) is back the inspector
   /// shows it.
   void placeSprite()
   {
      demoTest::openEditor(mJournal);
      click(565, 134);
      click(230, 380);
      mJournal.press(Key1);
      wait();
   }
   /// The editor open, a sprite placed from the palette with a field "points" = 1 and
   /// shown by the selection tool's inspector, scrolled down to that field's row, the
   /// last one (its value box at (420, 455)).
   void inspectPlacedSprite()
   {
      placeSprite();
      console("$editorCreateLast.points = 1; levelEditorInspect($editorCreateLast);");
      mJournal.move(380, 300);
      wheel(-60);
   }

private:
   guiTest::JournalWriter& mJournal;
};

/// Runs the demo from the saved level with a console line after two frames; what it printed.
std::string loadSaved(demoTest::DemoFolder& folder, const char* line)
{
   {
      guiTest::JournalWriter journal(folder.dir / "load.jrn");
      journal.frames(2);
      journal.console(line);
      journal.frames(2);
   }
   std::string loaded;
   EXPECT_EQ(folder.run("-scene levels/editedScene.cs -journal load.jrn", loaded), 0) << loaded;
   return loaded;
}

TEST(InspectorDemo, NamesAFieldAndAFlagOfAPlacedSpriteAndTheLevelKeepsThem)
{
   demoTest::DemoFolder folder;
   if (!folder.create("inspectorDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      guiTest::JournalWriter journal(folder.dir / "edit.jrn");
      Player player(journal);
      player.placeSprite();
      // Console lines run at the global level: their variables are globals.
      player.console("$p = LevelEditorInspectorPanel; $x = getWord($p.position, 0); $y = getWord($p.position, 1);"
                     "echo(\"Inspector shown \" @ $p.isVisible() @ \", inside the window \" @"
                     " ($x >= 0 && $y >= 0 && $x + getWord($p.extent, 0) <= 640 && $y + getWord($p.extent, 1) <= 480)"
                     " @ \", left of the palette \" @ ($x + getWord($p.extent, 0) <= getWord(EditorCreatePalette.position, 0))"
                     " @ \", shows \" @ (LevelEditorInspector.getInspectObject() == $editorCreateLast));");
      // The name box, at the panel's top.
      player.click(400, 133);
      player.type("Crate");
      // Down to the end of the list, where "Add Field" runs down the left edge of
      // "Dynamic Fields"; the new field's row is then the last one.
      journal.move(380, 300);
      player.wheel(-60);
      player.click(272, 430);
      player.wait(12);
      player.wheel(-10);
      player.doubleClick(330, 455);
      player.type("points");
      player.doubleClick(420, 455);
      player.type("5");
      // Ten notches up the "Immovable" row (twenty rows above the list of fields' end)
      // shows its check box.
      journal.move(380, 300);
      player.wheel(10);
      player.click(360, 231);
      player.console("echo(\"Crate: points \" @ Crate.points @ \", immovable \" @ Crate.Immovable);");
      // The tool bar's Save.
      player.click(40, 66);
      player.wait(4);
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out;
   EXPECT_NE(out.find("Inspector shown 1, inside the window 1, left of the palette 1, shows 1"), std::string::npos)
      << out;
   EXPECT_NE(out.find(": Crate"), std::string::npos) << out;
   EXPECT_NE(out.find("Crate: points 5, immovable 1"), std::string::npos) << out;
   EXPECT_NE(out.find("Scene saved to levels/editedScene.cs: "), std::string::npos) << out;
   // Every profile the rows ask for is defined, and profiles without art load none.
   EXPECT_EQ(out.find("no profile is named"), std::string::npos) << out;
   EXPECT_EQ(out.find("Failed to load profile bitmap"), std::string::npos) << out;

   const std::string loaded =
      loadSaved(folder, "echo(\"Loaded \" @ Crate.getClassName() @ \", points \" @ Crate.points @ \", immovable \" @"
                        " Crate.Immovable @ \", in the scene \" @ (Crate.getSceneGraph() == DemoScene.getId()));");
   EXPECT_NE(loaded.find("Loaded zypStaticSprite, points 5, immovable 1, in the scene 1"), std::string::npos)
      << loaded;
}

TEST(InspectorDemo, CtrlSInAValueBoxSavesAndRefusedNamesShowInThePanel)
{
   demoTest::DemoFolder folder;
   if (!folder.create("inspectorKeysDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      guiTest::JournalWriter journal(folder.dir / "edit.jrn");
      Player player(journal);
      player.inspectPlacedSprite();
      player.console("$s = LevelEditorInspectorScroll; $i = LevelEditorInspector;"
                     "echo(\"Last row shown \" @ (getWord($i.position, 1) + getWord($i.extent, 1) <="
                     " getWord($s.extent, 1)));");
      player.doubleClick(420, 455);
      player.type("5");
      // The value box keeps the keyboard: Ctrl+S types nothing there and saves.
      player.key(KeyS, 0x13, InputModLeftControl);
      player.console("echo(\"Points after Ctrl+S: [\" @ $editorCreateLast.points @ \"]\");");
      // Names the name box refuses are said under it, until one is taken.
      player.click(400, 133);
      player.type("9bad");
      player.console("echo(\"Message \" @ LevelEditorNameMessage.isVisible() @ \": \" @"
                     " LevelEditorNameMessageText.getText());");
      player.console("screenShot(\"refused.png\", \"PNG\");");
      player.click(400, 133);
      player.type("RedBall");
      player.console("echo(\"Message \" @ LevelEditorNameMessage.isVisible() @ \": \" @"
                     " LevelEditorNameMessageText.getText());");
      player.click(400, 133);
      player.type("Crate");
      player.console("echo(\"Message \" @ LevelEditorNameMessage.isVisible() @ \", list at \" @"
                     " getWord(LevelEditorInspectorScroll.position, 1));");
      player.wait(2);
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out;
   EXPECT_NE(out.find("Last row shown 1"), std::string::npos) << out;
   const size_t saved = out.find("Scene saved to levels/editedScene.cs: ");
   ASSERT_NE(saved, std::string::npos) << out;
   EXPECT_NE(out.find("Points after Ctrl+S: [5]"), std::string::npos) << out;
   std::ifstream level(folder.dir / "levels" / "editedScene.cs", std::ios::binary);
   const std::string text((std::istreambuf_iterator<char>(level)), std::istreambuf_iterator<char>());
   EXPECT_NE(text.find("points = \"5\";"), std::string::npos) << text;
   for (char c : text)
      EXPECT_FALSE(U8(c) < 0x20 && c != '\n' && c != '\r' && c != '\t') << "control character " << int(U8(c));
   EXPECT_NE(out.find("Message 1: \"9bad\" cannot name an object: use letters, digits and _, not starting with a"
                      " digit."),
             std::string::npos)
      << out;
   EXPECT_NE(out.find("Message 1: The name RedBall is taken by another object."), std::string::npos) << out;
   EXPECT_NE(out.find("Message 0, list at 26"), std::string::npos) << out;
   EXPECT_NE(out.find(": Crate"), std::string::npos) << out;
   // The refusal in its red box under the name box, the list moved below it.
   GBitmap shot;
   ASSERT_TRUE(folder.readShot("refused.png", shot)) << out;
   const U8* p = shot.getAddress(488, 190);
   EXPECT_EQ((std::vector<int>{p[0], p[1], p[2]}), (std::vector<int>{130, 30, 30}));
}

TEST(InspectorDemo, EscapeInABoxCancelsWhatWasTypedAndTheEditorStaysOpen)
{
   demoTest::DemoFolder folder;
   if (!folder.create("inspectorEscapeDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      guiTest::JournalWriter journal(folder.dir / "edit.jrn");
      Player player(journal);
      player.inspectPlacedSprite();
      player.console("$editorCreateLast.setName(\"Crate\");");
      // "5" typed into the field's value box, then Escape.
      player.doubleClick(420, 455);
      player.key(Key5, '5');
      player.key(KeyEscape, 27);
      player.console("echo(\"Value box: editor open \" @ isObject(LevelEditorLayer) @ \", points \" @ Crate.points);");
      // "Zed" typed into the name box, then Escape.
      player.click(400, 133);
      player.key(KeyZ, 'Z', InputModLeftShift);
      player.key(KeyE, 'e');
      player.key(KeyD, 'd');
      player.key(KeyEscape, 27);
      player.console("echo(\"Name box: editor open \" @ isObject(LevelEditorLayer) @ \", shows \" @"
                     " LevelEditorNameEdit.getText());");
      // A click in the scene takes the keyboard: nothing typed is applied. Ctrl+S saves.
      player.click(150, 200);
      player.key(KeyS, 0x13, InputModLeftControl);
      player.console("echo(\"After the click: points \" @ Crate.points @ \", named \" @ isObject(Crate));");
      player.wait(2);
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out;
   EXPECT_NE(out.find("Value box: editor open 1, points 1"), std::string::npos) << out;
   EXPECT_NE(out.find("Name box: editor open 1, shows Crate"), std::string::npos) << out;
   EXPECT_NE(out.find("After the click: points 1, named 1"), std::string::npos) << out;
   const std::string loaded = loadSaved(folder, "echo(\"Loaded: points \" @ Crate.points);");
   EXPECT_NE(loaded.find("Loaded: points 1"), std::string::npos) << loaded;
}

TEST(InspectorDemo, ATypedValueIsAppliedHoweverItsBoxIsLeftButByEscape)
{
   demoTest::DemoFolder folder;
   if (!folder.create("inspectorLeaveDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      guiTest::JournalWriter journal(folder.dir / "edit.jrn");
      Player player(journal);
      player.inspectPlacedSprite();
      player.console("$editorCreateLast.setName(\"Crate\");");
      // Each case: the points row's value selected by a double click, one digit typed
      // (no Return), the box left, the row shown again.
      struct Leave
      {
         const char* name;
         U16 code;
         char digit;
      };
      for (const Leave& leave : {Leave{"Return", KeyReturn, '2'}, Leave{"Tab", KeyTab, '3'},
                                 Leave{"Escape", KeyEscape, '4'}, Leave{"a click in the scene", 0, '5'},
                                 Leave{"Ctrl+S", KeyS, '6'}})
      {
         player.doubleClick(420, 455);
         player.key(U16(Key0 + (leave.digit - '0')), U16(leave.digit));
         if (leave.code == 0)
            player.click(150, 200);
         else if (leave.code == KeyS)
            player.key(KeyS, 0x13, InputModLeftControl);
         else
            player.key(leave.code, leave.code == KeyReturn ? 13 : leave.code == KeyTab ? 9 : 27);
         player.console((std::string("echo(\"") + leave.name + ": points \" @ Crate.points @ \", editor open \" @"
                                                           " isObject(LevelEditorLayer));")
                           .c_str());
         player.console("levelEditorInspect(Crate);");
         journal.move(380, 300);
         player.wheel(-60);
      }
      // Closing the editor (F3) while a value is typed keeps it too.
      player.doubleClick(420, 455);
      player.key(Key7, '7');
      player.key(KeyF3, 0);
      player.console("echo(\"F3: points \" @ Crate.points @ \", editor open \" @ isObject(LevelEditorLayer));");
      player.wait(2);
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out;
   for (const char* line : {"Return: points 2, editor open 1", "Tab: points 3, editor open 1",
                            "Escape: points 3, editor open 1", "a click in the scene: points 5, editor open 1",
                            "Ctrl+S: points 6, editor open 1", "F3: points 7, editor open 0"})
      EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
   // The level saved by Ctrl+S holds the value typed before it.
   const std::string loaded = loadSaved(folder, "echo(\"Loaded: points \" @ Crate.points);");
   EXPECT_NE(loaded.find("Loaded: points 6"), std::string::npos) << loaded;
}

TEST(InspectorDemo, TabGoesFromANewFieldsNameBoxToItsValueBox)
{
   demoTest::DemoFolder folder;
   if (!folder.create("inspectorTabDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      guiTest::JournalWriter journal(folder.dir / "edit.jrn");
      Player player(journal);
      player.placeSprite();
      player.console("$editorCreateLast.setName(\"Crate\");levelEditorInspect($editorCreateLast);");
      // Which box has the keyboard: the name or value box of a field's row, or another.
      player.console("function box() { %b = Canvas.getFirstResponder(); if (!isObject(%b)) return \"none\";"
                     " %n = %b.getName(); %row = %b.getParent();"
                     " %kind = strstr(%n, \"_Rename\") >= 0 ? \"name box\" :"
                     " (strstr(%n, \"_Field\") >= 0 ? \"value box\" : %n);"
                     " %same = $row $= \"\" || $row == %row; $row = %row;"
                     " return %kind @ (%same ? \"\" : \" of another row\"); }");
      // "Add Field" at the end of the list, then the new row's name box.
      journal.move(380, 300);
      player.wheel(-60);
      player.click(272, 430);
      player.wait(12);
      player.wheel(-10);
      player.doubleClick(330, 455);
      player.console("echo(\"Clicked: \" @ box());");
      for (const char* c = "gold"; *c; c++)
         player.key(U16(KeyA + (*c - 'a')), U16(*c));
      player.key(KeyTab, 9);
      player.console("echo(\"Tab: \" @ box());");
      player.key(KeyTab, 9, InputModLeftShift);
      player.console("echo(\"Shift+Tab: \" @ box());");
      player.key(KeyTab, 9);
      player.key(Key5, '5');
      player.key(KeyReturn, 13);
      player.console("echo(\"Typed: name \" @ $editorCreateLast.getName() @ \", gold [\" @ $editorCreateLast.gold @"
                     " \"], NewDynamicField [\" @ $editorCreateLast.NewDynamicField @ \"]\");");
      player.key(KeyS, 0x13, InputModLeftControl);
      player.wait(2);
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out;
   EXPECT_NE(out.find("Clicked: name box\n"), std::string::npos) << out;
   EXPECT_NE(out.find("Tab: value box\n"), std::string::npos) << out;
   EXPECT_NE(out.find("Shift+Tab: name box\n"), std::string::npos) << out;
   // The value box may show its old text before the 5 or not, as Tab left it selected or not.
   const size_t at = out.find("Typed: ");
   ASSERT_NE(at, std::string::npos) << out;
   const std::string typed = out.substr(at, out.find('\n', at) - at);
   const std::string tail = "5], NewDynamicField []";
   EXPECT_EQ(typed.rfind("Typed: name Crate, gold [", 0), 0u) << out;
   ASSERT_GE(typed.size(), tail.size()) << out;
   EXPECT_EQ(typed.substr(typed.size() - tail.size()), tail) << out;
   EXPECT_EQ(out.find("Named "), std::string::npos) << out;
   const std::string loaded = loadSaved(folder, "echo(\"Loaded: gold ends in 5 \" @"
                                                " (getSubStr(Crate.gold, strlen(Crate.gold) - 1, 1) $= \"5\"));");
   EXPECT_NE(loaded.find("Loaded: gold ends in 5 1"), std::string::npos) << loaded;
}

TEST(TextToolDemo, EveryKeyTypesUntilAClickOutsideTheTextEndsTheEdit)
{
   demoTest::DemoFolder folder;
   if (!folder.create("textToolDemoTest"))
      GTEST_SKIP() << "no display or engine";
   {
      guiTest::JournalWriter journal(folder.dir / "edit.jrn");
      Player player(journal);
      demoTest::openEditor(journal);
      journal.press(Key0);
      player.wait();
      player.console("$before = DemoTitle.text; $ones = strlen($before) - strlen(strreplace($before, \"1\", \"\"));");
      // A click on the title starts the edit; key 1, which picks the selection tool
      // otherwise, types; Backspace deletes it again without typing anything.
      player.click(300, 85);
      player.key(Key1, '1');
      player.key(Key1, '1');
      player.key(KeyBackspace, 8);
      player.console("echo(\"Editing: \" @ LevelEditorTools.getActiveTool().getToolName() @ \", typed \" @"
                     " (strlen(DemoTitle.text) - strlen($before)) @ \", ones \" @"
                     " (strlen(DemoTitle.text) - strlen(strreplace(DemoTitle.text, \"1\", \"\")) - $ones));");
      // A click outside the text ends the edit: the selection tool is back.
      player.click(150, 200);
      player.console("echo(\"After the click: \" @ LevelEditorTools.getActiveTool().getToolName());");
   }
   std::string out;
   EXPECT_EQ(folder.run("-journal edit.jrn", out), 0) << out;
   EXPECT_NE(out.find("Editing: Text Edit Tool, typed 1, ones 1"), std::string::npos) << out;
   EXPECT_NE(out.find("After the click: Selection Tool"), std::string::npos) << out;
}

}  // namespace
