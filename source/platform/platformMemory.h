#pragma once
// The engine heap: every engine allocation goes through these three calls.
#include "platform/types.h"
#include <new>
#include <utility>

/// A 16-byte aligned block of at least size bytes; null for size 0. Never null
/// otherwise: running out of memory ends the process. fileName and line are unused.
void* memoryAlloc(dsize_t size, bool isArray = false, const char* fileName = nullptr, U32 line = 0);
/// Null does nothing.
void memoryFree(void* ptr);
/// Null allocates; size 0 frees and returns null; else the resized block, maybe moved.
void* memoryRealloc(dsize_t size, void* ptr);

/// Prints the free-block statistics of the engine heap through the console.
void freeMemoryDump();

/// Constructs a T in engine-heap memory.
template <class T, class... Args>
inline T* engineNew(Args&&... args)
{
   void* p = memoryAlloc(sizeof(T), false);
   return new (p) T(std::forward<Args>(args)...);
}

/// Destroys and frees an object made by engineNew.
template <class T>
inline void engineDelete(T* obj)
{
   if (!obj)
      return;
   obj->~T();
   memoryFree(obj);
}
