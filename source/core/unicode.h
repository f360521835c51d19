#pragma once
// Text conversions between UTF-8 (the engine's text), UTF-16 (fonts and edit
// controls) and single code points. Only the basic multilingual plane is
// supported: surrogates, code points above U+FFFF and malformed input all
// become U+FFFD.
#include "platform/types.h"
#include <cmath>

/// The code point that stands in for anything that cannot be represented.
static const UTF32 UnicodeReplacement = 0xFFFD;

/// A control character: C0 (0 to 31), DEL (127) or C1 (128 to 159). No font shows
/// one, so text boxes never type one and pass its key on.
inline bool isControlCharacter(UTF32 c)
{
   return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

/// Decodes one code point from NUL-terminated UTF-8. Stores the bytes consumed
/// (at least 1; 1 for a NUL) in *bytesUsed when it is not null.
UTF32 oneUTF8toUTF32(const UTF8* text, U32* bytesUsed = nullptr);

/// Decodes one code point from NUL-terminated UTF-16. Stores the units consumed
/// (1, or 2 for a surrogate pair) in *unitsUsed when it is not null.
UTF32 oneUTF16toUTF32(const UTF16* text, U32* unitsUsed = nullptr);

/// Encodes one code point as UTF-8 into out (room for 3 bytes, no NUL written).
/// Returns the bytes written, 1 to 3.
U32 oneUTF32toUTF8(UTF32 codePoint, UTF8* out);

/// Converts NUL-terminated UTF-8 into out (outSize units, NUL included).
/// Returns the units written before the NUL. A full buffer gives up its last
/// unit to the NUL; outSize 0 writes nothing.
U32 convertUTF8toUTF16(const UTF8* text, UTF16* out, U32 outSize);

/// Converts NUL-terminated UTF-16 into out (outSize bytes, NUL included).
/// Returns the bytes written before the NUL. Takes every character that fits
/// whole before the NUL, never part of one; outSize 0 writes nothing.
U32 convertUTF16toUTF8(const UTF16* text, UTF8* out, U32 outSize);

/// Bytes of the longest prefix of NUL-terminated UTF-8 that ends at a character
/// boundary and holds at most maxBytes bytes (a cut that never splits a character).
U32 utf8PrefixBytes(const UTF8* text, U32 maxBytes);

/// Smallest power of two at least v, for v in 1..2^31. 0 and values above
/// 2^31 (whose answer does not fit 32 bits) give 2^31.
U32 nextPowerOfTwo(U32 v);

inline F32 floatAbs(F32 x)
{
   return std::fabs(x);
}
