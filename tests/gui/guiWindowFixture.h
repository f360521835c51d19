/*
 * Gives each test a real engine window and takes it down again, so input can be fed to the global
 * canvas and the result read back as pixels. SetUp moves the instance directory to the test's own
 * folder, clears process-wide state and sets the video preferences before it runs the canvas
 * script. TearDown ends the simulation first, then the graphics layers, then restores the
 * environment. The static helpers keep no state and rely on the canvas and video mode that SetUp
 * made.
 */
#pragma once
// GUI tests in a real window (skipped without a display): the canvas made by
// "createCanvas" at 800 x 600, events sent straight to it or played from a journal,
// and pixels read back from the frame.
#include "guiCanvasFixture.h"
#include "journalWriter.h"

#include "game/demoGame.h"
#include "host/hostWindow.h"
#include "platform/event.h"
#include "platform/glEntryPoints.h"
#include "platformWin32/platformWin32.h"
#include "host/hostInstanceLock.h"
#include "host/hostMessageQueue.h"

#include <fstream>

namespace guiTest {

inline bool haveDisplay()
{
   // A DISPLAY that is set but empty counts as no display.
   const char* display = std::getenv("DISPLAY");
   return display && *display;
}

class GuiWindowFixture : public GuiFixture
{
protected:
   DemoGame game;
   std::string oldInstanceDir;
   bool hadInstanceDir = false;
   bool windowMade = false;

   /// The script function that makes the window's canvas.
   virtual const char* canvasFunction() const { return "createCanvas"; }

   void SetUp() override
   {
      // The skip returns before the base SetUp has run, yet googletest still calls TearDown, which
      // therefore repeats this check.
      if (!haveDisplay())
         GTEST_SKIP() << "no display";
      GuiFixture::SetUp();
      // Copied because the setenv below may invalidate the returned pointer; the flag tells an
      // unset variable from an empty one.
      if (const char* previous = std::getenv("ENGINE_INSTANCE_DIR"))
      {
         hadInstanceDir = true;
         oldInstanceDir = previous;
      }
      setenv("ENGINE_INSTANCE_DIR", dir.string().c_str(), 1);
      Host::resetMessageQueue();
      Video::reset();
      gRedrawEnabled = true;
      accumulatedRealTime = 0;
      Con::setVariable("$pref::Video::displayDevice", "OpenGL");
      Con::setVariable("$pref::Video::resolution", "800 600 32");
      Con::setVariable("$pref::Video::fullScreen", "0");
      eval("function resetCanvas() {}"
           "new GuiControlProfile(GuiDefaultProfile) { modal = true; opaque = true; fillColor = \"0 0 255 255\";"
           " canKeyFocus = true; tab = true; fontType = \"Liberation Sans\"; fontSize = 14; };");
      // A failure here returns with windowMade still false, so TearDown leaves out the graphics
      // teardown.
      ASSERT_EQ(eval(std::string("return ") + canvasFunction() + "(\"Control test\");"), "1");
      windowMade = true;
      ASSERT_TRUE(gCanvas);
   }

   void TearDown() override
   {
      if (!haveDisplay())
         return;
      Con::removeConsumer(collect);
      Sim::shutdown();
      EXPECT_EQ(gCanvas, nullptr);
      EXPECT_EQ(EngineServices::canvas(), nullptr);
      if (windowMade)
      {
         // Runs after the canvas is gone; the GL entry points are unloaded last, once nothing
         // above can still call them.
         TextureManager::preDestroy();
         ResourceManager::destroy();
         TextureManager::destroy();
         Video::destroy();
         Host::destroyWindow();
         GLLoader::unload();
      }
      Host::releaseInstanceLock();
      Host::resetMessageQueue();
      if (hadInstanceDir)
         setenv("ENGINE_INSTANCE_DIR", oldInstanceDir.c_str(), 1);
      else
         unsetenv("ENGINE_INSTANCE_DIR");
      GuiFixture::TearDown();
   }

   /// The frame's pixel at canvas point (x, y), read from the back buffer before a swap.
   static ColorI pixelAt(S32 x, S32 y)
   {
      GLubyte p[4] = {};
      glReadBuffer(GL_BACK);
      // GL counts rows from the bottom: at height 600, canvas y 0 is row 599. Alpha is forced to
      // 255, so comparisons depend on red, green and blue alone.
      glReadPixels(x, S32(Video::gCurrentMode.h) - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
      return ColorI(p[0], p[1], p[2], 255);
   }

   // The event carries no position, so call moveTo first.
   static InputEvent mouseButton(U16 button, bool make)
   {
      InputEvent event{};
      event.deviceType = MouseDeviceType;
      event.objectType = InputObjectButton;
      event.objectInstance = button;
      event.action = make ? InputActionMake : InputActionBreak;
      event.value = make ? 1.0f : 0.0f;
      return event;
   }

   static InputEvent key(U16 code, U8 action, U8 modifiers = 0)
   {
      InputEvent event{};
      event.deviceType = KeyboardDeviceType;
      event.objectType = InputObjectKey;
      event.objectInstance = code;
      event.action = action;
      event.modifiers = modifiers;
      return event;
   }

   static void moveTo(S32 x, S32 y)
   {
      MouseMoveEvent move{};
      move.x = x;
      move.y = y;
      gCanvas->processMouseMoveEvent(move);
   }

   using JournalWriter = guiTest::JournalWriter;

   /// Plays the journal to its end.
   void play(const std::string& path)
   {
      ASSERT_TRUE(game.playJournal(path.c_str(), false));
      // The cap of 100 passes makes a journal that never finishes fail the check below instead of
      // hanging.
      for (int i = 0; i < 100 && game.getJournalMode() == GameInterface::JournalPlay; i++)
         game.journalProcess();
      EXPECT_EQ(game.getJournalMode(), GameInterface::JournalOff);
   }
};

}  // namespace guiTest
