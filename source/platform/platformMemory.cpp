// The process-wide engine heap behind memoryAlloc, memoryFree and memoryRealloc.
#include "platform/platformMemory.h"
#include "platform/platformMemoryStats.h"
#include "platform/engineHeap.h"
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {
// Constant-initialised and never destroyed: allocations happen during static
// construction and destruction in any order.
struct ProcessHeap {
   union { EngineHeap heap; };
   constexpr ProcessHeap() : heap() {}
   ~ProcessHeap() {}
};
constinit ProcessHeap gProcessHeap;
}  // namespace

#ifndef ENGINE_HEAP_MALLOC

void* memoryAlloc(dsize_t size, bool isArray, const char*, U32)
{
   return gProcessHeap.heap.alloc(size, isArray);
}

void memoryFree(void* ptr)
{
   gProcessHeap.heap.free(ptr);
}

void* memoryRealloc(dsize_t size, void* ptr)
{
   return gProcessHeap.heap.realloc(size, ptr);
}

U64 memoryAllocationCount()
{
   return gProcessHeap.heap.getAllocationCount();
}

#else

namespace {
std::atomic<U64> gAllocationCount{0};
}  // namespace

U64 memoryAllocationCount()
{
   return gAllocationCount.load(std::memory_order_relaxed);
}

// Sanitizer builds: the system allocator sees every block, so overruns are caught.
// The same size limit and out-of-memory path apply.
static void* alignedBlock(dsize_t size)
{
   if (size > EngineHeap::MaxRequest)
      EngineHeap::defaultOutOfMemory(size);
   void* p = std::aligned_alloc(16, (size + 15) & ~dsize_t(15));
   if (!p)
      EngineHeap::defaultOutOfMemory(size);
   gAllocationCount.fetch_add(1, std::memory_order_relaxed);
   return p;
}

void* memoryAlloc(dsize_t size, bool, const char*, U32)
{
   return size ? alignedBlock(size) : nullptr;
}

void memoryFree(void* ptr)
{
   std::free(ptr);
}

void* memoryRealloc(dsize_t size, void* ptr)
{
   if (!ptr)
      return memoryAlloc(size);
   if (size == 0)
   {
      std::free(ptr);
      return nullptr;
   }
   if (size > EngineHeap::MaxRequest)
      EngineHeap::defaultOutOfMemory(size);
   dsize_t n = (size + 15) & ~dsize_t(15);
   void* p = std::realloc(ptr, n);
   if (!p)
      EngineHeap::defaultOutOfMemory(size);
   if (p != ptr)
      gAllocationCount.fetch_add(1, std::memory_order_relaxed);
   if (reinterpret_cast<std::uintptr_t>(p) & 15)
   {
      void* aligned = alignedBlock(n);
      std::memcpy(aligned, p, n);
      std::free(p);
      p = aligned;
   }
   return p;
}

#endif

void freeMemoryDump()
{
   gProcessHeap.heap.dumpFreeStats();
}

