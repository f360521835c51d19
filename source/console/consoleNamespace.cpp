/*
 * Keeps the console's functions in namespaces, each a list of entries with a parent to inherit
 * from, and runs an entry either as script code, through installed hooks, or as a native callback.
 * Names are compared by address, so callers must pass texts interned in the string table. Lookups
 * use a hash table that flattens a namespace's whole parent chain; it is built on demand, and all
 * tables are dropped together by trashCache, which must run whenever an entry is added or a parent
 * link or the set of active packages changes. Packages are extra layers put into a chain that swap
 * entry lists with the namespace they override.
 */
#include "console/consoleNamespace.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleReturn.h"
#include "console/numberText.h"
#include "platform/dataChunker.h"
#include "platform/platformMemory.h"
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Namespaces and entries are never freed one by one; lookup tables are all
// dropped together whenever the lookup sequence moves.
DataChunker* gNamespaceChunker = nullptr;
DataChunker* gTableChunker = nullptr;

// Head of the list linked through mNext, newest first. It holds package layers as well as plain
// namespaces.
Namespace* gNamespaceList = nullptr;
Namespace* gGlobalNamespace = nullptr;
// Another name for the class's own counter, so a change through either is seen by both.
U32& gLookupSequence = Namespace::smLookupSequence;

// Names in activation order; a later package overrides an earlier one. Deactivating only lowers
// the count, and the names left behind it are what relinkPackages reads.
StringTableEntry gActivePackages[Namespace::MaxActivePackages];
U32 gActivePackageCount = 0;
U32 gOldActivePackageCount = 0;

// Numbers appended to marker names, so that two groups or overloads of the same name get entries
// of their own.
S32 gGroupCounter = 0;
S32 gOverloadCounter = 0;

const Namespace::CodeHooks* gCodeHooks = nullptr;

// Scratch table used to find the distinct names of a chain while rebuilding;
// kept for the whole process.
Namespace::Entry** gScratch = nullptr;
U32 gScratchSize = 0;

DataChunker& namespaceChunker()
{
   if (!gNamespaceChunker)
      gNamespaceChunker = engineNew<DataChunker>();
   return *gNamespaceChunker;
}

DataChunker& tableChunker()
{
   if (!gTableChunker)
      gTableChunker = engineNew<DataChunker>();
   return *gTableChunker;
}

// Hashes the address of the name, not its letters, so equal texts match only when both are
// interned. For example, address 0x1004 shifted by 2 is 1025, which in a table of 7 gives slot 3.
inline U32 hashSlot(StringTableEntry name, U32 size)
{
   return U32((reinterpret_cast<uintptr_t>(name) >> 2) % size);
}

inline const char* nameOrEmpty(StringTableEntry name)
{
   return name ? name : "";
}

// The lowest package layer of ns: the namespace reached by following parents
// while they carry ns's name.
Namespace* bottomOf(Namespace* ns)
{
   Namespace* bottom = ns;
   while (bottom->mParent && bottom->mParent->mName == ns->mName)
      bottom = bottom->mParent;
   return bottom;
}

// Does nothing for a null block or while no hook is installed. References are balanced only if the
// hooks are in place before script functions are added and stay there until they are released.
inline void addCodeRef(CodeBlock* code)
{
   if (code && gCodeHooks && gCodeHooks->addRef)
      gCodeHooks->addRef(code);
}

inline void releaseCodeRef(CodeBlock* code)
{
   if (code && gCodeHooks && gCodeHooks->release)
      gCodeHooks->release(code);
}

}  // namespace

// ---- Entries ----------------------------------------------------------------

void Namespace::Entry::clear()
{
   // The entry keeps its name, namespace, package and place in the list, so it can be filled again
   // for a new definition. The pointer is emptied before the reference is dropped, because
   // dropping it may free the block.
   if (mCode)
   {
      CodeBlock* code = mCode;
      mCode = nullptr;
      releaseCodeRef(code);
   }
   mType = InvalidFunctionType;
   mMinArgs = 0;
   mMaxArgs = 0;
   mUsage = nullptr;
   mFunctionOffset = 0;
   cb.mStringCallbackFunc = nullptr;
}

const char* Namespace::Entry::execute(S32 argc, const char** argv, ConsoleEvalState* state)
{
   if (mType == ScriptFunctionType)
   {
      // A script entry without code does nothing when called. This is the state releaseCode leaves
      // behind: the type stays, the block is gone.
      if (!mFunctionOffset || !mCode)
         return "";
      if (!gCodeHooks || !gCodeHooks->exec)
      {
         Con::errorf(ConsoleTypeScript, "%s::%s - no script interpreter is installed.", nameOrEmpty(mNamespace->mName),
                     mFunctionName);
         return "";
      }
      const char* result = gCodeHooks->exec(mCode, mFunctionOffset, mFunctionName, mNamespace, argc, argv, false,
                                            mPackage, -1);
      return result ? result : "";
   }

   if (!isNative())
      return "";

   // argc counts the function name too, and a limit of 0 means no limit: with a minimum of 2 and a
   // maximum of 0, two or more are accepted. A call outside the limits prints the usage and
   // returns an empty text without reaching the callback.
   if ((mMinArgs && argc < mMinArgs) || (mMaxArgs && argc > mMaxArgs))
   {
      Con::warnf(ConsoleTypeScript, "%s::%s - wrong number of arguments.", nameOrEmpty(mNamespace->mName),
                 mFunctionName);
      Con::warnf(ConsoleTypeScript, "usage: %s", nameOrEmpty(mUsage));
      return "";
   }

   // Null for a call without a state; the callback then gets no object.
   SimObject* thisObject = state ? state->thisObject : nullptr;
   switch (mType)
   {
   case StringCallbackType:
   {
      const char* result = cb.mStringCallbackFunc(thisObject, argc, argv);
      return result ? result : "";
   }
   case IntCallbackType:
   {
      char* buffer = Con::getReturnBuffer(32);
      std::snprintf(buffer, 32, "%d", cb.mIntCallbackFunc(thisObject, argc, argv));
      return buffer;
   }
   case FloatCallbackType:
   {
      // The callback may itself take return buffers: call it first.
      F64 value = cb.mFloatCallbackFunc(thisObject, argc, argv);
      char* buffer = Con::getReturnBuffer(NumberTextSize);
      formatNumberText(buffer, value);
      return buffer;
   }
   case BoolCallbackType:
   {
      bool value = cb.mBoolCallbackFunc(thisObject, argc, argv);
      char* buffer = Con::getReturnBuffer(32);
      buffer[0] = value ? '1' : '0';
      buffer[1] = 0;
      return buffer;
   }
   case VoidCallbackType:
      cb.mVoidCallbackFunc(thisObject, argc, argv);
      return "";
   }
   return "";
}

// ---- Namespaces -------------------------------------------------------------

Namespace* Namespace::findExisting(StringTableEntry name, StringTableEntry package)
{
   // A plain namespace has a null package, so it and its package layers share a name and are told
   // apart only by mPackage.
   for (Namespace* walk = gNamespaceList; walk; walk = walk->mNext)
      if (walk->mName == name && walk->mPackage == package)
         return walk;
   return nullptr;
}

Namespace* Namespace::find(StringTableEntry name, StringTableEntry package)
{
   if (Namespace* found = findExisting(name, package))
      return found;

   // Memory from the chunker is raw and no constructor runs: zeroing it is what gives the new
   // namespace no parent, no entries, no table and a link count of 0.
   Namespace* ns = static_cast<Namespace*>(namespaceChunker().alloc(sizeof(Namespace)));
   std::memset(static_cast<void*>(ns), 0, sizeof(Namespace));
   ns->mName = name;
   ns->mPackage = package;
   // Added at the head, so a loop already walking the list is not disturbed. The package functions
   // rely on this, as activateLayer may create a base namespace in the middle of such a walk.
   ns->mNext = gNamespaceList;
   gNamespaceList = ns;
   return ns;
}

Namespace* Namespace::global()
{
   // The global namespace is the one with neither name nor package.
   if (!gGlobalNamespace)
      gGlobalNamespace = find(nullptr, nullptr);
   return gGlobalNamespace;
}

Namespace* Namespace::getFirst()
{
   return gNamespaceList;
}

U32 Namespace::smLookupSequence = 0;

void Namespace::trashCache()
{
   // Moving the sequence is what makes the freed tables harmless: every mHashTable now points at
   // released memory, and a namespace whose mHashSequence differs rebuilds before it reads its
   // table.
   gLookupSequence++;
   if (gTableChunker)
      gTableChunker->freeBlocks();
}

void Namespace::setCodeHooks(const CodeHooks* hooks)
{
   gCodeHooks = hooks;
}

const Namespace::CodeHooks* Namespace::getCodeHooks()
{
   return gCodeHooks;
}

// Flattens the chain into one open-addressed table, so a lookup need not walk the parents. Does
// nothing while the table is of the current sequence.
void Namespace::buildHashTable()
{
   if (mHashSequence == gLookupSequence)
      return;

   // A namespace without entries of its own sees exactly what its parent sees, so it shares the
   // parent's table. Sharing is sound because both tables are dropped at the same moment.
   if (!mEntryList && mParent)
   {
      mParent->buildHashTable();
      mHashTable = mParent->mHashTable;
      mHashSize = mParent->mHashSize;
      mHashSequence = gLookupSequence;
      return;
   }

   // Distinct visible names, nearest definition first: a scratch table sized
   // for every entry of the chain drops names already seen.
   U32 total = 0;
   for (Namespace* walk = this; walk; walk = walk->mParent)
      for (Entry* e = walk->mEntryList; e; e = e->mNext)
         total++;

   // More than twice as many slots as entries, so probing meets an empty slot and ends.
   U32 scratchSize = total * 2 + 1;
   if (gScratchSize < scratchSize)
   {
      gScratch = static_cast<Entry**>(memoryRealloc(sizeof(Entry*) * scratchSize, gScratch));
      gScratchSize = scratchSize;
   }
   // Only the part used this time is cleared and probed; the buffer may be larger from an earlier,
   // longer chain.
   std::memset(static_cast<void*>(gScratch), 0, sizeof(Entry*) * scratchSize);
   U32 count = 0;
   for (Namespace* walk = this; walk; walk = walk->mParent)
      for (Entry* e = walk->mEntryList; e; e = e->mNext)
      {
         U32 slot = hashSlot(e->mFunctionName, scratchSize);
         while (gScratch[slot] && gScratch[slot]->mFunctionName != e->mFunctionName)
            slot = slot + 1 == scratchSize ? 0 : slot + 1;
         if (!gScratch[slot])
         {
            gScratch[slot] = e;
            count++;
         }
      }

   // About one and a half slots per distinct name, made odd: 4 names give 4 + 2 + 1 = 7, while 2
   // names give 2 + 1 + 1 = 4, raised to 5. The size always exceeds the count, which leaves the
   // empty slot that ends an unsuccessful search.
   mHashSize = count + count / 2 + 1;
   if ((mHashSize & 1) == 0)
      mHashSize++;
   mHashTable = static_cast<Entry**>(tableChunker().alloc(sizeof(Entry*) * mHashSize));
   std::memset(static_cast<void*>(mHashTable), 0, sizeof(Entry*) * mHashSize);

   for (Namespace* walk = this; walk; walk = walk->mParent)
      for (Entry* e = walk->mEntryList; e; e = e->mNext)
      {
         U32 slot = hashSlot(e->mFunctionName, mHashSize);
         while (mHashTable[slot] && mHashTable[slot]->mFunctionName != e->mFunctionName)
            slot = slot + 1 == mHashSize ? 0 : slot + 1;
         // The walk goes from this namespace outwards, so the first entry to take a name is the
         // nearest one, and those of the parents are hidden by it.
         if (!mHashTable[slot])
            mHashTable[slot] = e;
      }

   mHashSequence = gLookupSequence;
}

// Finds the entry visible under name in ns or its parents, or null. The name must be interned.
Namespace::Entry* Namespace::lookup(Namespace* ns, StringTableEntry name)
{
   if (!ns || !name)
      return nullptr;
   if (ns->mHashSequence != gLookupSequence)
      ns->buildHashTable();
   // A namespace created while the sequence is still 0 counts as current although it has no table;
   // without this test the hash would divide by zero.
   if (!ns->mHashSize)
      return nullptr;

   U32 slot = hashSlot(name, ns->mHashSize);
   Entry** table = ns->mHashTable;
   while (Entry* e = table[slot])
   {
      if (e->mFunctionName == name)
         return e;
      // Probes in the same order as buildHashTable filled the table, wrapping at the end.
      slot = slot + 1 == ns->mHashSize ? 0 : slot + 1;
   }
   return nullptr;
}

Namespace::Entry* Namespace::lookupQualified(const char* text)
{
   // Splits at the first "::": in "Ns::fn" it is found at offset 2, so the namespace is the first
   // 2 characters and the function starts at offset 4.
   const char* separator = text ? std::strstr(text, "::") : nullptr;
   if (!separator || !StringTable)
      return nullptr;
   StringTableEntry nsName = StringTable->lookupn(text, S32(separator - text));
   StringTableEntry name = StringTable->lookup(separator + 2);
   // Uses findExisting, not find, so that asking about an unknown namespace does not create it.
   return nsName && name ? lookup(findExisting(nsName), name) : nullptr;
}

// Returns the entry for name in ns itself, without looking at parents: an existing one is cleared
// for reuse, else a new one is added. It does not drop the lookup tables, so the caller must call
// trashCache, or a new entry stays invisible to tables already built.
Namespace::Entry* Namespace::createLocalEntry(Namespace* ns, StringTableEntry name)
{
   for (Entry* e = ns->mEntryList; e; e = e->mNext)
      if (e->mFunctionName == name)
      {
         e->clear();
         return e;
      }

   Entry* e = static_cast<Entry*>(namespaceChunker().alloc(sizeof(Entry)));
   std::memset(static_cast<void*>(e), 0, sizeof(Entry));
   e->mNamespace = ns;
   e->mFunctionName = name;
   e->mType = Entry::InvalidFunctionType;
   e->mPackage = ns->mPackage;
   e->mNext = ns->mEntryList;
   ns->mEntryList = e;
   return e;
}

void Namespace::addFunction(Namespace* ns, StringTableEntry name, CodeBlock* code, U32 functionOffset)
{
   Entry* e = createLocalEntry(ns, name);
   trashCache();
   // The entry holds a reference of its own to the block, given back by clear or releaseCode.
   addCodeRef(code);
   e->mType = Entry::ScriptFunctionType;
   e->mCode = code;
   e->mFunctionOffset = functionOffset;
   e->mUsage = nullptr;
}

// Links ns below parent, or counts one more link when they are linked already. Two successful
// links therefore need two calls of unlinkClass before the parent is removed.
bool Namespace::classLinkTo(Namespace* ns, Namespace* parent)
{
   // With packages active the real parent hangs below the last layer: for base -> package ->
   // parent, the link to check and set is the package's.
   Namespace* bottom = bottomOf(ns);
   bool cycle = false;
   // Should parent already lead back to ns, the link would close a ring and every walk along
   // mParent would run forever.
   for (Namespace* walk = parent; walk; walk = walk->mParent)
      if (walk == bottom || walk == ns)
      {
         cycle = true;
         break;
      }

   // A namespace has one parent at a time: linking to another is refused until the present link is
   // gone.
   if ((bottom->mParent && bottom->mParent != parent) || cycle)
   {
      Con::errorf("Error: cannot change namespace parent linkage for %s from %s to %s.", nameOrEmpty(bottom->mName),
                  bottom->mParent ? nameOrEmpty(bottom->mParent->mName) : "",
                  parent ? nameOrEmpty(parent->mName) : "");
      return false;
   }

   // The count is kept on ns, not on the bottom layer, because that layer changes as packages come
   // and go.
   ns->mRefCountToParent++;
   if (bottom->mParent != parent)
   {
      bottom->mParent = parent;
      trashCache();
   }
   return true;
}

bool Namespace::unlinkClass(Namespace* ns, Namespace* parent)
{
   Namespace* bottom = bottomOf(ns);
   if (bottom->mParent != parent)
   {
      Con::errorf("Error, cannot unlink namespace parent linkage for %s for %s.", nameOrEmpty(bottom->mName),
                  bottom->mParent ? nameOrEmpty(bottom->mParent->mName) : "");
      return false;
   }

   // Keeps the unsigned count from wrapping below 0.
   if (ns->mRefCountToParent)
      ns->mRefCountToParent--;
   if (!ns->mRefCountToParent && bottom->mParent)
   {
      bottom->mParent = nullptr;
      trashCache();
   }
   return true;
}

// Appends each visible entry of ns and its parents to list, one per name, sorted without regard to
// case.
void Namespace::getEntryList(Namespace* ns, Vector<Entry*>* list)
{
   if (!ns)
      return;
   if (ns->mHashSequence != gLookupSequence)
      ns->buildHashTable();
   // Entries the caller already had in the list stay in front and are not sorted.
   U32 first = list->size();
   for (U32 i = 0; i < ns->mHashSize; i++)
      if (ns->mHashTable[i])
         list->push_back(ns->mHashTable[i]);
   std::sort(list->begin() + first, list->end(),
             [](const Entry* a, const Entry* b) { return strcasecmp(a->mFunctionName, b->mFunctionName) < 0; });
}

// Drops the code of the entries in ns's own list but keeps the entries, so pointers to them stay
// valid and calling them yields an empty text.
void Namespace::releaseCode(Namespace* ns)
{
   for (Entry* e = ns->mEntryList; e; e = e->mNext)
      if (e->mCode)
      {
         CodeBlock* code = e->mCode;
         e->mCode = nullptr;
         releaseCodeRef(code);
      }
}

// Tells whether candidate is a better completion than bestMatch. The first baseLen characters are
// what the user typed; prevText is the text now shown. With names echo, eval and exec and "e"
// typed, going forward from echo picks eval, and going backward from exec picks eval too.
bool Namespace::canTabComplete(const char* candidate, const char* prevText, S32 baseLen, const char* bestMatch,
                               bool forward)
{
   if (strncasecmp(candidate, prevText, baseLen))
      return false;

   if (forward)
   {
      // Forward wants the smallest name above the one shown, so the best match is replaced only by
      // a smaller one.
      if (strcasecmp(candidate, prevText) <= 0)
         return false;
      return !bestMatch || strcasecmp(candidate, bestMatch) < 0;
   }

   if (S32(std::strlen(prevText)) == baseLen)
      // Nothing completed yet: take the last name.
      return strcasecmp(candidate, bestMatch ? bestMatch : prevText) > 0;

   // Backward wants the largest name below the one shown.
   if (strcasecmp(candidate, prevText) >= 0)
      return false;
   return !bestMatch || strcasecmp(candidate, bestMatch) > 0;
}

const char* Namespace::tabComplete(Namespace* ns, const char* prevText, S32 baseLen, bool forward)
{
   if (!ns)
      return nullptr;
   if (ns->mHashSequence != gLookupSequence)
      ns->buildHashTable();

   const char* best = nullptr;
   for (U32 i = 0; i < ns->mHashSize; i++)
   {
      Entry* e = ns->mHashTable[i];
      if (e && canTabComplete(e->mFunctionName, prevText, baseLen, best, forward))
         best = e->mFunctionName;
   }
   // Null when no name lies further in that direction, as when going forward from the last match.
   return best;
}

void Namespace::getChainText(Namespace* ns, char* buffer, U32 bufferSize)
{
   if (!bufferSize)
      return;
   buffer[0] = 0;
   U32 used = 0;
   // Stops when only the terminator still fits. Active package layers show up as the same name
   // repeated, as they carry the name of their base.
   for (Namespace* walk = ns; walk && used + 1 < bufferSize; walk = walk->mParent)
   {
      S32 written = std::snprintf(buffer + used, bufferSize - used, "%s%s", walk == ns ? "" : " -> ",
                                  nameOrEmpty(walk->mName));
      if (written < 0)
         break;
      // snprintf returns the length the full text would have had. With 8 bytes, 3 used and 10
      // wanted, the sum 13 is cut to 7, which ends the loop.
      used = std::min(bufferSize - 1, used + U32(written));
   }
}

// ---- Packages ---------------------------------------------------------------

void Namespace::activateLayer(Namespace* package)
{
   // The base may not exist yet when only the package defines functions for this name; find then
   // creates it.
   Namespace* base = find(package->mName, nullptr);
   package->mParent = base->mParent;
   // The newest layer goes right after the base: activating P1 and then P2 gives base -> P2 -> P1
   // -> parent.
   base->mParent = package;

   // Each entry must name the namespace that will hold it after the swap below, since execute
   // passes mNamespace on to the interpreter.
   for (Entry* e = base->mEntryList; e; e = e->mNext)
      e->mNamespace = package;
   for (Entry* e = package->mEntryList; e; e = e->mNext)
      e->mNamespace = base;
   // The base takes the package's functions and the layer keeps what the base had. Holders of a
   // pointer to the base thus find the overriding functions first and the overridden ones through
   // its parent.
   std::swap(base->mEntryList, package->mEntryList);
}

void Namespace::deactivateLayer(Namespace* package)
{
   Namespace* base = find(package->mName, nullptr);
   // Correct only while this layer is directly after the base, that is, for the package activated
   // last; deactivatePackage keeps to that order.
   base->mParent = package->mParent;
   package->mParent = nullptr;

   for (Entry* e = base->mEntryList; e; e = e->mNext)
      e->mNamespace = package;
   for (Entry* e = package->mEntryList; e; e = e->mNext)
      e->mNamespace = base;
   std::swap(base->mEntryList, package->mEntryList);
}

void Namespace::activatePackage(StringTableEntry name)
{
   if (!name)
      return;
   // Activating a package twice would swap its lists back and link the layer to itself.
   for (U32 i = 0; i < gActivePackageCount; i++)
      if (gActivePackages[i] == name)
         return;
   if (gActivePackageCount >= MaxActivePackages)
   {
      Con::printf("ActivatePackage(%s) failed - Max package limit reached: %d", name, S32(MaxActivePackages));
      return;
   }

   // One drop before the changes is enough, as no lookup happens until the layers are in place.
   trashCache();
   for (Namespace* walk = gNamespaceList; walk; walk = walk->mNext)
      if (walk->mPackage == name)
         activateLayer(walk);
   gActivePackages[gActivePackageCount++] = name;
}

void Namespace::deactivatePackage(StringTableEntry name)
{
   if (!name)
      return;
   S32 position = -1;
   for (U32 i = 0; i < gActivePackageCount; i++)
      if (gActivePackages[i] == name)
      {
         position = S32(i);
         break;
      }
   if (position < 0)
      return;

   trashCache();
   // Undoes the layers from the newest down to the named one, since each swap can only be reversed
   // while its layer is on top. With A, B and C active, deactivating B removes C and then B; C is
   // not activated again.
   for (S32 i = S32(gActivePackageCount) - 1; i >= position; i--)
   {
      StringTableEntry package = gActivePackages[i];
      for (Namespace* walk = gNamespaceList; walk; walk = walk->mNext)
         if (walk->mPackage == package)
            deactivateLayer(walk);
   }
   gActivePackageCount = U32(position);
}

// Takes all packages off and remembers how many there were. While a package is active the base
// holds the package's entries, so functions added to the base would go away with it; added between
// this call and relinkPackages they land in the base's own list.
void Namespace::unlinkPackages()
{
   gOldActivePackageCount = gActivePackageCount;
   // Deactivating the first package takes all later ones with it.
   if (gActivePackageCount)
      deactivatePackage(gActivePackages[0]);
}

void Namespace::relinkPackages()
{
   // Reads names that deactivatePackage left in the array. Each activation writes its name back to
   // the slot it came from, so no other package may be activated between unlinkPackages and this
   // call.
   U32 count = gOldActivePackageCount;
   gOldActivePackageCount = 0;
   for (U32 i = 0; i < count; i++)
      activatePackage(gActivePackages[i]);
}

bool Namespace::isPackage(StringTableEntry name)
{
   // Plain namespaces have a null package, so a null name would match them.
   if (!name)
      return false;
   for (Namespace* walk = gNamespaceList; walk; walk = walk->mNext)
      if (walk->mPackage == name)
         return true;
   return false;
}

U32 Namespace::getActivePackageCount()
{
   return gActivePackageCount;
}

StringTableEntry Namespace::getActivePackage(U32 index)
{
   return index < gActivePackageCount ? gActivePackages[index] : nullptr;
}

// ---- Console entry points ---------------------------------------------------

namespace Con {

Namespace* lookupNamespace(const char* name)
{
   if (!name)
      return Namespace::global();
   // Creates the namespace when it does not exist yet.
   return Namespace::find(StringTable->insert(name), nullptr);
}

bool linkNamespaces(const char* parentName, const char* childName)
{
   Namespace* parent = lookupNamespace(parentName);
   Namespace* child = lookupNamespace(childName);
   return Namespace::classLinkTo(child, parent);
}

bool unlinkNamespaces(const char* parentName, const char* childName)
{
   Namespace* parent = lookupNamespace(parentName);
   Namespace* child = lookupNamespace(childName);
   return Namespace::unlinkClass(child, parent);
}

bool isFunction(const char* name)
{
   if (!name || !StringTable)
      return false;
   // Only looks the text up: a name that was never interned cannot belong to a function.
   StringTableEntry interned = StringTable->lookup(name);
   return (interned && Namespace::lookup(Namespace::global(), interned)) || Namespace::lookupQualified(name);
}

namespace {

// Shared by the addCommand functions. The type set here tells Entry::execute which callback member
// to call, so the caller must store the callback in the member that matches it. The usage text is
// kept by pointer and must outlive the entry.
Namespace::Entry* newCommandEntry(const char* nsName, const char* name, const char* usage, S32 minArgs, S32 maxArgs,
                                  S32 type)
{
   Namespace* ns = nsName ? Namespace::find(StringTable->insert(nsName), nullptr) : Namespace::global();
   Namespace::Entry* e = Namespace::createLocalEntry(ns, StringTable->insert(name));
   Namespace::trashCache();
   e->mType = type;
   e->mUsage = usage;
   e->mMinArgs = minArgs;
   e->mMaxArgs = maxArgs;
   return e;
}

}  // namespace

void addCommand(const char* nsName, const char* name, StringCallback cb, const char* usage, S32 minArgs, S32 maxArgs)
{
   newCommandEntry(nsName, name, usage, minArgs, maxArgs, Namespace::Entry::StringCallbackType)->cb.mStringCallbackFunc =
      cb;
}

void addCommand(const char* nsName, const char* name, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs)
{
   newCommandEntry(nsName, name, usage, minArgs, maxArgs, Namespace::Entry::IntCallbackType)->cb.mIntCallbackFunc = cb;
}

void addCommand(const char* nsName, const char* name, FloatCallback cb, const char* usage, S32 minArgs, S32 maxArgs)
{
   newCommandEntry(nsName, name, usage, minArgs, maxArgs, Namespace::Entry::FloatCallbackType)->cb.mFloatCallbackFunc =
      cb;
}

void addCommand(const char* nsName, const char* name, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs)
{
   newCommandEntry(nsName, name, usage, minArgs, maxArgs, Namespace::Entry::VoidCallbackType)->cb.mVoidCallbackFunc =
      cb;
}

void addCommand(const char* nsName, const char* name, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs)
{
   newCommandEntry(nsName, name, usage, minArgs, maxArgs, Namespace::Entry::BoolCallbackType)->cb.mBoolCallbackFunc =
      cb;
}

void addCommand(const char* name, StringCallback cb, const char* usage, S32 minArgs, S32 maxArgs)
{
   addCommand(nullptr, name, cb, usage, minArgs, maxArgs);
}

void addCommand(const char* name, IntCallback cb, const char* usage, S32 minArgs, S32 maxArgs)
{
   addCommand(nullptr, name, cb, usage, minArgs, maxArgs);
}

void addCommand(const char* name, FloatCallback cb, const char* usage, S32 minArgs, S32 maxArgs)
{
   addCommand(nullptr, name, cb, usage, minArgs, maxArgs);
}

void addCommand(const char* name, VoidCallback cb, const char* usage, S32 minArgs, S32 maxArgs)
{
   addCommand(nullptr, name, cb, usage, minArgs, maxArgs);
}

void addCommand(const char* name, BoolCallback cb, const char* usage, S32 minArgs, S32 maxArgs)
{
   addCommand(nullptr, name, cb, usage, minArgs, maxArgs);
}

void markCommandGroup(const char* nsName, const char* group, const char* usage)
{
   Namespace* ns = nsName ? Namespace::find(StringTable->insert(nsName), nullptr) : Namespace::global();
   char name[512];
   // The third marker made, for a group "Output", is stored as "Output_2".
   std::snprintf(name, sizeof(name), "%s_%d", group ? group : "", gGroupCounter++);
   Namespace::Entry* e = Namespace::createLocalEntry(ns, StringTable->insert(name));
   Namespace::trashCache();
   // A usage given here becomes the namespace's own; without one the marker takes the usage the
   // namespace already has.
   if (usage)
      ns->mUsage = usage;
   else
      usage = ns->mUsage;
   e->mType = Namespace::Entry::GroupMarker;
   // A minimum above the maximum, a pair no argument count can satisfy; addOverload sets the same.
   e->mMinArgs = -1;
   e->mMaxArgs = -2;
   e->mUsage = usage;
   e->cb.mGroupName = group;
}

void addOverload(const char* nsName, const char* name, const char* usage)
{
   Namespace* ns = nsName ? Namespace::find(StringTable->insert(nsName), nullptr) : Namespace::global();
   char entryName[512];
   std::snprintf(entryName, sizeof(entryName), "%s_%d", name ? name : "", gOverloadCounter++);
   Namespace::Entry* e = Namespace::createLocalEntry(ns, StringTable->insert(entryName));
   Namespace::trashCache();
   e->mType = Namespace::Entry::OverloadMarker;
   e->mMinArgs = -1;
   e->mMaxArgs = -2;
   e->mUsage = usage;
   // Keeps the plain name beside the numbered one, so the function the overload belongs to can
   // still be told. The text is not copied.
   e->cb.mFunctionName = name;
}

}  // namespace Con
