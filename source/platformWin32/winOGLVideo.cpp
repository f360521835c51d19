// The OpenGL display device and what the window-based devices share: modes,
// the desktop record, gamma ramps, pixel formats and context tear-down.
#include "platformWin32/winOGLVideo.h"
#include "platform/scriptAccess.h"
#include "host/hostLog.h"
#include "platformWin32/winWindowSetup.h"
#include "platform/cardProfiles.h"
#include "platform/platform.h"
#include "platform/platformMemory.h"
#include "host/hostDisplay.h"
#include "host/hostWindow.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace WinVideo {

// Lists display modes, brings up the game window with its OpenGL context, and changes or tears
// down both. probeOpenGLDevice() decides whether a device can be offered; activate() loads the GL
// library and calls setScreenMode(), which picks a mode, switches the display and creates whatever
// is lacking. The handles, current mode and full-screen flag are Video globals shared with the
// helpers, and a null handle makes setScreenMode() create that object again. Textures are killed
// before their context goes and resurrected only when a new one is current.
bool g16BitHint = false;

namespace {
// Set after the first full-screen activation's pre-pass; never cleared.
bool sFirstActivationDone = false;
}  // namespace

// A constant other than 0, so the full-screen-only test in probeOpenGLDevice() comes out false.
S32 getWindowsPlatformKind()
{
   return 3;
}

// A width of 0 means that the record has not been read yet. Later calls return the stored values
// without asking the host again, so a full-screen mode set in the meantime is not picked up here.
DesktopMode& desktop()
{
   DesktopMode& mode = gPlatformState.desktop;
   if (!mode.width)
      Host::getDesktopMode(mode.bitsPerPixel, mode.width, mode.height, mode.workAreaRight, mode.workAreaBottom);
   return mode;
}

// Returns the index of an exact match, else of the closest mode, or -1 when the list is empty or
// the limit rules out every mode. The distance is the height difference plus the width difference,
// and with depthCounts a different depth adds 1. For 1000x700x32, a listed 1024x768x16 scores 68 +
// 24 + 1 = 93 and 1024x768x32 scores 92, so the second is chosen. The depth thus decides only
// between sizes that are equally near.
S32 nearestMode(const Vector<Resolution>& modes, U32 width, U32 height, U32 bpp, bool depthCounts, bool limited,
                U32 maxWidth, U32 maxHeight)
{
   for (U32 i = 0; i < modes.size(); ++i)
      if (modes[i] == Resolution(width, height, bpp) && (!limited || (width <= maxWidth && height <= maxHeight)))
         return S32(i);
   S32 best = -1;
   S64 bestDistance = 0;
   for (U32 i = 0; i < modes.size(); ++i)
   {
      const Resolution& mode = modes[i];
      if (limited && (mode.w > maxWidth || mode.h > maxHeight))
         continue;
      // Widened to signed 64 bits first, because an unsigned subtraction would wrap whenever the
      // listed mode is larger than the request.
      S64 distance = std::llabs(S64(height) - S64(mode.h)) + std::llabs(S64(width) - S64(mode.w));
      if (depthCounts && mode.bpp != bpp)
         distance += 1;
      // The strict comparison keeps the earlier mode on a tie.
      if (best < 0 || distance < bestDistance)
      {
         best = S32(i);
         bestDistance = distance;
      }
   }
   return best;
}

// Fills three equal channels with (i / 256) to the power of gamma, scaled to 65535. Gamma is
// clamped to 0.1 to 10; a zero, negative or non-finite value returns false and leaves the ramp
// untouched. With gamma 1, entry 128 becomes 32767 after truncation and entry 255 becomes 65279,
// not 65535, because the divisor is 256.
bool buildGammaRamp(F32 gamma, U16 ramp[3][256])
{
   if (!std::isfinite(gamma) || gamma <= 0.0f)
      return false;
   F64 g = gamma < 0.1f ? 0.1 : (gamma > 10.0f ? 10.0 : F64(gamma));
   for (U32 i = 0; i < 256; ++i)
   {
      F64 value = std::pow(F64(i) / 256.0, g) * 65535.0;
      if (value < 0.0)
         value = 0.0;
      if (value > 65535.0)
         value = 65535.0;
      ramp[0][i] = U16(value);
   }
   std::memcpy(ramp[1], ramp[0], sizeof(ramp[0]));
   std::memcpy(ramp[2], ramp[0], sizeof(ramp[0]));
   return true;
}

// Reverses buildGammaRamp(): each entry yields an exponent, log(v / 65535) / log(i / 256), and the
// result is their average. An entry 128 holding 16384 gives log(0.25) / log(0.5), about 2. When no
// entry is usable it returns false and leaves gamma as it was.
bool gammaFromRamp(const U16* red, F32& gamma)
{
   F64 sum = 0.0;
   U32 count = 0;
   for (U32 i = 1; i < 256; ++i)
   {
      U16 v = red[i];
      // The logarithm of 0 is not finite, and a full entry would count as exponent 0 and pull the
      // average down. Index 0 is left out of the loop for the first reason.
      if (v == 0 || v == 65535)
         continue;
      sum += std::log(F64(v) / 65535.0) / std::log(F64(i) / 256.0);
      ++count;
   }
   if (!count)
      return false;
   gamma = F32(sum / count);
   return std::isfinite(gamma);
}

void reportDisplayChangeFailure(const char* errorLine, S32 result)
{
   LogSink::errorf("%s", errorLine);
   const char* text = "Hardware failed to switch to the specified mode.";
   if (result == Host::DisplayChangeRestart)
      text = "You must restart your machine to get the specified mode.";
   else if (result == Host::DisplayChangeBadMode)
      text = "The specified mode is not supported by this device.";
   Platform::alertMessage("Display Change Failed", text);
}

bool changeToFullScreen(U32 width, U32 height, U32 bpp, const char* errorLine)
{
   LogSink::printf("Changing the display settings to %dx%dx%d...", S32(width), S32(height), S32(bpp));
   Host::DisplayChangeResult result = Host::changeDisplayMode(width, height, bpp);
   if (result != Host::DisplayChangeOk)
   {
      // The preference, the flag and the desktop mode are all put back before the failure is
      // reported, so the alert comes up with the display already restored.
      Script::setVariable("$pref::Video::fullScreen", "0");
      Video::gFullScreen = false;
      Host::restoreDisplayMode();
      reportDisplayChangeFailure(errorLine, result);
      return false;
   }
   Video::gFullScreen = true;
   Script::setVariable("$pref::Video::fullScreen", "1");
   return true;
}

// Succeeds at once when there is no context. With deleteIt false the context is only made not
// current and its handle dropped; gRenderContext still becomes null, so the next set-up creates a
// new one. On failure the handle is kept.
bool releaseRenderContext(bool deleteIt, bool verbose)
{
   if (!Video::gRenderContext)
      return true;
   if (verbose)
      LogSink::printf("Making the rendering context not current...");
   if (!wglMakeCurrent(nullptr, nullptr))
      return false;
   if (verbose)
      LogSink::printf("Deleting the rendering context...");
   if (deleteIt && !wglDeleteContext(Video::gRenderContext))
      return false;
   Video::gRenderContext = nullptr;
   return true;
}

// Takes things down in order of dependence: textures, rendering context, device context, window.
// texturesKilled becomes true only if this call killed the textures, and the caller then has to
// resurrect them once a new context is current.
bool releaseDeviceWindow(bool deleteContext, bool& texturesKilled)
{
   texturesKilled = false;
   if (Video::gRenderContext)
   {
      if (!Video::texturesNeedResurrect())
      {
         LogSink::printf("Killing the texture manager...");
         Video::killTextures();
         texturesKilled = true;
      }
      // A context that cannot be released ends the tear-down here, and the window it belongs to
      // stays.
      if (!releaseRenderContext(deleteContext, true))
         return false;
   }
   if (Video::gDeviceContext)
   {
      LogSink::printf("Releasing the device context...");
      Video::gDeviceContext = nullptr;
   }
   if (Host::windowExists())
   {
      LogSink::printf("Destroying the window...");
      Host::destroyWindow();
   }
   return true;
}

// Needs gDeviceContext to be set. The textures are rebuilt last because GL calls act on the
// current context.
bool createRenderContext(bool texturesKilled)
{
   LogSink::printf("Creating a new rendering context...");
   Video::gRenderContext = wglCreateContext(Video::gDeviceContext);
   if (!Video::gRenderContext)
      return false;
   LogSink::printf("Making the new rendering context current...");
   if (!wglMakeCurrent(Video::gDeviceContext, Video::gRenderContext))
      return false;
   if (texturesKilled)
   {
      LogSink::printf("Resurrecting the texture manager...");
      Video::resurrectTextures();
   }
   return true;
}

// Keeps the engine's current mode and the script preference in step. The text has the form that
// activate() reads back with sscanf, for example 800 600 32.
void recordScreenMode(U32 width, U32 height, U32 bpp)
{
   Video::gCurrentMode = Resolution(width, height, bpp);
   // Three 32-bit numbers of at most 11 characters, two spaces and the terminator make 36, which
   // fits.
   char text[48];
   std::snprintf(text, sizeof(text), "%d %d %d", S32(width), S32(height), S32(bpp));
   Script::setVariable("$pref::Video::resolution", text);
}

bool isListed(const Vector<Resolution>& modes, const Resolution& mode)
{
   for (const Resolution& known : modes)
      if (known == mode)
         return true;
   return false;
}

bool prepareWindowPixelFormat(U32 colorBits, U32 depthBits, WGLPixelFormatDescriptor& chosen)
{
   if (!Host::initVideo())
      return false;
   Platform::fillPixelFormat(chosen, colorBits, depthBits);
   // Valid format numbers start at 1, so 0 means that no format was found.
   S32 format = Platform::choosePixelFormat(nullptr, chosen);
   if (!format)
      return false;
   // The window system fixes the visual when the window is made, so the format is set
   // before the window exists.
   return wglSetPixelFormat(nullptr, format, &chosen) != 0;
}

}  // namespace WinVideo

using namespace WinVideo;

// ---- Shared window-device operations --------------------------------------------------------

void WinDisplayDevice::enumerateModes(DisplayDevice* device)
{
   // The device passed in must be a WinDisplayDevice, as the cast is not checked. The list is
   // rebuilt from nothing on each call.
   WinDisplayDevice* win = static_cast<WinDisplayDevice*>(device);
   win->mResolutionList.clear();
   U32 width = 0, height = 0, bpp = 0;
   for (S32 index = 0; Host::getDisplayMode(index, width, height, bpp); ++index)
   {
      // The same 640x480 minimum that setScreenMode() enforces, so the smallest listed mode can
      // also be set.
      if (width < 640 || height < 480 || (bpp != 16 && bpp != 32))
         continue;
      Resolution mode(width, height, bpp);
      bool listed = false;
      for (const Resolution& known : win->mResolutionList)
         listed |= known == mode;
      if (!listed)
         win->mResolutionList.push_back(mode);
   }
}

bool WinDisplayDevice::getGamma(F32& gamma)
{
   U16 ramp[3][256];
   if (!Host::getWindowGammaRamp(ramp[0], ramp[1], ramp[2]))
      return false;
   // Reading the red channel alone is enough for ramps from buildGammaRamp(), whose three channels
   // are equal.
   return gammaFromRamp(ramp[0], gamma);
}

// ---- OpenGL device ----------------------------------------------------------------------

OpenGLDevice::OpenGLDevice()
{
   init();
}

void OpenGLDevice::init()
{
   mDeviceName = "OpenGL";
   enumerateModes(this);
}

// Tests whether OpenGL is usable and returns a new device, or null if it is not. The library is
// loaded for the test only and unloaded again on the way out; activate() loads it afresh.
DisplayDevice* probeOpenGLDevice()
{
   // Which desktop depths exist among modes of at least 480 x 360.
   bool has16 = false, has32 = false;
   U32 width = 0, height = 0, bpp = 0;
   for (S32 index = 0; Host::getDisplayMode(index, width, height, bpp); ++index)
      if (width >= 480 && height >= 360)
      {
         has16 |= bpp == 16;
         has32 |= bpp == 32;
      }
   const bool bothDepths = has16 && has32;

   GLLoader::unload();
   if (!GLLoader::load("opengl32", "glu32"))
      return nullptr;

   bool created = false;
   bool fullScreenOnly = false;
   const U32 desktopDepth = desktop().bitsPerPixel;
   if (Host::probeGLWindow(640, 480))
   {
      WGLPixelFormatDescriptor format;
      Platform::fillPixelFormat(format, 16, 16);
      S32 chosen = Platform::choosePixelFormat(nullptr, format);
      if (chosen)
      {
         // Reads back what the chosen format really offers, since the tests below must not rely on
         // the 16 bits asked for. The generic flag marks the system's software rendering, and such
         // a format leaves created false.
         wglDescribePixelFormat(nullptr, chosen, sizeof(format), &format);
         if (!(format.dwFlags & WGLPFDGenericFormat))
         {
            if (desktopDepth == 16 || format.cColorBits == 16)
               g16BitHint = true;
            if (desktopDepth >= 16 || has32)
            {
               created = true;
               fullScreenOnly = getWindowsPlatformKind() == 0 && format.cColorBits == 16;
            }
            else
            {
               // Reached only when the desktop is below 16 bits and no 32-bit mode of at least
               // 480x360 was found. If a request for 32 bits still comes back as 16, the user is
               // told to change the desktop and no device is made.
               WGLPixelFormatDescriptor deep;
               Platform::fillPixelFormat(deep, 32, 24);
               S32 deepChosen = Platform::choosePixelFormat(nullptr, deep);
               if (deepChosen && deep.cColorBits == 16)
                  Platform::alertMessage("Requires 16-Bit Desktop",
                                         "You must run in 16-bit color to run a Quoril game.\n"
                                         "Please quit the game, set your desktop color depth to 16-bit\n"
                                         "and then restart the application.");
               else
                  created = true;
            }
         }
      }
      else if (desktopDepth < 16)
      {
         // The desktop cannot be switched below the window system here; only the
         // message of a desktop without both depths remains.
         if (!bothDepths)
            Platform::alertMessage("Requires 16-Bit Desktop",
                                   "You must run in 16-bit color to run a Quoril game.\n"
                                   "Please quit the game, set your desktop color depth to 16-bit\n"
                                   "and then restart the application.");
      }
   }
   GLLoader::unload();
   if (!created)
      return nullptr;

   OpenGLDevice* device = engineNew<OpenGLDevice>();
   device->setFullScreenOnly(fullScreenOnly);
   return device;
}

bool OpenGLDevice::activate(U32 width, U32 height, U32 bpp, bool fullScreen)
{
   LogSink::printf("Activating the OpenGL display device...");
   bool texturesKilled = false;
   if (!Video::deleteRenderContext(texturesKilled, "Deleting the rendering context ..."))
      return false;
   Video::destroyGameWindow(false);

   // Reloaded only after the old context has gone, since that context belongs to the library being
   // unloaded.
   GLLoader::unload();
   GLLoader::load("opengl32", "glu32");

   bool profiled = false;
   if (!mFullScreenOnly && fullScreen && !sFirstActivationDone)
      sFirstActivationDone = true;   // the pre-pass belongs to one system version only

   // The mode is forced because it may equal the recorded one although the context was just
   // deleted; without that, setScreenMode() could return early and leave no context for the
   // queries below.
   if (!setScreenMode(width, height, bpp, fullScreen || mFullScreenOnly, true, false))
      return false;

   // The result is kept so that shutdown() writes the ramp back only if it was really read here.
   mRestoreGamma = Host::getWindowGammaRamp(mOriginalRamp[0], mOriginalRamp[1], mOriginalRamp[2]);
   // These queries need the current context that setScreenMode() made, and glGetString can return
   // null, hence the tests before each use.
   const char* vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
   const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
   const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
   LogSink::printf("OpenGL driver information:");
   if (vendor)
      LogSink::printf("  Vendor: %s", vendor);
   if (renderer)
      LogSink::printf("  Renderer: %s", renderer);
   if (version)
      LogSink::printf("  Version: %s", version);

   // setScreenMode() resurrects only the textures it killed itself; those killed by
   // deleteRenderContext() above are brought back here.
   if (texturesKilled)
   {
      LogSink::printf("Resurrecting the texture manager...");
      Video::resurrectTextures();
   }

   // Needs the current context, and has to run before the swapControl test further down.
   GLLoader::detectExtensions();
   Script::setVariable("$pref::Video::displayDevice", "OpenGL");

   if (!profiled && !Video::readBoolPref("$DisableSystemProfiling"))
   {
      const char* v = vendor ? vendor : "";
      const char* r = renderer ? renderer : "";
      // Profiling runs when either string differs from the stored preference; a null string from
      // the driver counts as empty.
      if (std::strcmp(v, Script::getVariable("$pref::Video::profiledVendor")) ||
          std::strcmp(r, Script::getVariable("$pref::Video::profiledRenderer")))
      {
         profileCard(v, r);
         profiled = true;
      }
   }
   if (profiled)
   {
      clipModes(Video::readBoolPref("$pref::Video::clipHigh"), Video::readBoolPref("$pref::Video::only16"));
      const char* fullScreenPref = Script::getVariable("$pref::Video::fullScreen");
      // An empty preference counts as full screen, and a full-screen request from the caller
      // overrides a preference that is off.
      bool prefFullScreen = !fullScreenPref[0] || Video::readBoolPref("$pref::Video::fullScreen") || fullScreen;
      // The current mode supplies the defaults, because sscanf leaves unmatched values alone: a
      // preference of just 800 600 would keep the current depth.
      S32 w = S32(Video::gCurrentMode.w), h = S32(Video::gCurrentMode.h), b = S32(Video::gCurrentMode.bpp);
      std::sscanf(Script::getVariable("$pref::Video::resolution"), "%d %d %d", &w, &h, &b);
      if (w > 0 && h > 0 && b > 0)
         setScreenMode(U32(w), U32(h), U32(b), prefFullScreen, false, false);
   }

   if (gGLCaps.swapControl)
      setVerticalSync(!Video::readBoolPref("$pref::Video::disableVerticalSync"));
   Script::setVariable("$pref::OpenGL::allowTexGen", "1");
   return true;
}

void OpenGLDevice::shutdown()
{
   LogSink::printf("Shutting down the OpenGL display device...");
   if (Video::gRenderContext)
   {
      if (mRestoreGamma)
         Host::setWindowGammaRamp(mOriginalRamp[0], mOriginalRamp[1], mOriginalRamp[2]);
      LogSink::printf("Making the GL rendering context not current...");
      wglMakeCurrent(nullptr, nullptr);
      const char* deletePref = Script::getVariable("$pref::Video::deleteContext");
      // An empty preference counts as yes, so the context is deleted unless the preference is set
      // and off.
      if (!deletePref[0] || Video::readBoolPref("$pref::Video::deleteContext"))
      {
         LogSink::printf("Deleting the GL rendering context...");
         wglDeleteContext(Video::gRenderContext);
      }
      Video::gRenderContext = nullptr;
   }
   if (Video::gDeviceContext)
   {
      LogSink::printf("Releasing the device context...");
      Video::gDeviceContext = nullptr;
   }
   if (Video::gFullScreen)
   {
      DesktopMode& d = desktop();
      LogSink::printf("Restoring the desktop display settings (%dx%dx%d)...", S32(d.width), S32(d.height),
                  S32(d.bitsPerPixel));
      Host::restoreDisplayMode();
   }
}

// Settles on a mode, decides whether window and context can be kept, switches the display, creates
// what is lacking and records the result. force skips the early return for an unchanged mode, and
// repaint resets the canvas at the end. The size and depth actually set can differ from the
// request, so callers should read gCurrentMode afterwards.
bool OpenGLDevice::setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool force, bool repaint)
{
   const bool safeMode = Video::readBoolPref("$pref::Video::safeModeOn");
   DesktopMode& d = desktop();

   // Reaching the work area already counts as too large, since the window borders come on top of
   // this size. Only a size that is not in the mode list is replaced.
   if (!fullScreen && (width >= d.workAreaRight || height >= d.workAreaBottom))
   {
      LogSink::warnf("OpenGLDevice::setScreenMode -- can't switch to resolution larger than desktop in windowed mode!");
      if (!isListed(mResolutionList, Resolution(width, height, bpp)))
      {
         S32 fit = nearestMode(mResolutionList, width, height, bpp, true, true, d.workAreaRight, d.workAreaBottom);
         if (fit >= 0)
         {
            width = mResolutionList[U32(fit)].w;
            height = mResolutionList[U32(fit)].h;
         }
         else
         {
            // No listed mode fits the work area: the work area itself is the limit.
            width = width < d.workAreaRight ? width : d.workAreaRight;
            height = height < d.workAreaBottom ? height : d.workAreaBottom;
         }
      }
   }

   // Tested after the adjustment above, which can shrink the size: an unlisted 900x500 on a work
   // area of 1024x440 ends up 440 high and is refused here.
   if (width < 640 || height < 480)
   {
      LogSink::warnf("OpenGLDevice::setScreenMode -- can't go smaller than 640x480!");
      return false;
   }

   if (fullScreen)
   {
      if (bpp != 16 && mFullScreenOnly)
         bpp = d.bitsPerPixel;
      // Full screen uses listed modes only, so the request is moved to the nearest one. The two
      // zeros are ignored because limited is false; -1 can then only mean an empty list.
      S32 pick = nearestMode(mResolutionList, width, height, bpp, true, false, 0, 0);
      if (pick < 0)
      {
         LogSink::errorf("OpenGLDevice::setScreenMode -- no display modes to choose from!");
         return false;
      }
      width = mResolutionList[U32(pick)].w;
      height = mResolutionList[U32(pick)].h;
      bpp = mResolutionList[U32(pick)].bpp;
   }
   else
      bpp = d.bitsPerPixel;

   // Compares the settled values, not the request. A windowed call therefore matches whatever
   // depth was asked for, as the desktop's depth has replaced it.
   if (!force && width == Video::gCurrentMode.w && height == Video::gCurrentMode.h &&
       bpp == Video::gCurrentMode.bpp && fullScreen == Video::gFullScreen)
      return true;

   LogSink::printf("Setting screen mode to %dx%dx%d (%s)...", S32(width), S32(height), S32(bpp), fullScreen ? "fs" : "w");

   bool texturesKilled = false;
   // The pixel format is fixed when the window is made, so a new depth needs a new window and
   // context. Going from 800x600x32 to 1024x768x32 keeps both, unless safe mode is on and the old
   // or the new mode is full screen.
   const bool recreate = bpp != Video::gCurrentMode.bpp || (safeMode && (fullScreen || Video::gFullScreen));
   bool skipDisplayChange = false;
   if (!recreate)
   {
      if (fullScreen != Video::gFullScreen)
      {
         LogSink::printf("Changing the window style...");
         if (Host::windowExists() && !fullScreen && !Host::setWindowFullScreen(false))
            LogSink::errorf("SetWindowLong failed to change the window style!");
      }
      if (!fullScreen && Host::windowExists())
      {
         Host::showWindow(false);
         skipDisplayChange = true;
      }
   }
   else
   {
      const char* deletePref = Script::getVariable("$pref::Video::deleteContext");
      // texturesKilled is carried down to the creation of the new context, where the textures are
      // resurrected.
      if (!releaseDeviceWindow(!deletePref[0] || Video::readBoolPref("$pref::Video::deleteContext"), texturesKilled))
         return false;
   }

   if (!skipDisplayChange)
   {
      if (fullScreen)
      {
         if (Host::windowExists())
            Host::showWindow(true);
         if (!changeToFullScreen(width, height, bpp, "OpenGLDevice::setScreenMode - ChangeDisplaySettings failed."))
            return false;
      }
   }
   if (!fullScreen)
   {
      // The desktop mode must be back before the window is placed, because the placement below is
      // worked out from the desktop's work area.
      if (Video::gFullScreen)
      {
         LogSink::printf("Changing to the desktop display settings (%dx%dx%d)...", S32(d.width), S32(d.height),
                     S32(d.bitsPerPixel));
         Host::restoreDisplayMode();
         Video::gFullScreen = false;
      }
      Script::setVariable("$pref::Video::fullScreen", "0");
   }

   bool windowCreated = false;
   WGLPixelFormatDescriptor format = {};
   if (!Host::windowExists())
   {
      LogSink::printf("Creating a new %swindow...", fullScreen ? "full-screen " : "");
      if (!prepareWindowPixelFormat(bpp, 24, format))
         return false;
      std::string error;
      if (!Host::createWindow(gPlatformState.windowTitle, S32(width), S32(height), fullScreen, &error))
      {
         LogSink::errorf("Could not create the game window: %s", error.c_str());
         return false;
      }
      windowCreated = true;
   }

   if (!fullScreen)
   {
      // Centres the outer frame but places the client area. With a work area of 1024x738, a client
      // of 800x600 and borders of 4, 4 and 4 with 30 on top, the frame is 808x634, its corner lies
      // at 108, 52 and the client starts at 112, 82. A frame that does not fit starts at 0, which
      // keeps its top left corner in view.
      S32 left, top, right, bottom;
      Host::windowBorders(left, top, right, bottom);
      S32 outerWidth = S32(width) + left + right;
      S32 outerHeight = S32(height) + top + bottom;
      S32 x = outerWidth < S32(d.workAreaRight) ? (S32(d.workAreaRight) - outerWidth) / 2 : 0;
      S32 y = outerHeight < S32(d.workAreaBottom) ? (S32(d.workAreaBottom) - outerHeight) / 2 : 0;
      if (!Host::placeWindow(x + left, y + top, S32(width), S32(height)))
         return false;
   }
   else if (!windowCreated)
   {
      if (!Host::placeWindow(0, 0, S32(width), S32(height)))
         return false;
   }

   bool acquired = false;
   if (!Video::gDeviceContext)
   {
      LogSink::printf("Acquiring a new device context...");
      Video::gDeviceContext = Host::nativeWindow();
      if (!Video::gDeviceContext)
         return false;
      // Remembered so that vertical sync is applied again further down, once a context is current.
      acquired = true;
   }

   // The format is filled in only when a window was created; otherwise it is still all zeros.
   if (windowCreated)
   {
      LogSink::printf("Pixel format set:");
      LogSink::printf("  %d color bits, %d depth bits, %d stencil bits", format.cColorBits, format.cDepthBits,
                  format.cStencilBits);
   }

   if (!Video::gRenderContext)
   {
      LogSink::printf("Creating a new rendering context...");
      Video::gRenderContext = wglCreateContext(Video::gDeviceContext);
      if (!Video::gRenderContext)
         return false;
      LogSink::printf("Making the new rendering context current...");
      if (!wglMakeCurrent(Video::gDeviceContext, Video::gRenderContext))
         return false;
      // A new context expects rows padded to 4 bytes. Alignment 1 has to be set before the
      // textures are uploaded again, or rows of other lengths, such as 3 pixels of 3 bytes, would
      // be read wrongly.
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      if (texturesKilled)
      {
         LogSink::printf("Resurrecting the texture manager...");
         Video::resurrectTextures();
      }
   }
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

   if (acquired && gGLCaps.swapControl)
      setVerticalSync(!Video::readBoolPref("$pref::Video::disableVerticalSync"));

   // Recorded only after window and context are in place, because the early return above trusts
   // these values.
   recordScreenMode(width, height, bpp);

   Host::showWindow(false);
   Host::raiseWindow();
   if (fullScreen && !Host::placeWindow(0, 0, S32(width), S32(height)))
      return false;

   // activate() passes false, as its own set-up carries on after this call.
   if (repaint)
      Script::evaluate("resetCanvas();");
   return true;
}

bool OpenGLDevice::setGamma(F32 gamma)
{
   U16 ramp[3][256];
   // A gamma that is refused leaves the window's current ramp as it is.
   if (!buildGammaRamp(gamma, ramp))
      return false;
   return Host::setWindowGammaRamp(ramp[0], ramp[1], ramp[2]);
}

bool OpenGLDevice::setVerticalSync(bool on)
{
   // The swap call is an extension function and may be used only when it was detected. An interval
   // of 1 waits for a vertical retrace at each swap, 0 does not wait.
   if (!gGLCaps.swapControl)
      return false;
   return wglSwapIntervalEXT(on ? 1 : 0) != 0;
}
