#pragma once
// Datablocks: registered objects holding shared configuration that many
// objects refer to. Declared datablocks take ids 3 to 1026 and are filed in
// "DataBlockGroup", from which the whole set can be deleted at once.
#include "console/objects/simBase.h"
#include "console/objects/simSet.h"

class BitStream;

class SimDataBlock : public SimObject
{
   typedef SimObject Parent;

public:
   /// Size of the error buffer preload receives.
   static const U32 ErrorBufferSize = 256;

   SimDataBlock();

   /// Sets FlagAdded and the class namespace, takes a fresh modification key
   /// and joins "DataBlockGroup" when the id lies in the datablock range.
   bool onAdd() override;
   /// Any static field change refreshes the modification key.
   void onStaticModified(const char* slotName) override;

   /// Writes the fields sent to clients; nothing in the base.
   virtual void packData(BitStream* stream);
   /// Reads what packData wrote; nothing in the base.
   virtual void unpackData(BitStream* stream);
   /// Prepares resources after creation. False rejects the datablock, with a
   /// message written (bounded, NUL-terminated) into errorBuffer of
   /// errorBufferSize bytes. True in the base.
   virtual bool preload(bool server, char* errorBuffer, U32 errorBufferSize);

   U32 getModifiedKey() const { return mModifiedKey; }

   // ---- Datablock ids and keys ---------------------------------------------------
   /// The id the next declared datablock receives (3 after start and after
   /// deleteDataBlocks).
   static SimObjectId getNextObjectId() { return sNextObjectId; }
   /// Gives a declared datablock whose id lies outside 3..1026 the next
   /// datablock id (through SimObject::setId) and advances the counter. When
   /// every id of the range has been handed out, prints
   /// "<position>: Unable to declare datablock <name>: all datablock ids 3 to 1026 are in use."
   /// (position may be null) and returns false with nothing changed: the
   /// declaration is refused.
   static bool assignDataBlockId(SimDataBlock* block, const char* position);
   /// The modification-key counter.
   static U32 getNextModifiedKey() { return sNextModifiedKey; }
   /// Restarts ids at 3 and keys at 0 (after every datablock is gone).
   static void resetCounters();

   static void initPersistFields();
   DECLARE_CONOBJECT(SimDataBlock);

protected:
   U32 mModifiedKey;

   static SimObjectId sNextObjectId;
   static U32 sNextModifiedKey;
};

/// The class of "DataBlockGroup": a plain group (scripts see "SimGroup").
class SimDataBlockGroup : public SimGroup
{
   typedef SimGroup Parent;

public:
   SimDataBlockGroup() = default;
};
