#pragma once
// The structure of a code array, checked before a block holds it: every
// instruction with its operands, the names, and the function bodies.
#include "console/instructionSet.h"
#include "platform/tVector.h"
#include "platform/types.h"

/// What each word of the code is.
enum WordKind : U8
{
   WordOperand = 0,
   WordInstruction = 1,
   WordOptionalName = 2,  ///< a name or none (namespace, package, copy source)
   WordName = 3,          ///< a name that must be there
};

/// Bytes reserved for a tagged-string constant.
const U32 TaggedStringReserve = 7;

/// Structure of a code array: every instruction, its operands and the function
/// bodies. Checked once for code from a file (which may be damaged) and for
/// generated code, so the interpreter can rely on it.
class CodeLayout
{
public:
   struct Tables
   {
      U32 globalStringsSize;
      U32 functionStringsSize;
      U32 globalFloatsCount;
      U32 functionFloatsCount;
   };

   CodeLayout(const CodeWord* code, U32 codeSize, const Tables& tables, bool fromFile)
      : mCode(code), mCodeSize(codeSize), mTables(tables), mFromFile(fromFile)
   {
      mError[0] = 0;
   }

   /// Walks the code; false with a reason when it cannot be run safely.
   bool check();
   const char* getError() const { return mError; }
   WordKind kindOf(U32 ip) const { return WordKind(mKinds[ip]); }
   /// [name word, end) of every function, in code order.
   const Vector<U32>& getRanges() const { return mRanges; }

private:
   bool fail(const char* format, ...) ENGINE_PRINTF(2, 3);
   bool name(U32 ip, WordKind kind);
   /// 0 for top-level code, else 1 + the index of the function holding ip.
   U32 regionOf(U32 ip) const;

   const CodeWord* mCode;
   U32 mCodeSize;
   Tables mTables;
   bool mFromFile;
   Vector<U8> mKinds;
   Vector<U32> mRanges;
   char mError[160];
};
