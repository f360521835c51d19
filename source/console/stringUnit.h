#pragma once
// Units of delimited text: words, fields, records and ';' lists.
#include "platform/types.h"

/// Unit number index (from 0) of text, where every single character of delimiters ends
/// a unit (two delimiters in a row enclose an empty unit). The result is a copy in the
/// console's return buffer; the empty text when there are not that many units.
const char* getStringUnit(const char* delimiters, const char* text, U32 index);
/// Units of text separated by ';': the ';' count, plus one when the text does not end
/// with ';' (0 for the empty text).
U32 countUnits(const char* text);
