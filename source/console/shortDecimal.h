#pragma once
// Plain short decimals read without the C library: the form most script values
// take ("42", "-3", "0.25", "1.5e+07"), converted in a few instructions to
// exactly the double that strtod gives.
#include "platform/types.h"

namespace ShortDecimal {

inline constexpr F64 PowersOfTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                        1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

/// Reads text when it starts with an optional sign and at most 15 digits with an
/// optional '.' among or after them, and an optional exponent, such that the
/// digits are scaled by at most 10^22 either way; it must not go on with a
/// further digit. The digits and the power of ten are exact in a double and one
/// multiplication or division rounds correctly, so value equals strtod's result
/// for the same prefix. intPart gets the signed digits before the '.', which fit
/// an S64. Returns false, setting nothing, for any other text (blanks in front,
/// longer numbers, larger scales, no digits).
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
   S32 scale = 0;
   if (*p == '.')
   {
      p++;
      while (*p >= '0' && *p <= '9' && digits < 16)
      {
         mantissa = mantissa * 10 + U32(*p++ - '0');
         digits++;
         scale--;
      }
   }
   if (!digits || digits > 15 || (*p >= '0' && *p <= '9'))
      return false;
   if (*p == 'e' || *p == 'E')
   {
      // An exponent counts only with a digit; else the number ends before the mark.
      const char* e = p + 1;
      const bool down = *e == '-';
      if (down || *e == '+')
         e++;
      if (*e >= '0' && *e <= '9')
      {
         S32 exponent = 0;
         for (U32 count = 0; *e >= '0' && *e <= '9'; count++)
         {
            if (count == 3)
               return false;
            exponent = exponent * 10 + (*e++ - '0');
         }
         scale += down ? -exponent : exponent;
      }
   }
   if (scale < -22 || scale > 22)
      return false;
   F64 result = F64(mantissa);
   if (scale > 0)
      result *= PowersOfTen[scale];
   else if (scale < 0)
      result /= PowersOfTen[-scale];
   value = negative ? -result : result;
   intPart = negative ? -S64(whole) : S64(whole);
   return true;
}

}  // namespace ShortDecimal

namespace ShortDecimal {

/// Reads text when it is an optional '-' and 1 to 9 digits with nothing after
/// them: value gets the number, length the text's length. Such a text reads as
/// the same number through read() and every leading-number reader.
inline bool readPlainInt(const char* text, S32& value, U32& length)
{
   const char* p = text;
   const bool negative = *p == '-';
   p += negative;
   U32 magnitude = 0;
   U32 digits = 0;
   while (*p >= '0' && *p <= '9')
   {
      if (++digits == 10)
         return false;
      magnitude = magnitude * 10 + U32(*p++ - '0');
   }
   if (!digits || *p)
      return false;
   value = negative ? -S32(magnitude) : S32(magnitude);
   length = U32(p - text);
   return true;
}

}  // namespace ShortDecimal
