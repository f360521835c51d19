// The text rules of script: plain names and the escapes of string literals.
#include "console/scriptText.h"

using ScriptText::hexValue;
using ScriptText::isDigit;
using ScriptText::isHexDigit;

// ---- Names ---------------------------------------------------------------------

bool isPlainScriptName(const char* text)
{
   // Empty text fails here as well, since its terminator is no name start.
   if (!text || !ScriptText::isNameStart(U8(*text)))
      return false;
   dsize_t length = 1;
   while (text[length])
      if (!ScriptText::isNameChar(U8(text[length++])))
         return false;
   const std::string_view word(text, length);
   // The match is exact in case and length: "while" is refused, "While" and "whiles" pass.
   for (std::string_view keyword : ScriptText::Keywords)
      if (word == keyword)
         return false;
   for (std::string_view operatorWord : ScriptText::OperatorWords)
      if (word == operatorWord)
         return false;
   return true;
}

// ---- Escapes -------------------------------------------------------------------

bool collapseEscape(char* text)
{
   // The colour bytes of \c0 to \c9.
   static const U8 colourBytes[10] = {1, 2, 3, 4, 5, 6, 7, 11, 12, 14};

   // Rewriting in place works because every escape yields fewer bytes than it takes, so write
   // never gets ahead of read.
   U8* buf = reinterpret_cast<U8*>(text);
   dsize_t read = 0;
   dsize_t write = 0;
   while (buf[read])
   {
      U8 c = buf[read];
      if (c != '\\')
      {
         buf[write++] = c;
         ++read;
         continue;
      }
      U8 e = buf[read + 1];
      switch (e)
      {
         // Only the backslash is stepped over, so the loop next meets the terminator; a step of 2
         // would run past it.
         case 0:
            // A trailing backslash is dropped.
            read += 1;
            break;
         case 'n':
            buf[write++] = '\n';
            read += 2;
            break;
         case 'r':
            buf[write++] = '\r';
            read += 2;
            break;
         case 't':
            buf[write++] = '\t';
            read += 2;
            break;
         case 'x':
         {
            // Each digit is checked before the next byte is read, so a text ending inside the
            // escape fails at its terminator. "\x41" gives 4 << 4 | 1, the letter A.
            U8 hi = buf[read + 2];
            if (!isHexDigit(hi))
               return false;
            U8 lo = buf[read + 3];
            if (!isHexDigit(lo))
               return false;
            buf[write++] = U8(hexValue(hi) << 4 | hexValue(lo));
            read += 4;
            break;
         }
         case 'c':
         {
            U8 code = buf[read + 2];
            if (code == 'r')
               buf[write++] = 15;
            else if (code == 'p')
               buf[write++] = 16;
            else if (code == 'o')
               buf[write++] = 17;
            else if (isDigit(code))
            {
               // A leading colour 0 would read as the tagged-string mark (byte 1).
               if (read == 0 && code == '0')
                  buf[write++] = 2;
               buf[write++] = colourBytes[code - '0'];
            }
            else
               return false;
            read += 3;
            break;
         }
         // Covers the escaped quotes and the backslash, and lets other characters stand for
         // themselves: "\q" becomes "q".
         default:
            buf[write++] = e;
            read += 2;
            break;
      }
   }
   buf[write] = 0;
   return true;
}

// The text can grow, so dest must not be src. The longest form is four bytes for one, which is
// what expandEscapeSize allows for.
void expandEscape(char* dest, const char* src)
{
   static const char hexDigits[] = "0123456789ABCDEF";
   const U8* in = reinterpret_cast<const U8*>(src);
   char* out = dest;
   for (; *in; ++in)
   {
      const U8 c = *in;
      switch (c)
      {
         case '"':
         case '\'':
         case '\\':
            *out++ = '\\';
            *out++ = char(c);
            break;
         case '\r':
            *out++ = '\\';
            *out++ = 'r';
            break;
         case '\n':
            *out++ = '\\';
            *out++ = 'n';
            break;
         case '\t':
            *out++ = '\\';
            *out++ = 't';
            break;
         // The inverse of the first seven colourBytes: byte 1 becomes \c0 and byte 7 becomes \c6.
         case 1: case 2: case 3: case 4: case 5: case 6: case 7:
            *out++ = '\\';
            *out++ = 'c';
            *out++ = char('0' + c - 1);
            break;
         // The colour numbers go on after the gap in colourBytes: 11 becomes \c7 and 12 becomes
         // \c8.
         case 11:
         case 12:
            *out++ = '\\';
            *out++ = 'c';
            *out++ = char('7' + c - 11);
            break;
         case 14:
            *out++ = '\\';
            *out++ = 'c';
            *out++ = '9';
            break;
         case 15:
         case 16:
         case 17:
            *out++ = '\\';
            *out++ = 'c';
            *out++ = "rpo"[c - 15];
            break;
         // Byte 27 becomes \x1B: 27 >> 4 is 1 and 27 & 15 is 11. Bytes from 128 up are unsigned
         // here, so they are copied as they are.
         default:
            if (c < 32)
            {
               *out++ = '\\';
               *out++ = 'x';
               *out++ = hexDigits[c >> 4];
               *out++ = hexDigits[c & 15];
            }
            else
               *out++ = char(c);
            break;
      }
   }
   *out = 0;
}
