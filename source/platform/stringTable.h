#pragma once
// Global table of interned strings. Equal texts (ASCII letter case ignored
// unless an exact match is asked for) intern to the same pointer, so interned
// names compare by pointer. Interned texts live until the table is destroyed.
// Every entry's text is preceded by its hash byte (see hashByteOf).
#include "platform/dataChunker.h"
#include "platform/types.h"

/// An interned text: the pointer the table returned for it.
typedef const char* StringTableEntry;
typedef StringTableEntry InternedString;

class InternedStringTable
{
public:
   /// Buckets at creation; growth goes to 4 x count - 1 (29, 115, 459, ...).
   static const U32 InitialBuckets = 29;

   /// The engine uses the one global table made by create(); separate
   /// instances are independent.
   InternedStringTable();
   ~InternedStringTable();
   InternedStringTable(const InternedStringTable&) = delete;
   InternedStringTable& operator=(const InternedStringTable&) = delete;

   /// Creates the global table (does nothing when it exists).
   static void create();
   /// Destroys the global table; every interned pointer becomes invalid.
   static void destroy();
   /// Changes whenever the global table is created or destroyed, so an entry
   /// kept together with the value it was found under is valid while the value
   /// is unchanged.
   static U32 getGeneration();

   /// Fills the hash byte table: entry i is the square of lower-cased i, low
   /// 8 bits. Runs during constant initialisation; calling it again is harmless.
   static void initHashTable();
   static U32 hashString(const char* text);
   /// Hash of at most the first n characters (stops early at the NUL).
   static U32 hashStringn(const char* text, S32 n);

   /// Interns text and returns its entry.
   StringTableEntry insert(const char* text, bool caseSensitive = false);
   /// Interns the first n characters of text (fewer when it ends earlier).
   StringTableEntry insertn(const char* text, S32 n, bool caseSensitive = false);
   /// The case-insensitively equal entry, or null; never adds.
   StringTableEntry lookup(const char* text) const;
   /// The entry equal (case-insensitively) to the first n characters of text
   /// and exactly that long, or null; never adds.
   StringTableEntry lookupn(const char* text, S32 n) const;
   /// A byte of the well spread hash of the entry's text, stored just before
   /// the text: equal texts (letter case ignored) have equal bytes wherever the
   /// heap put them, so a cache keyed by entries that takes its slot from it
   /// places names the same in every run, at the cost of one load. For
   /// entries of the table only.
   static U32 hashByteOf(StringTableEntry entry) { return U8(entry[-1]); }
   /// Rehashes into newBucketCount buckets, keeping every chain's order.
   void resize(U32 newBucketCount);

   U32 getEntryCount() const { return mEntryCount; }
   U32 getBucketCount() const { return mBucketCount; }

private:
   struct Node
   {
      char* text;
      Node* next;
      /// hashString(text), compared before the text.
      U32 hash;
   };

   Node** mBuckets = nullptr;
   U32 mBucketCount = 0;
   U32 mEntryCount = 0;
   DataChunker mMemPool;

   StringTableEntry insertText(const char* text, U32 length, U32 hash, bool caseSensitive);
   const Node* find(const char* text, U32 length, U32 hash) const;
};

/// The global string table, null outside InternedStringTable::create/destroy.
extern InternedStringTable* StringTable;
