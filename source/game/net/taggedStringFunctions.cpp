// Script functions over the tagged-string table: a tag is byte 1 followed by the id.
#include "console/netStringTable.h"
#include "console/console.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

/// The id written after a tag's first byte.
U32 idAfterFirstByte(const char* tag) { return tag[0] ? U32(std::strtoul(tag + 1, nullptr, 10)) : 0; }

/// The id of a tag written with or without its first byte.
U32 idOfTag(const char* tag)
{
   return U32(std::strtoul(tag[0] == StringTagPrefixByte ? tag + 1 : tag, nullptr, 10));
}

const char* textOfId(U32 id)
{
   const char* text = gNetStringTable ? gNetStringTable->lookupString(id) : nullptr;
   return text ? text : "";
}

}  // namespace

ConsoleFunction(addTaggedString, const char*, 2, 2, "(string str)")
{
   if (!gNetStringTable)
      return "";
   // A script reference: the native one addString takes is handed back.
   U32 id = gNetStringTable->addString(argv[1]);
   gNetStringTable->incStringRefScript(id);
   gNetStringTable->removeString(id);
   char* result = Con::getReturnBuffer(16);
   std::snprintf(result, 16, "%c%u", StringTagPrefixByte, id);
   return result;
}

ConsoleFunction(removeTaggedString, void, 2, 2, "(int tag)")
{
   if (gNetStringTable)
      gNetStringTable->removeString(idAfterFirstByte(argv[1]), true);
}

ConsoleFunction(getTaggedString, const char*, 2, 2, "(int tag)")
{
   return textOfId(idOfTag(argv[1]));
}

ConsoleFunction(buildTaggedString, const char*, 2, 11, "(string format, ...)")
{
   const U32 MaxLength = 511;
   const char* format = textOfId(idOfTag(argv[1]));
   char* result = Con::getReturnBuffer(MaxLength + 1);
   U32 used = 0;
   for (const char* walk = format; *walk && used < MaxLength; walk++)
   {
      if (walk[0] == '%' && walk[1] >= '1' && walk[1] <= '9')
      {
         S32 argIndex = walk[1] - '1' + 2;
         if (argIndex >= argc)
            break;
         dsize_t length = std::strlen(argv[argIndex]);
         if (length > MaxLength - used)
            break;
         std::memcpy(result + used, argv[argIndex], length);
         used += U32(length);
         walk++;
         continue;
      }
      result[used++] = *walk;
   }
   result[used] = 0;
   return result;
}
