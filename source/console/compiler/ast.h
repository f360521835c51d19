#pragma once
// Syntax tree of the script compiler. The parser builds these nodes; the code
// generator sizes and emits them. Every node lives in the compiler's block
// allocator (see Compiler::consoleAlloc), which is emptied at the start and end
// of every compile: nodes are never freed one by one, hold no resources and have
// no destructors to run.
#include "console/instructionSet.h"
#include "platform/stringTable.h"
#include "platform/types.h"

#include <string>

namespace Compiler {

/// size bytes from the compiler's block allocator; valid until consoleAllocReset.
void* consoleAlloc(dsize_t size);
/// Frees every node and literal text of the current compile.
void consoleAllocReset();

}  // namespace Compiler

struct StmtNode;
struct ExprNode;

/// Declarations parsed so far, in source order (linked through mNext); null
/// before a parse. The code generator reads it; the compile drivers reset it.
extern StmtNode* gStatementList;

//-----------------------------------------------------------------------------
// Base classes

struct StmtNode
{
   StmtNode* mNext = nullptr;        ///< next node of its list
   InternedString mDbgFileName;      ///< file of the text (null for evaluated text)
   S32 mDbgLineNumber;               ///< line at which the node was built

   /// Takes the scanner's current file and line.
   StmtNode();

   StmtNode* getNext() const { return mNext; }
   /// Appends node to the end of the list that starts at this node.
   void appendNext(StmtNode* node);

   /// Words the node emits as a statement; loopCount is the number of enclosing
   /// loops (0 in function bodies and at top level).
   virtual U32 sizeStatement(U32 loopCount) = 0;
   /// Writes the node at ip and returns the next ip; the points are absolute
   /// instruction indices, 0 outside loops.
   virtual U32 emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) = 0;
   /// Only function declarations keep the package name; every other node ignores it.
   virtual void setPackage(InternedString packageName);
};

struct ExprNode : StmtNode
{
   /// An expression used as a statement: evaluated with type none (and a line
   /// pair inside functions).
   U32 sizeStatement(U32 loopCount) override;
   U32 emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;

   virtual U32 sizeExpr(TypeReq type) = 0;
   virtual U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) = 0;
   virtual TypeReq preferredType() = 0;
};

/// Operator nodes with two operands. mOperator is the operator's token
/// (ScriptToken: the character for one-character operators).
struct BinaryExprNode : ExprNode
{
   S32 mOperator;
   ExprNode* mLeft;
   ExprNode* mRight;
};

//-----------------------------------------------------------------------------
// Statements

struct BreakStmtNode : StmtNode
{
   static BreakStmtNode* alloc();

   U32 sizeStatement(U32 loopCount) override;
   U32 emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
};

struct ContinueStmtNode : StmtNode
{
   static ContinueStmtNode* alloc();

   U32 sizeStatement(U32 loopCount) override;
   U32 emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
};

struct ReturnStmtNode : StmtNode
{
   ExprNode* mExpr;                  ///< value, or null

   static ReturnStmtNode* alloc(ExprNode* expr);

   U32 sizeStatement(U32 loopCount) override;
   U32 emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
};

struct IfStmtNode : StmtNode
{
   ExprNode* mTestExpr;
   StmtNode* mIfBlock;
   StmtNode* mElseBlock;             ///< null when there is no else
   U32 mEndifOffset;
   U32 mElseOffset;
   bool mIntegerTest;
   bool mPropagate;                  ///< the else list is the next case of a switch

   /// lineNumber is the line of the `if` or `case` keyword.
   static IfStmtNode* alloc(S32 lineNumber, ExprNode* testExpr, StmtNode* ifBlock,
                            StmtNode* elseBlock, bool propagate);
   /// Turns a switch's case chain into tests: each case's value list (held in
   /// mTestExpr, linked through mNext) becomes comparisons of switchExpr with
   /// each value ("==", or "$=" when stringSwitch) joined right-nested by "||".
   /// Walks on through the else lists while mPropagate is set.
   void propagateSwitchExpr(ExprNode* switchExpr, bool stringSwitch);

   U32 sizeStatement(U32 loopCount) override;
   U32 emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
};

struct LoopStmtNode : StmtNode
{
   ExprNode* mTestExpr;
   ExprNode* mInitExpr;              ///< or null
   ExprNode* mEndLoopExpr;           ///< or null
   StmtNode* mLoopBlock;
   bool mIsDoLoop;
   U32 mBreakOffset;
   U32 mContinueOffset;
   U32 mLoopBlockStartOffset;
   bool mIntegerTest;

   /// lineNumber is the line of `while` or `for` (a do-loop: of its `while`).
   static LoopStmtNode* alloc(S32 lineNumber, ExprNode* initExpr, ExprNode* testExpr,
                              ExprNode* endLoopExpr, StmtNode* loopBlock, bool isDoLoop);

   U32 sizeStatement(U32 loopCount) override;
   U32 emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
};

//-----------------------------------------------------------------------------
// Operators

/// "+", "-", "*", "/".
struct FloatBinaryExprNode : BinaryExprNode
{
   static FloatBinaryExprNode* alloc(S32 op, ExprNode* left, ExprNode* right);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

/// "%", "&", "|", "^", "<<", ">>", "&&", "||", "==", "!=", "<", ">", "<=", ">=".
struct IntBinaryExprNode : BinaryExprNode
{
   U32 mOperandType;                 ///< TypeReq of the operands (set when sized)
   U32 mOpcode;                      ///< set when sized

   static IntBinaryExprNode* alloc(S32 op, ExprNode* left, ExprNode* right);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

/// "$=" (mEqual true) and "!$=" (false).
struct StreqExprNode : BinaryExprNode
{
   bool mEqual;

   static StreqExprNode* alloc(ExprNode* left, ExprNode* right, bool equal);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

/// "@", "NL", "TAB", "SPC"; mOperator is ScriptToken::Concat for all four.
struct StrcatExprNode : BinaryExprNode
{
   S32 mAppendChar;                  ///< join byte: 0 none, '\n', '\t', ' '

   static StrcatExprNode* alloc(ExprNode* left, ExprNode* right, S32 appendChar);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

/// Commas of an array index; mOperator is ','.
struct CommaCatExprNode : BinaryExprNode
{
   static CommaCatExprNode* alloc(ExprNode* left, ExprNode* right);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

/// test ? true : false.
struct ConditionalExprNode : ExprNode
{
   ExprNode* mTestExpr;
   ExprNode* mTrueExpr;
   ExprNode* mFalseExpr;
   bool mIntegerTest;

   static ConditionalExprNode* alloc(ExprNode* testExpr, ExprNode* trueExpr, ExprNode* falseExpr);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

/// "!" and "~".
struct IntUnaryExprNode : ExprNode
{
   S32 mOperator;
   ExprNode* mExpr;
   bool mIntegerOperand;

   static IntUnaryExprNode* alloc(S32 op, ExprNode* expr);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

/// Unary "-".
struct FloatUnaryExprNode : ExprNode
{
   S32 mOperator;
   ExprNode* mExpr;

   static FloatUnaryExprNode* alloc(S32 op, ExprNode* expr);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

//-----------------------------------------------------------------------------
// Values

struct VarNode : ExprNode
{
   InternedString mVarName;          ///< with its sigil
   ExprNode* mArrayIndex;            ///< or null

   static VarNode* alloc(InternedString varName, ExprNode* arrayIndex);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

struct IntNode : ExprNode
{
   S32 mValue;
   U32 mIndex;                       ///< constant-table index or offset (set when sized)

   static IntNode* alloc(S32 value);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

struct FloatNode : ExprNode
{
   F64 mValue;
   U32 mIndex;

   static FloatNode* alloc(F64 value);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

struct StrConstNode : ExprNode
{
   char* mText;                      ///< NUL-terminated, in the block allocator
   F64 mFloatValue;
   U32 mIndex;
   bool mTagged;

   /// Copies text into the block allocator.
   static StrConstNode* alloc(const char* text, bool tagged);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

/// A bare name used as a value.
struct ConstantNode : ExprNode
{
   InternedString mValue;
   F64 mFloatValue;
   U32 mIndex;

   static ConstantNode* alloc(InternedString value);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

//-----------------------------------------------------------------------------
// Assignments

struct AssignExprNode : ExprNode
{
   InternedString mVarName;
   ExprNode* mExpr;
   ExprNode* mArrayIndex;            ///< or null
   U32 mSubType;                     ///< TypeReq of the stored value (set when sized)

   static AssignExprNode* alloc(InternedString varName, ExprNode* arrayIndex, ExprNode* expr);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

/// Compound assignment. mOperator is the plain operator: '+', '-', '*', '/',
/// '%', '&', '^', '|', ScriptToken::OpShl or ScriptToken::OpShr ("++" and "--"
/// are '+' and '-' with FloatNode 1.0).
struct AssignOpExprNode : ExprNode
{
   InternedString mVarName;
   ExprNode* mExpr;
   ExprNode* mArrayIndex;            ///< or null
   S32 mOperator;
   U32 mOpcode;                      ///< set when sized
   U32 mOperandType;                 ///< TypeReq, set when sized

   static AssignOpExprNode* alloc(InternedString varName, ExprNode* arrayIndex, S32 op,
                                  ExprNode* expr);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

//-----------------------------------------------------------------------------
// Tags (only unary "*" is reachable from source text; these emit nothing)

struct TTagSetStmtNode : StmtNode
{
   InternedString mTag;
   ExprNode* mValueExpr;
   ExprNode* mStringExpr;

   static TTagSetStmtNode* alloc(InternedString tag, ExprNode* valueExpr, ExprNode* stringExpr);

   U32 sizeStatement(U32 loopCount) override;
   U32 emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
};

struct TTagDerefNode : ExprNode
{
   ExprNode* mExpr;

   static TTagDerefNode* alloc(ExprNode* expr);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

struct TTagExprNode : ExprNode
{
   InternedString mTag;

   static TTagExprNode* alloc(InternedString tag);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

//-----------------------------------------------------------------------------
// Calls, fields and objects

struct FuncCallExprNode : ExprNode
{
   enum CallKind
   {
      FunctionCall = 0,
      MethodCall = 1,
      ParentCall = 2,
   };

   InternedString mFuncName;
   InternedString mNameSpace;        ///< or null
   ExprNode* mArgs;                  ///< list; a method call's object is the first
   U32 mCallType;                    ///< CallKind

   static FuncCallExprNode* alloc(InternedString funcName, InternedString nameSpace,
                                  ExprNode* args, U32 callType);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

struct SlotAccessNode : ExprNode
{
   ExprNode* mObjectExpr;
   ExprNode* mArrayExpr;             ///< or null
   InternedString mSlotName;

   static SlotAccessNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, InternedString slotName);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

struct SlotAssignNode : ExprNode
{
   ExprNode* mObjectExpr;            ///< null: the object being created
   ExprNode* mArrayExpr;             ///< or null
   InternedString mSlotName;
   ExprNode* mValueExpr;

   static SlotAssignNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr, InternedString slotName,
                                ExprNode* valueExpr);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

/// Compound assignment to a field; mOperator as for AssignOpExprNode.
struct SlotAssignOpNode : ExprNode
{
   ExprNode* mObjectExpr;
   ExprNode* mArrayExpr;             ///< or null
   InternedString mSlotName;
   S32 mOperator;
   ExprNode* mValueExpr;
   U32 mOpcode;                      ///< set when sized
   U32 mOperandType;                 ///< TypeReq, set when sized

   static SlotAssignOpNode* alloc(ExprNode* objectExpr, ExprNode* arrayExpr,
                                  InternedString slotName, S32 op, ExprNode* valueExpr);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

struct ObjectDeclNode : ExprNode
{
   ExprNode* mClassNameExpr;
   InternedString mParentObject;     ///< copy source; the empty text when none
   ExprNode* mObjectNameExpr;
   ExprNode* mArgList;               ///< list, or null
   SlotAssignNode* mSlotDecls;       ///< field lines, list, or null
   ObjectDeclNode* mSubObjects;      ///< nested objects, list, or null
   bool mIsDatablock;
   U32 mFailOffset;                  ///< set when sized

   static ObjectDeclNode* alloc(ExprNode* classNameExpr, ExprNode* objectNameExpr,
                                ExprNode* argList, InternedString parentObject,
                                SlotAssignNode* slotDecls, ObjectDeclNode* subObjects,
                                bool isDatablock);

   /// Size and emission of the declaration itself (without the leading
   /// LOAD_INT 0 of the expression form); root is set for the outermost object.
   U32 sizeBlock(bool root);
   U32 emitBlock(CodeWord* codeStream, U32 ip, bool root);

   U32 sizeExpr(TypeReq type) override;
   U32 emitExpr(CodeWord* codeStream, U32 ip, TypeReq type) override;
   TypeReq preferredType() override;
};

struct FunctionDeclStmtNode : StmtNode
{
   InternedString mFnName;
   VarNode* mArgs;                   ///< parameters, list, or null
   StmtNode* mStmts;                 ///< body, list, or null
   InternedString mNameSpace;        ///< or null
   InternedString mPackage;          ///< or null
   U32 mEndOffset;                   ///< set when sized
   U32 mArgc;                        ///< set when sized

   static FunctionDeclStmtNode* alloc(InternedString fnName, InternedString nameSpace,
                                      VarNode* args, StmtNode* stmts);

   void setPackage(InternedString packageName) override;

   U32 sizeStatement(U32 loopCount) override;
   U32 emitStatement(CodeWord* codeStream, U32 ip, U32 continuePoint, U32 breakPoint) override;
};

//-----------------------------------------------------------------------------

/// A compact S-expression of a node (and, for a list head, only that node; use
/// dumpTreeList for a whole list). Meant for tests and debugging.
std::string dumpTree(const StmtNode* node);
/// Every node of a list, separated by single spaces.
std::string dumpTreeList(const StmtNode* list);
