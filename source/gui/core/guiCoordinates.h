#pragma once
// Whole-number pixel coordinates that scripts pass as text, read by one rule.
#include "console/numberText.h"
#include "math/mathPixel.h"

/// The text read as the script engine reads numbers (decimal only; a whole number
/// beyond the S32 range arrives in exponent form), truncated toward zero and clamped
/// as toPixel does. Every script method that takes whole-number coordinates reads
/// them here.
inline S32 readPixel(const char* text)
{
   return toPixel(scriptAtof(text));
}
