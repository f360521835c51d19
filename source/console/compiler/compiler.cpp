// Compile state of the script compiler: constant tables, identifier fixups,
// line pairs and the conversion rules between result types.
#include "console/compiler/compiler.h"
#include "console/numberText.h"
#include "console/interpreter/disassembler.h"

#include "console/console.h"
#include "platform/stream.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace Compiler
{

namespace
{

// Single holder of the compile state that the free functions below read and change. Constants go
// to whichever tables currentStrings and currentFloats select, while identifiers use the global
// string table. A run starts at resetTables; sizing then fills the tables and counts line pairs,
// and emitting writes words through emitWord within emitCapacity and stores pairs through
// recordLineBreak.
struct CompileState
{
   CompilerStringTable globalStrings;
   CompilerStringTable functionStrings;
   CompilerFloatTable globalFloats;
   CompilerFloatTable functionFloats;
   CompilerIdentTable idents;
   CompilerStringTable* currentStrings = &globalStrings;
   CompilerFloatTable* currentFloats = &globalFloats;
   IdentifierMode identMode = IdentifiersInMemory;
   bool inFunction = false;
   U32 lineBreakCount = 0;
   // Pair table being filled while emitting (set by generateCode).
   U32* pairs = nullptr;
   U32 pairCapacity = 0;
   U32 pairsRecorded = 0;
   // Top-level (line, ip) pairs; kept beside the code, never in it.
   std::vector<U32> topLevelPairs;
   // Code length computed by sizing; emitWord drops writes at or past it.
   U32 emitCapacity = 0;
   bool emitOverrun = false;
};

// The instance is built on the first call and never moves, so the default pointers from
// currentStrings and currentFloats to its own members stay valid.
CompileState& state()
{
   static CompileState sState;
   return sState;
}

}  // namespace

// Arguments come as (to, from) but the table is indexed [from][to]: conversionOpcode(float, int)
// reads row int, column float and gives OP_INT_TO_FLOAT. Rows and columns depend on the numeric
// order of TypeReq, so a change to that enum must be mirrored here.
U32 conversionOpcode(TypeReq to, TypeReq from)
{
   static const U32 table[4][4] = {
      // to:  none            int               float              string
      { OP_INVALID, OP_INVALID, OP_INVALID, OP_INVALID },                // from none
      { OP_INT_TO_NONE, OP_INVALID, OP_INT_TO_FLOAT, OP_INT_TO_STR },    // from int
      { OP_FLOAT_TO_NONE, OP_FLOAT_TO_INT, OP_INVALID, OP_FLOAT_TO_STR },// from float
      { OP_STR_TO_NONE, OP_STR_TO_INT, OP_STR_TO_FLOAT, OP_INVALID },    // from string
   };
   // The casts to U32 turn a negative value into a large one, so a single comparison rejects both
   // ends of the range.
   if (U32(to) > TypeReqString || U32(from) > TypeReqString)
      return OP_INVALID;
   return table[from][to];
}

// ---- CompilerStringTable -----------------------------------------------------------

namespace
{
/// FNV-1a over the text, the tag mixed in; folded reads ASCII letters in lower case.
U32 textHash(const char* str, size_t length, bool tag, bool folded)
{
   // Starting from a different seed puts a tagged and an untagged entry of the same text in
   // unrelated chains.
   U32 hash = tag ? 0x9E3779B9u : 2166136261u;
   for (size_t i = 0; i < length; i++)
   {
      const U8 c = U8(str[i]);
      // Folding has to agree with strEqualsNoCase: two texts it calls equal must hash alike, or
      // findIndexed would miss one of them.
      hash = (hash ^ U32(folded ? asciiLower(c) : c)) * 16777619u;
   }
   return hash;
}
}  // namespace

// Linear probing from hash & mask until an empty slot. Entries are never removed singly, so an
// empty slot proves the text is absent. The hash must be of the same kind, exact or folded, as the
// index and caseSens.
S32 CompilerStringTable::findIndexed(const TextIndex& index, U32 hash, const char* str, bool tag,
                                     bool caseSens) const
{
   const U32 capacity = index.slots.size();
   // An index without slots would make the mask wrap to 0xFFFFFFFF and read out of bounds.
   if (!capacity)
      return -1;
   const U32 mask = capacity - 1;
   const Vector<U32>& hashes = caseSens ? mExactHashes : mFoldedHashes;
   for (U32 i = hash & mask;; i = (i + 1) & mask)
   {
      const U32 slot = index.slots[i];
      if (!slot)
         return -1;
      const Entry& entry = mEntries[slot - 1];
      // The stored hash is compared first, so the text comparison runs only for likely matches.
      if (hashes[slot - 1] != hash || entry.tag != tag)
         continue;
      const char* text = mBytes.address() + entry.start;
      if (caseSens ? std::strcmp(text, str) == 0 : strEqualsNoCase(text, str))
         return S32(slot - 1);
   }
}

// Expects the entry's hash to be in hashes already and its text to be absent from this index,
// since no duplicate check is made here.
void CompilerStringTable::insertIndexed(TextIndex& index, const Vector<U32>& hashes, U32 entryIndex)
{
   // Keeps the index at most half full, which guarantees the empty slot every probe loop needs to
   // stop. With 64 slots the 32nd entry still fits (64 > 64 is false); the 33rd doubles the index
   // to 128.
   if ((index.count + 1) * 2 > index.slots.size())
   {
      Vector<U32> old(index.slots);
      // Starting at 64 and doubling keeps the capacity a power of two, as the & masks require.
      const U32 capacity = old.size() ? old.size() * 2 : 64;
      index.slots.setSize(capacity);
      // Slots must read as zero before rehashing, because any other value counts as an entry
      // number plus one.
      std::memset(index.slots.address(), 0, sizeof(U32) * capacity);
      for (U32 slot : old)
         if (slot)
         {
            U32 i = hashes[slot - 1] & (capacity - 1);
            while (index.slots[i])
               i = (i + 1) & (capacity - 1);
            index.slots[i] = slot;
         }
   }
   const U32 mask = index.slots.size() - 1;
   U32 i = hashes[entryIndex] & mask;
   while (index.slots[i])
      i = (i + 1) & mask;
   // Stored plus one so that entry 0 differs from an empty slot.
   index.slots[i] = entryIndex + 1;
   index.count++;
}

// The returned offset stays valid until reset, since texts are only appended. A null text is
// stored as the empty string. With caseSens false, the text found may differ in letter case from
// the one passed.
U32 CompilerStringTable::add(const char* str, bool caseSens, bool tag)
{
   if (!str)
      str = "";
   const size_t textLen = std::strlen(str);
   const U32 exactHash = textHash(str, textLen, tag, false);
   const U32 foldedHash = textHash(str, textLen, tag, true);
   const S32 found = caseSens ? findIndexed(mExact, exactHash, str, tag, true)
                              : findIndexed(mFolded, foldedHash, str, tag, false);
   if (found >= 0)
      return mEntries[U32(found)].start;

   // Worked in 64 bits so the limit check below cannot wrap. A tagged "ab" needs 3 bytes and
   // reserves 7, leaving 4 to be zeroed after the copy.
   U64 len = U64(textLen) + 1;
   if (tag && len < 7)
      len = 7;
   AssertFatal(U64(mTotalLen) + len <= 0x7FFFFFFFu, "CompilerStringTable::add - table too large");

   // An earlier entry equal but for letter case stays the one found ignoring case.
   const bool firstOfFolded = !caseSens || findIndexed(mFolded, foldedHash, str, tag, false) < 0;

   Entry entry;
   entry.start = mTotalLen;
   entry.len = U32(len);
   entry.tag = tag;
   // mEntries, mExactHashes and mFoldedHashes run in parallel under this one index, so each must
   // gain an element before insertIndexed runs.
   const U32 entryIndex = mEntries.size();
   mEntries.reserveGrowing(entryIndex + 1);
   mExactHashes.reserveGrowing(entryIndex + 1);
   mFoldedHashes.reserveGrowing(entryIndex + 1);
   mEntries.push_back(entry);
   mExactHashes.push_back(exactHash);
   mFoldedHashes.push_back(foldedHash);

   mBytes.reserveGrowing(mTotalLen + U32(len));
   mBytes.setSize(mTotalLen + U32(len));
   char* dst = mBytes.address() + mTotalLen;
   std::memcpy(dst, str, textLen + 1);
   if (len > textLen + 1)
      std::memset(dst + textLen + 1, 0, size_t(len - textLen - 1));
   mTotalLen += U32(len);
   // Ignoring case found nothing, so no exact match exists either.
   insertIndexed(mExact, mExactHashes, entryIndex);
   // After exact adds of "Foo" and then "foo", only "Foo" is in the folded index, so a later add
   // of "FOO" ignoring case returns the offset of "Foo".
   if (firstOfFolded)
      insertIndexed(mFolded, mFoldedHashes, entryIndex);
   return entry.start;
}

U32 CompilerStringTable::addIntString(S32 value)
{
   char buf[32];
   strFormat(buf, sizeof(buf), "%d", value);
   return add(buf);
}

U32 CompilerStringTable::addFloatString(F64 value)
{
   char buf[NumberTextSize];
   formatNumberText(buf, value);
   return add(buf);
}

// Offsets handed out earlier become meaningless, including those kept by CompilerIdentTable, so
// resetTables clears both together.
void CompilerStringTable::reset()
{
   mEntries.clear();
   mBytes.clear();
   mTotalLen = 0;
   mExact = TextIndex();
   mFolded = TextIndex();
   mExactHashes.clear();
   mFoldedHashes.clear();
}

char* CompilerStringTable::build() const
{
   if (mTotalLen == 0)
      return nullptr;
   char* block = static_cast<char*>(memoryAlloc(mTotalLen, true));
   std::memcpy(block, mBytes.address(), mTotalLen);
   return block;
}

bool CompilerStringTable::write(Stream& stream) const
{
   if (!stream.writeU32(mTotalLen))
      return false;
   return mTotalLen == 0 || stream.write(mTotalLen, mBytes.address());
}

// ---- CompilerFloatTable ------------------------------------------------------------

U32 CompilerFloatTable::add(F64 value)
{
   // Equal values share an entry (-0 and 0 alike); NaN equals nothing.
   const bool comparable = value == value;
   // Both zeros keep the key 0, so they share the entry of whichever came first, with that one's
   // sign. A NaN skips the map and gets a new entry on every call.
   U64 bits = 0;
   if (comparable && value != 0.0)
      std::memcpy(&bits, &value, sizeof(bits));
   if (comparable)
   {
      auto found = mIndexOfBits.find(bits);
      if (found != mIndexOfBits.end())
         return found->second;
      // The size before the push is the index the new value is about to take.
      mIndexOfBits.emplace(bits, mValues.size());
   }
   mValues.reserveGrowing(mValues.size() + 1);
   mValues.push_back(value);
   return mValues.size() - 1;
}

void CompilerFloatTable::reset()
{
   mValues.clear();
   mIndexOfBits.clear();
}

F64* CompilerFloatTable::build() const
{
   if (mValues.empty())
      return nullptr;
   F64* block = static_cast<F64*>(memoryAlloc(sizeof(F64) * mValues.size(), true));
   std::memcpy(block, mValues.address(), sizeof(F64) * mValues.size());
   return block;
}

bool CompilerFloatTable::write(Stream& stream) const
{
   if (!stream.writeU32(mValues.size()))
      return false;
   for (F64 value : mValues)
      if (!stream.writeF64(value))
         return false;
   return true;
}

// ---- CompilerIdentTable ------------------------------------------------------------

void CompilerIdentTable::add(InternedString name, U32 ip)
{
   // The offset serves as the key, so names differing only in letter case share one entry and
   // receive the same text.
   const U32 offset = getGlobalStringTable().add(name, false, false);
   auto known = mIndexOfOffset.find(offset);
   if (known != mIndexOfOffset.end())
   {
      // The first position stays in front and later ones go right behind it: adding 10, 20 and 30
      // gives 10, 30, 20.
      mEntries[known->second].positions.insert(1, ip);
      return;
   }
   mIndexOfOffset.emplace(offset, mEntries.size());
   mEntries.reserveGrowing(mEntries.size() + 1);
   Entry entry;
   entry.offset = offset;
   entry.positions.push_back(ip);
   mEntries.push_back(entry);
}

void CompilerIdentTable::reset()
{
   mEntries.clear();
   mIndexOfOffset.clear();
}

bool CompilerIdentTable::write(Stream& stream) const
{
   if (!stream.writeU32(mEntries.size()))
      return false;
   for (U32 i = 0; i < mEntries.size(); i++)
   {
      // getEntry counts from the newest entry, so the stream holds the entries in reverse order of
      // their creation.
      const Entry& entry = getEntry(i);
      if (!stream.writeU32(entry.offset) || !stream.writeU32(entry.positions.size()))
         return false;
      for (U32 position : entry.positions)
         if (!stream.writeU32(position))
            return false;
   }
   return true;
}

// ---- Compile state -------------------------------------------------------------------

CompilerStringTable& getGlobalStringTable() { return state().globalStrings; }
CompilerStringTable& getFunctionStringTable() { return state().functionStrings; }
CompilerFloatTable& getGlobalFloatTable() { return state().globalFloats; }
CompilerFloatTable& getFunctionFloatTable() { return state().functionFloats; }
CompilerStringTable& getCurrentStringTable() { return *state().currentStrings; }
CompilerFloatTable& getCurrentFloatTable() { return *state().currentFloats; }
void setCurrentStringTable(CompilerStringTable* table) { state().currentStrings = table; }
void setCurrentFloatTable(CompilerFloatTable* table) { state().currentFloats = table; }
CompilerIdentTable& getIdentTable() { return state().idents; }
bool isInFunction() { return state().inFunction; }
void setInFunction(bool inFunction) { state().inFunction = inFunction; }
IdentifierMode getIdentifierMode() { return state().identMode; }

// The current-table pointers return to the global tables, and the zero emit capacity makes
// emitWord drop every word until setEmitCapacity is called.
void resetTables(IdentifierMode mode)
{
   CompileState& s = state();
   s.globalStrings.reset();
   s.functionStrings.reset();
   s.globalFloats.reset();
   s.functionFloats.reset();
   s.idents.reset();
   s.currentStrings = &s.globalStrings;
   s.currentFloats = &s.globalFloats;
   s.identMode = mode;
   s.inFunction = false;
   s.lineBreakCount = 0;
   s.pairs = nullptr;
   s.pairCapacity = 0;
   s.pairsRecorded = 0;
   s.emitCapacity = 0;
   s.emitOverrun = false;
}

// In file mode each call records a fixup for ip, so call it once per emitted operand and with the
// position where the word really goes.
CodeWord identifierWord(InternedString name, U32 ip)
{
   if (!name)
      return 0;
   if (state().identMode == IdentifiersForFile)
   {
      state().idents.add(name, ip);
      return 0;
   }
   return identifierToCode(name);
}

void precompileIdent(InternedString name)
{
   if (name)
      getGlobalStringTable().add(name);
}

void countLineBreak()
{
   if (state().inFunction)
      state().lineBreakCount++;
}

U32 getLineBreakCount()
{
   return state().lineBreakCount;
}

// Top-level pairs go to a growing vector, while function pairs go to the caller's fixed array as
// words 2n and 2n + 1.
void recordLineBreak(U32 line, U32 ip)
{
   CompileState& s = state();
   if (!s.inFunction)
   {
      s.topLevelPairs.push_back(line);
      s.topLevelPairs.push_back(ip);
      return;
   }
   if (s.pairsRecorded < s.pairCapacity)
   {
      s.pairs[s.pairsRecorded * 2] = line;
      s.pairs[s.pairsRecorded * 2 + 1] = ip;
   }
   // Counted even when not stored, so the total can be compared with the count from sizing.
   s.pairsRecorded++;
}

void setLineBreakTarget(U32* pairs, U32 capacity)
{
   CompileState& s = state();
   s.pairs = pairs;
   // A null table gets capacity 0, so recordLineBreak never writes through it.
   s.pairCapacity = pairs ? capacity : 0;
   s.pairsRecorded = 0;
   s.topLevelPairs.clear();
}

std::vector<U32> takeTopLevelLineBreaks()
{
   std::vector<U32> pairs;
   // Swapping hands over the storage and leaves the shared list empty, so a second call returns
   // nothing.
   pairs.swap(state().topLevelPairs);
   return pairs;
}

U32 getLineBreaksRecorded()
{
   return state().pairsRecorded;
}

U32 emitWord(CodeWord* code, U32 ip, CodeWord word)
{
   CompileState& s = state();
   if (ip < s.emitCapacity)
      code[ip] = word;
   else
      s.emitOverrun = true;
   // Advances even when the word was dropped, so later positions stay consistent and the caller
   // checks emitOverran once at the end.
   return ip + 1;
}

U32 emitIdent(CodeWord* code, U32 ip, InternedString name)
{
   return emitWord(code, ip, identifierWord(name, ip));
}

void setEmitCapacity(U32 capacity)
{
   state().emitCapacity = capacity;
   state().emitOverrun = false;
}

bool emitOverran()
{
   return state().emitOverrun;
}

// A numeric zero such as "0" also reaches the warning, because only a non-zero result returns
// early.
F64 compilerStringToNumber(const char* str, const char* fileName, U32 line)
{
   if (!str)
      str = "";
   const F64 value = scriptAtof(str);
   if (value != 0)
      return value;
   if (strEqualsNoCase(str, "true"))
      return 1;
   if (!strEqualsNoCase(str, "false") && fileName)
      Con::warnf(ConsoleTypeGeneral, "%s (%d): string always evaluates to 0.", fileName, S32(line));
   return 0;
}

// ---- GeneratedCode -----------------------------------------------------------------

void GeneratedCode::release()
{
   if (code)
      memoryFree(code);
   if (linePairs)
      memoryFree(linePairs);
   code = nullptr;
   linePairs = nullptr;
   codeSize = 0;
   linePairCount = 0;
   topLevelPairs.clear();
}

// Clearing the member passes ownership on and keeps release from freeing the array. codeSize is
// left as it was and still describes the array taken.
CodeWord* GeneratedCode::takeCode()
{
   CodeWord* result = code;
   code = nullptr;
   return result;
}

U32* GeneratedCode::takeLinePairs()
{
   U32* result = linePairs;
   linePairs = nullptr;
   return result;
}

// ---- Listing -----------------------------------------------------------------------

std::string disassembleGenerated(const GeneratedCode& generated)
{
   DisassemblyInput input;
   input.code = generated.code;
   input.codeSize = generated.codeSize;
   const CompilerStringTable& globals = getGlobalStringTable();
   const CompilerStringTable& functions = getFunctionStringTable();
   input.globalStrings = globals.getBytes();
   input.globalStringSize = globals.getTotalLength();
   input.functionStrings = functions.getBytes();
   input.functionStringSize = functions.getTotalLength();

   // The float tables are copied so that the listing reads plain arrays.
   const CompilerFloatTable& globalFloats = getGlobalFloatTable();
   const CompilerFloatTable& functionFloats = getFunctionFloatTable();
   F64* g = globalFloats.build();
   F64* f = functionFloats.build();
   input.globalFloats = g;
   input.globalFloatCount = globalFloats.getCount();
   input.functionFloats = f;
   input.functionFloatCount = functionFloats.getCount();
   // The identifier table as (position, offset) pairs, front to back.
   std::vector<U32> fixups;
   // In file mode name operands are emitted as 0, so the listing needs these pairs to find their
   // names.
   if (getIdentifierMode() == IdentifiersForFile)
   {
      const CompilerIdentTable& idents = getIdentTable();
      for (U32 i = 0; i < idents.getEntryCount(); i++)
      {
         const CompilerIdentTable::Entry& entry = idents.getEntry(i);
         for (U32 position : entry.positions)
         {
            fixups.push_back(position);
            fixups.push_back(entry.offset);
         }
      }
      input.nameFixups = fixups.data();
      // Each fixup takes two words, so four words in the vector make a count of 2.
      input.nameFixupCount = U32(fixups.size() / 2);
   }
   const std::string listing = disassemble(input);
   // The copies must outlive disassemble, and an empty table gave a null pointer with nothing to
   // free.
   if (g)
      memoryFree(g);
   if (f)
      memoryFree(f);
   return listing;
}

}  // namespace Compiler
