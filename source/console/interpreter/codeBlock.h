#pragma once
// A compiled script: its code words, constant tables and line table. Blocks are
// compiled from text and run at once, compiled into a compiled-script file, or
// read back from one. Running blocks and the namespace entries of functions
// declared in a block keep it alive through its reference count.
//
// Compiled-script file (little-endian, no magic, no padding):
//    U32 version (36)
//    U32 global string bytes S, S bytes      U32 function string bytes, bytes
//    U32 global float count, F64 each        U32 function float count, F64 each
//    U32 code words N, U32 line pairs P
//    N words: one byte when below 255, else 255 and the word as U32
//    2P U32: line, instruction index
//    U32 identifier count K; K times: U32 global string offset, U32 position
//        count C, C U32 code positions that receive that name
// Name words are 0 in the file and restored from the identifier list.
#include "platform/platformMemory.h"
#include "platform/types.h"
#include "platform/stringTable.h"
#include "console/consoleExecute.h"
#include "console/instructionSet.h"
#include <vector>

class Stream;
class Namespace;
namespace Interpreter {
struct RunState;
}

class CodeBlock
{
public:
   static constexpr U32 Version = 36;

   /// The interpreter's entry point: runs block from instruction ip (see exec).
   typedef const char* (*ExecFunction)(CodeBlock* block, U32 ip, StringTableEntry functionName, Namespace* ns,
                                       U32 argc, const char** argv, bool noCalls, StringTableEntry packageName,
                                       S32 setFrame);

   StringTableEntry mName;        ///< script file name; null for text without a file
   char* mGlobalStrings;          ///< NUL-terminated texts by byte offset (null when empty)
   char* mFunctionStrings;
   F64* mGlobalFloats;            ///< null when empty
   F64* mFunctionFloats;
   U32 mCodeSize;                 ///< number of code words
   CodeWord* mCode;               ///< the compiled code, as its file holds it
   /// What the interpreter runs: the code with the forms of the optimising
   /// pass (see codeOptimise.h) and the call caches; breakpoints are set in both.
   CodeWord* mRunCode;
   S32 mRefCount;
   U32 mLineBreakPairCount;
   /// Two words per pair, ordered by instruction: the line and the instruction.
   /// Once the break list is built the first word is (line << 8) | the opcode
   /// that stood at the instruction.
   U32* mLineBreakPairs;
   U32 mBreakListSize;
   U32* mBreakList;               ///< alternating gap and run lengths of the lines
   CodeBlock* mNextFile;          ///< next block of the global list
   StringTableEntry mModPath;     ///< name part before its first '/' (read blocks), else ""
   /// What a text without a file came from, named in messages in place of
   /// "<input>" (Con::takeTextOrigin; the block's own copy); null when not known.
   char* mOrigin;

   U32 mGlobalStringsSize;        ///< bytes in mGlobalStrings
   U32 mFunctionStringsSize;
   U32 mGlobalFloatsCount;
   U32 mFunctionFloatsCount;
   /// (line, ip) of each top-level statement, in ip order (not in the compiled file).
   std::vector<U32> mTopLevelLines;

   CodeBlock();
   ~CodeBlock();
   CodeBlock(const CodeBlock&) = delete;
   CodeBlock& operator=(const CodeBlock&) = delete;

   // ---- The global list ---------------------------------------------------------
   /// First block of the list of named blocks (one per file name).
   static CodeBlock* getCodeBlockList() { return smCodeBlockList; }
   /// The listed block of that file name (interned), or null.
   static CodeBlock* find(StringTableEntry name);
   /// Lists this block, unlinking an older block of the same name (which stays
   /// alive for the functions that still use it).
   void addToCodeList();
   void removeFromCodeList();

   // ---- Lifetime ----------------------------------------------------------------
   void incRefCount() { mRefCount++; }
   /// Lowers the count and destroys the block when it reaches 0.
   void decRefCount();
   /// Destroys the block when nothing holds it: a run refused before it took
   /// the block leaves it as a finished run would.
   void freeIfUnheld()
   {
      if (mRefCount <= 0)
         engineDelete(this);
   }
   /// Frees the global string and float tables, once the top-level code has run.
   void freeGlobalTables();
   /// Changes whenever code that declares functions is freed: a function's code
   /// address seen twice under one generation is the same function.
   static U32 getCodeGeneration() { return smCodeGeneration; }

   // ---- Reading ------------------------------------------------------------------
   // The compiler (compiler/codeBlockCompile.h) writes blocks; the interpreter
   // only reads and runs them.
   /// Makes a block runnable once the compiler has put its tables, code and line
   /// pairs in place (owned by the block): the code is checked as a read file's
   /// code is, then the function ranges, line breaks and run form are built. False,
   /// with a console error, when the code is invalid; the caller frees the block.
   bool finishCompiled();
   /// Reads the version word that starts a compiled-script file; true when it
   /// is Version (version receives what was read, 0 when nothing was).
   static bool readVersion(Stream& stream, U32* version);
   /// Reads a compiled-script file whose version the caller has read and checked.
   /// Everything is validated before use; an invalid file is refused with a
   /// console error, the block stays empty and unlisted, and false is returned.
   bool read(StringTableEntry fileName, Stream& stream);
   /// Runs the code from ip with the interpreter (defined by the interpreter):
   /// a function body when argv is given (ip is its declaration's name word),
   /// else top-level code (setFrame < 0: a new frame; 0 and up: an existing
   /// frame counted from the innermost).
   const char* exec(U32 ip, StringTableEntry functionName, Namespace* ns, U32 argc, const char** argv, bool noCalls,
                    StringTableEntry packageName, S32 setFrame);
   /// exec for a run started by a run, which hands on the run state it has.
   const char* exec(Interpreter::RunState& state, U32 ip, StringTableEntry functionName, Namespace* ns, U32 argc,
                    const char** argv, bool noCalls, StringTableEntry packageName, S32 setFrame);
   /// The interpreter's entry point for runs native code starts (null: none
   /// runs); the interpreter's own until another is set.
   static void setExecFunction(ExecFunction function);
   static ExecFunction getExecFunction();

   /// Installs the console's hooks into blocks: namespace entries run and count
   /// their blocks, and the string stack serves the console's result buffers.
   static void installConsoleHooks();

   /// Words of the instruction at ip (opcode and operands) of checked code.
   static U32 instructionWords(const CodeWord* code, U32 ip);

   // ---- Lines and breakpoints ------------------------------------------------------
   /// The line of the statement holding the instruction. Outside function
   /// bodies the line from the block's own top-level table: known for text
   /// compiled in this process (also when it runs from the compiled file
   /// written then), else 0.
   U32 getLine(U32 ip);
   /// "%s (%d)": the name (or the origin, or "<input>") and getLine. A static
   /// buffer that the next call overwrites.
   const char* getFileLine(U32 ip);
   /// Line and saved opcode of the last pair at or before ip; line 0 and
   /// OP_INVALID before the first pair.
   void findBreakLine(U32 ip, U32& line, U32& instruction);
   /// How many line pairs start at or before ip (pairs are ordered by instruction).
   U32 countBreakPairsTo(U32 ip) const;
   /// Whether a line starts in (first, last], where a breakpoint may be set.
   bool lineStartsWithin(U32 first, U32 last) const
   {
      const U32 index = countBreakPairsTo(first);
      return index < mLineBreakPairCount && mLineBreakPairs[index * 2 + 1] <= last;
   }
   /// Line of the first pair (in table order) not below line, else 0.
   U32 findFirstBreakLine(U32 line);
   /// Writes OP_BREAK over the instruction of the first pair of line (in the
   /// code and its run form).
   bool setBreak(U32 line);
   /// Restores the instruction of the first pair of line.
   void clearBreak(U32 line);
   void setAllBreaks();
   void clearAllBreaks();
   /// The parameter list of the function whose declaration's name word is at
   /// ip: "var " and each name without its sigil, joined by ", " (an empty name
   /// as "JUNK"); cut to bufferSize. Empty when ip is no such word.
   void getFunctionArgs(U32 ip, char* buffer, U32 bufferSize);
   /// True when ip lies in a function body (between a declaration's name word
   /// and its end).
   bool isInFunction(U32 ip) const;
   /// True when ip is the name word of a function declaration.
   bool isFunctionStart(U32 ip) const;

private:
   // Native code runs a block only through the console's entry functions
   // (consoleExecute.h), which choose the run's scope; a namespace entry runs
   // its function through the console's code hook.
   friend const char* Con::runBlock(CodeBlock* block, bool noCalls, S32 setFrame, Con::Entry kind);
   /// Runs the code for native code: the string-stack texts the caller holds
   /// are kept out of the run's way. A block nothing holds is destroyed when no
   /// interpreter is installed.
   const char* runFromNative(U32 ip, StringTableEntry functionName, Namespace* ns, U32 argc, const char** argv,
                             bool noCalls, StringTableEntry packageName, S32 setFrame);
   /// The console's code hook that runs a namespace entry's function.
   static const char* runEntryFunction(CodeBlock* code, U32 offset, StringTableEntry functionName, Namespace* ns,
                                       S32 argc, const char** argv, bool noCalls, StringTableEntry packageName,
                                       S32 setFrame);

   /// Builds the run form once the line pairs are in place; listed on the
   /// console when ENGINE_LIST_RUN_CODE is set (to anything but "0") at start-up.
   void makeRunForm();
   /// Builds the break list from the pairs and packs each pair's line with
   /// its opcode.
   void calcBreakList();
   /// Packs the pairs without building the break list.
   void packLineBreaks();
   U32 lineOfPair(U32 index) const;
   /// Puts back the instruction under the breakpoint of that pair.
   void restoreInstruction(U32 pair);
   /// The pair index for the first pair of line, or -1.
   S32 findFirstPairOfLine(U32 line) const;
   void freeTables();

   /// [name word, end) of every function declaration, in code order.
   U32* mFunctionRanges;
   U32 mFunctionRangeCount;
   bool mLineBreaksPacked;

   static CodeBlock* smCodeBlockList;
   static U32 smCodeGeneration;
};
