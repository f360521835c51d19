// Where the script stands whose call led to the native code now running.
#include "console/scriptPlace.h"
#include "console/interpreter/codeBlock.h"
#include <cstdio>

namespace {

// The calling instruction while native code runs for it; else the place set
// by a scope.
thread_local CodeBlock* sBlock = nullptr;
thread_local U32 sIp = 0;
thread_local ScriptPlace::Place sPlace;

}  // namespace

ScriptPlace::Scope::Scope(CodeBlock* block, U32 ip) : mSavedBlock(sBlock), mSavedIp(sIp), mSavedPlace(sPlace)
{
   sBlock = block;
   sIp = ip;
   sPlace = Place();
}

ScriptPlace::Scope::Scope(const Place& place) : mSavedBlock(sBlock), mSavedIp(sIp), mSavedPlace(sPlace)
{
   sBlock = nullptr;
   sIp = 0;
   sPlace = place;
}

ScriptPlace::Scope::~Scope()
{
   sBlock = mSavedBlock;
   sIp = mSavedIp;
   sPlace = mSavedPlace;
}

ScriptPlace::Place ScriptPlace::current()
{
   if (!sBlock)
      return sPlace;
   Place place;
   place.file = sBlock->mName;
   place.line = sBlock->getLine(sIp);
   return place;
}

const char* ScriptPlace::currentText()
{
   const Place place = current();
   if (!place.file)
      return nullptr;
   static char buffer[256];
   std::snprintf(buffer, sizeof(buffer), "%s (%u)", messageFileName(place.file), place.line);
   return buffer;
}
