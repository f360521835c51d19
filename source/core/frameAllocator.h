#pragma once
// Scratch memory for short-lived buffers: one block handed out by raising a water mark.
// Users save the mark before use and restore it afterwards, so space is given back in
// the reverse order it was taken. Main thread only; no locking.
#include "platform/types.h"
#include "platform/platformMemory.h"
#include <new>

class FrameAllocator {
public:
   /// Takes the block from the engine heap; the water mark starts at 0.
   static void init(U32 frameSize);
   /// Gives the block back; mark and size become 0.
   static void destroy();

   /// Space at the water mark, which rises by size rounded up to 16 bytes (so every
   /// address handed out is 16-byte aligned). More than the room left is a fatal
   /// error; should the assert handler return, the result is null and the mark stays.
   static void* alloc(U32 size);
   /// Whether alloc(size) fits in the room left.
   static bool canAllocate(U32 size)
   {
      return ((U64(size) + 15) & ~U64(15)) <= U64(smHighWaterMark - smWaterMark);
   }

   static U32 getWaterMark() { return smWaterMark; }
   /// Restores a saved mark; a mark beyond the block is a fatal error and is ignored.
   static void setWaterMark(U32 waterMark);
   /// The block's size.
   static U32 getHighWaterMark() { return smHighWaterMark; }

private:
   static U8* smBuffer;
   static U32 smWaterMark;
   static U32 smHighWaterMark;
};

/// Saves the water mark and restores it when the scope ends.
class FrameAllocatorMarker {
public:
   FrameAllocatorMarker() : mMark(FrameAllocator::getWaterMark()) {}
   ~FrameAllocatorMarker() { FrameAllocator::setWaterMark(mMark); }
   FrameAllocatorMarker(const FrameAllocatorMarker&) = delete;
   FrameAllocatorMarker& operator=(const FrameAllocatorMarker&) = delete;
   void* alloc(U32 size) { return FrameAllocator::alloc(size); }
private:
   U32 mMark;
};

/// count default-initialised Ts for the current scope: frame-allocator space when
/// there is room, else an engine-heap block.
template <class T>
class FrameTemp {
   static_assert(alignof(T) <= 16, "frame space is 16-byte aligned");
public:
   explicit FrameTemp(U32 count = 1) : mCount(count), mMark(FrameAllocator::getWaterMark())
   {
      U64 bytes = U64(count) * sizeof(T);
      void* p = nullptr;
      if (bytes <= U32_MAX && FrameAllocator::canAllocate(U32(bytes)))
         p = FrameAllocator::alloc(U32(bytes));
      if (!p && bytes)
      {
         p = memoryAlloc(dsize_t(bytes), true);
         mFromHeap = true;
      }
      mData = static_cast<T*>(p);
      for (U32 i = 0; i < mCount; i++)
         new (mData + i) T;
   }
   ~FrameTemp()
   {
      for (U32 i = mCount; i-- > 0;)
         mData[i].~T();
      if (mFromHeap)
         memoryFree(mData);
      else
         FrameAllocator::setWaterMark(mMark);
   }
   FrameTemp(const FrameTemp&) = delete;
   FrameTemp& operator=(const FrameTemp&) = delete;

   T* address() const { return mData; }
   operator T*() const { return mData; }
   T& operator[](U32 i) const { return mData[i]; }
   U32 size() const { return mCount; }
   bool isFromHeap() const { return mFromHeap; }

private:
   T* mData = nullptr;
   U32 mCount;
   U32 mMark;
   bool mFromHeap = false;
};
