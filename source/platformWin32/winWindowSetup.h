#pragma once
// Window set-up: the single-instance check, probing the display devices, the
// first activation, and the pixel-format helpers of the GL display devices.
#include "platform/glEntryPoints.h"
#include "math/mathPoint.h"

namespace Platform {

/// The canvas's window: refuses a second instance (posting quit), sets the window up at
/// 800 x 600 with title, and succeeds when a device is active and offers modes.
bool createCanvasWindow(const char* title);
/// The effect canvas's window: as createCanvasWindow, but a second instance only
/// makes it fail (no quit is posted).
bool createEffectCanvasWindow(const char* title);

/// Probes and installs the display devices, records title and size, activates a device.
void initWindow(const Point2I& initialSize, const char* title);
/// Activates the first device that accepts the preferred mode.
void pickInitialDevice();
/// The mode the window starts in: defaults, then "$pref::Video::resolution"
/// ("w h bpp" or "wxh bpp", missing parts keep their default).
void parseResolutionPref(const char* text, U32& width, U32& height, U32& bpp);

/// The standard request: draw to window, OpenGL, double buffer, RGBA, 8 stencil bits.
void fillPixelFormat(WGLPixelFormatDescriptor& descriptor, U32 colorBits, U32 depthBits);
/// The best accelerated format for the request (1-based) or 0; on success the request is
/// overwritten with the chosen format's description.
S32 choosePixelFormat(WGLDeviceContext deviceContext, WGLPixelFormatDescriptor& requested);

/// The single-instance mutex name.
extern const char* const InstanceMutexName;

}  // namespace Platform
