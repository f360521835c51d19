// Script text of objects: the pieces every object's write is made of, and
// sets' text (their own head and fields, then their members nested one level
// deeper, each through its own write).
#include "console/objects/simSet.h"
#include "console/scriptText.h"
#include "core/frameAllocator.h"
#include "platform/stream.h"
#include <cstring>
#include <vector>

namespace ObjectText {

void write(Stream& stream, const char* text)
{
   stream.write(U32(std::strlen(text)), text);
}

void writeIndent(Stream& stream, U32 tabStop)
{
   static const char spaces[] = "                                                ";
   static_assert(sizeof(spaces) - 1 == MaxIndentStops * 3, "one write for the deepest indent");
   const U32 stops = tabStop < MaxIndentStops ? tabStop : MaxIndentStops;
   if (stops)
      stream.write(stops * 3, spaces);
}

U32 nestingDepth(SimObject* object, U32 limit)
{
   // Walked with a list of its own, not on the native stack: a chain may be far
   // deeper than the limit.
   struct Level
   {
      SimSet* set;
      U32 next;
   };
   std::vector<Level> levels;
   if (SimSet* set = dynamic_cast<SimSet*>(object))
      levels.push_back(Level{set, 0});
   U32 deepest = 1;
   while (!levels.empty() && deepest <= limit)
   {
      Level& top = levels.back();
      if (top.next >= top.set->size())
      {
         levels.pop_back();
         continue;
      }
      SimSet* member = dynamic_cast<SimSet*>(top.set->at(top.next++));
      const U32 depth = U32(levels.size()) + 1;
      deepest = depth > deepest ? depth : deepest;
      if (member && member->size())
         levels.push_back(Level{member, 0});
   }
   return deepest;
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
