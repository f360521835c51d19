#pragma once
// Whole-number pixel coordinates that scripts pass as text, read by one rule.
#include "console/numberText.h"
#include "gui/core/guiCoordinateValidator.h"

/// The text read as a script whole number, clamped to the GUI's one coordinate
/// limit, as the pixel fields are (a whole number beyond the S32 range arrives in
/// exponent form). Every script method that takes whole-number coordinates reads
/// them here.
inline S32 readPixel(const char* text)
{
   return scriptWholeNumber(text, -GuiCoordinateValidator::Limit, GuiCoordinateValidator::Limit);
}
