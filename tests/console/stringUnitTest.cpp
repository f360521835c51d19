// Units of a text separated by single delimiter characters.
#include "console/stringUnit.h"
#include <gtest/gtest.h>
#include <string>

TEST(StringUnit, EveryDelimiterEndsAUnit)
{
   struct Case
   {
      const char* delimiters;
      const char* text;
      U32 index;
      const char* unit;
   };
   const Case cases[] = {
      {" \t\n", "a b c", 0, "a"},
      {" \t\n", "a b c", 2, "c"},
      {" \t\n", "a b c", 3, ""},
      {" \t\n", "a  b", 1, ""},        // two delimiters enclose an empty unit
      {" \t\n", "a  b", 2, "b"},
      {" \t\n", " a", 0, ""},
      {" \t\n", "a ", 1, ""},
      {" \t\n", "a ", 2, ""},
      {" \t\n", "", 0, ""},
      {" \t\n", "", 5, ""},
      {"\t\n", "one two\tthree\nfour", 0, "one two"},
      {"\t\n", "one two\tthree\nfour", 2, "four"},
      {"\n", "x\ty\nz", 0, "x\ty"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(getStringUnit(c.delimiters, c.text, c.index), c.unit) << c.text << " #" << c.index;

   // A unit longer than any fixed buffer is copied whole.
   std::string longUnit(10000, 'w');
   std::string text = "x " + longUnit + " y";
   EXPECT_EQ(std::string(getStringUnit(" ", text.c_str(), 1)), longUnit);
}
