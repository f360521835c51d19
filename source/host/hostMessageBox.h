#pragma once
// Modal message boxes, or stderr without a display.
#include "platform/types.h"

namespace Host {

enum MessageBoxButtons { MBOk, MBOkCancel, MBRetryCancel, MBYesNo };
enum MessageBoxResult { MROk, MRCancel, MRRetry, MRYes, MRNo };
/// Shows a modal box. Without a display, or with ENGINE_NO_MESSAGE_BOX set, prints
/// "caption: text" to stderr and returns the default (Cancel where there is one, else Ok/No).
MessageBoxResult messageBox(const char* caption, const char* text, MessageBoxButtons buttons);
/// Shows the system mouse cursor when a window has set SDL video up; otherwise nothing.
void showSystemCursor();

}  // namespace Host
