// The chunked bitmap control on a real canvas: stretched tile edges, tiled copies,
// the picture name from a variable, one picture shared by two controls, and the
// copy of the drawn picture that later frames show.
#include "../guiWindowFixture.h"

#include "gui/game/guiChunkedBitmapCtrl.h"
#include "ygl/gTexManager.h"

#include <vector>

using namespace guiTest;

namespace {

const ColorI Black(0, 0, 0, 255);
const ColorI Red(255, 0, 0, 255);
const ColorI Blue(0, 0, 255, 255);

/// The colour of every pixel of tile (column, row) of the big test picture.
ColorI tileColour(U32 column, U32 row)
{
   return ColorI(U8(60 + 90 * column), U8(60 + 150 * row), 200, 255);
}

class GuiChunkedBitmapTest : public GuiWindowFixture
{
protected:
   void makeScreen(const std::string& script)
   {
      writePng("big.png", 640, 480, [](U32 x, U32 y) { return tileColour(x / 256, y / 256); });
      writePng("small.png", 100, 100, [](U32 x, U32 y) { return x == 0 || y == 0 ? Blue : Red; });
      eval("new GuiControlProfile(Backdrop) { opaque = true; fillColor = \"0 0 0 255\"; };"
           "new GuiControl(Screen) { profile = Backdrop; extent = \"800 600\"; };"
           "Canvas.setContent(Screen); Canvas.setCursorPos(790, 590);" +
           script);
   }

   static GuiChunkedBitmapCtrl* chunked(const char* name)
   {
      return dynamic_cast<GuiChunkedBitmapCtrl*>(Sim::findObject(name));
   }

   /// The whole 800 x 600 frame as read back before the swap.
   static std::vector<U8> frame()
   {
      std::vector<U8> pixels(800 * 600 * 4);
      glReadBuffer(GL_BACK);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(0, 0, 800, 600, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
      for (U32 i = 3; i < pixels.size(); i += 4)
         pixels[i] = 255;   // the frame's alpha is not part of the picture
      return pixels;
   }

   /// Draws a frame; answers whether the control drew it from its copy.
   static bool drawFrom(const char* name)
   {
      gCanvas->renderFrame(false, false);
      return chunked(name)->drewFromCopy();
   }
};

/// A picture that changes at every pixel, so that any texel read off by one shows.
ColorI gradient(U32 x, U32 y)
{
   return ColorI(U8(x * 7), U8(y * 5), U8((x + y) * 3), 255);
}

TEST_F(GuiChunkedBitmapTest, StretchedTilesMeetAtTheirScaledEdgesAndTheLastTakesTheRest)
{
   makeScreen("Screen.add(new GuiChunkedBitmapCtrl(Big) { profile = Backdrop; position = \"100 100\";"
              "   extent = \"320 240\"; bitmap = \"big\"; });");
   GuiChunkedBitmapCtrl* big = chunked("Big");
   ASSERT_TRUE(big && big->getTexture());
   EXPECT_EQ(big->getTexture()->columns, 3u);
   EXPECT_EQ(big->getTexture()->rows, 2u);
   gCanvas->renderFrame(false, false);
   // Columns 128, 128 and 64 wide; rows 128 and 112 high.
   const struct
   {
      S32 x, y;
      ColorI expected;
   } cases[] = {
      {100, 100, tileColour(0, 0)}, {227, 227, tileColour(0, 0)}, {228, 227, tileColour(1, 0)},
      {355, 150, tileColour(1, 0)}, {356, 150, tileColour(2, 0)}, {419, 227, tileColour(2, 0)},
      {150, 228, tileColour(0, 1)}, {300, 339, tileColour(1, 1)}, {419, 339, tileColour(2, 1)},
      {420, 200, Black},            {200, 340, Black},
   };
   for (const auto& c : cases)
      EXPECT_EQ(pixelAt(c.x, c.y), c.expected) << c.x << " " << c.y;
}

TEST_F(GuiChunkedBitmapTest, TilingRepeatsThePictureAtItsOwnSizePastTheEdges)
{
   makeScreen("Screen.add(new GuiChunkedBitmapCtrl(Tiled) { profile = Backdrop; position = \"100 100\";"
              "   extent = \"250 120\"; bitmap = \"small\"; tile = true; });");
   gCanvas->renderFrame(false, false);
   // Three columns and two rows of copies, each starting with its blue row and column;
   // the last ones reach past the control's right and bottom edges, where the clip cuts them.
   for (S32 column = 0; column < 3; column++)
      for (S32 row = 0; row < 2; row++)
      {
         const S32 x = 100 + 100 * column;
         const S32 y = 100 + 100 * row;
         EXPECT_EQ(pixelAt(x, y + 10), Blue) << column << " " << row;
         EXPECT_EQ(pixelAt(x + 10, y), Blue) << column << " " << row;
         EXPECT_EQ(pixelAt(x + 10, y + 10), Red) << column << " " << row;
      }
   EXPECT_EQ(pixelAt(349, 219), Red);
   EXPECT_EQ(pixelAt(350, 150), Black);
   EXPECT_EQ(pixelAt(150, 220), Black);
}

TEST_F(GuiChunkedBitmapTest, NameFromTheVariableAndNoPictureDrawsLikeAPlainControl)
{
   makeScreen("$Background = \"big\";"
              "Screen.add(new GuiChunkedBitmapCtrl(NoVariable) { profile = Backdrop; bitmap = \"big\";"
              "   useVariable = true; });"
              "Screen.add(new GuiChunkedBitmapCtrl(FromVariable) { profile = Backdrop; bitmap = \"small\";"
              "   useVariable = true; variable = \"$Background\"; });"
              "new GuiControlProfile(Filled) { opaque = true; fillColor = \"255 0 0 255\"; };"
              "Screen.add(new GuiChunkedBitmapCtrl(Missing) { profile = Filled; position = \"500 100\";"
              "   extent = \"50 50\"; bitmap = \"nothing\"; });");
   ASSERT_TRUE(chunked("NoVariable") && chunked("FromVariable") && chunked("Missing"));
   EXPECT_EQ(chunked("NoVariable")->getTexture(), nullptr);
   ASSERT_TRUE(chunked("FromVariable")->getTexture());
   EXPECT_EQ(chunked("FromVariable")->getTexture()->width, 640u);
   EXPECT_EQ(chunked("Missing")->getTexture(), nullptr);
   gCanvas->renderFrame(false, false);
   EXPECT_EQ(pixelAt(520, 120), Red);

   // setBitmap applies at once on an awake control.
   eval("Missing.setBitmap(\"small\");");
   // Names keep the spelling the string table met first (another test may have used it).
   EXPECT_STRCASEEQ(eval("return Missing.bitmap;").c_str(), "small");
   ASSERT_TRUE(chunked("Missing")->getTexture());
   gCanvas->renderFrame(false, false);
   EXPECT_GT(pixelAt(500, 120).blue, 100);   // the blue first column, stretched to half
   EXPECT_EQ(pixelAt(520, 120), Red);
   eval("Missing.setBitmap(\"\");");
   EXPECT_EQ(chunked("Missing")->getTexture(), nullptr);
}

TEST_F(GuiChunkedBitmapTest, TwoControlsShareOnePictureThatOutlivesOneSleeping)
{
   makeScreen("Screen.add(new GuiChunkedBitmapCtrl(First) { profile = Backdrop; bitmap = \"big\"; });"
              "Screen.add(new GuiChunkedBitmapCtrl(Second) { profile = Backdrop; bitmap = \"big\"; });");
   ChunkedTexture* shared = chunked("First")->getTexture();
   ASSERT_TRUE(shared);
   EXPECT_EQ(chunked("Second")->getTexture(), shared);
   EXPECT_EQ(shared->refCount, 2u);

   eval("Screen.remove(First);");
   EXPECT_EQ(chunked("First")->getTexture(), nullptr);
   ASSERT_EQ(ChunkedTexture::getFirst(), shared);
   EXPECT_EQ(shared->refCount, 1u);
   EXPECT_TRUE(bool(shared->getTile(2, 1)));

   eval("Screen.remove(Second);");
   EXPECT_EQ(ChunkedTexture::getFirst(), nullptr);
   eval("Screen.add(First);");
   ASSERT_TRUE(chunked("First")->getTexture());
   EXPECT_EQ(chunked("First")->getTexture()->refCount, 1u);
   eval("First.delete(); Second.delete();");
   EXPECT_EQ(ChunkedTexture::getFirst(), nullptr);
}

TEST_F(GuiChunkedBitmapTest, AnOpaquePictureDrawnTwiceIsShownFromItsCopyPixelForPixel)
{
   writePng("grad.png", 700, 530, gradient);
   makeScreen("new GuiControlProfile(Filled) { opaque = true; fillColor = \"255 0 0 255\"; };"
              "Screen.add(new GuiChunkedBitmapCtrl(Back) { profile = Backdrop; position = \"13 7\";"
              "   extent = \"611 433\"; bitmap = \"grad\";"
              "   new GuiControl(Child) { profile = Filled; position = \"20 20\"; extent = \"10 10\"; }; });");
   EXPECT_TRUE(chunked("Back")->getTexture()->opaque);
   EXPECT_FALSE(drawFrom("Back"));
   const std::vector<U8> tiles = frame();
   EXPECT_FALSE(drawFrom("Back"));   // drawn tile by tile again, then copied
   EXPECT_TRUE(frame() == tiles);
   EXPECT_TRUE(drawFrom("Back"));
   EXPECT_TRUE(frame() == tiles) << "the copy differs from the tiles";
   EXPECT_EQ(pixelAt(40, 30), ColorI(255, 0, 0, 255));   // children still drawn over it
   EXPECT_TRUE(drawFrom("Back"));

   // A new place, size, picture or way of drawing is drawn tile by tile, then copied again.
   const char* const changes[] = {"Back.position = \"14 7\";", "Back.extent = \"500 433\";",
                                  "Back.tile = true;", "Back.setBitmap(\"big\");"};
   for (const char* change : changes)
   {
      eval(change);
      EXPECT_FALSE(drawFrom("Back")) << change;
      const std::vector<U8> redrawn = frame();
      EXPECT_FALSE(drawFrom("Back")) << change;
      EXPECT_TRUE(drawFrom("Back")) << change;
      EXPECT_TRUE(frame() == redrawn) << change;
   }

   // A texture cache kill drops the copy and cuts the tiles again: tiles twice, then the copy.
   TextureManager::kill();
   TextureManager::resurrect();
   EXPECT_FALSE(drawFrom("Back"));
   EXPECT_FALSE(drawFrom("Back"));
   EXPECT_TRUE(drawFrom("Back"));
   EXPECT_EQ(pixelAt(13 + 100, 7 + 100), tileColour(0, 0));
}

TEST_F(GuiChunkedBitmapTest, NoCopyOfATranslucentPictureOrOfAControlOutsideTheClip)
{
   writePng("glass.png", 300, 300, [](U32 x, U32 y) { return ColorI(U8(x), U8(y), 0, x == 150 ? 254 : 255); });
   makeScreen("Screen.add(new GuiChunkedBitmapCtrl(Glass) { profile = Backdrop; extent = \"300 300\";"
              "   bitmap = \"glass\"; });"
              "Screen.add(new GuiChunkedBitmapCtrl(Edge) { profile = Backdrop; position = \"650 450\";"
              "   extent = \"300 300\"; bitmap = \"big\"; });");
   EXPECT_FALSE(chunked("Glass")->getTexture()->opaque);
   EXPECT_TRUE(chunked("Edge")->getTexture()->opaque);
   for (U32 i = 0; i < 4; i++)
   {
      gCanvas->renderFrame(false, false);
      EXPECT_FALSE(chunked("Glass")->drewFromCopy()) << i;
      EXPECT_FALSE(chunked("Edge")->drewFromCopy()) << i;
   }
   EXPECT_EQ(pixelAt(700, 500), tileColour(0, 0));
}

}  // namespace
