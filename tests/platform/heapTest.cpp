// The engine heap: block sizes, splitting, merging, realloc rules, chunks, the free
// statistics and the out-of-memory path, checked on heaps with their own arenas.
#include "platform/engineHeap.h"
#include "platform/platformMemory.h"
#include "console/consoleRegistry.h"
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Exercises the engine heap through its public calls and then inspects the block headers, the
// free-block statistics and the heap's own consistency check. Small scripted cases pin down exact
// sizes and addresses, and seeded random runs, alone and on several threads, look for overlaps and
// lost contents. Most tests build a private heap so that its layout is predictable; the last ones
// use the process-wide heap. Failing requests go to a handler given to the constructor, or to the
// default one, which ends the process.
const U64 kTestArena = U64(256) << 20;

// Runs the heap's consistency check and prints its reason on failure. A non-fatal expectation is
// used, so the calling test goes on.
void expectValid(EngineHeap& heap)
{
   char error[256];
   EXPECT_TRUE(heap.check(error, sizeof(error))) << error;
}

struct Block {
   void* data;
   U32 size;
   U32 state;
};

// The blocks of the most recent heap chunk, in address order.
std::vector<Block> newestChunk(EngineHeap& heap)
{
   std::vector<Block> out;
   struct Ctx {
      std::vector<Block>* out;
      // U32_MAX means that no block has been seen yet. The first block reported then fixes the
      // chunk, which relies on the walk starting with the newest one.
      U32 chunk;
   } ctx = { &out, U32_MAX };
   heap.forEachBlock(
      [](const EngineHeap::BlockInfo& info, void* p) {
         Ctx& c = *static_cast<Ctx*>(p);
         if (c.chunk == U32_MAX)
            c.chunk = info.chunk;
         if (info.chunk == c.chunk)
            c.out->push_back({ info.data, info.size, info.state });
      },
      &ctx);
   return out;
}

// Returns null when no block starts at that address, for example after it was merged into its
// neighbour. The result points into the vector, so the vector must outlive it.
const Block* findBlock(const std::vector<Block>& blocks, const void* data)
{
   for (const Block& b : blocks)
      if (b.data == data)
         return &b;
   return nullptr;
}

U8* at(void* p, U32 offset)
{
   return static_cast<U8*>(p) + offset;
}

// A named scenario that is given a new heap, so it can rely on its first blocks lying one after
// another from the start of a chunk.
struct HeapCase {
   const char* name;
   void (*run)(EngineHeap& heap);
};

const HeapCase kHeapCases[] = {
   { "sizes round up to 16 and data is 16-byte aligned",
     [](EngineHeap& heap) {
        // Sizes are rounded up to a multiple of 16 with 16 as the least, so 17 becomes 32 and 100
        // becomes 112.
        const struct { dsize_t request; U32 size; } sizes[] = { { 1, 16 }, { 16, 16 }, { 17, 32 }, { 100, 112 } };
        for (auto s : sizes)
        {
           void* p = heap.alloc(s.request);
           ASSERT_NE(p, nullptr);
           EXPECT_EQ(EngineHeap::blockSize(p), s.size) << "request " << s.request;
           EXPECT_EQ(reinterpret_cast<uintptr_t>(p) & 15, 0u);
           EXPECT_EQ(EngineHeap::blockState(p), U32(EngineHeap::StateInUse));
        }
        void* array = heap.alloc(8, true);
        EXPECT_EQ(EngineHeap::blockState(array), U32(EngineHeap::StateInUseArray));
        EXPECT_EQ(heap.alloc(0), nullptr);
     } },
   { "freeing first, third, second leaves one span with the headers",
     [](EngineHeap& heap) {
        void* a = heap.alloc(64);
        void* b = heap.alloc(64);
        void* c = heap.alloc(64);
        // Keeps the third block from merging with the free rest of the chunk, which would change
        // the expected size.
        void* guard = heap.alloc(16);
        // Neighbours lie 80 bytes apart: 64 of data plus a 16-byte header.
        ASSERT_EQ(at(a, 80), b);
        ASSERT_EQ(at(b, 80), c);
        heap.free(a);
        heap.free(c);
        // The middle block goes last, so one free has to merge in both directions. The two inner
        // headers become usable space: 3 * 64 + 2 * 16 = 224 bytes.
        heap.free(b);
        std::vector<Block> blocks = newestChunk(heap);
        ASSERT_EQ(blocks[0].data, a);
        EXPECT_EQ(blocks[0].size, 3 * 64 + 2 * 16u);
        EXPECT_EQ(blocks[0].state, U32(EngineHeap::StateFree));
        EXPECT_EQ(blocks[1].data, guard);
     } },
   { "growing into a free neighbour keeps the address",
     [](EngineHeap& heap) {
        void* a = heap.alloc(64);
        void* b = heap.alloc(256);
        // Separates the 256-byte block from the rest of the chunk, so that only its own space is
        // there to grow into.
        heap.alloc(16);
        std::memset(a, 0x5A, 64);
        heap.free(b);
        EXPECT_EQ(heap.realloc(200, a), a);
        EXPECT_EQ(EngineHeap::blockSize(a), 208u);
        for (U32 i = 0; i < 64; i++)
           ASSERT_EQ(*at(a, i), 0x5A);
        // 64 + 16 + 256 = 336 bytes held 208: the rest (112) is a free block again.
        std::vector<Block> blocks = newestChunk(heap);
        // The leftover's data starts past the 208 bytes now held and one 16-byte header.
        const Block* rest = findBlock(blocks, at(a, 208 + 16));
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ(rest->size, 112u);
        EXPECT_EQ(rest->state, U32(EngineHeap::StateFree));
     } },
   { "shrinking splits only with 32 bytes to spare",
     [](EngineHeap& heap) {
        void* a = heap.alloc(64);
        heap.alloc(16);
        void* b = heap.alloc(128);
        heap.alloc(16);
        // 40 rounds to 48, leaving 16 bytes. A split needs 32, for a header and the smallest
        // block, so the size stays 64.
        EXPECT_EQ(heap.realloc(40, a), a);
        EXPECT_EQ(EngineHeap::blockSize(a), 64u);
        // Cutting 128 to 16 frees 112 bytes, of which 16 become a header and 96 a free block.
        EXPECT_EQ(heap.realloc(16, b), b);
        EXPECT_EQ(EngineHeap::blockSize(b), 16u);
        std::vector<Block> blocks = newestChunk(heap);
        const Block* rest = findBlock(blocks, at(b, 32));
        ASSERT_NE(rest, nullptr);
        EXPECT_EQ(rest->size, 96u);
        EXPECT_EQ(rest->state, U32(EngineHeap::StateFree));
     } },
   { "a request above 8 MiB takes a chunk of exactly that size",
     [](EngineHeap& heap) {
        // Opens the ordinary first chunk, so that the differences measured below belong to the big
        // request alone.
        heap.alloc(16);
        U64 used = heap.getArenaUsed();
        U32 chunks = heap.getChunkCount();
        // Already a multiple of 16, so no rounding enters the arena sum.
        const U32 big = (9u << 20) + 48;
        void* p = heap.alloc(big);
        EXPECT_EQ(heap.getChunkCount(), chunks + 1);
        EXPECT_EQ(heap.getArenaUsed() - used, U64(big) + EngineHeap::ChunkHeaderSize + EngineHeap::HeaderSize);
        std::vector<Block> blocks = newestChunk(heap);
        ASSERT_EQ(blocks.size(), 1u);
        EXPECT_EQ(blocks[0].data, p);
        EXPECT_EQ(blocks[0].size, big);
        // Freed, it is the only block of its chunk and serves the next fit.
        heap.free(p);
        EXPECT_EQ(heap.alloc(big), p);
     } },
   { "best fit: exact size first, then the smallest larger; equal sizes in freeing order",
     [](EngineHeap& heap) {
        void* b48 = heap.alloc(48);
        // The small blocks between keep the freed ones from merging, so each stays a separate
        // candidate.
        heap.alloc(16);
        void* b32a = heap.alloc(32);
        heap.alloc(16);
        void* b32b = heap.alloc(32);
        heap.alloc(16);
        heap.free(b48);
        heap.free(b32a);
        heap.free(b32b);
        // 40 rounds to 48 and 20 rounds to 32, so both find an exact fit. Of the two 32-byte
        // blocks, the one freed first is handed out first.
        EXPECT_EQ(heap.alloc(40), b48);
        EXPECT_EQ(heap.alloc(20), b32a);
        EXPECT_EQ(heap.alloc(32), b32b);
     } },
   { "realloc: null allocates, size 0 frees, same size keeps block and lock",
     [](EngineHeap& heap) {
        void* p = heap.realloc(24, nullptr);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(EngineHeap::blockSize(p), 32u);
        // 30 rounds to the 32 bytes already held, so the call has nothing to change.
        EXPECT_EQ(heap.realloc(30, p), p);
        bool free = false;
        // Asked from another thread, which would find the lock still taken if that early return
        // had failed to release it.
        std::thread([&] { free = heap.lockIsFree(); }).join();
        EXPECT_TRUE(free);
        EXPECT_EQ(heap.realloc(0, p), nullptr);
        // The header can still be read after the free because the heap keeps the chunk, and this
        // block stays at the front of the merged span.
        EXPECT_EQ(EngineHeap::blockState(p), U32(EngineHeap::StateFree));
     } },
   { "realloc moves when the neighbour is in use, keeping the contents",
     [](EngineHeap& heap) {
        void* a = heap.alloc(32);
        // Blocks growth in place, which forces a new block, a copy and a free of the old one.
        heap.alloc(16);
        std::memset(a, 0x33, 32);
        void* b = heap.realloc(100, a);
        ASSERT_NE(b, a);
        EXPECT_EQ(EngineHeap::blockSize(b), 112u);
        for (U32 i = 0; i < 32; i++)
           ASSERT_EQ(*at(b, i), 0x33);
        EXPECT_EQ(EngineHeap::blockState(a), U32(EngineHeap::StateFree));
     } },
};

TEST(EngineHeap, SizesSplitsMergesAndChunks)
{
   for (const HeapCase& c : kHeapCases)
   {
      SCOPED_TRACE(c.name);
      EngineHeap heap(kTestArena);
      c.run(heap);
      // Runs even if the case stopped early, as a fatal assertion only leaves the function it is
      // in.
      expectValid(heap);
   }
}

// Fills every live block with a byte of its own and checks it before each change, so an
// overlap or a bad copy shows as a wrong byte.
struct Live {
   U8* data;
   U32 size;
   U8 fill;
};

bool intact(const Live& l)
{
   // Both ends and one byte per page: overlaps and short copies show there.
   auto same = [&](U32 i) { return l.data[i] == l.fill; };
   // Checks up to 64 bytes from each end, where a neighbour's write or a short copy is likeliest
   // to show.
   for (U32 i = 0; i < l.size && i < 64; i++)
      if (!same(i) || !same(l.size - 1 - i))
         return false;
   for (U32 i = 64; i < l.size; i += 4096)
      if (!same(i))
         return false;
   return true;
}

// Runs a random mix of about 40% allocations, 30% frees and 30% reallocations against a list of
// live blocks, then frees them all. Threads may share the heap, since the list and the generator
// are local.
void randomCycles(EngineHeap& heap, U32 seed, U32 steps, bool checkOften)
{
   std::mt19937 rng(seed);
   std::vector<Live> live;
   // Mostly small sizes: 60% up to 64 bytes, 35% up to 4 KiB, 4% up to 1 MiB, and 1% from 8 MiB to
   // just under 9 MiB, which brings in chunks of their own.
   auto randomSize = [&]() -> U32 {
      U32 r = rng() % 100;
      if (r < 60)
         return 1 + rng() % 64;
      if (r < 95)
         return 1 + rng() % 4096;
      if (r < 99)
         return 1 + rng() % (1u << 20);
      return (8u << 20) + rng() % (1u << 20);
   };
   for (U32 step = 0; step < steps; step++)
   {
      U32 op = rng() % 10;
      // An empty list forces an allocation, since the other branches take a remainder by its size
      // and would divide by zero.
      if (live.empty() || op < 4)
      {
         Live l;
         l.size = randomSize();
         l.fill = U8(rng());
         l.data = static_cast<U8*>(heap.alloc(l.size, op == 0));
         ASSERT_NE(l.data, nullptr);
         ASSERT_EQ(reinterpret_cast<uintptr_t>(l.data) & 15, 0u);
         std::memset(l.data, l.fill, l.size);
         live.push_back(l);
      }
      else if (op < 7)
      {
         U32 i = rng() % live.size();
         ASSERT_TRUE(intact(live[i])) << "step " << step;
         heap.free(live[i].data);
         // Fills the gap with the last entry; order does not matter in this list.
         live[i] = live.back();
         live.pop_back();
      }
      else
      {
         U32 i = rng() % live.size();
         Live& l = live[i];
         ASSERT_TRUE(intact(l)) << "step " << step;
         U32 size = randomSize();
         l.data = static_cast<U8*>(heap.realloc(size, l.data));
         ASSERT_NE(l.data, nullptr);
         // Realloc keeps only the smaller of the old and new sizes, so the check is limited to
         // that part before the whole block is filled again.
         l.size = std::min(l.size, size);
         ASSERT_TRUE(intact(l)) << "realloc lost contents at step " << step;
         std::memset(l.data, l.fill, size);
         l.size = size;
      }
      if (checkOften && step % 97 == 0)
      {
         char error[256];
         ASSERT_TRUE(heap.check(error, sizeof(error))) << "step " << step << ": " << error;
      }
   }
   for (const Live& l : live)
   {
      ASSERT_TRUE(intact(l));
      heap.free(l.data);
   }
}

TEST(EngineHeap, RandomCyclesKeepInvariants)
{
   EngineHeap heap(U64(1) << 30);
   randomCycles(heap, 20240601, 20000, true);
   expectValid(heap);
   // With everything freed each heap chunk is one free block again.
   heap.forEachBlock(
      [](const EngineHeap::BlockInfo& info, void*) { EXPECT_EQ(info.state, U32(EngineHeap::StateFree)); },
      nullptr);
   EngineHeap::FreeStats stats = heap.collectFreeStats();
   U32 heapChunks = 0;
   // Counts the blocks in the walk. All of them are free by now, so the statistics must find the
   // same number; a lower one would mean a free block missing from the search structure.
   heap.forEachBlock([](const EngineHeap::BlockInfo&, void* n) { ++*static_cast<U32*>(n); }, &heapChunks);
   EXPECT_EQ(stats.totalCount, heapChunks);
}

TEST(EngineHeap, ThreadsShareOneHeap)
{
   EngineHeap heap(U64(1) << 30);
   std::vector<std::thread> threads;
   // Each thread has its own seed and live list, so a block handed to two threads shows as a wrong
   // fill byte. The index is captured by value because the loop goes on changing it.
   for (U32 t = 0; t < 4; t++)
      threads.emplace_back([&heap, t] { randomCycles(heap, 1000 + t, 5000, false); });
   for (std::thread& t : threads)
      t.join();
   expectValid(heap);
}

// Holds the heap lock (the handler runs under it) until a second thread has asked
// for a block, so that thread has to wait for the lock and be woken.
std::atomic<bool> gHolderHasLock{false};
std::atomic<bool> gWaiterStarted{false};
std::atomic<bool> gWaiterDone{false};
bool gWaiterDoneWhileHeld = false;
// Called by the main thread's failing request. It waits until the waiter is about to allocate,
// then gives it up to 20 sleeps of 1 ms to finish, which it can only do if the lock is not really
// held.
void holdLockWhileWaiterStarts(dsize_t)
{
   gHolderHasLock = true;
   while (!gWaiterStarted.load())
      std::this_thread::yield();
   for (U32 i = 0; i < 20 && !gWaiterDone.load(); i++)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
   gWaiterDoneWhileHeld = gWaiterDone.load();
}

TEST(EngineHeap, AThreadWaitingForTheLockIsWokenWhenItIsLeft)
{
   gHolderHasLock = false;
   gWaiterStarted = false;
   gWaiterDone = false;
   gWaiterDoneWhileHeld = false;
   EngineHeap heap(kTestArena, holdLockWhileWaiterStarts);
   heap.alloc(16);
   void* waiterBlock = nullptr;
   std::thread waiter([&] {
      while (!gHolderHasLock.load())
         std::this_thread::yield();
      // Has to be set before the request, because the request blocks until the handler returns,
      // and the handler is waiting for this flag.
      gWaiterStarted = true;
      waiterBlock = heap.alloc(48);
      gWaiterDone = true;
   });
   // The handler runs with the lock held; the waiter's request completes after it.
   EXPECT_EQ(heap.alloc(dsize_t(EngineHeap::MaxRequest) + 1), nullptr);
   // The join must come before the block pointer is read, as it is a plain variable written by the
   // other thread.
   waiter.join();
   EXPECT_FALSE(gWaiterDoneWhileHeld);
   EXPECT_TRUE(gWaiterDone.load());
   ASSERT_NE(waiterBlock, nullptr);
   EXPECT_EQ(EngineHeap::blockSize(waiterBlock), 48u);
   bool free = false;
   std::thread([&] { free = heap.lockIsFree(); }).join();
   EXPECT_TRUE(free);
   expectValid(heap);
}

// ---- Free statistics ----------------------------------------------------------------

TEST(EngineHeap, FreeStatisticsByBinAndDepth)
{
   EngineHeap heap(kTestArena);
   // Free blocks of 32, 64, 128 and 32 between guards, beside the chunk's remainder R.
   // The tree becomes 64 (black) with left 32 and right R, R's left child 128; the walk
   // puts right children at their parent's depth, left subtrees one deeper.
   void* blocks[4];
   const U32 sizes[4] = { 32, 64, 128, 32 };
   for (U32 i = 0; i < 4; i++)
   {
      blocks[i] = heap.alloc(sizes[i]);
      // A block in use after each one stops the freed blocks from merging with each other or with
      // the remainder.
      heap.alloc(16);
   }
   for (void* b : blocks)
      heap.free(b);
   expectValid(heap);

   std::string text;
   EngineHeap::writeFreeStats(heap.collectFreeStats(),
                              [](const char* line, void* ctx) { *static_cast<std::string*>(ctx) += std::string(line) + "\n"; },
                              &text);
   // The five depths are 1 and 1 for the 32s, 0 for 64, 1 for 128 and 0 for the remainder, so the
   // average is 3 / 5 = 0.6. Blocks of equal size share a depth and each count.
   EXPECT_EQ(text,
             "Size: 32 - Free blocks: 2  Max Depth: 1  Min Depth: 1  Average Depth: 1\n"
             "Size: 64 - Free blocks: 1  Max Depth: 0  Min Depth: 0  Average Depth: 0\n"
             "Size: 128 - Free blocks: 1  Max Depth: 1  Min Depth: 1  Average Depth: 1\n"
             "Size: 8388608 - Free blocks: 1  Max Depth: 0  Min Depth: 0  Average Depth: 0\n"
             "Total free blocks: 5  Max Depth: 1  Min Depth: 0  Average Depth: 0.6\n");
}

TEST(EngineHeap, FreeStatisticsOfAnEmptyHeap)
{
   // A heap has no chunk before its first request, so there is nothing to count and the average
   // has to come out as 0 without a division by zero.
   EngineHeap heap(kTestArena);
   std::string text;
   EngineHeap::writeFreeStats(heap.collectFreeStats(),
                              [](const char* line, void* ctx) { *static_cast<std::string*>(ctx) += line; }, &text);
   EXPECT_EQ(text, "Total free blocks: 0  Max Depth: 0  Min Depth: 0  Average Depth: 0");
}

// ---- Out of memory ------------------------------------------------------------------

dsize_t gFailedRequest = 0;
U32 gFailures = 0;
// Unlike the default handler this one returns, which lets the failed call go on and give null.
void recordFailure(dsize_t request)
{
   gFailedRequest = request;
   gFailures++;
}

TEST(EngineHeap, RequestsThatCannotBeMetReachTheHandler)
{
   // Sizes near and above 4 GiB must never wrap to a small block; a request larger than
   // the arena fails like a refused chunk. Blocks already held stay intact.
   const dsize_t requests[] = { dsize_t(EngineHeap::MaxRequest) + 1, 0xFFFFFFF0u, 0xFFFFFFFFu,
                                dsize_t(1) << 32, ~dsize_t(0), ~dsize_t(0) - 15, dsize_t(40) << 20 };
   // The arena is 32 MiB, so the 40 MiB request is refused for lack of room and not for its size
   // as such.
   EngineHeap heap(U64(32) << 20, recordFailure);
   void* held = heap.alloc(1000);
   std::memset(held, 0x77, 1000);
   for (dsize_t request : requests)
   {
      SCOPED_TRACE(request);
      gFailures = 0;
      EXPECT_EQ(heap.alloc(request), nullptr);
      EXPECT_EQ(heap.realloc(request, held), nullptr);
      // One failure comes from alloc and one from realloc. The handler must get the request in
      // full width, not cut to 32 bits.
      EXPECT_EQ(gFailures, 2u);
      EXPECT_EQ(gFailedRequest, request);
      expectValid(heap);
   }
   EXPECT_EQ(EngineHeap::blockSize(held), 1008u);
   for (U32 i = 0; i < 1000; i++)
      ASSERT_EQ(static_cast<U8*>(held)[i], 0x77);
   // The largest request still gets a block, grown or fresh, when the arena has room
   // (the second reuses the first's space once it is freed).
   EngineHeap roomy(U64(8) << 30, recordFailure);
   gFailures = 0;
   void* grown = roomy.realloc(EngineHeap::MaxRequest, roomy.alloc(16));
   ASSERT_NE(grown, nullptr);
   // The largest request is one below a multiple of 16, so rounding adds a single byte and still
   // fits the size field.
   EXPECT_EQ(EngineHeap::blockSize(grown), EngineHeap::MaxRequest + 1);
   roomy.free(grown);
   EXPECT_EQ(roomy.alloc(EngineHeap::MaxRequest), grown);
   EXPECT_EQ(gFailures, 0u);
   expectValid(roomy);
}

TEST(EngineHeapDeathTest, OutOfMemoryShowsTheBoxAndExits)
{
   // Runs each death test in a newly started process, which is the dependable style once other
   // tests have used threads.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(memoryAlloc(dsize_t(EngineHeap::MaxRequest) + 1), testing::ExitedWithCode(255),
               "Quoril Memory Error: Error allocating memory. Shutting down.");
   // Same ending for a private heap without a handler: 20 MiB cannot come from a 16 MiB arena.
   EXPECT_EXIT(
      {
         EngineHeap heap(U64(16) << 20);
         heap.alloc(U64(20) << 20);
      },
      testing::ExitedWithCode(255), "Quoril Memory Error");
}

// ---- The process heap ---------------------------------------------------------------

TEST(ProcessHeap, AllocFreeRealloc)
{
   EXPECT_EQ(memoryAlloc(0), nullptr);
   memoryFree(nullptr);
   U8* p = static_cast<U8*>(memoryAlloc(17));
   ASSERT_NE(p, nullptr);
   EXPECT_EQ(reinterpret_cast<uintptr_t>(p) & 15, 0u);
   std::memset(p, 0x42, 17);
   // Growing from 17 to 5000 bytes may move the block, so the pointer is replaced and the first 17
   // bytes are checked again.
   p = static_cast<U8*>(memoryRealloc(5000, p));
   ASSERT_NE(p, nullptr);
   EXPECT_EQ(reinterpret_cast<uintptr_t>(p) & 15, 0u);
   for (U32 i = 0; i < 17; i++)
      ASSERT_EQ(p[i], 0x42);
   EXPECT_EQ(memoryRealloc(0, p), nullptr);

   // Counts live objects through a reference, which shows that engineNew runs the constructor and
   // engineDelete the destructor, beyond handling the memory.
   struct Counted {
      explicit Counted(int& c) : count(c) { ++count; }
      ~Counted() { --count; }
      int& count;
   };
   int count = 0;
   Counted* c = engineNew<Counted>(count);
   EXPECT_EQ(count, 1);
   engineDelete(c);
   EXPECT_EQ(count, 0);
}

TEST(ProcessHeap, FreeMemoryDumpIsAScriptFunction)
{
   const ConsoleCommandRecord* record = ConsoleCommandRecord::smFirst;
   // Skips class methods and records without a name. The null check has to come before strcmp.
   while (record && (record->mClassName || !record->mName || std::strcmp(record->mName, "FreeMemoryDump") != 0))
      record = record->mNext;
   ASSERT_NE(record, nullptr);
   // Both limits are 1 although the usage shows no arguments, because the function's own name is
   // counted.
   EXPECT_EQ(record->mMinArgs, 1);
   EXPECT_EQ(record->mMaxArgs, 1);
   EXPECT_STREQ(record->mUsage, "FreeMemoryDump();");
   ASSERT_NE(record->mVoidCallback, nullptr);
}

}  // namespace
