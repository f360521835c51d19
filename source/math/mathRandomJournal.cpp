// The journal hook of the script random seed: played-back games draw the same numbers.
#include "platform/gameInterface.h"
#include "math/mathRandom.h"

namespace {

/// A played-back game draws the same numbers: the seed comes from the journal while
/// one plays back and goes into it while one is recorded.
void journalRandomSeed(S32* seed)
{
   if (!gGame)
      return;
   if (gGame->getJournalMode() == GameInterface::JournalPlay)
   {
      U32 recorded;
      if (gGame->journalRead(&recorded))
         *seed = S32(recorded);
   }
   else if (gGame->getJournalMode() == GameInterface::JournalSave)
      gGame->journalWrite(U32(*seed));
}

[[maybe_unused]] const bool gRandomSeedHookInstalled = (Math::setRandomSeedJournalHook(&journalRandomSeed), true);

}  // namespace

