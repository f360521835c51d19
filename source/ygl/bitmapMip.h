#pragma once
// Mip-reduction routines: each makes the next mip level from the level above it.
// The table starts with the portable routines; processor initialisation installs
// the processor-specific ones through the bitmap routine installer.
#include "platform/types.h"

/// Reduces a source level of srcWidth x srcHeight pixels into the level below it
/// (each side max(1, side >> 1)).
typedef void (*BitmapReduceFunction)(const void* src, void* dst, U32 srcHeight, U32 srcWidth);
/// Converts pixels RGB bytes into RGB5551 words in place.
typedef void (*BitmapConvertFunction)(U8* bits, U32 pixels);

struct BitmapRoutineTable
{
   BitmapReduceFunction reduce5551;
   BitmapReduceFunction reduceRGB;
   BitmapReduceFunction reduceRGBA;
   BitmapReduceFunction reducePalettized;
   BitmapConvertFunction convertRGBTo5551;
};

/// The routines in use.
extern BitmapRoutineTable gBitmapRoutines;

namespace BitmapMip {

// Portable routines.
/// 2 x 2 blocks averaged with rounding, (a + b + c + d + 2) >> 2; a one-row or
/// one-column source averages pairs, (a + b + 1) >> 1.
void reduceRGB(const void* src, void* dst, U32 srcHeight, U32 srcWidth);
void reduceRGBA(const void* src, void* dst, U32 srcHeight, U32 srcWidth);
/// 5-bit channels summed over 2 x 2 blocks and shifted down by 2 (pairs by 1);
/// the result's alpha bit is 0.
void reduce5551(const void* src, void* dst, U32 srcHeight, U32 srcWidth);
/// Fills the destination level with index 0.
void reducePalettized(const void* src, void* dst, U32 srcHeight, U32 srcWidth);
/// Truncating RGB reduction, (a + b + c + d) >> 2, for sources at least 4 wide and
/// 2 high; every other source goes to reduceRGB.
void reduceRGBTruncating(const void* src, void* dst, U32 srcHeight, U32 srcWidth);
/// red >> 3 into bits 11-15, green >> 3 into 6-10, blue >> 3 into 1-5, alpha bit set.
void convertRGBTo5551(U8* bits, U32 pixels);

// Processor-specific routines (SSE2); each gives exactly the results of its
// portable form above.
void reduceRGBTruncatingSSE(const void* src, void* dst, U32 srcHeight, U32 srcWidth);
void reduce5551SSE(const void* src, void* dst, U32 srcHeight, U32 srcWidth);
void convertRGBTo5551SSE(U8* bits, U32 pixels);

/// Puts the portable routines back in the table.
void installPortable();
/// Installs the routines for the processor properties (ProcessorProperties bits):
/// the processor 5551 reduction always; the truncating RGB reduction and the
/// processor conversion when MMX is present.
void installForProcessor(U32 properties);

}  // namespace BitmapMip
