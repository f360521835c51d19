// Frame sets in a window: dividers drawn in the border colour, divider drags that keep
// each frame's minimum extent, and frames marked immovable that stop a drag.
#include "../guiWindowFixture.h"

#include "gui/containers/guiFrameSetCtrl.h"

using namespace guiTest;

namespace {

class GuiFrameSetWindowTest : public GuiWindowFixture
{
protected:
   GuiFrameSetCtrl* frames = nullptr;
   GuiControl* left = nullptr;

   /// A 400 x 300 frame set at (100, 100) with two columns (divider over x 298..301).
   void makeScreen()
   {
      eval("new GuiControlProfile(Backdrop) { opaque = true; modal = true; fillColor = \"0 0 0 255\"; };"
           "new GuiControlProfile(FrameProfile) { opaque = true; modal = true; fillColor = \"0 255 0 255\"; };"
           "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
           "   new GuiFrameSetCtrl(Frames) { profile = FrameProfile; position = \"100 100\"; extent = \"400 300\";"
           "      borderColor = \"255 0 0 255\";"
           "      new GuiControl(Left) { minExtent = \"8 8\"; };"
           "      new GuiControl(Right) { minExtent = \"8 8\"; }; }; };"
           "Canvas.setContent(Screen);"
           "Frames.addColumn();");
      frames = dynamic_cast<GuiFrameSetCtrl*>(Sim::findObject("Frames"));
      left = dynamic_cast<GuiControl*>(Sim::findObject("Left"));
      ASSERT_TRUE(frames && left);
      moveTo(790, 590);
   }

   void drag(S32 fromX, S32 toX, S32 y)
   {
      moveTo(fromX, y);
      gCanvas->processInputEvent(mouseButton(256, true));
      moveTo(toX, y);
      gCanvas->processInputEvent(mouseButton(256, false));
   }
};

TEST_F(GuiFrameSetWindowTest, DividerIsDrawnAndDragged)
{
   makeScreen();
   EXPECT_EQ(frames->columnOffsets()[1], 202);
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(299, 200), ColorI(255, 0, 0, 255));
   EXPECT_EQ(pixelAt(150, 200), ColorI(0, 0, 255, 255));  // the left frame's own fill

   // Grabbed 2 pixels left of the offset: the offset follows the pointer minus that.
   drag(300, 350, 200);
   EXPECT_EQ(frames->columnOffsets()[1], 252);
   EXPECT_EQ(left->getExtent(), Point2I(248, 300));
   EXPECT_EQ(frames->getHitRegion(), GuiFrameSetCtrl::None);

   // The right frame keeps its minimum width.
   eval("Frames.frameMinExtent(1, 100, 0);");
   drag(350, 560, 200);
   EXPECT_EQ(frames->columnOffsets()[1], 300);
   drag(398, 100, 200);
   EXPECT_EQ(frames->columnOffsets()[1], 4 + 8);  // the left frame's minimum past the border
}

TEST_F(GuiFrameSetWindowTest, ImmovableFrameStopsTheDrag)
{
   makeScreen();
   eval("Frames.frameMovable(0, \"alwaysOff\");");
   drag(300, 350, 200);
   EXPECT_EQ(frames->columnOffsets()[1], 202);
   eval("Frames.frameMovable(0);");
   drag(300, 350, 200);
   EXPECT_EQ(frames->columnOffsets()[1], 252);

   // With the whole set immovable no divider takes the mouse.
   eval("Frames.borderMovable = \"alwaysOff\";");
   drag(350, 300, 200);
   EXPECT_EQ(frames->columnOffsets()[1], 252);
}

TEST_F(GuiFrameSetWindowTest, ReorderedChildrenKeepTheirFrameSettings)
{
   makeScreen();
   eval("Frames.frameMinExtent(0, 150, 0);");
   eval("Frames.bringToFront(Right);");
   // Left is now frame 1 and still needs 150: the divider stops at 400 - 150.
   drag(300, 560, 200);
   EXPECT_EQ(frames->columnOffsets()[1], 250);
}

}  // namespace
