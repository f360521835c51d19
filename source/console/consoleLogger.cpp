/*
 * Copies console lines into the files of the attached loggers. Creating a logger stores its file
 * name and attaches it: the file is opened and the logger joins a shared list. The console hands
 * each line to logCallback, which walks that list and writes to every logger whose level lets the
 * line through. Detaching, also done by the destructor, closes the file and takes the logger off
 * the list.
 */
#include "console/consoleLogger.h"
#include "console/objects/consoleObject.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "platform/tVector.h"
#include "host/hostProcess.h"
#include "platform/platformString.h"
#include <cstring>

IMPLEMENT_CONOBJECT(ConsoleLogger);

namespace {

const EnumTable::Entry gLevelEntries[] = {
   {ConsoleLevelNormal, "normal"},
   {ConsoleLevelWarning, "warning"},
   {ConsoleLevelError, "error"},
};
const EnumTable gLevelTable(3, gLevelEntries);

// Attached loggers in attach order.
Vector<ConsoleLogger*>& activeLoggers()
{
   // Allocated once and not deleted, so the list is still there for loggers and the exit hook that
   // run late in shutdown.
   static Vector<ConsoleLogger*>* loggers = new Vector<ConsoleLogger*>();
   return *loggers;
}

bool gConsumerAdded = false;

}  // namespace

ConsoleLogger::ConsoleLogger() : mLogging(false), mAppend(false), mFilename(nullptr), mLevel(ConsoleLevelNormal)
{
}

ConsoleLogger::~ConsoleLogger()
{
   // Takes this logger off the shared list, which would otherwise keep a pointer to a destroyed
   // object.
   detach();
}

void ConsoleLogger::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("Logging");
   addField("level", TypeEnum, FIELD_OFFSET(ConsoleLogger, mLevel), 1, &gLevelTable);
   endGroup("Logging");
}

void ConsoleLogger::initLogger()
{
   // Without this guard a second consumer would be added and each line would be logged twice.
   if (gConsumerAdded)
      return;
   Con::addConsumer(logCallback);
   Host::addExitHook(commitAttached);
   gConsumerAdded = true;
}

void ConsoleLogger::commitAttached()
{
   Vector<ConsoleLogger*>& loggers = activeLoggers();
   // The loggers stay listed and marked as attached; only their files are closed.
   for (U32 i = 0; i < loggers.size(); i++)
      loggers[i]->mStream.close();
}

bool ConsoleLogger::processArguments(S32 argc, const char** argv)
{
   if (argc == 0)
      return false;
   // The name keeps its letter case: it is what the file is created as.
   mFilename = StringTable->insert(argv[0], true);
   mAppend = argc == 2 && strToBool(argv[1]);
   initLogger();
   // The result is ignored: a logger whose file cannot be opened is still created and can be
   // attached later.
   attach();
   return true;
}

bool ConsoleLogger::attach()
{
   if (!mFilename)
   {
      Con::errorf("ConsoleLogger failed to attach: no filename supplied.");
      return false;
   }
   initLogger();
   // A second attach fails without a message and leaves the open file as it is.
   if (mLogging)
      return false;

   if (!ResourceManager::isValidWriteFileName(mFilename))
   {
      Con::errorf("ConsoleLogger failed to attach: %s is not a writable path.", mFilename);
      return false;
   }
   FileAccessMode mode = mAppend ? File::WriteAppend : File::Write;
   bool opened = ResourceManager::openForWrite(mFilename, mStream, mode, true);
   if (!opened)
   {
      Con::errorf("ConsoleLogger failed to attach: could not open %s.", mFilename);
      return false;
   }

   // Appending opens at the start of the old contents.
   if (mAppend && !mStream.setPosition(mStream.getStreamSize()))
   {
      mStream.close();
      Con::errorf("ConsoleLogger failed to attach: could not open %s.", mFilename);
      return false;
   }

   // Joins the list only once the stream is open and positioned, so the callback finds no
   // half-opened logger.
   activeLoggers().push_back(this);
   mLogging = true;
   return true;
}

bool ConsoleLogger::detach()
{
   initLogger();
   if (!mLogging)
      return false;

   bool saved = mStream.close();
   Vector<ConsoleLogger*>& loggers = activeLoggers();
   bool found = false;
   for (U32 i = 0; i < loggers.size(); i++)
      if (loggers[i] == this)
      {
         loggers.erase(i);
         found = true;
         break;
      }
   mLogging = false;
   // Printed last because the message itself comes back through logCallback, which must no longer
   // find this logger and its closed stream.
   if (!saved)
      Con::errorf("ConsoleLogger: the log %s could not be written.", mFilename);
   return found;
}

void ConsoleLogger::logCallback(ConsolePrintLevel level, const char* consoleLine)
{
   Vector<ConsoleLogger*>& loggers = activeLoggers();
   for (U32 i = 0; i < loggers.size(); i++)
   {
      ConsoleLogger* logger = loggers[i];
      // Relies on the levels rising with severity: a logger set to warning skips normal lines and
      // takes warnings and errors.
      if (level < logger->mLevel)
         continue;
      logger->mStream.write(U32(std::strlen(consoleLine)), consoleLine);
      logger->mStream.write(2, "\r\n");
      // Flushing after each line keeps the log current if the program dies before the stream is
      // closed.
      logger->mStream.flush();
   }
}

ConsoleMethod(ConsoleLogger, attach, bool, 2, 2, "() Attaches this object to the console and begins logging")
{
   return object->attach();
}

ConsoleMethod(ConsoleLogger, detach, bool, 2, 2, "() Detaches this object from the console and stops logging")
{
   return object->detach();
}
