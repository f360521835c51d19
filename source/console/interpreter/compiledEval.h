#pragma once
// The byte-code interpreter: CodeBlock::exec runs compiled code on a 64-bit
// integer stack, an F64 stack and the string stack. Both value stacks, the
// depth of nested runs and the native stack they take are bounded: a run that
// would overflow them is stopped with an error message, every run nested in
// the same outermost run unwinds with the empty result, and the engine goes on.
#include "platform/types.h"
#include "platform/stringTable.h"

class CodeBlock;
class Namespace;

namespace Interpreter {

/// Entries of the integer and of the float stack.
static const U32 IntStackSize = 1024;
static const U32 FloatStackSize = 1024;
/// Deepest nesting of runs (script calls, methods, evaluated text).
static const U32 MaxCallDepth = 1000;

/// Makes the interpreter the code blocks' runner and installs the console's
/// hooks into code blocks (CodeBlock::installConsoleHooks). Called at start-up
/// after the console is initialised; calling it again is harmless.
void install();

/// Code blocks' runner (CodeBlock::setExecFunction; theirs from the start):
/// every run native code starts (exec, eval, call, events, callbacks,
/// commands) comes through here. A stopped run unwinds to the innermost such
/// entry, which fails ("") while its caller goes on; an entry made while an
/// outer run is unwinding fails at once and the unwinding goes on.
const char* runEntered(CodeBlock* block, U32 ip, StringTableEntry functionName, Namespace* ns, U32 argc,
                       const char** argv, bool noCalls, StringTableEntry packageName, S32 setFrame);

/// The block whose code is running (the innermost run), or null.
CodeBlock* getRunningBlock();
/// Runs currently nested.
U32 getCallDepth();
/// True while a stopped run unwinds (until the innermost run native code
/// started has ended).
bool isUnwinding();
/// True when a run native code started at the current call depth was
/// stopped (an error such as the call-depth limit) since the last call.
bool takeEntryStopped();
/// Entries in use on the value stacks (0 when no run holds values).
U32 getIntStackDepth();
U32 getFloatStackDepth();

/// Float to integer, truncated toward zero; NaN gives 0 and values out of
/// range saturate.
S64 f64ToS64(F64 value);
S32 f64ToS32(F64 value);

}  // namespace Interpreter
