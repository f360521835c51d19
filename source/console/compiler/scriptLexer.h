#pragma once
// Script scanner: turns script text into tokens for the parser and keeps the
// file name and line for the syntax tree and for error reports (the text rules
// it reads by are in console/scriptText.h). One global scanner; a compile is
// not re-entrant.
#include "platform/stringTable.h"
#include "platform/types.h"

/// Value of the last token scanned.
struct ScanValue
{
   S32 mInt;                         ///< IntConst value, join byte, keyword line, operator character
   F64 mFloat;                       ///< FloatConst value
   const char* mText;                ///< Var and Ident (interned), StrConst and TagConst text
};

extern ScanValue gScanValue;

/// Set by scriptSyntaxError. The compile drivers clear it before a parse and
/// test it after.
extern bool gScriptCompileFailed;

/// Sets the text (NUL-terminated, not copied: it must outlive the parse) and
/// the file name (null for text without a file); read position 0, line 1.
bool scriptSetScanBuffer(const char* text, const char* fileName);
/// Drops what the scanner has buffered; the next token is read from the
/// current read position.
void scriptRestart();
/// The next token (ScriptToken); sets gScanValue.
S32 scriptScan();
InternedString scanCurrentFile();
S32 scanCurrentLine();

/// Reports a syntax error with the context excerpt of the text, sets the
/// compile-failed flag, "$ScriptError" and "$ScriptErrorHash".
void scriptSyntaxError(const char* format, ...) ENGINE_PRINTF(1, 2);
