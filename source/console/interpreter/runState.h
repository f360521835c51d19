#pragma once
// The interpreter's run state: what a run and the calls it makes hand each
// other, and the caches the interpreter keeps from one run to the next. One
// RunState serves every nested run; exec takes it once and passes it on by
// reference. Not for use outside the interpreter.
#include "console/instructionSet.h"
#include "console/interpreter/compiledEval.h"
#include "console/consoleDictionary.h"
#include "console/interpreter/stringStack.h"
#include "console/objects/simBase.h"
#include "platform/stringTable.h"
#include "platform/types.h"

#include <cstring>

class CodeBlock;

namespace Interpreter {

using namespace Instructions;

/// The numbers of the script call about to run: bit i of mask set when
/// argv[i] was pushed as values[i].
struct CallNumbers
{
   U32 mask;
   const F64* values;
};

// ---- Caches ---------------------------------------------------------------------------------

/// The last object found from a text at one kind of instruction. Scripts look
/// up the same object text over and over (%this in a method, a loop's object);
/// the answer stands while the registry generation is unchanged.
struct ObjectLookup
{
   static const U32 TextSize = 16;
   char text[TextSize];  // NUL-terminated; empty when nothing is held
   U64 generation;
   SimObject* object;
};

/// The last object found by id, while the registry is unchanged.
struct ObjectIdLookup
{
   U64 generation = 0;  ///< none held: the registry's starts at 1
   U32 id = 0;
   SimObject* object = nullptr;
};

/// Variables a run has selected, by name: one cache for the run's locals,
/// which live as long as the run's frame, and one for globals, which is
/// emptied whenever script or native code may have run (and deleted some).
struct VariableCache
{
   static const U32 Size = 16;
   static const U32 SizeBits = 4;
   static_assert(Size == 1u << SizeBits && SizeBits <= 8, "a slot is the top bits of the name's hash byte");
   StringTableEntry names[Size];
   VariableDictionary::Entry* entries[Size];

   /// Empty; constant, so the static run state costs nothing at start-up.
   constexpr VariableCache() : names{}, entries{} {}
   void clear() { std::memset(names, 0, sizeof(names)); }
   /// From the name's text, not its address, so the names that share a slot
   /// are the same in every run.
   static U32 slotOf(StringTableEntry name) { return InternedStringTable::hashByteOf(name) >> (8 - SizeBits); }
   /// A name whose slot another holds goes to the next slot.
   static U32 nextSlot(U32 slot) { return (slot + 1) & (Size - 1); }
};

/// The cache of globals, shared by every run: it answers only while no
/// variable entry has been freed since it was filled. A mask of the filled
/// slots empties it in one store.
struct GlobalVariableCache : VariableCache
{
   U32 filled = 0;
   U64 removals = 0;  ///< VariableDictionary::smRemovals when filled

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

/// Parameters whose entries a kept frame remembers, so that binding the next
/// call's arguments looks up no names.
const U32 MaxKnownParams = 6;
/// The most variables besides its parameters a kept frame lists for its blank.
const U32 MaxListedLocals = 16;

struct ParamEntries
{
   VariableDictionary::Entry* entries[MaxKnownParams];
   bool known;  ///< entries holds every parameter, all distinct locals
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
   /// The frame's variables besides its parameters, listed by the blank that
   /// walked its table: the next blanks take them from here while the frame
   /// holds exactly them and the parameters (its count, and no variable
   /// removed anywhere since otherRemovals). Read only while othersListed,
   /// so it has no initialiser: the run state's start-up leaves it alone.
   VariableDictionary::Entry* others[MaxListedLocals];
   U64 otherRemovals = 0;
   U32 otherCount = 0;
   bool othersListed = false;
};

const U32 DepthWays = 2;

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

const U32 ArrayNameSlotBits = 8;
const U32 ArrayNameSlots = 1u << ArrayNameSlotBits;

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

// ---- The this-object (compiledCall.h) -------------------------------------------------------

/// The this-object a method call set, with what tells whether it is still
/// registered. Calls link theirs, innermost first.
struct ThisLink
{
   // Set by set() and the call that links it before anything reads them.
   SimObject* setTo;  ///< the pointer as it was set
   SimObjectId id;
   U64 generation;  ///< of the registry when it was set
   ThisLink* outer;

   inline void set(SimObject* object);
   /// The object, or null when it has left the registry since it was set.
   inline SimObject* object() const;
};

struct RunState;

/// A method call's this-object: enter sets it, leave restores the one before.
struct MethodThis
{
   ThisLink link;
   SimObject* prevThis;
   ThisLink* prevLink;
   bool set = false;

   inline void enter(RunState& state, SimObject* object);
   inline void leave(RunState& state);
};

// ---- Run records ----------------------------------------------------------------------------

/// What a run of the interpreter (codeBlockExec.cpp) keeps through its course,
/// in the record of its call depth. A script call with number arguments runs
/// within its caller's run, without a nested exec: the callee's record is the
/// next one, and the caller's run goes on from its own when the callee returns.
struct RunRecord
{
   // Set when the run starts.
   CodeBlock* block;
   CodeWord* code;
   const char* strings;
   const F64* floats;
   StringTableEntry functionName;
   Namespace* thisNamespace;
   StringTableEntry packageName;
   RunFrame run;
   U32 entryIntTop;
   U32 entryFloatTop;
   bool numberWanted;
   bool noCalls;
   bool isFunction;
   bool pushedFrame;  ///< a frame sharing another's variables

   /// The current field, kept while a call runs within the run.
   StringTableEntry field;
   /// The object being created, and where the code goes when that fails.
   SimObjectPtr<SimObject> newObject;
   U32 failJump;

   // A call run within its caller's run: the call's ip, and a method's
   // this-object.
   U32 callIp;
   MethodThis methodThis;

   // The run's own locals cache and parameter entries, used unless a frame
   // kept at its call depth brings its own.
   VariableCache locals;
   ParamEntries params;
};

// ---- The run state --------------------------------------------------------------------------

/// What a kept string of an argument frame stands for (RunState::argKind).
enum ArgKind : U8
{
   ArgIsText = 0,
   ArgIsNumber = 1,
   ArgIsConstant = 2,  ///< a number whose text is a constant's, kept in argText
};

/// Stack a nested run must have left when it starts: the deepest native work
/// between two runs (compiling a file's most deeply nested expression, a
/// callback's native code) fits in it on every build.
const U64 StackReserve = 384 * 1024;

struct RunState
{
   // Values are unboxed on two stacks (64-bit integers and F64) and the
   // string stack. Entry 0 of each value stack is never read as a value: the
   // top index is 0 when the stack is empty.
   S64 ints[IntStackSize + 1];
   F64 floats[FloatStackSize + 1];
   U32 intTop = 0;
   U32 floatTop = 0;
   U32 callDepth = 0;
   /// The lowest address of the stack of the thread that runs scripts (0 when
   /// not known): a nested run that would start with less than StackReserve
   /// bytes above it is stopped as the call-depth limit stops a run.
   U64 stackLowest = 0;
   /// Every run unwinds up to the innermost entry from native code.
   bool unwinding = false;
   /// The block being run, for the current file name and messages.
   CodeBlock* runningBlock = nullptr;

   /// A script call whose result the caller reads as a number: the callee
   /// may hand back an integer, or a whole number below a million, without
   /// writing its text (which reads back as that very number). The request
   /// holds only for the run started next, and is made only when no trace
   /// is on.
   bool numberResultWanted = false;
   bool hasNumberResult = false;
   bool numberResultIsInt = false;
   F64 numberResult = 0.0;

   // A call argument computed as a number is kept on the string stack as an
   // empty text, with its number here by the index of the kept string. A
   // script callee's parameter takes the number; any other reader gets the
   // text the argument would have had, written when the call takes its
   // arguments, or the text of a constant argument pushed as its number.
   U8 argKind[StringStack::MaxStackDepth];  ///< ArgIsText, ArgIsNumber or ArgIsConstant
   F64 argNumber[StringStack::MaxStackDepth];
   const char* argText[StringStack::MaxStackDepth];  ///< an ArgIsConstant's text
   /// The numbers of the script call about to run.
   CallNumbers callNumbers = {0, nullptr};
   /// The array index of the current field: a copy of the index text (any
   /// length), in use while fieldIndexSet.
   char* fieldIndex = nullptr;
   U32 fieldIndexSize = 0;
   bool fieldIndexSet = false;

   /// SET_OBJECT's last object found by its text.
   ObjectLookup setObjectLookup = {};
   /// The last object found by id.
   ObjectIdLookup objectIdLookup;
   /// Globals selected by name, shared by every run.
   GlobalVariableCache globalCache;
   ArrayName arrayNames[ArrayNameSlots] = {};
   /// The frames functions left at each call depth, and by depth the way the
   /// next frame filed there replaces when both are taken.
   DepthFrame depthFrames[MaxCallDepth + 1][DepthWays];
   U8 depthVictim[MaxCallDepth + 1] = {};

   /// The innermost method call's this-object link.
   ThisLink* thisLink = nullptr;
   /// Every run's record, by its call depth (see RunRecord).
   RunRecord runRecords[MaxCallDepth + 1];
};

/// The interpreter's run state, for entries from native code.
RunState& runState();

/// True when a run started here would have less than StackReserve bytes of
/// stack left (never on a thread other than the one whose stack is known).
inline bool stackNearlyFull(const RunState& state)
{
   return U64(reinterpret_cast<uintptr_t>(__builtin_frame_address(0))) - state.stackLowest < StackReserve;
}

}  // namespace Interpreter
