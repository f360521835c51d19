// Chat message layout over a font of fixed advances: link spans by scheme, lines
// split at newlines and wrapped at blanks or hard, cuts between UTF-8 sequences,
// and the pieces a wrapped link is drawn in.
#include "gui/utility/messageLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

/// Every character advances 10 pixels; "W" also overhangs its advance by 4.
class FixedMeasure : public MessageTextMeasure
{
public:
   U32 calls = 0;
   U32 preciseWidth(const UTF16* text, U32 n) override
   {
      calls++;
      return n == 0 ? 0 : width(text, n) + (text[n - 1] == 'W' ? 4 : 0);
   }
   U32 width(const UTF16*, U32 n) override { return 10 * n; }
};

std::string schemes[16];

struct Layout
{
   MessageLayout layout;
   std::string text;

   Layout(const std::string& message, S32 width, S32 indent = 10) : text(message)
   {
      FixedMeasure measure;
      layoutMessage(message.c_str(), schemes, 16, measure, width, indent, layout);
   }

   /// The wrapped lines as texts joined by '|'.
   std::string lines() const
   {
      std::string out;
      for (const WrappedLine& line : layout.lines)
      {
         if (!out.empty())
            out += "|";
         out += text.substr(size_t(line.start), size_t(line.end - line.start + 1));
      }
      return out;
   }

   /// Pieces as "text:span" per line, lines joined by '|'.
   std::string pieces() const
   {
      std::string out;
      for (U32 line = 0; line < layout.lineCount(); line++)
      {
         if (line)
            out += "|";
         for (U32 p = layout.linePieces[line]; p < layout.linePieces[line + 1]; p++)
         {
            const TextPiece& piece = layout.pieces[p];
            out += "[" + text.substr(size_t(piece.start), size_t(piece.end - piece.start + 1)) + ":" +
                   std::to_string(piece.spanIndex) + "]";
         }
      }
      return out;
   }
};

class MessageLayoutTest : public testing::Test
{
protected:
   void SetUp() override
   {
      for (std::string& scheme : schemes)
         scheme.clear();
   }
};

TEST_F(MessageLayoutTest, NewlinesEndLinesAndAnEmptyMessageKeepsOneLine)
{
   struct Case
   {
      const char* text;
      const char* lines;
      U32 count;
   } cases[] = {
      {"", "", 1},
      {"abc\n", "abc", 1},
      {"\n", "", 1},
      {"a\n\nb", "a||b", 3},
      {"ab\ncd", "ab|cd", 2},
   };
   for (const Case& c : cases)
   {
      Layout l(c.text, 1000);
      EXPECT_EQ(l.layout.lineCount(), c.count) << c.text;
      EXPECT_EQ(l.lines(), c.lines) << c.text;
   }
   Layout empty("", 1000);
   EXPECT_EQ(empty.layout.lines[0].start, 0);
   EXPECT_EQ(empty.layout.lines[0].end, -1);
   ASSERT_EQ(empty.layout.pieces.size(), 1u);
   EXPECT_EQ(empty.layout.pieces[0].wideCount, 0);
}

TEST_F(MessageLayoutTest, SpansFollowTheLowerCaseTextAndTheEarliestScheme)
{
   schemes[0] = "zz";
   Layout upper("see ZZ://a/b c", 1000);
   ASSERT_EQ(upper.layout.spans.size(), 1u);
   EXPECT_EQ(upper.layout.spans[0].patternIndex, 0);
   EXPECT_EQ(upper.layout.spans[0].start, 4);
   EXPECT_EQ(upper.layout.spans[0].end, 11);
   EXPECT_EQ(upper.pieces(), "[see :-1][ZZ://a/b:0][ c:-1]");

   schemes[0] = "ab";
   schemes[1] = "abc";
   Layout one("abc://x", 1000);
   ASSERT_EQ(one.layout.spans.size(), 1u);
   EXPECT_EQ(one.layout.spans[0].patternIndex, 1);
   Layout both("ab://x abc://y\tz", 1000);
   ASSERT_EQ(both.layout.spans.size(), 2u);
   EXPECT_EQ(both.layout.spans[0].patternIndex, 0);
   EXPECT_EQ(both.layout.spans[1].patternIndex, 1);
   EXPECT_EQ(both.layout.spans[1].start, 7);
   EXPECT_EQ(both.layout.spans[1].end, 13);

   // An entry with capitals is compared as written against the lower-case copy.
   for (std::string& scheme : schemes)
      scheme.clear();
   schemes[3] = "ZZ";
   EXPECT_TRUE(Layout("ZZ://a", 1000).layout.spans.empty());
}

TEST_F(MessageLayoutTest, LinesWrapAtTheLastBlankThatFitsElseHard)
{
   struct Case
   {
      const char* text;
      S32 width;
      const char* lines;
   } cases[] = {
      // 35 pixels: three characters on the first line, two on indented ones.
      {"abcdefghij", 35, "abc|de|fg|hi|j"},
      // A budget below one character still keeps one per line.
      {"abc", 5, "a|b|c"},
      {"hello world foo", 80, "hello |world |foo"},
      // A tab is a place to cut as a blank is.
      {"ab\tcdefgh", 45, "ab\t|cde|fgh"},
      // A single character never wraps; a line that fits is untouched.
      {"x", 1, "x"},
      {"abcd", 40, "abcd"},
      // The overhang of the last character counts.
      {"abcW", 40, "abc|W"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(Layout(c.text, c.width, 10).lines(), c.lines) << c.text;
}

TEST_F(MessageLayoutTest, CutsFallBetweenUtf8Sequences)
{
   // Five two-byte characters: two fit the first line, one each later one.
   Layout l("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 25);
   ASSERT_EQ(l.layout.lineCount(), 4u);
   const S32 expected[4][2] = {{0, 3}, {4, 5}, {6, 7}, {8, 9}};
   for (U32 i = 0; i < 4; i++)
   {
      EXPECT_EQ(l.layout.lines[i].start, expected[i][0]) << i;
      EXPECT_EQ(l.layout.lines[i].end, expected[i][1]) << i;
   }
   EXPECT_EQ(l.layout.wide.size(), 5u);
   EXPECT_EQ(l.layout.wide[0], 0xE9);
}

TEST_F(MessageLayoutTest, AWrappedLinkGivesAPieceOnEachLineWithOneSpan)
{
   schemes[0] = "http";
   Layout l("go http://example/x now", 100, 0);
   EXPECT_EQ(l.lines(), "go |http://exa|mple/x now");
   EXPECT_EQ(l.pieces(), "[go :-1]|[http://exa:0]|[mple/x:0][ now:-1]");
   ASSERT_EQ(l.layout.spans.size(), 1u);

   // A link inside one line splits it in three.
   Layout inside("a http://b c", 1000);
   EXPECT_EQ(inside.pieces(), "[a :-1][http://b:0][ c:-1]");
}

TEST_F(MessageLayoutTest, LongLinesAreMeasuredInLogarithmicallyManySteps)
{
   FixedMeasure measure;
   MessageLayout layout;
   layoutMessage(std::string(1000, 'x').c_str(), schemes, 16, measure, 5000, 0, layout);
   EXPECT_EQ(layout.lineCount(), 2u);
   EXPECT_LT(measure.calls, 30u);
}

}  // namespace
