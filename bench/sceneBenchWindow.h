#pragma once
// What the GL scene benchmarks share: a working folder of their own, the console and
// simulation, an 800 x 600 GL window with its context, the resource and texture
// managers, the view's projection and the frame-time summary.
#include "console/console.h"
#include "console/objects/simManager.h"
#include "core/resManager.h"
#include "host/hostGL.h"
#include "host/hostWindow.h"
#include "math/mathRect.h"
#include "platform/gameInterface.h"
#include "platform/glEntryPoints.h"
#include "platform/platformFile.h"
#include "platform/stringTable.h"
#include "ygl/gBitmap.h"
#include "ZYP/render/zypRenderArgs.h"
#include "ygl/gTexManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class SceneBenchWindow
{
public:
   static const S32 Width = 800;
   static const S32 Height = 600;

   /// Enters a fresh working folder, starts the console and simulation, opens the
   /// window and its context and creates the managers; false with a message on stderr.
   bool open(const char* name)
   {
      mName = name;
      mFolder = (std::filesystem::temp_directory_path() / (mName + ".XXXXXX")).string();
      if (!mkdtemp(mFolder.data()) || !Platform::setCurrentDirectory(mFolder.c_str()))
         return fail("no working folder");
      InternedStringTable::create();
      Con::init();
      Sim::init();
      if (!Host::initVideo())
         return fail("no video");
      Host::GLPixelAttributes attributes = {32, 8, 24, 8, true};
      std::string error;
      if (!Host::setGLPixelAttributes(attributes) || !Host::createWindow(name, Width, Height, false, &error) ||
          !GLLoader::load("opengl32", "glu32"))
         return fail(("no GL window " + error).c_str());
      mContext = wglCreateContext(Host::nativeWindow());
      if (!mContext || !wglMakeCurrent(Host::nativeWindow(), mContext))
         return fail("no GL context");
      GLLoader::detectExtensions();
      std::printf("GL renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
      ResourceManager::create();
      GBitmap::registerResourceTypes();
      TextureManager::create();
      gRedrawEnabled = true;
      return true;
   }

   /// Deletes every object, the managers, the context and the window, and removes the folder.
   void close()
   {
      Sim::shutdown();
      TextureManager::preDestroy();
      TextureManager::destroy();
      ResourceManager::destroy();
      wglMakeCurrent(Host::nativeWindow(), nullptr);
      wglDeleteContext(mContext);
      GLLoader::unload();
      Host::destroyWindow();
      std::error_code ignored;
      std::filesystem::remove_all(mFolder, ignored);
   }

   /// The whole window shows view (y down).
   static void project(const RectF& view)
   {
      glViewport(0, 0, Width, Height);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrtho(view.point.x, view.point.x + view.extent.x, view.point.y + view.extent.y, view.point.y, 0.0, 32.0);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
   }

   /// What drawing view on the whole window is handed (see project).
   static zypRenderArgs renderArgs(const RectF& view, bool throughWindow = false)
   {
      return zypRenderArgs::onViewport(view, RectI(0, 0, Width, Height), throughWindow);
   }

private:
   std::string mName;
   std::string mFolder;
   void* mContext = nullptr;

   bool fail(const char* what)
   {
      std::fprintf(stderr, "%s: %s\n", mName.c_str(), what);
      return false;
   }
};

/// Frame times in ms: mean, median and best.
struct FrameTimes
{
   double mean = 0.0;
   double median = 0.0;
   double best = 0.0;

   static FrameTimes of(std::vector<double> times)
   {
      FrameTimes result;
      if (times.empty())
         return result;
      std::sort(times.begin(), times.end());
      double total = 0.0;
      for (double t : times)
         total += t;
      result.mean = total / double(times.size());
      result.median = times[times.size() / 2];
      result.best = times.front();
      return result;
   }
};
