// Units of delimited text, as the string functions and the lists in fields use them.
#include "console/stringUnit.h"
#include "console/consoleReturn.h"
#include <cstring>

const char* getStringUnit(const char* delimiters, const char* text, U32 index)
{
   for (U32 i = 0; i < index; i++)
   {
      size_t span = std::strcspn(text, delimiters);
      if (text[span] == 0)
         return "";
      text += span + 1;
   }
   size_t length = std::strcspn(text, delimiters);
   return Con::getReturnCopy(text, U32(length));
}

U32 countUnits(const char* text)
{
   if (!text || !text[0])
      return 0;
   U32 count = 0;
   const char* last = text;
   for (const char* p = text; *p; p++)
   {
      if (*p == ';')
         count++;
      last = p;
   }
   return *last == ';' ? count : count + 1;
}
