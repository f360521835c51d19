// The Voodoo2 display device. The board is asked through the Glide libraries;
// drawing goes through the board's own GL library.
#include "platformWin32/winV2Video.h"
#include "platform/scriptAccess.h"
#include "host/hostLog.h"
#include "platformWin32/winOGLVideo.h"
#include "platformWin32/winWindowSetup.h"
#include "platform/platform.h"
#include "platform/platformMemory.h"
#include "host/hostDisplay.h"
#include "host/hostDynamicLibrary.h"
#include "host/hostWindow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

// Bit 0x1 allows 800 x 600, bit 0x2 allows 960 x 720 and 1024 x 768. Written by the probe and read
// by Voodoo2Device::init.
U32 gVoodoo2BoardFlags = 0;

using namespace WinVideo;

namespace {

// The hardware-configuration record the board query fills: the board count first, then
// per board its type and configuration (frame-buffer megabytes, revision, texel units,
// SLI flag, ...). The buffer is larger than any board table the library writes.
struct GlideHardwareRecord
{
   // Word 0 is the count and word 1 the first board's type, so words 2 and 5 both describe the
   // first board; further boards are not looked at.
   S32 words[512];
   S32 boardCount() const { return words[0]; }
   S32 frameBufferMegabytes() const { return words[2]; }
   bool sliDetected() const { return words[5] != 0; }
};

typedef S32 (*GlideQueryFn)(GlideHardwareRecord* record);
typedef void (*GlideVoidFn)();
typedef const char* (*GlideGetStringFn)(U32 name);

const U32 GlideHardwareString = 0xA1;

// The cast is unchecked, so T has to match the symbol's real signature. Callers test the result
// for null before using it.
template <typename T> T glideFunction(Host::DynamicLibrary library, const char* name)
{
   return reinterpret_cast<T>(Host::findLibrarySymbol(library, name));
}

}  // namespace

// Four megabytes with SLI gives 0x3, two with SLI gives 0x1, four without gives 0x1 and two
// without gives 0x0. Bit 0x2 thus needs both SLI and enough memory.
U32 voodoo2FlagsFor(S32 frameBufferMegabytes, bool sliDetected)
{
   if (sliDetected)
      return frameBufferMegabytes >= 4 ? 0x3 : 0x1;
   return frameBufferMegabytes >= 4 ? 0x1 : 0x0;
}

// Works in two stages: glide2x must report at least one board and supplies the flags, then glide3x
// must name the hardware exactly "Voodoo2". Each library is closed again on every path once
// opened.
DisplayDevice* probeVoodoo2Device()
{
   gVoodoo2BoardFlags = 0;
   Host::DynamicLibrary glide2 = Host::openLibrary("glide2x");
   if (!glide2)
      return nullptr;
   GlideHardwareRecord record = {};
   GlideQueryFn queryBoards = glideFunction<GlideQueryFn>(glide2, "_grSstQueryBoards@4");
   // The comma expression runs the query only when the function was found, and then tests the
   // count it wrote.
   if (!queryBoards || (queryBoards(&record), record.boardCount() <= 0))
   {
      Host::closeLibrary(glide2);
      return nullptr;
   }
   GlideVoidFn init2 = glideFunction<GlideVoidFn>(glide2, "_grGlideInit@0");
   GlideQueryFn queryHardware = glideFunction<GlideQueryFn>(glide2, "_grSstQueryHardware@4");
   GlideVoidFn shutdown2 = glideFunction<GlideVoidFn>(glide2, "_grGlideShutdown@0");
   // All three are required, so the library is never started without a way to shut it down. If one
   // is absent the flags stay 0 and the probe goes on, leaving 640 x 480 as the only mode.
   if (init2 && queryHardware && shutdown2)
   {
      init2();
      // Wiped so that nothing from the board query is taken for hardware data.
      record = {};
      queryHardware(&record);
      gVoodoo2BoardFlags = voodoo2FlagsFor(record.frameBufferMegabytes(), record.sliDetected());
      shutdown2();
   }
   Host::closeLibrary(glide2);

   Host::DynamicLibrary glide3 = Host::openLibrary("glide3x");
   if (!glide3)
      return nullptr;
   GlideVoidFn init3 = glideFunction<GlideVoidFn>(glide3, "_grGlideInit@0");
   GlideGetStringFn getString = glideFunction<GlideGetStringFn>(glide3, "_grGetString@4");
   GlideVoidFn shutdown3 = glideFunction<GlideVoidFn>(glide3, "_grGlideShutdown@0");
   bool isVoodoo2 = false;
   if (init3 && getString && shutdown3)
   {
      init3();
      const char* hardware = getString(GlideHardwareString);
      // The text belongs to the library, so it is compared before the shutdown and close below.
      isVoodoo2 = hardware && !std::strcmp(hardware, "Voodoo2");
      shutdown3();
   }
   Host::closeLibrary(glide3);
   if (!isVoodoo2)
      return nullptr;
   // The constructor builds the mode list from gVoodoo2BoardFlags, so the flags must be set by
   // now.
   return engineNew<Voodoo2Device>();
}

Voodoo2Device::Voodoo2Device()
{
   // Called from a constructor, this runs Voodoo2Device's own init even if a class derives from
   // it.
   init();
}

void Voodoo2Device::init()
{
   mDeviceName = "Voodoo2";
   mFullScreenOnly = true;
   // Emptied first, so a repeated init does not list modes twice.
   mResolutionList.clear();
   mResolutionList.push_back(Resolution(640, 480, 16));
   if (gVoodoo2BoardFlags & 0x1)
      mResolutionList.push_back(Resolution(800, 600, 16));
   if (gVoodoo2BoardFlags & 0x2)
   {
      LogSink::printf("SLI detected.");
      mResolutionList.push_back(Resolution(960, 720, 16));
      mResolutionList.push_back(Resolution(1024, 768, 16));
   }
}

// The requested depth and window style are ignored: the device always runs full screen at 16 bits.
// The old context and window go first, then the GL library is exchanged, and only then are the new
// window and context made, so nothing from the old library stays in use.
bool Voodoo2Device::activate(U32 width, U32 height, U32, bool)
{
   bool texturesKilled = false;
   if (!Video::deleteRenderContext(texturesKilled, "Deleting the rendering context..."))
      return false;
   Video::destroyGameWindow(true);

   GLLoader::unload();
   GLLoader::load("3dfxvgl", "glu32");

   Video::gFullScreen = true;
   Script::setVariable("$pref::Video::fullScreen", "true");
   LogSink::printf("Creating a new full-screen window...");
   WGLPixelFormatDescriptor format = {};
   // The format applies to the next window, so it is chosen before createWindow; a failure is
   // acted on only after the window exists.
   bool formatSet = prepareWindowPixelFormat(16, 16, format);
   std::string error;
   if (!Host::createWindow(gPlatformState.windowTitle, S32(width), S32(height), true, &error))
   {
      LogSink::errorf("Could not create the game window: %s", error.c_str());
      return false;
   }
   if (!Host::nativeWindow() || !formatSet)
      return false;
   LogSink::printf("Pixel format set:");
   LogSink::printf("  %d color bits, %d depth bits, %d stencil bits", format.cColorBits, format.cDepthBits,
               format.cStencilBits);

   Video::gCurrentMode.bpp = 16;
   // Forced, because the size may equal the recorded mode although the window is new. No repaint
   // is asked for, since textures killed above come back only further down.
   if (!setScreenMode(width, height, 16, true, true, false))
      return false;

   // These strings can be read only with a current context, which setScreenMode has just made.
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

   for (const char* name : {"$pref::OpenGL::mipReduction", "$pref::OpenGL::interiorMipReduction",
                            "$pref::OpenGL::skyMipReduction"})
   {
      const char* value = Script::getVariable(name);
      // Missing, non-numeric and smaller values are raised to 1; a setting of 2 is kept.
      if (!value[0] || std::atoi(value) < 1)
         Script::setVariable(name, "1");
   }

   // The defaults below are applied only when the driver differs from the profiled one, so
   // settings changed for a known driver survive.
   if (std::strcmp(vendor ? vendor : "", Script::getVariable("$pref::Video::profiledVendor")) ||
       std::strcmp(renderer ? renderer : "", Script::getVariable("$pref::Video::profiledRenderer")))
   {
      Script::setVariable("$pref::OpenGL::disableEXTCompiledVertexArray", "0");
      Script::setVariable("$pref::OpenGL::disableSubImage", "0");
      Script::setVariable("$pref::OpenGL::noEnvColor", "1");
      Script::setVariable("$pref::OpenGL::disableARBTextureCompression", "0");
      Script::setVariable("$pref::Interior::lockArrays", "1");
      Script::setVariable("$pref::KQ::skipFirstFog", "0");
      Script::setVariable("$pref::OpenGL::noDrawArraysAlpha", "1");
   }

   if (texturesKilled)
   {
      LogSink::printf("Resurrecting the texture manager...");
      Video::resurrectTextures();
   }
   Host::showWindow(false);
   Host::raiseWindow();

   GLLoader::detectExtensions();
   Script::setVariable("$SwapIntervalSupported", "0");
   Script::setVariable("$pref::Video::displayDevice", "Voodoo2");
   Script::setVariable("$pref::OpenGL::allowTexGen", "1");
   return true;
}

void Voodoo2Device::shutdown()
{
   // The context is released from the thread before it is deleted, and both handles are cleared so
   // later code does not use them.
   wglMakeCurrent(nullptr, nullptr);
   if (Video::gRenderContext)
      wglDeleteContext(Video::gRenderContext);
   Video::gRenderContext = nullptr;
   Video::gDeviceContext = nullptr;
   Host::restoreDisplayMode();
}

bool Voodoo2Device::setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool force, bool repaint)
{
   if (!fullScreen)
      LogSink::warnf("Sorry, the Voodoo 2 display device only supports full-screen!");
   // Depth and size limits play no part in the choice. With 640 x 480 and 800 x 600 listed, a
   // request for 1024 x 768 scores 672 and 392, so 800 x 600 is taken.
   S32 pick = nearestMode(mResolutionList, width, height, bpp, false, false, 0, 0);
   if (pick < 0)
      return false;
   width = mResolutionList[U32(pick)].w;
   height = mResolutionList[U32(pick)].h;
   bpp = mResolutionList[U32(pick)].bpp;

   // An unchanged mode costs nothing unless forced; otherwise the context and its textures would
   // be rebuilt for no gain.
   if (!force && width == Video::gCurrentMode.w && height == Video::gCurrentMode.h && bpp == Video::gCurrentMode.bpp)
      return true;

   LogSink::printf("Setting screen mode to %dx%dx16 (fs)...", S32(width), S32(height));
   bool texturesKilled = false;
   if (Video::gRenderContext)
   {
      LogSink::printf("Killing the texture manager...");
      Video::killTextures();
      // Textures live in the context about to be deleted; the flag tells createRenderContext to
      // bring them back.
      texturesKilled = true;
      if (!releaseRenderContext(true, true))
         return false;
   }
   if (Video::gDeviceContext)
   {
      LogSink::printf("Releasing the device context...");
      Video::gDeviceContext = nullptr;
   }

   LogSink::printf("Changing the display settings to %dx%dx16...", S32(width), S32(height));
   Host::DisplayChangeResult result = Host::changeDisplayMode(width, height, 0);
   if (result != Host::DisplayChangeOk)
   {
      // The desktop mode is put back before the failure is reported, so the message appears on a
      // usable display.
      Host::restoreDisplayMode();
      reportDisplayChangeFailure("Voodoo2Device::setScreenMode - ChangeDisplaySettings failed.", result);
      return false;
   }

   Host::showWindow(fullScreen);
   if (!Host::placeWindow(0, 0, S32(width), S32(height)))
   {
      LogSink::printf("Voodoo2Device::setScreenMode - SetWindowPos sizing to %dx%d failed.", S32(width), S32(height));
      return false;
   }

   LogSink::printf("Acquiring a new device context...");
   Video::gDeviceContext = Host::nativeWindow();
   if (!Video::gDeviceContext)
      return false;
   if (!createRenderContext(texturesKilled))
      return false;
   Video::gFullScreen = true;
   // Records the listed mode that was picked, which may differ from the one requested.
   recordScreenMode(width, height, bpp);
   if (repaint)
      Script::evaluate("resetCanvas();");
   return true;
}

// Reports a fixed 0.8 and does not read the ramp as the base class does.
bool Voodoo2Device::getGamma(F32& gamma)
{
   gamma = 0.8f;
   return true;
}

bool Voodoo2Device::setGamma(F32 gamma)
{
   U16 ramp[3][256];
   // A gamma that is not finite and positive is refused here, before the board's ramp is touched.
   if (!buildGammaRamp(gamma, ramp))
      return false;
   return wglSetDeviceGammaRamp3DFX(Video::gDeviceContext, ramp) != 0;
}

bool Voodoo2Device::setVerticalSync(bool)
{
   // Always refused, in line with activate setting "$SwapIntervalSupported" to 0.
   return false;
}
