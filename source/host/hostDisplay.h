#pragma once
// Display modes, full-screen switching, window placement and the gamma ramp of
// the game window, for the display devices. Depths follow the desktop rule:
// four bytes per pixel report 32 bits.
#include "platform/types.h"

namespace Host {

/// Mode index of the primary display (0 first); false past the end or without a display.
bool getDisplayMode(S32 index, U32& width, U32& height, U32& bitsPerPixel);

enum DisplayChangeResult
{
   DisplayChangeOk,
   DisplayChangeRestart,   ///< the change needs a restart
   DisplayChangeBadMode,   ///< no such mode on the display
   DisplayChangeFailed,
};
/// Asks for a full-screen mode: it must be one of the display's modes (a depth of 0
/// takes the first listed mode of that size). The mode is
/// applied to the game window now when it exists, else when it is next made full screen.
DisplayChangeResult changeDisplayMode(U32 width, U32 height, U32 bitsPerPixel);
/// Returns the game window to the desktop mode (windowed) and forgets the requested mode.
void restoreDisplayMode();
/// Changes the game window between full screen (at the requested mode) and windowed in place.
bool setWindowFullScreen(bool fullScreen);
bool isWindowFullScreen();

/// Shows the game window (normally or maximised), raises it and gives it the focus.
void showWindow(bool maximized);
void raiseWindow();
/// Moves the game window's client area to (x, y) and sizes it; false without a window.
bool placeWindow(S32 x, S32 y, S32 width, S32 height);
/// The size of the window frame around the client area (left, top, right, bottom).
void windowBorders(S32& left, S32& top, S32& right, S32& bottom);

/// Reads and sets the gamma ramp (256 entries per channel) of the game window's display.
bool getWindowGammaRamp(U16* red, U16* green, U16* blue);
bool setWindowGammaRamp(const U16* red, const U16* green, const U16* blue);

/// True when a hidden GL window with a GL context can be made on this display.
bool probeGLWindow(S32 width, S32 height);

/// Lets the window system deliver its events without removing any message.
void peekWindowEvents();

/// The primary display adapter's id in the form "PCI\\VEN_xxxx&DEV_yyyy" (from the
/// first graphics card the kernel lists); false when none is found.
bool getPrimaryDisplayAdapterId(char* buffer, U32 size);

/// The id of this process (recorded with the game window).
S32 currentProcessId();

/// Drops the focus and activation events waiting in the window system.
void dropFocusEvents();

}  // namespace Host
