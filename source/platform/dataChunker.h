#pragma once
// Block allocator: hands out pieces of large heap blocks and frees them all at
// once. Pieces are never freed one by one.
#include "platform/types.h"

class DataChunker
{
public:
   /// Default block size in bytes.
   static const U32 ChunkSize = 16376;
   /// Every piece starts on this boundary (pointer alignment).
   static const U32 Alignment = alignof(void*) > 4 ? alignof(void*) : 4;

   explicit DataChunker(U32 blockSize = ChunkSize);
   ~DataChunker();
   DataChunker(const DataChunker&) = delete;
   DataChunker& operator=(const DataChunker&) = delete;

   /// size bytes from the head block; a new head block is taken when the head
   /// has too little room left. A request larger than the block size gets a
   /// block of its own, kept behind the head so the head's room stays usable.
   void* alloc(dsize_t size);
   /// Frees every block; the chunker stays usable.
   void freeBlocks();

   U32 getBlockSize() const { return mBlockSize; }
   /// Sets the size of blocks taken from now on.
   void setBlockSize(U32 blockSize);

private:
   struct Block
   {
      Block* next;
      U8* data;
      dsize_t used;
   };

   Block* mHead = nullptr;
   U32 mBlockSize;

   static Block* newBlock(dsize_t dataSize);
};
