// Portable mip-reduction routines, the routine table and its installer.
#include "ygl/bitmapMip.h"

#include "platform/platformCPUInfo.h"

#include <cstring>

// Makes a mip level by averaging pixels of the level above (palettized levels are just
// zero-filled) and converts RGB to 5551 in place, through a table of function pointers. The table
// is usable from program start with the portable routines. A static object hands an installer to
// the platform code, and installForProcessor then swaps entries to suit the processor. The
// averaging routines assume rows without padding and ignore an odd last row or column.
BitmapRoutineTable gBitmapRoutines = {
   BitmapMip::reduce5551,
   BitmapMip::reduceRGB,
   BitmapMip::reduceRGBA,
   BitmapMip::reducePalettized,
   BitmapMip::convertRGBTo5551,
};

namespace {

// A side never goes below 1: 5 gives 2, while 1 and 0 both give 1.
inline U32 half(U32 side)
{
   return side > 1 ? side >> 1 : 1;
}

// Rounded averages over N-byte pixels.
template <U32 N>
void reduceRounded(const U8* src, U8* dst, U32 srcHeight, U32 srcWidth)
{
   const U32 w = srcWidth ? srcWidth : 1;
   const U32 h = srcHeight ? srcHeight : 1;
   const U32 dw = half(w);
   const U32 dh = half(h);

   if (w == 1 && h == 1)
   {
      std::memcpy(dst, src, N);
      return;
   }
   if (h == 1 || w == 1)
   {
      // One row (or one column, whose pixels are adjacent too): average pairs.
      const U32 count = h == 1 ? dw : dh;
      // An odd last pixel is left out, so 5 pixels give 2. Values 10 and 13 average to (23 + 1) >>
      // 1 = 12.
      for (U32 i = 0; i < count; i++, src += 2 * N, dst += N)
         for (U32 c = 0; c < N; c++)
            dst[c] = U8((U32(src[c]) + src[N + c] + 1) >> 1);
      return;
   }

   const U32 stride = w * N;
   for (U32 y = 0; y < dh; y++)
   {
      // Worked out afresh from y because, with an odd width, the inner loop stops one pixel short
      // of the row's end.
      const U8* r0 = src + U64(2 * y) * stride;
      const U8* r1 = r0 + stride;
      for (U32 x = 0; x < dw; x++, r0 += 2 * N, r1 += 2 * N, dst += N)
         for (U32 c = 0; c < N; c++)
            dst[c] = U8((U32(r0[c]) + r0[N + c] + r1[c] + r1[N + c] + 2) >> 2);
   }
}

inline U32 red5551(U16 p) { return (p >> 11) & 31; }
inline U32 green5551(U16 p) { return (p >> 6) & 31; }
inline U32 blue5551(U16 p) { return (p >> 1) & 31; }
// The channels are not masked, so each must be at most 31 or it would spill into its neighbour.
// Bit 0 stays clear.
inline U16 pack5551(U32 r, U32 g, U32 b) { return U16((r << 11) | (g << 6) | (b << 1)); }

void installer(U32 properties)
{
   BitmapMip::installForProcessor(properties);
}

// The processor initialisation calls the installer once the processor is known.
struct InstallerRegistration
{
   InstallerRegistration() { Platform::setBitmapRoutineInstaller(installer); }
} sInstallerRegistration;

}  // namespace

void BitmapMip::reduceRGB(const void* src, void* dst, U32 srcHeight, U32 srcWidth)
{
   reduceRounded<3>(static_cast<const U8*>(src), static_cast<U8*>(dst), srcHeight, srcWidth);
}

void BitmapMip::reduceRGBA(const void* src, void* dst, U32 srcHeight, U32 srcWidth)
{
   reduceRounded<4>(static_cast<const U8*>(src), static_cast<U8*>(dst), srcHeight, srcWidth);
}

void BitmapMip::reduce5551(const void* src, void* dst, U32 srcHeight, U32 srcWidth)
{
   const U16* s = static_cast<const U16*>(src);
   U16* d = static_cast<U16*>(dst);
   const U32 w = srcWidth ? srcWidth : 1;
   const U32 h = srcHeight ? srcHeight : 1;
   const U32 dw = half(w);
   const U32 dh = half(h);

   if (w == 1 || h == 1)
   {
      // A 1 x 1 source pairs its pixel with itself.
      const U32 count = h == 1 ? dw : dh;
      // Step 0 keeps the read inside the single pixel, whose colour survives while its alpha bit
      // is cleared: 0xFFFF becomes 0xFFFE.
      const U32 step = (w == 1 && h == 1) ? 0 : 1;
      for (U32 i = 0; i < count; i++, s += 2, d++)
      {
         const U16 a = s[0], b = s[step];
         d[0] = pack5551((red5551(a) + red5551(b)) >> 1, (green5551(a) + green5551(b)) >> 1,
                         (blue5551(a) + blue5551(b)) >> 1);
      }
      return;
   }

   for (U32 y = 0; y < dh; y++)
   {
      const U16* r0 = s + U64(2 * y) * w;
      const U16* r1 = r0 + w;
      for (U32 x = 0; x < dw; x++, r0 += 2, r1 += 2, d++)
      {
         const U16 a = r0[0], b = r0[1], c = r1[0], e = r1[1];
         d[0] = pack5551((red5551(a) + red5551(b) + red5551(c) + red5551(e)) >> 2,
                         (green5551(a) + green5551(b) + green5551(c) + green5551(e)) >> 2,
                         (blue5551(a) + blue5551(b) + blue5551(c) + blue5551(e)) >> 2);
      }
   }
}

void BitmapMip::reducePalettized(const void*, void* dst, U32 srcHeight, U32 srcWidth)
{
   // Averaged indices would name unrelated palette entries, so the source is ignored.
   std::memset(dst, 0, dsize_t(half(srcWidth ? srcWidth : 1)) * half(srcHeight ? srcHeight : 1));
}

void BitmapMip::reduceRGBTruncating(const void* src, void* dst, U32 srcHeight, U32 srcWidth)
{
   // These limits match reduceRGBTruncatingSSE, so that both give the same bytes. A block of 1, 2,
   // 2, 2 gives 2 through reduceRGB but 1 in the loop below.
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
   for (U32 y = 0; y < dh; y++)
   {
      const U8* r0 = s + U64(2 * y) * stride;
      const U8* r1 = r0 + stride;
      for (U32 x = 0; x < dw; x++, r0 += 6, r1 += 6, d += 3)
         for (U32 c = 0; c < 3; c++)
            d[c] = U8((U32(r0[c]) + r0[3 + c] + r1[c] + r1[3 + c]) >> 2);
   }
}

void BitmapMip::convertRGBTo5551(U8* bits, U32 pixels)
{
   // Forward in place: pixel i is read at 3i before anything is written at 2i.
   for (U32 i = 0; i < pixels; i++)
   {
      const U8* p = bits + U64(i) * 3;
      // The value is complete before it is stored, since pixel 1 is read from bytes 3-5 and
      // written to bytes 2-3. Going backwards would overwrite pixels not yet read. The pixel 255,
      // 128, 8 packs to 0xFC03.
      const U16 v = U16(((p[0] >> 3) << 11) | ((p[1] >> 3) << 6) | ((p[2] >> 3) << 1) | 1);
      std::memcpy(bits + U64(i) * 2, &v, 2);
   }
}

void BitmapMip::installPortable()
{
   gBitmapRoutines.reduce5551 = reduce5551;
   gBitmapRoutines.reduceRGB = reduceRGB;
   gBitmapRoutines.reduceRGBA = reduceRGBA;
   gBitmapRoutines.reducePalettized = reducePalettized;
   gBitmapRoutines.convertRGBTo5551 = convertRGBTo5551;
}

void BitmapMip::installForProcessor(U32 properties)
{
   // Resets every entry first, so the outcome depends on properties alone and not on an earlier
   // call.
   installPortable();
   gBitmapRoutines.reduce5551 = reduce5551SSE;
   if (properties & ProcessorPropMMX)
   {
      // RGB levels switch from rounding to truncation here, so a channel can come out 1 lower than
      // with the portable entry.
      gBitmapRoutines.reduceRGB = reduceRGBTruncatingSSE;
      gBitmapRoutines.convertRGBTo5551 = convertRGBTo5551SSE;
   }
}
