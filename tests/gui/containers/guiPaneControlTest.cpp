// Collapsible panes on a real canvas: a click on the title line toggles, a click on the
// content does nothing, pressing and leaving before the release does not toggle, and
// the expander and bar are drawn from the profile's cells.
#include "../guiWindowFixture.h"

#include "gui/containers/guiPaneControl.h"
#include "platform/platformInput.h"

using namespace guiTest;

namespace {

const ColorI Separator(255, 0, 255, 255);
const ColorI CollapsedCell(255, 0, 0, 255);
const ColorI ExpandedCell(0, 255, 0, 255);
const ColorI BarCell(255, 255, 0, 255);
const ColorI BodyColour(0, 0, 255, 255);

class GuiPaneTest : public GuiWindowFixture
{
protected:
   void SetUp() override
   {
      GuiWindowFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      // Five 24 x 24 cells: expander collapsed red, expanded green, bar pieces yellow.
      writePng("pane.png", 5 * 25 - 1, 26, [](U32 x, U32 y) {
         if (y == 0 || y == 25 || x % 25 == 24)
            return Separator;
         const U32 cell = x / 25;
         return cell == 0 ? CollapsedCell : cell == 1 ? ExpandedCell : BarCell;
      });
      eval("new GuiControlProfile(PaneProfile) { bitmap = \"pane\"; modal = true;"
           "   fontType = \"Liberation Sans\"; fontSize = 14; };"
           "new GuiControlProfile(PlainPane) { modal = true; fontType = \"Liberation Sans\"; fontSize = 14; };"
           "new GuiControlProfile(BodyProfile) { modal = true; opaque = true; fillColor = \"0 0 255 255\"; };"
           "new GuiControlProfile(Black) { modal = true; opaque = true; fillColor = \"0 0 0 255\"; };"
           "new GuiControl(Screen) { profile = Black; extent = \"800 600\"; };"
           "Canvas.setContent(Screen); Canvas.setCursorPos(790, 590);");
   }

   static GuiPaneControl* pane(const char* name) { return dynamic_cast<GuiPaneControl*>(Sim::findObject(name)); }
   static void press(bool make) { gCanvas->processInputEvent(mouseButton(256, make)); }
   static void clickAt(S32 x, S32 y)
   {
      moveTo(x, y);
      press(true);
      press(false);
   }
};

TEST_F(GuiPaneTest, TitleClickTogglesAndOtherClicksDoNot)
{
   eval("Screen.add(new GuiPaneControl(Pane) { profile = PlainPane; position = \"100 100\"; extent = \"200 150\";"
        "   new GuiControl(Body) { profile = BodyProfile; }; });"
        "Pane.resize(100, 100, 200, 150);");
   GuiPaneControl* p = pane("Pane");
   ASSERT_TRUE(p);
   // No bitmap: the title line is 20 high unless the font is taller.
   const S32 title = p->getThumbSize().y;
   EXPECT_GE(title, 20);
   EXPECT_EQ(p->getThumbSize().x, 20);

   // On the content: no lock, no toggle.
   moveTo(200, 100 + title + 30);
   press(true);
   EXPECT_NE(gCanvas->getMouseLockedControl(), p);
   press(false);
   EXPECT_FALSE(p->isCollapsed());

   // Pressed on the title, left, released elsewhere: no toggle.
   moveTo(150, 105);
   press(true);
   EXPECT_EQ(gCanvas->getMouseLockedControl(), p);
   moveTo(500, 500);
   press(false);
   EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);
   EXPECT_FALSE(p->isCollapsed());

   clickAt(150, 105);
   EXPECT_TRUE(p->isCollapsed());
   EXPECT_EQ(p->getExtent(), Point2I(200, title));
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(200, 180), ColorI(0, 0, 0, 255));

   clickAt(150, 105);
   EXPECT_FALSE(p->isCollapsed());
   EXPECT_EQ(p->getExtent(), Point2I(200, 150));
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(200, 180), BodyColour);
}

TEST_F(GuiPaneTest, ExpanderAndBarComeFromTheCells)
{
   eval("Screen.add(new GuiPaneControl(Pane) { profile = PaneProfile; position = \"100 100\"; extent = \"200 150\";"
        "   caption = \"\"; new GuiControl(Body) { profile = BodyProfile; }; });"
        "Pane.resize(100, 100, 200, 150);");
   GuiPaneControl* p = pane("Pane");
   ASSERT_TRUE(p);
   EXPECT_EQ(p->getThumbSize(), Point2I(24, 24));
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(110, 110), ExpandedCell);
   EXPECT_EQ(pixelAt(200, 112), BarCell);  // the stretched middle of the bar
   EXPECT_EQ(pixelAt(290, 112), BarCell);  // the right cap
   eval("Pane.setCollapsed(true);");
   EXPECT_EQ(p->getExtent(), Point2I(200, 24));
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(110, 110), CollapsedCell);
}

}  // namespace
