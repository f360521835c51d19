#pragma once
// The system clipboard's text.
#include "platform/types.h"
#include <string>

namespace Host {

/// The clipboard's text (UTF-8). False, with an empty text, when it holds no text
/// or there is no display (SDL video is not up).
bool getClipboardText(std::string& text);
/// Puts text on the clipboard; false for null text or when there is no display.
bool setClipboardText(const char* text);

}  // namespace Host
