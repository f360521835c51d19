// The progress bar in a window: the filled width, the outline over a full bar, and a
// bound variable followed in the frame it changes.
#include "../guiWindowFixture.h"

#include "gui/game/guiProgressCtrl.h"

using namespace guiTest;

namespace {

const ColorI Background(0, 0, 0, 255);
const ColorI Fill(255, 0, 0, 255);
const ColorI Outline(0, 255, 0, 255);

class GuiProgressWindowTest : public GuiWindowFixture
{
protected:
   GuiProgressCtrl* bar = nullptr;

   /// A 201 x 20 bar at (100, 100) over a black screen.
   void make(const std::string& fields)
   {
      eval("new GuiControlProfile(Backdrop) { opaque = true; modal = true; fillColor = \"0 0 0 255\"; };"
           "new GuiControlProfile(BarProfile) { opaque = false; border = 0; fillColor = \"255 0 0 255\";"
           "   borderColor = \"0 255 0 255\"; fontType = \"Liberation Sans\"; fontSize = 14; };"
           "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
           "   new GuiProgressCtrl(Bar) { profile = BarProfile; position = \"100 100\"; extent = \"201 20\"; " +
           fields + " }; };"
                    "Canvas.setContent(Screen);");
      bar = dynamic_cast<GuiProgressCtrl*>(Sim::findObject("Bar"));
      ASSERT_TRUE(bar);
      moveTo(790, 590);
   }

   static void frame() { gCanvas->renderFrame(false, false); }

   /// Filled columns of the bar's middle row.
   static S32 filledWidth()
   {
      S32 width = 0;
      for (S32 x = 100; x < 301; x++)
         width += pixelAt(x, 110) == Fill;
      return width;
   }
};

TEST_F(GuiProgressWindowTest, FillFollowsTheValue)
{
   make("");
   frame();
   EXPECT_EQ(filledWidth(), 0);
   eval("Bar.setValue(0.5);");
   frame();
   // trunc(201 x 0.5) columns from the left edge.
   EXPECT_EQ(filledWidth(), 100);
   EXPECT_EQ(pixelAt(100, 100), Fill);
   EXPECT_EQ(pixelAt(199, 119), Fill);
   EXPECT_EQ(pixelAt(200, 110), Background);
   EXPECT_EQ(pixelAt(150, 120), Background);
   eval("Bar.setValue(2);");
   frame();
   EXPECT_EQ(filledWidth(), 201);
   eval("Bar.setValue(-1);");
   frame();
   EXPECT_EQ(filledWidth(), 0);
}

TEST_F(GuiProgressWindowTest, FullBarWithBorderHasItsOutlineOnTheLastColumnAndRow)
{
   make("");
   eval("BarProfile.border = 1; Bar.setValue(1);");
   frame();
   EXPECT_EQ(pixelAt(150, 110), Fill);
   for (const Point2I& p : {Point2I(100, 100), Point2I(300, 110), Point2I(150, 119), Point2I(300, 119),
                            Point2I(100, 110), Point2I(150, 100)})
      EXPECT_EQ(pixelAt(p.x, p.y), Outline) << p.x << "," << p.y;
   EXPECT_EQ(pixelAt(301, 110), Background);
   EXPECT_EQ(pixelAt(150, 120), Background);
}

TEST_F(GuiProgressWindowTest, BoundVariableFeedsTheProgressNotTheCaption)
{
   Con::setVariable("$load", "0.25");
   make("variable = \"$load\"; text = \"Loading\";");
   EXPECT_EQ(bar->getProgress(), 0.25f);
   frame();
   EXPECT_EQ(filledWidth(), 50);
   EXPECT_STREQ(bar->getText(), "Loading");
   // Read in the frame that draws it.
   Con::setVariable("$load", "0.3");
   frame();
   EXPECT_EQ(bar->getProgress(), 0.3f);
   EXPECT_EQ(filledWidth(), 60);
   Con::setVariable("$load", "abc");
   frame();
   EXPECT_EQ(filledWidth(), 0);
   EXPECT_STREQ(bar->getText(), "Loading");
   // Emptied, the variable reads as 0; a caption change leaves it alone.
   Con::setVariable("$load", "");
   eval("Bar.setText(\"Done\");");
   frame();
   EXPECT_STREQ(Con::getVariable("$load"), "");
   EXPECT_EQ(bar->getProgress(), 0.0f);
   Con::setVariable("$load", "1");
   frame();
   EXPECT_EQ(filledWidth(), 201);
}

}  // namespace
