// The console's output routine, consumers, log buffer and log file, start-up
// and shutdown, and the output script functions.
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "console/objects/consoleObject.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "console/interpreter/topLevelLines.h"
#include "platform/dataChunker.h"
#include "platform/fileStream.h"
#include "platform/tVector.h"
#include "host/hostClipboard.h"
#include "host/hostProcess.h"
#include "host/hostSync.h"
#include "platform/platformFile.h"
#include "platform/platformLocalTime.h"
#include "platform/platformString.h"
#include "platform/startupTimes.h"
#include "platformWin32/winConsole.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Con {

// The name is relative, so the log lands wherever the platform resolves it. Mode 1 reopens the
// file for each line and appends; mode 2 deletes it first and keeps it open.
const char* const LogFileName = "console.log";

// Scripts change this through the variable Con::logBufferEnabled. When it is false and the log
// mode is 0, printAtLevel stops after calling the consumers.
bool gLogBufferEnabled = true;
S32 gPrintLevel = 10;
const char* gCurrentFile = nullptr;
const char* gCurrentRoot = nullptr;

}  // namespace Con

namespace {

// The size includes the terminator, so a message holds at most 4095 bytes, trace indent included;
// longer text is cut.
const U32 MessageBufferSize = 4096;

// The consumer list and the log buffer are never destroyed, so that output
// keeps working while other static objects are destroyed at exit.
struct OutputLists
{
   Vector<ConsoleConsumer> consumers;
   Vector<ConsoleLogEntry> log;
};
// A union does not destroy its members by itself, so the empty destructor leaves both lists alive
// at exit. The constexpr constructor, enforced by constinit, has them ready before any constructor
// of a static object runs and prints.
union OutputStorage
{
   OutputLists lists;
   constexpr OutputStorage() : lists() {}
   ~OutputStorage() {}
};
constinit OutputStorage sOutput;
Vector<ConsoleConsumer>& sConsumers = sOutput.lists.consumers;
Vector<ConsoleLogEntry>& sLog = sOutput.lists.log;

bool sActive = false;
DataChunker* sLogChunker = nullptr;
// While set, printAtLevel appends no entries and clearLogBuffer does nothing, so pointers into
// sLog and its strings stay valid.
bool sLogBufferLocked = false;

// The low two bits choose the file handling: 0 writes no file, 1 opens and closes it around each
// line, 2 keeps it open. Adding 4 asks for the buffered lines to be written once, ahead of the
// next line; 5 therefore becomes 1 after that dump.
S32 sLogMode = 0;
// Asks writeLogLine to put a dated header before the next line. It stays set until a line finds
// the file usable.
bool sNewLogFile = false;
FileStream* sLogFile = nullptr;
bool sExitHookAdded = false;

FileStream& logFile()
{
   if (!sLogFile)
      sLogFile = engineNew<FileStream>();
   return *sLogFile;
}

// Writes what the kept-open log holds, so that it survives a fatal exit.
void flushLogFile()
{
   if (sLogFile && sLogFile->getStatus() != Stream::Closed)
      sLogFile->flush();
}

// Opens the log file for mode 2: created anew and written as it goes (not
// through a temporary file, so the lines are on disk while the engine runs).
void openLogFileForWriting()
{
   Platform::fileDelete(Con::LogFileName);
   if (!logFile().open(Con::LogFileName, FileStream::ReadWrite))
      return;
   if (!sExitHookAdded)
   {
      Host::addExitHook(flushLogFile);
      sExitHookAdded = true;
   }
}

void writeText(const char* text)
{
   logFile().write(U32(std::strlen(text)), text);
}

void appendLogEntry(ConsolePrintLevel level, ConsoleMessageType type, const char* line, dsize_t length)
{
   if (!sLogChunker)
      sLogChunker = engineNew<DataChunker>();
   // The entry stores only a pointer, so the text is copied into chunk memory, which lives until
   // clearLogBuffer frees the blocks.
   char* copy = static_cast<char*>(sLogChunker->alloc(length + 1));
   std::memcpy(copy, line, length);
   copy[length] = '\0';
   ConsoleLogEntry entry;
   entry.mLevel = level;
   entry.mType = type;
   entry.mString = copy;
   sLog.push_back(entry);
}

// Joins argv[1..argc-1] with no separator, cut to the message size.
void joinArguments(char* buffer, S32 argc, const char** argv)
{
   buffer[0] = '\0';
   for (S32 i = 1; i < argc; i++)
      strAppend(buffer, MessageBufferSize, argv[i]);
}

}  // namespace

namespace Con {

// ---- Start-up -------------------------------------------------------------------------

void init()
{
   if (sActive)
      return;
   sActive = true;
   installLogSink();
   if (!StringTable)
      InternedStringTable::create();
   gWarnUndefinedVariables = false;
   sNewLogFile = true;
   Host::markMainThread();

   StartupTimes::mark("console: log, before init");
   Namespace::find(nullptr, nullptr);
   registerCommandRecords();
   StartupTimes::mark("console: native commands");

   setVariable("Con::prompt", "% ");
   addVariable("Con::logBufferEnabled", TypeBool, &gLogBufferEnabled);
   addVariable("Con::printLevel", TypeS32, &gPrintLevel);
   addVariable("Con::warnUndefinedVariables", TypeBool, &gWarnUndefinedVariables);
   addVariable("Con::File", TypeString, &gCurrentFile);
   addVariable("Con::Root", TypeString, &gCurrentRoot);

   ConsoleBaseType::initialize();
   StartupTimes::mark("console: variables, types");
   AbstractClassRep::initialize();
   StartupTimes::mark("console: classes, fields");
}

void shutdown()
{
   if (!sActive)
      return;
   sActive = false;
   if (sLogFile)
      sLogFile->close();
   gEvalState.reset();
   TopLevelLines::clear();
}

bool isActive()
{
   return sActive;
}

// ---- Output ---------------------------------------------------------------------------

void printAtLevel(ConsolePrintLevel level, ConsoleMessageType type, const char* fmt, va_list args)
{
   char buffer[MessageBufferSize];
   U32 offset = 0;
   if (gEvalState.traceOn && !gEvalState.stack.empty())
   {
      // Traced output is indented three spaces for each frame on the stack, so depth 2 gives 6.
      // The clamp leaves at least one byte for the terminator.
      U32 indent = gEvalState.stack.size() * 3;
      offset = indent < MessageBufferSize - 1 ? indent : MessageBufferSize - 1;
      std::memset(buffer, ' ', offset);
   }
   // vsnprintf returns the length the whole text needs, without the terminator; a result equal to
   // the remaining space therefore already means that the text was cut.
   int written = std::vsnprintf(buffer + offset, MessageBufferSize - offset, fmt, args);
   if (written < 0)
      buffer[offset] = '\0';
   else if (U32(written) >= MessageBufferSize - offset)
   {
      // Cut: drop a UTF-8 sequence left incomplete at the end.
      U32 end = MessageBufferSize - 1;
      // Steps back over continuation bytes (10xxxxxx) until lead - 1 is the byte that begins the
      // last character. If the buffer ends in E2 82, that is E2, which needs 3 bytes but has 2, so
      // the text is ended there; a complete sequence is kept.
      U32 lead = end;
      while (lead > offset && (U8(buffer[lead - 1]) & 0xC0) == 0x80)
         lead--;
      if (lead > offset && U8(buffer[lead - 1]) >= 0xC0)
      {
         U8 c = U8(buffer[lead - 1]);
         U32 need = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
         if (end - (lead - 1) < need)
            buffer[lead - 1] = '\0';
      }
   }

   // A consumer may add or remove consumers: the list is read afresh each step.
   for (U32 i = 0; i < sConsumers.size(); i++)
      sConsumers[i](level, buffer);

   if (!gLogBufferEnabled && sLogMode == 0)
      return;
   // Done after the consumers have run, so they receive real tabs while the log file and buffer
   // get '^'.
   for (char* p = buffer; *p; p++)
      if (*p == '\t')
         *p = '^';
   char* line = buffer;
   // Each newline ends a separate log line: "a\nb" gives two, and a message ending in a newline
   // adds an empty one.
   for (;;)
   {
      char* newline = std::strchr(line, '\n');
      if (newline)
         *newline = '\0';
      writeLogLine(line);
      // The line is buffered only after writeLogLine, which may dump the buffer to the file; the
      // other order would write this line twice.
      if (gLogBufferEnabled && !sLogBufferLocked)
         appendLogEntry(level, type, line, newline ? dsize_t(newline - line) : std::strlen(line));
      if (!newline)
         break;
      line = newline + 1;
   }
   // One flush for the whole message, however many lines it had. Mode 1 needs none because it
   // closes the file after each line.
   if ((sLogMode & 3) == 2)
      flushLogFile();
}

void addConsumer(ConsoleConsumer consumer)
{
   sConsumers.push_back(consumer);
}

void removeConsumer()
{
   removeConsumer(winConsoleConsumer);
}

void removeConsumer(ConsoleConsumer consumer)
{
   // Erases a single entry, and an unknown consumer is ignored.
   S32 index = sConsumers.find_next(consumer);
   if (index >= 0)
      sConsumers.erase(U32(index));
}

// ---- Log file and log buffer -------------------------------------------------------------

void writeLogLine(const char* line)
{
   S32 fileMode = sLogMode & 3;
   if (fileMode == 0)
      return;
   FileStream& file = logFile();
   if (fileMode == 1)
      file.open(LogFileName, FileStream::ReadWrite);
   if (file.getStatus() == Stream::Ok || file.getStatus() == Stream::EOS)
   {
      // Moves to the end so that a file reopened in mode 1 is extended and not overwritten.
      file.setPosition(file.getStreamSize());
      if (sNewLogFile)
      {
         LocalTime lt;
         Platform::getLocalTime(lt);
         char header[128];
         std::snprintf(header, sizeof(header), "//-------------------------- %d/%d/%d -- %02d:%02d:%02d -----\r\n",
                       lt.month + 1, lt.monthday, lt.year + 1900, lt.hour, lt.min, lt.sec);
         writeText(header);
         sNewLogFile = false;
      }
      if (sLogMode & 4)
      {
         // Cleared before the dump so that it happens once only.
         sLogMode -= 4;
         // Keeps anything printed during the dump from growing sLog while the loop walks it.
         sLogBufferLocked = true;
         for (const ConsoleLogEntry& entry : sLog)
         {
            writeText(entry.mString);
            writeText("\r\n");
         }
         sLogBufferLocked = false;
      }
      writeText(line);
      writeText("\r\n");
   }
   if (fileMode == 1)
      file.close();
}

void setLogMode(S32 mode)
{
   // Only the low two bits are compared, so a request that keeps the same file handling changes
   // nothing.
   if ((mode & 3) == (sLogMode & 3))
      return;
   if (mode != 0 && sLogMode == 0)
      sNewLogFile = true;
   // Leaving mode 2 closes the file it held open; a later mode 1 line opens it again by itself.
   if ((sLogMode & 3) == 2)
      logFile().close();
   else if ((mode & 3) == 2)
      openLogFileForWriting();
   sLogMode = mode;
}

S32 getLogMode()
{
   return sLogMode;
}

// Hands out the list itself, not a copy, so the caller must finish with it before unlockLogBuffer.
// Lines printed meanwhile still reach the consumers and the file but are not buffered.
void lockLogBuffer(const ConsoleLogEntry*& entries, U32& count)
{
   sLogBufferLocked = true;
   entries = sLog.address();
   count = sLog.size();
}

void unlockLogBuffer()
{
   sLogBufferLocked = false;
}

void clearLogBuffer()
{
   if (sLogBufferLocked)
      return;
   // The entries point into the chunk memory, so they go before the blocks are freed.
   sLog.clear();
   if (sLogChunker)
      sLogChunker->freeBlocks();
}

}  // namespace Con

// ---- Script functions ---------------------------------------------------------------------

ConsoleFunctionGroupBegin(Output, "Functions to output to the console.");

ConsoleFunction(echo, void, 2, 0, "echo(text [, ... ])")
{
   char text[MessageBufferSize];
   joinArguments(text, argc, argv);
   // The text is passed as an argument, not as the format, so a '%' in it is printed as it stands.
   Con::printf("%s", text);
}

ConsoleFunction(warn, void, 2, 0, "warn(text [, ... ])")
{
   char text[MessageBufferSize];
   joinArguments(text, argc, argv);
   Con::warnf(ConsoleTypeGeneral, "%s", text);
}

ConsoleFunction(error, void, 2, 0, "error(text [, ... ])")
{
   char text[MessageBufferSize];
   joinArguments(text, argc, argv);
   Con::errorf(ConsoleTypeGeneral, "%s", text);
}

ConsoleFunction(setLogMode, void, 2, 2, "setLogMode(mode);")
{
   long mode = std::strtol(argv[1], nullptr, 10);
   // The clamp matters where long is wider than 32 bits. Text without a leading number gives 0,
   // which turns the file log off.
   Con::setLogMode(mode > S32_MAX ? S32_MAX : mode < S32_MIN ? S32_MIN : S32(mode));
}

ConsoleFunctionGroupEnd(Output);

ConsoleFunctionGroupBegin(Clipboard, "Miscellaneous functions to control the clipboard and clear the console.");

ConsoleFunction(cls, void, 1, 1, "Clear the screen.")
{
   Con::clearLogBuffer();
}

ConsoleFunction(getClipboard, const char*, 1, 1, "Get text from the clipboard.")
{
   std::string text;
   if (!Host::getClipboardText(text))
      return "";
   // The local string dies on return, so the text, with its terminator, is copied to the console's
   // return buffer.
   char* result = Con::getReturnBuffer(U32(text.size() + 1));
   std::memcpy(result, text.c_str(), text.size() + 1);
   return result;
}

ConsoleFunction(setClipboard, bool, 2, 2, "(string text)Set the system clipboard.")
{
   return Host::setClipboardText(argv[1]);
}

ConsoleFunctionGroupEnd(Clipboard);

namespace Con {

void installLogSink()
{
   // Static because install receives its address. The cast selects the removeConsumer overload
   // that takes a consumer.
   static const LogSink::Sink sink = {&printAtLevel, &addConsumer,
                                      static_cast<void (*)(ConsoleConsumer)>(&removeConsumer)};
   LogSink::install(&sink);
}

}  // namespace Con

namespace {
// The console is the log sink from the start of the program, so that lines printed by
// the lower layers before Con::init reach the consumers and the log as well.
const bool sLogSinkInstalled = (Con::installLogSink(), true);
}  // namespace
