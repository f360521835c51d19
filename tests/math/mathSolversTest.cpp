/*
 * Checks the polynomial solvers against equations with known real roots. One table serves all
 * three degrees: a helper picks the solver from the number of coefficients, and the test compares
 * the count, the ascending roots and the untouched rest of the output array.
 */
#include "math/mathSolvers.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

struct Case
{
   std::vector<F32> coefficients;   // highest power first
   std::vector<F32> roots;          // ascending
};

// Three coefficients mean a quadratic and four a cubic; anything else is read as a quartic and
// must have five. roots needs room for four values.
U32 solve(const std::vector<F32>& c, F32* roots)
{
   switch (c.size())
   {
   case 3:
      return Math::solveQuadratic(c[0], c[1], c[2], roots);
   case 4:
      return Math::solveCubic(c[0], c[1], c[2], c[3], roots);
   default:
      return Math::solveQuartic(c[0], c[1], c[2], c[3], c[4], roots);
   }
}

TEST(MathSolvers, RootsInAscendingOrder)
{
   // A repeated root of a quadratic or cubic is listed once, so x^2 + 2x + 1 gives just -1,
   // whereas the quartic x^4 - x^2 lists its 0 twice.
   const Case cases[] = {
      // Quadratics.
      {{1, -3, 2}, {1, 2}},
      {{1, 2, 1}, {-1}},
      {{0, 2, -4}, {2}},
      {{0, 0, 1}, {}},
      {{1, 0, 1}, {}},
      {{-2, 0, 8}, {-2, 2}},
      // Cubics.
      {{1, -6, 11, -6}, {1, 2, 3}},
      {{2, -12, 22, -12}, {1, 2, 3}},
      {{1, -3, 3, -1}, {1}},                // triple root
      {{1, -4, 5, -2}, {1, 2}},             // double root at 1
      {{1, 0, 0, -8}, {2}},                 // one real root
      {{1, 0, 1, 0}, {0}},
      {{0, 1, -3, 2}, {1, 2}},              // degenerates to the quadratic
      // Quartics.
      {{1, 0, -5, 0, 4}, {-2, -1, 1, 2}},
      {{1, 0, 0, 0, 1}, {}},
      {{1, -10, 35, -50, 24}, {1, 2, 3, 4}},
      {{1, -11, 41, -61, 30}, {1, 2, 3, 5}},   // odd term of the reduced form below 0
      {{1, 11, 41, 61, 30}, {-5, -3, -2, -1}}, // and above 0
      {{1, -6, 11, -6, 0}, {0, 1, 2, 3}},      // constant term 0
      {{1, 0, -1, 0, 0}, {-1, 0, 0, 1}},
      {{0, 1, -6, 11, -6}, {1, 2, 3}},
      {{1, 0, 1, 0, -2}, {-1, 1}},                 // (x^2 + 2)(x^2 - 1)
   };
   for (const Case& c : cases)
   {
      F32 roots[4] = {-99.0f, -99.0f, -99.0f, -99.0f};
      const U32 count = solve(c.coefficients, roots);
      std::string name;
      for (F32 v : c.coefficients)
         name += std::to_string(v) + " ";
      // ASSERT ends the test here, since a count above the expected one would index past the end
      // of c.roots.
      ASSERT_EQ(count, c.roots.size()) << name;
      for (U32 i = 0; i < count; ++i)
         EXPECT_NEAR(roots[i], c.roots[i], 2e-5f) << name << " root " << i;
      for (U32 i = count; i < 4; ++i)
         EXPECT_EQ(roots[i], -99.0f) << name << ": a position beyond the count was written";
   }
}

TEST(MathSolvers, CubeRootKeepsTheSign)
{
   // pow gives NaN for a negative base with a fractional exponent, so a cube root must treat the
   // sign apart; -8 covers that.
   EXPECT_FLOAT_EQ(Math::cubeRoot(27.0f), 3.0f);
   EXPECT_FLOAT_EQ(Math::cubeRoot(-8.0f), -2.0f);
   EXPECT_EQ(Math::cubeRoot(0.0f), 0.0f);
}

}  // namespace
