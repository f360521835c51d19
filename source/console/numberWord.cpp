/*
 * Reads numbers from script words in two steps: the spelling is checked first, then scriptAtof
 * converts the text and the result is checked for range. The output argument is written only on
 * success, so a refused word leaves the caller's old value in place.
 */
#include "console/numberWord.h"

#include "console/numberText.h"
#include "console/scriptText.h"

#include <cfloat>
#include <cmath>

namespace {

using ScriptText::isBlank;
using ScriptText::isDigit;

/// Whether text, blanks around it aside, is exactly one decimal number.
bool isNumberText(const char* text)
{
   const U8* p = reinterpret_cast<const U8*>(text);
   while (isBlank(*p))
      p++;
   if (*p == '+' || *p == '-')
      p++;
   bool digits = false;
   for (; isDigit(*p); p++)
      digits = true;
   if (*p == '.')
      for (p++; isDigit(*p); p++)
         digits = true;
   // At least one digit must stand before or after the point: "5." and ".5" pass, "-" and "." do
   // not.
   if (!digits)
      return false;
   if (*p == 'e' || *p == 'E')
   {
      p++;
      if (*p == '+' || *p == '-')
         p++;
      if (!isDigit(*p))
         return false;
      while (isDigit(*p))
         p++;
   }
   while (isBlank(*p))
      p++;
   return *p == 0;
}

}  // namespace

bool readNumberWord(const char* text, F32& value)
{
   if (!text || !isNumberText(text))
      return false;
   const F64 read = scriptAtof(text);
   // Written as a negated <= so that NaN, which fails every comparison, is refused together with
   // the infinities.
   if (!(std::fabs(read) <= F64(FLT_MAX)))
      return false;
   value = F32(read);
   return true;
}

bool readWholeWord(const char* text, S32 lo, S32 hi, S32& value)
{
   if (!text || !isNumberText(text))
      return false;
   const F64 read = scriptAtof(text);
   // The range is tested before the cast below because converting a double outside S32's range is
   // undefined. F64 holds both bounds exactly.
   if (!(read >= F64(lo) && read <= F64(hi)) || read != std::floor(read))
      return false;
   value = S32(read);
   return true;
}
