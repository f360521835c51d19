// The text edit slider on a real canvas: arrow clicks, the repeat of a held arrow on
// simulation time, drag stepping by distance, Command on a release outside, and the
// arrow strip's pixels.
#include "../guiWindowFixture.h"

#include "gui/controls/guiTextEditSliderCtrl.h"

using namespace guiTest;

namespace {

class GuiTextEditSliderTest : public GuiWindowFixture
{
protected:
   GuiTextEditSliderCtrl* slider = nullptr;

   /// A 100 x 20 slider at (300, 200) (arrows from x 386), range 0 to 10, increment 0.1,
   /// value 0.5; Command counts its runs in $commands.
   void makeScreen()
   {
      eval("$commands = 0;"
           "new GuiControlProfile(SliderProfile) { fillColor = \"255 255 255 255\"; fontColor = \"255 0 0 255\";"
           "   fontType = \"Liberation Sans\"; fontSize = 14; canKeyFocus = true; modal = true; };"
           "new GuiControl(Screen) { profile = GuiDefaultProfile; extent = \"800 600\";"
           "   new GuiTextEditSliderCtrl(Slider) { profile = SliderProfile; position = \"300 200\";"
           "      extent = \"100 20\"; range = \"0 10\"; increment = 0.1; command = \"$commands++;\"; };"
           "};"
           "Canvas.setContent(Screen); Slider.setValue(0.5);");
      slider = dynamic_cast<GuiTextEditSliderCtrl*>(Sim::findObject("Slider"));
      ASSERT_TRUE(slider);
   }

   static void send(const InputEvent& event) { gCanvas->processInputEvent(event); }

   std::string value() const { return slider->getTextUTF8(); }

   /// Moves simulation time on by ms and draws one frame.
   static void frameAfter(U32 ms)
   {
      Sim::advanceToTime(Sim::getCurrentTime() + ms);
      gCanvas->renderFrame(false, false);
   }
};

TEST_F(GuiTextEditSliderTest, ArrowClicksStepAndHoldingRepeatsFasterOnSimulationTime)
{
   makeScreen();
   moveTo(390, 203);
   send(mouseButton(256, true));
   EXPECT_EQ(value(), "0.60");
   EXPECT_EQ(gCanvas->getMouseLockedControl(), slider);

   // No repeat within 750 ms; after it, 0.15 a frame: one step on the seventh frame.
   frameAfter(700);
   EXPECT_EQ(value(), "0.60");
   frameAfter(60);
   for (int i = 0; i < 5; i++)
      frameAfter(0);
   EXPECT_EQ(value(), "0.60");
   frameAfter(0);
   EXPECT_EQ(value(), "0.70");
   // Past 3 s the speed is 0.6 a frame; past 6 s it is capped at 1: one step a frame.
   frameAfter(2300);
   frameAfter(0);
   EXPECT_EQ(value(), "0.80");
   frameAfter(3000);
   for (int i = 0; i < 4; i++)
      frameAfter(0);
   EXPECT_EQ(value(), "1.30");
   send(mouseButton(256, false));
   EXPECT_EQ(gCanvas->getMouseLockedControl(), nullptr);
   EXPECT_EQ(Con::getVariable("$commands"), std::string("0"));

   // The lower arrow steps down and stops at the range's start.
   slider->setText("0.05");
   moveTo(390, 215);
   send(mouseButton(256, true));
   EXPECT_EQ(value(), "0.00");
   send(mouseButton(256, false));
}

TEST_F(GuiTextEditSliderTest, DraggingAboveStepsByDistanceAndReleaseOutsideRunsCommand)
{
   makeScreen();
   // A press on the text part, then a drag 50 px above a control whose top is at 200:
   // half an increment a frame.
   moveTo(320, 210);
   send(mouseButton(256, true));
   moveTo(320, 150);
   EXPECT_EQ(slider->getTextAreaHit(), GuiTextEditSliderCtrl::HitDrag);
   EXPECT_FLOAT_EQ(slider->getIncAmount(), 0.5f);
   frameAfter(0);
   EXPECT_EQ(value(), "0.50");
   frameAfter(0);
   EXPECT_EQ(value(), "0.60");
   // Below the control the room to the canvas bottom (380) is capped at 100.
   moveTo(320, 300);
   EXPECT_FLOAT_EQ(slider->getIncAmount(), -0.8f);
   send(mouseButton(256, false));
   EXPECT_EQ(Con::getVariable("$commands"), std::string("1"));
   EXPECT_EQ(slider->getTextAreaHit(), GuiTextEditSliderCtrl::HitNone);

   // A release inside runs nothing.
   moveTo(390, 203);
   send(mouseButton(256, true));
   send(mouseButton(256, false));
   EXPECT_EQ(Con::getVariable("$commands"), std::string("1"));
}

TEST_F(GuiTextEditSliderTest, ArrowStripDrawsFillLinesAndTriangles)
{
   makeScreen();
   gCanvas->renderFrame(false, false);
   // Strip from x 386: the divider in the font colour, the fill, a black triangle.
   EXPECT_EQ(pixelAt(386, 205), ColorI(255, 0, 0, 255));
   EXPECT_EQ(pixelAt(390, 210), ColorI(255, 0, 0, 255));
   EXPECT_EQ(pixelAt(398, 203), ColorI(255, 255, 255, 255));
   EXPECT_EQ(pixelAt(393, 206), ColorI(0, 0, 0, 255));
   EXPECT_EQ(pixelAt(393, 214), ColorI(0, 0, 0, 255));
}

}  // namespace
