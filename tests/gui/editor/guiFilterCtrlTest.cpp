// The filter curve in a window: the white plot with its outline and red point squares,
// values outside 0..1 and non-finite ones drawn without leaving the S32 range, presses
// picking the nearest point column (never past the last), drags clamped to the control,
// and the Command run on release.
#include "../guiWindowFixture.h"

#include "gui/editor/guiFilterCtrl.h"

using namespace guiTest;

namespace {

class GuiFilterWindowTest : public GuiWindowFixture
{
protected:
   GuiFilterCtrl* filter = nullptr;

   /// A filter at (100, 100) of the given extent over a black screen.
   void make(const char* extent, const char* fields = "")
   {
      eval(std::string("new GuiControlProfile(Backdrop) { opaque = true; modal = true; fillColor = \"0 0 0 255\"; };"
                       "new GuiControlProfile(FilterProfile) { modal = true; };"
                       "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
                       "   new GuiFilterCtrl(Filter) { profile = FilterProfile; position = \"100 100\"; extent = \"") +
           extent + "\"; " + fields + " }; };" + "Canvas.setContent(Screen);");
      filter = dynamic_cast<GuiFilterCtrl*>(Sim::findObject("Filter"));
      ASSERT_TRUE(filter);
      moveTo(790, 590);
   }

   static ColorI frameAt(S32 x, S32 y)
   {
      gCanvas->renderFrame(false, false);
      return pixelAt(x, y);
   }

   void press(S32 localX, S32 localY)
   {
      moveTo(100 + localX, 100 + localY);
      gCanvas->processInputEvent(mouseButton(256, true));
   }

   void release() { gCanvas->processInputEvent(mouseButton(256, false)); }
};

const ColorI kRed(255, 0, 0, 255);
const ColorI kWhite(255, 255, 255, 255);
const ColorI kBlack(0, 0, 0, 255);

TEST_F(GuiFilterWindowTest, DrawsThePlotOutlineAndPointSquares)
{
   make("102 54");
   eval("Filter.setValue(0, 1);");
   // Point 0 sits at the bottom left, point 1 at the top right (plot area 98 x 50).
   EXPECT_EQ(frameAt(101, 153), kRed);
   EXPECT_EQ(pixelAt(199, 100), kRed);
   EXPECT_EQ(pixelAt(150, 100), kBlack);
   EXPECT_EQ(pixelAt(150, 153), kBlack);
   EXPECT_EQ(pixelAt(130, 110), kWhite);
   EXPECT_EQ(pixelAt(150, 160), kBlack);  // the backdrop below

   // Values outside 0..1 are drawn where they fall; non-finite ones are bounded.
   eval("Filter.setValue(2, -1);");
   EXPECT_EQ(frameAt(101, 153), kBlack);
   eval("Filter.setValue(\"inf nan -inf\");");
   frameAt(0, 0);
   EXPECT_EQ(eval("return Filter.getValue();"), "inf nan -inf ");

   // A new point count resets the curve to the identity at the next frame.
   eval("Filter.controlPoints = 4;");
   EXPECT_EQ(eval("return Filter.getValue();"), "inf nan -inf ");
   frameAt(0, 0);
   EXPECT_EQ(eval("return Filter.getValue();"), "0.00000 0.33333 0.66667 1.00000 ");
}

TEST_F(GuiFilterWindowTest, PressesPickTheNearestColumnAndDragsClampToTheControl)
{
   make("102 54", "Command = \"$released++;\";");
   Con::setVariable("$released", "0");
   frameAt(0, 0);
   // Seven points 98 / 6 pixels apart: local x 8 is nearer point 0, 9 nearer point 1.
   press(8, 0);
   EXPECT_EQ(filter->getDraggedPoint(), 0);
   EXPECT_FLOAT_EQ(filter->getPoints()[0], 1.0f);
   release();
   EXPECT_EQ(Con::getVariable("$released"), std::string("1"));
   press(9, 27);
   EXPECT_EQ(filter->getDraggedPoint(), 1);
   EXPECT_FLOAT_EQ(filter->getPoints()[1], 1.0f - 27.0f / 54.0f);
   // The drag keeps the pressed point whatever the column; above the top gives 1, below the bottom 0.
   moveTo(180, 40);
   EXPECT_FLOAT_EQ(filter->getPoints()[1], 1.0f);
   moveTo(20, 300);
   EXPECT_FLOAT_EQ(filter->getPoints()[1], 0.0f);
   EXPECT_FLOAT_EQ(filter->getPoints()[6], 1.0f);
   release();
   EXPECT_EQ(Con::getVariable("$released"), std::string("2"));

   // An empty Command runs nothing.
   eval("Filter.Command = \"\";");
   press(50, 10);
   release();
   EXPECT_EQ(Con::getVariable("$released"), std::string("2"));
}

TEST_F(GuiFilterWindowTest, APressOnANarrowControlTakesAtMostTheLastPoint)
{
   make("20 40", "minExtent = \"1 1\";");
   frameAt(0, 0);
   press(19, 39);
   EXPECT_EQ(filter->getDraggedPoint(), 6);
   EXPECT_NEAR(filter->getPoints()[6], 1.0f / 40.0f, 1e-6f);
   release();
   // A control no wider than its inset has no spacing: every press takes point 0.
   eval("Filter.setExtent(3, 40);");
   frameAt(0, 0);
   press(2, 0);
   EXPECT_EQ(filter->getDraggedPoint(), 0);
   release();
}

}  // namespace

namespace {

TEST_F(GuiFilterWindowTest, AJournalledDragSetsThePressedPointAndRunsTheCommand)
{
   make("102 54", "Command = \"$released = Filter.getValue();\";");
   frameAt(0, 0);
   const std::string path = (dir / "drag.jrn").string();
   {
      JournalWriter out(path);
      out.time(32);
      out.move(100 + 50, 100 + 40);  // nearest to point 3 of 7
      out.write(mouseButton(256, true));
      out.time(32);
      out.move(100 + 90, 100 - 20);  // above the top: 1
      out.time(32);
      out.write(mouseButton(256, false));
      out.time(32);
   }
   play(path);
   EXPECT_EQ(filter->getDraggedPoint(), 3);
   EXPECT_EQ(Con::getVariable("$released"),
             std::string("0.00000 0.16667 0.33333 1.00000 0.66667 0.83333 1.00000 "));
}

}  // namespace
