// Recursive-descent parser of the script language. Binary operators are parsed
// by precedence climbing; assignments bind to the variable or field directly
// before their operator and take a whole expression on the right.
//
// Nodes take their line when they are built: a construct that ends in a fixed
// closing token (")", ";", "}", "++", a constant) is built while that token is
// current; one whose end depends on what follows is built once the next token
// has been read.
//
// Nesting is bounded: parser recursion beyond MaxNesting levels stops the parse
// with "parser stack overflow", and a tree deeper than MaxNesting (long
// left-associative chains, long case chains) with a syntax error, so the code
// generator's tree walks stay within the native stack.
#include "console/compiler/scriptParser.h"
#include "console/compiler/ast.h"
#include "console/compiler/scriptLexer.h"
#include "console/compiler/scriptTokens.h"

#include <strings.h>

namespace {

// Turns the scanner's tokens into syntax trees appended to gStatementList. One token of lookahead
// is held in mTok with its value in mValue; a parse method is entered with the first token of its
// part current and leaves the first token past it current. Each construct also passes up the depth
// of its tree, which is checked against this limit separately from the recursion count in
// mRecursion. An error is reported through scriptSyntaxError and thrown as ParseAbort, which run
// turns into a result code. The scan buffer has to be set before scriptParse is called.
const U32 MaxNesting = 1000;

/// Thrown to unwind the parse after an error has been reported.
struct ParseAbort
{
   // The code run returns; the message has already been reported when this is thrown.
   S32 result;
};

/// A parsed expression with the depth of its tree.
struct Expr
{
   // Null with depth 0 stands for an expression left out, such as a missing index or for-loop
   // part, and then adds nothing to a maxOf.
   ExprNode* node = nullptr;
   U32 depth = 0;
   /// An assignment, call or object creation not wrapped in parentheses: the
   /// only expressions that may stand as a statement.
   bool statement = false;
};

/// Builds a list through a tail pointer.
struct ListBuilder
{
   StmtNode* head = nullptr;
   StmtNode* tail = nullptr;

   // Appends one node or a chain already linked through mNext. The node must not be null, since
   // the walk below reads it, and it must not belong to another list, since both would share
   // mNext.
   void add(StmtNode* node)
   {
      if (tail)
         tail->mNext = node;
      else
         head = node;
      tail = node;
      while (tail->mNext)
         tail = tail->mNext;
   }
};

inline U32 maxOf(U32 a, U32 b)
{
   return a > b ? a : b;
}

/// Precedence level of a binary operator token (higher binds tighter), 0 for
/// anything else.
U32 binaryLevel(S32 tok)
{
   // Levels start at 2, where parseExpression begins; "?:" is handled there and not here. Joining
   // sits below arithmetic and above comparison, so a @ 1 + 2 groups as a @ (1 + 2), and a @ b ==
   // c compares the joined text.
   switch (tok)
   {
      case ScriptToken::OpOr: return 2;
      case ScriptToken::OpAnd: return 3;
      case '|': return 4;
      case '^': return 5;
      case '&': return 6;
      case ScriptToken::OpEq:
      case ScriptToken::OpNe: return 7;
      case '<':
      case '>':
      case ScriptToken::OpLe:
      case ScriptToken::OpGe: return 8;
      case ScriptToken::OpStrEq:
      case ScriptToken::OpStrNe:
      case ScriptToken::Concat: return 9;
      case ScriptToken::OpShl:
      case ScriptToken::OpShr: return 10;
      case '+':
      case '-': return 11;
      case '*':
      case '/':
      case '%': return 12;
      default: return 0;
   }
}

/// The plain operator of a compound assignment token, 0 for anything else.
S32 compoundOperator(S32 tok)
{
   // Lets the parser turn "x += v" into an operation node that carries "+"; the shift forms map to
   // the shift tokens.
   switch (tok)
   {
      case ScriptToken::OpPlusAsn: return '+';
      case ScriptToken::OpMinusAsn: return '-';
      case ScriptToken::OpMulAsn: return '*';
      case ScriptToken::OpDivAsn: return '/';
      case ScriptToken::OpModAsn: return '%';
      case ScriptToken::OpAndAsn: return '&';
      case ScriptToken::OpXorAsn: return '^';
      case ScriptToken::OpOrAsn: return '|';
      case ScriptToken::OpShlAsn: return ScriptToken::OpShl;
      case ScriptToken::OpShrAsn: return ScriptToken::OpShr;
      default: return 0;
   }
}

class Parser
{
public:
   S32 run();

private:
   // The lookahead token. There is no way to push a token back, so a method that has read one too
   // many has to pass on what it parsed.
   S32 mTok = ScriptToken::End;
   // Copy of gScanValue for mTok. Anything needed from it, such as a line, a name or a join byte,
   // must be taken before advance replaces it.
   ScanValue mValue = {};
   // Live Nest objects, which is the current parser recursion, not the depth of the tree built so
   // far.
   U32 mRecursion = 0;
   // Last node of gStatementList, or null while the list is empty.
   StmtNode* mTail = nullptr;

   // Counts one recursion level for as long as it is in scope, also when an exception unwinds.
   // Every recursive path must pass through one: statements, expressions, unary operators and
   // object creation do. In "x = ((1));" the 1 is at level 5: the statement, its expression, the
   // assigned value and two parentheses.
   struct Nest
   {
      Parser& parser;
      explicit Nest(Parser& p) : parser(p)
      {
         // A throw here skips the destructor and leaves the count one too high, which has no
         // effect because the parse ends and scriptParse makes a new Parser each time.
         if (++parser.mRecursion > MaxNesting)
            parser.fail("parser stack overflow", ScriptParseStackOverflow);
      }
      ~Nest() { --parser.mRecursion; }
   };

   void advance()
   {
      mTok = scriptScan();
      mValue = gScanValue;
   }

   // The message goes through "%s", so a percent sign in it is not read as a format. Because this
   // does not return, callers need no return value after it.
   [[noreturn]] void fail(const char* message, S32 result)
   {
      scriptSyntaxError("%s", message);
      throw ParseAbort{result};
   }

   [[noreturn]] void parseError() { fail("parse error", ScriptParseError); }

   void require(S32 tok)
   {
      // Checks without consuming, for the places where a node has to be built before the next
      // token is read.
      if (mTok != tok)
         parseError();
   }

   void expect(S32 tok)
   {
      require(tok);
      advance();
   }

   InternedString expectIdent()
   {
      require(ScriptToken::Ident);
      InternedString name = mValue.mText;
      advance();
      return name;
   }

   void checkDepth(U32 depth)
   {
      // Catches trees that grow without recursion: a + b + c and so on is parsed in a loop, yet
      // each operator puts the tree one level deeper.
      if (depth > MaxNesting)
         fail("nesting too deep", ScriptParseError);
   }

   void appendDeclaration(StmtNode* node);

   // Declarations and statements
   FunctionDeclStmtNode* parseFunction(U32& depth);
   void parsePackage();
   StmtNode* parseStatement(U32& depth);
   StmtNode* parseStatementList(U32& depth, bool caseBody);
   StmtNode* parseBlock(U32& depth);
   StmtNode* parseIf(U32& depth);
   StmtNode* parseWhile(U32& depth);
   StmtNode* parseDo(U32& depth);
   StmtNode* parseFor(U32& depth);
   StmtNode* parseSwitch(U32& depth);
   StmtNode* parseDatablock(U32& depth);
   SlotAssignNode* parseFieldLine(U32& depth);

   // Expressions
   Expr parseExpression(const Expr* primary = nullptr);
   Expr parseBinary(U32 minLevel, const Expr* primary = nullptr);
   Expr parseUnary(const Expr* primary);
   Expr parsePrimary();
   Expr parsePostfix(Expr object);
   Expr parseVariable();
   Expr parseObjectCreation();
   ExprNode* parseArguments(U32& depth);
   Expr parseIndex();
   Expr finish(ExprNode* node, U32 depth, bool statement);
};

Expr Parser::finish(ExprNode* node, U32 depth, bool statement)
{
   // Expression nodes get their depth checked here as they are wrapped, so a chain stops growing
   // at the limit and not after the whole of it is built.
   checkDepth(depth);
   Expr result;
   result.node = node;
   result.depth = depth;
   result.statement = statement;
   return result;
}

void Parser::appendDeclaration(StmtNode* node)
{
   if (mTail)
      mTail->mNext = node;
   else
      gStatementList = node;
   mTail = node;
   // The node may head a chain, as the functions of a package do, so the tail moves to the end of
   // it.
   while (mTail->mNext)
      mTail = mTail->mNext;
}

S32 Parser::run()
{
   // Continues after statements already in gStatementList instead of replacing them.
   mTail = gStatementList;
   while (mTail && mTail->mNext)
      mTail = mTail->mNext;
   try
   {
      advance();
      while (mTok != ScriptToken::End)
      {
         U32 depth = 0;
         if (mTok == ScriptToken::KwFunction)
            appendDeclaration(parseFunction(depth));
         else if (mTok == ScriptToken::KwPackage)
            parsePackage();
         else
            appendDeclaration(parseStatement(depth));
      }
   }
   catch (const ParseAbort& abort)
   {
      // Declarations appended before the error stay in gStatementList, so a caller must go by the
      // result and not by the list.
      return abort.result;
   }
   // Says only that no parse error was thrown. A block comment left open is reported by the
   // scanner and then reads as End, so gScriptCompileFailed has to be tested as well.
   return ScriptParseOk;
}

//-----------------------------------------------------------------------------
// Declarations and statements

FunctionDeclStmtNode* Parser::parseFunction(U32& depth)
{
   expect(ScriptToken::KwFunction);
   InternedString nameSpace = nullptr;
   // May turn out to be the namespace: for "A::b" the name A moves to nameSpace when "::" follows,
   // and b becomes the name.
   InternedString name = expectIdent();
   if (mTok == ScriptToken::OpColonColon)
   {
      advance();
      nameSpace = name;
      name = expectIdent();
   }
   expect('(');
   ListBuilder params;
   if (mTok != ')')
   {
      for (;;)
      {
         // Required after each comma too, so a trailing comma in the parameter list is an error.
         require(ScriptToken::Var);
         params.add(VarNode::alloc(mValue.mText, nullptr));
         advance();
         if (mTok != ',')
            break;
         advance();
      }
   }
   expect(')');
   expect('{');
   U32 bodyDepth = 0;
   StmtNode* body = parseStatementList(bodyDepth, false);
   require('}');
   FunctionDeclStmtNode* node =
      FunctionDeclStmtNode::alloc(name, nameSpace, static_cast<VarNode*>(params.head), body);
   advance();
   depth = bodyDepth + 1;
   checkDepth(depth);
   return node;
}

void Parser::parsePackage()
{
   expect(ScriptToken::KwPackage);
   InternedString name = expectIdent();
   expect('{');
   // A package holds at least one function, which also ensures that the list appended below is not
   // empty.
   require(ScriptToken::KwFunction);
   ListBuilder functions;
   while (mTok == ScriptToken::KwFunction)
   {
      U32 depth = 0;
      functions.add(parseFunction(depth));
   }
   expect('}');
   require(';');
   // The functions join the global list only after the whole package has parsed and each has its
   // package name, so an error inside leaves none of them in the list.
   for (StmtNode* walk = functions.head; walk; walk = walk->mNext)
      walk->setPackage(name);
   advance();
   appendDeclaration(functions.head);
}

StmtNode* Parser::parseStatementList(U32& depth, bool caseBody)
{
   ListBuilder list;
   depth = 0;
   for (;;)
   {
      // The closing token is left for the caller. End needs no test: parseStatement finds no rule
      // for it and reports a parse error, so the loop cannot run past the text. An empty list
      // returns null.
      if (mTok == '}')
         break;
      if (caseBody && (mTok == ScriptToken::KwCase || mTok == ScriptToken::KwDefault))
         break;
      U32 statementDepth = 0;
      list.add(parseStatement(statementDepth));
      depth = maxOf(depth, statementDepth);
   }
   return list.head;
}

StmtNode* Parser::parseBlock(U32& depth)
{
   // Without braces the body is exactly one statement. Braces are accepted only here and in the
   // constructs that ask for them; a block is not a statement by itself.
   if (mTok != '{')
      return parseStatement(depth);
   advance();
   StmtNode* list = parseStatementList(depth, false);
   expect('}');
   return list;
}

StmtNode* Parser::parseStatement(U32& depth)
{
   Nest nest(*this);
   switch (mTok)
   {
      case ScriptToken::KwIf:
         return parseIf(depth);
      case ScriptToken::KwWhile:
         return parseWhile(depth);
      case ScriptToken::KwDo:
         return parseDo(depth);
      case ScriptToken::KwFor:
         return parseFor(depth);
      case ScriptToken::KwSwitch:
      case ScriptToken::KwSwitchStr:
         return parseSwitch(depth);
      case ScriptToken::KwDatablock:
         return parseDatablock(depth);
      case ScriptToken::KwContinue:
      {
         advance();
         require(';');
         StmtNode* node = ContinueStmtNode::alloc();
         advance();
         depth = 1;
         return node;
      }
      case ScriptToken::KwReturn:
      {
         advance();
         ExprNode* value = nullptr;
         depth = 1;
         if (mTok != ';')
         {
            Expr e = parseExpression();
            value = e.node;
            depth = e.depth + 1;
            checkDepth(depth);
         }
         require(';');
         StmtNode* node = ReturnStmtNode::alloc(value);
         advance();
         return node;
      }
      case ScriptToken::KwBreak:
      {
         advance();
         if (mTok == ';')
         {
            StmtNode* node = BreakStmtNode::alloc();
            advance();
            depth = 1;
            return node;
         }
         // "break" used as a value starts an expression statement.
         Expr primary = finish(ConstantNode::alloc(StringTable->insert("break")), 1, false);
         // The word has already been consumed, so it is handed down as a finished primary, and
         // parsing goes on with whatever follows it, such as ".name(...)".
         Expr e = parseExpression(&primary);
         if (!e.statement)
            parseError();
         expect(';');
         depth = e.depth;
         return e.node;
      }
      default:
      {
         Expr e = parseExpression();
         // Rejects expressions without an effect of their own: "%x = 1;" and "f();" pass, while
         // "%x + 1;" and "(%x = 1);" are parse errors. No wrapper is needed, because an expression
         // node is also a statement node.
         if (!e.statement)
            parseError();
         expect(';');
         depth = e.depth;
         return e.node;
      }
   }
}

StmtNode* Parser::parseIf(U32& depth)
{
   // Taken from the keyword's value before advance overwrites it, since the node is built only
   // after the blocks have been read.
   const S32 line = mValue.mInt;
   advance();
   expect('(');
   Expr test = parseExpression();
   expect(')');
   U32 ifDepth = 0;
   StmtNode* ifBlock = parseBlock(ifDepth);
   U32 elseDepth = 0;
   StmtNode* elseBlock = nullptr;
   // Taken by the innermost if still open, so an else belongs to the nearest if before it.
   if (mTok == ScriptToken::KwElse)
   {
      advance();
      elseBlock = parseBlock(elseDepth);
   }
   // The if node sits one level above its deepest part: with a constant test (1) and the body "%x
   // = 1;" (2) the depth is 3.
   depth = maxOf(test.depth, maxOf(ifDepth, elseDepth)) + 1;
   checkDepth(depth);
   return IfStmtNode::alloc(line, test.node, ifBlock, elseBlock, false);
}

StmtNode* Parser::parseWhile(U32& depth)
{
   const S32 line = mValue.mInt;
   advance();
   expect('(');
   Expr test = parseExpression();
   expect(')');
   U32 bodyDepth = 0;
   StmtNode* body = parseBlock(bodyDepth);
   depth = maxOf(test.depth, bodyDepth) + 1;
   checkDepth(depth);
   return LoopStmtNode::alloc(line, nullptr, test.node, nullptr, body, false);
}

StmtNode* Parser::parseDo(U32& depth)
{
   advance();
   U32 bodyDepth = 0;
   StmtNode* body = parseBlock(bodyDepth);
   require(ScriptToken::KwWhile);
   // The loop's line is that of its "while", not of its "do".
   const S32 line = mValue.mInt;
   advance();
   expect('(');
   Expr test = parseExpression();
   // The statement ends at this parenthesis; no ";" is read after it.
   require(')');
   depth = maxOf(test.depth, bodyDepth) + 1;
   checkDepth(depth);
   StmtNode* node = LoopStmtNode::alloc(line, nullptr, test.node, nullptr, body, true);
   advance();
   return node;
}

StmtNode* Parser::parseFor(U32& depth)
{
   const S32 line = mValue.mInt;
   advance();
   expect('(');
   Expr init;
   if (mTok != ';')
      init = parseExpression();
   expect(';');
   Expr test;
   if (mTok != ';')
      test = parseExpression();
   else
      test = finish(IntNode::alloc(1), 1, false);
   expect(';');
   Expr end;
   if (mTok != ')')
      end = parseExpression();
   expect(')');
   U32 bodyDepth = 0;
   StmtNode* body = parseBlock(bodyDepth);
   depth = maxOf(maxOf(init.depth, test.depth), maxOf(end.depth, bodyDepth)) + 1;
   checkDepth(depth);
   return LoopStmtNode::alloc(line, init.node, test.node, end.node, body, false);
}

StmtNode* Parser::parseSwitch(U32& depth)
{
   const bool stringSwitch = mTok == ScriptToken::KwSwitchStr;
   advance();
   expect('(');
   Expr subject = parseExpression();
   expect(')');
   expect('{');
   // At least one case is needed: the default branch and the propagation below use last and first
   // without a null test.
   require(ScriptToken::KwCase);

   IfStmtNode* first = nullptr;
   IfStmtNode* last = nullptr;
   U32 cases = 0;
   U32 innerDepth = 0;
   while (mTok == ScriptToken::KwCase)
   {
      const S32 line = mValue.mInt;
      advance();
      ListBuilder values;
      U32 valueCount = 0;
      U32 valueDepth = 0;
      for (;;)
      {
         Expr value = parseExpression();
         // The values of "case 1 or 2:" are linked through mNext and handed to the if node as one
         // list; the subject is added to them after the loop.
         values.add(value.node);
         ++valueCount;
         valueDepth = maxOf(valueDepth, value.depth);
         if (mTok != ScriptToken::KwOr)
            break;
         advance();
      }
      expect(':');
      U32 bodyDepth = 0;
      StmtNode* body = parseStatementList(bodyDepth, true);
      // The test: valueCount comparisons joined by a right-nested "||" chain.
      const U32 testDepth = maxOf(subject.depth, valueDepth) + valueCount;
      innerDepth = maxOf(innerDepth, maxOf(testDepth, bodyDepth));
      ++cases;
      // Each case sits in the else branch of the one before, so the chain adds one level per case:
      // three cases with an inner depth of 2 give 5. Checked inside the loop to stop a long chain
      // early.
      checkDepth(innerDepth + cases);

      IfStmtNode* node =
         IfStmtNode::alloc(line, static_cast<ExprNode*>(values.head), body, nullptr, false);
      if (last)
      {
         last->mElseBlock = node;
         // Marks the else branch as another case of this switch. It stays false on the last case,
         // whose else branch is the default body or null.
         last->mPropagate = true;
      }
      else
         first = node;
      last = node;
   }
   if (mTok == ScriptToken::KwDefault)
   {
      advance();
      expect(':');
      U32 bodyDepth = 0;
      last->mElseBlock = parseStatementList(bodyDepth, true);
      innerDepth = maxOf(innerDepth, bodyDepth);
   }
   // Since default is read after the case loop, a case that follows it fails here.
   require('}');
   depth = innerDepth + cases;
   checkDepth(depth);
   // Has to wait until all cases are linked, as it starts from the first node only, and until the
   // depth of the chain has been checked.
   first->propagateSwitchExpr(subject.node, stringSwitch);
   advance();
   return first;
}

StmtNode* Parser::parseDatablock(U32& depth)
{
   advance();
   require(ScriptToken::Ident);
   ExprNode* className = ConstantNode::alloc(mValue.mText);
   advance();
   expect('(');
   require(ScriptToken::Ident);
   ExprNode* objectName = ConstantNode::alloc(mValue.mText);
   advance();
   InternedString parent = nullptr;
   if (mTok == ':')
   {
      advance();
      parent = expectIdent();
   }
   expect(')');
   expect('{');
   ListBuilder fields;
   U32 fieldDepth = 0;
   // A do loop, so a datablock needs at least one field line; the body of a "new" may be empty.
   do
   {
      U32 lineDepth = 0;
      fields.add(parseFieldLine(lineDepth));
      fieldDepth = maxOf(fieldDepth, lineDepth);
   } while (mTok != '}');
   advance();
   require(';');
   depth = fieldDepth + 1;
   checkDepth(depth);
   StmtNode* node = ObjectDeclNode::alloc(className, objectName, nullptr, parent,
                                          static_cast<SlotAssignNode*>(fields.head), nullptr, true);
   advance();
   return node;
}

SlotAssignNode* Parser::parseFieldLine(U32& depth)
{
   InternedString slot;
   Expr index;
   // The scanner returns this word as a keyword, so it needs its own branch to be usable as a
   // field name. It takes no index.
   if (mTok == ScriptToken::KwDatablock)
   {
      slot = StringTable->insert("datablock");
      advance();
   }
   else
   {
      slot = expectIdent();
      if (mTok == '[')
      {
         advance();
         index = parseIndex();
         expect(']');
      }
   }
   expect('=');
   Expr value = parseExpression();
   require(';');
   depth = maxOf(index.depth, value.depth) + 1;
   checkDepth(depth);
   // The object is null because the line belongs to the declaration being parsed, which has no
   // expression for its object.
   SlotAssignNode* node = SlotAssignNode::alloc(nullptr, index.node, slot, value.node);
   advance();
   return node;
}

//-----------------------------------------------------------------------------
// Expressions

Expr Parser::parseExpression(const Expr* primary)
{
   Nest nest(*this);
   Expr result = parseBinary(2, primary);
   // Chains group to the left: a ? b : c ? d : e becomes (a ? b : c) ? d : e, because the false
   // branch stops at the second "?" and the loop takes it up with the first result as its
   // condition.
   while (mTok == '?')
   {
      advance();
      Expr trueExpr = parseExpression();
      expect(':');
      // Left-associative: the false branch takes only operators that bind
      // tighter than "?:".
      Expr falseExpr = parseBinary(2);
      U32 depth = maxOf(result.depth, maxOf(trueExpr.depth, falseExpr.depth)) + 1;
      result = finish(ConditionalExprNode::alloc(result.node, trueExpr.node, falseExpr.node), depth,
                      false);
   }
   return result;
}

Expr Parser::parseBinary(U32 minLevel, const Expr* primary)
{
   Expr left = parseUnary(primary);
   for (;;)
   {
      const S32 op = mTok;
      const U32 level = binaryLevel(op);
      if (level == 0 || level < minLevel)
         return left;
      // Read before advance: for a join this is the byte to put between the operands, 0 for "@"
      // and a tab for TAB.
      const S32 joinChar = mValue.mInt;
      advance();
      // Asking for a higher level leaves operators of equal level to this loop, which makes them
      // left-associative. In 1 - 2 * 3 - 4 the right side takes 2 * 3 and stops at the second
      // minus, giving (1 - 2 * 3) - 4. The rising level also bounds this recursion, so it needs no
      // Nest.
      Expr right = parseBinary(level + 1);
      ExprNode* node;
      switch (op)
      {
         case '+':
         case '-':
         case '*':
         case '/':
            node = FloatBinaryExprNode::alloc(op, left.node, right.node);
            break;
         case ScriptToken::OpStrEq:
         case ScriptToken::OpStrNe:
            node = StreqExprNode::alloc(left.node, right.node, op == ScriptToken::OpStrEq);
            break;
         case ScriptToken::Concat:
            node = StrcatExprNode::alloc(left.node, right.node, joinChar);
            break;
         default:
            node = IntBinaryExprNode::alloc(op, left.node, right.node);
            break;
      }
      left = finish(node, maxOf(left.depth, right.depth) + 1, false);
   }
}

Expr Parser::parseUnary(const Expr* primary)
{
   // A primary handed in was consumed by the caller, so no unary operator can precede it and only
   // its postfix part remains.
   if (primary)
      return parsePostfix(*primary);
   const S32 op = mTok;
   if (op == '-' || op == '!' || op == '~' || op == '*')
   {
      Nest nest(*this);
      advance();
      // The operand includes its postfix part, so -%a.b negates the field and not %a. Recursing
      // here allows several operators in a row, each counted by its own Nest.
      Expr operand = parseUnary(nullptr);
      ExprNode* node;
      if (op == '-')
         node = FloatUnaryExprNode::alloc(op, operand.node);
      else if (op == '*')
         node = TTagDerefNode::alloc(operand.node);
      else
         node = IntUnaryExprNode::alloc(op, operand.node);
      return finish(node, operand.depth + 1, false);
   }
   return parsePostfix(parsePrimary());
}

Expr Parser::parsePrimary()
{
   switch (mTok)
   {
      case ScriptToken::IntConst:
      {
         Expr e = finish(IntNode::alloc(mValue.mInt), 1, false);
         advance();
         return e;
      }
      case ScriptToken::FloatConst:
      {
         Expr e = finish(FloatNode::alloc(mValue.mFloat), 1, false);
         advance();
         return e;
      }
      case ScriptToken::StrConst:
      case ScriptToken::TagConst:
      {
         // mTok is tested before advance, while it still tells a tagged string from a plain one.
         Expr e = finish(StrConstNode::alloc(mValue.mText, mTok == ScriptToken::TagConst), 1, false);
         advance();
         return e;
      }
      case ScriptToken::KwBreak:
      {
         Expr e = finish(ConstantNode::alloc(StringTable->insert("break")), 1, false);
         advance();
         return e;
      }
      case ScriptToken::Var:
         return parseVariable();
      case ScriptToken::KwNew:
         return parseObjectCreation();
      case '(':
      {
         advance();
         Expr e = parseExpression();
         expect(')');
         // Parentheses add no node and no depth; they only take away the right to stand as a
         // statement.
         e.statement = false;
         return e;
      }
      case ScriptToken::Ident:
      {
         InternedString name = mValue.mText;
         advance();
         InternedString nameSpace = nullptr;
         U32 callType = FuncCallExprNode::FunctionCall;
         if (mTok == ScriptToken::OpColonColon)
         {
            advance();
            nameSpace = name;
            name = expectIdent();
            // A qualified name can only be a call; an unqualified one without "(" is a plain word
            // constant.
            require('(');
            // Ignores case, so "parent::f()" is a parent call too.
            if (strcasecmp(nameSpace, "Parent") == 0)
               callType = FuncCallExprNode::ParentCall;
         }
         if (mTok != '(')
            return finish(ConstantNode::alloc(name), 1, false);
         advance();
         U32 argDepth = 0;
         ExprNode* args = parseArguments(argDepth);
         require(')');
         Expr e = finish(FuncCallExprNode::alloc(name, nameSpace, args, callType), argDepth + 1, true);
         advance();
         return e;
      }
      default:
         parseError();
   }
}

/// A variable, optionally indexed, and the assignment that may follow it.
Expr Parser::parseVariable()
{
   InternedString name = mValue.mText;
   advance();
   Expr index;
   if (mTok == '[')
   {
      advance();
      index = parseIndex();
      expect(']');
   }
   if (mTok == '=')
   {
      advance();
      // A whole expression, so assignments nest to the right: %a = %b = 1 is %a = (%b = 1), with
      // depth 2 inside and 3 outside.
      Expr value = parseExpression();
      return finish(AssignExprNode::alloc(name, index.node, value.node),
                    maxOf(index.depth, value.depth) + 1, true);
   }
   if (S32 op = compoundOperator(mTok))
   {
      advance();
      Expr value = parseExpression();
      return finish(AssignOpExprNode::alloc(name, index.node, op, value.node),
                    maxOf(index.depth, value.depth) + 1, true);
   }
   if (mTok == ScriptToken::OpPlusPlus || mTok == ScriptToken::OpMinusMinus)
   {
      const S32 op = mTok == ScriptToken::OpPlusPlus ? '+' : '-';
      // "++" and "--" become "+=" and "-=" with the constant 1.0, so later stages have no separate
      // node to handle.
      Expr e = finish(AssignOpExprNode::alloc(name, index.node, op, FloatNode::alloc(1.0)),
                      index.depth + 1, true);
      advance();
      return e;
   }
   return finish(VarNode::alloc(name, index.node), index.depth + 1, false);
}

/// Field access, method calls and field assignments after an expression.
Expr Parser::parsePostfix(Expr object)
{
   // Each round wraps the result so far as the object of the next step, so %a.b.c() calls c on the
   // field b of %a.
   while (mTok == '.')
   {
      advance();
      InternedString slot = expectIdent();
      if (mTok == '(')
      {
         advance();
         U32 argDepth = 0;
         ExprNode* args = parseArguments(argDepth);
         require(')');
         // The object becomes the first argument: for %o.f(1, 2) the call receives the list %o, 1,
         // 2. With no arguments the list is the object alone.
         object.node->mNext = args;
         object = finish(FuncCallExprNode::alloc(slot, nullptr, object.node, FuncCallExprNode::MethodCall),
                         maxOf(object.depth, argDepth) + 1, true);
         advance();
         continue;
      }
      Expr index;
      if (mTok == '[')
      {
         advance();
         index = parseIndex();
         expect(']');
      }
      // Shared by access and assignment. For %o.x = 1 this is 1 + 1 = 2, and the value's own depth
      // plus one is 2 as well, so the node's depth is 2.
      const U32 baseDepth = maxOf(object.depth, index.depth) + 1;
      if (mTok == '=')
      {
         advance();
         if (mTok == '{')
         {
            // Field list: only the first value is stored; the others are parsed
            // and never evaluated.
            advance();
            Expr value = parseExpression();
            while (mTok == ',')
            {
               advance();
               // The result is dropped, but the syntax still has to be right and its nesting still
               // counts against the limits.
               parseExpression();
            }
            require('}');
            object = finish(SlotAssignNode::alloc(object.node, index.node, slot, value.node),
                            maxOf(baseDepth, value.depth + 1), true);
            advance();
            continue;
         }
         Expr value = parseExpression();
         object = finish(SlotAssignNode::alloc(object.node, index.node, slot, value.node),
                         maxOf(baseDepth, value.depth + 1), true);
      }
      else if (S32 op = compoundOperator(mTok))
      {
         advance();
         Expr value = parseExpression();
         object = finish(SlotAssignOpNode::alloc(object.node, index.node, slot, op, value.node),
                         maxOf(baseDepth, value.depth + 1), true);
      }
      else if (mTok == ScriptToken::OpPlusPlus || mTok == ScriptToken::OpMinusMinus)
      {
         const S32 op = mTok == ScriptToken::OpPlusPlus ? '+' : '-';
         object = finish(SlotAssignOpNode::alloc(object.node, index.node, slot, op, FloatNode::alloc(1.0)),
                         baseDepth, true);
         advance();
      }
      else
         object = finish(SlotAccessNode::alloc(object.node, index.node, slot), baseDepth, false);
   }
   return object;
}

/// new Class(name : copySource, arguments) { field lines; nested objects; }
Expr Parser::parseObjectCreation()
{
   // Needed here because nested objects call this method directly, without passing through
   // parseExpression.
   Nest nest(*this);
   advance();
   Expr className;
   if (mTok == ScriptToken::Ident)
   {
      className = finish(ConstantNode::alloc(mValue.mText), 1, false);
      advance();
   }
   else if (mTok == '(')
   {
      advance();
      // A class name in parentheses may be any expression, while a bare word is taken as a
      // constant.
      className = parseExpression();
      expect(')');
   }
   else
      parseError();

   expect('(');
   Expr objectName;
   // The name may be left out before any of the three tokens that can follow it.
   if (mTok != ')' && mTok != ':' && mTok != ',')
      objectName = parseExpression();
   InternedString parent = nullptr;
   if (mTok == ':')
   {
      advance();
      parent = expectIdent();
   }
   U32 argDepth = 0;
   ExprNode* args = nullptr;
   if (mTok == ',')
   {
      advance();
      args = parseArguments(argDepth);
   }
   expect(')');
   // Without a name the node gets an empty string constant, so its name expression is never null.
   if (!objectName.node)
      objectName = finish(StrConstNode::alloc("", false), 1, false);

   U32 depth = maxOf(maxOf(className.depth, objectName.depth), argDepth) + 1;
   if (mTok != '{')
      return finish(ObjectDeclNode::alloc(className.node, objectName.node, args, parent, nullptr,
                                          nullptr, false),
                    depth, true);

   advance();
   ListBuilder fields;
   // Field lines come before nested objects. Once the first "new" has been read, a further field
   // line fails at the closing brace.
   while (mTok == ScriptToken::Ident || mTok == ScriptToken::KwDatablock)
   {
      U32 lineDepth = 0;
      fields.add(parseFieldLine(lineDepth));
      depth = maxOf(depth, lineDepth + 1);
   }
   ListBuilder objects;
   while (mTok == ScriptToken::KwNew)
   {
      Expr sub = parseObjectCreation();
      expect(';');
      objects.add(sub.node);
      // The running depth covers the header, the fields and the nested objects. An object with a
      // plain class and name has depth 2, the one around it 3.
      depth = maxOf(depth, sub.depth + 1);
   }
   require('}');
   Expr e = finish(ObjectDeclNode::alloc(className.node, objectName.node, args, parent,
                                         static_cast<SlotAssignNode*>(fields.head),
                                         static_cast<ObjectDeclNode*>(objects.head), false),
                   depth, true);
   advance();
   return e;
}

/// Zero or more comma-separated expressions up to a closing ")".
ExprNode* Parser::parseArguments(U32& depth)
{
   depth = 0;
   // Returns null with depth 0 for an empty list and leaves the ")" to the caller. After a comma
   // an expression is required, so "f(1,)" is an error.
   if (mTok == ')')
      return nullptr;
   ListBuilder list;
   for (;;)
   {
      Expr arg = parseExpression();
      list.add(arg.node);
      depth = maxOf(depth, arg.depth);
      if (mTok != ',')
         break;
      advance();
   }
   return static_cast<ExprNode*>(list.head);
}

/// An array index: commas join the parts left-nested.
Expr Parser::parseIndex()
{
   Expr index = parseExpression();
   while (mTok == ',')
   {
      advance();
      Expr next = parseExpression();
      // [1, 2, 3] becomes ((1, 2), 3) with depth 3, each further part adding one level.
      index = finish(CommaCatExprNode::alloc(index.node, next.node), maxOf(index.depth, next.depth) + 1,
                     false);
   }
   return index;
}

}  // namespace

S32 scriptParse()
{
   // A new object for each parse starts the recursion count at zero and finds the list's tail
   // again; the scanner state and gStatementList are global and carry over.
   Parser parser;
   return parser.run();
}
