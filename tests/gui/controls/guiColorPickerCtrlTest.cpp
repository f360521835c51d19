// Colour pickers in a window: the pixel under the selector read back from the frame
// (hue range, blend, dropper), the action of a read-back run after the frame, a
// selector outside the frame leaving the colour alone, and clicks in "Pallet" mode.
#include "../guiWindowFixture.h"

#include "gui/controls/guiColorPickerCtrl.h"

using namespace guiTest;

namespace {

class GuiColorPickerTest : public GuiWindowFixture
{
protected:
   GuiColorPickerCtrl* picker = nullptr;

   /// A green screen with a 140 x 30 picker at position in the given mode.
   void makeScreen(const char* mode, const char* position = "100 100", const std::string& fields = "")
   {
      eval(std::string("new GuiControlProfile(Backdrop) { opaque = true; modal = true; fillColor = \"0 255 0 255\"; };"
                       "new GuiControlProfile(PickerProfile) { modal = true; };"
                       "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
                       "   new GuiColorPickerCtrl(Picker) { profile = PickerProfile; position = \"") +
           position + "\"; displayMode = \"" + mode + "\"; " + fields +
           " }; };"
           "Canvas.setContent(Screen);");
      picker = dynamic_cast<GuiColorPickerCtrl*>(Sim::findObject("Picker"));
      ASSERT_TRUE(picker && picker->isAwake());
      moveTo(790, 590);
   }

   void frame() { gCanvas->renderFrame(false, false); }
};

TEST_F(GuiColorPickerTest, HorizColorAtTheLeftEdgeReadsNearlyMagenta)
{
   makeScreen("HorizColor");
   eval("Picker.setSelectorPos(\"0 15\");");
   EXPECT_EQ(eval("return Picker.getSelectorPos();"), "1 15");
   // The value changes only with the next frame.
   EXPECT_EQ(eval("return Picker.getValue();"), "0.000000 0.000000 0.000000 1.000000");
   frame();
   const ColorF& pick = picker->getPickColor();
   EXPECT_GT(pick.red, 0.9f);
   EXPECT_LT(pick.green, 0.1f);
   EXPECT_GT(pick.blue, 0.9f);
   EXPECT_FALSE(picker->isUpdatePending());

   // The last band (red to black) runs past the right edge: the right end is dark red.
   eval("Picker.setSelectorPos(\"137 15\");");
   frame();
   EXPECT_GT(picker->getPickColor().red, 0.3f);
   EXPECT_LT(picker->getPickColor().red, 0.7f);
   EXPECT_LT(picker->getPickColor().green + picker->getPickColor().blue, 0.1f);
}

TEST_F(GuiColorPickerTest, BlendAndDropperReadWhatIsDrawn)
{
   // BlendColor: the top-right corner is the base colour.
   makeScreen("BlendColor", "100 100", "baseColor = \"0 0 1 1\";");
   picker->setSelectorPos(Point2I(137, 2));
   frame();
   EXPECT_LT(picker->getPickColor().red, 0.1f);
   EXPECT_GT(picker->getPickColor().blue, 0.9f);

   // Dropper draws nothing: it picks the green screen under it, anywhere in the control.
   eval("Picker.displayMode = \"Dropper\";");
   picker->setSelectorPos(Point2I(139, 29));
   EXPECT_EQ(picker->getSelectorPos(), Point2I(139, 29));
   frame();
   EXPECT_EQ(eval("return Picker.getValue();"), "0.000000 1.000000 0.000000 1.000000");
}

TEST_F(GuiColorPickerTest, ReadBackActionRunsAfterTheFrame)
{
   makeScreen("HorizColor", "100 100", "actionOnMove = true; command = \"$acted = $acted + 1; $seen = Picker.getValue();\";");
   eval("$acted = 0; $seen = \"\"; Picker.setSelectorPos(\"1 15\");");
   frame();
   EXPECT_EQ(eval("return $acted;"), "0");  // not inside the render walk
   Sim::advanceTime(0);
   EXPECT_EQ(eval("return $acted;"), "1");
   EXPECT_EQ(eval("return $seen;"), eval("return Picker.getValue();"));
   // A frame without a selector change reads nothing and fires nothing.
   frame();
   Sim::advanceTime(0);
   EXPECT_EQ(eval("return $acted;"), "1");

   // An action whose picker is deleted before it runs is dropped with it.
   eval("Picker.updateColor();");
   frame();
   eval("Picker.delete();");
   Sim::advanceTime(0);
   EXPECT_EQ(eval("return $acted;"), "1");
}

TEST_F(GuiColorPickerTest, SelectorOutsideTheFrameKeepsThePickColour)
{
   makeScreen("HorizColor", "-60 100", "actionOnMove = true; command = \"$acted = 1;\";");
   eval("$acted = 0; Picker.pickColor = \"0.25 0.5 0.75 1\"; Picker.setSelectorPos(\"2 15\");");
   frame();
   Sim::advanceTime(0);
   EXPECT_EQ(eval("return Picker.getValue();"), "0.250000 0.500000 0.750000 1.000000");
   EXPECT_EQ(eval("return $acted;"), "0");
}

TEST_F(GuiColorPickerTest, PalletClicksFireTheActionOnReleaseOnly)
{
   makeScreen("Pallet", "100 100", "command = \"$acted = $acted + 1;\";");
   eval("$acted = 0;");
   moveTo(150, 110);
   gCanvas->processInputEvent(mouseButton(256, true));
   EXPECT_TRUE(picker->isMouseDown());
   EXPECT_EQ(picker->getSelectorPos(), Point2I(0, 0));
   EXPECT_EQ(eval("return $acted;"), "0");
   gCanvas->processInputEvent(mouseButton(256, false));
   EXPECT_EQ(eval("return $acted;"), "1");
   EXPECT_EQ(eval("return Picker.getValue();"), "1.000000 0.000000 1.000000 1.000000");
   // The swatch shows the base colour.
   frame();
   EXPECT_EQ(pixelAt(170, 115), ColorI(255, 0, 255, 255));
}

TEST_F(GuiColorPickerTest, PressAndDragMoveTheSelector)
{
   makeScreen("VertColor", "100 100", "altCommand = \"$alt = $alt + 1;\";");
   eval("$alt = 0;");
   moveTo(150, 110);
   gCanvas->processInputEvent(mouseButton(256, true));
   EXPECT_EQ(picker->getSelectorPos(), Point2I(50, 10));
   moveTo(400, 400);  // dragged far outside: clamped
   EXPECT_EQ(picker->getSelectorPos(), Point2I(137, 28));
   EXPECT_EQ(eval("return $alt;"), "1");
   gCanvas->processInputEvent(mouseButton(256, false));
   EXPECT_FALSE(picker->isMouseDown());
}

}  // namespace
