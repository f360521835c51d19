/*
 * Serves typed elements from three bounded areas and, in the same calls, either totals the bytes
 * they need or writes them into a block. Takes move a cursor and stay failed after one overrun;
 * copying, reserving and aligning move the size and the destination together, so two passes making
 * the same calls reach the same offsets. setRead clears the destination, so setDestination has to
 * follow it.
 */
#include "kq/kqShapeAlloc.h"

KQShapeAlloc& kqShapeAlloc()
{
   static KQShapeAlloc alloc;
   return alloc;
}

void KQShapeAlloc::setRead(const U32* area32, U32 count32, const U16* area16, U32 count16, const U8* area8,
                           U32 count8)
{
   mArea32 = area32;
   mArea16 = area16;
   mArea8 = area8;
   mCount32 = count32;
   mCount16 = count16;
   mCount8 = count8;
   mPos32 = mPos16 = mPos8 = 0;
   mGuard32 = mGuard16 = mGuard8 = 0;
   mLastGuard32 = 0;
   mLastGuard16 = 0;
   mLastGuard8 = 0;
   mDest = nullptr;
   mSize = 0;
   mMultiplier = 1;
   mFailed = false;
}

namespace {

/// n elements from an area at *pos, or null (failing) when fewer are left.
template <class T>
const T* takeFrom(const T* area, U32 count, U32* pos, U32 n, bool* failed)
{
   // Subtracting keeps the test from wrapping, since the cursor stays within count. With count 10
   // and cursor 8, asking for 3 fails and leaves the cursor at 8.
   if (*failed || n > count - *pos)
   {
      *failed = true;
      return nullptr;
   }
   const T* p = area + *pos;
   *pos += n;
   return p;
}

}  // namespace

const U32* KQShapeAlloc::take32(U32 n)
{
   return takeFrom(mArea32, mCount32, &mPos32, n, &mFailed);
}

const U16* KQShapeAlloc::take16(U32 n)
{
   return takeFrom(mArea16, mCount16, &mPos16, n, &mFailed);
}

const U8* KQShapeAlloc::take8(U32 n)
{
   return takeFrom(mArea8, mCount8, &mPos8, n, &mFailed);
}

void* KQShapeAlloc::copyOut(const void* src, U64 bytes)
{
   if (!src)
      return nullptr;
   bytes *= mMultiplier;
   mSize += bytes;
   if (!mDest)
      return nullptr;
   U8* out = mDest;
   if (bytes)
      std::memcpy(out, src, bytes);
   mDest += bytes;
   return out;
}

const U32* KQShapeAlloc::readWordsInPlace(U32 n)
{
   const U32* src = take32(n);
   void* copy = copyOut(src, U64(n) * 4);
   // With multiplier 0 copyOut copies nothing and still returns the destination, so the file's own
   // data is returned instead.
   return mDest && mMultiplier && src ? static_cast<const U32*>(copy) : src;
}

const U16* KQShapeAlloc::readHalfsInPlace(U32 n)
{
   const U16* src = take16(n);
   void* copy = copyOut(src, U64(n) * 2);
   return mDest && mMultiplier && src ? static_cast<const U16*>(copy) : src;
}

U32 KQShapeAlloc::getWord()
{
   const U32* p = take32(1);
   return p ? *p : 0;
}

F32 KQShapeAlloc::getF32()
{
   U32 bits = getWord();
   F32 value;
   std::memcpy(&value, &bits, sizeof(value));
   return value;
}

void* KQShapeAlloc::reserve(U64 bytes, U32 alignment)
{
   align(alignment);
   bytes *= mMultiplier;
   mSize += bytes;
   if (!mDest)
      return nullptr;
   U8* out = mDest;
   mDest += bytes;
   return out;
}

void KQShapeAlloc::align(U32 alignment)
{
   // Rounds the offset, not the address, so both passes agree: size 10 with alignment 4 becomes
   // 12. Alignment must not be 0.
   U64 rounded = (mSize + alignment - 1) / alignment * alignment;
   if (mDest)
      mDest += rounded - mSize;
   mSize = rounded;
}

void KQShapeAlloc::guard()
{
   const U32* g32 = take32(1);
   const U16* g16 = take16(1);
   const U8* g8 = take8(1);
   // After an overrun in one area the counters stay as they were, so they remain equal.
   if (!g32 || !g16 || !g8)
      return;
   mLastGuard32 = *g32;
   mLastGuard16 = *g16;
   mLastGuard8 = *g8;
   mGuard32++;
   mGuard16++;
   mGuard8++;
}
