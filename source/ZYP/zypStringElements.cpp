/*
 * Picks words out of script text and turns them into numbers, points or C strings. The element
 * getters locate a word in place and hand its start to a reader, which stops at the separator, and
 * a missing element gives a default instead of an error. The readers that take a whole text can
 * also be called directly.
 */
#include "ZYP/zypStringElements.h"

#include "console/consoleReturn.h"
#include "console/numberText.h"
#include "platform/platformString.h"

#include <cstdlib>
#include <cstring>

const char* getStringElement(const char* text, U32 index, char* buffer, U32 size)
{
   if (size == 0)
      return buffer;
   zypStringElementSpan element;
   if (!findStringElement(text, index, element))
      return strCopy(buffer, size, " ");
   // One byte is kept for the terminator: with size 4, "12345" is copied as "123".
   const U32 length = element.length < size - 1 ? element.length : size - 1;
   std::memcpy(buffer, element.start, length);
   buffer[length] = 0;
   return buffer;
}

// A number ends at the first separator, so reading in place equals reading a copy.
F32 getStringElementNumber(const char* text, U32 index)
{
   zypStringElementSpan element;
   return findStringElement(text, index, element) ? zypReadFloat(element.start) : 0.0f;
}

S32 getStringElementWhole(const char* text, U32 index)
{
   zypStringElementSpan element;
   return findStringElement(text, index, element) ? scriptWholeNumber(element.start) : 0;
}

Point2F getStringElementVector(const char* text, U32 index)
{
   // Both words must exist. For "3 4", index 0 gives (3, 4), while index 1 gives (0, 0) and not
   // (4, 0).
   if (countWords(text) <= index + 1)
      return Point2F(0.0f, 0.0f);
   return Point2F(getStringElementNumber(text, index), getStringElementNumber(text, index + 1));
}

Point3F getStringElementVector3D(const char* text)
{
   if (countWords(text) <= 2)
      return Point3F(0.0f, 0.0f, 0.0f);
   return Point3F(getStringElementNumber(text, 0), getStringElementNumber(text, 1), getStringElementNumber(text, 2));
}

// ---- Script text to numbers ----

F32 zypReadFloat(const char* text)
{
   return text ? F32(scriptAtof(text)) : 0.0f;
}

S32 zypReadInt(const char* text)
{
   // The detour through U32 keeps the low 32 bits, so "4294967295" reads as -1.
   return text ? S32(U32(std::strtoll(text, nullptr, 10))) : 0;
}

U32 zypReadMask(const char* text)
{
   return text ? U32(std::strtoul(text, nullptr, 10)) : 0;
}

bool zypReadBool(const char* text)
{
   return strToBool(text);
}

const char* zypScanFloat(const char* text, F32& value)
{
   auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
   const char* p = text;
   while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
      ++p;
   const char* start = p;
   if (*p == '+' || *p == '-')
      ++p;
   const char* digits = p;
   while (isDigit(*p))
      ++p;
   bool any = p > digits;
   if (*p == '.')
   {
      const char* fraction = ++p;
      while (isDigit(*p))
         ++p;
      // Digits on either side of the point are enough: "5." and ".5" are numbers, "." alone is
      // not.
      any = any || p > fraction;
   }
   if (!any)
      return nullptr;
   if (*p == 'e' || *p == 'E')
   {
      // The exponent is taken only if a digit follows; for "1e+" the scan ends at the 'e' and the
      // value is 1.
      const char* e = p + 1;
      if (*e == '+' || *e == '-')
         ++e;
      if (isDigit(*e))
      {
         while (isDigit(*e))
            ++e;
         p = e;
      }
   }
   // Reached only for a valid number, so value is unchanged when null is returned.
   value = F32(scriptAtof(start));
   return p;
}

const char* zypReturnPair(F32 a, F32 b)
{
   char* buffer = Con::getReturnBuffer(128);
   NumberText::formatFixedPair(buffer, 128, a, b);
   return buffer;
}
