#include "console/interpreter/codeBlock.h"
#include "console/compiler/codeOptimise.h"
#include "console/compiler/compiler.h"
#include "console/console.h"
#include "console/consoleEval.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/compiler/disassembler.h"
#include "console/compiler/scriptLexer.h"
#include "console/compiler/scriptParser.h"
#include "console/scriptPlace.h"
#include "console/interpreter/stringStack.h"
#include "console/interpreter/topLevelLines.h"
#include "platform/fileStream.h"
#include "core/resManager.h"
#include "platform/stream.h"
#include "platform/tVector.h"
#include "platform/platformFile.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include <cstdarg>
#include <cstdlib>
#include <cstdio>
#include <cstring>

using namespace Compiler;

CodeBlock* CodeBlock::smCodeBlockList = nullptr;
U32 CodeBlock::smCodeGeneration = 0;

namespace {

CodeBlock::ExecFunction sExecFunction = nullptr;

const char SizeMismatchMessage[] =
   "CodeBlock::compile - precompile size mismatch, a precompile/compile function pair is probably mismatched.";

/// Largest code a compiled file may bring (in words).
const U32 MaxFileCodeWords = U32(1) << 26;

// ---- Code layout --------------------------------------------------------------------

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

bool CodeLayout::fail(const char* format, ...)
{
   va_list args;
   va_start(args, format);
   std::vsnprintf(mError, sizeof(mError), format, args);
   va_end(args);
   return false;
}

bool CodeLayout::name(U32 ip, WordKind kind)
{
   mKinds[ip] = kind;
   // A file carries no names in the code: they come from its identifier list.
   if (mFromFile && mCode[ip] != 0)
      return fail("name word %u is not empty", ip);
   if (!mFromFile && kind == WordName && mCode[ip] == 0)
      return fail("name word %u has no name", ip);
   return true;
}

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
      if (bodyEnd && ip == bodyEnd)
      {
         // Leaving a body by falling through would run top-level code with
         // the function's tables.
         if (lastOp != OP_RETURN)
            return fail("the function ending at %u does not end with a return", ip);
         bodyEnd = 0;
      }
      const CodeWord op = mCode[ip];
      if (op >= OpcodeCount || op == OP_BREAK)
         return fail("unknown opcode %llu at %u", (unsigned long long)op, ip);
      mKinds[ip] = WordInstruction;

      U64 operands = OperandCounts[op];
      if (op == OP_FUNC_DECL)
      {
         if (U64(ip) + 6 >= mCodeSize)
            return fail("operands of %u run past the end", ip);
         operands += mCode[ip + 6];
      }
      if (U64(ip) + operands >= mCodeSize)
         return fail("operands of %u run past the end", ip);
      const U32 next = U32(ip + 1 + operands);
      if (bodyEnd && next > bodyEnd)
         return fail("the instruction at %u crosses the end of its function", ip);

      const bool inFunction = bodyEnd != 0;
      const U32 stringsSize = inFunction ? mTables.functionStringsSize : mTables.globalStringsSize;
      const U32 floatsCount = inFunction ? mTables.functionFloatsCount : mTables.globalFloatsCount;
      const CodeWord a = mCode[ip + 1 < mCodeSize ? ip + 1 : ip];

      switch (op)
      {
         case OP_FUNC_DECL:
         {
            if (inFunction)
               return fail("function declared inside a function at %u", ip);
            const U32 count = U32(mCode[ip + 6]);
            const CodeWord end = mCode[ip + 5];
            const U32 bodyStart = ip + 7 + count;
            if (end <= bodyStart || end >= mCodeSize)
               return fail("function at %u ends out of range", ip);
            if (mCode[ip + 4] > 1)
               return fail("bad flag at %u", ip + 4);
            if (!name(ip + 1, WordName) || !name(ip + 2, WordOptionalName) || !name(ip + 3, WordOptionalName))
               return false;
            for (U32 i = 0; i < count; i++)
               if (!name(ip + 7 + i, WordName))
                  return false;
            mRanges.push_back(ip + 1);
            mRanges.push_back(U32(end));
            bodyEnd = U32(end);
            break;
         }
         case OP_CREATE_OBJECT:
            if (!name(ip + 1, WordOptionalName))
               return false;
            if (mCode[ip + 2] > 1)
               return fail("bad flag at %u", ip + 2);
            jumps.push_back({ip, U32(mCode[ip + 3] < mCodeSize ? mCode[ip + 3] : mCodeSize)});
            break;
         case OP_ADD_OBJECT:
         case OP_END_OBJECT:
            if (a > 1)
               return fail("bad flag at %u", ip + 1);
            break;
         case OP_JMP_IF_FLOAT_FALSE:
         case OP_JMP_IF_INT_FALSE:
         case OP_JMP_IF_FLOAT_TRUE:
         case OP_JMP_IF_INT_TRUE:
         case OP_JMP_IF_INT_FALSE_KEEP:
         case OP_JMP_IF_INT_TRUE_KEEP:
         case OP_JMP:
            jumps.push_back({ip, U32(a < mCodeSize ? a : mCodeSize)});
            break;
         case OP_SET_VAR:
         case OP_SET_VAR_CREATE:
         case OP_SET_FIELD:
         case OP_LOAD_IDENT:
            if (!name(ip + 1, WordName))
               return false;
            break;
         case OP_LOAD_INT:
            if (a > UINT32_MAX)
               return fail("bad value at %u", ip + 1);
            break;
         case OP_LOAD_FLOAT:
            if (a >= floatsCount)
               return fail("float index %llu at %u is out of range", (unsigned long long)a, ip + 1);
            break;
         case OP_LOAD_STR:
            if (a >= stringsSize)
               return fail("string offset %llu at %u is out of range", (unsigned long long)a, ip + 1);
            break;
         case OP_TAG_TO_STR:
            // The tag number is written over the constant's reserved bytes.
            if (a > stringsSize || stringsSize - a < TaggedStringReserve)
               return fail("string offset %llu at %u is out of range", (unsigned long long)a, ip + 1);
            break;
         case OP_CALL_RESOLVE:
         case OP_CALL:
            if (!name(ip + 1, WordName) || !name(ip + 2, WordOptionalName))
               return false;
            // Only a resolved call in memory carries an entry (kind 0); code
            // before resolution carries a name in that word.
            if (op == OP_CALL_RESOLVE ? mCode[ip + 3] != 0 : (mCode[ip + 3] != 1 && mCode[ip + 3] != 2))
               return fail("bad call kind at %u", ip + 3);
            break;
         case OP_ADVANCE_STR_CHAR:
            if (a > 0xFF)
               return fail("bad character at %u", ip + 1);
            break;
         default:
            break;
      }
      lastOp = U32(op);
      ip = next;
   }
   if (lastOp != OP_RETURN)
      return fail("the code does not end with a return");

   for (const Jump& jump : jumps)
   {
      if (jump.target >= mCodeSize || mKinds[jump.target] != WordInstruction)
         return fail("the jump at %u has a bad target", jump.from);
      if (regionOf(jump.target) != regionOf(jump.from))
         return fail("the jump at %u leaves its function", jump.from);
   }
   return true;
}

// ---- Files ----------------------------------------------------------------------------

/// A growable in-memory stream: the compiled file is built completely before
/// anything is written to disk.
class ByteWriter : public Stream
{
public:
   ByteWriter() { setStatus(Ok); }
   bool _read(U32, void*) override
   {
      setStatus(IllegalCall);
      return false;
   }
   bool _write(U32 size, const void* src) override
   {
      U32 at = mBytes.size();
      mBytes.reserveGrowing(at + size);
      mBytes.setSize(at + size);
      std::memcpy(mBytes.address() + at, src, size);
      return true;
   }
   bool hasCapability(Capability cap) const override { return cap == StreamWrite; }
   U32 getPosition() const override { return mBytes.size(); }
   bool setPosition(U32) override { return false; }
   U32 getStreamSize() override { return mBytes.size(); }

   const U8* data() const { return mBytes.address(); }
   U32 size() const { return mBytes.size(); }

private:
   Vector<U8> mBytes;
};

bool openForWrite(const char* path, FileStream& stream)
{
   return ResourceManager::openForWrite(path, stream, File::Write);
}

/// Writes the compiled file image of the last compile (tables and identifier
/// list from the compile state).
bool buildFileImage(ByteWriter& out, const CodeWord* code, U32 codeSize, const U32* pairs, U32 pairCount)
{
   out.writeU32(CodeBlock::Version);
   getGlobalStringTable().write(out);
   getFunctionStringTable().write(out);
   getGlobalFloatTable().write(out);
   getFunctionFloatTable().write(out);
   out.writeU32(codeSize);
   out.writeU32(pairCount);
   for (U32 i = 0; i < codeSize; i++)
   {
      const CodeWord word = code[i];
      if (word > UINT32_MAX)
         return false;
      if (word < 0xFF)
         out.writeU8(U8(word));
      else
      {
         out.writeU8(0xFF);
         out.writeU32(U32(word));
      }
   }
   for (U32 i = 0; i < pairCount * 2; i++)
      out.writeU32(pairs[i]);
   getIdentTable().write(out);
   return out.getStatus() == Stream::Ok;
}

/// Parses text with the parser registered for the file name's extension (the
/// script language's by default); the statements land in gStatementList.
bool parseScript(StringTableEntry fileName, const char* script)
{
   gScriptCompileFailed = false;
   gStatementList = nullptr;
   consoleAllocReset();
   ConsoleParser* parser = ConsoleParser::lookupByFile(fileName);
   if (!parser)
   {
      ConsoleParser::registerScriptParser();
      parser = ConsoleParser::lookupByFile(fileName);
   }
   if (!parser)
   {
      Con::errorf("CodeBlock::compile - no parser available for '%s'!", Compiler::messageFileName(fileName));
      return false;
   }
   if (!parser->setScanBuffer(script ? script : "", fileName))
      return false;
   parser->restart();
   return parser->parse() == ScriptParseOk;
}

// ---- Reading --------------------------------------------------------------------------

/// Everything a compiled file holds, owned until it is handed to a block.
struct FileContents
{
   char* globalStrings = nullptr;
   char* functionStrings = nullptr;
   F64* globalFloats = nullptr;
   F64* functionFloats = nullptr;
   U32 globalStringsSize = 0;
   U32 functionStringsSize = 0;
   U32 globalFloatsCount = 0;
   U32 functionFloatsCount = 0;
   CodeWord* code = nullptr;
   U32 codeSize = 0;
   U32* pairs = nullptr;
   U32 pairCount = 0;
   U32* ranges = nullptr;
   U32 rangeCount = 0;

   /// Ownership has passed to a block.
   void release() { *this = FileContents(); }

   FileContents() = default;
   FileContents& operator=(const FileContents&) = default;
   ~FileContents()
   {
      memoryFree(globalStrings);
      memoryFree(functionStrings);
      memoryFree(globalFloats);
      memoryFree(functionFloats);
      memoryFree(code);
      memoryFree(pairs);
      memoryFree(ranges);
   }
};

class FileReader
{
public:
   explicit FileReader(Stream& stream) : mStream(stream) { mError[0] = 0; }

   const char* getError() const { return mError; }
   bool fail(const char* format, ...) ENGINE_PRINTF(2, 3)
   {
      va_list args;
      va_start(args, format);
      std::vsnprintf(mError, sizeof(mError), format, args);
      va_end(args);
      return false;
   }

   bool u8(U8& value) { return mStream.readU8(&value) || fail("the file ends early"); }
   bool u32(U32& value) { return mStream.readU32(&value) || fail("the file ends early"); }
   /// A count of items of at least itemBytes each that the rest of the file can hold.
   bool count(U32& value, U32 itemBytes)
   {
      if (!u32(value))
         return false;
      const U32 size = mStream.getStreamSize();
      const U32 position = mStream.getPosition();
      const U64 remaining = size > position ? size - position : 0;
      if (U64(value) * itemBytes > remaining)
         return fail("a count of %u exceeds the file", value);
      return true;
   }
   bool strings(char*& table, U32& size)
   {
      if (!count(size, 1))
         return false;
      if (!size)
         return true;
      table = static_cast<char*>(memoryAlloc(size));
      if (!mStream.read(size, table))
         return fail("the file ends early");
      // Every text is read up to its terminator.
      if (table[size - 1] != 0)
         return fail("a string table is not terminated");
      return true;
   }
   bool floats(F64*& table, U32& count)
   {
      if (!this->count(count, sizeof(F64)))
         return false;
      if (!count)
         return true;
      table = static_cast<F64*>(memoryAlloc(dsize_t(count) * sizeof(F64)));
      for (U32 i = 0; i < count; i++)
         if (!mStream.readF64(&table[i]))
            return fail("the file ends early");
      return true;
   }

private:
   Stream& mStream;
   char mError[160];
};

bool readFile(Stream& stream, FileContents& file, FileReader& in)
{
   if (!in.strings(file.globalStrings, file.globalStringsSize) ||
       !in.strings(file.functionStrings, file.functionStringsSize) ||
       !in.floats(file.globalFloats, file.globalFloatsCount) ||
       !in.floats(file.functionFloats, file.functionFloatsCount))
      return false;

   U32 pairCount;
   if (!in.count(file.codeSize, 1) || !in.u32(pairCount))
      return false;
   if (file.codeSize > MaxFileCodeWords)
      return in.fail("%u code words are too many", file.codeSize);
   if (!file.codeSize)
      return in.fail("no code");
   file.code = static_cast<CodeWord*>(memoryAlloc(dsize_t(file.codeSize) * sizeof(CodeWord)));
   for (U32 i = 0; i < file.codeSize; i++)
   {
      U8 byte;
      if (!in.u8(byte))
         return false;
      if (byte < 0xFF)
         file.code[i] = byte;
      else
      {
         U32 word;
         if (!in.u32(word))
            return false;
         file.code[i] = word;
      }
   }

   // The pair count is checked against what is left after the code.
   {
      const U32 size = stream.getStreamSize();
      const U32 position = stream.getPosition();
      const U64 remaining = size > position ? size - position : 0;
      if (U64(pairCount) * 8 > remaining)
         return in.fail("a count of %u exceeds the file", pairCount);
   }
   file.pairCount = pairCount;
   if (pairCount)
   {
      file.pairs = static_cast<U32*>(memoryAlloc(dsize_t(pairCount) * 2 * sizeof(U32)));
      for (U32 i = 0; i < pairCount * 2; i++)
         if (!in.u32(file.pairs[i]))
            return false;
   }

   CodeLayout layout(file.code, file.codeSize,
                     {file.globalStringsSize, file.functionStringsSize, file.globalFloatsCount,
                      file.functionFloatsCount},
                     true);
   if (!layout.check())
      return in.fail("%s", layout.getError());

   U32 previousIp = 0;
   for (U32 i = 0; i < pairCount; i++)
   {
      const U32 ip = file.pairs[i * 2 + 1];
      if (ip >= file.codeSize || layout.kindOf(ip) != WordInstruction || ip < previousIp)
         return in.fail("line pair %u is out of place", i);
      previousIp = ip;
   }

   U32 identCount;
   if (!in.count(identCount, 8))
      return false;
   StringTableEntry empty = StringTable->insert("");
   for (U32 i = 0; i < identCount; i++)
   {
      U32 offset;
      U32 positions;
      if (!in.u32(offset) || !in.count(positions, 4))
         return false;
      // An offset outside the table names the empty text.
      StringTableEntry name = offset < file.globalStringsSize ? StringTable->insert(file.globalStrings + offset)
                                                               : empty;
      for (U32 j = 0; j < positions; j++)
      {
         U32 ip;
         if (!in.u32(ip))
            return false;
         if (ip >= file.codeSize || layout.kindOf(ip) < WordOptionalName)
            return in.fail("identifier position %u is not a name word", ip);
         file.code[ip] = identifierToCode(name);
      }
   }
   for (U32 ip = 0; ip < file.codeSize; ip++)
      if (layout.kindOf(ip) == WordName && !file.code[ip])
         return in.fail("name word %u has no name", ip);

   const Vector<U32>& ranges = layout.getRanges();
   file.rangeCount = ranges.size() / 2;
   if (ranges.size())
   {
      file.ranges = static_cast<U32*>(memoryAlloc(dsize_t(ranges.size()) * sizeof(U32)));
      std::memcpy(file.ranges, ranges.address(), ranges.size() * sizeof(U32));
   }
   return true;
}

// ---- Console hooks --------------------------------------------------------------------

const char* hookExec(CodeBlock* code, U32 offset, StringTableEntry functionName, Namespace* ns, S32 argc,
                     const char** argv, bool noCalls, StringTableEntry packageName, S32 setFrame)
{
   return code->runFromNative(offset, functionName, ns, argc < 0 ? 0 : U32(argc), argv, noCalls, packageName,
                              setFrame);
}

void hookAddRef(CodeBlock* code)
{
   code->incRefCount();
}

void hookRelease(CodeBlock* code)
{
   code->decRefCount();
}

const Namespace::CodeHooks sNamespaceHooks = {hookExec, hookAddRef, hookRelease};

const char* evaluateText(const char* text, StringTableEntry fileName, S32 setFrame, bool* syntaxError)
{
   CodeBlock* block = engineNew<CodeBlock>();
   return block->compileExec(fileName, text, false, setFrame, syntaxError);
}

}  // namespace

// ---- Block --------------------------------------------------------------------------------

CodeBlock::CodeBlock()
   : mName(nullptr), mGlobalStrings(nullptr), mFunctionStrings(nullptr), mGlobalFloats(nullptr),
     mFunctionFloats(nullptr), mCodeSize(0), mCode(nullptr), mRunCode(nullptr), mRefCount(0), mLineBreakPairCount(0),
     mLineBreakPairs(nullptr), mBreakListSize(0), mBreakList(nullptr), mNextFile(nullptr), mModPath(nullptr), mOrigin(nullptr),
     mGlobalStringsSize(0), mFunctionStringsSize(0), mGlobalFloatsCount(0), mFunctionFloatsCount(0),
     mFunctionRanges(nullptr), mFunctionRangeCount(0), mLineBreaksPacked(false)
{
   if (StringTable)
      mModPath = StringTable->insert("");
}

CodeBlock::~CodeBlock()
{
   if (mName)
      removeFromCodeList();
   freeTables();
   memoryFree(mOrigin);
}

void CodeBlock::freeTables()
{
   if (mFunctionRangeCount)
      smCodeGeneration++;
   freeGlobalTables();
   memoryFree(mFunctionStrings);
   memoryFree(mFunctionFloats);
   memoryFree(mCode);
   memoryFree(mRunCode);
   memoryFree(mLineBreakPairs);
   memoryFree(mBreakList);
   memoryFree(mFunctionRanges);
   mFunctionStrings = nullptr;
   mFunctionFloats = nullptr;
   mCode = nullptr;
   mRunCode = nullptr;
   mLineBreakPairs = nullptr;
   mBreakList = nullptr;
   mFunctionRanges = nullptr;
   mFunctionStringsSize = 0;
   mFunctionFloatsCount = 0;
   mCodeSize = 0;
   mLineBreakPairCount = 0;
   mBreakListSize = 0;
   mFunctionRangeCount = 0;
   mLineBreaksPacked = false;
   mTopLevelLines.clear();
}

void CodeBlock::freeGlobalTables()
{
   memoryFree(mGlobalStrings);
   memoryFree(mGlobalFloats);
   mGlobalStrings = nullptr;
   mGlobalFloats = nullptr;
   mGlobalStringsSize = 0;
   mGlobalFloatsCount = 0;
}

void CodeBlock::decRefCount()
{
   if (--mRefCount <= 0)
      engineDelete(this);
}

// ---- The global list ----------------------------------------------------------------------

CodeBlock* CodeBlock::find(StringTableEntry name)
{
   for (CodeBlock* block = smCodeBlockList; block; block = block->mNextFile)
      if (block->mName == name)
         return block;
   return nullptr;
}

void CodeBlock::addToCodeList()
{
   for (CodeBlock** link = &smCodeBlockList; *link; link = &(*link)->mNextFile)
   {
      if ((*link)->mName == mName)
      {
         CodeBlock* older = *link;
         *link = older->mNextFile;
         older->mNextFile = nullptr;
         break;
      }
   }
   mNextFile = smCodeBlockList;
   smCodeBlockList = this;
}

void CodeBlock::removeFromCodeList()
{
   for (CodeBlock** link = &smCodeBlockList; *link; link = &(*link)->mNextFile)
   {
      if (*link == this)
      {
         *link = mNextFile;
         break;
      }
   }
   mNextFile = nullptr;
}

// ---- Running ----------------------------------------------------------------------------------

void CodeBlock::setExecFunction(ExecFunction function)
{
   sExecFunction = function;
}

CodeBlock::ExecFunction CodeBlock::getExecFunction()
{
   return sExecFunction;
}

const char* CodeBlock::runFromNative(U32 ip, StringTableEntry functionName, Namespace* ns, U32 argc,
                                     const char** argv, bool noCalls, StringTableEntry packageName, S32 setFrame)
{
   if (!sExecFunction)
   {
      Con::errorf(ConsoleTypeScript, "%s: no script interpreter is installed.", getFileLine(ip));
      // Nothing holds the block when no run ever took it.
      if (mRefCount <= 0)
         engineDelete(this);
      return "";
   }
   StringStack::NestedRun saved = gStringStack.enterNestedRun();
   if (!saved.entered)
   {
      if (mRefCount <= 0)
         engineDelete(this);
      return "";
   }
   // Script code runs: what it prints is not given its native caller's place.
   const ScriptPlace::Scope noPlace(ScriptPlace::Place{});
   const char* result = sExecFunction(this, ip, functionName, ns, argc, argv, noCalls, packageName, setFrame);
   gStringStack.leaveNestedRun(saved);
   return result;
}

void CodeBlock::installConsoleHooks()
{
   Namespace::setCodeHooks(&sNamespaceHooks);
   Con::setEvaluator(evaluateText);
   Con::installStringStackBuffers();
}

// ---- Compiling ----------------------------------------------------------------------------------

bool CodeBlock::compileToFile(const char* codeFileName, StringTableEntry fileName, const char* script)
{
   const bool parsed = parseScript(fileName, script) && !gScriptCompileFailed;
   if (!parsed)
   {
      consoleAllocReset();
      gStatementList = nullptr;
      return false;
   }

   resetTables(IdentifiersForFile);
   GeneratedCode generated;
   const GenerateResult result = generateCode(gStatementList, generated);
   consoleAllocReset();
   gStatementList = nullptr;
   if (result != GenerateOk)
   {
      Con::errorf("%s", SizeMismatchMessage);
      return false;
   }
   // What is written must read back: the file's code passes the reader's checks.
   CodeLayout layout(generated.code, generated.codeSize,
                     {getGlobalStringTable().getTotalLength(), getFunctionStringTable().getTotalLength(),
                      getGlobalFloatTable().getCount(), getFunctionFloatTable().getCount()},
                     true);
   ByteWriter image;
   if (!layout.check() ||
       !buildFileImage(image, generated.code, generated.codeSize, generated.linePairs, generated.linePairCount))
   {
      Con::errorf("CodeBlock::compileToFile - %s could not be encoded.", codeFileName ? codeFileName : "");
      return false;
   }

   FileStream stream;
   if (!openForWrite(codeFileName, stream))
      return false;
   // The file is committed only when every write succeeded.
   if (!stream.finish(stream.write(image.size(), image.data())))
      return false;
   TopLevelLines::remember(fileName, generated.codeSize, std::move(generated.topLevelPairs));
   return true;
}

const char* CodeBlock::compileExec(StringTableEntry fileName, const char* script, bool noCalls, S32 setFrame,
                                   bool* syntaxError)
{
   mName = fileName;
   if (mName)
      addToCodeList();
   const char* origin = Con::takeTextOrigin();
   if (origin && !mName)
      mOrigin = strDuplicate(origin);

   const bool parsed = parseScript(fileName, script) && !gScriptCompileFailed;
   if (syntaxError)
      *syntaxError = !parsed;
   if (!gStatementList)
   {
      consoleAllocReset();
      engineDelete(this);
      return "";
   }

   resetTables(IdentifiersInMemory);
   GeneratedCode generated;
   const GenerateResult result = generateCode(gStatementList, generated);
   consoleAllocReset();
   gStatementList = nullptr;
   if (result != GenerateOk)
   {
      Con::warnf("%s", SizeMismatchMessage);
      engineDelete(this);
      return "";
   }

   mGlobalStrings = getGlobalStringTable().build();
   mGlobalStringsSize = getGlobalStringTable().getTotalLength();
   mFunctionStrings = getFunctionStringTable().build();
   mFunctionStringsSize = getFunctionStringTable().getTotalLength();
   mGlobalFloats = getGlobalFloatTable().build();
   mGlobalFloatsCount = getGlobalFloatTable().getCount();
   mFunctionFloats = getFunctionFloatTable().build();
   mFunctionFloatsCount = getFunctionFloatTable().getCount();
   mCodeSize = generated.codeSize;
   mTopLevelLines = std::move(generated.topLevelPairs);
   mLineBreakPairCount = generated.linePairCount;
   mCode = generated.takeCode();
   mLineBreakPairs = generated.takeLinePairs();

   CodeLayout layout(mCode, mCodeSize, {mGlobalStringsSize, mFunctionStringsSize, mGlobalFloatsCount, mFunctionFloatsCount},
                     false);
   if (!layout.check())
   {
      Con::errorf("CodeBlock::compileExec - %s: generated code is invalid (%s).", Compiler::messageFileName(mName),
                  layout.getError());
      engineDelete(this);
      return "";
   }
   const Vector<U32>& ranges = layout.getRanges();
   if (ranges.size())
   {
      mFunctionRanges = static_cast<U32*>(memoryAlloc(dsize_t(ranges.size()) * sizeof(U32)));
      std::memcpy(mFunctionRanges, ranges.address(), ranges.size() * sizeof(U32));
      mFunctionRangeCount = ranges.size() / 2;
   }

   if (mLineBreakPairCount)
   {
      if (mName)
         calcBreakList();
      else
         packLineBreaks();
   }
   makeRunForm();

   return runFromNative(0, mName, nullptr, 0, nullptr, noCalls, nullptr, setFrame);
}

// ---- Reading ------------------------------------------------------------------------------------

bool CodeBlock::isEditorScript(const char* scriptName)
{
   if (!scriptName)
      return false;
   const char* fileName = std::strrchr(scriptName, '/');
   fileName = fileName ? fileName + 1 : scriptName;
   const char* extension = std::strchr(fileName, '.');
   if (!extension)
      return false;
   for (const char* editor : {".ed.cs", ".ed.gui"})
   {
      const char* a = extension;
      const char* b = editor;
      while (*a && *b && (*a | 0x20) == (*b | 0x20))
      {
         a++;
         b++;
      }
      if (!*a && !*b)
         return true;
   }
   return false;
}

bool CodeBlock::getCompiledFileName(const char* scriptName, char* buffer, U32 bufferSize)
{
   if (!bufferSize)
      return false;
   const char* name = scriptName ? scriptName : "";
   const int written =
      std::snprintf(buffer, bufferSize, "%s%s", name, isEditorScript(name) ? ".edso" : ".dso");
   return written >= 0 && U32(written) < bufferSize;
}

bool CodeBlock::readVersion(Stream& stream, U32* version)
{
   *version = 0;
   if (!stream.readU32(version))
   {
      *version = 0;
      return false;
   }
   return *version == Version;
}

bool CodeBlock::read(StringTableEntry fileName, Stream& stream)
{
   FileContents file;
   FileReader in(stream);
   if (!readFile(stream, file, in))
   {
      Con::errorf(ConsoleTypeScript, "Compiled script for %s is invalid (%s); it is ignored.",
                  Compiler::messageFileName(fileName), in.getError());
      return false;
   }

   freeTables();
   if (mName)
      removeFromCodeList();
   mName = fileName;
   mModPath = StringTable->insert("");
   if (mName)
   {
      const char* slash = std::strchr(mName, '/');
      if (slash)
         mModPath = StringTable->insertn(mName, S32(slash - mName));
      addToCodeList();
   }

   mGlobalStrings = file.globalStrings;
   mGlobalStringsSize = file.globalStringsSize;
   mFunctionStrings = file.functionStrings;
   mFunctionStringsSize = file.functionStringsSize;
   mGlobalFloats = file.globalFloats;
   mGlobalFloatsCount = file.globalFloatsCount;
   mFunctionFloats = file.functionFloats;
   mFunctionFloatsCount = file.functionFloatsCount;
   mCode = file.code;
   mCodeSize = file.codeSize;
   mLineBreakPairs = file.pairs;
   mLineBreakPairCount = file.pairCount;
   mFunctionRanges = file.ranges;
   mFunctionRangeCount = file.rangeCount;
   file.release();
   mTopLevelLines = TopLevelLines::find(mName, mCodeSize);

   if (mLineBreakPairCount)
      calcBreakList();
   makeRunForm();
   return true;
}

// ---- The run form ------------------------------------------------------------------------------

namespace {

bool listRunCodeAtStart()
{
   const char* value = std::getenv("ENGINE_LIST_RUN_CODE");
   return value && value[0] && std::strcmp(value, "0") != 0;
}
const bool sListRunCode = listRunCodeAtStart();

}  // namespace

void CodeBlock::makeRunForm()
{
   mRunCode = CodeOptimise::buildRunForm(*this);
   if (!sListRunCode)
      return;
   Con::printf("Run form of %s:", mName ? mName : "<input>");
   const std::string listing = listRunForm(*this);
   for (size_t at = 0; at < listing.size();)
   {
      const size_t end = listing.find('\n', at);
      Con::printf("   %s", listing.substr(at, end - at).c_str());
      at = end == std::string::npos ? listing.size() : end + 1;
   }
}

// ---- Lines and breakpoints ---------------------------------------------------------------------

void CodeBlock::packLineBreaks()
{
   if (mLineBreaksPacked)
      return;
   for (U32 i = 0; i < mLineBreakPairCount; i++)
   {
      U32* pair = mLineBreakPairs + i * 2;
      pair[0] = (pair[0] << 8) | U32(mCode[pair[1]] & 0xFF);
   }
   mLineBreaksPacked = true;
}

void CodeBlock::calcBreakList()
{
   // Alternating gap and run lengths: a run is a sequence of consecutive lines.
   const U32 maxEntries = mLineBreakPairCount * 2;
   U32* list = static_cast<U32*>(memoryAlloc(dsize_t(maxEntries) * sizeof(U32)));
   U32 size = 0;
   S64 previous = -1;
   U32 run = 0;
   for (U32 i = 0; i < mLineBreakPairCount; i++)
   {
      const S64 line = lineOfPair(i);
      if (line == previous + 1)
         run++;
      else
      {
         if (run)
            list[size++] = run;
         list[size++] = U32(line - (previous > 0 ? previous : 0) - 1);
         run = 1;
      }
      previous = line;
   }
   if (run)
      list[size++] = run;
   memoryFree(mBreakList);
   mBreakList = list;
   mBreakListSize = size;
   packLineBreaks();
}

U32 CodeBlock::lineOfPair(U32 index) const
{
   const U32 word = mLineBreakPairs[index * 2];
   return mLineBreaksPacked ? word >> 8 : word;
}

bool CodeBlock::isFunctionStart(U32 ip) const
{
   U32 lo = 0;
   U32 hi = mFunctionRangeCount;
   while (lo < hi)
   {
      const U32 mid = (lo + hi) / 2;
      if (mFunctionRanges[mid * 2] < ip)
         lo = mid + 1;
      else
         hi = mid;
   }
   return lo < mFunctionRangeCount && mFunctionRanges[lo * 2] == ip;
}

bool CodeBlock::isInFunction(U32 ip) const
{
   U32 lo = 0;
   U32 hi = mFunctionRangeCount;
   while (lo < hi)
   {
      const U32 mid = (lo + hi) / 2;
      if (ip < mFunctionRanges[mid * 2])
         hi = mid;
      else if (ip >= mFunctionRanges[mid * 2 + 1])
         lo = mid + 1;
      else
         return true;
   }
   return false;
}

U32 CodeBlock::instructionWords(const CodeWord* code, U32 ip)
{
   const CodeWord op = code[ip];
   if (op >= OpcodeCount)
      return 1;
   return 1 + OperandCounts[op] + (op == OP_FUNC_DECL ? U32(code[ip + 6]) : 0);
}

U32 CodeBlock::countBreakPairsTo(U32 ip) const
{
   U32 lo = 0;
   U32 hi = mLineBreakPairCount;
   while (lo < hi)
   {
      const U32 mid = (lo + hi) / 2;
      if (mLineBreakPairs[mid * 2 + 1] <= ip)
         lo = mid + 1;
      else
         hi = mid;
   }
   return lo;
}

void CodeBlock::findBreakLine(U32 ip, U32& line, U32& instruction)
{
   // The last pair at or before ip.
   const U32 lo = countBreakPairsTo(ip);
   if (!lo)
   {
      line = 0;
      instruction = OP_INVALID;
      return;
   }
   const U32 index = lo - 1;
   line = lineOfPair(index);
   const U32 word = mLineBreakPairs[index * 2];
   instruction = mLineBreaksPacked ? (word & 0xFF) : U32(mCode[mLineBreakPairs[index * 2 + 1]] & 0xFF);
}

U32 CodeBlock::getLine(U32 ip)
{
   // Top-level code has no line pairs (code after a function is not given that
   // function's last line); its lines are kept beside the code.
   if (!isInFunction(ip))
      return TopLevelLines::lineAt(mTopLevelLines, ip);
   U32 line;
   U32 instruction;
   findBreakLine(ip, line, instruction);
   return line;
}

const char* CodeBlock::getFileLine(U32 ip)
{
   static char buffer[256];
   const char* name = mName || !mOrigin ? Compiler::messageFileName(mName) : mOrigin;
   std::snprintf(buffer, sizeof(buffer), "%s (%d)", name, S32(getLine(ip)));
   return buffer;
}

U32 CodeBlock::findFirstBreakLine(U32 line)
{
   for (U32 i = 0; i < mLineBreakPairCount; i++)
   {
      const U32 pairLine = lineOfPair(i);
      if (pairLine >= line)
         return pairLine;
   }
   return 0;
}

S32 CodeBlock::findFirstPairOfLine(U32 line) const
{
   for (U32 i = 0; i < mLineBreakPairCount; i++)
      if (lineOfPair(i) == line)
         return S32(i);
   return -1;
}

bool CodeBlock::setBreak(U32 line)
{
   packLineBreaks();
   const S32 index = findFirstPairOfLine(line);
   if (index < 0)
      return false;
   const U32 ip = mLineBreakPairs[index * 2 + 1];
   mCode[ip] = OP_BREAK;
   mRunCode[ip] = OP_BREAK;
   return true;
}

void CodeBlock::clearBreak(U32 line)
{
   packLineBreaks();
   const S32 index = findFirstPairOfLine(line);
   if (index >= 0)
      restoreInstruction(U32(index));
}

void CodeBlock::setAllBreaks()
{
   packLineBreaks();
   for (U32 i = 0; i < mLineBreakPairCount; i++)
   {
      mCode[mLineBreakPairs[i * 2 + 1]] = OP_BREAK;
      mRunCode[mLineBreakPairs[i * 2 + 1]] = OP_BREAK;
   }
}

void CodeBlock::clearAllBreaks()
{
   packLineBreaks();
   for (U32 i = 0; i < mLineBreakPairCount; i++)
      restoreInstruction(i);
}

void CodeBlock::restoreInstruction(U32 pair)
{
   // The pair keeps the compiled opcode; the run form makes its form again.
   const U32 ip = mLineBreakPairs[pair * 2 + 1];
   mCode[ip] = mLineBreakPairs[pair * 2] & 0xFF;
   mRunCode[ip] = mCode[ip];
   CodeOptimise::reform(*this, mRunCode, ip);
}

void CodeBlock::getFunctionArgs(U32 ip, char* buffer, U32 bufferSize)
{
   if (!bufferSize)
      return;
   buffer[0] = 0;
   // ip must be a declaration's name word: the parameter count follows 5
   // words later, then the names.
   if (!isFunctionStart(ip) || U64(ip) + 5 >= mCodeSize)
      return;
   const U64 count = mCode[ip + 5];
   if (U64(ip) + 6 + count > mCodeSize)
      return;
   U32 used = 0;
   for (U32 i = 0; i < count && used + 1 < bufferSize; i++)
   {
      const char* name = codeToIdentifier(mCode[ip + 6 + i]);
      if (name && (name[0] == '%' || name[0] == '$'))
         name++;
      if (!name || !name[0])
         name = "JUNK";
      const int written = std::snprintf(buffer + used, bufferSize - used, "%svar %s", i ? ", " : "", name);
      if (written < 0)
         break;
      used = U32(written) < bufferSize - used ? used + U32(written) : bufferSize - 1;
   }
}
