#pragma once
// Variable dictionaries (the global variables and the locals of each call
// frame) and the evaluation state that holds them.
#include "platform/neverDestroyed.h"
#include "platform/stringTable.h"
#include "platform/tVector.h"
#include "platform/types.h"

#include <cstring>

class SimObject;
class Namespace;
class CodeBlock;
class ConsoleEvalState;
struct EnumTable;

class VariableDictionary
{
public:
   /// Buckets of a new table; growth goes to 4 x count - 1 (59, 235, 939, ...).
   static const S32 InitialBuckets = 15;

   /// Counts entries freed by every dictionary: while it stands, an entry
   /// pointer once found is still alive (tables grow without moving entries).
   static U64 smRemovals;

   struct Entry
   {
      enum : S32
      {
         TypeInternalInt = -3,
         TypeInternalFloat = -2,
         TypeInternalString = -1,
      };

      StringTableEntry mName;
      Entry* mNext;          ///< next entry of the bucket
      S32 mType;             ///< internal type, or the console type id of a bound variable
      /// Length of the text in mStringValue (0 for the shared empty string).
      /// Code that writes into mStringValue directly must set it too.
      U32 mStringLength;
      char* mStringValue;    ///< heap buffer, or the shared empty string
      S32 mIntValue;         ///< the number truncated to 32 bits (saturated)
      U32 mBufferLen;        ///< capacity of mStringValue, a multiple of 16 (0 for the empty string)
      F64 mFloatValue;       ///< the number, in double precision as every script number
      void* mDataPtr;        ///< native storage of a bound variable
      bool mNumbersPending;  ///< mIntValue and mFloatValue are still to be read from the text

      explicit Entry(StringTableEntry name);
      ~Entry();
      Entry(const Entry&) = delete;
      Entry& operator=(const Entry&) = delete;

      /// The text: integers as "%d", floats as formatNumberText writes any
      /// script number (both in a console return buffer), bound variables as
      /// their console type's text.
      const char* getStringValue();
      S32 getIntValue();
      F64 getFloatValue();

      void setStringValue(const char* value);
      /// setStringValue for a terminated text of length bytes, none of them
      /// null (the text's length is known, so it is not measured).
      void setStringValue(const char* value, U32 length);
      void setIntValue(S32 value);
      /// A bound variable is given the number's text (formatNumberText).
      void setFloatValue(F64 value);
      /// Drops the text buffer (the entry then holds the shared empty string).
      void freeStringBuffer();

   private:
      void readPendingNumbers();
      /// setStringValue of text that is not null, for any entry.
      void assignText(const char* value, dsize_t length);
      /// The text fits the buffer of an unbound entry.
      void copyText(const char* value, U32 length)
      {
         // The value may lie in the buffer itself.
         std::memmove(mStringValue, value, length);
         mStringValue[length] = 0;
         mStringLength = length;
         // The numbers are read from the text when first asked for.
         mNumbersPending = true;
         mType = TypeInternalString;
      }
   };

   /// Bucket table, shared between a frame and the frames that refer to it.
   struct HashTableData
   {
      VariableDictionary* owner;
      S32 size;
      S32 count;
      Entry** data;
   };

   HashTableData* hashTable;
   ConsoleEvalState* exprState;
   StringTableEntry scopeName;   ///< function of the frame, or null
   Namespace* scopeNamespace;    ///< namespace of the frame's function, or null
   CodeBlock* code;              ///< code block being run in the frame
   U32 ip;                       ///< instruction position in code

   /// A dictionary with its own empty table.
   explicit VariableDictionary(ConsoleEvalState* state);
   /// A dictionary that uses table (owned by another dictionary).
   VariableDictionary(ConsoleEvalState* state, HashTableData* table);
   ~VariableDictionary();
   VariableDictionary(const VariableDictionary&) = delete;
   VariableDictionary& operator=(const VariableDictionary&) = delete;

   /// The entry of an interned name, or null.
   Entry* lookup(StringTableEntry name) const;
   /// The entry of an interned name, created when absent.
   Entry* add(StringTableEntry name);
   /// Unlinks and frees an entry of this table.
   void remove(Entry* entry);

   /// The text of a variable, or the empty text when there is none (with a
   /// warning when "Con::warnUndefinedVariables" is on).
   const char* getVariable(StringTableEntry name, bool* valid = nullptr);
   void setVariable(StringTableEntry name, const char* value);
   /// Binds a variable to native storage of a console type.
   void addVariable(StringTableEntry name, S32 type, void* dataPtr);
   bool removeVariable(StringTableEntry name);

   /// Frees every entry; the table goes back to 15 buckets (the bucket array is kept).
   void reset();

   /// Writes the variables matching pattern ('*', '?', case ignored), sorted by
   /// name, as script assignments: to the console, or to fileName (appended when
   /// append is set, else replacing the file).
   void exportVariables(const char* pattern, const char* fileName, bool append);
   /// Deletes the variables matching pattern, bound ones included.
   void deleteVariables(const char* pattern);

   /// The name of the best completion of prevText (see canTabComplete), or null.
   const char* tabComplete(const char* prevText, S32 baseLen, bool forward);

   /// Entries collected bucket by bucket (each chain in order).
   void collectEntries(Vector<Entry*>& entries) const;

private:
   void growTable();
};

// ---- Inline fast paths of the entries ------------------------------------------------

inline void VariableDictionary::Entry::setStringValue(const char* value, U32 length)
{
   // A buffer of a multiple of 16 bytes holds every length below it.
   if (value && mType < 0 && length < mBufferLen)
      copyText(value, length);
   else
      assignText(value ? value : "", value ? length : 0);
}

/// The interpreter's state: the global variables and the call-frame stack.
class ConsoleEvalState
{
public:
   SimObject* thisObject;                       ///< this-object of the running native call
   VariableDictionary::Entry* currentVariable;  ///< the interpreter's current variable
   bool traceOn;
   VariableDictionary globalVars;
   Vector<VariableDictionary*> stack;           ///< call frames, innermost last

   ConsoleEvalState();
   ~ConsoleEvalState();
   ConsoleEvalState(const ConsoleEvalState&) = delete;
   ConsoleEvalState& operator=(const ConsoleEvalState&) = delete;

   /// Pushes a frame with its own empty table.
   void pushFrame(StringTableEntry frameName, Namespace* ns);
   /// Pushes a frame that shares the table of the frame at stackIndex (its own
   /// table when there is no frame there).
   void pushFrameRef(S32 stackIndex);
   /// Removes the innermost frame; frees the table only when the frame owns it.
   void popFrame();
   /// Pops every frame and frees every global variable.
   void reset();
};

/// The one evaluation state: never destroyed, so variables stay usable while
/// other static objects are destroyed at exit.
extern NeverDestroyed<ConsoleEvalState> gEvalStateStorage;
inline constexpr ConsoleEvalState& gEvalState = gEvalStateStorage.object;

namespace Con {
/// Bound to "Con::warnUndefinedVariables": reading an undefined variable warns.
extern bool gWarnUndefinedVariables;
/// Interns a variable name, adding sigil at the front when the name lacks it
/// (creates the string table when there is none yet).
StringTableEntry internVariableName(const char* name, char sigil);
/// Declares a global the engine itself reads or publishes ('$' is added when
/// missing): reading it before anything set it is no script fault, so it is
/// never warned of. It stays undefined (exports do not list it).
void declareEngineVariable(const char* name);
/// Whether the interned global name was declared so.
bool isEngineVariable(StringTableEntry name);
/// Whether a global name is a setting ("$pref::..." in any letter case): the
/// engine reading a setting a game never set is no fault either.
bool isSettingName(const char* name);
}  // namespace Con
