// The compile driver: parses a script, generates its code and either runs
// it as a new block (compileExec) or writes it as a compiled-script file
// (compileToFile). Both check the code as a file read back would be checked.
#include "console/compiler/codeBlockCompile.h"
#include "console/interpreter/codeBlock.h"
#include "console/compiler/ast.h"
#include "console/compiler/compiler.h"
#include "console/compiler/scriptLexer.h"
#include "console/compiler/scriptParser.h"
#include "console/console.h"
#include "console/consoleEval.h"
#include "console/consoleExecute.h"
#include "console/interpreter/codeLayout.h"
#include "console/interpreter/topLevelLines.h"
#include "core/resManager.h"
#include "platform/fileStream.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include "platform/stream.h"
#include "platform/tVector.h"
#include "console/scriptPlace.h"

#include <cstring>

using namespace Compiler;

namespace {

const char SizeMismatchMessage[] =
   "CodeBlock::compile - precompile size mismatch, a precompile/compile function pair is probably mismatched.";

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
      Con::errorf("CodeBlock::compile - no parser available for '%s'!", messageFileName(fileName));
      return false;
   }
   if (!parser->setScanBuffer(script ? script : "", fileName))
      return false;
   parser->restart();
   return parser->parse() == ScriptParseOk;
}

/// Frees the syntax tree of the last parse.
void dropParsed()
{
   consoleAllocReset();
   gStatementList = nullptr;
}

/// Generates the code of the parsed statements with fresh tables in the given
/// identifier mode and frees the syntax tree. The tables stay filled for the caller.
GenerateResult generateParsed(IdentifierMode mode, GeneratedCode& generated)
{
   resetTables(mode);
   const GenerateResult result = generateCode(gStatementList, generated);
   dropParsed();
   return result;
}

}  // namespace

// ---- Compiling ----------------------------------------------------------------------------------

bool Compiler::compileToFile(const char* codeFileName, StringTableEntry fileName, const char* script)
{
   const bool parsed = parseScript(fileName, script) && !gScriptCompileFailed;
   if (!parsed)
   {
      dropParsed();
      return false;
   }

   GeneratedCode generated;
   if (generateParsed(IdentifiersForFile, generated) != GenerateOk)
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
      Con::errorf("Compiler::compileToFile - %s could not be encoded.", codeFileName ? codeFileName : "");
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

const char* Compiler::compileExec(CodeBlock* block, StringTableEntry fileName, const char* script, bool noCalls,
                                  S32 setFrame, bool* syntaxError)
{
   block->mName = fileName;
   if (block->mName)
      block->addToCodeList();
   const char* origin = Con::takeTextOrigin();
   if (origin && !block->mName)
      block->mOrigin = strDuplicate(origin);

   const bool parsed = parseScript(fileName, script) && !gScriptCompileFailed;
   if (syntaxError)
      *syntaxError = !parsed;
   if (!gStatementList)
   {
      dropParsed();
      engineDelete(block);
      return "";
   }

   GeneratedCode generated;
   if (generateParsed(IdentifiersInMemory, generated) != GenerateOk)
   {
      Con::warnf("%s", SizeMismatchMessage);
      engineDelete(block);
      return "";
   }

   block->mGlobalStrings = getGlobalStringTable().build();
   block->mGlobalStringsSize = getGlobalStringTable().getTotalLength();
   block->mFunctionStrings = getFunctionStringTable().build();
   block->mFunctionStringsSize = getFunctionStringTable().getTotalLength();
   block->mGlobalFloats = getGlobalFloatTable().build();
   block->mGlobalFloatsCount = getGlobalFloatTable().getCount();
   block->mFunctionFloats = getFunctionFloatTable().build();
   block->mFunctionFloatsCount = getFunctionFloatTable().getCount();
   block->mCodeSize = generated.codeSize;
   block->mTopLevelLines = std::move(generated.topLevelPairs);
   block->mLineBreakPairCount = generated.linePairCount;
   block->mCode = generated.takeCode();
   block->mLineBreakPairs = generated.takeLinePairs();

   if (!block->finishCompiled())
   {
      engineDelete(block);
      return "";
   }

   // Run as the top of a script file: callers under native code chose their scope.
   return Con::runBlock(block, noCalls, setFrame, Con::TopEntry);
}
