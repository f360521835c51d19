// The interpreter's calls and object creation, kept out of the run loop so
// that its handlers stay short: a call's resolution, its this-object, native
// dispatch and the warnings; new objects; trace lines.
#include "console/interpreter/compiledCall.h"
#include "console/console.h"
#include "console/consoleNamespace.h"
#include "console/instructionSet.h"
#include "console/scriptPlace.h"
#include "console/shortDecimal.h"
#include "console/objects/simDatablock.h"
#include "console/objects/simSet.h"
#include "platform/platformString.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace Instructions;

namespace Interpreter {

namespace {

/// Appends "[package]" and "ns::name" (or "name") for trace lines.
void appendFunctionTitle(std::string& line, StringTableEntry package, Namespace* ns, StringTableEntry name)
{
   if (package)
   {
      line += '[';
      line += package;
      line += ']';
   }
   if (ns && ns->mName)
   {
      line += ns->mName;
      line += "::";
   }
   line += nameText(name);
}

// ---- Method lookups -----------------------------------------------------------------------

/// Method calls: the last object, and for objects taken in turn a few more
/// by a hash of their texts' first characters.
ObjectLookup sMethodObjectLookup;
const U32 MethodObjectSlots = 16;
ObjectLookup sMethodObjectLookups[MethodObjectSlots];

/// findObjectCached for the object of a method call.
__attribute__((noinline)) SimObject* fillMethodObjectLookup(const char* text)
{
   U32 hash = 0;
   for (U32 i = 0; text && i < 8 && text[i]; i++)
      hash = hash * 31 + U8(text[i]);
   ObjectLookup& slot = sMethodObjectLookups[hash & (MethodObjectSlots - 1)];
   if (lookupHit(slot, text))
      return slot.object;
   SimObject* object = fillObjectLookup(slot, text);
   sMethodObjectLookup = slot;
   return object;
}

inline SimObject* findMethodObject(const char* text)
{
   if (lookupHit(sMethodObjectLookup, text))
      return sMethodObjectLookup.object;
   return fillMethodObjectLookup(text);
}

/// Method lookups by namespace and name, answered again while the namespace
/// lookup sequence (bumped by every definition, package or link change) stands.
struct MethodLookup
{
   Namespace* ns;
   StringTableEntry name;
   U32 sequence;
   Namespace::Entry* entry;
};
const U32 MethodLookupSlots = 64;
MethodLookup sMethodLookups[MethodLookupSlots];

/// Namespace::lookup(ns, name).
inline Namespace::Entry* lookupMethod(Namespace* ns, StringTableEntry name)
{
   if (!ns)
      return nullptr;
   const U32 sequence = Namespace::getLookupSequence();
   MethodLookup& cached =
      sMethodLookups[(U32(uintptr_t(ns) >> 4) ^ U32(uintptr_t(name) >> 3)) & (MethodLookupSlots - 1)];
   if (cached.ns != ns || cached.name != name || cached.sequence != sequence)
   {
      cached.entry = Namespace::lookup(ns, name);
      cached.ns = ns;
      cached.name = name;
      cached.sequence = Namespace::getLookupSequence();
   }
   return cached.entry;
}

// ---- Results ------------------------------------------------------------------------------

/// Runs the native function of entry; ip is after the call. Returns the ip
/// to go on at, or RunUnwinds.
__attribute__((noinline)) U32 runNative(RunState& state, CodeBlock* block, U32 callIp, U32 ip, Namespace::Entry* entry,
                                        StringTableEntry fnName, StringTableEntry functionName, U32 argc,
                                        const char** argv, U32 numberArgs)
{
   const ScriptPlace::Scope place(block, callIp);
   if ((entry->mMinArgs && S32(argc) < entry->mMinArgs) || (entry->mMaxArgs && S32(argc) > entry->mMaxArgs))
   {
      Con::warnf(ConsoleTypeScript, "%s: %s::%s - wrong number of arguments.", fileLine(block, callIp),
                 nameText(entry->mNamespace->mName), fnName);
      Con::warnf(ConsoleTypeScript, "%s: usage: %s", fileLine(block, callIp), nameText(entry->mUsage));
      gStringStack.setStringValue("");
      return ip;
   }
   if (numberArgs)
      writeNumberArguments(state, numberArgs, argv);
   const CodeWord next = block->mRunCode[callIp] & CallResultFlags;
   const S32 type = entry->mType;
   if (type == Namespace::Entry::StringCallbackType)
   {
      const char* result = entry->cb.mStringCallbackFunc(gEvalState.thisObject, S32(argc), argv);
      if (state.unwinding)
         return RunUnwinds;
      gStringStack.setStringValue(result);
      return ip;
   }
   if (type == Namespace::Entry::FloatCallbackType)
   {
      const F64 result = entry->cb.mFloatCallbackFunc(gEvalState.thisObject, S32(argc), argv);
      if (state.unwinding)
         return RunUnwinds;
      if (next == ResultToIntFlag)
         return pushIntResult(state, block, callIp, f64ToS64(result)) ? ip + ConversionWords : RunUnwinds;
      if (next == ResultToFloatFlag)
         return pushFloatResult(state, block, callIp, result) ? ip + ConversionWords : RunUnwinds;
      if (next == ResultToNoneFlag)
         return ip + ConversionWords;
      setFloatText(result);
      return ip;
   }
   if (type == Namespace::Entry::VoidCallbackType)
   {
      entry->cb.mVoidCallbackFunc(gEvalState.thisObject, S32(argc), argv);
      if (state.unwinding)
         return RunUnwinds;
      if (next != ResultToNoneFlag)
         Con::warnf("%s: Call to %s in %s uses result of void function call.", fileLine(block, callIp), fnName,
                    nameText(functionName));
      gStringStack.setStringValue("");
      return ip;
   }
   // Integer and bool results.
   S32 result;
   if (type == Namespace::Entry::IntCallbackType)
      result = entry->cb.mIntCallbackFunc(gEvalState.thisObject, S32(argc), argv);
   else
      result = entry->cb.mBoolCallbackFunc(gEvalState.thisObject, S32(argc), argv) ? 1 : 0;
   if (state.unwinding)
      return RunUnwinds;
   if (next == ResultToIntFlag)
      return pushIntResult(state, block, callIp, S64(result)) ? ip + ConversionWords : RunUnwinds;
   if (next == ResultToFloatFlag)
      return pushFloatResult(state, block, callIp, F64(result)) ? ip + ConversionWords : RunUnwinds;
   if (next == ResultToNoneFlag)
      return ip + ConversionWords;
   setIntText(result);
   return ip;
}

/// A global call whose cached entry is stale or missing: looked up by name
/// and cached in the code again. Null (the arguments dropped, a warning
/// printed) when there is no such function.
__attribute__((noinline)) Namespace::Entry* resolveCall(CodeBlock* block, U32 callIp, StringTableEntry fnName,
                                                        const char** argv)
{
   CodeWord* const code = block->mRunCode;
   const U32 sequence = Namespace::getLookupSequence();
   StringTableEntry nsName = codeToIdentifier(code[callIp + CallNamespace]);
   Namespace::Entry* entry = Namespace::lookup(Namespace::find(nsName, nullptr), fnName);
   if (!entry)
   {
      Con::warnf("%s: Unable to find function %s%s%s", fileLine(block, callIp), nameText(nsName),
                 nsName ? "::" : "", fnName);
      U32 dropArgc;
      gStringStack.getArgcArgv(fnName, &dropArgc, argv);
      gStringStack.setStringValue("");
      return nullptr;
   }
   if (U8(code[callIp]) != OP_BREAK)
   {
      code[callIp] = CodeWord(OP_CALL) | (code[callIp] & CallWordFlags) | (CodeWord(sequence) << 32);
      code[callIp + CallKind] = CodeWord(uintptr_t(entry));
   }
   return entry;
}

/// The warnings for a call of a function no namespace has.
__attribute__((noinline)) void warnUnknownCall(CodeBlock* block, U32 callIp, StringTableEntry fnName, U32 kind,
                                               SimObject* object, Namespace* objectNamespace)
{
   Con::warnf("%s: Unknown command %s.", fileLine(block, callIp), fnName);
   if (kind == 1)
   {
      char chain[1024];
      Namespace::getChainText(objectNamespace, chain, sizeof(chain));
      Con::warnf("  Object %s(%d) %s", nameText(object->getName()), S32(object->getId()), chain);
   }
}

}  // namespace

// ---- Numeric call arguments ---------------------------------------------------------------

__attribute__((noinline)) bool pushFieldArgument(RunState& state, const DynamicFieldDictionary::Entry* entry)
{
   // A text still to be written from its number is that number's text
   // (an exact one); a written text passes as its number when it is a whole
   // number below a million written as its own "%d" text.
   if (entry->numbers & DynamicFieldDictionary::Entry::TextPending)
      return pushNumberArgument(state, entry->floatValue);
   S32 value;
   U32 length;
   const char* const text = entry->value;
   if (ShortDecimal::readPlainInt(text, value, length) && value > -1000000 && value < 1000000)
   {
      const bool negative = text[0] == '-';
      if (text[negative] != '0' || (!negative && length == 1))
         return pushNumberArgument(state, F64(value));
   }
   gStringStack.setStringValue(text);
   noteTextArgument(state);
   return gStringStack.push();
}

__attribute__((noinline)) U32 writeNumberArguments(const RunState& state, U32 mask, const char** argv)
{
   const U32 first = gStringStack.getStartStackSize();
   const F64* values = state.argNumber + first;
   for (U32 i = 1; mask >> i; i++)
      if (mask >> i & 1)
         argv[i] = state.argKind[first + i] == ArgIsConstant ? state.argText[first + i]
                                                               : gStringStack.addArgumentText(values[i]);
   return 0;
}

// ---- Calls --------------------------------------------------------------------------------

namespace {

/// Leaves a method call's this-object however the call ends.
struct LeaveThis
{
   RunState& state;
   MethodThis& methodThis;
   ~LeaveThis() { methodThis.leave(state); }
};

/// The argv of a script call whose arguments are all numbers: the callee
/// binds each parameter from its number and reads no text.
const char* sNoArgumentTexts[1] = {nullptr};

/// A call of the script function of entry with argc - 1 arguments whose
/// numbers are values[1..], its argument frame closed (or never opened).
inline U32 runNumbersCall(RunState& state, CodeBlock* block, U32 callIp, Namespace::Entry* entry, U32 argc, const F64* values)
{
   if (!gEvalState.stack.empty())
   {
      VariableDictionary* frame = gEvalState.stack.last();
      frame->code = block;
      frame->ip = callIp;
   }
   state.numberResultWanted = (block->mRunCode[callIp] & CallResultFlags) != 0;
   state.callNumbers = {(U32(1) << argc) - 2, values};
   StringTableEntry fnName = codeToIdentifier(block->mRunCode[callIp + CallName]);
   checkStackForRun(state, entry->mCode, fnName, entry->mNamespace, true);
   entry->mCode->exec(state, entry->mFunctionOffset, fnName, entry->mNamespace, argc, sNoArgumentTexts, false,
                      entry->mPackage, -1);
   state.numberResultWanted = false;
   return finishScriptCall(state, block, callIp);
}

/// runCall for a call of the script function of entry whose arguments are
/// all numbers, without tracing (a method call's this-object is set).
inline U32 runScriptCall(RunState& state, CodeBlock* block, U32 callIp, Namespace::Entry* entry)
{
   U32 argc;
   gStringStack.popFrame(&argc);
   return runNumbersCall(state, block, callIp, entry, argc, argumentNumbers(state));
}

/// runCall for every other call.
__attribute__((noinline)) U32 runAnyCall(RunState& state, CodeBlock* block, U32 callIp, StringTableEntry functionName,
                                         Namespace* thisNamespace, bool noCalls)
{
   CodeWord* const code = block->mRunCode;
   StringTableEntry fnName = codeToIdentifier(code[callIp + CallName]);
   const CodeWord kindWord = code[callIp + CallKind];
   const U32 kind = U32(kindWord & CallKindMask);
   const U32 ip = callIp + CallWords;
   const char* argv[StringStack::MaxArgs + 1];

   if (!gEvalState.stack.empty())
   {
      VariableDictionary* frame = gEvalState.stack.last();
      frame->code = block;
      frame->ip = callIp;
   }

   Namespace::Entry* entry = nullptr;
   if (kind == 0)
   {
      if (U8(code[callIp]) == OP_CALL && U32(code[callIp] >> 32) == Namespace::getLookupSequence())
         entry = reinterpret_cast<Namespace::Entry*>(uintptr_t(kindWord & ~CallKindMask));
      else if (!(entry = resolveCall(block, callIp, fnName, argv)))
         return ip;
   }

   U32 argc;
   // Arguments pushed as numbers get their texts unless a script function
   // takes them; an object is looked up by its text.
   U32 numberArgs = takeArguments(state, fnName, &argc, argv);
   const F64* const numberValues = argumentNumbers(state);

   // The this-object is restored after the call, whatever happens.
   MethodThis methodThis;
   LeaveThis leaveThis{state, methodThis};
   Namespace* objectNamespace = nullptr;
   SimObject* object = nullptr;
   if (kind == 1)
   {
      // An object pushed as a plain id is found by it; its text would be
      // that id's digits.
      if (numberArgs & 2)
      {
         const F64 id = numberValues[1];
         if (isPlainObjectId(id))
            object = findObjectByIdCached(state, U32(id));
         else
         {
            numberArgs = writeNumberArguments(state, numberArgs, argv);
            object = findMethodObject(argv[1]);
         }
      }
      else
         object = argc > 1 ? findMethodObject(argv[1]) : nullptr;
      methodThis.enter(state, object);
      if (!object)
      {
         if (numberArgs)
            numberArgs = writeNumberArguments(state, numberArgs, argv);
         Con::warnf("%s: Unable to find object: '%s' attempting to call function '%s'", fileLine(block, callIp),
                    argc > 1 ? argv[1] : "", fnName);
         gStringStack.setStringValue("");
         return ip;
      }
      objectNamespace = object->getNamespace();
      entry = lookupMethod(objectNamespace, fnName);
   }
   else if (kind == 2)
      entry = thisNamespace && thisNamespace->mParent ? Namespace::lookup(thisNamespace->mParent, fnName) : nullptr;

   if (!entry || noCalls)
   {
      if (!entry && !noCalls)
         warnUnknownCall(block, callIp, fnName, kind, object, objectNamespace);
      gStringStack.setStringValue("");
      return ip;
   }
   if (entry->mType != Namespace::Entry::ScriptFunctionType)
   {
      if (entry->isNative())
      {
         const U32 next = runNative(state, block, callIp, ip, entry, fnName, functionName, argc, argv, numberArgs);
         // Back in a script: with no native code below it, objects deleted under the call are freed.
         SimObject::freeDeferred();
         return next;
      }
      // Markers and unset entries do nothing.
      gStringStack.setStringValue("");
      return ip;
   }
   if (!entry->mFunctionOffset || !entry->mCode)
   {
      gStringStack.setStringValue("");
      return ip;
   }

   state.numberResultWanted = (code[callIp] & CallResultFlags) && !gEvalState.traceOn;
   if (numberArgs)
   {
      if (gEvalState.traceOn)
         writeNumberArguments(state, numberArgs, argv);
      else
         state.callNumbers = {numberArgs, numberValues};
   }
   checkStackForRun(state, entry->mCode, fnName, entry->mNamespace, true);
   entry->mCode->exec(state, entry->mFunctionOffset, fnName, entry->mNamespace, argc, argv, false, entry->mPackage, -1);
   state.numberResultWanted = false;
   return finishScriptCall(state, block, callIp);
}

/// runNumbersCall of entry, a script method of object, with object as the
/// this-object for the call.
inline U32 runScriptMethod(RunState& state, CodeBlock* block, U32 callIp, SimObject* object, Namespace::Entry* entry, U32 argc,
                           const F64* values)
{
   MethodThis methodThis;
   LeaveThis leaveThis{state, methodThis};
   methodThis.enter(state, object);
   return runNumbersCall(state, block, callIp, entry, argc, values);
}

/// runCall for a method call whose arguments are all numbers, without
/// tracing: the object given by its plain id runs its script method here.
__attribute__((noinline)) U32 runMethodCall(RunState& state, CodeBlock* block, U32 callIp, StringTableEntry functionName,
                                            Namespace* thisNamespace)
{
   U32 count;
   const U32 first = gStringStack.getFrameArguments(&count);
   const F64 id = count ? state.argNumber[first] : -1.0;
   if (isPlainObjectId(id))
      if (SimObject* object = findObjectByIdCached(state, U32(id)))
         if (Namespace::Entry* entry = scriptMethod(block, callIp, object))
         {
            U32 argc;
            gStringStack.popFrame(&argc);
            return runScriptMethod(state, block, callIp, object, entry, argc, argumentNumbers(state));
         }
   return runAnyCall(state, block, callIp, functionName, thisNamespace, false);
}

}  // namespace

// The method entry the call at callIp last found is cached at the site for one
// object namespace: the namespace in the namespace operand (unused by method
// calls), the entry in the kind word above the kind, the lookup sequence in
// the upper half of the call word. Any definition, package or link change
// moves the sequence on, and the site looks its method up again.
Namespace::Entry* fillMethodSite(CodeWord* code, U32 callIp, Namespace* ns)
{
   Namespace::Entry* entry = lookupMethod(ns, codeToIdentifier(code[callIp + CallName]));
   const U32 op = U8(code[callIp]);
   // A breakpoint's word stays as it is; entries hold the kind's bits free.
   if (!entry || (op != OP_CALL && op != OP_CALL_RESOLVE) || (uintptr_t(entry) & CallKindMask))
      return entry;
   code[callIp] = (code[callIp] & 0xFFFFFFFFu) | (CodeWord(Namespace::getLookupSequence()) << 32);
   code[callIp + CallNamespace] = CodeWord(uintptr_t(ns));
   code[callIp + CallKind] = CodeWord(uintptr_t(entry)) | 1;
   return entry;
}

U32 runMethodObjectCall(RunState& state, CodeBlock* block, U32 callIp, U32 id, StringTableEntry functionName, Namespace* thisNamespace,
                        bool noCalls)
{
   const F64 values[2] = {0.0, F64(id)};
   if (!noCalls && !gEvalState.traceOn)
      if (SimObject* object = findObjectByIdCached(state, id))
         if (Namespace::Entry* entry = scriptMethod(block, callIp, object))
         {
            gStringStack.skipFrame(1);
            return runScriptMethod(state, block, callIp, object, entry, 2, values);
         }
   // The frame the words would have pushed, in the room reserved.
   pushArgumentFrame();
   pushNumberArgument(state, values[1]);
   return runAnyCall(state, block, callIp, functionName, thisNamespace, noCalls);
}

U32 runOtherCall(RunState& state, CodeBlock* block, U32 callIp, StringTableEntry functionName, Namespace* thisNamespace,
                 bool noCalls)
{
   return runAnyCall(state, block, callIp, functionName, thisNamespace, noCalls);
}

U32 runOtherMethodObjectCall(RunState& state, CodeBlock* block, U32 callIp, U32 id, StringTableEntry functionName,
                             Namespace* thisNamespace, bool noCalls)
{
   // The frame the words would have pushed, in the room reserved.
   pushArgumentFrame();
   pushNumberArgument(state, F64(id));
   return runAnyCall(state, block, callIp, functionName, thisNamespace, noCalls);
}

U32 runCall(RunState& state, CodeBlock* block, U32 callIp, StringTableEntry functionName, Namespace* thisNamespace, bool noCalls)
{
   if (!gStringStack.frameHasText())
   {
      if (Namespace::Entry* entry = cachedScriptCall(block, callIp, noCalls))
         return runScriptCall(state, block, callIp, entry);
      if ((block->mRunCode[callIp + CallKind] & CallKindMask) == 1 && !noCalls && !gEvalState.traceOn)
         return runMethodCall(state, block, callIp, functionName, thisNamespace);
   }
   return runAnyCall(state, block, callIp, functionName, thisNamespace, noCalls);
}

// ---- Objects ------------------------------------------------------------------------------

namespace {

// A .gui file that defines an object whose name an object of the same class already
// holds (the file run twice, or two definitions in it) makes a second object that
// takes the name over: say so.
void warnIfDefinedAgain(CodeBlock* block, U32 instructionIp, const char* objectName, const char* className)
{
   const char* file = block->mName;
   const dsize_t length = file ? std::strlen(file) : 0;
   if (length < 4 || !strEqualsNoCase(file + length - 4, ".gui"))
      return;
   SimObject* existing = Sim::findObject(objectName);
   if (!existing || !strEqualsNoCase(existing->getClassName(), className))
      return;
   Con::warnf("%s: %s %s is defined again; the name now refers to the new object (the old one, id %d, stays).",
              fileLine(block, instructionIp), className, objectName, S32(existing->getId()));
}

}  // namespace

U32 createObject(RunState& state, CodeBlock* block, U32 instructionIp, bool noCalls, SimObjectPtr<SimObject>& newObject,
                 U32& failJump)
{
   const ScriptPlace::Scope place(block, instructionIp);
   CodeWord* const code = block->mRunCode;
   const U32 ip = instructionIp + instructionWordsOf(OP_CREATE_OBJECT);
   StringTableEntry copySource = codeToIdentifier(code[instructionIp + CreateCopySource]);
   const bool isDatablock = code[instructionIp + CreateIsDatablock] != 0;
   failJump = U32(code[instructionIp + CreateFailJump]);
   const char* argv[StringStack::MaxArgs + 1];
   U32 argc;
   if (const U32 numbers = takeArguments(state, nullptr, &argc, argv))
      writeNumberArguments(state, numbers, argv);
   if (newObject && !newObject->isProperlyAdded())
   {
      SimObject* orphan = newObject;
      newObject = nullptr;
      delete orphan;
   }
   newObject = nullptr;
   if (noCalls || argc < 3)
      return failJump;
   const char* className = argv[1];
   const char* objectName = argv[2];

   if (isDatablock)
   {
      SimDataBlockGroup* blocks = Sim::getDataBlockGroup();
      SimObject* existing = blocks && objectName[0] ? blocks->findObject(objectName) : nullptr;
      if (existing)
      {
         if (!strEqualsNoCase(existing->getClassName(), className))
         {
            Con::errorf("Cannot re-declare data block %s with a different class.", objectName);
            return failJump;
         }
         // Declared again: its fields are assigned again.
         newObject = existing;
         return ip;
      }
   }

   ConsoleObject* created = ConsoleObject::create(className);
   if (!created)
   {
      Con::errorf("%s: Unable to instantiate non-conobject class %s.", fileLine(block, instructionIp), className);
      return failJump;
   }
   if (isDatablock)
   {
      SimDataBlock* dataBlock = dynamic_cast<SimDataBlock*>(created);
      if (!dataBlock)
      {
         Con::errorf("%s: Unable to instantiate non-datablock class %s.", fileLine(block, instructionIp),
                     className);
         delete created;
         return failJump;
      }
      if (!SimDataBlock::assignDataBlockId(dataBlock, fileLine(block, instructionIp)))
      {
         delete created;
         return failJump;
      }
   }
   SimObject* object = dynamic_cast<SimObject*>(created);
   if (!object)
   {
      Con::errorf("%s: Unable to instantiate non-SimObject class %s.", fileLine(block, instructionIp), className);
      delete created;
      return failJump;
   }

   if (copySource && copySource[0])
   {
      if (SimObject* source = Sim::findObject(copySource))
         object->assignFieldsFrom(source);
      else
         Con::errorf("%s: Unable to find parent object %s for %s.", fileLine(block, instructionIp), copySource,
                     className);
   }
   if (objectName[0])
   {
      warnIfDefinedAgain(block, instructionIp, objectName, className);
      object->assignName(objectName);
   }
   if (!object->processArguments(S32(argc - 3), argv + 3))
   {
      delete object;
      return failJump;
   }
   if (!isDatablock)
   {
      object->setModStaticFields(true);
      object->setModDynamicFields(true);
   }
   newObject = object;
   return ip;
}

U32 addObject(RunState& state, CodeBlock* block, U32 instructionIp, U32 entryIntTop, SimObjectPtr<SimObject>& newObject,
              U32 failJump)
{
   const ScriptPlace::Scope place(block, instructionIp);
   const U32 ip = instructionIp + instructionWordsOf(OP_ADD_OBJECT);
   const bool isRoot = block->mRunCode[instructionIp + SoleOperand] != 0;
   SimObject* object = newObject;
   if (!object)
   {
      // Deleted while its fields were assigned.
      return failJump;
   }
   if (!object->isProperlyAdded())
   {
      if (!object->registerObject())
      {
         Con::warnf("%s: Register object failed for object %s of class %s.", fileLine(block, instructionIp),
                    nameText(object->getName()), object->getClassName());
         newObject = nullptr;
         delete object;
         return failJump;
      }
      object = newObject;
      if (!object)
         return failJump;
   }
   if (SimDataBlock* dataBlock = dynamic_cast<SimDataBlock*>(object))
   {
      char errorBuffer[SimDataBlock::ErrorBufferSize];
      errorBuffer[0] = 0;
      if (!dataBlock->preload(true, errorBuffer, sizeof(errorBuffer)))
      {
         errorBuffer[sizeof(errorBuffer) - 1] = 0;
         Con::errorf("%s: preload failed for %s: %s.", fileLine(block, instructionIp), nameText(object->getName()),
                     errorBuffer);
         newObject = nullptr;
         object->deleteObject();
         return failJump;
      }
      object = newObject;
      if (!object)
         return failJump;
   }

   // The group's id (a nested object) or the slot for the id (the outermost).
   if (state.intTop < entryIntTop + 1)
   {
      stopScript(block, instructionIp, "integer stack underflow");
      return RunUnwinds;
   }
   if (isRoot)
   {
      if (!object->getGroup())
      {
         const char* groupName = Con::getVariable("instantGroup");
         SimGroup* group = groupName[0] ? dynamic_cast<SimGroup*>(Sim::findObject(groupName)) : nullptr;
         if (!group)
            group = Sim::getRootGroup();
         if (group)
            group->addObject(object);
      }
   }
   else
   {
      SimObject* parent = Sim::findObject(SimObjectId(U32(state.ints[state.intTop])));
      if (SimGroup* group = dynamic_cast<SimGroup*>(parent))
         group->addObject(object);
      else
      {
         // A set only refers to its members: the root group owns the object.
         if (SimSet* set = dynamic_cast<SimSet*>(parent))
            set->addObject(object);
         if (SimGroup* root = Sim::getRootGroup())
            root->addObject(object);
      }
   }
   object = newObject;
   if (!object)
      return failJump;
   const S64 id = S64(S32(object->getId()));
   if (isRoot)
   {
      state.ints[state.intTop] = id;
      return ip;
   }
   return pushIntResult(state, block, instructionIp, id) ? ip : RunUnwinds;
}

// ---- Messages -----------------------------------------------------------------------------

void traceEntering(StringTableEntry packageName, Namespace* ns, StringTableEntry functionName, U32 n,
                   const char** argv)
{
   std::string line = "Entering ";
   appendFunctionTitle(line, packageName, ns, functionName);
   line += '(';
   for (U32 i = 0; i < n; i++)
   {
      if (i)
         line += ", ";
      line += argv[i + 1];
   }
   line += ')';
   Con::printf("%s", line.c_str());
}

void traceLeaving(RunState& state, StringTableEntry packageName, Namespace* ns, StringTableEntry functionName)
{
   // Tracing was turned on during the call: the result is written out.
   if (state.hasNumberResult)
   {
      state.hasNumberResult = false;
      if (state.numberResultIsInt)
         setIntText(S32(state.numberResult));
      else
         setFloatText(state.numberResult);
   }
   else
      gStringStack.writeDeferredNumber();
   std::string line = "Leaving ";
   appendFunctionTitle(line, packageName, ns, functionName);
   line += "() - return ";
   line += gStringStack.getStringValue();
   Con::printf("%s", line.c_str());
}

void reportDepthLimit(RunState& state, CodeBlock* block, StringTableEntry functionName, Namespace* ns, bool isCall)
{
   CodeBlock* const running = state.runningBlock;
   const char* where = running && !gEvalState.stack.empty() && gEvalState.stack.last()->code == running
                          ? running->getFileLine(gEvalState.stack.last()->ip)
                          : "<native>";
   // The limit: the depth, or the stack left to native code below the run.
   char limit[64];
   if (state.callDepth >= MaxCallDepth)
      std::snprintf(limit, sizeof(limit), "script call depth limit (%u)", MaxCallDepth);
   else
      std::snprintf(limit, sizeof(limit), "script stack limit (at call depth %u)", state.callDepth);
   if (isCall)
      Con::errorf(ConsoleTypeScript, "%s: %s reached calling %s%s%s; the script is stopped.", where, limit,
                  ns && ns->mName ? ns->mName : "", ns && ns->mName ? "::" : "", nameText(functionName));
   else
      Con::errorf(ConsoleTypeScript, "%s: %s reached running %s; the script is stopped.", where, limit,
                  messageFileName(block->mName));
   state.unwinding = true;
}

}  // namespace Interpreter
