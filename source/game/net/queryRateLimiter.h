#pragma once
// Counts the answers a server gives each source address, so that no address gets
// more than a fixed number within any one second: each source keeps the times of its
// last answers, and one more is given only when the earliest of them is a second old.
// The table of sources is bounded. A source leaves it only once its last answer is a
// second old (it then has nothing left to count); while the table is full of sources
// answered within the last second, a source not in it gets no answer.
#include "platform/types.h"

class QueryRateLimiter
{
public:
   static const U32 DefaultAnswersPerSecond = 10;
   /// The largest limit a limiter keeps (larger ones are cut to it).
   static const U32 MaxAnswersPerSecond = 32;
   static const U32 TableSize = 256;
   static const U32 WindowMs = 1000;

   explicit QueryRateLimiter(U32 answersPerSecond = DefaultAnswersPerSecond)
      : mLimit(answersPerSecond < MaxAnswersPerSecond ? answersPerSecond : MaxAnswersPerSecond)
   {
   }

   /// True (and counted) when source may get one more answer at time now (ms).
   bool allow(U32 source, U32 now);
   void clear();
   U32 getEntryCount() const { return mCount; }

private:
   struct Entry
   {
      U32 source;
      U32 lastAnswer;
      /// Times of the last answers, a ring of mLimit slots once full.
      U32 times[MaxAnswersPerSecond];
      U32 answers;   ///< slots filled (at most mLimit)
      U32 next;      ///< the earliest time's slot once full
   };
   Entry* find(U32 source);
   /// A free entry, or the one answered longest ago when that was a second ago or
   /// more; null when every entry was answered within the last second.
   Entry* makeRoom(U32 now);

   Entry mEntries[TableSize] = {};
   U32 mCount = 0;
   U32 mLimit;
};
