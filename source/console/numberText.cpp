// Decimal texts of doubles through std::to_chars, byte for byte what printf writes,
// and number texts read as scripts read them.
#include "console/numberText.h"
#include "platform/wholeNumber.h"
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <strings.h>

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

// ---- Texts read as numbers ------------------------------------------------------

namespace {

inline bool isDigit(U8 c)
{
   return c >= '0' && c <= '9';
}

inline bool isBlank(U8 c)
{
   return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

}  // namespace

S32 scriptAtoi(const char* text)
{
   if (!text)
      return 0;
   const U8* p = reinterpret_cast<const U8*>(text);
   while (isBlank(*p))
      ++p;
   bool negative = false;
   if (*p == '+' || *p == '-')
      negative = *p++ == '-';
   const S64 limit = S64(S32_MAX) + 1;
   S64 value = 0;
   for (; isDigit(*p); ++p)
   {
      if (value <= limit)
         value = value * 10 + (*p - '0');
   }
   if (negative)
      return value >= limit ? S32_MIN : S32(-value);
   return value > S32_MAX ? S32_MAX : S32(value);
}

F64 scriptAtof(const char* text)
{
   if (!text)
      return 0;
   const char* p = text;
   while (isBlank(U8(*p)))
      p++;
   const char* start = p;
   if (*p == '+' || *p == '-')
      p++;
   const char* digits = p;
   while (isDigit(U8(*p)))
      p++;
   bool any = p > digits;
   if (*p == '.')
   {
      const char* fraction = ++p;
      while (isDigit(U8(*p)))
         p++;
      any = any || p > fraction;
   }
   if (!any)
      return 0;
   if (*p == 'e' || *p == 'E')
   {
      const char* e = p + 1;
      if (*e == '+' || *e == '-')
         e++;
      if (isDigit(U8(*e)))
      {
         while (isDigit(U8(*e)))
            e++;
         p = e;
      }
   }
   // strtod on exactly the decimal prefix, so nothing past it is read.
   const std::string prefix(start, size_t(p - start));
   return std::strtod(prefix.c_str(), nullptr);
}

bool namesNonFinite(const char* text)
{
   if (!text)
      return false;
   while (isBlank(U8(*text)))
      text++;
   if (*text == '-' || *text == '+')
      text++;
   return strncasecmp(text, "inf", 3) == 0 || strncasecmp(text, "nan", 3) == 0;
}

S32 scriptWholeNumber(const char* text, S32 lo, S32 hi)
{
   return wholeNumberIn(scriptAtof(text), lo, hi);
}
