// Number texts against the C library's, byte for byte.
#include "console/numberText.h"
#include "platform/wholeNumber.h"
#include <gtest/gtest.h>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Gathers values where decimal formatting tends to go wrong: signed zeros, ties such as 0.5 and
// 2.5 at precision 0, carries such as 999999.5, subnormals, the largest finite values, infinities
// and NaNs of both signs.
std::vector<double> edgeValues()
{
   std::vector<double> values = {0.0, -0.0, 0.5, -0.5, 1.5, 2.5, 0.125, 0.0625, 1e-5, -1e-5, 1e-4, 9.9999949999e-5,
                                 1e6, 999999.5, 9999995.0, 16777216.0, 2147483648.0, -2147483648.0, 1e15, 1e16,
                                 1e21, 1e300, DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN, 4.9e-324, 2.2250738585072009e-308,
                                 0.1, 0.2, 0.3, 1.0 / 3.0, 2.0 / 3.0, 123456.789, 0.0000005, 0.0000015, 0.0000025,
                                 std::nan(""), -std::nan(""), INFINITY, -INFINITY, FLT_MAX, FLT_MIN, 3.4028234e38f,
                                 1.17549435e-38f, 1.40129846e-45f, 0.999999, 0.9999995, 9.5, 99.5, 0.05, 1e-7};
   // Floats as scene code passes them (F32 widened), and halves at every scale.
   for (int e = -30; e <= 30; e += 3)
   {
      // One and a half times a power of two is exact in binary, so its rounding ties are true
      // ties, while the powers of ten below are mostly inexact.
      values.push_back(std::ldexp(1.0, e) * 1.5);
      values.push_back(double(float(std::pow(10.0, e) * 1.2345678)));
      values.push_back(-std::pow(10.0, e) * 0.5);
   }
   return values;
}

}  // namespace

TEST(NumberText, FixedAndGeneralMatchPrintfAtEveryPrecision)
{
   for (double value : edgeValues())
   {
      // printf treats a negative precision as if none were given, so -1 must give the same text as
      // 6. At 0 the fixed form drops the decimal point, and general form treats 0 as 1.
      for (int precision : {-1, 0, 1, 2, 6, 9, 17, 30})
      {
         // Large enough for the longest text here: -DBL_MAX at precision 30 takes a sign, 309
         // digits, a point and 30 decimals, 341 characters in all.
         char ours[512];
         char theirs[512];
         NumberText::formatFixed(ours, sizeof(ours), value, precision);
         std::snprintf(theirs, sizeof(theirs), "%.*f", precision, value);
         EXPECT_STREQ(ours, theirs) << "%f of " << theirs << " at precision " << precision;
         NumberText::formatGeneral(ours, sizeof(ours), value, precision);
         std::snprintf(theirs, sizeof(theirs), "%.*g", precision, value);
         EXPECT_STREQ(ours, theirs) << "%g at precision " << precision;
      }
   }
}

TEST(NumberText, ShortBuffersAreCutAsSnprintfCutsThem)
{
   for (double value : {DBL_MAX, -123456.5, 1e-300, 0.5})
   {
      // The size includes the terminator, so 1 leaves an empty text and 5 keeps four characters:
      // -123456.5 becomes "-123".
      for (unsigned size : {1u, 2u, 5u, 16u, 64u})
      {
         char ours[64];
         char theirs[64];
         char* end = NumberText::formatFixed(ours, size, value);
         std::snprintf(theirs, size, "%f", value);
         EXPECT_STREQ(ours, theirs) << "size " << size;
         // The returned pointer must stand on the terminator of the text as cut. The expected
         // length is therefore measured from the buffer, since snprintf's own result would be the
         // uncut length.
         EXPECT_EQ(end - ours, long(std::string(theirs).size()));
         NumberText::formatGeneral(ours, size, value, 12);
         std::snprintf(theirs, size, "%.12g", value);
         EXPECT_STREQ(ours, theirs) << "size " << size;
      }
   }
}

TEST(NumberText, PairsAndIntegers)
{
   char ours[128];
   char theirs[128];
   const double pairs[][2] = {{0.0, -0.0}, {1.5, -2.25}, {1e6, 1e-5}, {INFINITY, std::nan("")}};
   for (const auto& pair : pairs)
   {
      NumberText::formatFixedPair(ours, sizeof(ours), pair[0], pair[1]);
      std::snprintf(theirs, sizeof(theirs), "%f %f", pair[0], pair[1]);
      EXPECT_STREQ(ours, theirs);
   }
   // Twelve bytes hold eleven characters, exactly "1234.500000", so the cut falls just before the
   // space and nothing of the second number may appear.
   NumberText::formatFixedPair(ours, 12, 1234.5, 6.0);
   std::snprintf(theirs, 12, "%f %f", 1234.5, 6.0);
   EXPECT_STREQ(ours, theirs);
   // The values sit on both sides of changes in digit count, and INT_MIN is included because its
   // magnitude does not fit in an S32, so simply negating it would overflow.
   for (S32 value : {0, -1, 9, 10, 99, 100, 65535, 1000000, INT_MAX, INT_MIN})
   {
      NumberText::formatInt(ours, value);
      std::snprintf(theirs, sizeof(theirs), "%d", value);
      EXPECT_STREQ(ours, theirs);
   }
}

TEST(NumberText, WholeNumbersAreTruncatedAndKeptInTheirRange)
{
   // The fraction is dropped toward zero and the result is then held between lo and hi.
   // "4294967297" is 2^32 + 1 and would become 1 if it were merely narrowed to 32 bits, yet must
   // give INT_MAX. Text with no number counts as 0 before the range applies, so "abc" in 5 to 9
   // gives 5.
   struct Case
   {
      const char* text;
      S32 lo, hi, expected;
   } cases[] = {
      {"2.9", INT_MIN, INT_MAX, 2},
      {"-2.9", INT_MIN, INT_MAX, -2},
      {"1e30", INT_MIN, INT_MAX, INT_MAX},
      {"-1e38", INT_MIN, INT_MAX, INT_MIN},
      {"2147483648", INT_MIN, INT_MAX, INT_MAX},
      {"1e999", INT_MIN, INT_MAX, INT_MAX},
      {"nan", INT_MIN, INT_MAX, 0},
      {"40", 0, 31, 31},
      {"-1", 0, 31, 0},
      {"abc", 5, 9, 5},
      {"123456789", INT_MIN, INT_MAX, 123456789},
      {"-123456789", INT_MIN, INT_MAX, -123456789},
      {"+7", 10, 20, 10},
      {"4294967297", INT_MIN, INT_MAX, INT_MAX},
      {"-4294967297", INT_MIN, INT_MAX, INT_MIN},
      {"", -3, 3, 0},
      {"5 ", INT_MIN, INT_MAX, 5},
   };
   for (const Case& c : cases)
      EXPECT_EQ(scriptWholeNumber(c.text, c.lo, c.hi), c.expected) << c.text;
   // Not a number is 0 when the range holds it, else the nearest end.
   EXPECT_EQ(wholeNumberIn(std::nan(""), -5, 5), 0);
   // Zero lies below 3 to 9, so the low end is nearest; in the next check it lies above -9 to -3,
   // so the high end is.
   EXPECT_EQ(wholeNumberIn(std::nan(""), 3, 9), 3);
   EXPECT_EQ(wholeNumberIn(-std::nan(""), -9, -3), -3);
}

TEST(NumberText, WholeNumbersWithinARangeAreTheOnlyOnesTaken)
{
   // Here the range decides whether the number is taken, instead of pulling it inside. Truncation
   // comes first: "65535.9" becomes 65535 and "-0.9" becomes 0, and both pass, while "-1" and
   // "70000" are refused. "abc" and "inf" are taken as 0.
   struct Case
   {
      const char* text;
      S32 lo, hi;
      bool within;
      S32 value;
   } cases[] = {
      {"65535", 0, 65535, true, 65535},
      {"65535.9", 0, 65535, true, 65535},
      {"-0.9", 0, 65535, true, 0},
      {"70000", 0, 65535, false, 0},
      {"-1", 0, 65535, false, 0},
      {"4294967297", INT_MIN, INT_MAX, false, 0},
      {"1e30", INT_MIN, INT_MAX, false, 0},
      {"-2147483648", INT_MIN, INT_MAX, true, INT_MIN},
      {"-2147483649", INT_MIN, INT_MAX, false, 0},
      {"2147483647.5", INT_MIN, INT_MAX, true, INT_MAX},
      {"inf", INT_MIN, INT_MAX, true, 0},
      {"abc", 0, 9, true, 0},
   };
   for (const Case& c : cases)
   {
      // Zero is also the value that every refused row expects afterwards.
      S32 value = 0;
      EXPECT_EQ(scriptWholeNumberWithin(c.text, c.lo, c.hi, value), c.within) << c.text;
      EXPECT_EQ(value, c.value) << c.text;
   }
}
