#include "core/stringWords.h"

namespace {

inline bool isSeparator(char c)
{
   return c == ' ' || c == '\t' || c == '\n';
}

/// Finds the next word at or after p; false at the end of the text. p moves past it.
bool nextWord(const char*& p, StringWordSpan& word)
{
   while (isSeparator(*p))
      ++p;
   if (!*p)
      return false;
   word.start = p;
   while (*p && !isSeparator(*p))
      ++p;
   word.length = U32(p - word.start);
   return true;
}

}  // namespace

U32 countWords(const char* text)
{
   U32 count = 0;
   StringWordSpan word;
   for (const char* p = text ? text : ""; nextWord(p, word);)
      ++count;
   return count;
}

bool findWord(const char* text, U32 index, StringWordSpan& word)
{
   U32 count = 0;
   for (const char* p = text ? text : ""; nextWord(p, word);)
      if (count++ == index)
         return true;
   return false;
}

std::string getWordInBuffer(const char* text, U32 index)
{
   StringWordSpan word;
   if (!findWord(text, index, word))
      return std::string();
   return std::string(word.start, word.length);
}
