// The bitmap border and the background on a real canvas: corners at their natural
// size and stretched edges, the opaque fill painted over the children, a failed
// wake with too few cells, and a background that never paints its profile.
#include "../guiWindowFixture.h"

#include "gui/controls/guiBackgroundCtrl.h"
#include "gui/controls/guiBitmapBorderCtrl.h"

using namespace guiTest;

namespace {

// These tests draw a bitmap border and a plain background control over a black screen and compare
// single pixels with known colours. makeScreen() writes a row of differently coloured cells,
// builds the profiles and then adds the controls, so a pixel's colour tells which cell, fill or
// child was painted there last. The cell count and the opaque flag are its parameters: too few
// cells make the wake fail, and an opaque profile covers the children.
const ColorI Separator(255, 0, 255, 255);
const ColorI Black(0, 0, 0, 255);
const ColorI Fill(0, 0, 255, 255);
const ColorI ChildColour(255, 255, 0, 255);

/// One colour per cell: corners and edges all differ.
const ColorI CellColours[8] = {
   ColorI(255, 0, 0, 255),   ColorI(0, 255, 0, 255),   ColorI(0, 128, 0, 255),   ColorI(128, 0, 0, 255),
   ColorI(0, 0, 128, 255),   ColorI(255, 128, 0, 255), ColorI(0, 255, 255, 255), ColorI(255, 255, 255, 255),
};

class GuiBitmapBorderTest : public GuiWindowFixture
{
protected:
   /// A row of count 10 x 10 cells, separated by magenta lines.
   void writeCells(const std::string& name, U32 count)
   {
      // Eight cells give 87 x 12: ten columns and a separator for each cell, without a separator
      // after the last. Rows 0 and 11 are separators too.
      writePng(name, count * 11 - 1, 12, [](U32 x, U32 y) {
         if (y == 0 || y == 11 || x % 11 == 10)
            return Separator;
         // The remainder keeps the index inside the table if more than eight cells are asked for.
         return CellColours[(x / 11) % 8];
      });
   }

   /// A black 800 x 600 screen; controlsScript adds to it.
   void makeScreen(const std::string& controlsScript, U32 cells = 8, bool opaque = false)
   {
      writeCells("border.png", cells);
      // The first literal is made a std::string because two plain literals cannot be joined with
      // +.
      eval(std::string("new GuiControlProfile(BorderProfile) { bitmap = \"border\"; opaque = ") +
           (opaque ? "true" : "false") +
           "; fillColor = \"0 0 255 255\"; };"
           "new GuiControlProfile(Backdrop) { modal = true; opaque = true; fillColor = \"0 0 0 255\"; };"
           "new GuiControlProfile(ChildProfile) { opaque = true; fillColor = \"255 255 0 255\"; };"
           "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\"; };"
           "Canvas.setContent(Screen); Canvas.setCursorPos(790, 590);" +
           controlsScript);
   }
};

TEST_F(GuiBitmapBorderTest, CornersKeepTheirSizeAndEdgesStretch)
{
   makeScreen("Screen.add(new GuiBitmapBorderCtrl(Border) { profile = BorderProfile; position = \"100 100\";"
              "   extent = \"200 100\"; new GuiControl() { profile = ChildProfile; position = \"20 20\"; extent = \"50 50\"; }; });");
   // The same control is measured at two sizes, so an edge drawn at a fixed length would fail in
   // the second round.
   for (const char* extent : {"200 100", "300 150"})
   {
      SCOPED_TRACE(extent);
      eval(std::string("Border.resize(100, 100, ") + extent + ");");
      const auto* border = dynamic_cast<GuiBitmapBorderCtrl*>(Sim::findObject("Border"));
      ASSERT_TRUE(border);
      // The last pixels inside the control, not one past them: r is 299 and b is 199 at first,
      // then 399 and 249.
      const S32 l = 100, t = 100, r = 100 + border->getExtent().x - 1, b = 100 + border->getExtent().y - 1;
      gCanvas->renderFrame(false, false);
      // Corners: exactly 10 x 10.
      EXPECT_EQ(pixelAt(l, t), CellColours[0]);
      // Row and column 109 are the last of the corner; the edges begin at 110.
      EXPECT_EQ(pixelAt(l + 9, t + 9), CellColours[0]);
      EXPECT_EQ(pixelAt(r, t), CellColours[1]);
      EXPECT_EQ(pixelAt(r - 9, t + 9), CellColours[1]);
      // The cells are not in reading order: 0 and 1 are the top corners, 2 the top edge, 3 and 4
      // the left and right edges, 5 the bottom left corner, 6 the bottom edge and 7 the bottom
      // right corner.
      EXPECT_EQ(pixelAt(l, b), CellColours[5]);
      EXPECT_EQ(pixelAt(r, b), CellColours[7]);
      EXPECT_EQ(pixelAt(r - 9, b - 9), CellColours[7]);
      // Edges fill the space between them.
      EXPECT_EQ(pixelAt(l + 10, t + 5), CellColours[2]);
      // Together with the check above this tests both ends of the top edge, 110 and 289 at the
      // first size, so a gap or an overlap with a corner would show.
      EXPECT_EQ(pixelAt(r - 10, t + 5), CellColours[2]);
      EXPECT_EQ(pixelAt(l + 5, t + 10), CellColours[3]);
      EXPECT_EQ(pixelAt(l + 5, b - 10), CellColours[3]);
      EXPECT_EQ(pixelAt(r - 5, (t + b) / 2), CellColours[4]);
      EXPECT_EQ(pixelAt((l + r) / 2, b - 5), CellColours[6]);
      // Not opaque: the child shows inside, the backdrop outside the child.
      EXPECT_EQ(pixelAt(l + 40, t + 40), ChildColour);
      EXPECT_EQ(pixelAt(r - 20, b - 20), Black);
   }
}

TEST_F(GuiBitmapBorderTest, AnOpaqueProfileFillsTheInsideOverTheChildren)
{
   makeScreen("Screen.add(new GuiBitmapBorderCtrl(Border) { profile = BorderProfile; position = \"100 100\";"
              "   extent = \"200 100\"; new GuiControl() { profile = ChildProfile; position = \"20 20\"; extent = \"50 50\"; }; });",
              8, true);
   gCanvas->renderFrame(false, false);
   // This pixel belongs to the child, which shows here when the profile is not opaque; the fill is
   // painted after it.
   EXPECT_EQ(pixelAt(140, 140), Fill);
   EXPECT_EQ(pixelAt(110, 110), Fill);
   // The fill runs from 110 to 299 - 10 = 289 across and to 199 - 10 = 189 down, which is the area
   // between the border cells.
   EXPECT_EQ(pixelAt(289, 189), Fill);
   EXPECT_EQ(pixelAt(105, 105), CellColours[0]);
   EXPECT_EQ(pixelAt(99, 99), Black);
}

TEST_F(GuiBitmapBorderTest, SevenCellsFailTheWakeAndTheControlIsKeptAsleep)
{
   // One cell short of the eight that a border uses.
   makeScreen("Screen.add(new GuiBitmapBorderCtrl(Short) { profile = BorderProfile; extent = \"50 50\"; });", 7);
   gCanvas->renderFrame(false, false);
   EXPECT_TRUE(printed("GuiControl::awaken: failed onWake for obj: Short"));
   GuiControl* kept = dynamic_cast<GuiControl*>(Sim::findObject("Short"));
   ASSERT_TRUE(kept);
   EXPECT_FALSE(kept->isAwake());
   // The failure stays with the one control; its parent is still there.
   EXPECT_NE(Sim::findObject("Screen"), nullptr);
}

TEST_F(GuiBitmapBorderTest, BackgroundDrawsOnlyItsChildren)
{
   // The profile asks for a blue fill and a red border, so anything the control painted for itself
   // would stand out against the black screen.
   makeScreen("new GuiControlProfile(LoudProfile) { opaque = true; fillColor = \"0 0 255 255\"; border = 1;"
              "   borderColor = \"255 0 0 255\"; };"
              "Screen.add(new GuiBackgroundCtrl(Back) { profile = LoudProfile; position = \"100 100\"; extent = \"200 100\";"
              "   new GuiControl() { profile = ChildProfile; position = \"20 20\"; extent = \"50 50\"; }; });");
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(100, 100), Black);
   EXPECT_EQ(pixelAt(299, 199), Black);
   // Inside the control but outside the child, which ends at 169: the fill would be seen here, and
   // the border at the two corners above.
   EXPECT_EQ(pixelAt(200, 150), Black);
   EXPECT_EQ(pixelAt(140, 140), ChildColour);
}

}  // namespace
