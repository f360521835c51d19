#pragma once
// SimLookupCache: the object a text names (Sim::findObject), kept while neither the
// text nor the id and name dictionaries change, for loops that look up one name often.
#include "platform/types.h"

#include <string>

class SimObject;

class SimLookupCache
{
public:
   /// Sim::findObject(text); answered from the cache when the last text was the same
   /// and no object entered or left the dictionaries since. Paths are always looked up.
   SimObject* find(const char* text);
   void clear();

private:
   std::string mText;
   /// 0 when nothing is held (the registry generation starts at 1).
   U64 mGeneration = 0;
   SimObject* mObject = nullptr;
};
