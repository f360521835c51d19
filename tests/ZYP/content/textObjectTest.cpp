// Text objects over a font of fixed advances (size 16: 10 units a character, lines
// 16 high): layout with wrap and alignments, lines and hit tests, cursor and
// selection editing, font sizes and the size chosen per view, rescaling with the
// object, clones with copied fields, and glyphs drawn in a real GL window.
#include "ZYP/render/sceneGLFixture.h"

#include "ZYP/content/zypTextObject.h"
#include "ZYP/render/zypRenderArgs.h"
#include "gui/controls/mlFakeFont.h"

#include <cmath>

namespace {

class TextObject : public SceneGLTest
{
protected:
   void SetUp() override
   {
      SceneGLTest::SetUp();
      setPlatformFontFactory(guiTest::MLFakeFont::factory);
      Con::setVariable("$GUI::fontCacheDirectory", "");
   }

   void TearDown() override
   {
      setPlatformFontFactory(nullptr);
      SceneGLTest::TearDown();
   }

   /// A text object at (50, 50) with the fake font at 16 pixels and lines 16 high
   /// (so one unit per font pixel).
   zypTextObject* textObject(const char* text, bool wrap = false, const Point2F& size = Point2F(45, 64))
   {
      zypTextObject* object = make<zypTextObject>();
      object->setPosition(Point2F(50, 50));
      graph->addToScene(object);
      object->setScaleLock(true);
      object->setSize(size);
      object->setScaleLock(false);
      object->setWordWrap(wrap);
      object->setLineHeight(16);
      EXPECT_TRUE(object->setFont("MLFake") == false);   // no sizes yet
      object->setFont("MLFake");
      EXPECT_TRUE(object->addFontSize(16));
      object->setText(text);
      return object;
   }

   /// Object-space x of each character.
   static std::vector<F32> xs(zypTextObject* object)
   {
      std::vector<F32> out;
      for (S32 i = 0; i < object->getTextLength(); i++)
         out.push_back(object->getCharRecord(i).x);
      return out;
   }

   static std::vector<S32> lineStarts(zypTextObject* object)
   {
      std::vector<S32> out;
      for (S32 line = 2; object->getLineStart(line) < object->getTextLength(); line++)
         out.push_back(object->getLineStart(line));
      return out;
   }
};

// ---- Layout ----

TEST_F(TextObject, UnwrappedTextFitsTheObjectAndCountsLines)
{
   zypTextObject* object = textObject("ab\ncd");
   // Widest line 20 units + 1, two lines of 16; the left and top edges are kept.
   EXPECT_EQ(object->getSize(), Point2F(21, 32));
   EXPECT_EQ(object->getPosition(), Point2F(38, 34));
   EXPECT_TRUE(object->getAutoSize());
   EXPECT_EQ(object->getLineCount(), 2u);
   EXPECT_EQ(object->getCharacterLine(3), 2);
   EXPECT_EQ(object->getCharacterLine(1), 1);
   EXPECT_EQ(object->getLineStart(1), 0);
   EXPECT_EQ(object->getLineStart(2), 3);
   EXPECT_EQ(object->getLineStart(3), 5);
   const zypTextObject::CharRecord& c = object->getCharRecord(3);
   EXPECT_EQ(c.x, -10.5f);
   EXPECT_EQ(c.y, 0.0f);
   EXPECT_EQ(c.width, 10.0f);
   EXPECT_EQ(c.height, 16.0f);
   // The terminator's record gives the cursor place after the last character.
   const zypTextObject::CharRecord& end = object->getCharRecord(5);
   EXPECT_EQ(end.x, 9.5f);
   EXPECT_EQ(end.width, 1.0f);
   const RectF bounds = object->getTextBounds();
   EXPECT_EQ(bounds.point, Point2F(object->getPosition().x - 10.5f, object->getPosition().y - 16));
   EXPECT_EQ(bounds.extent, Point2F(21, 32));

   // An empty text still has the terminator's record.
   object->setText("");
   EXPECT_EQ(object->getTextLength(), 0);
   EXPECT_EQ(object->getCharacterLine(0), 1);
   EXPECT_EQ(object->getCursor(), 0);
}

TEST_F(TextObject, WordWrapMovesWordsAndCutsLongOnes)
{
   struct Case
   {
      const char* text;
      std::vector<S32> starts;
   } cases[] = {
      {"aaa bbb cc", {4, 8}},     // each word that does not fit moves down
      {"a bb", {}},               // fits: one line
      {"abcdefgh", {4}},          // cut before the character that would cross the edge
      {"abcdefghijkl", {4, 8}},
      {"a abcdefgh", {2, 6}},     // moved down first, then cut
      {"ab\ncd ef", {3, 6}},
   };
   for (const Case& c : cases)
   {
      zypTextObject* object = textObject(c.text, true);
      EXPECT_EQ(object->getSize(), Point2F(45, 64)) << c.text;   // the object keeps its size
      EXPECT_EQ(lineStarts(object), c.starts) << c.text;
      for (S32 start : c.starts)
         EXPECT_EQ(object->getCharRecord(start).x, -22.5f) << c.text;
      object->deleteObject();
   }
}

TEST_F(TextObject, AlignmentsAndJustify)
{
   zypTextObject* object = textObject("ab", true);
   // The last line counts the terminator's width of 1.
   const std::pair<const char*, F32> single[] = {{"Left", -22.5f}, {"Center", -10.5f}, {"Right", 1.5f}, {"Justify", -22.5f}};
   for (const auto& [align, x] : single)
   {
      object->setDataField(StringTable->insert("textAlign"), nullptr, align);
      EXPECT_EQ(object->getCharRecord(0).x, x) << align;
      EXPECT_STREQ(object->getDataField(StringTable->insert("textAlign"), nullptr), align);
   }

   // Justify spreads a wrapped line without spaces over its gaps; the last line stays.
   object->setText("aaa bbb cc");
   EXPECT_EQ(xs(object), std::vector<F32>({-22.5f, -5.0f, 12.5f, 7.5f, -22.5f, -5.0f, 12.5f, 7.5f, -22.5f, -12.5f}));
   // With spaces, the free space goes to them.
   object->setText("a b cccc");
   EXPECT_EQ(object->getCharRecord(0).x, -22.5f);
   EXPECT_EQ(object->getCharRecord(2).x, 12.5f);
   EXPECT_EQ(object->getCharRecord(4).x, -22.5f);
   // A line ended by a line feed is left alone.
   object->setText("aaa\nbb");
   EXPECT_EQ(xs(object), std::vector<F32>({-22.5f, -12.5f, -2.5f, 7.5f, -22.5f, -12.5f}));
}

// ---- Cursor, selection and hit tests ----

TEST_F(TextObject, CursorSelectionAndEditing)
{
   zypTextObject* object = textObject("abcdefg");
   EXPECT_EQ(object->getCursor(), 7);
   object->setSelection(5, 2);
   EXPECT_EQ(object->getCursor(), 2);
   EXPECT_EQ(object->getSelectionEnd(), 5);
   object->setSelection(3, 3);
   EXPECT_EQ(object->getSelectionEnd(), -1);
   object->setSelection(-4, 99);
   EXPECT_EQ(object->getCursor(), 0);
   EXPECT_EQ(object->getSelectionEnd(), 7);

   // Without a selection nothing is deleted.
   object->setCursor(2);
   object->deleteSelection();
   EXPECT_STREQ(object->getText(), "abcdefg");
   object->setSelection(2, 5);
   object->deleteSelection();
   EXPECT_STREQ(object->getText(), "abfg");
   EXPECT_EQ(object->getCursor(), 2);
   EXPECT_EQ(object->getSelectionEnd(), -1);

   const UTF16 xy[] = {'x', 'y', 0};
   object->insertText(xy);
   EXPECT_STREQ(object->getText(), "abxyfg");
   EXPECT_EQ(object->getCursor(), 4);
   object->setCursor(99);
   EXPECT_EQ(object->getCursor(), 6);
   object->insertText(xy);
   EXPECT_STREQ(object->getText(), "abxyfgxy");
   EXPECT_EQ(object->getCursor(), 8);
   object->setCursor(-3);
   EXPECT_EQ(object->getCursor(), 0);
}

TEST_F(TextObject, PointsPickCharactersAndCursorPlaces)
{
   zypTextObject* object = textObject("ab\ncd");
   const Point2F p = object->getPosition();
   // 'a' spans x -10.5 .. -0.5 and y -16 .. 0 from the position.
   EXPECT_EQ(object->getCharacterAtPoint(p + Point2F(-9, -8)), 0);
   EXPECT_EQ(object->getCharacterAtPoint(p + Point2F(-2, -8)), 1);   // right of the middle: after it
   EXPECT_EQ(object->getCharacterAtPoint(p + Point2F(1, 8)), 4);
   EXPECT_EQ(object->getCharacterAtPoint(p + Point2F(0, -40)), 0);   // above
   EXPECT_EQ(object->getCharacterAtPoint(p + Point2F(0, 40)), 5);    // below
   EXPECT_EQ(object->getCharacterAtPoint(p + Point2F(-30, 8)), 3);   // left of the second line
   object->setCursorAtPoint(p + Point2F(-2, -8));
   EXPECT_EQ(object->getCursor(), 1);

   // Turned by 90 degrees, the same local point is found.
   object->setRotation(90);
   EXPECT_EQ(object->getCharacterAtPoint(p + Point2F(8, -9)), 0);
}

// ---- Fonts ----

TEST_F(TextObject, FontSizesAndTheirRefusals)
{
   zypTextObject* object = make<zypTextObject>();
   graph->addToScene(object);
   lines().clear();
   EXPECT_FALSE(object->addFontSize(12));
   EXPECT_TRUE(printed("zypTextObject::addFontSize - Unable to create font at size 12. The font name hasn't been set yet."));
   object->setDataField(StringTable->insert("font"), nullptr, "MLFake");
   EXPECT_STREQ(object->getFontName(), "MLFake");
   EXPECT_EQ(method(object, "addFontSize", {"12"}), "1");
   EXPECT_EQ(method(object, "addFontSize", {"12"}), "0");
   EXPECT_TRUE(printed("zypTextObject::addFontSize - Unable to create font at size 12. The font size already exists."));
   EXPECT_EQ(method(object, "addFontSize", {"24"}), "1");
   EXPECT_EQ(method(object, "addFontSize", {"36"}), "1");
   EXPECT_STREQ(object->getDataField(StringTable->insert("fontSizes"), nullptr), "12 24 36");

   // The last entry takes the removed one's place.
   method(object, "removeFontSize", {"12"});
   EXPECT_STREQ(object->getDataField(StringTable->insert("fontSizes"), nullptr), "36 24");
   lines().clear();
   method(object, "removeFontSize", {"13"});
   EXPECT_TRUE(printed("zypTextObject::removeFontSize - Unable to remove font size 13. This size doesn't exist."));

   // A camera height not above 0 is refused; otherwise character x screen / camera.
   lines().clear();
   EXPECT_EQ(method(object, "addAutoFontSize", {"600", "0", "4"}), "0");
   EXPECT_TRUE(printed("zypTextObject::addFontSize - Unable to create font MLFake at size 0. Font generation failed."));
   EXPECT_EQ(method(object, "addAutoFontSize", {"600", "-5", "4"}), "0");
   EXPECT_EQ(method(object, "addAutoFontSize", {"600", "100", "2"}), "1");
   EXPECT_STREQ(object->getDataField(StringTable->insert("fontSizes"), nullptr), "36 24 12");

   // No font has a size below 1.
   lines().clear();
   EXPECT_FALSE(object->addFontSize(0));
   EXPECT_TRUE(printed("zypTextObject::addFontSize - Unable to create font MLFake at size 0. Font generation failed."));

   object->setDataField(StringTable->insert("font"), nullptr, "MLFake");
   object->setDataField(StringTable->insert("fontSizes"), nullptr, "16 8");
   ASSERT_EQ(object->getFonts().size(), 2u);
   EXPECT_EQ(object->getFonts()[0].size, 16);
   method(object, "removeAllFontSizes");
   EXPECT_TRUE(object->getFonts().empty());
}

TEST_F(TextObject, FontChosenForTheViewResolution)
{
   zypTextObject* object = make<zypTextObject>();
   graph->addToScene(object);
   object->setFont("MLFake");
   object->setLineHeight(10);
   object->addFontSize(12);
   object->addFontSize(24);
   // 100 pixels: 50 units give 0.5 units a pixel (wanted 20), 100 give 1 (wanted 10).
   const auto overWindow = [](F32 units) {
      return zypRenderArgs::overPixels(RectF(0, 0, units, units), Point2I(100, 100));
   };
   EXPECT_EQ(object->getWantedFontSize(overWindow(50)), 20);
   EXPECT_EQ(object->getFonts()[object->findFontForSize(20)].size, 24);
   EXPECT_EQ(object->getWantedFontSize(overWindow(100)), 10);
   EXPECT_EQ(object->getFonts()[object->findFontForSize(10)].size, 12);
   EXPECT_EQ(object->getFonts()[object->findFontForSize(100)].size, 24);
   EXPECT_EQ(object->findFontForSize(0), 0);
   // A view of no height asks for no finite size: the largest font; so do unknown pixels.
   EXPECT_EQ(object->getFonts()[object->findFontForSize(object->getWantedFontSize(overWindow(0)))].size, 24);
   EXPECT_EQ(object->getWantedFontSize(zypRenderArgs(RectF(0, 0, 50, 50))), 0x7FFFFFFF);
   // The units per pixel handed to the drawing decide, not the view.
   zypRenderArgs window = overWindow(100);
   window.unitsPerPixel.set(1.0f, 0.5f);
   EXPECT_EQ(object->getWantedFontSize(window), 20);
   window.view = RectF(0, 0, 50, 50);
   window.unitsPerPixel.y = 1.0f;
   EXPECT_EQ(object->getWantedFontSize(window), 10);
   object->removeFontSize(24);
   EXPECT_EQ(object->getFonts()[object->findFontForSize(20)].size, 12);
}

// ---- Sizes ----

TEST_F(TextObject, ResizingScalesTheTextUnlessLocked)
{
   zypTextObject* object = textObject("ab", true, Point2F(40, 20));
   object->setSize(Point2F(40, 40));
   EXPECT_EQ(object->getLineHeight(), 32.0f);
   EXPECT_EQ(object->getAspectRatio(), 0.5f);
   object->setScaleLock(true);
   object->setSize(Point2F(40, 80));
   EXPECT_EQ(object->getLineHeight(), 32.0f);
   object->setScaleLock(false);

   // Unwrapped and stepped: the line height rescales the object; an old height of
   // 0 gives no factor.
   zypTextObject* fitted = textObject("ab");
   step();
   const Point2F size = fitted->getSize();
   fitted->setLineHeight(32);
   EXPECT_EQ(fitted->getSize(), size * 2.0f);
   fitted->setLineHeight(0);
   fitted->setLineHeight(8);
   EXPECT_TRUE(std::isfinite(fitted->getSize().x) && std::isfinite(fitted->getSize().y));
   fitted->setAspectRatio(0);
   fitted->setAspectRatio(2);
   EXPECT_TRUE(std::isfinite(fitted->getSize().x));
   lines().clear();
   fitted->setDataField(StringTable->insert("lineHeight"), nullptr, "1e39");
   EXPECT_TRUE(printed("zypTextObject::lineHeight - Invalid value '1e39'!"));
   EXPECT_EQ(fitted->getLineHeight(), 8.0f);
}

// ---- Text and fields ----

TEST_F(TextObject, TextFieldIsUTF8OverUTF16)
{
   zypTextObject* object = textObject("");
   object->setDataField(StringTable->insert("text"), nullptr, "h\xC3\xA9\xF0\x9F\x98\x80");
   ASSERT_EQ(object->getTextLength(), 3);
   EXPECT_EQ(object->getTextUnicode()[1], UTF16(0xE9));
   EXPECT_EQ(object->getTextUnicode()[2], UTF16(0xFFFD));
   EXPECT_STREQ(object->getDataField(StringTable->insert("text"), nullptr), "h\xC3\xA9\xEF\xBF\xBD");
   // Texts differing only in case stay apart.
   object->setText("Hello");
   object->setText("hello");
   EXPECT_STREQ(object->getDataField(StringTable->insert("text"), nullptr), "hello");
}

TEST_F(TextObject, ClonesWithAndWithoutCopiedFields)
{
   zypTextObject* object = textObject("clone me", true);
   object->addFontSize(32);
   object->setDataField(StringTable->insert("textColor"), nullptr, "1 0 0 1");
   for (bool copyFields : {true, false, true})
   {
      zypTextObject* clone = dynamic_cast<zypTextObject*>(object->clone(copyFields));
      ASSERT_NE(clone, nullptr);
      if (copyFields)
      {
         EXPECT_STREQ(clone->getText(), "clone me");
         EXPECT_STREQ(clone->getDataField(StringTable->insert("fontSizes"), nullptr), "16 32");
         EXPECT_EQ(clone->getFonts().size(), 2u);
         EXPECT_TRUE(clone->getWordWrap());
         EXPECT_EQ(clone->getBlendColor(), ColorF(1, 0, 0, 1));
         // The copy stands alone: changing it leaves the source as it was.
         clone->setText("changed");
         clone->removeAllFontSizes();
         EXPECT_STREQ(object->getText(), "clone me");
         EXPECT_EQ(object->getFonts().size(), 2u);
      }
      else
         EXPECT_EQ(clone->getTextLength(), 0);
      clone->deleteObject();
   }
   EXPECT_EQ(object->getCharRecord(0).height, 16.0f);
}

// ---- Drawing ----

TEST_F(TextObject, DrawsGlyphsInItsColourWithoutLayoutInUnchangedFrames)
{
   // "ab" fitted to 21 x 16 with its left edge at 39.5 and top at 42: the glyph of 'a'
   // is a box from x 40.5 to 48.5 and y 42 to 54.
   zypTextObject* object = make<zypTextObject>();
   object->setPosition(Point2F(50, 50));
   graph->addToScene(object);
   object->setLineHeight(16);
   object->setFont("MLFake");
   object->addFontSize(16);
   object->setText("ab");
   object->setPosition(Point2F(50, 50));
   EXPECT_EQ(object->getSize(), Point2F(21, 16));
   step();
   clear();
   render();
   const U32 layouts = object->getLayoutCount();
   EXPECT_EQ(pixel(44, 48), ColorI(255, 255, 255, 255));
   EXPECT_EQ(pixel(54, 48), ColorI(255, 255, 255, 255));
   EXPECT_EQ(pixel(49, 48), ColorI(0, 0, 0, 255));
   EXPECT_EQ(pixel(44, 57), ColorI(0, 0, 0, 255));
   render();
   render();
   EXPECT_EQ(object->getLayoutCount(), layouts);

   object->setDataField(StringTable->insert("textColor"), nullptr, "1 0 0");
   clear();
   render();
   EXPECT_EQ(pixel(44, 48), ColorI(255, 0, 0, 255));

   // Selected characters are white on black.
   object->setSelection(1, 2);
   clear();
   render();
   EXPECT_EQ(pixel(44, 48), ColorI(255, 0, 0, 255));
   EXPECT_EQ(pixel(54, 48), ColorI(255, 255, 255, 255));
}

TEST_F(TextObject, OverflowIsHiddenUnlessAsked)
{
   // Wrapped into a box one line high: the second line lies below it.
   zypTextObject* object = textObject("aaa bbb", true, Point2F(45, 16));
   object->setPosition(Point2F(50, 50));
   step();
   clear();
   render();
   EXPECT_EQ(pixel(32, 48), ColorI(255, 255, 255, 255));   // first line
   EXPECT_EQ(pixel(32, 62), ColorI(0, 0, 0, 255));         // second line hidden
   object->setHideOverflow(false);
   clear();
   render();
   EXPECT_EQ(pixel(32, 62), ColorI(255, 255, 255, 255));
}

}  // namespace
