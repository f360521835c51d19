#pragma once
// Opcodes of a block's run form: the joined and fused forms CodeOptimise
// makes once when a block is compiled or loaded, which only the interpreter
// runs (the compiled code and its file never hold them).
#include "console/compiler/compiler.h"

namespace Interpreter {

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
   OP_JOINED_VAR_LOAD_INT = Compiler::OpcodeCount + 1,  ///< SET_VAR, LOAD_VAR_INT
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
    {Compiler::OP_LOAD_FLOAT, Compiler::OP_SET_VAR_CREATE, Compiler::OP_LOAD_VAR_FLOAT, AnyStep,
     Compiler::OP_SAVE_VAR_FLOAT, Compiler::OP_FLOAT_TO_NONE},
    false},
   {OP_FUSED_ARG_ADD, 6,
    {Compiler::OP_LOAD_FLOAT, Compiler::OP_SET_VAR, Compiler::OP_LOAD_VAR_FLOAT, AnyStep, Compiler::OP_FLOAT_TO_STR,
     Compiler::OP_PUSH},
    false},
   {OP_FUSED_CONST_CMP_EQ_T, 5,
    {Compiler::OP_LOAD_FLOAT, Compiler::OP_SET_VAR, Compiler::OP_LOAD_VAR_FLOAT, AnyCompare, AnyJump},
    false},
   {OP_FUSED_CONST_ADD, 4, {Compiler::OP_LOAD_FLOAT, Compiler::OP_SET_VAR, Compiler::OP_LOAD_VAR_FLOAT, AnyArithmetic},
    false},
   {OP_FUSED_FIELD_OP_ADD, 8,
    {Compiler::OP_SET_VAR, Compiler::OP_LOAD_VAR_STR, Compiler::OP_SET_OBJECT, Compiler::OP_SET_FIELD,
     Compiler::OP_LOAD_FIELD_FLOAT, AnyStep, Compiler::OP_SAVE_FIELD_FLOAT, Compiler::OP_FLOAT_TO_NONE},
    true},
   {OP_FUSED_VAR_FIELD, 4,
    {Compiler::OP_SET_VAR, Compiler::OP_LOAD_VAR_STR, Compiler::OP_SET_OBJECT, Compiler::OP_SET_FIELD}, false},
   {OP_FUSED_VAR_ADD, 3, {Compiler::OP_SET_VAR, Compiler::OP_LOAD_VAR_FLOAT, AnyArithmetic}, false},
   {OP_FUSED_VARS_CMP_EQ_T, 6,
    {Compiler::OP_SET_VAR, Compiler::OP_LOAD_VAR_FLOAT, Compiler::OP_SET_VAR, Compiler::OP_LOAD_VAR_FLOAT, AnyCompare,
     AnyJump},
    false},
   {OP_FUSED_FLOAT_TO_FIELD, 9,
    {Compiler::OP_FLOAT_TO_STR, Compiler::OP_ADVANCE_STR, Compiler::OP_SET_VAR, Compiler::OP_LOAD_VAR_STR,
     Compiler::OP_SET_OBJECT, Compiler::OP_SET_FIELD, Compiler::OP_TERMINATE_REWIND_STR, Compiler::OP_SAVE_FIELD_STR,
     Compiler::OP_STR_TO_NONE},
    true},
   {OP_FUSED_METHOD_CALL, 5,
    {Compiler::OP_PUSH_FRAME, Compiler::OP_SET_VAR, Compiler::OP_LOAD_VAR_STR, Compiler::OP_PUSH, MethodCall}, false},
};

/// The words of a compiled instruction a shape names.
constexpr U32 shapeNameWords(U32 name)
{
   switch (name)
   {
      case AnyStep:
      case AnyArithmetic:
      case AnyCompare:
         return 1 + Compiler::OperandCounts[Compiler::OP_ADD];
      case AnyJump:
         return 1 + Compiler::OperandCounts[Compiler::OP_JMP_IF_INT_TRUE];
      case MethodCall:
         return 1 + Compiler::OperandCounts[Compiler::OP_CALL];
      default:
         return 1 + Compiler::OperandCounts[name];
   }
}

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
/// With a conversion flag: the call's result text is read by nothing after
/// the conversion, so a script callee's number result needs no text.
const CodeWord ResultTextUnreadFlag = CodeWord(1) << 11;
/// Every flag of a call word.
const CodeWord CallWordFlags = CallResultFlags | ResultTextUnreadFlag;

}  // namespace Interpreter
