/*
 * Interns reference-counted strings under small numeric ids and expands a tagged string's %1 to %9
 * markers into text. An entry is either on the free list or in both a hash bucket chain, which
 * finds its id by text, and the use list. It holds two counts, one for script and one for other
 * users, and is released when both reach zero. Id 0 is never handed out, so it serves as "not
 * found" and as the end of the use list.
 */
#include "console/netStringTable.h"
#include "console/console.h"
#include "platform/stringTable.h"
#include "platform/platformMemory.h"
#include <cstdio>
#include <cstring>

NetStringTable* gNetStringTable = nullptr;

NetStringTable::NetStringTable()
   : mTable(nullptr), mSize(InitialSize), mFirstFree(NoEntry), mUsedCount(0), mUseHead(0)
{
   mTable = static_cast<Entry*>(memoryAlloc(sizeof(Entry) * mSize, true));
   std::memset(mTable, 0, sizeof(Entry) * mSize);
   for (U32 i = 0; i < HashTableSize; i++)
      mHashTable[i] = NoEntry;
   mTable[0].next = NoEntry;
   linkFree(1, mSize);
}

NetStringTable::~NetStringTable()
{
   for (U32 id = 1; id < mSize; id++)
      if (mTable[id].string)
         memoryFree(mTable[id].string);
   memoryFree(mTable);
}

void NetStringTable::create()
{
   if (!gNetStringTable)
      gNetStringTable = engineNew<NetStringTable>();
}

void NetStringTable::destroy()
{
   engineDelete(gNetStringTable);
   gNetStringTable = nullptr;
}

U32 NetStringTable::bucketOf(const char* text)
{
   return InternedStringTable::hashString(text) % HashTableSize;
}

// Links the half-open range from..to ahead of the existing free list. Walking down makes from the
// new head: linkFree(1, 4) gives 1, 2, 3, then the old head.
void NetStringTable::linkFree(U32 from, U32 to)
{
   // Taken in id order: the lowest new id first.
   U32 next = mFirstFree;
   for (U32 id = to; id-- > from;)
   {
      mTable[id].string = nullptr;
      mTable[id].refCount = 0;
      mTable[id].scriptRefCount = 0;
      mTable[id].prevLink = 0;
      mTable[id].nextLink = 0;
      mTable[id].next = next;
      next = id;
   }
   mFirstFree = next;
}

void NetStringTable::grow()
{
   U32 oldSize = mSize;
   mSize = oldSize * 2;
   // The array may move here, so no Entry reference or pointer taken earlier may be used
   // afterwards. Ids stay valid.
   mTable = static_cast<Entry*>(memoryRealloc(sizeof(Entry) * mSize, mTable));
   linkFree(oldSize, mSize);
}

U32 NetStringTable::findString(const char* text) const
{
   if (!text)
      text = "";
   for (U32 id = mHashTable[bucketOf(text)]; id != NoEntry; id = mTable[id].next)
      if (std::strcmp(mTable[id].string, text) == 0)
         return id;
   return 0;
}

// The caller gets one non-script reference, whether the text was new or already present.
U32 NetStringTable::addString(const char* text)
{
   if (!text)
      text = "";
   U32 bucket = bucketOf(text);
   for (U32 id = mHashTable[bucket]; id != NoEntry; id = mTable[id].next)
   {
      if (std::strcmp(mTable[id].string, text) == 0)
      {
         mTable[id].refCount++;
         return id;
      }
   }

   U32 id = mFirstFree;
   Entry& e = mTable[id];
   // The next field serves both the free list and the bucket chain, so the free head must be read
   // before next is overwritten below.
   mFirstFree = e.next;

   dsize_t length = std::strlen(text) + 1;
   e.string = static_cast<char*>(memoryAlloc(length));
   std::memcpy(e.string, text, length);
   e.refCount = 1;
   e.scriptRefCount = 0;
   e.next = mHashTable[bucket];
   mHashTable[bucket] = id;

   e.prevLink = 0;
   e.nextLink = mUseHead;
   if (mUseHead)
      mTable[mUseHead].prevLink = id;
   mUseHead = id;
   mUsedCount++;

   // The free list never runs dry: the array doubles as its last entry is taken.
   if (mFirstFree == NoEntry)
      grow();
   return id;
}

bool NetStringTable::incStringRef(U32 id)
{
   if (!lookupString(id))
      return false;
   mTable[id].refCount++;
   return true;
}

bool NetStringTable::incStringRefScript(U32 id)
{
   if (!lookupString(id))
      return false;
   mTable[id].scriptRefCount++;
   return true;
}

void NetStringTable::removeString(U32 id, bool script)
{
   if (!lookupString(id))
      return;
   Entry& e = mTable[id];
   if (script)
   {
      if (e.scriptRefCount == 0)
      {
         if (e.refCount)
            Con::errorf("removeTaggedString failed!  Ref count is already 0 for string: %s", e.string);
         return;
      }
      e.scriptRefCount--;
   }
   else if (e.refCount > 0)
      e.refCount--;

   // Either count alone keeps the entry alive.
   if (e.refCount || e.scriptRefCount)
      return;

   // Unlink from the bucket chain.
   U32* link = &mHashTable[bucketOf(e.string)];
   // link points at the field that names the entry, so the bucket head and a later chain member
   // are unlinked alike.
   while (*link != NoEntry && *link != id)
      link = &mTable[*link].next;
   if (*link == id)
      *link = e.next;

   // Unlink from the use list.
   if (e.prevLink)
      mTable[e.prevLink].nextLink = e.nextLink;
   else
      mUseHead = e.nextLink;
   if (e.nextLink)
      mTable[e.nextLink].prevLink = e.prevLink;

   // The text is freed only now because finding its bucket needed it.
   memoryFree(e.string);
   e.string = nullptr;
   e.prevLink = 0;
   e.nextLink = 0;
   // The id goes to the front of the free list, so the next new string takes it. An id kept past
   // its last reference may then name other text.
   e.next = mFirstFree;
   mFirstFree = id;
   mUsedCount--;
}

const char* NetStringTable::lookupString(U32 id) const
{
   if (id == 0 || id >= mSize)
      return nullptr;
   const Entry& e = mTable[id];
   if (!e.string || (e.refCount == 0 && e.scriptRefCount == 0))
      return nullptr;
   return e.string;
}

// ---- Expansion ---------------------------------------------------------------------------

char* NetStringTable::getSharedBuffer()
{
   static char sBuffer[SharedBufferSize];
   return sBuffer;
}

const char* NetStringTable::expandString(U32 id, U32 argc, const char* const* args) const
{
   char* buffer = getSharedBuffer();
   // Arguments may point into the shared buffer: expand into scratch first.
   char result[SharedBufferSize];
   // The result keeps its tag in front: id 12 gives the prefix byte, "12" and a space.
   S32 length = std::snprintf(result, sizeof(result), "%c%u ", StringTagPrefixByte, id);
   U32 used = U32(length);
   // Excess text is cut, leaving one byte for the terminator.
   auto append = [&](const char* text, dsize_t count) {
      for (dsize_t i = 0; i < count && used + 1 < SharedBufferSize; i++)
         result[used++] = text[i];
   };

   const char* text = lookupString(id);
   if (!text)
      append("<NULL>", 6);
   for (const char* walk = text; walk && *walk; walk++)
   {
      if (*walk != '%')
      {
         append(walk, 1);
         continue;
      }
      char next = walk[1];
      // A lone % at the end is dropped.
      if (!next)
         break;
      walk++;
      // A non-digit after % stands for itself, so %% gives a single %.
      if (next < '0' || next > '9')
      {
         append(&next, 1);
         continue;
      }
      // Only one digit is read: %2 takes args[1], and %12 is %1 followed by a literal 2. %0 and
      // markers without an argument add nothing.
      U32 argIndex = U32(next - '1');
      if (next == '0' || argIndex >= argc || !args[argIndex])
         continue;
      const char* arg = args[argIndex];
      if (arg[0] == StringTagPrefixByte)
      {
         // A received tag contributes its text after the first space.
         const char* space = std::strchr(arg, ' ');
         arg = space ? space + 1 : "";
      }
      append(arg, std::strlen(arg));
   }
   result[used] = 0;
   std::memcpy(buffer, result, used + 1);
   return buffer;
}
