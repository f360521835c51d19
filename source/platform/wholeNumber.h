#pragma once
// Numbers turned into whole numbers by one rule: truncated toward zero and kept
// inside a range, with no conversion the language leaves undefined.
#include "platform/types.h"

/// value truncated toward zero and clamped into lo..hi (a far value stays on its
/// own side, infinities included); NaN gives 0 clamped into lo..hi.
constexpr S32 wholeNumberIn(F64 value, S32 lo, S32 hi)
{
   if (value >= F64(hi))
      return hi;
   if (value <= F64(lo))
      return lo;
   // NaN fails both comparisons above.
   return value == value ? S32(value) : (0 > hi ? hi : 0 < lo ? lo : 0);
}
