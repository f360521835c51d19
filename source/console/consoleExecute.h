#pragma once
// Calling script functions and methods by name from native code, and running
// script text.
#include "platform/types.h"
#include "platform/stringTable.h"
#include "host/hostSync.h"
#include <atomic>
#include <cstdarg>

class SimObject;
class Namespace;
class CodeBlock;
namespace Host {
class Semaphore;
}

namespace Con {

/// How a call into script from native code stands to its caller.
enum Entry : bool
{
   /// The caller goes on afterwards: the call opens a SimObject::NativeScope, so
   /// objects the script deletes are freed only after that caller is done (see
   /// SimObject's rule). Every call below is one unless told otherwise.
   NativeEntry = false,
   /// No native code goes on from the call (an entry script, a scheduled call,
   /// a console line; call and eval from script): it runs as the top of a script
   /// file does, and deletions in it free at once. Only the call it is given to
   /// runs so: native functions that script calls from there open their own scopes.
   TopEntry = true,
};

/// Calls the global function argv[0] with argv[1..argc-1]; a "Ns::fn" name
/// calls the function fn of namespace Ns, as a script's Ns::fn() does. A name
/// that names no function is reported as an unknown command. May be called
/// from any thread: another thread's call is run by the main thread and the
/// caller waits for it. The result is console-owned text (on another thread,
/// valid until that thread's next call).
const char* execute(S32 argc, const char* argv[], Entry kind = NativeEntry);
/// Calls the method argv[0] on object; argv[1] is replaced by the object's id
/// during the call. A method the object does not have is skipped silently.
const char* execute(SimObject* object, S32 argc, const char* argv[], Entry kind = NativeEntry);
/// The same with the arguments as a list of texts: argc counts name and
/// arguments (at most 128).
const char* executef(S32 argc, ...);
/// executef with the texts in a va_list.
const char* executev(S32 argc, va_list args);
/// Calls object's method name with the arguments that follow; argc counts
/// name and arguments, and the method receives the object's id as argument 1.
const char* executef(SimObject* object, S32 argc, ...);

/// Runs the top-level code of a compiled block (setFrame < 0: in a new frame;
/// 0 and up: in an existing frame counted from the innermost); the block
/// belongs to its reference count. The run of script files and compiled text.
const char* runBlock(CodeBlock* block, bool noCalls, S32 setFrame, Entry kind);
/// Compiles and runs script text. With a file name the code runs in a frame
/// of its own; without one in the innermost frame (or at global scope). When
/// syntaxError is given, it tells whether the text had a syntax error (the
/// code parsed before the error still runs).
const char* evaluate(const char* text, const char* fileName = nullptr, bool* syntaxError = nullptr,
                     Entry kind = NativeEntry);
/// As evaluate without a file name, with messages about the text naming origin
/// (such as "<Map, keyboard space (down)>") in place of a file.
const char* evaluateFrom(const char* text, const char* origin);
/// Compiles and runs script text in a call frame of its own, whatever frame
/// is running (commands of objects: they never see the caller's locals).
/// Messages about the text name origin (such as "<PlayButton command>") in
/// place of a file, else "<input>".
const char* evaluateInOwnFrame(const char* text, const char* origin = nullptr);
/// The origin given for the text being compiled now, handed over once: the
/// compiler takes it for the text's code, so texts evaluated from that code
/// are not given it. Null when none was given.
const char* takeTextOrigin();
/// Formats the script text (at most 4095 bytes) and evaluates it.
const char* evaluatef(const char* format, ...) ENGINE_PRINTF(1, 2);

/// How the console reaches simulation objects; installed by the simulation.
struct ObjectInterface
{
   Namespace* (*getNamespace)(SimObject* object);
   U32 (*getId)(SimObject* object);
};
void setObjectInterface(const ObjectInterface* objectInterface);

/// Compiles and runs text (setFrame as for the interpreter: -1 a new frame,
/// 0 the innermost one), telling through syntaxError (when not null) whether
/// the text had a syntax error. The console's own compiles the text into a
/// new code block (Compiler::compileExec) and runs it.
typedef const char* (*Evaluator)(const char* text, StringTableEntry fileName, S32 setFrame, bool* syntaxError);
/// Installs an evaluator in place of the console's own; null puts that back.
void setEvaluator(Evaluator evaluator);

/// A global call made on another thread, handed to the main thread.
class ThreadCall
{
public:
   S32 getArgc() const { return mArgc; }
   const char** getArgv() const { return const_cast<const char**>(mArgv); }
   /// Main thread: runs the call (a top entry), keeps a copy of its result and
   /// wakes the waiting thread. Runs at most once.
   void run();
   /// Drops the holder's reference; must be called exactly once, after run()
   /// or instead of it (a call dropped unrun gives the waiting thread "").
   void release();

private:
   friend const char* execute(S32 argc, const char* argv[], Entry kind);
   ThreadCall(S32 argc, const char* argv[]);
   ~ThreadCall();
   void finish(const char* result);
   void unref();

   S32 mArgc;
   char** mArgv;
   char* mResult;
   Host::Semaphore* mDone;
   std::atomic<S32> mRefs;
   std::atomic<bool> mFinished;
};

/// Hands a call to the main thread (the simulation posts it as an event at
/// the current time). Returns false when it could not be posted; on true the
/// poster calls run() on the main thread and release() once it is done.
typedef bool (*ThreadCallPoster)(ThreadCall* call);
void setThreadCallPoster(ThreadCallPoster poster);

}  // namespace Con
