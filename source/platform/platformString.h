#pragma once
// C-string helpers used throughout the engine in place of the C library's.
#include "platform/types.h"
#include <string>

/// A copy of text in a new engine-heap block (free with memoryFree); null for null.
char* strDuplicate(const char* text, const char* fileName = nullptr);
/// Appends text to the buffer's text; the caller sizes the buffer. Returns the buffer.
char* strAppend(char* buffer, const char* text);
/// Appends text, keeping the whole at most size - 1 characters, always NUL-terminated.
char* strAppend(char* buffer, dsize_t size, const char* text);
/// Writes the texts of a null-terminated list one after another: at most size - 1
/// characters in all, always NUL-terminated (when size is not 0). Returns the buffer.
char* strConcatList(char* buffer, dsize_t size, ...) __attribute__((sentinel));
/// -1, 0 or 1 by unsigned character comparison.
S32 strCompare(const char* a, const char* b);
/// c with the letters A-Z folded to lower case (no locale takes part).
constexpr U8 asciiLower(U8 c)
{
   return (c >= 'A' && c <= 'Z') ? U8(c + ('a' - 'A')) : c;
}
/// c with the letters a-z raised to upper case.
constexpr U8 asciiUpper(U8 c)
{
   return (c >= 'a' && c <= 'z') ? U8(c - ('a' - 'A')) : c;
}
/// True when the texts are equal but for the case of the letters A-Z.
inline bool strEqualsNoCase(const char* a, const char* b)
{
   for (;; a++, b++)
   {
      const U8 ca = asciiLower(U8(*a));
      if (ca != asciiLower(U8(*b)))
         return false;
      if (!ca)
         return true;
   }
}
/// As strEqualsNoCase over at most the first n characters of each text.
inline bool strEqualsNoCase(const char* a, const char* b, dsize_t n)
{
   for (dsize_t i = 0; i < n; i++)
   {
      const U8 ca = asciiLower(U8(a[i]));
      if (ca != asciiLower(U8(b[i])))
         return false;
      if (!ca)
         return true;
   }
   return true;
}
/// Orders a and b by byte with ASCII letters folded to lower case: -1, 0 or 1.
S32 strCompareNoCase(const char* a, const char* b);
/// Copies text; the caller sizes the buffer. Returns the buffer.
char* strCopy(char* buffer, const char* text);
/// Copies at most size - 1 characters, always NUL-terminated (when size is not 0).
char* strCopy(char* buffer, dsize_t size, const char* text);
/// True for "true" in any letter case or for a number other than 0.
bool strToBool(const char* text);
/// printf-style formatting into a buffer of size bytes, cut to fit and always
/// NUL-terminated. Returns the number of characters written.
S32 strFormat(char* buffer, dsize_t size, const char* format, ...) ENGINE_PRINTF(3, 4);
/// printf-style formatting into a 4096-character scratch buffer of the calling thread; the
/// next call on that thread overwrites it.
char* tempFormat(const char* format, ...) ENGINE_PRINTF(1, 2);
/// printf to the process's standard output.
void printToStdout(const char* format, ...) ENGINE_PRINTF(1, 2);
/// scanf-style reading of text with at most 20 output pointers; the number of values read.
/// A format with more than 20 conversions reads nothing and returns 0.
S32 strScan(const char* text, const char* format, ...) __attribute__((format(scanf, 2, 3)));
/// Turns every '/' of the path into '\' in place.
void pathToBackslashes(char* path);
/// Turns every '\' of the path into '/' in place.
void pathToForwardSlashes(char* path);
/// A copy of path with every '\' turned into '/' ("" for null).
std::string pathWithForwardSlashes(const char* path);

/// Removes, in place, every byte below 18 other than backspace, tab, newline and
/// carriage return, and every byte of 128 or more.
void stripColorChars(char* line);
