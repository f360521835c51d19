// Script scanner: tokens, literals, comments and syntax-error reports.
#include "console/compiler/ast.h"
#include "console/console.h"
#include "console/compiler/scriptLexer.h"
#include "console/compiler/scriptParser.h"
#include "console/compiler/scriptTokens.h"
#include "platform/stringTable.h"
#include "console/numberText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// One console line as the tests see it. The text is a std::string, so the entry holds its own copy
// of the characters that capture receives through a pointer.
struct Printed
{
   ConsolePrintLevel level;
   std::string text;
};

// Shared by capture and the tests because the console callback carries no context argument. SetUp
// empties it, and a test that parses several texts must clear it in between or its indexes will
// still point at the earlier report.
std::vector<Printed> gPrinted;

void capture(ConsolePrintLevel level, const char* line)
{
   gPrinted.push_back({level, line});
}

// Turns a token into text, taking the payload from the global gScanValue. It has to run straight
// after the scriptScan call that returned tok, since the next scan overwrites that value.
std::string tokenName(S32 tok)
{
   switch (tok)
   {
      case ScriptToken::KwBreak: return "kw:break";
      case ScriptToken::KwCase: return "kw:case";
      case ScriptToken::KwContinue: return "kw:continue";
      case ScriptToken::KwDatablock: return "kw:datablock";
      case ScriptToken::KwDefault: return "kw:default";
      case ScriptToken::KwDo: return "kw:do";
      case ScriptToken::KwElse: return "kw:else";
      case ScriptToken::KwFor: return "kw:for";
      case ScriptToken::KwFunction: return "kw:function";
      case ScriptToken::KwIf: return "kw:if";
      case ScriptToken::KwNamespace: return "kw:namespace";
      case ScriptToken::KwNew: return "kw:new";
      case ScriptToken::KwOr: return "kw:or";
      case ScriptToken::KwPackage: return "kw:package";
      case ScriptToken::KwReturn: return "kw:return";
      case ScriptToken::KwSwitch: return "kw:switch";
      case ScriptToken::KwSwitchStr: return "kw:switch$";
      case ScriptToken::KwWhile: return "kw:while";
      // The value prints as signed, so 0xFFFFFFFF shows as int:-1.
      case ScriptToken::IntConst: return "int:" + std::to_string(gScanValue.mInt);
      case ScriptToken::FloatConst:
      {
         char text[64];
         // Sixteen significant digits keep 0.03 readable, where seventeen would give
         // 0.029999999999999999, and still print 9007199254740992 in full without an exponent.
         std::snprintf(text, sizeof(text), "float:%.16g", gScanValue.mFloat);
         return text;
      }
      case ScriptToken::Var: return std::string("var:") + gScanValue.mText;
      case ScriptToken::Ident: return std::string("ident:") + gScanValue.mText;
      case ScriptToken::StrConst: return std::string("str:") + gScanValue.mText;
      case ScriptToken::TagConst: return std::string("tag:") + gScanValue.mText;
      // The number is the character code of the joiner: 10 for NL, 9 for TAB, 32 for SPC, and 0
      // for @, which adds none.
      case ScriptToken::Concat: return "concat:" + std::to_string(gScanValue.mInt);
      case ScriptToken::Invalid: return "invalid";
      case ScriptToken::OpEq: return "==";
      case ScriptToken::OpNe: return "!=";
      case ScriptToken::OpGe: return ">=";
      case ScriptToken::OpLe: return "<=";
      case ScriptToken::OpAnd: return "&&";
      case ScriptToken::OpOr: return "||";
      case ScriptToken::OpColonColon: return "::";
      case ScriptToken::OpMinusMinus: return "--";
      case ScriptToken::OpPlusPlus: return "++";
      case ScriptToken::OpStrEq: return "$=";
      case ScriptToken::OpStrNe: return "!$=";
      case ScriptToken::OpShl: return "<<";
      case ScriptToken::OpShr: return ">>";
      case ScriptToken::OpPlusAsn: return "+=";
      case ScriptToken::OpMinusAsn: return "-=";
      case ScriptToken::OpMulAsn: return "*=";
      case ScriptToken::OpDivAsn: return "/=";
      case ScriptToken::OpModAsn: return "%=";
      case ScriptToken::OpAndAsn: return "&=";
      case ScriptToken::OpXorAsn: return "^=";
      case ScriptToken::OpOrAsn: return "|=";
      case ScriptToken::OpShlAsn: return "<<=";
      case ScriptToken::OpShrAsn: return ">>=";
      default:
         // Single-character tokens use their own character code as token number, for example 61
         // for '='. The scan value must hold the same code; if it differs, the token falls through
         // to the "?" form and the comparison in the test fails.
         if (tok > 0 && tok < 256 && gScanValue.mInt == tok)
            return std::string(1, char(tok));
         return "?" + std::to_string(tok);
   }
}

// Scanner, parser and console keep their state in globals, so the fixture resets that state around
// each test.
class Lexer : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // The table outlives a single test, so it is created only when none exists yet. It has to be
      // there before parseFile interns a file name.
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      gPrinted.clear();
      Con::addConsumer(capture);
      // Error messages accumulate in this variable across parses, so it starts empty here.
      // $ScriptErrorHash is not reset, which is why one test compares differences and another
      // needs a new process.
      Con::setVariable("$ScriptError", "");
      Compiler::consoleAllocReset();
      gScriptCompileFailed = false;
   }

   void TearDown() override
   {
      Con::removeConsumer(capture);
      Compiler::consoleAllocReset();
      // The tree belongs to the parse that built it, so the global pointer is dropped together
      // with the allocator reset.
      gStatementList = nullptr;
   }

   /// Every token of text, space separated.
   static std::string scanAll(const std::string& text)
   {
      // Only a pointer is passed, so the scan ends at the first zero byte. The string stays alive
      // for the whole loop below.
      scriptSetScanBuffer(text.c_str(), nullptr);
      // Discards input still buffered from an earlier scan that stopped before its end. It follows
      // the call that sets the new text.
      scriptRestart();
      std::string out;
      for (S32 tok = scriptScan(); tok != ScriptToken::End; tok = scriptScan())
      {
         // The separator goes in front of every token but the first, so the result has no trailing
         // space and an empty text gives an empty string.
         if (!out.empty())
            out += ' ';
         out += tokenName(tok);
      }
      return out;
   }

   /// Parses text as a file named "t.cs" and returns the parser's result.
   static S32 parseFile(const char* text, const char* fileName = "t.cs")
   {
      // Resetting first means that a tree from one call must be used, for example by dumpTreeList,
      // before the next call.
      Compiler::consoleAllocReset();
      gStatementList = nullptr;
      // With a null fileName the scanner has no current file, and reports then lack the name and
      // line prefix.
      scriptSetScanBuffer(text, fileName ? StringTable->insert(fileName) : nullptr);
      scriptRestart();
      return scriptParse();
   }

   static std::vector<std::string> printedTexts()
   {
      std::vector<std::string> texts;
      for (const Printed& p : gPrinted)
         texts.push_back(p.text);
      return texts;
   }
};

TEST_F(Lexer, TokenTable)
{
   // A number takes a point or exponent only if digits follow, so "1e+" falls back to int:1,
   // ident:e and +. 2147483648 is one past the signed range and becomes a float; 9007199254740993
   // is 2^53 + 1, which a double cannot hold, and rounds to ...992. An unclosed quote is invalid
   // by itself and scanning resumes right after it, while a bad escape makes the whole literal one
   // invalid token.
   const std::pair<const char*, const char*> cases[] = {
      // numbers
      {"5 12 007", "int:5 int:12 int:7"},
      {"1.5e+3 2.25 1e5 3E-2", "float:1500 float:2.25 float:100000 float:0.03"},
      {"5. .5", "int:5 . . int:5"},
      {"1e 1e+ 1.e5", "int:1 ident:e int:1 ident:e + int:1 . ident:e5"},
      {"1.5.3", "float:1.5 . int:3"},
      {"0x1F 0X1f 0xFFFFFFFF", "int:31 int:31 int:-1"},
      {"0x 0xg", "int:0 ident:x int:0 ident:xg"},
      {"123abc", "int:123 ident:abc"},
      // digits past the 32-bit range keep their value as a float constant
      {"2147483647 2147483648 0002147483647 3000000000", "int:2147483647 float:2147483648 int:2147483647 float:3000000000"},
      {"99999999999 0x123456789 9007199254740993", "float:99999999999 int:-1 float:9007199254740992"},
      // names and variables
      {"$a::b $x_1 %y", "var:$a::b var:$x_1 var:%y"},
      {"a::b", "ident:a :: ident:b"},
      {"$a: $a:: $a:b:c:", "var:$a : var:$a :: var:$a:b:c :"},
      {"%1a $1a_b c", "invalid invalid ident:c"},
      {"$123 %123", "invalid int:123 % int:123"},
      {"$ %", "invalid %"},
      // reserved words are case-sensitive
      {"break case continue datablock default do else for function",
       "kw:break kw:case kw:continue kw:datablock kw:default kw:do kw:else kw:for kw:function"},
      {"if namespace new or package return switch while",
       "kw:if kw:namespace kw:new kw:or kw:package kw:return kw:switch kw:while"},
      {"switch$ switch$abc switch$=", "kw:switch$ kw:switch$ ident:abc kw:switch$ ="},
      {"If TRUE nl Break", "ident:If ident:TRUE ident:nl ident:Break"},
      {"true false", "int:1 int:0"},
      {"@ NL TAB SPC", "concat:0 concat:10 concat:9 concat:32"},
      {"NLx TABS", "ident:NLx ident:TABS"},
      // operators, longest match
      {"<<= << <= <", "<<= << <= <"},
      {">>= >> >= >", ">>= >> >= >"},
      {"=== == =", "== = == ="},
      {"!$= != ! $=", "!$= != ! $="},
      {"&& &= & || |= |", "&& &= & || |= |"},
      {":: : -- -= - ++ += +", ":: : -- -= - ++ += +"},
      {"*= * /= / %= % ^= ^", "*= * /= / %= % ^= ^"},
      {"? [ ] ( ) . ; { } , ~", "? [ ] ( ) . ; { } , ~"},
      {"!$x", "! var:$x"},
      // strings
      {"\"a\tb\" 'tag'", "str:a\tb tag:tag"},
      {"\"x\\q\" \"\\\"\" '\\''", "str:xq str:\" tag:'"},
      {"\"ab\ncd\"", "invalid ident:ab ident:cd invalid"},
      {"\"abc", "invalid ident:abc"},
      {"\"a\\xg1\" b", "invalid ident:b"},
      {"\"a\\cz\" b", "invalid ident:b"},
      {"\"\xc3\xa9\xff\"", "str:\xc3\xa9\xff"},
      // other bytes
      {"\xff a # b \x80", "invalid ident:a invalid ident:b invalid"},
      {"a\\b", "ident:a invalid ident:b"},
      // comments
      {"a // note \xff\nb", "ident:a ident:b"},
      {"a /* x\n \xff */ b", "ident:a ident:b"},
      {"/*/ c */ d /**/ e", "ident:d ident:e"},
      {"a//x\rb", "ident:a ident:b"},
      {"a / / b", "ident:a / / ident:b"},
   };
   // Rows share one assertion, so the message names the failing text; EXPECT lets the remaining
   // rows run.
   for (const auto& c : cases)
      EXPECT_EQ(scanAll(c.first), c.second) << "text: " << c.first;
}

TEST_F(Lexer, NamesInternCaseInsensitively)
{
   scriptSetScanBuffer("$Foo::Bar $FOO::bar Name NAME", nullptr);
   scriptRestart();
   ASSERT_EQ(scriptScan(), ScriptToken::Var);
   const char* first = gScanValue.mText;
   ASSERT_EQ(scriptScan(), ScriptToken::Var);
   // Both sides are const char*, so this compares addresses, not characters: the two spellings
   // must yield the same interned string.
   EXPECT_EQ(gScanValue.mText, first);
   ASSERT_EQ(scriptScan(), ScriptToken::Ident);
   const char* name = gScanValue.mText;
   ASSERT_EQ(scriptScan(), ScriptToken::Ident);
   EXPECT_EQ(gScanValue.mText, name);
   EXPECT_EQ(StringTable->insert("name"), name);
}

TEST_F(Lexer, LinesCountLineFeedsOnly)
{
   // CR LF counts one line, a lone CR none; keywords carry their line.
   scriptSetScanBuffer("a\r\nb /* \n */\r\n\rc\n\nif", StringTable->insert("x.cs"));
   scriptRestart();
   std::vector<S32> lines;
   S32 tok;
   while ((tok = scriptScan()) != ScriptToken::End)
      lines.push_back(scanCurrentLine());
   EXPECT_EQ(lines, (std::vector<S32>{1, 2, 4, 6}));
   scriptSetScanBuffer("\n\n while", nullptr);
   scriptRestart();
   ASSERT_EQ(scriptScan(), ScriptToken::KwWhile);
   // Two line feeds precede the keyword, so 3 also shows that a new buffer starts counting at 1
   // again rather than going on from the previous text.
   EXPECT_EQ(gScanValue.mInt, 3);
   EXPECT_EQ(scanCurrentFile(), nullptr);
}

TEST_F(Lexer, RestartDropsWhatWasBuffered)
{
   // The scanner has been handed the whole first line; a restart goes on at
   // the next one.
   scriptSetScanBuffer("a b c\nd", nullptr);
   scriptRestart();
   ASSERT_EQ(scriptScan(), ScriptToken::Ident);
   // A restart does not rewind. It throws away the unread "b c" and continues from the read
   // position, so going back to the start takes another scriptSetScanBuffer call.
   scriptRestart();
   ASSERT_EQ(scriptScan(), ScriptToken::Ident);
   EXPECT_STREQ(gScanValue.mText, "d");
}

TEST_F(Lexer, IntegerTexts)
{
   // Leading blanks and a sign are accepted, reading stops at the first non-digit, and values
   // outside the signed 32-bit range clamp to its nearest end.
   const std::pair<const char*, S32> decimal[] = {
      {"42", 42},           {"  -17x", -17},      {"+8", 8},
      {"", 0},              {"abc", 0},           {"2147483647", 2147483647},
      {"2147483648", S32_MAX}, {"3000000000", S32_MAX}, {"-2147483648", S32_MIN},
      {"-99999999999999999999", S32_MIN},
   };
   for (const auto& c : decimal)
      EXPECT_EQ(scriptAtoi(c.first), c.second) << c.first;
   EXPECT_EQ(scriptAtoi(nullptr), 0);

   // The 0x prefix is optional. Nine digits such as 0x123456789 overflow and clamp to U32_MAX,
   // whereas "-1" reaches the same bits by negating 1 in 32 bits.
   const std::pair<const char*, U32> hex[] = {
      {"0x1f", 0x1f},         {"FF", 0xff},           {"0XABCDEF01", 0xabcdef01},
      {"0x123456789", U32_MAX}, {"ffffffffffff", U32_MAX}, {"-1", 0xffffffffu},
      {"zz", 0},
   };
   for (const auto& c : hex)
      EXPECT_EQ(scriptHexU32(c.first), c.second) << c.first;
}

TEST_F(Lexer, SyntaxErrorReportInMiddleOfFile)
{
   // Refills take whole lines: the halt marks sit around the first byte of the
   // line after the failing one.
   EXPECT_EQ(parseFile("$a = ;\n$b = 2;\n"), ScriptParseError);
   EXPECT_TRUE(gScriptCompileFailed);
   ASSERT_EQ(gPrinted.size(), 5u);
   EXPECT_EQ(gPrinted[0].text, "t.cs Line: 1 - parse error");
   EXPECT_EQ(gPrinted[0].level, ConsoleLevelError);
   EXPECT_EQ(gPrinted[1].text, ">>> Advanced script error report.  Line 1.");
   EXPECT_EQ(gPrinted[1].level, ConsoleLevelWarning);
   EXPECT_EQ(gPrinted[2].text, ">>> Some error context, with ## on sides of error halt:");
   EXPECT_EQ(gPrinted[2].level, ConsoleLevelWarning);
   EXPECT_EQ(gPrinted[3].text, "$a = ;\n##$##b = 2;\n");
   EXPECT_EQ(gPrinted[3].level, ConsoleLevelError);
   EXPECT_EQ(gPrinted[4].text, ">>> Error report complete.\n");
   EXPECT_EQ(gPrinted[4].level, ConsoleLevelWarning);
   EXPECT_STREQ(Con::getVariable("$ScriptError"), "t.cs Line: 1 - Syntax error.");
}

TEST_F(Lexer, SyntaxErrorAtEndOfText)
{
   // The read position is the terminator: no byte between the marks, nothing after.
   std::string text = "function f()\n{\n   $a = 1;\n";
   // The block ends exactly at the terminator, so a read beyond it leaves the allocation and a
   // memory checker can report it.
   char* exact = static_cast<char*>(std::malloc(text.size() + 1));
   std::memcpy(exact, text.c_str(), text.size() + 1);
   EXPECT_EQ(parseFile(exact), ScriptParseError);
   // The checks below use only the copies in gPrinted, so the text can go now.
   std::free(exact);
   ASSERT_EQ(gPrinted.size(), 5u);
   EXPECT_EQ(gPrinted[0].text, "t.cs Line: 4 - parse error");
   EXPECT_EQ(gPrinted[3].text, text + "####");
}

TEST_F(Lexer, ErrorExcerptIsBounded)
{
   // One long line: the part before the halt stays within the excerpt's bound.
   std::string longLine = "$a = " + std::string(3000, '1') + " 2;";
   // The text is a single line of 3008 characters and is taken in one refill. The halt is
   // therefore at the end of the text, and the excerpt ends in four marks with nothing between or
   // after them.
   EXPECT_EQ(parseFile(longLine.c_str()), ScriptParseError);
   ASSERT_EQ(gPrinted.size(), 5u);
   EXPECT_LT(gPrinted[3].text.size(), 1016u);
   EXPECT_EQ(gPrinted[3].text.substr(gPrinted[3].text.size() - 4), "####");

   // Long lines after the halt: at most 512 bytes follow it, cut at a line end
   // once past 256.
   gPrinted.clear();
   std::string after = "$a = ;\n" + std::string(300, 'x') + "\n" + std::string(600, 'y');
   EXPECT_EQ(parseFile(after.c_str()), ScriptParseError);
   ASSERT_EQ(gPrinted.size(), 5u);
   // The first x sits between the marks and 299 follow. That is already past 256, so the excerpt
   // stops at this line's end and none of the y characters appear.
   EXPECT_EQ(gPrinted[3].text, "$a = ;\n##x##" + std::string(299, 'x'));

   // A lone CR in the excerpt becomes LF; CR LF stays.
   gPrinted.clear();
   EXPECT_EQ(parseFile("$b = 1;\r$a = ;\r\nc\rd"), ScriptParseError);
   ASSERT_EQ(gPrinted.size(), 5u);
   // A lone CR does not end a refill either: both statements arrive together, and the halt falls
   // on c after the CR LF.
   EXPECT_EQ(gPrinted[3].text, "$b = 1;\n$a = ;\r\n##c##\nd");
}

TEST_F(Lexer, SyntaxErrorWithoutFileName)
{
   EXPECT_EQ(parseFile("$a = ;", nullptr), ScriptParseError);
   // Without a file name only the short message is printed, with no excerpt, while $ScriptError
   // still gets a line number under the name <input>.
   ASSERT_EQ(gPrinted.size(), 1u);
   EXPECT_EQ(gPrinted[0].text, "parse error");
   EXPECT_EQ(gPrinted[0].level, ConsoleLevelError);
   EXPECT_STREQ(Con::getVariable("$ScriptError"), "<input> Line: 1 - Syntax error.");
}

TEST_F(Lexer, ScriptErrorAccumulatesAndHashCounts)
{
   parseFile("$a = ;");
   // The counter keeps its value from earlier tests in the same process, so the check below uses
   // the difference.
   const S32 hash = Con::getIntVariable("$ScriptErrorHash");
   parseFile("\n\n$b = ;", "u.cs");
   EXPECT_STREQ(Con::getVariable("$ScriptError"),
                "t.cs Line: 1 - Syntax error.\nu.cs Line: 3 - Syntax error.");
   EXPECT_EQ(Con::getIntVariable("$ScriptErrorHash"), hash + 1);
}

TEST_F(Lexer, FirstErrorHashOfProcessIs1000)
{
   // A fresh process: the counter starts at 1000.
   GTEST_FLAG_SET(death_test_style, "threadsafe");
   EXPECT_EXIT(
      {
         parseFile("$a = ;");
         std::exit(std::strcmp(Con::getVariable("$ScriptErrorHash"), "1000") == 0 ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(Lexer, CommentLeftOpenAtEnd)
{
   // An open comment after a complete statement does not fail the parse. The result is
   // ScriptParseOk while gScriptCompileFailed is set, so the return value alone does not show the
   // error.
   EXPECT_EQ(parseFile("$a = 1;\n/* open\n\n"), ScriptParseOk);
   EXPECT_TRUE(gScriptCompileFailed);
   ASSERT_FALSE(gPrinted.empty());
   EXPECT_EQ(gPrinted[0].text, "t.cs Line: 4 - unexpected end of file found in comment");
   EXPECT_EQ(dumpTreeList(gStatementList), "(= $a 1)");

   // Inside a statement the parser then reports the end of input as well.
   gPrinted.clear();
   gScriptCompileFailed = false;
   EXPECT_EQ(parseFile("$a = /* open", nullptr), ScriptParseError);
   // The scanner's message comes first, then the parser's, because the assignment still lacks its
   // value when the input ends. With no file name there is no excerpt, so the list holds exactly
   // these two.
   EXPECT_EQ(printedTexts(),
             (std::vector<std::string>{"unexpected end of file found in comment", "parse error"}));
}

}  // namespace
