#pragma once
// The display devices that draw through a system GL library pair: the shared
// window-device base, and the OpenGL device.
#include "platform/videoManager.h"
#include "platformWin32/platformWin32.h"
#include "platform/glEntryPoints.h"

/// A display device on the game window with the system's display modes and gamma ramp.
class WinDisplayDevice : public DisplayDevice
{
public:
   /// Fills device's mode list from the display's modes: at least 640 x 480, 16 or 32 bits,
   /// no duplicates, in the display's order.
   static void enumerateModes(DisplayDevice* device);
   /// The gamma the window's ramp describes (red channel); false when the ramp cannot be
   /// read or says nothing.
   bool getGamma(F32& gamma) override;

protected:
   void addMode(const Resolution& mode) { mResolutionList.push_back(mode); }
   bool mRestoreGamma = false;
   U16 mOriginalRamp[3][256] = {};
};

class OpenGLDevice : public WinDisplayDevice
{
public:
   OpenGLDevice();
   void init() override;
   bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) override;
   void shutdown() override;
   bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool force = false,
                      bool repaint = true) override;
   bool setGamma(F32 gamma) override;
   bool setVerticalSync(bool on) override;

private:
   friend DisplayDevice* probeOpenGLDevice();
   void setFullScreenOnly(bool only) { mFullScreenOnly = only; }
};

/// Builds the OpenGL device when the system offers a usable GL pixel format; null when not.
DisplayDevice* probeOpenGLDevice();

namespace WinVideo {

/// The 16-bit hint: the desktop is at 16 bits or the GL format found has 16 colour bits.
extern bool g16BitHint;

/// 3 when the system version cannot be read (always on this platform), 1 for the 9x
/// family, 0 for NT above version 3, 2 for older NT.
S32 getWindowsPlatformKind();

/// The desktop record, read from the display when platform start-up has not done so.
DesktopMode& desktop();

/// Index of the listed mode equal to (width, height, bpp), else of the nearest one by
/// |dh| + |dw| (+ 1 when depthCounts and the depths differ), the first on ties; only modes
/// within maxWidth x maxHeight when limited. -1 when none qualifies.
S32 nearestMode(const Vector<Resolution>& modes, U32 width, U32 height, U32 bpp, bool depthCounts, bool limited,
                U32 maxWidth, U32 maxHeight);

/// The 3 x 256 ramp of (i / 256)^gamma, scaled to 0..65535; false for a gamma that is not
/// a finite positive number. Gamma is held within 0.1..10.
bool buildGammaRamp(F32 gamma, U16 ramp[3][256]);
/// The gamma a red channel describes; false when no entry lies strictly inside 0..65535.
bool gammaFromRamp(const U16* red, F32& gamma);

/// The "Display Change Failed" message for a failed display change.
void reportDisplayChangeFailure(const char* errorLine, S32 result);
/// Changes the display to width x height x bpp and records full screen in
/// "$pref::Video::fullScreen"; on failure records windowed, restores the desktop
/// mode, reports errorLine and returns false.
bool changeToFullScreen(U32 width, U32 height, U32 bpp, const char* errorLine);

/// Makes no context current and deletes the context (when deleteIt), clearing the handle;
/// false when a step fails. Verbose prints each step.
bool releaseRenderContext(bool deleteIt, bool verbose);
/// Before a mode change: kills the texture manager unless it already waits to be
/// resurrected (texturesKilled tells), releases the rendering context (deleting
/// it when deleteContext) and the device context, and destroys the window.
bool releaseDeviceWindow(bool deleteContext, bool& texturesKilled);
/// Creates the rendering context on the device context and makes it current,
/// then resurrects the texture manager when texturesKilled.
bool createRenderContext(bool texturesKilled);
/// Records the mode set as the current one and in "$pref::Video::resolution".
void recordScreenMode(U32 width, U32 height, U32 bpp);
/// Whether mode is in modes.
bool isListed(const Vector<Resolution>& modes, const Resolution& mode);

/// Chooses and sets a pixel format with colorBits and depthBits for the next window;
/// fills chosen with it. False when none is offered.
bool prepareWindowPixelFormat(U32 colorBits, U32 depthBits, WGLPixelFormatDescriptor& chosen);

}  // namespace WinVideo
