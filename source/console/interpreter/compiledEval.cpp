// The byte-code interpreter: its entries from native code and the out-of-line
// helpers of its run loop (codeBlockExec.cpp, compiledEvalLocal.h).
//
// Values are unboxed on the two value stacks of the run state (RunState,
// runState.h) and the string stack; nested runs share them. Native code
// enters through CodeBlock::exec, which takes the run state; a run hands it to
// the call path and the runs it starts by reference.
#include "console/interpreter/compiledEval.h"
#include "console/interpreter/compiledCall.h"
#include "console/interpreter/compiledEvalLocal.h"
#include "console/interpreter/codeBlock.h"
#include "console/interpreter/codeOptimise.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "console/numberText.h"
#include "console/instructionSet.h"
#include "console/shortDecimal.h"
#include "console/objects/simBase.h"
#include "console/objects/simDatablock.h"
#include "console/objects/simManager.h"
#include "console/objects/simSet.h"
#include "console/interpreter/stringStack.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include "console/netStringTable.h"
#include "host/hostStack.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdio>
#include <cstring>
#include <string>

using namespace Instructions;

namespace Interpreter {

namespace {

/// The run state (1.4 MB, most of it the records of deep call depths) is
/// constant-initialised to zeros and never destroyed, so it lies in untouched
/// zero pages until a run reaches them.
union RunStateStorage
{
   RunState state;
   // Initialising the member makes it the union's active one, so sRunState can refer to it; the
   // union's empty destructor keeps RunState's own from running at exit.
   constexpr RunStateStorage() : state{} {}
   ~RunStateStorage() {}
};
constinit RunStateStorage sRunStateStorage;
constexpr RunState& sRunState = sRunStateStorage.state;

}  // namespace

RunState& runState()
{
   return sRunState;
}

namespace {

/// Call depth at which the last stopped entry returned, NoStop when none.
const U32 NoStop = ~0u;
// Written by runEntered and consumed by takeEntryStopped. Only the latest stop is held: one at
// another depth overwrites it.
U32 sStoppedDepth = NoStop;
}  // namespace

// length leaves out the terminator. text must not lie in state.fieldIndex itself, since the
// reallocation may move that buffer and memcpy allows no overlap. The buffer only grows: a length
// of 255 fits the first 256 bytes, 256 asks for 257.
void setFieldIndex(RunState& state, const char* text, U32 length)
{
   if (length + 1 > state.fieldIndexSize)
   {
      U32 size = length + 1 < 256 ? 256 : length + 1;
      state.fieldIndex = static_cast<char*>(memoryRealloc(size, state.fieldIndex));
      state.fieldIndexSize = size;
   }
   std::memcpy(state.fieldIndex, text, length);
   state.fieldIndex[length] = 0;
   // Set for an empty text too; fieldIndex() then still answers null, so an empty index counts as
   // none.
   state.fieldIndexSet = true;
}

F64 textToFloat(const char* text)
{
   if (!text || !*text)
      return 0;
   S32 plain;
   U32 length;
   // An integer zero has lost its sign, so it is taken from the text: "-0" gives -0.0 and "0"
   // gives 0.0.
   if (ShortDecimal::readPlainInt(text, plain, length))
      return plain ? F64(plain) : (text[0] == '-' ? -0.0 : 0.0);
   F64 value;
   S64 whole;
   if (ShortDecimal::read(text, value, whole))
      return value;
   return scriptAtof(text);
}

namespace {

// ---- Kept frames ----

/// Frames of finished calls are kept for the next calls. A frame kept for one
/// function keeps its variables, emptied: the next call of that function
/// assigns them again without allocating. Other frames are emptied fully.
/// Plain arrays, so the frames stay reachable until the process ends.
const U32 FramePoolSize = 64;

VariableDictionary* sFramePool[FramePoolSize];
U32 sFramePoolCount = 0;

// One slot of a table indexed by the function's code address. frames and params are parallel
// stacks: params[i] holds the parameter entries of frames[i], and only the first count of each are
// in use.
struct FunctionFrames
{
   static const U32 Depth = 32;
   const CodeWord* function;
   VariableDictionary* frames[Depth];
   ParamEntries params[Depth];
   U32 count;
};

const U32 FunctionFrameSlots = 64;

FunctionFrames sFunctionFrames[FunctionFrameSlots];

inline FunctionFrames& functionFramesOf(const CodeWord* function)
{
   // Functions share a slot when their addresses differ by a multiple of 512 bytes: 0x1000 and
   // 0x1200 both give slot 0, 0x1008 gives slot 1. Callers must therefore compare kept.function
   // before using the frames.
   return sFunctionFrames[U32(uintptr_t(function) >> 3) % FunctionFrameSlots];
}

/// Gives a frame back to the general pool, emptied.
void recycleFrame(VariableDictionary* frame)
{
   frame->reset();
   if (sFramePoolCount < FramePoolSize)
      sFramePool[sFramePoolCount++] = frame;
   else
      engineDelete(frame);
}

/// Files an emptied frame of function with its function's kept frames.
void keepFrame(VariableDictionary* frame, const CodeWord* function, const ParamEntries* params)
{
   FunctionFrames& kept = functionFramesOf(function);
   if (kept.function != function)
   {
      // The slot changes hands.
      while (kept.count)
         recycleFrame(kept.frames[--kept.count]);
      kept.function = function;
   }
   // With 32 frames already kept, this one goes to the general pool, which costs it its variables;
   // the caller's parameter entries must not be used after that.
   if (kept.count == FunctionFrames::Depth)
   {
      recycleFrame(frame);
      return;
   }
   const U32 slot = kept.count++;
   kept.frames[slot] = frame;
   // The flag is written either way, because the slot may still hold the known entries of a frame
   // that has since left it.
   if (params && params->known)
      kept.params[slot] = *params;
   else
      kept.params[slot].known = false;
}

}  // namespace

__attribute__((noinline)) SimObject* fillObjectLookup(ObjectLookup& cache, const char* text)
{
   // Read before the lookup, so the cached answer is stamped with the registry state the lookup
   // started from.
   const U64 generation = Sim::getRegistryGeneration();
   SimObject* object;
   U32 length = 0;
   if (text)
   {
      // A plain id is read as Sim::findObject reads it: saturating at the
      // largest signed id.
      U64 id = 0;
      while (text[length] >= '0' && text[length] <= '9')
      {
         // The id stops growing once it passes S32_MAX, so no number of digits can overflow it:
         // "4294967296" ends above the limit and is looked up as 2147483647. The length still
         // counts every digit, for the whole-text test below.
         if (id <= U64(S32_MAX))
            id = id * 10 + U32(text[length] - '0');
         length++;
      }
      // Only a text made wholly of digits is an id. "12ab" stops at length 2 on 'a' and is looked
      // up as a name, its length measured afresh; an empty text also goes there and, with length
      // 0, is never cached.
      if (length && !text[length])
         object = Sim::findObject(SimObjectId(id > U64(S32_MAX) ? U32(S32_MAX) : U32(id)));
      else
      {
         object = Sim::findObject(text);
         length = U32(std::strlen(text));
      }
   }
   else
      object = Sim::findObject(text);
   // Paths depend on group membership as well, so only plain ids and names are kept.
   if (length && length < ObjectLookup::TextSize && !std::memchr(text, '/', length))
   {
      // The length test above leaves room for the terminator copied here. A lookup that found
      // nothing is cached as well, as a null object.
      std::memcpy(cache.text, text, length + 1);
      cache.generation = generation;
      cache.object = object;
   }
   return object;
}

void blankVariables(VariableDictionary* frame)
{
   const VariableDictionary::HashTableData* table = frame->hashTable;
   // Counts the entries still to be met, so the walk ends after the last one instead of visiting
   // the empty buckets behind it.
   S32 left = table->count;
   for (S32 i = 0; i < table->size && left > 0; i++)
      for (VariableDictionary::Entry* entry = table->data[i]; entry; entry = entry->mNext, left--)
         blankEntry(entry);
}

void blankDepthFrameOthers(DepthFrame* way, VariableDictionary* frame, U32 paramCount)
{
   const ParamEntries& params = way->params;
   const VariableDictionary::HashTableData* table = frame->hashTable;
   // The listed pointers are used only while nothing was removed. The count alone is not enough:
   // one variable removed and another added leaves it unchanged, with a dangling pointer in the
   // list.
   if (params.known && way->othersListed && U32(table->count) == paramCount + way->otherCount &&
       way->otherRemovals == VariableDictionary::smRemovals)
   {
      dropLargeTexts(params, paramCount);
      for (U32 i = 0; i < way->otherCount; i++)
         blankEntry(way->others[i]);
      return;
   }
   // Cleared before the walk, so that a frame whose variables do not fit is left without a list
   // and is walked again next time.
   way->othersListed = false;
   bool fits = params.known;
   U32 others = 0;
   S32 left = table->count;
   for (S32 i = 0; i < table->size && left > 0; i++)
      for (VariableDictionary::Entry* entry = table->data[i]; entry; entry = entry->mNext, left--)
      {
         blankEntry(entry);
         if (!fits || std::find(params.entries, params.entries + paramCount, entry) != params.entries + paramCount)
            continue;
         // Too many locals only ends the listing; the walk goes on, since every variable still has
         // to be blanked.
         if (others == MaxListedLocals)
            fits = false;
         else
            way->others[others++] = entry;
      }
   // Parameters and listed variables must together account for the whole table, the same sum the
   // shortcut at the top checks on the next return.
   if (!fits || others + paramCount != U32(table->count))
      return;
   way->otherCount = others;
   way->othersListed = true;
   way->otherRemovals = VariableDictionary::smRemovals;
}

__attribute__((noinline)) void bindNumberText(VariableDictionary::Entry* entry, F64 value)
{
   char text[StringStack::NumberTextSize];
   // formatNumberText returns the end of the text it wrote, so the length needs no scan.
   const U32 length = U32(formatNumberText(text, value) - text);
   entry->setStringValue(text, length);
}

// Looks for a frame in order of cost: one kept for this function, with its variables in place,
// then an emptied one from the general pool, then a new one. params->known is cleared first, so it
// ends up true only when the frame returned came with recorded entries.
VariableDictionary* pushCallFrame(const CodeWord* function, StringTableEntry functionName, Namespace* ns,
                                  ParamEntries* params)
{
   VariableDictionary* frame = nullptr;
   if (params)
      params->known = false;
   if (function)
   {
      FunctionFrames& kept = functionFramesOf(function);
      if (kept.function == function && kept.count)
      {
         const U32 slot = --kept.count;
         frame = kept.frames[slot];
         // Variables that are merely emptied would no longer count as
         // undefined for the warning.
         if (Con::gWarnUndefinedVariables)
            frame->reset();
         else if (params && kept.params[slot].known)
            *params = kept.params[slot];  // a fixed-size copy, cheaper than a counted one
      }
   }
   if (!frame)
      frame = sFramePoolCount ? sFramePool[--sFramePoolCount] : engineNew<VariableDictionary>(&gEvalState);
   // A frame kept for a function is not reset, so what its last call left in these members has to
   // be overwritten.
   frame->scopeName = functionName;
   frame->scopeNamespace = ns;
   frame->code = nullptr;
   frame->ip = 0;
   gEvalState.stack.push_back(frame);
   return frame;
}

void popCallFrame(RunState& state, VariableDictionary* frame, const CodeWord* function, const ParamEntries* params,
                  U32 paramCount, U32 depth, const VariableCache& locals)
{
   // Only the frame this run pushed; a console shutdown may have taken it.
   if (gEvalState.stack.empty() || gEvalState.stack.last() != frame)
      return;
   gEvalState.stack.pop_back();
   // A kept frame's entries stay allocated, so the current variable cannot
   // dangle; resetting a frame forgets it.
   if (!function)
   {
      recycleFrame(frame);
      return;
   }
   blankForNextCall(frame, params, paramCount);
   // Frames that do not qualify for the per-depth table, which depth indexes, go to the function's
   // kept frames instead.
   if (paramCount > MaxKnownParams || depth > MaxCallDepth)
   {
      keepFrame(frame, function, params);
      return;
   }
   DepthFrame* ways = state.depthFrames[depth];
   // Each depth has two ways. A free way or one of the same function is preferred, way 0 first;
   // otherwise the stored victim alternates. With A in way 0, B in way 1 and a stored 0, C
   // replaces A and stores 1, then D replaces B and stores 0.
   U32 victim = state.depthVictim[depth];
   if (!ways[0].function || ways[0].function == function)
      victim = 0;
   else if (!ways[1].function || ways[1].function == function)
      victim = 1;
   else
      state.depthVictim[depth] = U8(victim ^ 1);
   DepthFrame& way = ways[victim];
   // The displaced frame was blanked when it was filed, as keepFrame requires, and takes its
   // parameter entries along. A null frame means there is nothing to hand over.
   if (way.function && way.frame)
      keepFrame(way.frame, way.function, &way.params);
   way.function = function;
   way.frame = frame;
   // takeDepthFrame refuses the frame once the code generation has moved on from this one.
   way.generation = CodeBlock::getCodeGeneration();
   // Any list in the way describes the frame just displaced; blankDepthFrameOthers builds a new
   // one when a run gives this frame back.
   way.othersListed = false;
   // The run's cache points at entries of this very frame, which stay allocated, so the next call
   // at this depth starts with its locals already found.
   way.locals = locals;
   if (params && params->known)
      way.params = *params;
   else
      way.params.known = false;
}

__attribute__((noinline)) bool readExponentText(const char* text, F64& value)
{
   const char* p = text;
   const bool negative = *p == '-';
   p += negative;
   if (*p < '1' || *p > '9')
      return false;
   U32 mantissa = U32(*p++ - '0');
   S32 scale = 0;
   if (*p == '.')
   {
      p++;
      U32 digit;
      // At most five digits are taken, so a sixth is left for the 'e' test to refuse. The unsigned
      // subtraction turns characters below '0', the terminator included, into large values that
      // fail the comparison.
      while (scale > -5 && (digit = U32(U8(*p)) - U32('0')) <= 9)
      {
         mantissa = mantissa * 10 + digit;
         p++;
         scale--;
      }
      if (!scale)
         return false;
   }
   if (p[0] != 'e' || (p[1] != '+' && p[1] != '-'))
      return false;
   // Each character is checked before the next is read, so a text that ends early is refused at
   // its terminator and not read past.
   const U32 tens = U32(U8(p[2])) - U32('0');
   if (tens > 9)
      return false;
   const U32 ones = U32(U8(p[3])) - U32('0');
   if (ones > 9 || p[4])
      return false;
   const S32 exponent = S32(tens * 10 + ones);
   // For "-1.23457e+06" the mantissa is 123457 and scale goes from -5 to 1, giving 1234570 and
   // then its negative; "5e-07" becomes 5 divided by 10^7.
   scale += p[1] == '-' ? -exponent : exponent;
   // Powers of ten up to 10^22 are exact in an F64, as is a mantissa of at most six digits, so the
   // single multiplication or division below rounds only once. That is also why a negative scale
   // divides instead of multiplying by an inexact fraction.
   if (scale < -22 || scale > 22)
      return false;
   F64 result = F64(mantissa);
   if (scale > 0)
      result *= ShortDecimal::PowersOfTen[scale];
   else if (scale < 0)
      result /= ShortDecimal::PowersOfTen[-scale];
   value = negative ? -result : result;
   return true;
}

__attribute__((noinline)) F64 readFieldFloat(SimObject* object, StringTableEntry field, const char* index,
                                             DynamicFieldDictionary::Entry* entry)
{
   if (!entry)
      return textToFloat(object->getDataField(field, index));
   // The stored text can be read directly: saveFieldNumber sets NumberFloat whenever it leaves a
   // text pending, and loadFieldFloat answers such entries without coming here. A failed
   // readExponentText leaves floatValue untouched.
   if (!readExponentText(entry->value, entry->floatValue))
      entry->floatValue = textToFloat(entry->value);
   entry->numbers |= DynamicFieldDictionary::Entry::NumberFloat;
   return entry->floatValue;
}

VariableDictionary::Entry* selectVariable(StringTableEntry name, bool create, U32 ip)
{
   VariableDictionary::Entry* entry;
   if (name[0] == '$')
      entry = create ? gEvalState.globalVars.add(name) : gEvalState.globalVars.lookup(name);
   else if (!gEvalState.stack.empty())
   {
      VariableDictionary* frame = gEvalState.stack.last();
      entry = create ? frame->add(name) : frame->lookup(name);
   }
   else
   {
      if (create)
         Con::warnf(ConsoleTypeScript, "Accessing local variable in global scope... failed: %s", name);
      return nullptr;
   }
   // Reached with a null entry when a lookup found nothing. The result stays null after the
   // warning, and loadVariableText, loadIntValue and loadFloatValue read that as the empty text or
   // 0.
   if (!entry && Con::gWarnUndefinedVariables && !Con::isEngineVariable(name))
   {
      CodeBlock* block = sRunState.runningBlock;
      if (block)
         Con::warnf(ConsoleTypeScript, "%s: Variable referenced before assignment: %s", block->getFileLine(ip), name);
      else
         Con::warnf(ConsoleTypeScript, "Variable referenced before assignment: %s", name);
   }
   return entry;
}

__attribute__((noinline)) VariableDictionary::Entry* findVariableSlow(StringTableEntry name, bool create,
                                                                       VariableCache& locals,
                                                                       GlobalVariableCache& globals, U32 ip)
{
   U32 slot = VariableCache::slotOf(name);
   const U32 next = VariableCache::nextSlot(slot);
   if (name[0] == '$')
   {
      // Done before the filled bits are read, so the choice of slot and the new entry rest on the
      // revalidated cache.
      globals.revalidate();
      VariableDictionary::Entry* entry = selectVariable(name, create, ip);
      // A name that was not found is not cached, so a variable created later is seen by the next
      // lookup.
      if (entry)
      {
         // The second slot is used only when the first is taken and the second is free; with both
         // taken, the first is overwritten. findVariable probes the same two slots, so either
         // place is found inline.
         if ((globals.filled >> slot & 1) && !(globals.filled >> next & 1))
            slot = next;
         globals.names[slot] = name;
         globals.entries[slot] = entry;
         globals.filled |= 1u << slot;
      }
      return entry;
   }
   VariableDictionary::Entry* entry = selectVariable(name, create, ip);
   if (entry)
   {
      if (locals.names[slot] && !locals.names[next])
         slot = next;
      locals.names[slot] = name;
      locals.entries[slot] = entry;
   }
   return entry;
}

void loadVariableText(VariableDictionary::Entry* entry)
{
   if (!entry)
   {
      gStringStack.setStringValue("");
      return;
   }
   switch (entry->mType)
   {
   case VariableDictionary::Entry::TypeInternalString:
      gStringStack.setStringValue(entry->mStringValue, entry->mStringLength);
      break;
   case VariableDictionary::Entry::TypeInternalInt:
      setIntText(entry->mIntValue);
      break;
   case VariableDictionary::Entry::TypeInternalFloat:
      setFloatText(entry->mFloatValue);
      break;
   // Other types have no value held in the entry's own form that could be copied here, so the
   // entry produces the text.
   default:
      gStringStack.setStringValue(entry->getStringValue());
      break;
   }
}

__attribute__((noinline)) void setObjectIdText(S32 id)
{
   setIntText(id);
}

__attribute__((noinline)) SimObject* objectOfOtherVariable(RunState& state, VariableDictionary::Entry* entry)
{
   return objectOfVariable(state, entry);
}

const char* runEntered(CodeBlock* block, U32 ip, StringTableEntry functionName, Namespace* ns, U32 argc,
                       const char** argv, bool noCalls, StringTableEntry packageName, S32 setFrame)
{
   if (sRunState.unwinding)
   {
      const char* result = block->exec(ip, functionName, ns, argc, argv, noCalls, packageName, setFrame);
      // By now the run has given back its call depth, so this is the depth of the native code that
      // started it, where takeEntryStopped will look. The flag stays set here for the outer run to
      // go on unwinding.
      sStoppedDepth = sRunState.callDepth;
      return result;
   }
   const char* result = block->exec(ip, functionName, ns, argc, argv, noCalls, packageName, setFrame);
   if (sRunState.unwinding)
   {
      // Clearing the flag confines the stop to this entry: the script that called the native code
      // continues with the empty result.
      sRunState.unwinding = false;
      sStoppedDepth = sRunState.callDepth;
   }
   return result;
}

void install()
{
   sRunState.stackLowest = Host::stackLowest();
   CodeBlock::setExecFunction(runEntered);
   CodeBlock::installConsoleHooks();
}

CodeBlock* getRunningBlock()
{
   return sRunState.runningBlock;
}

U32 getCallDepth()
{
   return sRunState.callDepth;
}

bool isUnwinding()
{
   return sRunState.unwinding;
}

bool takeEntryStopped()
{
   const bool stopped = sStoppedDepth == sRunState.callDepth;
   // Forgotten whether or not the depth matched, so a stop is reported at most once and asking at
   // another depth discards it.
   sStoppedDepth = NoStop;
   return stopped;
}

U32 getIntStackDepth()
{
   return sRunState.intTop;
}

U32 getFloatStackDepth()
{
   return sRunState.floatTop;
}

S64 f64ToS64(F64 value)
{
   if (value != value)
      return 0;
   // 2^63 is exact in an F64 while INT64_MAX is not, so the limit is compared as the first value
   // out of range. The tests leave only values whose cast is defined; -2.9 becomes -2.
   if (value >= 9223372036854775808.0)
      return INT64_MAX;
   if (value <= -9223372036854775808.0)
      return INT64_MIN;
   return S64(value);
}

const char* fileLine(CodeBlock* block, U32 ip)
{
   return block->getFileLine(ip);
}

// Reports only the first stop of an unwinding, so nested runs ending after it add no messages. It
// returns normally: the caller still has to leave its own run.
void stopScript(CodeBlock* block, U32 ip, const char* what)
{
   if (!sRunState.unwinding)
      Con::errorf(ConsoleTypeScript, "%s: %s; the script is stopped.", fileLine(block, ip), what);
   sRunState.unwinding = true;
}

S32 f64ToS32(F64 value)
{
   if (value != value)
      return 0;
   // 2147483647.5 passes this test and truncates to 2147483647, which still fits.
   if (value >= 2147483648.0)
      return S32_MAX;
   if (value <= -2147483648.0)
      return S32_MIN;
   return S32(value);
}

}  // namespace Interpreter


// Supplies the one shared run state to callers that have none, after checking the stack before the
// run proper takes its share. A stop is not ended here but in runEntered, which calls this.
const char* CodeBlock::exec(U32 ip, StringTableEntry functionName, Namespace* thisNamespace, U32 argc,
                            const char** argv, bool noCalls, StringTableEntry packageName, S32 setFrame)
{
   Interpreter::checkStackForRun(Interpreter::sRunState, this, functionName, thisNamespace, argv != nullptr);
   return exec(Interpreter::sRunState, ip, functionName, thisNamespace, argc, argv, noCalls, packageName, setFrame);
}
