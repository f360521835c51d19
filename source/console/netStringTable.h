#pragma once
// The process's tagged-string table. Scripts refer to frequently sent texts by
// tag: byte 1 followed by the decimal id of an entry here. Every entry carries
// two reference counts, one for native holders (network objects, compiled
// tagged constants) and one for script holders; an entry whose counts are both
// 0 is freed with its text and its id reused, so peers that keep sending new
// texts cannot grow the table without bound.
#include "platform/types.h"

/// The first byte of a tag text.
inline constexpr char StringTagPrefixByte = 0x01;

class NetStringTable
{
public:
   /// Entries at creation (id 0 is never used); the array doubles when full.
   static const U32 InitialSize = 16;
   static const U32 HashTableSize = 2128;
   /// Size of the shared result buffer of expandString and unpackString.
   static const U32 SharedBufferSize = 1024;
   /// The end of the free list and of bucket chains.
   static const U32 NoEntry = 0xFFFFFFFF;

   struct Entry
   {
      char* string;          ///< null while the entry is free
      S32 refCount;          ///< native holders
      S32 scriptRefCount;    ///< script holders
      U32 next;              ///< next id in the same bucket, or in the free list
      U32 prevLink;          ///< newer entry in the use list (0: none)
      U32 nextLink;          ///< older entry in the use list (0: none)
   };

   NetStringTable();
   ~NetStringTable();
   NetStringTable(const NetStringTable&) = delete;
   NetStringTable& operator=(const NetStringTable&) = delete;

   /// Creates the process's table (nothing when it exists).
   static void create();
   /// Frees the process's table and its texts.
   static void destroy();

   /// The id of text (compared exactly), added when new; the native reference
   /// count rises by one on every call. A null text counts as "".
   U32 addString(const char* text);
   /// Raises the native or the script reference count of a used id; false
   /// when the id is not in use.
   bool incStringRef(U32 id);
   bool incStringRefScript(U32 id);
   /// Drops one reference (script or native). A script release of an entry whose
   /// script count is already 0 prints an error when the native count still
   /// holds it and changes nothing. An entry whose counts both reach 0 is freed.
   void removeString(U32 id, bool script = false);
   /// The text of an id in use, or null.
   const char* lookupString(U32 id) const;
   /// The id of a text in use, or 0.
   U32 findString(const char* text) const;

   /// The text of id with "%1" to "%9" replaced by args (a received tag argument
   /// gives its text after the first space), as a received tag: byte 1, the id, a
   /// space and the text, cut at 1024 bytes. The result is the shared buffer.
   const char* expandString(U32 id, U32 argc, const char* const* args) const;
   /// The shared 1024-byte result buffer: callers copy before the next use.
   static char* getSharedBuffer();

   U32 getTableSize() const { return mSize; }
   /// Number of ids in use.
   U32 getUsedCount() const { return mUsedCount; }
   /// Newest id in use (0 when none); follow Entry::nextLink for older ones.
   U32 getNewestId() const { return mUseHead; }
   const Entry* getEntry(U32 id) const { return id && id < mSize ? &mTable[id] : nullptr; }

private:
   Entry* mTable;
   U32 mSize;
   U32 mFirstFree;
   U32 mUsedCount;
   U32 mUseHead;
   U32 mHashTable[HashTableSize];

   static U32 bucketOf(const char* text);
   /// Appends entries [from, to) to the free list in id order.
   void linkFree(U32 from, U32 to);
   void grow();
};

/// The process's table, null outside NetStringTable::create/destroy.
extern NetStringTable* gNetStringTable;
