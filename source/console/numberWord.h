#pragma once
// A setting's number given by script as a word: taken only when the whole word is a
// decimal number. Every setting that refuses a word naming no number reads it here,
// so "abc", "", "12abc", "0x10" and "nan" are refused alike instead of read as 0.
#include "platform/types.h"

/// Whether text, blanks around it aside, is one decimal number (a sign, digits with
/// an optional fraction, an optional exponent) that is finite in F32; value gets it.
bool readNumberWord(const char* text, F32& value);

/// Whether text is a number word (as readNumberWord) naming a whole number in lo..hi
/// ("3", "3.0" and "3e0" do; "2.5", "1e9" above hi and "abc" do not); value gets it.
bool readWholeWord(const char* text, S32 lo, S32 hi, S32& value);
