#pragma once
// The text rules of script shared by the compiler, the interpreter and the
// objects: the bytes of names, numbers and blanks, the reserved words, which
// texts are plain names and the escapes of string literals. Number texts are
// in console/numberText.h.
#include "platform/types.h"

#include <string_view>

namespace ScriptText {

inline bool isDigit(U8 c)
{
   return c >= '0' && c <= '9';
}

inline bool isHexDigit(U8 c)
{
   return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline bool isNameStart(U8 c)
{
   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

inline bool isNameChar(U8 c)
{
   return isNameStart(c) || isDigit(c);
}

/// The value of a hex digit.
inline U32 hexValue(U8 c)
{
   if (c <= '9')
      return c - '0';
   return (c | 0x20) - 'a' + 10;
}

inline bool isBlank(U8 c)
{
   return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

/// The reserved words, alphabetical; the scanner gives each its token.
inline constexpr std::string_view Keywords[] = {
   "break", "case", "continue", "datablock", "default", "do", "else", "for", "function",
   "if", "namespace", "new", "or", "package", "return", "switch", "while"};

/// The words that read as literals or operators: "true" and "false" as 1 and 0,
/// "NL", "TAB" and "SPC" as joins.
inline constexpr std::string_view OperatorWords[] = {"true", "false", "NL", "TAB", "SPC"};

}  // namespace ScriptText

/// True when the text reads back as the same name when written bare in script:
/// a letter or '_', then letters, digits and '_', and neither a reserved word
/// nor one of ScriptText::OperatorWords.
bool isPlainScriptName(const char* text);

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
