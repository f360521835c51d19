#pragma once
// Float to integer conversion with the x86 answer for values no S32 holds.
#include "platform/types.h"

/// The value truncated toward zero; 0x80000000 (S32 minimum) for NaN and for
/// values outside the S32 range, as the x86 conversion instruction answers.
S32 truncToS32(F64 value);
