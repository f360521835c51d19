/*
 * Manages raw array storage: one function proposes a capacity, the other reallocates and updates
 * the caller's pointer, capacity and count together.
 */
#include "platform/tVector.h"
#include "platform/engineHeap.h"
#include <cstdlib>

U32 VectorGrowCount(U32 capacity, U32 wanted, U32 elementSize)
{
   const U64 doubled = U64(capacity) * 2;
   // Capacity 16 with 17 wanted gives 32, but with 40 wanted gives exactly 40. The 64-bit product
   // cannot wrap before the comparison.
   if (doubled <= wanted || doubled * elementSize > EngineHeap::MaxRequest)
      return wanted;
   return U32(doubled);
}

bool VectorResize(U32 newCount, void** arrayPtr, U32* capacity, U32* count, U32 elementSize)
{
   if (newCount == 0)
   {
      if (*arrayPtr)
         memoryFree(*arrayPtr);
      *arrayPtr = nullptr;
      *capacity = 0;
      *count = 0;
      return true;
   }

   // Rounds up to a multiple of VectorGrowStep; the mask is correct only while that step is a
   // power of two.
   U64 rounded = (U64(newCount) + (VectorGrowStep - 1)) & ~U64(VectorGrowStep - 1);
   U64 bytes = rounded * elementSize;
   if (bytes > U32_MAX)
   {
      AssertISV(false, avar("VectorResize: %u elements of %u bytes exceed the addressable size", newCount, elementSize));
      std::abort(); // never continue with a wrapped size
   }

   *arrayPtr = *arrayPtr ? memoryRealloc(dsize_t(bytes), *arrayPtr) : memoryAlloc(dsize_t(bytes), true);
   *capacity = U32(rounded);
   *count = newCount;
   return true;
}
