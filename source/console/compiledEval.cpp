// The byte-code interpreter.
//
// Values are unboxed on the two value stacks of the run state (RunState,
// compiledCall.h) and the string stack; nested runs share them. exec takes
// the run state once and hands it to the call path by reference.
//
// Blocks run their run form (CodeBlock::mRunCode), which the optimising pass
// (codeOptimise.cpp) built once; the interpreter writes into it only the call
// caches below and the interned text of a tag too long for its constant.
//
// Resolved global calls are cached in the run form: the opcode word becomes
// OP_CALL with the namespace lookup sequence in its upper 32 bits, and the kind
// word holds the namespace entry with the kind in its low bits. The namespace
// operand keeps its name, so a site whose sequence is stale (a package changed,
// a function was defined) is simply resolved again.
#include "console/compiledEval.h"
#include "console/compiledCall.h"
#include "console/codeBlock.h"
#include "console/codeOptimise.h"
#include "console/compiler.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "console/numberText.h"
#include "console/runOpcodes.h"
#include "console/scriptLexer.h"
#include "console/shortDecimal.h"
#include "console/simBase.h"
#include "console/simDatablock.h"
#include "console/simManager.h"
#include "console/simSet.h"
#include "console/stringStack.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include "console/netStringTable.h"

#include <bit>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdio>
#include <cstring>
#include <string>

using namespace Compiler;

namespace Interpreter {

namespace {
RunState sRunState;
}

RunState& runState()
{
   return sRunState;
}

ObjectIdLookup sObjectIdLookup;

namespace {

/// Call depth at which the last stopped entry returned, NoStop when none.
const U32 NoStop = ~0u;
U32 sStoppedDepth = NoStop;

/// Array index of the current field: a copy of the index text (any length).
char* sFieldIndex = nullptr;
U32 sFieldIndexSize = 0;
bool sFieldIndexSet = false;

inline U32 opcodeOf(CodeWord word)
{
   return U32(word);
}

void setFieldIndex(const char* text, U32 length)
{
   if (length + 1 > sFieldIndexSize)
   {
      U32 size = length + 1 < 256 ? 256 : length + 1;
      sFieldIndex = static_cast<char*>(memoryRealloc(size, sFieldIndex));
      sFieldIndexSize = size;
   }
   std::memcpy(sFieldIndex, text, length);
   sFieldIndex[length] = 0;
   sFieldIndexSet = true;
}

inline const char* fieldIndex()
{
   return sFieldIndexSet && sFieldIndex[0] ? sFieldIndex : nullptr;
}

/// Every run native code starts (exec, eval, call, events, callbacks,
/// commands) comes through here: a stopped run unwinds to the innermost such
/// entry, which fails ("") while its caller goes on. An entry made while an
/// outer run is unwinding fails at once and the unwinding goes on.
const char* execThunk(CodeBlock* block, U32 ip, StringTableEntry functionName, Namespace* ns, U32 argc,
                      const char** argv, bool noCalls, StringTableEntry packageName, S32 setFrame)
{
   if (sRunState.unwinding)
   {
      const char* result = block->exec(ip, functionName, ns, argc, argv, noCalls, packageName, setFrame);
      sStoppedDepth = sRunState.callDepth;
      return result;
   }
   const char* result = block->exec(ip, functionName, ns, argc, argv, noCalls, packageName, setFrame);
   if (sRunState.unwinding)
   {
      sRunState.unwinding = false;
      sStoppedDepth = sRunState.callDepth;
   }
   return result;
}

/// The runner is there from static initialisation on, so code blocks run even
/// before the console hooks are installed.
struct InstallRunner
{
   InstallRunner() { CodeBlock::setExecFunction(execThunk); }
} sInstallRunner;

}  // namespace

void install()
{
   CodeBlock::setExecFunction(execThunk);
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
   if (value >= 2147483648.0)
      return S32_MAX;
   if (value <= -2147483648.0)
      return S32_MIN;
   return S32(value);
}

}  // namespace Interpreter

using namespace Interpreter;

namespace {

/// Text to the integer the stacks hold: the 32-bit reading, sign-extended.
inline S64 textToInt(const char* text)
{
   return S64(scriptAtoi(text));
}

/// Sign-extends the 32-bit value held in a code word.
inline S64 wordToInt(CodeWord word)
{
   return S64(S32(U32(word)));
}

/// Text to float, as scriptAtof reads it, with plain short decimals read directly.
F64 textToFloat(const char* text)
{
   if (!text || !*text)
      return 0;
   S32 plain;
   U32 length;
   if (ShortDecimal::readPlainInt(text, plain, length))
      return plain ? F64(plain) : (text[0] == '-' ? -0.0 : 0.0);
   F64 value;
   S64 whole;
   if (ShortDecimal::read(text, value, whole))
      return value;
   return scriptAtof(text);
}

// ---- Call frames ----------------------------------------------------------------------------

/// Frames of finished calls are kept for the next calls. A frame kept for one
/// function keeps its variables, emptied: the next call of that function
/// assigns them again without allocating. Other frames are emptied fully.
/// Plain arrays, so the frames stay reachable until the process ends.
const U32 FramePoolSize = 64;
VariableDictionary* sFramePool[FramePoolSize];
U32 sFramePoolCount = 0;

/// Parameters whose entries a kept frame remembers, so that binding the next
/// call's arguments looks up no names.
const U32 MaxKnownParams = 6;

struct ParamEntries
{
   VariableDictionary::Entry* entries[MaxKnownParams];
   bool known;  ///< entries holds every parameter, all distinct locals
};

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
   return sFunctionFrames[U32(uintptr_t(function) >> 3) % FunctionFrameSlots];
}

ObjectLookup sSetObjectLookup;

}  // namespace

__attribute__((noinline)) SimObject* Interpreter::fillObjectLookup(ObjectLookup& cache, const char* text)
{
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
         if (id <= U64(S32_MAX))
            id = id * 10 + U32(text[length] - '0');
         length++;
      }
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
      std::memcpy(cache.text, text, length + 1);
      cache.generation = generation;
      cache.object = object;
   }
   return object;
}

namespace {

/// Interned names of array variables ("name" and index text joined), by a
/// hash of the joined text; they stand while the string table does.
struct ArrayName
{
   static const U32 TextSize = 32;
   U32 generation;
   U32 length;
   char text[TextSize];
   StringTableEntry name;
};
const U32 ArrayNameSlots = 64;
ArrayName sArrayNames[ArrayNameSlots];

/// StringTable->insert(text) for the text of length bytes at the string stack.
inline StringTableEntry internArrayName(const char* text, U32 length)
{
   if (length >= ArrayName::TextSize)
      return StringTable->insert(text);
   U32 hash = length;
   for (U32 i = 0; i < length; i++)
      hash = hash * 31 + U8(text[i]);
   ArrayName& cached = sArrayNames[(hash ^ (hash >> 7)) & (ArrayNameSlots - 1)];
   const U32 generation = InternedStringTable::getGeneration();
   if (cached.name && cached.length == length && cached.generation == generation &&
       std::memcmp(cached.text, text, length) == 0)
      return cached.name;
   StringTableEntry name = StringTable->insert(text);
   std::memcpy(cached.text, text, length);
   cached.length = length;
   cached.generation = generation;
   cached.name = name;
   return name;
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

/// The entry reads as never assigned again: the empty text, 0 and 0. A large
/// text buffer is dropped; smaller ones are kept for the next value.
inline void blankEntry(VariableDictionary::Entry* entry)
{
   entry->mNumbersPending = false;
   if (entry->mBufferLen > 256)
      entry->freeStringBuffer();
   if (entry->mBufferLen)
      entry->mStringValue[0] = 0;
   entry->mStringLength = 0;
   entry->mType = VariableDictionary::Entry::TypeInternalString;
   entry->mIntValue = 0;
   entry->mFloatValue = 0.0f;
}

/// Every variable of the frame reads as never assigned again.
void blankVariables(VariableDictionary* frame)
{
   const VariableDictionary::HashTableData* table = frame->hashTable;
   S32 left = table->count;
   for (S32 i = 0; i < table->size && left > 0; i++)
      for (VariableDictionary::Entry* entry = table->data[i]; entry; entry = entry->mNext, left--)
         blankEntry(entry);
}

/// entry->setStringValue(text) for an argument. A short plain integer going
/// into an unbound variable is bound as the integer when its text is the
/// integer's own ("%d": no leading zeros, no "-0"), else copied and read in
/// one pass when the buffer holds it: the value reads and prints the same,
/// and the parameter's first use reads no text.
inline void bindArgument(VariableDictionary::Entry* entry, const char* text)
{
   S32 value;
   U32 length;
   if (entry->mType < 0 && text && ShortDecimal::readPlainInt(text, value, length))
   {
      const bool negative = text[0] == '-';
      if (text[negative] != '0' || (!negative && length == 1))
      {
         entry->mType = VariableDictionary::Entry::TypeInternalInt;
         entry->mNumbersPending = false;
         entry->mIntValue = value;
         entry->mFloatValue = F32(value);
         return;
      }
      if (entry->mBufferLen >= 16)
      {
         // At most 11 bytes; a forward copy also serves text == buffer.
         char* out = entry->mStringValue;
         for (U32 i = 0; i <= length; i++)
            out[i] = text[i];
         entry->mStringLength = length;
         entry->mType = VariableDictionary::Entry::TypeInternalString;
         entry->mNumbersPending = false;
         entry->mIntValue = value;
         entry->mFloatValue = value ? F32(value) : (negative ? -0.0f : 0.0f);
         return;
      }
   }
   entry->setStringValue(text);
}

// ---- Numeric call parameters ---------------------------------------------------------------

/// bindNumber for a value bound as its "%g" text.
__attribute__((noinline)) void bindNumberText(VariableDictionary::Entry* entry, F64 value)
{
   char text[StringStack::NumberTextSize];
   const U32 length = U32(StringStack::writeFloat(text, value) - text);
   entry->setStringValue(text, length);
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

/// bindArgument of the text an argument pushed as a number would have had.
/// An exact short number needs no text: a whole one binds as the integer,
/// a multiple of 1/16 as a float (its "%g" and a float variable's "%.7g"
/// print alike), the entry's buffer kept.
inline __attribute__((always_inline)) void bindNumber(VariableDictionary::Entry* entry, F64 value)
{
   if (entry->mType < 0)
   {
      const S32 whole = truncateToS32(value);
      // Bitwise equal: a whole number, and not -0; below a million in size.
      if (std::bit_cast<U64>(F64(whole)) == std::bit_cast<U64>(value) && U32(whole) + 999999u <= 1999998u)
      {
         entry->mType = VariableDictionary::Entry::TypeInternalInt;
         entry->mNumbersPending = false;
         entry->mIntValue = whole;
         entry->mFloatValue = F32(whole);
         return;
      }
      const F64 scaled = value * 16.0;  // exact
      if (scaled > -1600.0 && scaled < 1600.0 && F64(S32(scaled)) == scaled)
      {
         entry->mType = VariableDictionary::Entry::TypeInternalFloat;
         entry->mNumbersPending = false;
         entry->mIntValue = whole;
         entry->mFloatValue = F32(value);
         return;
      }
   }
   bindNumberText(entry, value);
}

/// Pushes a frame for a call of function (null for top-level code). For a
/// frame kept for the function whose parameter entries are known, params gets
/// them and known is set.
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
   frame->scopeName = functionName;
   frame->scopeNamespace = ns;
   frame->code = nullptr;
   frame->ip = 0;
   gEvalState.stack.push_back(frame);
   return frame;
}

/// Pops the frame a run pushed. A frame of a function call is kept for the
/// function's next call; params (when known) are its parameter entries, and
/// when they are all its variables the next call's binding empties them.
/// Empties frame for the next call of its function: entirely, or, when its
/// only variables are its parameters (params known), only of large texts,
/// since the next binding assigns every parameter.
inline void blankForNextCall(VariableDictionary* frame, const ParamEntries* params, U32 paramCount)
{
   if (params && params->known && U32(frame->hashTable->count) == paramCount)
   {
      for (U32 i = 0; i < paramCount; i++)
         if (params->entries[i]->mBufferLen > 256)
            params->entries[i]->freeStringBuffer();
   }
   else
      blankVariables(frame);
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
   if (kept.count == FunctionFrames::Depth)
   {
      recycleFrame(frame);
      return;
   }
   const U32 slot = kept.count++;
   kept.frames[slot] = frame;
   if (params && params->known)
      kept.params[slot] = *params;
   else
      kept.params[slot].known = false;
}

/// Variables a run has selected, by name: one cache for the run's locals,
/// which live as long as the run's frame, and one for globals, which is
/// emptied whenever script or native code may have run (and deleted some).
struct VariableCache
{
   static const U32 Size = 16;
   StringTableEntry names[Size];
   VariableDictionary::Entry* entries[Size];

   /// Empty; constant, so the static call-depth frames cost nothing at start-up.
   constexpr VariableCache() : names{}, entries{} {}
   void clear() { std::memset(names, 0, sizeof(names)); }
   struct NoClear
   {
   };
   explicit VariableCache(NoClear) {}
   /// Interned names lie a few words apart: a multiplicative hash spreads them.
   static U32 slotOf(StringTableEntry name) { return (U32(uintptr_t(name) >> 3) * 0x9E3779B1u) >> 28; }
   /// A name whose slot another holds goes to the next slot.
   static U32 nextSlot(U32 slot) { return (slot + 1) & (Size - 1); }
};

/// The frame a function last used at a call depth, with its parameter
/// entries: a run at that depth takes it and gives it back, so neither is
/// copied on the way. Two functions per depth; a frame pushed out goes to its
/// function's kept frames.
struct DepthFrame
{
   const CodeWord* function = nullptr;
   VariableDictionary* frame = nullptr;  ///< null while a run holds it
   U32 generation = 0;                   ///< CodeBlock::getCodeGeneration() when filed
   ParamEntries params = {};
   /// The frame's entries by name, kept with it: they live as long as the
   /// frame, so the next run finds its locals without looking them up.
   VariableCache locals;
};
const U32 DepthWays = 2;
DepthFrame sDepthFrames[MaxCallDepth + 1][DepthWays];
U8 sDepthVictim[MaxCallDepth + 1];

/// The frame function left at depth, taken, or null.
inline DepthFrame* takeDepthFrame(U32 depth, const CodeWord* function)
{
   DepthFrame* ways = sDepthFrames[depth];
   DepthFrame* way = ways[0].function == function ? &ways[0] : ways[1].function == function ? &ways[1] : nullptr;
   // Code freed since the frame was filed may have put another function at
   // the same address.
   if (!way || !way->frame || way->generation != CodeBlock::getCodeGeneration())
      return nullptr;
   return way;
}

/// Gives back the frame a run took from its depth.
inline void returnDepthFrame(DepthFrame* way, VariableDictionary* frame, U32 paramCount)
{
   // Only the frame this run pushed; a console shutdown may have taken it.
   if (gEvalState.stack.empty() || gEvalState.stack.last() != frame)
   {
      way->function = nullptr;
      return;
   }
   gEvalState.stack.pop_back();
   blankForNextCall(frame, &way->params, paramCount);
   way->frame = frame;
}

/// Pops the frame a run pushed. A frame of a function call is kept for the
/// function's next call at the same depth (params, when known, are its
/// parameter entries); the frame it replaces there is kept for its function.
void popCallFrame(VariableDictionary* frame, const CodeWord* function, const ParamEntries* params,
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
   if (paramCount > MaxKnownParams || depth > MaxCallDepth)
   {
      keepFrame(frame, function, params);
      return;
   }
   DepthFrame* ways = sDepthFrames[depth];
   U32 victim = sDepthVictim[depth];
   if (!ways[0].function || ways[0].function == function)
      victim = 0;
   else if (!ways[1].function || ways[1].function == function)
      victim = 1;
   else
      sDepthVictim[depth] = U8(victim ^ 1);
   DepthFrame& way = ways[victim];
   if (way.function && way.frame)
      keepFrame(way.frame, way.function, &way.params);
   way.function = function;
   way.frame = frame;
   way.generation = CodeBlock::getCodeGeneration();
   way.locals = locals;
   if (params && params->known)
      way.params = *params;
   else
      way.params.known = false;
}

// ---- Field numbers ------------------------------------------------------------------------
// A dynamic field entry keeps the numbers its text reads as (textToFloat,
// textToInt), so a field written and read as a number is not read again.

/// Reads the exponent form "%g" writes ("-1.23457e+06", "5e-07": an optional
/// '-', a digit 1 to 9, up to five more after a '.', and a two-digit
/// exponent, nothing after it) as ShortDecimal::read does, so value is what
/// textToFloat gives. False for any other text.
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
   const U32 tens = U32(U8(p[2])) - U32('0');
   if (tens > 9)
      return false;
   const U32 ones = U32(U8(p[3])) - U32('0');
   if (ones > 9 || p[4])
      return false;
   const S32 exponent = S32(tens * 10 + ones);
   scale += p[1] == '-' ? -exponent : exponent;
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

/// The entry written with setIntText(value) reads as value.
inline void keepIntNumbers(DynamicFieldDictionary::Entry* entry, S32 value)
{
   // Room for a number text at the current string after the write: the text
   // was not cut short by a full string stack.
   if (!entry || U64(gStringStack.getStart()) + StringStack::NumberTextSize > gStringStack.getBufferSize())
      return;
   entry->intValue = value;
   entry->floatValue = F64(value);
   entry->numbers = DynamicFieldDictionary::Entry::NumberFloat | DynamicFieldDictionary::Entry::NumberInt;
}

/// The current string written to the field; found, when not null, is the
/// field's entry, found since nothing ran. The entry written, or null.
inline DynamicFieldDictionary::Entry* writeFieldText(SimObject* object, StringTableEntry field, const char* index,
                                                     DynamicFieldDictionary::Entry* found)
{
   const char* text = gStringStack.getStringValue();
   const U32 length = gStringStack.getStringLength();
   return found ? object->setFoundFieldEntry(found, field, text, length)
                : object->setDataFieldEntry(field, index, text, length);
}

/// SAVE_FIELD_FLOAT's write: the "%g" text of value, with the numbers it
/// reads as kept in the field's entry (found, as for writeFieldText).
inline void saveFieldFloat(SimObject* object, StringTableEntry field, const char* index, F64 value,
                           DynamicFieldDictionary::Entry* found = nullptr)
{
   S32 whole;
   if (shortWhole(value, whole))
   {
      setIntText(whole);
      if (object)
         keepIntNumbers(writeFieldText(object, field, index, found), whole);
      return;
   }
   F64 textValue;
   const bool known = gStringStack.setFloatValueRead(value, textValue);
   if (!object)
      return;
   DynamicFieldDictionary::Entry* entry = writeFieldText(object, field, index, found);
   if (entry && known)
   {
      entry->floatValue = textValue;
      entry->numbers = DynamicFieldDictionary::Entry::NumberFloat;
   }
}

/// True when "%g" of value is the exact value in at most 9 bytes: a whole
/// number below a million other than -0, or a multiple of 1/16 below 100.
inline bool exactShortNumber(F64 value)
{
   const F64 scaled = value * 16.0;  // exact
   if (!(__builtin_fabs(scaled) < 16000000.0))
      return false;
   const S32 sixteenths = S32(scaled);
   if (F64(sixteenths) != scaled)
      return false;
   if (!(sixteenths & 15))
      return sixteenths || !std::signbit(value);
   return sixteenths > -1600 && sixteenths < 1600;
}

/// Writes numbers as the flags of value, kept in an existing plain dynamic
/// field with its text left to be written when it is read. False, writing
/// nothing, when there is no object or the field does not exist yet. known,
/// when not null, is the field's entry, found since nothing ran.
inline bool keepFieldNumbers(SimObject* object, StringTableEntry field, F64 value, U8 numbers,
                             DynamicFieldDictionary::Entry* known)
{
   DynamicFieldDictionary::Entry* entry = known;
   if (!entry && (!object || !(entry = object->findDataFieldEntry(field, nullptr))))
      return false;
   entry->floatValue = value;
   if (numbers & DynamicFieldDictionary::Entry::NumberInt)
      entry->intValue = S32(value);
   entry->numbers = numbers;
   return true;
}

/// keepFieldNumbers of a value that exactShortNumber holds for.
inline bool saveExactFieldNumber(SimObject* object, StringTableEntry field, F64 value,
                                 DynamicFieldDictionary::Entry* known)
{
   return keepFieldNumbers(object, field, value,
                           DynamicFieldDictionary::Entry::NumberFloat | DynamicFieldDictionary::Entry::NumberInt |
                               DynamicFieldDictionary::Entry::TextPending,
                           known);
}

/// Writes value to an existing plain dynamic field as its numbers, with the
/// text left to be written when it is read. A whole number from a million on
/// keeps what its exponent-form text reads as, and its integer is read from
/// that text when asked for. False, writing nothing, when the field does not
/// exist yet or the value is neither exact and short nor such a whole number.
/// known, when not null, is the field's entry, found since nothing ran.
inline bool saveFieldNumber(SimObject* object, StringTableEntry field, F64 value,
                            DynamicFieldDictionary::Entry* known = nullptr)
{
   if (exactShortNumber(value))
      return saveExactFieldNumber(object, field, value, known);
   if (!object && !known)
      return false;
   const F64 textValue = StringStack::wholeTextValue(value);
   return textValue == textValue &&
          keepFieldNumbers(object, field, textValue,
                           DynamicFieldDictionary::Entry::NumberFloat | DynamicFieldDictionary::Entry::TextPending,
                           known);
}

/// The run returns value as its number result (see state.numberResultWanted).
inline void setFloatResult(RunState& state, F64 value)
{
   state.hasNumberResult = true;
   state.numberResultIsInt = false;
   state.numberResult = value;
}

/// A fused field assignment's write of value when the number may be kept
/// without its text: no one reads the text now, neither the code that follows
/// (its opcode word has TextUnreadFlag) nor, when a RETURN follows
/// (ReturnAfterFlag), a caller that takes a number (numberWanted). True when
/// written so.
inline bool fieldNumberSaved(CodeWord opcodeWord, bool numberWanted, SimObject* object, StringTableEntry field,
                             F64 value, DynamicFieldDictionary::Entry* known = nullptr)
{
   if (opcodeWord & TextUnreadFlag)
      return saveFieldNumber(object, field, value, known);
   // The caller reads the number as it would read the text: the exact ones only.
   return numberWanted && (opcodeWord & ReturnAfterFlag) && exactShortNumber(value) &&
          saveExactFieldNumber(object, field, value, known);
}

/// loadFieldFloat of a field without a dynamic entry (null) or whose entry
/// does not hold its number yet.
__attribute__((noinline)) F64 readFieldFloat(SimObject* object, StringTableEntry field, const char* index,
                                             DynamicFieldDictionary::Entry* entry)
{
   if (!entry)
      return textToFloat(object->getDataField(field, index));
   if (!readExponentText(entry->value, entry->floatValue))
      entry->floatValue = textToFloat(entry->value);
   entry->numbers |= DynamicFieldDictionary::Entry::NumberFloat;
   return entry->floatValue;
}

/// textToFloat of the field's text; entry receives the field's dynamic entry
/// (null when it has none).
inline __attribute__((always_inline)) F64 loadFieldFloat(SimObject* object, StringTableEntry field,
                                                         const char* index, DynamicFieldDictionary::Entry*& entry)
{
   entry = object->findDataFieldEntry(field, index);
   if (entry && (entry->numbers & DynamicFieldDictionary::Entry::NumberFloat))
      return entry->floatValue;
   return readFieldFloat(object, field, index, entry);
}

/// textToInt of the field's text.
inline S64 loadFieldInt(SimObject* object, StringTableEntry field, const char* index)
{
   DynamicFieldDictionary::Entry* entry = object->findDataFieldEntry(field, index);
   if (!entry)
      return textToInt(object->getDataField(field, index));
   if (!(entry->numbers & DynamicFieldDictionary::Entry::NumberInt))
   {
      entry->intValue = S32(textToInt(entry->text()));
      entry->numbers |= DynamicFieldDictionary::Entry::NumberInt;
   }
   return entry->intValue;
}

/// Selects a variable by name for SET_VAR (create false) and SET_VAR_CREATE.
VariableDictionary::Entry* selectVariable(StringTableEntry name, bool create)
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
   if (!entry && Con::gWarnUndefinedVariables)
      Con::warnf(ConsoleTypeScript, "Variable referenced before assignment: %s", name);
   return entry;
}

/// The cache of globals, shared by every run: it answers only while no
/// variable entry has been freed since it was filled. A mask of the filled
/// slots empties it in one store.
struct GlobalVariableCache : VariableCache
{
   U32 filled = 0;
   U64 removals = 0;  ///< VariableDictionary::smRemovals when filled

   GlobalVariableCache() : VariableCache(NoClear()) {}
   /// Empties the cache when an entry has been freed since it was filled.
   void revalidate()
   {
      if (removals != VariableDictionary::smRemovals)
      {
         filled = 0;
         removals = VariableDictionary::smRemovals;
      }
   }
   bool holds(U32 slot, StringTableEntry name) const
   {
      return (filled >> slot & 1) && names[slot] == name && removals == VariableDictionary::smRemovals;
   }
};
GlobalVariableCache sGlobalCache;

__attribute__((noinline)) VariableDictionary::Entry* findVariableSlow(StringTableEntry name, bool create,
                                                                       VariableCache& locals,
                                                                       GlobalVariableCache& globals)
{
   U32 slot = VariableCache::slotOf(name);
   const U32 next = VariableCache::nextSlot(slot);
   if (name[0] == '$')
   {
      globals.revalidate();
      if (globals.holds(next, name))
         return globals.entries[next];
      VariableDictionary::Entry* entry = selectVariable(name, create);
      if (entry)
      {
         if ((globals.filled >> slot & 1) && !(globals.filled >> next & 1))
            slot = next;
         globals.names[slot] = name;
         globals.entries[slot] = entry;
         globals.filled |= 1u << slot;
      }
      return entry;
   }
   if (locals.names[next] == name)
      return locals.entries[next];
   VariableDictionary::Entry* entry = selectVariable(name, create);
   if (entry)
   {
      if (locals.names[slot] && !locals.names[next])
         slot = next;
      locals.names[slot] = name;
      locals.entries[slot] = entry;
   }
   return entry;
}

/// A local name is never a global one, so a hit in either cache is the answer.
inline VariableDictionary::Entry* findVariable(StringTableEntry name, bool create, VariableCache& locals,
                                               GlobalVariableCache& globals)
{
   const U32 slot = VariableCache::slotOf(name);
   if (locals.names[slot] == name)
      return locals.entries[slot];
   if (globals.holds(slot, name))
      return globals.entries[slot];
   return findVariableSlow(name, create, locals, globals);
}

/// Entry::setIntValue/setFloatValue for an unbound variable without a text
/// buffer, done here; others take the entry's own path.
inline void saveIntValue(VariableDictionary::Entry* entry, S32 value)
{
   if (entry->mType < 0 && entry->mBufferLen == 0)
   {
      entry->mIntValue = value;
      entry->mFloatValue = F32(value);
      entry->mNumbersPending = false;
      entry->mType = VariableDictionary::Entry::TypeInternalInt;
   }
   else
      entry->setIntValue(value);
}

inline void saveFloatValue(VariableDictionary::Entry* entry, F32 value)
{
   if (entry->mType < 0 && entry->mBufferLen == 0 && value > -2147483648.0f && value < 2147483648.0f)
   {
      entry->mFloatValue = value;
      entry->mIntValue = S32(value);
      entry->mNumbersPending = false;
      entry->mType = VariableDictionary::Entry::TypeInternalFloat;
   }
   else
      entry->setFloatValue(value);
}

inline F64 loadFloatValue(VariableDictionary::Entry* entry)
{
   if (!entry)
      return 0.0;
   if (entry->mType < 0 && !entry->mNumbersPending)
      return F64(entry->mFloatValue);
   return F64(entry->getFloatValue());
}

/// left % right, 0 for a right of 0; x % -1 is 0 for every x (the minimum
/// value would trap).
inline S64 intModulo(S64 left, S64 right)
{
   return (right == 0 || right == -1) ? 0 : left % right;
}

inline S64 loadIntValue(VariableDictionary::Entry* entry)
{
   if (!entry)
      return 0;
   if (entry->mType < 0 && !entry->mNumbersPending)
      return S64(entry->mIntValue);
   return S64(entry->getIntValue());
}

/// The current string from a variable (the empty string without one).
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
   {
      // A float variable reads as "%.7g": whole numbers below ten million
      // print as integers.
      const F32 value = entry->mFloatValue;
      if (value > -10000000.0f && value < 10000000.0f)
      {
         const S32 whole = S32(value);
         if (F32(whole) == value && (whole != 0 || !std::signbit(value)))
         {
            setIntText(whole);
            break;
         }
      }
      gStringStack.setStringValue(entry->getStringValue());
      break;
   }
   default:
      gStringStack.setStringValue(entry->getStringValue());
      break;
   }
}

/// The current string = the text of an object id held as a number; kept out
/// of line, off the paths of the hot loops.
__attribute__((noinline)) void setObjectIdText(S32 id)
{
   setIntText(id);
}

/// Whether the variable holds an object id, which selects an object by it.
inline bool holdsObjectId(const VariableDictionary::Entry* entry)
{
   return entry && entry->mType == VariableDictionary::Entry::TypeInternalInt && entry->mIntValue >= 0;
}

/// The object named by a variable, as LOAD_VAR_STR and SET_OBJECT select it:
/// an object id selects by the number, and its text is still left as the
/// current string, which a run's result or a numeric field read after it shows.
inline SimObject* objectOfVariable(VariableDictionary::Entry* entry)
{
   if (holdsObjectId(entry))
   {
      setObjectIdText(entry->mIntValue);
      return findObjectByIdCached(U32(entry->mIntValue));
   }
   loadVariableText(entry);
   return findObjectCached(sSetObjectLookup, gStringStack.getStringValue());
}

/// objectOfVariable of a variable that holds no object id, kept out of line.
__attribute__((noinline)) SimObject* objectOfOtherVariable(VariableDictionary::Entry* entry)
{
   return objectOfVariable(entry);
}

/// objectOfVariable for a fused field statement, whose text written or number
/// handed back takes the current string: an object id selects without the
/// empty text it reads as.
inline SimObject* objectOfVariableForField(VariableDictionary::Entry* entry)
{
   return holdsObjectId(entry) ? findObjectByIdCached(U32(entry->mIntValue)) : objectOfOtherVariable(entry);
}

/// The object id, below a million, held by the variable a fused method call
/// selects by name, when the call may run without its argument frame (room
/// made for it); else -1, and the words run one by one.
inline S32 methodCallObject(StringTableEntry name, VariableCache& locals, GlobalVariableCache& globals)
{
   // A variable not set is warned of where its words select it.
   if (Con::gWarnUndefinedVariables)
      return -1;
   const VariableDictionary::Entry* entry = findVariable(name, false, locals, globals);
   if (!holdsObjectId(entry) || entry->mIntValue >= 1000000 || !gStringStack.reserveFrame(1))
      return -1;
   return entry->mIntValue;
}

/// A run's own frame and what tells how to give it back.
struct RunFrame
{
   VariableCache* locals;      ///< the run's locals cache
   ParamEntries* params;       ///< the call's parameter entries, when known
   DepthFrame* depthFrame;     ///< where the frame was taken from, or null
   VariableDictionary* frame;  ///< the frame of the run's own, or null
   const CodeWord* function;   ///< the function whose frame it is
   U32 paramCount;
};

/// Pushes the frame of a call of the function declared at code[ip] (its name
/// word) and binds its arguments (numbers as numbers); run.locals and
/// run.params hold the run's own storage, used unless a frame kept at the
/// call depth is taken. Returns the ip of the function's first instruction.
inline __attribute__((always_inline)) U32 enterFunction(const RunState& state, RunFrame& run, const CodeWord* code, U32 ip,
                                                        StringTableEntry functionName, Namespace* thisNamespace,
                                                        U32 argc, const char** argv, CallNumbers callNumbers)
{
   const U32 paramCount = U32(code[ip + 5]);
   U32 n = argc ? argc - 1 : 0;
   if (n > paramCount)
      n = paramCount;
   run.function = code + ip;
   run.paramCount = paramCount;
   run.depthFrame = nullptr;
   run.params->known = false;
   VariableDictionary* frame = nullptr;
   if (paramCount <= MaxKnownParams && !Con::gWarnUndefinedVariables)
   {
      if (DepthFrame* depthFrame = takeDepthFrame(state.callDepth, run.function))
      {
         run.depthFrame = depthFrame;
         frame = depthFrame->frame;
         depthFrame->frame = nullptr;
         run.params = &depthFrame->params;
         run.locals = &depthFrame->locals;
         run.frame = frame;
         frame->scopeName = functionName;
         frame->scopeNamespace = thisNamespace;
         frame->code = nullptr;
         frame->ip = 0;
         gEvalState.stack.push_back(frame);
         ParamEntries& params = depthFrame->params;
         if (params.known)
         {
            // A frame this very function filed (takeDepthFrame checks the
            // code generation), its locals cache kept with it: the entries
            // are its parameters'. Arguments 1..n are all numbers when as
            // many mask bits are set above bit 0 (the shifted mask's top bit
            // is clear, so its complement is not 0).
            if (U32(__builtin_ctz(~(callNumbers.mask >> 1))) >= n)
            {
               // One or two parameters, the usual counts, without a loop.
               VariableDictionary::Entry* const* entries = params.entries;
               const F64* values = callNumbers.values + 1;
               switch (n)
               {
                  case 2:
                     bindNumber(entries[1], values[1]);
                     [[fallthrough]];
                  case 1:
                     bindNumber(entries[0], values[0]);
                     [[fallthrough]];
                  case 0:
                     break;
                  default:
                     for (U32 i = 0; i < n; i++)
                        bindNumber(entries[i], values[i]);
               }
            }
            else
            {
               for (U32 i = 0; i < n; i++)
               {
                  if (callNumbers.mask >> (i + 1) & 1)
                     bindNumber(params.entries[i], callNumbers.values[i + 1]);
                  else
                     bindArgument(params.entries[i], argv[i + 1]);
               }
            }
            for (U32 i = n; i < paramCount; i++)
               blankEntry(params.entries[i]);
            return ip + 6 + paramCount;
         }
      }
   }
   if (!frame)
      frame = pushCallFrame(run.function, functionName, thisNamespace,
                            paramCount <= MaxKnownParams ? run.params : nullptr);
   run.frame = frame;
   if (!run.depthFrame)
      run.locals->clear();
   VariableCache& runLocals = *run.locals;
   ParamEntries& params = *run.params;
   if (params.known)
   {
      // A frame kept for a function at this code address: a block freed and
      // another read at its place may put a different function there, so the
      // entries must carry its parameters' names.
      for (U32 i = 0; i < paramCount; i++)
      {
         VariableDictionary::Entry* entry = params.entries[i];
         StringTableEntry name = codeToIdentifier(code[ip + 6 + i]);
         if (entry->mName != name)
         {
            blankVariables(frame);
            params.known = false;
            break;
         }
         if (i >= n)
            blankEntry(entry);
         else if (callNumbers.mask >> (i + 1) & 1)
            bindNumber(entry, callNumbers.values[i + 1]);
         else
            bindArgument(entry, argv[i + 1]);
         const U32 slot = VariableCache::slotOf(name);
         runLocals.names[slot] = name;
         runLocals.entries[slot] = entry;
      }
   }
   if (!params.known)
   {
      // Without the warning for undefined variables, missing parameters get
      // empty entries too, so the frame's parameters can be remembered.
      const bool remember = paramCount <= MaxKnownParams && !Con::gWarnUndefinedVariables;
      bool distinctLocals = remember;
      const U32 bound = remember ? paramCount : n;
      for (U32 i = 0; i < bound; i++)
      {
         StringTableEntry name = codeToIdentifier(code[ip + 6 + i]);
         VariableDictionary::Entry* entry;
         if (name[0] == '$')
         {
            entry = gEvalState.globalVars.add(name);
            distinctLocals = false;
         }
         else
            entry = frame->add(name);
         if (i < n)
         {
            if (callNumbers.mask >> (i + 1) & 1)
               bindNumber(entry, callNumbers.values[i + 1]);
            else
               bindArgument(entry, argv[i + 1]);
         }
         if (remember)
         {
            for (U32 j = 0; j < i; j++)
               distinctLocals = distinctLocals && params.entries[j] != entry;
            params.entries[i] = entry;
         }
      }
      params.known = distinctLocals;
   }
   return ip + 6 + paramCount;
}

/// Gives back the frame a run pushed.
inline void leaveFrame(const RunState& state, const RunFrame& run)
{
   if (run.depthFrame)
      returnDepthFrame(run.depthFrame, run.frame, run.paramCount);
   else
      popCallFrame(run.frame, run.function, run.params, run.paramCount, state.callDepth, *run.locals);
}

}  // namespace

/// The handlers of the run, in opcode order.
#define HANDLER_LIST                                                            \
   HANDLER(OP_FUNC_DECL)                                                        \
   HANDLER(OP_CREATE_OBJECT)                                                    \
   HANDLER(OP_ADD_OBJECT)                                                       \
   HANDLER(OP_END_OBJECT)                                                       \
   HANDLER(OP_JMP_IF_FLOAT_FALSE)                                               \
   HANDLER(OP_JMP_IF_INT_FALSE)                                                 \
   HANDLER(OP_JMP_IF_FLOAT_TRUE)                                                \
   HANDLER(OP_JMP_IF_INT_TRUE)                                                  \
   HANDLER(OP_JMP_IF_INT_FALSE_KEEP)                                            \
   HANDLER(OP_JMP_IF_INT_TRUE_KEEP)                                             \
   HANDLER(OP_JMP)                                                              \
   HANDLER(OP_RETURN)                                                           \
   HANDLER(OP_CMP_EQ)                                                           \
   HANDLER(OP_CMP_GT)                                                           \
   HANDLER(OP_CMP_GE)                                                           \
   HANDLER(OP_CMP_LT)                                                           \
   HANDLER(OP_CMP_LE)                                                           \
   HANDLER(OP_CMP_NE)                                                           \
   HANDLER(OP_XOR)                                                              \
   HANDLER(OP_MOD)                                                              \
   HANDLER(OP_BIT_AND)                                                          \
   HANDLER(OP_BIT_OR)                                                           \
   HANDLER(OP_NOT)                                                              \
   HANDLER(OP_NOT_FLOAT)                                                        \
   HANDLER(OP_COMPLEMENT)                                                       \
   HANDLER(OP_SHR)                                                              \
   HANDLER(OP_SHL)                                                              \
   HANDLER(OP_AND)                                                              \
   HANDLER(OP_OR)                                                               \
   HANDLER(OP_ADD)                                                              \
   HANDLER(OP_SUB)                                                              \
   HANDLER(OP_MUL)                                                              \
   HANDLER(OP_DIV)                                                              \
   HANDLER(OP_NEG)                                                              \
   HANDLER(OP_SET_VAR)                                                          \
   HANDLER(OP_SET_VAR_CREATE)                                                   \
   HANDLER(OP_SET_VAR_ARRAY)                                                    \
   HANDLER(OP_SET_VAR_ARRAY_CREATE)                                             \
   HANDLER(OP_LOAD_VAR_INT)                                                     \
   HANDLER(OP_LOAD_VAR_FLOAT)                                                   \
   HANDLER(OP_LOAD_VAR_STR)                                                     \
   HANDLER(OP_SAVE_VAR_INT)                                                     \
   HANDLER(OP_SAVE_VAR_FLOAT)                                                   \
   HANDLER(OP_SAVE_VAR_STR)                                                     \
   HANDLER(OP_SET_OBJECT)                                                       \
   HANDLER(OP_SET_OBJECT_NEW)                                                   \
   HANDLER(OP_SET_FIELD)                                                        \
   HANDLER(OP_SET_FIELD_ARRAY)                                                  \
   HANDLER(OP_LOAD_FIELD_INT)                                                   \
   HANDLER(OP_LOAD_FIELD_FLOAT)                                                 \
   HANDLER(OP_LOAD_FIELD_STR)                                                   \
   HANDLER(OP_SAVE_FIELD_INT)                                                   \
   HANDLER(OP_SAVE_FIELD_FLOAT)                                                 \
   HANDLER(OP_SAVE_FIELD_STR)                                                   \
   HANDLER(OP_STR_TO_INT)                                                       \
   HANDLER(OP_STR_TO_FLOAT)                                                     \
   HANDLER(OP_STR_TO_NONE)                                                      \
   HANDLER(OP_FLOAT_TO_INT)                                                     \
   HANDLER(OP_FLOAT_TO_STR)                                                     \
   HANDLER(OP_FLOAT_TO_NONE)                                                    \
   HANDLER(OP_INT_TO_FLOAT)                                                     \
   HANDLER(OP_INT_TO_STR)                                                       \
   HANDLER(OP_INT_TO_NONE)                                                      \
   HANDLER(OP_LOAD_INT)                                                         \
   HANDLER(OP_LOAD_FLOAT)                                                       \
   HANDLER(OP_TAG_TO_STR)                                                       \
   HANDLER(OP_LOAD_STR)                                                         \
   HANDLER(OP_LOAD_IDENT)                                                       \
   HANDLER(OP_CALL_RESOLVE)                                                     \
   HANDLER(OP_CALL)                                                             \
   HANDLER(OP_ADVANCE_STR)                                                      \
   HANDLER(OP_ADVANCE_STR_CHAR)                                                 \
   HANDLER(OP_ADVANCE_STR_COMMA)                                                \
   HANDLER(OP_ADVANCE_STR_NUL)                                                  \
   HANDLER(OP_REWIND_STR)                                                       \
   HANDLER(OP_TERMINATE_REWIND_STR)                                             \
   HANDLER(OP_COMPARE_STR)                                                      \
   HANDLER(OP_PUSH)                                                             \
   HANDLER(OP_PUSH_FRAME)                                                       \
   HANDLER(OP_BREAK)

// ---- The run --------------------------------------------------------------------------------

// Each handler keeps its own indirect jump to the next one (better predicted
// than one shared jump), so jumps to the dispatch are not merged.
#pragma GCC push_options
#pragma GCC optimize("no-crossjumping", "no-gcse")

const char* CodeBlock::exec(U32 ip, StringTableEntry functionName, Namespace* thisNamespace, U32 argc,
                            const char** argv, bool noCalls, StringTableEntry packageName, S32 setFrame)
{
   return exec(sRunState, ip, functionName, thisNamespace, argc, argv, noCalls, packageName, setFrame);
}

const char* CodeBlock::exec(RunState& state, U32 ip, StringTableEntry functionName, Namespace* thisNamespace, U32 argc,
                            const char** argv, bool noCalls, StringTableEntry packageName, S32 setFrame)
{
   // A run of this block already under way holds it for this one too.
   CodeBlock* const savedBlock = state.runningBlock;
   if (savedBlock != this)
      incRefCount();
   gStringStack.clearFunctionOffset();
   const bool numberWanted = state.numberResultWanted;
   state.numberResultWanted = false;
   const CallNumbers callNumbers = state.callNumbers;
   state.callNumbers.mask = 0;

   if (state.unwinding || state.callDepth >= MaxCallDepth)
   {
      if (!state.unwinding)
         reportDepthLimit(state, this, functionName, thisNamespace, argv != nullptr);
      gStringStack.setStringValue("");
      const char* result = gStringStack.getStringValue();
      if (savedBlock != this)
         decRefCount();
      return result;
   }
   state.callDepth++;

   const U32 entryIntTop = state.intTop;
   const U32 entryFloatTop = state.floatTop;
   CodeBlock* const block = this;
   // A block given its code by hand gets its run form on its first run.
   if (!mRunCode)
      mRunCode = CodeOptimise::buildRunForm(*this);
   CodeWord* const code = mRunCode;
   const char* curStrings;
   const F64* curFloats;
   const bool isFunction = argv != nullptr;
   bool pushedFrame = false;  // a frame sharing another's variables
   // The run's locals cache: the one kept with a frame taken from its depth,
   // else a cache of the run's own.
   VariableCache ownLocals{VariableCache::NoClear()};
   ParamEntries ownParams;
   RunFrame run = {&ownLocals, &ownParams, nullptr, nullptr, nullptr, 0};

   if (argv)
   {
      // A function call: ip is the declaration's name word.
      if (gEvalState.traceOn)
      {
         const U32 paramCount = U32(code[ip + 5]);
         const U32 n = argc ? argc - 1 : 0;
         traceEntering(packageName, thisNamespace, functionName, n > paramCount ? paramCount : n, argv);
      }
      ip = enterFunction(state, run, code, ip, functionName, thisNamespace, argc, argv, callNumbers);
      curStrings = mFunctionStrings;
      curFloats = mFunctionFloats;
   }
   else
   {
      curStrings = mGlobalStrings;
      curFloats = mGlobalFloats;
      ownLocals.clear();
      ownParams.known = false;
      if (setFrame < 0)
         run.frame = pushCallFrame(nullptr, nullptr, nullptr, nullptr);
      else if (!gEvalState.stack.empty())
      {
         // A selector beyond the outermost frame gets a frame of its own.
         gEvalState.pushFrameRef(S32(gEvalState.stack.size()) - setFrame - 1);
         pushedFrame = true;
      }
   }

   VariableCache* localCache = run.locals;
   state.runningBlock = this;
   if (mName)
   {
      Con::gCurrentFile = mName;
      Con::gCurrentRoot = mModPath;
   }

   // Per-run state. The stack tops live in registers; they are written back
   // before anything that may run script, whose runs start above them.
   U32 itop = state.intTop;
   U32 ftop = state.floatTop;
   VariableDictionary::Entry* curVar = nullptr;  // the selected variable
// Script or native code run from here may delete variables: the selected
// variable is forgotten (compiled code selects again before its next use).
#define SYNC_STACKS() (state.intTop = itop, state.floatTop = ftop, curVar = nullptr)
   GlobalVariableCache& globalCache = sGlobalCache;
   SimObjectPtr<SimObject> newObject;  // the object being created
   SimObject* curObject = nullptr;
   StringTableEntry curField = nullptr;
   U32 failJump = 0;
   S64* const ints = state.ints;
   F64* const floats = state.floats;
   U32 instructionIp = ip;

#define INT_PUSH(value)                                                         \
   do                                                                           \
   {                                                                            \
      if (itop >= IntStackSize)                                                 \
      {                                                                         \
         stopScript(block, instructionIp, "integer stack overflow");             \
         goto unwind;                                                           \
      }                                                                         \
      ints[++itop] = (value);                                                   \
   } while (0)
#define FLOAT_PUSH(value)                                                       \
   do                                                                           \
   {                                                                            \
      if (ftop >= FloatStackSize)                                               \
      {                                                                         \
         stopScript(block, instructionIp, "float stack overflow");               \
         goto unwind;                                                           \
      }                                                                         \
      floats[++ftop] = (value);                                                 \
   } while (0)
   // Pops are checked against what this run pushed, so damaged code cannot
   // take values of an enclosing run.
#define NEED_INTS(count)                                                        \
   if (itop < entryIntTop + (count))                                            \
   {                                                                            \
      stopScript(block, instructionIp, "integer stack underflow");               \
      goto unwind;                                                              \
   }
#define NEED_FLOATS(count)                                                      \
   if (ftop < entryFloatTop + (count))                                          \
   {                                                                            \
      stopScript(block, instructionIp, "float stack underflow");                 \
      goto unwind;                                                              \
   }
#define STRING_OP(call)                                                         \
   if (!(call))                                                                 \
   {                                                                            \
      stopScript(block, instructionIp, "string stack overflow");                 \
      goto unwind;                                                              \
   }

   // Handlers end with NEXT: the next instruction is fetched and dispatched
   // through a table of labels.
   // Padded with L_INVALID so that any low byte of a code word has an entry.
   static void* const handlers[HandlerCount + 256] = {
#define HANDLER(op) &&L_##op,
      HANDLER_LIST
#undef HANDLER
      &&L_INVALID,
      &&L_JOINED_VAR_LOAD_INT,
      &&L_JOINED_VAR_LOAD_FLOAT,
      &&L_JOINED_VAR_LOAD_STR,
      &&L_JOINED_CREATE_LOAD_FLOAT,
      &&L_JOINED_CREATE_SAVE_INT,
      &&L_JOINED_CREATE_SAVE_FLOAT,
      &&L_JOINED_CREATE_SAVE_STR,
      &&L_JOINED_ASSIGN_INT,
      &&L_JOINED_ASSIGN_FLOAT,
      &&L_JOINED_ASSIGN_STR,
#define JOINED_COMPARE_LABEL(name, test, jumpWhen) &&L_JOINED_CMP_##name,
      EACH_COMPARE_JUMP(JOINED_COMPARE_LABEL)
#undef JOINED_COMPARE_LABEL
      &&L_FUSED_STEP_ADD,
      &&L_FUSED_STEP_SUB,
      &&L_FUSED_STEP_MUL,
#define VARS_COMPARE_LABEL(name, test, jumpWhen) &&L_FUSED_VARS_CMP_##name,
      EACH_COMPARE_JUMP(VARS_COMPARE_LABEL)
#undef VARS_COMPARE_LABEL
#define CONST_COMPARE_LABEL(name, test, jumpWhen) &&L_FUSED_CONST_CMP_##name,
      EACH_COMPARE_JUMP(CONST_COMPARE_LABEL)
#undef CONST_COMPARE_LABEL
      &&L_FUSED_VAR_FIELD,
      &&L_FUSED_FIELD_OP_ADD,
      &&L_FUSED_FIELD_OP_SUB,
      &&L_FUSED_FIELD_OP_MUL,
      &&L_FUSED_FLOAT_TO_FIELD,
      &&L_FUSED_ARG_ADD,
      &&L_FUSED_ARG_SUB,
      &&L_FUSED_ARG_MUL,
      &&L_FUSED_CONST_ADD,
      &&L_FUSED_CONST_SUB,
      &&L_FUSED_CONST_MUL,
      &&L_FUSED_CONST_DIV,
      &&L_FUSED_VAR_ADD,
      &&L_FUSED_VAR_SUB,
      &&L_FUSED_VAR_MUL,
      &&L_FUSED_VAR_DIV,
      &&L_FUSED_METHOD_CALL,
#define INVALID_16 &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, \
                   &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, &&L_INVALID, \
                   &&L_INVALID, &&L_INVALID,
      INVALID_16 INVALID_16 INVALID_16 INVALID_16 INVALID_16 INVALID_16 INVALID_16 INVALID_16
      INVALID_16 INVALID_16 INVALID_16 INVALID_16 INVALID_16 INVALID_16 INVALID_16 INVALID_16
#undef INVALID_16
   };
   // Code is checked when it is loaded, and its run form holds only opcodes
   // below HandlerCount (256 at most): a word's low byte is its opcode.
#define NEXT                                                                    \
   do                                                                           \
   {                                                                            \
      instructionIp = ip;                                                       \
      goto* handlers[U8(code[ip++])];                                           \
   } while (0)
   NEXT;
   {
   L_OP_FUNC_DECL:
      {
         if (!noCalls)
         {
            StringTableEntry fnName = codeToIdentifier(code[ip]);
            StringTableEntry fnNamespace = codeToIdentifier(code[ip + 1]);
            StringTableEntry fnPackage = codeToIdentifier(code[ip + 2]);
            const bool hasBody = code[ip + 3] != 0;
            Namespace::unlinkPackages();
            Namespace* ns = Namespace::find(fnNamespace, fnPackage);
            Namespace::addFunction(ns, fnName, block, hasBody ? ip : 0);
            Namespace::relinkPackages();
         }
         ip = U32(code[ip + 4]);
         NEXT;
      }

   L_OP_CREATE_OBJECT:
         SYNC_STACKS();
         curObject = nullptr;
         ip = createObject(state, block, instructionIp, noCalls, newObject, failJump);
         NEXT;
   L_OP_ADD_OBJECT:
         SYNC_STACKS();
         curObject = nullptr;
         ip = addObject(state, block, instructionIp, entryIntTop, newObject, failJump);
         if (ip == RunUnwinds)
            goto unwind;
         itop = state.intTop;
         NEXT;

   L_OP_END_OBJECT:
         if (!code[ip++])
         {
            NEED_INTS(1);
            itop--;
         }
         NEXT;

   L_OP_JMP_IF_FLOAT_FALSE:
         NEED_FLOATS(1);
         if (floats[ftop--] == 0)
            ip = U32(code[ip]);
         else
            ip++;
         NEXT;
   L_OP_JMP_IF_INT_FALSE:
         NEED_INTS(1);
         if (ints[itop--] == 0)
            ip = U32(code[ip]);
         else
            ip++;
         NEXT;
   L_OP_JMP_IF_FLOAT_TRUE:
         NEED_FLOATS(1);
         if (floats[ftop--] != 0)
            ip = U32(code[ip]);
         else
            ip++;
         NEXT;
   L_OP_JMP_IF_INT_TRUE:
         NEED_INTS(1);
         if (ints[itop--] != 0)
            ip = U32(code[ip]);
         else
            ip++;
         NEXT;
   L_OP_JMP_IF_INT_FALSE_KEEP:
         NEED_INTS(1);
         if (ints[itop] == 0)
            ip = U32(code[ip]);
         else
         {
            itop--;
            ip++;
         }
         NEXT;
   L_OP_JMP_IF_INT_TRUE_KEEP:
         NEED_INTS(1);
         if (ints[itop] != 0)
            ip = U32(code[ip]);
         else
         {
            itop--;
            ip++;
         }
         NEXT;
   L_OP_JMP:
         ip = U32(code[ip]);
         NEXT;

   L_OP_RETURN:
         goto done;

      // Comparisons: left on top, right below it.
   L_OP_CMP_EQ:
         NEED_FLOATS(2);
         ints[itop + 1] = floats[ftop] == floats[ftop - 1];
         goto compared;
   L_OP_CMP_GT:
         NEED_FLOATS(2);
         ints[itop + 1] = floats[ftop] > floats[ftop - 1];
         goto compared;
   L_OP_CMP_GE:
         NEED_FLOATS(2);
         ints[itop + 1] = floats[ftop] >= floats[ftop - 1];
         goto compared;
   L_OP_CMP_LT:
         NEED_FLOATS(2);
         ints[itop + 1] = floats[ftop] < floats[ftop - 1];
         goto compared;
   L_OP_CMP_LE:
         NEED_FLOATS(2);
         ints[itop + 1] = floats[ftop] <= floats[ftop - 1];
         goto compared;
   L_OP_CMP_NE:
         NEED_FLOATS(2);
         ints[itop + 1] = floats[ftop] != floats[ftop - 1];
      compared:
         if (itop >= IntStackSize)
         {
            stopScript(block, instructionIp, "integer stack overflow");
            goto unwind;
         }
         itop++;
         ftop -= 2;
         NEXT;

   L_OP_XOR:
         NEED_INTS(2);
         ints[itop - 1] = ints[itop] ^ ints[itop - 1];
         itop--;
         NEXT;
   L_OP_MOD:
      {
         NEED_INTS(2);
         ints[itop - 1] = intModulo(ints[itop], ints[itop - 1]);
         itop--;
         NEXT;
      }
   L_OP_BIT_AND:
         NEED_INTS(2);
         ints[itop - 1] = ints[itop] & ints[itop - 1];
         itop--;
         NEXT;
   L_OP_BIT_OR:
         NEED_INTS(2);
         ints[itop - 1] = ints[itop] | ints[itop - 1];
         itop--;
         NEXT;
   L_OP_NOT:
         NEED_INTS(1);
         ints[itop] = ints[itop] == 0;
         NEXT;
   L_OP_NOT_FLOAT:
         NEED_FLOATS(1);
         if (itop >= IntStackSize)
         {
            stopScript(block, instructionIp, "integer stack overflow");
            goto unwind;
         }
         ints[++itop] = floats[ftop--] == 0;
         NEXT;
   L_OP_COMPLEMENT:
         NEED_INTS(1);
         ints[itop] = S64(~U64(ints[itop]));
         NEXT;
   L_OP_SHR:
      {
         NEED_INTS(2);
         const S64 left = ints[itop];
         const U32 count = U32(ints[itop - 1]) & 0xFF;
         ints[itop - 1] = count >= 64 ? (left < 0 ? -1 : 0) : (left >> count);
         itop--;
         NEXT;
      }
   L_OP_SHL:
      {
         NEED_INTS(2);
         const U64 left = U64(ints[itop]);
         const U32 count = U32(ints[itop - 1]) & 0xFF;
         ints[itop - 1] = count >= 64 ? 0 : S64(left << count);
         itop--;
         NEXT;
      }
   L_OP_AND:
         NEED_INTS(2);
         ints[itop - 1] = ints[itop] && ints[itop - 1];
         itop--;
         NEXT;
   L_OP_OR:
         NEED_INTS(2);
         ints[itop - 1] = ints[itop] || ints[itop - 1];
         itop--;
         NEXT;

   L_OP_ADD:
         NEED_FLOATS(2);
         floats[ftop - 1] = floats[ftop] + floats[ftop - 1];
         ftop--;
         NEXT;
   L_OP_SUB:
         NEED_FLOATS(2);
         floats[ftop - 1] = floats[ftop] - floats[ftop - 1];
         ftop--;
         NEXT;
   L_OP_MUL:
         NEED_FLOATS(2);
         floats[ftop - 1] = floats[ftop] * floats[ftop - 1];
         ftop--;
         NEXT;
   L_OP_DIV:
         NEED_FLOATS(2);
         floats[ftop - 1] = floats[ftop] / floats[ftop - 1];
         ftop--;
         NEXT;
   L_OP_NEG:
         NEED_FLOATS(1);
         floats[ftop] = -floats[ftop];
         NEXT;

      // ---- Variables ----
   L_OP_SET_VAR:
         curVar = findVariable(codeToIdentifier(code[ip++]), false, *localCache, globalCache);
         NEXT;
   L_OP_SET_VAR_CREATE:
         curVar = findVariable(codeToIdentifier(code[ip++]), true, *localCache, globalCache);
         NEXT;

      // Rewritten selections: ip is at the name. A joined pair goes on with
      // the second instruction as if dispatched to it.
#define SELECT_THEN(create, second)                                             \
   curVar = findVariable(codeToIdentifier(code[ip]), create, *localCache, globalCache); \
   instructionIp = ip + 1;                                                      \
   ip += 2;                                                                     \
   goto second
   L_JOINED_VAR_LOAD_INT:
         SELECT_THEN(false, L_OP_LOAD_VAR_INT);
   L_JOINED_VAR_LOAD_FLOAT:
         SELECT_THEN(false, L_OP_LOAD_VAR_FLOAT);
   L_JOINED_VAR_LOAD_STR:
         SELECT_THEN(false, L_OP_LOAD_VAR_STR);
   L_JOINED_CREATE_LOAD_FLOAT:
         SELECT_THEN(true, L_OP_LOAD_VAR_FLOAT);
   L_JOINED_CREATE_SAVE_INT:
         SELECT_THEN(true, L_OP_SAVE_VAR_INT);
   L_JOINED_CREATE_SAVE_FLOAT:
         SELECT_THEN(true, L_OP_SAVE_VAR_FLOAT);
   L_JOINED_CREATE_SAVE_STR:
         SELECT_THEN(true, L_OP_SAVE_VAR_STR);
#undef SELECT_THEN
      // An assignment statement: select, save, drop the value.
   L_JOINED_ASSIGN_INT:
         curVar = findVariable(codeToIdentifier(code[ip]), true, *localCache, globalCache);
         instructionIp = ip + 1;
         NEED_INTS(1);
         if (curVar)
            saveIntValue(curVar, S32(ints[itop]));
         itop--;
         ip += 3;
         NEXT;
   L_JOINED_ASSIGN_FLOAT:
         curVar = findVariable(codeToIdentifier(code[ip]), true, *localCache, globalCache);
         instructionIp = ip + 1;
         NEED_FLOATS(1);
         if (curVar)
            saveFloatValue(curVar, F32(floats[ftop]));
         ftop--;
         ip += 3;
         NEXT;
   L_JOINED_ASSIGN_STR:
         curVar = findVariable(codeToIdentifier(code[ip]), true, *localCache, globalCache);
         if (curVar)
            curVar->setStringValue(gStringStack.getStringValue(), gStringStack.getStringLength());
         ip += 3;
         NEXT;

      // A comparison and the jump that takes its result: ip is at the jump,
      // whose target follows it. The integer the pair passes is not stored,
      // but the room for it is still required.
#define COMPARE_JUMP(name, test, jumpWhen)                                     \
   L_JOINED_CMP_##name:                                                         \
   {                                                                            \
      NEED_FLOATS(2);                                                           \
      if (itop >= IntStackSize)                                                 \
      {                                                                         \
         stopScript(block, instructionIp, "integer stack overflow");             \
         goto unwind;                                                           \
      }                                                                         \
      const bool result = floats[ftop] test floats[ftop - 1];                   \
      ftop -= 2;                                                                \
      ip = result == (jumpWhen) ? U32(code[ip + 1]) : ip + 2;                   \
      NEXT;                                                                     \
   }
   EACH_COMPARE_JUMP(COMPARE_JUMP)
#undef COMPARE_JUMP
   L_OP_SET_VAR_ARRAY:
         curVar = findVariable(internArrayName(gStringStack.getStringValue(), gStringStack.getStringLength()), false,
                               *localCache, globalCache);
         NEXT;
   L_OP_SET_VAR_ARRAY_CREATE:
         curVar = findVariable(internArrayName(gStringStack.getStringValue(), gStringStack.getStringLength()), true,
                               *localCache, globalCache);
         NEXT;
   L_OP_LOAD_VAR_INT:
         INT_PUSH(loadIntValue(curVar));
         NEXT;
   L_OP_LOAD_VAR_FLOAT:
         FLOAT_PUSH(loadFloatValue(curVar));
         NEXT;
   L_OP_LOAD_VAR_STR:
         if (curVar && curVar->mType == VariableDictionary::Entry::TypeInternalInt)
         {
            const CodeWord word = code[instructionIp];
            if (numberWanted && (word & NextIsReturnFlag))
            {
               state.hasNumberResult = true;
               state.numberResultIsInt = true;
               state.numberResult = F64(curVar->mIntValue);
               goto done;
            }
            if ((word & NextIsPushFlag) && curVar->mIntValue > -1000000 && curVar->mIntValue < 1000000)
            {
               // A call argument: below a million its "%g" text is its "%d" text.
               ip++;
               STRING_OP(pushNumberArgument(state, F64(curVar->mIntValue)));
               NEXT;
            }
            if ((word & NextIsSetObjectFlag) && curVar->mIntValue >= 0)
            {
               // The object is selected by its id, not by looking its text up;
               // the text stays the current string all the same (RETURN reads
               // it after a field read as a number).
               curObject = findObjectByIdCached(U32(curVar->mIntValue));
               setObjectIdText(curVar->mIntValue);
               ip++;
               NEXT;
            }
         }
         loadVariableText(curVar);
         NEXT;
   L_OP_SAVE_VAR_INT:
         NEED_INTS(1);
         if (curVar)
            saveIntValue(curVar, S32(ints[itop]));
         NEXT;
   L_OP_SAVE_VAR_FLOAT:
         NEED_FLOATS(1);
         if (curVar)
            saveFloatValue(curVar, F32(floats[ftop]));
         NEXT;
   L_OP_SAVE_VAR_STR:
         if (curVar)
            curVar->setStringValue(gStringStack.getStringValue(), gStringStack.getStringLength());
         NEXT;

      // ---- Objects and fields ----
   L_OP_SET_OBJECT:
         curObject = findObjectCached(sSetObjectLookup, gStringStack.getStringValue());
         NEXT;
   L_OP_SET_OBJECT_NEW:
         curObject = newObject;
         NEXT;
   L_OP_SET_FIELD:
         curField = codeToIdentifier(code[ip++]);
         sFieldIndexSet = false;
         NEXT;
   L_OP_SET_FIELD_ARRAY:
         setFieldIndex(gStringStack.getStringValue(), gStringStack.getStringLength());
         NEXT;
   L_OP_LOAD_FIELD_INT:
         SYNC_STACKS();
         INT_PUSH(curObject ? loadFieldInt(curObject, curField, fieldIndex()) : 0);
         NEXT;
   L_OP_LOAD_FIELD_FLOAT:
         SYNC_STACKS();
      {
         DynamicFieldDictionary::Entry* entry;
         FLOAT_PUSH(curObject ? loadFieldFloat(curObject, curField, fieldIndex(), entry) : 0.0);
         NEXT;
      }
   L_OP_LOAD_FIELD_STR:
         SYNC_STACKS();
         gStringStack.setStringValue(curObject ? curObject->getDataField(curField, fieldIndex()) : "");
         NEXT;
   L_OP_SAVE_FIELD_INT:
         SYNC_STACKS();
         NEED_INTS(1);
         setIntText(S32(ints[itop]));
         if (curObject)
            keepIntNumbers(curObject->setDataFieldEntry(curField, fieldIndex(), gStringStack.getStringValue(),
                                                        gStringStack.getStringLength()),
                           S32(ints[itop]));
         NEXT;
   L_OP_SAVE_FIELD_FLOAT:
         SYNC_STACKS();
         NEED_FLOATS(1);
         saveFieldFloat(curObject, curField, fieldIndex(), floats[ftop]);
         NEXT;
   L_OP_SAVE_FIELD_STR:
         SYNC_STACKS();
         if (curObject)
            curObject->setDataFieldEntry(curField, fieldIndex(), gStringStack.getStringValue(),
                                         gStringStack.getStringLength());
         NEXT;

      // ---- Conversions ----
   L_OP_STR_TO_INT:
         INT_PUSH(textToInt(gStringStack.getStringValue()));
         NEXT;
   L_OP_STR_TO_FLOAT:
         FLOAT_PUSH(textToFloat(gStringStack.getStringValue()));
         NEXT;
   L_OP_STR_TO_NONE:
         NEXT;
   L_OP_FLOAT_TO_INT:
      {
         NEED_FLOATS(1);
         const S64 value = f64ToS64(floats[ftop--]);
         INT_PUSH(value);
         NEXT;
      }
   L_OP_FLOAT_TO_STR:
         if (code[instructionIp] & NextIsPushFlag)
            goto floatArgument;
         NEED_FLOATS(1);
         if (numberWanted && (code[instructionIp] & NextIsReturnFlag))
         {
            const F64 value = floats[ftop];
            S32 whole;
            if (shortWhole(value, whole))
            {
               ftop--;
               state.hasNumberResult = true;
               state.numberResultIsInt = false;
               state.numberResult = value;
               goto done;
            }
         }
         setFloatText(floats[ftop]);
         ftop--;
         NEXT;
   floatArgument:
         // A call argument, pushed as its number.
         NEED_FLOATS(1);
         ip++;
         STRING_OP(pushNumberArgument(state, floats[ftop]));
         ftop--;
         NEXT;
   L_OP_FLOAT_TO_NONE:
         NEED_FLOATS(1);
         ftop--;
         NEXT;
   L_OP_INT_TO_FLOAT:
      {
         NEED_INTS(1);
         const F64 value = F64(ints[itop--]);
         FLOAT_PUSH(value);
         NEXT;
      }
   L_OP_INT_TO_STR:
         if (code[instructionIp] & NextIsPushFlag)
            goto intArgument;
         NEED_INTS(1);
         if (numberWanted && (code[instructionIp] & NextIsReturnFlag))
         {
            state.hasNumberResult = true;
            state.numberResultIsInt = true;
            state.numberResult = F64(S32(ints[itop--]));
            goto done;
         }
         setIntText(S32(ints[itop--]));
         NEXT;
   intArgument:
         // A call argument: below a million its "%g" text is its "%d" text.
         NEED_INTS(1);
         {
            const S32 value = S32(ints[itop]);
            if (value > -1000000 && value < 1000000)
            {
               ip++;
               STRING_OP(pushNumberArgument(state, F64(value)));
               itop--;
               NEXT;
            }
         }
         setIntText(S32(ints[itop--]));
         NEXT;
   L_OP_INT_TO_NONE:
         NEED_INTS(1);
         itop--;
         NEXT;

      // ---- Constants ----
   L_OP_LOAD_INT:
         INT_PUSH(wordToInt(code[ip]));
         ip++;
         NEXT;
   L_OP_LOAD_FLOAT:
         FLOAT_PUSH(curFloats[U32(code[ip])]);
         ip++;
         NEXT;

      // Fused words run what the words they stand for would, given room on
      // the stacks for the values those would push; without it the words run
      // one by one (and stop the script where they would).
#define FUSED_STEP(label, op)                                                   \
   label:                                                                       \
   {                                                                            \
      if (ftop + 2 > FloatStackSize)                                            \
         goto L_OP_LOAD_FLOAT;                                              \
      const F64 step = curFloats[U32(code[ip])];                                \
      curVar = findVariable(codeToIdentifier(code[ip + 2]), true, *localCache, globalCache); \
      const F64 value = loadFloatValue(curVar) op step;                         \
      if (curVar)                                                               \
         saveFloatValue(curVar, F32(value));                                    \
      ip += 7;                                                                  \
      NEXT;                                                                     \
   }
   FUSED_STEP(L_FUSED_STEP_ADD, +)
   FUSED_STEP(L_FUSED_STEP_SUB, -)
   FUSED_STEP(L_FUSED_STEP_MUL, *)
#undef FUSED_STEP
   // LOAD_FLOAT's constant, SET_VAR's variable (selected) on the left of op.
#define VARIABLE_WITH_CONSTANT(op)                                              \
   (loadFloatValue(curVar = findVariable(codeToIdentifier(code[ip + 2]), false, *localCache, globalCache)) op \
    curFloats[U32(code[ip])])
#define FUSED_ARGUMENT(label, op)                                               \
   label:                                                                       \
   {                                                                            \
      if (ftop + 2 > FloatStackSize)                                            \
         goto L_OP_LOAD_FLOAT;                                              \
      STRING_OP(pushNumberArgument(state, VARIABLE_WITH_CONSTANT(op)));                \
      ip += 7;                                                                  \
      NEXT;                                                                     \
   }
   FUSED_ARGUMENT(L_FUSED_ARG_ADD, +)
   FUSED_ARGUMENT(L_FUSED_ARG_SUB, -)
   FUSED_ARGUMENT(L_FUSED_ARG_MUL, *)
#undef FUSED_ARGUMENT
#define FUSED_CONST_OPERATION(label, op)                                        \
   label:                                                                       \
   {                                                                            \
      if (ftop + 2 > FloatStackSize)                                            \
         goto L_OP_LOAD_FLOAT;                                              \
      floats[ftop + 1] = VARIABLE_WITH_CONSTANT(op);                            \
      ftop++;                                                                   \
      ip += 5;                                                                  \
      NEXT;                                                                     \
   }
   FUSED_CONST_OPERATION(L_FUSED_CONST_ADD, +)
   FUSED_CONST_OPERATION(L_FUSED_CONST_SUB, -)
   FUSED_CONST_OPERATION(L_FUSED_CONST_MUL, *)
   FUSED_CONST_OPERATION(L_FUSED_CONST_DIV, /)
#undef FUSED_CONST_OPERATION
   // The variable is the left operand (it is pushed last).
#define FUSED_VAR_OPERATION(label, op)                                          \
   label:                                                                       \
   {                                                                            \
      if (ftop >= FloatStackSize || ftop < entryFloatTop + 1)                   \
         goto L_JOINED_VAR_LOAD_FLOAT;                                          \
      curVar = findVariable(codeToIdentifier(code[ip]), false, *localCache, globalCache); \
      floats[ftop] = loadFloatValue(curVar) op floats[ftop];                    \
      ip += 3;                                                                  \
      NEXT;                                                                     \
   }
   FUSED_VAR_OPERATION(L_FUSED_VAR_ADD, +)
   FUSED_VAR_OPERATION(L_FUSED_VAR_SUB, -)
   FUSED_VAR_OPERATION(L_FUSED_VAR_MUL, *)
   FUSED_VAR_OPERATION(L_FUSED_VAR_DIV, /)
#undef FUSED_VAR_OPERATION
   // Fused field statements: the stacks are synchronised only before what may
   // run script (a field read from its text, a text written).
   // The field named by fieldWord of the object selected from curVar, read
   // as a number into field; its entry goes to entry.
#define LOAD_SELECTED_FIELD_FLOAT(fieldWord)                                    \
   curField = codeToIdentifier(fieldWord);                                      \
   sFieldIndexSet = false;                                                      \
   curVar = nullptr;                                                            \
   DynamicFieldDictionary::Entry* entry =                                       \
      curObject ? curObject->findDataFieldEntry(curField, nullptr) : nullptr;   \
   F64 field;                                                                   \
   if (entry && (entry->numbers & DynamicFieldDictionary::Entry::NumberFloat))  \
      field = entry->floatValue;                                                \
   else if (curObject)                                                          \
   {                                                                            \
      SYNC_STACKS();                                                            \
      field = readFieldFloat(curObject, curField, nullptr, entry);              \
   }                                                                            \
   else                                                                         \
      field = 0.0;
   // The field written with value, as a number when no one reads its text
   // (see fieldNumberSaved) for the statement whose opcode word is opcodeWord.
#define WRITE_SELECTED_FIELD(opcodeWord)                                        \
   if (fieldNumberSaved(opcodeWord, numberWanted, curObject, curField, value, entry)) \
   {                                                                            \
      if ((opcodeWord) & TextUnreadFlag)                                        \
         NEXT;                                                                  \
      setFloatResult(state, value);                                                    \
      goto done;                                                                \
   }                                                                            \
   SYNC_STACKS();                                                               \
   saveFieldFloat(curObject, curField, nullptr, value, entry);                  \
   NEXT;
   // %o.f op= x: x is on the stack; without room for the field's value the
   // words run one by one.
#define FUSED_FIELD_OP(name, op)                                                \
   L_FUSED_FIELD_OP_##name:                                                     \
   {                                                                            \
      if (ftop >= FloatStackSize || ftop <= entryFloatTop)                      \
         goto L_FUSED_VAR_FIELD;                                                \
      curVar = findVariable(codeToIdentifier(code[ip]), false, *localCache, globalCache); \
      curObject = objectOfVariableForField(curVar);                             \
      LOAD_SELECTED_FIELD_FLOAT(code[ip + 4]);                                  \
      const F64 value = field op floats[ftop--];                                \
      ip += 9;                                                                  \
      WRITE_SELECTED_FIELD(code[instructionIp]);                                \
   }
   FUSED_FIELD_OP(ADD, +)
   FUSED_FIELD_OP(SUB, -)
   FUSED_FIELD_OP(MUL, *)
#undef FUSED_FIELD_OP
   L_FUSED_FLOAT_TO_FIELD:
      {
         NEED_FLOATS(1);
         if (gStringStack.getStartStackSize() >= StringStack::MaxStackDepth)
            goto L_OP_FLOAT_TO_STR;
         const F64 value = floats[ftop--];
         curVar = findVariable(codeToIdentifier(code[ip + 2]), false, *localCache, globalCache);
         curObject = objectOfVariableForField(curVar);
         curField = codeToIdentifier(code[ip + 6]);
         sFieldIndexSet = false;
         curVar = nullptr;
         ip += 10;
         if (fieldNumberSaved(code[ip - 11], numberWanted, curObject, curField, value))
         {
            if (code[ip - 11] & TextUnreadFlag)
               NEXT;
            setFloatResult(state, value);
            goto done;
         }
         SYNC_STACKS();
         saveFieldFloat(curObject, curField, nullptr, value);
         NEXT;
      }
#undef LOAD_SELECTED_FIELD_FLOAT
#undef WRITE_SELECTED_FIELD
   L_FUSED_VAR_FIELD:
         curVar = findVariable(codeToIdentifier(code[ip]), false, *localCache, globalCache);
         curObject = objectOfVariable(curVar);
         curField = codeToIdentifier(code[ip + 4]);
         sFieldIndexSet = false;
         ip += 5;
         NEXT;
#define FUSED_CONST_COMPARE(name, test, jumpWhen)                              \
   L_FUSED_CONST_CMP_##name:                                                    \
   {                                                                            \
      if (ftop + 2 > FloatStackSize || itop >= IntStackSize)                    \
         goto L_OP_LOAD_FLOAT;                                              \
      const bool result = VARIABLE_WITH_CONSTANT(test);                         \
      ip = result == (jumpWhen) ? U32(code[ip + 6]) : ip + 7;                   \
      NEXT;                                                                     \
   }
   EACH_COMPARE_JUMP(FUSED_CONST_COMPARE)
#undef FUSED_CONST_COMPARE
#undef VARIABLE_WITH_CONSTANT
      // The first variable is the right operand (it is pushed first).
#define FUSED_VARS_COMPARE(name, test, jumpWhen)                               \
   L_FUSED_VARS_CMP_##name:                                                     \
   {                                                                            \
      if (ftop + 2 > FloatStackSize || itop >= IntStackSize)                    \
         goto L_JOINED_VAR_LOAD_FLOAT;                                          \
      const F64 right = loadFloatValue(findVariable(codeToIdentifier(code[ip]), false, *localCache, globalCache)); \
      curVar = findVariable(codeToIdentifier(code[ip + 3]), false, *localCache, globalCache); \
      const bool result = loadFloatValue(curVar) test right;                    \
      ip = result == (jumpWhen) ? U32(code[ip + 7]) : ip + 8;                   \
      NEXT;                                                                     \
   }
   EACH_COMPARE_JUMP(FUSED_VARS_COMPARE)
#undef FUSED_VARS_COMPARE
   L_OP_TAG_TO_STR:
      {
         // Registered once: the constant becomes the tag text. When the tag
         // text does not fit the room reserved for it, an interned copy is
         // cached in the run form like a call site's entry.
         const U32 offset = U32(code[ip]);
         char* text = const_cast<char*>(curStrings) + offset;
         if (U8(text[0]) != 1)
         {
            NetStringTable::create();
            const U32 id = gNetStringTable->addString(text);
            char tag[16];
            const S32 length = std::snprintf(tag, sizeof(tag), "%c%u", 1, id);
            dsize_t room = std::strlen(text) + 1;
            if (room < 7)
               room = 7;
            if (dsize_t(length) < room)
               std::memcpy(text, tag, dsize_t(length) + 1);
            else
            {
               StringTableEntry interned = StringTable->insert(tag, true);
               if (opcodeOf(code[instructionIp]) == OP_TAG_TO_STR)
               {
                  code[instructionIp] = OP_LOAD_IDENT;
                  code[ip] = identifierToCode(interned);
               }
               gStringStack.setStringValue(interned);
               ip++;
               NEXT;
            }
         }
         gStringStack.setStringValue(text);
         ip++;
         NEXT;
      }
   L_OP_LOAD_STR:
         gStringStack.setStringValue(curStrings + U32(code[ip]));
         ip++;
         NEXT;
   L_OP_LOAD_IDENT:
         gStringStack.setStringValue(codeToIdentifier(code[ip]));
         ip++;
         NEXT;

      // ---- Calls ----
   // A call out of line: the value stacks are synchronised around it, and no
   // object may be held across it (it could be deleted there).
#define RUN_CALL(call)                                                          \
   SYNC_STACKS();                                                               \
   curObject = nullptr;                                                         \
   ip = (call);                                                                 \
   if (ip == RunUnwinds)                                                        \
      goto unwind;                                                              \
   itop = state.intTop;                                                              \
   ftop = state.floatTop;                                                            \
   NEXT
   L_OP_CALL_RESOLVE:
   L_OP_CALL:
         RUN_CALL(runCall(state, block, instructionIp, functionName, thisNamespace, noCalls));

      // ---- The string stack ----
   L_OP_ADVANCE_STR:
         STRING_OP(gStringStack.advance());
         NEXT;
   L_OP_ADVANCE_STR_CHAR:
         STRING_OP(gStringStack.advanceChar(char(code[ip])));
         ip++;
         NEXT;
   L_OP_ADVANCE_STR_COMMA:
         STRING_OP(gStringStack.advanceChar('_'));
         NEXT;
   L_OP_ADVANCE_STR_NUL:
         STRING_OP(gStringStack.advanceChar(0));
         NEXT;
   L_OP_REWIND_STR:
         STRING_OP(gStringStack.rewind());
         NEXT;
   L_OP_TERMINATE_REWIND_STR:
         STRING_OP(gStringStack.rewindTerminate());
         NEXT;
   L_OP_COMPARE_STR:
      {
         bool equal = false;
         STRING_OP(gStringStack.compare(&equal));
         INT_PUSH(equal ? 1 : 0);
         NEXT;
      }
   L_OP_PUSH:
         noteTextArgument(state);
         STRING_OP(gStringStack.push());
         NEXT;
   L_OP_PUSH_FRAME:
         STRING_OP(pushArgumentFrame(state));
         NEXT;
   // A method call on an object id held in a variable runs without its
   // argument frame; the words run one by one for anything else.
   L_FUSED_METHOD_CALL:
      {
         const S32 id = methodCallObject(codeToIdentifier(code[ip + 1]), *localCache, globalCache);
         if (id < 0)
            goto L_OP_PUSH_FRAME;
         instructionIp = ip + 4;
         RUN_CALL(runMethodObjectCall(state, block, instructionIp, U32(id), functionName, thisNamespace, noCalls));
      }
#undef RUN_CALL

   L_OP_BREAK:
      {
         if (!gEvalState.stack.empty())
         {
            VariableDictionary* frame = gEvalState.stack.last();
            frame->code = block;
            frame->ip = instructionIp;
         }
         U32 line = 0;
         U32 saved = OP_INVALID;
         block->findBreakLine(instructionIp, line, saved);
         if (!line || saved == OpcodeCount || saved >= HandlerCount || saved == OP_BREAK)
            goto done;
         goto* handlers[saved];
      }

   L_INVALID:
      goto done;
   }

unwind:
   gStringStack.setStringValue("");

done:
   // Values this run left on the stacks (ids kept by nested datablocks, or
   // everything when stopped) are dropped: results pass as text.
   state.intTop = entryIntTop;
   state.floatTop = entryFloatTop;
   if (newObject && !newObject->isProperlyAdded())
   {
      // A creation that never reached registration.
      SimObject* orphan = newObject;
      newObject = nullptr;
      delete orphan;
   }

   if (run.frame)
      leaveFrame(state, run);
   else if (pushedFrame)
      gEvalState.popFrame();

   if (isFunction && gEvalState.traceOn)
      traceLeaving(state, packageName, thisNamespace, functionName);

   if (!isFunction)
      block->freeGlobalTables();

   state.runningBlock = savedBlock;
   if (savedBlock && savedBlock->mName)
   {
      Con::gCurrentFile = savedBlock->mName;
      Con::gCurrentRoot = savedBlock->mModPath;
   }

   state.callDepth--;
   if (savedBlock != block)
   {
      if (block->mRefCount > 1)
         block->mRefCount--;
      else
         block->decRefCount();
   }

#undef INT_PUSH
#undef FLOAT_PUSH
#undef NEED_INTS
#undef NEED_FLOATS
#undef STRING_OP
#undef SYNC_STACKS
#undef NEXT
   return gStringStack.getStringValue();
}

#pragma GCC pop_options
