// The optimising pass. Each instruction of the compiled code is looked at
// once, and the first word of a known sequence of compiled instructions (a
// row of Shapes, or a joined pair) is replaced in the run form by the form
// that stands for the whole sequence; later words stay as compiled (jumps may land on them, and fused
// handlers fall back to them when the value stacks are nearly full). A string
// conversion left as compiled gets flags in its upper bits naming the
// instruction after it (instructionSet.h). A form or flag never spans a line
// start, where a breakpoint may be set.
#include "console/interpreter/codeOptimise.h"
#include "console/interpreter/codeBlock.h"
#include "console/interpreter/stringStack.h"
#include "console/instructionSet.h"
#include "platform/platformMemory.h"

#include <bit>
#include <cstdlib>
#include <cstring>

using namespace Instructions;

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
bool sPlainCode = plainSwitchAtStart();

// ---- Fitting shapes ----

static_assert(OP_SUB == OP_ADD + 1 && OP_MUL == OP_ADD + 2 && OP_DIV == OP_ADD + 3);
static_assert(sameOperandCounts(OP_SET_VAR, OP_SET_VAR_CREATE) && sameOperandCounts(OP_SAVE_VAR_INT, OP_SAVE_VAR_STR));
static_assert(OP_CMP_GT == OP_CMP_EQ + 1 && OP_CMP_GE == OP_CMP_EQ + 2 && OP_CMP_LT == OP_CMP_EQ + 3 &&
              OP_CMP_LE == OP_CMP_EQ + 4 && OP_CMP_NE == OP_CMP_EQ + 5);

/// What the compiled instruction at code[ip] adds to a form's opcode when it
/// fits name (an opcode or a ShapeClass), or -1.
S32 fitOf(const CodeWord* code, U32 ip, U32 name)
{
   const U32 op = U32(code[ip]);
   switch (name)
   {
      case AnyStep:
         return op >= OP_ADD && op <= OP_MUL ? S32(op - OP_ADD) : -1;
      case AnyArithmetic:
         return op >= OP_ADD && op <= OP_DIV ? S32(op - OP_ADD) : -1;
      case AnyCompare:
         return op >= OP_CMP_EQ && op <= OP_CMP_NE ? S32(op - OP_CMP_EQ) : -1;
      case AnyJump:
         return op == OP_JMP_IF_INT_TRUE ? 0 : op == OP_JMP_IF_INT_FALSE ? 6 : -1;
      case MethodCall:
         return (op == OP_CALL || op == OP_CALL_RESOLVE) && code[ip + CallKind] == 1 ? 0 : -1;
      default:
         return op == name ? 0 : -1;
   }
}

/// The form's opcode when the compiled instructions from at have the shape
/// and no line starts after their first word, else 0; end receives the
/// index after them.
U32 formOfShape(const CodeBlock& block, const Shape& shape, U32 at, U32& end)
{
   U32 form = shape.form;
   U32 ip = at;
   for (U32 i = 0; i < shape.count; i++)
   {
      const U32 name = shape.instructions[i];
      if (ip >= block.mCodeSize)
         return 0;
      const S32 fit = fitOf(block.mCode, ip, name);
      if (fit < 0)
         return 0;
      form += U32(fit);
      ip += CodeBlock::instructionWords(block.mCode, ip);
   }
   if (ip > block.mCodeSize || block.lineStartsWithin(at, ip - 1))
      return 0;
   end = ip;
   return form;
}

// ---- Joined forms and flags ----

/// The joined opcode of comparison compare followed by next, or 0.
inline U32 joinedCompare(U32 compare, U32 next)
{
   if (next == OP_JMP_IF_INT_TRUE)
      return OP_JOINED_CMP_EQ_T + (compare - OP_CMP_EQ);
   if (next == OP_JMP_IF_INT_FALSE)
      return OP_JOINED_CMP_EQ_F + (compare - OP_CMP_EQ);
   return 0;
}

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

/// The words of a compiled instruction of opcode op that works only on the
/// value stacks and variables, or 0 for any other.
U32 numericWords(U32 op)
{
   if (isCompare(op) || isKind(op, InstructionKind::Arithmetic))
      return instructionWordsOf(op);
   switch (op)
   {
      case OP_LOAD_INT:
      case OP_LOAD_FLOAT:
      case OP_SET_VAR:
      case OP_SET_VAR_CREATE:
      case OP_LOAD_VAR_INT:
      case OP_LOAD_VAR_FLOAT:
      case OP_SAVE_VAR_INT:
      case OP_SAVE_VAR_FLOAT:
      case OP_XOR:
      case OP_MOD:
      case OP_BIT_AND:
      case OP_BIT_OR:
      case OP_NOT:
      case OP_NOT_FLOAT:
      case OP_COMPLEMENT:
      case OP_SHR:
      case OP_SHL:
      case OP_NEG:
      case OP_FLOAT_TO_INT:
      case OP_INT_TO_FLOAT:
      case OP_FLOAT_TO_NONE:
      case OP_INT_TO_NONE:
         return instructionWordsOf(op);
      default:
         return 0;
   }
}

/// What an instruction does with the current string, for textReadFrom.
enum class TextUse
{
   Keeps,   ///< leaves it alone (or may change it: it is never proved read)
   Writes,  ///< replaces it before anything reads it
   Reads,   ///< reads it, may read it, or ends the run with it
};

/// The use opcode op makes of the current string; inFrame when an argument
/// frame opened after the text in question is still open (its texts are the
/// frame's own, so only what leaves the frame's expression counts).
TextUse textUseOf(U32 op, bool inFrame)
{
   if (numericWords(op))
      return TextUse::Keeps;
   switch (op)
   {
      case OP_STR_TO_NONE:
      case OP_SET_FIELD:
      case OP_SET_OBJECT_NEW:
      case OP_LOAD_FIELD_INT:
      case OP_LOAD_FIELD_FLOAT:
         return TextUse::Keeps;
      case OP_LOAD_STR:
      case OP_LOAD_IDENT:
      case OP_TAG_TO_STR:
      case OP_LOAD_VAR_STR:
      case OP_FLOAT_TO_STR:
      case OP_INT_TO_STR:
      case OP_LOAD_FIELD_STR:
      case OP_SAVE_FIELD_INT:
      case OP_SAVE_FIELD_FLOAT:
         return TextUse::Writes;
      // Inside a frame these work on the frame's texts, balanced within it.
      case OP_STR_TO_INT:
      case OP_STR_TO_FLOAT:
      case OP_SAVE_VAR_STR:
      case OP_SAVE_FIELD_STR:
      case OP_SET_OBJECT:
      case OP_SET_VAR_ARRAY:
      case OP_SET_VAR_ARRAY_CREATE:
      case OP_SET_FIELD_ARRAY:
      case OP_ADVANCE_STR:
      case OP_ADVANCE_STR_CHAR:
      case OP_ADVANCE_STR_COMMA:
      case OP_ADVANCE_STR_NUL:
      case OP_REWIND_STR:
      case OP_TERMINATE_REWIND_STR:
      case OP_COMPARE_STR:
      case OP_PUSH:
      case OP_ADD_OBJECT:
      case OP_END_OBJECT:
         return inFrame ? TextUse::Keeps : TextUse::Reads;
      default:
         return TextUse::Reads;
   }
}

/// What may read the current string (textReaders).
enum class TextReaders
{
   None,
   LaterCallResults,  ///< only later calls, whose callees may hand it back
   Any,
};

/// What may read the current string before it is replaced when the compiled
/// code runs on from code[at]; Any whenever that is not certain. Jumps are
/// followed both ways. An argument frame opened on the way puts the text
/// aside, and the call that closes the frame runs its callee on it: a script
/// callee starts with the text current, and a call in it that returns no value
/// hands it back, as the callee itself may. So the call closing a frame opened
/// on the text reads it; the text is followed through a call closing a frame
/// opened inside that one when its result is dropped, and counts as read by
/// one whose result is used. With callResults those calls are followed too,
/// and LaterCallResults says that nothing else reads the text: a script call's
/// number result whose text is left deferred is written after all when a
/// callee hands it back (StringStack::deferNumberText).
TextReaders textReaders(const CodeBlock& block, U32 at, bool callResults)
{
   struct Place
   {
      U32 ip;
      U32 depth;  ///< argument frames opened since at
   };
   const U32 MaxPlaces = 32;
   const U32 MaxSteps = 512;
   const U32 MaxDepth = 16;
   const CodeWord* const code = block.mCode;
   Place pending[MaxPlaces];
   U32 pendingCount = 0;
   Place seen[MaxPlaces];
   U32 seenCount = 0;
   bool callResultMet = false;
   // Queues a place not seen before; false when there is no room left.
   auto follow = [&](U32 ip, U32 depth) {
      for (U32 i = 0; i < seenCount; i++)
         if (seen[i].ip == ip && seen[i].depth == depth)
            return true;
      if (seenCount == MaxPlaces)
         return false;
      seen[seenCount++] = {ip, depth};
      pending[pendingCount++] = {ip, depth};
      return true;
   };
   if (!follow(at, 0))
      return TextReaders::Any;
   U32 steps = 0;
   while (pendingCount)
   {
      const Place place = pending[--pendingCount];
      U32 ip = place.ip;
      U32 depth = place.depth;
      for (bool goesOn = true; goesOn;)
      {
         if (ip >= block.mCodeSize || ++steps > MaxSteps)
            return TextReaders::Any;
         const U32 op = U32(code[ip]);
         if (op >= OpcodeCount || op == OP_BREAK || op == OP_FUNC_DECL || op == OP_RETURN)
            return TextReaders::Any;
         U32 next = ip + CodeBlock::instructionWords(code, ip);
         switch (op)
         {
            case OP_PUSH_FRAME:
               if (++depth > MaxDepth)
                  return TextReaders::Any;
               break;
            case OP_CALL_RESOLVE:
            case OP_CALL:
            {
               // Closing a frame opened before at drops the text: not followed.
               if (!depth)
                  return TextReaders::Any;
               // The callee of the frame opened on the text starts with it.
               const bool startsOnText = depth == 1;
               depth--;
               // A script callee that returns no value hands back the text
               // current when the frame opened: whatever reads the call's
               // result may read the text. A dropped result is not read,
               // unless the callee starts on the text.
               const U32 after = next < block.mCodeSize ? U32(code[next]) : OpcodeCount;
               const bool converted = after == OP_STR_TO_NONE || after == OP_STR_TO_INT || after == OP_STR_TO_FLOAT;
               if (after == OP_STR_TO_NONE && !startsOnText)
               {
                  next += ConversionWords;
                  break;
               }
               if (!callResults)
                  return TextReaders::Any;
               callResultMet = true;
               if (converted)
                  next += ConversionWords;
               break;
            }
            case OP_CREATE_OBJECT:
               if (!depth)
                  return TextReaders::Any;
               depth--;
               if (!follow(U32(code[ip + CreateFailJump]), depth))
                  return TextReaders::Any;
               break;
            default:
               if (isJump(op))
               {
                  // A plain jump goes on at the target only, unless that was seen.
                  goesOn = op != OP_JMP;
                  if (!follow(U32(code[ip + JumpTarget]), depth))
                     return TextReaders::Any;
                  break;
               }
               switch (textUseOf(op, depth > 0))
               {
                  case TextUse::Reads:
                     return TextReaders::Any;
                  case TextUse::Writes:
                     goesOn = depth > 0;
                     break;
                  case TextUse::Keeps:
                     break;
               }
         }
         ip = next;
      }
   }
   return callResultMet ? TextReaders::LaterCallResults : TextReaders::None;
}

/// Whether the current string may be read before it is replaced when the
/// compiled code runs on from code[at] (textReaders, a call whose result is
/// used counting as a reader).
bool textReadFrom(const CodeBlock& block, U32 at)
{
   return textReaders(block, at, false) != TextReaders::None;
}

/// The flags of a fused statement from at whose words end before end:
/// TextUnreadFlag, else ReturnAfterFlag when a RETURN follows.
CodeWord statementEndFlags(const CodeBlock& block, U32 at, U32 end)
{
   if (!textReadFrom(block, end))
      return TextUnreadFlag;
   return end < block.mCodeSize && U32(block.mCode[end]) == OP_RETURN && !block.lineStartsWithin(at, end)
             ? ReturnAfterFlag
             : 0;
}

/// The flags naming the instruction after the one at at (LOAD_VAR_STR,
/// INT_TO_STR, FLOAT_TO_STR, LOAD_FIELD_STR) when its handler can run that one
/// too; SET_OBJECT only after LOAD_VAR_STR (object).
CodeWord nextFlags(const CodeBlock& block, U32 at, bool object)
{
   // None of them has operands: the next instruction is at at + next.
   constexpr U32 next = instructionWordsOf(OP_LOAD_VAR_STR);
   static_assert(instructionWordsOf(OP_INT_TO_STR) == next && instructionWordsOf(OP_FLOAT_TO_STR) == next &&
                 instructionWordsOf(OP_LOAD_FIELD_STR) == next);
   if (U64(at) + next >= block.mCodeSize || block.lineStartsWithin(at, at + next))
      return 0;
   switch (U32(block.mCode[at + next]))
   {
      case OP_PUSH:
         return NextIsPushFlag;
      case OP_RETURN:
         return NextIsReturnFlag;
      case OP_SET_OBJECT:
      {
         if (!object)
            return 0;
         constexpr U32 after = next + instructionWordsOf(OP_SET_OBJECT);
         return U64(at) + after <= block.mCodeSize && !textReadFrom(block, at + after)
                   ? NextIsSetObjectFlag | TextUnreadFlag
                   : NextIsSetObjectFlag;
      }
      default:
         return 0;
   }
}

/// Whether the LOAD_STR at at, a call argument (PUSH follows it, on the same
/// line), is a constant whose text is the text of a number: it may be
/// pushed as that number, held as an F32 in value, since everything that
/// reads the argument as text writes that very text.
bool pushedAsNumber(const CodeBlock& block, U32 at, F32& value)
{
   constexpr U32 push = instructionWordsOf(OP_LOAD_STR);
   if (U64(at) + push >= block.mCodeSize || U32(block.mCode[at + push]) != OP_PUSH)
      return false;
   const bool inFunction = block.isInFunction(at);
   const char* const strings = inFunction ? block.mFunctionStrings : block.mGlobalStrings;
   const U32 size = inFunction ? block.mFunctionStringsSize : block.mGlobalStringsSize;
   const CodeWord offset = block.mCode[at + SoleOperand];
   if (!strings || offset >= size)
      return false;
   const char* const text = strings + offset;
   // A number's text starts with a digit or a minus sign.
   if (!((text[0] >= '0' && text[0] <= '9') || text[0] == '-') || block.lineStartsWithin(at, at + push))
      return false;
   const size_t length = strnlen(text, size - offset);
   if (length == 0 || length >= StringStack::NumberTextSize || length == size - offset)
      return false;
   const F64 parsed = std::strtod(text, nullptr);
   if (!(parsed > -1e9 && parsed < 1e9))
      return false;
   value = F32(parsed);
   char written[StringStack::NumberTextSize];
   const char* const end = formatNumberText(written, F64(value));
   return size_t(end - written) == length && std::memcmp(written, text, length) == 0;
}

/// The flag naming what the instruction after the call at at makes of the
/// call's result (CallResultFlags), with ResultTextUnreadFlag when that
/// conversion leaves a text nothing reads, or ResultTextDeferredFlag when
/// only the results of later calls may read it; or 0.
CodeWord callResultFlag(const CodeBlock& block, U32 at)
{
   const U32 next = at + CallWords;
   if (next >= block.mCodeSize || block.lineStartsWithin(at, next))
      return 0;
   CodeWord flag;
   switch (U32(block.mCode[next]))
   {
      case OP_STR_TO_INT:
         flag = ResultToIntFlag;
         break;
      case OP_STR_TO_FLOAT:
         flag = ResultToFloatFlag;
         break;
      case OP_STR_TO_NONE:
         flag = ResultToNoneFlag;
         break;
      default:
         return 0;
   }
   switch (textReaders(block, next + ConversionWords, true))
   {
      case TextReaders::None:
         return flag | ResultTextUnreadFlag;
      case TextReaders::LaterCallResults:
         return flag | ResultTextDeferredFlag;
      case TextReaders::Any:
         break;
   }
   return flag;
}

// ---- The pass ----

/// The fused form of the instruction at at with its flags, or 0.
CodeWord fusedFormAt(const CodeBlock& block, U32 op, U32 at)
{
   for (const Shape& shape : Shapes)
   {
      U32 end;
      if (shape.instructions[0] != op)
         continue;
      if (const U32 form = formOfShape(block, shape, at, end))
      {
         if (shape.statement)
            return CodeWord(form) | statementEndFlags(block, at, end);
         // The object's text, which only a run reading it needs.
         if (form == OP_FUSED_VAR_FIELD && !textReadFrom(block, end))
            return CodeWord(form) | TextUnreadFlag;
         return CodeWord(form);
      }
   }
   return 0;
}

/// The run word of the compiled instruction at at: its form, or the
/// instruction with its flags.
CodeWord runWordAt(const CodeBlock& block, U32 at)
{
   const CodeWord* const code = block.mCode;
   const U32 size = block.mCodeSize;
   const U32 op = U32(code[at]);
   if (const CodeWord fused = fusedFormAt(block, op, at))
      return fused;
   if (isCompare(op))
   {
      // A jump on the result joins the comparison.
      constexpr U32 jump = instructionWordsOf(OP_CMP_EQ);
      if (U64(at) + jump + JumpTarget < size)
         if (const U32 joined = joinedCompare(op, U32(code[at + jump])))
            return joined;
      return op;
   }
   switch (op)
   {
      case OP_SET_VAR:
      case OP_SET_VAR_CREATE:
      {
         // The instruction after the selection, and the one after that when
         // the first saves.
         constexpr U32 next = instructionWordsOf(OP_SET_VAR);
         constexpr U32 third = next + instructionWordsOf(OP_SAVE_VAR_INT);
         return U64(at) + third < size ? joinedOpcode(op, U32(code[at + next]), U32(code[at + third])) : op;
      }
      case OP_FLOAT_TO_STR:
      case OP_INT_TO_STR:
         return op | nextFlags(block, at, false);
      case OP_LOAD_VAR_STR:
         return op | nextFlags(block, at, true);
      case OP_LOAD_FIELD_STR:
         return op | (nextFlags(block, at, false) & NextIsPushFlag);
      default:
         return code[at];
   }
}

/// Writes the run word of the compiled instruction at at: call words are
/// flagged with what their result feeds in plain runs too, where a number
/// result's text is always written (never left unread or deferred).
void formAt(const CodeBlock& block, CodeWord* run, U32 at)
{
   const U32 op = U32(block.mCode[at]);
   if (op == OP_CALL || op == OP_CALL_RESOLVE)
   {
      const CodeWord flag = callResultFlag(block, at);
      run[at] = block.mCode[at] | (sPlainCode ? flag & CallResultFlags : flag);
   }
   else if (!sPlainCode)
   {
      // A constant argument pushed as its number holds it above the text's offset.
      F32 value;
      if (op == OP_LOAD_STR && pushedAsNumber(block, at, value))
      {
         run[at] = block.mCode[at] | NextIsPushFlag;
         run[at + SoleOperand] =
            CodeWord(U32(block.mCode[at + SoleOperand])) | CodeWord(std::bit_cast<U32>(value)) << 32;
      }
      else
         run[at] = runWordAt(block, at);
   }
}

}  // namespace

namespace CodeOptimise {

bool plainCode()
{
   return sPlainCode;
}

void setPlainCode(bool plain)
{
   sPlainCode = plain;
}

CodeWord* buildRunForm(const CodeBlock& block)
{
   const dsize_t bytes = dsize_t(block.mCodeSize) * sizeof(CodeWord);
   CodeWord* run = static_cast<CodeWord*>(memoryAlloc(bytes));
   std::memcpy(run, block.mCode, bytes);
   for (U32 at = 0; at < block.mCodeSize; at += CodeBlock::instructionWords(block.mCode, at))
      formAt(block, run, at);
   return run;
}

void reform(const CodeBlock& block, CodeWord* run, U32 ip)
{
   if (ip < block.mCodeSize)
      formAt(block, run, ip);
}

}  // namespace CodeOptimise
