#include "platform/stringTable.h"
#include "platform/platformAssert.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include <cstring>

InternedStringTable* StringTable = nullptr;

namespace
{
U32 sGeneration = 0;
} // namespace

namespace
{
struct HashBytes
{
   U8 value[256];
   constexpr HashBytes() : value() { fill(); }
   constexpr void fill()
   {
      for (U32 i = 0; i < 256; i++)
      {
         U32 c = asciiLower(U8(i));
         value[i] = U8(c * c);
      }
   }
};
// Constant-initialised, so hashing works even from other static constructors.
constinit HashBytes sHashBytes;

// Case-sensitive or ASCII-case-insensitive equality of an entry with the first
// length bytes of text (which holds no NUL in that range, so a match there means
// the entry has none either).
inline bool sameText(const char* entry, const char* text, U32 length, bool caseSensitive)
{
   const bool same = caseSensitive ? std::strncmp(entry, text, length) == 0 : strEqualsNoCase(entry, text, length);
   return same && entry[length] == 0;
}

// Length of text, capped at n characters (n < 0 means no cap).
inline U32 cappedLength(const char* text, S32 n)
{
   if (n < 0)
      return U32(std::strlen(text));
   const void* nul = std::memchr(text, 0, dsize_t(n));
   return nul ? U32(static_cast<const char*>(nul) - text) : U32(n);
}
} // namespace

void InternedStringTable::initHashTable()
{
   sHashBytes.fill();
}

U32 InternedStringTable::hashString(const char* text)
{
   U32 h = 0;
   for (const U8* p = reinterpret_cast<const U8*>(text); *p; p++)
      h = (h << 1) ^ sHashBytes.value[*p];
   return h;
}

U32 InternedStringTable::hashStringn(const char* text, S32 n)
{
   U32 h = 0;
   const U8* p = reinterpret_cast<const U8*>(text);
   for (S32 i = 0; i < n && p[i]; i++)
      h = (h << 1) ^ sHashBytes.value[p[i]];
   return h;
}

void InternedStringTable::create()
{
   if (!StringTable)
   {
      StringTable = engineNew<InternedStringTable>();
      sGeneration++;
   }
}

void InternedStringTable::destroy()
{
   engineDelete(StringTable);
   StringTable = nullptr;
   sGeneration++;
}

U32 InternedStringTable::getGeneration()
{
   return sGeneration;
}

InternedStringTable::InternedStringTable() : mMemPool(DataChunker::ChunkSize)
{
   mBucketCount = InitialBuckets;
   mBuckets = static_cast<Node**>(memoryAlloc(mBucketCount * sizeof(Node*), true));
   std::memset(mBuckets, 0, mBucketCount * sizeof(Node*));
}

InternedStringTable::~InternedStringTable()
{
   memoryFree(mBuckets);
   mMemPool.freeBlocks();
}

StringTableEntry InternedStringTable::insert(const char* text, bool caseSensitive)
{
   AssertFatal(text, "StringTable::insert - null text");
   if (!text)
      text = "";
   // One pass gives both the hash and the length.
   U32 h = 0;
   const U8* p = reinterpret_cast<const U8*>(text);
   for (; *p; p++)
      h = (h << 1) ^ sHashBytes.value[*p];
   return insertText(text, U32(reinterpret_cast<const char*>(p) - text), h, caseSensitive);
}

StringTableEntry InternedStringTable::insertn(const char* text, S32 n, bool caseSensitive)
{
   AssertFatal(text, "StringTable::insertn - null text");
   if (!text)
      text = "";
   U32 length = cappedLength(text, n < 0 ? 0 : n);
   return insertText(text, length, hashStringn(text, S32(length)), caseSensitive);
}

StringTableEntry InternedStringTable::insertText(const char* text, U32 length, U32 hash, bool caseSensitive)
{
   Node** link = &mBuckets[hash % mBucketCount];
   for (; *link; link = &(*link)->next)
      if ((*link)->hash == hash && sameText((*link)->text, text, length, caseSensitive))
         return (*link)->text;

   Node* node = static_cast<Node*>(mMemPool.alloc(sizeof(Node)));
   // The hash byte (the top of a multiplicative spread, its best mixed bits), then the text.
   char* stored = static_cast<char*>(mMemPool.alloc(dsize_t(length) + 2));
   stored[0] = char((hash * 0x9E3779B1u) >> 24);
   node->text = stored + 1;
   std::memcpy(node->text, text, length);
   node->text[length] = 0;
   node->next = nullptr;
   node->hash = hash;
   *link = node;

   mEntryCount++;
   if (mEntryCount > 2 * mBucketCount && mBucketCount < 0x3FFFFFFF)
      resize(4 * mBucketCount - 1);
   return node->text;
}

const InternedStringTable::Node* InternedStringTable::find(const char* text, U32 length, U32 hash) const
{
   for (const Node* node = mBuckets[hash % mBucketCount]; node; node = node->next)
      if (node->hash == hash && sameText(node->text, text, length, false))
         return node;
   return nullptr;
}

StringTableEntry InternedStringTable::lookup(const char* text) const
{
   if (!text)
      return nullptr;
   // One pass gives both the hash and the length.
   U32 h = 0;
   const U8* p = reinterpret_cast<const U8*>(text);
   for (; *p; p++)
      h = (h << 1) ^ sHashBytes.value[*p];
   const Node* node = find(text, U32(reinterpret_cast<const char*>(p) - text), h);
   return node ? node->text : nullptr;
}

StringTableEntry InternedStringTable::lookupn(const char* text, S32 n) const
{
   if (!text || n < 0)
      return nullptr;
   U32 length = cappedLength(text, n);
   if (length != U32(n))
      return nullptr; // text ends before n characters: no entry can match
   const Node* node = find(text, length, hashStringn(text, S32(length)));
   return node ? node->text : nullptr;
}

void InternedStringTable::resize(U32 newBucketCount)
{
   if (newBucketCount == 0)
      return;
   // Unlink every entry (buckets ascending, chains head to tail) onto a stack;
   // popping it gives the reverse order, and linking each at the head of its
   // new bucket restores the original relative order inside every chain.
   Node* stack = nullptr;
   for (U32 i = 0; i < mBucketCount; i++)
   {
      Node* node = mBuckets[i];
      while (node)
      {
         Node* next = node->next;
         node->next = stack;
         stack = node;
         node = next;
      }
   }
   mBuckets = static_cast<Node**>(memoryRealloc(dsize_t(newBucketCount) * sizeof(Node*), mBuckets));
   std::memset(mBuckets, 0, dsize_t(newBucketCount) * sizeof(Node*));
   mBucketCount = newBucketCount;
   while (stack)
   {
      Node* node = stack;
      stack = node->next;
      Node** head = &mBuckets[node->hash % mBucketCount];
      node->next = *head;
      *head = node;
   }
}
