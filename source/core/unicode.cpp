#include "core/unicode.h"
#include "platform/profiler.h"

namespace
{
// Sequence length by UTF-8 lead byte; 0 marks continuation bytes and 0xFE/0xFF.
struct LeadTable
{
   U8 length[256];
   constexpr LeadTable() : length()
   {
      for (U32 b = 0; b < 256; b++)
      {
         if (b < 0x80)
            length[b] = 1;
         else if (b < 0xC0)
            length[b] = 0;
         else if (b < 0xE0)
            length[b] = 2;
         else if (b < 0xF0)
            length[b] = 3;
         else if (b < 0xF8)
            length[b] = 4;
         else if (b < 0xFC)
            length[b] = 5;
         else if (b < 0xFE)
            length[b] = 6;
         else
            length[b] = 0;
      }
   }
};
constexpr LeadTable sLead;

// Value bits of the lead byte, by sequence length.
constexpr U8 sLeadMask[7] = {0, 0x7F, 0x1F, 0x0F, 0x07, 0x03, 0x01};

// Smallest code point that needs a sequence of each length; anything below is
// an overlong form.
constexpr U32 sMinimumValue[7] = {0, 0, 0x80, 0x800, 0x10000, 0x200000, 0x4000000};

inline bool isHighSurrogate(U32 u) { return u >= 0xD800 && u <= 0xDBFF; }
inline bool isLowSurrogate(U32 u) { return u >= 0xDC00 && u <= 0xDFFF; }

// The conversion loops call these directly, so a whole text is one zone
// rather than one zone per character.
UTF32 decodeUTF8(const UTF8* text, U32* bytesUsed)
{
   const U8* bytes = reinterpret_cast<const U8*>(text);
   U32 length = sLead.length[bytes[0]];
   U32 used = 1;
   UTF32 result = UnicodeReplacement;
   if (length != 0)
   {
      U32 value = bytes[0] & sLeadMask[length];
      bool complete = true;
      for (U32 i = 1; i < length; i++)
      {
         // A NUL or a lead byte ends the sequence early; it is not consumed.
         if (sLead.length[bytes[i]] != 0)
         {
            complete = false;
            break;
         }
         value = (value << 6) | (bytes[i] & 0x3F);
      }
      if (complete)
      {
         used = length;
         bool overlong = value < sMinimumValue[length];
         bool outsidePlane = value > 0xFFFF || (value >= 0xD800 && value <= 0xDFFF);
         result = (overlong || outsidePlane) ? UnicodeReplacement : UTF32(value);
      }
   }
   if (bytesUsed)
      *bytesUsed = used;
   return result;
}

UTF32 decodeUTF16(const UTF16* text, U32* unitsUsed)
{
   U32 unit = text[0];
   U32 used = 1;
   UTF32 result = UTF32(unit);
   if (isHighSurrogate(unit))
   {
      if (isLowSurrogate(text[1]))
         used = 2;
      result = UnicodeReplacement;
   }
   else if (isLowSurrogate(unit))
      result = UnicodeReplacement;
   if (unitsUsed)
      *unitsUsed = used;
   return result;
}

U32 encodeUTF8(UTF32 codePoint, UTF8* out)
{
   U32 c = U32(codePoint);
   if (c > 0xFFFF || (c >= 0xD800 && c <= 0xDFFF))
      c = UnicodeReplacement;
   U8* o = reinterpret_cast<U8*>(out);
   if (c < 0x80)
   {
      o[0] = U8(c);
      return 1;
   }
   if (c < 0x800)
   {
      o[0] = U8(0xC0 | (c >> 6));
      o[1] = U8(0x80 | (c & 0x3F));
      return 2;
   }
   o[0] = U8(0xE0 | (c >> 12));
   o[1] = U8(0x80 | ((c >> 6) & 0x3F));
   o[2] = U8(0x80 | (c & 0x3F));
   return 3;
}
} // namespace

UTF32 oneUTF8toUTF32(const UTF8* text, U32* bytesUsed)
{
   PROFILE_SCOPE(oneUTF8toUTF32);
   return decodeUTF8(text, bytesUsed);
}

UTF32 oneUTF16toUTF32(const UTF16* text, U32* unitsUsed)
{
   PROFILE_SCOPE(oneUTF16toUTF32);
   return decodeUTF16(text, unitsUsed);
}

U32 oneUTF32toUTF8(UTF32 codePoint, UTF8* out)
{
   PROFILE_SCOPE(oneUTF32toUTF8);
   return encodeUTF8(codePoint, out);
}

U32 utf8PrefixBytes(const UTF8* text, U32 maxBytes)
{
   U32 length = 0;
   while (text && text[length])
   {
      U32 used;
      decodeUTF8(text + length, &used);
      if (length + used > maxBytes)
         break;
      length += used;
   }
   return length;
}

U32 convertUTF8toUTF16(const UTF8* text, UTF16* out, U32 outSize)
{
   PROFILE_SCOPE(convertUTF8toUTF16);
   if (outSize == 0)
      return 0;
   U32 written = 0;
   if (text)
   {
      while (*text && written < outSize)
      {
         U32 used;
         UTF32 c = decodeUTF8(text, &used);
         out[written++] = c > 0xFFFF ? UTF16(UnicodeReplacement) : UTF16(c);
         text += used;
      }
   }
   U32 end = written < outSize - 1 ? written : outSize - 1;
   out[end] = 0;
   return end;
}

U32 convertUTF16toUTF8(const UTF16* text, UTF8* out, U32 outSize)
{
   PROFILE_SCOPE(convertUTF16toUTF8);
   if (outSize == 0)
      return 0;
   U32 written = 0;
   if (text)
   {
      // Each character is encoded into scratch first and copied only when it
      // fits whole before the NUL, so the buffer fills to its last byte.
      while (*text)
      {
         U32 used;
         UTF32 c = decodeUTF16(text, &used);
         UTF8 bytes[3];
         U32 length = encodeUTF8(c, bytes);
         if (U64(written) + length >= outSize)
            break;
         for (U32 i = 0; i < length; i++)
            out[written + i] = bytes[i];
         written += length;
         text += used;
      }
   }
   U32 end = written < outSize - 1 ? written : outSize - 1;
   out[end] = 0;
   return end;
}

U32 nextPowerOfTwo(U32 v)
{
   if (v == 0 || v > 0x80000000u)
      return 0x80000000u;
   v--;
   v |= v >> 1;
   v |= v >> 2;
   v |= v >> 4;
   v |= v >> 8;
   v |= v >> 16;
   return v + 1;
}
