#pragma once
// The interpreter's internals shared by its run loop (codeBlockExec.cpp) and
// its out-of-line paths (compiledCall.cpp): calls, object creation, traces.
// Not for use outside the interpreter.
#include "console/interpreter/codeBlock.h"
#include "console/interpreter/compiledEval.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "console/numberText.h"
#include "console/interpreter/runState.h"
#include "console/objects/simBase.h"
#include "console/objects/simManager.h"
#include "console/interpreter/stringStack.h"

#include <cmath>

namespace Interpreter {

/// Low bits of a resolved call's kind word that hold the kind.
const U64 CallKindMask = 3;

/// The run's console messages name the instruction's file and line.
const char* fileLine(CodeBlock* block, U32 ip);
/// Stops every run up to the innermost entry from native code.
void stopScript(CodeBlock* block, U32 ip, const char* what);

inline const char* nameText(StringTableEntry name)
{
   return name ? name : "";
}

// ---- Numeric call arguments (see RunState) ------------------------------------------------

/// Opens an argument frame; its arguments are numbers until one is a text.
inline bool pushArgumentFrame(RunState& state)
{
   if (!gStringStack.pushFrame())
      return false;
   state.frameHasText[gStringStack.getFrameDepth()] = false;
   return true;
}

/// Pushes value as a call argument without its text.
inline bool pushNumberArgument(RunState& state, F64 value)
{
   const U32 index = gStringStack.getStartStackSize();
   if (!gStringStack.pushEmpty())
      return false;
   state.argIsNumber[index] = true;
   state.argNumber[index] = value;
   return true;
}

/// The argument texts pushed from here on are texts.
inline void noteTextArgument(RunState& state)
{
   const U32 index = gStringStack.getStartStackSize();
   if (index < StringStack::MaxStackDepth)
      state.argIsNumber[index] = false;
   state.frameHasText[gStringStack.getFrameDepth()] = true;
}

/// After getArgcArgv: the arguments (argv indices) pushed as numbers.
inline U32 numberArguments(const RunState& state, U32 argc)
{
   const bool* isNumber = state.argIsNumber + gStringStack.getStartStackSize();
   U32 mask = 0;
   for (U32 i = 1; i < argc; i++)
      mask |= U32(isNumber[i]) << i;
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
   if (!state.frameHasText[gStringStack.getFrameDepth()])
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
/// "%g" prints as its "%d" text (and which reads back as itself); whole gets it.
inline bool shortWhole(F64 value, S32& whole)
{
   if (!(value > -1000000.0 && value < 1000000.0))
      return false;
   whole = S32(value);
   return F64(whole) == value && (whole != 0 || !std::signbit(value));
}

/// The current string = "%g" of value. Whole numbers below a million print as
/// integers under "%g" too, without going through the C library.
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
inline SimObject* findObjectByIdCached(RunState& state, U32 id)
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

// ---- Out-of-line paths of the run (compiledCall.cpp) --------------------------------------

/// What the run does after an out-of-line instruction: go on at the ip
/// returned, or unwind (the script was stopped).
const U32 RunUnwinds = ~0u;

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
/// The error for a run refused at the call-depth limit; the script is stopped.
void reportDepthLimit(RunState& state, CodeBlock* block, StringTableEntry functionName, Namespace* ns, bool isCall);

}  // namespace Interpreter
