// The game window over SDL2 and the pump from SDL events to window messages.
#include "host/hostWindow.h"
#include "host/hostInput.h"
#include "host/hostSdl.h"
#include "host/hostClock.h"
#include <cstdlib>

// The system's message-bus library, started with SDL's video and joystick subsystems
// under a desktop session, keeps a buffer for the life of the process: leak checks of
// sanitizer builds skip it. A program that defines its own list replaces this one.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
   return "leak:libdbus-1.so\n";
}

namespace Host {

namespace {

// The state below is shared by the SDL calls, the event translation and the window functions.
// gVideoUp guards calls that need only SDL video, gWindow those that need a window.
SDL_Window* gWindow = nullptr;
bool gVideoUp = false;
bool gActive = false;          // the window has the activation (as last posted)
bool gShownOnce = false;       // the made-up activation of the first showing was posted
// A cursor warp makes SDL report a motion to the warp target: that one is not the user's.
bool gWarpPending = false;
S32 gWarpX = 0;                // target in window coordinates
S32 gWarpY = 0;

// Every message carries window 1, since there is a single game window.
void post(U32 message, U64 wParam, S64 lParam)
{
   Message m;
   m.window = 1;
   m.message = message;
   m.wParam = wParam;
   m.lParam = lParam;
   postMessage(m);
}

// Repeated reports of the same state are dropped, so the made-up activation of the first showing
// and a real focus event together post one set of messages. Focus follows activation when gaining;
// on a loss WM_ACTIVATE goes before WM_ACTIVATEAPP.
void postActivation(bool active)
{
   if (active == gActive)
      return;
   gActive = active;
   if (active)
   {
      post(WM_ACTIVATEAPP, 1, 0);
      post(WM_ACTIVATE, 1, 0);
      post(WM_SETFOCUS, 0, 0);
   }
   else
   {
      post(WM_ACTIVATE, 0, 0);
      post(WM_ACTIVATEAPP, 0, 0);
      post(WM_KILLFOCUS, 0, 0);
   }
}

// ---- SDL cursor and window services --------------------------------------------------

class SdlWindowServices : public WindowServices
{
public:
   S32 mDisplayCount = 0;

   // Counts shows and hides, so nested hides need as many shows. From 0, one hide gives -1 and
   // turns the cursor off; a second gives -2 without calling SDL, and two shows are then needed to
   // turn it on again.
   S32 showCursor(bool show) override
   {
      S32 before = mDisplayCount;
      mDisplayCount += show ? 1 : -1;
      // The system cursor changes only when the count crosses 0.
      if (gVideoUp && (before >= 0) != (mDisplayCount >= 0))
         gSdl.ShowCursor(mDisplayCount >= 0 ? SDL_ENABLE : SDL_DISABLE);
      return mDisplayCount;
   }
   S32 cursorDisplayCount() override { return mDisplayCount; }
   void setCapture(bool capture) override
   {
      if (gWindow)
         gSdl.CaptureMouse(capture ? SDL_TRUE : SDL_FALSE);
   }
   void clipCursor(const WindowRect* rect) override
   {
      if (!gWindow)
         return;
      if (!rect)
      {
         gSdl.SetWindowMouseRect(gWindow, nullptr);
         gSdl.SetWindowGrab(gWindow, SDL_FALSE);
         return;
      }
      // SDL takes the rectangle relative to the window, while rect is in screen coordinates. With
      // the window at (100, 50), a left edge of 150 becomes 50; width and height are plain
      // differences because right and bottom are exclusive.
      int wx = 0, wy = 0;
      gSdl.GetWindowPosition(gWindow, &wx, &wy);
      SDL_Rect r = {rect->left - wx, rect->top - wy, rect->right - rect->left, rect->bottom - rect->top};
      // If SDL refuses the rectangle, grabbing the whole window is the fallback. It confines more
      // loosely than asked, and the release path above therefore undoes both.
      if (gSdl.SetWindowMouseRect(gWindow, &r) != 0)
         gSdl.SetWindowGrab(gWindow, SDL_TRUE);
   }
   bool getCursorPos(S32& x, S32& y) override
   {
      if (!gVideoUp)
         return false;
      int gx = 0, gy = 0;
      gSdl.GetGlobalMouseState(&gx, &gy);
      x = gx;
      y = gy;
      return true;
   }
   void setCursorPos(S32 x, S32 y) override
   {
      if (!gVideoUp)
         return;
      if (gWindow)
      {
         int wx = 0, wy = 0;
         gSdl.GetWindowPosition(gWindow, &wx, &wy);
         // The target is recorded before the warp so that translateEvent can recognise the
         // resulting motion. It is kept relative to the window because SDL's motion events use
         // those coordinates.
         gWarpPending = true;
         gWarpX = x - wx;
         gWarpY = y - wy;
      }
      gSdl.WarpMouseGlobal(x, y);
   }
   bool getWindowRect(WindowRect& rect) override
   {
      if (!gWindow)
         return false;
      int x = 0, y = 0, w = 0, h = 0;
      gSdl.GetWindowPosition(gWindow, &x, &y);
      gSdl.GetWindowSize(gWindow, &w, &h);
      rect.left = x;
      rect.top = y;
      rect.right = x + w;
      rect.bottom = y + h;
      return true;
   }
   // Answers from the last posted activation, not from SDL, so it changes only as events are
   // pumped.
   bool isForeground() override { return gWindow && gActive; }
   void setForeground() override
   {
      if (gWindow)
         gSdl.RaiseWindow(gWindow);
   }
   bool capsLockToggled() override { return gVideoUp && (gSdl.GetModState() & KMOD_CAPS) != 0; }
};

SdlWindowServices gSdlServices;
WindowServices* gServices = nullptr;

// ---- Event translation -----------------------------------------------------------------

void translateKey(const SDL_KeyboardEvent& key)
{
   U8 scan = 0, vk = 0;
   bool numLock = (key.keysym.mod & KMOD_NUM) != 0;
   // A key without a mapping yields neither a message nor device input.
   if (!mapSdlScancode(key.keysym.scancode, numLock, scan, vk))
      return;
   bool down = key.type == SDL_KEYDOWN;
   bool alt = (key.keysym.mod & KMOD_ALT) != 0;
   bool ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
   bool isAlt = vk == 0x12;
   // Keys with alt held (and not control), alt itself and F10 are system keys.
   bool system = ((alt || isAlt) && !ctrl) || vk == 0x79;
   U32 message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);
   // A release always counts as previously down; a press does so only when it is an auto-repeat.
   bool previouslyDown = down ? key.repeat != 0 : true;
   post(message, vk, keyMessageParam(U8(scan & 0x7F), (scan & 0x80) != 0, previouslyDown, !down, alt));

   // The buffered keyboard gets only real presses and releases. Auto-repeats go out as messages
   // alone.
   if (!key.repeat)
      feedKeyboard(scan, down);

   // A character message follows a key press that types plain ASCII.
   if (down)
   {
      SDL_Keycode sym = key.keysym.sym;
      if (sym >= 0x20 && sym < 0x7F && !ctrl)
      {
         U32 ch = U32(sym);
         bool shift = (key.keysym.mod & KMOD_SHIFT) != 0;
         bool caps = (key.keysym.mod & KMOD_CAPS) != 0;
         // Shift and caps lock cancel each other for letters: with just one of them, 'a' (0x61)
         // becomes 'A' (0x41); with both it stays 'a'.
         if (ch >= 'a' && ch <= 'z' && (shift != caps))
            ch -= 0x20;
         post(WM_CHAR, ch, keyMessageParam(U8(scan & 0x7F), (scan & 0x80) != 0, previouslyDown, false, alt));
      }
   }
}

// Returns 0 for buttons without a message of their own, which makes translateEvent skip the post.
// The extra buttons still reach the buffered mouse through buttonIndex.
U32 buttonMessage(U8 button, bool down)
{
   switch (button)
   {
      case SDL_BUTTON_LEFT: return down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
      case SDL_BUTTON_RIGHT: return down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
      case SDL_BUTTON_MIDDLE: return down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
      default: return 0;
   }
}

U32 buttonIndex(U8 button)
{
   switch (button)
   {
      case SDL_BUTTON_LEFT: return 0;
      case SDL_BUTTON_RIGHT: return 1;
      case SDL_BUTTON_MIDDLE: return 2;
      case SDL_BUTTON_X1: return 3;
      case SDL_BUTTON_X2: return 4;
      default: return 0xFFFFFFFFu;
   }
}

void translateWindowEvent(const SDL_WindowEvent& w)
{
   switch (w.event)
   {
      case SDL_WINDOWEVENT_SHOWN:
         // Windows activates a window when it is first shown.
         if (!gShownOnce)
         {
            // Set before posting and shared with pumpWindowEvents, so whichever notices the first
            // showing makes up the activation and the other leaves it alone.
            gShownOnce = true;
            postActivation(true);
         }
         break;
      case SDL_WINDOWEVENT_FOCUS_GAINED:
         postActivation(true);
         break;
      case SDL_WINDOWEVENT_FOCUS_LOST:
         postActivation(false);
         break;
      case SDL_WINDOWEVENT_CLOSE:
         post(WM_CLOSE, 0, 0);
         break;
      case SDL_WINDOWEVENT_LEAVE:
         post(WM_NCMOUSEMOVE, 0, 0);
         break;
      case SDL_WINDOWEVENT_SIZE_CHANGED:
         post(WM_SIZE, 0, mouseMessageParam(w.data1, w.data2));
         break;
      case SDL_WINDOWEVENT_MOVED:
         post(WM_MOVE, 0, mouseMessageParam(w.data1, w.data2));
         break;
      default:
         break;
   }
}

void translateEvent(const SDL_Event& e)
{
   // With no window, events are still taken off SDL's queue by the pump but are discarded here.
   if (!gWindow)
      return;
   switch (e.type)
   {
      case SDL_KEYDOWN:
      case SDL_KEYUP:
         translateKey(e.key);
         break;
      case SDL_MOUSEMOTION:
         // Only a motion that lands exactly on the target is swallowed, once. Otherwise the
         // program's own cursor moves would reach the game as user movement, both as a message and
         // as device input.
         if (gWarpPending && e.motion.x == gWarpX && e.motion.y == gWarpY)
         {
            gWarpPending = false;
            break;
         }
         post(WM_MOUSEMOVE, 0, mouseMessageParam(e.motion.x, e.motion.y));
         feedMouseMotion(e.motion.xrel, e.motion.yrel);
         break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      {
         bool down = e.type == SDL_MOUSEBUTTONDOWN;
         if (U32 message = buttonMessage(e.button.button, down))
            post(message, 0, mouseMessageParam(e.button.x, e.button.y));
         feedMouseButton(buttonIndex(e.button.button), down);
         break;
      }
      case SDL_MOUSEWHEEL:
      {
         // A flipped wheel reports its notches with the opposite sign, so they are negated to give
         // one direction on every setup.
         S32 notches = e.wheel.y;
         if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            notches = -notches;
         if (notches)
         {
            S32 delta = notches * 120;
            // The delta is cut to 16 bits before the shift so a negative one cannot spill over:
            // one notch back is -120, or 0xFF88, giving a wParam of 0xFF880000.
            post(WM_MOUSEWHEEL, U64((U32(delta) & 0xFFFFu) << 16), 0);
            feedMouseWheel(delta);
         }
         break;
      }
      case SDL_WINDOWEVENT:
         translateWindowEvent(e.window);
         break;
      default:
         break;
   }
}

}  // namespace

// Looked up on each call, so a replacement takes effect for the next caller. Installed services
// are not owned here and must outlive their use.
WindowServices& windowServices()
{
   return gServices ? *gServices : gSdlServices;
}

WindowServices* setWindowServices(WindowServices* services)
{
   WindowServices* previous = gServices;
   gServices = services;
   return previous;
}

bool initVideo()
{
   if (gVideoUp)
      return true;
   // An unset or empty variable counts as no display. The check comes first, so SDL is not even
   // loaded without a desktop session.
   const char* display = std::getenv("DISPLAY");
   const char* wayland = std::getenv("WAYLAND_DISPLAY");
   if ((!display || !*display) && (!wayland || !*wayland))
      return false;
   if (!loadSdl())
      return false;
   // Set before video starts so that a full-screen window is not minimized when it loses the
   // focus.
   gSdl.SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
   if (gSdl.InitSubSystem(SDL_INIT_VIDEO) != 0)
      return false;
   // Characters come from the key translation, not from an input method.
   gSdl.StopTextInput();
   // Set only after every step succeeded, so a failed start leaves it false and the next call runs
   // the whole sequence again.
   gVideoUp = true;
   return true;
}

bool getDesktopMode(U32& bitsPerPixel, U32& width, U32& height, U32& workRight, U32& workBottom)
{
   bitsPerPixel = width = height = workRight = workBottom = 0;
   if (!gVideoUp)
      return false;
   SDL_DisplayMode mode;
   if (gSdl.GetDesktopDisplayMode(0, &mode) != 0)
      return false;
   U32 bytes = SDL_BYTESPERPIXEL(mode.format);
   // Formats of three or four bytes both report 32 bits; a two-byte format reports 16.
   bitsPerPixel = bytes >= 3 ? 32 : bytes * 8;
   width = U32(mode.w);
   height = U32(mode.h);
   SDL_Rect usable;
   if (gSdl.GetDisplayUsableBounds(0, &usable) == 0)
   {
      // These are edges, not sizes: a usable area starting at x 60 and 1860 wide gives 1920. If
      // SDL cannot tell, the full desktop size stands in.
      workRight = U32(usable.x + usable.w);
      workBottom = U32(usable.y + usable.h);
   }
   else
   {
      workRight = width;
      workBottom = height;
   }
   return true;
}

bool createWindow(const char* title, S32 width, S32 height, bool fullScreen, std::string* error)
{
   if (!initVideo())
   {
      if (error)
         *error = "no display";
      return false;
   }
   // The old window goes only once video is known to be up, so a missing display leaves it alone.
   // If SDL then refuses the new window, none is left.
   destroyWindow();
   Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN;
   if (fullScreen)
      flags |= SDL_WINDOW_FULLSCREEN;
   gWindow = gSdl.CreateWindow(title ? title : "", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
   if (!gWindow)
   {
      if (error)
         *error = gSdl.GetError();
      return false;
   }
   // A new window starts inactive and unshown, so its first showing posts a fresh activation.
   gActive = false;
   gShownOnce = false;
   return true;
}

void destroyWindow()
{
   if (!gWindow)
      return;
   // No deactivation messages are posted; the flags are simply reset for the next window.
   gSdl.DestroyWindow(gWindow);
   gWindow = nullptr;
   gActive = false;
   gShownOnce = false;
}

bool windowExists()
{
   return gWindow != nullptr;
}

void* nativeWindow()
{
   return gWindow;
}

void setWindowTitle(const char* title)
{
   if (gWindow)
      gSdl.SetWindowTitle(gWindow, title ? title : "");
}

bool getWindowSize(S32& width, S32& height)
{
   if (!gWindow)
      return false;
   int w = 0, h = 0;
   gSdl.GetWindowSize(gWindow, &w, &h);
   width = w;
   height = h;
   return true;
}

void setWindowSize(S32 width, S32 height)
{
   if (gWindow)
      gSdl.SetWindowSize(gWindow, width, height);
}

void minimizeWindow()
{
   if (gWindow)
      gSdl.MinimizeWindow(gWindow);
}

bool waitForInput(U32 timeoutMs)
{
   // Without a window there is no SDL input to watch, so the host queue's own wait is enough.
   if (!gWindow)
      return waitForMessage(timeoutMs);
   // SDL's queue and the host queue are watched in turn, in short slices.
   const U32 SliceMs = 10;
   // Elapsed time is measured from this one start, so slices that run long do not add up. A
   // timeout of 25 ms is waited as about 10, 10 and 5.
   const U64 start = monotonicNanoseconds();
   for (;;)
   {
      Message m;
      if (peekMessage(m, false))
         return true;
      U64 elapsedMs = (monotonicNanoseconds() - start) / 1000000ull;
      if (elapsedMs >= timeoutMs)
         return false;
      U64 left = timeoutMs - elapsedMs;
      // The null event leaves the input in SDL's queue for pumpWindowEvents to translate. The
      // short slice bounds how late a message posted to the host queue meanwhile is noticed.
      if (gSdl.WaitEventTimeout(nullptr, int(left < SliceMs ? left : SliceMs)))
         return true;
   }
}

void pumpWindowEvents()
{
   if (!gVideoUp)
      return;
   SDL_Event e;
   while (gSdl.PollEvent(&e))
      translateEvent(e);
   // Some window managers never report the first showing; the window counts as shown
   // once it exists and is visible.
   if (gWindow && !gShownOnce && (gSdl.GetWindowFlags(gWindow) & SDL_WINDOW_SHOWN))
   {
      // Runs after the queue is drained, so a real shown event takes precedence. If a focus event
      // already activated the window, postActivation posts nothing more.
      gShownOnce = true;
      postActivation(true);
   }
}

}  // namespace Host
