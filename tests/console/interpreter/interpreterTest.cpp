// Interpreter: script snippets compiled and run, checked by what they print.
#include "console/compiler/codeBlockCompile.h"
#include "console/interpreter/codeBlock.h"
#include "console/interpreter/codeOptimise.h"
#include "console/interpreter/compiledEval.h"
#include "console/compiler/compiler.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/interpreter/disassembler.h"
#include "console/objects/simDatablock.h"
#include "console/objects/simManager.h"
#include "console/objects/simSet.h"
#include "console/interpreter/stringStack.h"
#include "platform/stringTable.h"
#include "platform/platformMemory.h"
#include "console/netStringTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

// ---- Native functions the snippets call ------------------------------------------------

namespace
{
S32 gVoidCalls = 0;
}

ConsoleFunction(itpInt, S32, 1, 2, "itpInt([value])")
{
   return argc > 1 ? std::atoi(argv[1]) : -5;
}

ConsoleFunction(itpFloat, F64, 1, 1, "itpFloat()")
{
   return 2.75;
}

ConsoleFunction(itpBool, bool, 1, 1, "itpBool()")
{
   return true;
}

ConsoleFunction(itpVoid, void, 1, 1, "itpVoid()")
{
   gVoidCalls++;
}

ConsoleFunction(itpTwoToThree, const char*, 2, 3, "itpTwoToThree(a [, b])")
{
   return argv[1];
}

ConsoleFunction(itpArgc, S32, 1, 0, "itpArgc(...)")
{
   return argc;
}

// Returns its first argument after running a script that fills the string
// stack: the argument text must survive.
ConsoleFunction(itpNested, const char*, 2, 2, "itpNested(text)")
{
   Con::evaluate("$itpBig = strRepeat20k();");
   return argv[1];
}

// The name of the this-object natives are called with, or "none".
ConsoleFunction(itpThisName, const char*, 1, 1, "itpThisName()")
{
   return gEvalState.thisObject ? gEvalState.thisObject->getName() : "none";
}

// 600 characters built in the separate return buffer.
ConsoleFunction(itpLong, const char*, 1, 1, "itpLong()")
{
   char* buffer = Con::getReturnBuffer(601);
   std::memset(buffer, 'x', 600);
   buffer[600] = 0;
   return buffer;
}

namespace
{

std::vector<std::string> gLines;

void captureConsumer(ConsolePrintLevel, const char* line)
{
   gLines.push_back(line);
}

std::string joined()
{
   std::string text;
   for (const std::string& line : gLines)
   {
      if (!text.empty())
         text += '\n';
      text += line;
   }
   return text;
}

class InterpreterTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      InternedStringTable::create();
      Con::init();
      Interpreter::install();
      gEvalState.traceOn = false;
      gLines.clear();
      Con::addConsumer(captureConsumer);
   }

   void TearDown() override
   {
      Con::removeConsumer(captureConsumer);
      // Other suites expect the console's own result buffers.
      Con::removeStringStackBuffers();
      gEvalState.traceOn = false;
      EXPECT_EQ(Interpreter::getCallDepth(), 0u);
      EXPECT_FALSE(Interpreter::isUnwinding());
      EXPECT_EQ(Interpreter::getIntStackDepth(), 0u);
      EXPECT_EQ(Interpreter::getFloatStackDepth(), 0u);
   }

   /// Compiles and runs text in a frame of its own; the lines it printed.
   static std::string run(const char* text, S32 setFrame = -1, bool noCalls = false)
   {
      gLines.clear();
      CodeBlock* block = engineNew<CodeBlock>();
      Compiler::compileExec(block, nullptr, text, noCalls, setFrame);
      return joined();
   }

   /// The result text of running text.
   static std::string result(const char* text)
   {
      CodeBlock* block = engineNew<CodeBlock>();
      return Compiler::compileExec(block, nullptr, text, false, -1);
   }
};

struct Case
{
   const char* script;
   const char* output;
};

void runTable(const std::vector<Case>& cases)
{
   for (const Case& c : cases)
   {
      gLines.clear();
      CodeBlock* block = engineNew<CodeBlock>();
      Compiler::compileExec(block, nullptr, c.script, false, -1);
      EXPECT_EQ(joined(), c.output) << c.script;
   }
}

// ---- Values ------------------------------------------------------------------------------

TEST_F(InterpreterTest, ArithmeticAndIntegerCorners)
{
   runTable({
      {"echo(1 + 2 * 3);", "7"},
      {"echo(7 / 2);", "3.5"},
      {"echo(10 - 4 - 3);", "3"},
      {"echo(-(2 + 3));", "-5"},
      {"echo(0.1 + 0.2);", "0.3"},
      {"echo(1 / 3);", "0.333333"},
      {"echo(7 % 3); echo(-7 % 2); echo(7 % -2);", "1\n-1\n1"},
      {"echo(7 % 0);", "0"},
      {"$m = -2147483648; echo($m % -1);", "0"},
      {"echo(1 << 64); echo(1 << 3); echo(-8 >> 70); echo(-8 >> 1);", "0\n8\n-1\n-4"},
      {"echo(6 & 3); echo(6 | 3); echo(6 ^ 3);", "2\n7\n5"},
      {"echo(~0); echo(~\"5\");", "-1\n-6"},
      {"echo(!0); echo(!7); echo(!\"abc\"); echo(!\"1.5\");", "1\n0\n1\n0"},
      {"echo(1 && 5); echo(0 || 0); echo(7 || 0); echo(0 && undefinedFn());", "5\n0\n7\n0"},
      {"echo((0 / 0) | 0);", "0"},
      // Out-of-range floats saturate to the 64-bit range.
      {"echo((1e20 * 1) >> 62); echo((-1e20 * 1) >> 62);", "1\n-2"},
   });
}

TEST_F(InterpreterTest, ComparisonsAndTypes)
{
   runTable({
      {"echo(3 == 3.0); echo(2 < 10); echo(\"10\" < \"9\"); echo(2 >= 2); echo(2 != 2);", "1\n1\n0\n1\n0"},
      {"echo(\"abc\" $= \"ABC\"); echo(\"a\" !$= \"b\"); echo(\"a\" $= \"ab\");", "1\n1\n0"},
      {"echo(\"3\" + \"4\"); echo(\"abc\" == 0); echo(\"12abc\" * 2);", "7\n1\n24"},
      // A variable keeps a float in double precision and prints it as every number.
      {"$f = 0.1; echo($f == 0.1); echo($f);", "1\n0.1"},
      {"$f = 1 / 3; echo($f); echo($f * 3);", "0.333333\n1"},
      // Negative integers keep their sign wherever they are loaded.
      {"$i = ~0; echo($i + 0); echo($i / 2);", "-1\n-0.5"},
      {"$s = \"-1\"; echo(($s | 0) / 2);", "-0.5"},
      {"$big = 3000000000; echo($big | 0);", "2147483647"},
      {"echo(1000000); echo(1e6); echo(1.5e-7); echo(1e16);", "1000000\n1000000\n1.5e-07\n1e+16"},
   });
}

TEST_F(InterpreterTest, StringOperations)
{
   runTable({
      {"echo(\"a\" @ \"b\"); echo(\"a\" SPC \"b\" TAB \"c\");", "ab\na b\tc"},
      {"echo(\"a\" @ (\"b\" @ \"c\") @ \"d\");", "abcd"},
      {"echo(\"x\" NL \"y\");", "x\ny"},
      {"$a = \"one\"; $b = $a @ \"two\"; echo($b); echo($a);", "onetwo\none"},
      {"echo(\"n=\" @ 1 + 2);", "n=3"},
      {"echo(\"sum \" @ (1.5 + 1));", "sum 2.5"},
      {"$x = \"a\"; $x = $x @ $x; $x = $x @ $x; echo($x);", "aaaa"},
   });
}

TEST_F(InterpreterTest, VariablesLocalsAndArrays)
{
   runTable({
      {"$g = 5; %l = 6; echo($g + %l);", "11"},
      {"$arr[1] = \"one\"; $arr[\"x\"] = \"ex\"; echo($arr1 @ $arrx);", "oneex"},
      {"$grid[1, 2] = 12; echo($grid1_2); echo($grid[1, 2]);", "12\n12"},
      {"%i = 1; %i++; %i += 2; %i *= 3; echo(%i);", "12"},
      {"$b = 1; $a = $b++; echo($a SPC $b);", "2 2"},
      {"%n = 7; %n %= 4; %n <<= 2; %n |= 1; echo(%n);", "13"},
      {"echo(\"[\" @ $neverSet @ \"]\"); echo($neverSet + 1);", "[]\n1"},
   });
}

TEST_F(InterpreterTest, ControlFlow)
{
   runTable({
      {"for (%i = 0; %i < 5; %i++) { if (%i == 1) continue; if (%i == 4) break; echo(%i); }", "0\n2\n3"},
      {"%i = 3; while (%i) { echo(%i); %i--; }", "3\n2\n1"},
      {"%i = 0; do { echo(%i); %i++; } while (%i < 2)", "0\n1"},
      {"for (%i = 0; ; %i++) { if (%i > 2) break; } echo(%i);", "3"},
      {"%v = \"abc\"; if (%v) echo(\"true\"); else echo(\"false\");", "false"},
      {"echo(1 ? \"yes\" : \"no\"); echo(0 ? \"yes\" : \"no\");", "yes\nno"},
      {"switch (2) { case 1: echo(\"one\"); case 2 or 3: echo(\"two\"); default: echo(\"other\"); }", "two"},
      {"switch$ (\"B\") { case \"a\": echo(\"a\"); case \"b\": echo(\"b\"); default: echo(\"d\"); }", "b"},
      {"switch$ (\"z\") { case \"a\": echo(\"a\"); default: echo(\"d\"); }", "d"},
      {"for (%i = 0; %i < 3; %i++) { switch (%i) { case 1: break; default: echo(%i); } }", "0"},
   });
}

// ---- Functions ---------------------------------------------------------------------------

TEST_F(InterpreterTest, FunctionsArgumentsAndReturns)
{
   runTable({
      {"function itpAdd(%a, %b) { return %a + %b; } echo(itpAdd(2, 3));", "5"},
      {"function itpShow(%a, %b) { echo(%a @ \"|\" @ %b); } itpShow(1); itpShow(1, 2, 3);", "1|\n1|2"},
      {"function itpFact(%n) { if (%n <= 1) return 1; return %n * itpFact(%n - 1); } echo(itpFact(6));",
       "720"},
      {"function itpSetGlobal($itpGlobalParam) { %x = 1; } itpSetGlobal(9); echo($itpGlobalParam);", "9"},
      // Declared without a body: the call does nothing.
      {"function itpEmpty(%a) { } echo(\"[\" @ itpEmpty(1) @ \"]\");", "[]"},
      {"function itpLocalScope() { %x = 1; itpInnerScope(); echo(%x); } function itpInnerScope() { %x = 2; } itpLocalScope();",
       "1"},
      {"function ItpNs::hello(%a) { return \"ns\" @ %a; } echo(ItpNs::hello(1));", "ns1"},
      {"function itpNoReturn() { %x = 1; return; } echo(\"[\" @ itpNoReturn() @ \"]\");", "[]"},
      {"echo(itpArgc(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25));",
       "21"},
   });
}

TEST_F(InterpreterTest, NativeResultsAndArgumentChecks)
{
   gVoidCalls = 0;
   runTable({
      {"echo(itpInt() + 1); echo(itpInt() | 0); echo(itpInt());", "-4\n-5\n-5"},
      {"echo(itpFloat() * 2); echo(itpFloat() | 0); echo(itpFloat());", "5.5\n2\n2.75"},
      {"echo(itpBool() + 1); echo(itpBool());", "2\n1"},
      {"itpInt(); itpFloat();", ""},
      {"itpVoid();", ""},
      {"$v = itpVoid();", "<input> (1): Call to itpVoid in  uses result of void function call."},
      {"echo(itpTwoToThree(1, 2, 3, 4));",
       "<input> (1): ::itpTwoToThree - wrong number of arguments.\n<input> (1): usage: itpTwoToThree(a [, b])\n"},
      {"echo(itpTwoToThree());",
       "<input> (1): ::itpTwoToThree - wrong number of arguments.\n<input> (1): usage: itpTwoToThree(a [, b])\n"},
      {"echo(itpTwoToThree(\"kept\"));", "kept"},
   });
   EXPECT_EQ(gVoidCalls, 2);
   // A result from the separate return buffer is copied whole.
   EXPECT_EQ(result("return itpLong();"), std::string(600, 'x'));
}

TEST_F(InterpreterTest, UndefinedFunctionResolvesOnceDefined)
{
   EXPECT_EQ(run("function itpCallsLater() { return itpLater(); } echo(\"[\" @ itpCallsLater() @ \"]\");"),
             "<input> (1): Unable to find function itpLater\n[]");
   EXPECT_EQ(run("function itpLater() { return \"now\"; } echo(itpCallsLater());"), "now");
   // Redefining keeps the resolved site working with the new body.
   EXPECT_EQ(run("function itpLater() { return \"again\"; } echo(itpCallsLater());"), "again");
}

TEST_F(InterpreterTest, PackagesParentAndResolvedSites)
{
   EXPECT_EQ(run("function itpPkgFn() { return \"base\"; }"
                 "function itpCallPkgFn() { return itpPkgFn(); }"
                 "package ItpPkgA { function itpPkgFn() { return \"A>\" @ Parent::itpPkgFn(); } };"
                 "package ItpPkgB { function itpPkgFn() { return \"B>\" @ Parent::itpPkgFn(); } };"
                 "echo(itpCallPkgFn());"),
             "base");
   // The same call site follows every package change.
   EXPECT_EQ(run("activatePackage(ItpPkgA); echo(itpCallPkgFn());"), "A>base");
   EXPECT_EQ(run("activatePackage(ItpPkgB); echo(itpCallPkgFn());"), "B>A>base");
   EXPECT_EQ(run("deactivatePackage(ItpPkgA); echo(itpCallPkgFn());"), "base");
   EXPECT_EQ(run("activatePackage(ItpPkgB); echo(itpCallPkgFn()); deactivatePackage(ItpPkgB);"), "B>base");
   // Parent:: of a function outside any package has nothing to call.
   EXPECT_EQ(run("function itpNoParent() { return Parent::itpNoParent(); } echo(\"[\" @ itpNoParent() @ \"]\");"),
             "<input> (1): Unknown command itpNoParent.\n[]");
}

TEST_F(InterpreterTest, TraceLines)
{
   run("function itpTraced(%a, %b) { return %a @ %b; }"
       "function ItpTraceNs::m(%x) { return itpTraced(%x, 2); }");
   gEvalState.traceOn = true;
   // Lines are indented by the console, three spaces per frame.
   EXPECT_EQ(run("ItpTraceNs::m(1);"), "   Entering ItpTraceNs::m(1)\n"
                                      "      Entering itpTraced(1, 2)\n"
                                      "      Leaving itpTraced() - return 12\n"
                                      "   Leaving ItpTraceNs::m() - return 12");
}

TEST_F(InterpreterTest, FramesAndNoCalls)
{
   // Without any frame, locals neither read nor store.
   EXPECT_EQ(run("%x = 5; echo(\"[\" @ %x @ \"]\");", 0),
             "Accessing local variable in global scope... failed: %x\n[]");
   // A selector of 0 shares the innermost frame.
   gEvalState.pushFrame(nullptr, nullptr);
   run("%shared = 7;", -1);
   EXPECT_EQ(run("echo(\"[\" @ %shared @ \"]\");", 0), "[]");
   run("%shared = 8;", 0);
   EXPECT_EQ(run("echo(%shared);", 0), "8");
   // A selector beyond the outermost frame gets a frame of its own.
   EXPECT_EQ(run("echo(\"[\" @ %shared @ \"]\"); %shared = 1;", 5), "[]");
   EXPECT_EQ(run("echo(%shared);", 0), "8");
   gEvalState.popFrame();

   // No calls: declarations and calls are skipped, assignments still run.
   EXPECT_EQ(run("function itpSkipped() { echo(\"ran\"); } itpSkipped(); echo(\"x\"); $itpNoCallsVar = 3;", -1, true),
             "<input> (1): Unable to find function itpSkipped");
   EXPECT_FALSE(Con::isFunction("itpSkipped"));
   EXPECT_STREQ(Con::getVariable("$itpNoCallsVar"), "3");
}

TEST_F(InterpreterTest, TaggedStringsRegisterOnce)
{
   run("function itpTag() { return 'itp tagged text'; }");
   std::string first = result("return itpTag();");
   std::string second = result("return itpTag();");
   ASSERT_FALSE(first.empty());
   EXPECT_EQ(first[0], '\x01');
   EXPECT_EQ(first, second);
   ASSERT_NE(gNetStringTable, nullptr);
   const U32 id = U32(std::atoi(first.c_str() + 1));
   EXPECT_STREQ(gNetStringTable->lookupString(id), "itp tagged text");
   EXPECT_EQ(gNetStringTable->getEntry(id)->refCount, 1);
   // A one-character tagged text has room for the tag.
   std::string shortTag = result("return 'a';");
   EXPECT_EQ(shortTag[0], '\x01');
   EXPECT_STREQ(gNetStringTable->lookupString(U32(std::atoi(shortTag.c_str() + 1))), "a");
}

// Each call starts with its locals unassigned, however often the function ran.
// Instructions the interpreter rewrites in place (joined pairs, compare and
// jump) give the same results before and after they are rewritten, and with
// breakpoints standing on their lines, set before or after the rewriting.
TEST_F(InterpreterTest, RewrittenInstructionsRunUnderBreakpoints)
{
   const char* define =
      "function itpRewritten(%n)\n"
      "{\n"
      "   %sum = 0;\n"
      "   %text = \"\";\n"
      "   for (%i = 0; %i < %n; %i++)\n"
      "   {\n"
      "      %sum = %sum + %i * 2;\n"
      "      if (%i >= 2 && %i != 4)\n"
      "         %text = %text @ %i;\n"
      "      %f = %i / 2;\n"
      "   }\n"
      "   return %sum SPC %text SPC %f SPC (%n == 6) SPC (%n <= 5) SPC (%n > 5);\n"
      "}\n";
   run(define);
   Namespace::Entry* entry = Namespace::lookup(Namespace::global(), StringTable->insert("itpRewritten"));
   ASSERT_NE(entry, nullptr);
   CodeBlock* block = entry->mCode;
   ASSERT_GT(block->mLineBreakPairCount, 4u);
   const char* call = "echo(itpRewritten(6)); echo(itpRewritten(3));";
   const std::string expected = "30 235 2.5 1 0 1\n6 2 1 0 1 0";
   EXPECT_EQ(run(call), expected);  // first run: instructions rewritten
   EXPECT_EQ(run(call), expected);
   block->setAllBreaks();
   EXPECT_EQ(run(call), expected);
   block->clearAllBreaks();
   EXPECT_EQ(run(call), expected);

   // Breakpoints standing before anything is rewritten.
   run("function itpRewritten(%n) { %k = 0; while (%k < %n) %k++; return %k; }");
   entry = Namespace::lookup(Namespace::global(), StringTable->insert("itpRewritten"));
   ASSERT_NE(entry, nullptr);
   entry->mCode->setAllBreaks();
   EXPECT_EQ(run("echo(itpRewritten(4) SPC itpRewritten(0));"), "4 0");
   entry->mCode->clearAllBreaks();
   EXPECT_EQ(run("echo(itpRewritten(4) SPC itpRewritten(0));"), "4 0");

   // Steps and comparisons with constants that start their lines, so that
   // breakpoints stand on the words they are rewritten into.
   run("function itpFused(%n)\n"
       "{\n"
       "   %c = 0;\n"
       "   for (%i = 0; %i < %n; %i++)\n"
       "   {\n"
       "      %c += 2;\n"
       "      if (%i > 1)\n"
       "         %c *= 2;\n"
       "   }\n"
       "   return %c;\n"
       "}\n");
   entry = Namespace::lookup(Namespace::global(), StringTable->insert("itpFused"));
   ASSERT_NE(entry, nullptr);
   const char* fusedCall = "echo(itpFused(4) SPC itpFused(0));";
   entry->mCode->setAllBreaks();
   EXPECT_EQ(run(fusedCall), "28 0");
   entry->mCode->clearAllBreaks();
   EXPECT_EQ(run(fusedCall), "28 0");
   EXPECT_EQ(run(fusedCall), "28 0");
   entry->mCode->setAllBreaks();
   EXPECT_EQ(run(fusedCall), "28 0");
   entry->mCode->clearAllBreaks();
   EXPECT_EQ(run(fusedCall), "28 0");
}

TEST_F(InterpreterTest, LocalsStartEmptyInEveryCall)
{
   runTable({
      {"function itpStale(%set) { if (%set) { %v = \"old\"; %f = 1.5; %i = 7; } return \"[\" @ %v @ \"]\" @ %f + %i; }"
       "echo(itpStale(1)); echo(itpStale(0)); echo(itpStale(1));",
       "[old]8.5\n[]0\n[old]8.5"},
      {"function itpRec(%n) { %mine = %n; if (%n > 0) itpRec(%n - 1); return %mine; } echo(itpRec(40));", "40"},
   });
   Con::setBoolVariable("Con::warnUndefinedVariables", true);
   EXPECT_EQ(run("echo(\"[\" @ itpStale(0) @ \"]\");"),
             "<input> (1): Variable referenced before assignment: %v\n"
             "<input> (1): Variable referenced before assignment: %i\n"
             "<input> (1): Variable referenced before assignment: %f\n"
             "[[]0]");
   Con::setBoolVariable("Con::warnUndefinedVariables", false);
}

TEST_F(InterpreterTest, NumberTextsMatchTheLibrary)
{
   runTable({
      // Text read at run time equals the constant the compiler read.
      {"echo(((\"0.1\" * 1) == 0.1) SPC ((\"2.675\" * 1) == 2.675) SPC ((\"123456789012345\" * 1) == 123456789012345.0));",
       "1 1 1"},
      {"echo(((\"9007199254740993\" * 1) == 9007199254740993.0) SPC ((\"-7.25e2\" * 1) == -725) SPC ((\".5\" * 1) == 0.5));",
       "1 1 1"},
      {"echo(\" 5\" + 0 SPC \"+3\" + 0 SPC \"5.\" + 0 SPC \"-\" + 0 SPC \"\" + 0 SPC \"12abc\" + 0 SPC \"1e\" + 0);",
       "5 3 5 0 0 12 1"},
      // Whole numbers print all their digits up to 2^53, others as "%g" does.
      {"echo(999999 + 0 SPC 1000000 + 0 SPC -5 * 1 SPC 0.5 + 0 SPC -0 * 1 SPC 0 * 1);", "999999 1000000 -5 0.5 -0 0"},
      {"echo(1000000 + 1 SPC 9007199254740992.0 * 1 SPC 2 * 4503599627370497.0 SPC 1234567.5 + 0);",
       "1000001 9007199254740992 9.0072e+15 1.23457e+06"},
      // Float variables print by the same rule.
      {"%a = 9999999 * 1; %b = 10000000 * 1; %c = -0 * 1; %d = 1 / 4; %e = -42 * 1; %f = 16777216 * -1;"
       "%g = 16777218 * 1; %h = 2.5e10 * 1; %i = 1234567.5 * 1; %j = 2 * 4503599627370497.0;"
       "echo(%a SPC %b SPC %c SPC %d SPC %e SPC %f SPC %g SPC %h SPC %i SPC %j);",
       "9999999 10000000 -0 0.25 -42 -16777216 16777218 25000000000 1.23457e+06 9.0072e+15"},
   });
}

TEST_F(InterpreterTest, GlobalsDeletedDuringACall)
{
   EXPECT_EQ(run("function itpDrop() { deleteVariables(\"$itpDropped\"); }"
                 "$itpDropped = 2; itpDrop(); echo(\"[\" @ $itpDropped @ \"]\"); $itpDropped = 3; echo($itpDropped);"),
             "[]\n3");
}

// Tag numbers too long for the room kept in the constant still make whole tags.
TEST_F(InterpreterTest, LongTagNumbers)
{
   NetStringTable* saved = gNetStringTable;
   gNetStringTable = nullptr;
   NetStringTable::create();
   for (U32 i = 0; i < 100000; i++)
      gNetStringTable->addString(std::to_string(i).c_str());
   const std::string tag = result("return 'b';");
   const std::string again = result("function itpLongTag() { return 'b'; } return itpLongTag() @ itpLongTag();");
   EXPECT_EQ(tag, "\x01" "100001");
   EXPECT_EQ(again, "\x01" "100001" "\x01" "100001");
   NetStringTable::destroy();
   gNetStringTable = saved;
}

// ---- Limits ------------------------------------------------------------------------------

TEST_F(InterpreterTest, DeepRecursionStopsAndTheNextScriptRuns)
{
   std::string out = run("function itpDeep(%n) { itpDeep(%n + 1); echo(\"unwound\"); } itpDeep(0); echo(\"after\");");
   EXPECT_NE(out.find("script call depth limit (1000) reached calling itpDeep; the script is stopped."),
             std::string::npos)
      << out;
   EXPECT_EQ(out.find("unwound"), std::string::npos);
   EXPECT_EQ(out.find("after"), std::string::npos);
   EXPECT_EQ(gEvalState.stack.size(), 0u);
   EXPECT_EQ(run("echo(\"next\");"), "next");

   // Text evaluated from script counts as a run as well; the stop unwinds to
   // the innermost eval, which gives "", and its caller goes on.
   out = run("function itpDeepEval(%n) { eval(\"itpDeepEval(\" @ %n + 1 @ \");\"); } itpDeepEval(0); echo(\"after\");");
   EXPECT_NE(out.find("script call depth limit (1000) reached running <input>; the script is stopped."),
             std::string::npos)
      << out;
   EXPECT_NE(out.find("after"), std::string::npos);
   EXPECT_EQ(gEvalState.stack.size(), 0u);

   // Values held by enclosing expressions are dropped too.
   out = run("function itpDeepSum(%n) { return 1 + itpDeepSum(%n + 1); } echo(itpDeepSum(0));");
   EXPECT_NE(out.find("the script is stopped."), std::string::npos);
   EXPECT_EQ(run("echo(1 + 1);"), "2");
}

TEST_F(InterpreterTest, NativeArgumentsSurviveNestedScripts)
{
   run("function strRepeat20k() { %s = \"0123456789\"; for (%i = 0; %i < 11; %i++) %s = %s @ %s; return %s; }");
   EXPECT_EQ(run("echo(itpNested(\"still here\"));"), "still here");
}

// Damaged code is stopped, not followed.
TEST_F(InterpreterTest, DamagedCodeStopsWithAnError)
{
   const CodeWord programs[][3] = {
      {Compiler::OP_ADD, Compiler::OP_RETURN, Compiler::OP_RETURN},
      {Compiler::OP_INT_TO_STR, Compiler::OP_RETURN, Compiler::OP_RETURN},
      {Compiler::OP_REWIND_STR, Compiler::OP_RETURN, Compiler::OP_RETURN},
      {Compiler::OP_LOAD_INT, 5, Compiler::OP_RETURN},  // leaves a value behind: dropped at the end
   };
   const char* messages[] = {"float stack underflow", "integer stack underflow", "string stack overflow", nullptr};
   for (U32 i = 0; i < 4; i++)
   {
      gLines.clear();
      CodeBlock* block = engineNew<CodeBlock>();
      block->mCode = static_cast<CodeWord*>(memoryAlloc(sizeof(programs[i])));
      std::memcpy(block->mCode, programs[i], sizeof(programs[i]));
      block->mCodeSize = 3;
      Con::runBlock(block, false, -1, Con::TopEntry);
      if (messages[i])
         EXPECT_NE(joined().find(messages[i]), std::string::npos) << joined();
      else
         EXPECT_EQ(joined(), "");
   }
}

// ---- Objects -----------------------------------------------------------------------------

class InterpreterObjectTest : public InterpreterTest
{
protected:
   void SetUp() override
   {
      InterpreterTest::SetUp();
      Sim::init();
   }
   void TearDown() override
   {
      Sim::shutdown();
      InterpreterTest::TearDown();
   }

   static SimObject* find(const char* name) { return Sim::findObject(name); }
};

TEST_F(InterpreterObjectTest, FieldsOfNewObjects)
{
   runTable({
      {"new ScriptObject(ItpObj) { a = 1; b[2] = \"x\"; c[\"k\", 1] = \"y\"; };"
       "echo(ItpObj.a SPC ItpObj.b2 SPC ItpObj.b[2] SPC ItpObj.ck_1);",
       "1 x x y"},
      {"ItpObj.a += 5; ItpObj.n++; ItpObj.s = ItpObj.s @ \"z\"; echo(ItpObj.a SPC ItpObj.n SPC ItpObj.s);", "6 1 z"},
      {"ItpObj.neg = -1; echo((ItpObj.neg | 0) / 2);", "-0.5"},
      {"%o = new ScriptObject(); echo(%o == %o.getId()); %o.f = 4; echo(%o.f * 2);", "1\n8"},
      {"echo(\"[\" @ NoSuchItpObject.field @ \"]\"); NoSuchItpObject.field = 1;", "[]"},
      {"new ScriptObject(ItpCopy : ItpObj) { c = 3; }; echo(ItpCopy.a SPC ItpCopy.c);", "6 3"},
      {"new ScriptObject(ItpCopy2 : NoSuchItpSource);",
       "<input> (1): Unable to find parent object NoSuchItpSource for ScriptObject."},
   });
   const std::string id = result("return ItpObj.getId();");
   EXPECT_EQ(result("return new ScriptObject(ItpLast);"), std::to_string(std::atoi(id.c_str()) + 4));
}

TEST_F(InterpreterObjectTest, NestedObjectsAndGroupPlacement)
{
   run("new SimGroup(ItpGroup) {"
       "   new ScriptObject(ItpChild) { v = 1; };"
       "   new SimSet(ItpSet) { new ScriptObject(ItpInSet); };"
       "};"
       "new ScriptObject(ItpRootChild);"
       "$instantGroup = ItpGroup; new ScriptObject(ItpInstant); $instantGroup = \"\";");
   SimGroup* group = dynamic_cast<SimGroup*>(find("ItpGroup"));
   SimSet* set = dynamic_cast<SimSet*>(find("ItpSet"));
   ASSERT_NE(group, nullptr);
   ASSERT_NE(set, nullptr);
   EXPECT_EQ(group->getGroup(), Sim::getRootGroup());
   EXPECT_EQ(find("ItpChild")->getGroup(), group);
   EXPECT_EQ(set->getGroup(), group);
   // A plain set refers to the object; the root group owns it.
   EXPECT_EQ(find("ItpInSet")->getGroup(), Sim::getRootGroup());
   EXPECT_TRUE(set->isMember(find("ItpInSet")));
   EXPECT_EQ(find("ItpRootChild")->getGroup(), Sim::getRootGroup());
   EXPECT_EQ(find("ItpInstant")->getGroup(), group);
   EXPECT_STREQ(find("ItpChild")->getDataField(StringTable->insert("v"), nullptr), "1");
}

TEST_F(InterpreterObjectTest, FailedCreationLeavesZero)
{
   runTable({
      {"%o = new NoSuchItpClass(); echo(\"[\" @ %o @ \"]\");",
       "<input> (1): Unable to instantiate non-conobject class NoSuchItpClass.\n[0]"},
      {"%o = new ScriptObject(ItpBadArgs, 1, 2); echo(\"[\" @ %o @ \"]\" SPC isObject(ItpBadArgs));", "[0] 0"},
      // A failed nested object does not take its parent down.
      {"%g = new SimGroup(ItpParent) { new NoSuchItpClass(ItpLost); new ScriptObject(ItpKept); };"
       "echo((%g == ItpParent.getId()) SPC ItpParent.getCount() SPC isObject(ItpLost));",
       "<input> (1): Unable to instantiate non-conobject class NoSuchItpClass.\n1 1 0"},
   });
}

TEST_F(InterpreterObjectTest, MethodsClassesAndParent)
{
   runTable({
      {"new ScriptObject(ItpBall) { class = \"ItpSphere\"; superClass = \"ItpShape\"; r = 2; };"
       "function ItpShape::area(%this) { return \"shape\" @ %this.r; }"
       "function ItpSphere::area(%this) { return \"sphere>\" @ Parent::area(%this); }"
       "function ItpBall::name(%this, %x) { return %this.getName() @ %x; }"
       "echo(ItpBall.area()); echo(ItpBall.name(\"!\")); echo(ItpBall.getClassName());",
       "sphere>shape2\nItpBall!\nScriptObject"},
      {"%id = ItpBall.getId(); echo(%id.area());", "sphere>shape2"},
      {"NoSuchItpObject.area();",
       "<input> (1): Unable to find object: 'NoSuchItpObject' attempting to call function 'area'"},
   });
   EXPECT_EQ(run("echo(\"[\" @ ItpBall.noSuchMethod() @ \"]\");"),
             "<input> (1): Unknown command noSuchMethod.\n"
             "  Object ItpBall(" + result("return ItpBall.getId();") +
                ") ItpBall -> ItpSphere -> ItpShape -> ScriptObject -> SimObject\n[]");
}

TEST_F(InterpreterObjectTest, NoCallsSkipsCreationAndLongIndexesStayWhole)
{
   EXPECT_EQ(run("%o = new ScriptObject(ItpNoCallsObj) { a = 1; }; $itpNoCallsId = %o;", -1, true), "");
   EXPECT_EQ(find("ItpNoCallsObj"), nullptr);
   EXPECT_STREQ(Con::getVariable("$itpNoCallsId"), "0");

   // An array index of any length reaches the object whole.
   const std::string index(300, 'i');
   const std::string script = "new ScriptObject(ItpLongIndex); ItpLongIndex.f[\"" + index + "\"] = 5;"
                              "echo(ItpLongIndex.f[\"" + index + "\"]);";
   EXPECT_EQ(run(script.c_str()), "5");
}

// The this-object of natives is put back after every method call, also when
// the object it held was deleted during the call.
// A method call site keeps the method it found for the class it last saw:
// another class, a new definition and every package change are followed.
TEST_F(InterpreterObjectTest, MethodSitesFollowClassesAndDefinitions)
{
   EXPECT_EQ(run("function ItpSiteA::who(%this, %n) { return \"a\" @ %n; }"
                 "function ItpSiteB::who(%this, %n) { return \"b\" @ %n; }"
                 "function itpSite(%o) { return %o.who() @ %o.who(1); }"
                 "$itpA = new ScriptObject() { class = ItpSiteA; };"
                 "$itpB = new ScriptObject() { class = ItpSiteB; };"
                 "echo(itpSite($itpA) SPC itpSite($itpB) SPC itpSite($itpA));"),
             "aa1 bb1 aa1");
   EXPECT_EQ(run("function ItpSiteA::who(%this, %n) { return \"A\" @ %n; } echo(itpSite($itpA));"), "AA1");
   EXPECT_EQ(run("package ItpSitePkg { function ItpSiteA::who(%this, %n) { return \"p\" @ %n; } };"
                 "activatePackage(ItpSitePkg); echo(itpSite($itpA));"
                 "deactivatePackage(ItpSitePkg); echo(itpSite($itpA) SPC itpSite($itpB));"),
             "pp1\nAA1 bb1");
   // A method the class lacks falls through to the general path's warning.
   EXPECT_NE(run("$itpC = new ScriptObject() { class = ItpSiteC; }; echo(\"[\" @ itpSite($itpC) @ \"]\");")
                .find("Unknown command who."),
             std::string::npos);
}

TEST_F(InterpreterObjectTest, ThisObjectRestoredAfterMethods)
{
   EXPECT_EQ(run("new ScriptObject(ItpSelfDel); new ScriptObject(ItpOther);"
                 "function ItpOther::m(%this) { return \"m\"; }"
                 "function ItpSelfDel::go(%this) { %this.delete(); return ItpOther.m() @ isObject(ItpSelfDel) @ ItpOther.getId(); }"
                 "echo(ItpSelfDel.go() == \"m0\" @ ItpOther.getId());"),
             "1");
   EXPECT_EQ(gEvalState.thisObject, nullptr);
   EXPECT_NE(run("ItpOther.m(); NoSuchItpObject.m(); ItpOther.noSuchItpMethod();").find("Unknown command"), std::string::npos);
   EXPECT_EQ(gEvalState.thisObject, nullptr);
}

// Natives called from a method see its object, also after script calls,
// method calls and Parent:: calls nested in it; a plain function keeps the
// this-object of its caller.
TEST_F(InterpreterObjectTest, ThisObjectFollowsNestedCalls)
{
   runTable({
      {"new ScriptObject(ItpOuter) { class = \"ItpOuterClass\"; }; new ScriptObject(ItpInner);"
       "function ItpOuterClass::who(%this) { return \"base:\" @ itpThisName(); }"
       "function ItpInner::who(%this, %n) { if (%n > 0) return ItpInner.who(%n - 1) @ itpThisName(); return itpPlain(1); }"
       "function itpPlain(%n) { if (%n > 0) return itpPlain(%n - 1) @ itpThisName(); return \"\"; }"
       "function ItpOuter::who(%this) {"
       "  %a = itpThisName(); %b = ItpInner.who(2); %c = itpThisName(); %d = Parent::who(%this);"
       "  %e = itpPlain(2); %f = NoSuchItpObject.who(); return %a SPC %b SPC %c SPC %d SPC %e SPC itpThisName(); }"
       "echo(itpThisName() SPC ItpOuter.who() SPC itpThisName() SPC itpPlain(1));",
       "<input> (1): Unable to find object: 'NoSuchItpObject' attempting to call function 'who'\n"
       "none ItpOuter ItpInnerItpInnerItpInner ItpOuter base:ItpOuter ItpOuterItpOuter ItpOuter none none"},
   });
   EXPECT_EQ(gEvalState.thisObject, nullptr);
}

TEST_F(InterpreterObjectTest, Datablocks)
{
   runTable({
      {"datablock SimDataBlock(ItpData) { v = 1; }; %first = ItpData.getId();"
       "datablock SimDataBlock(ItpData) { v = 2; w = 3; };"
       "echo(ItpData.v SPC ItpData.w SPC (ItpData.getId() == %first) SPC (%first >= 3 && %first <= 1026));",
       "2 3 1 1"},
      {"echo(DataBlockGroup.isMember(ItpData));", "1"},
      {"datablock ScriptObject(ItpData) { v = 9; }; echo(ItpData.v);",
       "Cannot re-declare data block ItpData with a different class.\n2"},
      {"datablock ScriptObject(ItpNotData) { v = 1; }; echo(isObject(ItpNotData));",
       "<input> (1): Unable to instantiate non-datablock class ScriptObject.\n0"},
      // Deleted while its own declaration assigns its fields.
      {"datablock SimDataBlock(ItpGone) { a = 1; }; datablock SimDataBlock(ItpGone) { a = ItpGone.delete(); };"
       "echo(isObject(ItpGone));",
       "<input> (1): Call to delete in  uses result of void function call.\n0"},
   });
}

}  // namespace

// Object texts looked up again and again still follow deletions and renames.
TEST_F(InterpreterObjectTest, RepeatedObjectLookupsFollowTheRegistry)
{
   const std::string deleted =
      run("function ItpCell::get(%this) { return %this.v; }"
          "%o = new ScriptObject(ItpCell) { v = 1; }; $itpCellId = %o.getId();"
          "for (%i = 0; %i < 3; %i++) { %o.v++; echo(%o.get()); }"
          "%o.delete(); echo(\"[\" @ %o.v @ \"]\"); echo(\"<\" @ %o.get() @ \">\");");
   EXPECT_EQ(deleted, "2\n3\n4\n[]\n<input> (1): Unable to find object: '" +
                         std::string(Con::getVariable("$itpCellId")) +
                         "' attempting to call function 'get'\n<>");
   runTable({
      {"new ScriptObject(ItpMoved) { v = 1; }; echo(ItpMoved.v); %first = ItpMoved.getId(); ItpMoved.setName(\"\");"
       "new ScriptObject(ItpMoved) { v = 2; }; echo(ItpMoved.v SPC (ItpMoved.getId() == %first) SPC %first.v);"
       "ItpMoved.delete(); echo(\"[\" @ ItpMoved.v @ \"]\" SPC isObject(ItpMoved));",
       "1\n2 0 1\n[] 0"},
   });
}

// Blocks run their run form: the compiled code stays as compiled, and the
// run form holds joined and fused forms unless blocks run plain.
TEST_F(InterpreterObjectTest, RunFormLeavesTheCompiledCodeAlone)
{
   run("function ItpCounter::add(%this, %n) { %this.total = %this.total + %n; %this.calls++; }\n"
       "function itpRunForm(%n)\n"
       "{\n"
       "   %c = new ScriptObject(ItpCounter) { total = 0; calls = 0; };\n"
       "   for (%i = 0; %i < %n; %i++)\n"
       "      %c.add(%i % 3 * 2.5);\n"
       "   %r = %c.total SPC %c.calls SPC itpInt(%n - 1);\n"
       "   %c.delete();\n"
       "   return %r;\n"
       "}\n");
   Namespace::Entry* entry = Namespace::lookup(Namespace::global(), StringTable->insert("itpRunForm"));
   ASSERT_NE(entry, nullptr);
   CodeBlock* block = entry->mCode;
   ASSERT_NE(block->mRunCode, nullptr);
   const std::vector<CodeWord> compiled(block->mCode, block->mCode + block->mCodeSize);
   EXPECT_EQ(run("echo(itpRunForm(7));"), "15 7 6");
   EXPECT_EQ(run("echo(itpRunForm(7));"), "15 7 6");
   EXPECT_EQ(std::vector<CodeWord>(block->mCode, block->mCode + block->mCodeSize), compiled);

   U32 forms = 0;
   for (U32 ip = 0; ip < block->mCodeSize; ip += CodeBlock::instructionWords(block->mCode, ip))
      if (U8(block->mRunCode[ip]) >= Compiler::OpcodeCount)
         forms++;
   if (CodeOptimise::plainCode())
      EXPECT_EQ(forms, 0u);
   else
      EXPECT_GT(forms, 5u);
}

/// The bytes a deferred number text was once marked with in the text's place.
#define OldDeferredMark "\xFE\x8F\xFD\x8E\xFC\x8D\xFB"

// The same scripts give the same output from the run form and from the plain
// form, above all what a function returns when it ends without a value: the
// text current at its end, which a call whose result was dropped or read as a
// number leaves too.
TEST_F(InterpreterObjectTest, RunFormAndPlainFormAgree)
{
   const char* functions =
      "function itpNum(%x) { return %x * 2; }"
      "function itpHalf(%x) { return %x / 2; }"
      "function itpBare(%x) { return; }"
      "function ItpDiff::m2(%this) { return %this.f + 1; }"
      "function ItpDiff::bump(%this) { %this.f *= 2; }"
      "function ItpDiff::frac(%this) { %this.g += 0.5; }";
   const std::vector<Case> cases = {
      {"function itpF1() { itpNum(5); } echo(\"[\" @ itpF1() @ \"]\");", "[10]"},
      {"function itpF2() { %y = itpNum(5) + 1; } echo(\"[\" @ itpF2() @ \"]\");", "[10]"},
      {"function itpF3(%o) { %o.m2(); } echo(\"[\" @ itpF3(%o) @ \"]\");", "[2]"},
      {"function itpF4(%o) { %o.m2(1); } echo(\"[\" @ itpF4(%o) @ \"]\");", "[2]"},
      {"function itpF5() { %x = 5; itpNum(%x); %e = itpBare(7); return %e; } echo(\"[\" @ itpF5() @ \"]\");",
       "[10]"},
      // The right operand is evaluated first.
      {"function itpF6() { %y = itpNum(2) * itpNum(3); } echo(\"[\" @ itpF6() @ \"]\");", "[4]"},
      // A native result that a conversion takes leaves the text current before its call.
      {"function itpF7() { itpNum(5); itpInt(3); } echo(\"[\" @ itpF7() @ \"]\");", "[10]"},
      {"function itpF8() { itpNum(5); %x = itpInt(3) + 1; } echo(\"[\" @ itpF8() @ \"]\");", "[10]"},
      // Through jumps: loops, branches, a conditional expression.
      {"function itpF9(%o) { for (%i = 0; %i < 3; %i++) %o.m2(); } echo(\"[\" @ itpF9(%o) @ \"]\");", "[2]"},
      {"function itpF10(%o) { for (%i = 0; %i < 3; %i++) %o.m2(); return %i; } echo(itpF10(%o));", "3"},
      {"function itpF11(%a) { if (%a) itpNum(1); else itpNum(2); } echo(itpF11(1) SPC itpF11(0));", "2 4"},
      {"function itpF12(%a) { %x = %a ? itpNum(1) + 1 : 5; } echo(itpF12(1) @ \"|\" @ itpF12(0));", "2|"},
      {"function itpF13() { itpHalf(3); } echo(\"[\" @ itpF13() @ \"]\");", "[1.5]"},
      {"function itpF14() { itpHalf(3); return; } echo(\"[\" @ itpF14() @ \"]\");", "[1.5]"},
      // Field statements and method calls that hand back a number.
      {"function itpF15(%o) { %o.bump(); } echo(itpF15(%o) SPC %o.f);", "2 2"},
      {"function itpF16(%o) { %o.frac(); } echo(itpF16(%o) SPC %o.frac() SPC %o.g);", "0.5 1 1"},
      {"function itpF17(%o) { for (%i = 0; %i < 2; %i++) %o.f += 1; } echo(itpF17(%o) SPC %o.f);", "3 3"},
      {"function itpF18(%o) { for (%i = 0; %i < 2; %i++) %o.f -= 1; return %o.f; } echo(itpF18(%o));", "-1"},
      {"function itpF19(%o) { %n = %o.m2() + %o.m2(); } echo(\"[\" @ itpF19(%o) @ \"]\");", "[2]"},
      {"function itpF20(%o) { echo(\"v\" @ (%o.m2() + 1)); %o.m2(); } echo(\"[\" @ itpF20(%o) @ \"]\");",
       "v3\n[2]"},
      // Texts assigned to variables read back as they were written.
      {"function itpF21(%o) { %t = \"\" @ %o.getId(); %u = \"007\"; %v = \"-0\"; %w = \"-12\";"
       "return %t.m2() SPC %u SPC %v SPC %w SPC %u + 1 SPC %w - 1 SPC (%t == %o.getId()); } echo(itpF21(%o));",
       "2 007 -0 -12 8 -13 1"},
      // A field read as a number leaves the object's text current.
      {"function itpF22(%o) { %x = %o.f | 0; } function itpF23(%o) { %x = %o.f + %o.g; }"
       "echo((itpF22(%o) == %o.getId()) SPC (itpF23(%o) == %o.getId()));",
       "1 1"},
      // A callee that returns no value, called right after a field read: its
      // result is the object's text, read as a number.
      {"function itpF24(%o) { return itpBare(5) + %o.s; } function itpF25() { return itpBare(5) + $itpGo.s; }"
       "function itpF26(%o) { return itpBare(5) * %o.f; }"
       "$itpGo = %o; echo((itpF24(%o) == %o.getId()) SPC (itpF25() == %o.getId()) SPC (itpF26(%o) == %o.getId()));"
       "$itpGo = \"\";",
       "1 1 1"},
      {"function itpF27(%o) { %a = 1; %a -= (%o.x ? 2.5 : itpBare(1)); return %a; }"
       "function itpF28(%o) { %a = %o.f; %b = itpBare(%a) + itpBare(2); return %b; }"
       "function itpF29(%o) { %a = itpNum(%o.f) + itpBare(1); return %a; }"
       "echo((itpF27(%o) == 1 - %o.getId()) SPC itpF28(%o) SPC itpF29(%o));",
       "1 2 2"},
      // A callee that returns no value hands back a number result's text
      // (the operand right of it is evaluated first): chosen by a condition
      // that is a call result, as the operand of <<=, +=, <<, or of + and *.
      {"$itpG = 4; $itpG <<= (itpNum(3) ? itpBare(%o.f) : 0); %l = 4; %l <<= (itpNum(3) ? itpBare(1) : 0);"
       "$itpH = 4; $itpH += (itpNum(3) ? itpBare(%o.f) : 0); %o.g = 4; %o.g += (itpNum(3) ? itpBare(%o.f) : 0);"
       "echo($itpG SPC %l SPC $itpH SPC %o.g SPC (4 << (itpNum(3) ? itpBare(%o.f) : 0))); $itpG = \"\"; $itpH = \"\";",
       "256 256 10 10 256"},
      {"function itpF30(%o) { %g = 4; %g <<= (itpNum(3) ? itpBare(%o.f) : 0); return %g; }"
       "function itpF31() { return itpBare(1) + itpNum(3); }"
       "echo(itpF30(%o) SPC itpF31() SPC itpBare(1) * itpNum(2));",
       "256 12 16"},
      // A callee starts with its caller's text: a call in it that returns no
      // value hands back the number text a field statement wrote before.
      {"function itpF32() { %x = 2 * itpBare(1); echo(%x); }"
       "function itpF33(%o) { %o.f *= 2; itpF32(); }"
       "%o.f++; itpF32(); %o.f = %o.f * 3; itpF32(); %o.g += 2; itpF32(); itpF33(%o);",
       "4\n12\n4\n24"},
      // A call result's number text handed back so has no length: a field
      // assigned from it is empty.
      {"function itpF34(%o) { %o.s = itpBare(1); echo(\"[\" @ %o.s @ \"]\"); }"
       "function itpF35(%o) { if (itpNum(3)) itpF34(%o); return 1; }"
       "function itpF36(%o) { %x = itpNum(3) + 1; itpF34(%o); return 1; }"
       "itpF35(%o); itpF36(%o);",
       "[]\n[]"},
      // A callee that returns no value, its result dropped, hands a number
      // result's text on to the next one.
      {"function itpF37() { %x = itpNum(3) + 1; itpBare(0); %y = itpBare(0) * 2; return %x SPC %y; }"
       "echo(itpF37());",
       "7 12"},
      // Texts with the bytes a deferred number text was once marked with are
      // plain texts: handed back by a callee that returns no value, they read
      // as 0, at the top level, in a function, after a number result's text
      // was deferred, and as arguments.
      {"$itpMark = \"" OldDeferredMark "\"; function itpMarkText() { return $itpMark; }"
       "function itpF38() { return itpBare(1) + itpMarkText(); }"
       "function itpF39() { %x = itpNum(3) + 1; %m = itpMarkText(); return itpBare(1) * 2 + %x; }"
       "function itpF40(%t) { return itpBare(%t) + itpMarkText(); }"
       "echo(itpBare(1) + itpMarkText() SPC itpF38() SPC itpF39() SPC itpF40($itpMark) SPC "
       "(itpMarkText() $= $itpMark) SPC strlen(itpMarkText())); $itpMark = \"\";",
       "0 0 7 0 1 7"},
      // A number result's text left unwritten stays the current text through
      // a native's number result and a frame of text arguments, and is gone
      // once a native's text result or a text on one branch is written.
      {"function itpF41() { %x = itpNum(4) + 1; %s = strlen(\"abc\") + 0; return itpBare(\"t\" @ %x) * 1; }"
       "function itpF42() { %x = itpNum(5) + 1; %y = call(\"itpNum\", 2) + 0; return itpBare(1) * 1; }"
       "function itpF43(%c) { %x = itpNum(5) + 1; if (%c) %s = \"abc\"; %r = itpBare(1); return %r; }"
       "echo(itpF41() SPC itpF42() SPC itpF43(1) SPC itpF43(0));",
       "8 4 abc 10"},
   };
   const bool wasPlain = CodeOptimise::plainCode();
   for (const Case& c : cases)
   {
      std::string outputs[2];
      for (int plain = 0; plain < 2; plain++)
      {
         CodeOptimise::setPlainCode(plain != 0);
         outputs[plain] = run((std::string(functions) +
                               "%o = new ScriptObject() { class = ItpDiff; f = 1; g = 0; };" + c.script +
                               "%o.delete();")
                                 .c_str());
      }
      EXPECT_EQ(outputs[0], outputs[1]) << c.script;
      EXPECT_EQ(outputs[1], c.output) << c.script;
   }
   CodeOptimise::setPlainCode(wasPlain);
}

namespace
{

/// Script programs made at random from a seed: functions that return a
/// number, a text or nothing, object fields, locals and globals, conditions,
/// loops, compound assignments, and calls in every operand place.
class ProgramGenerator
{
public:
   explicit ProgramGenerator(U32 seed) : mRandom(seed) {}

   /// Functions every program calls, and the object it works on (FzObject,
   /// the same in every run so that its id prints alike); defined once.
   static const char* helpers()
   {
      return "function fzNum(%x) { return %x * 2; }"
             "function fzBare(%x) { return; }"
             "function fzText(%x) { return \"t\" @ %x; }"
             "function fzSome(%x) { if (%x > 1) return %x - 1; }"
             "function FzBox::fzStep(%this, %x) { %this.f += %x; }"
             "function FzBox::fzSum(%this, %x) { return %this.g + %x; }"
             "new ScriptObject(FzObject) { class = FzBox; };";
   }

   std::string program()
   {
      std::string text;
      const U32 functions = 1 + pick(3);
      for (mFunctions = 0; mFunctions < functions; mFunctions++)
      {
         text += "function fzGen" + std::to_string(mFunctions) + "(%o, %a) {";
         for (U32 i = 1 + pick(4); i > 0; i--)
            text += statement(2);
         const U32 end = pick(3);
         text += end == 0 ? "return " + expr(3) + ";" : end == 1 ? "return;" : "";
         text += "}";
      }
      text += "$fzG = \"\"; $fzH = \"\"; %o = FzObject; %o.f = 1; %o.g = 2; %o.s = \"x\";";
      for (U32 i = 2 + pick(5); i > 0; i--)
         text += statement(2);
      text += "echo(fzGen0(%o, 3) SPC fzGen" + std::to_string(functions - 1) +
              "(%o, \"2\") SPC %o.f SPC %o.g SPC %o.s SPC $fzG SPC $fzH);";
      return text;
   }

private:
   U32 pick(U32 count) { return U32(mRandom() % count); }

   template <size_t N>
   const char* oneOf(const char* const (&choices)[N])
   {
      return choices[pick(U32(N))];
   }

   std::string place()
   {
      static const char* const places[] = {"%a", "%b", "%c", "%o.f", "%o.g", "%o.s", "$fzG", "$fzH"};
      return oneOf(places);
   }

   std::string call(int depth)
   {
      static const char* const callees[] = {"fzNum", "fzBare", "fzText", "fzSome", "%o.fzStep", "%o.fzSum",
                                            "mAbs",  "strlen", "fzGen"};
      std::string callee = oneOf(callees);
      if (callee == "fzGen")
      {
         if (!mFunctions)
            return "fzBare(" + expr(depth - 1) + ")";
         return "fzGen" + std::to_string(pick(mFunctions)) + "(%o, " + expr(depth - 1) + ")";
      }
      return callee + "(" + expr(depth - 1) + ")";
   }

   std::string expr(int depth)
   {
      static const char* const leaves[] = {"0",    "1",  "3",    "-2",  "2.5", "1000000", "0.0625", "7",
                                           "\"ab\"", "\"\"", "\"4x\"", "%a",  "%b",  "%c",      "%o.f",
                                           "%o.g", "%o.s", "$fzG", "$fzH", "\"" OldDeferredMark "\""};
      static const char* const operators[] = {"+",  "-",  "*",  "/",  "%",  "&",  "|",  "^",  "<<", ">>",
                                              "@",  "SPC", "==", "!=", "<",  ">=", "&&", "||", "$="};
      if (depth <= 0)
         return oneOf(leaves);
      switch (pick(8))
      {
         case 0:
         case 1:
            return oneOf(leaves);
         case 2:
         case 3:
            return call(depth);
         case 4:
         case 5:
            return "(" + expr(depth - 1) + " " + oneOf(operators) + " " + expr(depth - 1) + ")";
         case 6:
            return "(" + expr(depth - 1) + " ? " + expr(depth - 1) + " : " + expr(depth - 1) + ")";
         default:
         {
            static const char* const unary[] = {"-", "!", "~"};
            const std::string sign = oneOf(unary);
            const std::string operand = expr(depth - 1);
            // "--" would read as a decrement, which the language has only after a variable.
            return sign + (sign == "-" && operand[0] == '-' ? "(" + operand + ")" : operand);
         }
      }
   }

   std::string statement(int depth)
   {
      static const char* const compound[] = {"+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "<<=", ">>="};
      switch (depth > 0 ? pick(9) : pick(5))
      {
         case 0:
            return place() + " = " + expr(3) + ";";
         case 1:
            return place() + " " + oneOf(compound) + " " + expr(3) + ";";
         case 2:
            return place() + (pick(2) ? "++;" : "--;");
         case 3:
            return "echo(" + expr(3) + ");";
         case 4:
            return call(3) + ";";
         case 5:
         case 6:
            return "if (" + expr(2) + ") {" + statement(depth - 1) + "} else {" + statement(depth - 1) + "}";
         default:
            return "for (%i = 0; %i < 2; %i++) {" + statement(depth - 1) + statement(depth - 1) + "}";
      }
   }

   std::mt19937 mRandom;
   U32 mFunctions = 0;
};

}  // namespace

// Programs made at random print the same from the run form and from the
// plain form.
TEST_F(InterpreterObjectTest, GeneratedProgramsRunAlikeInBothForms)
{
   const bool wasPlain = CodeOptimise::plainCode();
   run(ProgramGenerator::helpers());
   ProgramGenerator generator(20261218);
   U32 differing = 0;
   for (U32 i = 0; i < 2000 && differing < 3; i++)
   {
      const std::string program = generator.program();
      std::string outputs[2];
      bool syntaxError = false;
      for (int plain = 0; plain < 2; plain++)
      {
         CodeOptimise::setPlainCode(plain != 0);
         gLines.clear();
         Compiler::compileExec(engineNew<CodeBlock>(), nullptr, program.c_str(), false, -1, &syntaxError);
         outputs[plain] = joined();
      }
      // A program that does not parse runs only its statements before the error.
      EXPECT_FALSE(syntaxError) << "program " << i << ": " << program;
      if (outputs[0] != outputs[1] || syntaxError)
         differing++;
      EXPECT_EQ(outputs[0], outputs[1]) << "program " << i << ": " << program;
   }
   CodeOptimise::setPlainCode(wasPlain);
   run("$fzG = \"\"; $fzH = \"\"; FzObject.delete();");
}

// ---- The run form's listing ---------------------------------------------------------------

namespace
{

/// The opcode names of a listing's lines ("12: NAME ..."), and each line.
struct ListedLine
{
   std::string name;
   std::string text;
};

std::vector<ListedLine> listedLines(const std::string& listing)
{
   std::vector<ListedLine> lines;
   size_t at = 0;
   while (at < listing.size())
   {
      size_t end = listing.find('\n', at);
      if (end == std::string::npos)
         end = listing.size();
      const std::string text = listing.substr(at, end - at);
      const size_t nameAt = text.find(": ") + 2;
      lines.push_back({text.substr(nameAt, text.find_first_of(" \n", nameAt) - nameAt), text});
      at = end + 1;
   }
   return lines;
}

struct ShapeCase
{
   const char* statements;
   const char* form;  ///< as listed after "=> ", with the flags expected first
   std::vector<const char*> shape;
};

}  // namespace

// Each form the pass makes stands on the first instruction of the sequence
// it replaces, and that sequence follows it as compiled.
TEST_F(InterpreterTest, RunListingShowsEachFormAtItsShape)
{
   const std::vector<ShapeCase> cases = {
      {"%n = %a;", "JOINED_VAR_LOAD_STR", {"SET_VAR", "LOAD_VAR_STR"}},
      {"%n = %a;", "JOINED_ASSIGN_STR", {"SET_VAR_CREATE", "SAVE_VAR_STR", "STR_TO_NONE"}},
      {"%n = %a | 1;", "JOINED_VAR_LOAD_INT", {"SET_VAR", "LOAD_VAR_INT"}},
      {"%n = %a | 1;", "JOINED_ASSIGN_INT", {"SET_VAR_CREATE", "SAVE_VAR_INT", "INT_TO_NONE"}},
      {"%k = 1 + %n;", "JOINED_VAR_LOAD_FLOAT", {"SET_VAR", "LOAD_VAR_FLOAT"}},
      {"%k = 1 + %n;", "JOINED_ASSIGN_FLOAT", {"SET_VAR_CREATE", "SAVE_VAR_FLOAT", "FLOAT_TO_NONE"}},
      {"%a += 2;", "FUSED_STEP_ADD",
       {"LOAD_FLOAT", "SET_VAR_CREATE", "LOAD_VAR_FLOAT", "ADD", "SAVE_VAR_FLOAT", "FLOAT_TO_NONE"}},
      {"%a -= 2;", "JOINED_CREATE_LOAD_FLOAT", {"SET_VAR_CREATE", "LOAD_VAR_FLOAT"}},
      {"%a *= 2;", "FUSED_STEP_MUL",
       {"LOAD_FLOAT", "SET_VAR_CREATE", "LOAD_VAR_FLOAT", "MUL", "SAVE_VAR_FLOAT", "FLOAT_TO_NONE"}},
      {"%o.f += %a;", "FUSED_FIELD_OP_ADD",
       {"SET_VAR", "LOAD_VAR_STR", "SET_OBJECT", "SET_FIELD", "LOAD_FIELD_FLOAT", "ADD", "SAVE_FIELD_FLOAT",
        "FLOAT_TO_NONE"}},
      {"%o.f -= %o.g; return 1;", "FUSED_FIELD_OP_SUB [text unread]",
       {"SET_VAR", "LOAD_VAR_STR", "SET_OBJECT", "SET_FIELD", "LOAD_FIELD_FLOAT", "SUB", "SAVE_FIELD_FLOAT",
        "FLOAT_TO_NONE", "LOAD_STR"}},
      {"%o.f *= 3;", "FUSED_FIELD_OP_MUL [return after]",
       {"SET_VAR", "LOAD_VAR_STR", "SET_OBJECT", "SET_FIELD", "LOAD_FIELD_FLOAT", "MUL", "SAVE_FIELD_FLOAT",
        "FLOAT_TO_NONE", "RETURN"}},
      {"%o.f = %a * 2;", "FUSED_FLOAT_TO_FIELD",
       {"FLOAT_TO_STR", "ADVANCE_STR", "SET_VAR", "LOAD_VAR_STR", "SET_OBJECT", "SET_FIELD",
        "TERMINATE_REWIND_STR", "SAVE_FIELD_STR", "STR_TO_NONE"}},
      {"%o.f = %a * 2;", "FUSED_CONST_MUL", {"LOAD_FLOAT", "SET_VAR", "LOAD_VAR_FLOAT", "MUL"}},
      {"%n = %a - 1;", "FUSED_CONST_SUB", {"LOAD_FLOAT", "SET_VAR", "LOAD_VAR_FLOAT", "SUB"}},
      {"%n = %a + %b;", "FUSED_VAR_ADD", {"SET_VAR", "LOAD_VAR_FLOAT", "ADD"}},
      {"%n = %a / %b;", "FUSED_VAR_DIV", {"SET_VAR", "LOAD_VAR_FLOAT", "DIV"}},
      {"%o.g = %o.f;", "FUSED_VAR_FIELD", {"SET_VAR", "LOAD_VAR_STR", "SET_OBJECT", "SET_FIELD"}},
      {"if (%a < %b) %n = 1;", "FUSED_VARS_CMP_LT_F",
       {"SET_VAR", "LOAD_VAR_FLOAT", "SET_VAR", "LOAD_VAR_FLOAT", "CMP_LT", "JMP_IF_INT_FALSE"}},
      {"if (%a < 3) %n = 2;", "FUSED_CONST_CMP_LT_F",
       {"LOAD_FLOAT", "SET_VAR", "LOAD_VAR_FLOAT", "CMP_LT", "JMP_IF_INT_FALSE"}},
      {"if (%a == %b @ \"x\") %n = 3;", "JOINED_CMP_EQ_F", {"CMP_EQ", "JMP_IF_INT_FALSE"}},
      {"%o.go();", "FUSED_METHOD_CALL", {"PUSH_FRAME", "SET_VAR", "LOAD_VAR_STR", "PUSH", "CALL"}},
      {"itpListed(%a * 2);", "FUSED_ARG_MUL",
       {"LOAD_FLOAT", "SET_VAR", "LOAD_VAR_FLOAT", "MUL", "FLOAT_TO_STR", "PUSH"}},
      {"itpListed(%a);", "LOAD_VAR_STR [push next]", {"LOAD_VAR_STR", "PUSH"}},
      {"%n = %o.f;", "LOAD_VAR_STR [text unread] [object next]", {"LOAD_VAR_STR", "SET_OBJECT"}},
      {"%n = %o.f | 0;", "LOAD_VAR_STR [object next]", {"LOAD_VAR_STR", "SET_OBJECT"}},
      {"return %a;", "LOAD_VAR_STR [return next]", {"LOAD_VAR_STR", "RETURN"}},
      // What a call's result feeds, flagged in plain runs too.
      {"%n = itpListed() + 1;", "CALL_RESOLVE [float next]", {"CALL_RESOLVE", "STR_TO_FLOAT"}},
      {"%n = itpListed() | 1;", "CALL_RESOLVE [int next]", {"CALL_RESOLVE", "STR_TO_INT"}},
      {"%o.go();", "CALL [none next]", {"CALL", "STR_TO_NONE"}},
      // A result's text that nothing reads, or that only a later callee
      // returning no value may hand back.
      {"%n = itpListed() + 1; return 2;", "CALL_RESOLVE [float next] [text unread]", {"CALL_RESOLVE", "STR_TO_FLOAT"}},
      {"return itpListed() * itpListed(1);", "CALL_RESOLVE [float next] [text deferred]",
       {"CALL_RESOLVE", "STR_TO_FLOAT", "PUSH_FRAME"}},
   };
   for (const ShapeCase& c : cases)
   {
      run((std::string("function itpListed(%a, %b, %o) { ") + c.statements + " }").c_str());
      Namespace::Entry* entry = Namespace::lookup(Namespace::global(), StringTable->insert("itpListed"));
      ASSERT_NE(entry, nullptr) << c.statements;
      const std::string listing = listRunForm(*entry->mCode);
      const std::string mark = std::string("=> ") + c.form;
      if (CodeOptimise::plainCode() && std::strncmp(c.form, "CALL", 4) != 0)
      {
         EXPECT_EQ(listing.find(mark), std::string::npos) << listing;
         continue;
      }
      const std::vector<ListedLine> lines = listedLines(listing);
      size_t at = 0;
      while (at < lines.size())
      {
         const std::string& text = lines[at].text;
         // The form, then the end of the line or further flags.
         const size_t found = text.find(mark);
         if (found != std::string::npos &&
             (found + mark.size() == text.size() || text.compare(found + mark.size(), 2, " [") == 0))
            break;
         at++;
      }
      ASSERT_LT(at, lines.size()) << c.form << " not listed for " << c.statements << ":\n" << listing;
      ASSERT_LE(at + c.shape.size(), lines.size()) << listing;
      for (size_t i = 0; i < c.shape.size(); i++)
         EXPECT_EQ(lines[at + i].name, c.shape[i]) << c.form << " at line " << i << ":\n" << listing;
   }
}
