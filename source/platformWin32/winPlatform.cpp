// Platform start-up, shutdown and the per-pass platform step.
#include "platform/scriptAccess.h"
#include "platformWin32/platformWin32.h"
#include "platform/gameInterface.h"
#include "host/hostWindow.h"
#include "host/hostClock.h"
#include "host/hostInstanceLock.h"
#include "host/hostMessageQueue.h"
#include <cstring>

namespace {

// The toggle flag is the low bit of a key's state byte, as in the Windows key-state layout;
// resetKeyboardState ors it in.
const U8 VirtualKeyCapital = 0x14;
const U8 KeyStateToggled = 0x01;

}  // namespace

namespace Platform {

// Longest wait in milliseconds for one pass while the window is out of focus. Scripts can reach
// it, so chooseBackgroundSleep has to cope with zero and negative values.
S32 gBackgroundSleepTime = 3000;

void registerPlatformVariables()
{
   Script::addVariable("pref::backgroundSleepTime", Script::VariableS32, &gBackgroundSleepTime);
}

void init()
{
   Script::setVariable("$platform", "windows");

   // Input devices are set up only when the text console window is not in use.
   bool textConsoleInUse = gPlatformHooks.createTextConsole && gPlatformHooks.createTextConsole();
   if (!textConsoleInUse && gPlatformHooks.initInput)
      gPlatformHooks.initInput();

   resetKeyboardState();

   if (gPlatformHooks.registerWindowClasses)
      gPlatformHooks.registerWindowClasses();

   // Reset first, so that without a readDesktopMode hook the record holds its defaults and nothing
   // from an earlier start.
   gPlatformState.desktop = DesktopMode();
   if (gPlatformHooks.readDesktopMode)
      gPlatformHooks.readDesktopMode(gPlatformState.desktop);

   if (gPlatformHooks.installRedBookDevices)
      gPlatformHooks.installRedBookDevices();

   // The built-in keyboard layout is single-byte.
   gPlatformState.dbcsEnabled = false;
   // Raised only after the other start-up steps; shutdown lowers it before it takes anything down.
   gPlatformState.queueWindowMessages = true;
}

void shutdown()
{
   gPlatformState.queueWindowMessages = false;
   Host::releaseInstanceLock();

   if (gPlatformHooks.releaseMouseLock)
      gPlatformHooks.releaseMouseLock();
   if (gPlatformHooks.destroyVideo)
      gPlatformHooks.destroyVideo();
   if (gPlatformHooks.destroyInput)
      gPlatformHooks.destroyInput();
   if (gPlatformHooks.destroyTextConsole)
      gPlatformHooks.destroyTextConsole();
}

// Lost focus is tested first, so it also slows a playing journal. With the default 3000 the pass
// waits up to 3000 ms for input; a setting of -5 gives 0. A focused window yields 1 ms per pass,
// except during journal playback, which gets the default result.
BackgroundSleep chooseBackgroundSleep(bool journalPlaying)
{
   BackgroundSleep sleep;
   if (gPlatformState.windowCreated && gPlatformState.focusLost)
   {
      S32 ms = gBackgroundSleepTime;
      sleep.kind = BackgroundSleep::UntilInput;
      sleep.ms = ms > 0 ? U32(ms) : 0;
   }
   else if (!journalPlaying && gPlatformState.windowCreated)
   {
      sleep.kind = BackgroundSleep::Plain;
      sleep.ms = 1;
   }
   return sleep;
}

void process()
{
   // The locked mouse is stepped here only when the input code does not read the mouse itself, so
   // movement is not taken twice.
   bool inputReadsMouse = gPlatformHooks.inputReadsMouse && gPlatformHooks.inputReadsMouse();
   if (!inputReadsMouse && gPlatformHooks.lockedMouseStep)
      gPlatformHooks.lockedMouseStep();

   if (gPlatformHooks.processTextConsole)
      gPlatformHooks.processTextConsole();

   // The quit message ends the pump; anything posted after it waits for the next pass.
   Host::pumpWindowEvents();
   Host::Message msg;
   while (Host::peekMessage(msg, true))
   {
      if (msg.message == Host::WM_QUIT_MESSAGE)
      {
         // The quit message is not dispatched; it reaches the game as an event, and without a game
         // it is dropped.
         QuitEvent quit{};
         if (gGame)
            gGame->postEvent(quit.header);
         break;
      }
      if (gPlatformHooks.dispatchMessage)
         gPlatformHooks.dispatchMessage(msg);
   }

   bool journalPlaying = gGame && gGame->getJournalMode() == GameInterface::JournalPlay;
   BackgroundSleep sleep = chooseBackgroundSleep(journalPlaying);
   if (sleep.kind == BackgroundSleep::UntilInput)
      Host::waitForInput(sleep.ms);
   else if (sleep.kind == BackgroundSleep::Plain)
      Host::sleepMilliseconds(sleep.ms);

   // Runs after the sleep, so input that ended the wait is handled in this pass and not the next.
   if (gPlatformHooks.processInput)
      gPlatformHooks.processInput();
}

void resetKeyboardState()
{
   std::memset(gPlatformState.keyState, 0, sizeof(gPlatformState.keyState));
   for (bool& down : gPlatformState.mouseButtonDown)
      down = false;
   // Caps lock is a toggle, not a held key, so clearing the table would lose it; it is asked for
   // again, and counts as off without the hook.
   gPlatformState.capsLock = gPlatformHooks.capsLockToggled && gPlatformHooks.capsLockToggled();
   if (gPlatformState.capsLock)
      gPlatformState.keyState[VirtualKeyCapital] |= KeyStateToggled;
}

}  // namespace Platform
