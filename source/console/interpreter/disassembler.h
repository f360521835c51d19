#pragma once
// Text listing of compiled script code, one instruction per line, with the
// constants and names its operands refer to.
#include "console/instructionSet.h"
#include "platform/types.h"

#include <string>

class CodeBlock;

struct DisassemblyInput
{
   const CodeWord* code = nullptr;
   U32 codeSize = 0;
   const char* globalStrings = nullptr;
   U32 globalStringSize = 0;
   const char* functionStrings = nullptr;
   U32 functionStringSize = 0;
   const F64* globalFloats = nullptr;
   U32 globalFloatCount = 0;
   const F64* functionFloats = nullptr;
   U32 functionFloatCount = 0;
   /// Names compiled for a file are 0 in the code; these fixups show them:
   /// nameFixupCount pairs of a code position and the global string offset of
   /// its name, the first pair of a position counting.
   const U32* nameFixups = nullptr;
   U32 nameFixupCount = 0;
   /// The run form of code (the same size): an instruction whose run word
   /// differs gets " => NAME" and its flags in brackets after its operands.
   const CodeWord* runCode = nullptr;
};

/// The opcode's name ("LOAD_INT"), or "INVALID" for 80 and above.
const char* opcodeName(U32 opcode);

/// The name of an opcode of the run form (instructionSet.h) or of compiled code.
const char* runOpcodeName(U32 opcode);

/// One line per instruction: "ip: NAME operand, operand". Strings are quoted
/// with escapes, floats printed with "%g", names as their text ("-" for none, "\"\"" for the empty name),
/// jump targets as instruction indices. Instructions between a function
/// declaration's parameters and its end read the function tables. Code as
/// compiled: CALL's second operand is read as a name. Damaged code (operands
/// past the end, offsets or indices outside the tables) is shown as such.
std::string disassemble(const DisassemblyInput& input);

/// The block's compiled code listed with its run form (see runCode): the
/// joined and fused forms the optimising pass made, the resolved calls and the
/// breakpoints.
std::string listRunForm(const CodeBlock& block);
