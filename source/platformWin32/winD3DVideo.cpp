// The Direct3D wrapper display device. Every mode change rebuilds window and context.
#include "platformWin32/winD3DVideo.h"
#include "platform/scriptAccess.h"
#include "host/hostLog.h"
#include "platformWin32/winWindowSetup.h"
#include "platform/platform.h"
#include "platform/platformMemory.h"
#include "host/hostDisplay.h"
#include "host/hostWindow.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace WinVideo;

namespace {

// Runs the renderer on an OpenGL-to-Direct3D library pair. The probe loads the pair once to see
// whether it is usable, unloads it again and hands back a device with its mode list filled.
// activate drops the old context and window, loads the pair, lets setScreenMode build a new window
// and context, and only then reads the driver strings, gamma ramp and extensions, which depend on
// them. The current mode, the context and the full-screen flag live in Video's globals, not in the
// device; shutdown uses them to put gamma and desktop mode back.
const char* const WrapperGL = "opengl2d3d.dll";
const char* const WrapperGLU = "glu2d3d.dll";

// Needs a current context, because glGetString returns null without one. The strings handed back
// belong to the driver and can be null, so activate swaps in an empty string before comparing
// them.
void printDriverLines(const char*& vendor, const char*& renderer)
{
   vendor = reinterpret_cast<const char*>(glGetString(GL_VENDOR));
   renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
   const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
   LogSink::printf("OpenGL driver information:");
   if (vendor)
      LogSink::printf("  Vendor: %s", vendor);
   if (renderer)
      LogSink::printf("  Renderer: %s", renderer);
   if (version)
      LogSink::printf("  Version: %s", version);
}

}  // namespace

D3DDevice::D3DDevice()
{
   init();
}

void D3DDevice::init()
{
   mDeviceName = "D3D";
   enumerateModes(this);
}

// Once past the platform test, the loader is left empty whatever the result, so a device has to
// load its own libraries before use, as activate does.
DisplayDevice* probeD3DDevice()
{
   if (getWindowsPlatformKind() == 2)
      return nullptr;
   GLLoader::unload();
   if (!GLLoader::load(WrapperGL, WrapperGLU))
      return nullptr;
   bool usable = false;
   if (Host::probeGLWindow(640, 480))
   {
      WGLPixelFormatDescriptor format = {};
      usable = wglDescribePixelFormat(nullptr, 1, sizeof(format), &format) != 0;
   }
   GLLoader::unload();
   if (!usable)
      return nullptr;
   D3DDevice* device = engineNew<D3DDevice>();
   // The full-screen-only limit is copied from the OpenGL device, so that device has to be
   // registered before this probe runs; otherwise the limit stays off.
   DisplayDevice* openGL = Video::findDevice("OpenGL");
   device->setFullScreenOnly(openGL && openGL->isFullScreenOnly());
   return device;
}

// The profiled vendor and renderer stored here are what activate compares with the driver's
// strings. Once they match, later activations on the same card leave these preferences as the user
// set them.
void applyD3DDefaults(const char* vendor, const char* renderer)
{
   Script::setVariable("$pref::Video::safeModeOn", "1");
   Script::setVariable("$pref::OpenGL::disableEXTCompiledVertexArray", "0");
   Script::setVariable("$pref::OpenGL::disableSubImage", "0");
   Script::setVariable("$pref::OpenGL::noEnvColor", "1");
   Script::setVariable("$pref::OpenGL::disableARBTextureCompression", "0");
   Script::setVariable("$pref::Interior::lockArrays", "1");
   Script::setVariable("$pref::KQ::skipFirstFog", "0");
   Script::setVariable("$pref::OpenGL::disableEXTFogCoord", "0");
   Script::setVariable("$pref::Video::profiledVendor", vendor ? vendor : "");
   Script::setVariable("$pref::Video::profiledRenderer", renderer ? renderer : "");
}

bool D3DDevice::activate(U32 width, U32 height, U32 bpp, bool fullScreen)
{
   bool texturesKilled = false;
   if (!Video::deleteRenderContext(texturesKilled, "Deleting the rendering context ..."))
      return false;
   Video::destroyGameWindow(true);

   // The old libraries are unloaded only after the context made through them is gone.
   GLLoader::unload();
   GLLoader::load(WrapperGL, WrapperGLU);

   // The mode is forced because the old window is already destroyed, so an unchanged size must
   // still be rebuilt. The repaint is held back since the textures return only further down.
   if (!setScreenMode(width, height, bpp, fullScreen || mFullScreenOnly, true, false))
      return false;

   // The result is kept so that shutdown writes the ramp back only when it was really read.
   mRestoreGamma = Host::getWindowGammaRamp(mOriginalRamp[0], mOriginalRamp[1], mOriginalRamp[2]);
   const char* vendor = nullptr;
   const char* renderer = nullptr;
   printDriverLines(vendor, renderer);
   if (texturesKilled)
   {
      LogSink::printf("Resurrecting the texture manager...");
      Video::resurrectTextures();
   }

   GLLoader::detectExtensions();
   Script::setVariable("$pref::Video::displayDevice", "D3D");
   Script::setVariable("$SwapIntervalSupported", "0");
   Script::setVariable("$pref::OpenGL::allowTexGen", "0");
   Script::setVariable("$pref::environmentMaps", "0");

   if (!Video::readBoolPref("$DisableSystemProfiling"))
   {
      const char* v = vendor ? vendor : "";
      const char* r = renderer ? renderer : "";
      if (std::strcmp(v, Script::getVariable("$pref::Video::profiledVendor")) ||
          std::strcmp(r, Script::getVariable("$pref::Video::profiledRenderer")))
         applyD3DDefaults(v, r);
   }
   return true;
}

void D3DDevice::shutdown()
{
   if (Video::gRenderContext)
   {
      if (mRestoreGamma)
         Host::setWindowGammaRamp(mOriginalRamp[0], mOriginalRamp[1], mOriginalRamp[2]);
      wglMakeCurrent(nullptr, nullptr);
      wglDeleteContext(Video::gRenderContext);
      Video::gRenderContext = nullptr;
   }
   Video::gDeviceContext = nullptr;
   // Besides full screen, a windowed 16-bit session on a deeper desktop has also changed the
   // display mode, so it needs restoring too.
   if (Video::gFullScreen || (g16BitHint && desktop().bitsPerPixel != 16))
      Host::restoreDisplayMode();
   GLLoader::unload();
}

bool D3DDevice::setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool force, bool repaint)
{
   DesktopMode& d = desktop();
   if (!fullScreen && (width >= d.width || height >= d.height))
   {
      LogSink::warnf("D3DDevice::setScreenMode -- can't switch to resolution larger than desktop in windowed mode!");
      if (mResolutionList.empty())
      {
         LogSink::errorf("D3DDevice::setScreenMode -- no display modes to choose from!");
         return false;
      }
      // Searches down from the last listed mode for one smaller than the desktop on both axes,
      // stopping at index 0 so the unsigned counter cannot wrap. On a 1920x1080 desktop with
      // 640x480, 1280x720 and 1920x1080 listed, the result is 1280x720.
      U32 i = mResolutionList.size() - 1;
      while (i > 0 && !(mResolutionList[i].w < d.width && mResolutionList[i].h < d.height))
         --i;
      width = mResolutionList[i].w;
      height = mResolutionList[i].h;
      bpp = mResolutionList[i].bpp;
   }

   if (width < 640 || height < 480)
   {
      LogSink::warnf("D3DDevice::setScreenMode -- can't go smaller than 640x480!");
      return false;
   }

   if (fullScreen)
   {
      if (bpp != 16 && mFullScreenOnly)
         bpp = d.bitsPerPixel;
      if (mResolutionList.empty())
      {
         LogSink::errorf("D3DDevice::setScreenMode -- no display modes to choose from!");
         return false;
      }
      // A negative pick means no match and falls back to the first mode, which the empty-list test
      // above guarantees to exist.
      S32 pick = nearestMode(mResolutionList, width, height, bpp, true, true, d.workAreaRight, d.workAreaBottom);
      const Resolution& mode = mResolutionList[pick < 0 ? 0 : U32(pick)];
      width = mode.w;
      height = mode.h;
      bpp = mode.bpp;
   }
   else
      bpp = g16BitHint ? 16 : d.bitsPerPixel;

   // Compared after the adjustments above, so a request that ends up at the current mode costs no
   // rebuild.
   if (!force && width == Video::gCurrentMode.w && height == Video::gCurrentMode.h &&
       bpp == Video::gCurrentMode.bpp && fullScreen == Video::gFullScreen)
      return true;

   LogSink::printf("Setting screen mode to %dx%dx%d (%s)...", S32(width), S32(height), S32(bpp), fullScreen ? "fs" : "w");

   bool texturesKilled;
   if (!releaseDeviceWindow(true, texturesKilled))
      return false;

   if (fullScreen)
   {
      if (!changeToFullScreen(width, height, bpp, "D3DDevice::setScreenMode - ChangeDisplaySettings failed."))
         return false;
   }
   else if (g16BitHint && d.bitsPerPixel != 16)
   {
      // A 16-bit window on a deeper desktop changes only the desktop's colour depth; its size
      // stays as it was.
      LogSink::printf("Changing the display settings to %dx%dx%d...", S32(d.width), S32(d.height), S32(bpp));
      Host::DisplayChangeResult result = Host::changeDisplayMode(d.width, d.height, bpp);
      if (result != Host::DisplayChangeOk)
      {
         Video::gFullScreen = true;
         Script::setVariable("$pref::Video::fullScreen", "1");
         Host::restoreDisplayMode();
         reportDisplayChangeFailure("D3DDevice::setScreenMode - ChangeDisplaySettings failed.", result);
         return false;
      }
      Video::gFullScreen = false;
      Script::setVariable("$pref::Video::fullScreen", "0");
   }
   else
   {
      if (Video::gFullScreen)
      {
         LogSink::printf("Changing to the desktop display settings (%dx%dx%d)...", S32(d.width), S32(d.height),
                     S32(d.bitsPerPixel));
         Host::restoreDisplayMode();
         Video::gFullScreen = false;
      }
      Script::setVariable("$pref::Video::fullScreen", "0");
   }

   LogSink::printf("Creating a new %swindow...", fullScreen ? "full-screen " : "");
   // Pixel format 1, set before the window exists (the window system fixes it then).
   WGLPixelFormatDescriptor format = {};
   // The probe accepted the device on this same format number. The filled descriptor also supplies
   // the bit counts logged below.
   wglDescribePixelFormat(nullptr, 1, sizeof(format), &format);
   Host::initVideo();
   wglSetPixelFormat(nullptr, 1, &format);
   std::string error;
   if (!Host::createWindow(gPlatformState.windowTitle, S32(width), S32(height), Video::gFullScreen, &error))
   {
      LogSink::errorf("Could not create the game window: %s", error.c_str());
      return false;
   }
   if (!Video::gFullScreen)
   {
      // Centres the window with its borders in the work area, while placeWindow takes the position
      // of the inner area. With a 1920x1040 work area, a 1280x720 window and borders of 8 left,
      // right and bottom and 31 on top, the outer size is 1296x759, x is 312 and y is 140, so the
      // inner area starts at 320,171. A window too large for an axis starts at 0 there.
      S32 left, top, right, bottom;
      Host::windowBorders(left, top, right, bottom);
      S32 outerWidth = S32(width) + left + right;
      S32 outerHeight = S32(height) + top + bottom;
      S32 x = outerWidth < S32(d.workAreaRight) ? (S32(d.workAreaRight) - outerWidth) / 2 : 0;
      S32 y = outerHeight < S32(d.workAreaBottom) ? (S32(d.workAreaBottom) - outerHeight) / 2 : 0;
      if (!Host::placeWindow(x + left, y + top, S32(width), S32(height)))
         return false;
   }

   LogSink::printf("Acquiring a new device context...");
   Video::gDeviceContext = Host::nativeWindow();
   if (!Video::gDeviceContext)
      return false;
   LogSink::printf("Pixel format set:");
   LogSink::printf("  %d color bits, %d depth bits, %d stencil bits", format.cColorBits, format.cDepthBits,
               format.cStencilBits);

   // Passes on whether releaseDeviceWindow dropped the textures; activate's own flag covers those
   // lost before this call.
   if (!createRenderContext(texturesKilled))
      return false;
   recordScreenMode(width, height, bpp);

   Host::showWindow(false);
   Host::raiseWindow();
   if (repaint)
      Script::evaluate("resetCanvas();");
   return true;
}

bool D3DDevice::setGamma(F32)
{
   return true;
}

// False tells the caller that the setting had no effect, in line with the "0" activate stores in
// $SwapIntervalSupported.
bool D3DDevice::setVerticalSync(bool)
{
   return false;
}
