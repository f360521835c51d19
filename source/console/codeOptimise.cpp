// The optimising pass. Each instruction of the compiled code is looked at
// once, in code order, and the first word of a known sequence is replaced in
// the run form by the joined or fused opcode that stands for the whole
// sequence; later words stay as compiled (jumps may land on them, and fused
// handlers fall back to them when the value stacks are nearly full). A string
// conversion left as compiled gets flags in its upper bits naming the
// instruction after it (runOpcodes.h). A form or flag never spans a line
// start, where a breakpoint may be set.
#include "console/codeOptimise.h"
#include "console/codeBlock.h"
#include "console/compiledCall.h"
#include "console/runOpcodes.h"
#include "platform/platformMemory.h"

#include <cstdlib>
#include <cstring>

using namespace Compiler;
using namespace Interpreter;

namespace {

bool plainSwitchAtStart()
{
#if defined(ENGINE_PLAIN_CODE) && ENGINE_PLAIN_CODE
   return true;
#else
   const char* value = std::getenv("ENGINE_PLAIN_CODE");
   return value && value[0] && std::strcmp(value, "0") != 0;
#endif
}
const bool sPlainCode = plainSwitchAtStart();

// ---- Patterns ----

/// The joined opcode of comparison compare followed by next, or 0.
inline U32 joinedCompare(U32 compare, U32 next)
{
   if (next == OP_JMP_IF_INT_TRUE)
      return OP_JOINED_CMP_EQ_T + (compare - OP_CMP_EQ);
   if (next == OP_JMP_IF_INT_FALSE)
      return OP_JOINED_CMP_EQ_F + (compare - OP_CMP_EQ);
   return 0;
}
static_assert(OP_CMP_GT == OP_CMP_EQ + 1 && OP_CMP_GE == OP_CMP_EQ + 2 && OP_CMP_LT == OP_CMP_EQ + 3 &&
              OP_CMP_LE == OP_CMP_EQ + 4 && OP_CMP_NE == OP_CMP_EQ + 5);

/// The rewritten opcode of a selection followed by next and then third.
inline U32 joinedOpcode(U32 select, U32 next, U32 third)
{
   if (select == OP_SET_VAR)
   {
      switch (next)
      {
         case OP_LOAD_VAR_INT:
            return OP_JOINED_VAR_LOAD_INT;
         case OP_LOAD_VAR_FLOAT:
            return OP_JOINED_VAR_LOAD_FLOAT;
         case OP_LOAD_VAR_STR:
            return OP_JOINED_VAR_LOAD_STR;
         default:
            return OP_SET_VAR;
      }
   }
   switch (next)
   {
      case OP_LOAD_VAR_FLOAT:
         return OP_JOINED_CREATE_LOAD_FLOAT;
      case OP_SAVE_VAR_INT:
         return third == OP_INT_TO_NONE ? OP_JOINED_ASSIGN_INT : OP_JOINED_CREATE_SAVE_INT;
      case OP_SAVE_VAR_FLOAT:
         return third == OP_FLOAT_TO_NONE ? OP_JOINED_ASSIGN_FLOAT : OP_JOINED_CREATE_SAVE_FLOAT;
      case OP_SAVE_VAR_STR:
         return third == OP_STR_TO_NONE ? OP_JOINED_ASSIGN_STR : OP_JOINED_CREATE_SAVE_STR;
      default:
         return OP_SET_VAR_CREATE;
   }
}

/// The comparison at code[at] (plain or joined with its jump) followed by the
/// jump at code[at + 1], as 0 to 11 (kind, plus 6 for a jump when false), or
/// -1 for anything else.
inline S32 comparisonJump(const CodeWord* code, U32 at)
{
   const U32 compare = U32(code[at]);
   const U32 jump = U32(code[at + 1]);
   S32 kind;
   if (compare >= OP_CMP_EQ && compare <= OP_CMP_NE)
      kind = S32(compare - OP_CMP_EQ);
   else if (compare >= OP_JOINED_CMP_EQ_T && compare <= OP_JOINED_CMP_NE_F)
      kind = S32(compare - OP_JOINED_CMP_EQ_T) % 6;
   else
      return -1;
   if (jump == OP_JMP_IF_INT_TRUE)
      return kind;
   if (jump == OP_JMP_IF_INT_FALSE)
      return kind + 6;
   return -1;
}

inline bool isSelectLoadFloat(U32 op, bool create)
{
   return create ? op == OP_SET_VAR_CREATE || op == OP_JOINED_CREATE_LOAD_FLOAT
                 : op == OP_SET_VAR || op == OP_JOINED_VAR_LOAD_FLOAT;
}

U32 originalOpcode(U32 op);

/// Whether code[at] starts the selection of a field of an object held in a
/// variable (SET_VAR, LOAD_VAR_STR, SET_OBJECT, SET_FIELD), plain or rewritten.
inline bool isVariableField(const CodeWord* code, U32 codeSize, U32 at)
{
   return U64(at) + 6 <= codeSize && originalOpcode(U32(code[at])) == OP_SET_VAR &&
          U32(code[at + 2]) == OP_LOAD_VAR_STR && U32(code[at + 3]) == OP_SET_OBJECT &&
          U32(code[at + 4]) == OP_SET_FIELD;
}

/// The offset of an arithmetic opcode from ADD (ADD, SUB, MUL, DIV), or -1.
inline S32 arithmeticOf(U32 op)
{
   static_assert(OP_SUB == OP_ADD + 1 && OP_MUL == OP_ADD + 2 && OP_DIV == OP_ADD + 3);
   return op >= OP_ADD && op <= OP_DIV ? S32(op - OP_ADD) : -1;
}

/// arithmeticOf for the operations of the fused steps (ADD, SUB, MUL), else -1.
inline S32 stepOf(U32 op)
{
   return op == OP_DIV ? -1 : arithmeticOf(op);
}

/// The opcode a rewritten opcode stands for in place of its first word (the
/// words after it stay as compiled); plain opcodes stand for themselves.
U32 originalOpcode(U32 op)
{
   if (op < OpcodeCount)
      return op;
   if ((op >= OP_JOINED_VAR_LOAD_INT && op <= OP_JOINED_VAR_LOAD_STR) ||
       (op >= OP_FUSED_VARS_CMP_EQ_T && op <= OP_FUSED_VARS_CMP_NE_F) ||
       (op >= OP_FUSED_VAR_FIELD && op <= OP_FUSED_FIELD_OP_MUL) || (op >= OP_FUSED_VAR_ADD && op <= OP_FUSED_VAR_DIV))
      return OP_SET_VAR;
   if (op >= OP_JOINED_CREATE_LOAD_FLOAT && op <= OP_JOINED_ASSIGN_STR)
      return OP_SET_VAR_CREATE;
   if (op >= OP_JOINED_CMP_EQ_T && op <= OP_JOINED_CMP_NE_F)
      return OP_CMP_EQ;
   if (op == OP_FUSED_FLOAT_TO_FIELD)
      return OP_FLOAT_TO_STR;
   if ((op >= OP_FUSED_STEP_ADD && op <= OP_FUSED_STEP_MUL) ||
       (op >= OP_FUSED_CONST_CMP_EQ_T && op <= OP_FUSED_CONST_CMP_NE_F) ||
       (op >= OP_FUSED_ARG_ADD && op <= OP_FUSED_CONST_DIV))
      return OP_LOAD_FLOAT;
   if (op == OP_FUSED_METHOD_CALL)
      return OP_PUSH_FRAME;
   return OP_INVALID;
}

/// The words of an instruction of opcode op (as originalOpcode gives it)
/// that works only on the value stacks and variables, or 0 for any other.
U32 numericWords(U32 op)
{
   switch (op)
   {
      case OP_LOAD_INT:
      case OP_LOAD_FLOAT:
      case OP_SET_VAR:
      case OP_SET_VAR_CREATE:
         return 2;
      case OP_LOAD_VAR_INT:
      case OP_LOAD_VAR_FLOAT:
      case OP_SAVE_VAR_INT:
      case OP_SAVE_VAR_FLOAT:
      case OP_CMP_EQ:
      case OP_CMP_GT:
      case OP_CMP_GE:
      case OP_CMP_LT:
      case OP_CMP_LE:
      case OP_CMP_NE:
      case OP_XOR:
      case OP_MOD:
      case OP_BIT_AND:
      case OP_BIT_OR:
      case OP_NOT:
      case OP_NOT_FLOAT:
      case OP_COMPLEMENT:
      case OP_SHR:
      case OP_SHL:
      case OP_ADD:
      case OP_SUB:
      case OP_MUL:
      case OP_DIV:
      case OP_NEG:
      case OP_FLOAT_TO_INT:
      case OP_INT_TO_FLOAT:
      case OP_FLOAT_TO_NONE:
      case OP_INT_TO_NONE:
         return 1;
      default:
         return 0;
   }
}

/// Whether the current string is read by nothing before it is replaced when
/// the code runs on from code[at]: straight on (no jump, call or return), the
/// instructions leave it alone until one writes a new one.
bool stringUnreadFrom(const CodeWord* code, U32 codeSize, U32 at)
{
   for (U32 count = 0; count < 16 && at < codeSize; count++)
   {
      const U32 op = originalOpcode(U32(code[at]));
      switch (op)
      {
         case OP_LOAD_STR:
         case OP_LOAD_IDENT:
         case OP_TAG_TO_STR:
         case OP_LOAD_VAR_STR:
         case OP_FLOAT_TO_STR:
         case OP_INT_TO_STR:
            return true;
         default:
         {
            const U32 words = numericWords(op);
            if (!words)
               return false;
            at += words;
         }
      }
   }
   return false;
}

/// The flags of a fused statement from code[at] whose words end before
/// code[end]: TextUnreadFlag, else ReturnAfterFlag when a RETURN follows.
CodeWord statementEndFlags(const CodeBlock& block, const CodeWord* code, U32 codeSize, U32 at, U32 end)
{
   if (stringUnreadFrom(code, codeSize, end))
      return TextUnreadFlag;
   return end < codeSize && U32(code[end]) == OP_RETURN && !block.lineStartsWithin(at, end) ? ReturnAfterFlag : 0;
}

/// The flags naming the instruction after the one-word instruction at
/// code[at] (LOAD_VAR_STR, INT_TO_STR, FLOAT_TO_STR) when its handler can run
/// that one too; SET_OBJECT only after LOAD_VAR_STR (object).
CodeWord nextFlags(const CodeBlock& block, const CodeWord* code, U32 codeSize, U32 at, bool object)
{
   if (U64(at) + 1 >= codeSize || block.lineStartsWithin(at, at + 1))
      return 0;
   switch (U32(code[at + 1]))
   {
      case OP_PUSH:
         return NextIsPushFlag;
      case OP_RETURN:
         return NextIsReturnFlag;
      case OP_SET_OBJECT:
         return object ? NextIsSetObjectFlag : 0;
      default:
         return 0;
   }
}

/// Words of a field stepped by the number on the stack (OP_FUSED_FIELD_OP_ADD).
const U32 FieldOpWords = 10;

/// The operation (stepOf) of %o.f op= x whose words after x start at
/// code[at], or -1.
S32 fieldOpAt(const CodeWord* code, U32 codeSize, U32 at)
{
   if (U64(at) + FieldOpWords > codeSize || !isVariableField(code, codeSize, at) ||
       U32(code[at + 6]) != OP_LOAD_FIELD_FLOAT || U32(code[at + 8]) != OP_SAVE_FIELD_FLOAT ||
       U32(code[at + 9]) != OP_FLOAT_TO_NONE)
      return -1;
   return stepOf(U32(code[at + 7]));
}

/// What LOAD_FLOAT at code[at] becomes: a fused step or comparison when the
/// words after it make one, else OP_LOAD_FLOAT.
CodeWord fusedLoadFloat(const CodeBlock& block, const CodeWord* code, U32 codeSize, U32 at)
{
   if (U64(at) + 8 > codeSize || U32(code[at + 4]) != OP_LOAD_VAR_FLOAT)
      return OP_LOAD_FLOAT;
   const U32 select = U32(code[at + 2]);
   if (isSelectLoadFloat(select, true) && U32(code[at + 6]) == OP_SAVE_VAR_FLOAT &&
       U32(code[at + 7]) == OP_FLOAT_TO_NONE && !block.lineStartsWithin(at, at + 7) &&
       stepOf(U32(code[at + 5])) >= 0)
      return OP_FUSED_STEP_ADD + U32(stepOf(U32(code[at + 5])));
   const U32 sixth = U32(code[at + 6]);
   if (isSelectLoadFloat(select, false) && sixth == OP_FLOAT_TO_STR &&
       U32(code[at + 7]) == OP_PUSH && !block.lineStartsWithin(at, at + 7) &&
       stepOf(U32(code[at + 5])) >= 0)
      return OP_FUSED_ARG_ADD + U32(stepOf(U32(code[at + 5])));
   if (isSelectLoadFloat(select, false) && !block.lineStartsWithin(at, at + 7))
   {
      const S32 kind = comparisonJump(code, at + 5);
      if (kind >= 0)
         return OP_FUSED_CONST_CMP_EQ_T + U32(kind);
   }
   const S32 arithmetic = arithmeticOf(U32(code[at + 5]));
   if (isSelectLoadFloat(select, false) && arithmetic >= 0 && !block.lineStartsWithin(at, at + 5))
      return OP_FUSED_CONST_ADD + U32(arithmetic);
   return OP_LOAD_FLOAT;
}

/// What PUSH_FRAME at code[at] becomes: a method call without arguments on
/// the object held in a variable, or OP_PUSH_FRAME.
U32 fusedPushFrame(const CodeBlock& block, const CodeWord* code, U32 codeSize, U32 at)
{
   const U32 call = at + 5;
   if (U64(call) + 4 > codeSize || originalOpcode(U32(code[at + 1])) != OP_SET_VAR ||
       U32(code[at + 3]) != OP_LOAD_VAR_STR || U32(code[at + 4]) != OP_PUSH ||
       (U8(code[call]) != OP_CALL && U8(code[call]) != OP_CALL_RESOLVE) || (code[call + 3] & CallKindMask) != 1 ||
       block.lineStartsWithin(at, call + 3))
      return OP_PUSH_FRAME;
   return OP_FUSED_METHOD_CALL;
}

/// What FLOAT_TO_STR at code[at] becomes.
CodeWord fusedFloatToString(const CodeBlock& block, const CodeWord* code, U32 codeSize, U32 at)
{
   if (U64(at) + 11 <= codeSize && U32(code[at + 1]) == OP_ADVANCE_STR && isVariableField(code, codeSize, at + 2) &&
       U32(code[at + 8]) == OP_TERMINATE_REWIND_STR && U32(code[at + 9]) == OP_SAVE_FIELD_STR &&
       U32(code[at + 10]) == OP_STR_TO_NONE && !block.lineStartsWithin(at, at + 10))
      return CodeWord(OP_FUSED_FLOAT_TO_FIELD) | statementEndFlags(block, code, codeSize, at, at + 11);
   return OP_FLOAT_TO_STR | nextFlags(block, code, codeSize, at, false);
}

/// What SET_VAR at code[at] fuses into with the words after it, or 0.
CodeWord fusedSelection(const CodeBlock& block, const CodeWord* code, U32 codeSize, U32 at)
{
   const S32 fieldOp = fieldOpAt(code, codeSize, at);
   if (fieldOp >= 0 && !block.lineStartsWithin(at, at + FieldOpWords - 1))
      return CodeWord(OP_FUSED_FIELD_OP_ADD + U32(fieldOp)) |
             statementEndFlags(block, code, codeSize, at, at + FieldOpWords);
   if (isVariableField(code, codeSize, at) && !block.lineStartsWithin(at, at + 5))
      return OP_FUSED_VAR_FIELD;
   if (U64(at) + 4 <= codeSize && U32(code[at + 2]) == OP_LOAD_VAR_FLOAT && arithmeticOf(U32(code[at + 3])) >= 0 &&
       !block.lineStartsWithin(at, at + 3))
      return OP_FUSED_VAR_ADD + U32(arithmeticOf(U32(code[at + 3])));
   if (U64(at) + 9 > codeSize || U32(code[at + 2]) != OP_LOAD_VAR_FLOAT ||
       !isSelectLoadFloat(U32(code[at + 3]), false) || U32(code[at + 5]) != OP_LOAD_VAR_FLOAT)
      return 0;
   const S32 kind = comparisonJump(code, at + 6);
   if (kind < 0 || block.lineStartsWithin(at, at + 8))
      return 0;
   return OP_FUSED_VARS_CMP_EQ_T + U32(kind);
}

/// The flag naming what the instruction after the call at code[at] makes of
/// the call's result (CallResultFlags), or 0.
CodeWord callResultFlag(const CodeBlock& block, const CodeWord* code, U32 at)
{
   const U32 next = at + 4;
   if (next >= block.mCodeSize || block.lineStartsWithin(at, next))
      return 0;
   switch (U32(code[next]))
   {
      case OP_STR_TO_INT:
         return ResultToIntFlag;
      case OP_STR_TO_FLOAT:
         return ResultToFloatFlag;
      case OP_STR_TO_NONE:
         return ResultToNoneFlag;
      default:
         return 0;
   }
}

/// Flags a call word with what its result feeds, in plain runs too.
void flagCall(const CodeBlock& block, CodeWord* code, U32 at)
{
   const U32 op = U8(code[at]);
   if (op == OP_CALL || op == OP_CALL_RESOLVE)
      code[at] |= callResultFlag(block, block.mCode, at);
}

// ---- The pass ----

/// Writes the form of the plain instruction at code[at], if any.
void formAt(const CodeBlock& block, CodeWord* code, U32 at)
{
   const U32 size = block.mCodeSize;
   const CodeWord op = code[at];
   switch (op)
   {
      case OP_CMP_EQ:
      case OP_CMP_GT:
      case OP_CMP_GE:
      case OP_CMP_LT:
      case OP_CMP_LE:
      case OP_CMP_NE:
         // A jump on the result joins the comparison.
         if (U64(at) + 2 < size)
         {
            if (const U32 joined = joinedCompare(U32(op), U32(code[at + 1])))
               code[at] = joined;
         }
         break;
      case OP_SET_VAR:
      case OP_SET_VAR_CREATE:
         if (U64(at) + 3 < size)
         {
            const CodeWord fused = op == OP_SET_VAR ? fusedSelection(block, code, size, at) : 0;
            code[at] = fused ? fused : joinedOpcode(U32(op), U32(code[at + 2]), U32(code[at + 3]));
         }
         break;
      case OP_FLOAT_TO_STR:
         code[at] = fusedFloatToString(block, code, size, at);
         break;
      case OP_LOAD_VAR_STR:
         code[at] = op | nextFlags(block, code, size, at, true);
         break;
      case OP_INT_TO_STR:
         code[at] = op | nextFlags(block, code, size, at, false);
         break;
      case OP_LOAD_FLOAT:
         code[at] = fusedLoadFloat(block, code, size, at);
         break;
      case OP_PUSH_FRAME:
         code[at] = fusedPushFrame(block, code, size, at);
         break;
      default:
         break;
   }
}

}  // namespace

namespace CodeOptimise {

bool plainCode()
{
   return sPlainCode;
}

CodeWord* buildRunForm(const CodeBlock& block)
{
   const dsize_t bytes = dsize_t(block.mCodeSize) * sizeof(CodeWord);
   CodeWord* run = static_cast<CodeWord*>(memoryAlloc(bytes));
   std::memcpy(run, block.mCode, bytes);
   // Words before at hold their forms, words after it are still compiled.
   for (U32 at = 0; at < block.mCodeSize; at += CodeBlock::instructionWords(block.mCode, at))
   {
      flagCall(block, run, at);
      if (!sPlainCode)
         formAt(block, run, at);
   }
   return run;
}

void reform(const CodeBlock& block, CodeWord* run, U32 ip)
{
   if (ip >= block.mCodeSize)
      return;
   flagCall(block, run, ip);
   if (!sPlainCode)
      formAt(block, run, ip);
}

}  // namespace CodeOptimise
