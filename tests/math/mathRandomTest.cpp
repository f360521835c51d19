/*
 * Pins the exact output of the two random generators, so that a change in their arithmetic shows
 * up as a changed number. Fixed tables drive them from known seeds, and integer draws, float
 * draws, direct calls and virtual calls must agree on one sequence. The later tests turn to global
 * state: the shared seed that feeds generators built without one, and the script generator, whose
 * seed passes through a replaceable hook.
 */
#include "math/mathRandom.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

TEST(MathRandom, LcgSequences)
{
   const struct
   {
      S32 seed;
      // Each value is 16807 times the one before, modulo 2^31 - 1: 127774 * 16807 = 2147497618,
      // and taking off 2147483647 leaves 13971.
      std::vector<U32> values;
   } cases[] = {
      {1, {16807, 282475249, 1622650073, 984943658}},
      {127773, {2147480811, 2099818995, 2059077814, 221848493}},   // the largest small-step state
      {127774, {13971, 234810597, 1534244240, 1206792151}},
      {2147483646, {2147466840, 1865008398, 524833574, 1162539989}},
      // Negative seeds reduce to their residue modulo 2^31 - 1.
      {-1, {2147466840, 1865008398, 524833574, 1162539989}},
      {-5, {2147399612, 735107402, 476684223, 1517732651}},
      {S32_MIN, {2147466840, 1865008398, 524833574, 1162539989}},
      // 0 and the modulus itself would stick; they start from the substitute state.
      {0, {1139321486, 1612018550, 542079298, 1101130912}},
      {S32_MAX, {1139321486, 1612018550, 542079298, 1101130912}},
   };
   for (const auto& c : cases)
   {
      MRandomLCG lcg(c.seed);
      // The seed is held as given, even 0 or a negative one. Its reduction shows only in the first
      // draw, after which getState returns the last value drawn.
      EXPECT_EQ(lcg.getState(), c.seed);
      for (U32 value : c.values)
         EXPECT_EQ(lcg.randI(), value) << "seed " << c.seed;
      EXPECT_EQ(lcg.getState(), S32(c.values.back()));

      lcg.setSeed(c.seed);
      const F32 f = lcg.randF();
      EXPECT_EQ(f, F32(c.values[0]) / 2147483648.0f);
      EXPECT_GE(f, 0.0f);
      EXPECT_LT(f, 1.0f);
   }
}

TEST(MathRandom, RandFStaysBelowOne)
{
   // 739806647 steps to 2147483646, whose float rounds to 2^31.
   MRandomLCG lcg(739806647);
   const F32 f = lcg.randF();
   // Dividing the rounded 2^31 by 2^31 would give 1. Just one float, 1 - 2^-24, lies between these
   // two bounds, so the largest state must give that value.
   EXPECT_LT(f, 1.0f);
   EXPECT_GT(f, 0.9999999f);
}

TEST(MathRandom, LcgDirectDrawsFollowTheVirtualSequence)
{
   // nextI and nextF advance the same state as randI and randF through the base class.
   for (S32 seed : {1, 739806647, -5, 0, S32_MAX})
   {
      MRandomLCG direct(seed);
      MRandomLCG viaBase(seed);
      MRandomGenerator& base = viaBase;
      for (U32 i = 0; i < 64; i++)
      {
         // Integer and float draws are mixed, so a float draw that took no step, or two, would
         // drive the states apart.
         if (i % 3 == 0)
            EXPECT_EQ(direct.nextI(), base.randI()) << "seed " << seed << " draw " << i;
         else
            EXPECT_EQ(direct.nextF(), base.randF()) << "seed " << seed << " draw " << i;
         EXPECT_EQ(direct.getState(), viaBase.getState());
      }
   }
   // The loop starts with an integer draw, so the state that rounds up needs a float draw of its
   // own.
   MRandomLCG edge(739806647);
   EXPECT_LT(edge.nextF(), 1.0f);
}

TEST(MathRandom, LcgStepIsTheProductModuloTheModulus)
{
   // The step reduces without a division; it must agree with the plain remainder
   // over the whole range of states, the ends included.
   const S64 m = MRandomLCG::Modulus;
   // The product is taken in 64 bits, where the largest one, about 3.6e13, fits. A failed ASSERT
   // leaves just the lambda, so the loops go on to the next state.
   auto check = [&](S64 state) {
      ASSERT_EQ(MRandomLCG::step(S32(state)), S32(state * 16807 % m)) << "state " << state;
   };
   for (S64 state = 1; state < m; state += 1009)
      check(state);
   // m / 16807 is 127773, the last state whose product stays below the modulus.
   for (S64 state : {S64(1), S64(2), S64(127773), S64(127774), m / 16807, m / 16807 + 1, m - 2, m - 1})
      check(state);
}

TEST(MathRandom, R250Sequences)
{
   const struct
   {
      S32 seed;
      U32 first[4];
      U32 at249, at250, at259;   // around the first wrap of the index
   } cases[] = {
      {1, {1265211465, 1102942504, 1422796899, 771759001}, 664260393, 8400, 1444878247},
      {12345, {1527253377, 1584689825, 2041530239, 1862052381}, 942329684, 103741205, 1419504141},
      {0, {1496285986, 1490159451, 2113717682, 54072250}, 436072214, 569660741, 24213120},
      {-7, {266660350, 2117081215, 312159889, 1778639950}, 718722403, 2147424820, 1646631325},
   };
   for (const auto& c : cases)
   {
      MRandomR250 r(c.seed);
      EXPECT_EQ(r.getSeed(), c.seed);
      std::vector<U32> values;
      for (U32 i = 0; i < 260; ++i)
         values.push_back(r.randI());
      for (U32 i = 0; i < 4; ++i)
         EXPECT_EQ(values[i], c.first[i]) << "seed " << c.seed << " value " << i;
      EXPECT_EQ(values[249], c.at249) << c.seed;
      EXPECT_EQ(values[250], c.at250) << c.seed;
      EXPECT_EQ(values[259], c.at259) << c.seed;
      for (U32 v : values)
         EXPECT_LT(v, 0x80000000u);

      // Seeding again restarts the sequence.
      r.setSeed(c.seed);
      EXPECT_EQ(r.randI(), c.first[0]);
   }
}

TEST(MathRandom, DefaultSeedsFollowTheSharedSequence)
{
   // Read before any generator is built, because building one without a seed moves the shared seed
   // on. Unsigned arithmetic lets the product wrap at 2^32; a shared seed of 1 would give 22695478
   // >> 16 = 346.
   const U32 before = U32(Math::getSharedSeed());
   const S32 expected = S32(((before * 22695477u + 1u) >> 16) & 0x7FFFu);
   MRandomLCG lcg;
   EXPECT_EQ(lcg.getState(), expected);
   EXPECT_EQ(Math::getSharedSeed(), expected);

   // The second generator continues from the seed the first one left behind, so the two start
   // differently but predictably.
   const U32 next = U32(expected);
   MRandomR250 r250;
   EXPECT_EQ(r250.getSeed(), S32(((next * 22695477u + 1u) >> 16) & 0x7FFFu));
}

S32 sRecordedSeed = 0;
// A hook gets the address of the seed, so it can replace the value before it takes effect, or just
// read it as record does.
void playBack(S32* seed) { *seed = 4242; }
void record(S32* seed) { sRecordedSeed = *seed; }

TEST(MathRandom, ScriptSeedGoesThroughTheJournalHook)
{
   Math::setRandomSeed(-17);
   EXPECT_EQ(Math::getRandomSeed(), -17);
   const U32 first = Math::scriptRandom.randI();
   Math::setRandomSeed(-17);
   EXPECT_EQ(Math::scriptRandom.randI(), first);

   Math::setRandomSeedJournalHook(record);
   Math::setRandomSeed(99);
   EXPECT_EQ(sRecordedSeed, 99);
   Math::setRandomSeedJournalHook(playBack);
   Math::setRandomSeed(99);
   EXPECT_EQ(Math::getRandomSeed(), 4242);
   // The hook is global; left in place, it would turn later script seeds into 4242.
   Math::setRandomSeedJournalHook(nullptr);
}

}  // namespace
