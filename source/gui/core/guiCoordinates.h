#pragma once
// Whole-number pixel coordinates that scripts pass as text, read by one rule.
#include "console/numberText.h"
#include "math/mathPixel.h"

/// The text read as a script whole number, clamped as toPixel clamps (a whole
/// number beyond the S32 range arrives in exponent form). Every script method that
/// takes whole-number coordinates reads them here.
inline S32 readPixel(const char* text)
{
   return scriptWholeNumber(text, -PixelLimit, PixelLimit);
}
