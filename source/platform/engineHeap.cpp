// The engine heap: best fit over a red-black tree of free sizes, blocks merged on free.
#include "platform/engineHeap.h"
#include "platform/profiler.h"
#include "platform/platformAssert.h"
#include "host/hostLog.h"
#include "host/hostMessageBox.h"
#include "host/hostProcess.h"
#include "host/hostVirtualMemory.h"
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

// Headers, free links and nodes are views of arena memory that changes role as blocks
// split and merge, so they may alias anything.
struct __attribute__((may_alias)) EngineHeap::BlockHeader {
   // Reference 0 is the sentinel's place at the arena base, so no block can have it and 0 can
   // stand for none.
   U32 next;    // next block in address order within the chunk (0: last)
   U32 prev;    // previous block in address order (0: first)
   U32 size;    // data area in bytes, a multiple of 16
   U32 state;   // BlockState
};

// Kept in the first 12 bytes of a free block's data area.
struct __attribute__((may_alias)) EngineHeap::FreeLinks {
   // Free blocks of equal size form a doubly linked list through these fields, and node names the
   // size node heading it. They lie where the caller's data was, so freeing a block can overwrite
   // the start of its contents.
   U32 nextFree;
   U32 prevFree;
   U32 node;
};

// One node stands for each distinct free size. While a node is unused, parent links it into the
// pool list instead of the tree.
struct __attribute__((may_alias)) EngineHeap::SizeNode {
   U32 size;
   U32 parent;
   U32 left;
   U32 right;
   U32 colour;   // 1 black, 0 red
   U32 first;    // first free block of this size
   U32 last;     // last free block of this size
   U32 unused;
};

struct __attribute__((may_alias)) EngineHeap::ChunkHeader {
   U64 totalSize;   // bytes of the chunk, header included
   U32 next;        // next chunk in the list (0: none)
   U32 kind;        // ChunkHeap or ChunkPool
   U8 unused[16];
};

namespace {
enum : U32 { Red = 0, Black = 1 };
enum : U32 { ChunkHeap = 0, ChunkPool = 1 };
const U32 kSentinelBytes = 32;   // the sentinel node sits at the arena base
const U32 kPoolChunkBytes = EngineHeap::ChunkHeaderSize + EngineHeap::NodesPerPoolChunk * 32;
const U64 kMinimumArena = U64(16) << 20;

// Rounds up to a multiple of 16: 1 gives 16, 16 stays 16 and 17 gives 32. The result is cut to 32
// bits, so callers compare size with MaxRequest first.
inline U32 roundUp16(dsize_t size)
{
   return U32((size + 15) & ~dsize_t(15));
}

void formatError(char* error, U32 errorSize, const char* fmt, ...) ENGINE_PRINTF(3, 4);
void formatError(char* error, U32 errorSize, const char* fmt, ...)
{
   if (!error || !errorSize)
      return;
   va_list args;
   va_start(args, fmt);
   std::vsnprintf(error, errorSize, fmt, args);
   va_end(args);
}
}  // namespace

// Holds the heap lock for a scope, so early returns release it too. The lock counts its owner's
// entries, which lets guards nest within one thread.
class EngineHeap::Guard {
public:
   explicit Guard(EngineHeap& heap) : mHeap(heap) { mHeap.lockHeap(); }
   ~Guard() { mHeap.unlockHeap(); }
   Guard(const Guard&) = delete;
   Guard& operator=(const Guard&) = delete;
private:
   EngineHeap& mHeap;
};

namespace {
// Its address tells the threads apart.
thread_local char tThreadTag;

// Opens a profiler zone only while profiling is on, so the heap's calls cost
// nothing extra otherwise.
class HeapZone {
public:
   // The state is remembered in mOpen so that starts and ends stay paired even if profiling is
   // switched on or off in between.
   explicit HeapZone(ProfilerZone* zone) : mOpen(gProfiler->isEnabled())
   {
      if (mOpen)
         gProfiler->startZone(zone);
   }
   ~HeapZone()
   {
      if (mOpen)
         gProfiler->endZone();
   }
   HeapZone(const HeapZone&) = delete;
   HeapZone& operator=(const HeapZone&) = delete;
private:
   bool mOpen;
};

#define HEAP_ZONE(name) \
   static ProfilerZone heapZone_##name(#name); \
   HeapZone heapZoneScope_##name(&heapZone_##name)
}  // namespace

// ---- Addressing -------------------------------------------------------------------

inline EngineHeap::BlockHeader* EngineHeap::block(Ref ref) const
{
   // A reference counts 16-byte units from the arena base, so 32 bits reach 64 GiB; reference 4 is
   // base + 64.
   return reinterpret_cast<BlockHeader*>(mBase + (U64(ref) << 4));
}

inline EngineHeap::FreeLinks* EngineHeap::links(Ref ref) const
{
   return reinterpret_cast<FreeLinks*>(mBase + (U64(ref) << 4) + HeaderSize);
}

inline EngineHeap::SizeNode* EngineHeap::node(Ref ref) const
{
   return reinterpret_cast<SizeNode*>(mBase + (U64(ref) << 4));
}

inline EngineHeap::ChunkHeader* EngineHeap::chunk(Ref ref) const
{
   return reinterpret_cast<ChunkHeader*>(mBase + (U64(ref) << 4));
}

inline EngineHeap::Ref EngineHeap::refOfData(const void* ptr) const
{
   // Undoes dataOf: data at base + 80 is unit 5, and its header lies one unit earlier, at
   // reference 4.
   return Ref(((reinterpret_cast<uintptr_t>(ptr) - reinterpret_cast<uintptr_t>(mBase)) >> 4) - 1);
}

inline void* EngineHeap::dataOf(Ref ref) const
{
   return mBase + (U64(ref) << 4) + HeaderSize;
}

// Reads the header directly before ptr without a check, so ptr must be the data address of a
// block. The result is the rounded data area, which can be larger than the request.
U32 EngineHeap::blockSize(const void* ptr)
{
   return (static_cast<const BlockHeader*>(ptr) - 1)->size;
}

U32 EngineHeap::blockState(const void* ptr)
{
   return (static_cast<const BlockHeader*>(ptr) - 1)->state;
}

// Tests only the address range in use so far. Headers, size nodes and free blocks count as owned
// too, so true does not mean that ptr may be freed.
bool EngineHeap::owns(const void* ptr) const
{
   uintptr_t p = reinterpret_cast<uintptr_t>(ptr);
   uintptr_t base = reinterpret_cast<uintptr_t>(mBase);
   return mBase && p >= base && p < base + mTop;
}

// ---- Lock, arena and chunks ------------------------------------------------------------

inline void EngineHeap::lockHeap()
{
   // Only the owner can find its own tag here: others see null or another tag.
   const void* self = &tThreadTag;
   // A further entry by the same thread only counts up, as waiting here would be waiting for
   // itself. An out-of-memory handler runs with the lock held and depends on this if it uses the
   // heap.
   if (mLockOwner.load(std::memory_order_relaxed) == self)
   {
      mLockDepth++;
      return;
   }
   // The lock word is 0 when free, 1 when held and 2 when held with possible waiters. Without
   // contention, entering takes one exchange from 0 to 1.
   U32 expected = 0;
   if (!mLockWord.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed))
      lockContended();
   mLockOwner.store(self, std::memory_order_relaxed);
   mLockDepth = 1;
}

// A thread that gets the lock here leaves the word at 2 even if nobody else waits, because it
// cannot know; the price is at most a needless wake-up on leaving.
void EngineHeap::lockContended()
{
   // Marks the word as having waiters, so the holder wakes one on leaving.
   while (mLockWord.exchange(2, std::memory_order_acquire) != 0)
      mLockWord.wait(2, std::memory_order_relaxed);
}

inline void EngineHeap::unlockHeap()
{
   if (--mLockDepth)
      return;
   // The owner is cleared before the word is released; afterwards the next holder may already have
   // stored its tag, which this would erase.
   mLockOwner.store(nullptr, std::memory_order_relaxed);
   if (mLockWord.exchange(0, std::memory_order_release) == 2)
      mLockWord.notify_one();
}

bool EngineHeap::lockIsFree()
{
   if (mLockOwner.load(std::memory_order_relaxed) == &tThreadTag)
      return false;
   return mLockWord.load(std::memory_order_acquire) == 0;
}

EngineHeap::~EngineHeap()
{
   if (mBase)
      Host::releaseAddressSpace(mBase, mArenaBytes);
}

bool EngineHeap::ensureArena()
{
   static_assert(sizeof(BlockHeader) == HeaderSize, "block header must be 16 bytes");
   static_assert(sizeof(SizeNode) == 32, "size nodes take two units");
   static_assert(sizeof(ChunkHeader) == ChunkHeaderSize, "chunk header must be 32 bytes");
   if (mBase)
      return true;
   U64 page = Host::pageSize();
   U64 bytes = (mArenaLimit < DefaultArenaBytes ? mArenaLimit : DefaultArenaBytes) & ~(page - 1);
   if (bytes < 2 * page)
      return false;
   // A smaller range is better than none when the address space is limited.
   void* base = Host::reserveAddressSpace(bytes);
   // Halves the range until a reservation succeeds: after 64 MiB come 32 and 16 MiB, and then it
   // gives up.
   while (!base && bytes / 2 >= kMinimumArena)
   {
      bytes = (bytes / 2) & ~(page - 1);
      base = Host::reserveAddressSpace(bytes);
   }
   if (!base)
      return false;
   // Only the first page is committed now, which is enough for the sentinel; takeArena commits
   // more as mTop grows.
   if (!Host::commitAddressSpace(base, page))
   {
      Host::releaseAddressSpace(base, bytes);
      return false;
   }
   mBase = static_cast<U8*>(base);
   mArenaBytes = bytes;
   mCommitted = page;
   mTop = kSentinelBytes;
   // The sentinel stands in for missing children and for the root's parent. It must be black,
   // since the tree code reads its colour without testing for reference 0.
   SizeNode* sentinel = node(0);
   std::memset(sentinel, 0, sizeof(SizeNode));
   sentinel->colour = Black;
   return true;
}

// Hands out the next bytes at mTop, which only moves forward, so chunks are never given back
// singly. Sizes must be multiples of 16, because out is mTop in units. On failure mTop and out
// stay unchanged.
bool EngineHeap::takeArena(U64 bytes, Ref& out)
{
   if (!ensureArena())
      return false;
   if (bytes > mArenaBytes - mTop)
      return false;
   U64 end = mTop + bytes;
   if (end > mCommitted)
   {
      U64 page = Host::pageSize();
      // With 4096-byte pages, an end of 7232 commits memory up to 8192.
      U64 commitEnd = (end + page - 1) & ~(page - 1);
      if (commitEnd > mArenaBytes)
         commitEnd = mArenaBytes;
      if (!Host::commitAddressSpace(mBase + mCommitted, commitEnd - mCommitted))
         return false;
      mCommitted = commitEnd;
   }
   out = Ref(mTop >> 4);
   mTop = end;
   return true;
}

void EngineHeap::defaultOutOfMemory(dsize_t)
{
   // Ending the process is the only way out; other threads may still be using their
   // blocks, so the chunks stay where they are until the process is gone.
   Host::showSystemCursor();
   Host::messageBox("Quoril Memory Error", "Error allocating memory. Shutting down.\n", Host::MBOk);
   Host::fatalExit(-1);
}

// Runs the installed handler, or the default one that ends the process. An installed handler may
// return, so callers must still deal with the failure after this call. The flag stops a handler
// whose own request fails from recursing without end.
void EngineHeap::outOfMemory(dsize_t request)
{
   if (mInOutOfMemory)
      std::_Exit(255);   // the handler itself ran out of memory
   mInOutOfMemory = true;
   (mOutOfMemory ? mOutOfMemory : defaultOutOfMemory)(request);
   mInOutOfMemory = false;
}

// Makes a chunk holding one block of at least n bytes, larger when MinChunkSize demands it. The
// block is marked free but not entered in the free structures: allocLocked takes it directly and
// splits off the rest.
EngineHeap::Ref EngineHeap::newHeapChunk(U32 n)
{
   U64 dataSize = U64(n) + HeaderSize;
   if (dataSize < MinChunkSize)
      dataSize = MinChunkSize;
   dataSize -= HeaderSize;
   Ref c;
   if (!takeArena(ChunkHeaderSize + HeaderSize + dataSize, c))
      return 0;
   ChunkHeader* ch = chunk(c);
   ch->totalSize = ChunkHeaderSize + HeaderSize + dataSize;
   ch->next = mChunks;
   ch->kind = ChunkHeap;
   mChunks = c;
   mChunkCount++;

   Ref b = c + ChunkHeaderSize / 16;
   BlockHeader* h = block(b);
   h->next = 0;
   h->prev = 0;
   h->size = U32(dataSize);
   h->state = StateFree;
   return b;
}

bool EngineHeap::reserveNodes()
{
   // One operation inserts at most two free blocks; having their nodes up front means
   // the free structures never fail half way through a change.
   if (mFreeNodeCount >= 2)
      return true;
   Ref c;
   if (!takeArena(kPoolChunkBytes, c))
      return false;
   ChunkHeader* ch = chunk(c);
   ch->totalSize = kPoolChunkBytes;
   ch->next = mChunks;
   ch->kind = ChunkPool;
   mChunks = c;
   mChunkCount++;
   Ref first = c + ChunkHeaderSize / 16;
   // Filling from the last node down leaves the first one at the head of the list, so nodes are
   // taken in rising address order.
   for (U32 i = NodesPerPoolChunk; i-- > 0;)
   {
      Ref r = first + i * 2;
      node(r)->parent = mFreeNodes;
      mFreeNodes = r;
   }
   mPoolNodes += NodesPerPoolChunk;
   mFreeNodeCount += NodesPerPoolChunk;
   return true;
}

// Does not test for an empty pool; an operation that may insert a free block has to call
// reserveNodes first.
inline EngineHeap::Ref EngineHeap::takeNode()
{
   Ref r = mFreeNodes;
   mFreeNodes = node(r)->parent;
   mFreeNodeCount--;
   return r;
}

inline void EngineHeap::releaseNode(Ref r)
{
   node(r)->parent = mFreeNodes;
   mFreeNodes = r;
   mFreeNodeCount++;
}

// ---- Free structures -----------------------------------------------------------------

inline EngineHeap::Ref EngineHeap::findSize(U32 size) const
{
   Ref x = mRoot;
   while (x)
   {
      const SizeNode* nx = node(x);
      if (nx->size == size)
         return x;
      x = size < nx->size ? nx->left : nx->right;
   }
   return 0;
}

// Files b under its size, so the header's size must be final by now. Blocks join the end of their
// list while allocLocked takes from the front, so among equal sizes the one free longest is reused
// first.
void EngineHeap::insertFree(Ref b)
{
   U32 size = block(b)->size;
   FreeLinks* l = links(b);
   Ref n = findSize(size);
   if (n)
   {
      SizeNode* sn = node(n);
      l->nextFree = 0;
      l->prevFree = sn->last;
      l->node = n;
      links(sn->last)->nextFree = b;
      sn->last = b;
      return;
   }
   n = takeNode();
   SizeNode* sn = node(n);
   sn->size = size;
   sn->first = b;
   sn->last = b;
   l->nextFree = 0;
   l->prevFree = 0;
   l->node = n;
   rbInsert(n);
}

// Finds the size node through the block's own link, without a search. A node whose list becomes
// empty must leave the tree, because allocLocked takes first from the node it finds without
// testing it.
void EngineHeap::removeFree(Ref b)
{
   FreeLinks* l = links(b);
   SizeNode* sn = node(l->node);
   if (l->prevFree)
      links(l->prevFree)->nextFree = l->nextFree;
   else
      sn->first = l->nextFree;
   if (l->nextFree)
      links(l->nextFree)->prevFree = l->prevFree;
   else
      sn->last = l->prevFree;
   if (!sn->first)
   {
      rbDelete(l->node);
      releaseNode(l->node);
   }
}

// Cuts b down to n bytes and makes the rest a free block; a surplus too small for SplitMinimum
// stays with b. n must be a multiple of 16, and the block after b must not be free, or two free
// neighbours would result.
void EngineHeap::splitBlock(Ref b, U32 n)
{
   BlockHeader* h = block(b);
   if (U64(h->size) < U64(n) + SplitMinimum)
      return;
   // One unit for the header plus n / 16 for the data: with b = 4 and n = 48 the rest starts at
   // unit 8. Cut from 176 bytes, it would get 176 - 48 - 16 = 112.
   Ref r = b + 1 + (n >> 4);
   BlockHeader* rh = block(r);
   rh->size = h->size - n - HeaderSize;
   rh->state = StateFree;
   rh->prev = b;
   rh->next = h->next;
   if (h->next)
      block(h->next)->prev = r;
   h->next = r;
   h->size = n;
   insertFree(r);
}

// ---- Red-black tree (sentinel at reference 0) --------------------------------------------

void EngineHeap::rotateLeft(Ref x)
{
   SizeNode* nx = node(x);
   Ref y = nx->right;
   SizeNode* ny = node(y);
   nx->right = ny->left;
   // The sentinel's parent is left alone, because during a deletion it can hold the position
   // rbDeleteFixup works from.
   if (ny->left)
      node(ny->left)->parent = x;
   ny->parent = nx->parent;
   if (!nx->parent)
      mRoot = y;
   else if (x == node(nx->parent)->left)
      node(nx->parent)->left = y;
   else
      node(nx->parent)->right = y;
   ny->left = x;
   nx->parent = y;
}

void EngineHeap::rotateRight(Ref x)
{
   SizeNode* nx = node(x);
   Ref y = nx->left;
   SizeNode* ny = node(y);
   nx->left = ny->right;
   if (ny->right)
      node(ny->right)->parent = x;
   ny->parent = nx->parent;
   if (!nx->parent)
      mRoot = y;
   else if (x == node(nx->parent)->right)
      node(nx->parent)->right = y;
   else
      node(nx->parent)->left = y;
   ny->right = x;
   nx->parent = y;
}

// Expects a size not yet in the tree, which insertFree ensures with findSize. The new node starts
// red, so black heights stay equal and only a red parent needs repair.
void EngineHeap::rbInsert(Ref z)
{
   SizeNode* nz = node(z);
   Ref y = 0;
   Ref x = mRoot;
   while (x)
   {
      y = x;
      x = nz->size < node(x)->size ? node(x)->left : node(x)->right;
   }
   nz->parent = y;
   if (!y)
      mRoot = z;
   else if (nz->size < node(y)->size)
      node(y)->left = z;
   else
      node(y)->right = z;
   nz->left = 0;
   nz->right = 0;
   nz->colour = Red;
   rbInsertFixup(z);
}

// Repairs a red node under a red parent. If the uncle is red, recolouring moves the problem two
// levels up; if it is black, one or two rotations end it. The root's parent is the black sentinel,
// which stops the loop at the top.
void EngineHeap::rbInsertFixup(Ref z)
{
   while (node(node(z)->parent)->colour == Red)
   {
      Ref p = node(z)->parent;
      Ref g = node(p)->parent;
      if (p == node(g)->left)
      {
         Ref u = node(g)->right;
         if (node(u)->colour == Red)
         {
            node(p)->colour = Black;
            node(u)->colour = Black;
            node(g)->colour = Red;
            z = g;
            continue;
         }
         if (z == node(p)->right)
         {
            z = p;
            rotateLeft(z);
            p = node(z)->parent;
         }
         node(p)->colour = Black;
         node(g)->colour = Red;
         rotateRight(g);
      }
      else
      {
         Ref u = node(g)->left;
         if (node(u)->colour == Red)
         {
            node(p)->colour = Black;
            node(u)->colour = Black;
            node(g)->colour = Red;
            z = g;
            continue;
         }
         if (z == node(p)->left)
         {
            z = p;
            rotateRight(z);
            p = node(z)->parent;
         }
         node(p)->colour = Black;
         node(g)->colour = Red;
         rotateLeft(g);
      }
   }
   node(mRoot)->colour = Black;
}

// Links v to u's parent only; moving u's children is left to the caller.
void EngineHeap::rbTransplant(Ref u, Ref v)
{
   Ref up = node(u)->parent;
   if (!up)
      mRoot = v;
   else if (u == node(up)->left)
      node(up)->left = v;
   else
      node(up)->right = v;
   node(v)->parent = up;   // also on the sentinel: the fix-up reads it
}

// Takes z out by relinking nodes and never copies a size or list into another node. Free blocks
// store the reference of their size node, and those references would go stale if contents moved.
void EngineHeap::rbDelete(Ref z)
{
   SizeNode* nz = node(z);
   Ref y = z;
   U32 yColour = nz->colour;
   Ref x;
   if (!nz->left)
   {
      x = nz->right;
      rbTransplant(z, x);
   }
   else if (!nz->right)
   {
      x = nz->left;
      rbTransplant(z, x);
   }
   else
   {
      // With two children, the next larger size takes over z's place and colour. The colour lost
      // to the tree is then the one y had at its old place, hence yColour.
      y = nz->right;
      while (node(y)->left)
         y = node(y)->left;
      SizeNode* ny = node(y);
      yColour = ny->colour;
      x = ny->right;
      // x may be the sentinel here, and the fix-up finds its way up through x's parent.
      if (ny->parent == z)
         node(x)->parent = y;
      else
      {
         rbTransplant(y, ny->right);
         ny->right = nz->right;
         node(ny->right)->parent = y;
      }
      rbTransplant(z, y);
      ny->left = nz->left;
      node(ny->left)->parent = y;
      ny->colour = nz->colour;
   }
   // Removing a red node changes no black height; removing a black one leaves the paths through x
   // one short.
   if (yColour == Black)
      rbDeleteFixup(x);
   node(0)->parent = 0;
}

// Paths through x lack one black node. A red sibling is first exchanged for a black one by
// rotation. If both of the sibling's children are black, it turns red and the shortage moves up to
// p; otherwise rotations cure it and x = mRoot ends the loop. A red x is simply blackened at the
// end.
void EngineHeap::rbDeleteFixup(Ref x)
{
   while (x != mRoot && node(x)->colour == Black)
   {
      Ref p = node(x)->parent;
      if (x == node(p)->left)
      {
         Ref w = node(p)->right;
         if (node(w)->colour == Red)
         {
            node(w)->colour = Black;
            node(p)->colour = Red;
            rotateLeft(p);
            w = node(p)->right;
         }
         if (node(node(w)->left)->colour == Black && node(node(w)->right)->colour == Black)
         {
            node(w)->colour = Red;
            x = p;
            continue;
         }
         if (node(node(w)->right)->colour == Black)
         {
            node(node(w)->left)->colour = Black;
            node(w)->colour = Red;
            rotateRight(w);
            w = node(p)->right;
         }
         node(w)->colour = node(p)->colour;
         node(p)->colour = Black;
         node(node(w)->right)->colour = Black;
         rotateLeft(p);
         x = mRoot;
      }
      else
      {
         Ref w = node(p)->left;
         if (node(w)->colour == Red)
         {
            node(w)->colour = Black;
            node(p)->colour = Red;
            rotateRight(p);
            w = node(p)->left;
         }
         if (node(node(w)->right)->colour == Black && node(node(w)->left)->colour == Black)
         {
            node(w)->colour = Red;
            x = p;
            continue;
         }
         if (node(node(w)->left)->colour == Black)
         {
            node(node(w)->right)->colour = Black;
            node(w)->colour = Red;
            rotateLeft(w);
            w = node(p)->left;
         }
         node(w)->colour = node(p)->colour;
         node(p)->colour = Black;
         node(node(w)->left)->colour = Black;
         rotateRight(p);
         x = mRoot;
      }
   }
   node(x)->colour = Black;
}

// ---- Allocation -----------------------------------------------------------------------

void* EngineHeap::allocLocked(dsize_t size, bool isArray)
{
   // Both tests come before any change: the limit keeps roundUp16 within 32 bits, and a node must
   // be ready for the rest that splitBlock may file.
   if (size > MaxRequest || !reserveNodes())
   {
      outOfMemory(size);
      return nullptr;
   }
   U32 n = roundUp16(size);

   // Best fit: an equal size ends the search, a larger one is the candidate so far.
   Ref best = 0;
   // For 100 bytes n is 112. With a root of 64 and its right child 256, the search passes 64,
   // keeps 256 as the candidate and stops there if it has no left child.
   Ref x = mRoot;
   while (x)
   {
      const SizeNode* nx = node(x);
      if (nx->size == n)
      {
         best = x;
         break;
      }
      if (nx->size < n)
         x = nx->right;
      else
      {
         best = x;
         x = nx->left;
      }
   }

   Ref b;
   if (best)
   {
      b = node(best)->first;
      removeFree(b);
   }
   else
   {
      b = newHeapChunk(n);
      if (!b)
      {
         outOfMemory(size);
         return nullptr;
      }
   }
   splitBlock(b, n);
   mAllocCount++;
   block(b)->state = isArray ? StateInUseArray : StateInUse;
   return dataOf(b);
}

void* EngineHeap::alloc(dsize_t size, bool isArray)
{
   if (size == 0)
      return nullptr;
   Guard guard(*this);
   HEAP_ZONE(MemoryAlloc);
   return allocLocked(size, isArray);
}

bool EngineHeap::validInUse(const void* ptr)
{
   uintptr_t p = reinterpret_cast<uintptr_t>(ptr);
   uintptr_t base = reinterpret_cast<uintptr_t>(mBase);
   // The lowest possible data address is base + 80: sentinel 32, chunk header 32, block header 16.
   // Range and alignment are tested first, so that the header read below lies within the used
   // arena.
   if (!mBase || p < base + kSentinelBytes + ChunkHeaderSize + HeaderSize || p >= base + mTop || ((p - base) & 15))
      return false;
   U32 state = block(refOfData(ptr))->state;
   return state == StateInUse || state == StateInUseArray;
}

// Merges b with its free neighbours, so that no two free blocks lie side by side. A neighbour
// leaves its size list before the sizes change. For example, 48 bytes freed between free blocks of
// 32 and 64 become 48 + 64 + 16 = 128, and then 32 + 128 + 16 = 176 under the left header.
void EngineHeap::freeLocked(Ref b)
{
   BlockHeader* h = block(b);
   h->state = StateFree;
   if (h->next && block(h->next)->state == StateFree)
   {
      Ref nx = h->next;
      BlockHeader* nh = block(nx);
      removeFree(nx);
      h->size += nh->size + HeaderSize;
      h->next = nh->next;
      if (h->next)
         block(h->next)->prev = b;
   }
   if (h->prev && block(h->prev)->state == StateFree)
   {
      Ref p = h->prev;
      BlockHeader* ph = block(p);
      removeFree(p);
      ph->size += h->size + HeaderSize;
      ph->next = h->next;
      if (ph->next)
         block(ph->next)->prev = p;
      b = p;
   }
   insertFree(b);
}

void EngineHeap::free(void* ptr)
{
   if (!ptr)
      return;
   Guard guard(*this);
   HEAP_ZONE(MemoryFree);
   if (!validInUse(ptr))
   {
      AssertFatal(false, "EngineHeap::free - not an allocated block of this heap");
      return;
   }
   // Freeing may need a node for a size not yet in the tree, so it can fail when the arena is
   // full; this is settled before the block is touched.
   if (!reserveNodes())
   {
      outOfMemory(0);
      return;   // the block stays allocated
   }
   freeLocked(refOfData(ptr));
}

// Keeps the block in place if its rounded size fits or a free right neighbour gives enough room,
// and moves the contents otherwise. When a request fails the result is null and the old block
// stays allocated, so the caller must not lose ptr; with size 0, null means that the block was
// freed.
void* EngineHeap::realloc(dsize_t size, void* ptr)
{
   if (!ptr)
      return alloc(size);
   if (size == 0)
   {
      free(ptr);
      return nullptr;
   }
   Guard guard(*this);
   HEAP_ZONE(MemoryRealloc);
   if (!validInUse(ptr))
   {
      AssertFatal(false, "EngineHeap::realloc - not an allocated block of this heap");
      return nullptr;
   }
   if (size > MaxRequest)
   {
      outOfMemory(size);
      return nullptr;
   }
   U32 n = roundUp16(size);
   Ref b = refOfData(ptr);
   BlockHeader* h = block(b);
   if (n == h->size)
      return ptr;
   if (!reserveNodes())
   {
      outOfMemory(size);
      return nullptr;
   }

   // Shrinking comes through here too, because a cut alone would leave its rest beside a free
   // block. For growth, 64 bytes followed by 96 free ones offer 64 + 96 + 16 = 176, enough for n =
   // 112.
   if (h->next && block(h->next)->state == StateFree &&
       U64(h->size) + block(h->next)->size + HeaderSize >= n)
   {
      Ref nx = h->next;
      BlockHeader* nh = block(nx);
      removeFree(nx);
      h->size += nh->size + HeaderSize;
      h->next = nh->next;
      if (h->next)
         block(h->next)->prev = b;
      splitBlock(b, n);
      return ptr;
   }
   // The right neighbour is in use or absent at this point, since a free one would have been
   // merged above, so the rest can be split off directly.
   if (n < h->size)
   {
      splitBlock(b, n);
      return ptr;
   }
   void* moved = allocLocked(size, h->state == StateInUseArray);
   if (!moved)
      return nullptr;   // the old block is untouched
   // The copy comes before freeLocked, which may write list links into the old data area. n is
   // larger than h->size here, so the whole old area fits into the new block.
   std::memcpy(moved, ptr, h->size);
   freeLocked(b);
   return moved;
}

// ---- Statistics -------------------------------------------------------------------------

void EngineHeap::collectDepths(Ref n, U32 depth, FreeStats& stats)
{
   // Nodes down the right spine share a depth; a left subtree starts one deeper.
   while (n)
   {
      // Depth counts left turns from the root: the root and its right child have 0, the root's
      // left child and that node's right child have 1.
      const SizeNode* sn = node(n);
      U32 count = 0;
      for (Ref b = sn->first; b; b = links(b)->nextFree)
         count++;
      U32 bin = 0;
      // A size goes to the first bin that is not smaller, so 48 counts under 64; the last bin also
      // takes whatever is larger.
      while (bin < BinCount - 1 && stats.bins[bin].size < sn->size)
         bin++;
      FreeBin& fb = stats.bins[bin];
      fb.count += count;
      fb.depthSum += U64(count) * depth;
      if (depth > fb.maxDepth)
         fb.maxDepth = depth;
      if (depth < fb.minDepth)
         fb.minDepth = depth;
      collectDepths(sn->left, depth + 1, stats);
      n = sn->right;
   }
}

EngineHeap::FreeStats EngineHeap::collectFreeStats()
{
   FreeStats stats;
   std::memset(&stats, 0, sizeof(stats));
   for (U32 i = 0; i < BinCount; i++)
   {
      stats.bins[i].size = 16u << i;
      // Starts at the maximum so that the first depth found replaces it; bins that stay empty are
      // set to 0 below.
      stats.bins[i].minDepth = U32_MAX;
   }
   {
      Guard guard(*this);
      collectDepths(mRoot, 0, stats);
   }
   stats.minDepth = U32_MAX;
   for (U32 i = 0; i < BinCount; i++)
   {
      FreeBin& fb = stats.bins[i];
      if (!fb.count)
      {
         fb.minDepth = 0;
         continue;
      }
      stats.totalCount += fb.count;
      stats.totalDepthSum += fb.depthSum;
      if (fb.maxDepth > stats.maxDepth)
         stats.maxDepth = fb.maxDepth;
      if (fb.minDepth < stats.minDepth)
         stats.minDepth = fb.minDepth;
   }
   if (!stats.totalCount)
      stats.minDepth = 0;
   return stats;
}

// Passes writer a line for each bin that has blocks, and a closing total even if there are none.
// The next line overwrites the text, so a writer that wants to keep it must copy it.
void EngineHeap::writeFreeStats(const FreeStats& stats, LineWriter writer, void* context)
{
   char line[256];
   for (U32 i = 0; i < BinCount; i++)
   {
      const FreeBin& fb = stats.bins[i];
      if (!fb.count)
         continue;
      std::snprintf(line, sizeof(line), "Size: %d - Free blocks: %d  Max Depth: %d  Min Depth: %d  Average Depth: %g",
                    S32(fb.size), S32(fb.count), S32(fb.maxDepth), S32(fb.minDepth), F64(fb.depthSum) / fb.count);
      writer(line, context);
   }
   F64 average = stats.totalCount ? F64(stats.totalDepthSum) / stats.totalCount : 0.0;
   std::snprintf(line, sizeof(line), "Total free blocks: %d  Max Depth: %d  Min Depth: %d  Average Depth: %g",
                 S32(stats.totalCount), S32(stats.maxDepth), S32(stats.minDepth), average);
   writer(line, context);
}

void EngineHeap::dumpFreeStats()
{
   // Collected first: printing may allocate, which would change the tree under the walk.
   FreeStats stats = collectFreeStats();
   writeFreeStats(stats, [](const char* line, void*) { LogSink::printf("%s", line); }, nullptr);
}

// ---- Inspection and checking -----------------------------------------------------------

void EngineHeap::forEachBlock(BlockVisitor visitor, void* context)
{
   // The lock stays held while visitor runs. The next link is read after visitor returns, so
   // allocating or freeing in the visitor could change the list under the walk.
   Guard guard(*this);
   U32 index = 0;
   // Pool chunks advance index as well, so the numbers reported for block chunks can have gaps.
   for (Ref c = mChunks; c; c = chunk(c)->next, index++)
   {
      if (chunk(c)->kind != ChunkHeap)
         continue;
      for (Ref b = c + ChunkHeaderSize / 16; b; b = block(b)->next)
      {
         BlockInfo info = { dataOf(b), block(b)->size, block(b)->state, index };
         visitor(info, context);
      }
   }
}

// Returns the black height of the subtree, or -1 at the first mismatch. A missing child counts 1,
// so a black node with two red leaves returns 2. lo and hi are exclusive and narrow on the way
// down; being 64-bit, hi can start at 2^32, above any size.
S32 EngineHeap::checkTree(Ref n, Ref parent, U64 lo, U64 hi, U32& nodes, U32& blocks, char* error, U32 errorSize)
{
   if (!n)
      return 1;
   U64 maxNodes = mPoolNodes;
   // More nodes than the pool has made means that a link leads back, and the recursion would not
   // end.
   if (++nodes > maxNodes)
   {
      formatError(error, errorSize, "size tree has a cycle");
      return -1;
   }
   const SizeNode* sn = node(n);
   if (sn->parent != parent)
   {
      formatError(error, errorSize, "size node %u: parent %u, expected %u", sn->size, sn->parent, parent);
      return -1;
   }
   if (sn->size <= lo || sn->size >= hi || (sn->size & 15) || !sn->size)
   {
      formatError(error, errorSize, "size node %u out of order or not a multiple of 16", sn->size);
      return -1;
   }
   if (sn->colour == Red && (node(sn->left)->colour == Red || node(sn->right)->colour == Red))
   {
      formatError(error, errorSize, "red size node %u has a red child", sn->size);
      return -1;
   }
   if (sn->colour != Red && sn->colour != Black)
   {
      formatError(error, errorSize, "size node %u has colour %u", sn->size, sn->colour);
      return -1;
   }
   if (!sn->first)
   {
      formatError(error, errorSize, "size node %u has no blocks", sn->size);
      return -1;
   }
   Ref prev = 0;
   U64 limit = mTop / 16;
   for (Ref b = sn->first; b; b = links(b)->nextFree)
   {
      // The position is tested before b is read. blocks runs on over the whole tree, and there
      // cannot be more blocks than the arena has units.
      if (U64(b) >= limit || ++blocks > limit)
      {
         formatError(error, errorSize, "free list of size %u leaves the arena or loops", sn->size);
         return -1;
      }
      const FreeLinks* l = links(b);
      if (block(b)->state != StateFree || block(b)->size != sn->size || l->node != n || l->prevFree != prev)
      {
         formatError(error, errorSize, "free list of size %u holds a wrong block (size %u, state %u)", sn->size,
                     block(b)->size, block(b)->state);
         return -1;
      }
      prev = b;
   }
   if (sn->last != prev)
   {
      formatError(error, errorSize, "size node %u: last block is not the end of its list", sn->size);
      return -1;
   }
   S32 left = checkTree(sn->left, n, lo, sn->size, nodes, blocks, error, errorSize);
   if (left < 0)
      return -1;
   S32 right = checkTree(sn->right, n, sn->size, hi, nodes, blocks, error, errorSize);
   if (right < 0)
      return -1;
   if (left != right)
   {
      formatError(error, errorSize, "size node %u: black heights %d and %d differ", sn->size, left, right);
      return -1;
   }
   return left + (sn->colour == Black ? 1 : 0);
}

// Compares the size tree, the node pool and the blocks in address order with one another under the
// lock, and stops at the first mismatch. It changes nothing in the heap, and error may be null if
// only the result matters.
bool EngineHeap::check(char* error, U32 errorSize)
{
   Guard guard(*this);
   if (error && errorSize)
      error[0] = 0;
   if (!mBase)
   {
      if (mRoot || mChunks)
      {
         formatError(error, errorSize, "structures without an arena");
         return false;
      }
      return true;
   }
   if (node(0)->colour != Black)
   {
      formatError(error, errorSize, "the sentinel is not black");
      return false;
   }
   if (mRoot && node(mRoot)->colour != Black)
   {
      formatError(error, errorSize, "the root is not black");
      return false;
   }

   U32 treeNodes = 0, treeBlocks = 0;
   if (checkTree(mRoot, 0, 0, U64(1) << 32, treeNodes, treeBlocks, error, errorSize) < 0)
      return false;

   U32 freeNodes = 0;
   for (Ref r = mFreeNodes; r; r = node(r)->parent)
   {
      if (++freeNodes > mPoolNodes)
      {
         formatError(error, errorSize, "node pool list loops");
         return false;
      }
   }
   // A node is either in the pool list or in the tree, so both counts together must give
   // mPoolNodes.
   if (freeNodes != mFreeNodeCount || freeNodes + treeNodes != mPoolNodes)
   {
      formatError(error, errorSize, "node pool: %u free + %u in the tree, %u made", freeNodes, treeNodes, mPoolNodes);
      return false;
   }

   U32 chunks = 0, freeBlocks = 0;
   U64 limit = mTop / 16;
   for (Ref c = mChunks; c; c = chunk(c)->next)
   {
      const ChunkHeader* ch = chunk(c);
      if (++chunks > mChunkCount || U64(c) * 16 + ch->totalSize > mTop)
      {
         formatError(error, errorSize, "chunk list is longer than %u or leaves the arena", mChunkCount);
         return false;
      }
      if (ch->kind == ChunkPool)
         continue;
      U64 chunkEnd = U64(c) * 16 + ch->totalSize;
      Ref prev = 0;
      // Blocks fill a chunk without gaps, so the place of each one follows from the block before
      // it.
      U64 expected = U64(c) + ChunkHeaderSize / 16;
      bool prevFree = false;
      U64 steps = 0;
      for (Ref b = Ref(expected); b; b = block(b)->next)
      {
         const BlockHeader* h = block(b);
         if (U64(b) != expected || ++steps > limit)
         {
            formatError(error, errorSize, "block at unit %u is not where its predecessor ends", b);
            return false;
         }
         if (h->prev != prev)
         {
            formatError(error, errorSize, "block at unit %u: previous link %u, expected %u", b, h->prev, prev);
            return false;
         }
         if ((h->size & 15) || !h->size)
         {
            formatError(error, errorSize, "block at unit %u has size %u", b, h->size);
            return false;
         }
         if (h->state != StateFree && h->state != StateInUse && h->state != StateInUseArray)
         {
            formatError(error, errorSize, "block at unit %u has state %u", b, h->state);
            return false;
         }
         bool isFree = h->state == StateFree;
         if (isFree && prevFree)
         {
            formatError(error, errorSize, "adjacent free blocks at unit %u", b);
            return false;
         }
         if (isFree)
         {
            freeBlocks++;
            Ref n = links(b)->node;
            if (!n || U64(n) >= limit || node(n)->size != h->size)
            {
               formatError(error, errorSize, "free block at unit %u has no node of its size", b);
               return false;
            }
         }
         prevFree = isFree;
         prev = b;
         // One header unit plus the data: a block at unit 4 with 48 bytes puts the next at 4 + 1 +
         // 3 = 8.
         expected = U64(b) + 1 + h->size / 16;
         if (expected * 16 > chunkEnd)
         {
            formatError(error, errorSize, "block at unit %u runs past its chunk", b);
            return false;
         }
      }
      if (expected * 16 != chunkEnd)
      {
         formatError(error, errorSize, "blocks of the chunk at unit %u end before the chunk", c);
         return false;
      }
   }
   if (chunks != mChunkCount)
   {
      formatError(error, errorSize, "%u chunks listed, %u made", chunks, mChunkCount);
      return false;
   }
   // checkTree counted the blocks reached through the size lists, so a block marked free that no
   // list holds shows up as a difference here.
   if (freeBlocks != treeBlocks)
   {
      formatError(error, errorSize, "%u free blocks in the chunks, %u in the size tree", freeBlocks, treeBlocks);
      return false;
   }
   return true;
}
