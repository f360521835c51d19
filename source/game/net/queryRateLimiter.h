#pragma once
// Counts the answers a server gives each source address within a one-second window,
// so that no address gets more than a fixed number a second. The table of sources is
// bounded: when it is full, the entry whose window started longest ago makes room.
#include "platform/types.h"

class QueryRateLimiter
{
public:
   static const U32 DefaultAnswersPerSecond = 10;
   static const U32 TableSize = 256;
   static const U32 WindowMs = 1000;

   explicit QueryRateLimiter(U32 answersPerSecond = DefaultAnswersPerSecond) : mLimit(answersPerSecond) {}

   /// True (and counted) when source may get one more answer at time now (ms).
   bool allow(U32 source, U32 now);
   void clear();
   U32 getEntryCount() const { return mCount; }

private:
   struct Entry
   {
      U32 source;
      U32 windowStart;
      U32 answers;
   };
   Entry* find(U32 source);
   Entry* makeRoom(U32 now);

   Entry mEntries[TableSize] = {};
   U32 mCount = 0;
   U32 mLimit;
};
