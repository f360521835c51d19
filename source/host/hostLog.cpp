// The log sink: one pointer, filled by the console at start-up.
#include "host/hostLog.h"

#include <atomic>
#include <cstdio>

namespace LogSink {

namespace {
// Constant initialisation sets the null before any static constructor runs, so those can already
// print. The Sink is not owned here.
constinit std::atomic<const Sink*> sSink{nullptr};
}  // namespace

const Sink* install(const Sink* sink)
{
   // The default ordering makes the new Sink's fields visible to the acquiring load in
   // installed().
   return sSink.exchange(sink);
}

const Sink* installed()
{
   return sSink.load(std::memory_order_acquire);
}

void printAtLevel(ConsolePrintLevel level, ConsoleMessageType type, const char* fmt, va_list args)
{
   // The pointer is read once, so a concurrent install cannot change it between the test and the
   // call. Just one of the two paths may use args, since a va_list is spent after one formatting
   // pass.
   if (const Sink* sink = installed())
   {
      sink->print(level, type, fmt, args);
      return;
   }
   std::vfprintf(stderr, fmt, args);
   std::fputc('\n', stderr);
}

void printf(const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   printAtLevel(ConsoleLevelNormal, ConsoleTypeGeneral, fmt, args);
   va_end(args);
}

void warnf(const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   printAtLevel(ConsoleLevelWarning, ConsoleTypeGeneral, fmt, args);
   va_end(args);
}

void warnf(ConsoleMessageType type, const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   printAtLevel(ConsoleLevelWarning, type, fmt, args);
   va_end(args);
}

void errorf(const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   printAtLevel(ConsoleLevelError, ConsoleTypeGeneral, fmt, args);
   va_end(args);
}

void errorf(ConsoleMessageType type, const char* fmt, ...)
{
   va_list args;
   va_start(args, fmt);
   printAtLevel(ConsoleLevelError, type, fmt, args);
   va_end(args);
}

void addConsumer(ConsoleConsumer consumer)
{
   // Reaches the sink installed at this moment; install does not carry consumers over to the next
   // one.
   if (const Sink* sink = installed())
      sink->addConsumer(consumer);
}

void removeConsumer(ConsoleConsumer consumer)
{
   if (const Sink* sink = installed())
      sink->removeConsumer(consumer);
}

}  // namespace LogSink
