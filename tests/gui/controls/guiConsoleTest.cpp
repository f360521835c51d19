// The console controls on a real canvas: the log view widening to new long lines and
// following the bottom only when it is there, the input line's tab completion in both
// directions (with text beyond ASCII) and its Page keys, and the expression display.
#include "../guiWindowFixture.h"

#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiConsole.h"
#include "platform/platformInput.h"

using namespace guiTest;

namespace {

class GuiConsoleTest : public GuiWindowFixture
{
protected:
   GuiConsole* view = nullptr;
   GuiScrollCtrl* scroll = nullptr;
   GuiConsoleEditCtrl* input = nullptr;

   /// A 300 x 200 scroll container at (100, 100) holding the log view, and the input
   /// line below it, sharing one parent.
   void makeScreen()
   {
      Con::clearLogBuffer();
      eval("new GuiControlProfile(Backdrop) { opaque = true; modal = true; fillColor = \"0 0 0 255\"; };"
           "new GuiControlProfile(LogProfile) { modal = true; canKeyFocus = true; fontColor = \"255 255 255 255\";"
           "   fontType = \"Liberation Sans\"; fontSize = 14; };"
           "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
           "   new GuiScrollCtrl(Scroll) { profile = Backdrop; position = \"100 100\"; extent = \"300 200\";"
           "      new GuiConsole(View) { profile = LogProfile; }; };"
           "   new GuiConsoleEditCtrl(Input) { profile = LogProfile; position = \"100 310\"; extent = \"300 20\"; };"
           "};"
           "Canvas.setContent(Screen);");
      view = dynamic_cast<GuiConsole*>(Sim::findObject("View"));
      scroll = dynamic_cast<GuiScrollCtrl*>(Sim::findObject("Scroll"));
      input = dynamic_cast<GuiConsoleEditCtrl*>(Sim::findObject("Input"));
      ASSERT_TRUE(view && scroll && input);
   }

   static void frame() { gCanvas->renderFrame(false, false); }

   static U32 logCount()
   {
      const ConsoleLogEntry* entries;
      U32 count;
      Con::lockLogBuffer(entries, count);
      Con::unlockLogBuffer();
      return count;
   }

   void pressKey(U16 code, U8 modifiers = 0)
   {
      input->setFirstResponder();
      gCanvas->processInputEvent(key(code, InputActionMake, modifiers));
   }
};

TEST_F(GuiConsoleTest, RowsWidenToTheLongestNewLineAndTheViewFollowsOnlyFromTheBottom)
{
   makeScreen();
   for (int i = 0; i < 5; i++)
      Con::printf("short %d", i);
   frame();
   const S32 narrow = view->getCellDim().x;
   EXPECT_EQ(view->getSize().y, S32(logCount()));
   EXPECT_EQ(view->getExtent().y, S32(logCount()) * view->getCellDim().y);

   Con::printf("%s", std::string(120, 'W').c_str());
   frame();
   const S32 wide = view->getCellDim().x;
   EXPECT_GT(wide, narrow + 500);
   Con::printf("x");
   frame();
   EXPECT_EQ(view->getCellDim().x, wide);  // shorter lines never narrow the rows

   // Enough lines to scroll: at the bottom the view follows each new line.
   for (int i = 0; i < 60; i++)
      Con::printf("line %d", i);
   frame();
   frame();
   const S32 bottom = scroll->getScrollPosition().y;
   EXPECT_GT(bottom, 0);
   Con::printf("one more");
   frame();
   frame();
   EXPECT_EQ(scroll->getScrollPosition().y, bottom + view->getCellDim().y);

   // Scrolled to the top, new lines leave the view alone.
   scroll->scrollTo(0, 0);
   Con::printf("and another");
   frame();
   frame();
   EXPECT_EQ(scroll->getScrollPosition().y, 0);
}

TEST_F(GuiConsoleTest, TabCompletesBothWaysAndPageKeysGoToTheScrollerOrTheEdit)
{
   makeScreen();
   eval("function zqAlpha() {} function zqBeta() {} function zqGamma() {}");
   input->setText("\xC3\xA9 zq");
   pressKey(KeyTab);
   const std::string forward = input->getTextUTF8();
   EXPECT_EQ(forward.rfind("\xC3\xA9 zq", 0), 0u);
   EXPECT_NE(forward, "\xC3\xA9 zq");
   // The cursor lands after the completed word, counted in characters.
   EXPECT_EQ(input->getCursorPos(), S32(forward.size()) - 1);

   input->setText("\xC3\xA9 zq");
   pressKey(KeyTab, InputModLeftShift);
   const std::string backward = input->getTextUTF8();
   EXPECT_NE(backward, forward);
   EXPECT_EQ(backward.rfind("\xC3\xA9 zq", 0), 0u);

   // Page Down goes to the sibling scroll container.
   for (int i = 0; i < 60; i++)
      Con::printf("line %d", i);
   frame();
   scroll->scrollTo(0, 0);
   pressKey(KeyPageDown);
   EXPECT_GT(scroll->getScrollPosition().y, 0);
   EXPECT_TRUE(input->getUseSiblingScroller());

   // Without a scroll container among its siblings the edit keeps Page keys from then on.
   eval("new GuiControl(Lone) { profile = Backdrop; extent = \"800 600\";"
        "   new GuiConsoleEditCtrl(LoneInput) { profile = LogProfile; extent = \"300 20\"; }; };"
        "Canvas.setContent(Lone);");
   input = dynamic_cast<GuiConsoleEditCtrl*>(Sim::findObject("LoneInput"));
   ASSERT_TRUE(input);
   pressKey(KeyPageUp);
   EXPECT_FALSE(input->getUseSiblingScroller());
}

TEST_F(GuiConsoleTest, ExpressionDisplayEvaluatesEachFrameAndDrawsAWhiteBox)
{
   eval("new GuiControlProfile(TextProfile) { fontColor = \"255 0 0 255\"; fontType = \"Liberation Sans\";"
        "   fontSize = 14; autoSizeWidth = true; autoSizeHeight = true; };"
        "new GuiControl(Screen) { profile = GuiDefaultProfile; extent = \"800 600\";"
        "   new GuiConsoleTextCtrl(Empty) { profile = TextProfile; position = \"10 10\"; extent = \"50 30\"; };"
        "   new GuiConsoleTextCtrl(Shown) { profile = TextProfile; position = \"10 100\"; extent = \"50 30\";"
        "      expression = \"$counter * 2\"; }; };"
        "$counter = 5; Canvas.setContent(Screen);");
   frame();
   // Without an expression: white inside, black outline, no auto-size.
   EXPECT_EQ(pixelAt(30, 25), ColorI(255, 255, 255, 255));
   EXPECT_EQ(pixelAt(10, 10), ColorI(0, 0, 0, 255));
   EXPECT_EQ(pixelAt(30, 39), ColorI(0, 0, 0, 255));
   GuiConsoleTextCtrl* shown = dynamic_cast<GuiConsoleTextCtrl*>(Sim::findObject("Shown"));
   ASSERT_TRUE(shown);
   EXPECT_STREQ(shown->getResultText(), "10");
   eval("$counter = 6;");
   frame();
   EXPECT_STREQ(shown->getResultText(), "12");
   EXPECT_EQ(eval("return Shown.getValue();"), "$counter * 2");
   // Auto-sized to the text plus 4 each way.
   EXPECT_LT(shown->getExtent().x, 30);

   // An expression that deletes its own control.
   eval("Shown.setValue(\"Shown.delete()\");");
   frame();
   EXPECT_EQ(Sim::findObject("Shown"), nullptr);
}

}  // namespace
