#pragma once
// Where the script stands whose call led to the native code now running, and how
// messages name a script file.
#include "platform/types.h"
#include "platform/stringTable.h"

class CodeBlock;

/// The place is known while a native function, an object creation or a
/// scheduled call made by a script runs; running script code clears it, so
/// a nested script's own messages are not given the outer caller's place.
class ScriptPlace
{
public:
   /// A file and line; file is null when no place is known.
   struct Place
   {
      StringTableEntry file = nullptr;
      U32 line = 0;
   };

   /// While alive, the place is the instruction at ip of block (native code runs
   /// for it), or the place given (a null file: none, as while script code runs;
   /// else where a scheduled call was made).
   class Scope
   {
   public:
      Scope(CodeBlock* block, U32 ip);
      explicit Scope(const Place& place);
      ~Scope();
      Scope(const Scope&) = delete;
      Scope& operator=(const Scope&) = delete;

   private:
      CodeBlock* mSavedBlock;
      U32 mSavedIp;
      Place mSavedPlace;
   };

   /// The current place (a null file when none is known).
   static Place current();
   /// "file (line)" of the current place in a buffer the next call overwrites;
   /// null when none is known.
   static const char* currentText();
};

/// The file name used in messages: "<input>" for text without a file.
inline const char* messageFileName(const char* fileName)
{
   return fileName ? fileName : "<input>";
}
