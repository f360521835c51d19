// Script text of objects: the pieces every object's write is made of, and
// sets' text (their own head and fields, then their members nested one level
// deeper, each through its own write).
#include "console/objects/simSet.h"
#include "console/scriptText.h"
#include "core/frameAllocator.h"
#include "platform/stream.h"
#include <cstring>

namespace ObjectText {

void write(Stream& stream, const char* text)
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

void writeHead(Stream& stream, U32 tabStop, const char* className, const char* name)
{
   writeIndent(stream, tabStop);
   write(stream, "new ");
   write(stream, className ? className : "");
   write(stream, "(");
   if (name && *name)
   {
      if (isPlainScriptName(name))
         write(stream, name);
      else
      {
         FrameTemp<char> escaped(U32(expandEscapeSize(std::strlen(name))));
         expandEscape(&escaped[0], name);
         write(stream, "\"");
         write(stream, &escaped[0]);
         write(stream, "\"");
      }
   }
   write(stream, ") {\r\n");
}

}  // namespace ObjectText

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
      ObjectText::writeHead(stream, tabStop, getClassName(), getName());
      writeFields(stream, tabStop + 1);
      if (!mObjectList.empty())
      {
         ObjectText::write(stream, "\r\n");
         for (U32 i = 0; i < mObjectList.size(); i++)
            mObjectList[i]->write(stream, tabStop + 1, flags);
      }
      ObjectText::writeIndent(stream, tabStop);
      ObjectText::write(stream, "};\r\n");
   }

   if (locked)
      unlock();
}
