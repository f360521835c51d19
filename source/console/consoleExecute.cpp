/*
 * Calls console functions and object methods by name, and runs script text. The variadic forms
 * gather their arguments in an array on the stack and pass it to execute, which finds the
 * namespace entry and runs it with the shared gEvalState. A global call from another thread is
 * packed into a ThreadCall, handed to the installed poster and waited for, while a method call
 * runs on the calling thread. Script text goes through runEvaluator to the installed evaluator, at
 * first compileAndRun. The object interface and the poster must be set before method calls and
 * cross-thread calls can give anything but an empty result.
 */
#include "console/compiler/codeBlockCompile.h"
#include "console/consoleExecute.h"
#include "platform/platformString.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "console/consoleReturn.h"
#include "console/interpreter/codeBlock.h"
#include "console/numberText.h"
#include "console/objects/simBase.h"
#include "host/hostSync.h"
#include "platform/platformMemory.h"
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

/// The evaluator while no other is installed: the script compiler compiles the
/// text into a new code block, which the interpreter runs.
const char* compileAndRun(const char* text, StringTableEntry fileName, S32 setFrame, bool* syntaxError)
{
   CodeBlock* block = engineNew<CodeBlock>();
   return Compiler::compileExec(block, fileName, text, false, setFrame, syntaxError);
}

const Con::ObjectInterface* gObjectInterface = nullptr;
Con::Evaluator gEvaluator = compileAndRun;
Con::ThreadCallPoster gThreadCallPoster = nullptr;

const U32 MaxExecutefArgs = 128;
// Counts the terminator, so evaluatef accepts up to 4095 characters.
const U32 EvaluatefBufferSize = 4096;

// Result of this thread's last cross-thread call.
struct ThreadResult
{
   char* text = nullptr;
   ~ThreadResult() { memoryFree(text); }
   // Takes ownership of result and frees the previous one. The returned pointer is therefore good
   // until this thread's next cross-thread call or its end.
   const char* take(char* result)
   {
      memoryFree(text);
      text = result;
      return text ? text : "";
   }
};
thread_local ThreadResult tThreadResult;

// The last name called through execute on the main thread and its interned
// entry. A text's entry never changes while its table lives, so calling the
// same name again skips the table lookup.
struct CalledName
{
   U32 generation = 0;
   StringTableEntry entry = nullptr;
   // Holds names of up to 47 characters; longer ones go to the table each time. The content means
   // nothing while entry is null.
   char text[48];
};
CalledName gCalledName;

// StringTable->lookup(text), main thread only.
StringTableEntry lookupCalledName(const char* text)
{
   CalledName& last = gCalledName;
   // The generation must match as well, because an entry from an earlier table may no longer be
   // valid.
   if (last.entry && last.generation == InternedStringTable::getGeneration())
   {
      const char* a = text;
      const char* b = last.text;
      while (*a && *a == *b)
      {
         a++;
         b++;
      }
      // The loop stops at the first difference or at the end of text, so the characters are equal
      // here only if both strings ended. "echo" against a stored "echo2" stops at the terminator
      // and '2' and is no match.
      if (*a == *b)
         return last.entry;
   }
   StringTableEntry entry = StringTable->lookup(text);
   const dsize_t length = std::strlen(text);
   // A failed lookup is not remembered, since the name may be interned later.
   if (entry && length < sizeof(last.text))
   {
      std::memcpy(last.text, text, length + 1);
      last.generation = InternedStringTable::getGeneration();
      last.entry = entry;
   }
   return entry;
}

}  // namespace

namespace Con {

// ---- Cross-thread calls -----------------------------------------------------

ThreadCall::ThreadCall(S32 argc, const char* argv[])
   : mArgc(argc), mArgv(nullptr), mResult(nullptr), mDone(nullptr), mRefs(2), mFinished(false)
{
   // At least one slot is allocated, so the size is never zero. The reference count starts at 2:
   // one for the thread that waits and one for whoever receives the call.
   mArgv = static_cast<char**>(memoryAlloc(sizeof(char*) * (argc > 0 ? argc : 1)));
   for (S32 i = 0; i < argc; i++)
      mArgv[i] = strDuplicate(argv[i] ? argv[i] : "");
   // Starts with nothing to acquire, so the waiting thread blocks until finish releases it.
   mDone = engineNew<Host::Semaphore>(0, 1);
}

ThreadCall::~ThreadCall()
{
   for (S32 i = 0; i < mArgc; i++)
      memoryFree(mArgv[i]);
   memoryFree(mArgv);
   // Frees a result that nobody collected; execute sets mResult to null when it takes the text
   // over.
   memoryFree(mResult);
   engineDelete(mDone);
}

// Only the first call has an effect, which lets run and release both end here: after a run, the
// empty result from release is ignored. mResult must be set before the semaphore is released,
// because the waiting thread reads it straight after acquire.
void ThreadCall::finish(const char* result)
{
   bool expected = false;
   if (!mFinished.compare_exchange_strong(expected, true))
      return;
   mResult = strDuplicate(result ? result : "");
   mDone->release();
}

void ThreadCall::run()
{
   if (mFinished.load())
      return;
   // Must happen on the main thread, as execute would post the call again from any other. The
   // entry kind is TopEntry whatever the posting thread passed, because the call does not carry
   // it.
   finish(Con::execute(mArgc, getArgv(), TopEntry));
}

void ThreadCall::release()
{
   // A call dropped without having run still has to wake its waiting thread, so it is finished
   // with empty text before the reference goes.
   finish("");
   unref();
}

void ThreadCall::unref()
{
   if (mRefs.fetch_sub(1) == 1)
   {
      // The object was built by placement new in memory from memoryAlloc, so it is destroyed by
      // hand and its memory given back the same way.
      this->~ThreadCall();
      memoryFree(this);
   }
}

void setThreadCallPoster(ThreadCallPoster poster)
{
   gThreadCallPoster = poster;
}

// ---- Execute ----------------------------------------------------------------

const char* execute(S32 argc, const char* argv[], Entry kind)
{
   if (argc < 1 || !argv || !argv[0])
      return "";

   if (!Host::isMainThread())
   {
      // A poster that returns true takes over one of the two references, which ends with
      // release(). If it returns false or none is installed, that reference is released here.
      ThreadCall* call = new (memoryAlloc(sizeof(ThreadCall))) ThreadCall(argc, argv);
      // This thread touches nothing of the console: a call that cannot be
      // posted is dropped and gives the empty result.
      if (!gThreadCallPoster || !gThreadCallPoster(call))
         call->release();
      // Blocks until the call is finished, so a posted call must in the end be run or released, or
      // this thread waits forever.
      call->mDone->acquire();
      // The text is moved out before unref, because the destructor would free it with the call.
      char* result = call->mResult;
      call->mResult = nullptr;
      call->unref();
      return tThreadResult.take(result);
   }

   StringTableEntry name = StringTable ? lookupCalledName(argv[0]) : nullptr;
   Namespace::Entry* entry = name ? Namespace::lookup(Namespace::global(), name) : nullptr;
   // Second try with the text as given, made also when the name is not in the string table.
   if (!entry)
      entry = Namespace::lookupQualified(argv[0]);
   if (!entry)
   {
      Con::warnf(ConsoleTypeScript, "%s: Unknown command.", argv[0]);
      Con::resetArgBuffer();
      return "";
   }
   // A named local, so that the scope lasts until the entry has returned.
   const SimObject::NativeScope scope(kind == NativeEntry);
   return entry->execute(argc, argv, &gEvalState);
}

// Calls a method with argv[0] as its name and argv[1] as a slot for the object's id, which is why
// at least two arguments are required. An unknown method gives an empty result without a warning,
// unlike an unknown global function.
const char* execute(SimObject* object, S32 argc, const char* argv[], Entry kind)
{
   if (argc < 2 || !argv || !argv[0])
      return "";
   if (!object || !gObjectInterface)
   {
      Con::errorf(ConsoleTypeScript, "Con::execute - no object to call %s on.", argv[0]);
      return "";
   }

   Namespace* ns = gObjectInterface->getNamespace(object);
   U32 id = gObjectInterface->getId(object);
   if (!ns)
   {
      Con::warnf(ConsoleTypeScript, "Con::execute - %d has no namespace: %s", S32(id), argv[0]);
      return "";
   }

   StringTableEntry name = nullptr;
   // The remembered name is not guarded by a lock, so other threads go to the table directly.
   if (StringTable)
      name = Host::isMainThread() ? lookupCalledName(argv[0]) : StringTable->lookup(argv[0]);
   Namespace::Entry* entry = name ? Namespace::lookup(ns, name) : nullptr;
   if (!entry)
   {
      Con::resetArgBuffer();
      return "";
   }

   // The id text lives in this call's frame, so nested calls cannot change it.
   char idText[32];
   NumberText::formatInt(idText, S32(id));
   // The slot is overwritten for the call only, and the caller gets its array back unchanged.
   const char* oldArg1 = argv[1];
   argv[1] = idText;
   // The entry may itself call methods on other objects, so each call saves the current object and
   // puts it back afterwards.
   SimObject* oldThis = gEvalState.thisObject;
   gEvalState.thisObject = object;
   const SimObject::NativeScope scope(kind == NativeEntry);
   const char* result = entry->execute(argc, argv, &gEvalState);
   gEvalState.thisObject = oldThis;
   argv[1] = oldArg1;
   return result;
}

const char* runBlock(CodeBlock* block, bool noCalls, S32 setFrame, Entry kind)
{
   const SimObject::NativeScope scope(kind == NativeEntry);
   return block->runFromNative(0, block->mName, nullptr, 0, nullptr, noCalls, nullptr, setFrame);
}

const char* executef(S32 argc, ...)
{
   va_list args;
   va_start(args, argc);
   const char* result = executev(argc, args);
   va_end(args);
   return result;
}

// argc counts the function name, as in executef(2, "echo", "hi"). Each argument is read as a const
// char*, so numbers must be turned into text first. The caller keeps ownership of args and ends
// it.
const char* executev(S32 argc, va_list args)
{
   if (argc < 1 || U32(argc) > MaxExecutefArgs)
   {
      Con::errorf("Con::executef - %d arguments given, 1 to %u allowed.", argc, MaxExecutefArgs);
      return "";
   }
   const char* argv[MaxExecutefArgs];
   for (S32 i = 0; i < argc; i++)
      argv[i] = va_arg(args, const char*);
   return execute(argc, argv);
}

// argc counts the method name but not the object: executef(object, 2, "move", "5") builds "move",
// "move", "5" and passes 3. The second "move" only fills the slot that execute overwrites with the
// id, and the array has one element more than the limit for it.
const char* executef(SimObject* object, S32 argc, ...)
{
   if (argc < 1 || U32(argc) > MaxExecutefArgs)
   {
      Con::errorf("Con::executef - %d arguments given, 1 to %u allowed.", argc, MaxExecutefArgs);
      return "";
   }
   const char* argv[MaxExecutefArgs + 1];
   va_list args;
   va_start(args, argc);
   argv[0] = va_arg(args, const char*);
   argv[1] = argv[0];
   for (S32 i = 1; i < argc; i++)
      argv[i + 1] = va_arg(args, const char*);
   va_end(args);
   return execute(object, argc + 1, argv);
}

void setObjectInterface(const ObjectInterface* objectInterface)
{
   gObjectInterface = objectInterface;
}

// ---- Evaluate ---------------------------------------------------------------

void setEvaluator(Evaluator evaluator)
{
   // Null brings back the built-in evaluator, so gEvaluator can be called without a check.
   gEvaluator = evaluator ? evaluator : compileAndRun;
}

namespace {

// The origin of the text handed to the evaluator, until its compiler takes it.
thread_local const char* tTextOrigin = nullptr;

// Sets the origin for the length of one evaluation and then restores the outer one, so a nested
// evaluation cannot change what the outer one sees. A null origin is set too, which hides the
// outer origin from the inner text. Only the pointer is kept, so the string must stay valid during
// the call.
const char* runEvaluator(const char* text, StringTableEntry fileName, S32 setFrame, Con::Entry kind,
                         bool* syntaxError = nullptr, const char* origin = nullptr)
{
   const char* const outer = tTextOrigin;
   tTextOrigin = origin;
   const SimObject::NativeScope scope(kind == NativeEntry);
   const char* result = gEvaluator(text ? text : "", fileName, setFrame, syntaxError);
   tTextOrigin = outer;
   return result ? result : "";
}

}  // namespace

// Reading clears the origin, so it goes to the first taker only and is not applied to other text
// compiled later in the same evaluation.
const char* takeTextOrigin()
{
   const char* origin = tTextOrigin;
   tTextOrigin = nullptr;
   return origin;
}

const char* evaluate(const char* text, const char* fileName, bool* syntaxError, Entry kind)
{
   StringTableEntry name = fileName ? StringTable->insert(fileName) : nullptr;
   // Text with a file name runs with setFrame -1, the value evaluateInOwnFrame uses; text without
   // one runs with 0, as in evaluateFrom.
   return runEvaluator(text, name, name ? -1 : 0, kind, syntaxError);
}

const char* evaluateFrom(const char* text, const char* origin)
{
   return runEvaluator(text, nullptr, 0, NativeEntry, nullptr, origin);
}

const char* evaluateInOwnFrame(const char* text, const char* origin)
{
   return runEvaluator(text, nullptr, -1, NativeEntry, nullptr, origin);
}

const char* evaluatef(const char* format, ...)
{
   char buffer[EvaluatefBufferSize];
   va_list args;
   va_start(args, format);
   S32 length = std::vsnprintf(buffer, sizeof(buffer), format, args);
   va_end(args);
   // A cut script text could mean something else: refuse it whole.
   if (length < 0 || U32(length) >= sizeof(buffer))
   {
      Con::errorf(ConsoleTypeScript, "Con::evaluatef - script text of %d bytes is too long (at most %u); not run.",
                  length, EvaluatefBufferSize - 1);
      return "";
   }
   return evaluate(buffer, nullptr);
}

}  // namespace Con
