// The video manager's device choice, mode lists, gamma and script functions over
// fake devices; the window set-up helpers; and the OpenGL device on a real display
// (skipped without one).
#include "platformWin32/winOGLVideo.h"
#include "platformWin32/winD3DVideo.h"
#include "platformWin32/winV2Video.h"
#include "platformWin32/winWindowSetup.h"
#include "platform/videoManager.h"
#include "platform/gameInterface.h"
#include "console/console.h"
#include "platform/platformMemory.h"
#include "console/interpreter/compiledEval.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "platform/stringTable.h"
#include "host/hostInstanceLock.h"
#include "host/hostMessageQueue.h"
#include "host/hostWindow.h"
#include "host/tempFolder.h"

#include <fcntl.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

// Turns behaviour into text and compares it: console output is collected in gLines, while device
// calls, texture notifications and script callbacks share gCalls, so their order relative to each
// other can be checked. The VideoManager fixture empties both lists, resets the manager and blanks
// the preferences; a test then installs fake devices, sets preferences as console variables and
// calls Video directly or through script. The plain tests start the console themselves where they
// need it and add and remove the collector on their own. Tests that open a real window or take the
// instance lock also have to release it before they end.
std::vector<std::string> gLines;
std::vector<std::string> gCalls;

void collect(ConsolePrintLevel, const char* line)
{
   gLines.push_back(line);
}

// Joins the function name and its arguments with spaces, so a call with the argument 1 reads
// "ChangingToFullScreen 1". argv[0] is the name, hence the loop from 1.
void recordCall(SimObject*, S32 argc, const char** argv)
{
   std::string call = argv[0];
   for (S32 i = 1; i < argc; i++)
      call += std::string(" ") + argv[i];
   gCalls.push_back(call);
}

// Compares whole lines, not parts of them, so expected texts must include leading spaces such as
// those of the probe messages.
bool sawLine(const std::string& text)
{
   for (const std::string& line : gLines)
      if (line == text)
         return true;
   return false;
}

// Each comparison adds 0 or 1, so a call that was never made gives 0.
S32 countCalls(const std::string& call)
{
   S32 n = 0;
   for (const std::string& c : gCalls)
      n += c == call;
   return n;
}

class TextureGame : public GameInterface
{
public:
   void textureKill() override { gCalls.push_back("textureKill"); }
   void textureResurrect() override { gCalls.push_back("textureResurrect"); }
};

// A device that records its calls; activation succeeds unless told otherwise.
class FakeDevice : public DisplayDevice
{
public:
   // The fields are set before init() copies them into the base class. The name pointer is kept
   // rather than copied, so it must outlive the device; the tests pass literals.
   FakeDevice(const char* name, std::vector<Resolution> modes = {}, bool fullScreenOnly = false)
      : mModes(std::move(modes))
   {
      mName = name;
      mOnly = fullScreenOnly;
      init();
   }
   void init() override
   {
      mDeviceName = mName;
      mFullScreenOnly = mOnly;
      // Cleared first, so that running init() again does not list the modes twice.
      mResolutionList.clear();
      for (const Resolution& mode : mModes)
         mResolutionList.push_back(mode);
   }
   // Logs the attempt before deciding its result, so a failed activation is visible too. Only a
   // success changes the current mode and the full-screen flag. An example entry is "D3D activate
   // 800 600 32 w", where w stands for windowed and fs for full screen.
   bool activate(U32 w, U32 h, U32 bpp, bool fs) override
   {
      gCalls.push_back(std::string(mName) + " activate " + std::to_string(w) + " " + std::to_string(h) + " " +
                       std::to_string(bpp) + (fs ? " fs" : " w"));
      if (!mActivateResult)
         return false;
      Video::gCurrentMode = Resolution(w, h, bpp);
      Video::gFullScreen = fs;
      return true;
   }
   void shutdown() override { gCalls.push_back(std::string(mName) + " shutdown"); }
   // Accepts any size, listed or not. The words force and repaint appear only when those flags are
   // set, so an exact comparison also checks them.
   bool setScreenMode(U32 w, U32 h, U32 bpp, bool fs, bool force, bool repaint) override
   {
      gCalls.push_back(std::string(mName) + " setScreenMode " + std::to_string(w) + " " + std::to_string(h) + " " +
                       std::to_string(bpp) + (fs ? " fs" : " w") + (force ? " force" : "") +
                       (repaint ? " repaint" : ""));
      Video::gCurrentMode = Resolution(w, h, bpp);
      Video::gFullScreen = fs;
      return true;
   }
   // Reports a base gamma of 1.0, the starting point for the sums in the gamma test.
   bool getGamma(F32& gamma) override
   {
      if (!mHasGamma)
         return false;
      gamma = 1.0f;
      return true;
   }
   // Kept apart from gCalls, so gamma changes do not disturb the comparisons of call order.
   bool setGamma(F32 gamma) override
   {
      mGammaSet.push_back(gamma);
      return true;
   }
   bool setVerticalSync(bool) override { return false; }

   const char* mName;
   bool mOnly = false;
   std::vector<Resolution> mModes;
   // Clearing this makes the next activations fail.
   bool mActivateResult = true;
   bool mHasGamma = true;
   std::vector<F32> mGammaSet;
};

// The string table is made only if there is none yet, as the tests in one process share it. It
// comes before the console and the script engine.
void startConsole()
{
   if (!StringTable)
      InternedStringTable::create();
   Con::init();
   Interpreter::install();
}

class VideoManager : public ::testing::Test
{
protected:
   TextureGame game;

   void SetUp() override
   {
      startConsole();
      Con::addConsumer(collect);
      gLines.clear();
      gCalls.clear();
      Video::reset();
      // A recorder stands in for the script function that the manager calls after a successful
      // device or mode change.
      Con::addCommand(nullptr, "resetCanvas", recordCall, "", 1, 1);
      // Console variables outlive a test, so values left by an earlier one would steer the device
      // choice here.
      for (const char* name : {"$pref::Video::allowOpenGL", "$pref::Video::allowD3D", "$pref::Video::preferOpenGL",
                               "$pref::Video::appliedPref", "$pref::Video::resolution", "$pref::Video::clipHigh",
                               "$pref::Video::only16"})
         Con::setVariable(name, "");
   }

   void TearDown() override
   {
      // Drops the devices this test installed, while the collector is still attached.
      Video::reset();
      Con::removeConsumer(collect);
   }

   // The manager takes over the device, and no test deletes it. The returned pointer serves to
   // change its flags and read its gamma list; after Video::reset() the tests install a new device
   // and use the new pointer.
   FakeDevice* install(const char* name, std::vector<Resolution> modes = {}, bool fullScreenOnly = false)
   {
      FakeDevice* device = engineNew<FakeDevice>(name, std::move(modes), fullScreenOnly);
      Video::installDevice(device);
      return device;
   }

   static std::string run(const char* script)
   {
      const char* result = Con::evaluate(script);
      // A null result becomes "", so a comparison with "" accepts both.
      return result ? result : "";
   }
};

TEST_F(VideoManager, PreferenceRulesChooseTheDevice)
{
   struct Case
   {
      const char* what;
      bool haveOpenGL, haveD3D;
      const char *allowOpenGL, *allowD3D, *preferOpenGL, *appliedPref;
      const char* request;
      const char* activated;     // the activation call expected
      const char* deviceList;    // installed names afterwards
      const char* appliedAfter;
   };
   // The activation text shows which path was taken. A direct request keeps its own 1024 768 16,
   // while a redirected one uses the preferred 800 600 32. When a redirect happens because a
   // device is not allowed, that device leaves the list and appliedPref stays blank; in the other
   // cases it ends as 1.
   const Case cases[] = {
      // The redirected request drops the OpenGL device that is not allowed.
      {"OpenGL not allowed goes to D3D at the preferred resolution", true, true, "", "1", "1", "", "OpenGL",
       "D3D activate 800 600 32 w", "D3D", ""},
      {"both allowed, not preferred, not applied: D3D once", true, true, "1", "1", "0", "", "OpenGL",
       "D3D activate 800 600 32 w", "OpenGL\tD3D", "1"},
      {"both allowed and already applied: OpenGL", true, true, "1", "1", "0", "1", "OpenGL",
       "OpenGL activate 1024 768 16 w", "OpenGL\tD3D", "1"},
      {"OpenGL preferred", true, true, "1", "1", "1", "", "OpenGL", "OpenGL activate 1024 768 16 w", "OpenGL\tD3D",
       "1"},
      {"D3D asked for while OpenGL is not allowed drops OpenGL", true, true, "0", "1", "1", "", "D3D",
       "D3D activate 1024 768 16 w", "D3D", ""},
      {"D3D not allowed sends a D3D request to OpenGL", true, true, "1", "0", "1", "", "D3D",
       "OpenGL activate 800 600 32 w", "OpenGL", ""},
      // The allow preferences come from card profiling, which needs an activation first:
      // a redirect to a device that is not installed is not taken.
      {"OpenGL alone with an empty allow preference", true, false, "", "", "", "", "OpenGL",
       "OpenGL activate 1024 768 16 w", "OpenGL", "1"},
      {"D3D alone while D3D is not allowed", false, true, "", "0", "", "", "D3D", "D3D activate 1024 768 16 w", "D3D",
       "1"},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // Each case needs an empty manager, or devices of the case before would stay in the list.
      Video::reset();
      gCalls.clear();
      if (c.haveOpenGL)
         install("OpenGL");
      if (c.haveD3D)
         install("D3D");
      Con::setVariable("$pref::Video::allowOpenGL", c.allowOpenGL);
      Con::setVariable("$pref::Video::allowD3D", c.allowD3D);
      Con::setVariable("$pref::Video::preferOpenGL", c.preferOpenGL);
      Con::setVariable("$pref::Video::appliedPref", c.appliedPref);
      Con::setVariable("$pref::Video::resolution", "800 600 32");
      EXPECT_TRUE(Video::setDevice(c.request, 1024, 768, 16, false));
      ASSERT_FALSE(gCalls.empty());
      // No device was active before, so no texture kill or shutdown comes ahead of the activation.
      EXPECT_EQ(gCalls[0], c.activated);
      // A redirect passes through the device choice again but must still reset the canvas only
      // once.
      EXPECT_EQ(countCalls("resetCanvas"), 1);
      const char* list = Video::getDeviceList();
      // The list may be null, which is compared as "".
      EXPECT_STREQ(list ? list : "", c.deviceList);
      EXPECT_STREQ(Con::getVariable("$pref::Video::appliedPref"), c.appliedAfter);
   }
}

TEST_F(VideoManager, AppliedPreferenceLetsOpenGLBeChosenTheSecondTime)
{
   install("OpenGL");
   install("D3D");
   Con::setVariable("$pref::Video::allowOpenGL", "1");
   Con::setVariable("$pref::Video::allowD3D", "1");
   Con::setVariable("$pref::Video::preferOpenGL", "0");
   Con::setVariable("$pref::Video::resolution", "800 600 16");
   // appliedPref is blank and OpenGL is not preferred, so this request goes to D3D at 800 600 16
   // and marks the preference as applied. The same request below then gets OpenGL at its own 640
   // 480 16.
   EXPECT_TRUE(Video::setDevice("OpenGL", 640, 480, 16, false));
   EXPECT_STREQ(Video::getCurrentDevice()->getName(), "D3D");
   EXPECT_TRUE(Video::setDevice("OpenGL", 640, 480, 16, false));
   EXPECT_STREQ(Video::getCurrentDevice()->getName(), "OpenGL");
   // The change of device killed the textures before and resurrected them after.
   EXPECT_EQ(gCalls, (std::vector<std::string>{"D3D activate 800 600 16 w", "resetCanvas", "textureKill",
                                               "D3D shutdown", "OpenGL activate 640 480 16 w", "textureResurrect",
                                               "resetCanvas"}));
}

TEST_F(VideoManager, UnknownDeviceChangesNothing)
{
   install("OpenGL");
   // Device names are compared with case, so "opengl" does not find "OpenGL".
   EXPECT_FALSE(Video::setDevice("opengl", 640, 480, 16, false));
   EXPECT_TRUE(sawLine("\"opengl\" display device not found!"));
   EXPECT_EQ(Video::getCurrentDevice(), nullptr);
   // The lookup fails before any device or texture is touched.
   EXPECT_TRUE(gCalls.empty());
   EXPECT_EQ(run("return getResolutionList(\"Glide\");"), "");
   EXPECT_EQ(run("return isDeviceFullScreenOnly(\"Glide\");"), "0");
   EXPECT_TRUE(sawLine("\"Glide\" display device not found!"));
}

TEST_F(VideoManager, PreviousDeviceIsShutDownOnceAcrossARedirect)
{
   install("OpenGL");
   install("D3D");
   install("Voodoo2");
   Con::setVariable("$pref::Video::allowOpenGL", "1");
   Con::setVariable("$pref::Video::allowD3D", "1");
   // Counts the preference as already applied, so the redirect further down comes only from OpenGL
   // no longer being allowed.
   Con::setVariable("$pref::Video::appliedPref", "1");
   ASSERT_TRUE(Video::setDevice("Voodoo2", 640, 480, 16, true));
   Con::setVariable("$pref::Video::allowOpenGL", "0");
   Con::setVariable("$pref::Video::resolution", "800 600 16");
   // From here on only the second change is counted. The request for OpenGL ends at D3D, and on
   // that way Voodoo2 must be shut down, and the textures killed and resurrected, once each.
   gCalls.clear();
   EXPECT_TRUE(Video::setDevice("OpenGL", 640, 480, 16, true));
   EXPECT_EQ(countCalls("Voodoo2 shutdown"), 1);
   EXPECT_EQ(countCalls("textureKill"), 1);
   EXPECT_EQ(countCalls("textureResurrect"), 1);
   EXPECT_STREQ(Video::getCurrentDevice()->getName(), "D3D");
}

TEST_F(VideoManager, FailedActivationKeepsTexturesKilledUntilASuccess)
{
   FakeDevice* openGL = install("OpenGL");
   FakeDevice* d3d = install("D3D");
   Con::setVariable("$pref::Video::allowOpenGL", "1");
   Con::setVariable("$pref::Video::allowD3D", "1");
   Con::setVariable("$pref::Video::appliedPref", "1");
   ASSERT_TRUE(Video::setDevice("OpenGL", 640, 480, 16, false));
   // From now on D3D can be chosen but not activated.
   d3d->mActivateResult = false;
   gCalls.clear();
   EXPECT_FALSE(Video::setDevice("D3D", 640, 480, 16, false));
   // The device that failed stays current although nothing is active; the next change relies on
   // this to shut it down.
   EXPECT_EQ(Video::getCurrentDevice(), d3d);
   EXPECT_FALSE(Video::isActive());
   EXPECT_EQ(countCalls("resetCanvas"), 0);
   EXPECT_EQ(countCalls("textureResurrect"), 0);
   // The textures were killed for the change and no working device came after it, so the debt is
   // remembered.
   EXPECT_TRUE(Video::texturesNeedResurrect());
   // No context is current: the size reads as 0 instead of an undefined value.
   EXPECT_TRUE(sawLine("Max Texture Size reported as: 0 !"));
   gCalls.clear();
   (void)openGL;
   EXPECT_TRUE(Video::setDevice("OpenGL", 640, 480, 16, false));
   // The next change starts with a kill and shuts down the failed D3D like any other previous
   // device. Only after OpenGL is active are the textures brought back and the canvas reset.
   EXPECT_EQ(gCalls, (std::vector<std::string>{"textureKill", "D3D shutdown", "OpenGL activate 640 480 16 w",
                                               "textureResurrect", "resetCanvas"}));
   EXPECT_FALSE(Video::texturesNeedResurrect());
}

TEST_F(VideoManager, GammaCorrection)
{
   struct Case
   {
      F32 value;
      F32 expectedGamma;   // base 1.0 + 0.5 - clamped value
   };
   // The value is first clamped to 0 to 1: 3.0 counts as 1 and gives 1.0 + 0.5 - 1.0 = 0.5, -2.0
   // counts as 0 and gives 1.5, and 0.25 gives 1.25.
   const Case cases[] = {{0.0f, 1.5f}, {1.0f, 0.5f}, {3.0f, 0.5f}, {-2.0f, 1.5f}, {0.25f, 1.25f}};
   for (const Case& c : cases)
   {
      Video::reset();
      FakeDevice* device = install("OpenGL");
      Con::setVariable("$pref::Video::appliedPref", "1");
      ASSERT_TRUE(Video::setDevice("OpenGL", 640, 480, 16, false));
      // Forgets what the activation itself may have set, so exactly one entry is expected after
      // the call.
      device->mGammaSet.clear();
      Video::setGammaCorrection(c.value);
      ASSERT_EQ(device->mGammaSet.size(), 1u) << c.value;
      EXPECT_FLOAT_EQ(device->mGammaSet[0], c.expectedGamma) << c.value;
   }

   // 0.5 is neutral and equals the stored correction at start: nothing is set.
   Video::reset();
   FakeDevice* device = install("OpenGL");
   ASSERT_TRUE(Video::setDevice("OpenGL", 640, 480, 16, false));
   device->mGammaSet.clear();
   run("videoSetGammaCorrection(0.5);");
   EXPECT_TRUE(device->mGammaSet.empty());

   // Without a readable base gamma only the correction is stored.
   Video::reset();
   run("videoSetGammaCorrection(0.2);");
   // The stored number is the distance from neutral, 0.5 - 0.2 = 0.3, not the value passed in.
   EXPECT_FLOAT_EQ(Video::getGammaCorrection(), 0.3f);
   // -1 marks a base gamma that has not been read.
   EXPECT_EQ(Video::getBaseGamma(), -1.0f);
}

TEST_F(VideoManager, ResolutionListClipsForGood)
{
   FakeDevice* device = install("OpenGL", {{640, 480, 16}, {1152, 864, 32}, {1280, 1024, 32}, {800, 600, 32}});
   EXPECT_EQ(run("return getResolutionList(\"OpenGL\");"), "640 480 16\t1152 864 32\t1280 1024 32\t800 600 32");
   Con::setVariable("$pref::Video::clipHigh", "1");
   // clipHigh removes 1280 x 1024 but leaves 1152 x 864.
   EXPECT_EQ(run("return getResolutionList(\"OpenGL\");"), "640 480 16\t1152 864 32\t800 600 32");
   Con::setVariable("$pref::Video::clipHigh", "0");
   // Turning the preference off does not bring the mode back, because clipping removes it from the
   // device's own list rather than from the printed copy.
   EXPECT_EQ(run("return getResolutionList(\"OpenGL\");"), "640 480 16\t1152 864 32\t800 600 32");
   Con::setVariable("$pref::Video::only16", "true");
   EXPECT_EQ(run("return getResolutionList(\"OpenGL\");"), "640 480 16");
   // The widest modes still fit the result.
   Video::reset();
   install("Wide", {{10240, 10240, 32}, {10240, 10240, 16}});
   Con::setVariable("$pref::Video::only16", "0");
   EXPECT_EQ(run("return getResolutionList(\"Wide\");"), "10240 10240 32\t10240 10240 16");
   Video::reset();
   install("Empty");
   // A device without modes gives null, not an empty string, so callers must test the pointer.
   EXPECT_EQ(DisplayDevice::getResolutionList(Video::findDevice("Empty")), nullptr);
   (void)device;
}

TEST_F(VideoManager, PreviousAndNextResolution)
{
   // Two entries share 1024 x 768 and differ in depth, to show that stepping keeps the current
   // depth.
   install("OpenGL", {{640, 480, 16}, {800, 600, 16}, {1024, 768, 16}, {1024, 768, 32}, {1280, 1024, 16}});
   Con::setVariable("$pref::Video::appliedPref", "1");
   ASSERT_TRUE(Video::setDevice("OpenGL", 800, 600, 16, true));
   gCalls.clear();
   EXPECT_EQ(run("return nextResolution();"), "1");
   ASSERT_FALSE(gCalls.empty());
   // From 800 x 600 at 16 bits the next mode is the 16-bit 1024 x 768; the 32-bit one is passed
   // over.
   EXPECT_EQ(gCalls[0], "OpenGL setScreenMode 1024 768 16 fs force repaint");
   gCalls.clear();
   EXPECT_EQ(run("return prevResolution();"), "1");
   ASSERT_FALSE(gCalls.empty());
   EXPECT_EQ(gCalls[0], "OpenGL setScreenMode 800 600 16 fs force repaint");
   EXPECT_EQ(run("return prevResolution();"), "1");
   // The second step back reaches the smallest mode, which sets up the refusal below.
   EXPECT_EQ(Video::gCurrentMode, Resolution(640, 480, 16));
   // Nothing smaller: the walk ends without switching to a wider mode.
   gCalls.clear();
   EXPECT_EQ(run("return prevResolution();"), "0");
   EXPECT_TRUE(gCalls.empty());

   Video::reset();
   install("Empty");
   // The active size is not in the empty list, so there is nowhere to step in either direction.
   ASSERT_TRUE(Video::setDevice("Empty", 800, 600, 16, true));
   EXPECT_FALSE(Video::prevResolution());
   EXPECT_FALSE(Video::nextResolution());
}

TEST_F(VideoManager, ModeScriptFunctions)
{
   // With no device installed the mode functions return 0 and the list is empty; nothing may rely
   // on a current device here.
   EXPECT_EQ(run("return setScreenMode(800, 600, 16, false);"), "0");
   EXPECT_EQ(run("return toggleFullScreen();"), "0");
   EXPECT_EQ(run("return setRes(800, 600);"), "0");
   EXPECT_EQ(run("return getDisplayDeviceList();"), "");

   install("OpenGL", {}, false);
   install("Voodoo2", {}, true);
   EXPECT_EQ(run("return getDisplayDeviceList();"), "OpenGL\tVoodoo2");
   EXPECT_EQ(run("return isDeviceFullScreenOnly(\"Voodoo2\");"), "1");
   EXPECT_EQ(run("return setDisplayDevice(\"OpenGL\", 800, 600, 32, false);"), "1");
   EXPECT_EQ(run("return getRes();"), "800 600 32");
   EXPECT_EQ(run("return isFullScreen();"), "0");

   gLines.clear();
   // The device is windowed at this point, and the depth can be switched only in full screen.
   EXPECT_EQ(run("return switchBitDepth();"), "0");
   EXPECT_TRUE(sawLine("Can only switch bit depth in full-screen mode!"));

   gCalls.clear();
   EXPECT_EQ(run("return setRes(1024, 768, 24);"), "1");
   ASSERT_FALSE(gCalls.empty());
   // A depth of 24 is turned into 32 before it reaches the device.
   EXPECT_EQ(gCalls[0], "OpenGL setScreenMode 1024 768 32 w force repaint");

   // A missing size keeps the current one.
   gCalls.clear();
   EXPECT_EQ(run("return setDisplayDevice(\"OpenGL\");"), "1");

   // The count of 2 is the function name plus one argument, the new full-screen state.
   Con::addCommand(nullptr, "ChangingToFullScreen", recordCall, "", 2, 2);
   gCalls.clear();
   EXPECT_EQ(run("return toggleFullScreen();"), "1");
   // The script callback runs after the mode has changed. The size is still 1024 768 32, which
   // also confirms that the call without a size kept it.
   EXPECT_EQ(gCalls, (std::vector<std::string>{"OpenGL setScreenMode 1024 768 32 fs force repaint",
                                               "ChangingToFullScreen 1"}));
   gCalls.clear();
   EXPECT_EQ(run("return switchBitDepth();"), "1");
   ASSERT_FALSE(gCalls.empty());
   // Full screen now, so the switch is accepted and 32 becomes 16 at the same size.
   EXPECT_EQ(gCalls[0], "OpenGL setScreenMode 1024 768 16 fs force repaint");
   gCalls.clear();
   EXPECT_EQ(run("return toggleFullScreen();"), "1");
   // Looks at the last entry, since the mode change itself is logged ahead of the callback.
   EXPECT_EQ(gCalls.back(), "ChangingToFullScreen 0");
}

TEST_F(VideoManager, ForegroundChangesInFullScreen)
{
   FakeDevice* device = install("OpenGL");
   Con::setVariable("$pref::Video::appliedPref", "1");
   ASSERT_TRUE(Video::setDevice("OpenGL", 800, 600, 16, true));
   // Stores a correction of 0.5, which reactivation has to apply again; the list is cleared
   // afterwards so that only that later call counts.
   Video::setGammaCorrection(0.0f);
   device->mGammaSet.clear();
   gCalls.clear();
   Video::deactivate();
   // Textures go while the device still works, and then the device is shut down.
   EXPECT_EQ(gCalls, (std::vector<std::string>{"textureKill", "OpenGL shutdown"}));
   gCalls.clear();
   Video::reactivate();
   // The reverse order: the device first, at its former mode, then the textures. Unlike a change
   // of device, this does not reset the canvas.
   EXPECT_EQ(gCalls, (std::vector<std::string>{"OpenGL activate 800 600 16 fs", "textureResurrect"}));
   ASSERT_EQ(device->mGammaSet.size(), 1u);
   // Activation alone does not restore the correction, so it is set once more: 1.0 + 0.5 - 0.0 =
   // 1.5.
   EXPECT_FLOAT_EQ(device->mGammaSet[0], 1.5f);

   // While a device call is under way the activation messages change nothing.
   gCalls.clear();
   {
      // Its lifetime is the block, so the calls after it are no longer held back.
      Video::DeviceCallGuard guard;
      Video::deactivate();
      Video::reactivate();
   }
   EXPECT_TRUE(gCalls.empty());
}

// ---- Helpers of the window devices -----------------------------------------------------

TEST(VideoHelpers, NearestMode)
{
   // The result is an index into this list, or -1 when no mode qualifies.
   Vector<Resolution> modes = {{800, 600, 16}, {1024, 768, 16}, {1024, 768, 32}};
   EXPECT_EQ(WinVideo::nearestMode(modes, 1000, 700, 16, true, false, 0, 0), 1);
   EXPECT_EQ(WinVideo::nearestMode(modes, 1024, 768, 32, true, false, 0, 0), 2);
   // Both 1024 x 768 entries are equally near in size, so the requested 32 bits decide for index
   // 2.
   EXPECT_EQ(WinVideo::nearestMode(modes, 1000, 700, 32, true, false, 0, 0), 2);
   // Limited to 900 x 700 only 800 x 600 qualifies; nothing fits 700 x 500.
   EXPECT_EQ(WinVideo::nearestMode(modes, 1024, 768, 16, true, true, 900, 700), 0);
   EXPECT_EQ(WinVideo::nearestMode(modes, 1024, 768, 16, true, true, 700, 500), -1);
   EXPECT_EQ(WinVideo::nearestMode(Vector<Resolution>(), 800, 600, 16, true, false, 0, 0), -1);
}

TEST(VideoHelpers, GammaRamps)
{
   U16 ramp[3][256];
   ASSERT_TRUE(WinVideo::buildGammaRamp(1.0f, ramp));
   // A gamma of 1.0 gives a straight line, rounded down: entry 128 is 128 * 65535 / 256 = 32767
   // and entry 255 is 65279, so the last entry stays below 65535. The three channels are equal.
   for (U32 i : {0u, 1u, 2u, 128u, 255u})
      for (U32 channel = 0; channel < 3; ++channel)
         EXPECT_EQ(ramp[channel][i], U16(U32(i * 65535u / 256u))) << i;
   F32 gamma = 0.0f;
   ASSERT_TRUE(WinVideo::buildGammaRamp(1.8f, ramp));
   ASSERT_TRUE(WinVideo::gammaFromRamp(ramp[0], gamma));
   // Only near 1.8, because the ramp entries are whole numbers and lose some precision on the way
   // back.
   EXPECT_NEAR(gamma, 1.8f, 0.01f);

   // Exponents that would overflow an entry, and ramps that say nothing, are refused.
   for (F32 bad : {0.0f, -0.5f, std::nanf(""), INFINITY})
      EXPECT_FALSE(WinVideo::buildGammaRamp(bad, ramp)) << bad;
   U16 flat[256];
   // Entries of only 0 and 65535 do not bend anywhere, so no exponent can be read from them.
   for (U32 i = 0; i < 256; ++i)
      flat[i] = i < 128 ? 0 : 65535;
   EXPECT_FALSE(WinVideo::gammaFromRamp(flat, gamma));
}

TEST(VideoHelpers, ResolutionPreference)
{
   struct Case
   {
      const char* text;
      U32 w, h, bpp;
   };
   // Numbers missing from the text keep the 640 480 16 set before the call: "1280x1024" changes
   // the size and leaves 16 bits, and "" changes nothing. Text that is not a number is different:
   // "garbage" sets the width to 0 and leaves the rest.
   const Case cases[] = {
      {"800 600 32", 800, 600, 32}, {"1280x1024", 1280, 1024, 16}, {"", 640, 480, 16},
      {"1024 768", 1024, 768, 16},  {"garbage", 0, 480, 16},       {"800x600 32", 800, 600, 32},
   };
   for (const Case& c : cases)
   {
      U32 w = 640, h = 480, bpp = 16;
      Platform::parseResolutionPref(c.text, w, h, bpp);
      EXPECT_EQ(Resolution(w, h, bpp), Resolution(c.w, c.h, c.bpp)) << '"' << c.text << '"';
   }
}

TEST(VideoHelpers, DeviceIdParts)
{
   // Room for the four-character key, four digits and the terminating null.
   char part[9];
   extractDeviceIdPart("PCI\\VEN_10DE&DEV_0A20&SUBSYS", "VEN_", part);
   EXPECT_STREQ(part, "VEN_10DE");
   extractDeviceIdPart("PCI\\VEN_10DE&DEV_0A20&SUBSYS", "DEV_", part);
   EXPECT_STREQ(part, "DEV_0A20");
   extractDeviceIdPart("PCI\\VEN_10", "VEN_", part);
   // Fewer than four characters follow the key, so the digits are not taken in part; the result is
   // the key with 0000, the same as when the key is absent.
   EXPECT_STREQ(part, "VEN_0000");
   extractDeviceIdPart("", "DEV_", part);
   EXPECT_STREQ(part, "DEV_0000");
   EXPECT_EQ(getHardwareAccelerationLevel(), -1);
}

// Pixel formats offered by a fake table in place of the window system's.
std::vector<WGLPixelFormatDescriptor> gFormats;

// Indices start at 1, and 0 is the failure result. A success returns the number of formats, which
// a caller can also ask for with a null descriptor. The copy is limited to the smaller of the two
// sizes, so a short buffer is not overrun.
S32 describeFake(WGLDeviceContext, S32 index, U32 bytes, WGLPixelFormatDescriptor* descriptor)
{
   if (index < 1 || index > S32(gFormats.size()))
      return 0;
   if (descriptor)
      std::memcpy(descriptor, &gFormats[U32(index - 1)], bytes < sizeof(*descriptor) ? bytes : sizeof(*descriptor));
   return S32(gFormats.size());
}

// Fields not given stay 0. Type 0 is RGBA; the test passes 1 for a colour-index format.
WGLPixelFormatDescriptor format(U32 flags, U8 colour, U8 depth, U8 stencil, U8 type = 0)
{
   WGLPixelFormatDescriptor d = {};
   d.nSize = sizeof(d);
   d.dwFlags = flags;
   d.iPixelType = type;
   d.cColorBits = colour;
   d.cDepthBits = depth;
   d.cStencilBits = stencil;
   return d;
}

TEST(VideoHelpers, ChoosePixelFormat)
{
   // The three flags a format must have to be considered at all.
   const U32 ok = WGLPFDDrawToWindow | WGLPFDSupportOpenGL | WGLPFDDoubleBuffer;
   struct Case
   {
      const char* what;
      std::vector<WGLPixelFormatDescriptor> formats;
      S32 expected;
   };
   // The request is 16 bits of colour, 16 of depth and 8 of stencil, and the result is a 1-based
   // index, with 0 for none. In the second case format 2 wins on its 16 bits of colour even though
   // its depth and stencil fit worse than those of format 1. In the fifth, the poor match at 4 is
   // taken because the three before it are ruled out.
   const Case cases[] = {
      {"an exact first match is kept", {format(ok, 16, 16, 8), format(ok, 32, 24, 8)}, 1},
      {"colour first", {format(ok, 32, 16, 8), format(ok, 16, 24, 0)}, 2},
      {"then depth", {format(ok, 16, 24, 8), format(ok, 16, 16, 0)}, 2},
      {"then stencil", {format(ok, 16, 16, 0), format(ok, 16, 16, 8)}, 2},
      {"generic, colour-index and incomplete formats are skipped",
       {format(ok | WGLPFDGenericFormat, 16, 16, 8), format(ok, 16, 16, 8, 1), format(WGLPFDDrawToWindow, 16, 16, 8),
        format(ok, 32, 32, 0)},
       4},
      {"nothing usable", {format(ok | WGLPFDGenericFormat, 16, 16, 8)}, 0},
      {"no formats at all", {}, 0},
   };
   // The entry table is process-wide. The loop below uses only EXPECT checks, so a failure cannot
   // skip the line that puts the old entry back.
   void* saved = gGLActive[GLEntry_wglDescribePixelFormat];
   gGLActive[GLEntry_wglDescribePixelFormat] = reinterpret_cast<void*>(&describeFake);
   for (const Case& c : cases)
   {
      gFormats = c.formats;
      WGLPixelFormatDescriptor request;
      // Filled anew for each case, because choosePixelFormat() overwrites it with the format it
      // picked.
      Platform::fillPixelFormat(request, 16, 16);
      // 0x25 is the three required flags together: 0x04 for drawing to a window, 0x20 for OpenGL
      // and 0x01 for double buffering.
      EXPECT_EQ(request.dwFlags, 0x25u);
      EXPECT_EQ(request.cStencilBits, 8);
      EXPECT_EQ(Platform::choosePixelFormat(nullptr, request), c.expected) << c.what;
      if (c.expected)
      {
         // On success the request holds the full description of the chosen format. Index 1 is
         // element 0 of the vector.
         EXPECT_EQ(std::memcmp(&request, &c.formats[U32(c.expected - 1)], sizeof(request)), 0) << c.what;
      }
   }
   gGLActive[GLEntry_wglDescribePixelFormat] = saved;
}

TEST(VideoHelpers, Voodoo2BoardModes)
{
   startConsole();
   Con::addConsumer(collect);
   struct Case
   {
      S32 megabytes;
      bool sli;
      std::vector<Resolution> modes;
   };
   // Two 2 MB boards in SLI offer the same modes as one 4 MB board; only two 4 MB boards reach 960
   // x 720 and 1024 x 768.
   const Case cases[] = {
      {2, false, {{640, 480, 16}}},
      {4, false, {{640, 480, 16}, {800, 600, 16}}},
      {2, true, {{640, 480, 16}, {800, 600, 16}}},
      {4, true, {{640, 480, 16}, {800, 600, 16}, {960, 720, 16}, {1024, 768, 16}}},
   };
   for (const Case& c : cases)
   {
      gLines.clear();
      // Set before the device is built, since its modes are read straight after construction.
      gVoodoo2BoardFlags = voodoo2FlagsFor(c.megabytes, c.sli);
      Voodoo2Device device;
      ASSERT_EQ(device.getModes().size(), c.modes.size());
      for (U32 i = 0; i < c.modes.size(); ++i)
         EXPECT_EQ(device.getModes()[i], c.modes[i]);
      // A 2 MB pair gets the longer mode list but no message.
      EXPECT_EQ(sawLine("SLI detected."), c.megabytes >= 4 && c.sli);
      EXPECT_TRUE(device.isFullScreenOnly());
      F32 gamma = 0.0f;
      EXPECT_TRUE(device.getGamma(gamma));
      EXPECT_FLOAT_EQ(gamma, 0.8f);
      EXPECT_FALSE(device.setVerticalSync(true));
   }
   // Puts the process-wide flags back to no board for later tests.
   gVoodoo2BoardFlags = 0;
   Con::removeConsumer(collect);
}

TEST(VideoHelpers, D3DDeviceHasNoGammaOrSwapControl)
{
   startConsole();
   D3DDevice device;
   EXPECT_STREQ(device.getName(), "D3D");
   // Returns true whatever the value, even a negative one, so the result does not tell that a
   // gamma was applied.
   for (F32 gamma : {0.0f, 1.0f, -3.0f})
      EXPECT_TRUE(device.setGamma(gamma));
   EXPECT_FALSE(device.setVerticalSync(true));
   // The wrapper libraries are not on this system.
   EXPECT_EQ(probeD3DDevice(), nullptr);
   EXPECT_EQ(probeVoodoo2Device(), nullptr);
}

// ---- Probing and the OpenGL device on the display ----------------------------------------

bool haveDisplay()
{
   const char* display = std::getenv("DISPLAY");
   // An empty DISPLAY is treated like a missing one.
   return display && *display;
}

TEST_F(VideoManager, ProbesReportWhatIsThere)
{
   // With a display the OpenGL probe succeeds, so the preferred device is set to a name that none
   // of the devices has.
   if (haveDisplay())
      Con::setVariable("$pref::Video::displayDevice", "none");
   // No device can activate at a size below the minimum, so only the probes run.
   Con::setVariable("$pref::Video::resolution", "320 200 16");
   Con::setVariable("$pref::Video::fullScreen", "0");
   Platform::initWindow(Point2I(800, 600), "Probe");
   struct Case
   {
      const char* detected;
      const char* notDetected;
      bool expected;
   };
   // Each probe prints exactly one of its two lines, so the loop expects one and rules out the
   // other.
   const Case cases[] = {
      {"   Accelerated OpenGL display device detected.", "   Accelerated OpenGL display device not detected.",
       haveDisplay()},
      {"   Accelerated D3D device detected.", "   Accelerated D3D device not detected.", false},
      {"   Voodoo 2 display device detected.", "   Voodoo 2 display device not detected.", false},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(sawLine(c.detected), c.expected) << c.detected;
      EXPECT_EQ(sawLine(c.notDetected), !c.expected) << c.notDetected;
   }
   EXPECT_EQ(Video::findDevice("OpenGL") != nullptr, haveDisplay());
   EXPECT_EQ(Video::findDevice("D3D"), nullptr);
   EXPECT_EQ(Video::findDevice("Voodoo2"), nullptr);
   EXPECT_FALSE(Video::isActive());
   EXPECT_STREQ(gPlatformState.windowTitle, "Probe");
   EXPECT_EQ(gPlatformState.requestedWidth, 800);
   EXPECT_EQ(gPlatformState.processId, S32(getpid()));
   EXPECT_TRUE(gPlatformState.windowCreated);
   // The devices are released while the window still exists, then the window goes.
   Video::reset();
   Host::destroyWindow();
}

TEST_F(VideoManager, OpenGLDeviceDrawsOnTheDisplay)
{
   if (!haveDisplay())
      GTEST_SKIP() << "no display";
   Con::setVariable("$pref::Video::displayDevice", "OpenGL");
   Con::setVariable("$pref::Video::resolution", "800 600 32");
   Con::setVariable("$pref::Video::fullScreen", "0");
   Con::setVariable("$DisableSystemProfiling", "1");
   Platform::initWindow(Point2I(800, 600), "Video test");
   DisplayDevice* device = Video::getCurrentDevice();
   ASSERT_NE(device, nullptr);
   ASSERT_TRUE(Video::isActive());
   EXPECT_STREQ(device->getName(), "OpenGL");
   EXPECT_TRUE(sawLine("Activating the OpenGL display device..."));
   EXPECT_TRUE(sawLine("Pixel format set:"));
   EXPECT_EQ(countCalls("resetCanvas"), 1);
   EXPECT_EQ(Video::gCurrentMode, Resolution(800, 600, 32));
   EXPECT_FALSE(Video::gFullScreen);
   EXPECT_STREQ(Con::getVariable("$pref::Video::displayDevice"), "OpenGL");
   EXPECT_STREQ(Con::getVariable("$pref::Video::resolution"), "800 600 32");
   EXPECT_NE(DisplayDevice::getResolutionList(device), nullptr);
   S32 w = 0, h = 0;
   // Asks the window itself, as the manager's current mode only says what was requested.
   ASSERT_TRUE(Host::getWindowSize(w, h));
   EXPECT_EQ(w, 800);
   EXPECT_EQ(h, 600);

   std::string info = run("return getVideoDriverInfo();");
   // Three tabs separate four fields.
   EXPECT_EQ(std::count(info.begin(), info.end(), '\t'), 3) << info;

   // Clears the frame and reads a pixel near the top right corner (near the origin when
   // width and height are 0) before the swap.
   auto clearAndReadBack = [&](F32 r, F32 g, F32 b, U32 width, U32 height) {
      // The drawable takes a new window size at the next frame.
      Host::pumpWindowEvents();
      // This first swap ends the old frame, so that the drawing below goes to a drawable of the
      // new size.
      device->swapBuffers();
      if (width && height)
         glViewport(0, 0, GLsizei(width), GLsizei(height));
      glClearColor(r, g, b, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      // Waits until the clear has been carried out before the pixel is read.
      glFinish();
      GLubyte pixel[4] = {};
      // Reads from the back buffer and before the swap, since its contents are undefined
      // afterwards.
      glReadBuffer(GL_BACK);
      // OpenGL counts from the bottom left, so 800 x 600 reads at 798, 598, near the top right. A
      // drawable that had kept a smaller size would not contain that point.
      glReadPixels(width ? GLint(width) - 2 : 2, height ? GLint(height) - 2 : 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
      device->swapBuffers();
      EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
      return std::vector<int>{pixel[0], pixel[1], pixel[2]};
   };
   EXPECT_EQ(clearAndReadBack(1.0f, 0.0f, 1.0f, 800, 600), (std::vector<int>{255, 0, 255}));

   // A new size at the same depth keeps the context.
   gLines.clear();
   gCalls.clear();
   // No depth is given, so the 32 bits stay and the context and textures survive; only the canvas
   // is reset.
   EXPECT_EQ(run("return setRes(1024, 768);"), "1");
   EXPECT_EQ(Video::gCurrentMode, Resolution(1024, 768, 32));
   EXPECT_FALSE(sawLine("Creating a new rendering context..."));
   EXPECT_EQ(countCalls("textureKill"), 0);
   EXPECT_EQ(countCalls("resetCanvas"), 1);
   // The resize arrives as a window event, so it is taken in before the size is read.
   Host::pumpWindowEvents();
   ASSERT_TRUE(Host::getWindowSize(w, h));
   EXPECT_EQ(w, 1024);
   EXPECT_EQ(h, 768);
   EXPECT_EQ(clearAndReadBack(0.0f, 1.0f, 0.0f, 1024, 768), (std::vector<int>{0, 255, 0}));

   // Windowed sizes beyond the work area and below the minimum.
   gLines.clear();
   EXPECT_EQ(run("return setScreenMode(600, 400, 32, false);"), "0");
   EXPECT_TRUE(sawLine("OpenGLDevice::setScreenMode -- can't go smaller than 640x480!"));
   EXPECT_EQ(Video::gCurrentMode, Resolution(1024, 768, 32));
   EXPECT_TRUE(device->setScreenMode(1024, 768, 32, false, false, false));
   // The one line is the refusal above: asking for the current mode without force succeeds and
   // prints nothing.
   EXPECT_TRUE(gLines.size() == 1);

   // Full screen at the display's mode and back, keeping the context (same depth).
   Con::addCommand(nullptr, "ChangingToFullScreen", recordCall, "", 2, 2);
   gLines.clear();
   gCalls.clear();
   EXPECT_EQ(run("return toggleFullScreen();"), "1");
   EXPECT_TRUE(Video::gFullScreen);
   EXPECT_EQ(countCalls("ChangingToFullScreen 1"), 1);
   EXPECT_EQ(run("return isFullScreen();"), "1");
   // This ties the test to a display that runs at 1280 x 1024.
   EXPECT_EQ(Video::gCurrentMode, Resolution(1280, 1024, 32));
   // Without a window manager the drawable may keep its old size: read near the origin.
   EXPECT_EQ(clearAndReadBack(0.0f, 0.0f, 1.0f, 0, 0), (std::vector<int>{0, 0, 255}));
   gLines.clear();
   EXPECT_EQ(run("return toggleFullScreen();"), "1");
   EXPECT_FALSE(Video::gFullScreen);
   EXPECT_EQ(countCalls("ChangingToFullScreen 0"), 1);
   EXPECT_EQ(clearAndReadBack(1.0f, 1.0f, 0.0f, 0, 0), (std::vector<int>{255, 255, 0}));

   gLines.clear();
   // The context is destroyed while its window exists, and the OpenGL library is unloaded last.
   Video::destroy();
   EXPECT_TRUE(sawLine("Shutting down the OpenGL display device..."));
   EXPECT_EQ(Video::gRenderContext, nullptr);
   Host::destroyWindow();
   GLLoader::unload();
}

TEST(WindowSetup, SecondInstanceIsRefused)
{
   startConsole();
   TempFolder folder;
   ASSERT_FALSE(folder.path().empty());
   const char* previous = std::getenv("ENGINE_INSTANCE_DIR");
   // A copy, because the pointer from getenv() may not stay valid once setenv() has run.
   std::string saved = previous ? previous : "";
   setenv("ENGINE_INSTANCE_DIR", folder.path().c_str(), 1);
   Host::resetMessageQueue();

   // Another process holds the lock.
   int ready[2], release[2];
   // Close-on-exec, so no helper process started meanwhile keeps a pipe open.
   ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
   ASSERT_EQ(pipe2(release, O_CLOEXEC), 0);
   // A separate process has to hold the lock to play the other instance. One pipe tells the parent
   // that the lock is held, the other tells the child when to leave.
   pid_t holder = fork();
   ASSERT_GE(holder, 0);
   if (holder == 0)
   {
      // The child closes the ends it does not use. Keeping the write end of release would stop its
      // read from ending when the parent closes its own.
      close(ready[0]);
      close(release[1]);
      // Sends 1 if the lock was taken, then waits in the read so that the lock stays held while
      // the parent runs its checks.
      char byte = Host::acquireInstanceLock(Platform::InstanceMutexName) ? 1 : 0;
      (void)!write(ready[1], &byte, 1);
      (void)!read(release[0], &byte, 1);
      // Leaves at once, without the exit handlers and the remaining tests that the child inherited
      // from the parent.
      _exit(0);
   }
   // With its own copy of the write end closed, the parent's read returns 0 instead of hanging if
   // the child dies early.
   close(ready[1]);
   close(release[0]);
   char held = 0;
   ASSERT_EQ(read(ready[0], &held, 1), 1);
   ASSERT_EQ(held, 1);
   gLines.clear();
   Con::addConsumer(collect);
   // The refusal comes before any video start-up: a quit message is posted, no device is installed
   // and the "Video Init:" line is not printed.
   EXPECT_FALSE(Platform::createCanvasWindow("Second"));
   EXPECT_TRUE(Host::quitPosted());
   EXPECT_EQ(Video::getDeviceCount(), 0u);
   EXPECT_FALSE(sawLine("Video Init:"));
   Con::removeConsumer(collect);
   const char go = 1;
   (void)!write(release[1], &go, 1);
   close(release[1]);
   int status = 0;
   // The child must have ended before the lock is tried again; this also collects its exit status,
   // so no zombie is left.
   waitpid(holder, &status, 0);
   close(ready[0]);

   // Once the other process is gone the lock is free again.
   EXPECT_TRUE(Host::acquireInstanceLock(Platform::InstanceMutexName));
   Host::releaseInstanceLock();

   Host::resetMessageQueue();
   // A variable that was unset before is removed again rather than left empty.
   if (previous)
      setenv("ENGINE_INSTANCE_DIR", saved.c_str(), 1);
   else
      unsetenv("ENGINE_INSTANCE_DIR");
}

TEST(WindowSetup, MissingInstanceFolderIsReportedAsSuch)
{
   startConsole();
   TempFolder folder;
   ASSERT_FALSE(folder.path().empty());
   const char* previous = std::getenv("ENGINE_INSTANCE_DIR");
   std::string saved = previous ? previous : "";
   // The folder is never created, so opening the lock file inside it fails.
   const std::string missing = folder.path() + "/missing";
   setenv("ENGINE_INSTANCE_DIR", missing.c_str(), 1);
   Host::resetMessageQueue();
   gLines.clear();
   Con::addConsumer(collect);
   EXPECT_FALSE(Platform::createCanvasWindow("Nowhere"));
   EXPECT_TRUE(sawLine("Could not open the instance lock file " + missing + "/" +
                       std::string(Platform::InstanceMutexName) + ".lock: No such file or directory"));
   // Both causes make createCanvasWindow() return false, so the printed line is what tells a
   // failed open from a lock held elsewhere.
   EXPECT_FALSE(sawLine("Another instance of the game is running."));
   Con::removeConsumer(collect);
   // Drops whatever the refused start left in the queue, so that later tests do not see it.
   Host::resetMessageQueue();
   if (previous)
      setenv("ENGINE_INSTANCE_DIR", saved.c_str(), 1);
   else
      unsetenv("ENGINE_INSTANCE_DIR");
}

}  // namespace
