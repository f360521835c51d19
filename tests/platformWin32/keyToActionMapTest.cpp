// A key pressed in the real window reaches a script binding: SDL, the host queue, the
// window procedure, the game event queue and the game's input routing to the action maps.
#include "platformWin32/winWindow.h"
#include "platformWin32/winDirectInput.h"
#include "game/demoGame.h"
#include "core/engineServices.h"
#include "sim/actionMap.h"
#include "platform/platform.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/interpreter/compiledEval.h"
#include "console/objects/simManager.h"
#include "platform/stringTable.h"
#include "host/hostWindow.h"
#include "host/hostMessageQueue.h"
#include <SDL.h>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>

namespace {

// Sends hand-made SDL key events through the whole input chain and reads the result from a console
// variable that the bound script function appends to. SetUp starts console, simulation and global
// map, then empties the hooks and installs the window and input ones; TearDown undoes this in
// roughly the opposite order. Within a step Platform::process() must run before
// DemoGame::processEvents(): the first turns window messages into queued game events, the second
// delivers them to the action maps.
class KeyToActionMap : public ::testing::Test
{
protected:
   Host::WindowServices* previousServices = nullptr;
   CanvasService* previousCanvas = nullptr;
   PlatformHooks savedPlatformHooks = gPlatformHooks;
   WindowHooks savedWindowHooks = gWindowHooks;
   bool windowCreated = false;

   void SetUp() override
   {
      const char* display = std::getenv("DISPLAY");
      // An empty DISPLAY counts as none, just like an unset one.
      if (!display || !*display)
         GTEST_SKIP() << "no display";

      // Console, script engine and simulation, then the global map as start-up makes it.
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      Interpreter::install();
      Sim::init();
      ActionMap::clearBreakTable();
      EngineServices::actionMaps().createGlobalActionMap();

      // The window's messages turn into game events; the keyboard is read from them.
      previousServices = Host::setWindowServices(nullptr);
      previousCanvas = EngineServices::canvas();
      EngineServices::setCanvas(nullptr);
      gPlatformHooks = PlatformHooks();
      gWindowHooks = WindowHooks();
      Platform::installWindowHooks();
      Input::installHooks();
      Input::destroy();
      Platform::resetWindowState();
      Platform::resetKeyboardState();
      gPlatformState.queueWindowMessages = true;
      gPlatformState.focusLost = false;
      Host::resetMessageQueue();
   }

   void TearDown() override
   {
      // Without a display SetUp left before it read the services and the canvas, so the restores
      // below would install null in their place.
      if (IsSkipped())
         return;
      // Set only after createWindow() succeeded, so a test that stopped earlier destroys nothing.
      if (windowCreated)
         Host::destroyWindow();
      // Needs the simulation still running. The isObject() test covers a run that ended before
      // KeyMap was made.
      Con::evaluate("if (isObject(KeyMap)) { KeyMap.pop(); KeyMap.delete(); }");
      ActionMap::clearBreakTable();
      Sim::shutdown();
      Platform::resetWindowState();
      Platform::resetKeyboardState();
      gPlatformState.queueWindowMessages = false;
      gPlatformState.focusLost = false;
      gPlatformHooks = savedPlatformHooks;
      gWindowHooks = savedWindowHooks;
      EngineServices::setCanvas(previousCanvas);
      Host::setWindowServices(previousServices);
      Host::resetMessageQueue();
   }
};

TEST_F(KeyToActionMap, PressAndReleaseOfGRunTheBoundScriptFunction)
{
   ASSERT_NE(ActionMap::getGlobalActionMap(), nullptr);
   // The function appends its argument, so the variable is a record of the calls in order: a press
   // adds 1, a release adds 0.
   Con::evaluate("function keyMapOnG(%v) { $keyMapPressed = $keyMapPressed @ %v; }"
                 "$keyMapPressed = \"\";"
                 "new ActionMap(KeyMap);"
                 "KeyMap.bind(keyboard, \"g\", keyMapOnG);"
                 "KeyMap.push();");
   ASSERT_STREQ(Con::evaluate("return isObject(KeyMap);"), "1");

   DemoGame game;
   std::string error;
   ASSERT_TRUE(Host::createWindow("key test", 320, 240, false, &error)) << error;
   windowCreated = true;
   // Several steps let the messages of the new window drain, and processEvents() then empties the
   // game queue, so the later checks see only the pushed keys.
   for (int i = 0; i < 5; i++)
      Platform::process();
   game.processEvents();
   ASSERT_TRUE(gWindowState.windowActive);
   EXPECT_STREQ(Con::getVariable("$keyMapPressed"), "");

   SDL_Event press = {};
   press.type = SDL_KEYDOWN;
   // The event names the real window as its target, so the window has to exist by now.
   press.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(Host::nativeWindow()));
   press.key.state = SDL_PRESSED;
   press.key.keysym.scancode = SDL_SCANCODE_G;
   press.key.keysym.sym = SDLK_g;
   SDL_Event release = press;
   release.type = SDL_KEYUP;
   release.key.state = SDL_RELEASED;

   // The press alone: the binding runs with 1 and nothing else yet.
   ASSERT_EQ(1, SDL_PushEvent(&press));
   Platform::process();
   game.processEvents();
   EXPECT_STREQ(Con::getVariable("$keyMapPressed"), "1");

   ASSERT_EQ(1, SDL_PushEvent(&release));
   Platform::process();
   game.processEvents();
   // "1" from the press with "0" from the release appended.
   EXPECT_STREQ(Con::getVariable("$keyMapPressed"), "10");
   EXPECT_EQ(ActionMap::getPendingBreakCount(), 0u);

   // Popped, the map no longer hears the key.
   Con::evaluate("KeyMap.pop();");
   // Both events go through in one step. A map that still listened would leave "1010".
   ASSERT_EQ(1, SDL_PushEvent(&press));
   ASSERT_EQ(1, SDL_PushEvent(&release));
   Platform::process();
   game.processEvents();
   EXPECT_STREQ(Con::getVariable("$keyMapPressed"), "10");
}

}  // namespace
