#pragma once
// The game window over SDL2: creation, the cursor and window services the window code
// needs, and the pump that turns SDL events into Windows-shaped messages on the host
// message queue.
//
// Encodings of the posted messages:
// - key messages: wParam the virtual key; lParam bits 0-15 repeat count (1), 16-23 the
//   set-1 scan code, 24 extended key, 29 alt held (system keys), 30 previously down,
//   31 released;
// - mouse messages: lParam x in the low and y in the high 16 bits (signed, client area);
// - WM_MOUSEWHEEL: the high word of wParam is the signed delta, 120 per notch;
// - WM_ACTIVATE: the low word of wParam is 1 when active, 0 when not; WM_ACTIVATEAPP:
//   wParam 1 gaining, 0 losing (lParam 0);
// - WM_SIZE: lParam width | height << 16; WM_MOVE: lParam x | y << 16.
#include "host/hostMessageQueue.h"
#include <string>

namespace Host {

enum WindowMessage : U32
{
   WM_MOVE = 0x0003,
   WM_SIZE = 0x0005,
   WM_ACTIVATE = 0x0006,
   WM_SETFOCUS = 0x0007,
   WM_KILLFOCUS = 0x0008,
   WM_CLOSE = 0x0010,
   WM_ACTIVATEAPP = 0x001C,
   WM_NCMOUSEMOVE = 0x00A0,
   WM_KEYDOWN = 0x0100,
   WM_KEYUP = 0x0101,
   WM_CHAR = 0x0102,
   WM_DEADCHAR = 0x0103,
   WM_SYSKEYDOWN = 0x0104,
   WM_SYSKEYUP = 0x0105,
   WM_SYSCOMMAND = 0x0112,
   WM_MOUSEMOVE = 0x0200,
   WM_LBUTTONDOWN = 0x0201,
   WM_LBUTTONUP = 0x0202,
   WM_LBUTTONDBLCLK = 0x0203,
   WM_RBUTTONDOWN = 0x0204,
   WM_RBUTTONUP = 0x0205,
   WM_RBUTTONDBLCLK = 0x0206,
   WM_MBUTTONDOWN = 0x0207,
   WM_MBUTTONUP = 0x0208,
   WM_MBUTTONDBLCLK = 0x0209,
   WM_MOUSEWHEEL = 0x020A,
   WM_POWERBROADCAST = 0x0218,
   MM_MCINOTIFY = 0x03B9,
};

enum SystemCommand : U32
{
   SC_KEYMENU = 0xF100,
   SC_SCREENSAVE = 0xF140,
   SC_MONITORPOWER = 0xF170,
};

static const S64 BroadcastQueryDeny = 0x424D5144;

/// Builds the lParam of a key message.
inline S64 keyMessageParam(U8 scanCode, bool extended, bool previouslyDown, bool released, bool altHeld)
{
   U32 l = 1u | (U32(scanCode) << 16);
   if (extended)
      l |= 1u << 24;
   if (altHeld)
      l |= 1u << 29;
   if (previouslyDown)
      l |= 1u << 30;
   if (released)
      l |= 1u << 31;
   return S64(l);
}
/// Builds the lParam of a mouse message from client coordinates.
inline S64 mouseMessageParam(S32 x, S32 y)
{
   return S64((U32(x) & 0xFFFFu) | ((U32(y) & 0xFFFFu) << 16));
}

/// A rectangle in screen coordinates; right and bottom are exclusive.
struct WindowRect
{
   S32 left = 0;
   S32 top = 0;
   S32 right = 0;
   S32 bottom = 0;
};

/// Cursor and window services the window code uses. The SDL implementation is the
/// default; tests install a fake.
class WindowServices
{
public:
   virtual ~WindowServices() = default;
   /// One step of the cursor's display count (+1 show, -1 hide); returns the new count.
   /// The cursor is visible while the count is at least 0.
   virtual S32 showCursor(bool show) = 0;
   virtual S32 cursorDisplayCount() = 0;
   /// Captures the mouse for the window (or releases the capture).
   virtual void setCapture(bool capture) = 0;
   /// Confines the cursor to rect in screen coordinates; null releases the clip.
   virtual void clipCursor(const WindowRect* rect) = 0;
   /// The cursor position in screen coordinates; false when unknown.
   virtual bool getCursorPos(S32& x, S32& y) = 0;
   virtual void setCursorPos(S32 x, S32 y) = 0;
   /// The window's rectangle in screen coordinates; false when there is no window.
   virtual bool getWindowRect(WindowRect& rect) = 0;
   /// Whether the game window is the window in front.
   virtual bool isForeground() = 0;
   /// Raises the window and gives it the input focus.
   virtual void setForeground() = 0;
   /// The caps-lock toggle state of the keyboard.
   virtual bool capsLockToggled() = 0;
};

/// The installed services (the SDL ones unless a test installed others).
WindowServices& windowServices();
/// Installs services (null restores the SDL ones). Returns the previous ones.
WindowServices* setWindowServices(WindowServices* services);

/// Starts SDL video when a display is there; false (and a later call tries again) when not.
bool initVideo();
/// The desktop's mode and work area; false (all 0) until SDL video is up (initVideo).
/// Four bytes per pixel report 32 bits.
bool getDesktopMode(U32& bitsPerPixel, U32& width, U32& height, U32& workRight, U32& workBottom);

/// Creates the game window with a GL-capable surface (the GL attributes are set by the
/// caller before). Replaces a window that exists. False, with the reason in error,
/// when there is no display or SDL refuses.
bool createWindow(const char* title, S32 width, S32 height, bool fullScreen, std::string* error = nullptr);
void destroyWindow();
bool windowExists();
/// The SDL_Window of the game window (null when there is none), for the display device.
void* nativeWindow();
void setWindowTitle(const char* title);
/// The window's client size; false when there is none.
bool getWindowSize(S32& width, S32& height);
void setWindowSize(S32 width, S32 height);
void minimizeWindow();

/// Waits until a message or window input arrives, or timeoutMs passes; true when
/// something is waiting. Without a window this is waitForMessage.
bool waitForInput(U32 timeoutMs);

/// Takes every waiting SDL event and posts the matching messages (and feeds the
/// buffered keyboard and mouse devices of the input backend). Does nothing before SDL
/// video is up.
void pumpWindowEvents();

}  // namespace Host
