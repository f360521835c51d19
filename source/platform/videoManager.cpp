// The video manager: device list, activation under the preference rules,
// foreground changes, gamma correction and the display script functions.
#include "platform/videoManager.h"
#include "platform/scriptAccess.h"
#include "host/hostLog.h"
#include "platform/glEntryPoints.h"
#include "platform/gameInterface.h"
#include "platform/windowHooks.h"
#include "platform/platformMemory.h"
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
// True while a DeviceCallGuard lives. deactivate and reactivate return at once when it is set, so
// focus changes caused by a device call cannot re-enter the device.
bool sGuard = false;
// Set when setDevice shuts down a previous device, cleared after the next activation that
// succeeds. A failed activation leaves it set, so the textures stay owed.
bool sTexturesNeedResurrect = false;
// Offset added to the base gamma: 0.5 minus the value given to setGammaCorrection, so it lies
// between -0.5 and 0.5.
F32 sGammaCorrection = 0.0f;
// -1 marks a base that has not been read from a device yet; code here tests for exactly that
// value.
F32 sBaseGamma = -1.0f;

}  // namespace

bool readBoolPref(const char* name)
{
   // Text that is neither "true" nor numeric goes through atof and yields 0, so "yes" reads as
   // false while "0.5" reads as true.
   const char* value = Script::getVariable(name);
   if (!value || !value[0])
      return false;
   return !strcasecmp(value, "true") || std::atof(value) != 0.0;
}

namespace {

// Width, height and depth from "$pref::Video::resolution"; parts it lacks keep the values given.
void readResolutionPref(U32& width, U32& height, U32& bpp)
{
   // sscanf stores only the fields it matches, so each variable starts from the caller's value:
   // "800 600" replaces width and height and leaves the depth alone.
   S32 w = S32(width), h = S32(height), b = S32(bpp);
   std::sscanf(Script::getVariable("$pref::Video::resolution"), "%d %d %d", &w, &h, &b);
   width = U32(w);
   height = U32(h);
   bpp = U32(b);
}

// Drops the device from the list and deletes it. Later entries move down one place, so indices
// taken before the call may no longer be valid afterwards.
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
   // The base is read once and then kept. Reading it again after a correction was applied would
   // add the correction on top of itself. When the read fails, nothing is set and the next call
   // tries again.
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

// Guards may nest: each one remembers whether the flag was already set, and only the one that
// found it clear drops the focus events and clears it again.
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
   LogSink::printf("Killing the texture manager...");
   killTextures();
   // Set before the GL steps that can fail, so a caller that gets false still knows the textures
   // are gone. It is left untouched when there was no context. After a failure gRenderContext
   // keeps its value.
   texturesKilled = true;
   LogSink::printf("Making the rendering context not current...");
   if (!wglMakeCurrent(nullptr, nullptr))
      return false;
   LogSink::printf("%s", deleteMessage);
   if (!wglDeleteContext(gRenderContext))
      return false;
   gRenderContext = nullptr;
   return true;
}

void destroyGameWindow(bool alwaysReleaseDeviceContext)
{
   if (!Host::windowExists())
      return;
   // A held context is released either way; the flag matters only when none is held, where it
   // still makes the step print its message.
   if (alwaysReleaseDeviceContext || gDeviceContext)
   {
      LogSink::printf("Releasing the device context...");
      gDeviceContext = nullptr;
   }
   LogSink::printf("Destroying the window...");
   Host::destroyWindow();
}

// The manager takes ownership: the device is later freed with engineDelete, so the caller must not
// delete it or install it twice. Null is ignored.
void installDevice(DisplayDevice* device)
{
   if (device)
      sDevices.push_back(device);
}

DisplayDevice* findDevice(const char* name)
{
   if (!name)
      return nullptr;
   // The comparison is case-sensitive, and devices without a name are skipped.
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

// Finds the requested device, shuts down a different current one, applies the preferences and then
// activates. A redirect calls this method again with the other name; that second call no longer
// asks for the refused device, so it falls through to activation instead of redirecting back. An
// unknown name returns false before anything has changed.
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
      LogSink::warnf("\"%s\" display device not found!", name);
      return false;
   }

   // Asking for the device that is already current skips this block, so it is activated again
   // without a shutdown. For a different device the textures are killed first, while the old
   // device is still up, and the guard lasts to the end of the block.
   if (sCurrent && sCurrent != sDevices[deviceIndex])
   {
      LogSink::printf("Deactivating the previous display device...");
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
      // OpenGL is installed but not allowed. A request for it goes to D3D when that is installed,
      // with the size taken from the preference rather than the arguments; without D3D the OpenGL
      // request goes ahead. A request for another device removes OpenGL from the list for good.
      if (requestOpenGL)
      {
         if (d3dIndex >= 0)
         {
            readResolutionPref(width, height, bpp);
            return setDevice("D3D", width, height, bpp, fullScreen);
         }
         Script::setVariable("$pref::Video::appliedPref", "1");
      }
      else
         freeDeviceAt(U32(openGLIndex));
   }
   else if (d3dIndex < 0)
      Script::setVariable("$pref::Video::appliedPref", "1");
   else if (!allowD3D)
   {
      // Mirror of the OpenGL case: a D3D request is redirected to OpenGL if installed, otherwise
      // it proceeds; a request for another device frees D3D.
      if (requestD3D)
      {
         if (openGLIndex >= 0)
         {
            readResolutionPref(width, height, bpp);
            return setDevice("OpenGL", width, height, bpp, fullScreen);
         }
         Script::setVariable("$pref::Video::appliedPref", "1");
      }
      else
         freeDeviceAt(U32(d3dIndex));
   }
   else if (!requestOpenGL)
      Script::setVariable("$pref::Video::appliedPref", "1");
   else if (readBoolPref("$pref::Video::preferOpenGL") || readBoolPref("$pref::Video::appliedPref"))
      Script::setVariable("$pref::Video::appliedPref", "1");
   else
   {
      // Both devices are allowed and OpenGL was requested, but neither preferOpenGL nor
      // appliedPref is set, so D3D is used instead. Setting appliedPref first means a later OpenGL
      // request takes the branch above and is honoured, as long as the variable stays set.
      readResolutionPref(width, height, bpp);
      Script::setVariable("$pref::Video::appliedPref", "1");
      return setDevice("D3D", width, height, bpp, fullScreen);
   }

   LogSink::printf("Activating the %s display device...", name);
   // Looked up by name again because freeDeviceAt may have shifted the list and made deviceIndex
   // stale.
   sCurrent = findDevice(name);
   bool result = false;
   if (sCurrent)
   {
      DeviceCallGuard guard;
      result = sCurrent->activate(width, height, bpp, fullScreen);
   }
   // After a failed activation sCurrent still points to the device while sActive is false, which
   // is why isActive tests both.
   sActive = result;

   if (result)
   {
      // Resurrection waits until activation has succeeded, and the canvas reset comes last, once
      // textures and gamma are in place.
      if (sTexturesNeedResurrect)
      {
         resurrectTextures();
         sTexturesNeedResurrect = false;
      }
      applyBaseGamma(sCurrent);
      Script::evaluate("resetCanvas();");
   }

   // Only a current context can be asked; without one the size reads as 0.
   GLint maxTextureSize = 0;
   if (gRenderContext && wglGetCurrentContext() == gRenderContext)
      glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTextureSize);
   if (maxTextureSize > 0)
      LogSink::printf("Max Texture Size reported as: %d", maxTextureSize);
   else
      LogSink::warnf("Max Texture Size reported as: %d !", maxTextureSize);
   return result;
}

// In a window only the input hook runs and the device stays up. In full screen the textures are
// killed before the device shuts down, and the window is minimised after the guard has ended.
// sCurrent is kept so that reactivate can bring the same device back.
void deactivate()
{
   if (sGuard)
      return;
   if (gWindowHooks.deactivateInput)
      gWindowHooks.deactivateInput();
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

// Undoes deactivate in the opposite order: the device first, at the stored mode, then the
// textures, then the gamma, and the window hook last. In a window only the hook runs.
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
      // Skipped while the base is unknown. With a base of 1.0 and a correction of 0.2 the device
      // gets 1.2.
      if (sBaseGamma != -1.0f)
         sCurrent->setGamma(sBaseGamma + sGammaCorrection);
   }
   if (gWindowHooks.reactivateGameWindow)
      gWindowHooks.reactivateGameWindow();
}

void destroy()
{
   // The current device is also in the list, so it must be shut down before the loop deletes it.
   // The pointers are cleared afterwards so that nothing refers to freed devices. Gamma and the
   // pending texture flag survive; reset clears those.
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
   // Runs first, while gFullScreen still describes the mode that the device's shutdown has to
   // leave.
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
   // The text is copied out because the local string dies on return; the extra byte holds the
   // terminating zero.
   char* buffer = Script::getReturnBuffer(U32(text.size() + 1));
   std::memcpy(buffer, text.c_str(), text.size() + 1);
   return buffer;
}

bool applyGamma(F32 value)
{
   // The value goes to the device as it is and is not recorded here, so the next change of
   // correction is again computed from the stored base.
   return sCurrent && sCurrent->setGamma(value);
}

void setGammaCorrection(F32 value)
{
   if (value > 1.0f)
      value = 1.0f;
   // Written as a negated test so that a NaN, which fails every comparison, also becomes 0.
   if (!(value > 0.0f))
      value = 0.0f;
   // With a base of 1.0, a value of 0.25 gives a correction of 0.25 and a device gamma of 1.25; a
   // value of 2 is clamped to 1 and gives -0.5, hence 0.5.
   F32 correction = 0.5f - value;
   if (correction == sGammaCorrection)
      return;
   if (sBaseGamma == -1.0f)
   {
      F32 gamma = 0.0f;
      // Without a device, or when its gamma cannot be read, the correction is only stored;
      // applyBaseGamma adds it when setDevice next activates a device.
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
      // The first match counts as the nearest, which relies on the list running from small to
      // large. At 1024x768 with 640x480, 800x600, 1024x768 and 1280x1024 at one depth, stepping
      // down skips 1280 as too wide and 1024 for its equal height, then takes 800x600.
      const Resolution& mode = modes[down ? count - 1 - n : n];
      if (mode.bpp != gCurrentMode.bpp || mode.h == gCurrentMode.h)
         continue;
      if (down ? mode.w > gCurrentMode.w : mode.w < gCurrentMode.w)
         continue;
      // The search ends here even if the device refuses the mode; no further entry is tried.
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
   // The script function is called whether or not the change succeeded, and gets the flag as it
   // stands after setScreenMode rather than the one requested. The 2 counts the function name and
   // its one argument.
   if (Script::isFunction("ChangingToFullScreen"))
      Script::executef(2, "ChangingToFullScreen", Video::gFullScreen ? "1" : "0");
   return result;
}

void DisplayDevice::swapBuffers()
{
   wglSwapBuffers(Video::gDeviceContext);
}

const char* DisplayDevice::getDriverInfo()
{
   auto text = [](GLenum name) {
      // glGetString returns null on failure, for instance without a current context. The empty
      // text keeps all three tabs in place, so each field keeps its position.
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
   char* buffer = Script::getReturnBuffer(U32(info.size() + 1));
   std::memcpy(buffer, info.c_str(), info.size() + 1);
   return buffer;
}

void DisplayDevice::clipModes(bool clipHigh, bool only16)
{
   // Both loops run backwards because erase moves later entries down; going forwards would skip
   // the one after each removal. The signed index lets the loop end below 0 and makes an empty
   // list a no-op. 1152x864 stays, while 1280x720 goes for its width alone.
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
   // Clipping comes before the empty test because it can remove the last mode.
   device->clipModes(Video::readBoolPref("$pref::Video::clipHigh"), Video::readBoolPref("$pref::Video::only16"));
   if (device->mResolutionList.empty())
      return nullptr;
   std::string text;
   // Large enough for any mode: three numbers of up to 10 digits, two spaces, a tab and the
   // terminator take 34 bytes.
   char mode[48];
   for (const Resolution& res : device->mResolutionList)
   {
      std::snprintf(mode, sizeof(mode), "%u %u %u\t", res.w, res.h, res.bpp);
      text += mode;
   }
   // Removes the tab after the last mode; the list is known not to be empty, so there is one to
   // remove.
   text.pop_back();
   char* buffer = Script::getReturnBuffer(U32(text.size() + 1));
   std::memcpy(buffer, text.c_str(), text.size() + 1);
   return buffer;
}

// ---- Display adapter information -----------------------------------------------------------

void extractDeviceIdPart(const char* deviceId, const char* tag, char out[9])
{
   const char* found = deviceId ? std::strstr(deviceId, tag) : nullptr;
   // Eight characters are the four of the tag plus four of the id; the length test keeps the copy
   // inside the string. "VEN_1234&DEV_5678" with "VEN_" gives "VEN_1234". A null, missing or
   // cut-off id gives "VEN_0000".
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
   LogSink::printf("Reading Display Device information...");
   // Zero-filled, so if the host writes nothing the id is an empty string and both parts fall back
   // to their "0000" form.
   char deviceId[128] = {};
   Host::getPrimaryDisplayAdapterId(deviceId, sizeof(deviceId));
   LogSink::printf("   Primary Display Device Found:");
   char vendor[9], device[9];
   extractDeviceIdPart(deviceId, "VEN_", vendor);
   LogSink::printf("      Vendor Id: %s", vendor);
   extractDeviceIdPart(deviceId, "DEV_", device);
   LogSink::printf("      Device Id: %s", device);
   // The stored values include the tag, so scripts see "VEN_1234" and not just "1234".
   Script::setVariable("$PCI_VEN", vendor);
   Script::setVariable("$PCI_DEV", device);
}

S32 getHardwareAccelerationLevel()
{
   // The level lives in the system's video registry key, which this platform does not have.
   return -1;
}
