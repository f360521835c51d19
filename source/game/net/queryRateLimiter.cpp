// Counts the answers a server gives each source address within any one second.
#include "game/net/queryRateLimiter.h"

QueryRateLimiter::Entry* QueryRateLimiter::find(U32 source)
{
   for (U32 i = 0; i < mCount; i++)
      if (mEntries[i].source == source)
         return &mEntries[i];
   return nullptr;
}

QueryRateLimiter::Entry* QueryRateLimiter::makeRoom(U32 now)
{
   if (mCount < TableSize)
      return &mEntries[mCount++];
   Entry* oldest = &mEntries[0];
   for (U32 i = 1; i < mCount; i++)
      if (now - mEntries[i].lastAnswer > now - oldest->lastAnswer)
         oldest = &mEntries[i];
   // Forgetting a source answered within the last second would let it start
   // its count again.
   return now - oldest->lastAnswer >= WindowMs ? oldest : nullptr;
}

bool QueryRateLimiter::allow(U32 source, U32 now)
{
   if (!mLimit)
      return false;
   Entry* entry = find(source);
   if (!entry)
   {
      entry = makeRoom(now);
      if (!entry)
         return false;
      *entry = {};
      entry->source = source;
   }
   if (entry->answers < mLimit)
      entry->times[entry->answers++] = now;
   else
   {
      // A window that slides with every answer: the earliest of the last mLimit
      // answers must have left it.
      if (now - entry->times[entry->next] < WindowMs)
         return false;
      entry->times[entry->next] = now;
      entry->next = (entry->next + 1) % mLimit;
   }
   entry->lastAnswer = now;
   return true;
}

void QueryRateLimiter::clear()
{
   mCount = 0;
}
