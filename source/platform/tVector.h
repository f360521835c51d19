#pragma once
// Growable array over the engine heap.
//
// Element types must be trivially relocatable: when the array is reallocated,
// or elements are shifted by insert/erase, they are moved bitwise (memmove)
// without calling constructors or destructors. Every engine type (handles,
// strings, nested vectors, plain structs) is. Elements are otherwise
// constructed and destroyed properly: growing the count value-initialises the
// new elements, shrinking it destroys the removed ones.
#include "platform/types.h"
#include "platform/platformMemory.h"
#include "platform/platformAssert.h"
#include <cstring>
#include <initializer_list>
#include <new>
#include <utility>

/// The one growth routine of every Vector. Sets the capacity to newCount
/// rounded up to a multiple of 16 elements and reallocates the array to it
/// (keeping the contents); a newCount of 0 frees the array and zeroes the
/// pointer, capacity and count. The count becomes newCount. Always returns
/// true; a byte size that does not fit 32 bits fails through the fatal assert.
bool VectorResize(U32 newCount, void** arrayPtr, U32* capacity, U32* count, U32 elementSize);

/// Element granularity of Vector capacity.
static const U32 VectorGrowStep = 16;

/// The count to pass to VectorResize when wanted elements must fit in an array
/// of capacity elements: at least double the capacity, so that a long run of
/// appends copies each element a bounded number of times, or wanted itself when
/// the doubled array would exceed the largest heap request.
U32 VectorGrowCount(U32 capacity, U32 wanted, U32 elementSize);

/// False for element types that must not be moved bitwise (a type that
/// registers its own address somewhere); Vector refuses them.
template <class T>
struct VectorRelocatable
{
   static constexpr bool value = true;
};

template <class T>
class Vector
{
   static_assert(VectorRelocatable<T>::value, "this element type must not be moved bitwise: use std::vector");

   static_assert(alignof(T) <= 16, "the engine heap aligns blocks to 16 bytes");

public:
   typedef T value_type;
   typedef T* iterator;
   typedef const T* const_iterator;
   typedef T& reference;
   typedef const T& const_reference;

   Vector() = default;
   /// Starts with room for at least initialCapacity elements and count 0.
   explicit Vector(U32 initialCapacity) { reserve(initialCapacity); }
   Vector(std::initializer_list<T> items)
   {
      reserve(U32(items.size()));
      for (const T& item : items)
         push_back(item);
   }
   Vector(const Vector& other) { copyFrom(other); }
   Vector(Vector&& other) noexcept
      : mElementCount(other.mElementCount), mArraySize(other.mArraySize), mArray(other.mArray)
   {
      other.mElementCount = 0;
      other.mArraySize = 0;
      other.mArray = nullptr;
   }
   ~Vector()
   {
      destroyRange(0, mElementCount);
      if (mArray)
         memoryFree(mArray);
   }

   Vector& operator=(const Vector& other)
   {
      if (this != &other)
      {
         clear();
         copyFrom(other);
      }
      return *this;
   }
   Vector& operator=(Vector&& other) noexcept
   {
      if (this != &other)
      {
         destroyRange(0, mElementCount);
         if (mArray)
            memoryFree(mArray);
         mElementCount = other.mElementCount;
         mArraySize = other.mArraySize;
         mArray = other.mArray;
         other.mElementCount = 0;
         other.mArraySize = 0;
         other.mArray = nullptr;
      }
      return *this;
   }

   // --- size --------------------------------------------------------------
   U32 size() const { return mElementCount; }
   bool empty() const { return mElementCount == 0; }
   /// Capacity in elements.
   U32 capacity() const { return mArraySize; }
   U32 memSize() const { return mArraySize * U32(sizeof(T)); }

   // --- access ------------------------------------------------------------
   T& operator[](U32 index)
   {
      checkIndex(index);
      return mArray[index];
   }
   const T& operator[](U32 index) const
   {
      checkIndex(index);
      return mArray[index];
   }
   T& first() { checkIndex(0); return mArray[0]; }
   const T& first() const { checkIndex(0); return mArray[0]; }
   T& last() { checkIndex(mElementCount - 1); return mArray[mElementCount - 1]; }
   const T& last() const { checkIndex(mElementCount - 1); return mArray[mElementCount - 1]; }
   T& front() { return first(); }
   const T& front() const { return first(); }
   T& back() { return last(); }
   const T& back() const { return last(); }

   T* begin() { return mArray; }
   T* end() { return mArray + mElementCount; }
   const T* begin() const { return mArray; }
   const T* end() const { return mArray + mElementCount; }
   T* address() { return mArray; }
   const T* address() const { return mArray; }

   // --- adding ------------------------------------------------------------
   // Always inline: the room test is a few instructions, and the interpreter's
   // call path pushes a frame per script call.
   __attribute__((always_inline)) void push_back(const T& x)
   {
      if (mElementCount < mArraySize)
      {
         new (mArray + mElementCount) T(x);
         mElementCount++;
      }
      else
         pushBackGrow(T(x));
   }
   __attribute__((always_inline)) void push_back(T&& x)
   {
      if (mElementCount < mArraySize)
      {
         new (mArray + mElementCount) T(std::move(x));
         mElementCount++;
      }
      else
         pushBackGrow(std::move(x));
   }
   void push_front(const T& x) { insert(0, x); }

   /// Opens a value-initialised element at index (0..size()).
   void insert(U32 index)
   {
      index = openGap(index);
      new (mArray + index) T();
   }
   void insert(U32 index, const T& x)
   {
      T copy(x); // x may live inside this array
      index = openGap(index);
      new (mArray + index) T(std::move(copy));
   }
   /// Appends every element of other.
   void merge(const Vector& other)
   {
      if (&other == this)
      {
         Vector copy(other);
         merge(copy);
         return;
      }
      U32 start = mElementCount;
      reserveGrowing(mElementCount + other.mElementCount);
      for (U32 i = 0; i < other.mElementCount; i++)
         new (mArray + start + i) T(other.mArray[i]);
      mElementCount = start + other.mElementCount;
   }

   // --- removing ----------------------------------------------------------
   void pop_back()
   {
      AssertFatal(mElementCount != 0, "Vector::pop_back - vector is empty");
      if (mElementCount == 0)
         return;
      mElementCount--;
      mArray[mElementCount].~T();
   }
   void pop_front()
   {
      AssertFatal(mElementCount != 0, "Vector::pop_front - vector is empty");
      if (mElementCount != 0)
         erase(0);
   }
   /// Removes element 0 and moves the rest down; an empty vector stays empty.
   void popFront()
   {
      if (mElementCount != 0)
         erase(0);
   }
   /// Removes the element at index, keeping the order of the rest.
   void erase(U32 index)
   {
      AssertFatal(index < mElementCount, "Vector::erase - index out of range");
      if (index >= mElementCount)
         return;
      mArray[index].~T();
      U32 after = mElementCount - index - 1;
      if (after)
         std::memmove(static_cast<void*>(mArray + index), mArray + index + 1, after * sizeof(T));
      mElementCount--;
   }
   /// Removes the element at index by moving the last element into its place.
   void erase_fast(U32 index)
   {
      AssertFatal(index < mElementCount, "Vector::erase_fast - index out of range");
      if (index >= mElementCount)
         return;
      mArray[index].~T();
      mElementCount--;
      if (index != mElementCount)
         std::memcpy(static_cast<void*>(mArray + index), mArray + mElementCount, sizeof(T));
   }

   // --- count -------------------------------------------------------------
   /// Adds delta value-initialised elements at the end; the capacity grows
   /// geometrically, as for push_back.
   void increment(U32 delta = 1)
   {
      U32 newCount = addCount(delta);
      reserveGrowing(newCount);
      setSize(newCount);
   }
   /// Removes delta elements from the end (at most all of them).
   void decrement(U32 delta = 1)
   {
      AssertFatal(delta <= mElementCount, "Vector::decrement - below zero");
      setSize(delta <= mElementCount ? mElementCount - delta : 0);
   }
   /// Sets the count; new elements are value-initialised, removed ones destroyed.
   /// Grows the capacity only when the new count exceeds it.
   void setSize(U32 newCount)
   {
      U32 oldCount = mElementCount;
      if (newCount < oldCount)
      {
         destroyRange(newCount, oldCount);
         mElementCount = newCount;
         return;
      }
      if (newCount > mArraySize)
         VectorResize(newCount, reinterpret_cast<void**>(&mArray), &mArraySize, &mElementCount, U32(sizeof(T)));
      for (U32 i = oldCount; i < newCount; i++)
         new (mArray + i) T();
      mElementCount = newCount;
   }
   /// Destroys every element; the capacity is kept.
   void clear()
   {
      destroyRange(0, mElementCount);
      mElementCount = 0;
   }
   /// Shrinks the capacity to the count (frees the array when empty).
   void compact()
   {
      U32 count = mElementCount;
      VectorResize(count, reinterpret_cast<void**>(&mArray), &mArraySize, &mElementCount, U32(sizeof(T)));
   }
   /// Makes room for at least capacity elements without changing the count.
   void reserve(U32 wanted)
   {
      if (wanted <= mArraySize)
         return;
      U32 count = mElementCount;
      VectorResize(wanted, reinterpret_cast<void**>(&mArray), &mArraySize, &mElementCount, U32(sizeof(T)));
      mElementCount = count;
   }

   /// As reserve, but a capacity that must grow at least doubles, so that a
   /// long run of appends copies each element a bounded number of times.
   void reserveGrowing(U32 wanted)
   {
      if (wanted <= mArraySize)
         return;
      reserve(VectorGrowCount(mArraySize, wanted, U32(sizeof(T))));
   }

   // --- search and order --------------------------------------------------
   /// Index of the first element equal to x at or after start, or -1.
   S32 find_next(const T& x, U32 start = 0) const
   {
      for (U32 i = start; i < mElementCount; i++)
         if (mArray[i] == x)
            return S32(i);
      return -1;
   }
   bool contains(const T& x) const { return find_next(x) != -1; }

   /// Stable sort by a compare function taking two element pointers and
   /// returning <0, 0 or >0 (a qsort-style callback with const void* arguments
   /// works too). A compare that is not a consistent order only yields an
   /// unspecified order; it never reads outside the array.
   template <class Compare>
   void sort(Compare compare)
   {
      if (mElementCount < 2)
         return;
      T* scratch = static_cast<T*>(memoryAlloc(dsize_t(mElementCount) * sizeof(T)));
      T* src = mArray;
      T* dst = scratch;
      for (U32 width = 1; width < mElementCount; width *= 2)
      {
         for (U32 lo = 0; lo < mElementCount; lo += 2 * width)
         {
            U32 mid = lo + width < mElementCount ? lo + width : mElementCount;
            U32 hi = mid + width < mElementCount ? mid + width : mElementCount;
            U32 a = lo, b = mid, out = lo;
            while (a < mid && b < hi)
            {
               if (compare(&src[b], &src[a]) < 0)
                  relocate(dst + out++, src + b++);
               else
                  relocate(dst + out++, src + a++);
            }
            while (a < mid)
               relocate(dst + out++, src + a++);
            while (b < hi)
               relocate(dst + out++, src + b++);
         }
         T* swap = src;
         src = dst;
         dst = swap;
         if (width > U32_MAX / 2)
            break;
      }
      if (src != mArray)
         std::memcpy(static_cast<void*>(mArray), src, dsize_t(mElementCount) * sizeof(T));
      memoryFree(scratch);
   }

private:
   U32 mElementCount = 0;
   U32 mArraySize = 0;
   T* mArray = nullptr;

   void checkIndex(U32 index) const
   {
#ifndef NDEBUG
      AssertFatal(index < mElementCount, "Vector: index out of range");
#endif
   }
   static void relocate(T* to, T* from) { std::memcpy(static_cast<void*>(to), from, sizeof(T)); }

   U32 addCount(U32 delta) const
   {
      AssertISV(delta <= U32_MAX - mElementCount, "Vector: element count overflow");
      return mElementCount + delta;
   }
   void destroyRange(U32 from, U32 to)
   {
      for (U32 i = from; i < to; i++)
         mArray[i].~T();
   }
   __attribute__((noinline)) void pushBackGrow(T&& x)
   {
      U32 index = mElementCount;
      reserveGrowing(addCount(1));
      new (mArray + index) T(std::move(x));
      mElementCount = index + 1;
   }
   /// Grows the count by one and leaves raw storage at index (returned,
   /// clamped to the old count).
   U32 openGap(U32 index)
   {
      AssertFatal(index <= mElementCount, "Vector::insert - index out of range");
      if (index > mElementCount)
         index = mElementCount;
      U32 oldCount = mElementCount;
      U32 newCount = addCount(1);
      reserveGrowing(newCount);
      if (oldCount > index)
         std::memmove(static_cast<void*>(mArray + index + 1), mArray + index, (oldCount - index) * sizeof(T));
      mElementCount = newCount;
      return index;
   }
   void copyFrom(const Vector& other)
   {
      reserve(other.mElementCount);
      for (U32 i = 0; i < other.mElementCount; i++)
         new (mArray + i) T(other.mArray[i]);
      mElementCount = other.mElementCount;
   }
};
