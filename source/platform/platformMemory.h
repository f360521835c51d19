#pragma once
// The engine heap: every engine allocation goes through these three calls.
#include "platform/types.h"
#include <new>
#include <utility>

void* memoryAlloc(dsize_t size, bool isArray = false, const char* fileName = nullptr, U32 line = 0);
void memoryFree(void* ptr);
void* memoryRealloc(dsize_t size, void* ptr);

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
