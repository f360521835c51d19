// The text edit line on a real canvas: typing from journals (numbers only with the
// denied sound, Command after each edit), keyboard selection, undo, the history ring,
// Tab validation, pasting, mouse selection, drawing very long or masked texts, and the
// caret's blink on the game clock.
#include "../guiWindowFixture.h"

#include "audio/audioTestSupport.h"
#include "gui/controls/guiTextEditCtrl.h"
#include "platform/platformInput.h"

using namespace guiTest;

namespace {

const U8 Shift = InputModLeftShift;
const U8 Ctrl = InputModLeftControl;

class GuiTextEditTest : public GuiWindowFixture
{
protected:
   GuiTextEditCtrl* edit = nullptr;

   void TearDown() override
   {
      if (alxIsOpen())
         alxClose();
      GuiWindowFixture::TearDown();
   }

   /// A screen with a 200 x 24 edit line "Edit" at (100, 100) and a second one "Other"
   /// at (100, 200); Edit gets the focus. Command appends the value to $log.
   void makeScreen(const std::string& profileFields = "", const std::string& editFields = "")
   {
      eval("$log = \"\";"
           "new GuiControlProfile(EditProfile) { canKeyFocus = true; tab = true; modal = true; opaque = true;"
           "   fillColor = \"255 255 255 255\"; fillColorHL = \"255 0 0 255\"; fontColor = \"0 0 0 255\";"
           "   fontType = \"Liberation Sans\"; fontSize = 14; " +
           profileFields +
           " };"
           "new GuiControl(Screen) { profile = GuiDefaultProfile; extent = \"800 600\";"
           "   new GuiTextEditCtrl(Edit) { profile = EditProfile; position = \"100 100\"; extent = \"200 24\";"
           "      command = \"$log = $log @ $ThisControl.getValue() @ \\\",\\\";\"; " +
           editFields +
           " };"
           "   new GuiTextEditCtrl(Other) { profile = EditProfile; position = \"100 200\"; extent = \"200 24\"; };"
           "};"
           "Canvas.setContent(Screen); Edit.makeFirstResponder(true);");
      edit = dynamic_cast<GuiTextEditCtrl*>(Sim::findObject("Edit"));
      ASSERT_TRUE(edit);
      ASSERT_EQ(gCanvas->getFirstResponder(), edit);
   }

   static InputEvent typed(U16 code, U16 character, U8 modifiers = 0)
   {
      InputEvent event = key(code, InputActionMake, modifiers);
      event.character = character;
      return event;
   }

   /// The key code and character of a letter, digit, '-' or ' '.
   static InputEvent typedChar(char c)
   {
      U16 code = KeySpace;
      if (c >= 'a' && c <= 'z')
         code = U16(KeyA + (c - 'a'));
      else if (c >= '0' && c <= '9')
         code = U16(Key0 + (c - '0'));
      else if (c == '-')
         code = KeyMinus;
      return typed(code, U16(static_cast<unsigned char>(c)));
   }

   /// Plays the events, one journal record each, with a time step first.
   void playEvents(const std::vector<InputEvent>& events)
   {
      const std::string path = (dir / "keys.jrn").string();
      {
         JournalWriter out(path);
         out.time(32);
         for (const InputEvent& event : events)
            out.write(event);
         out.time(32);
      }
      play(path);
   }

   void typeText(const std::string& text)
   {
      std::vector<InputEvent> events;
      for (char c : text)
         events.push_back(typedChar(c));
      playEvents(events);
   }

   static void send(const InputEvent& event) { gCanvas->processInputEvent(event); }
   static void sendKey(U16 code, U8 modifiers = 0) { send(key(code, InputActionMake, modifiers)); }

   std::string text() const { return edit->getTextUTF8(); }
};

TEST_F(GuiTextEditTest, NumbersOnlyTakesALeadingMinusAndRefusesLettersWithTheDeniedSound)
{
   audioTest::useNullDriver();
   std::ofstream(dir / "denied.wav", std::ios::binary) << audioTest::pcmWav(1, 22050, 16, std::string(88200, '\0'));
   ASSERT_TRUE(alxOpen());
   eval("datablock AudioDescription(DeniedDesc) { volume = 1; };"
        "datablock AudioProfile(InputDeniedSound) { filename = \"denied.wav\"; description = DeniedDesc; };");
   makeScreen("numbersOnly = true;");
   ASSERT_EQ(alxGetCounts().busyVoices, 0u);

   typeText("-1-a2");
   EXPECT_EQ(text(), "-12");
   // Command ran after each accepted character only.
   EXPECT_EQ(eval("return $log;"), "-,-1,-12,");
   EXPECT_EQ(alxGetCounts().busyVoices, 2u);

   // In insert mode a second leading '-' is refused too; in overwrite mode it replaces.
   playEvents({key(KeyHome, InputActionMake), typedChar('-')});
   EXPECT_EQ(text(), "-12");
   EXPECT_EQ(alxGetCounts().busyVoices, 3u);
   playEvents({key(KeyInsert, InputActionMake), typedChar('-')});
   EXPECT_EQ(text(), "-12");
   EXPECT_FALSE(edit->isInsertOn());
   EXPECT_EQ(edit->getCursorPos(), 1);
   EXPECT_EQ(alxGetCounts().busyVoices, 3u);
}

TEST_F(GuiTextEditTest, ShiftSelectsCtrlZTwiceRestoresAndCtrlUEmpties)
{
   makeScreen();
   typeText("abc");
   ASSERT_EQ(text(), "abc");
   ASSERT_EQ(edit->getCursorPos(), 3);

   playEvents({key(KeyLeft, InputActionMake, Shift), key(KeyLeft, InputActionMake, Shift),
               key(KeyLeft, InputActionMake, Shift)});
   EXPECT_EQ(edit->getBlockStart(), 0);
   EXPECT_EQ(edit->getBlockEnd(), 3);
   EXPECT_EQ(edit->getCursorPos(), 0);
   // Shift+Right shrinks the selection from the left.
   playEvents({key(KeyRight, InputActionMake, Shift)});
   EXPECT_EQ(edit->getBlockStart(), 1);
   EXPECT_EQ(edit->getBlockEnd(), 3);

   // Typing replaces the selection; Ctrl+Z undoes, a second Ctrl+Z redoes.
   typeText("x");
   EXPECT_EQ(text(), "ax");
   playEvents({key(KeyZ, InputActionMake, Ctrl)});
   EXPECT_EQ(text(), "abc");
   EXPECT_EQ(edit->getBlockStart(), 1);
   EXPECT_EQ(edit->getBlockEnd(), 3);
   playEvents({key(KeyZ, InputActionMake, Ctrl)});
   EXPECT_EQ(text(), "ax");
   EXPECT_EQ(edit->getCursorPos(), 2);

   // Ctrl+Backspace deletes one character; Ctrl+U empties the line and runs Command.
   eval("$log = \"\";");
   playEvents({key(KeyBackspace, InputActionMake, Ctrl)});
   EXPECT_EQ(text(), "a");
   playEvents({key(KeyU, InputActionMake, Ctrl)});
   EXPECT_EQ(text(), "");
   EXPECT_EQ(edit->getCursorPos(), 0);
   EXPECT_EQ(eval("return $log;"), "a,,");
}

TEST_F(GuiTextEditTest, HistoryRingDropsItsOldestEntryAndBrowsesWithUpAndDown)
{
   makeScreen("", "historySize = 2;");
   typeText("a");
   playEvents({key(KeyReturn, InputActionMake)});
   playEvents({key(KeyReturn, InputActionMake)});  // the same text again: no new entry
   EXPECT_EQ(edit->getHistoryLast(), 0);
   playEvents({key(KeyBackspace, InputActionMake)});
   typeText("b");
   playEvents({key(KeyReturn, InputActionMake)});
   playEvents({key(KeyBackspace, InputActionMake)});
   typeText("c");
   playEvents({key(KeyReturn, InputActionMake)});
   EXPECT_EQ(edit->getHistoryLast(), 1);
   EXPECT_STREQ(edit->getHistoryEntry(0), "b");
   EXPECT_STREQ(edit->getHistoryEntry(1), "c");
   EXPECT_EQ(edit->getHistoryIndex(), 2);

   eval("$log = \"\";");
   playEvents({key(KeyUp, InputActionMake)});
   EXPECT_EQ(text(), "c");
   playEvents({key(KeyUp, InputActionMake), key(KeyUp, InputActionMake)});
   EXPECT_EQ(text(), "b");
   EXPECT_EQ(edit->getHistoryIndex(), 0);
   playEvents({key(KeyDown, InputActionMake)});
   EXPECT_EQ(text(), "c");
   playEvents({key(KeyDown, InputActionMake)});
   EXPECT_EQ(text(), "");
   EXPECT_EQ(eval("return $log;"), "");  // recall runs no Command

   // A size given after the control was added is not used, and nothing overruns.
   eval("Other.historySize = 5; Other.setValue(\"zz\"); Other.makeFirstResponder(true);");
   GuiTextEditCtrl* other = dynamic_cast<GuiTextEditCtrl*>(Sim::findObject("Other"));
   ASSERT_TRUE(other);
   playEvents({key(KeyReturn, InputActionMake), key(KeyUp, InputActionMake)});
   EXPECT_EQ(other->getHistoryLast(), -1);
   EXPECT_EQ(other->getTextUTF8(), "zz");

   // A negative size counts as none.
   eval("new GuiTextEditCtrl(Negative) { historySize = -100000; };");
   GuiTextEditCtrl* negative = dynamic_cast<GuiTextEditCtrl*>(Sim::findObject("Negative"));
   ASSERT_TRUE(negative);
   EXPECT_STREQ(negative->getHistoryEntry(0), "");
}

TEST_F(GuiTextEditTest, TabValidatesTheControlItLeavesAndReturnRunsAltCommand)
{
   makeScreen("", "validate = \"$validated = $validated @ \\\"edit,\\\";\";"
                  " altCommand = \"$alt = $ThisControl;\"; escapeCommand = \"$escaped = 1;\";");
   eval("function Edit::onValidate(%this) { $validated = $validated @ \"callback,\"; }"
        "function Edit::onReturn(%this) { $returned = 1; }");
   playEvents({key(KeyReturn, InputActionMake), key(KeyEscape, InputActionMake)});
   EXPECT_EQ(eval("return $alt;"), edit->getIdString());
   EXPECT_EQ(eval("return $returned;"), "1");
   EXPECT_EQ(eval("return $escaped;"), "1");
   EXPECT_EQ(eval("return $validated;"), "");

   playEvents({key(KeyTab, InputActionMake)});
   EXPECT_EQ(eval("return $validated;"), "edit,callback,");
   EXPECT_EQ(gCanvas->getFirstResponder(), Sim::findObject("Other"));
}

TEST_F(GuiTextEditTest, CommandDeletingTheControlStopsTheEdit)
{
   makeScreen("", "validate = \"Edit.delete();\";");
   eval("Edit.command = \"Edit.delete();\";");
   SimObjectPtr<GuiTextEditCtrl> guard(edit);
   typeText("ab");
   EXPECT_FALSE(guard);
   EXPECT_EQ(gCanvas->getFirstResponder(), nullptr);
}

TEST_F(GuiTextEditTest, PasteKeepsSixtyThreeBytesOfStrippedTextAndCopyNeedsNoMask)
{
   makeScreen();
   std::string longText;
   for (int i = 0; i < 10; i++)
      longText += "<font:Arial:12>abcdefghi\n";  // 9 bytes each after stripping
   longText += std::string(10, 'z');
   ASSERT_TRUE(Platform::setClipboard(longText.c_str()));
   typeText("12");
   playEvents({key(KeyHome, InputActionMake), key(KeyV, InputActionMake, Ctrl)});
   std::string expected;
   for (int i = 0; i < 7; i++)
      expected += "abcdefghi";
   EXPECT_EQ(text(), expected + "12");
   EXPECT_EQ(edit->getCursorPos(), 63);

   // Copy and cut put the selection on the clipboard; in password mode they do nothing.
   eval("Edit.setValue(\"wörds\");");
   playEvents({key(KeyHome, InputActionMake, Shift)});
   playEvents({key(KeyX, InputActionMake, Ctrl)});
   EXPECT_EQ(std::string(Platform::getClipboard()), "wörds");
   EXPECT_EQ(text(), "");
   eval("Edit.setValue(\"secret\"); Edit.password = true;");
   playEvents({key(KeyHome, InputActionMake, Shift), key(KeyC, InputActionMake, Ctrl)});
   EXPECT_EQ(std::string(Platform::getClipboard()), "wörds");

   // A full text takes nothing from a paste but loses its selection.
   eval("Edit.password = false; Edit.maxLength = 6; Edit.setValue(\"abcdef\");");
   playEvents({key(KeyEnd, InputActionMake), key(KeyLeft, InputActionMake, Shift), key(KeyV, InputActionMake, Ctrl)});
   EXPECT_EQ(text(), "abcde");
}

TEST_F(GuiTextEditTest, MouseClicksPlaceTheCursorAndDoubleClickSelectsAll)
{
   makeScreen();
   eval("Edit.setValue(\"hello world\");");
   gCanvas->renderFrame(false, false);
   const Point2I left = edit->getTextOffset();
   moveTo(left.x, 110);
   send(mouseButton(256, true));
   send(mouseButton(256, false));
   EXPECT_EQ(edit->getCursorPos(), 0);
   moveTo(290, 110);
   send(mouseButton(256, true));
   EXPECT_EQ(edit->getCursorPos(), 11);
   // Dragging left selects from the press point.
   moveTo(left.x + 1, 110);
   EXPECT_EQ(edit->getBlockStart(), 0);
   EXPECT_EQ(edit->getBlockEnd(), 11);
   send(mouseButton(256, false));
   EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);

   // A second click soon after selects everything.
   moveTo(150, 110);
   send(mouseButton(256, true));
   send(mouseButton(256, false));
   send(mouseButton(256, true));
   EXPECT_EQ(edit->getBlockStart(), 0);
   EXPECT_EQ(edit->getBlockEnd(), 11);
   send(mouseButton(256, false));
}

TEST_F(GuiTextEditTest, SelectionDrawsHighlightedAndLongOrMaskedTextsDrawSafely)
{
   makeScreen();
   eval("Edit.setValue(\"WWWW\"); Edit.selectAllText(); Canvas.setCursorPos(700, 500);");
   gCanvas->renderFrame(false, false);
   const Point2I start = edit->getTextOffset();
   EXPECT_EQ(pixelAt(start.x + 1, 101), ColorI(255, 0, 0, 255));
   EXPECT_EQ(pixelAt(start.x - 2, 101), ColorI(255, 255, 255, 255));

   // 100 000 characters: drawn from the caret's end without overrunning anything.
   std::string longText(100000, 'm');
   edit->setScriptValue(longText.c_str());
   for (int i = 0; i < 3; i++)
      gCanvas->renderFrame(false, false);
   EXPECT_EQ(edit->getCursorPos(), 100000);
   EXPECT_LT(edit->getTextOffset().x, 100);
   // The visible end of the text is drawn: dark glyph pixels across the line.
   int dark = 0;
   for (S32 x = 104; x < 296; x += 3)
      for (S32 y = 104; y < 120; y += 2)
         dark += pixelAt(x, y).red < 100 ? 1 : 0;
   EXPECT_GT(dark, 20);

   // Password mode with an empty mask measures with '*'.
   eval("Edit.password = true; Edit.passwordMask = \"\"; Edit.setValue(\"abc\");");
   gCanvas->renderFrame(false, false);
   moveTo(120, 110);
   send(mouseButton(256, true));
   send(mouseButton(256, false));
   EXPECT_GE(edit->getCursorPos(), 0);
   EXPECT_LE(edit->getCursorPos(), 3);
   eval("Edit.passwordMask = \"ab\";");
   gCanvas->renderFrame(false, false);
}

TEST_F(GuiTextEditTest, CaretBlinksAfterMoreThanThreeFramesAndHalfASecond)
{
   makeScreen("cursorColor = \"255 0 0 255\";");
   eval("Edit.setValue(\"ab\"); Canvas.setCursorPos(700, 500);");
   // Frames at one clock time never toggle; after 500 ms the fourth frame since the last toggle does.
   accumulatedRealTime = 0;
   for (int i = 0; i < 10; i++)
      gCanvas->renderFrame(false, false);
   edit->setCursorPos(0);
   gCanvas->renderFrame(false, false);
   const S32 caretX = edit->getTextOffset().x;
   EXPECT_NE(pixelAt(caretX, 112), ColorI(255, 0, 0, 255));
   accumulatedRealTime = 501;
   int frames = 0;
   while (pixelAt(caretX, 112) != ColorI(255, 0, 0, 255) && frames < 10)
   {
      gCanvas->renderFrame(false, false);
      frames++;
   }
   EXPECT_EQ(frames, 1);  // eleven frames counted already: the next one after 500 ms toggles
   accumulatedRealTime = 900;
   for (int i = 0; i < 5; i++)
      gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(caretX, 112), ColorI(255, 0, 0, 255));  // not 500 ms since the toggle
   accumulatedRealTime = 1002;
   gCanvas->renderFrame(false, false);
   EXPECT_NE(pixelAt(caretX, 112), ColorI(255, 0, 0, 255));
}

TEST_F(GuiTextEditTest, NoTextBoxTypesAControlCharacterAndItsKeyPassesOn)
{
   // Each text box in turn has the keyboard: the text line, the console line, the
   // slider edit, the markup editor and an inspector's value box. None types the
   // characters; each passes their keys on, except the console line, which keeps
   // every key (its sinkAllKeyEvents).
   makeScreen();
   eval("new ScriptObject(Inspected) { points = 5; };"
        "new GuiControlProfile(GuiInspectorTextEditProfile : EditProfile) {};"
        "Screen.add(new GuiConsoleEditCtrl(ConsoleLine) { profile = EditProfile; position = \"100 300\";"
        "   extent = \"200 24\"; });"
        "Screen.add(new GuiTextEditSliderCtrl(SliderEdit) { profile = EditProfile; position = \"100 340\";"
        "   extent = \"200 24\"; range = \"0 1000\"; });"
        "Screen.add(new GuiMLTextEditCtrl(MarkupEdit) { profile = EditProfile; position = \"100 380\";"
        "   extent = \"200 60\"; });"
        "Screen.add(new GuiInspector(Inspector) { profile = EditProfile; position = \"400 0\";"
        "   extent = \"300 24\"; });"
        "Inspector.inspect(Inspected);");
   const std::string valueBox = eval("return nameToID(\"IE_GuiTextEditCtrl_\" @ Inspected.getId() @ \"_Field\");");
   ASSERT_NE(valueBox, "-1");
   // Characters a key may carry that no font shows: C0 (Ctrl with a letter), DEL and C1.
   const std::vector<InputEvent> controls = {typed(KeyS, 0x13, Ctrl), typed(KeyG, 0x07, Ctrl),
                                             typed(KeyK, 0x0B, Ctrl), typed(KeyW, 0x7F), typed(KeyQ, 0x85),
                                             typed(KeyJ, 0x9F)};
   for (const std::string& box : std::vector<std::string>{"Edit", "ConsoleLine", "SliderEdit", "MarkupEdit", valueBox})
   {
      eval(box + ".makeFirstResponder(true);");
      const std::string before = eval("return " + box + ".getText();");
      sendKey(KeyEnd);
      EXPECT_TRUE(gCanvas->processInputEvent(typedChar('1'))) << box;
      const bool sinks = eval("return " + box + ".sinkAllKeyEvents;") == "1";
      EXPECT_EQ(sinks, box == "ConsoleLine");
      for (const InputEvent& event : controls)
         EXPECT_EQ(gCanvas->processInputEvent(event), sinks) << box << " and character " << event.character;
      EXPECT_TRUE(gCanvas->processInputEvent(typedChar('2'))) << box;
      EXPECT_EQ(eval("return " + box + ".getText();"), before + "12") << box;
   }
}

}  // namespace
