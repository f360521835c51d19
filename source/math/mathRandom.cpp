/*
 * Keeps the shared seed sequence that default-constructed generators draw from, fills the R250
 * table, and routes the scripts' seed through an optional journal hook before it reaches
 * scriptRandom.
 */
#include "math/mathRandom.h"

namespace {

// Constant-initialised, so generators built during static construction see it.
S32 sSharedSeed = 1376312589;

Math::RandomSeedJournalHook sJournalHook = nullptr;

}  // namespace

S32 Math::getSharedSeed()
{
   return sSharedSeed;
}

S32 Math::nextSharedSeed()
{
   // Unsigned, so the product wraps modulo 2^32; bits 16 to 30 of it become the new seed, 0 to
   // 32767.
   const U32 s = U32(sSharedSeed);
   sSharedSeed = S32(((s * 22695477u + 1u) >> 16) & 0x7FFFu);
   return sSharedSeed;
}

F32 MRandomGenerator::randF()
{
   return unitFromBits(randI());
}

MRandomLCG::MRandomLCG() : mState(Math::nextSharedSeed())
{
}

MRandomR250::MRandomR250()
{
   setSeed(Math::nextSharedSeed());
}

void MRandomR250::setSeed(S32 seed)
{
   mSeed = seed;
   mIndex = 0;
   S32 lcg = seed;
   for (U32 i = 0; i < 250; ++i)
   {
      lcg = MRandomLCG::step(lcg);
      mBuffer[i] = U32(lcg);
   }
   // Step values stay below 2^31, so a second pass sets bit 31 in about half the words.
   for (U32 i = 0; i < 250; ++i)
   {
      lcg = MRandomLCG::step(lcg);
      if (U32(lcg) > 0x40000000u)
         mBuffer[i] |= 0x80000000u;
   }
   // Word 3 + 7k gets bit 31 - k as its highest set bit, which makes these 32 words linearly
   // independent. The last index is 220.
   for (U32 k = 0; k < 32; ++k)
   {
      U32& word = mBuffer[3 + 7 * k];
      word = (word & (0xFFFFFFFFu >> k)) | (0x80000000u >> k);
   }
}

MRandomLCG Math::scriptRandom;

void Math::setRandomSeedJournalHook(RandomSeedJournalHook hook)
{
   sJournalHook = hook;
}

void Math::setRandomSeed(S32 seed)
{
   if (sJournalHook)
      sJournalHook(&seed);
   scriptRandom.setSeed(seed);
}

S32 Math::getRandomSeed()
{
   return scriptRandom.getState();
}
