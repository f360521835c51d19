// The markup text layout over a font of fixed advances (10 px a character, lines 16 px
// high): tags, breaks, clipping, margins, tabs, bitmaps that text flows around, links,
// line tags and the text model, without a window.
#include "../guiCanvasFixture.h"
#include "mlFakeFont.h"

#include "gui/containers/guiScrollCtrl.h"
#include "gui/controls/guiMLTextEditCtrl.h"
#include "platform/event.h"
#include "platform/platformInput.h"

#include <map>

using namespace guiTest;

namespace {

class GuiMLTextReflowTest : public GuiFixture
{
protected:
   GuiMLTextCtrl* ctrl = nullptr;

   void SetUp() override
   {
      GuiFixture::SetUp();
      setPlatformFontFactory(MLFakeFont::factory);
      Con::setVariable("$GUI::fontCacheDirectory", "");
      eval("new GuiControlProfile(MLProfile) { fontType = \"MLFake\"; fontSize = 16; fontColor = \"10 20 30 255\";"
           " fontColorLink = \"0 0 200 255\"; fontColorLinkHL = \"200 0 0 255\"; };"
           "new GuiMLTextCtrl(ML) { profile = MLProfile; class = \"MLTest\"; extent = \"300 8\"; minExtent = \"8 2\"; };");
      ctrl = dynamic_cast<GuiMLTextCtrl*>(Sim::findObject("ML"));
      ASSERT_TRUE(ctrl);
   }

   void TearDown() override
   {
      setPlatformFontFactory(nullptr);
      GuiFixture::TearDown();
   }

   /// Lays text out at width and answers "y,height|x:atom|x:atom/..." per line; a clipped
   /// atom ends in "...".
   std::string layout(const std::string& text, S32 width = 300)
   {
      ctrl->resize(Point2I(0, 0), Point2I(width, 8));
      ctrl->setText(text.c_str(), U32(text.size()));
      ctrl->reflow();
      return describe();
   }

   std::string describe() const
   {
      std::string out;
      const UTF16* units = ctrl->getTextBuffer().getPtr();
      for (const GuiMLTextCtrl::Line* line = ctrl->getLines(); line; line = line->next)
      {
         if (!out.empty())
            out += "/";
         out += std::to_string(line->y) + "," + std::to_string(line->height);
         for (const GuiMLTextCtrl::Atom* atom = line->atoms; atom; atom = atom->next)
         {
            out += "|" + std::to_string(atom->x) + ":";
            for (U32 i = 0; i < atom->length; i++)
               out += char(units[atom->textStart + i]);
            if (atom->clipped)
               out += "...";
         }
      }
      return out;
   }

   const GuiMLTextCtrl::Atom* atom(U32 lineIndex, U32 atomIndex) const
   {
      const GuiMLTextCtrl::Line* line = ctrl->getLines();
      for (U32 i = 0; line && i < lineIndex; i++)
         line = line->next;
      const GuiMLTextCtrl::Atom* found = line ? line->atoms : nullptr;
      for (U32 i = 0; found && i < atomIndex; i++)
         found = found->next;
      return found;
   }

   void writePicture(const std::string& name, U32 width, U32 height)
   {
      writePng(name + ".png", width, height, [](U32, U32) { return ColorI(0, 255, 0, 255); });
   }
};

TEST_F(GuiMLTextReflowTest, LaysOutTheTagsAtExactPositions)
{
   const struct
   {
      const char* text;
      S32 width;
      const char* expected;
   } cases[] = {
      {"", 300, "0,16"},
      // A word wider than an empty line breaks inside; after other text it moves whole.
      {"abcdefghijklmno", 100, "0,16|0:abcdefghij/16,16|0:klmno"},
      {"xy<color:ff0000>abcdefghij", 100, "0,16|0:xy/16,16|0:abcdefghij"},
      {"hello world again", 100, "0,16|0:hello /16,16|0:world /32,16|0:again"},
      // Clipped at 50: two characters and "..." (30 px); the clip ends with the line.
      {"<clip:50>abcdefghij\nabcdefghij", 300, "0,16|0:ab.../16,16|0:abcdefghij"},
      {"<clip:50>abc</clip>defg", 300, "0,16|0:abc|30:defg"},
      {"<lmargin:1000>|", 300, "0,16|299:|"},
      {"<lmargin%:50>ab\ncd", 300, "0,16|150:ab/16,16|150:cd"},
      {"<lmargin%:4000000000>|", 300, "0,16|299:|"},
      {"<rmargin:50>abcdefghij", 300, "0,16|0:abcde/16,16|0:fghij"},
      {"<tab:100,200>a\tb\tc\nd\te", 300, "0,16|0:a|100:b|200:c/16,16|0:d|100:e"},
      {"a\tb", 300, "0,16|0:a|10:b"},
      {"<just:right>abc", 300, "0,16|270:abc"},
      {"<just:center>abc<just:left>\nd", 300, "0,16|135:abc/16,16|0:d"},
      {"a<br>b", 300, "0,16|0:a/16,16|0:b"},
      // Not tags: shown as text up to the next '<'.
      {"<color:ff00>c", 300, "0,16|0:<color:ff00>c"},
      {"<font:MLFake:0>x", 300, "0,16|0:<font:MLFake:0>x"},
      {"<font:MLFake:65>x", 300, "0,16|0:<font:MLFake:65>x"},
      {"<font:MLFake:64>x", 300, "0,64|0:x"},
      {"<bogus>x", 300, "0,16|0:<bogus>x"},
      {"<a:http://x>y</a>", 300, "0,16|0:<a:http://x>y"},
      // A face that would leave the font cache folder is not loaded; the tag is consumed.
      {"<font:../evil:20>a", 300, "0,16|0:a"},
      {"<spop>a<spush><color:00ff00>b<spop>c", 300, "0,16|0:a|10:b|20:c"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(layout(c.text, c.width), c.expected) << c.text;
}

TEST_F(GuiMLTextReflowTest, EmptyTextIsOneFontHighLineAndTheCursorSitsAtItsTop)
{
   EXPECT_EQ(layout(""), "0,16");
   EXPECT_EQ(ctrl->getExtent(), Point2I(300, 16));
   Point2I top, bottom;
   ColorI color;
   ctrl->cursorGeometry(top, bottom, color);
   EXPECT_EQ(top, Point2I(0, 0));
   EXPECT_EQ(bottom, Point2I(0, 16));
}

TEST_F(GuiMLTextReflowTest, ColoursStylesAndMixedSizesShareABaseline)
{
   layout("<color:ff0000>a<color:ff000080>b<shadow:2:-1><shadowcolor:00000040>c");
   EXPECT_EQ(atom(0, 0)->style->color, ColorI(255, 0, 0, 255));
   EXPECT_EQ(atom(0, 1)->style->color, ColorI(255, 0, 0, 128));
   EXPECT_EQ(atom(0, 2)->style->shadowOffset, Point2I(2, -1));
   EXPECT_EQ(atom(0, 2)->style->shadowColor, ColorI(0, 0, 0, 64));
   // A used style is never changed: the first atom keeps full alpha.
   EXPECT_EQ(atom(0, 0)->style->color.alpha, 255);

   layout("<spush><color:00ff00>g<spop>n");
   EXPECT_EQ(atom(0, 0)->style->color, ColorI(0, 255, 0, 255));
   EXPECT_EQ(atom(0, 1)->style->color, ColorI(10, 20, 30, 255));

   // Baselines 12 and 24: the line is 24 + 8 high and the small atom sits 12 lower.
   EXPECT_EQ(layout("a<font:MLFake:32>b"), "0,32|0:a|10:b");
   EXPECT_EQ(atom(0, 0)->y, 12u);
   EXPECT_EQ(atom(0, 1)->y, 0u);
}

TEST_F(GuiMLTextReflowTest, DuplicateLineTagsWarnOncePerReflowAndKeepTheFirst)
{
   layout("<tag:5>a\nb<tag:5>c\n<tag:7>d");
   auto warnings = [] {
      U32 count = 0;
      for (const std::string& line : lines())
         count += line.find("GuiMLTextCtrl - can't add duplicate line tags!") != std::string::npos;
      return count;
   };
   EXPECT_EQ(warnings(), 1u);
   std::map<S32, U32> tags;
   for (const GuiMLTextCtrl::LineTag* tag = ctrl->getLineTags(); tag; tag = tag->next)
      tags[tag->id] = tag->y;
   EXPECT_EQ(tags, (std::map<S32, U32>{{5, 0u}, {7, 32u}}));
   ctrl->reflow();
   EXPECT_EQ(warnings(), 2u);
}

TEST_F(GuiMLTextReflowTest, LinksKnowTheirTargetAndGameLinks)
{
   layout("<a:gamelink42>go</a> <a:page>x</a>");
   ASSERT_TRUE(atom(0, 0)->link);
   EXPECT_TRUE(atom(0, 0)->link->gameLink);
   EXPECT_EQ(atom(0, 0)->link->length, 10u);
   EXPECT_FALSE(atom(0, 1)->link);
   ASSERT_TRUE(atom(0, 2)->link);
   EXPECT_FALSE(atom(0, 2)->link->gameLink);
}

TEST_F(GuiMLTextReflowTest, ATagReadsOnlyItsWindowOfText)
{
   // 1,004 bytes from '<' to '>': a link. 1,104: the '>' is out of reach, so text.
   layout("<a:" + std::string(1000, 'x') + ">y</a>", 20000);
   ASSERT_TRUE(atom(0, 0));
   ASSERT_TRUE(atom(0, 0)->link);
   EXPECT_EQ(atom(0, 0)->link->length, 1000u);
   layout("<a:" + std::string(1100, 'x') + ">y</a>", 20000);
   EXPECT_FALSE(atom(0, 0)->link);
   EXPECT_EQ(atom(0, 0)->length, 1105u);
}

TEST_F(GuiMLTextReflowTest, LineBandsAndTagsFollowTheLines)
{
   layout("<div:1>a\nb\n<tag:3>c");
   const GuiMLTextCtrl::Line* first = ctrl->getLines();
   ASSERT_TRUE(first && first->next);
   EXPECT_EQ(first->divStyle, 1);
   EXPECT_EQ(first->next->divStyle, 0);
   ASSERT_TRUE(ctrl->getLineTags());
   EXPECT_EQ(ctrl->getLineTags()->y, 32u);
   EXPECT_EQ(ctrl->getExtent().y, 48);
}

TEST_F(GuiMLTextReflowTest, TextFlowsBesideABitmapAndBackBelowIt)
{
   writePicture("pic", 64, 64);
   EXPECT_EQ(layout("<bitmap:pic>aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj", 164),
             "0,16|64:aaaa bbbb /16,16|64:cccc dddd /32,16|64:eeee ffff /48,16|64:gggg hhhh /64,16|0:iiii jjjj");
   const GuiMLTextCtrl::BitmapRef* placed = ctrl->getPlacedBitmaps();
   ASSERT_TRUE(placed);
   EXPECT_EQ(placed->x, 0u);
   EXPECT_EQ(placed->y, 0u);
   EXPECT_EQ(placed->width, 64u);
   EXPECT_EQ(ctrl->getExtent().y, 80);

   // The k form starts below every bitmap; right justification places bitmaps right.
   EXPECT_EQ(layout("<bitmap:pic>a<bitmapk:pic>b", 300), "0,16|64:a/16,16/32,16/48,16/64,16|64:b");
   EXPECT_EQ(layout("<just:right><bitmap:pic>", 300), "0,16");
   EXPECT_EQ(ctrl->getPlacedBitmaps()->x, 236u);
   // A third bitmap that fits beside none waits for the rows below the first two.
   layout("<bitmap:pic><bitmap:pic><bitmap:pic>", 164);
   std::vector<std::pair<U32, U32>> spots;
   for (const GuiMLTextCtrl::BitmapRef* ref = ctrl->getPlacedBitmaps(); ref; ref = ref->next)
      spots.emplace_back(ref->x, ref->y);
   EXPECT_EQ(spots, (std::vector<std::pair<U32, U32>>{{0, 64}, {64, 0}, {0, 0}}));
}

TEST_F(GuiMLTextReflowTest, BitmapsThatCannotFitAreDroppedAndTheReflowEnds)
{
   writePicture("wide", 400, 20);
   writePicture("pic", 64, 64);
   EXPECT_EQ(layout("<rmargin:5000><bitmap:wide>a", 300), "0,16|0:a");
   EXPECT_FALSE(ctrl->getPlacedBitmaps());
   EXPECT_EQ(layout("<bitmap:missing>a"), "0,16|0:a");
   // Names over 255 bytes are not looked up.
   EXPECT_EQ(layout("<bitmap:" + std::string(300, 'p') + ">a"), "0,16|0:a");
   EXPECT_FALSE(ctrl->getPlacedBitmaps());
   // Text with no room beside a bitmap waits below it.
   EXPECT_EQ(layout("<bitmap:pic>abc", 64), "0,16/16,16/32,16/48,16/64,16|0:abc");
   // Atoms wider than any line are dropped after one blank line.
   EXPECT_EQ(layout("<lmargin:299>abc", 300), "0,16/16,16");
}

TEST_F(GuiMLTextReflowTest, HitTestsMapPointsToAtomsAndTextIndexes)
{
   layout("abc def\nghi", 300);
   EXPECT_EQ(ctrl->atomAtPoint(Point2I(15, 5)), atom(0, 0));
   EXPECT_EQ(ctrl->atomAtPoint(Point2I(95, 5)), nullptr);
   EXPECT_EQ(ctrl->atomAtPoint(Point2I(5, 40)), nullptr);
   EXPECT_EQ(ctrl->textIndexAtPoint(Point2I(25, 5)), 2);
   EXPECT_EQ(ctrl->textIndexAtPoint(Point2I(200, 5)), 7);
   EXPECT_EQ(ctrl->textIndexAtPoint(Point2I(12, 20)), 9);
   EXPECT_EQ(ctrl->textIndexAtPoint(Point2I(0, 100)), 10);

   ctrl->setCursorPosition(10);
   Point2I top, bottom;
   ColorI color;
   ctrl->cursorGeometry(top, bottom, color);
   EXPECT_EQ(top, Point2I(20, 16));
   EXPECT_EQ(bottom, Point2I(20, 32));
}

TEST_F(GuiMLTextReflowTest, TextModelHonoursMaxCharsAndTheCursorRules)
{
   const struct
   {
      S32 index;
      bool clamped;
      U32 cursor;
   } cursorCases[] = {{-3, true, 0}, {5, true, 5}, {9, true, 5}, {1, false, 1}, {0, false, 0}};
   ctrl->setText("abcde", 5);
   for (const auto& c : cursorCases)
   {
      EXPECT_EQ(ctrl->setCursorPosition(c.index), c.clamped) << c.index;
      EXPECT_EQ(ctrl->getCursorPosition(), c.cursor) << c.index;
   }

   // maxChars cuts setText at a character boundary: "a" + two-byte "é" in 2 bytes is "a".
   eval("ML.maxChars = 2;");
   ctrl->setText("a\xC3\xA9", 3);
   EXPECT_EQ(ctrl->getTextUTF8(), "a");
   eval("ML.maxChars = 3;");
   ctrl->setText("a\xC3\xA9", 3);
   EXPECT_EQ(ctrl->getTextUTF8(), "a\xC3\xA9");

   // insertText leaves room for the terminator: 4 units + 1 fill maxChars 5.
   eval("ML.maxChars = 5;");
   ctrl->setText("abc", 3);
   ctrl->setCursorPosition(3);
   ctrl->insertText("xy", 2, 1);
   EXPECT_EQ(ctrl->getTextUTF8(), "axbc");
   EXPECT_EQ(ctrl->getCursorPosition(), 4u);
   ctrl->insertText("z", 1, 4);
   EXPECT_EQ(ctrl->getTextUTF8(), "axbc");

   ctrl->removeText(1, 3);
   EXPECT_EQ(ctrl->getTextUTF8(), "ac");
   EXPECT_EQ(ctrl->getCursorPosition(), 2u);
}

}  // namespace

namespace {

class GuiMLTextScrollTest : public GuiMLTextReflowTest
{
protected:
   /// ML awake inside a 200 x 100 scroll container (border 1) on an offscreen canvas.
   void makeScroll()
   {
      eval("new GuiControlProfile(ScrollProfile) { borderThickness = 1; };"
           "new GuiCanvas(Offscreen);"
           "new GuiScrollCtrl(Scroll) { profile = ScrollProfile; extent = \"200 100\"; hScrollBar = \"alwaysOff\";"
           "   vScrollBar = \"alwaysOn\"; };"
           "ML.resize(1, 1, 180, 8); Scroll.add(ML); Offscreen.add(Scroll);");
      ASSERT_TRUE(ctrl->isAwake());
   }
   std::string scrollY() { return eval("return Scroll.getScrollPositionY();"); }
};

TEST_F(GuiMLTextScrollTest, ScrollRequestsGoToTheScrollContainer)
{
   makeScroll();
   // Script functions outlive a test: the callback goes on the class namespace.
   eval("function MLTest::onResize(%this, %w, %h) { $resized = %w SPC %h; }");
   std::string text;
   for (int i = 0; i < 20; i++)
      text += (i == 15 ? "<tag:9>line" : "line") + std::string("\n");
   ctrl->setText(text.c_str(), U32(text.size() - 1));
   eval("ML.forceReflow();");
   EXPECT_EQ(eval("return $resized;"), "180 320");
   EXPECT_EQ(ctrl->getExtent().y, 320);
   EXPECT_EQ(scrollY(), "0");

   // The tag's line (y 240) comes into the 98 visible rows.
   eval("ML.scrollToTag(9);");
   EXPECT_EQ(scrollY(), "143");
   eval("ML.scrollToTag(4);");
   EXPECT_TRUE(printed("GuiMLTextCtrl::scrollToTag - tag id 4 not found!"));
   eval("ML.scrollToTop();");
   EXPECT_EQ(scrollY(), "0");

   // A reflow keeps the cursor in view: at the end of the text, the last line.
   ctrl->setCursorPosition(S32(text.size()));
   eval("ML.forceReflow();");
   EXPECT_EQ(scrollY(), "222");
}

}  // namespace

namespace {

TEST_F(GuiMLTextReflowTest, HeadlessPasteFindsAnEmptyClipboard)
{
   eval("new GuiMLTextEditCtrl(Edit) { profile = MLProfile; extent = \"300 20\"; };");
   GuiMLTextEditCtrl* edit = dynamic_cast<GuiMLTextEditCtrl*>(Sim::findObject("Edit"));
   ASSERT_TRUE(edit);
   edit->setText("abc", 3);
   GuiEvent paste;
   paste.keyCode = KeyV;
   paste.modifier = InputModLeftControl;
   EXPECT_TRUE(edit->onKeyDown(paste));
   EXPECT_EQ(edit->getTextUTF8(), "abc");
}

}  // namespace
