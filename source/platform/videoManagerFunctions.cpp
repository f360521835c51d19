// Script functions of the video manager.
#include "platform/videoManager.h"
#include "host/hostLog.h"
#include "platformWin32/platformWin32.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/numberText.h"
#include "host/hostWindow.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
// ---- Script functions -------------------------------------------------------------------

namespace {

// True for "true" in upper or lower case, or for text whose leading number is not zero: "1" and
// "0.5" give true, while "0", "yes" and a null pointer give false.
bool scriptBool(const char* text)
{
   return text && (!strcasecmp(text, "true") || std::atof(text) != 0.0);
}

}  // namespace

// Starts from the current mode and full-screen state and overwrites just the parts that were
// passed, so a missing argument keeps its present value. At 800 x 600 x 32, a call with a device
// name and the width 1024 asks for 1024 x 600 x 32.
ConsoleFunction(setDisplayDevice, bool, 2, 6,
                "( string deviceName, int width, int height=NULL, int bpp=NULL, bool fullScreen=NULL )"
                "Attempt to set the screen mode using as much information as is provided.")
{
   Resolution mode = Video::gCurrentMode;
   bool fullScreen = Video::gFullScreen;
   // argc counts the function's own name as well, so it is 3 when a device name and a width were
   // given.
   if (argc > 2)
      mode.w = U32(scriptWholeNumber(argv[2]));
   if (argc > 3)
      mode.h = U32(scriptWholeNumber(argv[3]));
   if (argc > 4)
      mode.bpp = U32(scriptWholeNumber(argv[4]));
   if (argc > 5)
      fullScreen = scriptBool(argv[5]);
   return Video::setDevice(argv[1], mode.w, mode.h, mode.bpp, fullScreen);
}

// All four arguments are required here; unlike setDisplayDevice, nothing is filled in from the
// current mode.
ConsoleFunction(setScreenMode, bool, 5, 5, "( int width, int height, int bpp, bool fullScreen )")
{
   DisplayDevice* device = Video::getCurrentDevice();
   if (!device)
      return false;
   // The guard is a local object, so it stays in place until the device call in the return
   // statement has finished.
   Video::DeviceCallGuard guard;
   return device->setScreenMode(U32(scriptWholeNumber(argv[1])), U32(scriptWholeNumber(argv[2])), U32(scriptWholeNumber(argv[3])),
                                scriptBool(argv[4]), true, true);
}

ConsoleFunction(toggleFullScreen, bool, 1, 1, "")
{
   DisplayDevice* device = Video::getCurrentDevice();
   if (!device)
      return false;
   Video::DeviceCallGuard guard;
   return device->toggleFullScreen();
}

ConsoleFunction(isFullScreen, bool, 1, 1, "Is the game running full-screen?")
{
   return Video::gFullScreen;
}

// Keeps the current width and height and changes just the depth: 16 becomes 32, and every other
// depth becomes 16.
ConsoleFunction(switchBitDepth, bool, 1, 1, "Switch between 16 or 32 bits. Only works in full screen.")
{
   // Tested ahead of the device, so a call in windowed mode logs the warning even when there is no
   // current device.
   if (!Video::gFullScreen)
   {
      LogSink::warnf("Can only switch bit depth in full-screen mode!");
      return false;
   }
   DisplayDevice* device = Video::getCurrentDevice();
   if (!device)
      return false;
   Video::DeviceCallGuard guard;
   return device->setResolution(Video::gCurrentMode.w, Video::gCurrentMode.h,
                                Video::gCurrentMode.bpp == 16 ? 32 : 16);
}

ConsoleFunction(prevResolution, bool, 1, 1, "Switch to previous resolution.")
{
   // The device is tested for presence only; the choice of the mode is left to the video manager.
   if (!Video::getCurrentDevice())
      return false;
   Video::DeviceCallGuard guard;
   return Video::prevResolution();
}

ConsoleFunction(nextResolution, bool, 1, 1, "Switch to next resolution.")
{
   if (!Video::getCurrentDevice())
      return false;
   Video::DeviceCallGuard guard;
   return Video::nextResolution();
}

// Gives the three numbers as one text separated by spaces, such as "1024 768 32".
ConsoleFunction(getRes, const char*, 1, 1, "Get the width, height, and bitdepth of the screen.")
{
   // Three signed 32-bit numbers take at most 11 characters each, so with two spaces and the
   // terminator the text needs no more than 36 of the 48 bytes.
   char* buffer = Con::getReturnBuffer(48);
   std::snprintf(buffer, 48, "%d %d %d", S32(Video::gCurrentMode.w), S32(Video::gCurrentMode.h),
                 S32(Video::gCurrentMode.bpp));
   return buffer;
}

ConsoleFunction(setRes, bool, 3, 4, "( int width, int height, int bpp=NULL )")
{
   DisplayDevice* device = Video::getCurrentDevice();
   if (!device)
      return false;
   U32 bpp = Video::gCurrentMode.bpp;
   if (argc > 3)
   {
      S32 asked = scriptWholeNumber(argv[3]);
      // Only 16 and 32 replace the current depth. A request for 24 is ignored, and the resolution
      // is still set with the depth already in use.
      if (asked == 16 || asked == 32)
         bpp = U32(asked);
   }
   Video::DeviceCallGuard guard;
   return device->setResolution(U32(scriptWholeNumber(argv[1])), U32(scriptWholeNumber(argv[2])), bpp);
}

ConsoleFunction(getDesktopResolution, const char*, 1, 1, "Get the width, height, and bitdepth of the screen.")
{
   // A reference, so the values read below land in the shared platform state and later calls find
   // them there.
   DesktopMode& desktop = gPlatformState.desktop;
   // A width of 0 marks a desktop mode that has not been read yet; the host is asked only in that
   // case.
   if (!desktop.width)
      Host::getDesktopMode(desktop.bitsPerPixel, desktop.width, desktop.height, desktop.workAreaRight,
                           desktop.workAreaBottom);
   char* buffer = Con::getReturnBuffer(48);
   std::snprintf(buffer, 48, "%d %d %d", S32(desktop.width), S32(desktop.height), S32(desktop.bitsPerPixel));
   return buffer;
}

ConsoleFunction(getDisplayDeviceList, const char*, 1, 1, "")
{
   return Video::getDeviceList();
}

// Works on the device named by the caller, which need not be the current one. An unknown name logs
// a warning and gives null.
ConsoleFunction(getResolutionList, const char*, 2, 2, "")
{
   DisplayDevice* device = Video::findDevice(argv[1]);
   if (!device)
   {
      LogSink::warnf("\"%s\" display device not found!", argv[1]);
      return nullptr;
   }
   return DisplayDevice::getResolutionList(device);
}

ConsoleFunction(getVideoDriverInfo, const char*, 1, 1, "")
{
   DisplayDevice* device = Video::getCurrentDevice();
   return device ? device->getDriverInfo() : nullptr;
}

// False is also the answer for an unknown name; the logged warning is what tells the two cases
// apart.
ConsoleFunction(isDeviceFullScreenOnly, bool, 2, 2, "( string deviceName )")
{
   DisplayDevice* device = Video::findDevice(argv[1]);
   if (!device)
   {
      LogSink::warnf("\"%s\" display device not found!", argv[1]);
      return false;
   }
   return device->isFullScreenOnly();
}

ConsoleFunction(videoSetGammaCorrection, void, 2, 2, "setGammaCorrection(gamma);")
{
   // Text that does not start with a number is read by atof as 0, and that value is passed on.
   Video::setGammaCorrection(F32(std::atof(argv[1])));
}

ConsoleFunction(setVerticalSync, bool, 2, 2, "setVerticalSync( bool f )")
{
   DisplayDevice* device = Video::getCurrentDevice();
   // The && keeps the call from being made through a null pointer; without a device the result is
   // false.
   return device && device->setVerticalSync(scriptBool(argv[1]));
}

ConsoleFunction(minimizeWindow, void, 1, 1, "minimizeWindow() - Minimize the game window")
{
   Host::minimizeWindow();
}

ConsoleFunction(initDisplayDeviceInfo, void, 1, 1, "()")
{
   readDisplayDeviceInfo();
}
