#pragma once
// The compile driver: script text into a runnable block or a compiled-script file.
#include "platform/types.h"
#include "platform/stringTable.h"

class CodeBlock;

namespace Compiler {

/// Compiles text into the compiled-script file codeFileName (written under a
/// temporary name and committed only when complete). False on a syntax error,
/// a compile fault, a refused path or a failed write; the old file then stays.
bool compileToFile(const char* codeFileName, StringTableEntry fileName, const char* script);
/// Compiles text into a new block and runs its top-level code. The block belongs
/// to its reference count: it is destroyed here when nothing was compiled, else
/// when the run and every function of it are done. The result is the run's text.
/// syntaxError (when not null) tells whether the text had a syntax error.
const char* compileExec(CodeBlock* block, StringTableEntry fileName, const char* script, bool noCalls, S32 setFrame,
                        bool* syntaxError = nullptr);

}  // namespace Compiler
