#pragma once
// Records and enumerations shared by every control: the event a mouse or key
// handler receives and the sizing rules a control follows when its parent is
// resized.
#include "math/mathPoint.h"
#include "platform/types.h"

/// One mouse or key event as the canvas hands it to a control.
struct GuiEvent
{
   U16 ascii = 0;            ///< character of a key event, 0 when none
   U8 modifier = 0;          ///< InputModifier flags (shift 0x03, ctrl 0x0C, alt 0x30)
   U8 keyCode = 0;           ///< key code of a key event (low byte of the object instance)
   Point2I mousePoint{0, 0};  ///< cursor position in canvas coordinates
   U8 mouseClickCount = 0;   ///< 1 single click, 2 double click, ...
};

/// Key codes (the GuiEvent keyCode) that controls handle.
namespace GuiKey {
enum : U8
{
   Backspace = 1,
   Tab = 2,
   Return = 3,
   Escape = 9,
   Space = 10,
   PageDown = 11,
   PageUp = 12,
   End = 13,
   Home = 14,
   Left = 15,
   Up = 16,
   Right = 17,
   Down = 18,
   Insert = 20,
   Delete = 21,
};
}  // namespace GuiKey

/// What a control does when its parent's width changes.
enum GuiHorizSizing : S32
{
   GuiHorizSizingRight = 0,     ///< nothing changes
   GuiHorizSizingWidth = 1,     ///< the width follows
   GuiHorizSizingLeft = 2,      ///< the position follows
   GuiHorizSizingCenter = 3,    ///< kept centred
   GuiHorizSizingRelative = 4,  ///< position and width scale with the parent
};

/// What a control does when its parent's height changes.
enum GuiVertSizing : S32
{
   GuiVertSizingBottom = 0,
   GuiVertSizingHeight = 1,
   GuiVertSizingTop = 2,
   GuiVertSizingCenter = 3,
   GuiVertSizingRelative = 4,
};
