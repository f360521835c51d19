/*
 * Keeps script variables in chained hash tables and converts their values between text, integer,
 * float and bound native storage. The Con functions intern a name with its sigil, then go to the
 * global table or to that of the innermost call frame, where an entry does the conversion. Names
 * are compared as pointers, so a name must be interned before it reaches a table. Text assigned to
 * an unbound entry is turned into numbers when one is first asked for. Freeing entries advances a
 * counter shared by the dictionaries, so code that holds entry pointers can tell when they may be
 * dead.
 */
#include "console/consoleDictionary.h"
#include "core/writeFailure.h"
#include "console/console.h"
#include "console/consoleNamespace.h"
#include "console/numberText.h"
#include "console/scriptText.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "console/shortDecimal.h"
#include "platform/fileStream.h"
#include "core/resManager.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include "platform/wholeNumber.h"
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

NeverDestroyed<ConsoleEvalState> gEvalStateStorage;

namespace {

// Held by every entry without a text buffer; never written.
char sEmptyString[1] = {0};

// The string table the interned names belong to; a different table (or none)
// means every name held is stale.
const InternedStringTable* sNameTable = nullptr;

using ScriptText::isBlank;
using ScriptText::isNameChar;
using ScriptText::isNameStart;

// scriptAtof of text, 0 for a number of 256 bytes or more (after the blanks),
// as a variable's text that long reads.
F64 leadingFloat(const char* text)
{
   const char* end;
   const F64 value = scriptAtof(text, &end);
   const char* start = text;
   while (isBlank(*start))
      start++;
   // Only the number itself is measured: leading blanks and whatever follows the point where
   // scriptAtof stopped do not count towards the 256 bytes.
   return end - start < 256 ? value : 0.0;
}

// The integer and float readings of a text shorter than 256 bytes: plain short
// decimals in one pass, anything else through scriptAtoi and leadingFloat.
void readNumbers(const char* text, S32& intValue, F64& floatValue)
{
   const char* p = text;
   while (isBlank(*p))
      p++;
   F64 value;
   S64 whole;
   // The quick reader is started past the blanks, while the fallback below gets the whole text and
   // deals with the blanks itself.
   if (ShortDecimal::read(p, value, whole))
   {
      floatValue = value;
      // The integer saturates instead of wrapping: a whole part of 3000000000 is stored as
      // 2147483647, while floatValue keeps the value as read.
      intValue = whole > S32_MAX ? S32_MAX : whole < S32_MIN ? S32_MIN : S32(whole);
      return;
   }
   floatValue = leadingFloat(text);
   intValue = scriptAtoi(text);
}


// The hash is the address of the interned name without its low two bits, so equal names share a
// bucket only for the same table size. Whenever size changes, the entries must be chained again.
// Sizes from 939 upwards take the default case.
inline dsize_t bucketOf(StringTableEntry name, S32 size)
{
   // The usual table sizes are spelled out so that the compiler replaces the
   // division with a multiplication.
   const uintptr_t key = reinterpret_cast<uintptr_t>(name) >> 2;
   switch (size)
   {
   case 15:
      return dsize_t(key % 15);
   case 59:
      return dsize_t(key % 59);
   case 235:
      return dsize_t(key % 235);
   default:
      return dsize_t(key % uintptr_t(size));
   }
}

// The owner recorded here decides which dictionary frees the table; others may point at it. The
// buckets are zeroed because a null pointer is what ends a chain.
VariableDictionary::HashTableData* newTable(VariableDictionary* owner)
{
   auto* table = static_cast<VariableDictionary::HashTableData*>(memoryAlloc(sizeof(VariableDictionary::HashTableData)));
   table->owner = owner;
   table->size = VariableDictionary::InitialBuckets;
   table->count = 0;
   table->data = static_cast<VariableDictionary::Entry**>(
      memoryAlloc(sizeof(VariableDictionary::Entry*) * VariableDictionary::InitialBuckets));
   std::memset(table->data, 0, sizeof(VariableDictionary::Entry*) * VariableDictionary::InitialBuckets);
   return table;
}

// Leaves the table empty but usable: the bucket array and its size stay as they are. The removal
// counter rises by one for the whole batch, not per entry, and stays put when the table was
// already empty. Holders of entry pointers should therefore test it for change, not for amount.
void freeEntries(VariableDictionary::HashTableData* table)
{
   if (table->count)
      VariableDictionary::smRemovals++;
   for (S32 i = 0; i < table->size; i++)
   {
      VariableDictionary::Entry* walk = table->data[i];
      while (walk)
      {
         // The link is read before the entry that contains it is freed.
         VariableDictionary::Entry* next = walk->mNext;
         engineDelete(walk);
         walk = next;
      }
      table->data[i] = nullptr;
   }
   table->count = 0;
}

// The entries go first because finding them needs the bucket array; the header goes last because
// it holds the pointer to that array.
void freeTable(VariableDictionary::HashTableData* table)
{
   freeEntries(table);
   memoryFree(table->data);
   memoryFree(table);
}

// Length of the longest prefix of name that scans as one variable token: the
// sigil, a letter or '_', then letters, digits, '_' and ':', ending in a letter,
// digit or '_'. 0 when not even the sigil and one letter do.
dsize_t variableTokenLength(const char* name)
{
   if ((name[0] != '$' && name[0] != '%') || !isNameStart(name[1]))
      return 0;
   // The end moves only past a character that is not a colon, so trailing colons are left out:
   // "$a::b" gives 5, but "$a:" gives 2 and "$ab c" gives 3.
   dsize_t end = 2;
   for (dsize_t i = 2; name[i] && (isNameChar(name[i]) || name[i] == ':'); i++)
      if (name[i] != ':')
         end = i + 1;
   return end;
}

// Appends the escaped form of text, as a string literal body.
void appendEscaped(std::string& out, const char* text)
{
   static const char hex[] = "0123456789ABCDEF";
   // The bytes are read as unsigned so that those from 128 up are not taken for control
   // characters; they reach the default case and are copied unchanged.
   for (const U8* p = reinterpret_cast<const U8*>(text); *p; p++)
   {
      U8 c = *p;
      switch (c)
      {
      case '"':
      case '\'':
      case '\\':
         out += '\\';
         out += char(c);
         break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      case '\t': out += "\\t"; break;
      case 1: case 2: case 3: case 4: case 5: case 6: case 7:
         // Bytes 1 to 7 become \c0 to \c6. The numbering goes on at 11 with \c7, since tab, line
         // feed and carriage return have their own escapes and byte 8 falls to the hexadecimal
         // form, as \x08.
         out += "\\c";
         out += char('0' + c - 1);
         break;
      case 11: out += "\\c7"; break;
      case 12: out += "\\c8"; break;
      case 14: out += "\\c9"; break;
      case 15: out += "\\cr"; break;
      case 16: out += "\\cp"; break;
      case 17: out += "\\co"; break;
      default:
         if (c < 32)
         {
            // Two hexadecimal digits are written, high half first: byte 27 becomes \x1B.
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
         }
         else
            out += char(c);
         break;
      }
   }
}

// Appends a variable name so that it reads back as the same variable: a name
// that is one variable token as it is; any other as its longest variable prefix
// indexed by the rest as a string ($a["b c"] names "$ab c"). False when the name
// cannot be written (no prefix scans as a variable).
bool appendVariableName(std::string& out, const char* name)
{
   // For "$ab c" the token is the first 3 bytes, so the result is $ab[" c"]. On failure nothing
   // has been appended to out.
   dsize_t token = variableTokenLength(name);
   if (token == 0)
      return false;
   out.append(name, token);
   if (name[token])
   {
      out += "[\"";
      appendEscaped(out, name + token);
      out += "\"]";
   }
   return true;
}


}  // namespace

U64 VariableDictionary::smRemovals = 0;

// ---- Entries ------------------------------------------------------------------------

VariableDictionary::Entry::Entry(StringTableEntry name)
   : mName(name), mNext(nullptr), mType(TypeInternalString), mStringLength(0), mStringValue(sEmptyString), mIntValue(0),
     mBufferLen(0), mFloatValue(0.0), mDataPtr(nullptr), mNumbersPending(false)
{
}

// The shared empty string is a static array and must not reach memoryFree.
VariableDictionary::Entry::~Entry()
{
   if (mStringValue != sEmptyString)
      memoryFree(mStringValue);
}

// Leaves mType alone, so the caller has to set the type that matches the entry's new content.
void VariableDictionary::Entry::freeStringBuffer()
{
   // The numbers keep the reading of the text being dropped.
   if (mNumbersPending)
      readPendingNumbers();
   if (mStringValue != sEmptyString)
      memoryFree(mStringValue);
   mStringValue = sEmptyString;
   mStringLength = 0;
   // With a capacity of 0 the next text goes through assignText, which allocates. Any larger value
   // would let copyText write into the shared empty string.
   mBufferLen = 0;
}

// An entry holding text returns its own buffer, so the pointer is good only until the entry is
// next assigned or freed. The number cases write into a console return buffer instead, and a bound
// variable is read from its native storage on each call.
const char* VariableDictionary::Entry::getStringValue()
{
   if (mType == TypeInternalString)
      return mStringValue;
   if (mType == TypeInternalInt)
   {
      // The longest integer text, "-2147483648", takes 12 bytes with its terminator.
      char* buffer = Con::getReturnBuffer(16);
      NumberText::formatInt(buffer, mIntValue);
      return buffer;
   }
   if (mType == TypeInternalFloat)
   {
      char* buffer = Con::getReturnBuffer(NumberTextSize);
      formatNumberText(buffer, mFloatValue);
      return buffer;
   }
   const char* text = Con::getData(mType, mDataPtr, 0, nullptr, 0);
   return text ? text : "";
}

void VariableDictionary::Entry::readPendingNumbers()
{
   mNumbersPending = false;
   // Texts of 256 bytes or more read as 0; a buffer of at most 256 bytes holds
   // a shorter one.
   if (mBufferLen > 256 && !std::memchr(mStringValue, 0, 256))
   {
      mIntValue = 0;
      mFloatValue = 0.0;
      return;
   }
   readNumbers(mStringValue, mIntValue, mFloatValue);
}

S32 VariableDictionary::Entry::getIntValue()
{
   // Negative types are the internal ones, whose numbers are cached in the entry. A bound variable
   // has no valid cache, because native code can change the storage, so its current text is
   // converted each time.
   if (mType < 0)
   {
      if (mNumbersPending)
         readPendingNumbers();
      return mIntValue;
   }
   return scriptAtoi(getStringValue());
}

F64 VariableDictionary::Entry::getFloatValue()
{
   if (mType < 0)
   {
      if (mNumbersPending)
         readPendingNumbers();
      return mFloatValue;
   }
   return leadingFloat(getStringValue());
}

void VariableDictionary::Entry::setStringValue(const char* value)
{
   if (!value)
      value = "";
   // For a bound entry assignText returns before it looks at the length, which is why the text is
   // not measured and 0 is passed below.
   if (mType < 0)
   {
      const dsize_t length = std::strlen(value);
      // A buffer of a multiple of 16 bytes holds every length below it.
      if (length < mBufferLen)
         copyText(value, U32(length));
      else
         assignText(value, length);
   }
   else
      assignText(value, 0);
}

// Three cases: a bound entry passes the text to its console type, a buffer that is too small is
// replaced, and otherwise copyText fills the present or newly allocated buffer.
void VariableDictionary::Entry::assignText(const char* value, dsize_t length)
{
   if (mType >= 0)
   {
      const char* argv[1] = {value};
      Con::setData(mType, mDataPtr, 0, argv, nullptr, 0);
      return;
   }
   // Rounds up to a multiple of 16 with room for the terminator: length 15 needs 16 bytes, length
   // 16 needs 32. Even the empty text takes 16 bytes when the entry has no buffer yet.
   U32 need = U32((length + 16) & ~dsize_t(15));
   if (mStringValue == sEmptyString)
   {
      mStringValue = static_cast<char*>(memoryAlloc(need));
      mBufferLen = need;
   }
   else if (need > mBufferLen)
   {
      // The value may be part of the old buffer: copy before releasing it.
      char* grown = static_cast<char*>(memoryAlloc(need));
      std::memcpy(grown, value, length);
      grown[length] = 0;
      memoryFree(mStringValue);
      mStringValue = grown;
      mBufferLen = need;
      mStringLength = U32(length);
      mNumbersPending = true;
      mType = TypeInternalString;
      return;
   }
   copyText(value, U32(length));
}

void VariableDictionary::Entry::setIntValue(S32 value)
{
   if (mType >= 0)
   {
      char text[16];
      NumberText::formatInt(text, value);
      const char* argv[1] = {text};
      Con::setData(mType, mDataPtr, 0, argv, nullptr, 0);
      return;
   }
   mIntValue = value;
   mFloatValue = F64(value);
   // Must be cleared before freeStringBuffer runs, which would otherwise read the old text and
   // overwrite the numbers just stored.
   mNumbersPending = false;
   mType = TypeInternalInt;
   if (mBufferLen)
      freeStringBuffer();
}

// As with integers, a bound variable gets the number as text through its console type, and an
// unbound one keeps both readings and gives up its text buffer.
void VariableDictionary::Entry::setFloatValue(F64 value)
{
   if (mType >= 0)
   {
      char text[NumberTextSize];
      formatNumberText(text, value);
      const char* argv[1] = {text};
      Con::setData(mType, mDataPtr, 0, argv, nullptr, 0);
      return;
   }
   mFloatValue = value;
   // The integer reading is worked out here, within the S32 range, so that getIntValue can return
   // it without converting again.
   mIntValue = wholeNumberIn(value, S32_MIN, S32_MAX);
   mNumbersPending = false;
   mType = TypeInternalFloat;
   if (mBufferLen)
      freeStringBuffer();
}

// ---- Dictionaries -------------------------------------------------------------------

VariableDictionary::VariableDictionary(ConsoleEvalState* state)
   : hashTable(newTable(this)), exprState(state), scopeName(nullptr), scopeNamespace(nullptr), code(nullptr), ip(0)
{
}

// The new dictionary does not become the owner, so its destructor leaves the table alone. The
// owning dictionary must outlive it.
VariableDictionary::VariableDictionary(ConsoleEvalState* state, HashTableData* table)
   : hashTable(table), exprState(state), scopeName(nullptr), scopeNamespace(nullptr), code(nullptr), ip(0)
{
}

VariableDictionary::~VariableDictionary()
{
   // Only the owner frees the table; a frame that merely refers to it just drops its pointer.
   if (hashTable && hashTable->owner == this)
      freeTable(hashTable);
   hashTable = nullptr;
}

VariableDictionary::Entry* VariableDictionary::lookup(StringTableEntry name) const
{
   for (Entry* walk = hashTable->data[bucketOf(name, hashTable->size)]; walk; walk = walk->mNext)
      if (walk->mName == name)
         return walk;
   return nullptr;
}

// The HashTableData block stays where it is and only its bucket array is replaced, so frames
// sharing the table see the growth. Entries are relinked, not moved, which keeps pointers to them
// valid.
void VariableDictionary::growTable()
{
   Vector<Entry*> entries;
   // The entries are gathered first because relinking overwrites the mNext pointers that a walk
   // through the old chains would follow.
   collectEntries(entries);
   memoryFree(hashTable->data);
   hashTable->size = hashTable->size * 4 - 1;
   hashTable->data = static_cast<Entry**>(memoryAlloc(sizeof(Entry*) * dsize_t(hashTable->size)));
   std::memset(hashTable->data, 0, sizeof(Entry*) * dsize_t(hashTable->size));
   for (Entry* entry : entries)
   {
      dsize_t bucket = bucketOf(entry->mName, hashTable->size);
      entry->mNext = hashTable->data[bucket];
      hashTable->data[bucket] = entry;
   }
}

VariableDictionary::Entry* VariableDictionary::add(StringTableEntry name)
{
   if (Entry* found = lookup(name))
      return found;
   // The new entry is counted before the test, so a table of 15 buckets grows to 59 when its 31st
   // entry arrives.
   hashTable->count++;
   if (hashTable->count > hashTable->size * 2)
      growTable();
   Entry* entry = engineNew<Entry>(name);
   // The bucket is worked out after any growth, since it depends on the table size.
   dsize_t bucket = bucketOf(name, hashTable->size);
   entry->mNext = hashTable->data[bucket];
   hashTable->data[bucket] = entry;
   return entry;
}

// The entry must still be alive, as its name selects the chain to search. One that is not found in
// this table is left untouched and not freed.
void VariableDictionary::remove(Entry* entry)
{
   Entry** link = &hashTable->data[bucketOf(entry->mName, hashTable->size)];
   while (*link && *link != entry)
      link = &(*link)->mNext;
   if (!*link)
      return;
   *link = entry->mNext;
   hashTable->count--;
   smRemovals++;
   // The evaluation state may point at this entry; the pointer is cleared before the entry is
   // freed.
   if (exprState && exprState->currentVariable == entry)
      exprState->currentVariable = nullptr;
   engineDelete(entry);
}

void VariableDictionary::collectEntries(Vector<Entry*>& entries) const
{
   for (S32 i = 0; i < hashTable->size; i++)
      for (Entry* walk = hashTable->data[i]; walk; walk = walk->mNext)
         entries.push_back(walk);
}

// The optional valid flag tells a missing variable from one that holds the empty text, since both
// return "".
const char* VariableDictionary::getVariable(StringTableEntry name, bool* valid)
{
   if (Entry* entry = lookup(name))
   {
      if (valid)
         *valid = true;
      return entry->getStringValue();
   }
   if (valid)
      *valid = false;
   // The engine's own reads of its globals and settings are not warned of.
   if (Con::gWarnUndefinedVariables && !Con::isEngineVariable(name) && !Con::isSettingName(name))
      Con::warnf(" *** Accessed undefined variable '%s'", name);
   return "";
}

void VariableDictionary::setVariable(StringTableEntry name, const char* value)
{
   add(name)->setStringValue(value);
}

void VariableDictionary::addVariable(StringTableEntry name, S32 type, void* dataPtr)
{
   // An entry already in use under this name is rebound, and its earlier value is not written to
   // the native storage: later reads give what dataPtr points at. The storage must live as long as
   // the binding, because only its address is kept.
   Entry* entry = add(name);
   entry->mType = type;
   entry->mDataPtr = dataPtr;
   entry->freeStringBuffer();
}

bool VariableDictionary::removeVariable(StringTableEntry name)
{
   Entry* entry = lookup(name);
   if (!entry)
      return false;
   remove(entry);
   return true;
}

void VariableDictionary::reset()
{
   // This must run while size still covers the whole bucket array. If size were cut to 15 first,
   // the chains in higher buckets would never be freed.
   freeEntries(hashTable);
   // The bucket array is kept; it holds at least the initial bucket count.
   hashTable->size = InitialBuckets;
   if (exprState)
      exprState->currentVariable = nullptr;
}

void VariableDictionary::exportVariables(const char* pattern, const char* fileName, bool append)
{
   if (!pattern)
      return;
   Vector<Entry*> sorted;
   for (S32 i = 0; i < hashTable->size; i++)
      for (Entry* walk = hashTable->data[i]; walk; walk = walk->mNext)
         if (FindMatch::isMatch(pattern, walk->mName, false))
            sorted.push_back(walk);
   // Returning before the file is opened means that a pattern without matches leaves an existing
   // file as it was.
   if (sorted.empty())
      return;
   sorted.sort([](Entry* const* a, Entry* const* b) { return strCompareNoCase((*a)->mName, (*b)->mName); });

   FileStream* stream = nullptr;
   if (fileName)
   {
      stream = engineNew<FileStream>();
      bool opened;
      if (append)
         opened = ResourceManager::openForWrite(fileName, *stream, FileStream::SaveAppend) &&
                  stream->setPosition(stream->getStreamSize());
      else
         opened = ResourceManager::openForWrite(fileName, *stream, FileStream::Write);
      if (!opened)
      {
         Con::errorf("Unable to open file '%s' for writing: %s.", fileName,
                     writeFailureReason(fileName));
         engineDelete(stream);
         return;
      }
   }

   const char* lineEnd = stream ? "\r\n" : "";
   std::string line;
   bool written = true;
   for (Entry* entry : sorted)
   {
      line.clear();
      if (!appendVariableName(line, entry->mName))
      {
         Con::warnf("Variable '%s' cannot be written as script; not exported.", entry->mName);
         continue;
      }
      char number[32];
      // Numbers are written bare and everything else as a quoted string: an integer entry gives $a
      // = 5; while text gives $a = "5"; instead. Bound variables take the quoted form whatever
      // their console type.
      if (entry->mType == Entry::TypeInternalInt)
      {
         std::snprintf(number, sizeof(number), " = %d;", entry->mIntValue);
         line += number;
      }
      else if (entry->mType == Entry::TypeInternalFloat)
      {
         line += " = ";
         line.append(number, formatNumberText(number, entry->mFloatValue));
         line += ';';
      }
      else
      {
         line += " = \"";
         appendEscaped(line, entry->getStringValue());
         line += "\";";
      }
      line += lineEnd;
      // The write comes before the && so that later lines are still attempted after a failure,
      // while written stays false once any write has failed.
      if (stream)
         written = stream->write(U32(line.size()), line.data()) && written;
      else
         Con::printf("%s", line.c_str());
   }

   if (stream)
   {
      if (!stream->finish(written))
         Con::errorf("Unable to write file '%s'.", fileName);
      engineDelete(stream);
   }
}

// A null pattern deletes nothing. The table keeps its size, however many entries go.
void VariableDictionary::deleteVariables(const char* pattern)
{
   if (!pattern)
      return;
   for (S32 i = 0; i < hashTable->size; i++)
   {
      Entry** link = &hashTable->data[i];
      while (*link)
      {
         // After a deletion link stays put, because it already refers to the following entry; it
         // advances only past entries that are kept.
         Entry* entry = *link;
         if (FindMatch::isMatch(pattern, entry->mName, false))
         {
            *link = entry->mNext;
            hashTable->count--;
            smRemovals++;
            if (exprState && exprState->currentVariable == entry)
               exprState->currentVariable = nullptr;
            engineDelete(entry);
         }
         else
            link = &entry->mNext;
      }
   }
}

// The best name so far is passed back into each test, so a single pass over the unsorted table is
// enough to settle on one candidate.
const char* VariableDictionary::tabComplete(const char* prevText, S32 baseLen, bool forward)
{
   const char* best = nullptr;
   for (S32 i = 0; i < hashTable->size; i++)
      for (Entry* walk = hashTable->data[i]; walk; walk = walk->mNext)
         if (Namespace::canTabComplete(walk->mName, prevText, baseLen, best, forward))
            best = walk->mName;
   return best;
}

// ---- Evaluation state -----------------------------------------------------------------

ConsoleEvalState::ConsoleEvalState()
   : thisObject(nullptr), currentVariable(nullptr), traceOn(false), globalVars(this)
{
}

ConsoleEvalState::~ConsoleEvalState()
{
   // The stack holds plain pointers to frames, so each frame has to be deleted through popFrame.
   while (!stack.empty())
      popFrame();
}

void ConsoleEvalState::pushFrame(StringTableEntry frameName, Namespace* ns)
{
   VariableDictionary* frame = engineNew<VariableDictionary>(this);
   frame->scopeName = frameName;
   frame->scopeNamespace = ns;
   stack.push_back(frame);
}

// Variables set through the new frame are seen by the frame it refers to, and the reverse. That
// frame lies lower in the stack and so is popped later, which keeps the shared table alive. An
// index such as -1 gives a separate empty table. The scope name and namespace start as null.
void ConsoleEvalState::pushFrameRef(S32 stackIndex)
{
   VariableDictionary* frame;
   if (stackIndex >= 0 && U32(stackIndex) < stack.size() && stack[U32(stackIndex)])
      frame = engineNew<VariableDictionary>(this, stack[U32(stackIndex)]->hashTable);
   else
      frame = engineNew<VariableDictionary>(this);
   stack.push_back(frame);
}

// Does nothing on an empty stack. The current variable is forgotten only if this frame owns its
// table and the entry found under that name is the very same one; a variable in a shared table
// survives the pop and stays current.
void ConsoleEvalState::popFrame()
{
   if (stack.empty())
      return;
   VariableDictionary* frame = stack.last();
   stack.pop_back();
   // Forget the current variable when it is one of the locals freed here.
   if (currentVariable && frame->hashTable->owner == frame && frame->lookup(currentVariable->mName) == currentVariable)
      currentVariable = nullptr;
   engineDelete(frame);
}

void ConsoleEvalState::reset()
{
   while (!stack.empty())
      popFrame();
   globalVars.reset();
   // The object is only forgotten here, not deleted.
   thisObject = nullptr;
   currentVariable = nullptr;
}

// ---- Console-level access -------------------------------------------------------------

namespace Con {

bool gWarnUndefinedVariables = false;

namespace {

// The globals declared by declareEngineVariable, by interned name.
std::vector<StringTableEntry>& engineVariables()
{
   // Built on the first call, so the list is ready even when a static initialiser in another
   // source file declares a name.
   static std::vector<StringTableEntry> sNames;
   return sNames;
}

}  // namespace

void declareEngineVariable(const char* name)
{
   const StringTableEntry interned = internVariableName(name, '$');
   std::vector<StringTableEntry>& names = engineVariables();
   // Repeated declarations are dropped, which keeps the list short for the linear search in
   // isEngineVariable.
   if (std::find(names.begin(), names.end(), interned) == names.end())
      names.push_back(interned);
}

bool isEngineVariable(StringTableEntry name)
{
   const std::vector<StringTableEntry>& names = engineVariables();
   return std::find(names.begin(), names.end(), name) != names.end();
}

bool isSettingName(const char* name)
{
   // Only the first 7 characters are compared, so "$PREF::x" counts as a setting while "$pref"
   // does not. A null name gives false.
   return name && strncasecmp(name, "$pref::", 7) == 0;
}

namespace {
FindObjectFunction sFindObject = nullptr;
ObjectFieldFunction sGetObjectField = nullptr;

// Reads "object.field[.field...]": each further part is a field of the object
// named by the previous field's value.
const char* getObjectPath(const char* path)
{
   // Both functions are needed, so a path reads as empty until the two are installed.
   if (!sFindObject || !sGetObjectField)
      return "";
   std::string parts(path);
   dsize_t dot = parts.find('.');
   SimObject* object = sFindObject(parts.substr(0, dot).c_str());
   std::string value;
   while (object && dot != std::string::npos)
   {
      // In "cam.target.name" dot is 3 and next is 10, so the field is the 6 bytes from index 4,
      // "target". Its value then names the object whose field "name" is read in the next round. An
      // unknown object or an empty field on the way ends the walk with the empty text.
      dsize_t next = parts.find('.', dot + 1);
      std::string field = parts.substr(dot + 1, next == std::string::npos ? std::string::npos : next - dot - 1);
      const char* text = sGetObjectField(object, StringTable->insert(field.c_str()));
      if (!text || !*text)
         return "";
      if (next == std::string::npos)
      {
         value = text;
         break;
      }
      object = sFindObject(text);
      dot = next;
   }
   if (!object || value.empty())
      return "";
   // The value is a local string that ends with this call, so it is copied, terminator included,
   // into a return buffer.
   char* result = getReturnBuffer(U32(value.size() + 1));
   std::memcpy(result, value.c_str(), value.size() + 1);
   return result;
}
}  // namespace

// Interns "foo" with sigil '$' as "$foo" and leaves "$foo" as it is. Only the given sigil is
// recognised, so "%x" becomes "$%x", and a null name becomes the sigil alone. The table check
// comes first because interned names are worth nothing once their table has been replaced.
StringTableEntry internVariableName(const char* name, char sigil)
{
   if (!StringTable || StringTable != sNameTable)
   {
      // Names of a destroyed table are stale: drop every variable that holds one.
      if (sNameTable)
         gEvalState.reset();
      if (!StringTable)
         InternedStringTable::create();
      sNameTable = StringTable;
   }
   if (!name)
      name = "";
   if (name[0] == sigil)
      return StringTable->insert(name);
   dsize_t length = std::strlen(name);
   char small[128];
   // The 2 extra bytes are for the sigil and the terminator, so names of up to 126 bytes need no
   // heap memory.
   char* buffer = length + 2 <= sizeof(small) ? small : static_cast<char*>(memoryAlloc(length + 2));
   buffer[0] = sigil;
   std::memcpy(buffer + 1, name, length + 1);
   StringTableEntry interned = StringTable->insert(buffer);
   if (buffer != small)
      memoryFree(buffer);
   return interned;
}

void setVariable(const char* name, const char* value)
{
   gEvalState.globalVars.setVariable(internVariableName(name, '$'), value ? value : "");
}

void setLocalVariable(const char* name, const char* value)
{
   StringTableEntry interned = internVariableName(name, '%');
   // Without a call frame there is nowhere to keep a local: the value is dropped with an error
   // message, while getLocalVariable quietly returns the empty text.
   if (gEvalState.stack.empty())
   {
      Con::errorf("Con::setLocalVariable - no call frame for %s.", interned);
      return;
   }
   gEvalState.stack.last()->setVariable(interned, value ? value : "");
}

// The number is stored as text, so an unbound global becomes a string entry, not an integer one,
// and is exported in quotes.
void setIntVariable(const char* name, S32 value)
{
   char text[16];
   std::snprintf(text, sizeof(text), "%d", value);
   setVariable(name, text);
}

void setFloatVariable(const char* name, F32 value)
{
   char text[NumberTextSize];
   formatNumberText(text, F64(value), 6, WholeExactF32);
   setVariable(name, text);
}

void setBoolVariable(const char* name, bool value)
{
   setVariable(name, value ? "1" : "0");
}

const char* getVariable(const char* name)
{
   if (!name)
      name = "";
   // A name with a dot is taken as an object path only when it lacks the '$' and is not the name
   // of a function; "$a.b" is looked up as an ordinary global.
   if (name[0] != '$' && std::strchr(name, '.') && !isFunction(name))
      return getObjectPath(name);
   return gEvalState.globalVars.getVariable(internVariableName(name, '$'));
}

const char* getLocalVariable(const char* name)
{
   StringTableEntry interned = internVariableName(name, '%');
   if (gEvalState.stack.empty())
      return "";
   return gEvalState.stack.last()->getVariable(interned);
}

S32 getIntVariable(const char* name, S32 def)
{
   const char* value = getVariable(name);
   // The default stands for a missing variable and for one holding the empty text alike. Other
   // text is converted even when it is not a number.
   return *value ? scriptAtoi(value) : def;
}

F32 getFloatVariable(const char* name, F32 def)
{
   const char* value = getVariable(name);
   return *value ? F32(leadingFloat(value)) : def;
}

bool getBoolVariable(const char* name, bool def)
{
   const char* value = getVariable(name);
   return *value ? strToBool(value) : def;
}

void addVariable(const char* name, S32 typeId, void* dataPtr)
{
   gEvalState.globalVars.addVariable(internVariableName(name, '$'), typeId, dataPtr);
}

bool removeVariable(const char* name)
{
   return gEvalState.globalVars.removeVariable(internVariableName(name, '$'));
}

// Passing null for either function turns object paths off again.
void setObjectPathFunctions(FindObjectFunction findObject, ObjectFieldFunction getField)
{
   sFindObject = findObject;
   sGetObjectField = getField;
}

}  // namespace Con

// ---- Script functions -------------------------------------------------------------------

ConsoleFunction(backtrace, void, 1, 1, "Print the call stack.")
{
   std::string text;
   // The stack is walked from the outermost frame to the innermost, so the latest call is printed
   // last, as in ->main->Game::start. A frame with neither name nor namespace shows up as a bare
   // arrow.
   for (VariableDictionary* frame : gEvalState.stack)
   {
      text += "->";
      if (frame->scopeNamespace && frame->scopeNamespace->mName)
      {
         text += frame->scopeNamespace->mName;
         text += "::";
      }
      if (frame->scopeName)
         text += frame->scopeName;
   }
   Con::printf("BackTrace: %s", text.c_str());
}
