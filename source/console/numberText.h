#pragma once
// Decimal texts of numbers: integers and floats written without the C library,
// the text a number becomes wherever a script sees it, and texts read as numbers
// the way scripts read them.
#include "platform/types.h"

#include <cstring>

namespace NumberText {

/// 10^0 to 10^19.
inline constexpr U64 PowersOfTen[20] = {1ull,
                                        10ull,
                                        100ull,
                                        1000ull,
                                        10000ull,
                                        100000ull,
                                        1000000ull,
                                        10000000ull,
                                        100000000ull,
                                        1000000000ull,
                                        10000000000ull,
                                        100000000000ull,
                                        1000000000000ull,
                                        10000000000000ull,
                                        100000000000000ull,
                                        1000000000000000ull,
                                        10000000000000000ull,
                                        100000000000000000ull,
                                        1000000000000000000ull,
                                        10000000000000000000ull};

inline constexpr char DigitPairs[201] =
   "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
   "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
   "8081828384858687888990919293949596979899";

/// Writes "%d" of value (at most 11 characters and the terminator); returns
/// the terminator's place.
inline char* formatInt(char* out, S32 value)
{
   U32 magnitude = value < 0 ? 0u - U32(value) : U32(value);
   if (value < 0)
      *out++ = '-';
   // Digits from the bit length: 1233 / 4096 is just above log10(2).
   const U32 bits = 32 - U32(__builtin_clz(magnitude | 1));
   U32 count = (bits * 1233) >> 12;
   count += count < 10 && magnitude >= PowersOfTen[count];
   count += count == 0;
   char* end = out + count;
   char* p = end;
   while (magnitude >= 100)
   {
      const U32 pair = (magnitude % 100) * 2;
      magnitude /= 100;
      *--p = DigitPairs[pair + 1];
      *--p = DigitPairs[pair];
   }
   if (magnitude >= 10)
   {
      *--p = DigitPairs[magnitude * 2 + 1];
      *--p = DigitPairs[magnitude * 2];
   }
   else
      *--p = char('0' + magnitude);
   *end = 0;
   return end;
}

/// The eight decimal digits of value (below 10^8), leading zeros included,
/// as byte values 0 to 9: the most significant digit in the lowest byte, so
/// that a little-endian store writes them in reading order.
inline U64 digitBytes8(U32 value)
{
   // Two lanes of four digits, then four of two, then eight of one; each
   // division is a multiply and shift that is exact for the lane's range.
   const U32 high = value / 10000;
   U64 lanes = U64(high) | (U64(value - high * 10000) << 32);
   const U64 hundreds = ((lanes * 10486) >> 20) & 0x0000007F0000007Full;
   lanes = ((lanes - hundreds * 100) << 16) | hundreds;
   const U64 tens = ((lanes * 103) >> 10) & 0x000F000F000F000Full;
   return ((lanes - tens * 10) << 8) | tens;
}

/// ASCII '0' in each of the eight bytes: digitBytes8 | AsciiZeros gives the text.
inline constexpr U64 AsciiZeros = 0x3030303030303030ull;

/// How many of digitBytes8's digits there are up to the last one that is not
/// 0 (the digits must not all be 0).
inline U32 significantDigits(U64 digitBytes)
{
   return U32(63 - __builtin_clzll(digitBytes)) / 8 + 1;
}

/// "%.*f" of value as printf writes it, into out of size bytes (at least 1),
/// cut as snprintf cuts a text too long; returns the terminator's place.
char* formatFixed(char* out, U32 size, F64 value, S32 precision = 6);

/// "%.*g" of value as printf writes it, cut like formatFixed.
char* formatGeneral(char* out, U32 size, F64 value, S32 precision = 6);

/// "%f %f" of a and b, cut like formatFixed.
char* formatFixedPair(char* out, U32 size, F64 a, F64 b);

}  // namespace NumberText

// ---- Number texts as scripts see them -------------------------------------------

/// Bytes a number text takes at most, terminator included.
inline constexpr U32 NumberTextSize = 32;

/// Writes value as printf's "%.*g" does for a precision of 1 to 9 (others
/// also go to the C library), terminated, in at most NumberTextSize bytes.
/// Returns the terminator's place.
char* formatFloatG(char* out, F64 value, U32 precision);

/// Every whole number up to this magnitude is held exactly in an F64 (in an F32).
inline constexpr F64 WholeExactF64 = 9007199254740992.0;
inline constexpr F64 WholeExactF32 = 16777216.0;

/// The text a number becomes wherever a script sees it: a whole number of
/// magnitude up to wholeLimit (at most WholeExactF64) as all its digits, any
/// other value as formatFloatG writes it with precision. Script numbers are
/// F64 (the defaults); an F32 slot passes WholeExactF32, past which its whole
/// numbers are rounded ones. Writes at most NumberTextSize bytes, terminated;
/// returns the terminator's place.
char* formatNumberText(char* out, F64 value, U32 precision = 6, F64 wholeLimit = WholeExactF64);

namespace NumberText {

// formatNumberText's rule inline, for the interpreter's string stack, which
// writes number texts all the time; the rare fractions are written out of line.

inline void store8(char* to, U64 bytes)
{
   std::memcpy(to, &bytes, sizeof(bytes));
}

/// A whole number of magnitude 1 to 2^53 as all its digits. textValue, when
/// given, receives the value (the text reads back as it). Returns the
/// terminator's place.
__attribute__((always_inline)) inline char* formatWhole(char* out, bool negative, U64 magnitude, F64* textValue)
{
   if (textValue)
      *textValue = negative ? -F64(S64(magnitude)) : F64(S64(magnitude));
   if (negative)
      *out++ = '-';
   if (magnitude <= 0x7FFFFFFF)
      return formatInt(out, S32(magnitude));
   // Up to 16 digits: the leading ones (below 2^31), then the last eight.
   const U64 high = magnitude / 100000000;
   out = formatInt(out, S32(high));
   store8(out, digitBytes8(U32(magnitude - high * 100000000)) | AsciiZeros);
   out[8] = 0;
   return out + 8;
}

/// writeNumberText for values that are not whole numbers within its limit.
__attribute__((noinline)) char* writeFractionText(char* out, F64 value, U32 precision, F64* textValue);

/// The one rule by which a number becomes text (formatNumberText); textValue,
/// when given, receives what the text reads as, or NaN when the C library
/// wrote it.
__attribute__((always_inline)) inline char* writeNumberText(char* out, F64 value, U32 precision, F64 wholeLimit,
                                                            F64* textValue)
{
   const F64 magnitude = __builtin_fabs(value);
   if (magnitude <= wholeLimit)
   {
      // Truncation never exceeds a magnitude (not NaN here), so "not below" is equality.
      const S64 whole = S64(magnitude);
      if (!(F64(whole) < magnitude) && whole)
         return formatWhole(out, value < 0, U64(whole), textValue);
   }
   return writeFractionText(out, value, precision, textValue);
}

}  // namespace NumberText

// ---- Texts read as numbers ------------------------------------------------------

/// Decimal text to a 32-bit integer as atoi reads it (leading blanks, a sign,
/// digits), saturated to the 32-bit range.
S32 scriptAtoi(const char* text);

/// Hex digits (an optional 0x or 0X first) to a 32-bit value, saturated to 0xFFFFFFFF.
U32 scriptHexU32(const char* text);

/// Decimal text to a float as the C library's atof reads it (leading blanks, a
/// sign, digits with an optional fraction and exponent), without the hex,
/// "inf" and "nan" forms some C libraries accept: "0x10" reads as 0, "info"
/// as 0.
F64 scriptAtof(const char* text);

/// scriptAtof that also tells where the number ends: end receives the first
/// character after it, or text when there is none.
F64 scriptAtof(const char* text, const char** end);

/// Whether text is how a value that is not finite prints ("inf", "-nan"...): the
/// C library reads it so, scriptAtof as 0. Setters that refuse such values test
/// the word here, since its reading cannot tell.
bool namesNonFinite(const char* text);

/// A number word read as scriptAtof reads it and made a whole number in lo..hi by
/// wholeNumberIn ("1e30" gives hi, "2.9" gives 2). Every script entry that takes
/// a whole number which may be written as a decimal reads it here.
S32 scriptWholeNumber(const char* text, S32 lo = S32_MIN, S32 hi = S32_MAX);

/// The number at the start of text as scriptWholeNumber reads it in the 32-bit
/// range; end receives the first character after it, or text when there is none.
S32 readWholeNumber(const char* text, const char** end);

/// Whether the word, read by scriptWholeNumber's rule before any clamping, is a
/// whole number within lo..hi ("2.9" is 2); value receives it then. "1e30" and
/// "4294967296" lie outside every 32-bit range.
bool scriptWholeNumberWithin(const char* text, S32 lo, S32 hi, S32& value);
