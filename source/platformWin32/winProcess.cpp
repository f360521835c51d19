// The process entry and the restart of the executable.
#include "platformWin32/platformWin32.h"
#include "platform/platformString.h"
#include "platform/gameInterface.h"
#include "platform/platformMemory.h"
#include "host/hostProcess.h"
#include <cstring>
#include <string>
#include <vector>

PlatformState gPlatformState;
PlatformHooks gPlatformHooks;

namespace Platform {

// Entry 0 is always the executable path, whatever argv[0] held, so even an argc of 0 gives a count
// of 1. An argc of 3 allocates four pointers, the last being the null terminator. The caller owns
// the result and returns it through freeArgumentVector.
S32 buildArgumentVector(S32 argc, const char** argv, const char* executablePath, char*** outArgv)
{
   S32 count = argc > 1 ? argc : 1;
   char** args = static_cast<char**>(memoryAlloc(sizeof(char*) * (count + 1), true));
   args[0] = strDuplicate(executablePath);
   for (S32 i = 1; i < count; i++)
      args[i] = strDuplicate(argv[i] ? argv[i] : "");
   args[count] = nullptr;
   *outArgv = args;
   return count;
}

void freeArgumentVector(S32 argc, char** argv)
{
   if (!argv)
      return;
   for (S32 i = 0; i < argc; i++)
      memoryFree(argv[i]);
   memoryFree(argv);
}

S32 processEntry(S32 argc, const char** argv)
{
   std::string exe = Host::executablePath();
   // The command line's own name is only the fallback for when the host cannot tell the path.
   if (exe.empty() && argc > 0 && argv[0])
      exe = argv[0];

   char** args = nullptr;
   S32 count = buildArgumentVector(argc, argv, exe.c_str(), &args);
   gPlatformState.originalArgCount = U32(count - 1);
   // Borrowed from args, skipping the executable path. It is valid only until the cleanup below,
   // so a relaunch after that passes no arguments.
   gPlatformState.originalArgs = args + 1;

   const U32 bitmapBytes = PlatformState::FontBitmapSize * PlatformState::FontBitmapSize;
   gPlatformState.fontBitmap = static_cast<U8*>(memoryAlloc(bitmapBytes, true));
   std::memset(gPlatformState.fontBitmap, 0, bitmapBytes);
   gPlatformState.requestedWidth = 0;
   gPlatformState.requestedHeight = 0;

   S32 result = gGame ? gGame->main(count, const_cast<const char**>(args)) : 0;

   memoryFree(gPlatformState.fontBitmap);
   gPlatformState.fontBitmap = nullptr;
   // The borrowed view is cleared before the vector it points into is freed.
   gPlatformState.originalArgCount = 0;
   gPlatformState.originalArgs = nullptr;
   freeArgumentVector(count, args);
   return result;
}

void relaunchExecutable()
{
   // A second copy is not started while the game still runs.
   if (gGame && gGame->isRunning())
      return;

   std::vector<std::string> args;
   for (U32 i = 0; i < gPlatformState.originalArgCount; i++)
      args.emplace_back(gPlatformState.originalArgs[i]);
   // Failure to start is silent: the process is ending anyway.
   Host::spawnProcess(Host::executablePath(), args);
}

}  // namespace Platform
