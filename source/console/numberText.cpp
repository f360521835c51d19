// Decimal texts of doubles through std::to_chars, byte for byte what printf writes,
// the texts numbers become in script, and number texts read as scripts read them.
#include "console/numberText.h"
#include "console/scriptText.h"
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

// ---- Number texts as scripts see them -------------------------------------------

namespace {

using NumberText::AsciiZeros;
using NumberText::digitBytes8;
using NumberText::PowersOfTen;
using NumberText::significantDigits;
using NumberText::store8;

/// The exponent form of "%g": the first digit, a '.' and the other digits up
/// to the last one that is not 0 (no '.' when there are none), then "e+XX" or
/// "e-XX". digitBytes holds the digits as digitBytes8 gives them, the first
/// one not 0; |exponent| is below 100. Writes at most 15 bytes; returns the
/// terminator's place.
inline char* writeExponentForm(char* out, U64 digitBytes, S32 exponent)
{
   const U64 text = digitBytes | AsciiZeros;
   const U32 count = significantDigits(digitBytes);
   // The first digit, then the '.' in its place followed by the others.
   out[0] = char(text);
   store8(out + 1, (text & ~U64(0xFF)) | U64('.'));
   out += count > 1 ? count + 1 : 1;
   // "e", the sign, two digits and the terminator in one store.
   const U32 power = U32(exponent < 0 ? -exponent : exponent);
   U16 pair;
   std::memcpy(&pair, NumberText::DigitPairs + 2 * power, sizeof(pair));
   store8(out, U64('e') | (U64(exponent < 0 ? '-' : '+') << 8) | (U64(pair) << 16));
   return out + 4;
}

/// "%.*g" of a value rounded to precision (1 to 8) significant digits,
/// digitBytes as digitBytes8 gives them (the first digit not 0), with the
/// decimal exponent of the first digit: the exponent form below 10^-4 and
/// from 10^precision on, else the fixed form; trailing zeros dropped. Writes
/// at most 15 bytes; returns the terminator's place.
inline char* writeSignificant(char* out, U64 digitBytes, S32 exponent, U32 precision)
{
   if (exponent < -4 || exponent >= S32(precision))
      return writeExponentForm(out, digitBytes, exponent);
   const U64 text = digitBytes | AsciiZeros;
   const U32 count = significantDigits(digitBytes);
   if (exponent >= 0)
   {
      // Whole digits, then the '.' and the rest when any is not 0.
      const U32 whole = U32(exponent) + 1;
      store8(out, text);
      if (count > whole)
      {
         out[whole] = '.';
         store8(out + whole + 1, text >> (8 * whole));
         out += count + 1;
      }
      else
         out += whole;
   }
   else
   {
      // "0." and up to three zeros before the digits.
      const U32 zeros = U32(-exponent - 1);
      store8(out, 0x3030303030302E30ull);
      store8(out + 2 + zeros, text);
      out += 2 + zeros + count;
   }
   *out = 0;
   return out;
}

using Wide = unsigned __int128;

/// Magnitudes formatted without the C library: for up to nine significant
/// digits the scaled value and its divisor stay within 128 bits.
constexpr F64 FastGLow = 1e-5;
constexpr F64 FastGHigh = 1e15;

/// |value| rounded to precision significant digits, ties to even on the exact
/// binary value, as digits * 10^(exponent - precision + 1); false when the
/// decimal exponent guess was off by one (the caller retries with it moved).
bool roundSignificant(U64 mantissa, S32 binaryExponent, S32 exponent, U32 precision, U64& digits)
{
   // value = mantissa * 2^binaryExponent; digits = value * 10^shift.
   const S32 shift = S32(precision) - 1 - exponent;
   Wide numerator = mantissa;
   Wide denominator = 1;
   if (shift >= 0)
      numerator *= PowersOfTen[shift];
   else
      denominator = PowersOfTen[-shift];
   if (binaryExponent >= 0)
      numerator <<= binaryExponent;
   Wide quotient;
   Wide rest;
   if (denominator == 1 && binaryExponent < 0)
   {
      // A power of two: shifts in place of a division.
      denominator <<= -binaryExponent;
      quotient = numerator >> -binaryExponent;
      rest = numerator & (denominator - 1);
   }
   else
   {
      if (binaryExponent < 0)
         denominator <<= -binaryExponent;
      quotient = numerator / denominator;
      rest = numerator - quotient * denominator;
   }
   if (quotient < PowersOfTen[precision - 1] || quotient >= PowersOfTen[precision])
      return false;
   digits = U64(quotient);
   if (rest * 2 > denominator || (rest * 2 == denominator && (digits & 1)))
      digits++;
   return true;
}

/// 10^-16 to 10^16 as doubles (those below 1 rounded), at index power + 16.
constexpr S32 ScaleBias = 16;
constexpr F64 Scales[] = {1e-16, 1e-15, 1e-14, 1e-13, 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6,
                          1e-5,  1e-4,  1e-3,  1e-2,  1e-1,  1e0,   1e1,   1e2,  1e3,  1e4,  1e5,
                          1e6,   1e7,   1e8,   1e9,   1e10,  1e11,  1e12,  1e13, 1e14, 1e15, 1e16};

/// The rounding of |value| to precision (up to 8) significant digits, read
/// from the double product magnitude * 10^shift, which lies within 2^-25 of the
/// exact one (at most two roundings, relative 2^-52 each, below 10^8). When
/// the product's fraction is further than 2^-20 from one half, the exact
/// value rounds the same way; false when it is not, or the product lies
/// outside [10^(precision-1), 10^precision) (the exact path decides then).
inline bool roundScaled(F64 magnitude, S32 shift, U32 precision, U64& digits)
{
   constexpr F64 Margin = 1.0 / 1048576.0;
   const F64 scaled = magnitude * Scales[shift + ScaleBias];
   if (!(scaled >= Scales[ScaleBias + S32(precision) - 1] && scaled < Scales[ScaleBias + S32(precision)]))
      return false;
   const U32 whole = U32(scaled);
   const F64 fraction = scaled - F64(whole);  // exact
   if (fraction < 0.5 - Margin)
      digits = whole;
   else if (fraction > 0.5 + Margin)
      digits = U64(whole) + 1;
   else
      return false;
   return true;
}

char* formatWithLibrary(char* out, F64 value, U32 precision)
{
   return NumberText::formatGeneral(out, NumberTextSize, value, S32(precision));
}

/// |value| rounded to precision (1 to 9) significant digits as digits (10^(precision-1)
/// to 10^precision - 1) times 10^(exponent - precision + 1), when its magnitude lies
/// between FastGLow and FastGHigh; false when only the C library can write it.
__attribute__((always_inline)) inline bool roundToDigits(F64 magnitude, U32 precision, U64& digits, S32& exponent)
{
   if (!(magnitude >= FastGLow && magnitude < FastGHigh) || precision < 1 || precision > 9)
      return false;
   U64 bits;
   std::memcpy(&bits, &magnitude, sizeof(bits));
   const U64 mantissa = (bits & ((U64(1) << 52) - 1)) | (U64(1) << 52);
   const S32 binaryExponent = S32(bits >> 52) - 1075;

   // The decimal exponent, guessed from powers of ten that are themselves
   // rounded: a guess one off is found by the scaling and moved.
   // log10(2) is about 78913 / 2^18: from the binary exponent the decimal one
   // is that floor or one more.
   static constexpr F64 Powers[] = {1e-5, 1e-4, 1e-3, 1e-2, 1e-1, 1e0,  1e1,  1e2,  1e3,  1e4, 1e5,
                                    1e6,  1e7,  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
   exponent = ((binaryExponent + 52) * 78913) >> 18;
   if (magnitude >= Powers[exponent + 6])
      exponent++;
   const S32 shift = S32(precision) - 1 - exponent;
   if (!(precision <= 8 && shift >= -ScaleBias && shift <= ScaleBias &&
         roundScaled(magnitude, shift, precision, digits)) &&
       !roundSignificant(mantissa, binaryExponent, exponent, precision, digits))
   {
      if (roundSignificant(mantissa, binaryExponent, exponent - 1, precision, digits))
         exponent--;
      else if (roundSignificant(mantissa, binaryExponent, exponent + 1, precision, digits))
         exponent++;
      else
         return false;
   }
   if (digits == PowersOfTen[precision])
   {
      digits = PowersOfTen[precision - 1];
      exponent++;
   }
   return true;
}

/// The number a text of digits times 10^scale (|scale| at most 16) reads as:
/// both factors are exact, so one operation rounds it as reading the text does.
inline F64 scaledDigitsValue(U64 digits, S32 scale)
{
   return scale >= 0 ? F64(digits) * Scales[ScaleBias + scale] : F64(digits) / Scales[ScaleBias - scale];
}

/// formatFloatG for precision 1 to 8, in the range roundToDigits writes;
/// textValue, when given, receives what the text reads as.
__attribute__((always_inline)) inline char* writeRounded(char* out, bool negative, U64 digits, S32 exponent, U32 precision, F64* textValue)
{
   if (textValue)
   {
      const F64 read = scaledDigitsValue(digits, exponent - S32(precision) + 1);
      *textValue = negative ? -read : read;
   }
   if (negative)
      *out++ = '-';
   return writeSignificant(out, digitBytes8(U32(digits * PowersOfTen[8 - precision])), exponent, precision);
}

}  // namespace

char* formatFloatG(char* out, F64 value, U32 precision)
{
   U64 digits = 0;
   S32 exponent = 0;
   if (!roundToDigits(__builtin_fabs(value), precision, digits, exponent))
      return formatWithLibrary(out, value, precision);
   if (precision <= 8)
      return writeRounded(out, value < 0, digits, exponent, precision, nullptr);

   if (value < 0)
      *out++ = '-';
   // Nine digits: 32-bit arithmetic.
   char text[20];
   U32 rest = U32(digits);
   for (U32 i = precision; i-- > 0;)
   {
      text[i] = char('0' + rest % 10);
      rest /= 10;
   }
   // Significant digits without the trailing zeros.
   U32 count = precision;
   while (count > 1 && text[count - 1] == '0')
      count--;
   if (exponent < -4 || exponent >= S32(precision))
   {
      *out++ = text[0];
      if (count > 1)
      {
         *out++ = '.';
         for (U32 i = 1; i < count; i++)
            *out++ = text[i];
      }
      *out++ = 'e';
      *out++ = exponent < 0 ? '-' : '+';
      // Two digits: the exponents here lie between -5 and 15.
      const U32 power = U32(exponent < 0 ? -exponent : exponent);
      *out++ = char('0' + power / 10);
      *out++ = char('0' + power % 10);
   }
   else if (exponent < 0)
   {
      *out++ = '0';
      *out++ = '.';
      for (S32 i = -1; i > exponent; i--)
         *out++ = '0';
      for (U32 i = 0; i < count; i++)
         *out++ = text[i];
   }
   else
   {
      const U32 whole = U32(exponent) + 1;
      for (U32 i = 0; i < whole; i++)
         *out++ = text[i];
      if (count > whole)
      {
         *out++ = '.';
         for (U32 i = whole; i < count; i++)
            *out++ = text[i];
      }
   }
   *out = 0;
   return out;
}

namespace {

/// "%g" of a value below 100 in magnitude that is a multiple of 1/16 but not
/// whole: at most two whole and four fraction digits, so the text is the
/// exact value and reads back as it. False, writing nothing, for others.
inline bool writeSixteenths(char*& out, F64 value)
{
   const F64 scaled = value * 16.0;  // exact
   if (!(scaled > -1600.0 && scaled < 1600.0))
      return false;
   const S32 sixteenths = S32(scaled);
   const U32 magnitude = U32(sixteenths < 0 ? -sixteenths : sixteenths);
   if (F64(sixteenths) != scaled || !(magnitude & 15))
      return false;
   char* p = out;
   if (sixteenths < 0)
      *p++ = '-';
   const U32 whole = magnitude >> 4;
   if (whole >= 10)
      *p++ = char('0' + whole / 10);
   *p++ = char('0' + whole % 10);
   *p++ = '.';
   // Ten-thousandths, 625 to 9375; trailing zeros are not written.
   U32 fraction = (magnitude & 15) * 625;
   U32 scale = 1000;
   while (fraction)
   {
      *p++ = char('0' + fraction / scale);
      fraction %= scale;
      scale /= 10;
   }
   *p = 0;
   out = p;
   return true;
}

}  // namespace

char* NumberText::writeFractionText(char* out, F64 value, U32 precision, F64* textValue)
{
   // At most six significant digits: the same text under any precision from 6.
   if (precision >= 6 && writeSixteenths(out, value))
   {
      if (textValue)
         *textValue = value;
      return out;
   }
   const F64 magnitude = __builtin_fabs(value);
   U64 digits = 0;
   S32 exponent = 0;
   if (precision <= 8 && roundToDigits(magnitude, precision, digits, exponent))
      return writeRounded(out, value < 0, digits, exponent, precision, textValue);
   if (textValue)
      *textValue = __builtin_nan("");
   return formatWithLibrary(out, value, precision);
}

char* formatNumberText(char* out, F64 value, U32 precision, F64 wholeLimit)
{
   return NumberText::writeNumberText(out, value, precision, wholeLimit < WholeExactF64 ? wholeLimit : WholeExactF64,
                                      nullptr);
}

// ---- Texts read as numbers ------------------------------------------------------

using ScriptText::isBlank;
using ScriptText::isDigit;
using ScriptText::isHexDigit;

namespace {

/// Skips p past leading blanks and a sign; true when the sign is '-'.
bool skipBlanksAndSign(const U8*& p)
{
   while (isBlank(*p))
      ++p;
   if (*p == '+' || *p == '-')
      return *p++ == '-';
   return false;
}

}  // namespace

S32 scriptAtoi(const char* text)
{
   if (!text)
      return 0;
   const U8* p = reinterpret_cast<const U8*>(text);
   const bool negative = skipBlanksAndSign(p);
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

U32 scriptHexU32(const char* text)
{
   if (!text)
      return 0;
   const U8* p = reinterpret_cast<const U8*>(text);
   const bool negative = skipBlanksAndSign(p);
   if (p[0] == '0' && (p[1] | 0x20) == 'x' && isHexDigit(p[2]))
      p += 2;
   U64 value = 0;
   for (; isHexDigit(*p); ++p)
   {
      if (value <= U32_MAX)
         value = value << 4 | ScriptText::hexValue(*p);
   }
   U32 result = value > U32_MAX ? U32_MAX : U32(value);
   return negative ? U32(0u - result) : result;
}

namespace {

/// scriptAtof, with where the number ends.
__attribute__((always_inline)) inline F64 readDecimal(const char* text, const char** end)
{
   *end = text;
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
   *end = p;
   // strtod on exactly the decimal prefix, so nothing past it is read.
   const std::string prefix(start, size_t(p - start));
   return std::strtod(prefix.c_str(), nullptr);
}

}  // namespace

F64 scriptAtof(const char* text)
{
   const char* end;
   return readDecimal(text, &end);
}

F64 scriptAtof(const char* text, const char** end)
{
   return readDecimal(text, end);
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

namespace {

/// A number of up to nine plain digits after blanks and an optional sign, the
/// common case, read without the decimal reader; false when text starts with
/// anything else (a longer number, a fraction, an exponent, no number).
bool readShortWhole(const char* text, S32& value, const char** end)
{
   const U8* p = reinterpret_cast<const U8*>(text);
   while (isBlank(*p))
      ++p;
   const bool negative = *p == '-';
   p += negative || *p == '+';
   const U8* digits = p;
   S32 magnitude = 0;
   for (; isDigit(*p) && p - digits < 9; ++p)
      magnitude = magnitude * 10 + (*p - '0');
   if (p == digits || isDigit(*p) || *p == '.' || *p == 'e' || *p == 'E')
      return false;
   value = negative ? -magnitude : magnitude;
   *end = reinterpret_cast<const char*>(p);
   return true;
}

}  // namespace

S32 readWholeNumber(const char* text, const char** end)
{
   S32 value;
   if (text && readShortWhole(text, value, end))
      return value;
   return wholeNumberIn(scriptAtof(text, end), S32_MIN, S32_MAX);
}

S32 scriptWholeNumber(const char* text, S32 lo, S32 hi)
{
   const char* end;
   const S32 value = readWholeNumber(text, &end);
   return value < lo ? lo : value > hi ? hi : value;
}

bool scriptWholeNumberWithin(const char* text, S32 lo, S32 hi, S32& value)
{
   // Truncation toward zero keeps everything strictly between lo - 1 and hi + 1.
   const F64 number = scriptAtof(text);
   if (!(number > F64(lo) - 1 && number < F64(hi) + 1))
      return false;
   value = S32(number);
   return true;
}
