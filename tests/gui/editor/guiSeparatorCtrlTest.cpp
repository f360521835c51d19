// The separator in a window: the lowered line pieces read back from a screenshot and
// from the frame, the caption breaking a horizontal line, a vertical one ignoring its
// caption, and an invisible one drawing only its profile's fill and the children.
#include "../guiWindowFixture.h"

#include "gui/editor/guiSeparatorCtrl.h"

#include <map>

using namespace guiTest;

namespace {

const ColorI Background(0, 0, 0, 255);
const ColorI Fill(10, 20, 30, 255);
const ColorI Border(255, 0, 0, 255);
const ColorI BevelHL(0, 255, 0, 255);
const ColorI Text(255, 255, 255, 255);

class GuiSeparatorWindowTest : public GuiWindowFixture
{
protected:
   /// A separator at (100, 100) of the given fields over a black screen; profiles
   /// "Lines" (no fill of its own) and "Filled" (opaque).
   GuiSeparatorCtrl* make(const std::string& fields)
   {
      eval("new GuiControlProfile(Backdrop) { opaque = true; modal = true; fillColor = \"0 0 0 255\"; };"
           "new GuiControlProfile(Lines) { opaque = false; border = 0; fillColor = \"10 20 30 255\"; borderColor = \"255 0 0 255\";"
           "   bevelColorHL = \"0 255 0 255\"; fontColor = \"255 255 255 255\";"
           "   fontType = \"Liberation Sans\"; fontSize = 14; };"
           "new GuiControlProfile(Filled : Lines) { opaque = true; };"
           "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\";"
           "   new GuiSeparatorCtrl(Sep) { position = \"100 100\"; " +
           fields + " }; };"
                    "Canvas.setContent(Screen);");
      moveTo(790, 590);
      return dynamic_cast<GuiSeparatorCtrl*>(Sim::findObject("Sep"));
   }

   static void frame() { gCanvas->renderFrame(false, false); }

   /// Colours found in the frame over the rectangle, counted.
   static std::map<U32, U32> coloursIn(const RectI& rect)
   {
      std::map<U32, U32> seen;
      for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
         for (S32 x = rect.point.x; x < rect.point.x + rect.extent.x; x++)
         {
            const ColorI c = pixelAt(x, y);
            seen[U32(c.red) << 16 | U32(c.green) << 8 | c.blue]++;
         }
      return seen;
   }
   static U32 key(const ColorI& c) { return U32(c.red) << 16 | U32(c.green) << 8 | c.blue; }
   /// A colour of a lowered line piece (its fill shows where GL lines stop short).
   static bool isPiece(const ColorI& c) { return c == Border || c == BevelHL || c == Fill; }
   /// True when every pixel of the rectangle belongs to a piece.
   static bool allPiece(const RectI& rect)
   {
      for (S32 y = rect.point.y; y < rect.point.y + rect.extent.y; y++)
         for (S32 x = rect.point.x; x < rect.point.x + rect.extent.x; x++)
            if (!isPiece(pixelAt(x, y)))
               return false;
      return true;
   }
};

TEST_F(GuiSeparatorWindowTest, DefaultSeparatorIsOneVerticalPieceInTheScreenshot)
{
   GuiSeparatorCtrl* sep = make("profile = Lines;");
   ASSERT_TRUE(sep);
   EXPECT_EQ(sep->getExtent(), Point2I(12, 35));
   frame();
   Con::executef(3, "screenShot", "separator.png", "PNG");
   GBitmap shot;
   {
      FileStream in;
      ASSERT_TRUE(in.open((dir / "separator.png").string().c_str(), File::Read));
      ASSERT_TRUE(GBitmap::readPng(in, shot));
   }
   const auto at = [&](S32 x, S32 y) {
      const U8* p = shot.getAddress(x, y);
      return ColorI(p[0], p[1], p[2], 255);
   };
   // 2 x 31 at (x + 6, y + 2), lowered: the left column in the border colour, the
   // right one in the highlight bevel; nothing else of the control is drawn.
   for (S32 y = 102; y <= 130; y++)
   {
      EXPECT_EQ(at(106, y), Border) << y;
      EXPECT_EQ(at(107, y), BevelHL) << y;
   }
   EXPECT_EQ(at(106, 132), BevelHL);
   for (S32 y = 98; y < 137; y++)
   {
      for (S32 x = 98; x < 114; x++)
      {
         const bool inPiece = x >= 106 && x <= 107 && y >= 102 && y <= 132;
         ASSERT_EQ(isPiece(at(x, y)), inPiece) << x << "," << y;
      }
   }
}

TEST_F(GuiSeparatorWindowTest, HorizontalLineCutByTheCaption)
{
   GuiSeparatorCtrl* sep =
      make("profile = Lines; extent = \"200 20\"; Type = \"Horizontal\"; Caption = \"Group\"; BorderMargin = 4;");
   ASSERT_TRUE(sep);
   frame();
   GFont* font = sep->getControlProfile()->mFont.getPointer();
   ASSERT_TRUE(font);
   const S32 lineY = 100 + (S32(font->getHeight()) - 2) / 2;
   const S32 captionWidth = S32(font->getStrWidth(reinterpret_cast<const UTF8*>("Group")));
   const S32 lineX = 104 + captionWidth;
   // The caption starts at the border margin, with no line before it; the line runs
   // from right after the caption to the control's right edge (no margin there).
   EXPECT_EQ(coloursIn(RectI(100, lineY, 4, 2)).size(), 1u);
   EXPECT_EQ(coloursIn(RectI(100, lineY, 4, 2)).count(key(Background)), 1u);
   EXPECT_GT(coloursIn(RectI(104, 100, captionWidth, S32(font->getHeight()))).count(key(Text)), 0u);
   EXPECT_FALSE(isPiece(pixelAt(lineX - 1, lineY + 1)));
   EXPECT_TRUE(allPiece(RectI(lineX, lineY, 300 - lineX, 2)));
   EXPECT_EQ(pixelAt(lineX + 1, lineY), Border);
   EXPECT_EQ(pixelAt(lineX + 50, lineY + 1), BevelHL);
   EXPECT_EQ(coloursIn(RectI(300, lineY - 2, 3, 6)).size(), 1u);
   EXPECT_EQ(coloursIn(RectI(lineX, lineY + 2, 300 - lineX, 5)).size(), 1u);

   // A left margin draws a piece before the caption and moves the caption on.
   eval("Sep.LeftMargin = 20;");
   frame();
   EXPECT_TRUE(allPiece(RectI(104, lineY, 20, 2)));
   EXPECT_FALSE(isPiece(pixelAt(103, lineY)));
   EXPECT_FALSE(isPiece(pixelAt(124, lineY + 1)));
   EXPECT_GT(coloursIn(RectI(124, 100, captionWidth, S32(font->getHeight()))).count(key(Text)), 0u);
   EXPECT_TRUE(allPiece(RectI(lineX + 20, lineY, 300 - lineX - 20, 2)));
}

TEST_F(GuiSeparatorWindowTest, HorizontalWithoutCaptionAndVerticalIgnoringIt)
{
   ASSERT_TRUE(make("profile = Lines; extent = \"100 21\"; Type = \"Horizontal\";"));
   frame();
   // (x + m, y + trunc(h / 2)), 96 x 2.
   EXPECT_TRUE(allPiece(RectI(102, 110, 96, 2)));
   EXPECT_EQ(pixelAt(103, 110), Border);
   EXPECT_EQ(pixelAt(150, 111), BevelHL);
   EXPECT_EQ(coloursIn(RectI(100, 100, 100, 21)).at(key(Background)), 100u * 21u - 96u * 2u);

   eval("Sep.Type = \"Vertical\"; Sep.Caption = \"Group\"; Sep.extent = \"100 40\";");
   frame();
   EXPECT_TRUE(allPiece(RectI(150, 102, 2, 36)));
   EXPECT_EQ(coloursIn(RectI(100, 100, 100, 40)).at(key(Background)), 100u * 40u - 2u * 36u);
}

TEST_F(GuiSeparatorWindowTest, InvisibleDrawsOnlyTheFillAndChildren)
{
   ASSERT_TRUE(make("profile = Filled; extent = \"100 40\"; Invisible = true; Type = \"Horizontal\";"
                    "Caption = \"Group\"; new GuiControl(Child) { profile = Backdrop; position = \"10 10\";"
                    " extent = \"5 5\"; };"));
   frame();
   const std::map<U32, U32> seen = coloursIn(RectI(100, 100, 100, 40));
   EXPECT_EQ(seen.size(), 2u);
   EXPECT_EQ(seen.at(key(Fill)), 100u * 40u - 25u);
   EXPECT_EQ(seen.at(key(Background)), 25u);
   // Visible again, the line is drawn and the child once more over it.
   eval("Sep.Invisible = false; Sep.Caption = \"\"; Child.position = \"10 18\";");
   frame();
   EXPECT_EQ(pixelAt(112, 120), Background);
   EXPECT_TRUE(allPiece(RectI(120, 120, 70, 2)));
}

}  // namespace
