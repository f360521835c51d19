// Window set-up: single instance, device probes, the first activation and the
// pixel-format helpers.
#include "platformWin32/winWindowSetup.h"
#include "platform/scriptAccess.h"
#include "host/hostLog.h"
#include "platformWin32/winOGLVideo.h"
#include "platformWin32/winD3DVideo.h"
#include "platformWin32/winV2Video.h"
#include "platformWin32/winWindow.h"
#include "platform/videoManager.h"
#include "host/hostInstanceLock.h"
#include "host/hostMessageQueue.h"
#include "host/hostDisplay.h"
#include "host/hostWindow.h"

#include <cstdlib>
#include <cstring>

namespace Platform {

// Brings the game window up and chooses its display device. The canvas functions take the instance
// lock named here, then call initWindow, which destroys earlier video state, probes and installs
// the devices, records title and size in gPlatformState and ends in pickInitialDevice. That last
// step depends on the devices being installed and takes its mode from preferences, not from the
// initial size. The pixel-format helpers stand apart: one fills a request, the other matches it
// against the formats a device context offers.
const char* const InstanceMutexName = "QuorilTest";

namespace {

// Lets the window system see the program as responsive during the slow probes.
void pump()
{
   Host::peekWindowEvents();
}

bool videoIsFullScreen()
{
   // The hook needs something to call and gFullScreen is a variable, so this reads its current
   // value on each call.
   return Video::gFullScreen;
}

// The window procedure and the platform shutdown reach the video manager through hooks.
struct InstallVideoHooks
{
   InstallVideoHooks()
   {
      gWindowHooks.videoDeactivate = Video::deactivate;
      gWindowHooks.videoReactivate = Video::reactivate;
      gWindowHooks.videoIsFullScreen = videoIsFullScreen;
      gPlatformHooks.destroyVideo = Video::destroy;
   }
} sInstallVideoHooks;

/// A device is active and offers modes.
bool hasUsableDevice()
{
   DisplayDevice* device = Video::getCurrentDevice();
   return device && Video::isActive() && DisplayDevice::getResolutionList(device) != nullptr;
}

/// Takes the single-instance lock; a lock held by another instance is reported as
/// such (a lock that cannot be opened has been reported with its reason).
bool takeInstanceLock()
{
   bool heldElsewhere = false;
   if (Host::acquireInstanceLock(InstanceMutexName, &heldElsewhere))
      return true;
   if (heldElsewhere)
      LogSink::errorf("Another instance of the game is running.");
   return false;
}

}  // namespace

bool createCanvasWindow(const char* title)
{
   // Taken before initWindow, so a second instance stops before it probes or changes any display
   // device.
   if (!takeInstanceLock())
   {
      Host::postQuitMessage(0);
      return false;
   }
   initWindow(Point2I(800, 600), title);
   // A failure here posts no quit message; only a failed lock does.
   return hasUsableDevice();
}

bool createEffectCanvasWindow(const char* title)
{
   if (!takeInstanceLock())
      return false;
   initWindow(Point2I(800, 600), title);
   return hasUsableDevice();
}

void initWindow(const Point2I& initialSize, const char* title)
{
   LogSink::printf("Video Init:");
   // Clears devices left from an earlier set-up before the probes install new ones.
   Video::destroy();
   pump();

   // A null probe result is only logged, and the remaining probes still run. Each device found is
   // installed, leaving the choice to pickInitialDevice.
   if (DisplayDevice* device = probeOpenGLDevice())
   {
      Video::installDevice(device);
      LogSink::printf("   Accelerated OpenGL display device detected.");
   }
   else
      LogSink::printf("   Accelerated OpenGL display device not detected.");
   pump();

   if (DisplayDevice* device = probeD3DDevice())
   {
      Video::installDevice(device);
      LogSink::printf("   Accelerated D3D device detected.");
   }
   else
      LogSink::printf("   Accelerated D3D device not detected.");
   pump();

   if (DisplayDevice* device = probeVoodoo2Device())
   {
      Video::installDevice(device);
      LogSink::printf("   Voodoo 2 display device detected.");
   }
   else
      LogSink::printf("   Voodoo 2 display device not detected.");

   LogSink::printf("%s", "");
   gPlatformState.windowCreated = true;
   // strncpy adds no terminator when the title fills the buffer, so the next line writes one. A
   // null title is stored as empty.
   std::strncpy(gPlatformState.windowTitle, title ? title : "", PlatformState::WindowTitleSize - 1);
   gPlatformState.windowTitle[PlatformState::WindowTitleSize - 1] = 0;
   pump();

   // Only recorded here; the mode to activate is worked out in pickInitialDevice.
   gPlatformState.requestedWidth = initialSize.x;
   gPlatformState.requestedHeight = initialSize.y;
   gPlatformState.processId = Host::currentProcessId();
   pump();

   pickInitialDevice();
   pump();
}

// The numbers are written over the caller's defaults as they are found. "800x600 32" sets all
// three, "800x600" leaves bpp alone, and "800" sets only the width. Null or blank text changes
// nothing.
void parseResolutionPref(const char* text, U32& width, U32& height, U32& bpp)
{
   if (!text)
      return;
   auto isSeparator = [](char c) { return c == ' ' || c == 'x'; };
   const char* p = text;
   for (S32 part = 0; part < 2; ++part)
   {
      while (*p && isSeparator(*p))
         ++p;
      if (!*p)
         return;
      const char* start = p;
      while (*p && !isSeparator(*p))
         ++p;
      char token[32] = {};
      // Overlong parts are cut to 31 characters, so the zero-filled token stays terminated for
      // atoi.
      std::size_t length = std::size_t(p - start) < sizeof(token) - 1 ? std::size_t(p - start) : sizeof(token) - 1;
      std::memcpy(token, start, length);
      (part == 0 ? width : height) = U32(std::atoi(token));
   }
   // The rest of the text, after the separators that end the height.
   while (*p && isSeparator(*p))
      ++p;
   if (*p)
      bpp = U32(std::atoi(p));
}

void pickInitialDevice()
{
   Video::gCurrentMode = Resolution();
   Video::gFullScreen = false;

   const bool fullScreen = Video::readBoolPref("$pref::Video::fullScreen");

   U32 width = 640, height = 480, bpp = 16;
   // A desktop at least 1024 wide with acceleration level 3 or more raises the default size; the
   // depth default remains 16.
   if (WinVideo::desktop().width >= 1024 && getHardwareAccelerationLevel() >= 3)
   {
      width = 1024;
      height = 768;
   }
   parseResolutionPref(Script::getVariable("$pref::Video::resolution"), width, height, bpp);

   const char* preferred = Script::getVariable("$pref::Video::displayDevice");
   char preferredName[64];
   std::strncpy(preferredName, preferred ? preferred : "", sizeof(preferredName) - 1);
   preferredName[sizeof(preferredName) - 1] = 0;
   // The preferred device goes first, then the fixed order, and the first that accepts the mode
   // ends the search. If the preferred one is "OpenGL" and fails, it is tried again in its fixed
   // place. If all fail, the function returns with no device activated.
   const char* order[] = {preferredName, "OpenGL", "D3D", "Voodoo2"};
   for (const char* name : order)
      if (Video::setDevice(name, width, height, bpp, fullScreen))
         return;
}

void fillPixelFormat(WGLPixelFormatDescriptor& descriptor, U32 colorBits, U32 depthBits)
{
   std::memset(&descriptor, 0, sizeof(descriptor));
   descriptor.nSize = sizeof(WGLPixelFormatDescriptor);
   descriptor.nVersion = 1;
   // choosePixelFormat treats these flags as mandatory: a format lacking one of them is rejected.
   descriptor.dwFlags = WGLPFDDrawToWindow | WGLPFDSupportOpenGL | WGLPFDDoubleBuffer;
   descriptor.iPixelType = 0;
   descriptor.cColorBits = U8(colorBits);
   descriptor.cDepthBits = U8(depthBits);
   descriptor.cStencilBits = 8;
}

S32 choosePixelFormat(WGLDeviceContext deviceContext, WGLPixelFormatDescriptor& requested)
{
   WGLPixelFormatDescriptor best = {};
   // Describing format 1 also returns the highest format index, which serves as the count.
   S32 count = wglDescribePixelFormat(deviceContext, 1, sizeof(best), &best);
   if (count > 256)
      count = 256;
   if (count < 1)
      return 0;

   S32 bestIndex = 0;
   for (S32 i = 1; i <= count; ++i)
   {
      WGLPixelFormatDescriptor format = {};
      if (!wglDescribePixelFormat(deviceContext, i, sizeof(format), &format))
         continue;
      // Passes over generic (software) formats, those that are not RGBA, and those missing a
      // requested flag.
      if ((format.dwFlags & WGLPFDGenericFormat) || format.iPixelType != 0 ||
          (format.dwFlags & requested.dwFlags) != requested.dwFlags)
         continue;
      // The first acceptable format becomes the one later formats are compared with; index 0 means
      // none so far, since formats count from 1.
      if (!bestIndex)
      {
         bestIndex = i;
         best = format;
         continue;
      }
      bool take = false;
      bool decided = false;
      if (best.cColorBits != requested.cColorBits)
      {
         // An exact match or more bits than the current best wins. With 32 requested and a best of
         // 16, a 24-bit format replaces it, and a 32-bit one then replaces that.
         take = format.cColorBits == requested.cColorBits || format.cColorBits > best.cColorBits;
         decided = take;
      }
      if (!decided && best.cDepthBits != requested.cDepthBits)
      {
         take = format.cDepthBits == requested.cDepthBits || format.cDepthBits > best.cDepthBits;
         decided = take;
      }
      if (!decided && best.cStencilBits != requested.cStencilBits)
         take = format.cStencilBits == requested.cStencilBits ||
                (format.cStencilBits > best.cStencilBits && requested.cStencilBits != 0);
      if (take)
      {
         bestIndex = i;
         best = format;
      }
   }
   if (!bestIndex)
      return 0;
   // Written only on success, so a return of 0 leaves the caller's request unchanged.
   requested = best;
   return bestIndex;
}

}  // namespace Platform
