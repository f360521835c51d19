// Markup text on a real canvas with a font of fixed advances (10 px a character, glyphs
// drawn as solid boxes): clipping, link colours and lines, bands, link clicks and mouse
// selection from journals, Ctrl+C, a control deleted by its own "onResize", and the
// editable form's keys.
#include "../guiWindowFixture.h"
#include "mlFakeFont.h"

#include "audio/audioTestSupport.h"
#include "gui/controls/guiMLTextEditCtrl.h"
#include "platform/platformInput.h"

using namespace guiTest;

namespace {

const ColorI Black(0, 0, 0, 255);
const ColorI White(255, 255, 255, 255);
const ColorI Link(0, 0, 200, 255);
const ColorI Band(0, 0, 255, 255);
const ColorI Selected(255, 255, 0, 255);
const U8 Ctrl = InputModLeftControl;

class GuiMLTextWindowTest : public GuiWindowFixture
{
protected:
   GuiMLTextCtrl* ml = nullptr;

   void SetUp() override
   {
      GuiWindowFixture::SetUp();
      setPlatformFontFactory(MLFakeFont::factory);
   }

   void TearDown() override
   {
      if (alxIsOpen())
         alxClose();
      GuiWindowFixture::TearDown();
      setPlatformFontFactory(nullptr);
   }

   /// ML (of class cls) at canvas (100, 100), 300 wide, inside the 300 x 200 "Holder".
   void makeScreen(const std::string& cls = "GuiMLTextCtrl", const std::string& fields = "")
   {
      eval("new GuiControlProfile(MLProfile) { fontType = \"MLFake\"; fontSize = 16; fontColor = \"0 0 0 255\";"
           " fontColorHL = \"255 255 0 255\"; fillColorHL = \"0 0 255 255\"; fontColorLink = \"0 0 200 255\";"
           " fontColorLinkHL = \"200 0 0 255\"; cursorColor = \"255 0 0 255\"; canKeyFocus = true; modal = true;"
           " opaque = true; fillColor = \"255 255 255 255\"; };"
           "new GuiControl(Screen) { profile = GuiDefaultProfile; extent = \"800 600\";"
           "  new GuiControl(Holder) { profile = GuiDefaultProfile; position = \"100 100\"; extent = \"300 200\";"
           "    new " +
           cls + "(ML) { profile = MLProfile; extent = \"300 20\"; " + fields +
           " }; }; };"
           "Canvas.setContent(Screen);");
      ml = dynamic_cast<GuiMLTextCtrl*>(Sim::findObject("ML"));
      ASSERT_TRUE(ml);
   }

   void setText(const std::string& text) { ml->setText(text.c_str(), U32(text.size())); }

   static ColorI drawn(S32 x, S32 y)
   {
      gCanvas->renderFrame(false, false);
      return pixelAt(x, y);
   }

   static InputEvent typed(U16 code, U16 character, U8 modifiers = 0)
   {
      InputEvent event = key(code, InputActionMake, modifiers);
      event.character = character;
      return event;
   }

   /// A journal step: a mouse move, a button, a key or a time step.
   struct Step
   {
      enum Kind
      {
         Move,
         Input,
      } kind;
      S32 x = 0, y = 0;
      InputEvent event{};
   };
   static Step move(S32 x, S32 y) { return Step{Step::Move, x, y, {}}; }
   static Step input(const InputEvent& event) { return Step{Step::Input, 0, 0, event}; }
   static Step press() { return input(mouseButton(256, true)); }
   static Step release() { return input(mouseButton(256, false)); }

   void playSteps(const std::vector<Step>& steps)
   {
      const std::string path = (dir / "steps.jrn").string();
      {
         JournalWriter out(path);
         out.time(32);
         for (const Step& step : steps)
         {
            if (step.kind == Step::Move)
               out.move(step.x, step.y);
            else
               out.write(step.event);
            out.time(32);
         }
      }
      play(path);
   }
};

TEST_F(GuiMLTextWindowTest, DrawsClipsLinksAndBands)
{
   makeScreen();
   setText("<clip:50>abcdefghij\n<a:page>ab</a> <a:gamelink42>cd</a>\n<div:1>x");
   // Line 0: "ab" and an ellipsis fill exactly 50 pixels, nothing is drawn beyond.
   EXPECT_EQ(drawn(103, 105), Black);
   EXPECT_EQ(pixelAt(133, 105), Black);
   EXPECT_EQ(pixelAt(144, 105), Black);
   for (S32 x : {150, 153, 165, 175, 205, 395})
      EXPECT_EQ(pixelAt(x, 105), White) << x;
   // Line 1: both links in the link colour; only the web link is underlined (y 16 + 12 + 2).
   EXPECT_EQ(pixelAt(103, 121), Link);
   EXPECT_EQ(pixelAt(105, 130), Link);
   EXPECT_EQ(pixelAt(133, 121), Link);
   EXPECT_EQ(pixelAt(135, 130), White);
   // Line 2: a band behind the whole line.
   EXPECT_EQ(pixelAt(250, 137), Band);
   EXPECT_EQ(pixelAt(103, 137), Black);
}

TEST_F(GuiMLTextWindowTest, HugeMarkupNumbersAndPositionsDrawSanely)
{
   makeScreen();
   // Numbers near and beyond 2^31 in every numeric tag: the text is drawn where
   // small values would put it, the shadow far off screen.
   const char* const texts[] = {
      "<shadow:2147483647:2147483647>ab",
      "<shadow:-2147483648:-2147483648>ab",
      "<clip:2147483647>ab",
      "<tab:2147483647,4294967295>ab\tc",
      "<rmargin:2147483647>ab",
   };
   for (const char* text : texts)
   {
      setText(text);
      EXPECT_EQ(drawn(103, 105), Black) << text;
      EXPECT_EQ(pixelAt(113, 105), Black) << text;
      EXPECT_EQ(pixelAt(125, 105), White) << text;
   }
   // Left margins beyond the width leave the text no room on the line.
   for (const char* text : {"<lmargin:-2147483648>ab", "<lmargin%:2147483647>ab"})
   {
      setText(text);
      EXPECT_EQ(drawn(103, 105), White) << text;
      EXPECT_EQ(pixelAt(113, 105), White) << text;
   }

   // A control placed or sized near 2^31 is kept within the coordinate range
   // and simply drawn off screen.
   GuiControl* holder = dynamic_cast<GuiControl*>(Sim::findObject("Holder"));
   ASSERT_TRUE(holder);
   setText("<shadow:2147483647:2147483647>ab");
   holder->resize(Point2I(S32_MAX, S32_MAX), Point2I(S32_MAX, S32_MAX));
   EXPECT_EQ(holder->getPosition(), Point2I(GuiControl::CoordinateLimit, GuiControl::CoordinateLimit));
   EXPECT_EQ(holder->getExtent(), Point2I(GuiControl::CoordinateLimit, GuiControl::CoordinateLimit));
   EXPECT_NE(drawn(103, 105), Black);
   EXPECT_NE(pixelAt(113, 105), Black);
   eval("Holder.position = \"-2147483648 -2147483648\"; Holder.extent = \"2147483647 2147483647\";");
   EXPECT_EQ(holder->getPosition(), Point2I(-GuiControl::CoordinateLimit, -GuiControl::CoordinateLimit));
   EXPECT_EQ(holder->getExtent(), Point2I(GuiControl::CoordinateLimit, GuiControl::CoordinateLimit));
   EXPECT_NE(drawn(103, 105), Black);
   eval("ML.resize(2147483647, 2147483647, 2147483647, 2147483647);");
   gCanvas->renderFrame(false, false);
}

TEST_F(GuiMLTextWindowTest, LinksCallOnURLOnlyWhenReleasedOverTheSameLink)
{
   makeScreen();
   eval("function ML::onURL(%this, %url) { $urls = $urls @ %url @ \",\"; }");
   setText("<a:gamelink42>go</a> and <a:page>here</a>");
   playSteps({move(105, 105), press(), release(),
              // pressed, moved off, released: nothing
              press(), move(250, 105), release(),
              move(180, 105), press(), release()});
   EXPECT_EQ(eval("return $urls;"), "gamelink42,page,");
}

TEST_F(GuiMLTextWindowTest, DraggingSelectsAndCtrlCCopies)
{
   makeScreen();
   setText("abcdefgh");
   ASSERT_TRUE(Platform::setClipboard("before"));
   playSteps({move(121, 105), press(), move(151, 105), release(), input(key(KeyC, InputActionMake, Ctrl))});
   EXPECT_TRUE(ml->isSelectionActive());
   EXPECT_EQ(ml->getSelectionStart(), 2u);
   EXPECT_EQ(ml->getSelectionEnd(), 4u);
   EXPECT_EQ(ml->getCursorPosition(), 5u);
   EXPECT_EQ(std::string(Platform::getClipboard()), "cde");
   // Selected characters in the highlight colours, the rest as before.
   EXPECT_EQ(drawn(123, 105), Selected);
   EXPECT_EQ(pixelAt(129, 105), Band);
   EXPECT_EQ(pixelAt(103, 105), Black);
   EXPECT_EQ(pixelAt(153, 105), Black);

   // A click without moving clears the selection.
   playSteps({move(111, 105), press(), release()});
   EXPECT_FALSE(ml->isSelectionActive());
   EXPECT_EQ(ml->getCursorPosition(), 1u);
}

TEST_F(GuiMLTextWindowTest, OnResizeMayDeleteTheControlsBeingDrawn)
{
   // Script functions outlive the test: the callback goes on a class of its own.
   makeScreen("GuiMLTextCtrl", "class = \"DoomedText\";");
   eval("function DoomedText::onResize(%this, %w, %h) { $resized = %w SPC %h; Holder.delete(); }");
   setText("one\ntwo");
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(eval("return $resized;"), "300 32");
   EXPECT_EQ(Sim::findObject("Holder"), nullptr);
   EXPECT_EQ(Sim::findObject("ML"), nullptr);
   EXPECT_EQ(drawn(150, 150), ColorI(0, 0, 255, 255));  // the screen's own fill
}

// ---- The editable form ----

class GuiMLTextEditTest : public GuiMLTextWindowTest
{
protected:
   void makeEdit(const std::string& fields = "")
   {
      makeScreen("GuiMLTextEditCtrl", fields);
      eval("ML.makeFirstResponder(true);");
   }
   void keys(const std::vector<InputEvent>& events)
   {
      std::vector<Step> steps;
      for (const InputEvent& event : events)
         steps.push_back(input(event));
      playSteps(steps);
   }
   static InputEvent plain(U16 code, U8 modifiers = 0) { return key(code, InputActionMake, modifiers); }
};

TEST_F(GuiMLTextEditTest, TypingReplacesTheSelectionAndInsertsWholeCharacters)
{
   makeEdit();
   setText("abcde");
   ml->setSelection(1, 3);
   ml->setCursorPosition(4);
   keys({typed(KeyX, 'x')});
   EXPECT_EQ(ml->getTextUTF8(), "axe");
   EXPECT_EQ(ml->getCursorPosition(), 2u);
   EXPECT_FALSE(ml->isSelectionActive());
   // é goes in as its two UTF-8 bytes, Return and Tab as characters.
   keys({typed(KeyE, 0xE9), plain(KeyReturn), plain(KeyTab)});
   EXPECT_EQ(ml->getTextUTF8(), "ax\xC3\xA9\n\te");
   // The edit control is never shorter than its parent.
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(ml->getExtent().y, 200);
}

TEST_F(GuiMLTextEditTest, ClipboardKeysAndDeletionAtTheEnds)
{
   makeEdit();
   setText("abcde");
   ASSERT_TRUE(Platform::setClipboard("keep"));
   keys({plain(KeyC, Ctrl)});
   EXPECT_EQ(std::string(Platform::getClipboard()), "keep");
   ml->setSelection(1, 2);
   keys({plain(KeyX, Ctrl)});
   EXPECT_EQ(std::string(Platform::getClipboard()), "bc");
   EXPECT_EQ(ml->getTextUTF8(), "ade");
   EXPECT_EQ(ml->getCursorPosition(), 1u);
   keys({plain(KeyV, Ctrl)});
   EXPECT_EQ(ml->getTextUTF8(), "abcde");
   EXPECT_EQ(ml->getCursorPosition(), 3u);

   ml->setCursorPosition(0);
   keys({plain(KeyBackspace)});
   ml->setCursorPosition(5);
   keys({plain(KeyDelete)});
   EXPECT_EQ(ml->getTextUTF8(), "abcde");
   keys({plain(KeyBackspace), plain(KeyHome), plain(KeyDelete)});
   EXPECT_EQ(ml->getTextUTF8(), "bcd");
}

TEST_F(GuiMLTextEditTest, EscapeRunsItsCommandOrReachesTheParent)
{
   makeEdit();
   GuiEvent escape;
   escape.keyCode = KeyEscape;
   // No command: the parent chain answers (nobody takes it).
   EXPECT_FALSE(ml->onKeyDown(escape));
   eval("ML.escapeCommand = \"$escaped = $ThisControl;\";");
   EXPECT_TRUE(ml->onKeyDown(escape));
   EXPECT_EQ(eval("return $escaped;"), eval("return ML.getId();"));
}

TEST_F(GuiMLTextEditTest, UpAndDownKeepTheColumnAndStopAtTheEnds)
{
   makeEdit();
   setText("abcdef\nab\nabcdefgh\nabcdef");
   ml->setCursorPosition(4);
   keys({plain(KeyDown)});
   EXPECT_EQ(ml->getCursorPosition(), 9u);  // end of the short line
   keys({plain(KeyDown)});
   EXPECT_EQ(ml->getCursorPosition(), 14u);  // column 4 again
   keys({plain(KeyDown)});
   EXPECT_EQ(ml->getCursorPosition(), 23u);
   keys({plain(KeyDown)});
   EXPECT_EQ(ml->getCursorPosition(), 23u);  // last line: nothing
   ml->setCursorPosition(2);
   keys({plain(KeyUp)});
   EXPECT_EQ(ml->getCursorPosition(), 2u);
   keys({plain(KeyEnd)});
   EXPECT_EQ(ml->getCursorPosition(), 6u);
   keys({plain(KeyRight), plain(KeyRight), plain(KeyLeft)});
   EXPECT_EQ(ml->getCursorPosition(), 7u);
}

TEST_F(GuiMLTextEditTest, MaxCharsRefusesTypingWithTheDeniedSound)
{
   audioTest::useNullDriver();
   std::ofstream(dir / "denied.wav", std::ios::binary) << audioTest::pcmWav(1, 22050, 16, std::string(88200, '\0'));
   ASSERT_TRUE(alxOpen());
   eval("datablock AudioDescription(DeniedDesc) { volume = 1; };"
        "datablock AudioProfile(InputDeniedSound) { filename = \"denied.wav\"; description = DeniedDesc; };");
   makeEdit("maxChars = 5;");
   setText("abcd");
   ml->setCursorPosition(4);
   keys({typed(KeyE, 'e')});
   EXPECT_EQ(ml->getTextUTF8(), "abcd");
   EXPECT_EQ(alxGetCounts().busyVoices, 1u);
}

TEST_F(GuiMLTextEditTest, TheCursorLineIsDrawnWhileFocused)
{
   makeEdit();
   setText("abc");
   ml->setCursorPosition(2);
   EXPECT_EQ(drawn(120, 108), ColorI(255, 0, 0, 255));
   ml->clearFirstResponder();
   EXPECT_NE(drawn(120, 108), ColorI(255, 0, 0, 255));
}

}  // namespace
