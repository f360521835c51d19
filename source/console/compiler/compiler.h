#pragma once
// Script compiler: the constant and identifier tables filled while a syntax
// tree is sized, and the driver that sizes and emits a statement list into
// code words of the instruction set (instructionSet.h).
#include "console/instructionSet.h"
#include "platform/stringTable.h"
#include "platform/tVector.h"
#include "platform/types.h"

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class Stream;
struct StmtNode;

namespace Compiler
{

using namespace Instructions;

/// The conversion opcode from one result type to another; OP_INVALID when the
/// types are equal (no conversion) or either is out of range.
U32 conversionOpcode(TypeReq to, TypeReq from);

/// Constant texts addressed by byte offset.
class CompilerStringTable
{
public:
   struct Entry
   {
      U32 start;   ///< byte offset of the text
      U32 len;     ///< bytes reserved: text length + 1, at least 7 when tagged
      bool tag;
   };

   CompilerStringTable() = default;
   CompilerStringTable(const CompilerStringTable&) = delete;
   CompilerStringTable& operator=(const CompilerStringTable&) = delete;

   /// Offset of an entry with the same tagged flag and equal text (exactly,
   /// or ignoring ASCII case when caseSens is false); otherwise appends one.
   U32 add(const char* str, bool caseSens = true, bool tag = false);
   /// Adds the text of an integer ("%d").
   U32 addIntString(S32 value);
   /// Adds the text of a float (formatNumberText).
   U32 addFloatString(F64 value);
   void reset();

   U32 getTotalLength() const { return mTotalLen; }
   U32 getEntryCount() const { return mEntries.size(); }
   const Entry& getEntry(U32 index) const { return mEntries[index]; }
   /// The table as it will be stored: every text at its offset, the bytes
   /// reserved after a short tagged text zero. Null when empty.
   const char* getBytes() const { return mTotalLen ? mBytes.address() : nullptr; }

   /// A copy of the table in an engine-heap block (memoryFree), null when empty.
   char* build() const;
   /// Writes the U32 byte count followed by the bytes.
   bool write(Stream& stream) const;

private:
   Vector<Entry> mEntries;
   Vector<char> mBytes;
   U32 mTotalLen = 0;
   /// Open-addressing index of entries (index + 1 per slot, 0 empty) by text
   /// and tag, exactly or ignoring ASCII case; each holds the first entry of
   /// its text, so lookups answer what a walk from the first entry would.
   struct TextIndex
   {
      Vector<U32> slots;
      U32 count = 0;
   };
   TextIndex mExact;
   TextIndex mFolded;
   Vector<U32> mExactHashes;   ///< per entry
   Vector<U32> mFoldedHashes;  ///< per entry

   /// Index of the entry indexed under hash with the text, or -1.
   S32 findIndexed(const TextIndex& index, U32 hash, const char* str, bool tag, bool caseSens) const;
   void insertIndexed(TextIndex& index, const Vector<U32>& hashes, U32 entryIndex);
};

/// Float constants addressed by index.
class CompilerFloatTable
{
public:
   CompilerFloatTable() = default;
   CompilerFloatTable(const CompilerFloatTable&) = delete;
   CompilerFloatTable& operator=(const CompilerFloatTable&) = delete;

   /// Index of an equal value, or the index of the appended value.
   U32 add(F64 value);
   void reset();

   U32 getCount() const { return mValues.size(); }
   F64 getValue(U32 index) const { return mValues[index]; }

   /// A copy of the values in an engine-heap array (memoryFree), null when empty.
   F64* build() const;
   /// Writes the U32 count followed by the F64 values.
   bool write(Stream& stream) const;

private:
   Vector<F64> mValues;
   std::unordered_map<U64, U32> mIndexOfBits;  ///< first index of each value's bits (0 for -0)
};

/// Names to be fixed up when a compiled file is read: one entry per global
/// string table offset, each with the code positions that receive the name.
class CompilerIdentTable
{
public:
   struct Entry
   {
      U32 offset;
      Vector<U32> positions;
   };

   CompilerIdentTable() = default;
   CompilerIdentTable(const CompilerIdentTable&) = delete;
   CompilerIdentTable& operator=(const CompilerIdentTable&) = delete;

   /// Enters name in the global string table (ignoring case) and records ip
   /// as a position of that offset: right after the entry's first position
   /// when the offset is known, else as a new entry at the front.
   void add(InternedString name, U32 ip);
   void reset();

   /// Entries front to back (newest name first).
   U32 getEntryCount() const { return mEntries.size(); }
   const Entry& getEntry(U32 index) const { return mEntries[mEntries.size() - 1 - index]; }

   /// Writes the U32 entry count, then per entry the offset, the position
   /// count and the positions.
   bool write(Stream& stream) const;

private:
   // Kept back to front so that a new entry is an append.
   Vector<Entry> mEntries;
   std::unordered_map<U32, U32> mIndexOfOffset;  ///< string offset -> index in mEntries
};

/// How name operands are produced.
enum IdentifierMode
{
   /// The interned pointer itself is the code word (compile and run).
   IdentifiersInMemory,
   /// A fixup is recorded and the word is 0 (compile to a file).
   IdentifiersForFile
};

// ---- Compile state (global, main thread only) ------------------------------------

CompilerStringTable& getGlobalStringTable();
CompilerStringTable& getFunctionStringTable();
CompilerFloatTable& getGlobalFloatTable();
CompilerFloatTable& getFunctionFloatTable();
/// The tables constants go to: the global ones, or the function ones while a
/// function body is sized.
CompilerStringTable& getCurrentStringTable();
CompilerFloatTable& getCurrentFloatTable();
void setCurrentStringTable(CompilerStringTable* table);
void setCurrentFloatTable(CompilerFloatTable* table);
CompilerIdentTable& getIdentTable();

/// On while a function body is sized or emitted.
bool isInFunction();
void setInFunction(bool inFunction);

/// Empties every table, selects the global tables, clears the in-function
/// flag and the line-pair counter, and selects the identifier mode.
void resetTables(IdentifierMode mode = IdentifiersInMemory);
IdentifierMode getIdentifierMode();

/// The code word for a name operand at ip (see IdentifierMode). A null name is
/// the word 0 without a fixup.
CodeWord identifierWord(InternedString name, U32 ip);
/// Enters a name in the global string table (exact case) so that it is there
/// before the tables are written; nothing for a null name.
void precompileIdent(InternedString name);

/// Sizing: counts one line pair when inside a function body.
void countLineBreak();
U32 getLineBreakCount();
/// Emitting: stores (line, ip) as the next pair when inside a function body.
void recordLineBreak(U32 line, U32 ip);
/// The pair table recordLineBreak fills (room for capacity pairs); pairs past
/// the capacity are counted but not stored.
void setLineBreakTarget(U32* pairs, U32 capacity);
/// Pairs recorded since setLineBreakTarget (stored or not).
U32 getLineBreaksRecorded();
/// The (line, ip) pairs of top-level statements emitted since setLineBreakTarget,
/// in ip order; they are not part of the code's pair table.
std::vector<U32> takeTopLevelLineBreaks();

/// Text to number for constants used as numbers: scriptAtof when non-zero, 1 for
/// "true", else 0 with the warning "string always evaluates to 0." unless the
/// text is "false" or fileName is null.
F64 compilerStringToNumber(const char* str, const char* fileName, U32 line);

// ---- Emitting ---------------------------------------------------------------------

/// Writes word at code[ip] and returns ip + 1. Writes at or past the length
/// that sizing computed are dropped and mark the emit as overrun, so a
/// sizing/emitting disagreement is caught without writing out of bounds.
U32 emitWord(CodeWord* code, U32 ip, CodeWord word);
/// Writes a name operand at ip (identifierWord) and returns ip + 1.
U32 emitIdent(CodeWord* code, U32 ip, InternedString name);
/// Bounds for emitWord; set by generateCode around its emitting pass.
void setEmitCapacity(U32 capacity);
bool emitOverran();

/// Sizes every statement of a list (linked through mNext).
U32 sizeStatementList(StmtNode* list, U32 loopCount);
/// Emits every statement of a list at ip and returns the next ip.
U32 emitStatementList(StmtNode* list, CodeWord* code, U32 ip, U32 continuePoint, U32 breakPoint);

/// The result of compiling a statement list.
struct GeneratedCode
{
   CodeWord* code = nullptr;      ///< engine heap; codeSize words, the last is RETURN
   U32 codeSize = 0;
   U32* linePairs = nullptr;      ///< engine heap; 2 x linePairCount words (line, ip)
   U32 linePairCount = 0;
   std::vector<U32> topLevelPairs; ///< (line, ip) of top-level statements

   GeneratedCode() = default;
   ~GeneratedCode() { release(); }
   GeneratedCode(const GeneratedCode&) = delete;
   GeneratedCode& operator=(const GeneratedCode&) = delete;

   /// Frees what is still owned here.
   void release();
   /// Hands the arrays to the caller (who frees them with memoryFree).
   CodeWord* takeCode();
   U32* takeLinePairs();
};

enum GenerateResult
{
   GenerateOk,
   /// The emitting pass disagreed with the sizing pass; nothing was kept.
   GenerateSizeMismatch
};

/// Sizes and emits a statement list (null for an empty script) with the
/// current compile state: call resetTables first. The tables are complete
/// after sizing and do not change while emitting. The code is the emitted
/// statements followed by one RETURN (one word for an empty list). On a size
/// mismatch out is left empty; the caller reports it.
GenerateResult generateCode(StmtNode* statementList, GeneratedCode& out);

/// Lists freshly generated code against the current tables (the interpreter's
/// disassembler; names compiled for a file are shown from the identifier table).
std::string disassembleGenerated(const GeneratedCode& generated);

}  // namespace Compiler
