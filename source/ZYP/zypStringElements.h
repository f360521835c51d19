#pragma once
// Elements of 2D script arguments: words of a text separated by blanks, tabs
// and newlines ("x y" vectors and point lists), read in place.
#include "core/stringWords.h"
#include "math/mathPoint.h"
#include "platform/types.h"

/// One element of a text: where it starts and how many characters it has.
using zypStringElementSpan = StringWordSpan;

/// Finds element index (0-based); false when the text has no such element.
inline bool findStringElement(const char* text, U32 index, zypStringElementSpan& element)
{
   return findWord(text, index, element);
}
/// Copies element index into buffer (size bytes, cut to fit, always
/// terminated) and returns buffer; " " when there is no such element.
const char* getStringElement(const char* text, U32 index, char* buffer, U32 size);
/// Element index read as a number (script decimal conversion); 0 when missing.
F32 getStringElementNumber(const char* text, U32 index);
/// Element index read as a script whole number (scriptWholeNumber); 0 when missing.
S32 getStringElementWhole(const char* text, U32 index);
/// Elements index and index + 1 as numbers when the text has more than
/// index + 1 elements; (0, 0) otherwise.
Point2F getStringElementVector(const char* text, U32 index = 0);
/// Elements 0, 1 and 2 as numbers when the text has more than 2; (0, 0, 0) otherwise.
Point3F getStringElementVector3D(const char* text);

// ---- Script text to numbers ----
/// Decimal text to F32 as scripts read numbers: "nan", "inf" and hex read as 0.
F32 zypReadFloat(const char* text);
/// Decimal text to S32 (atoi-style; out-of-range values wrap to 32 bits).
S32 zypReadInt(const char* text);
/// Decimal text to U32 as strtoul reads it ("-1" is all bits set).
U32 zypReadMask(const char* text);
/// "true" in any case or a non-zero number.
bool zypReadBool(const char* text);
/// Reads one decimal number at text (leading blanks skipped) as scanf's "%g"
/// would, without the hex, "inf" and "nan" forms; returns the character after
/// it, or null when no number starts there.
const char* zypScanFloat(const char* text, F32& value);

/// "a b" as "%f %f" in the console's return buffer.
const char* zypReturnPair(F32 a, F32 b);
inline const char* zypReturnPoint(const Point2F& p) { return zypReturnPair(p.x, p.y); }
