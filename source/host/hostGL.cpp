/*
 * Wraps SDL's GL calls, made through the gSdl function table, behind void pointers so that callers
 * need no SDL types. Pixel attributes are set first, then the window is created elsewhere, then a
 * context is created on it. The swap interval and entry point calls act on whichever context is
 * current and give false, 0 or null when there is none.
 */
#include "host/hostGL.h"

#include "host/hostSdl.h"

#include <malloc.h>

namespace Host {

bool setGLPixelAttributes(const GLPixelAttributes& attributes)
{
   // Up to 16 bits means 5-6-5 for red, green and blue; 24 and 32 both give 8 each, and alpha is
   // requested separately.
   S32 channel = attributes.colorBits <= 16 ? 5 : 8;
   bool ok = true;
   // The &= does not short-circuit, so a refused attribute still lets the later ones be requested.
   ok &= gSdl.GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY) == 0;
   ok &= gSdl.GL_SetAttribute(SDL_GL_RED_SIZE, channel) == 0;
   ok &= gSdl.GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes.colorBits <= 16 ? 6 : 8) == 0;
   ok &= gSdl.GL_SetAttribute(SDL_GL_BLUE_SIZE, channel) == 0;
   ok &= gSdl.GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes.alphaBits) == 0;
   ok &= gSdl.GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes.depthBits) == 0;
   ok &= gSdl.GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes.stencilBits) == 0;
   ok &= gSdl.GL_SetAttribute(SDL_GL_DOUBLEBUFFER, attributes.doubleBuffer ? 1 : 0) == 0;
   return ok;
}

void* createGLContext(void* window)
{
   if (!window)
      return nullptr;
   // A software GL allocates and frees megabytes of scene memory every frame: the C
   // library keeps up to this much free memory instead of handing it back to the
   // system and faulting it in again on the next frame.
   mallopt(M_TRIM_THRESHOLD, 64 << 20);
   return gSdl.GL_CreateContext(static_cast<SDL_Window*>(window));
}

bool deleteGLContext(void* context)
{
   if (!context)
      return false;
   gSdl.GL_DeleteContext(static_cast<SDL_GLContext>(context));
   return true;
}

bool makeGLContextCurrent(void* window, void* context)
{
   // Null for both is let through, as that is how the current context is released.
   if (!window && context)
      return false;
   return gSdl.GL_MakeCurrent(static_cast<SDL_Window*>(window), static_cast<SDL_GLContext>(context)) == 0;
}

void* getCurrentGLContext()
{
   return gSdl.GL_GetCurrentContext();
}

void* getCurrentGLWindow()
{
   return gSdl.GL_GetCurrentWindow();
}

bool swapGLWindow(void* window)
{
   if (!window)
      return false;
   gSdl.GL_SwapWindow(static_cast<SDL_Window*>(window));
   return true;
}

bool setGLSwapInterval(S32 interval)
{
   return gSdl.GL_GetCurrentContext() && gSdl.GL_SetSwapInterval(interval) == 0;
}

S32 getGLSwapInterval()
{
   return gSdl.GL_GetCurrentContext() ? gSdl.GL_GetSwapInterval() : 0;
}

bool isGLSwapControlAvailable()
{
   if (!gSdl.GL_GetCurrentContext())
      return false;
   S32 interval = gSdl.GL_GetSwapInterval();
   // Setting the interval it already has tests for support without changing the setting.
   return gSdl.GL_SetSwapInterval(interval) == 0;
}

void* getGLProcAddress(const char* name)
{
   if (!name || !gSdl.GL_GetCurrentContext())
      return nullptr;
   return gSdl.GL_GetProcAddress(name);
}

}  // namespace Host
