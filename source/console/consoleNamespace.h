#pragma once
// Namespaces hold every callable name of the script language: global functions
// in the global namespace (no name), methods in class and object-name
// namespaces. Namespaces chain to parents; packages layer alternative
// definitions over namespaces of the same name.
#include "platform/types.h"
#include "platform/stringTable.h"
#include "platform/tVector.h"
#include "console/consoleRegistry.h"
#include "console/consoleExecute.h"

class CodeBlock;
class AbstractClassRep;
class ConsoleEvalState;

class Namespace
{
public:
   static const U32 MaxActivePackages = 512;

   struct Entry
   {
      enum Type
      {
         GroupMarker = -3,
         OverloadMarker = -2,
         InvalidFunctionType = -1,
         ScriptFunctionType = 0,
         StringCallbackType = 1,
         IntCallbackType = 2,
         FloatCallbackType = 3,
         VoidCallbackType = 4,
         BoolCallbackType = 5,
      };

      Namespace* mNamespace;
      Entry* mNext;
      StringTableEntry mFunctionName;
      S32 mType;
      S32 mMinArgs;  // 0: no minimum
      S32 mMaxArgs;  // 0: no maximum
      const char* mUsage;
      StringTableEntry mPackage;
      CodeBlock* mCode;  // holds a reference
      U32 mFunctionOffset;
      union
      {
         StringCallback mStringCallbackFunc;
         IntCallback mIntCallbackFunc;
         FloatCallback mFloatCallbackFunc;
         VoidCallback mVoidCallbackFunc;
         BoolCallback mBoolCallbackFunc;
         const char* mGroupName;     // group markers
         const char* mFunctionName;  // overload markers
      } cb;

      /// Releases the code reference and resets the entry to an unset one.
      void clear();
      bool isNative() const { return mType >= StringCallbackType; }

   private:
      // Native code runs an entry only through the console's entry functions
      // (consoleExecute.h), which choose the run's scope.
      friend const char* Con::execute(S32 argc, const char* argv[], Con::Entry kind);
      friend const char* Con::execute(SimObject* object, S32 argc, const char* argv[], Con::Entry kind);
      /// Runs the entry with argv[0] the function name (and argv[1] the object's
      /// id for methods). The result is console-owned text, valid until the next
      /// console call; never null.
      const char* execute(S32 argc, const char** argv, ConsoleEvalState* state);
   };

   /// How the console runs script code and keeps code blocks alive; installed
   /// by the interpreter.
   struct CodeHooks
   {
      /// Runs the function at offset of code (frame selector -1: a new frame).
      const char* (*exec)(CodeBlock* code, U32 offset, StringTableEntry functionName, Namespace* ns, S32 argc,
                          const char** argv, bool noCalls, StringTableEntry packageName, S32 setFrame);
      void (*addRef)(CodeBlock* code);
      /// Lowers the count; the block is deleted when it reaches 0.
      void (*release)(CodeBlock* code);
   };

   StringTableEntry mName;     // null for the global namespace
   StringTableEntry mPackage;  // null outside packages
   Namespace* mParent;
   Namespace* mNext;  // global list of all namespaces
   AbstractClassRep* mClassRep;
   U32 mRefCountToParent;
   Entry* mEntryList;  // own entries, newest first
   Entry** mHashTable;
   U32 mHashSize;
   U32 mHashSequence;
   const char* mUsage;  // usage of the last command group opened here

   /// The namespace with exactly this (name, package) pair of interned
   /// pointers; created when absent.
   static Namespace* find(StringTableEntry name, StringTableEntry package = nullptr);
   /// find without creating: null when absent.
   static Namespace* findExisting(StringTableEntry name, StringTableEntry package = nullptr);
   static Namespace* global();
   /// The entry visible under the interned name in ns or its parents.
   static Entry* lookup(Namespace* ns, StringTableEntry name);
   /// The entry a "Ns::fn" text names (fn looked up in the namespace Ns, as a
   /// script's Ns::fn() call does); null when the text has no "::", or names
   /// no namespace or function. Creates nothing.
   static Entry* lookupQualified(const char* text);
   static Entry* createLocalEntry(Namespace* ns, StringTableEntry name);
   static void addFunction(Namespace* ns, StringTableEntry name, CodeBlock* code, U32 functionOffset);
   static bool classLinkTo(Namespace* ns, Namespace* parent);
   static bool unlinkClass(Namespace* ns, Namespace* parent);
   /// Appends every entry visible in ns, sorted by name ignoring case.
   static void getEntryList(Namespace* ns, Vector<Entry*>* list);
   /// Releases every entry's code reference.
   static void releaseCode(Namespace* ns);
   /// The name among ns's visible entries that best continues a completion
   /// (see canTabComplete), or null when none does.
   static const char* tabComplete(Namespace* ns, const char* prevText, S32 baseLen, bool forward);
   /// Whether candidate continues the completion of prevText better than
   /// bestMatch: it must start with the first baseLen characters of prevText;
   /// forward it follows prevText (and precedes bestMatch) alphabetically,
   /// backward the last name on a fresh word, else the one before prevText.
   static bool canTabComplete(const char* candidate, const char* prevText, S32 baseLen, const char* bestMatch,
                              bool forward);

   /// The chain's names joined by " -> " (the global namespace prints as "").
   static void getChainText(Namespace* ns, char* buffer, U32 bufferSize);

   static void activatePackage(StringTableEntry name);
   static void deactivatePackage(StringTableEntry name);
   /// Saves the active count and deactivates every package (before a function
   /// is defined); relinkPackages activates the saved ones again.
   static void unlinkPackages();
   static void relinkPackages();
   static bool isPackage(StringTableEntry name);
   static U32 getActivePackageCount();
   static StringTableEntry getActivePackage(U32 index);

   /// Raised by every registration, function definition and package change.
   /// A resolved call site is valid only while this is unchanged.
   static U32 getLookupSequence() { return smLookupSequence; }
   static U32 smLookupSequence;  ///< written only by the namespace code
   /// Raises the sequence and drops every lookup table.
   static void trashCache();

   static Namespace* getFirst();

   static void setCodeHooks(const CodeHooks* hooks);
   static const CodeHooks* getCodeHooks();

private:
   void buildHashTable();
   static void activateLayer(Namespace* package);
   static void deactivateLayer(Namespace* package);
};

namespace Con {

/// Namespace::find of the interned name without a package; null gives the
/// global namespace.
Namespace* lookupNamespace(const char* name);
bool linkNamespaces(const char* parentName, const char* childName);
bool unlinkNamespaces(const char* parentName, const char* childName);
/// True when name is interned and the global namespace has an entry for it.
bool isFunction(const char* name);

void addCommand(const char* nsName, const char* name, StringCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
void addCommand(const char* nsName, const char* name, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
void addCommand(const char* nsName, const char* name, FloatCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
void addCommand(const char* nsName, const char* name, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
void addCommand(const char* nsName, const char* name, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
void addCommand(const char* name, StringCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
void addCommand(const char* name, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
void addCommand(const char* name, FloatCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
void addCommand(const char* name, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs);
void addCommand(const char* name, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs);

/// Adds a group marker named group + "_<n>"; a null usage takes the
/// namespace's last group usage (the marker closing a group).
void markCommandGroup(const char* nsName, const char* group, const char* usage);
void addOverload(const char* nsName, const char* name, const char* usage);

}  // namespace Con
