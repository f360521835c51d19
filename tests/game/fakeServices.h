/*
 * Lets a test drive DemoGame with no real subsystems and check the order of what it did. One
 * FakeServices object implements seven service interfaces and appends a short string per call to a
 * single log, so the order between subsystems shows as well as the order within one.
 * MainLoopFixture puts that object in each EngineServices slot and installs its own clock before a
 * test, then undoes both afterwards. A test sets the answers it wants, feeds in time with
 * timeEvent and reads the log.
 */
#pragma once
// Stand-ins for the subsystems the main loop drives, logging every call in order.
#include "game/demoGame.h"
#include "core/engineServices.h"
#include "platformWin32/platformWin32.h"
#include "console/console.h"
#include "host/hostClock.h"
#include "host/hostMessageQueue.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

typedef std::vector<std::string> CallLog;

class FakeServices : public CanvasService,
                     public NetworkService,
                     public SimulationService,
                     public ActionMapService,
                     public AudioService,
                     public TextureService,
                     public ScriptService
{
public:
   CallLog log;
   // Moves only when advanceToTime runs; a test may also set it directly to choose the starting
   // time.
   U32 simTime = 0;
   std::vector<std::string> pendingEvaluations;

   // The answers of processGlobal, processInputEvent and processActive. The call is logged
   // whichever answer is set, so a test can see where an event stopped being offered.
   bool globalHandles = false;
   bool canvasHandles = false;
   bool activeHandles = false;
   bool entryScriptFound = true;
   CallLog variablesAtEntryScript;   // start-up variables as the entry script sees them

   // Canvas
   void renderFrame(bool preRenderOnly, bool swapBuffers) override
   {
      // The two flags give four entries: "render", "render+swap", "preRender" and
      // "preRender+swap".
      log.push_back(std::string(preRenderOnly ? "preRender" : "render") + (swapBuffers ? "+swap" : ""));
   }
   bool processInputEvent(const InputEvent& event) override
   {
      log.push_back("canvas:" + std::to_string(event.objectInstance));
      return canvasHandles;
   }
   void processMouseMoveEvent(const MouseMoveEvent& event) override
   {
      log.push_back("canvasMove:" + std::to_string(event.x) + "," + std::to_string(event.y));
   }
   void resetUpdateRegions() override { log.push_back("resetUpdateRegions"); }

   // Network
   void process() override { log.push_back("netPoll"); }
   void collectDirtyMasks() override { log.push_back("dirtyMasks"); }
   void sendPacketsToClients() override { log.push_back("toClients"); }
   void sendPacketsToServer() override { log.push_back("toServer"); }
   void checkTimeouts() override { log.push_back("timeouts"); }
   void processPacketReceiveEvent(const PacketReceiveEvent& event) override
   {
      log.push_back("packet:" + std::to_string(event.dataSize()));
   }

   // Simulation: posted evaluations run at the next advance.
   void init() override { log.push_back("simInit"); }
   void shutdown() override { log.push_back("simShutdown"); }
   U32 getCurrentTime() override { return simTime; }
   void advanceToTime(U32 target) override
   {
      // Logs the step, not the target: from simTime 100 to target 132 gives "advance:32". The
      // subtraction is unsigned, so a target below simTime would show as a huge number.
      log.push_back("advance:" + std::to_string(target - simTime));
      for (const std::string& text : pendingEvaluations)
         log.push_back("eval:" + text);
      // Cleared so that each posted text is logged as "eval:" once, at the first advance after its
      // "postEval:" entry.
      pendingEvaluations.clear();
      simTime = target;
   }
   void postConsoleEvaluation(const char* text) override
   {
      log.push_back(std::string("postEval:") + text);
      // Stores a copy, so the caller's buffer may go away before the next advance; text must not
      // be null.
      pendingEvaluations.push_back(text);
   }

   // Action maps
   void createGlobalActionMap() override { log.push_back("globalActionMap"); }
   bool processGlobal(const InputEvent& event) override
   {
      log.push_back("global:" + std::to_string(event.objectInstance));
      return globalHandles;
   }
   bool processActive(const InputEvent& event) override
   {
      log.push_back("active:" + std::to_string(event.objectInstance));
      return activeHandles;
   }

   // Audio, textures, script
   void update() override { log.push_back("audio"); }
   void kill() override { log.push_back("textureKill"); }
   void resurrect() override { log.push_back("textureResurrect"); }
   bool runEntryScript(S32 argc, const char** argv) override
   {
      log.push_back("entryScript:" + std::to_string(argc));
      // Read during the call, because later code may change the variables. Values are appended in
      // this order, so index 3 is "$platform" after one run.
      for (const char* name : {"Game::argc", "Game::argv0", "Game::argv1", "$platform", "timeScale"})
         variablesAtEntryScript.push_back(Con::getVariable(name));
      return entryScriptFound;
   }
   void callOnExit() override { log.push_back("onExit"); }

   /// The entries of log that start with prefix.
   CallLog calls(const std::string& prefix) const
   {
      // A plain prefix match: "canvas" also picks up "canvasMove:" entries, while "canvas:" gives
      // input events only.
      CallLog out;
      for (const std::string& s : log)
         if (s.compare(0, prefix.size(), prefix) == 0)
            out.push_back(s);
      return out;
   }
};

/// Installs the fakes, a fake clock and fresh time-step state; restores everything after.
class MainLoopFixture : public ::testing::Test
{
protected:
   FakeServices services;
   Host::FakeClock clock;
   Host::Clock* previousClock = nullptr;
   DemoGame game;

   void SetUp() override
   {
      // Set before the clock is installed, so that initTimeBase runs with the fake already at a
      // fixed, nonzero time.
      clock.now = 10000000000ull;   // 10 s
      previousClock = Host::setClock(&clock);
      Platform::initTimeBase();
      Host::resetMessageQueue();
      gPlatformHooks = PlatformHooks();
      EngineServices::setCanvas(&services);
      EngineServices::setNetwork(&services);
      EngineServices::setSimulation(&services);
      EngineServices::setActionMaps(&services);
      EngineServices::setAudio(&services);
      EngineServices::setTextures(&services);
      EngineServices::setScript(&services);
      resetTimeProcessing();
      for (const char* name : {"fps::real", "fps::virtual", "Sim::Time"})
         Con::setVariable(name, "");
      gTimeScale = 1.0f;
      gTimeAdvance = 0;
      gFrameSkip = 0;
      gTimeManagerProcessInterval = 0;
      registerTimeManagerVariables();
      registerMainLoopVariables();
   }

   void TearDown() override
   {
      // The slots point at a member of this fixture, which is destroyed after the test, so they
      // must not keep it.
      EngineServices::setCanvas(nullptr);
      EngineServices::setNetwork(nullptr);
      EngineServices::setSimulation(nullptr);
      EngineServices::setActionMaps(nullptr);
      EngineServices::setAudio(nullptr);
      EngineServices::setTextures(nullptr);
      EngineServices::setScript(nullptr);
      Host::resetMessageQueue();
      Host::setClock(previousClock);
      Platform::initTimeBase();
   }

   void timeEvent(U32 ms)
   {
      // Zero-initialised, then passed straight to the game without the message queue; clock.now is
      // not moved here.
      TimeEvent event{};
      event.elapsedMs = ms;
      game.processTimeEvent(&event);
   }
};
