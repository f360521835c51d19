/*
 * Builds, runs and debugs blocks of compiled script code. A block's tables come either from read,
 * which parses a stream into a FileContents, has CodeLayout check it and only then takes over the
 * buffers, or from a compiler that fills the fields and calls finishCompiled; both paths end in
 * makeRunForm. Native callers go through runFromNative, which wraps the installed exec function in
 * a nested run of the string stack. Breakpoints are written into mCode and mRunCode at the same
 * index, and rely on the line pairs having been packed with the compiled opcodes beforehand.
 * Blocks with a name are linked into one static list, where a newer block displaces an older one
 * of the same name.
 */
#include "console/interpreter/codeBlock.h"
#include "console/interpreter/codeOptimise.h"
#include "console/interpreter/compiledEval.h"
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/interpreter/disassembler.h"
#include "console/scriptPlace.h"
#include "console/interpreter/codeLayout.h"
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

using namespace Instructions;

CodeBlock* CodeBlock::smCodeBlockList = nullptr;
U32 CodeBlock::smCodeGeneration = 0;

namespace {

CodeBlock::ExecFunction sExecFunction = Interpreter::runEntered;

/// Largest code a compiled file may bring (in words).
const U32 MaxFileCodeWords = U32(1) << 26;

// ---- Reading --------------------------------------------------------------------------

/// Everything a compiled file holds, owned until it is handed to a block.
struct FileContents
{
   // The buffers are allocated with memoryAlloc, which lets a block adopt them as they are and
   // free them with memoryFree.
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
   // Copies the pointers only, without freeing or duplicating buffers. release depends on that:
   // the null fields of a temporary overwrite these, so neither destructor has a buffer left to
   // free. Assigning one filled object to another would give the buffers two owners.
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

// Bool-returning reads that leave an error text behind when they fail. Callers stop at the first
// failure, so getError then describes that one.
class FileReader
{
public:
   explicit FileReader(Stream& stream) : mStream(stream) { mError[0] = 0; }

   const char* getError() const { return mError; }
   // Returns false in all cases, so a caller can report and leave with one return statement. The
   // text is cut to what fits in mError.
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
      // The unsigned subtraction would wrap to a huge value if the position were past the size,
      // hence the 0.
      const U64 remaining = size > position ? size - position : 0;
      // Multiplied in 64 bits: a count of 0x20000000 with 8-byte items would wrap to 0 in 32 bits
      // and pass. Callers allocate after this check, so a damaged count cannot request memory out
      // of proportion to the file.
      if (U64(value) * itemBytes > remaining)
         return fail("a count of %u exceeds the file", value);
      return true;
   }
   bool strings(char*& table, U32& size)
   {
      if (!count(size, 1))
         return false;
      // An empty table stays null and is not an error.
      if (!size)
         return true;
      // table is the caller's own field, so when a later step fails the buffer already belongs to
      // the FileContents, whose destructor frees it.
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
      // The parameter count hides the method of that name, so the call needs this->.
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

// Reads the parts strictly in file order, starting after the version word. On failure the buffers
// allocated so far stay in file and the reason is in the reader.
bool readFile(Stream& stream, FileContents& file, FileReader& in)
{
   if (!in.strings(file.globalStrings, file.globalStringsSize) ||
       !in.strings(file.functionStrings, file.functionStringsSize) ||
       !in.floats(file.globalFloats, file.globalFloatsCount) ||
       !in.floats(file.functionFloats, file.functionFloatsCount))
      return false;

   U32 pairCount;
   // A word takes at least one byte in the file, so the code size is tested with 1. The pair count
   // is read unchecked here because the code still lies between it and the pairs.
   if (!in.count(file.codeSize, 1) || !in.u32(pairCount))
      return false;
   // Each byte of the file can grow into a whole CodeWord in memory, so the size of the file alone
   // is too weak a bound for this allocation.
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
      // Bytes 0 to 254 are the word itself, and 0xFF announces a full U32. The word 300 is stored
      // as FF 2C 01 00 00, and the word 255 needs the long form too.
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
      // The check above keeps pairCount below 2^29, so doubling it cannot wrap.
      for (U32 i = 0; i < pairCount * 2; i++)
         if (!in.u32(file.pairs[i]))
            return false;
   }

   // The layout gives the kind of each word. The line pairs and identifier positions below are
   // tested against those kinds, so the check has to succeed before either is read.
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
      // A pair must point at the start of an instruction, because setBreak overwrites that word
      // with an opcode. Instructions may repeat but not go back, since countBreakPairsTo searches
      // the pairs by halving: 4, 9, 9 is accepted, while 4, 9, 7 fails at pair 2. The range test
      // comes first so that kindOf is not asked about a word outside the code.
      if (ip >= file.codeSize || layout.kindOf(ip) != WordInstruction || ip < previousIp)
         return in.fail("line pair %u is out of place", i);
      previousIp = ip;
   }

   U32 identCount;
   // An identifier takes at least 8 bytes: its offset and its number of positions.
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
         // Relies on the order of the kinds: those from WordOptionalName upwards are taken as name
         // words. Without this test the file could put a name over an opcode or a number.
         if (ip >= file.codeSize || layout.kindOf(ip) < WordOptionalName)
            return in.fail("identifier position %u is not a name word", ip);
         file.code[ip] = identifierToCode(name);
      }
   }
   // Runs after the whole identifier list has been applied. A WordName must have received a name
   // by now, while a WordOptionalName may stay 0.
   for (U32 ip = 0; ip < file.codeSize; ip++)
      if (layout.kindOf(ip) == WordName && !file.code[ip])
         return in.fail("name word %u has no name", ip);

   const Vector<U32>& ranges = layout.getRanges();
   file.rangeCount = ranges.size() / 2;
   if (ranges.size())
   {
      // Copied because the layout and its vector end with this function. Code without functions
      // leaves the pointer null and the count 0.
      file.ranges = static_cast<U32*>(memoryAlloc(dsize_t(ranges.size()) * sizeof(U32)));
      std::memcpy(file.ranges, ranges.address(), ranges.size() * sizeof(U32));
   }
   return true;
}

// ---- Console hooks --------------------------------------------------------------------

void hookAddRef(CodeBlock* code)
{
   code->incRefCount();
}

// May destroy the block, so the caller must not use it afterwards unless it holds another
// reference.
void hookRelease(CodeBlock* code)
{
   code->decRefCount();
}

}  // namespace

const char* CodeBlock::runEntryFunction(CodeBlock* code, U32 offset, StringTableEntry functionName, Namespace* ns,
                                        S32 argc, const char** argv, bool noCalls, StringTableEntry packageName,
                                        S32 setFrame)
{
   // A negative argc becomes 0, as the plain conversion to U32 would turn -1 into 4294967295
   // arguments.
   return code->runFromNative(offset, functionName, ns, argc < 0 ? 0 : U32(argc), argv, noCalls, packageName,
                              setFrame);
}

// ---- Block --------------------------------------------------------------------------------

CodeBlock::CodeBlock()
   : mName(nullptr), mGlobalStrings(nullptr), mFunctionStrings(nullptr), mGlobalFloats(nullptr),
     mFunctionFloats(nullptr), mCodeSize(0), mCode(nullptr), mRunCode(nullptr), mRefCount(0), mLineBreakPairCount(0),
     mLineBreakPairs(nullptr), mBreakListSize(0), mBreakList(nullptr), mNextFile(nullptr), mModPath(nullptr), mOrigin(nullptr),
     mGlobalStringsSize(0), mFunctionStringsSize(0), mGlobalFloatsCount(0), mFunctionFloatsCount(0),
     mFunctionRanges(nullptr), mFunctionRangeCount(0), mLineBreaksPacked(false)
{
   // A block constructed before the string table exists keeps a null mModPath until read sets it.
   if (StringTable)
      mModPath = StringTable->insert("");
}

CodeBlock::~CodeBlock()
{
   // Without this the list would keep a pointer to freed memory. A named block that was displaced
   // or not listed is simply not found by the walk.
   if (mName)
      removeFromCodeList();
   freeTables();
   memoryFree(mOrigin);
}

void CodeBlock::freeTables()
{
   // A later allocation may land on the addresses freed below, so an address remembered from
   // before must be recognisable as stale. The range count is reset further down, so a second call
   // does not raise the generation again.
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
   // Everything returns to the empty state because the block can be filled again: read calls this
   // on a block and then gives it new tables.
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

// Leaves mFunctionStrings and mFunctionFloats in place, which belong to the declared functions and
// last until freeTables.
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
   // The count starts at 0, so a release without a matching incRefCount destroys the block as
   // well. Nothing may touch the block after this call.
   if (--mRefCount <= 0)
      engineDelete(this);
}

// ---- The global list ----------------------------------------------------------------------

CodeBlock* CodeBlock::find(StringTableEntry name)
{
   // Names are compared as pointers, so an equal text that is not the interned one finds nothing.
   for (CodeBlock* block = smCodeBlockList; block; block = block->mNextFile)
      if (block->mName == name)
         return block;
   return nullptr;
}

void CodeBlock::addToCodeList()
{
   // Walks the links rather than the blocks, so the head and an inner block are unlinked alike. If
   // this block is already listed under its name, it is itself the match and moves to the front,
   // rather than being linked to itself.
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
      // Reported before freeIfUnheld, since getFileLine reads this block and the block may be gone
      // afterwards.
      Con::errorf(ConsoleTypeScript, "%s: no script interpreter is installed.", getFileLine(ip));
      freeIfUnheld();
      return "";
   }
   StringStack::NestedRun saved = gStringStack.enterNestedRun();
   // A refused run was not entered, so it must not be left either; the block is dropped if nothing
   // holds it and the result is empty.
   if (!saved.entered)
   {
      freeIfUnheld();
      return "";
   }
   // Script code runs: what it prints is not given its native caller's place.
   const ScriptPlace::Scope noPlace(ScriptPlace::Place{});
   // The run can release the last reference and destroy this block, so the lines after it use no
   // members.
   const char* result = sExecFunction(this, ip, functionName, ns, argc, argv, noCalls, packageName, setFrame);
   gStringStack.leaveNestedRun(saved);
   return result;
}

void CodeBlock::installConsoleHooks()
{
   // Static, so that the pointer handed over stays valid after this function returns.
   static const Namespace::CodeHooks hooks = {runEntryFunction, hookAddRef, hookRelease};
   Namespace::setCodeHooks(&hooks);
   Con::installStringStackBuffers();
}

// ---- Reading ------------------------------------------------------------------------------------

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
   // Parsing works on a separate object, so a refused file leaves the block's tables, name and
   // place in the list untouched.
   if (!readFile(stream, file, in))
   {
      Con::errorf(ConsoleTypeScript, "Compiled script for %s is invalid (%s); it is ignored.",
                  messageFileName(fileName), in.getError());
      return false;
   }

   freeTables();
   // Needed before the name changes: with a null fileName the block is not listed again below, and
   // would otherwise remain in the list without a name.
   if (mName)
      removeFromCodeList();
   mName = fileName;
   mModPath = StringTable->insert("");
   if (mName)
   {
      const char* slash = std::strchr(mName, '/');
      // Keeps the text before the first slash: "base/client/init.cs" gives "base". A name without
      // a slash keeps the empty text set above.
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
   // Must follow the last field copied, as it clears them all. Without it the destructor of file
   // would free the buffers the block now uses.
   file.release();
   // The table is looked up by name and code size, so both have to be set by now.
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
   // An empty value counts as off, just like an unset one.
   return value && value[0] && std::strcmp(value, "0") != 0;
}
const bool sListRunCode = listRunCodeAtStart();

}  // namespace

bool CodeBlock::finishCompiled()
{
   CodeLayout layout(mCode, mCodeSize, {mGlobalStringsSize, mFunctionStringsSize, mGlobalFloatsCount, mFunctionFloatsCount},
                     false);
   // On failure no ranges, break list or run form are built, so the block must not be run.
   if (!layout.check())
   {
      Con::errorf("Compiler - %s: generated code is invalid (%s).", messageFileName(mName),
                  layout.getError());
      return false;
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
      // The pairs end up packed either way, as calcBreakList finishes with packLineBreaks. Text
      // without a file name only goes without the break list.
      if (mName)
         calcBreakList();
      else
         packLineBreaks();
   }
   makeRunForm();
   return true;
}

void CodeBlock::makeRunForm()
{
   // The block owns the result and frees it in freeTables.
   mRunCode = CodeOptimise::buildRunForm(*this);
   if (!sListRunCode)
      return;
   Con::printf("Run form of %s:", mName ? mName : "<input>");
   const std::string listing = listRunForm(*this);
   for (size_t at = 0; at < listing.size();)
   {
      const size_t end = listing.find('\n', at);
      // If the last line has no newline, end is npos and the length is far too large; substr cuts
      // it at the end of the text.
      Con::printf("   %s", listing.substr(at, end - at).c_str());
      at = end == std::string::npos ? listing.size() : end + 1;
   }
}

// ---- Lines and breakpoints ---------------------------------------------------------------------

void CodeBlock::packLineBreaks()
{
   // A second pass would shift the lines again and, with breakpoints set, save OP_BREAK as if it
   // were the compiled opcode.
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
   // A pair adds at most one gap and one run, so two entries per pair are enough even when no
   // lines are consecutive.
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
   // Finds the first range whose name word is not below ip, then tests it for equality. This needs
   // the ranges in code order.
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
      // The end of a range is exclusive. With ranges [10, 40) and [50, 70), ip 45 is below the
      // second and past the first, so the search closes with false.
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
   // A word that is no known opcode counts as one word, so the table of instruction sizes is not
   // read out of bounds.
   if (op >= OpcodeCount)
      return 1;
   // A function declaration is followed by its parameter names, so its length depends on the count
   // it carries.
   return instructionWordsOf(U32(op)) + (op == OP_FUNC_DECL ? U32(code[ip + DeclParamCount]) : 0);
}

U32 CodeBlock::countBreakPairsTo(U32 ip) const
{
   U32 lo = 0;
   U32 hi = mLineBreakPairCount;
   while (lo < hi)
   {
      const U32 mid = (lo + hi) / 2;
      // With <= the search passes all pairs at ip itself. For pairs at 0, 5, 5, 9, ip 5 gives 3
      // and ip 4 gives 1, so the result minus one is the last pair at or before ip.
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
   // Once packed, the opcode is taken from the pair, because the code may hold OP_BREAK at that
   // place.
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
   // The origin is used only for a block that has no name but does have an origin; otherwise
   // messageFileName gets the name, which may be null.
   const char* name = mName || !mOrigin ? messageFileName(mName) : mOrigin;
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
   // Has to come before OP_BREAK is written, since packing saves the opcode that
   // restoreInstruction later puts back.
   packLineBreaks();
   const S32 index = findFirstPairOfLine(line);
   if (index < 0)
      return false;
   const U32 ip = mLineBreakPairs[index * 2 + 1];
   mCode[ip] = OP_BREAK;
   // The run form uses the same positions as the compiled code, so one ip serves both.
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
   // Also correct where no breakpoint is set, as it then writes the compiled opcode over itself.
   // The word goes back into both arrays first, so reform finds it at ip instead of OP_BREAK.
   mCode[ip] = mLineBreakPairs[pair * 2] & 0xFF;
   mRunCode[ip] = mCode[ip];
   CodeOptimise::reform(*this, mRunCode, ip);
}

void CodeBlock::getFunctionArgs(U32 ip, char* buffer, U32 bufferSize)
{
   if (!bufferSize)
      return;
   buffer[0] = 0;
   // ip must be a declaration's name word, which its parameter count and
   // then the names follow.
   constexpr U32 countAt = DeclParamCount - DeclName;
   constexpr U32 namesAt = DeclParamNames - DeclName;
   // The sums are made in 64 bits so that a large ip cannot wrap around and pass the size test.
   if (!isFunctionStart(ip) || U64(ip) + countAt >= mCodeSize)
      return;
   const U64 count = mCode[ip + countAt];
   // The whole list of names must lie within the code before the loop reads it.
   if (U64(ip) + namesAt + count > mCodeSize)
      return;
   U32 used = 0;
   for (U32 i = 0; i < count && used + 1 < bufferSize; i++)
   {
      const char* name = codeToIdentifier(mCode[ip + namesAt + i]);
      if (name && (name[0] == '%' || name[0] == '$'))
         name++;
      if (!name || !name[0])
         name = "JUNK";
      const int written = std::snprintf(buffer + used, bufferSize - used, "%svar %s", i ? ", " : "", name);
      if (written < 0)
         break;
      // snprintf returns the length it wanted to write, so a cut text sets used to bufferSize - 1,
      // which ends the loop. With 10 bytes, "var a" gives 5; ", var b" wants 7 where 5 are left,
      // so used becomes 9 and the buffer holds "var a, va".
      used = U32(written) < bufferSize - used ? used + U32(written) : bufferSize - 1;
   }
}
