#pragma once
// The interpreter's internals shared by its run loop (codeBlockExec.cpp) and
// its out-of-line paths (compiledCall.cpp): calls, object creation, traces.
// Not for use outside the interpreter.
#include "console/interpreter/codeBlock.h"
#include "console/interpreter/compiledEval.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "console/numberText.h"
#include "console/instructionSet.h"
#include "console/interpreter/runState.h"
#include "console/objects/simBase.h"
#include "console/objects/simManager.h"
#include "console/interpreter/stringStack.h"

#include <bit>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Interpreter {

/// The run's console messages name the instruction's file and line.
const char* fileLine(CodeBlock* block, U32 ip);
/// Stops every run up to the innermost entry from native code.
void stopScript(CodeBlock* block, U32 ip, const char* what);

inline const char* nameText(StringTableEntry name)
{
   return name ? name : "";
}

/// value truncated toward zero when an S32 holds it, else S32_MIN (NaN too).
inline S32 truncateToS32(F64 value)
{
#if defined(__SSE2__)
   return _mm_cvttsd_si32(_mm_set_sd(value));
#else
   return value > -2147483649.0 && value < 2147483648.0 ? S32(value) : S32_MIN;
#endif
}

// ---- Numeric call arguments (see RunState) ------------------------------------------------

/// Opens an argument frame; its arguments are numbers until one is a text.
inline bool pushArgumentFrame()
{
   return gStringStack.pushFrame();
}

/// Pushes value as a call argument without its text.
inline __attribute__((always_inline)) bool pushNumberArgument(RunState& state, F64 value)
{
   const U32 index = gStringStack.getStartStackSize();
   if (!gStringStack.pushEmpty())
      return false;
   state.argKind[index] = ArgIsNumber;
   state.argNumber[index] = value;
   return true;
}

/// Pushes a constant argument whose text is the text of value as the
/// number; text is read by whoever wants the argument's text.
inline __attribute__((always_inline)) bool pushConstantArgument(RunState& state, F64 value, const char* text)
{
   const U32 index = gStringStack.getStartStackSize();
   if (!pushNumberArgument(state, value))
      return false;
   state.argKind[index] = ArgIsConstant;
   state.argText[index] = text;
   return true;
}

/// Pushes a field's value as a call argument: by its number when its text is
/// that number's own (see compiledCall.cpp), else as its text.
bool pushFieldArgument(RunState& state, const DynamicFieldDictionary::Entry* entry);

/// The argument texts pushed from here on are texts.
inline void noteTextArgument(RunState& state)
{
   const U32 index = gStringStack.getStartStackSize();
   if (index < StringStack::MaxStackDepth)
      state.argKind[index] = ArgIsText;
   gStringStack.noteFrameText();
}

/// After getArgcArgv: the arguments (argv indices) pushed as numbers.
inline U32 numberArguments(const RunState& state, U32 argc)
{
   const U8* kind = state.argKind + gStringStack.getStartStackSize();
   U32 mask = 0;
   for (U32 i = 1; i < argc; i++)
      mask |= U32(kind[i] != ArgIsText) << i;
   return mask;
}

/// The numbers of the arguments getArgcArgv took, by argv index.
inline const F64* argumentNumbers(const RunState& state)
{
   return state.argNumber + gStringStack.getStartStackSize();
}

/// Closes the innermost argument frame: argv[0] = name and argc as
/// getArgcArgv gives them; returns the arguments pushed as numbers (as
/// numberArguments). When all are numbers, argv receives no texts: whoever
/// reads them writes them first (writeNumberArguments).
inline U32 takeArguments(RunState& state, StringTableEntry name, U32* argc, const char** argv)
{
   if (!gStringStack.frameHasText())
   {
      argv[0] = name;
      gStringStack.popFrame(argc);
      return (U32(1) << *argc) - 2;
   }
   gStringStack.getArgcArgv(name, argc, argv);
   return numberArguments(state, *argc);
}

/// Gives the arguments in mask their texts; returns 0 (no numbers left).
U32 writeNumberArguments(const RunState& state, U32 mask, const char** argv);

// ---- Number texts -------------------------------------------------------------------------

/// The current string = "%d" of value.
inline void setIntText(S32 value)
{
   char* buffer = gStringStack.getReturnBuffer(StringStack::NumberTextSize);
   const char* end = NumberText::formatInt(buffer, value);
   if (gStringStack.isCurrentString(buffer))
      gStringStack.setBuiltStringLength(U32(end - buffer));
   else
      gStringStack.setStringValue(buffer);
}

/// True when value is a whole number below a million other than -0, which
/// prints as its "%d" text (and which reads back as itself); whole gets it.
inline bool shortWhole(F64 value, S32& whole)
{
   if (!(value > -1000000.0 && value < 1000000.0))
      return false;
   whole = S32(value);
   return F64(whole) == value && (whole != 0 || !std::signbit(value));
}

/// The current string = the text of value (formatNumberText), whole numbers
/// below a million the shortest way.
inline void setFloatText(F64 value)
{
   S32 whole;
   if (shortWhole(value, whole))
      setIntText(whole);
   else
      gStringStack.setFloatValue(value);
}

// ---- Object lookups -----------------------------------------------------------------------

/// Sim::findObject(text), kept in cache when the text is a plain id or name.
SimObject* fillObjectLookup(ObjectLookup& cache, const char* text);

/// The cached object when cache holds text for the current registry.
inline bool lookupHit(const ObjectLookup& cache, const char* text)
{
   if (!text || !cache.text[0] || cache.generation != Sim::getRegistryGeneration())
      return false;
   for (U32 i = 0; cache.text[i] == text[i]; i++)
      if (!text[i])
         return true;
   return false;
}

/// Sim::findObject(text), answered from the cache when the text matches.
inline SimObject* findObjectCached(ObjectLookup& cache, const char* text)
{
   if (lookupHit(cache, text))
      return cache.object;
   return fillObjectLookup(cache, text);
}

/// Sim::findObject of the id's text.
inline __attribute__((always_inline)) SimObject* findObjectByIdCached(RunState& state, U32 id)
{
   ObjectIdLookup& cache = state.objectIdLookup;
   const U64 generation = Sim::getRegistryGeneration();
   if (cache.generation != generation || cache.id != id)
   {
      cache.object = Sim::findObject(SimObjectId(id));
      cache.id = id;
      cache.generation = generation;
   }
   return cache.object;
}

/// What the run does after an out-of-line instruction: go on at the ip
/// returned, or unwind (the script was stopped).
const U32 RunUnwinds = ~0u;

// ---- The this-object ----------------------------------------------------------------------

inline void ThisLink::set(SimObject* object)
{
   setTo = object;
   id = object ? object->getId() : 0;
   generation = Sim::getRegistryGeneration();
}

inline SimObject* ThisLink::object() const
{
   if (!setTo || Sim::getRegistryGeneration() == generation)
      return setTo;
   return Sim::findObject(id) == setTo ? setTo : nullptr;
}

inline void MethodThis::enter(RunState& state, SimObject* object)
{
   prevThis = gEvalState.thisObject;
   prevLink = state.thisLink && prevThis && state.thisLink->setTo == prevThis ? state.thisLink : nullptr;
   link.set(object);
   link.outer = state.thisLink;
   state.thisLink = &link;
   set = true;
   gEvalState.thisObject = object;
}

inline void MethodThis::leave(RunState& state)
{
   if (!set)
      return;
   set = false;
   state.thisLink = link.outer;
   gEvalState.thisObject = prevLink ? prevLink->object() : prevThis;
}

// ---- Script calls -------------------------------------------------------------------------

/// Pushes a call's result on a value stack (stack of size entries, top
/// index top); at a full stack the script is stopped.
template <typename T>
inline bool pushResult(CodeBlock* block, U32 callIp, T* stack, U32& top, U32 size, T value, const char* full)
{
   if (top >= size)
   {
      stopScript(block, callIp, full);
      return false;
   }
   stack[++top] = value;
   return true;
}

inline bool pushIntResult(RunState& state, CodeBlock* block, U32 callIp, S64 value)
{
   return pushResult(block, callIp, state.ints, state.intTop, IntStackSize, value, "integer stack overflow");
}

inline bool pushFloatResult(RunState& state, CodeBlock* block, U32 callIp, F64 value)
{
   return pushResult(block, callIp, state.floats, state.floatTop, FloatStackSize, value, "float stack overflow");
}

/// After a script call returned: the ip after the call words at callIp, with
/// a number result taken as its call word's flags say; or RunUnwinds.
inline U32 finishScriptCall(RunState& state, CodeBlock* block, U32 callIp)
{
   const U32 ip = callIp + CallWords;
   // The call word is read again: a breakpoint set on it meanwhile drops its flags.
   const CodeWord word = block->mRunCode[callIp];
   const CodeWord reader = word & CallResultFlags;
   if (!state.hasNumberResult)
   {
      // The text handed back may be a number's deferred text, unread when
      // the result is dropped.
      if (reader != ResultToNoneFlag)
         gStringStack.writeDeferredNumber();
      return state.unwinding ? RunUnwinds : ip;
   }
   state.hasNumberResult = false;
   if (state.unwinding)
      return RunUnwinds;
   const F64 value = state.numberResult;
   // The text a run returns in its number's stead, unless nothing reads it,
   // or nothing but a later callee that hands it back.
   if (!reader || !(word & (ResultTextUnreadFlag | ResultTextDeferredFlag)))
   {
      if (state.numberResultIsInt)
         setIntText(S32(value));
      else
         setFloatText(value);
   }
   else if (word & ResultTextDeferredFlag)
      gStringStack.deferNumberText(value);
   if (reader == ResultToFloatFlag)
      return pushFloatResult(state, block, callIp, value) ? ip + ConversionWords : RunUnwinds;
   if (reader == ResultToIntFlag)
      return pushIntResult(state, block, callIp, S64(value)) ? ip + ConversionWords : RunUnwinds;
   return reader == ResultToNoneFlag ? ip + ConversionWords : ip;
}

/// Whether entry is a script function with code to run.
inline bool isRunnableScript(const Namespace::Entry* entry)
{
   return entry->mType == Namespace::Entry::ScriptFunctionType && entry->mFunctionOffset && entry->mCode;
}

/// The script function a global call at callIp resolved to, while its cached
/// entry stands and the call may run without trace; else null.
inline Namespace::Entry* cachedScriptCall(const CodeBlock* block, U32 callIp, bool noCalls)
{
   const CodeWord* const code = block->mRunCode;
   const CodeWord kindWord = code[callIp + CallKind];
   if ((kindWord & CallKindMask) || U8(code[callIp]) != OP_CALL ||
       U32(code[callIp] >> 32) != Namespace::getLookupSequence() || noCalls || gEvalState.traceOn)
      return nullptr;
   Namespace::Entry* entry = reinterpret_cast<Namespace::Entry*>(uintptr_t(kindWord));
   return isRunnableScript(entry) ? entry : nullptr;
}

// ---- Out-of-line paths of the run (compiledCall.cpp) --------------------------------------

/// The CALL instruction whose words follow callIp, run by block (a run of
/// functionName in thisNamespace; noCalls when the run only declares). The
/// value stacks are synchronised: a result the caller reads as a number is
/// pushed there. Returns the ip after the call, or RunUnwinds.
U32 runCall(RunState& state, CodeBlock* block, U32 callIp, StringTableEntry functionName, Namespace* thisNamespace, bool noCalls);
/// runCall of a method CALL whose argument frame would hold only the number
/// id, an object id below a million. No frame is made when the object's
/// method is a script function (gStringStack.reserveFrame(1) has made room
/// for one).
U32 runMethodObjectCall(RunState& state, CodeBlock* block, U32 callIp, U32 id, StringTableEntry functionName,
                        Namespace* thisNamespace, bool noCalls);

/// The method the method CALL at callIp finds in ns, looked up and cached at
/// the site (see scriptMethod).
Namespace::Entry* fillMethodSite(CodeWord* code, U32 callIp, Namespace* ns);

/// Whether an argument pushed as the number id names an object by that id:
/// a whole number below a million, not -0, whose text is its digits.
inline bool isPlainObjectId(F64 id)
{
   // Bitwise equal to its truncation: whole, and not -0 or NaN.
   const S32 whole = truncateToS32(id);
   return U32(whole) < 1000000u && std::bit_cast<U64>(F64(whole)) == std::bit_cast<U64>(id);
}

/// The script function the method call at callIp runs on object, or null.
inline __attribute__((always_inline)) Namespace::Entry* scriptMethod(const CodeBlock* block, U32 callIp, SimObject* object)
{
   CodeWord* const code = block->mRunCode;
   Namespace* const ns = object->getNamespace();
   Namespace::Entry* entry;
   if (code[callIp + CallNamespace] == CodeWord(uintptr_t(ns)) && ns &&
       U32(code[callIp] >> 32) == Namespace::getLookupSequence() && (code[callIp + CallKind] & ~CallKindMask))
      entry = reinterpret_cast<Namespace::Entry*>(uintptr_t(code[callIp + CallKind] & ~CallKindMask));
   else
      entry = fillMethodSite(code, callIp, ns);
   return entry && isRunnableScript(entry) ? entry : nullptr;
}

/// The script method that a method CALL at callIp, whose arguments are all
/// numbers, runs on the object its first argument names by a plain id, with
/// no trace and calls allowed: its argument frame is closed (argc receives the
/// count) and object receives the object. Null, nothing taken, for any other call.
inline __attribute__((always_inline)) Namespace::Entry* takeScriptMethod(RunState& state, CodeBlock* block,
                                                                         U32 callIp, U32& argc, SimObject*& object)
{
   U32 count;
   const U32 first = gStringStack.getFrameArguments(&count);
   const F64 id = count ? state.argNumber[first] : -1.0;
   if (!isPlainObjectId(id) || !(object = findObjectByIdCached(state, U32(id))))
      return nullptr;
   Namespace::Entry* entry = scriptMethod(block, callIp, object);
   if (entry)
      gStringStack.popFrame(&argc);
   return entry;
}

/// takeScriptMethod for runMethodObjectCall's call on the object of id (the
/// room reserved for its frame is left as the frame would leave it).
inline __attribute__((always_inline)) Namespace::Entry* takeScriptMethodOf(RunState& state, CodeBlock* block,
                                                                           U32 callIp, U32 id, SimObject*& object)
{
   if (!(object = findObjectByIdCached(state, id)))
      return nullptr;
   Namespace::Entry* entry = scriptMethod(block, callIp, object);
   if (entry)
      gStringStack.skipFrame(1);
   return entry;
}

/// runCall of a call that is neither a cached script call (cachedScriptCall)
/// nor one that takeScriptMethod takes.
U32 runOtherCall(RunState& state, CodeBlock* block, U32 callIp, StringTableEntry functionName, Namespace* thisNamespace,
                 bool noCalls);
/// runMethodObjectCall of a call that takeScriptMethodOf refused.
U32 runOtherMethodObjectCall(RunState& state, CodeBlock* block, U32 callIp, U32 id, StringTableEntry functionName,
                             Namespace* thisNamespace, bool noCalls);

/// CREATE_OBJECT at instructionIp (its words follow): newObject receives the
/// object made (not registered yet). failJump receives the ip past the
/// object's creation. Returns the ip to go on at.
U32 createObject(RunState& state, CodeBlock* block, U32 instructionIp, bool noCalls, SimObjectPtr<SimObject>& newObject,
                 U32& failJump);
/// ADD_OBJECT at instructionIp: registers newObject and adds it to its group;
/// its id is pushed (or replaces the group id on top). Returns the ip to go
/// on at, or RunUnwinds.
U32 addObject(RunState& state, CodeBlock* block, U32 instructionIp, U32 entryIntTop, SimObjectPtr<SimObject>& newObject,
              U32 failJump);

/// Prints "Entering ..." for a traced call with its n arguments.
void traceEntering(StringTableEntry packageName, Namespace* ns, StringTableEntry functionName, U32 n,
                   const char** argv);
/// Prints "Leaving ..." with the run's result (a number result gets its text).
void traceLeaving(RunState& state, StringTableEntry packageName, Namespace* ns, StringTableEntry functionName);
/// The error for a run refused at the call-depth limit, or with too little
/// stack left (stackNearlyFull); the script is stopped.
void reportDepthLimit(RunState& state, CodeBlock* block, StringTableEntry functionName, Namespace* ns, bool isCall);

/// Before a nested run starts (outside the run loop, whose register use the
/// test would disturb): with too little stack left the script is stopped
/// here, so the run refuses to start as it does at the depth limit.
inline void checkStackForRun(RunState& state, CodeBlock* block, StringTableEntry functionName, Namespace* ns,
                             bool isCall)
{
   if (!state.unwinding && stackNearlyFull(state))
      reportDepthLimit(state, block, functionName, ns, isCall);
}

}  // namespace Interpreter
