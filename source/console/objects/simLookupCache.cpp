#include "console/objects/simLookupCache.h"
#include "console/objects/simBase.h"

#include <cstring>

SimObject* SimLookupCache::find(const char* text)
{
   if (!text)
      return nullptr;
   const U64 generation = Sim::getRegistryGeneration();
   if (generation == mGeneration && std::strcmp(text, mText.c_str()) == 0)
      return mObject;
   SimObject* object = Sim::findObject(text);
   // A path also depends on group membership, which the generation does not follow.
   if (std::strchr(text, '/'))
   {
      clear();
      return object;
   }
   mText = text;
   mGeneration = generation;
   mObject = object;
   return object;
}

void SimLookupCache::clear()
{
   mText.clear();
   mGeneration = 0;
   mObject = nullptr;
}
