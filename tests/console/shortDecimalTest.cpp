// Plain short decimals read directly must give exactly the C library's values,
// and variables holding texts must report the same numbers as before.
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/shortDecimal.h"
#include "console/interpreter/stringStack.h"
#include "platform/stringTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// Digits with the '.' at every place (or none), signs, exponents and trailing
// text: the value must be strtod's, bit for bit, and the whole part the digits
// before '.'.
TEST(ShortDecimal, MatchesTheLibraryBitForBit)
{
   std::mt19937 random(7);
   const char* tails[] = {"", " ", "x", ".", "-1", " 2e5", "e+07", "E-3", "e22", "e-7x", "e", "e+", "E9.5"};
   for (U32 round = 0; round < 20000; round++)
   {
      const U32 count = 1 + random() % 15;
      std::string digits;
      for (U32 i = 0; i < count; i++)
         digits += char('0' + random() % 10);
      const U32 dot = random() % (count + 2);   // count + 1: no '.'
      std::string text = round % 3 == 0 ? "-" : round % 3 == 1 ? "+" : "";
      text += dot <= count ? digits.substr(0, dot) + "." + digits.substr(dot) : digits;
      text += tails[round % 13];
      SCOPED_TRACE(text);

      F64 value = 0;
      S64 whole = 0;
      ASSERT_TRUE(ShortDecimal::read(text.c_str(), value, whole));
      const F64 expected = std::strtod(text.c_str(), nullptr);
      EXPECT_EQ(std::memcmp(&value, &expected, sizeof(F64)), 0) << value << " vs " << expected;
      const std::string before = text.substr(0, text.find('.'));
      EXPECT_EQ(whole, std::strtoll(before.c_str(), nullptr, 10));
   }

   F64 value = 0;
   S64 whole = 1;
   ASSERT_TRUE(ShortDecimal::read("-0", value, whole));
   EXPECT_TRUE(std::signbit(value));
   EXPECT_EQ(whole, 0);
}

TEST(ShortDecimal, OtherFormsAreLeftToTheLibrary)
{
   const char* refused[] = {"",      " 1",    "-",      ".",       "+.",    "abc",  "inf", ".e5",
                            "1e23",  "1.5e-22", "1e1000", "1e0001", "0.0000001e-16",
                            "1234567890123456", "0.1234567890123456", "123456789.0123456"};
   for (const char* text : refused)
   {
      F64 value = 42;
      S64 whole = 42;
      EXPECT_FALSE(ShortDecimal::read(text, value, whole)) << text;
      EXPECT_EQ(value, 42);
      EXPECT_EQ(whole, 42);
   }
}

// Whole numbers are written without the C library: all their digits up to
// 2^53, "%g"'s text past it.
TEST(ShortDecimal, WholeNumbersWriteTheirDigits)
{
   StringStack stack(1 << 20);
   std::mt19937_64 random(11);
   std::vector<F64> values = {1,         -1,         999999,     1000000,    -1000000,   1234565,
                              1234575,   9999995,    9999994,    99999950,   1000005,    1e15,
                              -1e15 - 1, 9007199254740992.0, -9007199254740992.0, 123456789012345,
                              2.5,       -0.0,       0.0,        1e300,      std::nan(""),
                              9007199254740994.0, -1e16};
   for (U32 i = 0; i < 20000; i++)
   {
      const U64 limit = U64(1) << (1 + random() % 53);
      F64 value = F64(random() % limit);
      if (i % 7 == 0)   // ties at the sixth digit
         value = std::floor(value / 1000.0) * 1000.0 + 500.0;
      values.push_back(i % 2 ? -value : value);
   }
   for (F64 value : values)
   {
      char expected[64];
      const bool whole = std::fabs(value) <= 9007199254740992.0 && value == std::floor(value) && value != 0;
      std::snprintf(expected, sizeof(expected), whole ? "%.0f" : "%g", value);
      stack.setFloatValue(value);
      ASSERT_STREQ(stack.getStringValue(), expected) << value;
      EXPECT_EQ(stack.getStringLength(), std::strlen(expected));
   }
}

// A text variable's numbers are read when first asked for; they must equal the
// C library's reading of the decimal prefix, whatever happened in between.
TEST(ShortDecimal, VariablesReportTheLibraryReading)
{
   Con::init();
   VariableDictionary dictionary(&gEvalState);
   VariableDictionary::Entry* entry = dictionary.add(StringTable->insert("%shortDecimal"));

   const char* texts[] = {"0.1",  "  -12.75 apples", "99999999999.5", "7", "-2147483649",
                          "1e3",  "3.14159265358979", "12345678901234567", "\t+.25"};
   for (const char* text : texts)
   {
      SCOPED_TRACE(text);
      entry->setStringValue(text);
      const F64 expected = std::strtod(text, nullptr);
      EXPECT_EQ(entry->getFloatValue(), expected);
      const long long whole = std::strtoll(text, nullptr, 10);
      EXPECT_EQ(entry->getIntValue(), whole > S32_MAX ? S32_MAX : whole < S32_MIN ? S32_MIN : S32(whole));
   }

   // Dropping the text keeps the numbers it read as.
   entry->setStringValue("6.5");
   entry->freeStringBuffer();
   EXPECT_STREQ(entry->getStringValue(), "");
   EXPECT_EQ(entry->getFloatValue(), 6.5f);
   EXPECT_EQ(entry->getIntValue(), 6);

   // A long text reads as 0 even in a buffer reused for a short one afterwards.
   entry->setStringValue(std::string(400, '5').c_str());
   EXPECT_EQ(entry->getIntValue(), 0);
   entry->setStringValue("25");
   EXPECT_EQ(entry->getFloatValue(), 25.0f);
   EXPECT_EQ(entry->getIntValue(), 25);
   entry->setStringValue(std::string(256, '5').c_str());
   EXPECT_EQ(entry->getFloatValue(), 0.0f);
   entry->setStringValue(std::string(255, '5').c_str());
   EXPECT_EQ(entry->getIntValue(), S32_MAX);
}

}  // namespace
