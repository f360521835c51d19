// Decimal texts of doubles through std::to_chars, byte for byte what printf writes.
#include "console/numberText.h"
#include <charconv>
#include <cstdio>

namespace NumberText {

namespace {

char* format(char* out, U32 size, F64 value, std::chars_format form, S32 precision)
{
   if (size == 0)
      return out;
   // printf takes a negative precision as the default.
   if (precision < 0)
      precision = 6;
   std::to_chars_result result = std::to_chars(out, out + size - 1, value, form, precision);
   if (result.ec == std::errc())
   {
      *result.ptr = 0;
      return result.ptr;
   }
   // Too long for out (rare): the C library cuts it.
   const int written = std::snprintf(out, size, form == std::chars_format::fixed ? "%.*f" : "%.*g", precision, value);
   return out + (written < 0 ? 0 : U32(written) < size ? U32(written) : size - 1);
}

}  // namespace

char* formatFixed(char* out, U32 size, F64 value, S32 precision)
{
   return format(out, size, value, std::chars_format::fixed, precision);
}

char* formatGeneral(char* out, U32 size, F64 value, S32 precision)
{
   return format(out, size, value, std::chars_format::general, precision);
}

char* formatFixedPair(char* out, U32 size, F64 a, F64 b)
{
   char* end = formatFixed(out, size, a);
   const U32 used = U32(end - out);
   if (used + 1 >= size)
      return end;
   *end++ = ' ';
   return formatFixed(end, size - used - 1, b);
}

}  // namespace NumberText
