// Rollouts on a real canvas: drawn from twelve cells (bar while collapsed, sizable
// border while expanded), toggled by a click on the header over three ticks with the
// content hidden while it expands, "ClickCollapse" off, a rollout without a bitmap,
// and a callback that deletes its own rollout.
#include "../guiWindowFixture.h"

#include "gui/containers/guiRolloutCtrl.h"
#include "platform/platformInput.h"

using namespace guiTest;

namespace {

const ColorI Separator(255, 0, 255, 255);
const ColorI BarColour(255, 0, 0, 255);
const ColorI BorderColour(0, 255, 0, 255);
const ColorI BodyColour(0, 0, 255, 255);
const ColorI Backdrop(0, 0, 0, 255);

class GuiRolloutTest : public GuiWindowFixture
{
protected:
   void SetUp() override
   {
      GuiWindowFixture::SetUp();
      if (IsSkipped() || HasFatalFailure())
         return;
      // Twelve 16 x 16 cells: the bar (0-2) red, the sizable border (3-11) green.
      writePng("rollout.png", 12 * 17 - 1, 18, [](U32 x, U32 y) {
         if (y == 0 || y == 17 || x % 17 == 16)
            return Separator;
         return x / 17 < 3 ? BarColour : BorderColour;
      });
      eval("new GuiControlProfile(RolloutProfile) { bitmap = \"rollout\"; modal = true;"
           "   fontType = \"Liberation Sans\"; fontSize = 14; };"
           "new GuiControlProfile(BodyProfile) { modal = true; opaque = true; fillColor = \"0 0 255 255\"; };"
           "new GuiControlProfile(Black) { modal = true; opaque = true; fillColor = \"0 0 0 255\"; };"
           "new GuiControl(Screen) { profile = Black; extent = \"800 600\"; };"
           "Canvas.setContent(Screen); Canvas.setCursorPos(790, 590);");
   }

   static GuiRolloutCtrl* rollout(const char* name) { return dynamic_cast<GuiRolloutCtrl*>(Sim::findObject(name)); }
   static void send(const InputEvent& event) { gCanvas->processInputEvent(event); }
   static void clickAt(S32 x, S32 y)
   {
      moveTo(x, y);
      send(mouseButton(256, true));
      send(mouseButton(256, false));
   }
   static void ticks(int count)
   {
      for (int i = 0; i < count; i++)
         ITickable::advanceAll(ITickable::TickMs);
   }
};

TEST_F(GuiRolloutTest, HeaderClickAnimatesOverThreeTicksAndContentShowsOnlyWhenExpanded)
{
   // Content added to an awake rollout: every resize of the rollout takes 2 x margin
   // from a child that does not size itself, so the wake comes first here.
   eval("Screen.add(new GuiRolloutCtrl(Roll) { profile = RolloutProfile; position = \"100 100\"; Caption = \"Part\"; });"
        "Roll.add(new GuiControl(Body) { profile = BodyProfile; extent = \"200 100\"; });"
        "function Roll::onCollapsed(%this) { $collapsed++; }"
        "function Roll::onExpanded(%this) { $expanded++; }");
   GuiRolloutCtrl* roll = rollout("Roll");
   ASSERT_TRUE(roll);
   // Header = cell 1's height, decoration = three cell heights, content = 100 + 2 x 2.
   EXPECT_EQ(roll->getHeader().extent.y, 16);
   EXPECT_EQ(roll->getExtent(), Point2I(200, 48 + 104));
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(100, 100), BorderColour);
   EXPECT_EQ(pixelAt(200, 170), BodyColour);

   clickAt(150, 105);
   EXPECT_TRUE(roll->isAnimating());
   EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);
   ticks(2);
   EXPECT_EQ(roll->getExtent().y, 16);
   EXPECT_TRUE(roll->isExpanded());
   EXPECT_EQ(eval("return $collapsed + 0;"), "0");
   ticks(1);
   EXPECT_FALSE(roll->isAnimating());
   EXPECT_FALSE(roll->isExpanded());
   EXPECT_EQ(eval("return $collapsed + 0;"), "1");
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(100, 100), BarColour);
   EXPECT_EQ(pixelAt(200, 170), Backdrop);

   // Expanding: the content stays hidden until the animation ends.
   clickAt(150, 105);
   ticks(1);
   EXPECT_GT(roll->getExtent().y, 60);
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(200, 140), Backdrop);
   ticks(2);
   EXPECT_TRUE(roll->isExpanded());
   EXPECT_EQ(eval("return $expanded + 0;"), "1");
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(200, 140), BodyColour);

   // A click below the header, or with "ClickCollapse" off, does nothing.
   clickAt(200, 140);
   EXPECT_FALSE(roll->isAnimating());
   eval("Roll.ClickCollapse = false;");
   clickAt(150, 105);
   EXPECT_FALSE(roll->isAnimating());
   EXPECT_TRUE(roll->isExpanded());
}

TEST_F(GuiRolloutTest, WithoutBitmapCellsTheRolloutKeepsDefaultHeightsAndDrawsNothing)
{
   // Created without a profile: the default profile (no bitmap) comes at wake.
   eval("new GuiRolloutCtrl(Plain) { position = \"300 300\"; Margin = \"2 2\"; };"
        "Screen.add(Plain);"
        "Plain.add(new GuiControl(PlainBody) { profile = BodyProfile; extent = \"200 100\"; });");
   GuiRolloutCtrl* plain = rollout("Plain");
   ASSERT_TRUE(plain);
   EXPECT_EQ(plain->getHeader().extent.y, 20);
   EXPECT_EQ(plain->getExtent(), Point2I(200, 144));
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(400, 350), Backdrop);
}

TEST_F(GuiRolloutTest, CallbackThatDeletesItsRolloutEndsTheTickSafely)
{
   eval("Screen.add(new GuiRolloutCtrl(Doomed) { profile = RolloutProfile;"
        "   new GuiControl() { extent = \"200 50\"; }; });"
        "Screen.add(new GuiRolloutCtrl(Other) { profile = RolloutProfile; position = \"0 300\";"
        "   new GuiControl() { extent = \"200 50\"; }; });"
        "function Doomed::onCollapsed(%this) { %this.delete(); Other.delete(); }"
        "Doomed.collapse(); Other.collapse();");
   ticks(3);
   EXPECT_EQ(Sim::findObject("Doomed"), nullptr);
   EXPECT_EQ(Sim::findObject("Other"), nullptr);
   gCanvas->renderFrame(false, false);
}

}  // namespace
