// The video manager: device list, activation under the preference rules,
// foreground changes, gamma correction and the display script functions.
#include "platform/videoManager.h"
#include "platform/glEntryPoints.h"
#include "platform/gameInterface.h"
#include "platformWin32/platformWin32.h"
#include "platformWin32/winDirectInput.h"
#include "game/demoGame.h"
#include "console/console.h"
#include "platform/platformMemory.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "host/hostDisplay.h"
#include "host/hostWindow.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace Video {

Resolution gCurrentMode;
bool gFullScreen = false;
void* gDeviceContext = nullptr;
void* gRenderContext = nullptr;

namespace {

Vector<DisplayDevice*> sDevices;
DisplayDevice* sCurrent = nullptr;
bool sActive = false;
bool sGuard = false;
bool sTexturesNeedResurrect = false;
F32 sGammaCorrection = 0.0f;
F32 sBaseGamma = -1.0f;

}  // namespace

bool readBoolPref(const char* name)
{
   const char* value = Con::getVariable(name);
   if (!value || !value[0])
      return false;
   return !strcasecmp(value, "true") || std::atof(value) != 0.0;
}

namespace {

// Width, height and depth from "$pref::Video::resolution"; parts it lacks keep the values given.
void readResolutionPref(U32& width, U32& height, U32& bpp)
{
   S32 w = S32(width), h = S32(height), b = S32(bpp);
   std::sscanf(Con::getVariable("$pref::Video::resolution"), "%d %d %d", &w, &h, &b);
   width = U32(w);
   height = U32(h);
   bpp = U32(b);
}

void freeDeviceAt(U32 index)
{
   DisplayDevice* device = sDevices[index];
   if (device == sCurrent)
      sCurrent = nullptr;
   sDevices.erase(index);
   engineDelete(device);
}

void applyBaseGamma(DisplayDevice* device)
{
   if (!device)
      return;
   if (sBaseGamma == -1.0f)
   {
      F32 gamma = 0.0f;
      if (!device->getGamma(gamma))
         return;
      sBaseGamma = gamma;
   }
   device->setGamma(sBaseGamma + sGammaCorrection);
}

}  // namespace

DeviceCallGuard::DeviceCallGuard() : mWasSet(sGuard)
{
   sGuard = true;
}

DeviceCallGuard::~DeviceCallGuard()
{
   if (mWasSet)
      return;
   if (Host::windowExists())
      Host::dropFocusEvents();
   sGuard = false;
}

void killTextures()
{
   if (gGame)
      gGame->textureKill();
}

void resurrectTextures()
{
   if (gGame)
      gGame->textureResurrect();
}

bool deleteRenderContext(bool& texturesKilled, const char* deleteMessage)
{
   if (!gRenderContext)
      return true;
   Con::printf("Killing the texture manager...");
   killTextures();
   texturesKilled = true;
   Con::printf("Making the rendering context not current...");
   if (!wglMakeCurrent(nullptr, nullptr))
      return false;
   Con::printf("%s", deleteMessage);
   if (!wglDeleteContext(gRenderContext))
      return false;
   gRenderContext = nullptr;
   return true;
}

void destroyGameWindow(bool alwaysReleaseDeviceContext)
{
   if (!Host::windowExists())
      return;
   if (alwaysReleaseDeviceContext || gDeviceContext)
   {
      Con::printf("Releasing the device context...");
      gDeviceContext = nullptr;
   }
   Con::printf("Destroying the window...");
   Host::destroyWindow();
}

void installDevice(DisplayDevice* device)
{
   if (device)
      sDevices.push_back(device);
}

DisplayDevice* findDevice(const char* name)
{
   if (!name)
      return nullptr;
   for (DisplayDevice* device : sDevices)
      if (device->getName() && !std::strcmp(device->getName(), name))
         return device;
   return nullptr;
}

DisplayDevice* getCurrentDevice()
{
   return sCurrent;
}

bool isActive()
{
   return sCurrent && sActive;
}

U32 getDeviceCount()
{
   return sDevices.size();
}

bool isDeviceCallGuarded()
{
   return sGuard;
}

bool texturesNeedResurrect()
{
   return sTexturesNeedResurrect;
}

F32 getGammaCorrection()
{
   return sGammaCorrection;
}

F32 getBaseGamma()
{
   return sBaseGamma;
}

bool setDevice(const char* name, U32 width, U32 height, U32 bpp, bool fullScreen)
{
   if (!name)
      name = "";
   const bool requestOpenGL = !strcasecmp(name, "OpenGL");
   const bool requestD3D = !strcasecmp(name, "D3D");
   const bool allowD3D = readBoolPref("$pref::Video::allowD3D");
   const bool allowOpenGL = readBoolPref("$pref::Video::allowOpenGL");

   S32 deviceIndex = -1, openGLIndex = -1, d3dIndex = -1;
   for (U32 i = 0; i < sDevices.size(); ++i)
   {
      const char* deviceName = sDevices[i]->getName();
      if (!deviceName)
         continue;
      if (deviceIndex < 0 && !std::strcmp(deviceName, name))
         deviceIndex = S32(i);
      if (openGLIndex < 0 && !std::strcmp(deviceName, "OpenGL"))
         openGLIndex = S32(i);
      if (d3dIndex < 0 && !std::strcmp(deviceName, "D3D"))
         d3dIndex = S32(i);
   }

   if (deviceIndex < 0)
   {
      Con::warnf("\"%s\" display device not found!", name);
      return false;
   }

   if (sCurrent && sCurrent != sDevices[deviceIndex])
   {
      Con::printf("Deactivating the previous display device...");
      killTextures();
      sTexturesNeedResurrect = true;
      DeviceCallGuard guard;
      sCurrent->shutdown();
      sActive = false;
      // A redirect below must not shut the same device down a second time.
      sCurrent = nullptr;
   }

   // Preference rules; a redirect goes only to a device that is installed.
   if (openGLIndex >= 0 && !allowOpenGL)
   {
      if (requestOpenGL)
      {
         if (d3dIndex >= 0)
         {
            readResolutionPref(width, height, bpp);
            return setDevice("D3D", width, height, bpp, fullScreen);
         }
         Con::setVariable("$pref::Video::appliedPref", "1");
      }
      else
         freeDeviceAt(U32(openGLIndex));
   }
   else if (d3dIndex < 0)
      Con::setVariable("$pref::Video::appliedPref", "1");
   else if (!allowD3D)
   {
      if (requestD3D)
      {
         if (openGLIndex >= 0)
         {
            readResolutionPref(width, height, bpp);
            return setDevice("OpenGL", width, height, bpp, fullScreen);
         }
         Con::setVariable("$pref::Video::appliedPref", "1");
      }
      else
         freeDeviceAt(U32(d3dIndex));
   }
   else if (!requestOpenGL)
      Con::setVariable("$pref::Video::appliedPref", "1");
   else if (readBoolPref("$pref::Video::preferOpenGL") || readBoolPref("$pref::Video::appliedPref"))
      Con::setVariable("$pref::Video::appliedPref", "1");
   else
   {
      readResolutionPref(width, height, bpp);
      Con::setVariable("$pref::Video::appliedPref", "1");
      return setDevice("D3D", width, height, bpp, fullScreen);
   }

   Con::printf("Activating the %s display device...", name);
   sCurrent = findDevice(name);
   bool result = false;
   if (sCurrent)
   {
      DeviceCallGuard guard;
      result = sCurrent->activate(width, height, bpp, fullScreen);
   }
   sActive = result;

   if (result)
   {
      if (sTexturesNeedResurrect)
      {
         resurrectTextures();
         sTexturesNeedResurrect = false;
      }
      applyBaseGamma(sCurrent);
      Con::evaluate("resetCanvas();");
   }

   // Only a current context can be asked; without one the size reads as 0.
   GLint maxTextureSize = 0;
   if (gRenderContext && wglGetCurrentContext() == gRenderContext)
      glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
   if (maxTextureSize > 0)
      Con::printf("Max Texture Size reported as: %d", maxTextureSize);
   else
      Con::warnf("Max Texture Size reported as: %d !", maxTextureSize);
   return result;
}

void deactivate()
{
   if (sGuard)
      return;
   if (Input::isActive())
      Input::deactivate();
   if (InputManager* manager = Input::getManager())
      if (manager->isEnabled())
         manager->disable();
   if (gFullScreen)
      gRedrawEnabled = false;
   if (sCurrent && gFullScreen)
   {
      killTextures();
      {
         DeviceCallGuard guard;
         sCurrent->shutdown();
      }
      Host::minimizeWindow();
   }
}

void reactivate()
{
   if (sGuard)
      return;
   if (sCurrent && gFullScreen)
   {
      {
         DeviceCallGuard guard;
         sCurrent->activate(gCurrentMode.w, gCurrentMode.h, gCurrentMode.bpp, gFullScreen);
      }
      resurrectTextures();
      if (sBaseGamma != -1.0f)
         sCurrent->setGamma(sBaseGamma + sGammaCorrection);
   }
   reactivateGameWindow();
}

void destroy()
{
   if (sCurrent)
   {
      DeviceCallGuard guard;
      sCurrent->shutdown();
   }
   for (DisplayDevice* device : sDevices)
      engineDelete(device);
   sDevices.clear();
   sCurrent = nullptr;
   sActive = false;
}

void reset()
{
   destroy();
   sTexturesNeedResurrect = false;
   sGammaCorrection = 0.0f;
   sBaseGamma = -1.0f;
   gCurrentMode = Resolution();
   gFullScreen = false;
}

const char* getDeviceList()
{
   if (sDevices.empty())
      return nullptr;
   std::string text;
   for (DisplayDevice* device : sDevices)
   {
      if (!text.empty())
         text += '\t';
      text += device->getName() ? device->getName() : "";
   }
   char* buffer = Con::getReturnBuffer(U32(text.size() + 1));
   std::memcpy(buffer, text.c_str(), text.size() + 1);
   return buffer;
}

bool applyGamma(F32 value)
{
   return sCurrent && sCurrent->setGamma(value);
}

void setGammaCorrection(F32 value)
{
   if (value > 1.0f)
      value = 1.0f;
   if (!(value > 0.0f))
      value = 0.0f;
   F32 correction = 0.5f - value;
   if (correction == sGammaCorrection)
      return;
   if (sBaseGamma == -1.0f)
   {
      F32 gamma = 0.0f;
      if (!sCurrent || !sCurrent->getGamma(gamma))
      {
         sGammaCorrection = correction;
         return;
      }
      sBaseGamma = gamma;
   }
   sCurrent->setGamma(sBaseGamma + correction);
   sGammaCorrection = correction;
}

// Walks the mode list for the nearest other height at the current depth, downwards
// (smaller or equal width) or upwards (larger or equal width). Only an entry that
// passes every test is taken.
static bool stepResolution(bool down)
{
   if (!sCurrent)
      return false;
   const Vector<Resolution>& modes = sCurrent->getModes();
   const U32 count = modes.size();
   for (U32 n = 0; n < count; ++n)
   {
      const Resolution& mode = modes[down ? count - 1 - n : n];
      if (mode.bpp != gCurrentMode.bpp || mode.h == gCurrentMode.h)
         continue;
      if (down ? mode.w > gCurrentMode.w : mode.w < gCurrentMode.w)
         continue;
      return sCurrent->setResolution(mode.w, mode.h, mode.bpp ? mode.bpp : gCurrentMode.bpp);
   }
   return false;
}

bool prevResolution()
{
   return stepResolution(true);
}

bool nextResolution()
{
   return stepResolution(false);
}

}  // namespace Video

// ---- The shared device operations ------------------------------------------------------

DisplayDevice::~DisplayDevice() = default;

bool DisplayDevice::setResolution(U32 width, U32 height, U32 bpp)
{
   return setScreenMode(width, height, bpp, Video::gFullScreen, true, true);
}

bool DisplayDevice::toggleFullScreen()
{
   bool result = setScreenMode(Video::gCurrentMode.w, Video::gCurrentMode.h, Video::gCurrentMode.bpp,
                               !Video::gFullScreen, true, true);
   if (Con::isFunction("ChangingToFullScreen"))
      Con::executef(2, "ChangingToFullScreen", Video::gFullScreen ? "1" : "0");
   return result;
}

void DisplayDevice::swapBuffers()
{
   wglSwapBuffers(Video::gDeviceContext);
}

const char* DisplayDevice::getDriverInfo()
{
   auto text = [](GLenum name) {
      const GLubyte* value = glGetString(name);
      return value ? reinterpret_cast<const char*>(value) : "";
   };
   std::string info = text(GL_VENDOR);
   info += '\t';
   info += text(GL_RENDERER);
   info += '\t';
   info += text(GL_VERSION);
   info += '\t';
   info += text(GL_EXTENSIONS);
   char* buffer = Con::getReturnBuffer(U32(info.size() + 1));
   std::memcpy(buffer, info.c_str(), info.size() + 1);
   return buffer;
}

void DisplayDevice::clipModes(bool clipHigh, bool only16)
{
   if (clipHigh)
      for (S32 i = S32(mResolutionList.size()) - 1; i >= 0; --i)
         if (mResolutionList[U32(i)].w > 1152 || mResolutionList[U32(i)].h > 864)
            mResolutionList.erase(U32(i));
   if (only16)
      for (S32 i = S32(mResolutionList.size()) - 1; i >= 0; --i)
         if (mResolutionList[U32(i)].bpp == 32)
            mResolutionList.erase(U32(i));
}

const char* DisplayDevice::getResolutionList(DisplayDevice* device)
{
   if (!device)
      return nullptr;
   device->clipModes(Video::readBoolPref("$pref::Video::clipHigh"), Video::readBoolPref("$pref::Video::only16"));
   if (device->mResolutionList.empty())
      return nullptr;
   std::string text;
   char mode[48];
   for (const Resolution& res : device->mResolutionList)
   {
      std::snprintf(mode, sizeof(mode), "%u %u %u\t", res.w, res.h, res.bpp);
      text += mode;
   }
   text.pop_back();
   char* buffer = Con::getReturnBuffer(U32(text.size() + 1));
   std::memcpy(buffer, text.c_str(), text.size() + 1);
   return buffer;
}

// ---- Display adapter information -----------------------------------------------------------

void extractDeviceIdPart(const char* deviceId, const char* tag, char out[9])
{
   const char* found = deviceId ? std::strstr(deviceId, tag) : nullptr;
   if (found && std::strlen(found) >= 8)
   {
      std::memcpy(out, found, 8);
      out[8] = 0;
   }
   else
      std::snprintf(out, 9, "%s0000", tag);
}

void readDisplayDeviceInfo()
{
   Con::printf("Reading Display Device information...");
   char deviceId[128] = {};
   Host::getPrimaryDisplayAdapterId(deviceId, sizeof(deviceId));
   Con::printf("   Primary Display Device Found:");
   char vendor[9], device[9];
   extractDeviceIdPart(deviceId, "VEN_", vendor);
   Con::printf("      Vendor Id: %s", vendor);
   extractDeviceIdPart(deviceId, "DEV_", device);
   Con::printf("      Device Id: %s", device);
   Con::setVariable("$PCI_VEN", vendor);
   Con::setVariable("$PCI_DEV", device);
}

S32 getHardwareAccelerationLevel()
{
   // The level lives in the system's video registry key, which this platform does not have.
   return -1;
}

// ---- Script functions -------------------------------------------------------------------

namespace {

bool scriptBool(const char* text)
{
   return text && (!strcasecmp(text, "true") || std::atof(text) != 0.0);
}

}  // namespace

ConsoleFunction(setDisplayDevice, bool, 2, 6,
                "( string deviceName, int width, int height=NULL, int bpp=NULL, bool fullScreen=NULL )"
                "Attempt to set the screen mode using as much information as is provided.")
{
   Resolution mode = Video::gCurrentMode;
   bool fullScreen = Video::gFullScreen;
   if (argc > 2)
      mode.w = U32(std::atoi(argv[2]));
   if (argc > 3)
      mode.h = U32(std::atoi(argv[3]));
   if (argc > 4)
      mode.bpp = U32(std::atoi(argv[4]));
   if (argc > 5)
      fullScreen = scriptBool(argv[5]);
   return Video::setDevice(argv[1], mode.w, mode.h, mode.bpp, fullScreen);
}

ConsoleFunction(setScreenMode, bool, 5, 5, "( int width, int height, int bpp, bool fullScreen )")
{
   DisplayDevice* device = Video::getCurrentDevice();
   if (!device)
      return false;
   Video::DeviceCallGuard guard;
   return device->setScreenMode(U32(std::atoi(argv[1])), U32(std::atoi(argv[2])), U32(std::atoi(argv[3])),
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

ConsoleFunction(switchBitDepth, bool, 1, 1, "Switch between 16 or 32 bits. Only works in full screen.")
{
   if (!Video::gFullScreen)
   {
      Con::warnf("Can only switch bit depth in full-screen mode!");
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

ConsoleFunction(getRes, const char*, 1, 1, "Get the width, height, and bitdepth of the screen.")
{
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
      S32 asked = std::atoi(argv[3]);
      if (asked == 16 || asked == 32)
         bpp = U32(asked);
   }
   Video::DeviceCallGuard guard;
   return device->setResolution(U32(std::atoi(argv[1])), U32(std::atoi(argv[2])), bpp);
}

ConsoleFunction(getDesktopResolution, const char*, 1, 1, "Get the width, height, and bitdepth of the screen.")
{
   DesktopMode& desktop = gPlatformState.desktop;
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

ConsoleFunction(getResolutionList, const char*, 2, 2, "")
{
   DisplayDevice* device = Video::findDevice(argv[1]);
   if (!device)
   {
      Con::warnf("\"%s\" display device not found!", argv[1]);
      return nullptr;
   }
   return DisplayDevice::getResolutionList(device);
}

ConsoleFunction(getVideoDriverInfo, const char*, 1, 1, "")
{
   DisplayDevice* device = Video::getCurrentDevice();
   return device ? device->getDriverInfo() : nullptr;
}

ConsoleFunction(isDeviceFullScreenOnly, bool, 2, 2, "( string deviceName )")
{
   DisplayDevice* device = Video::findDevice(argv[1]);
   if (!device)
   {
      Con::warnf("\"%s\" display device not found!", argv[1]);
      return false;
   }
   return device->isFullScreenOnly();
}

ConsoleFunction(videoSetGammaCorrection, void, 2, 2, "setGammaCorrection(gamma);")
{
   Video::setGammaCorrection(F32(std::atof(argv[1])));
}

ConsoleFunction(setVerticalSync, bool, 2, 2, "setVerticalSync( bool f )")
{
   DisplayDevice* device = Video::getCurrentDevice();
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
