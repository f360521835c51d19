/*
 * Carves requests from the first block of a linked list by advancing a used counter, and returns
 * the memory only when the whole list is freed, on request or by the destructor.
 */
#include "platform/dataChunker.h"
#include "platform/platformAssert.h"
#include "platform/platformMemory.h"

DataChunker::DataChunker(U32 blockSize) : mBlockSize(blockSize ? blockSize : ChunkSize)
{
}

DataChunker::~DataChunker()
{
   freeBlocks();
}

void DataChunker::setBlockSize(U32 blockSize)
{
   mBlockSize = blockSize ? blockSize : ChunkSize;
}

DataChunker::Block* DataChunker::newBlock(dsize_t dataSize)
{
   Block* block = static_cast<Block*>(memoryAlloc(sizeof(Block)));
   block->next = nullptr;
   block->data = static_cast<U8*>(memoryAlloc(dataSize ? dataSize : 1, true));
   block->used = 0;
   return block;
}

void* DataChunker::alloc(dsize_t size)
{
   AssertISV(size <= dsize_t(U32_MAX) - Alignment, "DataChunker::alloc - request too large");
   // Rounds up by masking: with Alignment 8, a size of 13 becomes 20 & ~7 = 16.
   dsize_t rounded = (size + (Alignment - 1)) & ~dsize_t(Alignment - 1);

   if (size > mBlockSize)
   {
      Block* own = newBlock(rounded);
      own->used = rounded;
      if (mHead)
      {
         own->next = mHead->next;
         mHead->next = own;
      }
      else
         mHead = own;
      return own->data;
   }

   if (!mHead || mHead->used + size > mBlockSize)
   {
      Block* block = newBlock(mBlockSize);
      block->next = mHead;
      mHead = block;
   }
   void* result = mHead->data + mHead->used;
   // Advancing by the rounded size keeps the next piece aligned.
   mHead->used += rounded;
   return result;
}

void DataChunker::freeBlocks()
{
   while (mHead)
   {
      // The link is read first, because the block that holds it is about to be freed.
      Block* next = mHead->next;
      memoryFree(mHead->data);
      memoryFree(mHead);
      mHead = next;
   }
}
