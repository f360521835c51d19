/*
 * Gives strings short slot numbers for one connection, and packs script texts compactly.
 * checkString looks an id up through hash chains and, on a miss, reuses the least recently used
 * slot and posts the new mapping to the peer; mapString fills a second table, for numbers assigned
 * by the other side. A filled slot in either table holds one reference in gNetStringTable,
 * released on reuse or destruction. packString and unpackString must agree on kinds, widths and
 * flag order.
 */
#include "sim/connectionStringTable.h"
#include "console/numberText.h"
#include "sim/netConnection.h"
#include "sim/netStringEvent.h"
#include "console/netStringTable.h"
#include "core/bitStream.h"
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

ConnectionStringTable::ConnectionStringTable(NetConnection* parent) : mParent(parent)
{
   // The two sentinels give every listed entry real neighbours, so unlink and pushBack need no
   // null tests. They point into this object, so a plain copy of it would be linked to the
   // original.
   mLRUHead = Entry{0, 0, nullptr, &mLRUTail, nullptr, false};
   mLRUTail = Entry{0, 0, nullptr, nullptr, &mLRUHead, false};
   for (U32 i = 0; i < EntryCount; i++)
   {
      mEntryTable[i] = Entry{0, i, nullptr, nullptr, nullptr, false};
      mHashTable[i] = nullptr;
      mRemoteStringTable[i] = 0;
      pushBack(&mEntryTable[i]);
   }
}

ConnectionStringTable::~ConnectionStringTable()
{
   if (!gNetStringTable)
      return;
   for (U32 i = 0; i < EntryCount; i++)
   {
      if (mEntryTable[i].string)
         gNetStringTable->removeString(mEntryTable[i].string);
      if (mRemoteStringTable[i])
         gNetStringTable->removeString(mRemoteStringTable[i]);
   }
}

// Leaves the entry's own links stale; callers follow with pushBack.
void ConnectionStringTable::unlink(Entry* entry)
{
   entry->prevLink->nextLink = entry->nextLink;
   entry->nextLink->prevLink = entry->prevLink;
}

void ConnectionStringTable::pushBack(Entry* entry)
{
   entry->prevLink = mLRUTail.prevLink;
   entry->nextLink = &mLRUTail;
   mLRUTail.prevLink->nextLink = entry;
   mLRUTail.prevLink = entry;
}

void ConnectionStringTable::removeFromHash(Entry* entry)
{
   // Walks the links rather than the entries, so the first entry of a bucket is removed like the
   // others. The bucket comes from entry->string, so this must run before that id changes.
   for (Entry** walk = &mHashTable[entry->string & (EntryCount - 1)]; *walk; walk = &(*walk)->nextHash)
   {
      if (*walk == entry)
      {
         *walk = entry->nextHash;
         break;
      }
   }
   entry->nextHash = nullptr;
}

U32 ConnectionStringTable::checkString(U32 stringId)
{
   // Masking picks a bucket only if EntryCount is a power of two. A hit moves the slot to the back
   // of the list, away from reuse.
   for (Entry* walk = mHashTable[stringId & (EntryCount - 1)]; walk; walk = walk->nextHash)
   {
      if (walk->string == stringId)
      {
         unlink(walk);
         pushBack(walk);
         return walk->index;
      }
   }

   // All slots stay listed between calls, so there is a front one to take, the longest unused.
   Entry* entry = mLRUHead.nextLink;
   unlink(entry);
   if (entry->string)
   {
      removeFromHash(entry);
      if (gNetStringTable)
         gNetStringTable->removeString(entry->string);
   }
   entry->string = stringId;
   if (gNetStringTable)
      gNetStringTable->incStringRef(stringId);
   entry->receiveConfirmed = false;
   U32 bucket = stringId & (EntryCount - 1);
   entry->nextHash = mHashTable[bucket];
   mHashTable[bucket] = entry;
   pushBack(entry);
   // The mapping travels ordered: it arrives before any event posted after it.
   mParent->postNetEvent(new NetStringEvent(entry->index, stringId));
   return entry->index;
}

void ConnectionStringTable::mapString(U32 index, U32 stringId)
{
   if (index >= EntryCount || !gNetStringTable)
      return;
   // The new reference is taken first, so mapping the same id again does not drop its count in
   // between. Id 0 empties the slot.
   if (stringId)
      gNetStringTable->incStringRef(stringId);
   if (mRemoteStringTable[index])
      gNetStringTable->removeString(mRemoteStringTable[index]);
   mRemoteStringTable[index] = stringId;
}

void ConnectionStringTable::confirmDelivered(U32 index, U32 stringId)
{
   // A late confirmation is ignored when the slot has since gone to another string.
   if (index < EntryCount && mEntryTable[index].string == stringId)
      mEntryTable[index].receiveConfirmed = true;
}

// ---- Packed strings ------------------------------------------------------------------------

namespace {

enum PackedKind : U32
{
   NullString = 0,
   CString = 1,
   TagString = 2,
   Integer = 3,
};

/// True when text is exactly what "%d" prints for some value that the packed form holds.
bool isPackableInteger(const char* text, S32* value)
{
   // strtoll would accept leading spaces and a plus sign.
   if (text[0] != '-' && (text[0] < '0' || text[0] > '9'))
      return false;
   errno = 0;
   char* end = nullptr;
   long long parsed = std::strtoll(text, &end, 10);
   // The magnitude travels in at most 31 bits.
   if (errno || *end || parsed > 0x7FFFFFFFLL || parsed < -0x7FFFFFFFLL)
      return false;
   char printed[16];
   std::snprintf(printed, sizeof(printed), "%d", S32(parsed));
   // Printing back catches texts that would change on the way: "007" prints as 7 and "-0" as 0, so
   // both travel as strings.
   if (std::strcmp(printed, text) != 0)
      return false;
   *value = S32(parsed);
   return true;
}

}  // namespace

void packString(const char* string, BitStream* stream)
{
   // Null and empty text share a kind, so both arrive as empty text.
   if (!string || !string[0])
   {
      stream->writeInt(NullString, 2);
      return;
   }
   if (string[0] == StringTagPrefixByte)
   {
      stream->writeInt(TagString, 2);
      stream->writeInt(U32(scriptWholeNumber(string + 1)), ConnectionStringTable::EntryBitSize);
      return;
   }
   S32 value = 0;
   if (isPackableInteger(string, &value))
   {
      stream->writeInt(Integer, 2);
      U32 magnitude = U32(value < 0 ? -value : value);
      stream->writeFlag(value < 0);
      // Small values cost less: -300 sends its sign, a 0, a 1 and 15 bits, 20 in all with the
      // kind.
      if (stream->writeFlag(magnitude < 128))
         stream->writeInt(magnitude, 7);
      else if (stream->writeFlag(magnitude < 32768))
         stream->writeInt(magnitude, 15);
      else
         stream->writeInt(magnitude, 31);
      return;
   }
   stream->writeInt(CString, 2);
   stream->writeString(string);
}

const char* unpackString(BitStream* stream)
{
   // The result lies in a shared buffer, so copy it before the next use of that buffer. It starts
   // empty, which is the answer for NullString.
   char* buffer = NetStringTable::getSharedBuffer();
   buffer[0] = 0;
   switch (stream->readInt(2))
   {
      case CString:
      {
         char text[256];
         stream->readString(text);
         std::snprintf(buffer, NetStringTable::SharedBufferSize, "%s", text);
         break;
      }
      case TagString:
         std::snprintf(buffer, NetStringTable::SharedBufferSize, "%c%u", StringTagPrefixByte,
                       stream->readInt(ConnectionStringTable::EntryBitSize));
         break;
      case Integer:
      {
         bool negative = stream->readFlag();
         U32 magnitude;
         if (stream->readFlag())
            magnitude = stream->readInt(7);
         else if (stream->readFlag())
            magnitude = stream->readInt(15);
         else
            magnitude = stream->readInt(31);
         std::snprintf(buffer, NetStringTable::SharedBufferSize, "%s%u", negative ? "-" : "", magnitude);
         break;
      }
      default:
         break;
   }
   return buffer;
}
