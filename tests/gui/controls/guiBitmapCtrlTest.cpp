// The bitmap control on a real canvas: the start point, stretched and tiled drawing,
// the size taken from the bitmap on an inspector apply, and the outline without one.
#include "../guiWindowFixture.h"

#include "gui/controls/guiBitmapCtrl.h"

using namespace guiTest;

namespace {

// These tests show bitmaps with known sizes and colours and check where their pixels land.
// makeScreen() writes a tile with a blue first column, so that tile edges can be found, and a
// plain square, then adds the controls under test to a black screen. Values and fields are mostly
// set through script, while results are read from the control or from a rendered frame.
const ColorI Red(255, 0, 0, 255);
const ColorI Blue(0, 0, 255, 255);
const ColorI Yellow(255, 255, 0, 255);
const ColorI Black(0, 0, 0, 255);

class GuiBitmapTest : public GuiWindowFixture
{
protected:
   void makeScreen(const std::string& script)
   {
      // 100 x 60, its first column blue and the rest red.
      writePng("tile.png", 100, 60, [](U32 x, U32) { return x == 0 ? Blue : Red; });
      // An even size with a half of 32, which makes the shift of the start point easy to see.
      writePng("square.png", 64, 64, [](U32, U32) { return Red; });
      eval("new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"0 0 0 255\"; };"
           "new GuiControlProfile(Plain) { borderColor = \"255 255 0 255\"; };"
           "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\"; };"
           "Canvas.setContent(Screen); Canvas.setCursorPos(790, 590);" +
           script);
   }

   // Null for a missing object or one of another class; the tests assert before use.
   static GuiBitmapCtrl* bitmap(const char* name) { return dynamic_cast<GuiBitmapCtrl*>(Sim::findObject(name)); }
};

TEST_F(GuiBitmapTest, StartPointIsShiftedByHalfTheBitmapAndWrappedIntoAByte)
{
   makeScreen("Screen.add(new GuiBitmapCtrl(None) { profile = Plain; });"
              "Screen.add(new GuiBitmapCtrl(Square) { profile = Plain; bitmap = \"square\"; });");
   GuiBitmapCtrl* none = bitmap("None");
   GuiBitmapCtrl* square = bitmap("Square");
   ASSERT_TRUE(none && square);
   // Each coordinate is the value plus half the bitmap's size, reduced to 0..255. Without a bitmap
   // the half is 0: 300 becomes 44 and -513 becomes 255. With the 64-pixel square, 230 + 32 = 262
   // becomes 6 and -40 + 32 = -8 becomes 248.
   const struct
   {
      GuiBitmapCtrl* control;
      S32 x, y;
      Point2I expected;
   } cases[] = {
      {none, -1, 300, Point2I(255, 44)},   {none, 0, 0, Point2I(0, 0)},
      {none, -513, 256, Point2I(255, 0)},  {square, 0, 0, Point2I(32, 32)},
      {square, 230, -40, Point2I(6, 248)},
   };
   for (const auto& c : cases)
   {
      eval(std::string(c.control->getName()) + ".setValue(" + std::to_string(c.x) + ", " + std::to_string(c.y) + ");");
      EXPECT_EQ(c.control->getStartPoint(), c.expected) << c.x << " " << c.y;
   }
   // The ends of the 32-bit range: their low bytes are 255 and 0. The smallest value is written as
   // a subtraction because 2147483648 does not fit an int before the minus sign is applied.
   none->setValue(2147483647, -2147483647 - 1);
   EXPECT_EQ(none->getStartPoint(), Point2I(255, 0));
}

TEST_F(GuiBitmapTest, WrappedBitmapDrawsFourColumnsAndThreeRowsOfTiles)
{
   makeScreen("Screen.add(new GuiBitmapCtrl(Tiles) { profile = Plain; position = \"100 100\"; extent = \"250 100\";"
              "   bitmap = \"tile\"; wrap = true; });"
              "Screen.add(new GuiBitmapCtrl(Stretched) { profile = Plain; position = \"100 300\"; extent = \"200 120\";"
              "   bitmap = \"tile\"; });");
   GuiBitmapCtrl* tiles = bitmap("Tiles");
   ASSERT_TRUE(tiles);
   // Three 100-pixel tiles cover 250 and two 60-pixel tiles cover 100. The extra column and row
   // are for a shifted start: moved left by 99, three columns would end at 201.
   EXPECT_EQ(tiles->getTileCount(), Point2I(4, 3));
   gCanvas->renderFrame(false, false);
   // Tile edges (their blue first column) every 100 pixels, rows every 60; nothing outside.
   EXPECT_EQ(pixelAt(100, 105), Blue);
   EXPECT_EQ(pixelAt(200, 105), Blue);
   // The third column starts at 300, and y 190 is in the second row, 160..219, which the control
   // cuts off at 199.
   EXPECT_EQ(pixelAt(300, 190), Blue);
   EXPECT_EQ(pixelAt(250, 170), Red);
   EXPECT_EQ(pixelAt(351, 150), Black);
   EXPECT_EQ(pixelAt(150, 201), Black);
   // Stretched: the blue column at the left edge only.
   EXPECT_GT(pixelAt(100, 350).blue, 128);
   EXPECT_EQ(pixelAt(110, 350), Red);
   EXPECT_EQ(pixelAt(299, 419), Red);

   // A start point shifts the tiles left and up.
   tiles->setValue(-50 + 30, 0);  // 30 + half the width (50) - 50 = 30
   // The y value is 0 plus half the height of 60, so it is 30 as well.
   EXPECT_EQ(tiles->getStartPoint(), Point2I(30, 30));
   gCanvas->renderFrame(false, false);
   // The first tile now begins at 100 - 30 = 70, so the next blue column is at 170, and the
   // control's left edge shows column 30 of a tile, which is red.
   EXPECT_EQ(pixelAt(170, 150), Blue);
   EXPECT_EQ(pixelAt(100, 150), Red);
}

TEST_F(GuiBitmapTest, InspectorApplyTakesTheBitmapSizeAndNoBitmapDrawsTheOutline)
{
   makeScreen("Screen.add(new GuiBitmapCtrl(Sized) { profile = Plain; position = \"400 100\"; bitmap = \"tile\"; });"
              "Screen.add(new GuiBitmapCtrl(Wrapped) { profile = Plain; position = \"400 200\"; bitmap = \"tile\"; wrap = true; });"
              "Screen.add(new GuiBitmapCtrl(Empty) { profile = Plain; position = \"100 100\"; extent = \"50 40\"; });");
   GuiBitmapCtrl* sized = bitmap("Sized");
   GuiBitmapCtrl* wrapped = bitmap("Wrapped");
   ASSERT_TRUE(sized && wrapped);
   // A zero extent is what makes the apply take the bitmap's size, so it is set before the calls.
   eval("Sized.extent = \"0 0\"; Wrapped.extent = \"0 0\";");
   sized->inspectPostApply();
   wrapped->inspectPostApply();
   EXPECT_EQ(sized->getExtent(), Point2I(100, 60));
   // A wrapped bitmap fills whatever size it is given, so its control does not take the size of
   // one tile.
   EXPECT_EQ(wrapped->getExtent(), Point2I(0, 0));

   gCanvas->renderFrame(false, false);
   // The outline uses the profile's border colour and lies on the control's first and last pixels,
   // 100 + 50 - 1 = 149 and 100 + 40 - 1 = 139; the inside stays unpainted.
   EXPECT_EQ(pixelAt(100, 100), Yellow);
   EXPECT_EQ(pixelAt(149, 139), Yellow);
   EXPECT_EQ(pixelAt(120, 120), Black);

   // An unloadable name leaves no texture; sleep drops it, wake loads it again.
   eval("Sized.setBitmap(\"missing\");");
   EXPECT_FALSE(bool(sized->getTexture()));
   eval("Sized.setBitmap(\"tile\"); Screen.remove(Sized);");
   EXPECT_FALSE(bool(sized->getTexture()));
   // The name outlives the texture, and the next wake needs it to load the bitmap again.
   EXPECT_EQ(eval("return Sized.bitmap;"), "tile");
   eval("Screen.add(Sized);");
   EXPECT_TRUE(bool(sized->getTexture()));
}

}  // namespace
