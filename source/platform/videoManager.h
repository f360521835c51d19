#pragma once
// The video manager: the installed display devices, the one that is current,
// the display mode, gamma correction and the script functions over them.
#include "platform/types.h"
#include "platform/tVector.h"

/// One display mode.
struct Resolution
{
   U32 w = 0;
   U32 h = 0;
   U32 bpp = 0;   ///< 16 or 32

   Resolution() = default;
   Resolution(U32 width, U32 height, U32 bitsPerPixel) : w(width), h(height), bpp(bitsPerPixel) {}
   bool operator==(const Resolution& other) const { return w == other.w && h == other.h && bpp == other.bpp; }
   bool operator!=(const Resolution& other) const { return !(*this == other); }
};

/// A display device: owns the game window, the GL rendering context and the screen mode.
class DisplayDevice
{
public:
   DisplayDevice() = default;
   virtual ~DisplayDevice();
   DisplayDevice(const DisplayDevice&) = delete;
   DisplayDevice& operator=(const DisplayDevice&) = delete;

   /// Sets the name and fills the mode list.
   virtual void init() = 0;
   /// Loads the device's GL libraries, creates window and context and sets the mode.
   virtual bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) = 0;
   /// Releases context and device context; restores the desktop mode when full screen.
   virtual void shutdown() = 0;
   /// Changes the mode; force acts even when nothing changes; repaint evaluates
   /// "resetCanvas();" at the end.
   virtual bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool force = false,
                              bool repaint = true) = 0;
   /// The same full-screen flag, forced, repainted.
   virtual bool setResolution(U32 width, U32 height, U32 bpp);
   /// The current mode with the opposite full-screen flag; then "ChangingToFullScreen".
   virtual bool toggleFullScreen();
   /// Swaps the window's buffers through the GL table.
   virtual void swapBuffers();
   /// Vendor, renderer, version and extensions joined by tabs, in a script result buffer.
   virtual const char* getDriverInfo();
   virtual bool getGamma(F32& gamma) = 0;
   virtual bool setGamma(F32 gamma) = 0;
   virtual bool setVerticalSync(bool on) = 0;

   const char* getName() const { return mDeviceName; }
   bool isFullScreenOnly() const { return mFullScreenOnly; }
   const Vector<Resolution>& getModes() const { return mResolutionList; }

   /// The device's modes as "w h bpp" joined by tabs in a script result buffer (null when
   /// none). Applies "$pref::Video::clipHigh" and "$pref::Video::only16" to the device's
   /// own list for good.
   static const char* getResolutionList(DisplayDevice* device);

   /// Removes the modes above 1152 x 864 (clipHigh) and the 32-bit modes (only16).
   void clipModes(bool clipHigh, bool only16);

protected:
   const char* mDeviceName = nullptr;
   Vector<Resolution> mResolutionList;
   bool mFullScreenOnly = false;
};

namespace Video {

/// The mode of the current device, written by the devices' setScreenMode.
extern Resolution gCurrentMode;
extern bool gFullScreen;
/// The window's device context and GL rendering context (null when there is none).
extern void* gDeviceContext;
extern void* gRenderContext;

/// A preference read as a bool: "true" in any case or a non-zero number; empty is false.
bool readBoolPref(const char* name);

void installDevice(DisplayDevice* device);
/// The first installed device named exactly name, or null.
DisplayDevice* findDevice(const char* name);
/// Chooses and activates a device under the preference rules.
bool setDevice(const char* name, U32 width, U32 height, U32 bpp, bool fullScreen);
/// The application lost, respectively regained, the foreground.
void deactivate();
void reactivate();
/// Shuts the current device down and frees every installed one.
void destroy();
/// The installed names joined by tabs in a script result buffer; null when none.
const char* getDeviceList();
/// The current device's setGamma; false without one.
bool applyGamma(F32 value);
bool prevResolution();
bool nextResolution();

DisplayDevice* getCurrentDevice();
/// Whether the current device's last activation succeeded.
bool isActive();
U32 getDeviceCount();
bool isDeviceCallGuarded();
/// Whether a change of device killed the textures and they wait for the next activation.
bool texturesNeedResurrect();
/// Stored correction and base gamma (-1 until read).
F32 getGammaCorrection();
F32 getBaseGamma();
/// Applies a gamma correction value from 0 (bright) to 1 (dark); 0.5 is neutral.
void setGammaCorrection(F32 value);

/// Sets the device-call guard for its lifetime; clearing it drops the focus events the
/// window system produced meanwhile, since the device change caused them.
class DeviceCallGuard
{
public:
   DeviceCallGuard();
   ~DeviceCallGuard();
   DeviceCallGuard(const DeviceCallGuard&) = delete;
   DeviceCallGuard& operator=(const DeviceCallGuard&) = delete;

private:
   bool mWasSet;
};

/// Tells the game object to kill, or to resurrect, the textures.
void killTextures();
void resurrectTextures();

/// A device's tear-down before it makes its window anew: when a rendering context
/// exists, kills the textures (texturesKilled becomes true), makes no context current
/// and deletes it, printing each step (deleteMessage for the deletion). False when
/// GL refuses a step.
bool deleteRenderContext(bool& texturesKilled, const char* deleteMessage);
/// Destroys the game window when it exists, releasing the device context first
/// (always, or only when one is held).
void destroyGameWindow(bool alwaysReleaseDeviceContext);

/// Returns the manager to its start state (devices freed, gamma unknown). For tests.
void reset();

}  // namespace Video

/// Prints the primary display adapter's PCI vendor and device ids and stores them in
/// "$PCI_VEN" and "$PCI_DEV".
void readDisplayDeviceInfo();
/// The display adapter's hardware acceleration level; -1 when it cannot be read.
S32 getHardwareAccelerationLevel();
/// The eight characters from tag ("VEN_" or "DEV_") in a device id; tag + "0000" when absent.
void extractDeviceIdPart(const char* deviceId, const char* tag, char out[9]);
