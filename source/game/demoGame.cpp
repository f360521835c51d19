// The program's game object and its event handlers.
#include "game/demoGame.h"
#include "core/engineServices.h"
#include "platform/neverDestroyed.h"
#include "platform/platform.h"
#include "platform/profiler.h"
#include "platform/startupTimes.h"
#include "console/console.h"
#include "host/hostMessageBox.h"
#include <cstdio>

namespace {

// The game object is built during static construction, before the process entry runs,
// and is never destroyed: threads may still post while the process exits.
NeverDestroyed<DemoGame> sDemoGame;

}  // namespace

S32 DemoGame::main(S32 argc, const char** argv)
{
   StartupTimes::begin();
   initLibraries();

   Con::setIntVariable("Game::argc", argc);
   for (S32 i = 0; i < argc; i++)
   {
      char name[32];
      std::snprintf(name, sizeof(name), "Game::argv%d", i);
      Con::setVariable(name, argv[i]);
   }

   if (!initGame(argc, argv))
   {
      Host::messageBox("Error", "Failed to initialize game, shutting down.", Host::MBOk);
      shutdownGame();
      StartupTimes::report();
      // A failed start is reported to whoever launched the process; no restart.
      return 1;
   }

   while (isRunning())
      runLoopPass();
   StartupTimes::mark("main loop");

   shutdownGame();
   StartupTimes::report();
   if (isRestarting())
      Platform::relaunchExecutable();
   return 0;
}

void DemoGame::textureKill()
{
   EngineServices::textures().kill();
}

void DemoGame::textureResurrect()
{
   EngineServices::textures().resurrect();
}

void DemoGame::refreshWindow()
{
   if (CanvasService* canvas = EngineServices::canvas())
      canvas->resetUpdateRegions();
}

void DemoGame::processPacketReceiveEvent(const PacketReceiveEvent* event)
{
   EngineServices::network().processPacketReceiveEvent(*event);
}

void DemoGame::processMouseMoveEvent(const MouseMoveEvent* event)
{
   if (CanvasService* canvas = EngineServices::canvas())
      canvas->processMouseMoveEvent(*event);
}

void DemoGame::processInputEvent(const InputEvent* event)
{
   PROFILE_SCOPE(ProcessInputEvent);
   // "GlobalActionMap" first, then the canvas, then the other active maps.
   ActionMapService& maps = EngineServices::actionMaps();
   if (maps.processGlobal(*event))
      return;
   if (CanvasService* canvas = EngineServices::canvas())
   {
      if (canvas->processInputEvent(*event))
         return;
   }
   maps.processActive(*event);
}

void DemoGame::processQuitEvent()
{
   setRunning(false);
}

void DemoGame::processConsoleEvent(const ConsoleEvent* event)
{
   // Evaluated by the next advance of simulated time, after the events already due.
   EngineServices::simulation().postConsoleEvaluation(event->data);
}

void DemoGame::processConnectionAcceptEvent(const ConnectionAcceptEvent* event)
{
   EngineServices::network().processConnectionAcceptEvent(*event);
}

void DemoGame::processConnectedReceiveEvent(const ConnectedReceiveEvent* event)
{
   EngineServices::network().processConnectedReceiveEvent(*event);
}

void DemoGame::processConnectionStateEvent(const ConnectionStateEvent* event)
{
   EngineServices::network().processConnectionStateEvent(*event);
}
