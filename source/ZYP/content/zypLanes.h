#pragma once
// zypVectorLanes and zypPlainLanes: four floats with per-lane operations, one
// through the compiler's vector types, the other lane by lane. Each operation is
// the same IEEE operation in every lane, so both give the same values bit for bit.
#include "platform/types.h"

#include <bit>
#include <cstring>

/// Four floats, lane by lane.
struct zypPlainLanes
{
   F32 lane[4];

   static zypPlainLanes load(const F32* from)
   {
      zypPlainLanes l;
      std::memcpy(l.lane, from, sizeof l.lane);
      return l;
   }
   static zypPlainLanes of(F32 a, F32 b, F32 c, F32 d) { return zypPlainLanes{{a, b, c, d}}; }
   void store(F32* to) const { std::memcpy(to, lane, sizeof lane); }

   F32 get(U32 i) const { return lane[i]; }
   void set(U32 i, F32 value) { lane[i] = value; }
   /// The lanes A, B, C and D of these.
   template <U32 A, U32 B, U32 C, U32 D>
   zypPlainLanes shuffled() const
   {
      return of(lane[A], lane[B], lane[C], lane[D]);
   }

   friend zypPlainLanes operator+(const zypPlainLanes& a, const zypPlainLanes& b)
   {
      zypPlainLanes r;
      for (U32 i = 0; i < 4; i++)
         r.lane[i] = a.lane[i] + b.lane[i];
      return r;
   }
   friend zypPlainLanes operator*(const zypPlainLanes& a, const zypPlainLanes& b)
   {
      zypPlainLanes r;
      for (U32 i = 0; i < 4; i++)
         r.lane[i] = a.lane[i] * b.lane[i];
      return r;
   }
   friend zypPlainLanes operator*(F32 s, const zypPlainLanes& a)
   {
      zypPlainLanes r;
      for (U32 i = 0; i < 4; i++)
         r.lane[i] = s * a.lane[i];
      return r;
   }

   /// The bits of a where the mask's lane is all ones (none where it is 0), or'ed
   /// with the bits of b: where b's lane is +0, a's lane or +0, else b's lane or
   /// a mix.
   static zypPlainLanes maskOr(const S32* mask, const zypPlainLanes& a, const zypPlainLanes& b)
   {
      zypPlainLanes r;
      for (U32 i = 0; i < 4; i++)
         r.lane[i] = std::bit_cast<F32>((std::bit_cast<S32>(a.lane[i]) & mask[i]) | std::bit_cast<S32>(b.lane[i]));
      return r;
   }

   /// Each lane within [min, max]; below the minimum, or not a number, the minimum.
   zypPlainLanes clamp(const zypPlainLanes& min, const zypPlainLanes& max) const
   {
      zypPlainLanes r;
      for (U32 i = 0; i < 4; i++)
      {
         const F32 low = lane[i] > min.lane[i] ? lane[i] : min.lane[i];
         r.lane[i] = max.lane[i] < low ? max.lane[i] : low;
      }
      return r;
   }
};

#if defined(__GNUC__)
/// Four floats in one of the compiler's vector types (GCC and Clang, on any
/// target: SSE on x86-64, NEON on AArch64, lane by lane where there is neither).
struct zypVectorLanes
{
   typedef F32 Vector __attribute__((vector_size(16)));
   typedef S32 Mask __attribute__((vector_size(16)));
   Vector lane;

   static zypVectorLanes load(const F32* from)
   {
      zypVectorLanes l;
      std::memcpy(&l.lane, from, sizeof l.lane);
      return l;
   }
   static zypVectorLanes of(F32 a, F32 b, F32 c, F32 d) { return zypVectorLanes{Vector{a, b, c, d}}; }
   void store(F32* to) const { std::memcpy(to, &lane, sizeof lane); }

   F32 get(U32 i) const { return lane[i]; }
   void set(U32 i, F32 value) { lane[i] = value; }
   template <U32 A, U32 B, U32 C, U32 D>
   zypVectorLanes shuffled() const
   {
      return zypVectorLanes{__builtin_shufflevector(lane, lane, A, B, C, D)};
   }

   friend zypVectorLanes operator+(const zypVectorLanes& a, const zypVectorLanes& b)
   {
      return zypVectorLanes{a.lane + b.lane};
   }
   friend zypVectorLanes operator*(const zypVectorLanes& a, const zypVectorLanes& b)
   {
      return zypVectorLanes{a.lane * b.lane};
   }
   friend zypVectorLanes operator*(F32 s, const zypVectorLanes& a) { return zypVectorLanes{s * a.lane}; }

   static zypVectorLanes maskOr(const S32* mask, const zypVectorLanes& a, const zypVectorLanes& b)
   {
      Mask m;
      std::memcpy(&m, mask, sizeof m);
      return zypVectorLanes{Vector((Mask(a.lane) & m) | Mask(b.lane))};
   }

   /// The compare-and-choose forms are those of the processors' minimum and
   /// maximum instructions, which compilers use for them.
   zypVectorLanes clamp(const zypVectorLanes& min, const zypVectorLanes& max) const
   {
      const Vector low = lane > min.lane ? lane : min.lane;
      return zypVectorLanes{max.lane < low ? max.lane : low};
   }
};
#else
typedef zypPlainLanes zypVectorLanes;
#endif
