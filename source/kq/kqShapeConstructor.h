#pragma once
// KQShapeConstructor: a datablock naming a base ".kqf" shape and up to 127 sequence
// files whose sequences are added to that shared shape when the datablock preloads.
#include "console/objects/simDatablock.h"
#include "core/resManager.h"

class KQShape;

class KQShapeConstructor : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   static constexpr U32 MaxSequences = 127;
   /// Longest text packed for one field.
   static constexpr U32 MaxPackedText = 255;

   KQShapeConstructor();
   ~KQShapeConstructor() override;
   static void initPersistFields();
   void packData(BitStream* stream) override;
   void unpackData(BitStream* stream) override;
   /// Loads the base shape and imports every sequence file up to the first field
   /// never assigned; a missing file does not stop the others, a failed import does.
   bool preload(bool server, char* errorBuffer, U32 errorBufferSize) override;
   DECLARE_CONOBJECT(KQShapeConstructor);

   const char* mBaseShape = nullptr;
   /// Null for a field never assigned (an assigned empty text is "").
   const char* mSequences[MaxSequences] = {};
   Resource<KQShape> mShape;

private:
   /// Imports one field's file; false when the import fails.
   bool importField(KQShape* shape, const char* field, char* errorBuffer, U32 errorBufferSize, bool* missing);
};
