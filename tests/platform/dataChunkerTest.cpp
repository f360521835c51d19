#include "platform/dataChunker.h"
#include <cstring>
#include <gtest/gtest.h>

TEST(DataChunker, PiecesAreRoundedAndBlocksChangeWhenFull)
{
   // 14-byte blocks: after an 8-byte piece the head has 6 bytes left.
   DataChunker chunker(14);
   U8* a = static_cast<U8*>(chunker.alloc(8));
   U8* b = static_cast<U8*>(chunker.alloc(6));
   EXPECT_EQ(b, a + 8); // fits exactly
   U8* c = static_cast<U8*>(chunker.alloc(1));
   EXPECT_NE(c, b + 8); // the head was full: a new block

   DataChunker second(14);
   U8* p = static_cast<U8*>(second.alloc(8));
   U8* q = static_cast<U8*>(second.alloc(7));
   EXPECT_NE(q, p + 8); // 7 bytes do not fit the 6 left

   DataChunker standard;
   EXPECT_EQ(standard.getBlockSize(), 16376u);
   U8* five = static_cast<U8*>(standard.alloc(5));
   U8* next = static_cast<U8*>(standard.alloc(16));
   EXPECT_EQ(next, five + 8);
   EXPECT_EQ(reinterpret_cast<uintptr_t>(next) % alignof(void*), 0u);
}

TEST(DataChunker, OversizedRequestGetsItsOwnBlock)
{
   DataChunker chunker(64);
   // With no head block yet.
   U8* first = static_cast<U8*>(chunker.alloc(1000));
   std::memset(first, 0xAB, 1000);
   U8* small = static_cast<U8*>(chunker.alloc(16));
   std::memset(small, 1, 16);
   // With a head block that still has room: the room stays in use.
   U8* big = static_cast<U8*>(chunker.alloc(5000));
   std::memset(big, 0xCD, 5000);
   U8* after = static_cast<U8*>(chunker.alloc(16));
   EXPECT_EQ(after, small + 16);
   std::memset(after, 2, 16);
   EXPECT_EQ(first[999], 0xAB);
   EXPECT_EQ(big[0], 0xCD);
   EXPECT_EQ(small[15], 1);

   chunker.freeBlocks();
   U8* again = static_cast<U8*>(chunker.alloc(64));
   std::memset(again, 3, 64);
   chunker.setBlockSize(0);
   EXPECT_EQ(chunker.getBlockSize(), 16376u);
}
