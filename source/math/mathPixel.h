#pragma once
// World and script coordinates turned into whole pixels, clamped so that the pixel
// arithmetic after them (origins, extents, borders) cannot overflow.
#include "math/mathPoint.h"
#include "platform/wholeNumber.h"

/// The largest pixel coordinate a conversion gives, either way: far outside any
/// window, and a sum of up to eight such values still fits in an S32.
constexpr S32 PixelLimit = 1 << 28;

/// The value truncated toward zero and clamped into -PixelLimit..PixelLimit (a far
/// edge stays on its own side); NaN gives 0. Every conversion of a world or script
/// coordinate to pixels goes through here.
inline S32 toPixel(F64 value)
{
   return wholeNumberIn(value, -PixelLimit, PixelLimit);
}

inline Point2I toPixel(const Point2F& value)
{
   return Point2I(toPixel(value.x), toPixel(value.y));
}

/// A whole-number coordinate clamped as toPixel clamps a decimal one.
constexpr S32 clampPixel(S64 value)
{
   return value > PixelLimit ? PixelLimit : value < -PixelLimit ? -PixelLimit : S32(value);
}
