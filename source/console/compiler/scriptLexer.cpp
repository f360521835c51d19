// Hand-written script scanner. Tokens are matched longest first; the text is
// handed to the scanner a line at a time (at most RefillSize bytes per refill),
// and how far it has been handed is the position error reports point at.
#include "console/compiler/scriptLexer.h"
#include "console/compiler/ast.h"
#include "console/console.h"
#include "console/compiler/scriptTokens.h"
#include "console/numberText.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

ScanValue gScanValue;
bool gScriptCompileFailed = false;

namespace {

const dsize_t RefillSize = 8192;

struct ScannerState
{
   const char* text = "";
   InternedString fileName = nullptr;
   dsize_t pos = 0;          ///< next byte to scan
   dsize_t readPos = 0;      ///< bytes handed to the scanner so far
   S32 line = 1;
};

ScannerState gScanner;
U32 gScriptErrorHash = 1000;

/// Hands the scanner further lines until byte index i is covered (or the text
/// ends). Each refill runs through the next LF, at most RefillSize bytes.
void refillTo(dsize_t i)
{
   const char* text = gScanner.text;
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
   return U8(gScanner.text[i]);
}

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

inline S32 token(S32 tok, dsize_t length)
{
   gScanner.pos += length;
   gScanValue.mInt = tok < 256 ? tok : 0;
   return tok;
}

struct Keyword
{
   const char* text;
   U32 length;
   S32 token;
};

const Keyword gKeywords[] = {
   {"break", 5, ScriptToken::KwBreak},       {"case", 4, ScriptToken::KwCase},
   {"continue", 8, ScriptToken::KwContinue}, {"datablock", 9, ScriptToken::KwDatablock},
   {"default", 7, ScriptToken::KwDefault},   {"do", 2, ScriptToken::KwDo},
   {"else", 4, ScriptToken::KwElse},         {"for", 3, ScriptToken::KwFor},
   {"function", 8, ScriptToken::KwFunction}, {"if", 2, ScriptToken::KwIf},
   {"namespace", 9, ScriptToken::KwNamespace}, {"new", 3, ScriptToken::KwNew},
   {"or", 2, ScriptToken::KwOr},             {"package", 7, ScriptToken::KwPackage},
   {"return", 6, ScriptToken::KwReturn},     {"switch", 6, ScriptToken::KwSwitch},
   {"while", 5, ScriptToken::KwWhile},
};

}  // namespace

bool isPlainScriptName(const char* text)
{
   if (!text || !*text || !((*text >= 'a' && *text <= 'z') || (*text >= 'A' && *text <= 'Z') || *text == '_'))
      return false;
   for (const char* p = text; *p; p++)
      if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '_'))
         return false;
   for (const Keyword& keyword : gKeywords)
      if (std::strcmp(text, keyword.text) == 0)
         return false;
   for (const char* word : {"true", "false", "NL", "TAB", "SPC"})
      if (std::strcmp(text, word) == 0)
         return false;
   return true;
}

namespace {

/// Names, reserved words and the word-shaped literals and operators.
S32 scanWord(dsize_t start)
{
   dsize_t end = start + 1;
   while (isNameChar(byteAt(end)))
      ++end;
   const char* word = gScanner.text + start;
   const U32 length = U32(end - start);
   gScanner.pos = end;

   if (length <= 9 && word[0] >= 'a' && word[0] <= 'w')
   {
      for (const Keyword& kw : gKeywords)
      {
         if (kw.length != length || std::memcmp(kw.text, word, length) != 0)
            continue;
         gScanValue.mInt = gScanner.line;
         if (kw.token == ScriptToken::KwSwitch && byteAt(end) == '$')
         {
            gScanner.pos = end + 1;
            return ScriptToken::KwSwitchStr;
         }
         return kw.token;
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
   if (byteAt(start) == '0' && (byteAt(start + 1) | 0x20) == 'x' && isHexDigit(byteAt(start + 2)))
   {
      dsize_t end = start + 2;
      while (isHexDigit(byteAt(end)))
         ++end;
      gScanner.pos = end;
      gScanValue.mInt = S32(scriptHexU32(gScanner.text + start));
      return ScriptToken::IntConst;
   }

   dsize_t end = start;
   while (isDigit(byteAt(end)))
      ++end;
   bool isFloat = false;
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
      if (isDigit(byteAt(digits)))
      {
         end = digits + 1;
         while (isDigit(byteAt(end)))
            ++end;
         isFloat = true;
      }
   }
   gScanner.pos = end;
   if (isFloat)
   {
      gScanValue.mFloat = textToDouble(gScanner.text + start, gScanner.text + end);
      return ScriptToken::FloatConst;
   }
   gScanValue.mInt = scriptAtoi(gScanner.text + start);
   return ScriptToken::IntConst;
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
      if (c == 0 || c == '\n' || c == '\r')
         return token(ScriptToken::Invalid, 1);
      if (c == '\\')
      {
         U8 escaped = byteAt(end + 1);
         if (escaped == 0 || escaped == '\n')
            return token(ScriptToken::Invalid, 1);
         end += 2;
      }
      else
         ++end;
   }
   const dsize_t length = end - start - 1;
   gScanner.pos = end + 1;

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
   const dsize_t maxBack = 1010;

   dsize_t back = 0;
   while (back < p && back < maxBack)
   {
      U8 c = U8(text[p - 1 - back]);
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

//-----------------------------------------------------------------------------
// Escapes

bool collapseEscape(char* text)
{
   // The colour bytes of \c0 to \c9.
   static const U8 colourBytes[10] = {1, 2, 3, 4, 5, 6, 7, 11, 12, 14};

   U8* buf = reinterpret_cast<U8*>(text);
   dsize_t read = 0;
   dsize_t write = 0;
   while (buf[read])
   {
      U8 c = buf[read];
      if (c != '\\')
      {
         buf[write++] = c;
         ++read;
         continue;
      }
      U8 e = buf[read + 1];
      switch (e)
      {
         case 0:
            // A trailing backslash is dropped.
            read += 1;
            break;
         case 'n':
            buf[write++] = '\n';
            read += 2;
            break;
         case 'r':
            buf[write++] = '\r';
            read += 2;
            break;
         case 't':
            buf[write++] = '\t';
            read += 2;
            break;
         case 'x':
         {
            U8 hi = buf[read + 2];
            if (!isHexDigit(hi))
               return false;
            U8 lo = buf[read + 3];
            if (!isHexDigit(lo))
               return false;
            buf[write++] = U8(hexValue(hi) << 4 | hexValue(lo));
            read += 4;
            break;
         }
         case 'c':
         {
            U8 code = buf[read + 2];
            if (code == 'r')
               buf[write++] = 15;
            else if (code == 'p')
               buf[write++] = 16;
            else if (code == 'o')
               buf[write++] = 17;
            else if (isDigit(code))
            {
               // A leading colour 0 would read as the tagged-string mark (byte 1).
               if (read == 0 && code == '0')
                  buf[write++] = 2;
               buf[write++] = colourBytes[code - '0'];
            }
            else
               return false;
            read += 3;
            break;
         }
         default:
            buf[write++] = e;
            read += 2;
            break;
      }
   }
   buf[write] = 0;
   return true;
}

void expandEscape(char* dest, const char* src)
{
   static const char hexDigits[] = "0123456789ABCDEF";
   const U8* in = reinterpret_cast<const U8*>(src);
   char* out = dest;
   for (; *in; ++in)
   {
      const U8 c = *in;
      switch (c)
      {
         case '"':
         case '\'':
         case '\\':
            *out++ = '\\';
            *out++ = char(c);
            break;
         case '\r':
            *out++ = '\\';
            *out++ = 'r';
            break;
         case '\n':
            *out++ = '\\';
            *out++ = 'n';
            break;
         case '\t':
            *out++ = '\\';
            *out++ = 't';
            break;
         case 1: case 2: case 3: case 4: case 5: case 6: case 7:
            *out++ = '\\';
            *out++ = 'c';
            *out++ = char('0' + c - 1);
            break;
         case 11:
         case 12:
            *out++ = '\\';
            *out++ = 'c';
            *out++ = char('7' + c - 11);
            break;
         case 14:
            *out++ = '\\';
            *out++ = 'c';
            *out++ = '9';
            break;
         case 15:
         case 16:
         case 17:
            *out++ = '\\';
            *out++ = 'c';
            *out++ = "rpo"[c - 15];
            break;
         default:
            if (c < 32)
            {
               *out++ = '\\';
               *out++ = 'x';
               *out++ = hexDigits[c >> 4];
               *out++ = hexDigits[c & 15];
            }
            else
               *out++ = char(c);
            break;
      }
   }
   *out = 0;
}

//-----------------------------------------------------------------------------
// Hex texts

U32 scriptHexU32(const char* text)
{
   if (!text)
      return 0;
   const U8* p = reinterpret_cast<const U8*>(text);
   while (isBlank(*p))
      ++p;
   bool negative = false;
   if (*p == '+' || *p == '-')
      negative = *p++ == '-';
   if (p[0] == '0' && (p[1] | 0x20) == 'x' && isHexDigit(p[2]))
      p += 2;
   U64 value = 0;
   for (; isHexDigit(*p); ++p)
   {
      if (value <= U32_MAX)
         value = value << 4 | hexValue(*p);
   }
   U32 result = value > U32_MAX ? U32_MAX : U32(value);
   return negative ? U32(0u - result) : result;
}
