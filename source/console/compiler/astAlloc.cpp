// Construction of syntax tree nodes in the compiler's block allocator, and a
// compact text form of the tree.
#include "console/compiler/ast.h"
#include "console/compiler/scriptLexer.h"
#include "console/compiler/scriptTokens.h"
#include "console/scriptText.h"
#include "platform/dataChunker.h"

#include <cstdio>
#include <cstring>
#include <new>

// Turns the pieces recognised by a parser into linked nodes and can print the result as nested
// prefix expressions such as (= x 5). An alloc function takes raw storage from one shared chunk
// allocator, constructs the node there and stores the child pointers it is given, without copying
// the subtrees. Siblings, such as statements, call arguments and case values, are chained through
// mNext. Case chains get a second pass in propagateSwitchExpr, which turns value lists into
// ordinary tests. Nodes are not deleted one by one: consoleAllocReset drops them all together, so
// printing or walking a tree has to happen before it.
StmtNode* gStatementList = nullptr;

namespace {

// Shared by the nodes and by the text of string literals, so both have the same lifetime.
DataChunker gNodeAllocator;

// Placement new runs the constructor in chunk memory, which records the scanner's file and line at
// that moment. The node is default-initialised, so a plain field with no initialiser of its own
// has no defined value until the calling alloc function sets it. When a field is added to a node
// type, set it in that type's alloc as well.
template <class T>
T* allocNode()
{
   return new (Compiler::consoleAlloc(sizeof(T))) T;
}

}  // namespace

namespace Compiler {

// Returns uninitialised storage that is released only in bulk. Callers construct or copy into it
// themselves and must not pass it to delete or free.
void* consoleAlloc(dsize_t size)
{
   return gNodeAllocator.alloc(size);
}

// Ends the life of the whole tree at once. No node destructors run, so a node type should not own
// memory or other resources outside this allocator. Pointers to nodes or to literal text must not
// be used after this call.
void consoleAllocReset()
{
   gNodeAllocator.freeBlocks();
}

}  // namespace Compiler

//-----------------------------------------------------------------------------

StmtNode::StmtNode() : mDbgFileName(scanCurrentFile()), mDbgLineNumber(scanCurrentLine())
{
}

// Walks to the tail from whichever element it is called on, so the cost grows with the length of
// the list. The argument may itself head a chain, which is then joined whole, and null leaves the
// list as it was. Appending a node that is already in this list would close a loop and make later
// walks endless.
void StmtNode::appendNext(StmtNode* node)
{
   StmtNode* walk = this;
   while (walk->mNext)
      walk = walk->mNext;
   walk->mNext = node;
}

// Ignores the name; a plain statement has nowhere to keep it. The function declaration version
// below stores it.
void StmtNode::setPackage(InternedString)
{
}

// Replaces the null that alloc put in mPackage. With package P and function f the text form then
// starts "(function P/f".
void FunctionDeclStmtNode::setPackage(InternedString packageName)
{
   mPackage = packageName;
}

BreakStmtNode* BreakStmtNode::alloc()
{
   return allocNode<BreakStmtNode>();
}

ContinueStmtNode* ContinueStmtNode::alloc()
{
   return allocNode<ContinueStmtNode>();
}

// A null expr stands for a return without a value and prints as "(return)".
ReturnStmtNode* ReturnStmtNode::alloc(ExprNode* expr)
{
   ReturnStmtNode* node = allocNode<ReturnStmtNode>();
   node->mExpr = expr;
   return node;
}

// For a switch case, testExpr is the head of a list of values, not yet a condition, until
// propagateSwitchExpr has run. Set propagate only if elseBlock is null or another IfStmtNode,
// because that method casts it without checking.
IfStmtNode* IfStmtNode::alloc(S32 lineNumber, ExprNode* testExpr, StmtNode* ifBlock,
                              StmtNode* elseBlock, bool propagate)
{
   IfStmtNode* node = allocNode<IfStmtNode>();
   // Overrides the line stamped by the constructor, which is where the scanner stands when the
   // node is built and not necessarily where the statement began.
   node->mDbgLineNumber = lineNumber;
   node->mTestExpr = testExpr;
   node->mIfBlock = ifBlock;
   node->mElseBlock = elseBlock;
   node->mEndifOffset = 0;
   node->mElseOffset = 0;
   node->mIntegerTest = false;
   node->mPropagate = propagate;
   return node;
}

// Rewrites each case in the chain, starting at this node, from a list of values into a condition
// on switchExpr. Values 1, 2, 3 become (|| (== x 1) (|| (== x 2) (== x 3))). The same switchExpr
// node is the left operand of every comparison, so the result is no longer a strict tree, and a
// pass that changes that node affects all the cases. Run it once per chain, since a second run
// would treat the finished conditions as values.
void IfStmtNode::propagateSwitchExpr(ExprNode* switchExpr, bool stringSwitch)
{
   for (IfStmtNode* caseNode = this; caseNode;)
   {
      // One comparison per value, joined right-nested by "||".
      ExprNode* values = caseNode->mTestExpr;
      ExprNode* test = nullptr;
      // Points at the place where the next piece belongs: first the root, then the empty right
      // side of the latest "||". This builds the nest from left to right without recursion or a
      // special first step.
      ExprNode** link = &test;
      for (ExprNode* value = values; value;)
      {
         // Must be read before the link is cleared on the next line, or the rest of the values
         // would be lost.
         ExprNode* nextValue = static_cast<ExprNode*>(value->mNext);
         // Detaches the value from its siblings, as it becomes a single operand and would
         // otherwise still carry the remaining values behind it.
         value->mNext = nullptr;
         ExprNode* compare;
         if (stringSwitch)
            compare = StreqExprNode::alloc(switchExpr, value, true);
         else
            compare = IntBinaryExprNode::alloc(ScriptToken::OpEq, switchExpr, value);
         // The last value fills the open place directly, so a case with one value gets a bare
         // comparison and no "||".
         if (!nextValue)
            *link = compare;
         else
         {
            // The right operand is null only for the moment; the next pass of the loop fills it
            // through link, and there is one because nextValue is not null.
            IntBinaryExprNode* orNode = IntBinaryExprNode::alloc(ScriptToken::OpOr, compare, nullptr);
            *link = orNode;
            link = &orNode->mRight;
         }
         value = nextValue;
      }
      caseNode->mTestExpr = test;
      // Moves on to the next case only while mPropagate says the else branch is one. A default
      // block hangs in the same field with the flag off, so it is left untouched.
      caseNode = caseNode->mPropagate ? static_cast<IfStmtNode*>(caseNode->mElseBlock) : nullptr;
   }
}

// One node type serves all loop forms. initExpr and endLoopExpr may be null, and isDoLoop marks
// the form whose body is printed ahead of its test.
LoopStmtNode* LoopStmtNode::alloc(S32 lineNumber, ExprNode* initExpr, ExprNode* testExpr,
                                  ExprNode* endLoopExpr, StmtNode* loopBlock, bool isDoLoop)
{
   LoopStmtNode* node = allocNode<LoopStmtNode>();
   node->mDbgLineNumber = lineNumber;
   node->mTestExpr = testExpr;
   node->mInitExpr = initExpr;
   node->mEndLoopExpr = endLoopExpr;
   node->mLoopBlock = loopBlock;
   node->mIsDoLoop = isDoLoop;
   node->mBreakOffset = 0;
   node->mContinueOffset = 0;
   node->mLoopBlockStartOffset = 0;
   node->mIntegerTest = false;
   return node;
}

namespace {

// Sets only the operator and the two operands. Types with further fields must fill those in after
// the call, as the functions below do.
template <class T>
T* allocBinary(S32 op, ExprNode* left, ExprNode* right)
{
   T* node = allocNode<T>();
   node->mOperator = op;
   node->mLeft = left;
   node->mRight = right;
   return node;
}

}  // namespace

FloatBinaryExprNode* FloatBinaryExprNode::alloc(S32 op, ExprNode* left, ExprNode* right)
{
   return allocBinary<FloatBinaryExprNode>(op, left, right);
}

IntBinaryExprNode* IntBinaryExprNode::alloc(S32 op, ExprNode* left, ExprNode* right)
{
   IntBinaryExprNode* node = allocBinary<IntBinaryExprNode>(op, left, right);
   node->mOperandType = TypeReqNone;
   node->mOpcode = 0;
   return node;
}

// The choice is recorded twice, as the operator token and as mEqual, and the two must agree. The
// text form reads the token.
StreqExprNode* StreqExprNode::alloc(ExprNode* left, ExprNode* right, bool equal)
{
   StreqExprNode* node =
      allocBinary<StreqExprNode>(equal ? ScriptToken::OpStrEq : ScriptToken::OpStrNe, left, right);
   node->mEqual = equal;
   return node;
}

// appendChar is the character placed between the operands: newline, tab and space print as NL, TAB
// and SPC, and other values print as a plain "@".
StrcatExprNode* StrcatExprNode::alloc(ExprNode* left, ExprNode* right, S32 appendChar)
{
   StrcatExprNode* node = allocBinary<StrcatExprNode>(ScriptToken::Concat, left, right);
   node->mAppendChar = appendChar;
   return node;
}

// The operator is the comma's own character code, so operatorText prints it without a case of its
// own, as in (, a b).
CommaCatExprNode* CommaCatExprNode::alloc(ExprNode* left, ExprNode* right)
{
   return allocBinary<CommaCatExprNode>(',', left, right);
}

ConditionalExprNode* ConditionalExprNode::alloc(ExprNode* testExpr, ExprNode* trueExpr,
                                                ExprNode* falseExpr)
{
   ConditionalExprNode* node = allocNode<ConditionalExprNode>();
   node->mTestExpr = testExpr;
   node->mTrueExpr = trueExpr;
   node->mFalseExpr = falseExpr;
   node->mIntegerTest = false;
   return node;
}

IntUnaryExprNode* IntUnaryExprNode::alloc(S32 op, ExprNode* expr)
{
   IntUnaryExprNode* node = allocNode<IntUnaryExprNode>();
   node->mOperator = op;
   node->mExpr = expr;
   node->mIntegerOperand = false;
   return node;
}

FloatUnaryExprNode* FloatUnaryExprNode::alloc(S32 op, ExprNode* expr)
{
   FloatUnaryExprNode* node = allocNode<FloatUnaryExprNode>();
   node->mOperator = op;
   node->mExpr = expr;
   return node;
}

VarNode* VarNode::alloc(InternedString varName, ExprNode* arrayIndex)
{
   VarNode* node = allocNode<VarNode>();
   node->mVarName = varName;
   node->mArrayIndex = arrayIndex;
   return node;
}

IntNode* IntNode::alloc(S32 value)
{
   IntNode* node = allocNode<IntNode>();
   node->mValue = value;
   node->mIndex = 0;
   return node;
}

FloatNode* FloatNode::alloc(F64 value)
{
   FloatNode* node = allocNode<FloatNode>();
   node->mValue = value;
   node->mIndex = 0;
   return node;
}

// Copies the text into the node allocator, so the caller may reuse its buffer at once. The text
// must be terminated and is cut at its first NUL.
StrConstNode* StrConstNode::alloc(const char* text, bool tagged)
{
   StrConstNode* node = allocNode<StrConstNode>();
   const dsize_t length = std::strlen(text);
   // One byte more than the length leaves room for the terminator, which the copy below takes
   // along: "abc" needs 4 bytes.
   node->mText = static_cast<char*>(Compiler::consoleAlloc(length + 1));
   std::memcpy(node->mText, text, length + 1);
   node->mFloatValue = 0;
   node->mIndex = 0;
   node->mTagged = tagged;
   return node;
}

ConstantNode* ConstantNode::alloc(InternedString value)
{
   ConstantNode* node = allocNode<ConstantNode>();
   node->mValue = value;
   node->mFloatValue = 0;
   node->mIndex = 0;
   return node;
}

AssignExprNode* AssignExprNode::alloc(InternedString varName, ExprNode* arrayIndex, ExprNode* expr)
{
   AssignExprNode* node = allocNode<AssignExprNode>();
   node->mVarName = varName;
   node->mExpr = expr;
   node->mArrayIndex = arrayIndex;
   node->mSubType = TypeReqNone;
   return node;
}

AssignOpExprNode* AssignOpExprNode::alloc(InternedString varName, ExprNode* arrayIndex, S32 op,
                                          ExprNode* expr)
{
   AssignOpExprNode* node = allocNode<AssignOpExprNode>();
   node->mVarName = varName;
   node->mExpr = expr;
   node->mArrayIndex = arrayIndex;
   node->mOperator = op;
   node->mOpcode = 0;
   node->mOperandType = TypeReqNone;
   return node;
}

TTagSetStmtNode* TTagSetStmtNode::alloc(InternedString tag, ExprNode* valueExpr,
                                        ExprNode* stringExpr)
{
   TTagSetStmtNode* node = allocNode<TTagSetStmtNode>();
   node->mTag = tag;
   node->mValueExpr = valueExpr;
   node->mStringExpr = stringExpr;
   return node;
}

TTagDerefNode* TTagDerefNode::alloc(ExprNode* expr)
{
   TTagDerefNode* node = allocNode<TTagDerefNode>();
   node->mExpr = expr;
   return node;
}

TTagExprNode* TTagExprNode::alloc(InternedString tag)
{
   TTagExprNode* node = allocNode<TTagExprNode>();
   node->mTag = tag;
   return node;
}

// args is the head of an mNext chain, or null for a call without arguments. Argument order is
// chain order.
FuncCallExprNode* FuncCallExprNode::alloc(InternedString funcName, InternedString nameSpace,
                                          ExprNode* args, U32 callType)
{
   FuncCallExprNode* node = allocNode<FuncCallExprNode>();
   node->mFuncName = funcName;
   node->mNameSpace = nameSpace;
   node->mArgs = args;
   node->mCallType = callType;
   return node;
}

SlotAccessNode* SlotAccessNode::alloc(ExprNode* objectExpr, ExprNode* arrayExpr,
                                      InternedString slotName)
{
   SlotAccessNode* node = allocNode<SlotAccessNode>();
   node->mObjectExpr = objectExpr;
   node->mArrayExpr = arrayExpr;
   node->mSlotName = slotName;
   return node;
}

SlotAssignNode* SlotAssignNode::alloc(ExprNode* objectExpr, ExprNode* arrayExpr,
                                      InternedString slotName, ExprNode* valueExpr)
{
   SlotAssignNode* node = allocNode<SlotAssignNode>();
   node->mObjectExpr = objectExpr;
   node->mArrayExpr = arrayExpr;
   node->mSlotName = slotName;
   node->mValueExpr = valueExpr;
   return node;
}

SlotAssignOpNode* SlotAssignOpNode::alloc(ExprNode* objectExpr, ExprNode* arrayExpr,
                                          InternedString slotName, S32 op, ExprNode* valueExpr)
{
   SlotAssignOpNode* node = allocNode<SlotAssignOpNode>();
   node->mObjectExpr = objectExpr;
   node->mArrayExpr = arrayExpr;
   node->mSlotName = slotName;
   node->mOperator = op;
   node->mValueExpr = valueExpr;
   node->mOpcode = 0;
   node->mOperandType = TypeReqNone;
   return node;
}

ObjectDeclNode* ObjectDeclNode::alloc(ExprNode* classNameExpr, ExprNode* objectNameExpr,
                                      ExprNode* argList, InternedString parentObject,
                                      SlotAssignNode* slotDecls, ObjectDeclNode* subObjects,
                                      bool isDatablock)
{
   ObjectDeclNode* node = allocNode<ObjectDeclNode>();
   node->mClassNameExpr = classNameExpr;
   // A missing parent becomes the interned empty string, so code reading mParentObject after alloc
   // should test for empty text and not just for null.
   node->mParentObject = parentObject ? parentObject : StringTable->insert("");
   node->mObjectNameExpr = objectNameExpr;
   node->mArgList = argList;
   node->mSlotDecls = slotDecls;
   node->mSubObjects = subObjects;
   node->mIsDatablock = isDatablock;
   node->mFailOffset = 0;
   return node;
}

FunctionDeclStmtNode* FunctionDeclStmtNode::alloc(InternedString fnName, InternedString nameSpace,
                                                  VarNode* args, StmtNode* stmts)
{
   FunctionDeclStmtNode* node = allocNode<FunctionDeclStmtNode>();
   node->mFnName = fnName;
   node->mArgs = args;
   node->mStmts = stmts;
   node->mNameSpace = nameSpace;
   // Stays null for a function outside a package; setPackage fills it in afterwards.
   node->mPackage = nullptr;
   node->mEndOffset = 0;
   node->mArgc = 0;
   return node;
}

//-----------------------------------------------------------------------------
// Text form

namespace {

// Multi-character operators have token codes of their own and get fixed text. Other operators are
// taken as their character code, so '+' gives "+", and a code outside 1 to 255 gives "?".
const char* operatorText(S32 op)
{
   switch (op)
   {
      case ScriptToken::OpEq: return "==";
      case ScriptToken::OpNe: return "!=";
      case ScriptToken::OpGe: return ">=";
      case ScriptToken::OpLe: return "<=";
      case ScriptToken::OpAnd: return "&&";
      case ScriptToken::OpOr: return "||";
      case ScriptToken::OpShl: return "<<";
      case ScriptToken::OpShr: return ">>";
      case ScriptToken::OpStrEq: return "$=";
      case ScriptToken::OpStrNe: return "!$=";
      default: break;
   }
   // Static so that the returned pointer outlives the call. The next single-character lookup
   // overwrites it, so callers append the text before they print the operands, which may look up
   // operators too.
   static char single[2];
   single[0] = op > 0 && op < 256 ? char(op) : '?';
   single[1] = 0;
   return single;
}

// Null prints as "_", which also avoids building a std::string from a null pointer. An empty name
// is not null and prints as nothing.
std::string name(InternedString text)
{
   return text ? std::string(text) : std::string("_");
}

// Declared ahead because the list and slot helpers call dump and dump calls them.
void dump(std::string& out, const StmtNode* node);

// Follows mNext, which dump itself does not do. A null list prints as "()", so a statement with an
// empty body keeps its shape.
void dumpList(std::string& out, const StmtNode* list)
{
   out += '(';
   for (const StmtNode* walk = list; walk; walk = walk->mNext)
   {
      if (walk != list)
         out += ' ';
      dump(out, walk);
   }
   out += ')';
}

void dumpOptional(std::string& out, const StmtNode* node)
{
   if (node)
      dump(out, node);
   else
      out += '_';
}

// Prints (. object slot), with the index added when there is one. A null object shows as "_", so a
// field set without an explicit object reads (. _ slot).
void dumpSlot(std::string& out, const ExprNode* object, InternedString slot, const ExprNode* index)
{
   out += "(. ";
   dumpOptional(out, object);
   out += ' ';
   out += name(slot);
   if (index)
   {
      out += ' ';
      dump(out, index);
   }
   out += ')';
}

// Appends one node and its children, but not its siblings. The first matching cast wins, so a
// class derived from another one tested here has to be placed before its base. A type with no
// branch ends up as "(?node)", so a new node type needs a branch here.
void dump(std::string& out, const StmtNode* node)
{
   if (!node)
   {
      out += '_';
      return;
   }
   if (auto* n = dynamic_cast<const IntNode*>(node))
      out += std::to_string(n->mValue);
   else if (auto* n = dynamic_cast<const FloatNode*>(node))
   {
      char text[64];
      // The "f" suffix keeps float 1, printed as "1f", apart from integer 1. %g keeps six
      // significant digits, so close values can print alike.
      std::snprintf(text, sizeof(text), "%gf", n->mValue);
      out += text;
   }
   else if (auto* n = dynamic_cast<const StrConstNode*>(node))
   {
      // Starts out filled with NULs and is appended below through c_str(), so unused bytes at the
      // end do not reach the output.
      std::string escaped(expandEscapeSize(std::strlen(n->mText)), '\0');
      expandEscape(escaped.data(), n->mText);
      // Single quotes mark a tagged string, double quotes an ordinary one.
      const char quote = n->mTagged ? '\'' : '"';
      out += quote;
      out += escaped.c_str();
      out += quote;
   }
   else if (auto* n = dynamic_cast<const ConstantNode*>(node))
      out += name(n->mValue);
   else if (auto* n = dynamic_cast<const VarNode*>(node))
   {
      if (n->mArrayIndex)
      {
         out += "([] " + name(n->mVarName) + ' ';
         dump(out, n->mArrayIndex);
         out += ')';
      }
      else
         out += name(n->mVarName);
   }
   else if (auto* n = dynamic_cast<const StrcatExprNode*>(node))
   {
      // Stays ahead of the general binary branch so that the join character, not the operator
      // token, decides the word: a tab between a and b prints (TAB a b).
      static const char* const joins[] = {"@", "NL", "TAB", "SPC"};
      const char* join = n->mAppendChar == '\n'   ? joins[1]
                         : n->mAppendChar == '\t' ? joins[2]
                         : n->mAppendChar == ' '  ? joins[3]
                                                  : joins[0];
      out += '(';
      out += join;
      out += ' ';
      dump(out, n->mLeft);
      out += ' ';
      dump(out, n->mRight);
      out += ')';
   }
   else if (auto* n = dynamic_cast<const BinaryExprNode*>(node))
   {
      out += '(';
      out += operatorText(n->mOperator);
      out += ' ';
      dump(out, n->mLeft);
      out += ' ';
      dump(out, n->mRight);
      out += ')';
   }
   else if (auto* n = dynamic_cast<const ConditionalExprNode*>(node))
   {
      out += "(? ";
      dump(out, n->mTestExpr);
      out += ' ';
      dump(out, n->mTrueExpr);
      out += ' ';
      dump(out, n->mFalseExpr);
      out += ')';
   }
   else if (auto* n = dynamic_cast<const IntUnaryExprNode*>(node))
   {
      out += '(';
      out += operatorText(n->mOperator);
      out += ' ';
      dump(out, n->mExpr);
      out += ')';
   }
   else if (auto* n = dynamic_cast<const FloatUnaryExprNode*>(node))
   {
      // Written as a word and not as "-", so that negation cannot be mistaken for the subtraction
      // operator.
      out += "(neg ";
      dump(out, n->mExpr);
      out += ')';
   }
   else if (auto* n = dynamic_cast<const AssignExprNode*>(node))
   {
      out += "(= ";
      if (n->mArrayIndex)
      {
         out += "([] " + name(n->mVarName) + ' ';
         dump(out, n->mArrayIndex);
         out += ')';
      }
      else
         out += name(n->mVarName);
      out += ' ';
      dump(out, n->mExpr);
      out += ')';
   }
   else if (auto* n = dynamic_cast<const AssignOpExprNode*>(node))
   {
      out += '(';
      out += operatorText(n->mOperator);
      // The node holds the bare operator, so the "=" is added here: '+' on x with 1 prints (+= x
      // 1).
      out += "= ";
      if (n->mArrayIndex)
      {
         out += "([] " + name(n->mVarName) + ' ';
         dump(out, n->mArrayIndex);
         out += ')';
      }
      else
         out += name(n->mVarName);
      out += ' ';
      dump(out, n->mExpr);
      out += ')';
   }
   else if (auto* n = dynamic_cast<const SlotAccessNode*>(node))
      dumpSlot(out, n->mObjectExpr, n->mSlotName, n->mArrayExpr);
   else if (auto* n = dynamic_cast<const SlotAssignNode*>(node))
   {
      out += "(= ";
      dumpSlot(out, n->mObjectExpr, n->mSlotName, n->mArrayExpr);
      out += ' ';
      dump(out, n->mValueExpr);
      out += ')';
   }
   else if (auto* n = dynamic_cast<const SlotAssignOpNode*>(node))
   {
      out += '(';
      out += operatorText(n->mOperator);
      out += "= ";
      dumpSlot(out, n->mObjectExpr, n->mSlotName, n->mArrayExpr);
      out += ' ';
      dump(out, n->mValueExpr);
      out += ')';
   }
   else if (auto* n = dynamic_cast<const FuncCallExprNode*>(node))
   {
      static const char* const kinds[] = {"call", "method", "parent"};
      out += '(';
      // The call type is unsigned, so this one test keeps the index within the table; values from
      // 3 up print as "call".
      out += kinds[n->mCallType < 3 ? n->mCallType : 0];
      out += ' ';
      if (n->mNameSpace)
         out += name(n->mNameSpace) + "::";
      out += name(n->mFuncName);
      for (const StmtNode* arg = n->mArgs; arg; arg = arg->mNext)
      {
         out += ' ';
         dump(out, arg);
      }
      out += ')';
   }
   else if (auto* n = dynamic_cast<const ObjectDeclNode*>(node))
   {
      out += n->mIsDatablock ? "(datablock " : "(new ";
      dump(out, n->mClassNameExpr);
      out += ' ';
      // An object without a name prints "_" here, as dump accepts null: class A with parent B and
      // no name gives (new A _ : B).
      dump(out, n->mObjectNameExpr);
      if (n->mParentObject && *n->mParentObject)
         out += std::string(" : ") + n->mParentObject;
      if (n->mArgList)
      {
         out += " args ";
         dumpList(out, n->mArgList);
      }
      if (n->mSlotDecls)
      {
         out += " fields ";
         dumpList(out, n->mSlotDecls);
      }
      if (n->mSubObjects)
      {
         out += " objects ";
         dumpList(out, n->mSubObjects);
      }
      out += ')';
   }
   else if (auto* n = dynamic_cast<const TTagDerefNode*>(node))
   {
      out += "(tagderef ";
      dump(out, n->mExpr);
      out += ')';
   }
   else if (auto* n = dynamic_cast<const TTagExprNode*>(node))
      out += "(tag " + name(n->mTag) + ')';
   else if (auto* n = dynamic_cast<const TTagSetStmtNode*>(node))
   {
      out += "(tagset " + name(n->mTag) + ' ';
      dump(out, n->mValueExpr);
      out += ' ';
      dumpOptional(out, n->mStringExpr);
      out += ')';
   }
   else if (dynamic_cast<const BreakStmtNode*>(node))
      out += "(break)";
   else if (dynamic_cast<const ContinueStmtNode*>(node))
      out += "(continue)";
   else if (auto* n = dynamic_cast<const ReturnStmtNode*>(node))
   {
      if (n->mExpr)
      {
         out += "(return ";
         dump(out, n->mExpr);
         out += ')';
      }
      else
         out += "(return)";
   }
   else if (auto* n = dynamic_cast<const IfStmtNode*>(node))
   {
      out += "(if ";
      dump(out, n->mTestExpr);
      out += ' ';
      // Both branches print as lists, so an else-if appears as an if inside a list: (if a (b) ((if
      // c (d)))).
      dumpList(out, n->mIfBlock);
      if (n->mElseBlock)
      {
         out += ' ';
         dumpList(out, n->mElseBlock);
      }
      out += ')';
   }
   else if (auto* n = dynamic_cast<const LoopStmtNode*>(node))
   {
      if (n->mIsDoLoop)
      {
         out += "(do ";
         dumpList(out, n->mLoopBlock);
         out += ' ';
         dump(out, n->mTestExpr);
      }
      else if (!n->mInitExpr && !n->mEndLoopExpr)
      {
         out += "(while ";
         dump(out, n->mTestExpr);
         out += ' ';
         dumpList(out, n->mLoopBlock);
      }
      else
      {
         out += "(for ";
         dumpOptional(out, n->mInitExpr);
         out += ' ';
         dump(out, n->mTestExpr);
         out += ' ';
         dumpOptional(out, n->mEndLoopExpr);
         out += ' ';
         dumpList(out, n->mLoopBlock);
      }
      out += ')';
   }
   else if (auto* n = dynamic_cast<const FunctionDeclStmtNode*>(node))
   {
      out += "(function ";
      // Optional prefixes are added only when set, giving P/N::f, N::f or plain f.
      if (n->mPackage)
         out += name(n->mPackage) + '/';
      if (n->mNameSpace)
         out += name(n->mNameSpace) + "::";
      out += name(n->mFnName);
      out += ' ';
      dumpList(out, n->mArgs);
      out += ' ';
      dumpList(out, n->mStmts);
      out += ')';
   }
   else
      out += "(?node)";
}

}  // namespace

// Prints the given node alone and ignores what follows it in mNext. Null gives "_".
std::string dumpTree(const StmtNode* node)
{
   std::string out;
   dump(out, node);
   return out;
}

// Prints the node and its following siblings separated by spaces, without the outer parentheses
// that dumpList adds. A null list gives an empty string.
std::string dumpTreeList(const StmtNode* list)
{
   std::string out;
   for (const StmtNode* walk = list; walk; walk = walk->mNext)
   {
      if (walk != list)
         out += ' ';
      dump(out, walk);
   }
   return out;
}
