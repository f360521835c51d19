// SSE2 forms of the truncating RGB reduction, the 5551 reduction and the RGB to
// 5551 conversion. The arithmetic is exactly that of the portable forms; edges and
// tails too short for a vector step run the portable code.
#include "ygl/bitmapMip.h"

#include <cstring>
#include <initializer_list>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

void BitmapMip::reduceRGBTruncatingSSE(const void* src, void* dst, U32 srcHeight, U32 srcWidth)
{
#if defined(__SSE2__)
   if (srcWidth < 4 || srcHeight < 2)
   {
      reduceRGB(src, dst, srcHeight, srcWidth);
      return;
   }
   const U8* s = static_cast<const U8*>(src);
   U8* d = static_cast<U8*>(dst);
   const U32 dw = srcWidth >> 1;
   const U32 dh = srcHeight >> 1;
   const U32 stride = srcWidth * 3;
   const __m128i zero = _mm_setzero_si128();
   // Byte masks that assemble four 3-byte results from the packed sums.
   const __m128i m0 = _mm_setr_epi8(-1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
   const __m128i m1 = _mm_setr_epi8(0, 0, 0, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
   const __m128i m2 = _mm_setr_epi8(0, 0, 0, 0, 0, 0, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0);
   const __m128i m3 = _mm_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 0, -1, -1, -1, 0, 0, 0, 0);

   for (U32 y = 0; y < dh; y++)
   {
      const U8* r0 = s + U64(2 * y) * stride;
      const U8* r1 = r0 + stride;
      U8* out = d + U64(y) * dw * 3;
      U32 x = 0;
      // Four destination pixels (24 source bytes of each row) per step.
      for (; x + 4 <= dw; x += 4, r0 += 24, r1 += 24, out += 12)
      {
         const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0));
         const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1));
         const __m128i a2 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r0 + 16));
         const __m128i b2 = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(r1 + 16));
         // Column sums of the two rows, bytes 0-7, 8-15 and 16-23, as 16-bit lanes.
         const __m128i s0 = _mm_add_epi16(_mm_unpacklo_epi8(a, zero), _mm_unpacklo_epi8(b, zero));
         const __m128i s1 = _mm_add_epi16(_mm_unpackhi_epi8(a, zero), _mm_unpackhi_epi8(b, zero));
         const __m128i s2 = _mm_add_epi16(_mm_unpacklo_epi8(a2, zero), _mm_unpacklo_epi8(b2, zero));
         // Each byte plus the byte three further on (the neighbouring pixel's channel).
         const __m128i t0 = _mm_add_epi16(s0, _mm_or_si128(_mm_srli_si128(s0, 6), _mm_slli_si128(s1, 10)));
         const __m128i t1 = _mm_add_epi16(s1, _mm_or_si128(_mm_srli_si128(s1, 6), _mm_slli_si128(s2, 10)));
         const __m128i t2 = _mm_add_epi16(s2, _mm_srli_si128(s2, 6));
         // Sums >> 2, packed to bytes: results sit at bytes 0-2, 6-8, 12-14 and 18-20.
         const __m128i p = _mm_packus_epi16(_mm_srli_epi16(t0, 2), _mm_srli_epi16(t1, 2));
         const __m128i q = _mm_packus_epi16(_mm_srli_epi16(t2, 2), zero);
         const __m128i r = _mm_or_si128(
            _mm_or_si128(_mm_and_si128(p, m0), _mm_and_si128(_mm_srli_si128(p, 3), m1)),
            _mm_or_si128(_mm_and_si128(_mm_srli_si128(p, 6), m2), _mm_and_si128(_mm_slli_si128(q, 7), m3)));
         _mm_storel_epi64(reinterpret_cast<__m128i*>(out), r);
         const U32 tail = U32(_mm_cvtsi128_si32(_mm_srli_si128(r, 8)));
         std::memcpy(out + 8, &tail, 4);
      }
      for (; x < dw; x++, r0 += 6, r1 += 6, out += 3)
         for (U32 c = 0; c < 3; c++)
            out[c] = U8((U32(r0[c]) + r0[3 + c] + r1[c] + r1[3 + c]) >> 2);
   }
#else
   reduceRGBTruncating(src, dst, srcHeight, srcWidth);
#endif
}

void BitmapMip::reduce5551SSE(const void* src, void* dst, U32 srcHeight, U32 srcWidth)
{
#if defined(__SSE2__)
   if (srcWidth < 2 || srcHeight < 2)
   {
      reduce5551(src, dst, srcHeight, srcWidth);
      return;
   }
   const U16* s = static_cast<const U16*>(src);
   U16* d = static_cast<U16*>(dst);
   const U32 dw = srcWidth >> 1;
   const U32 dh = srcHeight >> 1;
   const __m128i mask = _mm_set1_epi16(31);
   const __m128i ones = _mm_set1_epi16(1);

   // Pair sums of one channel over both rows: 16 source pixels give 8 sums.
   auto channelSums = [&](__m128i a0, __m128i a1, __m128i b0, __m128i b1, int shift) {
      const __m128i c0 = _mm_add_epi16(_mm_and_si128(_mm_srli_epi16(a0, shift), mask),
                                       _mm_and_si128(_mm_srli_epi16(b0, shift), mask));
      const __m128i c1 = _mm_add_epi16(_mm_and_si128(_mm_srli_epi16(a1, shift), mask),
                                       _mm_and_si128(_mm_srli_epi16(b1, shift), mask));
      // Adjacent lanes added into 32-bit lanes (at most 124), packed back to 16 bits.
      const __m128i sum = _mm_packs_epi32(_mm_madd_epi16(c0, ones), _mm_madd_epi16(c1, ones));
      return _mm_srli_epi16(sum, 2);
   };

   for (U32 y = 0; y < dh; y++)
   {
      const U16* r0 = s + U64(2 * y) * srcWidth;
      const U16* r1 = r0 + srcWidth;
      U16* out = d + U64(y) * dw;
      U32 x = 0;
      for (; x + 8 <= dw; x += 8, r0 += 16, r1 += 16, out += 8)
      {
         const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0));
         const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r0 + 8));
         const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1));
         const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r1 + 8));
         const __m128i red = channelSums(a0, a1, b0, b1, 11);
         const __m128i green = channelSums(a0, a1, b0, b1, 6);
         const __m128i blue = channelSums(a0, a1, b0, b1, 1);
         const __m128i packed = _mm_or_si128(_mm_or_si128(_mm_slli_epi16(red, 11), _mm_slli_epi16(green, 6)),
                                             _mm_slli_epi16(blue, 1));
         _mm_storeu_si128(reinterpret_cast<__m128i*>(out), packed);
      }
      for (; x < dw; x++, r0 += 2, r1 += 2, out++)
      {
         U32 red = 0, green = 0, blue = 0;
         for (U16 p : {r0[0], r0[1], r1[0], r1[1]})
         {
            red += (p >> 11) & 31;
            green += (p >> 6) & 31;
            blue += (p >> 1) & 31;
         }
         *out = U16(((red >> 2) << 11) | ((green >> 2) << 6) | ((blue >> 2) << 1));
      }
   }
#else
   reduce5551(src, dst, srcHeight, srcWidth);
#endif
}

void BitmapMip::convertRGBTo5551SSE(U8* bits, U32 pixels)
{
#if defined(__SSE2__)
   const __m128i redMask = _mm_set1_epi32(0xF800);
   const __m128i greenMask = _mm_set1_epi32(0x07C0);
   const __m128i blueMask = _mm_set1_epi32(0x003E);
   const __m128i alphaBit = _mm_set1_epi32(1);
   U32 i = 0;
   // Four pixels per step. The 16-byte load at 3i stays inside the pixels while
   // i + 6 <= pixels, and the 8 bytes stored at 2i lie below every later load.
   for (; i + 6 <= pixels; i += 4)
   {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bits + U64(i) * 3));
      // One pixel per 32-bit lane: red in bits 0-7, green 8-15, blue 16-23.
      const __m128i lo = _mm_unpacklo_epi32(v, _mm_srli_si128(v, 3));
      const __m128i hi = _mm_unpacklo_epi32(_mm_srli_si128(v, 6), _mm_srli_si128(v, 9));
      const __m128i px = _mm_unpacklo_epi64(lo, hi);
      __m128i w = _mm_or_si128(_mm_and_si128(_mm_slli_epi32(px, 8), redMask),
                               _mm_and_si128(_mm_srli_epi32(px, 5), greenMask));
      w = _mm_or_si128(_mm_or_si128(w, _mm_and_si128(_mm_srli_epi32(px, 18), blueMask)), alphaBit);
      // Sign-extend the low halves so the saturating pack keeps them unchanged.
      w = _mm_srai_epi32(_mm_slli_epi32(w, 16), 16);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(bits + U64(i) * 2), _mm_packs_epi32(w, w));
   }
   for (; i < pixels; i++)
   {
      const U8* p = bits + U64(i) * 3;
      const U16 v = U16(((p[0] >> 3) << 11) | ((p[1] >> 3) << 6) | ((p[2] >> 3) << 1) | 1);
      std::memcpy(bits + U64(i) * 2, &v, 2);
   }
#else
   convertRGBTo5551(bits, pixels);
#endif
}
