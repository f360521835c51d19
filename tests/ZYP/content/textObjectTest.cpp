// Text objects over a font of fixed advances (size 16: 10 units a character, lines
// 16 high): layout with wrap and alignments, lines and hit tests, cursor and
// selection editing, font sizes and the size chosen per view, rescaling with the
// object, clones with copied fields, and glyphs drawn in a real GL window.
#include "ZYP/render/sceneGLFixture.h"

#include "ZYP/content/zypTextObject.h"
#include "ZYP/render/zypRenderArgs.h"
#include "gui/controls/mlFakeFont.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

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
         EXPECT_STREQ(clone->getText(), "clone me");   // the stream carries the text
      clone->deleteObject();
   }
   EXPECT_EQ(object->getCharRecord(0).height, 16.0f);
}

// ---- Streams ----

class TextStream : public TextObject
{
protected:
   /// What draws the text: its fields, the fonts made, and the object's place.
   static std::string drawn(zypTextObject* object)
   {
      static const char* const fields[] = {"text",        "font",        "fontSizes",   "wordWrap",
                                           "hideOverflow", "textAlign",  "lineHeight",  "aspectRatio",
                                           "lineSpacing",  "characterSpacing", "autoSize", "textColor"};
      std::string out;
      for (const char* field : fields)
         out += std::string(field) + "=" + object->getDataField(StringTable->insert(field), nullptr) + " ";
      char place[128];
      std::snprintf(place, sizeof(place), "fonts=%d size=%g %g at=%g %g", S32(object->getFonts().size()),
                    object->getSize().x, object->getSize().y, object->getPosition().x, object->getPosition().y);
      return out + place;
   }

   /// A text of two lines with every setting away from its default.
   zypTextObject* styled()
   {
      zypTextObject* object = textObject("ab\ncd");
      EXPECT_TRUE(object->addFontSize(32));
      object->setTextAlign(zypTextObject::Center);
      object->setLineSpacing(2.0f);
      object->setCharacterSpacing(1.0f);
      object->setHideOverflow(false);
      object->setDataField(StringTable->insert("textColor"), nullptr, "1 0 0 1");
      object->setText("ab\ncd");
      return object;
   }

   /// The scene file of one styled text object, and where its text block starts.
   std::vector<U8> savedScene(size_t& block)
   {
      styled();
      EXPECT_TRUE(graph->saveScene("out/text.scn"));
      const std::vector<U8> bytes = fileBytes("out/text.scn");
      block = std::string(bytes.begin(), bytes.end()).find("2DTX");
      EXPECT_NE(block, std::string::npos);
      return bytes;
   }
};

TEST_F(TextStream, TextAndItsSettingsSurviveEveryRoute)
{
   zypTextObject* source = styled();
   const std::string expected = drawn(source);
   ASSERT_NE(expected.find("text=ab\ncd "), std::string::npos) << expected;

   // Clone, copy onto a fresh object, and a copy on disk.
   zypTextObject* clone = dynamic_cast<zypTextObject*>(source->clone(false));
   ASSERT_NE(clone, nullptr);
   Sim::getRootGroup()->addObject(clone);
   EXPECT_EQ(drawn(clone), expected);
   zypTextObject* copied = make<zypTextObject>();
   graph->addToScene(copied);
   ASSERT_TRUE(copied->copy(source, false));
   EXPECT_EQ(drawn(copied), expected);
   ASSERT_TRUE(source->saveCopy("out/text.copy"));
   zypTextObject* fromDisk = make<zypTextObject>();
   graph->addToScene(fromDisk);
   ASSERT_TRUE(fromDisk->loadCopy("out/text.copy"));
   EXPECT_EQ(drawn(fromDisk), expected);

   // A scene file brings all four back as they were.
   ASSERT_TRUE(graph->saveScene("out/text.scn"));
   ASSERT_TRUE(graph->loadScene("out/text.scn"));
   ASSERT_EQ(graph->getSceneObjectCount(), 4u);
   for (U32 i = 0; i < 4; i++)
   {
      zypTextObject* loaded = dynamic_cast<zypTextObject*>(graph->getSceneObject(i));
      ASSERT_NE(loaded, nullptr);
      EXPECT_EQ(drawn(loaded), expected) << i;
   }

   // The loaded text draws: the glyph of 'a' at the object's top left.
   zypTextObject* loaded = dynamic_cast<zypTextObject*>(graph->getSceneObject(0));
   step();
   clear();
   render();
   const RectF a = loaded->getCharacterRect(0);
   EXPECT_TRUE(colourNear(S32(a.point.x + a.extent.x * 0.5f), S32(a.point.y + a.extent.y * 0.5f), ColorI(255, 0, 0)));
}

TEST_F(TextStream, StreamsWithoutTheTextBlockLoadAsBefore)
{
   // Two text objects saved, then both text blocks cut out, as streams were written
   // before the block: both objects load, in place, without their text.
   zypTextObject* first = styled();
   zypTextObject* second = textObject("second");
   second->setPosition(Point2F(20, 30));
   const Point2F firstSize = first->getSize(), secondPosition = second->getPosition();
   ASSERT_TRUE(graph->saveScene("out/two.scn"));
   std::vector<U8> bytes = fileBytes("out/two.scn");
   // The first block ends at the next record's class name (after its length byte).
   std::string text(bytes.begin(), bytes.end());
   const size_t block = text.find("2DTX");
   const size_t next = text.find("zypTextObject", block);
   ASSERT_NE(next, std::string::npos);
   bytes.erase(bytes.begin() + std::ptrdiff_t(block), bytes.begin() + std::ptrdiff_t(next - 1));
   text.assign(bytes.begin(), bytes.end());
   ASSERT_NE(text.find("2DTX"), std::string::npos);
   bytes.resize(text.find("2DTX"));
   writeBytes("out/old.scn", bytes);
   lines().clear();
   ASSERT_TRUE(graph->loadScene("out/old.scn"));
   EXPECT_TRUE(lines().empty()) << (lines().empty() ? "" : lines().front());
   ASSERT_EQ(graph->getSceneObjectCount(), 2u);
   zypTextObject* loaded[2] = {dynamic_cast<zypTextObject*>(graph->getSceneObject(0)),
                               dynamic_cast<zypTextObject*>(graph->getSceneObject(1))};
   ASSERT_TRUE(loaded[0] && loaded[1]);
   EXPECT_EQ(loaded[0]->getTextLength(), 0);
   EXPECT_EQ(loaded[1]->getTextLength(), 0);
   EXPECT_EQ(loaded[0]->getSize(), firstSize);
   EXPECT_EQ(loaded[1]->getPosition(), secondPosition);

   // A copy without the block leaves the receiver's text.
   ASSERT_TRUE(loaded[1]->saveCopy("out/new.copy"));
   bytes = fileBytes("out/new.copy");
   text.assign(bytes.begin(), bytes.end());
   ASSERT_NE(text.find("2DTX"), std::string::npos);
   bytes.resize(text.find("2DTX"));
   writeBytes("out/old.copy", bytes);
   zypTextObject* receiver = textObject("kept");
   EXPECT_TRUE(receiver->loadCopy("out/old.copy"));
   EXPECT_STREQ(receiver->getText(), "kept");
   EXPECT_EQ(receiver->getPosition(), secondPosition);
}

TEST_F(TextStream, DamagedBlocksAreRefused)
{
   // A scene file and a copy of the same styled object, each damaged the same way
   // in its text block. Payload offsets from the tag: U32 units at 8, the five
   // characters from 12, the font name at 22 ("MLFake"), the size count at 29, two
   // sizes, two flags, then the alignment at 43 and the line height at 47.
   size_t sceneBlock = 0;
   const std::vector<U8> scene = savedScene(sceneBlock);
   ASSERT_NE(sceneBlock, std::string::npos);
   ASSERT_TRUE(dynamic_cast<zypSceneObject*>(graph->getSceneObject(0))->saveCopy("out/text.copy"));
   const std::vector<U8> copy = fileBytes("out/text.copy");
   const size_t copyBlock = std::string(copy.begin(), copy.end()).find("2DTX");
   ASSERT_NE(copyBlock, std::string::npos);
   ASSERT_EQ(scene[sceneBlock + 22], 6u);
   ASSERT_EQ(scene[sceneBlock + 29], 2u);
   ASSERT_EQ(scene[sceneBlock + 43], U8(zypTextObject::Center));
   struct Case
   {
      const char* what;
      size_t at;   // from the tag
      std::vector<U8> bytes;
      S32 cut;   // the stream ends this far after the tag (-1: one byte short)
      const char* message;
   } cases[] = {
      {"cut in the tag", 0, {}, 2, nullptr},
      {"cut in the text", 0, {}, 15, nullptr},
      {"cut at the end", 0, {}, -1, nullptr},
      {"text longer than the stream", 8, {0xFF, 0xFF, 0x0F, 0x00}, 0,
       "zypTextObject::loadStream() - Invalid count in stream!"},
      {"a 0 character", 12, {0, 0}, 0, "zypTextObject::loadStream() - Invalid character in stream!"},
      {"too many sizes", 29, {0x00, 0x10, 0x00, 0x00}, 0, "zypTextObject::loadStream() - Invalid count in stream!"},
      {"alignment outside the table", 43, {7, 0, 0, 0}, 0, "zypTextObject::loadStream() - Invalid text alignment '7'!"},
      {"line height not finite", 47, {0x00, 0x00, 0xC0, 0x7F}, 0,
       "zypTextObject::loadStream() - Invalid number in stream!"},
      {"unknown version", 4, {9, 0, 0, 0}, 0, "zypTextObject::loadStream() - Could not find handler for Version 9!"},
   };
   auto damaged = [](std::vector<U8> bytes, size_t block, const Case& c) {
      for (size_t i = 0; i < c.bytes.size(); i++)
         bytes[block + c.at + i] = c.bytes[i];
      if (c.cut > 0)
         bytes.resize(block + size_t(c.cut));
      else if (c.cut < 0)
         bytes.pop_back();
      return bytes;
   };
   U32 n = 0;
   for (const Case& c : cases)
   {
      const std::string sceneName = "out/bad" + std::to_string(n) + ".scn";
      const std::string copyName = "out/bad" + std::to_string(n++) + ".copy";
      writeBytes(sceneName.c_str(), damaged(scene, sceneBlock, c));
      writeBytes(copyName.c_str(), damaged(copy, copyBlock, c));

      lines().clear();
      EXPECT_FALSE(graph->loadScene(sceneName.c_str())) << c.what;
      EXPECT_TRUE(printed("zypSceneGraph::loadScene() - Could not read object-class 'zypTextObject' for Scene-Load."))
         << c.what;
      if (c.message)
         EXPECT_TRUE(printed(c.message)) << c.what;
      EXPECT_EQ(graph->getSceneObjectCount(), 0u) << c.what;

      // A damaged copy leaves the receiver's text and fonts as they were.
      zypTextObject* held = textObject("held");
      lines().clear();
      EXPECT_FALSE(held->loadCopy(copyName.c_str())) << c.what;
      EXPECT_TRUE(printed("zypSceneObject::loadCopy() - Error Loading Copy!")) << c.what;
      if (c.message)
         EXPECT_TRUE(printed(c.message)) << c.what;
      EXPECT_STREQ(held->getText(), "held") << c.what;
      EXPECT_EQ(held->getFonts().size(), 1u) << c.what;
      graph->clearScene(true);
   }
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
