#pragma once
// Hash table of resource entries keyed by (directory, name) interned pointers.
// Chains are singly linked through ResourceObject::nextEntry; the order inside
// a chain decides which of several entries with the same key a lookup returns,
// so growing the table keeps that order.
#include "platform/stringTable.h"
#include "platform/types.h"

class ResourceObject;

class ResDictionary
{
public:
   static constexpr U32 InitialBuckets = 1023;

   ResDictionary();
   ~ResDictionary();
   ResDictionary(const ResDictionary&) = delete;
   ResDictionary& operator=(const ResDictionary&) = delete;

   /// Links entry at the head of its chain. When the count then exceeds the
   /// bucket count the table grows to 2 x buckets - 1.
   void insert(ResourceObject* entry);
   /// Unlinks entry (nothing when it is not in the table).
   void remove(ResourceObject* entry);
   /// Moves entry in front of the first other entry of its chain whose flags
   /// have no bit of mask (to the end when every one has).
   void pushBehind(ResourceObject* entry, U32 mask);

   /// First entry with these keys, or null.
   ResourceObject* find(InternedString pathKey, InternedString nameKey) const;
   /// First zip member with these keys that comes from the archive (zipPath, zipName).
   ResourceObject* find(InternedString pathKey, InternedString nameKey, InternedString zipPath,
                        InternedString zipName) const;
   /// First entry with these keys that is not a zip member.
   ResourceObject* findFile(InternedString pathKey, InternedString nameKey) const;

   U32 getEntryCount() const { return mEntryCount; }
   U32 getBucketCount() const { return mBucketCount; }

private:
   U32 bucketOf(InternedString pathKey, InternedString nameKey) const;
   void grow();

   ResourceObject** mBuckets;
   U32 mBucketCount;
   U32 mEntryCount;
};
