#pragma once
// The host's GL services: GL contexts on an SDL window (the window is passed
// as an opaque pointer). The GL libraries themselves open through
// host/hostDynamicLibrary.h.
#include "platform/types.h"

namespace Host {

/// Frame-buffer attributes for windows created from now on.
struct GLPixelAttributes
{
   S32 colorBits;     // 16, 24 or 32
   S32 alphaBits;
   S32 depthBits;
   S32 stencilBits;
   bool doubleBuffer;
};
/// Requests a compatibility-profile context with these attributes; must be
/// called before the window is created. False when a value is refused.
bool setGLPixelAttributes(const GLPixelAttributes& attributes);

/// A new GL context on window, made current; null on failure.
void* createGLContext(void* window);
bool deleteGLContext(void* context);
/// Makes context current on window; a null context releases the current one.
bool makeGLContextCurrent(void* window, void* context);
void* getCurrentGLContext();
void* getCurrentGLWindow();
/// Shows the back buffer of window.
bool swapGLWindow(void* window);

/// Swap interval of the current context (0 off, 1 vertical sync).
bool setGLSwapInterval(S32 interval);
S32 getGLSwapInterval();
/// True when the current context lets the swap interval be set.
bool isGLSwapControlAvailable();

/// An extension entry point of the current GL, or null.
void* getGLProcAddress(const char* name);

}  // namespace Host
