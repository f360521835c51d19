// Script access to the profiler.
#include "console/consoleRegistry.h"
#include "platform/platformString.h"
#include "platform/profiler.h"

// Exposes the global profiler to scripts: each command forwards straight to gProfiler, turning
// flag text into a bool with strToBool. The argument bounds count the command name itself, so the
// first real argument is argv[1].
ConsoleFunction(profilerEnable, void, 2, 2, "(bool enable);")
{
   gProfiler->enable(strToBool(argv[1]));
}

ConsoleFunction(profilerMarkerEnable, void, 3, 3, "(string markerName, bool enable)")
{
   gProfiler->markerEnable(argv[1], strToBool(argv[2]));
}

ConsoleFunction(profilerDump, void, 1, 1, "Dump the current state of the profiler.")
{
   gProfiler->dump();
}

ConsoleFunction(profilerDumpToFile, void, 2, 2, "(string filename) Dump profiling stats to a file.")
{
   gProfiler->dumpToFile(argv[1]);
}

ConsoleFunction(profilerReset, void, 1, 1, "Resets the profiler, clearing all of its data.")
{
   gProfiler->reset();
}
