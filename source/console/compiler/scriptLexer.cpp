// Hand-written script scanner. Tokens are matched longest first; the text is
// handed to the scanner a line at a time (at most RefillSize bytes per refill),
// and how far it has been handed is the position error reports point at.
#include "console/compiler/scriptLexer.h"
#include "console/compiler/ast.h"
#include "console/console.h"
#include "console/compiler/scriptTokens.h"
#include "console/numberText.h"
#include "console/scriptText.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

// Turns a NUL-terminated script text into one token per scriptScan call, returning the token code
// and leaving its value in gScanValue, which the next call may overwrite. scriptSetScanBuffer has
// to come first, because the text, position, line and file name live in one global ScannerState.
// scriptScan skips blanks and comments and picks a scan function by the first byte; bytes are read
// through byteAt, which moves the read position forward as they are asked for. Text that fits no
// token comes back as Invalid for the parser to reject, and scriptSyntaxError reports with the
// scanner's current line and read position.
ScanValue gScanValue;
bool gScriptCompileFailed = false;

namespace {

const dsize_t RefillSize = 8192;

struct ScannerState
{
   // Starts as an empty string, so a scan before scriptSetScanBuffer returns End instead of
   // reading through a null pointer.
   const char* text = "";
   InternedString fileName = nullptr;
   dsize_t pos = 0;          ///< next byte to scan
   dsize_t readPos = 0;      ///< bytes handed to the scanner so far
   S32 line = 1;
};

ScannerState gScanner;
// Number published with the next error report: the first report gives 1000, the second 1001.
// Setting a new scan buffer does not reset it, so a script can tell a new error from an old one.
U32 gScriptErrorHash = 1000;

/// Hands the scanner further lines until byte index i is covered (or the text
/// ends). Each refill runs through the next LF, at most RefillSize bytes.
void refillTo(dsize_t i)
{
   const char* text = gScanner.text;
   // For "a;\nb;" asking for byte 0 moves readPos to 3 and asking for byte 3 moves it to 5. At the
   // NUL the loop stops, so readPos never passes the end of the text.
   while (gScanner.readPos <= i && text[gScanner.readPos])
   {
      dsize_t end = gScanner.readPos;
      dsize_t limit = end + RefillSize;
      while (end < limit && text[end])
      {
         if (text[end++] == '\n')
            break;
      }
      gScanner.readPos = end;
   }
}

/// Byte i of the text. i may be at most the index of the terminating NUL.
inline U8 byteAt(dsize_t i)
{
   if (i >= gScanner.readPos)
      refillTo(i);
   // At the end of the text this is the NUL itself, so a loop has to stop on 0 before it asks for
   // a higher index.
   return U8(gScanner.text[i]);
}

using ScriptText::isDigit;
using ScriptText::isHexDigit;
using ScriptText::isNameChar;
using ScriptText::isNameStart;

inline S32 token(S32 tok, dsize_t length)
{
   // Advances from the current position, so pos must still be at the token's first byte when this
   // is called; the scan functions that set pos themselves do not use it on that path.
   gScanner.pos += length;
   gScanValue.mInt = tok < 256 ? tok : 0;
   return tok;
}

/// The token of each of ScriptText::Keywords, in its order.
constexpr S32 KeywordTokens[] = {
   ScriptToken::KwBreak,    ScriptToken::KwCase,      ScriptToken::KwContinue, ScriptToken::KwDatablock,
   ScriptToken::KwDefault,  ScriptToken::KwDo,        ScriptToken::KwElse,     ScriptToken::KwFor,
   ScriptToken::KwFunction, ScriptToken::KwIf,        ScriptToken::KwNamespace, ScriptToken::KwNew,
   ScriptToken::KwOr,       ScriptToken::KwPackage,   ScriptToken::KwReturn,   ScriptToken::KwSwitch,
   ScriptToken::KwWhile,
};
// Compares only the number of entries. Two entries in the wrong order would still compile and
// return the wrong token, so both tables have to be edited together.
static_assert(std::size(KeywordTokens) == std::size(ScriptText::Keywords));

/// Names, reserved words and the word-shaped literals and operators.
S32 scanWord(dsize_t start)
{
   dsize_t end = start + 1;
   while (isNameChar(byteAt(end)))
      ++end;
   const char* word = gScanner.text + start;
   const U32 length = U32(end - start);
   gScanner.pos = end;

   // Cheap filter before the table search. A new keyword longer than nine characters, or one that
   // starts outside a to w, would not be found unless this test is widened.
   if (length <= 9 && word[0] >= 'a' && word[0] <= 'w')
   {
      for (U32 i = 0; i < std::size(ScriptText::Keywords); i++)
      {
         const std::string_view keyword = ScriptText::Keywords[i];
         if (keyword.size() != length || std::memcmp(keyword.data(), word, length) != 0)
            continue;
         // Keywords carry their line in mInt; the parser copies it into if, loop and case nodes,
         // whose line must be that of the keyword and not of the end of the construct.
         gScanValue.mInt = gScanner.line;
         // The "$" must touch the word: "switch$" is one token, while "switch $x" is a plain
         // switch followed by a variable.
         if (KeywordTokens[i] == ScriptToken::KwSwitch && byteAt(end) == '$')
         {
            gScanner.pos = end + 1;
            return ScriptToken::KwSwitchStr;
         }
         return KeywordTokens[i];
      }
      if (length == 4 && std::memcmp(word, "true", 4) == 0)
      {
         gScanValue.mInt = 1;
         return ScriptToken::IntConst;
      }
      if (length == 5 && std::memcmp(word, "false", 5) == 0)
      {
         gScanValue.mInt = 0;
         return ScriptToken::IntConst;
      }
   }
   else if (length == 2 && word[0] == 'N' && word[1] == 'L')
   {
      gScanValue.mInt = '\n';
      return ScriptToken::Concat;
   }
   else if (length == 3 && std::memcmp(word, "TAB", 3) == 0)
   {
      gScanValue.mInt = '\t';
      return ScriptToken::Concat;
   }
   else if (length == 3 && std::memcmp(word, "SPC", 3) == 0)
   {
      gScanValue.mInt = ' ';
      return ScriptToken::Concat;
   }

   gScanValue.mText = StringTable->insertn(word, S32(length));
   return ScriptToken::Ident;
}

F64 textToDouble(const char* first, const char* last)
{
   F64 value = 0.0;
   // Works on the bounded range without a copy, but leaves value untouched when the number is out
   // of range, hence the second conversion below.
   std::from_chars_result result = std::from_chars(first, last, value);
   if (result.ec == std::errc::result_out_of_range)
   {
      // Beyond the double range: the C library gives the infinity or zero.
      std::string copy(first, last);
      value = std::strtod(copy.c_str(), nullptr);
   }
   return value;
}

S32 scanNumber(dsize_t start)
{
   // The bit 0x20 folds "X" to "x". A hex digit must follow, so "0xg" is the integer 0 and then
   // the name "xg".
   if (byteAt(start) == '0' && (byteAt(start + 1) | 0x20) == 'x' && isHexDigit(byteAt(start + 2)))
   {
      dsize_t end = start + 2;
      while (isHexDigit(byteAt(end)))
         ++end;
      gScanner.pos = end;
      // Results above 0x7FFFFFFF wrap to negative numbers: 0xFFFFFFFF becomes -1.
      gScanValue.mInt = S32(scriptHexU32(gScanner.text + start));
      return ScriptToken::IntConst;
   }

   dsize_t end = start;
   while (isDigit(byteAt(end)))
      ++end;
   bool isFloat = false;
   // The dot belongs to the number only when a digit follows, so in "1.x" the dot stays a separate
   // token.
   if (byteAt(end) == '.' && isDigit(byteAt(end + 1)))
   {
      end += 2;
      while (isDigit(byteAt(end)))
         ++end;
      isFloat = true;
   }
   if ((byteAt(end) | 0x20) == 'e')
   {
      dsize_t digits = end + 1;
      if (byteAt(digits) == '+' || byteAt(digits) == '-')
         ++digits;
      // end moves past the "e" only once a digit is certain: "1e5" is a float, but "2em" is the
      // integer 2 followed by the name "em".
      if (isDigit(byteAt(digits)))
      {
         end = digits + 1;
         while (isDigit(byteAt(end)))
            ++end;
         isFloat = true;
      }
   }
   gScanner.pos = end;
   if (!isFloat)
   {
      // Digits alone are an integer constant while a 32-bit integer holds
      // them; a larger whole number keeps its value as a float constant.
      U64 value = 0;
      // Stops as soon as the value exceeds S32_MAX, so the U64 cannot overflow however many digits
      // there are. 2147483647 stays an integer; 2147483648 falls through to the float conversion.
      dsize_t at = start;
      while (at < end && value <= U64(S32_MAX))
         value = value * 10 + (byteAt(at++) - '0');
      if (value <= U64(S32_MAX))
      {
         gScanValue.mInt = S32(value);
         return ScriptToken::IntConst;
      }
   }
   gScanValue.mFloat = textToDouble(gScanner.text + start, gScanner.text + end);
   return ScriptToken::FloatConst;
}

/// A variable after its sigil at start: name characters and colons, ending in
/// a name character. "$" or "%" followed by digits and a name is an invalid token.
S32 scanSigil(dsize_t start)
{
   const U8 sigil = byteAt(start);
   const U8 next = byteAt(start + 1);
   if (isNameStart(next))
   {
      dsize_t end = start + 2;
      // Colons are taken only if a name character follows later: "$a::b" is one variable, but
      // "$a:" yields "$a" and leaves the colon for the parser, as a case label needs.
      dsize_t lastNameChar = end;
      for (;;)
      {
         U8 c = byteAt(end);
         if (isNameChar(c))
            lastNameChar = ++end;
         else if (c == ':')
            ++end;
         else
            break;
      }
      gScanner.pos = lastNameChar;
      // The stored name includes the sigil, so "$x" and "%x" are different strings.
      gScanValue.mText = StringTable->insertn(gScanner.text + start, S32(lastNameChar - start));
      return ScriptToken::Var;
   }
   if (isDigit(next))
   {
      dsize_t end = start + 2;
      while (isDigit(byteAt(end)))
         ++end;
      if (isNameStart(byteAt(end)))
      {
         while (isNameChar(byteAt(end)))
            ++end;
         // Swallows the whole of "%12ab" as one Invalid token. Digits without a name after them
         // fall through, so "5%10" still scans as 5, "%" and 10.
         return token(ScriptToken::Invalid, end - start);
      }
   }
   if (next == '=')
      return token(sigil == '$' ? ScriptToken::OpStrEq : ScriptToken::OpModAsn, 2);
   return token(sigil == '$' ? S32(ScriptToken::Invalid) : S32('%'), 1);
}

/// A string or tagged-string literal; the closing quote must be on the same line.
S32 scanString(dsize_t start)
{
   const U8 quote = byteAt(start);
   dsize_t end = start + 1;
   for (;;)
   {
      U8 c = byteAt(end);
      if (c == quote)
         break;
      // Only the opening quote is consumed for an unclosed literal, and the error is left to the
      // parser, which has no rule that accepts Invalid.
      if (c == 0 || c == '\n' || c == '\r')
         return token(ScriptToken::Invalid, 1);
      if (c == '\\')
      {
         U8 escaped = byteAt(end + 1);
         if (escaped == 0 || escaped == '\n')
            return token(ScriptToken::Invalid, 1);
         // Steps over the backslash and the byte after it together, so an escaped quote does not
         // end the literal.
         end += 2;
      }
      else
         ++end;
   }
   const dsize_t length = end - start - 1;
   // Set before the escapes are collapsed, so a literal with a bad escape is still consumed whole.
   gScanner.pos = end + 1;

   // The script text is const, so the escapes are collapsed in a copy. For "ab" in quotes length
   // is 2 and three bytes are allocated, the last for the NUL.
   char* text = static_cast<char*>(Compiler::consoleAlloc(length + 1));
   std::memcpy(text, gScanner.text + start + 1, length);
   text[length] = 0;
   if (!collapseEscape(text))
      return ScriptToken::Invalid;
   gScanValue.mText = text;
   return quote == '"' ? ScriptToken::StrConst : ScriptToken::TagConst;
}

/// Skips a block comment opened at start; reports a comment left open.
void skipBlockComment(dsize_t start)
{
   dsize_t i = start + 2;
   for (;;)
   {
      U8 c = byteAt(i);
      if (c == 0)
      {
         // Leaves pos on the NUL, so the caller's next step returns End. No token signals the
         // error; it shows only in gScriptCompileFailed and the report.
         gScanner.pos = i;
         scriptSyntaxError("unexpected end of file found in comment");
         return;
      }
      if (c == '\n')
         ++gScanner.line;
      else if (c == '*' && byteAt(i + 1) == '/')
      {
         gScanner.pos = i + 2;
         return;
      }
      ++i;
   }
}

/// The context excerpt of an error report: the text before the read position,
/// "##", the byte there, "##", the text after it.
std::string errorExcerpt()
{
   const char* text = gScanner.text;
   const dsize_t p = gScanner.readPos;
   // Must not exceed 1010: the unsigned subtraction for limit below reaches exactly 0 there and
   // would wrap for a larger value.
   const dsize_t maxBack = 1010;

   dsize_t back = 0;
   while (back < p && back < maxBack)
   {
      U8 c = U8(text[p - 1 - back]);
      // A line break ends the excerpt only after more than 256 bytes, so short lines bring several
      // lines of context with them.
      if ((c == '\r' || c == '\n') && back > 256)
         break;
      ++back;
   }

   std::string excerpt(text + p - back, back);
   excerpt += "##";
   if (text[p])
   {
      excerpt += text[p];
      excerpt += "##";
      // The 5 covers the two "##" marks and the byte between them, keeping the excerpt within 1015
      // bytes. With back at 300 the 710 left are cut to 512; with back at 800 only 210 remain.
      dsize_t limit = 1015 - (back + 5);
      if (limit > 512)
         limit = 512;
      dsize_t forward = 0;
      while (forward < limit)
      {
         U8 c = U8(text[p + 1 + forward]);
         if (c == 0 || ((c == '\r' || c == '\n') && forward > 256))
            break;
         ++forward;
      }
      excerpt.append(text + p + 1, forward);
   }
   else
      excerpt += "##";

   for (dsize_t i = 0; i < excerpt.size(); ++i)
   {
      // A CR without an LF after it becomes an LF; a CR LF pair stays as it is.
      if (excerpt[i] == '\r' && (i + 1 == excerpt.size() || excerpt[i + 1] != '\n'))
         excerpt[i] = '\n';
   }
   return excerpt;
}

}  // namespace

//-----------------------------------------------------------------------------

bool scriptSetScanBuffer(const char* text, const char* fileName)
{
   gScanner.text = text ? text : "";
   gScanner.fileName = fileName;
   gScanner.pos = 0;
   gScanner.readPos = 0;
   gScanner.line = 1;
   return true;
}

void scriptRestart()
{
   // Skips what is left of the last refill, usually the rest of the current line.
   gScanner.pos = gScanner.readPos;
}

InternedString scanCurrentFile()
{
   return gScanner.fileName;
}

S32 scanCurrentLine()
{
   return gScanner.line;
}

S32 scriptScan()
{
   for (;;)
   {
      const dsize_t start = gScanner.pos;
      const U8 c = byteAt(start);
      switch (c)
      {
         case 0:
            // pos is not advanced, so further calls keep returning End.
            gScanValue.mInt = 0;
            return ScriptToken::End;
         case ' ':
         case '\t':
         case '\v':
         case '\f':
         case '\r':
            gScanner.pos = start + 1;
            continue;
         case '\n':
            gScanner.pos = start + 1;
            ++gScanner.line;
            continue;
         case '/':
         {
            U8 next = byteAt(start + 1);
            if (next == '/')
            {
               dsize_t end = start + 2;
               // Stops in front of the line break, so the main loop still sees the LF and counts
               // the line.
               for (U8 b = byteAt(end); b && b != '\n' && b != '\r'; b = byteAt(end))
                  ++end;
               gScanner.pos = end;
               continue;
            }
            if (next == '*')
            {
               skipBlockComment(start);
               continue;
            }
            return next == '=' ? token(ScriptToken::OpDivAsn, 2) : token('/', 1);
         }
         case '"':
         case '\'':
            return scanString(start);
         case '$':
         case '%':
            return scanSigil(start);
         case '=':
            return byteAt(start + 1) == '=' ? token(ScriptToken::OpEq, 2) : token('=', 1);
         case '!':
         {
            U8 next = byteAt(start + 1);
            if (next == '=')
               return token(ScriptToken::OpNe, 2);
            // Needs all three characters; otherwise "!" stands alone, so "!$x" is a negated
            // variable.
            if (next == '$' && byteAt(start + 2) == '=')
               return token(ScriptToken::OpStrNe, 3);
            return token('!', 1);
         }
         case '<':
         case '>':
         {
            const bool less = c == '<';
            U8 next = byteAt(start + 1);
            if (next == c)
            {
               if (byteAt(start + 2) == '=')
                  return token(less ? ScriptToken::OpShlAsn : ScriptToken::OpShrAsn, 3);
               return token(less ? ScriptToken::OpShl : ScriptToken::OpShr, 2);
            }
            if (next == '=')
               return token(less ? ScriptToken::OpLe : ScriptToken::OpGe, 2);
            return token(c, 1);
         }
         case '&':
         {
            U8 next = byteAt(start + 1);
            if (next == '&')
               return token(ScriptToken::OpAnd, 2);
            return next == '=' ? token(ScriptToken::OpAndAsn, 2) : token('&', 1);
         }
         case '|':
         {
            U8 next = byteAt(start + 1);
            if (next == '|')
               return token(ScriptToken::OpOr, 2);
            return next == '=' ? token(ScriptToken::OpOrAsn, 2) : token('|', 1);
         }
         case ':':
            return byteAt(start + 1) == ':' ? token(ScriptToken::OpColonColon, 2) : token(':', 1);
         case '-':
         {
            U8 next = byteAt(start + 1);
            if (next == '-')
               return token(ScriptToken::OpMinusMinus, 2);
            return next == '=' ? token(ScriptToken::OpMinusAsn, 2) : token('-', 1);
         }
         case '+':
         {
            U8 next = byteAt(start + 1);
            if (next == '+')
               return token(ScriptToken::OpPlusPlus, 2);
            return next == '=' ? token(ScriptToken::OpPlusAsn, 2) : token('+', 1);
         }
         case '*':
            return byteAt(start + 1) == '=' ? token(ScriptToken::OpMulAsn, 2) : token('*', 1);
         case '^':
            return byteAt(start + 1) == '=' ? token(ScriptToken::OpXorAsn, 2) : token('^', 1);
         case '@':
            gScanner.pos = start + 1;
            // Join byte 0 means plain joining; NL, TAB and SPC return the same token with their
            // own character here.
            gScanValue.mInt = 0;
            return ScriptToken::Concat;
         case '?':
         case '[':
         case ']':
         case '(':
         case ')':
         case '.':
         case ';':
         case '{':
         case '}':
         case ',':
         case '~':
            return token(c, 1);
         default:
            if (isDigit(c))
               return scanNumber(start);
            if (isNameStart(c))
               return scanWord(start);
            return token(ScriptToken::Invalid, 1);
      }
   }
}

void scriptSyntaxError(const char* format, ...)
{
   char message[1024];
   va_list args;
   va_start(args, format);
   // A longer message is cut to the buffer and still ends in a NUL.
   std::vsnprintf(message, sizeof(message), format, args);
   va_end(args);

   gScriptCompileFailed = true;
   const S32 line = gScanner.line;
   if (!gScanner.fileName)
      Con::errorf(ConsoleTypeScript, "%s", message);
   else
   {
      Con::errorf(ConsoleTypeScript, "%s Line: %d - %s", gScanner.fileName, line, message);
      std::string excerpt = errorExcerpt();
      Con::warnf(ConsoleTypeScript, ">>> Advanced script error report.  Line %d.", line);
      Con::warnf(ConsoleTypeScript, ">>> Some error context, with ## on sides of error halt:");
      Con::errorf(ConsoleTypeScript, "%s", excerpt.c_str());
      Con::warnf(ConsoleTypeScript, ">>> Error report complete.\n");
   }

   // Errors accumulate in $ScriptError until a script clears it.
   const char* fileName = gScanner.fileName ? gScanner.fileName : "<input>";
   char entry[1100];
   std::snprintf(entry, sizeof(entry), "%s Line: %d - Syntax error.", fileName, line);
   const char* previous = Con::getVariable("$ScriptError");
   if (previous && *previous)
   {
      // Copies the old value and builds the new one in a string, so the accumulated list has no
      // fixed length limit.
      std::string all(previous);
      all += '\n';
      all += entry;
      Con::setVariable("$ScriptError", all.c_str());
   }
   else
      Con::setVariable("$ScriptError", entry);

   char hash[16];
   std::snprintf(hash, sizeof(hash), "%u", gScriptErrorHash++);
   Con::setVariable("$ScriptErrorHash", hash);
}
