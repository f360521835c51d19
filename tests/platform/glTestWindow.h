#pragma once
// A real GL window for pixel tests: a host window with a current context on the
// loaded GL library, and reading back pixels (y down). Tests skip without a display.
#include "host/hostGL.h"
#include "host/hostWindow.h"
#include "platform/glEntryPoints.h"

#include <cstdlib>
#include <string>

class GLTestWindow
{
public:
   /// Empty on success, else why the window could not be had (no display or video).
   std::string open(const char* title, S32 width, S32 height)
   {
      const char* display = std::getenv("DISPLAY");
      if (!display || !*display)
         return "no display";
      if (!Host::initVideo())
         return "no video";
      mHeight = height;
      GLLoader::unload();
      GLLoader::setResolver(nullptr);
      Host::GLPixelAttributes attributes = {32, 8, 24, 8, true};
      std::string error;
      if (!Host::setGLPixelAttributes(attributes) || !Host::createWindow(title, width, height, false, &error))
         return "window: " + error;
      if (!GLLoader::load("opengl32", "glu32"))
         return "GL did not load";
      mContext = wglCreateContext(Host::nativeWindow());
      if (!mContext || !wglMakeCurrent(Host::nativeWindow(), mContext))
         return "no GL context";
      return "";
   }

   void close()
   {
      if (mContext)
      {
         wglMakeCurrent(Host::nativeWindow(), nullptr);
         wglDeleteContext(mContext);
         mContext = nullptr;
      }
      if (Host::windowExists())
         Host::destroyWindow();
      GLLoader::unload();
   }

   /// The back buffer's pixel at window (x, y), y down, as RGBA bytes.
   void pixel(S32 x, S32 y, U8 rgba[4]) const
   {
      glFinish();
      glReadBuffer(GL_BACK);
      glPixelStorei(GL_PACK_ALIGNMENT, 1);
      glReadPixels(x, mHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
   }

private:
   void* mContext = nullptr;
   S32 mHeight = 0;
};
