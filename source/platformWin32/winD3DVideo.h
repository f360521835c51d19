#pragma once
// The display device over the Direct3D wrapper library pair: the OpenGL device's
// sequence without card profiling, gamma setting, vertical sync or in-place style change.
#include "platformWin32/winOGLVideo.h"

class D3DDevice : public WinDisplayDevice
{
public:
   D3DDevice();
   void init() override;
   bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) override;
   void shutdown() override;
   bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool force = false,
                      bool repaint = true) override;
   /// Accepted and ignored: the wrapper has no gamma ramp of its own.
   bool setGamma(F32 gamma) override;
   bool setVerticalSync(bool on) override;

private:
   friend DisplayDevice* probeD3DDevice();
   void setFullScreenOnly(bool only) { mFullScreenOnly = only; }
};

/// Builds the device when the wrapper library pair loads and offers pixel format 1.
DisplayDevice* probeD3DDevice();
/// The rendering preferences for a card first seen on this device.
void applyD3DDefaults(const char* vendor, const char* renderer);
