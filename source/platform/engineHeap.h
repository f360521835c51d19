#pragma once
// The engine heap: best-fit blocks with 16-byte headers inside large chunks.
//
// Every block lives in one reserved address range (the arena) and is addressed by a
// 32-bit offset counted in 16-byte units from the arena base, so a block header holds
// two block links, the data size and the state in exactly 16 bytes, and a free block
// keeps its free-list links and size node in the first 12 bytes of its data area.
// Free blocks of one size share a node of a red-black tree keyed by size.
#include "platform/types.h"
#include <atomic>
#include <mutex>

class EngineHeap {
public:
   enum : U32 {
      HeaderSize = 16,                      ///< block header in front of every data area
      ChunkHeaderSize = 32,                 ///< chunk header in front of a chunk's first block
      MinChunkSize = 8u << 20,              ///< a chunk's data area is at least this less 16 bytes
      SplitMinimum = 32,                    ///< a block splits when this much remains beyond the request
      NodesPerPoolChunk = 2048,
      BinCount = 20,                        ///< free statistics: bins of 16 x 2^i bytes
      MaxRequest = 0xFFFFFFFFu - 32,        ///< largest request; anything above fails
   };
   /// Default arena: 2^32 units of 16 bytes, the most a 32-bit offset reaches.
   static constexpr U64 DefaultArenaBytes = U64(1) << 36;

   enum BlockState : U32 { StateFree = 0, StateInUse = 1, StateInUseArray = 3 };

   /// Called when the arena cannot supply a chunk or a request is too large. The
   /// engine's handler ends the process; when a handler returns the call gives null.
   typedef void (*OutOfMemoryHandler)(dsize_t requestSize);

   constexpr explicit EngineHeap(U64 arenaBytes = DefaultArenaBytes, OutOfMemoryHandler handler = nullptr)
      : mArenaLimit(arenaBytes), mOutOfMemory(handler)
   {
   }
   ~EngineHeap();
   EngineHeap(const EngineHeap&) = delete;
   EngineHeap& operator=(const EngineHeap&) = delete;

   /// 16-byte aligned data area of at least size bytes; null for size 0.
   void* alloc(dsize_t size, bool isArray = false);
   /// Null does nothing.
   void free(void* ptr);
   /// Null allocates; size 0 frees and gives null; else the resized block, maybe moved.
   void* realloc(dsize_t size, void* ptr);

   void setOutOfMemoryHandler(OutOfMemoryHandler handler) { mOutOfMemory = handler; }
   /// The handler used when none is set: the memory error box, then exit code -1.
   [[noreturn]] static void defaultOutOfMemory(dsize_t requestSize);

   // ---- Inspection -------------------------------------------------------------
   struct BlockInfo {
      void* data;
      U32 size;
      U32 state;
      U32 chunk;   ///< position of the chunk in the chunk list (0 = most recent)
   };
   typedef void (*BlockVisitor)(const BlockInfo& info, void* context);
   /// Visits every block of every heap chunk in address order.
   void forEachBlock(BlockVisitor visitor, void* context);

   struct FreeBin {
      U32 size;        ///< upper size of the bin
      U32 count;       ///< free blocks in the bin
      U64 depthSum;
      U32 maxDepth;
      U32 minDepth;
   };
   struct FreeStats {
      FreeBin bins[BinCount];
      U32 totalCount;
      U64 totalDepthSum;
      U32 maxDepth;
      U32 minDepth;
   };
   /// Free-block statistics by size bin and depth in the size tree.
   FreeStats collectFreeStats();
   typedef void (*LineWriter)(const char* line, void* context);
   /// Formats the statistics, one line per non-empty bin and a closing total line.
   static void writeFreeStats(const FreeStats& stats, LineWriter writer, void* context);
   /// Prints collectFreeStats() through the console.
   void dumpFreeStats();

   /// Verifies every structure: address-order links and sizes of each chunk, no two
   /// adjacent free blocks, the red-black size tree, its block lists and the node pool.
   /// On failure writes a description into error (when given) and returns false.
   bool check(char* error = nullptr, U32 errorSize = 0);

   /// Size and state of the block behind a pointer from this heap.
   static U32 blockSize(const void* ptr);
   static U32 blockState(const void* ptr);

   /// True when no thread holds the heap lock (ask from a thread that does not hold it).
   bool lockIsFree();

   U32 getAllocationCount() const { return mAllocCount; }
   U32 getChunkCount() const { return mChunkCount; }
   U64 getArenaBytes() const { return mArenaBytes; }
   U64 getArenaUsed() const { return mTop; }
   bool owns(const void* ptr) const;

private:
   struct BlockHeader;
   struct FreeLinks;
   struct SizeNode;
   struct ChunkHeader;
   class Guard;

   // References are offsets from the arena base in 16-byte units; 0 is the sentinel
   // node (and stands for "no block", since no block header sits at offset 0).
   typedef U32 Ref;

   BlockHeader* block(Ref ref) const;
   FreeLinks* links(Ref ref) const;
   SizeNode* node(Ref ref) const;
   ChunkHeader* chunk(Ref ref) const;
   Ref refOfData(const void* ptr) const;
   void* dataOf(Ref ref) const;

   void lockHeap();
   void unlockHeap();
   void lockContended();
   bool ensureArena();
   bool takeArena(U64 bytes, Ref& out);
   void outOfMemory(dsize_t request);

   Ref newHeapChunk(U32 n);
   bool reserveNodes();
   Ref takeNode();
   void releaseNode(Ref n);

   void insertFree(Ref b);
   void removeFree(Ref b);
   void splitBlock(Ref b, U32 n);
   void* allocLocked(dsize_t size, bool isArray);
   void freeLocked(Ref b);
   bool validInUse(const void* ptr);

   Ref findSize(U32 size) const;
   void rotateLeft(Ref x);
   void rotateRight(Ref x);
   void rbInsert(Ref z);
   void rbInsertFixup(Ref z);
   void rbTransplant(Ref u, Ref v);
   void rbDelete(Ref z);
   void rbDeleteFixup(Ref x);

   void collectDepths(Ref n, U32 depth, FreeStats& stats);
   S32 checkTree(Ref n, Ref parent, U64 lo, U64 hi, U32& nodes, U32& blocks, char* error, U32 errorSize);

   U8* mBase = nullptr;            ///< arena base (reserved on first use)
   U64 mArenaLimit = 0;            ///< requested arena size
   U64 mArenaBytes = 0;            ///< reserved arena size
   U64 mTop = 0;                   ///< bytes of the arena handed to chunks
   U64 mCommitted = 0;             ///< bytes of the arena made accessible
   Ref mChunks = 0;                ///< most recent chunk (heap and pool chunks in one list)
   Ref mFreeNodes = 0;             ///< pool nodes not in the tree, linked through parent
   Ref mRoot = 0;
   U32 mAllocCount = 0;
   U32 mChunkCount = 0;
   U32 mPoolNodes = 0;             ///< nodes made by all pool chunks
   U32 mFreeNodeCount = 0;         ///< nodes on the pool list
   bool mInOutOfMemory = false;
   OutOfMemoryHandler mOutOfMemory = nullptr;
   // A recursive lock (an out-of-memory handler may allocate) built on a lock
   // word (0 free, 1 held, 2 held with waiters) that waiters sleep on: taking
   // and leaving it uncontended is one atomic operation each, and the owner's
   // nested holds only count.
   std::atomic<U32> mLockWord{0};
   std::atomic<const void*> mLockOwner{nullptr};   ///< tag of the thread holding mMutex
   U32 mLockDepth = 0;                             ///< nested holds of the owner
};
