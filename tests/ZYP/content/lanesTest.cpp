// The two forms of four float lanes give the same bits for every operation the
// particle update uses, at the edges too: not-a-number, signed zeros, infinities.
#include "ZYP/content/zypLanes.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

namespace {

const F32 NaN = std::numeric_limits<F32>::quiet_NaN();
const F32 Inf = std::numeric_limits<F32>::infinity();

template <class Lanes>
void expectBits(const Lanes& lanes, const F32 (&expected)[4], const char* what)
{
   F32 out[4];
   lanes.store(out);
   for (U32 i = 0; i < 4; i++)
      EXPECT_EQ(std::bit_cast<U32>(out[i]), std::bit_cast<U32>(expected[i])) << what << ", lane " << i;
}

template <class Lanes>
void expectOperations()
{
   // Per row: a value and the bounds it is clamped to, and what the clamp gives
   // (below the minimum, or not a number, the minimum).
   struct Clamp
   {
      F32 value[4], min[4], max[4], expected[4];
   };
   const Clamp clamps[] = {
      {{0.5f, -2.0f, 7.0f, NaN}, {0.0f, -1.0f, 0.0f, 0.25f}, {1.0f, 1.0f, 5.0f, 1.0f}, {0.5f, -1.0f, 5.0f, 0.25f}},
      {{-0.0f, 0.0f, -Inf, Inf}, {0.0f, -0.0f, -3.0f, 0.0f}, {1.0f, 1.0f, 3.0f, 2.0f}, {0.0f, -0.0f, -3.0f, 2.0f}},
      {{1.0f, NaN, 2.0f, -5.0f}, {-Inf, -Inf, 3.0f, -Inf}, {Inf, Inf, 1.0f, Inf}, {1.0f, -Inf, 1.0f, -5.0f}},
   };
   for (const Clamp& c : clamps)
      expectBits(Lanes::load(c.value).clamp(Lanes::load(c.min), Lanes::load(c.max)), c.expected, "clamp");

   const F32 a[4] = {-0.0f, NaN, 3.0f, -Inf};
   const F32 b[4] = {0.0f, 1.0f, -0.0f, 2.0f};
   const S32 mask[4] = {-1, 0, -1, 0};
   const F32 zeroWhereMasked[4] = {0.0f, 1.0f, 0.0f, 2.0f};
   expectBits(Lanes::maskOr(mask, Lanes::load(a), Lanes::load(zeroWhereMasked)), {-0.0f, 1.0f, 3.0f, 2.0f},
              "masked or");
   expectBits(Lanes::load(a) + Lanes::load(b), {0.0f, NaN, 3.0f, -Inf}, "sum");
   expectBits(Lanes::load(b) * Lanes::load(b), {0.0f, 1.0f, 0.0f, 4.0f}, "product");
   expectBits(-2.0f * Lanes::load(b), {-0.0f, -2.0f, 0.0f, -4.0f}, "scaled");
   Lanes lanes = Lanes::of(1.0f, 2.0f, 3.0f, 4.0f);
   lanes.set(2, lanes.get(0));
   expectBits(lanes, {1.0f, 2.0f, 1.0f, 4.0f}, "lane set");
   expectBits(lanes.template shuffled<3, 0, 0, 2>(), {4.0f, 1.0f, 1.0f, 1.0f}, "shuffled");
}

TEST(Lanes, VectorAndPlainFormsGiveTheSameBits)
{
   {
      SCOPED_TRACE("vector");
      expectOperations<zypVectorLanes>();
   }
   {
      SCOPED_TRACE("plain");
      expectOperations<zypPlainLanes>();
   }
}

}  // namespace
