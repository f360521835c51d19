// Temporary forwarding implementation; replaced by the engine heap.
#include "platform/platformMemory.h"
#include <cstdlib>

void* memoryAlloc(dsize_t size, bool, const char*, U32)
{
   if (size == 0)
      return nullptr;
   return std::aligned_alloc(16, (size + 15) & ~dsize_t(15));
}

void memoryFree(void* ptr) { std::free(ptr); }

void* memoryRealloc(dsize_t size, void* ptr)
{
   if (!ptr)
      return memoryAlloc(size);
   if (size == 0) {
      memoryFree(ptr);
      return nullptr;
   }
   return std::realloc(ptr, size);
}
