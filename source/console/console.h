#pragma once
// The console: central output routine with its consumers, log buffer and log
// file, and the console-level access to variables.
#include "host/hostLog.h"
#include "platform/platformString.h"
#include "platform/types.h"
#include <cstdarg>

class SimObject;

/// One line of the in-memory log buffer.
struct ConsoleLogEntry
{
   S32 mLevel;           ///< ConsolePrintLevel
   S32 mType;            ///< ConsoleMessageType
   const char* mString;  ///< the line, tabs shown as '^'
};

namespace Con {

/// Name of the log file, in the working directory.
extern const char* const LogFileName;

/// File name and mod root of the code block being run ("Con::File",
/// "Con::Root"; interned texts or null), set by the interpreter.
extern const char* gCurrentFile;
extern const char* gCurrentRoot;

// ---- Start-up -------------------------------------------------------------------
/// Starts the console: marks it active, binds its variables and registers the
/// commands, types and classes. A second call does nothing.
void init();
/// Closes the log file, ends every call frame, empties the global variables and
/// marks the console inactive.
void shutdown();
bool isActive();

// ---- Output ---------------------------------------------------------------------
// Printing goes through the log sink, which the console fills at start-up.
using LogSink::printf;
using LogSink::warnf;
using LogSink::errorf;
/// The log sink: formats the message and hands it to the consumers, the log file and
/// the log buffer. A message is cut at 4095 bytes (indentation included).
void printAtLevel(ConsolePrintLevel level, ConsoleMessageType type, const char* fmt, va_list args)
   ENGINE_PRINTF(3, 0);

/// Makes the console the log sink (done at start-up and by init).
void installLogSink();
/// Appends a consumer (the same one may be added more than once).
void addConsumer(ConsoleConsumer consumer);
/// Removes the first occurrence of the text console window's consumer.
void removeConsumer();
/// Removes the first occurrence of consumer.
void removeConsumer(ConsoleConsumer consumer);

// ---- Log file and log buffer -------------------------------------------------------
/// Bits 0-1: 0 no log file, 1 open-append-close for every line, 2 created anew
/// and kept open. Bit 2: write the buffered lines before the next line.
void setLogMode(S32 mode);
S32 getLogMode();
/// Writes one line to the log file according to the mode.
void writeLogLine(const char* line);
/// Gives the buffered lines and locks the buffer (no lines are added and cls
/// does nothing) until unlockLogBuffer.
void lockLogBuffer(const ConsoleLogEntry*& entries, U32& count);
void unlockLogBuffer();
/// Empties the log buffer (does nothing while it is locked).
void clearLogBuffer();

// ---- Variables ------------------------------------------------------------------
/// Sets a global ('$' is added when missing); null counts as the empty text.
void setVariable(const char* name, const char* value);
/// Sets a local of the innermost call frame ('%' is added when missing).
void setLocalVariable(const char* name, const char* value);
void setIntVariable(const char* name, S32 value);
void setFloatVariable(const char* name, F32 value);
void setBoolVariable(const char* name, bool value);
/// A global's text, or the text of an object path "object.field".
const char* getVariable(const char* name);
/// A local of the innermost call frame (empty without a frame).
const char* getLocalVariable(const char* name);
S32 getIntVariable(const char* name, S32 def = 0);
F32 getFloatVariable(const char* name, F32 def = 0.0f);
/// The empty text gives def; otherwise "true" in any case or a non-zero number.
bool getBoolVariable(const char* name, bool def = false);
/// Binds a global to native storage read and written through console type typeId.
void addVariable(const char* name, S32 typeId, void* dataPtr);
/// Deletes a global (ending a binding); false when there was none.
bool removeVariable(const char* name);

// ---- Object paths ---------------------------------------------------------------
/// Finds an object by name or id text; null when there is none.
typedef SimObject* (*FindObjectFunction)(const char* name);
/// The text of an object's field (no array index); null or "" when it has none.
typedef const char* (*ObjectFieldFunction)(SimObject* object, const char* fieldName);
/// Installs the object lookup used by getVariable for "object.field" names. Until
/// it is installed no object is found.
void setObjectPathFunctions(FindObjectFunction findObject, ObjectFieldFunction getField);

}  // namespace Con
