#pragma once
// The shape reader's allocator: three read cursors over the 32-, 16- and 8-bit areas
// of a shape buffer, the guard counters, and the destination inside the shape's one
// memory block. A counting pass (no destination) sizes the block; a filling pass runs
// the same code again with the destination set. Every read is bounded by its area:
// a read past the end sets the failed flag and returns null, and the caller gives up.
//
// The state is module-wide and valid only during one shape read: not re-entrant.
#include "platform/tVector.h"
#include "platform/types.h"

#include <cstring>

class KQShapeAlloc
{
public:
   /// What one pass consumed: elements of each area and bytes of the block.
   struct PassUsage
   {
      U32 words = 0, halfs = 0, bytes = 0;
      U64 blockSize = 0;
      bool operator==(const PassUsage& o) const
      {
         return words == o.words && halfs == o.halfs && bytes == o.bytes && blockSize == o.blockSize;
      }
   };
   PassUsage usage() const
   {
      PassUsage u;
      u.words = mPos32;
      u.halfs = mPos16;
      u.bytes = mPos8;
      u.blockSize = mSize;
      return u;
   }
   /// The two passes of the last read that got that far.
   PassUsage countingUsage;
   PassUsage fillingUsage;

   /// Largest memory block a shape may ask for.
   static constexpr U64 MaxBlockSize = U64(1) << 30;

   /// Points the cursors at the three areas; clears the counters, the destination,
   /// the size, the failed flag and sets the multiplier to 1.
   void setRead(const U32* area32, U32 count32, const U16* area16, U32 count16, const U8* area8, U32 count8);
   /// Sets the destination (null for a counting pass) and the size to 0.
   void setDestination(U8* block)
   {
      mDest = block;
      mSize = 0;
   }
   bool counting() const { return mDest == nullptr; }
   U8* destination() const { return mDest; }
   U64 size() const { return mSize; }
   void setMultiplier(U32 m) { mMultiplier = m; }
   U32 multiplier() const { return mMultiplier; }

   bool failed() const { return mFailed; }
   /// Marks the file as bad; every later read fails.
   void fail() { mFailed = true; }
   /// Fails unless the condition holds; returns the condition.
   bool check(bool condition)
   {
      if (!condition)
         mFailed = true;
      return condition && !mFailed;
   }

   // ---- Reads --------------------------------------------------------------------------
   /// Copies n elements to the destination (when there is one) and counts their
   /// bytes; returns the copy or null. Fails (null) when the area holds fewer.
   U32* readWords(U32 n) { return static_cast<U32*>(copyOut(take32(n), U64(n) * 4)); }
   U16* readHalfs(U32 n) { return static_cast<U16*>(copyOut(take16(n), U64(n) * 2)); }
   U8* readBytes(U32 n) { return static_cast<U8*>(copyOut(take8(n), n)); }
   /// As readWords, but without a destination (or with multiplier 0) the data in the
   /// file buffer itself.
   const U32* readWordsInPlace(U32 n);
   const U16* readHalfsInPlace(U32 n);

   /// Advances a cursor without counting any bytes; the data in the file buffer,
   /// or null when the area holds fewer elements.
   const U32* get32(U32 n) { return take32(n); }
   const U16* get16(U32 n) { return take16(n); }
   const U8* get8(U32 n) { return take8(n); }
   /// One word of the 32-bit area (0 once failed).
   U32 getWord();
   S32 getS32() { return S32(getWord()); }
   F32 getF32();

   /// Elements still unread in each area.
   U32 left32() const { return mFailed ? 0 : mCount32 - mPos32; }
   U32 left16() const { return mFailed ? 0 : mCount16 - mPos16; }
   U32 left8() const { return mFailed ? 0 : mCount8 - mPos8; }
   /// Elements read so far from each area.
   U32 pos32() const { return mPos32; }
   U32 pos16() const { return mPos16; }
   U32 pos8() const { return mPos8; }

   // ---- Reservations -------------------------------------------------------------------
   /// Reserves bytes (times the multiplier) in the block without reading; returns the
   /// storage or null in a counting pass. Aligned to alignment first.
   void* reserve(U64 bytes, U32 alignment = 4);
   template <class T>
   T* reserveArray(U64 count)
   {
      return static_cast<T*>(reserve(count * sizeof(T), alignof(T)));
   }
   /// Rounds the size up to a multiple of alignment, moving the destination with it.
   void align(U32 alignment = 4);

   // ---- Guards -------------------------------------------------------------------------
   /// Reads one guard from each area; counted, not compared.
   void guard();
   U32 guardCount() const { return mGuard32; }

private:
   const U32* take32(U32 n);
   const U16* take16(U32 n);
   const U8* take8(U32 n);
   void* copyOut(const void* src, U64 bytes);

   const U32* mArea32 = nullptr;
   const U16* mArea16 = nullptr;
   const U8* mArea8 = nullptr;
   U32 mCount32 = 0, mCount16 = 0, mCount8 = 0;
   U32 mPos32 = 0, mPos16 = 0, mPos8 = 0;
   U32 mGuard32 = 0, mGuard16 = 0, mGuard8 = 0;
   U32 mLastGuard32 = 0;
   U16 mLastGuard16 = 0;
   U8 mLastGuard8 = 0;
   U8* mDest = nullptr;
   U64 mSize = 0;
   U32 mMultiplier = 1;
   bool mFailed = false;
};

/// The allocator of the read in progress.
KQShapeAlloc& kqShapeAlloc();
