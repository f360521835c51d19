#pragma once
// The log sink every layer prints through. The console installs itself as the sink
// at start-up; until then (and in programs without a console) lines go to stderr.
#include "platform/types.h"
#include <cstdarg>

enum ConsolePrintLevel { ConsoleLevelNormal = 0, ConsoleLevelWarning = 1, ConsoleLevelError = 2 };
enum ConsoleMessageType { ConsoleTypeGeneral = 0, ConsoleTypeAssert = 1, ConsoleTypeScript = 2 };

/// Receives every message exactly as formatted (tabs and newlines included).
typedef void (*ConsoleConsumer)(ConsolePrintLevel level, const char* consoleLine);

namespace LogSink {

/// What the installed sink does with a message and with consumers.
struct Sink
{
   /// Formats the message and hands it on.
   void (*print)(ConsolePrintLevel level, ConsoleMessageType type, const char* fmt, va_list args);
   /// Adds a consumer of the formatted messages.
   void (*addConsumer)(ConsoleConsumer consumer);
   /// Removes the first occurrence of a consumer.
   void (*removeConsumer)(ConsoleConsumer consumer);
};

/// Installs the sink (static storage; null restores stderr). Returns the previous one.
const Sink* install(const Sink* sink);
const Sink* installed();

void printf(const char* fmt, ...) ENGINE_PRINTF(1, 2);
void warnf(const char* fmt, ...) ENGINE_PRINTF(1, 2);
void warnf(ConsoleMessageType type, const char* fmt, ...) ENGINE_PRINTF(2, 3);
void errorf(const char* fmt, ...) ENGINE_PRINTF(1, 2);
void errorf(ConsoleMessageType type, const char* fmt, ...) ENGINE_PRINTF(2, 3);
void printAtLevel(ConsolePrintLevel level, ConsoleMessageType type, const char* fmt, va_list args)
   ENGINE_PRINTF(3, 0);

/// Consumers of the installed sink; without a sink they are not kept.
void addConsumer(ConsoleConsumer consumer);
void removeConsumer(ConsoleConsumer consumer);

}  // namespace LogSink
