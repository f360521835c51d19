/*
 * Keeps resource entries in a chained hash table whose chains run through the entries themselves.
 * insert puts an entry at the head of its chain and pushBehind moves it according to flags; the
 * lookups walk from the head and return the first match, so these two calls decide which duplicate
 * wins. The table owns its bucket array but not the entries. The two keys of an entry must not
 * change while it is linked, because remove and pushBehind hash them again to find its chain.
 */
#include "core/resDictionary.h"

#include "core/resManager.h"
#include "platform/platformMemory.h"

#include <cstdint>
#include <cstring>

ResDictionary::ResDictionary() : mBuckets(nullptr), mBucketCount(InitialBuckets), mEntryCount(0)
{
   mBuckets = static_cast<ResourceObject**>(memoryAlloc(mBucketCount * sizeof(ResourceObject*), true));
   std::memset(mBuckets, 0, mBucketCount * sizeof(ResourceObject*));
}

ResDictionary::~ResDictionary()
{
   memoryFree(mBuckets);
}

U32 ResDictionary::bucketOf(InternedString pathKey, InternedString nameKey) const
{
   // Swapped keys give the same sum and a null directory adds 0, so different keys can share a
   // bucket and the lookups compare both. The result holds only until mBucketCount changes.
   U64 value = U64(reinterpret_cast<uintptr_t>(pathKey) >> 2) + U64(reinterpret_cast<uintptr_t>(nameKey) >> 2);
   return U32(value % mBucketCount);
}

void ResDictionary::insert(ResourceObject* entry)
{
   ResourceObject** head = &mBuckets[bucketOf(entry->pathKey, entry->nameKey)];
   entry->nextEntry = *head;
   *head = entry;
   mEntryCount++;
   // With 1023 buckets the 1024th entry triggers growth to 2045. The upper bound keeps 2 x buckets
   // - 1 within 32 bits.
   if (mEntryCount > mBucketCount && mBucketCount < 0x7FFFFFFFu)
      grow();
}

void ResDictionary::grow()
{
   U32 oldCount = mBucketCount;
   ResourceObject** old = mBuckets;
   // bucketOf reads mBucketCount, so the new size must be set before the entries are rehashed.
   mBucketCount = oldCount * 2 - 1;
   mBuckets = static_cast<ResourceObject**>(memoryAlloc(dsize_t(mBucketCount) * sizeof(ResourceObject*), true));
   std::memset(mBuckets, 0, dsize_t(mBucketCount) * sizeof(ResourceObject*));

   // Entries are appended at the tail of their new chain while each old chain
   // is walked from its head, so entries sharing a key keep their order.
   ResourceObject** tails = static_cast<ResourceObject**>(memoryAlloc(dsize_t(mBucketCount) * sizeof(ResourceObject*), true));
   std::memset(tails, 0, dsize_t(mBucketCount) * sizeof(ResourceObject*));
   for (U32 i = 0; i < oldCount; i++)
   {
      ResourceObject* walk = old[i];
      while (walk)
      {
         ResourceObject* next = walk->nextEntry;
         U32 bucket = bucketOf(walk->pathKey, walk->nameKey);
         walk->nextEntry = nullptr;
         if (tails[bucket])
            tails[bucket]->nextEntry = walk;
         else
            mBuckets[bucket] = walk;
         tails[bucket] = walk;
         walk = next;
      }
   }
   memoryFree(tails);
   memoryFree(old);
}

void ResDictionary::remove(ResourceObject* entry)
{
   // link points at the pointer that leads to the current entry, so the head and a later entry are
   // unlinked the same way.
   for (ResourceObject** link = &mBuckets[bucketOf(entry->pathKey, entry->nameKey)]; *link;
        link = &(*link)->nextEntry)
   {
      if (*link == entry)
      {
         *link = entry->nextEntry;
         entry->nextEntry = nullptr;
         mEntryCount--;
         return;
      }
   }
}

void ResDictionary::pushBehind(ResourceObject* entry, U32 mask)
{
   ResourceObject** head = &mBuckets[bucketOf(entry->pathKey, entry->nameKey)];
   for (ResourceObject** link = head; *link; link = &(*link)->nextEntry)
   {
      if (*link == entry)
      {
         *link = entry->nextEntry;
         break;
      }
   }
   // The entry is already unlinked, so its own flags play no part. With mask File, a chain of file
   // A, member B and moved entry E becomes A, E, B, and E now wins over B if their keys are equal.
   ResourceObject** link = head;
   while (*link && ((*link)->flags & mask))
      link = &(*link)->nextEntry;
   entry->nextEntry = *link;
   *link = entry;
}

ResourceObject* ResDictionary::find(InternedString pathKey, InternedString nameKey) const
{
   for (ResourceObject* walk = mBuckets[bucketOf(pathKey, nameKey)]; walk; walk = walk->nextEntry)
      if (walk->pathKey == pathKey && walk->nameKey == nameKey)
         return walk;
   return nullptr;
}

ResourceObject* ResDictionary::find(InternedString pathKey, InternedString nameKey, InternedString zipPath,
                                    InternedString zipName) const
{
   for (ResourceObject* walk = mBuckets[bucketOf(pathKey, nameKey)]; walk; walk = walk->nextEntry)
      if (walk->pathKey == pathKey && walk->nameKey == nameKey && walk->zipPath == zipPath &&
          walk->zipName == zipName && (walk->flags & ResourceObject::ZipMember))
         return walk;
   return nullptr;
}

ResourceObject* ResDictionary::findFile(InternedString pathKey, InternedString nameKey) const
{
   for (ResourceObject* walk = mBuckets[bucketOf(pathKey, nameKey)]; walk; walk = walk->nextEntry)
      if (walk->pathKey == pathKey && walk->nameKey == nameKey && !(walk->flags & ResourceObject::ZipMember))
         return walk;
   return nullptr;
}
