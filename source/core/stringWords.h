#pragma once
// Words of a text: runs of characters between blanks, tabs and newlines. Shared by
// the argument parsers of the GUI, the 2D scene and the editor.
#include "platform/types.h"

#include <string>

/// Where one word starts and how many characters it has.
struct StringWordSpan
{
   const char* start;
   U32 length;
};

/// Number of words of the text (null counts as empty).
U32 countWords(const char* text);
/// Finds word index (0-based); false when the text has no such word.
bool findWord(const char* text, U32 index, StringWordSpan& word);
/// A copy of word index (0-based); empty when the text has no such word.
std::string getWordInBuffer(const char* text, U32 index);
