#pragma once
// Plain short decimals read without the C library: the form most script values
// take ("42", "-3", "0.25"), converted in a few instructions to exactly the
// double that strtod gives.
#include "platform/types.h"

namespace ShortDecimal {

inline constexpr F64 PowersOfTen[16] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

/// Reads text when it starts with an optional sign and at most 15 digits with an
/// optional '.' among or after them, followed by anything but a further digit or
/// an exponent mark. The digits are exact in a double and one division by an
/// exact power of ten rounds correctly, so value equals strtod's result for the
/// same prefix. intPart gets the signed digits before the '.', which fit an S64.
/// Returns false, setting nothing, for any other text (blanks in front,
/// longer numbers, exponents, no digits).
inline bool read(const char* text, F64& value, S64& intPart)
{
   const char* p = text;
   const bool negative = *p == '-';
   if (negative || *p == '+')
      p++;
   U64 mantissa = 0;
   U32 digits = 0;
   while (*p >= '0' && *p <= '9' && digits < 16)
   {
      mantissa = mantissa * 10 + U32(*p++ - '0');
      digits++;
   }
   const U64 whole = mantissa;
   U32 fraction = 0;
   if (*p == '.')
   {
      p++;
      while (*p >= '0' && *p <= '9' && digits < 16)
      {
         mantissa = mantissa * 10 + U32(*p++ - '0');
         digits++;
         fraction++;
      }
   }
   if (!digits || digits > 15 || (*p >= '0' && *p <= '9') || *p == 'e' || *p == 'E')
      return false;
   F64 result = F64(mantissa);
   if (fraction)
      result /= PowersOfTen[fraction];
   value = negative ? -result : result;
   intPart = negative ? -S64(whole) : S64(whole);
   return true;
}

}  // namespace ShortDecimal
