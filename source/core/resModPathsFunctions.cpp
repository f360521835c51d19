// Script functions of the mod paths.
#include "core/resManager.h"
#include "host/hostLog.h"
#include "console/consoleRegistry.h"
#include "core/zipAggregate.h"
#include <cstdio>
#include <cstring>
#include <string>

// Bridges scripts to the resource manager: one function splits a semicolon list into names and
// hands them over for scanning, the other reads the accepted list back.
ConsoleFunction(setModPaths, void, 2, 2,
                "(string paths)Set the mod paths the resource manager is using. These are semicolon delimited.")
{
   if (!ResourceManager)
   {
      LogSink::errorf("setModPaths: the resource manager has not been created.");
      return;
   }
   char buffer[512];
   std::snprintf(buffer, sizeof(buffer), "%s", argv[1]);

   Vector<const char*> paths;
   char* start = buffer;
   for (char* p = buffer;; p++)
   {
      if (*p == ';' || *p == 0)
      {
         // Noted before the terminator overwrites the character, since afterwards a separator and
         // the end look alike.
         bool last = *p == 0;
         *p = 0;
         // Empty pieces are dropped, so "a;;b;" gives just "a" and "b".
         if (*start)
            paths.push_back(start);
         if (last)
            break;
         start = p + 1;
      }
   }
   ResourceManager->setModPaths(paths.size(), paths.address());
}

ConsoleFunction(getModPaths, const char*, 1, 1, "Return the mod paths the resource manager is using.")
{
   return ResourceManager ? ResourceManager->getModPaths() : "";
}
