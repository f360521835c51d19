#pragma once
// Whole-number script arguments that must lie in a range (ports, ids): read by the
// one whole-number rule, refused with a message that names the range.
#include "platform/types.h"

/// The argument read as scriptWholeNumber reads it, before any clamping, into
/// value when it lies within lo..hi. Otherwise a console error names the method,
/// what the argument is and the range; the answer is false and value unchanged.
bool readWholeNumberArg(const char* text, S32 lo, S32 hi, S32& value, const char* method, const char* what);

/// An id argument: any whole number of the 32-bit range.
inline bool readIdArg(const char* text, S32& id, const char* method)
{
   return readWholeNumberArg(text, S32_MIN, S32_MAX, id, method, "id");
}
