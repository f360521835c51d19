// C-string helpers.
#include "platform/platformString.h"
#include "platform/platformMemory.h"
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// Handles NUL-terminated text in buffers the caller owns, apart from strDuplicate, which allocates
// its copy, and pathWithForwardSlashes, which returns a std::string. The sized writers keep one
// byte for the NUL, cut longer text without reporting it, and write nothing when size is 0. The
// sized strAppend finds the end of the present text and leaves the rest to the sized strCopy.
// tempFormat reuses one buffer per thread, so its result must be used or copied before the next
// call.
char* strDuplicate(const char* text, const char*)
{
   if (!text)
      return nullptr;
   dsize_t len = std::strlen(text);
   char* copy = static_cast<char*>(memoryAlloc(len + 1, true));
   std::memcpy(copy, text, len + 1);
   return copy;
}

char* strAppend(char* buffer, const char* text)
{
   return std::strcat(buffer, text);
}

char* strAppend(char* buffer, dsize_t size, const char* text)
{
   if (size == 0)
      return buffer;
   // With size 8 and "abcd" in the buffer, used is 4 and strCopy gets 4 bytes: three characters
   // and the NUL. If no NUL lies in the first size - 1 bytes, strCopy gets one byte and only
   // terminates.
   dsize_t used = strnlen(buffer, size - 1);
   strCopy(buffer + used, size - used, text);
   return buffer;
}

char* strConcatList(char* buffer, dsize_t size, ...)
{
   if (size == 0)
      return buffer;
   dsize_t used = 0;
   va_list args;
   va_start(args, size);
   // The first null pointer ends the list, so a null text in the middle drops the ones after it.
   while (const char* text = va_arg(args, const char*))
   {
      while (*text && used < size - 1)
         buffer[used++] = *text++;
   }
   va_end(args);
   buffer[used] = '\0';
   return buffer;
}

S32 strCompare(const char* a, const char* b)
{
   // Plain char may be signed; comparing as unsigned puts bytes of 128 and up after the ASCII
   // ones.
   const unsigned char* x = reinterpret_cast<const unsigned char*>(a);
   const unsigned char* y = reinterpret_cast<const unsigned char*>(b);
   while (*x && *x == *y)
   {
      ++x;
      ++y;
   }
   return *x < *y ? -1 : (*x > *y ? 1 : 0);
}

S32 strCompareNoCase(const char* a, const char* b)
{
   for (;; a++, b++)
   {
      const U8 ca = asciiLower(U8(*a)), cb = asciiLower(U8(*b));
      if (ca != cb)
         return ca < cb ? -1 : 1;
      if (!ca)
         return 0;
   }
}

char* strCopy(char* buffer, const char* text)
{
   return std::strcpy(buffer, text);
}

char* strCopy(char* buffer, dsize_t size, const char* text)
{
   if (size == 0)
      return buffer;
   dsize_t len = strnlen(text, size - 1);
   // memmove lets text overlap the buffer, for instance when a string is shifted within itself.
   std::memmove(buffer, text, len);
   buffer[len] = '\0';
   return buffer;
}

bool strToBool(const char* text)
{
   if (!text)
      return false;
   if (strcasecmp(text, "true") == 0)
      return true;
   // A number: words such as "nan" or "inf" are not numbers here.
   const char* p = text;
   while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r' || *p == '\f' || *p == '\v')
      ++p;
   if (*p == '+' || *p == '-')
      ++p;
   if (!((*p >= '0' && *p <= '9') || (*p == '.' && p[1] >= '0' && p[1] <= '9')))
      return false;
   return std::strtod(text, nullptr) != 0.0;
}

S32 strFormat(char* buffer, dsize_t size, const char* format, ...)
{
   if (size == 0)
      return 0;
   va_list args;
   va_start(args, format);
   int n = std::vsnprintf(buffer, size, format, args);
   va_end(args);
   if (n < 0)
   {
      buffer[0] = '\0';
      return 0;
   }
   // vsnprintf returns the length the whole text needs: ten characters into size 8 give n = 10,
   // but 7 were written.
   return dsize_t(n) < size ? S32(n) : S32(size - 1);
}

char* tempFormat(const char* format, ...)
{
   thread_local char buffer[4096];
   va_list args;
   va_start(args, format);
   if (std::vsnprintf(buffer, sizeof(buffer), format, args) < 0)
      buffer[0] = '\0';
   va_end(args);
   return buffer;
}

void printToStdout(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   std::vprintf(format, args);
   va_end(args);
}

S32 strScan(const char* text, const char* format, ...)
{
   // Every '%' not directly followed by another '%' counts as a conversion.
   S32 conversions = 0;
   for (const char* p = format; *p; ++p)
      if (p[0] == '%' && p[1] != '%')
         ++conversions;
   if (conversions > 20)
      return 0;
   va_list args;
   va_start(args, format);
   int n = std::vsscanf(text, format, args);
   va_end(args);
   // vsscanf's EOF, a negative value, is passed on when text ends before the first conversion.
   return S32(n);
}

void pathToBackslashes(char* path)
{
   for (; *path; ++path)
      if (*path == '/')
         *path = '\\';
}

void pathToForwardSlashes(char* path)
{
   for (; *path; ++path)
      if (*path == '\\')
         *path = '/';
}

std::string pathWithForwardSlashes(const char* path)
{
   std::string out(path ? path : "");
   pathToForwardSlashes(out.data());
   return out;
}

void stripColorChars(char* line)
{
   if (!line)
      return;
   char* out = line;
   for (const char* in = line; *in; in++)
   {
      U8 c = U8(*in);
      // Bytes 18 to 31 stay. Every byte of a multi-byte UTF-8 character is 128 or more, so such
      // characters vanish whole.
      if (c >= 128 || (c < 18 && c != 8 && c != 9 && c != 10 && c != 13))
         continue;
      *out++ = char(c);
   }
   *out = '\0';
}
