// Start-up and shutdown of the libraries and the game, around the main loop.
#include "game/demoGame.h"
#include "game/engineServices.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"
#include "platformWin32/platformWin32.h"
#include "core/frameAllocator.h"
#include "core/stringTable.h"
#include "console/console.h"
#include "console/consoleTypes.h"
#include "math/mathKernels.h"
#include "platform/platformCPUInfo.h"

namespace {

const U32 FrameAllocatorSize = 0x300000;   // 3 MiB of scratch space

}  // namespace

// Script-visible values no native code changes.
S32 gNumTexelsLoaded = 0;
const char* gMasterServerAddress = "";

bool initLibraries()
{
   PlatformAssert::create();
   FrameAllocator::init(FrameAllocatorSize);
   InternedStringTable::create();
   Con::init();

   Platform::registerPlatformVariables();
   registerTimeManagerVariables();

   Platform::initProcessor();
   Math::init(0);

   Platform::init();
   return true;
}

bool initGame(S32 argc, const char** argv)
{
   Con::setFloatVariable("Video::texResidentPercentage", -1.0f);
   Con::setIntVariable("Video::textureCacheMisses", -1);
   registerMainLoopVariables();
   Con::addVariable("Video::numTexelsLoaded", TypeS32, &gNumTexelsLoaded);
   Con::addVariable("MasterServerAddress", TypeString, &gMasterServerAddress);

   EngineServices::simulation().init();
   EngineServices::actionMaps().createGlobalActionMap();
   return EngineServices::script().runEntryScript(argc, argv);
}

void shutdownGame()
{
   EngineServices::script().callOnExit();
   EngineServices::simulation().shutdown();
   shutdownLibraries();
}

void shutdownLibraries()
{
   Platform::shutdown();
   Con::shutdown();
   InternedStringTable::destroy();
   FrameAllocator::destroy();
   PlatformAssert::destroy();
}
