// The drawing layer: rectangles, lines, clipping, bitmaps and coloured text
// read back from a real GL window (skipped without a display), and text
// batching and colour state over the recording fake GL.
#include "fontTestFixture.h"

#include "host/hostGL.h"
#include "host/hostWindow.h"
#include "platform/fakeGL.h"
#include "platform/glEntryPoints.h"
#include "ygl/dgl.h"

#include <cstdlib>
#include <cstring>

using namespace fontTest;

namespace {

// Checks the drawing functions from two ends. One fixture loads a recording GL, so its tests can
// count and read the calls that text drawing issues; the other opens a window and reads its back
// buffer, so its tests can compare colours at exact coordinates. Both work on global state, the GL
// loader and gDrawState, so each unloads the loader before loading its own entry points, starts
// from a white tint and unloads again at the end. Tests that change the tint or feed in colour
// codes reset it, because a colour outlives the call that set it.
const ColorI Black(0, 0, 0, 255);
const ColorI White(255, 255, 255, 255);
const ColorI Red(255, 0, 0, 255);
const ColorI Green(0, 255, 0, 255);
const ColorI Blue(0, 0, 255, 255);
/// A caller's colour table: entry 0 red, 1 green, 2 blue, then greys.
const ColorI Table[10] = {Red,
                          Green,
                          Blue,
                          ColorI(90, 90, 90),
                          ColorI(100, 100, 100),
                          ColorI(110, 110, 110),
                          ColorI(120, 120, 120),
                          ColorI(130, 130, 130),
                          ColorI(140, 140, 140),
                          ColorI(250, 250, 0)};

TEST(DrawHelpers, IsPow2)
{
   // Zero must be refused although the usual value & (value - 1) test gives 0 for it too;
   // 0x80000000 checks that the top bit is treated as unsigned.
   const struct
   {
      U32 value;
      bool pow2;
   } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {100, false}, {256, true}, {0x80000000u, true},
                {0xFFFFFFFFu, false}};
   for (const auto& c : cases)
      EXPECT_EQ(isPow2(c.value), c.pow2) << c.value;
}

TEST(DrawHelpers, BitmapTintClampsAndSetsTheAnchor)
{
   // Channels outside 0 to 1 are clamped: 2.0 becomes 255 and -1.0 becomes 0, while 0.5 * 255 =
   // 127.5 rounds up to 128.
   setBitmapTint(ColorF(2.0f, -1.0f, 0.5f, 1.0f));
   EXPECT_EQ(gDrawState.modulation, ColorI(255, 0, 128, 255));
   EXPECT_EQ(gDrawState.anchor, ColorI(255, 0, 128, 255));
   setBitmapTint(ColorF(1, 1, 1, 1));
}

// ---- Over the recording fake GL -------------------------------------------------------------

class DrawTextFake : public FontFixture
{
protected:
   // GLLoader is given its address, so TearDown has to withdraw it before the fixture is
   // destroyed.
   FakeGL::Resolver resolver;

   void SetUp() override
   {
      FontFixture::SetUp();
      // Unloading comes first so that the load below resolves entry points through the fake
      // instead of keeping earlier ones.
      GLLoader::unload();
      GLLoader::setResolver(&resolver);
      ASSERT_TRUE(GLLoader::load("fakegl", "fakeglu"));
      FakeGL::gRecord.calls.clear();
      setBitmapTint(ColorF(1, 1, 1, 1));
   }
   void TearDown() override
   {
      // Undoes SetUp in reverse: the entry points go before the resolver that supplied them, and
      // the font fixture goes last.
      GLLoader::unload();
      GLLoader::setResolver(nullptr);
      FontFixture::TearDown();
   }
   static int quadDraws()
   {
      int n = 0;
      // The trailing space ends the mode number, so a longer number with the same first digits
      // does not match; rfind with position 0 accepts the prefix only at the start of a call.
      const std::string prefix = "glDrawArrays " + std::to_string(GL_QUADS) + " ";
      for (const std::string& call : FakeGL::gRecord.calls)
         n += call.rfind(prefix, 0) == 0;
      return n;
   }
};

TEST_F(DrawTextFake, GlyphsOnTwoSheetsDrawInBatches)
{
   Resource<GFont> font = makeFont(testFace(), 16);
   ASSERT_TRUE(font);
   ASSERT_TRUE(font->loadCharInfo('A'));
   // A new sheet between the two loads puts B on a different sheet from A, so text that alternates
   // them changes sheet at every glyph.
   font->addSheet();
   ASSERT_TRUE(font->loadCharInfo('B'));
   ASSERT_NE(font->getCharInfo('A').bitmapIndex, font->getCharInfo('B').bitmapIndex);

   std::string text;
   for (U32 i = 0; i < 150; i++)
      text += "AB";
   FakeGL::gRecord.calls.clear();
   const U32 pen = drawTextString(font, Point2I(5, 5), text.c_str());
   // Only a lower bound is checked: the two sheets need separate draws, but how the 300 glyphs are
   // grouped beyond that is left open.
   EXPECT_GE(quadDraws(), 2);
   // The result is the advance from the start point; the start x of 5 is not part of it.
   EXPECT_EQ(pen, U32(150 * (font->getCharInfo('A').xIncrement + font->getCharInfo('B').xIncrement)));

   FakeGL::gRecord.calls.clear();
   EXPECT_EQ(drawTextString(font, Point2I(5, 5), "AAAA"), U32(4 * font->getCharInfo('A').xIncrement));
   EXPECT_EQ(quadDraws(), 1);
   // Four glyphs with four vertices each make one draw of 16 vertices from index 0, and it has to
   // be the last call recorded.
   EXPECT_EQ(FakeGL::gRecord.calls.back(), "glDrawArrays " + std::to_string(GL_QUADS) + " 0 16");
}

TEST_F(DrawTextFake, ColourCodesChangeTheLastingColour)
{
   Resource<GFont> font = makeFont(testFace(), 16);
   ASSERT_TRUE(font);
   const S32 space = font->getCharInfo(' ').xIncrement;
   const S32 a = font->getCharInfo('A').xIncrement;

   const UTF16 empty[] = {'A', 0};
   // The count decides how much is drawn, not the terminator. With a count of 0 the result is the
   // start x, 17.
   EXPECT_EQ(drawTextCharsWide(font, Point2I(17, 3), empty, 0, Table, 9), 17u);

   // The literals are split because an A or B straight after a hex escape would be read as another
   // digit of it. Codes map to entries with gaps: 0x02 gives entry 1 and 0x07 entry 6, but 0x0C
   // gives 8 and 0x0E gives 9. A null table, or an entry above maxIndex such as 9 with a limit of
   // 3, leaves the colour alone. 0x10 saves the colour, 0x11 restores it, and 0x0F goes back to
   // the white set by setBitmapTint.
   const struct
   {
      const char* text;
      const ColorI* table;
      U32 maxIndex;
      ColorI after;
   } cases[] = {
      {"A\x02" "B", Table, 9, Green},
      {"A\x02" "B", nullptr, 9, White},
      {"\x0E" "A", Table, 3, White},
      {"\x0E" "A", Table, 9, Table[9]},
      {"\x0B\x0C", Table, 9, Table[8]},
      {"\x07", Table, 9, Table[6]},
      {"\x10\x02" "A\x11" "B", Table, 9, White},
      {"\x03\x10\x02\x11", Table, 9, Blue},
      {"\x02\x0F", Table, 9, White},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.text);
      // Sets the anchor as well as the current colour, so no case starts from what the previous
      // one left.
      setBitmapTint(ColorF(1, 1, 1, 1));
      drawTextChars(font, Point2I(0, 0), c.text, U32(std::strlen(c.text)), c.table, c.maxIndex);
      EXPECT_EQ(gDrawState.modulation, c.after);
   }

   // Codes take no room; a tab advances three spaces and draws nothing.
   FakeGL::gRecord.calls.clear();
   EXPECT_EQ(drawTextString(font, Point2I(0, 0), "\t"), U32(3 * space));
   EXPECT_EQ(quadDraws(), 0);
   EXPECT_EQ(drawTextString(font, Point2I(0, 0), "\x02" "A\x10\x11\x0F"), U32(a));
   setBitmapTint(ColorF(1, 1, 1, 1));
}

// ---- Under a real window --------------------------------------------------------------------

class DrawPixels : public FontFixture
{
protected:
   static constexpr S32 Width = 64;
   static constexpr S32 Height = 48;
   // Stays null when SetUp skips or fails early. TearDown runs even then and uses this to tell
   // whether there is a context to release.
   void* context = nullptr;

   void SetUp() override
   {
      FontFixture::SetUp();
      const char* display = std::getenv("DISPLAY");
      if (!display || !*display)
         GTEST_SKIP() << "no display";
      if (!Host::initVideo())
         GTEST_SKIP() << "no video";
      GLLoader::unload();
      GLLoader::setResolver(nullptr);
      Host::GLPixelAttributes attributes = {32, 8, 24, 8, true};
      ASSERT_TRUE(Host::setGLPixelAttributes(attributes));
      std::string error;
      ASSERT_TRUE(Host::createWindow("dgl", Width, Height, false, &error)) << error;
      ASSERT_TRUE(GLLoader::load("opengl32", "glu32"));
      context = wglCreateContext(Host::nativeWindow());
      ASSERT_NE(context, nullptr);
      ASSERT_TRUE(wglMakeCurrent(Host::nativeWindow(), context));
      setBitmapTint(ColorF(1, 1, 1, 1));
      setDrawClipRect(RectI(0, 0, Width, Height));
      clear();
   }

   void TearDown() override
   {
      if (context)
      {
         // Fonts and textures made here go before the context does.
         ResourceManager->purge();
         // The context stops being current before it is deleted, and both happen while its window
         // still exists.
         wglMakeCurrent(Host::nativeWindow(), nullptr);
         wglDeleteContext(context);
      }
      if (Host::windowExists())
         Host::destroyWindow();
      GLLoader::unload();
      FontFixture::TearDown();
   }

   static void clear()
   {
      // glClear obeys the scissor test, so a clip left by a test would keep old pixels outside it.
      // The test stays disabled afterwards; a caller that wants a clip sets it after clearing.
      glDisable(GL_SCISSOR_TEST);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
   }

   /// The pixel at window (x, y), y down.
   static ColorI pixel(S32 x, S32 y)
   {
      glFinish();
      GLubyte p[4] = {};
      // Nothing here swaps buffers, so what was drawn is still in the back buffer.
      glReadBuffer(GL_BACK);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      // GL counts rows from the bottom: window y 0 reads row 47, and y 47 reads row 0.
      glReadPixels(x, Height - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
      // Alpha is fixed at 255 so that results compare equal to the opaque constants whatever alpha
      // the framebuffer holds.
      return ColorI(p[0], p[1], p[2], 255);
   }

   /// The brightest pixel of a region, by its strongest channel.
   static ColorI brightest(S32 x0, S32 y0, S32 x1, S32 y1)
   {
      // Glyph edges may be blends with the background, so the strongest pixel is taken as the text
      // colour. Starting at -1 lets even a black pixel count; an empty region answers Black. The
      // upper bounds are exclusive.
      ColorI best = Black;
      S32 bestValue = -1;
      for (S32 y = y0; y < y1; y++)
         for (S32 x = x0; x < x1; x++)
         {
            const ColorI c = pixel(x, y);
            const S32 value =
               c.red > c.green ? (c.red > c.blue ? c.red : c.blue) : (c.green > c.blue ? c.green : c.blue);
            if (value > bestValue)
            {
               bestValue = value;
               best = c;
            }
         }
      return best;
   }
};

TEST_F(DrawPixels, FilledRectangleOutlineAndLine)
{
   drawFilledRect(RectI(10, 10, 5, 5), Red);
   // Origin 10 with extent 5 fills pixels 10 to 14. The loop adds a border of one pixel, so a
   // rectangle that is shifted or one pixel too large fails as well.
   for (S32 y = 9; y <= 15; y++)
      for (S32 x = 9; x <= 15; x++)
      {
         const bool inside = x >= 10 && x <= 14 && y >= 10 && y <= 14;
         EXPECT_EQ(pixel(x, y), inside ? Red : Black) << x << "," << y;
      }

   drawLine2D(2, 30, 20, 30, Green);
   // Pixels 2 to 19 must be lit and 21 must not be; the end point 20 is deliberately not checked
   // either way.
   for (S32 x = 2; x < 20; x++)
      EXPECT_EQ(pixel(x, 30), Green) << x;
   EXPECT_EQ(pixel(1, 30), Black);
   EXPECT_EQ(pixel(21, 30), Black);
   EXPECT_EQ(pixel(10, 29), Black);
   EXPECT_EQ(pixel(10, 31), Black);

   drawRectOutline(RectI(30, 5, 6, 4), Blue);
   for (S32 y = 4; y <= 9; y++)
      for (S32 x = 29; x <= 36; x++)
      {
         // The outline lies inside its rectangle: columns 30 and 35, rows 5 and 8, corners
         // included, with a black interior.
         const bool edge = (x >= 30 && x <= 35 && (y == 5 || y == 8)) || (y >= 5 && y <= 8 && (x == 30 || x == 35));
         EXPECT_EQ(pixel(x, y), edge ? Blue : Black) << x << "," << y;
      }
}

TEST_F(DrawPixels, ClipRectangleLimitsDrawing)
{
   setDrawClipRect(RectI(20, 16, 10, 8));
   EXPECT_EQ(getDrawClipRect(), RectI(20, 16, 10, 8));
   drawFilledRect(RectI(0, 0, Width, Height), Green);
   // Columns 20 to 29 and rows 16 to 23 are kept. The probes hit the first and last kept pixel,
   // then one pixel past each of the four sides.
   EXPECT_EQ(pixel(20, 16), Green);
   EXPECT_EQ(pixel(29, 23), Green);
   EXPECT_EQ(pixel(19, 16), Black);
   EXPECT_EQ(pixel(20, 15), Black);
   EXPECT_EQ(pixel(30, 23), Black);
   EXPECT_EQ(pixel(29, 24), Black);

   // Inside the clip, coordinates stay window pixels.
   setDrawClipRect(RectI(0, 0, Width, Height));
   clear();
   setDrawClipRect(RectI(20, 16, 20, 20));
   drawFilledRect(RectI(25, 20, 2, 2), Red);
   EXPECT_EQ(pixel(25, 20), Red);
   EXPECT_EQ(pixel(26, 21), Red);
   EXPECT_EQ(pixel(24, 20), Black);
   EXPECT_EQ(pixel(27, 22), Black);

   setDrawViewport(RectI(1, 2, 3, 4));
   EXPECT_EQ(getDrawViewport(), RectI(1, 2, 3, 4));
   GLint viewport[4] = {};
   glGetIntegerv(GL_VIEWPORT, viewport);
   EXPECT_EQ(viewport[0], 1);
   // The viewport is given with y down and GL wants its bottom edge: 48 - 2 - 4 = 42.
   EXPECT_EQ(viewport[1], Height - 2 - 4);
   EXPECT_EQ(viewport[2], 3);
   EXPECT_EQ(viewport[3], 4);
}

TEST_F(DrawPixels, ProjectionHelpers)
{
   GLfloat m[16];
   glMatrixMode(GL_MODELVIEW);
   glLoadIdentity();
   MatrixF transform;
   transform.setColumn(3, Point3F(1, 2, 3));
   multiplyGLMatrix(transform);
   glGetFloatv(GL_MODELVIEW_MATRIX, m);
   // GL stores matrices by column, so the translation in column 3 arrives at elements 12 to 14.
   EXPECT_EQ(m[12], 1.0f);
   EXPECT_EQ(m[13], 2.0f);
   EXPECT_EQ(m[14], 3.0f);
   // Transposing the argument in place would have moved this 1 to (3, 0).
   EXPECT_EQ(transform(0, 3), 1.0f) << "the caller's matrix is left as it was";

   // World z is GL y, world y the negated GL z (negated again by the ortho).
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   setOrthoProjection(-1, 1, -1, 1, -1, 1);
   glGetFloatv(GL_PROJECTION_MATRIX, m);
   // Listed by column: the point (2, 3, 4) becomes (2, 4, 3).
   const GLfloat expected[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 1};
   for (U32 i = 0; i < 16; i++)
      EXPECT_EQ(m[i], expected[i]) << i;
}

TEST_F(DrawPixels, BitmapsAreDrawnModulatedAndEmptyDestinationsSkipped)
{
   GBitmap* bitmap = new GBitmap(4, 4, false, GBitmap::RGBA);
   std::memset(bitmap->getBits(), 0xFF, 4 * 4 * 4);
   TextureHandle texture(nullptr, bitmap, KeepBitmapTexture, false);
   ASSERT_NE(texture.getGLName(), 0u);

   // A destination of zero width and a null texture handle must each draw nothing, so one black
   // pixel at their shared corner covers both.
   drawBitmapScaled(texture, RectI(5, 5, 0, 10));
   drawBitmapRegionScaled(TextureHandle(), RectI(5, 5, 10, 10), RectI(0, 0, 4, 4));
   EXPECT_EQ(pixel(5, 5), Black);

   drawBitmapAt(texture, Point2I(5, 5));
   EXPECT_EQ(pixel(5, 5), White);
   EXPECT_EQ(pixel(8, 8), White);
   EXPECT_EQ(pixel(9, 9), Black);

   setBitmapTint(ColorF(1, 0, 0, 1));
   // White texels times a red tint give pure red. The 4 x 4 bitmap is stretched to 8 x 8, covering
   // 20 to 27.
   drawBitmapScaled(texture, RectI(20, 20, 8, 8));
   EXPECT_EQ(pixel(20, 20), Red);
   EXPECT_EQ(pixel(27, 27), Red);
   EXPECT_EQ(pixel(28, 28), Black);
   setBitmapTint(ColorF(1, 1, 1, 1));
}

TEST_F(DrawPixels, TextColourCodesColourTheFollowingGlyphs)
{
   Resource<GFont> font = makeFont(testFace(), 16);
   ASSERT_TRUE(font);
   const S32 a = font->getCharInfo('A').xIncrement;
   const S32 b = font->getCharInfo('B').xIncrement;
   const S32 h = S32(font->getHeight());

   struct Expect
   {
      const char* text;
      const ColorI* table;
      U32 maxIndex;
      ColorI first;
      ColorI second;
   };
   const Expect cases[] = {
      {"A\x02" "B", Table, 9, White, Green},
      {"A\x02" "B", nullptr, 9, White, White},
      {"\x0E" "A" "B", Table, 3, White, White},
      {"\x10\x02" "A\x11" "B", Table, 9, Green, White},
      {"\x03" "A\x0F" "B", Table, 9, Blue, White},
   };
   for (const Expect& c : cases)
   {
      SCOPED_TRACE(c.text);
      setBitmapTint(ColorF(1, 1, 1, 1));
      clear();
      drawTextChars(font, Point2I(2, 4), c.text, U32(std::strlen(c.text)), c.table, c.maxIndex);
      // Colour codes have no width, so the first glyph's cell starts at the pen, x 2, and the
      // second starts one advance of A later, whatever codes lie between.
      EXPECT_EQ(brightest(2, 4, 2 + a, 4 + h), c.first);
      EXPECT_EQ(brightest(2 + a, 4, 2 + a + b, 4 + h), c.second);
   }

   // A tab leaves three spaces blank before the glyph.
   setBitmapTint(ColorF(1, 1, 1, 1));
   clear();
   const S32 space = font->getCharInfo(' ').xIncrement;
   drawTextString(font, Point2I(0, 0), "\tA");
   EXPECT_EQ(brightest(0, 0, 3 * space, h), Black);
   EXPECT_EQ(brightest(3 * space, 0, 3 * space + a, h), White);
}

}  // namespace
