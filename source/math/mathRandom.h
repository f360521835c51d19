#pragma once
// Pseudo-random generators with exact, repeatable sequences for a given seed.
#include "platform/types.h"

class MRandomGenerator
{
public:
   virtual ~MRandomGenerator() = default;
   virtual void setSeed(S32 seed) = 0;
   /// The next 31-bit value.
   virtual U32 randI() = 0;
   /// randI x 2^-31, in [0, 1).
   virtual F32 randF();

protected:
   /// A 31-bit value scaled into [0, 1).
   static F32 unitFromBits(U32 bits)
   {
      // F32(r) rounds to 2^31 for r within 64 of it; keep the result below 1 (a
      // minimum with the largest float below 1, which leaves smaller values alone).
      const F32 f = F32(bits) * (1.0f / 2147483648.0f);
      const F32 belowOne = 0x1.fffffep-1f;
      return belowOne < f ? belowOne : f;
   }
};

/// Park-Miller minimal standard generator (multiplier 16807, modulus 2^31 - 1). Every S32
/// seed gives a full-period sequence: a state outside 1 to 2^31 - 2 is first reduced
/// modulo 2^31 - 1 (negative values to their non-negative residue), and a residue of 0
/// is replaced by MRandomLCG::ZeroSeedState.
class MRandomLCG : public MRandomGenerator
{
public:
   static const S32 Modulus = 2147483647;
   static const S32 ZeroSeedState = 1376312589;

   /// Seeded from the shared seed sequence.
   MRandomLCG();
   explicit MRandomLCG(S32 seed) : mState(seed) {}

   void setSeed(S32 seed) override { mState = seed; }
   U32 randI() override { return nextI(); }
   F32 randF() override { return nextF(); }
   /// randI and randF without a virtual call, for loops drawing many values.
   U32 nextI()
   {
      mState = step(mState);
      return U32(mState);
   }
   F32 nextF() { return unitFromBits(nextI()); }
   /// The current state: the seed until the first draw, then the last value drawn.
   S32 getState() const { return mState; }

   /// A state brought into 1 to 2^31 - 2, where a step starts from: reduced
   /// modulo 2^31 - 1 (negative values to their non-negative residue), a residue
   /// of 0 replaced by ZeroSeedState. Every state a step gives is already there.
   static S32 normalise(S32 state)
   {
      S64 s = state;
      if (s <= 0 || s >= Modulus)
      {
         s %= Modulus;
         if (s < 0)
            s += Modulus;
         if (s == 0)
            s = ZeroSeedState;
      }
      return S32(s);
   }

   /// One step from a normalised state.
   static S32 stepNormalised(S32 state)
   {
      // state * 16807 = hi 2^31 + lo, and 2^31 leaves 1 modulo 2^31 - 1: the
      // residue is hi + lo, less one modulus when it reaches it (it stays below
      // two, and is never 0, as the modulus is prime).
      const U64 product = U64(U32(state)) * 16807u;
      U64 residue = (product & U64(Modulus)) + (product >> 31);
      if (residue >= U64(Modulus))
         residue -= U64(Modulus);
      return S32(residue);
   }

   /// One generator step from state, in 64-bit arithmetic.
   static S32 step(S32 state) { return stepNormalised(normalise(state)); }

   /// randF's value for a state a step gave.
   static F32 unitFromState(S32 state) { return unitFromBits(U32(state)); }

private:
   S32 mState;
};

/// R250 shift-register generator (taps 250 and 103), its table filled by the LCG step.
class MRandomR250 : public MRandomGenerator
{
public:
   /// Seeded from the shared seed sequence.
   MRandomR250();
   explicit MRandomR250(S32 seed) { setSeed(seed); }

   void setSeed(S32 seed) override;
   U32 randI() override
   {
      const U32 i = mIndex;
      const U32 j = i >= 147 ? i - 147 : i + 103;
      const U32 v = mBuffer[j] ^ mBuffer[i];
      mBuffer[i] = v;
      mIndex = i == 249 ? 0 : i + 1;
      return v >> 1;
   }
   S32 getSeed() const { return mSeed; }

private:
   U32 mBuffer[250];
   S32 mSeed = 0;
   U32 mIndex = 0;
};

namespace Math {

/// The shared seed sequence: the value the last default-constructed generator took.
S32 getSharedSeed();
/// Advances the shared seed sequence and returns the new value (a 15-bit number).
S32 nextSharedSeed();

/// The scripts' global generator, seeded from the shared sequence at program start.
extern MRandomLCG scriptRandom;

/// Journal hook for setRandomSeed: while a journal plays back it replaces *seed with the
/// recorded one; while one is recorded it writes *seed. Null when no journal is attached.
typedef void (*RandomSeedJournalHook)(S32* seed);
void setRandomSeedJournalHook(RandomSeedJournalHook hook);

/// Sets the scripts' generator to seed, through the journal hook.
void setRandomSeed(S32 seed);
/// The scripts' generator state (equal to the seed only until the next draw).
S32 getRandomSeed();

}  // namespace Math
