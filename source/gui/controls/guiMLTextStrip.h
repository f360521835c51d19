#pragma once
// Plain text out of markup: the layout tags and control characters are dropped, and the
// result is short enough for a paste into an edit line.
#include "platform/types.h"

/// Bytes the stripped text takes at most, terminator included.
constexpr U32 StripMLBytes = 64;

/// Writes text without newlines, tabs, other control characters and the layout tags
/// (font, tag, six-digit colour, bitmap, style stack, justification, link, margin, clip,
/// div and tab) into out. The result is cut at a character boundary to fit outSize
/// (at most StripMLBytes) bytes; a null text gives "".
void stripMLControlChars(const char* text, char* out, U32 outSize = StripMLBytes);
