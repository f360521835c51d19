// A GL context on a real window through the table's window-system entries:
// clear to a colour and read it back. Needs an X display (skipped without).
#include "platform/fakeGL.h"
#include "host/hostGL.h"
#include "platform/glEntryPoints.h"

#include <SDL.h>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <link.h>

// The system's message-bus library, loaded by the video subsystem, keeps a
// buffer for the life of the process.
extern "C" const char* __lsan_default_suppressions()
{
   return "leak:libdbus-1.so\n";
}

namespace {

/// Keeps the loaded GL driver in the process past the unload at the end: the
/// leak check names what a driver keeps (and the suppressions cover it) only
/// while the driver is still loaded at exit.
void pinGLDriver()
{
   dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
         const char* name = info->dlpi_name;
         if (name && (std::strstr(name, "_dri.so") || std::strstr(name, "libgallium")))
            dlopen(name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
         return 0;
      },
      nullptr);
}

TEST(GLContext, ClearColourReadsBack)
{
   const char* display = std::getenv("DISPLAY");
   if (!display || !*display)
      GTEST_SKIP() << "no display";
   if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
      GTEST_SKIP() << "no video: " << SDL_GetError();
   FakeGL::startConsole();
   GLLoader::unload();
   GLLoader::setResolver(nullptr);

   Host::GLPixelAttributes attributes = {32, 8, 24, 8, true};
   ASSERT_TRUE(Host::setGLPixelAttributes(attributes));
   SDL_Window* window = SDL_CreateWindow("gl", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 64, 48,
                                         SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
   ASSERT_NE(window, nullptr) << SDL_GetError();

   FakeGL::Capture capture;
   ASSERT_TRUE(GLLoader::load("opengl32", "glu32"));
   WGLPixelFormatDescriptor format = {};
   EXPECT_EQ(wglDescribePixelFormat(window, 1, sizeof(format), &format), 1);
   EXPECT_EQ(format.dwFlags & WGLPFDGenericFormat, 0u);
   WGLRenderContext context = wglCreateContext(window);
   ASSERT_NE(context, nullptr);
   ASSERT_TRUE(wglMakeCurrent(window, context));
   EXPECT_EQ(wglGetCurrentContext(), context);
   EXPECT_EQ(wglGetCurrentDC(), window);

   EXPECT_TRUE(GLLoader::detectExtensions());
   EXPECT_TRUE(FakeGL::Capture::has(ConsoleLevelNormal, "OpenGL Init: Enabled Extensions"));
   EXPECT_NE(glGetString(GL_RENDERER), nullptr);
   EXPECT_GE(gGLCaps.textureUnits, 1);
   if (gGLCaps.swapControl)
   {
      EXPECT_TRUE(wglSwapIntervalEXT(0));
      EXPECT_EQ(wglGetSwapIntervalEXT(), 0);
   }

   glViewport(0, 0, 64, 48);
   glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
   glClear(GL_COLOR_BUFFER_BIT);
   glFinish();
   GLubyte pixel[4] = {};
   glReadBuffer(GL_BACK);
   glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
   EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
   EXPECT_EQ(pixel[0], 255);
   EXPECT_NEAR(pixel[1], 128, 1);
   EXPECT_EQ(pixel[2], 0);
   EXPECT_TRUE(wglSwapBuffers(window));
   for (const auto& line : FakeGL::Capture::lines)
      EXPECT_NE(line.first, ConsoleLevelError) << line.second;

   EXPECT_TRUE(wglMakeCurrent(window, nullptr));
   EXPECT_TRUE(wglDeleteContext(context));
   SDL_DestroyWindow(window);
   pinGLDriver();
   GLLoader::unload();
   SDL_Quit();
}

}  // namespace
