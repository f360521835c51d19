// Setting numbers given as words: taken only when the whole word is a decimal number,
// whole numbers only when whole and in range.
#include "console/numberWord.h"

#include <gtest/gtest.h>

TEST(NumberWord, OnlyAWholeDecimalNumberIsTaken)
{
   // Spaces around the number are allowed, but anything else left over refuses the word. "1e39"
   // fits a double but exceeds the largest F32, so it is refused, whereas the tiny "1e-50" is
   // taken as 0.
   struct Case
   {
      const char* text;
      bool taken;
      F32 value;
   } cases[] = {
      {"0.5", true, 0.5f},     {" -2 ", true, -2.0f}, {"+3.", true, 3.0f},   {".25", true, 0.25f},
      {"1e2", true, 100.0f},   {"1E-2", true, 0.01f}, {"1e-50", true, 0.0f}, {"abc", false, 0.0f},
      {"", false, 0.0f},       {" ", false, 0.0f},    {"12abc", false, 0.0f}, {"0x10", false, 0.0f},
      {"nan", false, 0.0f},    {"-inf", false, 0.0f}, {"1e999", false, 0.0f}, {"1e39", false, 0.0f},
      {"1 2", false, 0.0f},    {"1e", false, 0.0f},   {".", false, 0.0f},     {"-", false, 0.0f},
   };
   for (const Case& c : cases)
   {
      // No row expects 7, so finding it afterwards shows that a refused word left the caller's
      // value alone.
      F32 value = 7.0f;
      EXPECT_EQ(readNumberWord(c.text, value), c.taken) << "'" << c.text << "'";
      EXPECT_FLOAT_EQ(value, c.taken ? c.value : 7.0f) << "'" << c.text << "'";
   }
   F32 value = 7.0f;
   EXPECT_FALSE(readNumberWord(nullptr, value));
}

TEST(NumberWord, WholeNumbersMustBeWholeAndInRange)
{
   // Being whole is judged by value, not spelling: "3.0" and "3e0" give 3, while "2.5" is refused,
   // not truncated. "1e9" is whole but above the limit of 31.
   struct Case
   {
      const char* text;
      bool taken;
      S32 value;
   } cases[] = {
      {"0", true, 0},     {"31", true, 31},   {"3.0", true, 3},   {"3e0", true, 3},  {" 7 ", true, 7},
      {"32", false, 0},   {"-1", false, 0},   {"2.5", false, 0},  {"1e9", false, 0}, {"abc", false, 0},
      {"", false, 0},     {"1x", false, 0},   {"nan", false, 0},
   };
   for (const Case& c : cases)
   {
      // Lies outside 0 to 31, so it cannot be confused with a number that was taken.
      S32 value = -5;
      EXPECT_EQ(readWholeWord(c.text, 0, 31, value), c.taken) << "'" << c.text << "'";
      EXPECT_EQ(value, c.taken ? c.value : -5) << "'" << c.text << "'";
   }
}
