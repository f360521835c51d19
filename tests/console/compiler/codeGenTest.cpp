// Code generation: the listing of small scripts for every node kind, the
// constant and identifier tables, line pairs, warnings, and agreement of the
// sizing and emitting passes over a corpus of scripts.
#include "console/compiler/ast.h"
#include "console/compiler/compiler.h"
#include "console/console.h"
#include "console/interpreter/disassembler.h"
#include "console/compiler/scriptLexer.h"
#include "console/compiler/scriptParser.h"
#include "platform/stringTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Compiler;

namespace
{

std::vector<std::string> gWarnings;

void warningConsumer(ConsolePrintLevel level, const char* line)
{
   if (level == ConsoleLevelWarning)
      gWarnings.push_back(line);
}

struct CompileResult
{
   bool parsed = false;
   bool generated = false;
   std::string listing;
   std::vector<CodeWord> code;
   std::vector<U32> pairs;
   std::vector<std::string> warnings;
};

class CodeGen : public ::testing::Test
{
protected:
   void SetUp() override
   {
      InternedStringTable::create();
      gWarnings.clear();
      Con::addConsumer(warningConsumer);
   }

   void TearDown() override
   {
      Con::removeConsumer(warningConsumer);
      Compiler::consoleAllocReset();
      gStatementList = nullptr;
   }

   // Parses and compiles text; the compile state stays for inspection.
   static CompileResult compile(const char* text, IdentifierMode mode = IdentifiersInMemory,
                                const char* fileName = "t.cs")
   {
      CompileResult result;
      Compiler::consoleAllocReset();
      gStatementList = nullptr;
      gScriptCompileFailed = false;
      gWarnings.clear();
      scriptSetScanBuffer(text, fileName ? StringTable->insert(fileName) : nullptr);
      scriptRestart();
      result.parsed = scriptParse() == ScriptParseOk && !gScriptCompileFailed;
      if (!result.parsed)
         return result;

      resetTables(mode);
      GeneratedCode generated;
      result.generated = generateCode(gStatementList, generated) == GenerateOk;
      if (result.generated)
      {
         result.listing = disassembleGenerated(generated);
         result.code.assign(generated.code, generated.code + generated.codeSize);
         result.pairs.assign(generated.linePairs, generated.linePairs + generated.linePairCount * 2);
      }
      result.warnings = gWarnings;
      return result;
   }
};

struct ListingCase
{
   const char* source;
   const char* listing;
};

// Each script's full listing. Names print as their text, constants as their
// values, jump targets as instruction indices.
const ListingCase kListings[] = {
   // Empty script: one RETURN.
   { "", "0: RETURN\n" },
   // Assignment: the value's type decides the stored type; a statement drops it.
   { "$a = 1;",
     "0: LOAD_INT 1\n2: SET_VAR_CREATE $a\n4: SAVE_VAR_INT\n5: INT_TO_NONE\n6: RETURN\n" },
   { "$a = \"x\" @ $b;",
     "0: LOAD_STR \"x\"\n2: ADVANCE_STR\n3: SET_VAR $b\n5: LOAD_VAR_STR\n6: REWIND_STR\n"
     "7: SET_VAR_CREATE $a\n9: SAVE_VAR_STR\n10: STR_TO_NONE\n11: RETURN\n" },
   // Indexed assignment, the comma index joined with ADVANCE_STR_COMMA.
   { "$a[1, 2] = 3.5;",
     "0: LOAD_FLOAT 3.5\n2: LOAD_IDENT $a\n4: ADVANCE_STR\n5: LOAD_STR \"1\"\n7: ADVANCE_STR_COMMA\n"
     "8: LOAD_STR \"2\"\n10: REWIND_STR\n11: REWIND_STR\n12: SET_VAR_ARRAY_CREATE\n13: SAVE_VAR_FLOAT\n"
     "14: FLOAT_TO_NONE\n15: RETURN\n" },
   // A string value is kept aside while the indexed name is built.
   { "$a[$i] = \"s\";",
     "0: LOAD_STR \"s\"\n2: ADVANCE_STR\n3: LOAD_IDENT $a\n5: ADVANCE_STR\n6: SET_VAR $i\n"
     "8: LOAD_VAR_STR\n9: REWIND_STR\n10: SET_VAR_ARRAY_CREATE\n11: TERMINATE_REWIND_STR\n"
     "12: SAVE_VAR_STR\n13: STR_TO_NONE\n14: RETURN\n" },
   // An assignment used as an int converts from the stored type.
   { "$a = ($b = 1.5) | 0;",
     "0: LOAD_INT 0\n2: LOAD_FLOAT 1.5\n4: SET_VAR_CREATE $b\n6: SAVE_VAR_FLOAT\n7: FLOAT_TO_INT\n"
     "8: BIT_OR\n9: SET_VAR_CREATE $a\n11: SAVE_VAR_INT\n12: INT_TO_NONE\n13: RETURN\n" },
   // Compound assignment: float and int operators, "++" as "+ 1.0".
   { "$a += 2;",
     "0: LOAD_FLOAT 2\n2: SET_VAR_CREATE $a\n4: LOAD_VAR_FLOAT\n5: ADD\n6: SAVE_VAR_FLOAT\n"
     "7: FLOAT_TO_NONE\n8: RETURN\n" },
   { "$a++;",
     "0: LOAD_FLOAT 1\n2: SET_VAR_CREATE $a\n4: LOAD_VAR_FLOAT\n5: ADD\n6: SAVE_VAR_FLOAT\n"
     "7: FLOAT_TO_NONE\n8: RETURN\n" },
   { "$a[0] <<= 1;",
     "0: LOAD_INT 1\n2: LOAD_IDENT $a\n4: ADVANCE_STR\n5: LOAD_STR \"0\"\n7: REWIND_STR\n"
     "8: SET_VAR_ARRAY_CREATE\n9: LOAD_VAR_INT\n10: SHL\n11: SAVE_VAR_INT\n12: INT_TO_NONE\n"
     "13: RETURN\n" },
   // Postfix "++" as a value yields the new value, as a float.
   { "$a = $b++;",
     "0: LOAD_FLOAT 1\n2: SET_VAR_CREATE $b\n4: LOAD_VAR_FLOAT\n5: ADD\n6: SAVE_VAR_FLOAT\n"
     "7: SET_VAR_CREATE $a\n9: SAVE_VAR_FLOAT\n10: FLOAT_TO_NONE\n11: RETURN\n" },
   // If: a variable test is a float test, a comparison an int test.
   { "if ($a) $b = 1; else $b = 2;",
     "0: SET_VAR $a\n2: LOAD_VAR_FLOAT\n3: JMP_IF_FLOAT_FALSE 13\n5: LOAD_INT 1\n"
     "7: SET_VAR_CREATE $b\n9: SAVE_VAR_INT\n10: INT_TO_NONE\n11: JMP 19\n13: LOAD_INT 2\n"
     "15: SET_VAR_CREATE $b\n17: SAVE_VAR_INT\n18: INT_TO_NONE\n19: RETURN\n" },
   { "if ($a == 1) $b = 1;",
     "0: LOAD_FLOAT 1\n2: SET_VAR $a\n4: LOAD_VAR_FLOAT\n5: CMP_EQ\n6: JMP_IF_INT_FALSE 14\n"
     "8: LOAD_INT 1\n10: SET_VAR_CREATE $b\n12: SAVE_VAR_INT\n13: INT_TO_NONE\n14: RETURN\n" },
   // While with break (inside an if) and continue.
   { "while ($i < 3) { if ($i) break; continue; }",
     "0: LOAD_FLOAT 3\n2: SET_VAR $i\n4: LOAD_VAR_FLOAT\n5: CMP_LT\n6: JMP_IF_INT_FALSE 25\n"
     "8: SET_VAR $i\n10: LOAD_VAR_FLOAT\n11: JMP_IF_FLOAT_FALSE 15\n13: JMP 25\n15: JMP 17\n"
     "17: LOAD_FLOAT 3\n19: SET_VAR $i\n21: LOAD_VAR_FLOAT\n22: CMP_LT\n23: JMP_IF_INT_TRUE 8\n"
     "25: RETURN\n" },
   // For: init, test, body, end expression, test again.
   { "for ($i = 0; $i < 2; $i++) $s = $s @ $i;",
     "0: LOAD_INT 0\n2: SET_VAR_CREATE $i\n4: SAVE_VAR_INT\n5: INT_TO_NONE\n6: LOAD_FLOAT 2\n"
     "8: SET_VAR $i\n10: LOAD_VAR_FLOAT\n11: CMP_LT\n12: JMP_IF_INT_FALSE 42\n14: SET_VAR $s\n"
     "16: LOAD_VAR_STR\n17: ADVANCE_STR\n18: SET_VAR $i\n20: LOAD_VAR_STR\n21: REWIND_STR\n"
     "22: SET_VAR_CREATE $s\n24: SAVE_VAR_STR\n25: STR_TO_NONE\n26: LOAD_FLOAT 1\n"
     "28: SET_VAR_CREATE $i\n30: LOAD_VAR_FLOAT\n31: ADD\n32: SAVE_VAR_FLOAT\n33: FLOAT_TO_NONE\n"
     "34: LOAD_FLOAT 2\n36: SET_VAR $i\n38: LOAD_VAR_FLOAT\n39: CMP_LT\n40: JMP_IF_INT_TRUE 14\n"
     "42: RETURN\n" },
   // A for loop without a test loops on the constant 1 until break.
   { "for (;;) break;",
     "0: LOAD_INT 1\n2: JMP_IF_INT_FALSE 10\n4: JMP 10\n6: LOAD_INT 1\n8: JMP_IF_INT_TRUE 4\n"
     "10: RETURN\n" },
   // Do-loop: body first, test at the end.
   { "do { $i--; } while ($i)",
     "0: LOAD_FLOAT 1\n2: SET_VAR_CREATE $i\n4: LOAD_VAR_FLOAT\n5: SUB\n6: SAVE_VAR_FLOAT\n"
     "7: FLOAT_TO_NONE\n8: SET_VAR $i\n10: LOAD_VAR_FLOAT\n11: JMP_IF_FLOAT_TRUE 0\n13: RETURN\n" },
   // Conditional: both branches yield the true branch's type.
   { "$a = $b ? 1 : 2;",
     "0: SET_VAR $b\n2: LOAD_VAR_FLOAT\n3: JMP_IF_FLOAT_FALSE 9\n5: LOAD_INT 1\n7: JMP 11\n"
     "9: LOAD_INT 2\n11: SET_VAR_CREATE $a\n13: SAVE_VAR_INT\n14: INT_TO_NONE\n15: RETURN\n" },
   // Logical operators keep the deciding operand.
   { "$a = $b && $c;",
     "0: SET_VAR $b\n2: LOAD_VAR_INT\n3: JMP_IF_INT_FALSE_KEEP 8\n5: SET_VAR $c\n7: LOAD_VAR_INT\n"
     "8: SET_VAR_CREATE $a\n10: SAVE_VAR_INT\n11: INT_TO_NONE\n12: RETURN\n" },
   { "$a = $b || $c;",
     "0: SET_VAR $b\n2: LOAD_VAR_INT\n3: JMP_IF_INT_TRUE_KEEP 8\n5: SET_VAR $c\n7: LOAD_VAR_INT\n"
     "8: SET_VAR_CREATE $a\n10: SAVE_VAR_INT\n11: INT_TO_NONE\n12: RETURN\n" },
   // Binary operators evaluate the right operand first.
   { "$a = 7 % $b;",
     "0: SET_VAR $b\n2: LOAD_VAR_INT\n3: LOAD_INT 7\n5: MOD\n6: SET_VAR_CREATE $a\n8: SAVE_VAR_INT\n"
     "9: INT_TO_NONE\n10: RETURN\n" },
   { "$a = $b / 4 - 1;",
     "0: LOAD_FLOAT 1\n2: LOAD_FLOAT 4\n4: SET_VAR $b\n6: LOAD_VAR_FLOAT\n7: DIV\n8: SUB\n"
     "9: SET_VAR_CREATE $a\n11: SAVE_VAR_FLOAT\n12: FLOAT_TO_NONE\n13: RETURN\n" },
   // Float constants in integer context are truncated toward zero (saturated).
   { "$a = 2.7 | 1e20 ^ -3;",
     "0: LOAD_FLOAT 3\n2: NEG\n3: FLOAT_TO_INT\n4: LOAD_INT 2147483647\n6: XOR\n7: LOAD_INT 2\n"
     "9: BIT_OR\n10: SET_VAR_CREATE $a\n12: SAVE_VAR_INT\n13: INT_TO_NONE\n14: RETURN\n" },
   // String comparison.
   { "$a = $b !$= \"x\";",
     "0: SET_VAR $b\n2: LOAD_VAR_STR\n3: ADVANCE_STR_NUL\n4: LOAD_STR \"x\"\n6: COMPARE_STR\n7: NOT\n"
     "8: SET_VAR_CREATE $a\n10: SAVE_VAR_INT\n11: INT_TO_NONE\n12: RETURN\n" },
   // Concatenation with a join byte; numbers as strings.
   { "$a = 1 SPC 2.5 NL 3;",
     "0: LOAD_STR \"1\"\n2: ADVANCE_STR_CHAR \" \"\n4: LOAD_STR \"2.5\"\n6: REWIND_STR\n"
     "7: ADVANCE_STR_CHAR \"\\n\"\n9: LOAD_STR \"3\"\n11: REWIND_STR\n12: SET_VAR_CREATE $a\n"
     "14: SAVE_VAR_STR\n15: STR_TO_NONE\n16: RETURN\n" },
   // Unary operators: "!" of a float operand, "~" of a string converts to int.
   { "$a = !1.5;",
     "0: LOAD_FLOAT 1.5\n2: NOT_FLOAT\n3: SET_VAR_CREATE $a\n5: SAVE_VAR_INT\n6: INT_TO_NONE\n"
     "7: RETURN\n" },
   { "$a = !$b;",
     "0: SET_VAR $b\n2: LOAD_VAR_INT\n3: NOT\n4: SET_VAR_CREATE $a\n6: SAVE_VAR_INT\n7: INT_TO_NONE\n"
     "8: RETURN\n" },
   { "$a = ~cgfn();",
     "0: PUSH_FRAME\n1: CALL_RESOLVE cgfn, -, 0\n5: STR_TO_INT\n6: COMPLEMENT\n7: SET_VAR_CREATE $a\n"
     "9: SAVE_VAR_INT\n10: INT_TO_NONE\n11: RETURN\n" },
   { "$a = -$b;",
     "0: SET_VAR $b\n2: LOAD_VAR_FLOAT\n3: NEG\n4: SET_VAR_CREATE $a\n6: SAVE_VAR_FLOAT\n"
     "7: FLOAT_TO_NONE\n8: RETURN\n" },
   // Tagged strings and bare names.
   { "$t = 'x';",
     "0: TAG_TO_STR \"x\"\n2: SET_VAR_CREATE $t\n4: SAVE_VAR_STR\n5: STR_TO_NONE\n6: RETURN\n" },
   { "$a = cgname;",
     "0: LOAD_IDENT cgname\n2: SET_VAR_CREATE $a\n4: SAVE_VAR_STR\n5: STR_TO_NONE\n6: RETURN\n" },
   // Calls: function, namespace, method (object first) and parent.
   { "cgfn(\"a\", $b);",
     "0: PUSH_FRAME\n1: LOAD_STR \"a\"\n3: PUSH\n4: SET_VAR $b\n6: LOAD_VAR_STR\n7: PUSH\n"
     "8: CALL_RESOLVE cgfn, -, 0\n12: STR_TO_NONE\n13: RETURN\n" },
   { "cgns::cgfn();",
     "0: PUSH_FRAME\n1: CALL_RESOLVE cgfn, cgns, 0\n5: STR_TO_NONE\n6: RETURN\n" },
   { "%o.cgmethod(1);",
     "0: PUSH_FRAME\n1: SET_VAR %o\n3: LOAD_VAR_STR\n4: PUSH\n5: LOAD_STR \"1\"\n7: PUSH\n"
     "8: CALL cgmethod, -, 1\n12: STR_TO_NONE\n13: RETURN\n" },
   { "function cgns::cgfn(%this) { Parent::cgfn(%this); }",
     "0: FUNC_DECL cgfn, cgns, -, 1, 19, 1, %this\n8: PUSH_FRAME\n9: SET_VAR %this\n"
     "11: LOAD_VAR_STR\n12: PUSH\n13: CALL cgfn, Parent, 2\n17: STR_TO_NONE\n18: RETURN\n"
     "19: RETURN\n" },
   // Fields: read, indexed read in arithmetic, assignments and compound ones.
   { "$a = %o.f;",
     "0: SET_VAR %o\n2: LOAD_VAR_STR\n3: SET_OBJECT\n4: SET_FIELD f\n6: LOAD_FIELD_STR\n"
     "7: SET_VAR_CREATE $a\n9: SAVE_VAR_STR\n10: STR_TO_NONE\n11: RETURN\n" },
   { "$a = %o.f[1] + 1;",
     "0: LOAD_FLOAT 1\n2: LOAD_STR \"1\"\n4: ADVANCE_STR\n5: SET_VAR %o\n7: LOAD_VAR_STR\n"
     "8: SET_OBJECT\n9: SET_FIELD f\n11: TERMINATE_REWIND_STR\n12: SET_FIELD_ARRAY\n"
     "13: LOAD_FIELD_FLOAT\n14: ADD\n15: SET_VAR_CREATE $a\n17: SAVE_VAR_FLOAT\n18: FLOAT_TO_NONE\n"
     "19: RETURN\n" },
   { "%o.f = 5;",
     "0: LOAD_STR \"5\"\n2: ADVANCE_STR\n3: SET_VAR %o\n5: LOAD_VAR_STR\n6: SET_OBJECT\n"
     "7: SET_FIELD f\n9: TERMINATE_REWIND_STR\n10: SAVE_FIELD_STR\n11: STR_TO_NONE\n12: RETURN\n" },
   { "%o.f[2] = \"v\";",
     "0: LOAD_STR \"v\"\n2: ADVANCE_STR\n3: LOAD_STR \"2\"\n5: ADVANCE_STR\n6: SET_VAR %o\n"
     "8: LOAD_VAR_STR\n9: SET_OBJECT\n10: SET_FIELD f\n12: TERMINATE_REWIND_STR\n"
     "13: SET_FIELD_ARRAY\n14: TERMINATE_REWIND_STR\n15: SAVE_FIELD_STR\n16: STR_TO_NONE\n"
     "17: RETURN\n" },
   { "%o.f *= 2;",
     "0: LOAD_FLOAT 2\n2: SET_VAR %o\n4: LOAD_VAR_STR\n5: SET_OBJECT\n6: SET_FIELD f\n"
     "8: LOAD_FIELD_FLOAT\n9: MUL\n10: SAVE_FIELD_FLOAT\n11: FLOAT_TO_NONE\n12: RETURN\n" },
   { "%o.f[1] |= 4;",
     "0: LOAD_INT 4\n2: LOAD_STR \"1\"\n4: ADVANCE_STR\n5: SET_VAR %o\n7: LOAD_VAR_STR\n"
     "8: SET_OBJECT\n9: SET_FIELD f\n11: TERMINATE_REWIND_STR\n12: SET_FIELD_ARRAY\n"
     "13: LOAD_FIELD_INT\n14: BIT_OR\n15: SAVE_FIELD_INT\n16: INT_TO_NONE\n17: RETURN\n" },
   // Object creation: arguments, copy source, a field line and a nested object.
   { "new CgThing(CgObj : CgBase, 7) { f = 1; new CgKid(CgSub) { }; };",
     "0: LOAD_INT 0\n2: PUSH_FRAME\n3: LOAD_IDENT CgThing\n5: PUSH\n6: LOAD_IDENT CgObj\n8: PUSH\n"
     "9: LOAD_STR \"7\"\n11: PUSH\n12: CREATE_OBJECT CgBase, 0, 44\n16: LOAD_STR \"1\"\n"
     "18: ADVANCE_STR\n19: SET_OBJECT_NEW\n20: SET_FIELD f\n22: TERMINATE_REWIND_STR\n"
     "23: SAVE_FIELD_STR\n24: STR_TO_NONE\n25: ADD_OBJECT 1\n27: PUSH_FRAME\n28: LOAD_IDENT CgKid\n"
     "30: PUSH\n31: LOAD_IDENT CgSub\n33: PUSH\n34: CREATE_OBJECT \"\", 0, 42\n38: ADD_OBJECT 0\n"
     "40: END_OBJECT 0\n42: END_OBJECT 1\n44: INT_TO_NONE\n45: RETURN\n" },
   // A class expression and no name: the name is the empty string.
   { "$o = new (%c)();",
     "0: LOAD_INT 0\n2: PUSH_FRAME\n3: SET_VAR %c\n5: LOAD_VAR_STR\n6: PUSH\n7: LOAD_STR \"\"\n"
     "9: PUSH\n10: CREATE_OBJECT \"\", 0, 18\n14: ADD_OBJECT 1\n16: END_OBJECT 1\n"
     "18: SET_VAR_CREATE $o\n20: SAVE_VAR_INT\n21: INT_TO_NONE\n22: RETURN\n" },
   { "datablock CgData(CgD : CgP) { a = 1; };",
     "0: LOAD_INT 0\n2: PUSH_FRAME\n3: LOAD_IDENT CgData\n5: PUSH\n6: LOAD_IDENT CgD\n8: PUSH\n"
     "9: CREATE_OBJECT CgP, 1, 26\n13: LOAD_STR \"1\"\n15: ADVANCE_STR\n16: SET_OBJECT_NEW\n"
     "17: SET_FIELD a\n19: TERMINATE_REWIND_STR\n20: SAVE_FIELD_STR\n21: STR_TO_NONE\n"
     "22: ADD_OBJECT 1\n24: END_OBJECT 1\n26: INT_TO_NONE\n27: RETURN\n" },
   // Functions: empty body in a package; return with and without a value.
   { "package CgPkg { function CgPkgNs::cgempty(%x) { } };",
     "0: FUNC_DECL cgempty, CgPkgNs, CgPkg, 0, 9, 1, %x\n8: RETURN\n9: RETURN\n" },
   { "function cgret() { return; }",
     "0: FUNC_DECL cgret, -, -, 1, 9, 0\n7: RETURN\n8: RETURN\n9: RETURN\n" },
   { "function cgadd(%a, %b) { return %a + %b; }",
     "0: FUNC_DECL cgadd, -, -, 1, 19, 2, %a, %b\n9: SET_VAR %b\n11: LOAD_VAR_FLOAT\n12: SET_VAR %a\n"
     "14: LOAD_VAR_FLOAT\n15: ADD\n16: FLOAT_TO_STR\n17: RETURN\n18: RETURN\n19: RETURN\n" },
   // Switch: each case an if, values joined by "||"; switch$ compares text.
   { "switch ($x) { case 1: $y = 1; case 2 or 3: $y = 2; default: $y = 3; }",
     "0: LOAD_FLOAT 1\n2: SET_VAR $x\n4: LOAD_VAR_FLOAT\n5: CMP_EQ\n6: JMP_IF_INT_FALSE 16\n"
     "8: LOAD_INT 1\n10: SET_VAR_CREATE $y\n12: SAVE_VAR_INT\n13: INT_TO_NONE\n14: JMP 46\n"
     "16: LOAD_FLOAT 2\n18: SET_VAR $x\n20: LOAD_VAR_FLOAT\n21: CMP_EQ\n"
     "22: JMP_IF_INT_TRUE_KEEP 30\n24: LOAD_FLOAT 3\n26: SET_VAR $x\n28: LOAD_VAR_FLOAT\n"
     "29: CMP_EQ\n30: JMP_IF_INT_FALSE 40\n32: LOAD_INT 2\n34: SET_VAR_CREATE $y\n"
     "36: SAVE_VAR_INT\n37: INT_TO_NONE\n38: JMP 46\n40: LOAD_INT 3\n42: SET_VAR_CREATE $y\n"
     "44: SAVE_VAR_INT\n45: INT_TO_NONE\n46: RETURN\n" },
   { "switch$ ($s) { case \"a\": $y = 1; }",
     "0: SET_VAR $s\n2: LOAD_VAR_STR\n3: ADVANCE_STR_NUL\n4: LOAD_STR \"a\"\n6: COMPARE_STR\n"
     "7: JMP_IF_INT_FALSE 15\n9: LOAD_INT 1\n11: SET_VAR_CREATE $y\n13: SAVE_VAR_INT\n"
     "14: INT_TO_NONE\n15: RETURN\n" },
   // A switch inside a loop: break leaves the loop.
   { "while (1) { switch ($x) { case 1: break; } }",
     "0: LOAD_INT 1\n2: JMP_IF_INT_FALSE 18\n4: LOAD_FLOAT 1\n6: SET_VAR $x\n8: LOAD_VAR_FLOAT\n"
     "9: CMP_EQ\n10: JMP_IF_INT_FALSE 14\n12: JMP 18\n14: LOAD_INT 1\n16: JMP_IF_INT_TRUE 4\n"
     "18: RETURN\n" },
};

TEST_F(CodeGen, ListingsOfEveryNodeKind)
{
   for (const ListingCase& c : kListings)
   {
      SCOPED_TRACE(c.source);
      const CompileResult r = compile(c.source);
      ASSERT_TRUE(r.parsed);
      ASSERT_TRUE(r.generated);
      EXPECT_EQ(r.listing, c.listing);
   }
}

// The one-line function compiled for a file: the code words with names 0,
// the string table, the fixups newest name first, and one line pair.
TEST_F(CodeGen, FunctionForFileHasFixupsAndLinePair)
{
   const CompileResult r = compile("function cgadd2(%a, %b) { return %a + %b; }", IdentifiersForFile);
   ASSERT_TRUE(r.generated);

   const std::vector<CodeWord> expected = { 0x00, 0x00, 0x00, 0x00, 0x01, 0x13, 0x02, 0x00, 0x00, 0x22,
                                            0x00, 0x27, 0x22, 0x00, 0x27, 0x1D, 0x3A, 0x0B, 0x0B, 0x0B };
   EXPECT_EQ(r.code, expected);
   EXPECT_EQ(r.pairs, (std::vector<U32>{ 1, 9 }));

   const CompilerStringTable& strings = getGlobalStringTable();
   ASSERT_EQ(strings.getTotalLength(), 13u);
   EXPECT_EQ(std::string(strings.getBytes(), 13), std::string("cgadd2\0%a\0%b\0", 13));
   EXPECT_EQ(getFunctionStringTable().getTotalLength(), 0u);
   EXPECT_EQ(getGlobalFloatTable().getCount(), 0u);

   const CompilerIdentTable& idents = getIdentTable();
   ASSERT_EQ(idents.getEntryCount(), 3u);
   const U32 offsets[] = { 10, 7, 0 };
   const std::vector<U32> positions[] = { { 8, 10 }, { 7, 13 }, { 1 } };
   for (U32 i = 0; i < 3; i++)
   {
      EXPECT_EQ(idents.getEntry(i).offset, offsets[i]);
      EXPECT_EQ(std::vector<U32>(idents.getEntry(i).positions.begin(), idents.getEntry(i).positions.end()),
                positions[i]);
   }

   // The listing shows the names through their fixups.
   EXPECT_NE(r.listing.find("0: FUNC_DECL cgadd2, -, -, 1, 19, 2, %a, %b\n"), std::string::npos);
   EXPECT_NE(r.listing.find("9: SET_VAR %b\n"), std::string::npos);
}

// A third use of a name goes right after the first position.
TEST_F(CodeGen, IdentTablePositionsInsertAfterFirst)
{
   const CompileResult r = compile("$cgq = $cgq @ $cgq;", IdentifiersForFile);
   ASSERT_TRUE(r.generated);
   const CompilerIdentTable& idents = getIdentTable();
   ASSERT_EQ(idents.getEntryCount(), 1u);
   // SET_VAR $cgq at 0 (operand 1), SET_VAR at 4 (5), SET_VAR_CREATE at 8 (9).
   const CompilerIdentTable::Entry& entry = idents.getEntry(0);
   EXPECT_EQ(std::vector<U32>(entry.positions.begin(), entry.positions.end()), (std::vector<U32>{ 1, 9, 5 }));
   for (U32 p : entry.positions)
      EXPECT_EQ(r.code[p], 0u);
}

TEST_F(CodeGen, ConstantTablesShareEntriesPerScope)
{
   // The same number as a string twice in one function: one entry there.
   compile("function cgdup() { $a = 5 @ 5; }");
   EXPECT_EQ(getFunctionStringTable().getTotalLength(), 2u);
   EXPECT_EQ(std::string(getFunctionStringTable().getBytes(), 2), std::string("5\0", 2));

   // The same float at top level and in a function: one entry in each table.
   compile("$a = 1.5 * $b; function cgflt() { $c = 1.5 * $d; }");
   ASSERT_EQ(getGlobalFloatTable().getCount(), 1u);
   ASSERT_EQ(getFunctionFloatTable().getCount(), 1u);
   EXPECT_EQ(getGlobalFloatTable().getValue(0), 1.5);
   EXPECT_EQ(getFunctionFloatTable().getValue(0), 1.5);

   // A one-character tagged string reserves 7 bytes, apart from the plain text.
   compile("$cgt = 'x'; $cgu = \"x\"; $cgv = 'x';");
   const CompilerStringTable& strings = getGlobalStringTable();
   // "$cgt" 5, 'x' 7, "$cgu" 5, "x" 2, "$cgv" 5.
   EXPECT_EQ(strings.getTotalLength(), 24u);
   ASSERT_EQ(strings.getEntryCount(), 5u);
   EXPECT_TRUE(strings.getEntry(1).tag);
   EXPECT_EQ(strings.getEntry(1).len, 7u);
   EXPECT_FALSE(strings.getEntry(3).tag);
   EXPECT_EQ(strings.getEntry(3).start, 17u);
}

TEST_F(CodeGen, StringTableMatching)
{
   CompilerStringTable table;
   struct Add
   {
      const char* text;
      bool caseSens;
      bool tag;
      U32 offset;
   };
   const Add adds[] = {
      { "Alpha", true, false, 0 },
      { "alpha", true, false, 6 },      // exact match only
      { "ALPHA", false, false, 0 },     // ignoring case finds the first
      { "alpha", true, true, 12 },      // tagged: a separate entry of 7 bytes
      { "ALPHA", false, true, 12 },
      { "", true, false, 19 },
      { "", true, false, 19 },
      { "abcdefgh", true, true, 20 },   // longer tagged text: length + 1
      { "z", true, false, 29 },
   };
   for (const Add& a : adds)
   {
      SCOPED_TRACE(a.text);
      EXPECT_EQ(table.add(a.text, a.caseSens, a.tag), a.offset);
   }
   EXPECT_EQ(table.getTotalLength(), 31u);
   EXPECT_EQ(table.addIntString(-12), 31u);
   EXPECT_EQ(table.addFloatString(0.25), 35u);
   EXPECT_EQ(std::string(table.getBytes() + 35), "0.25");

   char* built = table.build();
   ASSERT_NE(built, nullptr);
   EXPECT_EQ(std::memcmp(built, table.getBytes(), table.getTotalLength()), 0);
   // The bytes reserved after a short tagged text are zero.
   EXPECT_EQ(std::memcmp(built + 12, "alpha\0\0", 7), 0);
   memoryFree(built);

   table.reset();
   EXPECT_EQ(table.build(), nullptr);
}

TEST_F(CodeGen, ConversionOpcodes)
{
   const TypeReq types[] = { TypeReqNone, TypeReqInt, TypeReqFloat, TypeReqString };
   const U32 expected[4][4] = {
      // to none, int, float, string; rows: from none, int, float, string
      { OP_INVALID, OP_INVALID, OP_INVALID, OP_INVALID },
      { OP_INT_TO_NONE, OP_INVALID, OP_INT_TO_FLOAT, OP_INT_TO_STR },
      { OP_FLOAT_TO_NONE, OP_FLOAT_TO_INT, OP_INVALID, OP_FLOAT_TO_STR },
      { OP_STR_TO_NONE, OP_STR_TO_INT, OP_STR_TO_FLOAT, OP_INVALID },
   };
   for (U32 from = 0; from < 4; from++)
      for (U32 to = 0; to < 4; to++)
         EXPECT_EQ(conversionOpcode(types[to], types[from]), expected[from][to]) << from << "->" << to;
   EXPECT_EQ(conversionOpcode(TypeReq(7), TypeReqInt), U32(OP_INVALID));
   EXPECT_EQ(U32(OP_INVALID), 80u);
   EXPECT_STREQ(opcodeName(OP_PUSH_FRAME), "PUSH_FRAME");
   EXPECT_STREQ(opcodeName(OP_BREAK), "BREAK");
}

TEST_F(CodeGen, LinePairsOnlyInsideFunctions)
{
   const char* text =
      "$a = 1;\n"
      "function cglines(%x)\n"
      "{\n"
      "   if (%x)\n"
      "      return 1;\n"
      "   while (%x)\n"
      "      %x = %x - 1;\n"
      "   break;\n"
      "}\n"
      "$b = 2;\n";
   const CompileResult r = compile(text);
   ASSERT_TRUE(r.generated);
   // Function at 6, body from 14: if at 14, return at 19, while at 22,
   // assignment at 27; break outside a loop emits nothing and has no pair.
   EXPECT_EQ(r.pairs, (std::vector<U32>{ 4, 14, 5, 19, 6, 22, 7, 27 }));
   ASSERT_EQ(r.warnings.size(), 1u);
   EXPECT_EQ(r.warnings[0], "t.cs (8): break outside of loop... ignoring.");
}

struct WarningCase
{
   const char* source;
   const char* fileName;
   std::vector<std::string> warnings;
};

TEST_F(CodeGen, WarningTexts)
{
   const WarningCase cases[] = {
      { "break;", "t.cs", { "t.cs (1): break outside of loop... ignoring." } },
      { "\ncontinue;", "t.cs", { "t.cs (2): continue outside of loop... ignoring." } },
      { "break;", nullptr, { "<input> (1): break outside of loop... ignoring." } },
      { "switch ($x) { case 1: break; }", "t.cs", { "t.cs (1): break outside of loop... ignoring." } },
      { "while (1) { if ($x) break; else continue; }", "t.cs", {} },
      { "$a = cgnumber + 1;", "t.cs", { "t.cs (1): string always evaluates to 0." } },
      { "$a = \"abc\" * 2;", "t.cs", { "t.cs (1): string always evaluates to 0." } },
      { "$a = \"abc\" * 2;", nullptr, {} },
      { "$a = \"false\" + \"TRUE\" + \"2.5\";", "t.cs", {} },
      // Hex, "inf" and "nan" texts are not numbers.
      { "$a = \"0x10\" + \"info\" + \"nan\";", "t.cs",
        { "t.cs (1): string always evaluates to 0.", "t.cs (1): string always evaluates to 0.",
          "t.cs (1): string always evaluates to 0." } },
      { "$a = $b ? 1 : \"x\";", "t.cs", { "t.cs (1): string always evaluates to 0." } },
   };
   for (const WarningCase& c : cases)
   {
      SCOPED_TRACE(c.source);
      const CompileResult r = compile(c.source, IdentifiersInMemory, c.fileName);
      ASSERT_TRUE(r.generated);
      EXPECT_EQ(r.warnings, c.warnings);
   }

   // Break and continue outside a loop emit nothing.
   EXPECT_EQ(compile("break; continue;").listing, "0: RETURN\n");
   // Text constants used as numbers: decimal text, "true" and "false".
   const CompileResult numbers = compile("$a = \"true\" | \" -2.5e1x\" | \"FALSE\";");
   EXPECT_EQ(numbers.listing,
             "0: LOAD_INT 0\n2: LOAD_INT -25\n4: LOAD_INT 1\n6: BIT_OR\n7: BIT_OR\n"
             "8: SET_VAR_CREATE $a\n10: SAVE_VAR_INT\n11: INT_TO_NONE\n12: RETURN\n");
}

// A comma index used as a number: built directly, the grammar only puts comma
// lists in array indexes.
TEST_F(CodeGen, CommaIndexAsNumberWarns)
{
   Compiler::consoleAllocReset();
   scriptSetScanBuffer("", StringTable->insert("c.cs"));
   ExprNode* node = CommaCatExprNode::alloc(IntNode::alloc(1), IntNode::alloc(2));
   resetTables();
   gWarnings.clear();
   EXPECT_EQ(node->sizeExpr(TypeReqInt), 2u + 2u + 2u + 1u);
   ASSERT_EQ(gWarnings.size(), 1u);
   EXPECT_EQ(gWarnings[0], "c.cs (1): converting comma string to a number... probably wrong.");
}

// A node whose emitting writes more than it sized: the compile fails cleanly
// and nothing is written past the code array.
struct MismatchNode : ExprNode
{
   U32 mSized;
   U32 mEmitted;
   MismatchNode(U32 sized, U32 emitted) : mSized(sized), mEmitted(emitted) {}
   U32 sizeExpr(TypeReq) override { return mSized; }
   U32 emitExpr(CodeWord* code, U32 ip, TypeReq) override
   {
      for (U32 i = 0; i < mEmitted; i++)
         ip = emitWord(code, ip, OP_NEG);
      return ip;
   }
   TypeReq preferredType() override { return TypeReqNone; }
};

TEST_F(CodeGen, SizeMismatchFailsWithoutOverrun)
{
   const U32 cases[][2] = { { 1, 40 }, { 3, 2 }, { 0, 1 } };
   for (const auto& c : cases)
   {
      MismatchNode node(c[0], c[1]);
      resetTables();
      GeneratedCode out;
      EXPECT_EQ(generateCode(&node, out), GenerateSizeMismatch);
      EXPECT_EQ(out.code, nullptr);
      EXPECT_EQ(out.codeSize, 0u);
   }
   MismatchNode agreeing(4, 4);
   resetTables();
   GeneratedCode out;
   ASSERT_EQ(generateCode(&agreeing, out), GenerateOk);
   EXPECT_EQ(out.codeSize, 5u);
   EXPECT_EQ(out.code[4], CodeWord(OP_RETURN));
}

// Every test script and a set of snippets compile with both identifier modes:
// generateCode fails on any disagreement between sizing and emitting.
TEST_F(CodeGen, CorpusSizesAsItEmits)
{
   std::vector<std::pair<std::string, std::string>> sources;
   const char* snippets[] = {
      "for (\"a\" @ \"b\"; $i < 1; $i++) {}",
      "for ($s = \"a\" @ $i; $i < 3; $i = $i @ \"x\") { continue; }",
      "$a = ($b = 2) + cgf($c = \"x\", $d[1,2,3] = 4);",
      "$x = $a ? $b ? 1 : 2 : \"s\" @ $c;",
      "%o.f[1, 2].g = new CgA(\"n\" @ 1) { x[1] = 2; y = %p.z++; new CgB() { }; };",
      "function cgx::y(%a) { while (%a) { do { %a--; if (%a % 2) continue; else break; } while (%a) } "
      "for (;;) { switch$ (%a) { case \"a\" or \"b\": return 1; default: return; } } }",
      "if (!(\"a\" $= $b) && ~$c || -$d) { $e = 1 == 2 != 3 < 4 > 5 <= 6 >= 7; }",
      "$a = 1 & 2 | 3 ^ 4 << 5 >> 6 % 7; $b -= 1; $c /= 2; $d %= 3; $e &= 4; $f ^= 5; $g >>= 6;",
      "%o.a += 1; %o.b[2] -= 1; %o.c %= 3; $x[%o.i] = %o.j[%o.k];",
      "datablock CgD(CgE) { a = 1; b[2] = \"x\"; datablock = CgF; };",
      "$a = 'tag' @ \"\\n\" TAB 1.5e3 SPC -2 NL cgname;",
      "package CgP { function cgp1() { cgp2(); } function cgp2() { return cgp1(); } };",
   };
   for (const char* s : snippets)
      sources.emplace_back(s, s);

   const char* dataDir = std::getenv("ENGINE_TEST_DATA");
   if (dataDir)
   {
      const std::filesystem::path scripts = std::filesystem::path(dataDir) / ".." / "scripts";
      std::error_code ec;
      if (std::filesystem::is_directory(scripts, ec))
      {
         for (const auto& entry : std::filesystem::directory_iterator(scripts, ec))
         {
            if (entry.path().extension() != ".cs")
               continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            sources.emplace_back(entry.path().filename().string(), text.str());
         }
      }
   }

   for (const auto& [name, text] : sources)
   {
      SCOPED_TRACE(name);
      for (IdentifierMode mode : { IdentifiersInMemory, IdentifiersForFile })
      {
         const CompileResult r = compile(text.c_str(), mode);
         if (!r.parsed)
         {
            // Only corpus files may hold syntax errors on purpose.
            EXPECT_TRUE(name.size() > 3 && name.compare(name.size() - 3, 3, ".cs") == 0);
            continue;
         }
         EXPECT_TRUE(r.generated);
         EXPECT_EQ(r.listing.find("INVALID"), std::string::npos);
      }
   }
}

}  // namespace
