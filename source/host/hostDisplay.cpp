// Display modes, full-screen switching, placement and gamma of the game window over SDL.
#include "host/hostDisplay.h"
#include "host/hostWindow.h"

#include "host/hostSdl.h"
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace Host {

namespace {

// Controls the one game window and the modes of display 0 through SDL. The window functions fetch
// the handle here on each call and fail or do nothing while it is null. changeDisplayMode
// remembers a mode that setWindowFullScreen applies, at once or when the window exists later, and
// restoreDisplayMode forgets it. Separate helpers test for GL support, filter the event queue and
// read the graphics card's id from sysfs.
SDL_Window* gameWindow()
{
   return static_cast<SDL_Window*>(nativeWindow());
}

// Three and four bytes both report 32; two bytes give 16 and one gives 8.
U32 modeDepth(Uint32 format)
{
   U32 bytes = SDL_BYTESPERPIXEL(format);
   return bytes >= 3 ? 32 : bytes * 8;
}

// gRequestedMode means something only while this flag is true.
bool gHaveRequestedMode = false;
SDL_DisplayMode gRequestedMode = {};

}  // namespace

bool getDisplayMode(S32 index, U32& width, U32& height, U32& bitsPerPixel)
{
   // Cleared first, so a failed call leaves zeros in all three outputs.
   width = height = bitsPerPixel = 0;
   if (index < 0 || !initVideo())
      return false;
   S32 count = gSdl.GetNumDisplayModes(0);
   if (index >= count)
      return false;
   SDL_DisplayMode mode;
   if (gSdl.GetDisplayMode(0, index, &mode) != 0)
      return false;
   width = U32(mode.w);
   height = U32(mode.h);
   bitsPerPixel = modeDepth(mode.format);
   return true;
}

DisplayChangeResult changeDisplayMode(U32 width, U32 height, U32 bitsPerPixel)
{
   if (!initVideo())
      return DisplayChangeFailed;
   S32 count = gSdl.GetNumDisplayModes(0);
   for (S32 i = 0; i < count; ++i)
   {
      SDL_DisplayMode mode;
      if (gSdl.GetDisplayMode(0, i, &mode) != 0)
         continue;
      // Depths are compared after modeDepth, so a depth reported by getDisplayMode matches here.
      // The first mode that fits wins, whatever its refresh rate.
      if (U32(mode.w) != width || U32(mode.h) != height || (bitsPerPixel && modeDepth(mode.format) != bitsPerPixel))
         continue;
      // Stored before the window is looked up, so the request holds without a window and also
      // stays when the switch below fails.
      gRequestedMode = mode;
      gHaveRequestedMode = true;
      SDL_Window* window = gameWindow();
      if (window && !setWindowFullScreen(true))
         return DisplayChangeFailed;
      return DisplayChangeOk;
   }
   return DisplayChangeBadMode;
}

void restoreDisplayMode()
{
   gHaveRequestedMode = false;
   if (SDL_Window* window = gameWindow())
      if (gSdl.GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)
         gSdl.SetWindowFullscreen(window, 0);
}

bool setWindowFullScreen(bool fullScreen)
{
   SDL_Window* window = gameWindow();
   if (!window)
      return false;
   if (!fullScreen)
   {
      if (gSdl.SetWindowFullscreen(window, 0) != 0)
         return false;
      gSdl.SetWindowBordered(window, SDL_TRUE);
      return true;
   }
   // The mode has to be set before the switch, which is what makes SDL use it. Without a request
   // the window keeps the mode SDL already has for it.
   if (gHaveRequestedMode && gSdl.SetWindowDisplayMode(window, &gRequestedMode) != 0)
      return false;
   return gSdl.SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
}

bool isWindowFullScreen()
{
   SDL_Window* window = gameWindow();
   return window && (gSdl.GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

void showWindow(bool maximized)
{
   SDL_Window* window = gameWindow();
   if (!window)
      return;
   gSdl.ShowWindow(window);
   if (maximized && !(gSdl.GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN))
      gSdl.MaximizeWindow(window);
}

void raiseWindow()
{
   if (SDL_Window* window = gameWindow())
      gSdl.RaiseWindow(window);
}

bool placeWindow(S32 x, S32 y, S32 width, S32 height)
{
   SDL_Window* window = gameWindow();
   if (!window || width <= 0 || height <= 0)
      return false;
   if (!(gSdl.GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN))
   {
      // Leaves the maximised or minimised state first, so that the size and position apply to a
      // normal window. A full-screen window gets only the size.
      gSdl.RestoreWindow(window);
      gSdl.SetWindowSize(window, width, height);
      gSdl.SetWindowPosition(window, x, y);
   }
   else
      gSdl.SetWindowSize(window, width, height);
   // SDL returns no result from these calls, so true means they were made, not that the window
   // system obeyed.
   return true;
}

void windowBorders(S32& left, S32& top, S32& right, S32& bottom)
{
   left = top = right = bottom = 0;
   SDL_Window* window = gameWindow();
   int l = 0, t = 0, r = 0, b = 0;
   // SDL takes the borders in the order top, left, bottom, right, unlike this function's
   // parameters.
   if (window && gSdl.GetWindowBordersSize(window, &t, &l, &b, &r) == 0)
   {
      left = l;
      top = t;
      right = r;
      bottom = b;
   }
}

bool getWindowGammaRamp(U16* red, U16* green, U16* blue)
{
   SDL_Window* window = gameWindow();
   return window && gSdl.GetWindowGammaRamp(window, red, green, blue) == 0;
}

bool setWindowGammaRamp(const U16* red, const U16* green, const U16* blue)
{
   SDL_Window* window = gameWindow();
   return window && gSdl.SetWindowGammaRamp(window, red, green, blue) == 0;
}

bool probeGLWindow(S32 width, S32 height)
{
   if (!initVideo())
      return false;
   // Creating a context makes it current, so the present pair is remembered and put back after the
   // probe.
   SDL_Window* previousWindow = gSdl.GL_GetCurrentWindow();
   SDL_GLContext previousContext = gSdl.GL_GetCurrentContext();
   SDL_Window* window =
      gSdl.CreateWindow("", 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS);
   if (!window)
      return false;
   SDL_GLContext context = gSdl.GL_CreateContext(window);
   bool ok = context != nullptr;
   if (context)
      gSdl.GL_DeleteContext(context);
   gSdl.DestroyWindow(window);
   if (previousContext)
      gSdl.GL_MakeCurrent(previousWindow, previousContext);
   return ok;
}

void peekWindowEvents()
{
   if (initVideo())
      gSdl.PumpEvents();
}

void dropFocusEvents()
{
   if (!initVideo())
      return;
   gSdl.PumpEvents();
   SDL_Event events[64];
   // Takes up to 64 window events out of the queue. The ones that are not about focus are pushed
   // back at its end, so they now follow other events that were waiting.
   S32 count = gSdl.PeepEvents(events, 64, SDL_GETEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
   for (S32 i = 0; i < count; ++i)
   {
      Uint8 kind = events[i].window.event;
      if (kind == SDL_WINDOWEVENT_FOCUS_GAINED || kind == SDL_WINDOWEVENT_FOCUS_LOST)
         continue;
      gSdl.PushEvent(&events[i]);
   }
}

S32 currentProcessId()
{
   return S32(getpid());
}

bool getPrimaryDisplayAdapterId(char* buffer, U32 size)
{
   if (!buffer || !size)
      return false;
   buffer[0] = 0;
   // strtoul in base 16 accepts a leading 0x; an end pointer still at the start means there were
   // no digits.
   auto readHex = [](const char* path, unsigned& value) {
      std::FILE* file = std::fopen(path, "r");
      if (!file)
         return false;
      char text[32] = {};
      bool ok = std::fgets(text, sizeof(text), file) != nullptr;
      std::fclose(file);
      if (!ok)
         return false;
      char* end = nullptr;
      value = unsigned(std::strtoul(text, &end, 16));
      return end != text;
   };
   // The first of card0 to card7 with both a readable vendor and device id wins.
   for (S32 card = 0; card < 8; ++card)
   {
      char path[96];
      unsigned vendor = 0, device = 0;
      std::snprintf(path, sizeof(path), "/sys/class/drm/card%d/device/vendor", card);
      if (!readHex(path, vendor))
         continue;
      std::snprintf(path, sizeof(path), "/sys/class/drm/card%d/device/device", card);
      if (!readHex(path, device))
         continue;
      // Ids 0x1234 and 0x0abc give PCI\VEN_1234&DEV_0ABC, which needs 22 bytes with the
      // terminator; a smaller buffer gets a cut text.
      std::snprintf(buffer, size, "PCI\\VEN_%04X&DEV_%04X", vendor & 0xFFFF, device & 0xFFFF);
      return true;
   }
   return false;
}

}  // namespace Host
