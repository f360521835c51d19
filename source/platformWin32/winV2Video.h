#pragma once
// The Voodoo2 add-on board's display device: full screen at 16 bits only, with
// modes fixed by the board's memory and SLI configuration.
#include "platform/videoManager.h"

/// Board flags written by the probe: 0x1 allows 800 x 600; 0x2 (SLI with at least
/// 4 MB of frame buffer) allows 960 x 720 and 1024 x 768.
extern U32 gVoodoo2BoardFlags;

class Voodoo2Device : public DisplayDevice
{
public:
   Voodoo2Device();
   void init() override;
   bool activate(U32 width, U32 height, U32 bpp, bool fullScreen) override;
   void shutdown() override;
   bool setScreenMode(U32 width, U32 height, U32 bpp, bool fullScreen, bool force = false,
                      bool repaint = true) override;
   /// Always 0.8.
   bool getGamma(F32& gamma) override;
   bool setGamma(F32 gamma) override;
   bool setVerticalSync(bool on) override;
};

/// Builds the device when the Glide libraries report a Voodoo2 board; null when not.
DisplayDevice* probeVoodoo2Device();

/// The board flags for a hardware configuration (frame-buffer megabytes, SLI detected).
U32 voodoo2FlagsFor(S32 frameBufferMegabytes, bool sliDetected);
