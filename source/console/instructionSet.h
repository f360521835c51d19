#pragma once
// The instruction set: the code word, the compiled opcodes with their operand
// counts, and the run form's joined and fused opcodes with the shapes of the
// rows they stand for and the flags of their words. The compiler writes these
// instructions, the optimising pass rewrites them into the run form, and the
// interpreter runs them; neither owns this header.
#include "platform/stringTable.h"
#include "platform/types.h"

#include <cstdint>

/// Result type an expression is asked to leave, and an expression's natural
/// type: what the conversion opcodes convert between.
enum TypeReq
{
   TypeReqNone = 0,    ///< value discarded
   TypeReqInt = 1,
   TypeReqFloat = 2,
   TypeReqString = 3,
};

/// One word of compiled code in memory. 64 bits wide so that words carrying
/// names or resolved call entries can hold the pointer itself; every other word
/// holds a 32-bit value zero-extended.
typedef U64 CodeWord;

namespace Instructions {

// ---- Compiled instructions ----------------------------------------------------------------

/// Every compiled instruction in opcode order (the numbering of compiled files):
/// its name, the operand words after its opcode word (FUNC_DECL adds its
/// parameter names) and its kind. The opcodes, their operand counts and the
/// kind tests below are made from this one list.
#define EACH_COMPILED_INSTRUCTION(X) \
   X(FUNC_DECL, 6, Other) /* name, namespace, package, has-body, end, count, count names */  \
   X(CREATE_OBJECT, 3, Other) /* copy-source name, datablock flag, failure target */         \
   X(ADD_OBJECT, 1, Other) /* root flag */                                                   \
   X(END_OBJECT, 1, Other) /* keep flag */                                                   \
   X(JMP_IF_FLOAT_FALSE, 1, Jump) /* target */                                               \
   X(JMP_IF_INT_FALSE, 1, Jump) /* target */                                                 \
   X(JMP_IF_FLOAT_TRUE, 1, Jump) /* target */                                                \
   X(JMP_IF_INT_TRUE, 1, Jump) /* target */                                                  \
   X(JMP_IF_INT_FALSE_KEEP, 1, Jump) /* target */                                            \
   X(JMP_IF_INT_TRUE_KEEP, 1, Jump) /* target */                                             \
   X(JMP, 1, Jump) /* target */                                                              \
   X(RETURN, 0, Other)                                                                       \
   X(CMP_EQ, 0, Compare)                                                                     \
   X(CMP_GT, 0, Compare)                                                                     \
   X(CMP_GE, 0, Compare)                                                                     \
   X(CMP_LT, 0, Compare)                                                                     \
   X(CMP_LE, 0, Compare)                                                                     \
   X(CMP_NE, 0, Compare)                                                                     \
   X(XOR, 0, Other)                                                                          \
   X(MOD, 0, Other)                                                                          \
   X(BIT_AND, 0, Other)                                                                      \
   X(BIT_OR, 0, Other)                                                                       \
   X(NOT, 0, Other)                                                                          \
   X(NOT_FLOAT, 0, Other)                                                                    \
   X(COMPLEMENT, 0, Other)                                                                   \
   X(SHR, 0, Other)                                                                          \
   X(SHL, 0, Other)                                                                          \
   X(AND, 0, Other) /* never emitted */                                                    \
   X(OR, 0, Other) /* never emitted */                                                     \
   X(ADD, 0, Arithmetic)                                                                     \
   X(SUB, 0, Arithmetic)                                                                     \
   X(MUL, 0, Arithmetic)                                                                     \
   X(DIV, 0, Arithmetic)                                                                     \
   X(NEG, 0, Other)                                                                          \
   X(SET_VAR, 1, Other) /* name */                                                           \
   X(SET_VAR_CREATE, 1, Other) /* name */                                                    \
   X(SET_VAR_ARRAY, 0, Other)                                                                \
   X(SET_VAR_ARRAY_CREATE, 0, Other)                                                         \
   X(LOAD_VAR_INT, 0, Other)                                                                 \
   X(LOAD_VAR_FLOAT, 0, Other)                                                               \
   X(LOAD_VAR_STR, 0, Other)                                                                 \
   X(SAVE_VAR_INT, 0, Other)                                                                 \
   X(SAVE_VAR_FLOAT, 0, Other)                                                               \
   X(SAVE_VAR_STR, 0, Other)                                                                 \
   X(SET_OBJECT, 0, Other)                                                                   \
   X(SET_OBJECT_NEW, 0, Other)                                                               \
   X(SET_FIELD, 1, Other) /* name */                                                         \
   X(SET_FIELD_ARRAY, 0, Other)                                                              \
   X(LOAD_FIELD_INT, 0, Other)                                                               \
   X(LOAD_FIELD_FLOAT, 0, Other)                                                             \
   X(LOAD_FIELD_STR, 0, Other)                                                               \
   X(SAVE_FIELD_INT, 0, Other)                                                               \
   X(SAVE_FIELD_FLOAT, 0, Other)                                                             \
   X(SAVE_FIELD_STR, 0, Other)                                                               \
   X(STR_TO_INT, 0, Other)                                                                   \
   X(STR_TO_FLOAT, 0, Other)                                                                 \
   X(STR_TO_NONE, 0, Other)                                                                  \
   X(FLOAT_TO_INT, 0, Other)                                                                 \
   X(FLOAT_TO_STR, 0, Other)                                                                 \
   X(FLOAT_TO_NONE, 0, Other)                                                                \
   X(INT_TO_FLOAT, 0, Other)                                                                 \
   X(INT_TO_STR, 0, Other)                                                                   \
   X(INT_TO_NONE, 0, Other)                                                                  \
   X(LOAD_INT, 1, Other) /* value */                                                         \
   X(LOAD_FLOAT, 1, Other) /* float table index */                                           \
   X(TAG_TO_STR, 1, Other) /* string table offset */                                         \
   X(LOAD_STR, 1, Other) /* string table offset */                                           \
   X(LOAD_IDENT, 1, Other) /* name */                                                        \
   X(CALL_RESOLVE, 3, Other) /* name, namespace, kind */                                     \
   X(CALL, 3, Other) /* name, entry or namespace, kind */                                    \
   X(ADVANCE_STR, 0, Other)                                                                  \
   X(ADVANCE_STR_CHAR, 1, Other) /* byte */                                                  \
   X(ADVANCE_STR_COMMA, 0, Other)                                                            \
   X(ADVANCE_STR_NUL, 0, Other)                                                              \
   X(REWIND_STR, 0, Other)                                                                   \
   X(TERMINATE_REWIND_STR, 0, Other)                                                         \
   X(COMPARE_STR, 0, Other)                                                                  \
   X(PUSH, 0, Other)                                                                         \
   X(PUSH_FRAME, 0, Other)                                                                   \
   X(BREAK, 0, Other)
/// What an instruction is, for the passes that treat a whole kind alike.
enum class InstructionKind : U8
{
   Other,
   Jump,        ///< one operand, the target
   Compare,     ///< CMP_EQ .. CMP_NE: two numbers to 0 or 1
   Arithmetic,  ///< ADD, SUB, MUL, DIV: two numbers to one
};

/// Opcodes, in their numbering. Operands follow the opcode word.
enum CompiledInstructions : U32
{
#define COMPILED_OPCODE(name, operands, kind) OP_##name,
   EACH_COMPILED_INSTRUCTION(COMPILED_OPCODE)
#undef COMPILED_OPCODE
   OP_INVALID  ///< not an instruction
};
// Compiled files number the opcodes so.
static_assert(OP_JMP == 10 && OP_ADD == 29 && OP_LOAD_INT == 63 && OP_BREAK == 79 && OP_INVALID == 80);

/// Number of real opcodes (OP_INVALID and above end a run).
static const U32 OpcodeCount = OP_INVALID;

/// Operand words that follow each opcode (OP_FUNC_DECL adds its parameters).
inline constexpr U8 OperandCounts[OpcodeCount] = {
#define COMPILED_OPERANDS(name, operands, kind) operands,
   EACH_COMPILED_INSTRUCTION(COMPILED_OPERANDS)
#undef COMPILED_OPERANDS
};

/// The kind of each opcode.
inline constexpr InstructionKind Kinds[OpcodeCount] = {
#define COMPILED_KIND(name, operands, kind) InstructionKind::kind,
   EACH_COMPILED_INSTRUCTION(COMPILED_KIND)
#undef COMPILED_KIND
};

constexpr bool isKind(U32 op, InstructionKind kind)
{
   return op < OpcodeCount && Kinds[op] == kind;
}
/// The conditional and plain jumps.
constexpr bool isJump(U32 op)
{
   return isKind(op, InstructionKind::Jump);
}
constexpr bool isCompare(U32 op)
{
   return isKind(op, InstructionKind::Compare);
}

/// Whether every opcode of a kind has that many operand words.
constexpr bool kindHasOperands(InstructionKind kind, U32 operands)
{
   for (U32 op = 0; op < OpcodeCount; op++)
      if (Kinds[op] == kind && OperandCounts[op] != operands)
         return false;
   return true;
}

/// Name words in memory hold the interned pointer; in a
/// compiled file every word is a U32 and name words are 0 there.
inline CodeWord identifierToCode(InternedString name)
{
   return CodeWord(uintptr_t(name));
}
inline InternedString codeToIdentifier(CodeWord word)
{
   return reinterpret_cast<InternedString>(uintptr_t(word));
}

/// Words of a compiled instruction of opcode op: its opcode word and its
/// operands (without OP_FUNC_DECL's parameter names).
constexpr U32 instructionWordsOf(U32 op)
{
   return 1 + OperandCounts[op];
}

// ---- Operand places -----------------------------------------------------------------------

/// The place of the operand word of an instruction with one (a jump's target,
/// a constant, a name, a flag) after its opcode word.
const U32 SoleOperand = 1;

/// The operand word of the jumps: the target.
const U32 JumpTarget = SoleOperand;
static_assert(kindHasOperands(InstructionKind::Jump, JumpTarget));

/// Operand words of OP_FUNC_DECL, by their place after its opcode word: the
/// parameter names follow the count, from DeclParamNames on.
enum FunctionOperand : U32
{
   DeclName = 1,
   DeclNamespace,
   DeclPackage,
   DeclHasBody,
   DeclEnd,
   DeclParamCount,
   DeclParamNames,
};
static_assert(OperandCounts[OP_FUNC_DECL] == DeclParamCount);

/// Operand words of OP_CREATE_OBJECT, by their place after its opcode word:
/// the name of the object its fields are copied from, whether it is a
/// datablock, and where the run goes on when no object is made.
enum CreateOperand : U32
{
   CreateCopySource = 1,
   CreateIsDatablock,
   CreateFailJump,
};
static_assert(OperandCounts[OP_CREATE_OBJECT] == CreateFailJump);

/// Operand words of OP_CALL and OP_CALL_RESOLVE, by their place after the
/// opcode word. A resolved call's kind word holds its namespace entry above
/// the kind (CallKindMask).
enum CallOperand : U32
{
   CallName = 1,
   CallNamespace,
   CallKind,
};
/// The kind in a call's kind word: 0 a function, 1 a method, 2 a parent call.
const U64 CallKindMask = 3;
/// Words of a call instruction: what follows it starts that many words on.
constexpr U32 CallWords = instructionWordsOf(OP_CALL);
static_assert(OperandCounts[OP_CALL_RESOLVE] == OperandCounts[OP_CALL] && OperandCounts[OP_CALL] == CallKind);

// ---- The run form -------------------------------------------------------------------------

/// The six comparisons, each followed by a jump when true (T) or when false
/// (F), in the order of their joined and fused opcodes.
#define EACH_COMPARE_JUMP(M)                                                    \
   M(EQ_T, ==, true) M(GT_T, >, true) M(GE_T, >=, true) M(LT_T, <, true) M(LE_T, <=, true) M(NE_T, !=, true) \
   M(EQ_F, ==, false) M(GT_F, >, false) M(GE_F, >=, false) M(LT_F, <, false) M(LE_F, <=, false) M(NE_F, !=, false)

/// The twelve compare-and-jump forms of one family, in EACH_COMPARE_JUMP's order.
#define EACH_COMPARE_JUMP_OF(family, M)                                                              \
   M(family##_EQ_T) M(family##_GT_T) M(family##_GE_T) M(family##_LT_T) M(family##_LE_T) M(family##_NE_T) \
   M(family##_EQ_F) M(family##_GT_F) M(family##_GE_F) M(family##_LT_F) M(family##_LE_F) M(family##_NE_F)

/// Opcodes of the run form beyond the compiled ones, in order. A joined or
/// fused form takes the place of the first word of the instructions it stands
/// for (named after each); the words after it stay as compiled. The opcodes and
/// the run loop's table of handlers are made from this one list.
#define EACH_RUN_FORM(X)                                                                     \
   X(JOINED_VAR_LOAD_INT)        /* SET_VAR, LOAD_VAR_INT */                                  \
   X(JOINED_VAR_LOAD_FLOAT)      /* SET_VAR, LOAD_VAR_FLOAT */                                \
   X(JOINED_VAR_LOAD_STR)        /* SET_VAR, LOAD_VAR_STR */                                  \
   X(JOINED_CREATE_LOAD_FLOAT)   /* SET_VAR_CREATE, LOAD_VAR_FLOAT */                         \
   X(JOINED_CREATE_SAVE_INT)     /* SET_VAR_CREATE, SAVE_VAR_INT */                           \
   X(JOINED_CREATE_SAVE_FLOAT)   /* SET_VAR_CREATE, SAVE_VAR_FLOAT */                         \
   X(JOINED_CREATE_SAVE_STR)     /* SET_VAR_CREATE, SAVE_VAR_STR */                           \
   X(JOINED_ASSIGN_INT)          /* SET_VAR_CREATE, SAVE_VAR_INT, INT_TO_NONE */              \
   X(JOINED_ASSIGN_FLOAT)        /* SET_VAR_CREATE, SAVE_VAR_FLOAT, FLOAT_TO_NONE */          \
   X(JOINED_ASSIGN_STR)          /* SET_VAR_CREATE, SAVE_VAR_STR, STR_TO_NONE */              \
   /* A comparison followed by JMP_IF_INT_TRUE (T) or JMP_IF_INT_FALSE (F). */               \
   EACH_COMPARE_JUMP_OF(JOINED_CMP, X)                                                       \
   /* A whole statement stepping a variable by a constant: LOAD_FLOAT, SET_VAR_CREATE,        \
      LOAD_VAR_FLOAT, ADD (SUB, MUL), SAVE_VAR_FLOAT, FLOAT_TO_NONE. */                      \
   X(FUSED_STEP_ADD) X(FUSED_STEP_SUB) X(FUSED_STEP_MUL)                                     \
   /* Two variables compared, then the jump: SET_VAR, LOAD_VAR_FLOAT, SET_VAR,                \
      LOAD_VAR_FLOAT, a comparison, JMP_IF_INT_TRUE (T) or JMP_IF_INT_FALSE (F). */          \
   EACH_COMPARE_JUMP_OF(FUSED_VARS_CMP, X)                                                   \
   /* A variable compared with a constant, then the jump: LOAD_FLOAT, SET_VAR,                \
      LOAD_VAR_FLOAT, a comparison, the jump. */                                             \
   EACH_COMPARE_JUMP_OF(FUSED_CONST_CMP, X)                                                  \
   /* An object selected from a variable, then one of its fields: SET_VAR,                    \
      LOAD_VAR_STR, SET_OBJECT, SET_FIELD. */                                                \
   X(FUSED_VAR_FIELD)                                                                        \
   /* A field of an object in a variable stepped by the number on top of the                  \
      stack (%o.f += x, -=, *=): the four words above, LOAD_FIELD_FLOAT,                     \
      ADD (SUB, MUL), SAVE_FIELD_FLOAT, FLOAT_TO_NONE. */                                    \
   X(FUSED_FIELD_OP_ADD) X(FUSED_FIELD_OP_SUB) X(FUSED_FIELD_OP_MUL)                         \
   /* A number assigned to a field of an object in a variable: FLOAT_TO_STR,                  \
      ADVANCE_STR, the four words above, TERMINATE_REWIND_STR, SAVE_FIELD_STR,               \
      STR_TO_NONE. */                                                                        \
   X(FUSED_FLOAT_TO_FIELD)                                                                   \
   /* A variable and a constant added (subtracted, multiplied) and passed as a                \
      call argument: LOAD_FLOAT, SET_VAR, LOAD_VAR_FLOAT, ADD (SUB, MUL),                    \
      FLOAT_TO_STR, PUSH. */                                                                 \
   X(FUSED_ARG_ADD) X(FUSED_ARG_SUB) X(FUSED_ARG_MUL)                                        \
   /* A variable and a constant added (subtracted, multiplied, divided), the                  \
      result pushed: LOAD_FLOAT, SET_VAR, LOAD_VAR_FLOAT, ADD (SUB, MUL, DIV). */            \
   X(FUSED_CONST_ADD) X(FUSED_CONST_SUB) X(FUSED_CONST_MUL) X(FUSED_CONST_DIV)               \
   /* A variable added to (subtracted from, ...) the value on top of the stack:               \
      SET_VAR, LOAD_VAR_FLOAT, ADD (SUB, MUL, DIV). */                                       \
   X(FUSED_VAR_ADD) X(FUSED_VAR_SUB) X(FUSED_VAR_MUL) X(FUSED_VAR_DIV)                       \
   /* A method call without arguments on the object held in a variable:                       \
      PUSH_FRAME, SET_VAR, LOAD_VAR_STR, PUSH, CALL. */                                      \
   X(FUSED_METHOD_CALL)

/// The run form's opcodes follow OP_INVALID.
enum JoinedOpcode : U32
{
   RunFormsAfter = OP_INVALID,
#define RUN_FORM_OPCODE(name) OP_##name,
   EACH_RUN_FORM(RUN_FORM_OPCODE)
#undef RUN_FORM_OPCODE
   HandlerCount
};
static_assert(OP_JOINED_VAR_LOAD_INT == OpcodeCount + 1);
// The passes reach a family's form by the comparison's place (0 to 5) plus 6 for F.
static_assert(OP_JOINED_CMP_NE_F == OP_JOINED_CMP_EQ_T + 11 && OP_FUSED_VARS_CMP_NE_F == OP_FUSED_VARS_CMP_EQ_T + 11 &&
              OP_FUSED_CONST_CMP_NE_F == OP_FUSED_CONST_CMP_EQ_T + 11);
// Saved opcodes under breakpoints are kept in 8 bits.
static_assert(HandlerCount <= 256);

// ---- Shapes of fused forms ----------------------------------------------------------------

/// Names in a shape that stand for any of several consecutive opcodes of one
/// length: the one found adds its place to the form's opcode.
enum ShapeClass : U32
{
   AnyStep = 0x1000,  ///< ADD, SUB, MUL
   AnyArithmetic,     ///< ADD, SUB, MUL, DIV
   AnyCompare,        ///< CMP_EQ .. CMP_NE (0 to 5)
   AnyJump,           ///< JMP_IF_INT_TRUE, or JMP_IF_INT_FALSE (adds 6)
   MethodCall,        ///< CALL or CALL_RESOLVE of a method (kind 1)
};

/// A fused form and the compiled instructions it stands for, from the one
/// whose first word it replaces. A statement form's word also gets the flags
/// of what follows the statement.
struct Shape
{
   static const U32 MaxInstructions = 9;
   U32 form;
   U32 count;
   U32 instructions[MaxInstructions];
   bool statement;
};

/// The optimising pass tries them in order for the opcode at an instruction;
/// the first that fits wins.
inline constexpr Shape Shapes[] = {
   {OP_FUSED_STEP_ADD, 6,
    {OP_LOAD_FLOAT, OP_SET_VAR_CREATE, OP_LOAD_VAR_FLOAT, AnyStep,
     OP_SAVE_VAR_FLOAT, OP_FLOAT_TO_NONE},
    false},
   {OP_FUSED_ARG_ADD, 6,
    {OP_LOAD_FLOAT, OP_SET_VAR, OP_LOAD_VAR_FLOAT, AnyStep, OP_FLOAT_TO_STR,
     OP_PUSH},
    false},
   {OP_FUSED_CONST_CMP_EQ_T, 5,
    {OP_LOAD_FLOAT, OP_SET_VAR, OP_LOAD_VAR_FLOAT, AnyCompare, AnyJump},
    false},
   {OP_FUSED_CONST_ADD, 4, {OP_LOAD_FLOAT, OP_SET_VAR, OP_LOAD_VAR_FLOAT, AnyArithmetic},
    false},
   {OP_FUSED_FIELD_OP_ADD, 8,
    {OP_SET_VAR, OP_LOAD_VAR_STR, OP_SET_OBJECT, OP_SET_FIELD,
     OP_LOAD_FIELD_FLOAT, AnyStep, OP_SAVE_FIELD_FLOAT, OP_FLOAT_TO_NONE},
    true},
   {OP_FUSED_VAR_FIELD, 4,
    {OP_SET_VAR, OP_LOAD_VAR_STR, OP_SET_OBJECT, OP_SET_FIELD}, false},
   {OP_FUSED_VAR_ADD, 3, {OP_SET_VAR, OP_LOAD_VAR_FLOAT, AnyArithmetic}, false},
   {OP_FUSED_VARS_CMP_EQ_T, 6,
    {OP_SET_VAR, OP_LOAD_VAR_FLOAT, OP_SET_VAR, OP_LOAD_VAR_FLOAT, AnyCompare,
     AnyJump},
    false},
   {OP_FUSED_FLOAT_TO_FIELD, 9,
    {OP_FLOAT_TO_STR, OP_ADVANCE_STR, OP_SET_VAR, OP_LOAD_VAR_STR,
     OP_SET_OBJECT, OP_SET_FIELD, OP_TERMINATE_REWIND_STR, OP_SAVE_FIELD_STR,
     OP_STR_TO_NONE},
    true},
   {OP_FUSED_METHOD_CALL, 5,
    {OP_PUSH_FRAME, OP_SET_VAR, OP_LOAD_VAR_STR, OP_PUSH, MethodCall}, false},
};

/// The words of a compiled instruction a shape names.
constexpr U32 shapeNameWords(U32 name)
{
   switch (name)
   {
      case AnyStep:
      case AnyArithmetic:
         return instructionWordsOf(OP_ADD);
      case AnyCompare:
         return instructionWordsOf(OP_CMP_EQ);
      case AnyJump:
         return instructionWordsOf(OP_JMP_IF_INT_TRUE);
      case MethodCall:
         return CallWords;
      default:
         return instructionWordsOf(name);
   }
}

/// Whether the opcodes first..last all have as many operands.
constexpr bool sameOperandCounts(U32 first, U32 last)
{
   for (U32 op = first; op <= last; op++)
      if (OperandCounts[op] != OperandCounts[first])
         return false;
   return true;
}
// A class's opcodes are as long as the one shapeNameWords measures.
static_assert(kindHasOperands(InstructionKind::Arithmetic, OperandCounts[OP_ADD]) &&
              kindHasOperands(InstructionKind::Compare, OperandCounts[OP_CMP_EQ]));

/// The words of the first count instructions of the row whose base form is
/// form (all of them by default): a fused handler's instructions start that
/// many words after the form's word, and the next instruction follows them.
constexpr U32 shapeWords(U32 form, U32 count = Shape::MaxInstructions)
{
   for (const Shape& shape : Shapes)
      if (shape.form == form)
      {
         U32 words = 0;
         for (U32 i = 0; i < shape.count && i < count; i++)
            words += shapeNameWords(shape.instructions[i]);
         return words;
      }
   return 0;
}

/// Upper bits of a fused statement's opcode word: the text the statement
/// leaves as the current string is read by nothing (see textReadFrom),
/// or else a RETURN follows the statement. On FUSED_VAR_FIELD and on a
/// LOAD_VAR_STR with NextIsSetObjectFlag, TextUnreadFlag says that the
/// object's text is read by nothing after the selection.
const CodeWord TextUnreadFlag = CodeWord(1) << 32;
const CodeWord ReturnAfterFlag = CodeWord(1) << 36;

/// Upper bits of a LOAD_VAR_STR, LOAD_FIELD_STR, INT_TO_STR or FLOAT_TO_STR word left as
/// compiled: the instruction after it, which its handler may run with it
/// (never across a line start, where a breakpoint may be set). On a LOAD_STR,
/// NextIsPushFlag says that the constant is an argument pushed as its number,
/// whose F32 bits lie above the text's offset in the next word.
const CodeWord NextIsPushFlag = CodeWord(1) << 33;
const CodeWord NextIsReturnFlag = CodeWord(1) << 34;
const CodeWord NextIsSetObjectFlag = CodeWord(1) << 35;

/// Bits of a CALL or CALL_RESOLVE word between its opcode byte and a resolved
/// call's lookup sequence: the conversion of the call's result that follows
/// it (never across a line start), which the call does itself. Set in plain
/// runs too: they stand for no instructions.
const CodeWord ResultToIntFlag = CodeWord(1) << 8;
const CodeWord ResultToFloatFlag = CodeWord(1) << 9;
const CodeWord ResultToNoneFlag = CodeWord(1) << 10;
const CodeWord CallResultFlags = ResultToIntFlag | ResultToFloatFlag | ResultToNoneFlag;
/// Words of the conversion a call runs itself: what follows it starts that
/// many words after the call's.
constexpr U32 ConversionWords = instructionWordsOf(OP_STR_TO_INT);
static_assert(instructionWordsOf(OP_STR_TO_FLOAT) == ConversionWords &&
              instructionWordsOf(OP_STR_TO_NONE) == ConversionWords);
/// With a conversion flag (run forms only, as the next): the call's result
/// text is read by nothing after the conversion, so a script callee's number
/// result needs no text.
const CodeWord ResultTextUnreadFlag = CodeWord(1) << 11;
/// With a conversion flag: the call's result text is read by nothing after
/// the conversion but perhaps by a later call, whose script callee starts
/// with the text current and may hand it back; a script callee's number
/// result leaves its text deferred (StringStack::deferNumberText).
const CodeWord ResultTextDeferredFlag = CodeWord(1) << 12;
/// Every flag of a call word.
const CodeWord CallWordFlags = CallResultFlags | ResultTextUnreadFlag | ResultTextDeferredFlag;

}  // namespace Instructions
