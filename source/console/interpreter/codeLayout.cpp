// The code check of CodeLayout: a walk over every instruction.
#include "console/interpreter/codeLayout.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

using namespace Instructions;

// Returns false in every case, so a caller can report and leave in one statement. A message longer
// than mError is cut to 159 characters and stays terminated.
bool CodeLayout::fail(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   std::vsnprintf(mError, sizeof(mError), format, args);
   va_end(args);
   return false;
}

// The kind is recorded before the word is tested. Since it is never WordInstruction, a jump that
// lands on a name word is refused later.
bool CodeLayout::name(U32 ip, WordKind kind)
{
   mKinds[ip] = kind;
   // A file carries no names in the code: they come from its identifier list.
   if (mFromFile && mCode[ip] != 0)
      return fail("name word %u is not empty", ip);
   // In generated code a zero word is accepted only for WordOptionalName.
   if (!mFromFile && kind == WordName && mCode[ip] == 0)
      return fail("name word %u has no name", ip);
   return true;
}

// Binary search over the start/end pairs in mRanges, with lo and hi counting pairs. It needs them
// sorted and disjoint, which check() ensures by walking forward and refusing nested functions.
// With pairs 3,10 and 20,30, ip 25 gives 2, while ip 10 gives 0 because the end is exclusive.
U32 CodeLayout::regionOf(U32 ip) const
{
   U32 lo = 0;
   U32 hi = mRanges.size() / 2;
   while (lo < hi)
   {
      U32 mid = (lo + hi) / 2;
      if (ip < mRanges[mid * 2])
         hi = mid;
      else if (ip >= mRanges[mid * 2 + 1])
         lo = mid + 1;
      else
         return mid + 1;
   }
   return 0;
}

bool CodeLayout::check()
{
   if (mCodeSize == 0)
      return fail("no code");
   mKinds.setSize(mCodeSize);
   // Every word starts as an operand and the walk marks the rest, so a jump into the middle of an
   // instruction is caught by its kind.
   std::memset(mKinds.address(), WordOperand, mCodeSize);

   struct Jump
   {
      U32 from;
      U32 target;
   };
   Vector<Jump> jumps;

   U32 ip = 0;
   U32 bodyEnd = 0;  // end of the function body being walked, 0 at top level
   U32 lastOp = OP_INVALID;
   while (ip < mCodeSize)
   {
      // Tested before the word at ip is decoded, so the instruction at the end address already
      // counts as top-level code.
      if (bodyEnd && ip == bodyEnd)
      {
         // Leaving a body by falling through would run top-level code with
         // the function's tables.
         if (lastOp != OP_RETURN)
            return fail("the function ending at %u does not end with a return", ip);
         bodyEnd = 0;
      }
      const CodeWord op = mCode[ip];
      // This must come before op is used as an index into OperandCounts.
      if (op >= OpcodeCount || op == OP_BREAK)
         return fail("unknown opcode %llu at %u", (unsigned long long)op, ip);
      mKinds[ip] = WordInstruction;

      U64 operands = OperandCounts[op];
      if (op == OP_FUNC_DECL)
      {
         // The parameter count must lie inside the code before it is read, as it sets the length
         // of the declaration.
         if (U64(ip) + DeclParamCount >= mCodeSize)
            return fail("operands of %u run past the end", ip);
         operands += mCode[ip + DeclParamCount];
      }
      // The last operand sits at ip + operands. With 10 words and ip 7, two operands end at 9 and
      // pass, while three would need word 10 and fail.
      if (U64(ip) + operands >= mCodeSize)
         return fail("operands of %u run past the end", ip);
      const U32 next = U32(ip + 1 + operands);
      // An instruction may end exactly at bodyEnd but not beyond it, otherwise the walk would step
      // over the test at the top of the loop.
      if (bodyEnd && next > bodyEnd)
         return fail("the instruction at %u crosses the end of its function", ip);

      const bool inFunction = bodyEnd != 0;
      const U32 stringsSize = inFunction ? mTables.functionStringsSize : mTables.globalStringsSize;
      const U32 floatsCount = inFunction ? mTables.functionFloatsCount : mTables.globalFloatsCount;
      // The operand of a one-operand instruction.
      const CodeWord a = mCode[ip + SoleOperand < mCodeSize ? ip + SoleOperand : ip];

      // Targets may lie ahead, so they are only collected here. A target past the code becomes
      // mCodeSize, which fails later; a bare cast to U32 would turn 0x100000005 into 5.
      if (isJump(U32(op)))
         jumps.push_back({ip, U32(a < mCodeSize ? a : mCodeSize)});
      switch (op)
      {
         case OP_FUNC_DECL:
         {
            if (inFunction)
               return fail("function declared inside a function at %u", ip);
            const U32 count = U32(mCode[ip + DeclParamCount]);
            const CodeWord end = mCode[ip + DeclEnd];
            const U32 bodyStart = ip + DeclParamNames + count;
            // An end equal to mCodeSize is refused too: the loop would stop before its end-of-body
            // test, and top-level code has to follow the body.
            if (end <= bodyStart || end >= mCodeSize)
               return fail("function at %u ends out of range", ip);
            if (mCode[ip + DeclHasBody] > 1)
               return fail("bad flag at %u", ip + DeclHasBody);
            if (!name(ip + DeclName, WordName) || !name(ip + DeclNamespace, WordOptionalName) ||
                !name(ip + DeclPackage, WordOptionalName))
               return false;
            for (U32 i = 0; i < count; i++)
               if (!name(ip + DeclParamNames + i, WordName))
                  return false;
            // The range starts at the name word, so the declaration's opcode still belongs to the
            // top-level region.
            mRanges.push_back(ip + DeclName);
            mRanges.push_back(U32(end));
            bodyEnd = U32(end);
            break;
         }
         case OP_CREATE_OBJECT:
            if (!name(ip + CreateCopySource, WordOptionalName))
               return false;
            if (mCode[ip + CreateIsDatablock] > 1)
               return fail("bad flag at %u", ip + CreateIsDatablock);
            jumps.push_back({ip, U32(mCode[ip + CreateFailJump] < mCodeSize ? mCode[ip + CreateFailJump] : mCodeSize)});
            break;
         case OP_ADD_OBJECT:
         case OP_END_OBJECT:
            if (a > 1)
               return fail("bad flag at %u", ip + SoleOperand);
            break;
         case OP_SET_VAR:
         case OP_SET_VAR_CREATE:
         case OP_SET_FIELD:
         case OP_LOAD_IDENT:
            if (!name(ip + SoleOperand, WordName))
               return false;
            break;
         case OP_LOAD_INT:
            if (a > UINT32_MAX)
               return fail("bad value at %u", ip + SoleOperand);
            break;
         case OP_LOAD_FLOAT:
            if (a >= floatsCount)
               return fail("float index %llu at %u is out of range", (unsigned long long)a, ip + SoleOperand);
            break;
         case OP_LOAD_STR:
            if (a >= stringsSize)
               return fail("string offset %llu at %u is out of range", (unsigned long long)a, ip + SoleOperand);
            break;
         // The first comparison keeps the unsigned subtraction from wrapping. With a table of 20
         // bytes, offset 13 leaves 7 and passes, while 14 leaves 6 and fails.
         case OP_TAG_TO_STR:
            // The tag number is written over the constant's reserved bytes.
            if (a > stringsSize || stringsSize - a < TaggedStringReserve)
               return fail("string offset %llu at %u is out of range", (unsigned long long)a, ip + SoleOperand);
            break;
         case OP_CALL_RESOLVE:
         case OP_CALL:
            if (!name(ip + CallName, WordName) || !name(ip + CallNamespace, WordOptionalName))
               return false;
            // Only a resolved call in memory carries an entry (kind 0); code
            // before resolution carries a name in that word.
            if (op == OP_CALL_RESOLVE ? mCode[ip + CallKind] != 0
                                      : (mCode[ip + CallKind] != 1 && mCode[ip + CallKind] != 2))
               return fail("bad call kind at %u", ip + CallKind);
            break;
         case OP_ADVANCE_STR_CHAR:
            if (a > 0xFF)
               return fail("bad character at %u", ip + SoleOperand);
            break;
         default:
            break;
      }
      lastOp = U32(op);
      ip = next;
   }
   if (lastOp != OP_RETURN)
      return fail("the code does not end with a return");

   // Runs after the walk because only now are mKinds and mRanges complete.
   for (const Jump& jump : jumps)
   {
      // The range test comes first, as it guards the index into mKinds.
      if (jump.target >= mCodeSize || mKinds[jump.target] != WordInstruction)
         return fail("the jump at %u has a bad target", jump.from);
      // Both ends must share a region, which rules out jumps between two functions and between a
      // function and top-level code.
      if (regionOf(jump.target) != regionOf(jump.from))
         return fail("the jump at %u leaves its function", jump.from);
   }
   return true;
}
