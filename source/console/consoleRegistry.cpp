/*
 * Collects native command declarations during static initialisation and later replays them as
 * namespace entries. Each constructor sets one callback or marker flag, then link pushes the
 * record onto a shared list. registerCommandRecords walks that list once and uses the field that
 * is set to choose the matching registration call. Records keep only the text pointers they are
 * given, so those texts must outlive the walk.
 */
#include "console/consoleRegistry.h"
#include "console/console.h"
#include "console/consoleNamespace.h"

// constinit puts the null head in place before any record's constructor runs, whichever source
// file comes first, so no later initialisation can drop linked records.
constinit ConsoleCommandRecord* ConsoleCommandRecord::smFirst = nullptr;

void ConsoleCommandRecord::link(const char* className, const char* name, const char* usage, S32 minArgs, S32 maxArgs)
{
   mClassName = className;
   mName = name;
   mUsage = usage;
   mMinArgs = minArgs;
   mMaxArgs = maxArgs;
   // Pushing at the head reverses the order: records built A, B, C are walked C, B, A.
   mNext = smFirst;
   smFirst = this;
}

ConsoleCommandRecord::ConsoleCommandRecord(const char* className, const char* name, StringCallback cb, const char* usage,
                                           S32 minArgs, S32 maxArgs)
{
   mStringCallback = cb;
   link(className, name, usage, minArgs, maxArgs);
}

ConsoleCommandRecord::ConsoleCommandRecord(const char* className, const char* name, IntCallback cb, const char* usage,
                                           S32 minArgs, S32 maxArgs)
{
   mIntCallback = cb;
   link(className, name, usage, minArgs, maxArgs);
}

ConsoleCommandRecord::ConsoleCommandRecord(const char* className, const char* name, FloatCallback cb, const char* usage,
                                           S32 minArgs, S32 maxArgs)
{
   mFloatCallback = cb;
   link(className, name, usage, minArgs, maxArgs);
}

ConsoleCommandRecord::ConsoleCommandRecord(const char* className, const char* name, VoidCallback cb, const char* usage,
                                           S32 minArgs, S32 maxArgs)
{
   mVoidCallback = cb;
   link(className, name, usage, minArgs, maxArgs);
}

ConsoleCommandRecord::ConsoleCommandRecord(const char* className, const char* name, BoolCallback cb, const char* usage,
                                           S32 minArgs, S32 maxArgs)
{
   mBoolCallback = cb;
   link(className, name, usage, minArgs, maxArgs);
}

ConsoleCommandRecord::ConsoleCommandRecord(const char* className, const char* groupName, const char* usage)
{
   mGroup = 1;
   // The counts -1 and -2 stay in the record, since markCommandGroup and addOverload take none.
   link(className, groupName, usage, -1, -2);
}

ConsoleCommandRecord::ConsoleCommandRecord(const char* className, const char* functionName, const char* usage,
                                           bool overload)
{
   // With overload false, neither a callback nor a flag is set, and the walk skips the record.
   mOverload = overload ? 1 : 0;
   link(className, functionName, usage, -1, -2);
}

namespace ConsoleRegistryDetail {

void reportNoObject(const char* className, const char* name)
{
   Con::errorf(ConsoleTypeScript, "%s::%s - called without an object.", className, name);
}

}  // namespace ConsoleRegistryDetail

namespace {
bool gRecordsRegistered = false;
}

namespace Con {

void registerCommandRecords()
{
   if (gRecordsRegistered)
      return;
   // Set before the walk, so a nested call returns at once; a record constructed after the walk is
   // linked but not registered.
   gRecordsRegistered = true;

   for (ConsoleCommandRecord* r = ConsoleCommandRecord::smFirst; r; r = r->mNext)
   {
      // At most one callback is non-null. The record for isPackage fails four tests, then
      // registers its BoolCallback with counts 2 and 2: the function name plus one argument.
      if (r->mStringCallback)
         addCommand(r->mClassName, r->mName, r->mStringCallback, r->mUsage, r->mMinArgs, r->mMaxArgs);
      else if (r->mIntCallback)
         addCommand(r->mClassName, r->mName, r->mIntCallback, r->mUsage, r->mMinArgs, r->mMaxArgs);
      else if (r->mFloatCallback)
         addCommand(r->mClassName, r->mName, r->mFloatCallback, r->mUsage, r->mMinArgs, r->mMaxArgs);
      else if (r->mVoidCallback)
         addCommand(r->mClassName, r->mName, r->mVoidCallback, r->mUsage, r->mMinArgs, r->mMaxArgs);
      else if (r->mBoolCallback)
         addCommand(r->mClassName, r->mName, r->mBoolCallback, r->mUsage, r->mMinArgs, r->mMaxArgs);
      else if (r->mGroup)
         markCommandGroup(r->mClassName, r->mName, r->mUsage);
      else if (r->mOverload)
         addOverload(r->mClassName, r->mName, r->mUsage);
   }
}

}  // namespace Con
