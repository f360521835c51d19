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

/// Opcodes, in their numbering. Operands follow the opcode word.
enum CompiledInstructions : U32
{
   OP_FUNC_DECL,             ///< 0  name, namespace, package, has-body, end, count, count names
   OP_CREATE_OBJECT,         ///< 1  copy-source name, datablock flag, failure target
   OP_ADD_OBJECT,            ///< 2  root flag
   OP_END_OBJECT,            ///< 3  keep flag
   OP_JMP_IF_FLOAT_FALSE,    ///< 4  target
   OP_JMP_IF_INT_FALSE,      ///< 5  target
   OP_JMP_IF_FLOAT_TRUE,     ///< 6  target
   OP_JMP_IF_INT_TRUE,       ///< 7  target
   OP_JMP_IF_INT_FALSE_KEEP, ///< 8  target
   OP_JMP_IF_INT_TRUE_KEEP,  ///< 9  target
   OP_JMP,                   ///< 10 target
   OP_RETURN,                ///< 11
   OP_CMP_EQ,                ///< 12
   OP_CMP_GT,                ///< 13
   OP_CMP_GE,                ///< 14
   OP_CMP_LT,                ///< 15
   OP_CMP_LE,                ///< 16
   OP_CMP_NE,                ///< 17
   OP_XOR,                   ///< 18
   OP_MOD,                   ///< 19
   OP_BIT_AND,               ///< 20
   OP_BIT_OR,                ///< 21
   OP_NOT,                   ///< 22
   OP_NOT_FLOAT,             ///< 23
   OP_COMPLEMENT,            ///< 24
   OP_SHR,                   ///< 25
   OP_SHL,                   ///< 26
   OP_AND,                   ///< 27 (never emitted)
   OP_OR,                    ///< 28 (never emitted)
   OP_ADD,                   ///< 29
   OP_SUB,                   ///< 30
   OP_MUL,                   ///< 31
   OP_DIV,                   ///< 32
   OP_NEG,                   ///< 33
   OP_SET_VAR,               ///< 34 name
   OP_SET_VAR_CREATE,        ///< 35 name
   OP_SET_VAR_ARRAY,         ///< 36
   OP_SET_VAR_ARRAY_CREATE,  ///< 37
   OP_LOAD_VAR_INT,          ///< 38
   OP_LOAD_VAR_FLOAT,        ///< 39
   OP_LOAD_VAR_STR,          ///< 40
   OP_SAVE_VAR_INT,          ///< 41
   OP_SAVE_VAR_FLOAT,        ///< 42
   OP_SAVE_VAR_STR,          ///< 43
   OP_SET_OBJECT,            ///< 44
   OP_SET_OBJECT_NEW,        ///< 45
   OP_SET_FIELD,             ///< 46 name
   OP_SET_FIELD_ARRAY,       ///< 47
   OP_LOAD_FIELD_INT,        ///< 48
   OP_LOAD_FIELD_FLOAT,      ///< 49
   OP_LOAD_FIELD_STR,        ///< 50
   OP_SAVE_FIELD_INT,        ///< 51
   OP_SAVE_FIELD_FLOAT,      ///< 52
   OP_SAVE_FIELD_STR,        ///< 53
   OP_STR_TO_INT,            ///< 54
   OP_STR_TO_FLOAT,          ///< 55
   OP_STR_TO_NONE,           ///< 56
   OP_FLOAT_TO_INT,          ///< 57
   OP_FLOAT_TO_STR,          ///< 58
   OP_FLOAT_TO_NONE,         ///< 59
   OP_INT_TO_FLOAT,          ///< 60
   OP_INT_TO_STR,            ///< 61
   OP_INT_TO_NONE,           ///< 62
   OP_LOAD_INT,              ///< 63 value
   OP_LOAD_FLOAT,            ///< 64 float table index
   OP_TAG_TO_STR,            ///< 65 string table offset
   OP_LOAD_STR,              ///< 66 string table offset
   OP_LOAD_IDENT,            ///< 67 name
   OP_CALL_RESOLVE,          ///< 68 name, namespace, kind
   OP_CALL,                  ///< 69 name, entry or namespace, kind
   OP_ADVANCE_STR,           ///< 70
   OP_ADVANCE_STR_CHAR,      ///< 71 byte
   OP_ADVANCE_STR_COMMA,     ///< 72
   OP_ADVANCE_STR_NUL,       ///< 73
   OP_REWIND_STR,            ///< 74
   OP_TERMINATE_REWIND_STR,  ///< 75
   OP_COMPARE_STR,           ///< 76
   OP_PUSH,                  ///< 77
   OP_PUSH_FRAME,            ///< 78
   OP_BREAK,                 ///< 79
   OP_INVALID                ///< 80: not an instruction
};

/// Number of real opcodes (OP_INVALID and above end a run).
static const U32 OpcodeCount = OP_INVALID;

/// Operand words that follow each opcode (OP_FUNC_DECL adds its parameters).
inline constexpr U8 OperandCounts[OpcodeCount] = {
   6,                    // FUNC_DECL
   3, 1, 1,              // CREATE_OBJECT, ADD_OBJECT, END_OBJECT
   1, 1, 1, 1, 1, 1, 1,  // the jumps
   0,                    // RETURN
   0, 0, 0, 0, 0, 0,     // compares
   0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // XOR .. OR
   0, 0, 0, 0, 0,        // ADD .. NEG
   1, 1, 0, 0,           // SET_VAR, SET_VAR_CREATE, SET_VAR_ARRAY, SET_VAR_ARRAY_CREATE
   0, 0, 0, 0, 0, 0,     // LOAD_VAR_*, SAVE_VAR_*
   0, 0, 1, 0,           // SET_OBJECT, SET_OBJECT_NEW, SET_FIELD, SET_FIELD_ARRAY
   0, 0, 0, 0, 0, 0,     // LOAD_FIELD_*, SAVE_FIELD_*
   0, 0, 0, 0, 0, 0, 0, 0, 0,  // conversions
   1, 1, 1, 1, 1,        // LOAD_INT, LOAD_FLOAT, TAG_TO_STR, LOAD_STR, LOAD_IDENT
   3, 3,                 // CALL_RESOLVE, CALL
   0, 1, 0, 0, 0, 0, 0, 0, 0,  // ADVANCE_STR .. PUSH_FRAME
   0,                    // BREAK
};
static_assert(sizeof(OperandCounts) == OpcodeCount, "one operand count per opcode");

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
static_assert(OperandCounts[OP_JMP_IF_FLOAT_FALSE] == JumpTarget && OperandCounts[OP_JMP_IF_INT_FALSE] == JumpTarget &&
              OperandCounts[OP_JMP_IF_FLOAT_TRUE] == JumpTarget && OperandCounts[OP_JMP_IF_INT_TRUE] == JumpTarget &&
              OperandCounts[OP_JMP_IF_INT_FALSE_KEEP] == JumpTarget &&
              OperandCounts[OP_JMP_IF_INT_TRUE_KEEP] == JumpTarget && OperandCounts[OP_JMP] == JumpTarget);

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

/// Opcodes of the run form beyond the compiled ones. A joined or fused form
/// takes the place of the first word of the instructions it stands for; the
/// words after it stay as compiled.
enum JoinedOpcode : U32
{
   OP_JOINED_VAR_LOAD_INT = OpcodeCount + 1,  ///< SET_VAR, LOAD_VAR_INT
   OP_JOINED_VAR_LOAD_FLOAT,         ///< SET_VAR, LOAD_VAR_FLOAT
   OP_JOINED_VAR_LOAD_STR,           ///< SET_VAR, LOAD_VAR_STR
   OP_JOINED_CREATE_LOAD_FLOAT,      ///< SET_VAR_CREATE, LOAD_VAR_FLOAT
   OP_JOINED_CREATE_SAVE_INT,        ///< SET_VAR_CREATE, SAVE_VAR_INT
   OP_JOINED_CREATE_SAVE_FLOAT,      ///< SET_VAR_CREATE, SAVE_VAR_FLOAT
   OP_JOINED_CREATE_SAVE_STR,        ///< SET_VAR_CREATE, SAVE_VAR_STR
   OP_JOINED_ASSIGN_INT,             ///< SET_VAR_CREATE, SAVE_VAR_INT, INT_TO_NONE
   OP_JOINED_ASSIGN_FLOAT,           ///< SET_VAR_CREATE, SAVE_VAR_FLOAT, FLOAT_TO_NONE
   OP_JOINED_ASSIGN_STR,             ///< SET_VAR_CREATE, SAVE_VAR_STR, STR_TO_NONE
   // A comparison followed by JMP_IF_INT_TRUE (T) or JMP_IF_INT_FALSE (F).
#define JOINED_COMPARE_OPCODE(name, test, jumpWhen) OP_JOINED_CMP_##name,
   EACH_COMPARE_JUMP(JOINED_COMPARE_OPCODE)
#undef JOINED_COMPARE_OPCODE
   // A whole statement stepping a variable by a constant: LOAD_FLOAT,
   // SET_VAR_CREATE, LOAD_VAR_FLOAT, ADD (SUB, MUL), SAVE_VAR_FLOAT, FLOAT_TO_NONE.
   OP_FUSED_STEP_ADD,
   OP_FUSED_STEP_SUB,
   OP_FUSED_STEP_MUL,
   // Two variables compared, then the jump: SET_VAR, LOAD_VAR_FLOAT, SET_VAR,
   // LOAD_VAR_FLOAT, a comparison, JMP_IF_INT_TRUE (T) or JMP_IF_INT_FALSE (F).
#define VARS_COMPARE_OPCODE(name, test, jumpWhen) OP_FUSED_VARS_CMP_##name,
   EACH_COMPARE_JUMP(VARS_COMPARE_OPCODE)
#undef VARS_COMPARE_OPCODE
   // A variable compared with a constant, then the jump: LOAD_FLOAT, SET_VAR,
   // LOAD_VAR_FLOAT, a comparison, the jump.
#define CONST_COMPARE_OPCODE(name, test, jumpWhen) OP_FUSED_CONST_CMP_##name,
   EACH_COMPARE_JUMP(CONST_COMPARE_OPCODE)
#undef CONST_COMPARE_OPCODE
   /// An object selected from a variable, then one of its fields: SET_VAR,
   /// LOAD_VAR_STR, SET_OBJECT, SET_FIELD.
   OP_FUSED_VAR_FIELD,
   // A field of an object in a variable stepped by the number on top of the
   // stack (%o.f += x, -=, *=): the four words above, LOAD_FIELD_FLOAT,
   // ADD (SUB, MUL), SAVE_FIELD_FLOAT, FLOAT_TO_NONE.
   OP_FUSED_FIELD_OP_ADD,
   OP_FUSED_FIELD_OP_SUB,
   OP_FUSED_FIELD_OP_MUL,
   /// A number assigned to a field of an object in a variable: FLOAT_TO_STR,
   /// ADVANCE_STR, the four words above, TERMINATE_REWIND_STR, SAVE_FIELD_STR,
   /// STR_TO_NONE.
   OP_FUSED_FLOAT_TO_FIELD,
   // A variable and a constant added (subtracted, multiplied) and passed as a
   // call argument: LOAD_FLOAT, SET_VAR, LOAD_VAR_FLOAT, ADD (SUB, MUL),
   // FLOAT_TO_STR, PUSH.
   OP_FUSED_ARG_ADD,
   OP_FUSED_ARG_SUB,
   OP_FUSED_ARG_MUL,
   // A variable and a constant added (subtracted, multiplied, divided), the
   // result pushed: LOAD_FLOAT, SET_VAR, LOAD_VAR_FLOAT, ADD (SUB, MUL, DIV).
   OP_FUSED_CONST_ADD,
   OP_FUSED_CONST_SUB,
   OP_FUSED_CONST_MUL,
   OP_FUSED_CONST_DIV,
   // A variable added to (subtracted from, ...) the value on top of the stack:
   // SET_VAR, LOAD_VAR_FLOAT, ADD (SUB, MUL, DIV).
   OP_FUSED_VAR_ADD,
   OP_FUSED_VAR_SUB,
   OP_FUSED_VAR_MUL,
   OP_FUSED_VAR_DIV,
   /// A method call without arguments on the object held in a variable:
   /// PUSH_FRAME, SET_VAR, LOAD_VAR_STR, PUSH, CALL.
   OP_FUSED_METHOD_CALL,
   HandlerCount
};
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
static_assert(sameOperandCounts(OP_ADD, OP_DIV) && sameOperandCounts(OP_CMP_EQ, OP_CMP_NE));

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
/// With a conversion flag: the call's result text is read by nothing after
/// the conversion, so a script callee's number result needs no text.
const CodeWord ResultTextUnreadFlag = CodeWord(1) << 11;
/// Every flag of a call word.
const CodeWord CallWordFlags = CallResultFlags | ResultTextUnreadFlag;

}  // namespace Instructions
