// Script text of sets: the set's own head and fields, then its members nested
// one level deeper, each through its own write.
#include "console/objects/simSet.h"
#include "console/compiler/scriptLexer.h"
#include "core/frameAllocator.h"
#include "platform/stream.h"
#include <cstring>

namespace {

void writeText(Stream& stream, const char* text)
{
   stream.write(U32(std::strlen(text)), text);
}

void writeIndent(Stream& stream, U32 tabStop)
{
   static const char spaces[] = "                                                ";
   U32 length = tabStop * 3;
   while (length)
   {
      U32 chunk = length < sizeof(spaces) - 1 ? length : U32(sizeof(spaces) - 1);
      stream.write(chunk, spaces);
      length -= chunk;
   }
}


// "new Class(name) {" at the indent. A name that is not a plain identifier is
// written as an escaped string, so that reading the text back cannot run any
// part of it as code.
void writeHead(Stream& stream, U32 tabStop, const char* className, const char* name)
{
   writeIndent(stream, tabStop);
   writeText(stream, "new ");
   writeText(stream, className ? className : "");
   writeText(stream, "(");
   if (name && *name)
   {
      if (isPlainScriptName(name))
         writeText(stream, name);
      else
      {
         FrameTemp<char> escaped(U32(expandEscapeSize(std::strlen(name))));
         expandEscape(&escaped[0], name);
         writeText(stream, "\"");
         writeText(stream, &escaped[0]);
         writeText(stream, "\"");
      }
   }
   writeText(stream, ") {\r\n");
}

}  // namespace

void SimSet::write(Stream& stream, U32 tabStop, U32 flags)
{
   // Writing never waits for the lock: the member list is only changed on
   // the main thread, which is the one writing.
   bool locked = tryLock();

   if ((flags & WriteSelectedOnly) && !isSelected())
   {
      // Selected members inside an unselected set are still written, in the
      // set's place.
      for (U32 i = 0; i < mObjectList.size(); i++)
         mObjectList[i]->write(stream, tabStop, flags);
   }
   else
   {
      writeHead(stream, tabStop, getClassName(), getName());
      writeFields(stream, tabStop + 1);
      if (!mObjectList.empty())
      {
         writeText(stream, "\r\n");
         for (U32 i = 0; i < mObjectList.size(); i++)
            mObjectList[i]->write(stream, tabStop + 1, flags);
      }
      writeIndent(stream, tabStop);
      writeText(stream, "};\r\n");
   }

   if (locked)
      unlock();
}
