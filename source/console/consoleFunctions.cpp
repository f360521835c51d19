// Script functions that load, compile and evaluate scripts, call functions by
// name, export and delete variables, trace execution and end the program.
#include "console/compiler/codeBlockCompile.h"
#include "console/consoleFunctions.h"
#include "console/interpreter/codeBlock.h"
#include "console/interpreter/compiledEval.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleExecute.h"
#include "console/consoleRegistry.h"
#include "console/fileFunctions.h"
#include "console/compiler/scriptLexer.h"
#include "platform/fileStream.h"
#include "core/resManager.h"
#include "platform/stream.h"
#include "platform/stringTable.h"
#include "host/hostMessageQueue.h"
#include "host/hostProcess.h"
#include "platform/gameInterface.h"
#include "platform/platformAssert.h"
#include "platform/platformFile.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include "console/numberText.h"
#include <cstring>

namespace {

using Con::CompiledFileNameSize;
using Con::ScriptFileNameSize;

// Nesting of exec calls, and the depth from which nested execs are journaled.
S32 sExecDepth = 0;
S32 sJournalDepth = 1;

// ---- Files through the resource manager ---------------------------------------------

ResourceObject* findFile(const char* path)
{
   return ResourceManager ? ResourceManager->find(path) : nullptr;
}

Stream* openFile(ResourceObject* entry)
{
   return ResourceManager && entry ? ResourceManager->loadStream(entry) : nullptr;
}

void closeFile(Stream* stream)
{
   if (stream)
      ResourceManager->closeStream(stream);
}

Platform::FileTime fileTime(ResourceObject* entry)
{
   Platform::FileTime time = 0;
   if (ResourceManager && entry)
      ResourceManager->getFileTime(entry, &time);
   return time;
}

/// The extension of a path: from the last '.' of its last component, or null.
const char* extensionOf(const char* path)
{
   const char* slash = std::strrchr(path, '/');
   return std::strrchr(slash ? slash + 1 : path, '.');
}

/// Compiles the script into its compiled file and gives that file the source's
/// last-write time (taken before the source was read): the mark that it was compiled
/// from the source as it was then. False when compiling or writing failed; a file
/// whose time could not be set is only never used.
bool writeCompiled(const char* compiledName, StringTableEntry name, const char* script,
                   Platform::FileTime sourceTime)
{
   if (!Compiler::compileToFile(compiledName, name, script))
      return false;
   Platform::setFileModifyTime(compiledName, sourceTime);
   return true;
}

/// The source's last-write time (0 for an archive member, which has none); false when
/// the source is listed but its file is gone.
bool readSourceTime(ResourceObject* source, Platform::FileTime& time)
{
   time = 0;
   if (!source || !(source->flags & ResourceObject::File) || source->isZipMember())
      return true;
   return ResourceManager && ResourceManager->getFileTime(source, &time);
}

/// Whether the compiled file was compiled from the source as it now is: it carries
/// the source's last-write time. Older or newer, it holds some other text. (Members
/// of archives have no times: a compiled file packed with its source is used.)
bool compiledIsCurrent(ResourceObject* compiled, Platform::FileTime sourceTime)
{
   return fileTime(compiled) == sourceTime;
}

/// Reads what is left of stream into a new NUL-terminated text of size bytes.
char* readText(Stream* stream, U32 size)
{
   return stream->readAllocated(size);
}

/// Runs script text recorded in the journal being played back; false when the
/// journal holds none for this exec.
bool runFromJournal(bool noCalls)
{
   char name[StreamStringBufferSize] = {};
   char* script = nullptr;
   U32 size = 0;
   if (!gGame->journalScriptRead(name, &script, &size))
   {
      Con::errorf(ConsoleTypeScript, "Journal script read (failed) for %s", name);
      return false;
   }
   Con::printf("Executing (journal-read) %s.", name);
   CodeBlock* block = engineNew<CodeBlock>();
   Compiler::compileExec(block, StringTable->insert(name), script, noCalls, 0);
   memoryFree(script);
   return true;
}

/// Opens a compiled file and reads its version; null (with the stream closed)
/// when it does not open or is of another version.
Stream* openCompiledFile(ResourceObject* entry, const char* compiledName, bool warnVersion)
{
   Stream* stream = openFile(entry);
   if (!stream)
      return nullptr;
   U32 version = 0;
   if (!CodeBlock::readVersion(*stream, &version))
   {
      if (warnVersion)
         Con::warnf(ConsoleTypeScript, "exec: Found an old DSO (%s, ver %d < %d), ignoring.", compiledName,
                    S32(version), S32(CodeBlock::Version));
      closeFile(stream);
      return nullptr;
   }
   return stream;
}

/// Reads the compiled block and runs its top-level code; false when the
/// compiled file is invalid (the reader has said why).
bool runCompiled(Stream* stream, StringTableEntry name, bool noCalls)
{
   CodeBlock* block = engineNew<CodeBlock>();
   const bool valid = block->read(name, *stream);
   closeFile(stream);
   if (!valid)
   {
      engineDelete(block);
      return false;
   }
   Con::runBlock(block, noCalls, 0, Con::TopEntry);
   return true;
}

struct ExecDepthScope
{
   ExecDepthScope() { sExecDepth++; }
   ~ExecDepthScope() { sExecDepth--; }
};

}  // namespace

namespace Con {

/// exec without the check for a stopped run.
static bool runFile(const char* fileName, bool noCalls, bool journalScript)
{
   ExecDepthScope depth;
   bool journal = false;
   if (sJournalDepth < sExecDepth)
      journal = true;
   else
      sJournalDepth = sExecDepth + 1;
   if (journalScript && !journal)
   {
      journal = true;
      sJournalDepth = sExecDepth;
   }

   char expanded[ScriptFileNameSize];
   expandScriptFilename(expanded, sizeof(expanded), fileName ? fileName : "");
   const char* ext = extensionOf(expanded);
   if (!ext)
   {
      Con::errorf(ConsoleTypeScript, "exec: invalid script file name %s.", expanded);
      return false;
   }

   StringTableEntry name = StringTable->insert(expanded);
   const bool compiledAllowed =
      !strEqualsNoCase(ext, ".mis") && !journal && !Con::getBoolVariable("$Scripts::ignoreDSOs");

   if (journal && gGame && gGame->getJournalMode() == GameInterface::JournalPlay)
      return runFromJournal(noCalls);
   const bool recording = journal && gGame && gGame->getJournalMode() == GameInterface::JournalSave;

   // Find the source and the compiled file.
   ResourceObject* source = nullptr;
   ResourceObject* compiled = nullptr;
   char compiledName[CompiledFileNameSize];
   compiledName[0] = 0;
   if (strEqualsNoCase(ext, ".edso"))
   {
      strCopy(compiledName, sizeof(compiledName), name);
      compiled = findFile(name);
   }
   else
   {
      source = findFile(name);
      if (compiledAllowed && Con::getCompiledFileName(name, compiledName, sizeof(compiledName)))
         compiled = findFile(compiledName);
   }

   // A compiled file is used alone, or while it is of the source as it now is.
   Platform::FileTime sourceTime = 0;
   if (!readSourceTime(source, sourceTime))
      source = nullptr;
   Stream* compiledStream = nullptr;
   if (compiled && (!source || compiledIsCurrent(compiled, sourceTime)))
      compiledStream = openCompiledFile(compiled, compiledName, true);

   if (compiledStream)
   {
      if (recording)
         gGame->journalScriptWrite(name, nullptr, 0);
      Con::printf("Loading compiled script %s.", name);
      if (runCompiled(compiledStream, name, noCalls))
         return true;
      // An invalid compiled file is ignored: the source is compiled anew.
      if (!source)
         return false;
   }

   if (!source)
   {
      if (recording)
         gGame->journalScriptWrite(name, nullptr, 0);
      Con::warnf(ConsoleTypeScript, "Missing file: %s!", name);
      return false;
   }

   Stream* sourceStream = openFile(source);
   char* script = nullptr;
   U32 size = 0;
   if (sourceStream)
   {
      size = sourceStream->getStreamSize();
      script = readText(sourceStream, size);
      closeFile(sourceStream);
   }
   if (recording)
      gGame->journalScriptWrite(name, script, script ? size : 0);
   if (script && !size)
   {
      memoryFree(script);
      script = nullptr;
   }
   if (!script)
   {
      Con::errorf(ConsoleTypeScript, "exec: invalid script file %s.", name);
      return false;
   }

   if (compiledAllowed)
   {
      Con::printf("Compiling %s...", name);
      gScriptCompileFailed = false;
      const bool written = Con::getCompiledFileName(name, compiledName, sizeof(compiledName)) &&
                           writeCompiled(compiledName, name, script, sourceTime);
      if (!written && gScriptCompileFailed)
      {
         // The source does not compile: an older compiled file must not run in
         // its place.
         memoryFree(script);
         return false;
      }
      if (written)
      {
         compiledStream = openCompiledFile(findFile(compiledName), compiledName, false);
         if (compiledStream)
         {
            Con::printf("Loading compiled script %s.", name);
            if (runCompiled(compiledStream, name, noCalls))
            {
               memoryFree(script);
               return true;
            }
         }
      }
      // The compiled file cannot be written or read back: run the source.
      Con::warnf(ConsoleTypeScript, "exec: no usable compiled file %s; running the source.", compiledName);
   }

   Con::printf("Executing %s.", name);
   CodeBlock* block = engineNew<CodeBlock>();
   Compiler::compileExec(block, name, script, noCalls, 0);
   memoryFree(script);
   return true;
}

bool executeFile(const char* fileName, bool noCalls, bool journalScript)
{
   // A run stopped by an error (such as the call-depth limit) fails the exec;
   // the script that called exec goes on.
   Interpreter::takeEntryStopped();
   const bool ran = runFile(fileName, noCalls, journalScript);
   return !Interpreter::takeEntryStopped() && ran;
}

bool compileFile(const char* fileName)
{
   char expanded[ScriptFileNameSize];
   expandScriptFilename(expanded, sizeof(expanded), fileName ? fileName : "");
   char compiledName[CompiledFileNameSize];
   Con::getCompiledFileName(expanded, compiledName, sizeof(compiledName));

   StringTableEntry name = StringTable->insert(expanded);
   ResourceObject* source = findFile(name);
   Platform::FileTime sourceTime = 0;
   readSourceTime(source, sourceTime);
   Stream* stream = openFile(source);
   char* script = nullptr;
   if (stream)
   {
      const U32 size = stream->getStreamSize();
      script = size ? readText(stream, size) : nullptr;
      closeFile(stream);
   }
   if (!script)
   {
      Con::errorf(ConsoleTypeScript, "compile: invalid script file %s.", name);
      return false;
   }
   Con::printf("Compiling %s...", name);
   const bool compiled = writeCompiled(compiledName, name, script, sourceTime);
   memoryFree(script);
   return compiled;
}

}  // namespace Con

// ---- Script functions -------------------------------------------------------------------

ConsoleFunctionGroupBegin(MetaScripting,
                          "Functions that let you manipulate the scripting engine programmatically.");

ConsoleFunction(call, const char*, 2, 0, "call(funcName [,args ...])")
{
   return Con::execute(argc - 1, argv + 1, Con::TopEntry);
}

ConsoleFunction(compile, bool, 2, 2, "compile(fileName)")
{
   return Con::compileFile(argv[1]);
}

ConsoleFunction(exec, bool, 2, 4, "exec(fileName [, nocalls [,journalScript]])")
{
   const bool noCalls = argc >= 3 && scriptAtoi(argv[2]) != 0;
   const bool journalScript = argc >= 4 && scriptAtoi(argv[3]) != 0;
   return Con::executeFile(argv[1], noCalls, journalScript);
}

ConsoleFunction(eval, const char*, 2, 2, "eval(consoleString)")
{
   return Con::evaluate(argv[1], nullptr, nullptr, Con::TopEntry);
}

ConsoleFunction(export, void, 2, 4, "export(searchString [, fileName [,append]])")
{
   const char* fileName = nullptr;
   char expanded[ScriptFileNameSize];
   if (argc >= 3 && Con::expandScriptFilename(expanded, sizeof(expanded), argv[2]))
      fileName = expanded;
   const bool append = argc >= 4 && strToBool(argv[3]);
   gEvalState.globalVars.exportVariables(argv[1], fileName, append);
}

ConsoleFunction(deleteVariables, void, 2, 2, "deleteVariables(wildCard)")
{
   gEvalState.globalVars.deleteVariables(argv[1]);
}

ConsoleFunction(trace, void, 2, 2, "trace(bool)")
{
   gEvalState.traceOn = strToBool(argv[1]);
   Con::printf("Console trace is %s", gEvalState.traceOn ? "on." : "off.");
}

ConsoleFunctionGroupEnd(MetaScripting);

ConsoleFunctionGroupBegin(Output, "Functions to output to the console.");

ConsoleFunction(setEchoFileLoads, void, 2, 2, "setEchoFileLoads(bool);")
{
   if (ResourceManager)
      ResourceManager->echoFileLoads = strToBool(argv[1]);
}

ConsoleFunctionGroupEnd(Output);

ConsoleFunction(quit, void, 1, 1, "quit() End execution of Quoril.")
{
   Host::postQuitMessage(0);
}

ConsoleFunction(quitWithErrorMessage, void, 2, 2,
                "quitWithErrorMessage(msg) - Quit, showing the provided error message. This is equivalent to an "
                "AssertISV.")
{
   if (PlatformAssert::processAssert("consoleFunctions", 765, argv[1]))
      Host::debugBreakIfAttached();
}
