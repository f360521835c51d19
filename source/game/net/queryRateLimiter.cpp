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
      if (now - mEntries[i].windowStart > now - oldest->windowStart)
         oldest = &mEntries[i];
   return oldest;
}

bool QueryRateLimiter::allow(U32 source, U32 now)
{
   Entry* entry = find(source);
   if (!entry)
   {
      entry = makeRoom(now);
      *entry = {source, now, 0};
   }
   else if (now - entry->windowStart >= WindowMs)
   {
      entry->windowStart = now;
      entry->answers = 0;
   }
   if (entry->answers >= mLimit)
      return false;
   entry->answers++;
   return true;
}

void QueryRateLimiter::clear()
{
   mCount = 0;
}
