/*
 * Leaves the range check to scriptWholeNumberWithin and, on refusal, prints at most 64 characters
 * of the argument to the console.
 */
#include "console/wholeNumberArg.h"
#include "console/console.h"
#include "console/numberText.h"

bool readWholeNumberArg(const char* text, S32 lo, S32 hi, S32& value, const char* method, const char* what)
{
   if (scriptWholeNumberWithin(text, lo, hi, value))
      return true;
   Con::errorf("%s: %s \"%.64s\" refused: it must be a whole number from %d to %d.", method, what, text ? text : "", lo,
               hi);
   return false;
}
