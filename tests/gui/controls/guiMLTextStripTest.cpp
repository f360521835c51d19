// The markup stripper used for pastes: layout tags and control characters go, other
// text stays, and the result is cut to 63 bytes at a character boundary.
#include "gui/controls/guiMLTextStrip.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::string strip(const char* text)
{
   char out[StripMLBytes];
   stripMLControlChars(text, out);
   return out;
}

TEST(GuiMLTextStrip, DropsLayoutTagsAndControlCharacters)
{
   const struct
   {
      const char* in;
      const char* out;
   } cases[] = {
      {"plain", "plain"},
      {"a\tb\nc\rd\x01" "e", "abcde"},
      {"<font:Arial:12>x<FONT:Arial Bold:9>y", "xy"},
      {"<font:Arial>x", "<font:Arial>x"},  // needs its second ':'
      {"<color:ff0000>red<color:ff000080>half", "red<color:ff000080>half"},
      {"<color:ff00>x", "<color:ff00>x"},
      {"<bitmap:pic>a<bitmapk:pic>b", "a<bitmapk:pic>b"},
      {"<spush><spop><sbreak><just:left><just:right><just:center>t", "t"},
      {"<a:gamelink42>link</a>", "link"},
      {"<lmargin%:10><lmargin:4><rmargin%:10><rmargin:4>m", "m"},
      {"<clip:40>c</clip><div:1><tab:8,16><tag:7>d", "cd"},
      {"<br><shadow:1:1><shadowcolor:000000><linkcolor:ff0000>s", "<br><shadow:1:1><shadowcolor:000000><linkcolor:ff0000>s"},
      {"<a:http://x>w</a>", "<a:http://x>w"},  // ':' stops the argument scan
      {"<tag:>e", "<tag:>e"},                  // an empty argument is no tag
      {"1 < 2 <font:a:1", "1 < 2 <font:a:1"},
      {"", ""},
   };
   for (const auto& c : cases)
      EXPECT_EQ(strip(c.in), c.out) << c.in;
   EXPECT_EQ(strip(nullptr), "");
}

TEST(GuiMLTextStrip, CutsAtSixtyThreeBytesOnACharacterBoundary)
{
   EXPECT_EQ(strip(std::string(100, 'x').c_str()), std::string(63, 'x'));
   // 62 ASCII bytes and a two-byte character: the character does not fit whole.
   const std::string text = std::string(62, 'x') + "\xC3\xA9tail";
   EXPECT_EQ(strip(text.c_str()), std::string(62, 'x'));
   // A smaller buffer cuts earlier.
   char small[5];
   stripMLControlChars("ab\xC3\xA9z", small, sizeof(small));
   EXPECT_STREQ(small, "ab\xC3\xA9");
}

}  // namespace
