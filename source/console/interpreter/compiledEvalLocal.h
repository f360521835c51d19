#pragma once
// The run loop's helpers (compiledEval.cpp), shared with the loop itself
// (codeBlockExec.cpp); what they keep between runs is in the run state
// (runState.h). Not for use outside the interpreter.
#include "console/interpreter/compiledCall.h"
#include "console/interpreter/codeBlock.h"
#include "console/interpreter/codeOptimise.h"
#include "console/interpreter/compiledEval.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleNamespace.h"
#include "console/netStringTable.h"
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

#include <bit>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <cstdio>
#include <cstring>
#include <string>

namespace Interpreter {

using namespace Instructions;

inline U32 opcodeOf(CodeWord word)
{
   return U32(word);
}

/// The current field's array index becomes a copy of text (length bytes).
void setFieldIndex(RunState& state, const char* text, U32 length);

/// The current field's array index, or null for none.
inline const char* fieldIndex(const RunState& state)
{
   return state.fieldIndexSet && state.fieldIndex[0] ? state.fieldIndex : nullptr;
}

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
F64 textToFloat(const char* text);

/// StringTable->insert(text) for the text of length bytes at the string stack.
inline StringTableEntry internArrayName(RunState& state, const char* text, U32 length)
{
   if (length >= ArrayName::TextSize)
      return StringTable->insert(text);
   U32 hash = length;
   for (U32 i = 0; i < length; i++)
      hash = hash * 31 + U8(text[i]);
   // A multiplicative hash spreads names that differ in their last digits only.
   ArrayName& cached = state.arrayNames[(hash * 0x9E3779B1u) >> (32 - ArrayNameSlotBits)];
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

/// The run's own helpers below: inlined into the run loop when optimised; a
/// build without optimisation calls them, which keeps the run loop's stack
/// frame, one per nested run, as small as it can be.
#ifdef __OPTIMIZE__
#define RUN_INLINE inline __attribute__((always_inline))
#else
#define RUN_INLINE inline
#endif

// ---- The running block ----------------------------------------------------------------------

/// Makes block (or none) the running one; the current file and root follow a
/// block that has a file.
RUN_INLINE void makeRunning(RunState& state, CodeBlock* block)
{
   state.runningBlock = block;
   if (block && block->mName)
   {
      Con::gCurrentFile = block->mName;
      Con::gCurrentRoot = block->mModPath;
   }
}

/// Gives back a run's hold on block, destroying it with the last one.
RUN_INLINE void releaseBlock(CodeBlock* block)
{
   if (block->mRefCount > 1)
      block->mRefCount--;
   else
      block->decRefCount();
}

// ---- Call frames ----------------------------------------------------------------------------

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
   entry->mFloatValue = 0.0;
}

/// Every variable of the frame reads as never assigned again.
void blankVariables(VariableDictionary* frame);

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
         entry->mFloatValue = F64(value);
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
         entry->mFloatValue = value ? F64(value) : (negative ? -0.0 : 0.0);
         return;
      }
   }
   entry->setStringValue(text);
}

/// entry->setStringValue(text, length) for an assignment: an integer's own
/// text ("%d": no leading zeros, no "-0") going into an unbound variable is
/// kept as the integer, which reads and prints the same, so an object id held
/// so selects its object and passes as a call argument without its text.
inline void saveTextValue(VariableDictionary::Entry* entry, const char* text, U32 length)
{
   if (entry->mType < 0 && length && length <= 10 && (U32(U8(text[0])) - U32('0') <= 9 || text[0] == '-'))
   {
      S32 value;
      U32 plainLength;
      const bool negative = text[0] == '-';
      if (ShortDecimal::readPlainInt(text, value, plainLength) && plainLength == length &&
          (text[negative] != '0' || (!negative && length == 1)))
      {
         entry->mType = VariableDictionary::Entry::TypeInternalInt;
         entry->mNumbersPending = false;
         entry->mIntValue = value;
         entry->mFloatValue = F64(value);
         return;
      }
   }
   entry->setStringValue(text, length);
}

// ---- Numeric call parameters ---------------------------------------------------------------

/// bindNumber for a value bound as its text.
void bindNumberText(VariableDictionary::Entry* entry, F64 value);

/// bindArgument of the text an argument pushed as a number would have had.
/// An exact short number needs no text: a whole one binds as the integer,
/// a multiple of 1/16 as a float (its text and a float variable's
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
         entry->mFloatValue = F64(whole);
         return;
      }
      const F64 scaled = value * 16.0;  // exact
      if (scaled > -1600.0 && scaled < 1600.0 && F64(S32(scaled)) == scaled)
      {
         entry->mType = VariableDictionary::Entry::TypeInternalFloat;
         entry->mNumbersPending = false;
         entry->mIntValue = whole;
         entry->mFloatValue = value;
         return;
      }
   }
   bindNumberText(entry, value);
}

/// Pushes a frame for a call of function (null for top-level code). For a
/// frame kept for the function whose parameter entries are known, params gets
/// them and known is set.
VariableDictionary* pushCallFrame(const CodeWord* function, StringTableEntry functionName, Namespace* ns,
                                  ParamEntries* params);

/// Frees the large text buffers of known parameter entries, which the next
/// call's binding assigns anew.
inline void dropLargeTexts(const ParamEntries& params, U32 paramCount)
{
   for (U32 i = 0; i < paramCount; i++)
      if (params.entries[i]->mBufferLen > 256)
         params.entries[i]->freeStringBuffer();
}

/// Empties frame for the next call of its function: entirely, or, when its
/// only variables are its parameters (params known), only of large texts,
/// since the next binding assigns every parameter.
inline void blankForNextCall(VariableDictionary* frame, const ParamEntries* params, U32 paramCount)
{
   if (params && params->known && U32(frame->hashTable->count) == paramCount)
      dropLargeTexts(*params, paramCount);
   else
      blankVariables(frame);
}

/// The frame function left at depth, taken, or null.
inline DepthFrame* takeDepthFrame(RunState& state, U32 depth, const CodeWord* function)
{
   DepthFrame* ways = state.depthFrames[depth];
   DepthFrame* way = ways[0].function == function ? &ways[0] : ways[1].function == function ? &ways[1] : nullptr;
   // Code freed since the frame was filed may have put another function at
   // the same address.
   if (!way || !way->frame || way->generation != CodeBlock::getCodeGeneration())
      return nullptr;
   return way;
}

/// blankForNextCall of a depth frame with variables besides its parameters:
/// blanked from the way's list while it stands, else by walking the frame's
/// table, listed again when they fit.
void blankDepthFrameOthers(DepthFrame* way, VariableDictionary* frame, U32 paramCount);

/// blankForNextCall of the frame a run took from its depth.
inline void blankDepthFrame(DepthFrame* way, VariableDictionary* frame, U32 paramCount)
{
   if (way->params.known && U32(frame->hashTable->count) == paramCount)
      dropLargeTexts(way->params, paramCount);
   else
      blankDepthFrameOthers(way, frame, paramCount);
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
   blankDepthFrame(way, frame, paramCount);
   way->frame = frame;
}

/// Pops the frame a run pushed. A frame of a function call is kept for the
/// function's next call at the same depth (params, when known, are its
/// parameter entries); the frame it replaces there is kept for its function.
void popCallFrame(RunState& state, VariableDictionary* frame, const CodeWord* function, const ParamEntries* params,
                  U32 paramCount, U32 depth, const VariableCache& locals);

// ---- Field numbers ------------------------------------------------------------------------
// A dynamic field entry keeps the numbers its text reads as (textToFloat,
// textToInt), so a field written and read as a number is not read again.

/// Reads the exponent form "%g" writes ("-1.23457e+06", "5e-07": an optional
/// '-', a digit 1 to 9, up to five more after a '.', and a two-digit
/// exponent, nothing after it) as ShortDecimal::read does, so value is what
/// textToFloat gives. False for any other text.
bool readExponentText(const char* text, F64& value);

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

/// SAVE_FIELD_FLOAT's write: the text of value, with the numbers it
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

/// True when the text of value is the exact value in at most 9 bytes: a whole
/// number below a million other than -0, or a multiple of 1/16 below 100.
inline __attribute__((always_inline)) bool exactShortNumber(F64 value)
{
   const F64 scaled = value * 16.0;  // exact
#if defined(__SSE2__)
   // Out of range and NaN convert to INT_MIN, which the range checks below refuse.
   const S32 sixteenths = _mm_cvttsd_si32(_mm_set_sd(scaled));
#else
   if (!(__builtin_fabs(scaled) < 16000000.0))
      return false;
   const S32 sixteenths = S32(scaled);
#endif
   if (F64(sixteenths) != scaled)
      return false;
   // Below 100 (1600 sixteenths) and below a million (16000000) by one
   // unsigned comparison each.
   if (sixteenths & 15)
      return U32(sixteenths) + 1599u < 3199u;
   return U32(sixteenths) + 15999999u < 31999999u && (sixteenths || !std::signbit(value));
}

/// Writes numbers as the flags of value, kept in an existing plain dynamic
/// field with its text left to be written when it is read. False, writing
/// nothing, when there is no object or the field does not exist yet. known,
/// when not null, is the field's entry, found since nothing ran.
inline __attribute__((always_inline)) bool keepFieldNumbers(SimObject* object, StringTableEntry field, F64 value,
                                                            U8 numbers, DynamicFieldDictionary::Entry* known)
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
inline __attribute__((always_inline)) bool saveExactFieldNumber(SimObject* object, StringTableEntry field, F64 value,
                                                                DynamicFieldDictionary::Entry* known)
{
   return keepFieldNumbers(object, field, value,
                           DynamicFieldDictionary::Entry::NumberFloat | DynamicFieldDictionary::Entry::NumberInt |
                               DynamicFieldDictionary::Entry::TextPending,
                           known);
}

/// Writes value to an existing plain dynamic field as its numbers, with the
/// text left to be written when it is read. A whole number from a million to
/// 2^53, whose text is its digits, keeps its float; its integer is read from
/// that text when asked for. False, writing nothing, when the field does not
/// exist yet or the value is neither exact and short nor such a whole number.
/// known, when not null, is the field's entry, found since nothing ran.
inline __attribute__((always_inline)) bool saveFieldNumber(SimObject* object, StringTableEntry field, F64 value,
                                                           DynamicFieldDictionary::Entry* known = nullptr)
{
   if (exactShortNumber(value))
      return saveExactFieldNumber(object, field, value, known);
   if (!object && !known)
      return false;
   const F64 magnitude = __builtin_fabs(value);
   return magnitude >= 1000000.0 && magnitude <= WholeExactF64 && F64(S64(magnitude)) == magnitude &&
          keepFieldNumbers(object, field, value,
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

/// loadFieldFloat of a field without a dynamic entry (null) or whose entry
/// does not hold its number yet.
F64 readFieldFloat(SimObject* object, StringTableEntry field, const char* index,
                                             DynamicFieldDictionary::Entry* entry);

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

/// textToInt of the text of a field's dynamic entry.
inline S64 loadEntryInt(DynamicFieldDictionary::Entry* entry)
{
   if (!(entry->numbers & DynamicFieldDictionary::Entry::NumberInt))
   {
      entry->intValue = S32(textToInt(entry->text()));
      entry->numbers |= DynamicFieldDictionary::Entry::NumberInt;
   }
   return entry->intValue;
}

/// textToInt of the field's text.
inline S64 loadFieldInt(SimObject* object, StringTableEntry field, const char* index)
{
   DynamicFieldDictionary::Entry* entry = object->findDataFieldEntry(field, index);
   if (!entry)
      return textToInt(object->getDataField(field, index));
   return loadEntryInt(entry);
}

/// Selects a variable by name for SET_VAR (create false) and SET_VAR_CREATE;
/// ip is the selecting instruction's, named in warnings.
VariableDictionary::Entry* selectVariable(StringTableEntry name, bool create, U32 ip);

/// findVariable past the cache slots it checks inline: looked up, and filed in them.
VariableDictionary::Entry* findVariableSlow(StringTableEntry name, bool create, VariableCache& locals,
                                            GlobalVariableCache& globals, U32 ip);

/// A local name is never a global one, so a hit in either cache is the answer.
/// ip is the selecting instruction's, for the warning about a variable not set.
inline VariableDictionary::Entry* findVariable(StringTableEntry name, bool create, VariableCache& locals,
                                               GlobalVariableCache& globals, U32 ip)
{
   const U32 slot = VariableCache::slotOf(name);
   if (locals.names[slot] == name)
      return locals.entries[slot];
   if (globals.holds(slot, name))
      return globals.entries[slot];
   // A name whose slot another name took lies in the next one.
   const U32 next = VariableCache::nextSlot(slot);
   if (locals.names[next] == name)
      return locals.entries[next];
   if (globals.holds(next, name))
      return globals.entries[next];
   return findVariableSlow(name, create, locals, globals, ip);
}

/// Entry::setIntValue/setFloatValue for an unbound variable without a text
/// buffer, done here; others take the entry's own path.
inline void saveIntValue(VariableDictionary::Entry* entry, S32 value)
{
   if (entry->mType < 0 && entry->mBufferLen == 0)
   {
      entry->mIntValue = value;
      entry->mFloatValue = F64(value);
      entry->mNumbersPending = false;
      entry->mType = VariableDictionary::Entry::TypeInternalInt;
   }
   else
      entry->setIntValue(value);
}

inline void saveFloatValue(VariableDictionary::Entry* entry, F64 value)
{
   if (entry->mType < 0 && entry->mBufferLen == 0 && value > -2147483649.0 && value < 2147483648.0)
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
      return entry->mFloatValue;
   return entry->getFloatValue();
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
void loadVariableText(VariableDictionary::Entry* entry);

/// The current string = the text of an object id held as a number; kept out
/// of line, off the paths of the hot loops.
void setObjectIdText(S32 id);

/// Whether the variable holds an object id, which selects an object by it.
inline bool holdsObjectId(const VariableDictionary::Entry* entry)
{
   return entry && entry->mType == VariableDictionary::Entry::TypeInternalInt && entry->mIntValue >= 0;
}

/// The object named by a variable, as LOAD_VAR_STR and SET_OBJECT select it:
/// an object id selects by the number, and its text is still left as the
/// current string, which a run's result or a numeric field read after it shows.
inline SimObject* objectOfVariable(RunState& state, VariableDictionary::Entry* entry)
{
   if (holdsObjectId(entry))
   {
      setObjectIdText(entry->mIntValue);
      return findObjectByIdCached(state, U32(entry->mIntValue));
   }
   loadVariableText(entry);
   return findObjectCached(state.setObjectLookup, gStringStack.getStringValue());
}

/// objectOfVariable of a variable that holds no object id, kept out of line.
SimObject* objectOfOtherVariable(RunState& state, VariableDictionary::Entry* entry);

/// objectOfVariable for a fused field statement, whose text written or number
/// handed back takes the current string: an object id selects without the
/// empty text it reads as.
inline SimObject* objectOfVariableForField(RunState& state, VariableDictionary::Entry* entry)
{
   return __builtin_expect(holdsObjectId(entry), 1) ? findObjectByIdCached(state, U32(entry->mIntValue))
                                                    : objectOfOtherVariable(state, entry);
}

/// The object id, below a million, held by the variable a fused method call
/// selects by name, when the call may run without its argument frame (room
/// made for it); else -1, and the words run one by one.
inline S32 methodCallObject(StringTableEntry name, VariableCache& locals, GlobalVariableCache& globals)
{
   // A variable not set is warned of where its words select it.
   if (Con::gWarnUndefinedVariables)
      return -1;
   const VariableDictionary::Entry* entry = findVariable(name, false, locals, globals, 0);
   if (!holdsObjectId(entry) || entry->mIntValue >= 1000000 || !gStringStack.reserveFrame(1))
      return -1;
   return entry->mIntValue;
}

/// Pushes the frame of a call of the function declared at code[ip] (its name
/// word) and binds its arguments (numbers as numbers); run.locals and
/// run.params hold the run's own storage, used unless a frame kept at the
/// call depth is taken. Returns the ip of the function's first instruction.
inline __attribute__((always_inline)) U32 enterFunction(RunState& state, RunFrame& run, const CodeWord* code, U32 ip,
                                                        StringTableEntry functionName, Namespace* thisNamespace,
                                                        U32 argc, const char** argv, CallNumbers callNumbers)
{
   const U32 paramCount = U32(code[ip - DeclName + DeclParamCount]);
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
      if (DepthFrame* depthFrame = takeDepthFrame(state, state.callDepth, run.function))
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
            return ip - DeclName + DeclParamNames + paramCount;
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
         StringTableEntry name = codeToIdentifier(code[ip - DeclName + DeclParamNames + i]);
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
         StringTableEntry name = codeToIdentifier(code[ip - DeclName + DeclParamNames + i]);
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
   return ip - DeclName + DeclParamNames + paramCount;
}

/// Gives back the frame a run pushed.
inline void leaveFrame(RunState& state, const RunFrame& run)
{
   if (run.depthFrame)
      returnDepthFrame(run.depthFrame, run.frame, run.paramCount);
   else
      popCallFrame(state, run.frame, run.function, run.params, run.paramCount, state.callDepth, *run.locals);
}

// ---- Starting and ending a run --------------------------------------------------------------

// Every run, whether exec starts it from native code or a call starts it within
// its caller's run, starts with startRun (and startFunction for a function),
// then holdRunning, and ends with endRun.

/// Starts a run of block in record r, one call depth deeper, with the value
/// stacks at intTop and floatTop. Returns the run form of the block's code,
/// built on its first run.
RUN_INLINE CodeWord* startRun(RunState& state, RunRecord& r, CodeBlock* block, StringTableEntry functionName,
                              Namespace* thisNamespace, StringTableEntry packageName, bool noCalls, bool numberWanted,
                              bool isFunction, U32 intTop, U32 floatTop)
{
   r.numberWanted = numberWanted;
   r.functionName = functionName;
   r.block = block;
   r.thisNamespace = thisNamespace;
   r.packageName = packageName;
   r.noCalls = noCalls;
   r.isFunction = isFunction;
   r.pushedFrame = false;
   r.entryIntTop = intTop;
   r.entryFloatTop = floatTop;
   gStringStack.clearFunctionOffset();
   state.callDepth++;
   if (!block->mRunCode)
      block->mRunCode = CodeOptimise::buildRunForm(*block);
   CodeWord* const code = r.code = block->mRunCode;
   r.run.locals = &r.locals;
   r.run.params = &r.params;
   r.run.frame = nullptr;
   return code;
}

/// Enters the function of block declared at declIp (its name word) in the run
/// startRun began in r with code, binding its arguments (argv, numbers for
/// those set in callNumbers). Returns the ip of the function's first
/// instruction.
RUN_INLINE U32 startFunction(RunState& state, RunRecord& r, CodeBlock* block, const CodeWord* code, U32 declIp,
                             StringTableEntry functionName, Namespace* thisNamespace, U32 argc, const char** argv,
                             CallNumbers callNumbers)
{
   const U32 ip = enterFunction(state, r.run, code, declIp, functionName, thisNamespace, argc, argv, callNumbers);
   r.strings = block->mFunctionStrings;
   r.floats = block->mFunctionFloats;
   return ip;
}

/// Makes block, whose run starts under the run of caller (the block running
/// before it, or none), the running one, held while it runs. A call within a
/// run into the same block leaves the running block, file and root as they
/// are; a run exec starts (entered) sets them again, undoing what a script
/// assigned to the current file.
RUN_INLINE void holdRunning(RunState& state, CodeBlock* block, CodeBlock* caller, bool entered)
{
   if (block != caller)
   {
      block->incRefCount();
      makeRunning(state, block);
   }
   else if (entered)
      makeRunning(state, block);
}

/// Ends the run in record r (its frame given back) for the run of caller (the
/// block running before it, or none): the object it was creating is let go,
/// the call depth steps back and caller runs again (entered: as holdRunning),
/// the run's hold on its block given back.
RUN_INLINE void endRun(RunState& state, RunRecord& r, CodeBlock* caller, bool entered)
{
   if (r.newObject)
      r.newObject = nullptr;
   state.callDepth--;
   if (r.block != caller)
   {
      makeRunning(state, caller);
      releaseBlock(r.block);
   }
   else if (entered)
      makeRunning(state, caller);
}

}  // namespace Interpreter
