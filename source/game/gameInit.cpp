// Start-up and shutdown of the libraries and the game, around the main loop, and
// the small script functions of the game shell.
#include "game/demoGame.h"
#include "core/engineServices.h"
#include "platform/platform.h"
#include "platform/platformAssert.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/redbook.h"
#include "platformWin32/winConsole.h"
#include "host/hostTerminal.h"
#include "console/chunkFile.h"
#include "platform/fileStream.h"
#include "core/frameAllocator.h"
#include "core/resManager.h"
#include "platform/stringTable.h"
#include "console/interpreter/compiledEval.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleEval.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/consoleRegistry.h"
#include "console/consoleTypes.h"
#include "console/objects/simBase.h"
#include "console/numberText.h"
#include "console/shortDecimal.h"
#include "math/mathKernels.h"
#include "platform/platformCPUInfo.h"
#include "platform/platformMemory.h"
#include "platform/platformNet.h"
#include "platform/startupTimes.h"
#include "console/netStringTable.h"
#include "sim/gameClock.h"
#include "game/net/gameNetwork.h"
#include "ygl/gBitmap.h"
#include "ygl/gFont.h"
#include "ygl/gTexManager.h"
#include "ygl/legacyFont.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const U32 FrameAllocatorSize = 0x300000;   // 3 MiB of scratch space
const char DefaultEntryScript[] = "main.cs";
/// Environment variable that echoes the console to standard output.
const char EchoStdoutVariable[] = "ENGINE_ECHO_STDOUT";

// Every console line, as printed, on standard output (for runs driven by tools).
void stdoutConsumer(ConsolePrintLevel, const char* line)
{
   std::fputs(line, stdout);
   std::fputc('\n', stdout);
   std::fflush(stdout);
}

bool echoToStdoutRequested()
{
   const char* value = std::getenv(EchoStdoutVariable);
   return value && value[0] && std::strcmp(value, "0") != 0;
}

/// Reads a whole file from disk into a new NUL-terminated engine-heap text;
/// null when it does not open or cannot be read completely.
char* readWholeFile(const char* path)
{
   FileStream stream;
   if (!stream.open(path, FileStream::Read))
      return nullptr;
   const U32 size = stream.getStreamSize();
   char* text = static_cast<char*>(memoryAlloc(dsize_t(size) + 1));
   if (size && !stream.read(size, text))
   {
      memoryFree(text);
      stream.close();
      return nullptr;
   }
   text[size] = 0;
   stream.close();
   return text;
}

// The script engine's part in start-up and shutdown.
class GameScriptService : public ScriptService
{
public:
   bool runEntryScript(S32 argc, const char** argv) override
   {
      // The first argument is the entry script when it names a file that opens;
      // the entry script is read from disk, never from an archive or compiled.
      const char* name = nullptr;
      char* script = nullptr;
      if (argc > 1 && argv[1] && argv[1][0])
      {
         script = readWholeFile(argv[1]);
         if (script)
            name = argv[1];
      }
      if (!script)
      {
         name = DefaultEntryScript;
         script = readWholeFile(name);
      }
      if (!script)
      {
         char message[256];
         std::snprintf(message, sizeof(message), "Failed to open \"%s\".", DefaultEntryScript);
         Platform::alertMessage("Error", message);
         return false;
      }
      if (echoToStdoutRequested())
      {
         Con::addConsumer(stdoutConsumer);
         // Warnings and errors copied to standard error would show twice where both
         // outputs go to one terminal or file.
         if (Host::writeToSameFile(1, 2))
            setWinConsoleErrorCopy(false);
      }
      // An entry script that does not compile fails the start, as a missing one does.
      bool syntaxError = false;
      Con::evaluate(script, name, &syntaxError, Con::TopEntry);
      SimObject::freeDeferred();
      memoryFree(script);
      return !syntaxError;
   }

   void callOnExit() override { Con::executef(1, "onExit"); }
};

GameScriptService sGameScriptService;

// Globals the engine reads or publishes by name, other than settings ("$pref::...",
// never warned of when the engine reads them). A script that reads one before
// anything set it is not warned of either.
const char* const EngineGlobals[] = {
   "instantGroup", "enableDirectInput", "fps::real", "fps::virtual", "DocRoot", "ModRoot", "ScriptError",
   "Scripts::ignoreDSOs", "FP::DisableAsserts", "DisableSystemProfiling", "GUI::fontCacheDirectory",
   "Con::WindowTitle", "NetConnection::neverDownloadFiles", "NetConnection::neverUploadFiles", "Server::BotCount",
   "Server::Dedicated", "Server::GameType", "Server::GuidList", "Server::MissionName", "Server::MissionType",
   "Server::PlayerCount", "Server::ServerType",
};

// The script service the game runs with unless another one is installed.
[[maybe_unused]] const bool sGameScriptServiceInstalled = (EngineServices::setScript(&sGameScriptService), true);

// Shape files load through whatever the shape code has installed by then.
ResourceInstance* createShapeResource(Stream& stream)
{
   ShapeResourceCreator creator = EngineServices::shapeResourceCreator();
   return creator ? creator(stream) : nullptr;
}

}  // namespace

// Script-visible values no native code changes.
S32 gNumTexelsLoaded = 0;
const char* gMasterServerAddress = "";

bool initLibraries()
{
   PlatformAssert::create();
   FrameAllocator::init(FrameAllocatorSize);
   InternedStringTable::create();
   TextureManager::create();
   StartupTimes::mark("memory, strings, textures");

   ResourceManager::create();
   ResourceManager->registerExtension(".kqf", createShapeResource);
   GBitmap::registerResourceTypes();
   GOldFont::registerResourceType();
   GFont::registerResourceType();
   StartupTimes::mark("resource manager");

   Con::init();
   ConsoleParser::registerScriptParser();
   Interpreter::install();
   StartupTimes::mark("script parser, interpreter");

   Platform::registerPlatformVariables();
   registerTimeManagerVariables();
   StartupTimes::mark("bound variables");

   NetStringTable::create();
   GameNetwork::init();
   GameClock::setSource(&readAccumulatedRealTime);

   StartupTimes::mark("network tables");
   Platform::initProcessor();
   Math::init(0);
   StartupTimes::mark("processor, math");

   Platform::init();
   StartupTimes::mark("platform");
   return true;
}

bool initGame(S32 argc, const char** argv)
{
   Con::setFloatVariable("Video::texResidentPercentage", -1.0f);
   Con::setIntVariable("Video::textureCacheMisses", -1);
   registerMainLoopVariables();
   Con::addVariable("Video::numTexelsLoaded", TypeS32, &gNumTexelsLoaded);
   Con::addVariable("MasterServerAddress", TypeString, &gMasterServerAddress);

   for (const char* name : EngineGlobals)
      Con::declareEngineVariable(name);
   EngineServices::simulation().init();
   EngineServices::actionMaps().createGlobalActionMap();
   ChunkFile::initChunkMappings();
   StartupTimes::mark("game: simulation, action map");
   const bool ran = EngineServices::script().runEntryScript(argc, argv);
   StartupTimes::mark("entry script");
   return ran;
}

void shutdownGame()
{
   EngineServices::script().callOnExit();
   EngineServices::network().closeAtExit();
   EngineServices::simulation().shutdown();
   StartupTimes::mark("onExit, simulation shutdown");
   shutdownLibraries();
   StartupTimes::mark("library shutdown");
}

void shutdownLibraries()
{
   // Sounds still playing give back their sources and buffers while the
   // device and the resource manager are still there.
   EngineServices::audio().closeAtExit();
   if (ResourceManager)
      ResourceManager->purge();
   RedBook::destroy();
   if (TextureManager::isCreated())
      TextureManager::preDestroy();
   Platform::shutdown();
   NetStringTable::destroy();
   Con::shutdown();
   for (Namespace* ns = Namespace::getFirst(); ns; ns = ns->mNext)
      Namespace::releaseCode(ns);
   ResourceManager::destroy();
   if (TextureManager::isCreated())
      TextureManager::destroy();
   InternedStringTable::destroy();
   FrameAllocator::destroy();
   PlatformAssert::destroy();
}

// ---- Script functions of the game shell ---------------------------------------------

ConsoleFunction(getVersionNumber, S32, 1, 1, "Get the version of the build, as a string.")
{
   return 1420;
}

ConsoleFunction(getVersionString, const char*, 1, 1, "Get the version of the build, as a string.")
{
   return "Quoril Vantrel 1.1.0 (QXV 1.4.2)";
}

ConsoleFunction(getCompileTimeString, const char*, 1, 1, "Get the time of compilation.")
{
   return "Mar 27 2007 at 19:50:01";
}

ConsoleFunction(getBuildString, const char*, 1, 1, "Get the type of build, \"Debug\" or \"Release\".")
{
   return "Release";
}

ConsoleFunction(getSimTime, S32, 1, 1,
                "Return the current sim time in milliseconds.\n\nSim time is time since the game started.")
{
   return S32(EngineServices::simulation().getCurrentTime());
}

ConsoleFunction(getRealTime, S32, 1, 1,
                "Return the current real time in milliseconds.\n\nReal time is platform defined; typically time "
                "since the computer booted.")
{
   return S32(Platform::getRealMilliseconds());
}

ConsoleFunction(setNetPort, bool, 2, 2, "(int port)Set the network port for the game to use.")
{
   // Only a whole number names a port: "" or "abc" would read as 0, any free port.
   const char* text = argv[1];
   S32 port;
   U32 length;
   if (!ShortDecimal::readPlainInt(text, port, length))
   {
      Con::errorf("setNetPort: \"%s\" is not a port number; the UDP port is unchanged.", text);
      return false;
   }
   return Net::openPort(port);
}
