// Script parser: accepted and refused texts, the trees built, precedence and
// associativity, line information, error texts and nesting bounds.
#include "console/compiler/ast.h"
#include "console/console.h"
#include "console/compiler/scriptLexer.h"
#include "console/compiler/scriptParser.h"
#include "platform/stringTable.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Filled by capture() and emptied by parse(), so after a parse it holds the error lines of that
// parse alone.
std::vector<std::string> gErrors;

/// Interned names keep the first spelling seen in the process, so trees are
/// compared without letter case.
std::string lower(std::string text)
{
   // Folds ASCII letters only, without the locale. The whole dump goes through here, text inside
   // quotes included, so the tree comparisons cannot notice a difference of case anywhere.
   for (char& c : text)
      if (c >= 'A' && c <= 'Z')
         c = char(c - 'A' + 'a');
   return text;
}

// Keeps error lines only. The tests compare gErrors with an exact list, so a line of another level
// in it would make them fail.
void capture(ConsolePrintLevel level, const char* line)
{
   if (level == ConsoleLevelError)
      gErrors.push_back(line);
}

// The parser reads and reports through globals: the scan buffer, gStatementList and
// gScriptCompileFailed. This fixture resets them around each parse so that one text cannot affect
// the result of the next.
class Parser : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // The table is shared by the whole process, so it is created only when no earlier test has
      // done so. It has to exist before any name is interned.
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      gErrors.clear();
      Con::addConsumer(capture);
   }

   void TearDown() override
   {
      // Without this the next SetUp() would add capture while it is still registered, and output
      // from unrelated tests would keep landing in gErrors.
      Con::removeConsumer(capture);
      Compiler::consoleAllocReset();
      // The nodes belong to the compiler's allocator, so the list head must not outlive the reset
      // above.
      gStatementList = nullptr;
   }

   /// Parses text (no file name) and returns the parser's result.
   static S32 parse(const std::string& text)
   {
      // The old tree is given up before the new parse starts. A caller that wants to look at a
      // tree must do so before its next call to parse(), tree() or expr().
      Compiler::consoleAllocReset();
      gStatementList = nullptr;
      // Cleared for each text, so a true value afterwards was set by this parse and not by an
      // earlier refused one.
      gScriptCompileFailed = false;
      gErrors.clear();
      // The scanner is given a pointer into text, which stays alive because scriptParse() finishes
      // before this function returns.
      scriptSetScanBuffer(text.c_str(), nullptr);
      scriptRestart();
      return scriptParse();
   }

   /// The tree of the parsed text; "error" when it did not parse.
   static std::string tree(const std::string& text)
   {
      // Every result but ScriptParseOk ends up here, a stack overflow included. Tests that care
      // which failure it was call parse() directly.
      if (parse(text) != ScriptParseOk)
         return "error";
      return dumpTreeList(gStatementList);
   }

   /// The tree of an expression, parsed as the value of an assignment to $x.
   static std::string expr(const std::string& text)
   {
      // For "1 + 2" the dump is "(= $x (+ 1 2))", 14 characters. Dropping the 6 of the prefix and
      // the final parenthesis leaves 7, "(+ 1 2)".
      std::string t = tree("$x = " + text + ";");
      const std::string prefix = "(= $x ";
      // A dump that does not start like this, "error" among them, is returned whole, so a failed
      // comparison shows what really came out.
      if (t.compare(0, prefix.size(), prefix) != 0)
         return t;
      return t.substr(prefix.size(), t.size() - prefix.size() - 1);
   }
};

TEST_F(Parser, AcceptsAndRefuses)
{
   // Most entries hold several statements, and a single refused one fails its whole entry. The
   // entries cover optional parts, such as the empty name in "new X(, 1)", and words like break
   // and datablock used as values or field names.
   const char* accepted[] = {
      "",
      "function f() {}",
      "function a::b(%x, %y) { return %x; }",
      "package p { function f() {} function q::g() {} };",
      "$a = 1; f(); %o.f(); \"s\".f(); 5.f(); f().g = 1; (%a).b = 1;",
      "new X(); new X() {}; new X(, 1); new X(:Y); new (%c)();",
      "new X(n : Y, 1, 2) { a = 1; b[1, 2] = 2; datablock = d; new Z(); new W() { c = 3; }; };",
      "datablock A(B) { x = 1; }; datablock A(B : C) { x[0] = 1; datablock = 2; };",
      "if (1) f(); else g(); if (1) { } else { } if (1) if (2) f(); else g();",
      "while (1) { break; } do { } while (1) for (;;) break;",
      "for ($i = 0; $i < 3; $i++) f(); for (\"a\" @ \"b\"; ; ) continue;",
      "switch (1) { case 1: f(); } switch$ (\"a\") { case \"a\" or \"b\": default: }",
      "switch (1) { case 1: case 2: f(); g(); default: h(); }",
      "$a = break; break; continue; return; return 1; break.x = 1;",
      "%o.x = {1, 2}; $a = %o.x = {1}.y; $a[1, 2] = 3; $a::b = 1;",
      "$a = ($b = 2) + 1; f($a = 1); $a = 1 ? 2 : 3; $x = -%a.b; %a.b++; %a.b[1] -= 2;",
      "Parent::f(); $a = \"x\" NL \"y\" TAB 'z' SPC w; $a = true + false;",
      "new X().y = 2; new X().f(); $a = $b = $c = 0; $a = !~-*1 == 0; $a = *$b;",
   };
   // The checks are EXPECT and print the text, so one bad entry does not hide the ones after it.
   for (const char* text : accepted)
   {
      EXPECT_EQ(parse(text), ScriptParseOk) << text;
      EXPECT_TRUE(gErrors.empty()) << text;
   }

   // Many entries differ from an accepted text by one detail. A do loop ends at its closing
   // parenthesis, so the semicolon in the first entry is a stray one, just like the lone one in
   // the second. Others pin order: default comes last in a switch, and fields come before nested
   // objects in a new block. Postfix ++ is a statement, prefix ++ is not.
   const char* refused[] = {
      "do { } while (1);",
      ";",
      "while (1) ;",
      "{ }",
      "if (1) f(); else ;",
      "if (1) {} else {} else {}",
      "function f() { function g() {} }",
      "function f(%a,) {}",
      "function f($a $b) {}",
      "function a::b::c() {}",
      "package p { };",
      "package p { $a = 1; };",
      "package p { function f() {} }",
      "package p { function f() {} }; function g() {",
      "datablock A(B) { };",
      "datablock A(B) { new X(); };",
      "datablock A($b) { x = 1; };",
      "new X() { new Y(); a = 1; };",
      "new X() { a = 1 };",
      "new X(n : %y);",
      "new X(n : \"y\");",
      "switch (1) { }",
      "switch (1) { default: }",
      "switch (1) { default: case 1: }",
      "switch (1) { case 1: default: case 2: }",
      "switch (1) case 1: f();",
      "a::b::c();",
      "a::b;",
      "$a = a::b;",
      "$a = 5.;",
      "$a = .5;",
      "namespace x;",
      "$a = namespace;",
      "5;",
      "$a;",
      "x = 1;",
      "(f());",
      "(%a = 1);",
      "f() + 1;",
      "$a = 1 ? f() : g(); 1 ? f() : g();",
      "$a = 1",
      "%a = %1a;",
      "$a = $1;",
      "$a = \"abc\ndef\";",
      "$a = \"\\xgg\";",
      "$a = \"\\cz\";",
      "$a[1][2] = 3;",
      "$a = f()[1];",
      "++$a;",
      "--$a;",
      "return 1, 2;",
      "f(1,);",
      "$a = 1 $b = 2;",
      "$a = \xff;",
      "*$a = 1;",
   };
   for (const char* text : refused)
   {
      EXPECT_EQ(parse(text), ScriptParseError) << text;
      // Exactly one line is expected: the parser gives up at the first fault instead of recovering
      // and reporting again.
      EXPECT_EQ(gErrors, (std::vector<std::string>{"parse error"})) << text;
      EXPECT_TRUE(gScriptCompileFailed) << text;
   }
}

TEST_F(Parser, PrecedenceAndAssociativity)
{
   // Trees are written operator first. Some groupings differ from C: "?:" groups to the left, so
   // "a ? b : c ? d : e" tests the result of the first choice, and "$=" binds tighter than "<". An
   // assignment may stand as an operand and takes all to its right, as in "a + $b = 1 + 2". "$a++"
   // becomes "+=" with a float one, floats being dumped with a trailing f. Of a braced list such
   // as {1, f(), 3} only the first value is kept.
   const std::pair<const char*, const char*> cases[] = {
      {"1 + 2 * 3", "(+ 1 (* 2 3))"},
      {"1 - 2 - 3", "(- (- 1 2) 3)"},
      {"8 / 4 % 3 * 2", "(* (% (/ 8 4) 3) 2)"},
      {"1 << 2 + 3", "(<< 1 (+ 2 3))"},
      {"a @ 1 << 2", "(@ a (<< 1 2))"},
      {"\"a\" @ \"b\" $= \"ab\"", "($= (@ \"a\" \"b\") \"ab\")"},
      {"x NL y TAB z SPC w !$= v", "(!$= (SPC (TAB (NL x y) z) w) v)"},
      {"1 < 2 == 3 >= 4", "(== (< 1 2) (>= 3 4))"},
      {"a $= b < c", "(< ($= a b) c)"},
      {"1 | 2 ^ 3 & 4", "(| 1 (^ 2 (& 3 4)))"},
      {"1 || 0 && 1 | 2", "(|| 1 (&& 0 (| 1 2)))"},
      {"a || b || c", "(|| (|| a b) c)"},
      {"a ? b : c ? d : e", "(? (? a b c) d e)"},
      {"a ? b ? c : d : e", "(? a (? b c d) e)"},
      {"a || b ? c + 1 : d || e", "(? (|| a b) (+ c 1) (|| d e))"},
      {"-2 * 3", "(* (neg 2) 3)"},
      {"!~-1", "(! (~ (neg 1)))"},
      {"-*$t.x * 2", "(* (neg (tagderef (. $t x))) 2)"},
      {"- - 1", "(neg (neg 1))"},
      {"-%a.b", "(neg (. %a b))"},
      {"%a.b.c", "(. (. %a b) c)"},
      {"%a.f(1).g", "(. (method f %a 1) g)"},
      {"%a.b[1, 2]", "(. %a b (, 1 2))"},
      {"$a[1, 2, 3]", "([] $a (, (, 1 2) 3))"},
      {"(1 + 2) * 3", "(* (+ 1 2) 3)"},
      {"a + $b = 1", "(+ a (= $b 1))"},
      {"a + $b = 1 + 2", "(+ a (= $b (+ 1 2)))"},
      {"$a = $b = 1", "(= $a (= $b 1))"},
      {"1 ? $a = 2 : $b = 3 + 4", "(? 1 (= $a 2) (= $b (+ 3 4)))"},
      {"$a += 2 * 3", "(+= $a (* 2 3))"},
      {"$a <<= 1", "(<<= $a 1)"},
      {"$a++", "(+= $a 1f)"},
      {"$a[0]--", "(-= ([] $a 0) 1f)"},
      {"%o.x ^= 1", "(^= (. %o x) 1)"},
      {"%o.x[1]++", "(+= (. %o x 1) 1f)"},
      {"%o.x = {1, f(), 3}", "(= (. %o x) 1)"},
      {"-%o.x = 2", "(neg (= (. %o x) 2))"},
      {"1.5 + 2e3", "(+ 1.5f 2000f)"},
      {"\"a\\n\" @ 'b'", "(@ \"a\\n\" 'b')"},
      {"break", "break"},
      {"f(1, 2)", "(call f 1 2)"},
      {"ns::f()", "(call ns::f)"},
      {"Parent::f(%this)", "(parent parent::f %this)"},
      {"\"str\".f(1)", "(method f \"str\" 1)"},
      {"5.f()", "(method f 5)"},
      {"new X()", "(new X \"\")"},
      {"new X(n : Y, 1) { a = 1; new Z(); }",
       "(new X n : Y args (1) fields ((= (. _ a) 1)) objects ((new Z \"\")))"},
      {"new (%c)(%n, 2)", "(new %c %n args (2))"},
   };
   // Both sides are folded, since the expected text may also spell a name differently from its
   // first use in the process.
   for (const auto& c : cases)
      EXPECT_EQ(lower(expr(c.first)), lower(c.second)) << c.first;
}

TEST_F(Parser, StatementTrees)
{
   // Several statements have no tree of their own. "for (;;)" becomes a while with the test 1, and
   // "_" stands for a missing start expression. A switch becomes a chain of ifs, each later case
   // in the else of the one before and default as the last else, so an empty case does nothing and
   // does not fall through. Values joined by "or" nest to the right. Functions of a package are
   // listed with its name in front.
   const std::pair<const char*, const char*> cases[] = {
      {"if ($a) f(); else { g(); h(); }", "(if $a ((call f)) ((call g) (call h)))"},
      {"if (1) if (2) f(); else g();", "(if 1 ((if 2 ((call f)) ((call g)))))"},
      {"while ($a) { break; continue; }", "(while $a ((break) (continue)))"},
      {"do f(); while (0)", "(do ((call f)) 0)"},
      {"for (;;) break;", "(while 1 ((break)))"},
      {"for (; $a; $a--) {}", "(for _ $a (-= $a 1f) ())"},
      {"for ($i = 0; $i < 2; $i++) {}", "(for (= $i 0) (< $i 2) (+= $i 1f) ())"},
      {"return; return 1 + 2;", "(return) (return (+ 1 2))"},
      {"function N::f(%a, %b) { return %a; }", "(function N::f (%a %b) ((return %a)))"},
      {"function f() {}", "(function f () ())"},
      {"package P { function f() {} function g() {} }; $a = 1;",
       "(function P/f () ()) (function P/g () ()) (= $a 1)"},
      {"datablock Cls(Name : Src) { a = 1; b[2] = 3; datablock = x; };",
       "(datablock Cls Name : Src fields ((= (. _ a) 1) (= (. _ b 2) 3) (= (. _ datablock) x)))"},
      {"switch ($x) { case 1 or 2: f(); case 3: default: g(); }",
       "(if (|| (== $x 1) (== $x 2)) ((call f)) ((if (== $x 3) () ((call g)))))"},
      {"switch$ ($s) { case \"a\" or \"b\" or \"c\": f(); }",
       "(if (|| ($= $s \"a\") (|| ($= $s \"b\") ($= $s \"c\"))) ((call f)))"},
      {"switch (f()) { case 1: case 2: }", "(if (== (call f) 1) () ((if (== (call f) 2) ())))"},
   };
   for (const auto& c : cases)
      EXPECT_EQ(lower(tree(c.first)), lower(c.second)) << c.first;
}

TEST_F(Parser, SwitchSharesItsSubject)
{
   // Here "1 or 2" gives two comparisons under one "||", and case 3 gives a third in the else
   // branch.
   ASSERT_EQ(parse("switch ($x) { case 1 or 2: f(); case 3: g(); }"), ScriptParseOk);
   auto* first = dynamic_cast<IfStmtNode*>(gStatementList);
   ASSERT_NE(first, nullptr);
   // Only the first if of the chain carries this flag; the one for case 3 is checked below to lack
   // it.
   EXPECT_TRUE(first->mPropagate);
   auto* orNode = dynamic_cast<IntBinaryExprNode*>(first->mTestExpr);
   ASSERT_NE(orNode, nullptr);
   auto* left = dynamic_cast<BinaryExprNode*>(orNode->mLeft);
   auto* right = dynamic_cast<BinaryExprNode*>(orNode->mRight);
   auto* second = dynamic_cast<IfStmtNode*>(first->mElseBlock);
   // A failed dynamic_cast gives null, so all three are checked before their members are read.
   ASSERT_TRUE(left && right && second);
   auto* third = dynamic_cast<BinaryExprNode*>(second->mTestExpr);
   ASSERT_NE(third, nullptr);
   // These compare node addresses, not contents: all three comparisons point at one and the same
   // node for $x. Code that changes or relinks a subject through one comparison changes it for the
   // others.
   EXPECT_EQ(left->mLeft, right->mLeft);
   EXPECT_EQ(left->mLeft, third->mLeft);
   EXPECT_FALSE(second->mPropagate);
   // Values no longer link to each other once they are compared.
   EXPECT_EQ(left->mRight->mNext, nullptr);
}

TEST_F(Parser, NodeLinesAndFile)
{
   InternedString file = StringTable->insert("lines.cs");
   const char* text =
      "function f()\n"     // 1
      "{\n"                // 2
      "   if ($a)\n"       // 3
      "      g(1,\n"       // 4
      "        2);\n"      // 5
      "   do\n"            // 6
      "      h();\n"       // 7
      "   while ($b)\n"    // 8
      "   for (;;)\n"      // 9
      "      break;\n"     // 10
      "}\n";
   // The steps of parse() are repeated here because that helper passes no file name.
   Compiler::consoleAllocReset();
   gStatementList = nullptr;
   scriptSetScanBuffer(text, file);
   scriptRestart();
   ASSERT_EQ(scriptParse(), ScriptParseOk);
   auto* fn = dynamic_cast<FunctionDeclStmtNode*>(gStatementList);
   ASSERT_NE(fn, nullptr);
   EXPECT_EQ(fn->mDbgFileName, file);
   // A node's line is not always where its text begins. The function gets 11, its closing brace,
   // the call to g gets 5, where its arguments end, and the do loop gets 8, its while. The if, for
   // and break carry the line of their keyword.
   EXPECT_EQ(fn->mDbgLineNumber, 11);

   // mStmts is the first statement of the body; the others are reached through mNext in source
   // order.
   StmtNode* ifNode = fn->mStmts;
   ASSERT_NE(dynamic_cast<IfStmtNode*>(ifNode), nullptr);
   EXPECT_EQ(ifNode->mDbgLineNumber, 3);
   EXPECT_EQ(static_cast<IfStmtNode*>(ifNode)->mIfBlock->mDbgLineNumber, 5);
   StmtNode* doNode = ifNode->mNext;
   ASSERT_NE(dynamic_cast<LoopStmtNode*>(doNode), nullptr);
   EXPECT_EQ(doNode->mDbgLineNumber, 8);
   StmtNode* forNode = doNode->mNext;
   ASSERT_NE(dynamic_cast<LoopStmtNode*>(forNode), nullptr);
   EXPECT_EQ(forNode->mDbgLineNumber, 9);
   StmtNode* breakNode = static_cast<LoopStmtNode*>(forNode)->mLoopBlock;
   EXPECT_EQ(breakNode->mDbgLineNumber, 10);
   EXPECT_EQ(breakNode->mDbgFileName, file);
}

TEST_F(Parser, ErrorKeepsWhatWasCompleted)
{
   EXPECT_EQ(parse("$a = 1; if (1) f(); $b = ; $c = 3;"), ScriptParseError);
   // Statements finished before the fault stay in gStatementList, and nothing after it is read, so
   // $c is missing. A list that is not null therefore does not mean success; the result of
   // scriptParse() has to be checked.
   EXPECT_EQ(lower(dumpTreeList(gStatementList)), "(= $a 1) (if 1 ((call f)))");

   // A package goes in only once it is complete.
   EXPECT_EQ(parse("function f() {} package p { function g() {} function h() { $x = ; } };"),
             ScriptParseError);
   EXPECT_EQ(lower(dumpTreeList(gStatementList)), "(function f () ())");

   // An if followed by a stray token is complete before the token is refused.
   EXPECT_EQ(parse("if (1) f(); #"), ScriptParseError);
   EXPECT_EQ(lower(dumpTreeList(gStatementList)), "(if 1 ((call f)))");
}

// Two separate bounds are covered: the depth of the parser's own stack and the depth of the
// finished tree. They differ in both the result and the error text.
TEST_F(Parser, DeepNestingIsRefusedCleanly)
{
   // Nested parentheses past the limit: the stack overflow report.
   for (int depth : {1001, 10001})
   {
      std::string text = "$a = " + std::string(depth, '(') + "1" + std::string(depth, ')') + ";";
      EXPECT_EQ(parse(text), ScriptParseStackOverflow) << depth;
      EXPECT_EQ(gErrors, (std::vector<std::string>{"parser stack overflow"}));
      EXPECT_TRUE(gScriptCompileFailed);
   }

   // Nested statements and unary chains the same way.
   std::string ifs;
   for (int i = 0; i < 2000; ++i)
      ifs += "if (1) ";
   EXPECT_EQ(parse(ifs + "f();"), ScriptParseStackOverflow);
   EXPECT_EQ(parse("$a = " + std::string(5000, '!') + "1;"), ScriptParseStackOverflow);

   // A flat chain builds a tree as deep as it is long: refused as too deep.
   std::string chain = "$s = \"a\"";
   for (int i = 0; i < 100000; ++i)
      chain += " @ \"b\"";
   EXPECT_EQ(parse(chain + ";"), ScriptParseError);
   EXPECT_EQ(gErrors, (std::vector<std::string>{"nesting too deep"}));

   // Each case sits in the else of the one before, so 1500 cases side by side in the text make ifs
   // nested 1500 deep.
   std::string cases = "switch ($x) {";
   for (int i = 0; i < 1500; ++i)
      cases += " case " + std::to_string(i) + ": f();";
   EXPECT_EQ(parse(cases + " }"), ScriptParseError);
   EXPECT_EQ(gErrors, (std::vector<std::string>{"nesting too deep"}));

   // Within the limit all is well.
   std::string fine = "$a = " + std::string(900, '(') + "1" + std::string(900, ')') + ";";
   EXPECT_EQ(parse(fine), ScriptParseOk);
   std::string shortChain = "$s = 1";
   // The same left-growing shape as the long chain, but 900 levels deep, so the bound does not
   // refuse ordinary long expressions.
   for (int i = 0; i < 900; ++i)
      shortChain += " + 1";
   EXPECT_EQ(parse(shortChain + ";"), ScriptParseOk);
}

}  // namespace
