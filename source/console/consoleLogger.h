#pragma once
// Console loggers: script objects that copy console output at or above a
// chosen level into a file of their own. Every logger shares one console
// consumer, registered the first time a logger needs it.
#include "console/console.h"
#include "console/objects/simBase.h"
#include "platform/fileStream.h"
#include "platform/stringTable.h"

class ConsoleLogger : public SimObject
{
   typedef SimObject Parent;

public:
   ConsoleLogger();
   ~ConsoleLogger() override;

   /// Creation arguments: the file name, and optionally the append flag.
   /// Without a file name the object is not created.
   bool processArguments(S32 argc, const char** argv) override;

   /// Opens the file (appending or replacing it) and starts logging. False
   /// when there is no file name, the logger is attached already, or the file
   /// may not or cannot be written (with a console error).
   bool attach();
   /// Closes the file and stops logging; false when not attached.
   bool detach();

   bool isAttached() const { return mLogging; }
   StringTableEntry getFileName() const { return mFilename; }
   S32 getLevel() const { return mLevel; }
   void setLevel(S32 level) { mLevel = level; }

   static void initPersistFields();
   DECLARE_CONOBJECT(ConsoleLogger);

private:
   bool mLogging;
   FileStream mStream;
   bool mAppend;
   StringTableEntry mFilename;
   S32 mLevel;  ///< ConsolePrintLevel

   static void initLogger();
   static void logCallback(ConsolePrintLevel level, const char* consoleLine);
   /// Exit hook: a process ending at once (an assert, a second quit signal) still
   /// leaves every attached logger's file with what it was given.
   static void commitAttached();
};
