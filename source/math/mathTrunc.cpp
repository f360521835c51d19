#include "math/mathTrunc.h"

S32 truncToS32(F64 value)
{
   // Written so that NaN fails both comparisons.
   if (!(value > -2147483649.0 && value < 2147483648.0))
      return S32(0x80000000u);
   return S32(value);
}
