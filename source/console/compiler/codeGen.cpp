// Code generation for the syntax tree: every node's sizing pass (which fills
// the constant tables and fixes jump offsets inside the node) and its emitting
// pass (which writes exactly as many words as it sized).
#include "console/compiler/ast.h"
#include "console/compiler/compiler.h"
#include "console/console.h"
#include "console/compiler/scriptTokens.h"
#include "platform/platformMemory.h"
#include "console/scriptPlace.h"

#include <cmath>

using namespace Compiler;

namespace
{

// Float to S32 truncated toward zero; NaN gives 0 and values out of range
// saturate.
S32 f64ToS32(F64 value)
{
   // NaN has to be tested first: it compares false against both limits below and would otherwise
   // reach the cast, whose result C++ leaves undefined for it.
   if (std::isnan(value))
      return 0;
   // The two limit tests leave only values strictly inside the S32 range for the cast. For example
   // 3000000000.0 stops here as 2147483647, while -3.9 falls through and is cut to -3.
   if (value >= 2147483647.0)
      return 2147483647;
   if (value <= -2147483648.0)
      return S32(-2147483647 - 1);
   return S32(value);
}

// The step through U32 keeps a negative value to 32 bits however wide CodeWord is: -1 becomes
// 0xFFFFFFFF and is not sign-extended. buildFileImage refuses words above UINT32_MAX, so a
// sign-extended constant would make the whole file fail to encode.
CodeWord intWord(S32 value)
{
   return CodeWord(U32(value));
}

/// Sizes the number loads of a constant written as text: its value for every type but
/// the string and no-value ones, and its float-table entry when a float is wanted.
void sizeTextNumber(TypeReq type, const char* text, const char* fileName, S32 line, F64& value, U32& floatIndex)
{
   // Leaving value and floatIndex untouched here matters to StrConstNode::sizeExpr, which has just
   // stored its string-table index in the same mIndex field it passes as floatIndex.
   if (type == TypeReqString || type == TypeReqNone)
      return;
   // The parsed number is handed back for the node to keep, so emission loads exactly the value
   // that was sized and does not read the text again. An integer load needs no table entry,
   // because emitNumberLoad puts the value into the code.
   value = compilerStringToNumber(text, fileName, U32(line));
   if (type == TypeReqFloat)
      floatIndex = getCurrentFloatTable().add(value);
}

/// The int and float loads a constant emits (its value, or its float-table entry);
/// false, emitting nothing, for other types.
bool emitNumberLoad(CodeWord* code, U32& ip, TypeReq type, F64 value, U32 floatIndex)
{
   // An integer travels in the code word itself, cut by f64ToS32, so a constant 3.9 wanted as an
   // integer is emitted as 3. A float is emitted as an index, which is valid only if the sizing
   // pass added the value to the float table. ip is advanced in place, so callers can return it
   // directly.
   if (type == TypeReqInt)
   {
      ip = emitWord(code, ip, OP_LOAD_INT);
      ip = emitWord(code, ip, intWord(f64ToS32(value)));
      return true;
   }
   if (type == TypeReqFloat)
   {
      ip = emitWord(code, ip, OP_LOAD_FLOAT);
      ip = emitWord(code, ip, floatIndex);
      return true;
   }
   return false;
}

// A conversion costs one word whenever the two types differ, and that includes a conversion to
// TypeReqNone for a result nobody uses. The condition must stay the same as in emitConversion, or
// the two passes disagree and generateCode rejects the script.
U32 conversionSize(TypeReq to, TypeReq from)
{
   return to != from ? 1 : 0;
}

U32 emitConversion(CodeWord* code, U32 ip, TypeReq to, TypeReq from)
{
   if (to != from)
      ip = emitWord(code, ip, conversionOpcode(to, from));
   return ip;
}

// Chooses how a condition is evaluated. Only an operand that prefers integers is tested as one;
// strings, and variables and fields with no preference, are tested as floats, so a value such as
// 0.5 is not cut to 0 before the test.
TypeReq testType(ExprNode* test)
{
   return test->preferredType() == TypeReqInt ? TypeReqInt : TypeReqFloat;
}

// The opcode must match the type the test was emitted with, so callers store the choice of
// testType in mIntegerTest while sizing and pass that same flag here.
U32 jumpIfFalse(bool integerTest)
{
   return integerTest ? OP_JMP_IF_INT_FALSE : OP_JMP_IF_FLOAT_FALSE;
}

U32 jumpIfTrue(bool integerTest)
{
   return integerTest ? OP_JMP_IF_INT_TRUE : OP_JMP_IF_FLOAT_TRUE;
}

// Argument lists are chained through the statement link mNext. The cast is unchecked, so such a
// list may hold nothing but expression nodes.
ExprNode* nextExpr(const StmtNode* node)
{
   return static_cast<ExprNode*>(node->mNext);
}

// Operand type and opcode of a compound-assignment operator.
void assignOpTypeAndCode(S32 op, TypeReq& type, U32& opcode)
{
   // Integer is the starting type, which the four arithmetic operators replace with float. An
   // unknown operator leaves integer with OP_INVALID, so both outputs are set on every path and
   // preferredType can return the type without further checks.
   type = TypeReqInt;
   switch (op)
   {
   case '+': type = TypeReqFloat; opcode = OP_ADD; break;
   case '-': type = TypeReqFloat; opcode = OP_SUB; break;
   case '*': type = TypeReqFloat; opcode = OP_MUL; break;
   case '/': type = TypeReqFloat; opcode = OP_DIV; break;
   case '%': opcode = OP_MOD; break;
   case '&': opcode = OP_BIT_AND; break;
   case '^': opcode = OP_XOR; break;
   case '|': opcode = OP_BIT_OR; break;
   case ScriptToken::OpShl: opcode = OP_SHL; break;
   case ScriptToken::OpShr: opcode = OP_SHR; break;
   default: opcode = OP_INVALID; break;
   }
}

// A variable load delivers the requested type directly, which is why VarNode adds no conversion
// word. TypeReqNone would fall into the string case, but VarNode returns before asking for an
// opcode then.
U32 loadVarOpcode(TypeReq type)
{
   switch (type)
   {
   case TypeReqInt: return OP_LOAD_VAR_INT;
   case TypeReqFloat: return OP_LOAD_VAR_FLOAT;
   default: return OP_LOAD_VAR_STR;
   }
}

// Takes the type of the assigned value, not the type the surrounding expression wants;
// AssignExprNode converts after the save. It replaces TypeReqNone with string beforehand, so the
// default case really means a string.
U32 saveVarOpcode(TypeReq type)
{
   switch (type)
   {
   case TypeReqInt: return OP_SAVE_VAR_INT;
   case TypeReqFloat: return OP_SAVE_VAR_FLOAT;
   default: return OP_SAVE_VAR_STR;
   }
}

// As with variables, the field is read in the requested type, so SlotAccessNode has no conversion
// to size or emit.
U32 loadFieldOpcode(TypeReq type)
{
   switch (type)
   {
   case TypeReqInt: return OP_LOAD_FIELD_INT;
   case TypeReqFloat: return OP_LOAD_FIELD_FLOAT;
   default: return OP_LOAD_FIELD_STR;
   }
}

}  // namespace

//-----------------------------------------------------------------------------
// Lists and the driver

U32 Compiler::sizeStatementList(StmtNode* list, U32 loopCount)
{
   // loopCount tells break and continue whether a loop surrounds them: loops pass it on increased
   // by one, if statements unchanged, and function bodies start again at 0.
   U32 size = 0;
   for (StmtNode* node = list; node; node = node->mNext)
      size += node->sizeStatement(loopCount);
   return size;
}

// Threads ip through the list: each statement starts at the word where the one before it ended.
// continuePoint and breakPoint are absolute word indexes, and 0 stands for no surrounding loop,
// matching a loopCount of 0 in the sizing pass.
U32 Compiler::emitStatementList(StmtNode* list, CodeWord* code, U32 ip, U32 continuePoint, U32 breakPoint)
{
   for (StmtNode* node = list; node; node = node->mNext)
      ip = node->emitStatement(code, ip, continuePoint, breakPoint);
   return ip;
}

GenerateResult Compiler::generateCode(StmtNode* statementList, GeneratedCode& out)
{
   // Whatever out held before is dropped first, so a failed run leaves it without code from an
   // earlier one.
   out.release();

   // Sizing runs over the entire tree before anything is emitted. Besides the size it yields the
   // table entries, opcodes, operand types and jump offsets that the nodes store and emission
   // reads back, so a node must never be emitted unsized.
   setInFunction(false);
   const U32 size = sizeStatementList(statementList, 0);
   // The count is complete only after sizing, since the statements call countLineBreak as they are
   // sized.
   const U32 pairCount = getLineBreakCount();
   // The limits are checked before anything is allocated, so this return has nothing to free. They
   // keep size + 1 below from wrapping, and also the doubled pair count that buildFileImage
   // computes in 32 bits.
   if (size >= 0x3FFFFFFFu || pairCount >= 0x3FFFFFFFu)
      return GenerateSizeMismatch;

   // The table totals are noted between the passes. Emission may only use constants that sizing
   // added; if it added one itself, the totals would differ at the comparison below.
   const U32 globalStrings = getGlobalStringTable().getTotalLength();
   const U32 functionStrings = getFunctionStringTable().getTotalLength();
   const U32 globalFloats = getGlobalFloatTable().getCount();
   const U32 functionFloats = getFunctionFloatTable().getCount();

   // One word more than the statements need, for the closing OP_RETURN. An empty script has size 0
   // and still gets a block of one word.
   const U32 codeSize = size + 1;
   CodeWord* code = static_cast<CodeWord*>(memoryAlloc(sizeof(CodeWord) * codeSize, true));
   U32* pairs = pairCount ? static_cast<U32*>(memoryAlloc(sizeof(U32) * 2 * pairCount, true)) : nullptr;

   // The capacity is size and not codeSize, so the last word stays out of reach of the statements
   // and is written separately at the end.
   setEmitCapacity(size);
   setLineBreakTarget(pairs, pairCount);
   setInFunction(false);
   // Emission starts at word 0 with no loop around it, hence the two zeros for the continue and
   // break points.
   const U32 emitted = emitStatementList(statementList, code, 0, 0, 0);
   std::vector<U32> topLevelPairs = takeTopLevelLineBreaks();
   // The passes agree only if the word count, the number of line breaks and the four table totals
   // all match. This has to be evaluated before the resets below, because it reads the overrun and
   // line-break state of the emission just finished.
   const bool agree = !emitOverran() && emitted == size && getLineBreaksRecorded() == pairCount &&
                      getGlobalStringTable().getTotalLength() == globalStrings &&
                      getFunctionStringTable().getTotalLength() == functionStrings &&
                      getGlobalFloatTable().getCount() == globalFloats &&
                      getFunctionFloatTable().getCount() == functionFloats;
   // The shared emit state is cleared on success and failure alike, so no later call can write
   // through a pointer to arrays that are freed here or handed to out.
   setEmitCapacity(0);
   setLineBreakTarget(nullptr, 0);
   setInFunction(false);

   if (!agree)
   {
      // On a mismatch the arrays have not yet been given to out, so they are freed here; pairs is
      // null when the script had no line breaks.
      memoryFree(code);
      if (pairs)
         memoryFree(pairs);
      return GenerateSizeMismatch;
   }

   // Ends the top-level code, so execution that runs past the last statement returns. A jump to
   // the end of a final loop or if statement also lands on this word.
   code[size] = OP_RETURN;
   // From here out holds both arrays. compileExec moves them on into the block with takeCode and
   // takeLinePairs, while compileToFile only reads them.
   out.code = code;
   out.codeSize = codeSize;
   out.linePairs = pairs;
   out.linePairCount = pairCount;
   out.topLevelPairs = std::move(topLevelPairs);
   return GenerateOk;
}

//-----------------------------------------------------------------------------
// Expressions used as statements

U32 ExprNode::sizeStatement(U32)
{
   // Each countLineBreak in a sizing method needs one recordLineBreak on the same path of the
   // emitting method, as the pair array is allocated from this count.
   countLineBreak();
   // TypeReqNone says that the value is unused. Variables, field reads and constants then take no
   // words, while calls and operators still run and spend one word on the conversion from their
   // result type.
   return sizeExpr(TypeReqNone);
}

U32 ExprNode::emitStatement(CodeWord* codeStream, U32 ip, U32, U32)
{
   recordLineBreak(U32(mDbgLineNumber), ip);
   return emitExpr(codeStream, ip, TypeReqNone);
}

//-----------------------------------------------------------------------------
// Statements

U32 BreakStmtNode::sizeStatement(U32 loopCount)
{
   // Outside a loop the statement takes no words and counts no line break. The warning is given in
   // this pass alone, so it appears once.
   if (loopCount == 0)
   {
      Con::warnf(ConsoleTypeGeneral, "%s (%d): break outside of loop... ignoring.",
                 messageFileName(mDbgFileName), mDbgLineNumber);
      return 0;
   }
   countLineBreak();
   return 2;
}

U32 BreakStmtNode::emitStatement(CodeWord* codeStream, U32 ip, U32, U32 breakPoint)
{
   // This is the same decision that sizing took from loopCount. A real break point is never 0,
   // because a loop holds at least its closing jump and target, so its end lies at word 2 or
   // later.
   if (breakPoint == 0)
      return ip;
   recordLineBreak(U32(mDbgLineNumber), ip);
   ip = emitWord(codeStream, ip, OP_JMP);
   return emitWord(codeStream, ip, breakPoint);
}

U32 ContinueStmtNode::sizeStatement(U32 loopCount)
{
   if (loopCount == 0)
   {
      Con::warnf(ConsoleTypeGeneral, "%s (%d): continue outside of loop... ignoring.",
                 messageFileName(mDbgFileName), mDbgLineNumber);
      return 0;
   }
   countLineBreak();
   return 2;
}

U32 ContinueStmtNode::emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32)
{
   // Within a loop the continue point cannot be 0 either: even in a do loop that starts at word 0,
   // the body holds this statement's own two words, which puts the point at 2 or later.
   if (continuePoint == 0)
      return ip;
   recordLineBreak(U32(mDbgLineNumber), ip);
   ip = emitWord(codeStream, ip, OP_JMP);
   return emitWord(codeStream, ip, continuePoint);
}

U32 ReturnStmtNode::sizeStatement(U32)
{
   countLineBreak();
   // The value is requested as a string whatever its own type, so a returned number is sized as,
   // or converted to, a string. Without an expression OP_RETURN stands alone.
   return mExpr ? mExpr->sizeExpr(TypeReqString) + 1 : 1;
}

U32 ReturnStmtNode::emitStatement(CodeWord* codeStream, U32 ip, U32, U32)
{
   recordLineBreak(U32(mDbgLineNumber), ip);
   if (mExpr)
      ip = mExpr->emitExpr(codeStream, ip, TypeReqString);
   return emitWord(codeStream, ip, OP_RETURN);
}

U32 IfStmtNode::sizeStatement(U32 loopCount)
{
   countLineBreak();
   // The type is settled here and kept in mIntegerTest, so emission uses the same type for the
   // test and its jump.
   const TypeReq type = testType(mTestExpr);
   mIntegerTest = type == TypeReqInt;
   const U32 testSize = mTestExpr->sizeExpr(type);
   const U32 ifSize = sizeStatementList(mIfBlock, loopCount);
   // The offsets count from the first word of the statement. With an else block there are four
   // extra words, two for the conditional jump and two for the jump over the else part. A test of
   // 3 words, an if block of 4 and an else block of 6 give an else offset of 11 and an end offset
   // of 17.
   if (mElseBlock)
   {
      mElseOffset = testSize + ifSize + 4;
      mEndifOffset = mElseOffset + sizeStatementList(mElseBlock, loopCount);
   }
   else
   {
      mEndifOffset = testSize + ifSize + 2;
      mElseOffset = mEndifOffset;
   }
   return mEndifOffset;
}

U32 IfStmtNode::emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint)
{
   const U32 start = ip;
   recordLineBreak(U32(mDbgLineNumber), ip);
   ip = mTestExpr->emitExpr(codeStream, ip, mIntegerTest ? TypeReqInt : TypeReqFloat);
   ip = emitWord(codeStream, ip, jumpIfFalse(mIntegerTest));
   // Jump operands are absolute indexes into the code array, so the statement's start is added to
   // the offset found while sizing. That is why start must be taken before anything is emitted.
   ip = emitWord(codeStream, ip, start + (mElseBlock ? mElseOffset : mEndifOffset));
   ip = emitStatementList(mIfBlock, codeStream, ip, continuePoint, breakPoint);
   if (mElseBlock)
   {
      ip = emitWord(codeStream, ip, OP_JMP);
      ip = emitWord(codeStream, ip, start + mEndifOffset);
      ip = emitStatementList(mElseBlock, codeStream, ip, continuePoint, breakPoint);
   }
   return ip;
}

U32 LoopStmtNode::sizeStatement(U32 loopCount)
{
   countLineBreak();
   const TypeReq type = testType(mTestExpr);
   mIntegerTest = type == TypeReqInt;
   const U32 initSize = mInitExpr ? mInitExpr->sizeExpr(TypeReqNone) : 0;
   const U32 testSize = mTestExpr->sizeExpr(type);
   const U32 endSize = mEndLoopExpr ? mEndLoopExpr->sizeExpr(TypeReqNone) : 0;
   // Only the body is inside the loop, so it alone gets the raised loopCount. Its statements need
   // it to size break and continue as real jumps.
   const U32 blockSize = sizeStatementList(mLoopBlock, loopCount + 1);
   // A do loop enters its body directly, so the body starts at offset 0. Other loops put the start
   // expression, a first test and a two-word exit jump in front of it.
   if (mIsDoLoop)
   {
      mLoopBlockStartOffset = 0;
      mContinueOffset = blockSize;
   }
   else
   {
      mLoopBlockStartOffset = initSize + testSize + 2;
      mContinueOffset = mLoopBlockStartOffset + blockSize;
   }
   // The closing test and its jump back follow the end expression, so the test's size counts twice
   // in loops that also test on entry. With a test of 3 words and a body of 10, a while loop
   // starts its body at 5, continues at 15 and ends at 20; the do loop has 0, 10 and 15.
   mBreakOffset = mContinueOffset + endSize + testSize + 2;
   return mBreakOffset;
}

U32 LoopStmtNode::emitStatement(CodeWord* codeStream, U32 ip, U32, U32)
{
   const U32 start = ip;
   const TypeReq type = mIntegerTest ? TypeReqInt : TypeReqFloat;
   recordLineBreak(U32(mDbgLineNumber), ip);
   if (mInitExpr)
      ip = mInitExpr->emitExpr(codeStream, ip, TypeReqNone);
   if (!mIsDoLoop)
   {
      // The same test node is emitted here and again after the body. That works because emission
      // only reads what sizing stored in the node, and expressions record no line breaks that
      // would then be counted once but recorded twice.
      ip = mTestExpr->emitExpr(codeStream, ip, type);
      ip = emitWord(codeStream, ip, jumpIfFalse(mIntegerTest));
      ip = emitWord(codeStream, ip, start + mBreakOffset);
   }
   // The body receives this loop's own points in place of those passed to the method, so break and
   // continue act on the innermost loop. Continue lands on the end expression, or on the closing
   // test if there is none.
   ip = emitStatementList(mLoopBlock, codeStream, ip, start + mContinueOffset, start + mBreakOffset);
   if (mEndLoopExpr)
      ip = mEndLoopExpr->emitExpr(codeStream, ip, TypeReqNone);
   ip = mTestExpr->emitExpr(codeStream, ip, type);
   // The closing jump goes back to the body and not to the entry test, so each further round
   // evaluates the test once.
   ip = emitWord(codeStream, ip, jumpIfTrue(mIntegerTest));
   return emitWord(codeStream, ip, start + mLoopBlockStartOffset);
}

U32 FunctionDeclStmtNode::sizeStatement(U32)
{
   precompileIdent(mFnName);
   precompileIdent(mNameSpace);
   precompileIdent(mPackage);
   // Counted from 0 on every sizing, as adding to an earlier count would shift the end offset and
   // the emitted argument count.
   mArgc = 0;
   for (VarNode* arg = mArgs; arg; arg = static_cast<VarNode*>(arg->mNext))
   {
      precompileIdent(arg->mVarName);
      mArgc++;
   }

   // Constants in the body go into the function tables, so the current tables are switched for
   // exactly the time the body is sized and then set back for the top-level code that follows.
   // Emission needs no such switch, since the nodes already hold their indexes.
   setCurrentStringTable(&getFunctionStringTable());
   setCurrentFloatTable(&getFunctionFloatTable());
   setInFunction(true);
   const U32 bodySize = sizeStatementList(mStmts, 0);
   setInFunction(false);
   setCurrentStringTable(&getGlobalStringTable());
   setCurrentFloatTable(&getGlobalFloatTable());

   // The eight fixed words are the seven of the header and the closing OP_RETURN. Two arguments
   // and a body of 10 words give 20: header at 0 to 6, arguments at 7 and 8, body at 9 to 18 and
   // the return at 19.
   mEndOffset = bodySize + mArgc + 8;
   return mEndOffset;
}

U32 FunctionDeclStmtNode::emitStatement(CodeWord* codeStream, U32 ip, U32, U32)
{
   // The declaration itself neither counts nor records a line break; only the statements of its
   // body do.
   const U32 start = ip;
   ip = emitWord(codeStream, ip, OP_FUNC_DECL);
   ip = emitIdent(codeStream, ip, mFnName);
   ip = emitIdent(codeStream, ip, mNameSpace);
   ip = emitIdent(codeStream, ip, mPackage);
   ip = emitWord(codeStream, ip, mStmts ? 1 : 0);
   // Points to the first word after the function, so the body, which lies in the middle of the
   // surrounding code, can be stepped over. The header order must match whatever reads
   // OP_FUNC_DECL.
   ip = emitWord(codeStream, ip, start + mEndOffset);
   ip = emitWord(codeStream, ip, mArgc);
   for (VarNode* arg = mArgs; arg; arg = static_cast<VarNode*>(arg->mNext))
      ip = emitIdent(codeStream, ip, arg->mVarName);

   setInFunction(true);
   // No loop points are passed in, in step with the loopCount of 0 used for sizing.
   ip = emitStatementList(mStmts, codeStream, ip, 0, 0);
   setInFunction(false);
   return emitWord(codeStream, ip, OP_RETURN);
}

//-----------------------------------------------------------------------------
// Operators

U32 ConditionalExprNode::sizeExpr(TypeReq type)
{
   const TypeReq test = testType(mTestExpr);
   mIntegerTest = test == TypeReqInt;
   // Both branches are sized for the type the caller wants, so whichever one runs leaves the same
   // kind of value and no conversion follows. The four words are two jumps with their targets.
   return mTestExpr->sizeExpr(test) + mTrueExpr->sizeExpr(type) + mFalseExpr->sizeExpr(type) + 4;
}

U32 ConditionalExprNode::emitExpr(CodeWord* codeStream, U32 ip, TypeReq type)
{
   ip = mTestExpr->emitExpr(codeStream, ip, mIntegerTest ? TypeReqInt : TypeReqFloat);
   ip = emitWord(codeStream, ip, jumpIfFalse(mIntegerTest));
   // The target is not known yet, so its word is skipped and filled in later. With a test of 3
   // words and branches of 2 words each, starting at word 0, the slots are words 4 and 8; they
   // receive 9, the start of the false branch, and 11, the end.
   const U32 falseJumpSlot = ip++;
   ip = mTrueExpr->emitExpr(codeStream, ip, type);
   ip = emitWord(codeStream, ip, OP_JMP);
   const U32 endJumpSlot = ip++;
   emitWord(codeStream, falseJumpSlot, ip);
   ip = mFalseExpr->emitExpr(codeStream, ip, type);
   emitWord(codeStream, endJumpSlot, ip);
   return ip;
}

TypeReq ConditionalExprNode::preferredType()
{
   // The true branch alone decides, so "%a ? 1 : 2.5" prefers integer, and an assignment of it
   // asks the false branch for an integer as well.
   return mTrueExpr->preferredType();
}

U32 FloatBinaryExprNode::sizeExpr(TypeReq type)
{
   return mLeft->sizeExpr(TypeReqFloat) + mRight->sizeExpr(TypeReqFloat) + 1 +
          conversionSize(type, TypeReqFloat);
}

U32 FloatBinaryExprNode::emitExpr(CodeWord* codeStream, U32 ip, TypeReq type)
{
   // The right operand is evaluated before the left, which leaves the left one on top of the stack
   // for the opcode. Swapping the two lines would turn a - b into b - a, and it would also change
   // the order in which calls inside the operands run.
   ip = mRight->emitExpr(codeStream, ip, TypeReqFloat);
   ip = mLeft->emitExpr(codeStream, ip, TypeReqFloat);
   U32 opcode;
   switch (mOperator)
   {
   case '+': opcode = OP_ADD; break;
   case '-': opcode = OP_SUB; break;
   case '*': opcode = OP_MUL; break;
   case '/': opcode = OP_DIV; break;
   default: opcode = OP_INVALID; break;
   }
   ip = emitWord(codeStream, ip, opcode);
   return emitConversion(codeStream, ip, type, TypeReqFloat);
}

TypeReq FloatBinaryExprNode::preferredType()
{
   return TypeReqFloat;
}

U32 IntBinaryExprNode::sizeExpr(TypeReq type)
{
   // Comparisons read their operands as floats, so 1.2 < 1.7 is not reduced to 1 < 1, yet their
   // result is an integer. The bit, shift and modulo operators as well as the logical ones take
   // integers.
   TypeReq operandType = TypeReqInt;
   switch (mOperator)
   {
   case ScriptToken::OpEq: operandType = TypeReqFloat; mOpcode = OP_CMP_EQ; break;
   case ScriptToken::OpNe: operandType = TypeReqFloat; mOpcode = OP_CMP_NE; break;
   case '<': operandType = TypeReqFloat; mOpcode = OP_CMP_LT; break;
   case '>': operandType = TypeReqFloat; mOpcode = OP_CMP_GT; break;
   case ScriptToken::OpLe: operandType = TypeReqFloat; mOpcode = OP_CMP_LE; break;
   case ScriptToken::OpGe: operandType = TypeReqFloat; mOpcode = OP_CMP_GE; break;
   case '%': mOpcode = OP_MOD; break;
   case '&': mOpcode = OP_BIT_AND; break;
   case '|': mOpcode = OP_BIT_OR; break;
   case '^': mOpcode = OP_XOR; break;
   case ScriptToken::OpShl: mOpcode = OP_SHL; break;
   case ScriptToken::OpShr: mOpcode = OP_SHR; break;
   case ScriptToken::OpAnd: mOpcode = OP_JMP_IF_INT_FALSE_KEEP; break;
   case ScriptToken::OpOr: mOpcode = OP_JMP_IF_INT_TRUE_KEEP; break;
   default: mOpcode = OP_INVALID; break;
   }
   mOperandType = operandType;

   // The logical operators need two words, the jump and its target, where the others need just an
   // opcode.
   const bool logical = mOperator == ScriptToken::OpAnd || mOperator == ScriptToken::OpOr;
   return mLeft->sizeExpr(operandType) + mRight->sizeExpr(operandType) + (logical ? 2 : 1) +
          conversionSize(type, TypeReqInt);
}

U32 IntBinaryExprNode::emitExpr(CodeWord* codeStream, U32 ip, TypeReq type)
{
   const TypeReq operandType = TypeReq(mOperandType);
   if (mOperator == ScriptToken::OpAnd || mOperator == ScriptToken::OpOr)
   {
      // The last operand evaluated is the value: the jump keeps a deciding
      // left operand on the stack.
      ip = mLeft->emitExpr(codeStream, ip, TypeReqInt);
      ip = emitWord(codeStream, ip, mOpcode);
      // The slot is filled with the word after the right operand, so a deciding left operand skips
      // it entirely. "0 && 5" gives 0 and "4 || 7" gives 4 without evaluating the right side,
      // while "3 && 5" gives 5. The left operand must come first here, unlike in the branch below.
      const U32 endJumpSlot = ip++;
      ip = mRight->emitExpr(codeStream, ip, TypeReqInt);
      emitWord(codeStream, endJumpSlot, ip);
   }
   else
   {
      ip = mRight->emitExpr(codeStream, ip, operandType);
      ip = mLeft->emitExpr(codeStream, ip, operandType);
      ip = emitWord(codeStream, ip, mOpcode);
   }
   return emitConversion(codeStream, ip, type, TypeReqInt);
}

TypeReq IntBinaryExprNode::preferredType()
{
   return TypeReqInt;
}

U32 StreqExprNode::sizeExpr(TypeReq type)
{
   // The two fixed words are the advance between the operands and the comparison; the operator for
   // unequal strings adds an OP_NOT.
   return mLeft->sizeExpr(TypeReqString) + mRight->sizeExpr(TypeReqString) + 2 + (mEqual ? 0 : 1) +
          conversionSize(type, TypeReqInt);
}

U32 StreqExprNode::emitExpr(CodeWord* codeStream, U32 ip, TypeReq type)
{
   ip = mLeft->emitExpr(codeStream, ip, TypeReqString);
   // The left string must be set aside before the right one is built, or the right one would be
   // written over it. The advance and the later compare form a pair that keeps the string stack
   // level.
   ip = emitWord(codeStream, ip, OP_ADVANCE_STR_NUL);
   ip = mRight->emitExpr(codeStream, ip, TypeReqString);
   ip = emitWord(codeStream, ip, OP_COMPARE_STR);
   if (!mEqual)
      ip = emitWord(codeStream, ip, OP_NOT);
   return emitConversion(codeStream, ip, type, TypeReqInt);
}

TypeReq StreqExprNode::preferredType()
{
   return TypeReqInt;
}

U32 StrcatExprNode::sizeExpr(TypeReq type)
{
   // Two constants of 2 words each joined as a string take 6 words, or 7 with a character between
   // them, since that advance carries the character as an operand.
   return mLeft->sizeExpr(TypeReqString) + mRight->sizeExpr(TypeReqString) + 2 +
          (mAppendChar ? 1 : 0) + conversionSize(type, TypeReqString);
}

U32 StrcatExprNode::emitExpr(CodeWord* codeStream, U32 ip, TypeReq type)
{
   ip = mLeft->emitExpr(codeStream, ip, TypeReqString);
   if (mAppendChar)
   {
      ip = emitWord(codeStream, ip, OP_ADVANCE_STR_CHAR);
      // Passing through U8 keeps a character above 127 from being widened as a negative number
      // where char is signed.
      ip = emitWord(codeStream, ip, CodeWord(U8(mAppendChar)));
   }
   else
      ip = emitWord(codeStream, ip, OP_ADVANCE_STR);
   ip = mRight->emitExpr(codeStream, ip, TypeReqString);
   ip = emitWord(codeStream, ip, OP_REWIND_STR);
   return emitConversion(codeStream, ip, type, TypeReqString);
}

TypeReq StrcatExprNode::preferredType()
{
   return TypeReqString;
}

U32 CommaCatExprNode::sizeExpr(TypeReq type)
{
   // Warned once here rather than on every emission of a shared node.
   if (type == TypeReqInt || type == TypeReqFloat)
      Con::warnf(ConsoleTypeGeneral, "%s (%d): converting comma string to a number... probably wrong.",
                 messageFileName(mDbgFileName), mDbgLineNumber);
   return mLeft->sizeExpr(TypeReqString) + mRight->sizeExpr(TypeReqString) + 2 +
          conversionSize(type, TypeReqString);
}

U32 CommaCatExprNode::emitExpr(CodeWord* codeStream, U32 ip, TypeReq type)
{
   ip = mLeft->emitExpr(codeStream, ip, TypeReqString);
   // The opcode implies the comma, so unlike OP_ADVANCE_STR_CHAR it has no operand word.
   ip = emitWord(codeStream, ip, OP_ADVANCE_STR_COMMA);
   ip = mRight->emitExpr(codeStream, ip, TypeReqString);
   ip = emitWord(codeStream, ip, OP_REWIND_STR);
   return emitConversion(codeStream, ip, type, TypeReqString);
}

TypeReq CommaCatExprNode::preferredType()
{
   return TypeReqString;
}

U32 IntUnaryExprNode::sizeExpr(TypeReq type)
{
   const TypeReq prefer = mExpr->preferredType();
   // Of the two operators only "!" can take a float operand. It does so when the operand prefers a
   // float or a string, so that !0.5 is not turned into !0 by truncation; "~" always works on
   // integers.
   mIntegerOperand = !(mOperator == '!' && (prefer == TypeReqFloat || prefer == TypeReqString));
   return mExpr->sizeExpr(mIntegerOperand ? TypeReqInt : TypeReqFloat) + 1 + conversionSize(type, TypeReqInt);
}

U32 IntUnaryExprNode::emitExpr(CodeWord* codeStream, U32 ip, TypeReq type)
{
   ip = mExpr->emitExpr(codeStream, ip, mIntegerOperand ? TypeReqInt : TypeReqFloat);
   U32 opcode = OP_INVALID;
   if (mOperator == '!')
      opcode = mIntegerOperand ? OP_NOT : OP_NOT_FLOAT;
   else if (mOperator == '~')
      opcode = OP_COMPLEMENT;
   ip = emitWord(codeStream, ip, opcode);
   return emitConversion(codeStream, ip, type, TypeReqInt);
}

TypeReq IntUnaryExprNode::preferredType()
{
   return TypeReqInt;
}

U32 FloatUnaryExprNode::sizeExpr(TypeReq type)
{
   return mExpr->sizeExpr(TypeReqFloat) + 1 + conversionSize(type, TypeReqFloat);
}

U32 FloatUnaryExprNode::emitExpr(CodeWord* codeStream, U32 ip, TypeReq type)
{
   ip = mExpr->emitExpr(codeStream, ip, TypeReqFloat);
   ip = emitWord(codeStream, ip, OP_NEG);
   return emitConversion(codeStream, ip, type, TypeReqFloat);
}

TypeReq FloatUnaryExprNode::preferredType()
{
   return TypeReqFloat;
}

//-----------------------------------------------------------------------------
// Values

U32 VarNode::sizeExpr(TypeReq type)
{
   // An unused variable read takes no words, and its index expression is neither sized nor
   // emitted. The same test must stand in emitExpr.
   if (type == TypeReqNone)
      return 0;
   precompileIdent(mVarName);
   // A plain variable needs the set opcode, its name and the load. With an index, six words
   // surround the index string: OP_LOAD_IDENT and the name, the advance, the rewind,
   // OP_SET_VAR_ARRAY and the load.
   return mArrayIndex ? mArrayIndex->sizeExpr(TypeReqString) + 6 : 3;
}

U32 VarNode::emitExpr(CodeWord* codeStream, U32 ip, TypeReq type)
{
   if (type == TypeReqNone)
      return ip;
   if (mArrayIndex)
   {
      ip = emitWord(codeStream, ip, OP_LOAD_IDENT);
      ip = emitIdent(codeStream, ip, mVarName);
      // The name is set aside on the string stack so the index text is placed behind it; after the
      // rewind both form one string, which names the element to select.
      ip = emitWord(codeStream, ip, OP_ADVANCE_STR);
      ip = mArrayIndex->emitExpr(codeStream, ip, TypeReqString);
      ip = emitWord(codeStream, ip, OP_REWIND_STR);
      ip = emitWord(codeStream, ip, OP_SET_VAR_ARRAY);
   }
   else
   {
      ip = emitWord(codeStream, ip, OP_SET_VAR);
      ip = emitIdent(codeStream, ip, mVarName);
   }
   return emitWord(codeStream, ip, loadVarOpcode(type));
}

TypeReq VarNode::preferredType()
{
   // No preference leaves the type to the user of the value: an assignment passes on the type
   // wanted from it, and a test falls back to float.
   return TypeReqNone;
}

U32 IntNode::sizeExpr(TypeReq type)
{
   // The index field refers to the string table or the float table, depending on the requested
   // type, so the node must be emitted with the type it was last sized for. An integer load puts
   // mValue into the code and uses no table.
   switch (type)
   {
   case TypeReqString: mIndex = getCurrentStringTable().addIntString(mValue); break;
   case TypeReqFloat: mIndex = getCurrentFloatTable().add(F64(mValue)); break;
   case TypeReqNone: return 0;
   default: break;
   }
   return 2;
}

U32 IntNode::emitExpr(CodeWord* codeStream, U32 ip, TypeReq type)
{
   switch (type)
   {
   case TypeReqInt:
      ip = emitWord(codeStream, ip, OP_LOAD_INT);
      return emitWord(codeStream, ip, intWord(mValue));
   case TypeReqFloat:
      ip = emitWord(codeStream, ip, OP_LOAD_FLOAT);
      return emitWord(codeStream, ip, mIndex);
   case TypeReqString:
      ip = emitWord(codeStream, ip, OP_LOAD_STR);
      return emitWord(codeStream, ip, mIndex);
   default:
      return ip;
   }
}

TypeReq IntNode::preferredType()
{
   return TypeReqInt;
}

U32 FloatNode::sizeExpr(TypeReq type)
{
   switch (type)
   {
   case TypeReqString: mIndex = getCurrentStringTable().addFloatString(mValue); break;
   case TypeReqFloat: mIndex = getCurrentFloatTable().add(mValue); break;
   case TypeReqNone: return 0;
   default: break;
   }
   return 2;
}

U32 FloatNode::emitExpr(CodeWord* codeStream, U32 ip, TypeReq type)
{
   // The second condition catches TypeReqNone, for which emitNumberLoad emits nothing and sizeExpr
   // returned 0.
   if (emitNumberLoad(codeStream, ip, type, mValue, mIndex) || type != TypeReqString)
      return ip;
   ip = emitWord(codeStream, ip, OP_LOAD_STR);
   return emitWord(codeStream, ip, mIndex);
}

TypeReq FloatNode::preferredType()
{
   return TypeReqFloat;
}

U32 StrConstNode::sizeExpr(TypeReq type)
{
   if (type == TypeReqNone)
      return 0;
   // mIndex ends up as a string-table index here or as a float-table index in the call below,
   // never both, because each of the two acts on a different requested type.
   if (type == TypeReqString)
      mIndex = getCurrentStringTable().add(mText, true, mTagged);
   sizeTextNumber(type, mText, mDbgFileName, mDbgLineNumber, mFloatValue, mIndex);
   return 2;
}

U32 StrConstNode::emitExpr(CodeWord* codeStream, U32 ip, TypeReq type)
{
   if (emitNumberLoad(codeStream, ip, type, mFloatValue, mIndex) || type != TypeReqString)
      return ip;
   // Both opcodes take the same string-table index, so a tagged string is no larger than a plain
   // one.
   ip = emitWord(codeStream, ip, mTagged ? OP_TAG_TO_STR : OP_LOAD_STR);
   return emitWord(codeStream, ip, mIndex);
}

TypeReq StrConstNode::preferredType()
{
   return TypeReqString;
}

U32 ConstantNode::sizeExpr(TypeReq type)
{
   if (type == TypeReqNone)
      return 0;
   // As a string the constant is loaded through the identifier list and not the string table, so
   // its name must be registered before emission. For a number its text is parsed instead.
   if (type == TypeReqString)
      precompileIdent(mValue);
   sizeTextNumber(type, mValue, mDbgFileName, mDbgLineNumber, mFloatValue, mIndex);
   return 2;
}

U32 ConstantNode::emitExpr(CodeWord* codeStream, U32 ip, TypeReq type)
{
   if (emitNumberLoad(codeStream, ip, type, mFloatValue, mIndex) || type != TypeReqString)
      return ip;
   ip = emitWord(codeStream, ip, OP_LOAD_IDENT);
   return emitIdent(codeStream, ip, mValue);
}

TypeReq ConstantNode::preferredType()
{
   return TypeReqString;
}

//-----------------------------------------------------------------------------
// Assignments

U32 AssignExprNode::sizeExpr(TypeReq type)
{
   // The value keeps its own preferred type if it has one, then takes the type wanted from the
   // assignment, and is a string if neither decides. For "%a = %b;" both are TypeReqNone, so a
   // string is copied: 3 words to load, 3 to save and 1 to drop the unused result.
   TypeReq valueType = mExpr->preferredType();
   if (valueType == TypeReqNone)
      valueType = type;
   if (valueType == TypeReqNone)
      valueType = TypeReqString;
   mSubType = valueType;
   precompileIdent(mVarName);

   U32 size = mExpr->sizeExpr(valueType);
   // A string value needs two words more than a number when there is an index: one to set it aside
   // before the element name is built and one to bring it back afterwards.
   if (mArrayIndex)
      size += mArrayIndex->sizeExpr(TypeReqString) + (valueType == TypeReqString ? 8 : 6);
   else
      size += 3;
   return size + conversionSize(type, valueType);
}

U32 AssignExprNode::emitExpr(CodeWord* codeStream, U32 ip, TypeReq type)
{
   const TypeReq valueType = TypeReq(mSubType);
   // The value is evaluated before the index and before the variable is selected, so an assignment
   // nested in either cannot change which variable the save below writes to.
   ip = mExpr->emitExpr(codeStream, ip, valueType);
   if (mArrayIndex)
   {
      // A string value is kept on the string stack while the name is built.
      if (valueType == TypeReqString)
         ip = emitWord(codeStream, ip, OP_ADVANCE_STR);
      ip = emitWord(codeStream, ip, OP_LOAD_IDENT);
      ip = emitIdent(codeStream, ip, mVarName);
      ip = emitWord(codeStream, ip, OP_ADVANCE_STR);
      ip = mArrayIndex->emitExpr(codeStream, ip, TypeReqString);
      ip = emitWord(codeStream, ip, OP_REWIND_STR);
      ip = emitWord(codeStream, ip, OP_SET_VAR_ARRAY_CREATE);
      // The element has been selected by now, so its name can be dropped and the value that was
      // set aside becomes the current string again for the save.
      if (valueType == TypeReqString)
         ip = emitWord(codeStream, ip, OP_TERMINATE_REWIND_STR);
   }
   else
   {
      ip = emitWord(codeStream, ip, OP_SET_VAR_CREATE);
      ip = emitIdent(codeStream, ip, mVarName);
   }
   ip = emitWord(codeStream, ip, saveVarOpcode(valueType));
   return emitConversion(codeStream, ip, type, valueType);
}

TypeReq AssignExprNode::preferredType()
{
   return mExpr->preferredType();
}

U32 AssignOpExprNode::sizeExpr(TypeReq type)
{
   TypeReq operandType;
   assignOpTypeAndCode(mOperator, operandType, mOpcode);
   mOperandType = operandType;
   precompileIdent(mVarName);

   U32 size = mExpr->sizeExpr(operandType);
   // The extra words cover selecting the variable, loading it, the operator and the save. "%i +=
   // 2;" takes 2 for the constant, 5 here and 1 to drop the result, 8 in all.
   size += mArrayIndex ? mArrayIndex->sizeExpr(TypeReqString) + 8 : 5;
   return size + conversionSize(type, operandType);
}

U32 AssignOpExprNode::emitExpr(CodeWord* codeStream, U32 ip, TypeReq type)
{
   const TypeReq operandType = TypeReq(mOperandType);
   // The right-hand value goes onto the number stack first and the variable's current value is
   // loaded on top of it, the same operand order as in FloatBinaryExprNode, so that -= and /= work
   // the right way round. Being a number, the value needs no string advance while an element name
   // is built.
   ip = mExpr->emitExpr(codeStream, ip, operandType);
   if (mArrayIndex)
   {
      ip = emitWord(codeStream, ip, OP_LOAD_IDENT);
      ip = emitIdent(codeStream, ip, mVarName);
      ip = emitWord(codeStream, ip, OP_ADVANCE_STR);
      ip = mArrayIndex->emitExpr(codeStream, ip, TypeReqString);
      ip = emitWord(codeStream, ip, OP_REWIND_STR);
      ip = emitWord(codeStream, ip, OP_SET_VAR_ARRAY_CREATE);
   }
   else
   {
      ip = emitWord(codeStream, ip, OP_SET_VAR_CREATE);
      ip = emitIdent(codeStream, ip, mVarName);
   }
   ip = emitWord(codeStream, ip, operandType == TypeReqFloat ? OP_LOAD_VAR_FLOAT : OP_LOAD_VAR_INT);
   ip = emitWord(codeStream, ip, mOpcode);
   ip = emitWord(codeStream, ip, operandType == TypeReqFloat ? OP_SAVE_VAR_FLOAT : OP_SAVE_VAR_INT);
   return emitConversion(codeStream, ip, type, operandType);
}

TypeReq AssignOpExprNode::preferredType()
{
   // Worked out from the operator again, because a parent may ask for the preferred type before
   // this node has been sized and mOperandType set.
   TypeReq operandType;
   U32 opcode;
   assignOpTypeAndCode(mOperator, operandType, opcode);
   return operandType;
}

//-----------------------------------------------------------------------------
// Tags. Tag definitions and tag names cannot come from source text and emit
// nothing; unary "*" compiles its operand so that the value stacks stay
// balanced in any expression around it.

U32 TTagSetStmtNode::sizeStatement(U32)
{
   return 0;
}

U32 TTagSetStmtNode::emitStatement(CodeWord*, U32 ip, U32, U32)
{
   return ip;
}

U32 TTagDerefNode::sizeExpr(TypeReq type)
{
   // The requested type is passed straight to the operand, which does its own conversion, so
   // nothing is added here in either pass.
   return mExpr ? mExpr->sizeExpr(type) : 0;
}

U32 TTagDerefNode::emitExpr(CodeWord* codeStream, U32 ip, TypeReq type)
{
   return mExpr ? mExpr->emitExpr(codeStream, ip, type) : ip;
}

TypeReq TTagDerefNode::preferredType()
{
   return TypeReqNone;
}

U32 TTagExprNode::sizeExpr(TypeReq)
{
   return 0;
}

U32 TTagExprNode::emitExpr(CodeWord*, U32 ip, TypeReq)
{
   return ip;
}

TypeReq TTagExprNode::preferredType()
{
   return TypeReqNone;
}

//-----------------------------------------------------------------------------
// Calls, fields and objects

U32 FuncCallExprNode::sizeExpr(TypeReq type)
{
   precompileIdent(mFuncName);
   precompileIdent(mNameSpace);
   // The five words are OP_PUSH_FRAME, the call opcode, the function name, the namespace and the
   // call type. Each argument adds its string and a push. A call with two constant arguments used
   // as a statement takes 5 + 3 + 3, plus 1 to drop the result, which makes 12.
   U32 size = 5;
   for (ExprNode* arg = mArgs; arg; arg = nextExpr(arg))
      size += arg->sizeExpr(TypeReqString) + 1;
   return size + conversionSize(type, TypeReqString);
}

U32 FuncCallExprNode::emitExpr(CodeWord* codeStream, U32 ip, TypeReq type)
{
   // The frame is opened before the arguments are evaluated, so a call nested in an argument opens
   // and fills its own frame while this one waits.
   ip = emitWord(codeStream, ip, OP_PUSH_FRAME);
   for (ExprNode* arg = mArgs; arg; arg = nextExpr(arg))
   {
      ip = arg->emitExpr(codeStream, ip, TypeReqString);
      ip = emitWord(codeStream, ip, OP_PUSH);
   }
   ip = emitWord(codeStream, ip, mCallType == FunctionCall ? OP_CALL_RESOLVE : OP_CALL);
   ip = emitIdent(codeStream, ip, mFuncName);
   ip = emitIdent(codeStream, ip, mNameSpace);
   ip = emitWord(codeStream, ip, mCallType);
   return emitConversion(codeStream, ip, type, TypeReqString);
}

TypeReq FuncCallExprNode::preferredType()
{
   return TypeReqString;
}

U32 SlotAccessNode::sizeExpr(TypeReq type)
{
   // An unused field read emits nothing, so its object and index expressions are not evaluated
   // either.
   if (type == TypeReqNone)
      return 0;
   precompileIdent(mSlotName);
   // Four words select the object and field and load the value; an index adds its advance, the
   // rewind and OP_SET_FIELD_ARRAY. The load already yields the requested type, so no conversion
   // is counted.
   U32 size = mObjectExpr->sizeExpr(TypeReqString) + 4;
   if (mArrayExpr)
      size += mArrayExpr->sizeExpr(TypeReqString) + 3;
   return size;
}

U32 SlotAccessNode::emitExpr(CodeWord* codeStream, U32 ip, TypeReq type)
{
   if (type == TypeReqNone)
      return ip;
   // The index is built first and set aside, since evaluating the object expression uses the
   // string stack and may itself select another object or field.
   if (mArrayExpr)
   {
      ip = mArrayExpr->emitExpr(codeStream, ip, TypeReqString);
      ip = emitWord(codeStream, ip, OP_ADVANCE_STR);
   }
   ip = mObjectExpr->emitExpr(codeStream, ip, TypeReqString);
   ip = emitWord(codeStream, ip, OP_SET_OBJECT);
   ip = emitWord(codeStream, ip, OP_SET_FIELD);
   ip = emitIdent(codeStream, ip, mSlotName);
   if (mArrayExpr)
   {
      // The rewind makes the index the current string again, and it must come after the object and
      // field are selected and before OP_SET_FIELD_ARRAY.
      ip = emitWord(codeStream, ip, OP_TERMINATE_REWIND_STR);
      ip = emitWord(codeStream, ip, OP_SET_FIELD_ARRAY);
   }
   return emitWord(codeStream, ip, loadFieldOpcode(type));
}

TypeReq SlotAccessNode::preferredType()
{
   return TypeReqNone;
}

U32 SlotAssignNode::sizeExpr(TypeReq type)
{
   precompileIdent(mSlotName);
   // Six words are needed whether or not an object expression is given, because OP_SET_OBJECT and
   // OP_SET_OBJECT_NEW take one word each; only the expression itself adds to the size.
   U32 size = mValueExpr->sizeExpr(TypeReqString) + 6;
   if (mObjectExpr)
      size += mObjectExpr->sizeExpr(TypeReqString);
   if (mArrayExpr)
      size += mArrayExpr->sizeExpr(TypeReqString) + 3;
   return size + conversionSize(type, TypeReqString);
}

U32 SlotAssignNode::emitExpr(CodeWord* codeStream, U32 ip, TypeReq type)
{
   // The value and then the index are stacked as strings, and the object is evaluated last. They
   // come back in reverse order: the first rewind below returns the index, the second returns the
   // value to save.
   ip = mValueExpr->emitExpr(codeStream, ip, TypeReqString);
   ip = emitWord(codeStream, ip, OP_ADVANCE_STR);
   if (mArrayExpr)
   {
      ip = mArrayExpr->emitExpr(codeStream, ip, TypeReqString);
      ip = emitWord(codeStream, ip, OP_ADVANCE_STR);
   }
   if (mObjectExpr)
   {
      ip = mObjectExpr->emitExpr(codeStream, ip, TypeReqString);
      ip = emitWord(codeStream, ip, OP_SET_OBJECT);
   }
   else
      ip = emitWord(codeStream, ip, OP_SET_OBJECT_NEW);
   ip = emitWord(codeStream, ip, OP_SET_FIELD);
   ip = emitIdent(codeStream, ip, mSlotName);
   if (mArrayExpr)
   {
      ip = emitWord(codeStream, ip, OP_TERMINATE_REWIND_STR);
      ip = emitWord(codeStream, ip, OP_SET_FIELD_ARRAY);
   }
   ip = emitWord(codeStream, ip, OP_TERMINATE_REWIND_STR);
   ip = emitWord(codeStream, ip, OP_SAVE_FIELD_STR);
   return emitConversion(codeStream, ip, type, TypeReqString);
}

TypeReq SlotAssignNode::preferredType()
{
   return TypeReqString;
}

U32 SlotAssignOpNode::sizeExpr(TypeReq type)
{
   TypeReq operandType;
   assignOpTypeAndCode(mOperator, operandType, mOpcode);
   mOperandType = operandType;
   precompileIdent(mSlotName);

   // The six words select the object and field, then load, apply the operator and save. The value
   // is a number here, so it needs neither the advance nor the final rewind of a plain field
   // assignment.
   U32 size = mValueExpr->sizeExpr(operandType) + 6;
   if (mObjectExpr)
      size += mObjectExpr->sizeExpr(TypeReqString);
   if (mArrayExpr)
      size += mArrayExpr->sizeExpr(TypeReqString) + 3;
   return size + conversionSize(type, operandType);
}

U32 SlotAssignOpNode::emitExpr(CodeWord* codeStream, U32 ip, TypeReq type)
{
   const TypeReq operandType = TypeReq(mOperandType);
   // The value lies below the field's current value on the number stack when the operator runs, as
   // in AssignOpExprNode.
   ip = mValueExpr->emitExpr(codeStream, ip, operandType);
   if (mArrayExpr)
   {
      ip = mArrayExpr->emitExpr(codeStream, ip, TypeReqString);
      ip = emitWord(codeStream, ip, OP_ADVANCE_STR);
   }
   if (mObjectExpr)
   {
      ip = mObjectExpr->emitExpr(codeStream, ip, TypeReqString);
      ip = emitWord(codeStream, ip, OP_SET_OBJECT);
   }
   else
      ip = emitWord(codeStream, ip, OP_SET_OBJECT_NEW);
   ip = emitWord(codeStream, ip, OP_SET_FIELD);
   ip = emitIdent(codeStream, ip, mSlotName);
   if (mArrayExpr)
   {
      ip = emitWord(codeStream, ip, OP_TERMINATE_REWIND_STR);
      ip = emitWord(codeStream, ip, OP_SET_FIELD_ARRAY);
   }
   ip = emitWord(codeStream, ip, operandType == TypeReqFloat ? OP_LOAD_FIELD_FLOAT : OP_LOAD_FIELD_INT);
   ip = emitWord(codeStream, ip, mOpcode);
   ip = emitWord(codeStream, ip, operandType == TypeReqFloat ? OP_SAVE_FIELD_FLOAT : OP_SAVE_FIELD_INT);
   return emitConversion(codeStream, ip, type, operandType);
}

TypeReq SlotAssignOpNode::preferredType()
{
   TypeReq operandType;
   U32 opcode;
   assignOpTypeAndCode(mOperator, operandType, opcode);
   return operandType;
}

U32 ObjectDeclNode::sizeBlock(bool)
{
   precompileIdent(mParentObject);
   // The eleven fixed words are the frame, the two pushes for class and object name,
   // OP_CREATE_OBJECT with its three operands, and OP_ADD_OBJECT and OP_END_OBJECT with one
   // operand each.
   U32 size = mClassNameExpr->sizeExpr(TypeReqString) + mObjectNameExpr->sizeExpr(TypeReqString) + 11;
   for (ExprNode* arg = mArgList; arg; arg = nextExpr(arg))
      size += arg->sizeExpr(TypeReqString) + 1;
   // Field assignments are sized with an unused result, so each one drops its own string and the
   // stack is level before the next.
   for (SlotAssignNode* slot = mSlotDecls; slot; slot = static_cast<SlotAssignNode*>(slot->mNext))
      size += slot->sizeExpr(TypeReqNone);
   for (ObjectDeclNode* sub = mSubObjects; sub; sub = static_cast<ObjectDeclNode*>(sub->mNext))
      size += sub->sizeBlock(false);
   // The offset is the full block size, nested objects included, so the target given to
   // OP_CREATE_OBJECT is the first word after this object's OP_END_OBJECT operand. A nested
   // object's target ends only its own block.
   mFailOffset = size;
   return size;
}

U32 ObjectDeclNode::emitBlock(CodeWord* codeStream, U32 ip, bool root)
{
   const U32 start = ip;
   ip = emitWord(codeStream, ip, OP_PUSH_FRAME);
   // Class name, object name and arguments are pushed in this order, so the constructor arguments
   // start at the third place in the frame.
   ip = mClassNameExpr->emitExpr(codeStream, ip, TypeReqString);
   ip = emitWord(codeStream, ip, OP_PUSH);
   ip = mObjectNameExpr->emitExpr(codeStream, ip, TypeReqString);
   ip = emitWord(codeStream, ip, OP_PUSH);
   for (ExprNode* arg = mArgList; arg; arg = nextExpr(arg))
   {
      ip = arg->emitExpr(codeStream, ip, TypeReqString);
      ip = emitWord(codeStream, ip, OP_PUSH);
   }
   ip = emitWord(codeStream, ip, OP_CREATE_OBJECT);
   ip = emitIdent(codeStream, ip, mParentObject);
   ip = emitWord(codeStream, ip, mIsDatablock ? 1 : 0);
   ip = emitWord(codeStream, ip, start + mFailOffset);
   // The fields are assigned between creating and adding the object, so they are already set when
   // OP_ADD_OBJECT runs. Nested objects follow it and precede this object's OP_END_OBJECT, which
   // keeps the blocks properly nested.
   for (SlotAssignNode* slot = mSlotDecls; slot; slot = static_cast<SlotAssignNode*>(slot->mNext))
      ip = slot->emitExpr(codeStream, ip, TypeReqNone);
   ip = emitWord(codeStream, ip, OP_ADD_OBJECT);
   ip = emitWord(codeStream, ip, root ? 1 : 0);
   for (ObjectDeclNode* sub = mSubObjects; sub; sub = static_cast<ObjectDeclNode*>(sub->mNext))
      ip = sub->emitBlock(codeStream, ip, false);
   ip = emitWord(codeStream, ip, OP_END_OBJECT);
   return emitWord(codeStream, ip, (root || mIsDatablock) ? 1 : 0);
}

U32 ObjectDeclNode::sizeExpr(TypeReq type)
{
   // The two words are the integer load placed before the outermost block. Nested objects go
   // through sizeBlock directly and do not get it.
   return sizeBlock(true) + 2 + conversionSize(type, TypeReqInt);
}

U32 ObjectDeclNode::emitExpr(CodeWord* codeStream, U32 ip, TypeReq type)
{
   // A 0 is loaded before the block starts, and the expression's result is then taken as an
   // integer. Only the outermost object is emitted as root.
   ip = emitWord(codeStream, ip, OP_LOAD_INT);
   ip = emitWord(codeStream, ip, 0);
   ip = emitBlock(codeStream, ip, true);
   return emitConversion(codeStream, ip, type, TypeReqInt);
}

TypeReq ObjectDeclNode::preferredType()
{
   return TypeReqInt;
}
