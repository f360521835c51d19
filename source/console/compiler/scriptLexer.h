#pragma once
// Script scanner: turns script text into tokens for the parser, keeps the file
// name and line for the syntax tree and for error reports, and owns the escape
// rules of string literals. One global scanner; a compile is not re-entrant.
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

/// Rewrites backslash escapes in place; false on a malformed escape (the text
/// is then partly rewritten).
bool collapseEscape(char* text);
/// Bytes needed by expandEscape for a source of length bytes (terminator included).
inline dsize_t expandEscapeSize(dsize_t length)
{
   return length * 4 + 1;
}
/// Writes the escaped form of src to dest, which must hold
/// expandEscapeSize(strlen(src)) bytes.
void expandEscape(char* dest, const char* src);

/// True when the text reads back as the same name when written bare in script:
/// a letter or '_', then letters, digits and '_', and not a reserved word or a
/// word-shaped literal or operator (keywords, "true", "false", "NL", "TAB", "SPC").
bool isPlainScriptName(const char* text);
/// Hex digits (an optional 0x or 0X first) to a 32-bit value, saturated to 0xFFFFFFFF.
U32 scriptHexU32(const char* text);
