#pragma once
// A connection's table of the tagged strings it sends: 32 slots reused least recently
// used first. The first time a string id is sent its slot is announced to the peer
// with a NetStringEvent; the remote table holds what the peer's slots stand for.
// Also the compact form of script argument strings (packString / unpackString).
#include "platform/types.h"

class BitStream;
class NetConnection;

class ConnectionStringTable
{
public:
   static constexpr U32 EntryCount = 32;
   static constexpr U32 EntryBitSize = 5;

   explicit ConnectionStringTable(NetConnection* parent);
   /// Releases every id held by its slots and by the remote table.
   ~ConnectionStringTable();
   ConnectionStringTable(const ConnectionStringTable&) = delete;
   ConnectionStringTable& operator=(const ConnectionStringTable&) = delete;

   /// The slot of a global string id on this connection, taking the least recently
   /// used slot (and announcing it to the peer) when the id has none.
   U32 checkString(U32 stringId);
   /// The local id the peer's slot stands for; 0 outside 0..31.
   U32 lookupRemote(U32 index) const { return index < EntryCount ? mRemoteStringTable[index] : 0; }
   /// Records the peer's slot index as id, releasing the id it held before.
   void mapString(U32 index, U32 stringId);
   /// The announcement of slot index for id reached the peer.
   void confirmDelivered(U32 index, U32 stringId);
   bool isDelivered(U32 index) const { return index < EntryCount && mEntryTable[index].receiveConfirmed; }
   U32 getSlotString(U32 index) const { return index < EntryCount ? mEntryTable[index].string : 0; }

private:
   struct Entry
   {
      U32 string;
      U32 index;
      Entry* nextHash;
      Entry* nextLink;
      Entry* prevLink;
      bool receiveConfirmed;
   };

   void unlink(Entry* entry);
   /// Makes entry the most recently used.
   void pushBack(Entry* entry);
   void removeFromHash(Entry* entry);

   Entry mEntryTable[EntryCount];
   Entry mLRUHead;
   Entry mLRUTail;
   Entry* mHashTable[EntryCount];
   U32 mRemoteStringTable[EntryCount];
   NetConnection* mParent;
};

/// Writes one script argument string in its compact form.
void packString(const char* string, BitStream* stream);
/// Reads one; the text is in a shared 1024-byte buffer (the one expandString uses):
/// copy it before the next read or expansion.
const char* unpackString(BitStream* stream);
