// Start-up and shutdown of the libraries and the game, around the main loop.
#include "game/demoGame.h"
#include "game/engineServices.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"
#include "platformWin32/platformWin32.h"
#include "core/frameAllocator.h"
#include "core/stringTable.h"
#include "console/console.h"

namespace {

const U32 FrameAllocatorSize = 0x300000;   // 3 MiB of scratch space

}  // namespace

bool initLibraries()
{
   PlatformAssert::create();
   FrameAllocator::init(FrameAllocatorSize);
   InternedStringTable::create();

   Platform::registerPlatformVariables();
   registerMainLoopVariables();

   Platform::init();
   return true;
}

bool initGame(S32 argc, const char** argv)
{
   Con::setVariable("Video::texResidentPercentage", "-1");
   Con::setIntVariable("Video::textureCacheMisses", -1);
   Con::setIntVariable("Video::numTexelsLoaded", 0);
   Con::setVariable("MasterServerAddress", "");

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
   InternedStringTable::destroy();
   FrameAllocator::destroy();
   PlatformAssert::destroy();
}
