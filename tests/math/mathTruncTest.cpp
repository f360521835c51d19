// truncToS32: truncation toward zero, and the x86 answer for NaN and out-of-range values.
#include "math/mathTrunc.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

TEST(MathTrunc, TruncatesOrGivesTheIntegerIndefinite)
{
   // -2^31 is a valid result whose bits equal the indefinite value, so the result alone cannot
   // tell the two apart.
   const S32 indefinite = S32(0x80000000u);
   // The limits apply after truncation: 2147483647.9 still gives 2147483647 and -2147483648.9
   // gives -2147483648, while 2147483648.0 is already too large.
   const struct
   {
      F64 value;
      S32 expected;
   } cases[] = {
      {0.0, 0},
      {2.9, 2},
      {-2.9, -2},
      {2147483647.0, 2147483647},
      {2147483647.9, 2147483647},
      {-2147483648.0, indefinite},
      {-2147483648.9, indefinite},
      {2147483648.0, indefinite},
      {-2147483649.0, indefinite},
      {1e300, indefinite},
      {std::numeric_limits<F64>::infinity(), indefinite},
      {-std::numeric_limits<F64>::infinity(), indefinite},
      {std::nan(""), indefinite},
   };
   for (const auto& c : cases)
      EXPECT_EQ(truncToS32(c.value), c.expected) << c.value;
   EXPECT_EQ(truncToS32(F64(std::nanf(""))), indefinite);
   EXPECT_EQ(truncToS32(F64(-7.5f)), -7);
}
