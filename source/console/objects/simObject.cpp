#include "console/objects/simBase.h"
#include "core/writeFailure.h"
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/consoleRegistry.h"
#include "console/consoleReturn.h"
#include "console/consoleTypes.h"
#include "console/numberText.h"
#include "console/scriptText.h"
#include "console/objects/simDictionary.h"
#include "console/objects/simSet.h"
#include "console/fileFunctions.h"
#include "platform/neverDestroyed.h"
#include "platform/dataChunker.h"
#include "platform/fileStream.h"
#include "platform/platformFile.h"
#include "platform/platformAssert.h"
#include "core/frameAllocator.h"
#include "core/resManager.h"
#include "platform/stream.h"
#include "platform/tVector.h"
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <string>

IMPLEMENT_CONOBJECT(SimObject);

namespace {

const U32 NotifyChunkSize = 128000;
const U32 FieldScratchSize = 2048;

// ---- Block allocators with free lists (main thread only) --------------------------

// The pools outlive every object, static ones included: they are never destroyed.
DataChunker& notifyChunker()
{
   static NeverDestroyed<DataChunker> chunker(NotifyChunkSize);
   return chunker.object;
}

DataChunker& fieldEntryChunker()
{
   static NeverDestroyed<DataChunker> chunker;
   return chunker.object;
}

SimObject::Notify* gNotifyFreeList = nullptr;
DynamicFieldDictionary::Entry* gFieldEntryFreeList = nullptr;

// Storage of freed dynamic-field dictionaries, kept for the next objects that
// need one.
const U32 FieldDictionaryPoolSize = 256;
void* gFieldDictionaryPool[FieldDictionaryPoolSize];
U32 gFieldDictionaryPoolCount = 0;

DynamicFieldDictionary* newFieldDictionary()
{
   void* storage = gFieldDictionaryPoolCount ? gFieldDictionaryPool[--gFieldDictionaryPoolCount]
                                             : memoryAlloc(sizeof(DynamicFieldDictionary));
   return new (storage) DynamicFieldDictionary();
}

void deleteFieldDictionary(DynamicFieldDictionary* dictionary)
{
   if (!dictionary)
      return;
   dictionary->~DynamicFieldDictionary();
   if (gFieldDictionaryPoolCount < FieldDictionaryPoolSize)
      gFieldDictionaryPool[gFieldDictionaryPoolCount++] = dictionary;
   else
      memoryFree(dictionary);
}

// Copies n bytes (n >= 1) where the two ranges may overlap; short texts
// without a library call.
inline void moveText(char* to, const char* from, dsize_t n)
{
   if (n > 16)
   {
      std::memmove(to, from, n);
      return;
   }
   // Every byte is read before any is written.
   if (n >= 8)
   {
      U64 head, tail;
      std::memcpy(&head, from, 8);
      std::memcpy(&tail, from + n - 8, 8);
      std::memcpy(to, &head, 8);
      std::memcpy(to + n - 8, &tail, 8);
   }
   else if (n >= 4)
   {
      U32 head, tail;
      std::memcpy(&head, from, 4);
      std::memcpy(&tail, from + n - 4, 4);
      std::memcpy(to, &head, 4);
      std::memcpy(to + n - 4, &tail, 4);
   }
   else
   {
      const char first = from[0], middle = from[n / 2], last = from[n - 1];
      to[0] = first;
      to[n / 2] = middle;
      to[n - 1] = last;
   }
}

// True when the n bytes (8 to 16) at a and b are the same.
inline bool sameText(const char* a, const char* b, dsize_t n)
{
   U64 headA, headB, tailA, tailB;
   std::memcpy(&headA, a, 8);
   std::memcpy(&headB, b, 8);
   std::memcpy(&tailA, a + n - 8, 8);
   std::memcpy(&tailB, b + n - 8, 8);
   return headA == headB && tailA == tailB;
}

// Bytes held for a value of length bytes (terminator included).
inline U32 capacityFor(dsize_t length)
{
   return U32((length + 15) & ~dsize_t(15));
}

// A held buffer is reused when the value fits and the buffer is not far too
// large for it.
inline bool fitsInPlace(U32 capacity, dsize_t length)
{
   return length <= capacity && capacity <= 2 * capacityFor(length) + 64;
}

bool isMarkerOrDeprecated(const AbstractClassRep::Field& f)
{
   return f.type == AbstractClassRep::DeprecatedFieldType || f.type == AbstractClassRep::StartGroupFieldType ||
          f.type == AbstractClassRep::EndGroupFieldType;
}

// Recently joined names, so that indexed field access does not build and
// intern the same text again: keyed by the field name's pointer and the exact
// index text, valid while the string table that interned them lives.
struct JoinedName
{
   StringTableEntry fieldName;
   StringTableEntry joined;
   U32 tableGeneration;
   U32 indexLength;
   char index[24];
};
const U32 JoinedNameSlots = 64;
JoinedName gJoinedNames[JoinedNameSlots];

// Builds and interns (or only looks up) the joined name, and keeps it in slot.
__attribute__((noinline)) StringTableEntry joinFieldName(StringTableEntry fieldName, const char* index,
                                                         dsize_t indexLength, bool lookupOnly, JoinedName& slot,
                                                         U32 generation)
{
   const dsize_t nameLength = std::strlen(fieldName);
   FrameTemp<char> buffer(U32(nameLength + indexLength + 1));
   std::memcpy(&buffer[0], fieldName, nameLength);
   std::memcpy(&buffer[0] + nameLength, index, indexLength + 1);
   StringTableEntry joined = lookupOnly ? StringTable->lookup(&buffer[0]) : StringTable->insert(&buffer[0]);
   // Only names that exist are kept: a later insert may create a missing one.
   if (joined && indexLength < sizeof(slot.index))
   {
      slot.fieldName = fieldName;
      slot.joined = joined;
      slot.tableGeneration = generation;
      slot.indexLength = U32(indexLength);
      std::memcpy(slot.index, index, indexLength);
   }
   return joined;
}

// Interns fieldName followed directly by the index text (pos, 2 -> pos2).
// With lookupOnly a name that was never interned gives null.
StringTableEntry joinedFieldName(StringTableEntry fieldName, const char* index, bool lookupOnly)
{
   const U32 generation = InternedStringTable::getGeneration();
   U32 hash = U32(uintptr_t(fieldName) >> 3);
   dsize_t indexLength = 0;
   for (; index[indexLength]; indexLength++)
      hash = hash * 31 + U8(index[indexLength]);
   JoinedName& slot = gJoinedNames[(hash ^ (hash >> 11)) % JoinedNameSlots];
   if (slot.fieldName == fieldName && slot.indexLength == indexLength && slot.tableGeneration == generation)
   {
      dsize_t i = 0;
      while (i < indexLength && slot.index[i] == index[i])
         i++;
      if (i == indexLength)
         return slot.joined;
   }
   return joinFieldName(fieldName, index, indexLength, lookupOnly, slot, generation);
}

// ---- Pointer slots registered through the object-pointer console type ------------
//
// A field of TypeSimObjectPtr is registered with the object it holds, so that
// deleting that object clears it. When the object owning the field dies first,
// the registration must go too: the slots are kept sorted by address, and the
// dying object's memory range is searched when it is freed.

struct TypedSlot
{
   SimObject** slot;
   SimObject* target;
};
Vector<TypedSlot>& typedSlots()
{
   static NeverDestroyed<Vector<TypedSlot>> slots;
   return slots.object;
}
bool gHaveTypedSlots = false;

U32 typedSlotLowerBound(SimObject** slot)
{
   Vector<TypedSlot>& slots = typedSlots();
   U32 lo = 0, hi = slots.size();
   while (lo < hi)
   {
      U32 mid = (lo + hi) / 2;
      if (uintptr_t(slots[mid].slot) < uintptr_t(slot))
         lo = mid + 1;
      else
         hi = mid;
   }
   return lo;
}

bool findTypedSlot(SimObject** slot, U32* index)
{
   if (!gHaveTypedSlots)
      return false;
   Vector<TypedSlot>& slots = typedSlots();
   U32 at = typedSlotLowerBound(slot);
   *index = at;
   return at < slots.size() && slots[at].slot == slot;
}

__attribute__((noinline)) void forgetHeldTypedSlot(SimObject** slot)
{
   U32 index;
   if (findTypedSlot(slot, &index))
   {
      typedSlots().erase(index);
      gHaveTypedSlots = !typedSlots().empty();
   }
}

inline void forgetTypedSlot(SimObject** slot)
{
   if (gHaveTypedSlots)
      forgetHeldTypedSlot(slot);
}

void assignTypedSlot(SimObject** slot, SimObject* obj)
{
   SimObject* old = *slot;
   if (old == obj)
      return;
   // The slot holds null, a value stored here (registered, so still alive) or
   // a SimObjectPtr's object (also registered and alive).
   if (old)
      old->unregisterReference(slot);
   *slot = obj;
   if (obj)
   {
      obj->registerReference(slot);
      Vector<TypedSlot>& slots = typedSlots();
      U32 at = typedSlotLowerBound(slot);
      slots.insert(at, TypedSlot{slot, obj});
      gHaveTypedSlots = true;
   }
}

// ---- Console hooks ----------------------------------------------------------------

Namespace* objectNamespace(SimObject* obj)
{
   return obj->getNamespace();
}

U32 objectId(SimObject* obj)
{
   return obj->getId();
}

const char* objectName(SimObject* obj)
{
   return obj->getName();
}

SimObject* findObjectByText(const char* text)
{
   return Sim::findObject(text);
}

const char* objectField(SimObject* obj, const char* fieldName)
{
   return obj->getDataField(StringTable->insert(fieldName), nullptr);
}

constinit const Con::ObjectInterface gObjectInterface = {&objectNamespace, &objectId};

}  // namespace

void Sim::installConsoleHooks()
{
   Con::setObjectInterface(&gObjectInterface);
   Con::SimObjectTypeHooks hooks = {&findObjectByText, &objectName, &objectId, &assignTypedSlot};
   Con::setSimObjectTypeHooks(&hooks);
   Con::setObjectPathFunctions(&findObjectByText, &objectField);
}

void Sim::removeConsoleHooks()
{
   Con::setObjectInterface(nullptr);
   Con::setSimObjectTypeHooks(nullptr);
   Con::setObjectPathFunctions(nullptr, nullptr);
}

//-----------------------------------------------------------------------------
// Dynamic fields

DynamicFieldDictionary::DynamicFieldDictionary() : mChangeCount(0)
{
   for (U32 i = 0; i < HashTableSize; i++)
      mHashTable[i] = nullptr;
}

DynamicFieldDictionary::~DynamicFieldDictionary()
{
   for (U32 i = 0; i < HashTableSize; i++)
   {
      Entry* walk = mHashTable[i];
      while (walk)
      {
         Entry* next = walk->next;
         freeEntry(walk);
         walk = next;
      }
      mHashTable[i] = nullptr;
   }
}

DynamicFieldDictionary::Entry* DynamicFieldDictionary::allocEntry()
{
   Entry* entry = gFieldEntryFreeList;
   if (entry)
      gFieldEntryFreeList = entry->next;
   else
      entry = static_cast<Entry*>(fieldEntryChunker().alloc(sizeof(Entry)));
   entry->slotName = nullptr;
   entry->value = nullptr;
   entry->next = nullptr;
   entry->capacity = 0;
   entry->numbers = 0;
   return entry;
}

void DynamicFieldDictionary::freeEntry(Entry* entry)
{
   // Every cached lookup may name this entry: none counts any more.
   FieldEntryCache::forgetAll();
   if (entry->value != entry->inlineValue)
      memoryFree(entry->value);
   entry->value = nullptr;
   entry->slotName = nullptr;
   entry->next = gFieldEntryFreeList;
   gFieldEntryFreeList = entry;
}

const char* DynamicFieldDictionary::Entry::writePendingText() const
{
   // The number's text is at most 18 bytes (a whole number of at most 2^53
   // or a multiple of 1/16 below 100); every value buffer holds at least
   // InlineValueSize.
   static_assert(InlineValueSize >= 18);
   char text[NumberTextSize];
   const char* end = formatNumberText(text, floatValue);
   std::memcpy(value, text, size_t(end - text) + 1);
   const_cast<Entry*>(this)->numbers = U8(numbers & ~TextPending);
   return value;
}

void DynamicFieldDictionary::setFieldValue(StringTableEntry slotName, const char* value)
{
   setFieldValue(slotName, value, value ? std::strlen(value) : 0);
}

DynamicFieldDictionary::Entry* DynamicFieldDictionary::setFieldValue(StringTableEntry slotName, const char* value,
                                                                    dsize_t valueLength)
{
   if (!slotName)
      return nullptr;
   Entry** walk = &mHashTable[getBucketIndex(slotName)];
   for (; *walk; walk = &(*walk)->next)
      if ((*walk)->slotName == slotName)
         break;

   // A new value of an existing field is written over the held one when it
   // fits (value may lie inside it).
   Entry* entry = *walk;
   if (entry && value && valueLength && *value && fitsInPlace(entry->capacity, valueLength + 1))
   {
      moveText(entry->value, value, valueLength + 1);
      entry->numbers = 0;
      return entry;
   }
   return changeEntry(walk, slotName, value, valueLength);
}

DynamicFieldDictionary::Entry* DynamicFieldDictionary::changeEntry(Entry** walk, StringTableEntry slotName,
                                                                   const char* value, dsize_t valueLength)
{
   if (!value || !valueLength || !*value)
   {
      if (Entry* entry = *walk)
      {
         *walk = entry->next;
         freeEntry(entry);
         mChangeCount++;
      }
      return nullptr;
   }

   const dsize_t length = valueLength + 1;
   const U32 capacity = capacityFor(length);
   if (Entry* entry = *walk)
   {
      entry->numbers = 0;
      if (fitsInPlace(entry->capacity, length))
      {
         moveText(entry->value, value, length);
         return entry;
      }
      // A heap buffer far too large for a short value: the value moves into
      // the entry (copied before the buffer is freed: value may lie in it).
      if (length <= InlineValueSize)
      {
         std::memcpy(entry->inlineValue, value, length);
         memoryFree(entry->value);
         entry->value = entry->inlineValue;
         entry->capacity = InlineValueSize;
         return entry;
      }
      // Copy before freeing: value may be the old copy itself.
      char* copy = static_cast<char*>(memoryAlloc(capacity));
      std::memcpy(copy, value, length);
      if (entry->value != entry->inlineValue)
         memoryFree(entry->value);
      entry->value = copy;
      entry->capacity = capacity;
      return entry;
   }
   Entry* entry = allocEntry();
   entry->slotName = slotName;
   if (length <= InlineValueSize)
   {
      entry->value = entry->inlineValue;
      entry->capacity = InlineValueSize;
   }
   else
   {
      entry->value = static_cast<char*>(memoryAlloc(capacity));
      entry->capacity = capacity;
   }
   std::memcpy(entry->value, value, length);
   *walk = entry;
   mChangeCount++;
   return entry;
}

void DynamicFieldDictionary::assignFrom(const DynamicFieldDictionary* from)
{
   mChangeCount++;
   if (!from || from == this)
      return;
   for (U32 i = 0; i < HashTableSize; i++)
      for (Entry* walk = from->mHashTable[i]; walk; walk = walk->next)
         setFieldValue(walk->slotName, walk->text());
}

U32 DynamicFieldDictionary::getFieldCount() const
{
   U32 count = 0;
   for (U32 i = 0; i < HashTableSize; i++)
      for (Entry* walk = mHashTable[i]; walk; walk = walk->next)
         count++;
   return count;
}

DynamicFieldDictionary::Entry* DynamicFieldDictionary::getFieldByIndex(U32 index) const
{
   for (U32 i = 0; i < HashTableSize; i++)
      for (Entry* walk = mHashTable[i]; walk; walk = walk->next)
         if (index-- == 0)
            return walk;
   return nullptr;
}

//-----------------------------------------------------------------------------
// Construction and destruction

SimObject::SimObject()
   : mObjectName(nullptr), nextNameObject(SimObjectUnlinked), nextManagerNameObject(SimObjectUnlinked),
     nextIdObject(nullptr), mGroup(nullptr), mFlags(FlagStaticFieldAccess | FlagDynamicFieldAccess),
     mNotifyList(nullptr), mId(0), mNameSpace(nullptr), mTypeMask(0), mFieldDictionary(nullptr),
     mCanSaveFieldDictionary(true), mInternalName(nullptr), mLifeState(LifeIdle), mInIdDictionary(false),
     mDeleteProtected(false), mDestroyOnRelease(false), mHoldCount(0)
{
   updateIdString();
}

SimObject::~SimObject()
{
#ifndef NDEBUG
   // Only the hold's end may free a held object (destroyWhenReleased): the holder
   // still asks it whether it was removed.
   AssertFatal(mHoldCount == 0, "SimObject - an object a hold still holds is destroyed.");
#endif
   deleteFieldDictionary(mFieldDictionary);
   mFieldDictionary = nullptr;

   // Normally unregistration has emptied the list. An object destroyed
   // without it still must not leave nodes naming it behind.
   while (Notify* note = mNotifyList)
   {
      mNotifyList = note->next;
      if (note->type == Notify::NotifyDelete)
         freeNotify(removeNotify(&static_cast<SimObject*>(note->ptr)->mNotifyList, Notify::NotifyWatcherSide, this));
      else if (note->type == Notify::NotifyWatcherSide)
         freeNotify(removeNotify(&static_cast<SimObject*>(note->ptr)->mNotifyList, Notify::NotifyDelete, this));
      else if (note->type == Notify::NotifyPointerSlot)
      {
         SimObject** slot = static_cast<SimObject**>(note->ptr);
         *slot = nullptr;
         forgetTypedSlot(slot);
      }
      freeNotify(note);
   }
}

void SimObject::operator delete(void* ptr, dsize_t size)
{
   if (ptr && gHaveTypedSlots)
   {
      // Object-pointer fields of the dying object stop being registered with
      // the objects they hold.
      Vector<TypedSlot>& slots = typedSlots();
      U32 at = typedSlotLowerBound(static_cast<SimObject**>(ptr));
      while (at < slots.size() && uintptr_t(slots[at].slot) < uintptr_t(ptr) + size)
      {
         TypedSlot record = slots[at];
         record.target->unregisterReference(record.slot);  // erases slots[at]
         if (at < slots.size() && slots[at].slot == record.slot)
            slots.erase(at);
      }
      gHaveTypedSlots = !slots.empty();
   }
   memoryFree(ptr);
}

void SimObject::updateIdString()
{
   // "%d" of the id read as a signed number.
   NumberText::formatInt(mIdString, S32(mId));
}

void SimObject::initPersistFields()
{
   Parent::initPersistFields();
   addGroup("SimBase");
   addField("canSaveDynamicFields", TypeBool, FIELD_OFFSET(SimObject, mCanSaveFieldDictionary), 1, nullptr,
            "True if dynamic fields (added at runtime) should be saved. Defaults to true.");
   addField("internalName", TypeString, FIELD_OFFSET(SimObject, mInternalName), 1, nullptr,
            "Non-unique name used by child objects of a group.");
   endGroup("SimBase");
}

//-----------------------------------------------------------------------------
// Registration and lifetime

bool SimObject::registerObject()
{
   mFlags &= ~(FlagDeleted | FlagRemoved);
   if (mId == 0)
   {
      mId = Sim::takeNextObjectId();
      updateIdString();
   }

   if (!Sim::getIdDictionary() || !Sim::getNameDictionary())
      Sim::initDictionaries();
   Sim::getIdDictionary()->insert(this);
   mInIdDictionary = true;
   if (mObjectName)
      Sim::getNameDictionary()->insert(this);

   mLifeState = LifeRegistering;
   bool added = onAdd();
   mLifeState = LifeIdle;

   // An object deleted during its own onAdd fails to register (a group
   // deleted meanwhile may already have taken it out).
   if (!added || (mFlags & FlagDeleted))
   {
      if (!(mFlags & FlagRemoved))
         unregisterObject();
      return false;
   }
   return true;
}

bool SimObject::registerObject(SimObjectId id)
{
   setId(id);
   return registerObject();
}

bool SimObject::registerObject(const char* name)
{
   assignName(name);
   return registerObject();
}

bool SimObject::registerObject(const char* name, SimObjectId id)
{
   setId(id);
   assignName(name);
   return registerObject();
}

void SimObject::unregisterObject()
{
   mFlags |= FlagRemoved;
   runUnregistration(true);
}

void SimObject::runUnregistration(bool removeFromGroup)
{
   const bool wasRegistering = mLifeState == LifeRegistering;
   mLifeState = LifeUnregistering;
   onRemove();
   removeMembers();
   finishUnregistration(removeFromGroup, wasRegistering);
}

void SimObject::finishUnregistration(bool removeFromGroup, bool wasRegistering)
{
   // A held object keeps its watches until it is destroyed or let go, and a
   // deleted one until its memory is freed.
   if (!keepsWatches())
      clearAllNotifications();
   if (removeFromGroup && mGroup)
      mGroup->removeObject(this);
   processDeleteNotifies();

   if (nextManagerNameObject != SimObjectUnlinked && Sim::getNameDictionary())
      Sim::getNameDictionary()->remove(this);
   if (mInIdDictionary)
   {
      if (Sim::getIdDictionary())
         Sim::getIdDictionary()->remove(this);
      mInIdDictionary = false;
   }
   Sim::cancelPendingEvents(this);

   mLifeState = wasRegistering ? LifeRegistering : LifeIdle;
}

void SimObject::deleteObject()
{
   if (mDeleteProtected)
   {
      Con::errorf("SimObject::deleteObject - %s (%d) is kept by the engine and cannot be deleted.",
                  mObjectName ? mObjectName : "", S32(mId));
      return;
   }
   // Registration still runs on the stack: it fails, and its caller frees the object.
   if (mLifeState == LifeRegistering)
   {
      mFlags |= FlagDeleted;
      return;
   }
   // Already being taken out (or taken out by its owner, who frees it).
   if (mFlags & FlagRemoved)
      return;

   mFlags |= FlagDeleted | FlagRemoved;
   runUnregistration(true);
   destroyWhenReleased();
}

void SimObject::destroyWhenReleased()
{
   // Under native code the free waits for the safe point even when the holds
   // end sooner: the native code below the holder may still read the object.
   if (sNativeDepth != 0)
   {
      nextIdObject = sDeferredFrees;
      sDeferredFrees = this;
   }
   else if (mHoldCount != 0)
      mDestroyOnRelease = true;
   else
      delete this;
}

void SimObject::freeQueuedObjects()
{
   // Destructors may delete more: those free at once (no scope is open).
   while (SimObject* object = sDeferredFrees)
   {
      sDeferredFrees = object->nextIdObject;
      object->nextIdObject = nullptr;
      if (object->mHoldCount != 0)
         object->mDestroyOnRelease = true;
      else
      {
         object->mLifeState = LifeUnregistering;
         delete object;
      }
   }
}

SimObject::Hold::Hold(SimObject* object) : mObject(object), mWasRemoved(object && object->isRemoved())
{
   if (mObject)
      mObject->mHoldCount++;
}

SimObject::Hold::~Hold()
{
   if (!mObject || --mObject->mHoldCount != 0)
      return;
   if (mObject->mDestroyOnRelease)
   {
      mObject->mDestroyOnRelease = false;
      if (sNativeDepth != 0)
         mObject->destroyWhenReleased();
      else
      {
         // A hold taken while it is destroyed (a notification) neither frees it again nor lets go.
         mObject->mLifeState = LifeUnregistering;
         delete mObject;
      }
   }
   else if (mObject->isRemoved() && !mObject->isDeleted() && mObject->mLifeState == LifeIdle)
      mObject->clearAllNotifications();  // taken out by its owner while held
}

void SimObject::setId(SimObjectId newId)
{
   bool wasEntered = mInIdDictionary;
   if (wasEntered && Sim::getIdDictionary())
      Sim::getIdDictionary()->remove(this);
   mInIdDictionary = false;

   if (wasEntered || (mFlags & FlagAdded))
   {
      if (newId == 0)
         newId = Sim::takeNextObjectId();
      mId = newId;
      updateIdString();
      if (!Sim::getIdDictionary() || !Sim::getNameDictionary())
         Sim::initDictionaries();
      Sim::getIdDictionary()->insert(this);
      mInIdDictionary = true;
      return;
   }
   mId = newId;
   updateIdString();
}

void SimObject::assignName(const char* name)
{
   StringTableEntry newName = name && *name ? StringTable->insert(name) : nullptr;

   if (mGroup)
      mGroup->getNameDictionary().remove(this);
   bool wasEntered = nextManagerNameObject != SimObjectUnlinked;
   if (wasEntered && Sim::getNameDictionary())
      Sim::getNameDictionary()->remove(this);

   mObjectName = newName;

   if (mGroup)
      mGroup->getNameDictionary().insert(this);
   if (wasEntered || (mFlags & FlagAdded))
   {
      if (!Sim::getIdDictionary() || !Sim::getNameDictionary())
         Sim::initDictionaries();
      Sim::getNameDictionary()->insert(this);
   }
}

void SimObject::setInternalName(const char* name)
{
   mInternalName = name && *name ? StringTable->insert(name) : nullptr;
}

//-----------------------------------------------------------------------------
// Virtual operations of the base

bool SimObject::processArguments(S32 argc, const char** argv)
{
   return argc == 0;
}

bool SimObject::onAdd()
{
   mFlags |= FlagAdded;
   if (AbstractClassRep* rep = getClassRep())
      mNameSpace = rep->getNameSpace();
   return true;
}

void SimObject::onRemove()
{
   mFlags &= ~FlagAdded;
}

void SimObject::onGroupAdd() {}

void SimObject::onGroupRemove() {}

void SimObject::onStaticModified(const char* slotName) {}

void SimObject::inspectPreApply() {}

void SimObject::inspectPostApply() {}

void SimObject::onDeleteNotify(SimObject* object) {}

SimObject* SimObject::findObject(const char* name)
{
   return nullptr;
}

bool SimObject::writeField(StringTableEntry fieldName, const char* value)
{
   return value && *value;
}

void SimObject::dumpClassHierarchy()
{
   for (AbstractClassRep* rep = getClassRep(); rep; rep = rep->getParentClass())
      Con::warnf("%s ->", rep->getClassName());
}

//-----------------------------------------------------------------------------
// Fields by name

void SimObject::setStaticDataField(const AbstractClassRep::Field& fld, StringTableEntry slotName,
                                   const char* arrayIndex, const char* value)
{
   if (isMarkerOrDeprecated(fld))
      return;
   // A setter may run a script callback that deletes the object.
   Hold hold(this);
   S32 index = arrayIndex ? scriptAtoi(arrayIndex) : 0;
   void* base = reinterpret_cast<U8*>(this) + fld.offset;
   if (index >= 0 && index < fld.elementCount)
   {
      // The prepared text is copied out of whatever buffer the type used,
      // so later use of the console's buffers cannot change it. The copy
      // holds the whole text: a long one (a text object's text in a saved
      // level) must come back as it was written.
      FrameTemp<char> prepBuffer(FieldScratchSize);
      ConsoleBaseType* type = ConsoleBaseType::getType(fld.type);
      const char* prepared = type ? type->prepData(value, &prepBuffer[0], FieldScratchSize) : value;
      if (!prepared)
         prepared = "";
      const dsize_t length = std::strlen(prepared);
      FrameTemp<char> copy(U32(std::max<dsize_t>(length + 1, FieldScratchSize)));
      std::memcpy(&copy[0], prepared, length + 1);
      if (!fld.setDataFn || fld.setDataFn(this, &copy[0]))
         Con::setData(fld.type, base, index, &value, fld.table, fld.flags);
   }
   if (isDeleted())
      return;
   if (fld.validator)
      fld.validator->validateType(this, base);
   onStaticModified(slotName);
}

DynamicFieldDictionary::Entry* SimObject::setDataFieldText(StringTableEntry slotName, const char* arrayIndex,
                                                          const char* value, dsize_t valueLength)
{
   if (!slotName)
      return nullptr;
   if (!value)
   {
      value = "";
      valueLength = 0;
   }

   if (mFlags & FlagStaticFieldAccess)
   {
      AbstractClassRep* rep = getClassRep();
      if (const AbstractClassRep::Field* fld = rep ? rep->findField(slotName) : nullptr)
      {
         setStaticDataField(*fld, slotName, arrayIndex, value);
         return nullptr;
      }
   }

   if (!(mFlags & FlagDynamicFieldAccess))
      return nullptr;
   if (!mFieldDictionary)
      mFieldDictionary = newFieldDictionary();
   StringTableEntry entryName = arrayIndex ? joinedFieldName(slotName, arrayIndex, false) : slotName;
   if (valueLength == UnknownLength)
      valueLength = std::strlen(value);
   return mFieldDictionary->setFieldValue(entryName, value, valueLength);
}

const char* SimObject::getStaticDataField(const AbstractClassRep::Field& fld, const char* arrayIndex)
{
   S32 index = 0;
   if (!arrayIndex)
   {
      if (fld.elementCount != 1)
         return "";
   }
   else
   {
      index = scriptAtoi(arrayIndex);
      if (index < 0 || index >= fld.elementCount)
         return "";
   }
   const char* text = Con::getData(fld.type, reinterpret_cast<U8*>(this) + fld.offset, index, fld.table, fld.flags);
   return fld.getDataFn ? fld.getDataFn(this, text) : text;
}

const char* SimObject::getIndexedDynamicField(StringTableEntry slotName, const char* arrayIndex) const
{
   // A joined name that was never interned cannot name a field.
   StringTableEntry entryName = joinedFieldName(slotName, arrayIndex, true);
   const char* value = entryName ? mFieldDictionary->getFieldValue(entryName) : nullptr;
   return value ? value : "";
}

const char* SimObject::getDataField(StringTableEntry slotName, const char* arrayIndex)
{
   if (!slotName)
      return "";

   if (mFlags & FlagStaticFieldAccess)
   {
      AbstractClassRep* rep = getClassRep();
      if (const AbstractClassRep::Field* fld = rep ? rep->findField(slotName) : nullptr)
         return getStaticDataField(*fld, arrayIndex);
   }

   if (!(mFlags & FlagDynamicFieldAccess) || !mFieldDictionary)
      return "";
   if (arrayIndex)
      return getIndexedDynamicField(slotName, arrayIndex);
   const char* value = mFieldDictionary->getFieldValue(slotName);
   return value ? value : "";
}

namespace FieldEntryCache {
Slot gSlots[SlotCount];
U64 gFilled = 0;

void forgetAll()
{
   for (U64 filled = gFilled; filled; filled &= filled - 1)
      gSlots[std::countr_zero(filled)].object = nullptr;
   gFilled = 0;
}
}  // namespace FieldEntryCache

DynamicFieldDictionary::Entry* SimObject::lookUpDataFieldEntry(StringTableEntry slotName, const char* arrayIndex) const
{
   if (!slotName || !(mFlags & FlagDynamicFieldAccess) || !mFieldDictionary)
      return nullptr;
   if (mFlags & FlagStaticFieldAccess)
   {
      AbstractClassRep* rep = getClassRep();
      if (rep && rep->findField(slotName))
         return nullptr;
   }
   if (arrayIndex)
      return findIndexedFieldEntry(slotName, arrayIndex);
   DynamicFieldDictionary::Entry* entry = mFieldDictionary->findDynamicField(slotName);
   if (entry)
      FieldEntryCache::fill(this, slotName, entry);
   return entry;
}

DynamicFieldDictionary::Entry* SimObject::findIndexedFieldEntry(StringTableEntry slotName,
                                                                const char* arrayIndex) const
{
   // A joined name that was never interned cannot name a field.
   StringTableEntry entryName = joinedFieldName(slotName, arrayIndex, true);
   return entryName ? mFieldDictionary->findDynamicField(entryName) : nullptr;
}

// A new text of an existing plain dynamic field is written over the held one
// when it fits, as setFieldValue does; the same text again keeps the numbers
// it reads as (checked for the lengths of longer number texts). Returns false
// when the text does not fit.
inline bool rewriteFieldText(DynamicFieldDictionary::Entry* entry, const char* value, dsize_t length)
{
   if (!fitsInPlace(entry->capacity, length))
      return false;
   if (entry->numbers && !(entry->numbers & DynamicFieldDictionary::Entry::TextPending) && length >= 8 &&
       length <= 16 && sameText(entry->value, value, length))
      return true;
   moveText(entry->value, value, length);
   entry->numbers = 0;
   return true;
}

DynamicFieldDictionary::Entry* SimObject::setDataFieldEntry(StringTableEntry slotName, const char* arrayIndex,
                                                            const char* value, U32 valueLength)
{
   // The common write: a plain field found recently.
   if (arrayIndex)
      return writeDataFieldEntry(slotName, arrayIndex, value, valueLength);
   const FieldEntryCache::Slot& slot = FieldEntryCache::slotFor(this, slotName);
   if (slot.object != this || slot.name != slotName)
      return writeDataFieldEntry(slotName, nullptr, value, valueLength);
   return setFoundFieldEntry(slot.entry, slotName, value, valueLength);
}

DynamicFieldDictionary::Entry* SimObject::setFoundFieldEntry(DynamicFieldDictionary::Entry* entry,
                                                             StringTableEntry slotName, const char* value,
                                                             U32 valueLength)
{
   // A text of up to 15 bytes is copied without a call.
   if (valueLength - 1 >= 15 || !value || !*value || !rewriteFieldText(entry, value, dsize_t(valueLength) + 1))
      return writeDataFieldEntry(slotName, nullptr, value, valueLength);
   return entry;
}

DynamicFieldDictionary::Entry* SimObject::writeDataFieldEntry(StringTableEntry slotName, const char* arrayIndex,
                                                              const char* value, U32 valueLength)
{
   if (!arrayIndex && value && valueLength && *value)
   {
      DynamicFieldDictionary::Entry* entry = findDataFieldEntry(slotName, nullptr);
      if (entry && rewriteFieldText(entry, value, dsize_t(valueLength) + 1))
         return entry;
   }
   return setDataFieldText(slotName, arrayIndex, value, value ? dsize_t(valueLength) : 0);
}

void SimObject::assignFieldsFrom(SimObject* source)
{
   if (!source)
      return;

   AbstractClassRep* rep = getClassRep();
   if (rep && source->getClassRep() == rep && source != this)
   {
      for (const AbstractClassRep::Field& f : rep->getFieldList())
      {
         if (f.elementCount < 1 || isMarkerOrDeprecated(f))
            continue;
         void* from = reinterpret_cast<U8*>(source) + f.offset;
         void* to = reinterpret_cast<U8*>(this) + f.offset;
         for (S32 j = 0; j < f.elementCount; j++)
         {
            const char* text = Con::getData(f.type, from, j, f.table, f.flags);
            if (!text)
               continue;
            // Keep a copy: the text may sit in a buffer that setData reuses.
            dsize_t length = std::strlen(text) + 1;
            FrameTemp<char> copy((U32(length)));
            std::memcpy(&copy[0], text, length);
            const char* arg = &copy[0];
            Con::setData(f.type, to, j, &arg, f.table, f.flags);
         }
      }
   }

   if (source->mFieldDictionary)
   {
      if (!mFieldDictionary)
         mFieldDictionary = newFieldDictionary();
      mFieldDictionary->assignFrom(source->mFieldDictionary);
   }
}

//-----------------------------------------------------------------------------
// Notification

inline SimObject::Notify* SimObject::allocNotify()
{
   Notify* note = gNotifyFreeList;
   if (note)
      gNotifyFreeList = note->next;
   else
      note = static_cast<Notify*>(notifyChunker().alloc(sizeof(Notify)));
   note->type = Notify::NotifyFree;
   note->ptr = nullptr;
   note->next = nullptr;
   return note;
}

void SimObject::freeNotify(Notify* note)
{
   if (!note)
      return;
   note->type = Notify::NotifyFree;
   note->ptr = nullptr;
   note->next = gNotifyFreeList;
   gNotifyFreeList = note;
}

SimObject::Notify* SimObject::removeNotify(Notify** list, S32 type, void* ptr)
{
   for (Notify** walk = list; *walk; walk = &(*walk)->next)
   {
      Notify* note = *walk;
      if (note->type == type && note->ptr == ptr)
      {
         *walk = note->next;
         note->next = nullptr;
         return note;
      }
   }
   return nullptr;
}

void SimObject::deleteNotify(SimObject* watcher)
{
   if (!watcher)
      return;
   Notify* note = allocNotify();
   note->type = Notify::NotifyDelete;
   note->ptr = watcher;
   note->next = mNotifyList;
   mNotifyList = note;

   Notify* side = allocNotify();
   side->type = Notify::NotifyWatcherSide;
   side->ptr = this;
   side->next = watcher->mNotifyList;
   watcher->mNotifyList = side;
}

void SimObject::clearNotify(SimObject* watcher)
{
   if (!watcher)
      return;
   freeNotify(removeNotify(&mNotifyList, Notify::NotifyDelete, watcher));
   freeNotify(removeNotify(&watcher->mNotifyList, Notify::NotifyWatcherSide, this));
}

void SimObject::registerReference(SimObject** slot)
{
   Notify* note = allocNotify();
   note->type = Notify::NotifyPointerSlot;
   note->ptr = slot;
   note->next = mNotifyList;
   mNotifyList = note;
}

void SimObject::unregisterReference(SimObject** slot)
{
   freeNotify(removeNotify(&mNotifyList, Notify::NotifyPointerSlot, slot));
   forgetTypedSlot(slot);
}

void SimObject::clearAllNotifications()
{
   Notify** walk = &mNotifyList;
   while (Notify* note = *walk)
   {
      if (note->type != Notify::NotifyWatcherSide)
      {
         walk = &note->next;
         continue;
      }
      *walk = note->next;
      SimObject* watched = static_cast<SimObject*>(note->ptr);
      freeNotify(removeNotify(&watched->mNotifyList, Notify::NotifyDelete, this));
      freeNotify(note);
   }
}

void SimObject::processDeleteNotifies()
{
   // The list is read again from its head after every callback: a watcher may
   // delete itself (dropping its node here) or add or remove other watches. A
   // held object, or one whose memory waits, keeps its own watches: their nodes
   // stay where they are.
   for (;;)
   {
      Notify** walk = &mNotifyList;
      while (*walk && (*walk)->type == Notify::NotifyWatcherSide && keepsWatches())
         walk = &(*walk)->next;
      Notify* note = *walk;
      if (!note)
         break;
      *walk = note->next;
      switch (note->type)
      {
      case Notify::NotifyDelete:
      {
         SimObject* watcher = static_cast<SimObject*>(note->ptr);
         Notify* partner = removeNotify(&watcher->mNotifyList, Notify::NotifyWatcherSide, this);
         freeNotify(note);
         // A registered watcher stays until its notification returns, whatever it
         // deletes; one its owner frees with delete is not held.
         if (watcher->isProperlyAdded() && !watcher->isRemoved())
         {
            Hold heldWatcher(watcher);
            watcher->onDeleteNotify(this);
         }
         else
            watcher->onDeleteNotify(this);
         freeNotify(partner);
         continue;
      }
      case Notify::NotifyPointerSlot:
      {
         SimObject** slot = static_cast<SimObject**>(note->ptr);
         *slot = nullptr;
         forgetTypedSlot(slot);
         break;
      }
      case Notify::NotifyWatcherSide:
         // A watch taken during this object's removal.
         freeNotify(removeNotify(&static_cast<SimObject*>(note->ptr)->mNotifyList, Notify::NotifyDelete, this));
         break;
      default:
         break;
      }
      freeNotify(note);
   }
}

//-----------------------------------------------------------------------------
// Helpers

bool SimObject::isMethod(const char* methodName)
{
   if (!methodName || !*methodName || !mNameSpace || !StringTable)
      return false;
   StringTableEntry name = StringTable->lookup(methodName);
   return name && Namespace::lookup(mNameSpace, name) != nullptr;
}

bool SimObject::isLocked()
{
   if (!mFieldDictionary)
      return false;
   const char* value = mFieldDictionary->getFieldValue(StringTable->insert("locked"));
   return value && strToBool(value);
}

bool SimObject::isHidden()
{
   if (!mFieldDictionary)
      return false;
   const char* value = mFieldDictionary->getFieldValue(StringTable->insert("hidden"));
   return value && strToBool(value);
}

bool SimObject::isChildOfGroup(SimGroup* group)
{
   if (!group)
      return false;
   for (SimObject* walk = this; walk; walk = walk->mGroup)
      if (walk == group)
         return true;
   return false;
}

bool SimObject::isMemberOfClass(const char* className)
{
   if (!className)
      return false;
   for (AbstractClassRep* rep = getClassRep(); rep; rep = rep->getParentClass())
      if (strCompareNoCase(rep->getClassName(), className) == 0)
         return true;
   return false;
}

//-----------------------------------------------------------------------------
// Script methods

namespace {

void printFieldLine(const char* name, S32 index, const char* value)
{
   dsize_t length = std::strlen(value);
   FrameTemp<char> escaped(U32(expandEscapeSize(length)));
   expandEscape(&escaped[0], value);
   if (index >= 0)
      Con::printf("  %s[%d] = \"%s\"", name, index, &escaped[0]);
   else
      Con::printf("  %s = \"%s\"", name, &escaped[0]);
}

bool fieldNameLess(const AbstractClassRep::Field* a, const AbstractClassRep::Field* b)
{
   return strCompareNoCase(a->fieldName, b->fieldName) < 0;
}

bool entryNameLess(const DynamicFieldDictionary::Entry* a, const DynamicFieldDictionary::Entry* b)
{
   return strCompareNoCase(a->slotName, b->slotName) < 0;
}

}  // namespace

ConsoleMethod(SimObject, save, bool, 3, 4, "obj.save(fileName, <selectedOnly>)")
{
   bool selectedOnly = argc > 3 && strToBool(argv[3]);
   return object->save(argv[2], selectedOnly);
}

ConsoleMethod(SimObject, setName, void, 3, 3, "obj.setName(newName)")
{
   object->assignName(argv[2]);
}

ConsoleMethod(SimObject, getName, const char*, 2, 2, "obj.getName()")
{
   const char* name = object->getName();
   return name ? name : "";
}

ConsoleMethod(SimObject, getClassName, const char*, 2, 2, "obj.getClassName()")
{
   const char* name = object->getClassName();
   return name ? name : "";
}

ConsoleMethod(SimObject, getFieldValue, const char*, 3, 3, "obj.getFieldValue(fieldName);")
{
   const char* value = object->getDataField(StringTable->insert(argv[2]), nullptr);
   return value ? value : "";
}

ConsoleMethod(SimObject, setFieldValue, bool, 4, 4, "obj.setFieldValue(fieldName,value);")
{
   object->setDataField(StringTable->insert(argv[2]), nullptr, argv[3]);
   return true;
}

ConsoleMethod(SimObject, setInternalName, void, 3, 3, "string InternalName")
{
   object->setInternalName(argv[2]);
}

ConsoleMethod(SimObject, getInternalName, const char*, 2, 2, "getInternalName returns the objects internal name")
{
   const char* name = object->getInternalName();
   return name ? name : "";
}

ConsoleMethod(SimObject, dumpClassHierarchy, void, 2, 2, "obj.dumpClassHierarchy()")
{
   object->dumpClassHierarchy();
}

ConsoleMethod(SimObject, isMemberOfClass, bool, 3, 3,
              " isMemberOfClass(string classname) -- returns true if this object is a member of the specified class")
{
   return object->isMemberOfClass(argv[2]);
}

ConsoleMethod(SimObject, getId, S32, 2, 2, "obj.getId()")
{
   return S32(object->getId());
}

ConsoleMethod(SimObject, getGroup, S32, 2, 2, "obj.getGroup()")
{
   SimGroup* group = object->getGroup();
   return group ? S32(group->getId()) : -1;
}

ConsoleMethod(SimObject, delete, void, 2, 2, "obj.delete()")
{
   object->deleteObject();
}

ConsoleMethod(SimObject, getDynamicFieldCount, S32, 2, 2, "obj.getDynamicFieldCount()")
{
   DynamicFieldDictionary* fields = object->getFieldDictionary();
   return fields ? S32(fields->getFieldCount()) : 0;
}

ConsoleMethod(SimObject, getDynamicField, const char*, 3, 3, "obj.getDynamicField(index)")
{
   S32 index = scriptAtoi(argv[2]);
   DynamicFieldDictionary* fields = object->getFieldDictionary();
   DynamicFieldDictionary::Entry* entry = fields && index >= 0 ? fields->getFieldByIndex(U32(index)) : nullptr;
   if (!entry)
   {
      Con::warnf("Invalid dynamic field index passed to SimObject::getDynamicField!");
      return "";
   }
   // Sized to the texts: a fixed buffer would cut or overrun long values.
   const char* value = entry->text();
   dsize_t size = std::strlen(entry->slotName) + std::strlen(value) + 2;
   char* buffer = Con::getReturnBuffer(U32(size));
   std::snprintf(buffer, size, "%s\t%s", entry->slotName, value);
   return buffer;
}

ConsoleMethod(SimObject, dump, void, 2, 2, "obj.dump()")
{
   AbstractClassRep* rep = object->getClassRep();

   Con::printf("Member Fields:");
   if (rep)
   {
      Vector<const AbstractClassRep::Field*> fields;
      for (const AbstractClassRep::Field& f : rep->getFieldList())
         if (!isMarkerOrDeprecated(f))
            fields.push_back(&f);
      std::stable_sort(fields.begin(), fields.end(), fieldNameLess);
      for (const AbstractClassRep::Field* f : fields)
      {
         void* base = reinterpret_cast<U8*>(object) + f->offset;
         for (S32 j = 0; j < f->elementCount; j++)
         {
            const char* text = Con::getData(f->type, base, j, f->table, f->flags);
            if (!text)
               continue;
            // Copy: the next getData may reuse the buffer the text sits in.
            dsize_t length = std::strlen(text) + 1;
            FrameTemp<char> value((U32(length)));
            std::memcpy(&value[0], text, length);
            printFieldLine(f->fieldName, f->elementCount > 1 ? j : -1, &value[0]);
         }
      }
   }

   Con::printf("Tagged Fields:");
   if (DynamicFieldDictionary* dict = object->getFieldDictionary())
   {
      Vector<const DynamicFieldDictionary::Entry*> entries;
      for (U32 i = 0; i < DynamicFieldDictionary::HashTableSize; i++)
         for (const DynamicFieldDictionary::Entry* walk = dict->getBucket(i); walk; walk = walk->next)
            if (!rep || !rep->findField(walk->slotName))
               entries.push_back(walk);
      std::stable_sort(entries.begin(), entries.end(), entryNameLess);
      for (const DynamicFieldDictionary::Entry* entry : entries)
         printFieldLine(entry->slotName, -1, entry->text());
   }

   Con::printf("Methods:");
   if (Namespace* ns = object->getNamespace())
   {
      Vector<Namespace::Entry*> entries;
      Namespace::getEntryList(ns, &entries);
      for (Namespace::Entry* entry : entries)
         if (entry->mType >= Namespace::Entry::ScriptFunctionType)
            Con::printf("  %s() - %s", entry->mFunctionName, entry->mUsage ? entry->mUsage : "");
   }
}

ConsoleMethod(SimObject, getType, S32, 2, 2, "obj.getType()")
{
   return S32(object->getType());
}

ConsoleMethod(SimObject, isMethod, bool, 3, 3, "obj.isMethod(string method name)")
{
   return object->isMethod(argv[2]);
}

ConsoleMethod(SimObject, isChildOfGroup, bool, 3, 3,
              " returns true, if we are in the specified simgroup - or a subgroup thereof")
{
   // Only a decimal id names the group; a name reads as 0 and finds nothing.
   SimGroup* group = nullptr;
   if (!Sim::findObject(SimObjectId(scriptAtoi(argv[2])), group))
      return false;
   return object->isChildOfGroup(group);
}

//-----------------------------------------------------------------------------
// Object text

namespace {

const char* const ObjectWriteBegin = "//--- OBJECT WRITE BEGIN ---";
const char* const ObjectWriteEnd = "//--- OBJECT WRITE END ---";


// name = "escaped value"; (name[index] when index is not negative) at the indent,
// whole whatever the lengths.
void writeFieldLine(Stream& stream, U32 tabStop, const char* name, S32 index, const char* value)
{
   char element[16] = "";
   if (index >= 0)
      std::snprintf(element, sizeof(element), "[%d]", index);
   const dsize_t nameLength = std::strlen(name);
   const dsize_t elementLength = std::strlen(element);
   const dsize_t prefixLength = nameLength + elementLength + 4;
   FrameTemp<char> line(U32(prefixLength + expandEscapeSize(std::strlen(value)) + 4));
   std::memcpy(&line[0], name, nameLength);
   std::memcpy(&line[0] + nameLength, element, elementLength);
   std::memcpy(&line[0] + nameLength + elementLength, " = \"", 4);
   expandEscape(&line[0] + prefixLength, value);
   std::strcat(&line[0], "\";\r\n");
   ObjectText::writeIndent(stream, tabStop);
   ObjectText::write(stream, &line[0]);
}

// A copy of a text that later console calls may overwrite.
struct TextCopy
{
   FrameTemp<char> buffer;
   explicit TextCopy(const char* text) : buffer(U32(std::strlen(text) + 1))
   {
      std::memcpy(&buffer[0], text, std::strlen(text) + 1);
   }
   const char* c_str() { return &buffer[0]; }
};

// value made relative to root: "." or "~" then the value from the last
// character of the root on; null when it does not begin with root.
bool startsWithNoCase(const char* value, const char* root, dsize_t rootLength)
{
   for (dsize_t i = 0; i < rootLength; i++)
   {
      U8 a = U8(value[i]), b = U8(root[i]);
      if (!a)
         return false;
      if (a >= 'A' && a <= 'Z')
         a = U8(a + 32);
      if (b >= 'A' && b <= 'Z')
         b = U8(b + 32);
      if (a != b)
         return false;
   }
   return true;
}

/// One line of a text: its bytes without the line end, and the line end's length
/// (2 for CR LF, 1 for LF, 0 for a last line without one).
struct LineSpan
{
   U32 start;
   U32 length;
   U32 endLength;
};

// The lines of a text (ending at LF or CR LF), as offsets into it.
void splitLines(const char* text, U32 size, Vector<LineSpan>& lines)
{
   U32 start = 0;
   for (U32 i = 0; i < size; i++)
   {
      if (text[i] != '\n')
         continue;
      U32 end = i > start && text[i - 1] == '\r' ? i - 1 : i;
      lines.push_back(LineSpan{start, end - start, i + 1 - end});
      start = i + 1;
   }
   if (start < size)
      lines.push_back(LineSpan{start, size - start, 0});
}

using ScriptText::isNameChar;

const char* skipBlanks(const char* p, const char* end)
{
   while (p < end && (*p == ' ' || *p == '\t'))
      p++;
   return p;
}

// True when the line is the marker, blanks before and after it aside.
bool isMarkerLine(const char* text, const LineSpan& line, const char* marker)
{
   const char* p = text + line.start;
   const char* end = p + line.length;
   p = skipBlanks(p, end);
   while (end > p && (end[-1] == ' ' || end[-1] == '\t'))
      end--;
   return std::strlen(marker) == dsize_t(end - p) && std::memcmp(p, marker, dsize_t(end - p)) == 0;
}

// The marked block of a file: the indexes of its BEGIN and END lines, both -1
// when it has neither. problem is empty when the markers are one BEGIN line with
// one END line below it, or none at all; else it says what is wrong, naming the line.
struct MarkedBlock
{
   S32 begin = -1;
   S32 end = -1;
   std::string problem;
};

MarkedBlock findMarkedBlock(const char* text, const Vector<LineSpan>& lines)
{
   MarkedBlock block;
   for (U32 i = 0; i < lines.size() && block.problem.empty(); i++)
   {
      const bool begin = isMarkerLine(text, lines[i], ObjectWriteBegin);
      if (!begin && !isMarkerLine(text, lines[i], ObjectWriteEnd))
         continue;
      const U32 number = i + 1;
      if (begin && block.begin < 0)
         block.begin = S32(i);
      else if (begin)
         block.problem = "line " + std::to_string(number) + " begins a second marked block";
      else if (block.begin < 0)
         block.problem = "line " + std::to_string(number) + " ends a block that no line begins";
      else if (block.end >= 0)
         block.problem = "line " + std::to_string(number) + " ends the block a second time";
      else
         block.end = S32(i);
   }
   if (block.problem.empty() && block.begin >= 0 && block.end < 0)
      block.problem = "line " + std::to_string(block.begin + 1) + " begins a block that no line ends";
   return block;
}

// True when the line holds "new Class(name" followed by ')', ':' or a blank.
bool lineDefines(const char* text, const LineSpan& line, const char* name)
{
   const char* p = text + line.start;
   const char* end = p + line.length;
   const dsize_t nameLength = std::strlen(name);
   for (; p + 3 <= end; p++)
   {
      if (std::strncmp(p, "new", 3) != 0 || (p > text + line.start && isNameChar(p[-1])))
         continue;
      const char* q = skipBlanks(p + 3, end);
      if (q == p + 3 && q < end && isNameChar(*q))
         continue;
      while (q < end && isNameChar(*q))
         q++;
      q = skipBlanks(q, end);
      if (q == end || *q != '(')
         continue;
      q = skipBlanks(q + 1, end);
      if (dsize_t(end - q) < nameLength || !strEqualsNoCase(q, name, nameLength))
         continue;
      q = skipBlanks(q + nameLength, end);
      if (q < end && (*q == ')' || *q == ':'))
         return true;
   }
   return false;
}

// The first name of object and its members that a line outside the marked
// block defines; null when none does.
const char* definedOutsideMarkers(SimObject* object, const char* text, const Vector<LineSpan>& lines,
                                  const MarkedBlock& block)
{
   if (const char* name = object->getName(); name && name[0])
      for (U32 i = 0; i < lines.size(); i++)
         if ((S32(i) < block.begin || S32(i) > block.end) && lineDefines(text, lines[i], name))
            return name;
   if (SimSet* set = dynamic_cast<SimSet*>(object))
      for (SimObject* member : *set)
         if (const char* name = definedOutsideMarkers(member, text, lines, block))
            return name;
   return nullptr;
}

}  // namespace

void SimObject::writeFields(Stream& stream, U32 tabStop)
{
   AbstractClassRep* rep = getClassRep();
   if (!rep)
      return;

   TextCopy docRoot(Con::getVariable("$DocRoot"));
   TextCopy modRoot(Con::getVariable("$ModRoot"));
   dsize_t docRootLength = std::strlen(docRoot.c_str());
   dsize_t modRootLength = std::strlen(modRoot.c_str());

   for (const AbstractClassRep::Field& f : rep->getFieldList())
   {
      if (isMarkerOrDeprecated(f))
         continue;
      for (S32 j = 0; j < f.elementCount; j++)
      {
         char index[16];
         std::snprintf(index, sizeof(index), "%d", j);
         const char* fetched = getDataField(f.fieldName, index);
         if (!fetched)
            continue;
         TextCopy value(fetched);
         if (!writeField(f.fieldName, value.c_str()))
            continue;

         const char* text = value.c_str();
         FrameTemp<char> relative(U32(std::strlen(text) + 2));
         if (f.type == TypeFilename)
         {
            if (docRootLength && startsWithNoCase(text, docRoot.c_str(), docRootLength))
            {
               relative[0] = '.';
               std::strcpy(&relative[1], text + docRootLength - 1);
               text = &relative[0];
            }
            else if (modRootLength && startsWithNoCase(text, modRoot.c_str(), modRootLength))
            {
               relative[0] = '~';
               std::strcpy(&relative[1], text + modRootLength - 1);
               text = &relative[0];
            }
         }
         writeFieldLine(stream, tabStop, f.fieldName, f.elementCount > 1 ? j : -1, text);
      }
   }

   if (!mFieldDictionary || !mCanSaveFieldDictionary)
      return;
   Vector<const DynamicFieldDictionary::Entry*> entries;
   for (U32 i = 0; i < DynamicFieldDictionary::HashTableSize; i++)
   {
      for (const DynamicFieldDictionary::Entry* walk = mFieldDictionary->getBucket(i); walk; walk = walk->next)
      {
         if (rep->findField(walk->slotName) || !writeField(walk->slotName, walk->text()))
            continue;
         // Written back as an assignment, the name must stay a name.
         if (!isPlainScriptName(walk->slotName))
         {
            Con::warnf("SimObject::writeFields - field \"%s\" of object %d is not a plain name; not written.",
                       walk->slotName, S32(mId));
            continue;
         }
         entries.push_back(walk);
      }
   }
   std::stable_sort(entries.begin(), entries.end(), entryNameLess);
   for (const DynamicFieldDictionary::Entry* entry : entries)
   {
      writeFieldLine(stream, tabStop + 1, entry->slotName, -1, entry->text());
   }
}

void SimObject::write(Stream& stream, U32 tabStop, U32 flags)
{
   if ((flags & WriteSelectedOnly) && !isSelected())
      return;

   const char* className = getClassName();
   ObjectText::writeHead(stream, tabStop, className, mObjectName);
   writeFields(stream, tabStop + 1);
   ObjectText::writeIndent(stream, tabStop);
   ObjectText::write(stream, "};\r\n");
}

bool SimObject::save(const char* fileName, bool onlySelected)
{
   if (!ResourceManager::isValidWriteFileName(fileName))
   {
      Con::errorf("SimObject::save - cannot write to %s: %s.", fileName ? fileName : "",
                  writeFailureReason(fileName ? fileName : ""));
      return false;
   }

   // A file is written only when it reads back.
   if (ObjectText::nestingDepth(this) > ObjectText::MaxReadableNesting)
   {
      Con::errorf("SimObject::save - %s: the objects nest more than %u levels deep, deeper than a script file "
                  "reads back; not saved.",
                  fileName, ObjectText::MaxReadableNesting);
      return false;
   }

   // The old contents: everything outside the marked block is kept.
   char* oldText = nullptr;
   U32 oldSize = 0;
   {
      FileStream old;
      if (old.open(fileName, FileStream::Read))
      {
         oldSize = old.getStreamSize();
         oldText = static_cast<char*>(memoryAlloc(oldSize + 1));
         if (oldSize && !old.read(oldSize, oldText))
            oldSize = 0;
         oldText[oldSize] = 0;
         old.close();
      }
   }

   Vector<LineSpan> lines;
   if (oldText)
      splitLines(oldText, oldSize, lines);
   // Only one well-formed block is replaced: with any other markers the text
   // below a BEGIN line would be lost, or a second definition left to run.
   const MarkedBlock block = findMarkedBlock(oldText, lines);
   if (!block.problem.empty())
   {
      Con::errorf("SimObject::save - %s: %s; not saved. The file must hold the line \"%s\" once and the line "
                  "\"%s\" once below it, or neither.",
                  fileName, block.problem.c_str(), ObjectWriteBegin, ObjectWriteEnd);
      memoryFree(oldText);
      return false;
   }
   // Written between the markers, a definition the file already holds outside
   // them would run twice.
   if (const char* defined = oldText ? definedOutsideMarkers(this, oldText, lines, block) : nullptr)
   {
      Con::errorf("SimObject::save - %s already defines %s outside the lines \"%s\" and \"%s\"; not saved. "
                  "Put those lines around its definition, or save to another file.",
                  fileName, defined, ObjectWriteBegin, ObjectWriteEnd);
      memoryFree(oldText);
      return false;
   }

   FileStream out;
   if (!ResourceManager::openForWrite(fileName, out))
   {
      Con::errorf("SimObject::save - cannot write to %s: %s.", fileName, writeFailureReason(fileName));
      memoryFree(oldText);
      return false;
   }

   const char* lastSlash = std::strrchr(fileName, '/');
   const char* firstSlash = std::strchr(fileName, '/');
   std::string docRoot = lastSlash ? std::string(fileName, lastSlash + 1) : std::string();
   std::string modRoot = firstSlash ? std::string(fileName, firstSlash + 1) : std::string();
   Con::setVariable("$DocRoot", docRoot.c_str());
   Con::setVariable("$ModRoot", modRoot.c_str());

   // The lines above the block (all of them when there is none), the block, the lines
   // below it. Kept lines keep their bytes and line ends; a last line without one gets
   // the file's first line end when the block follows it, so that the block starts a
   // line of its own.
   const char* fileLineEnd = "\r\n";
   for (const LineSpan& line : lines)
      if (line.endLength)
      {
         fileLineEnd = line.endLength == 1 ? "\n" : "\r\n";
         break;
      }
   auto copyLines = [&](U32 first, U32 end, bool blockFollows) {
      for (U32 line = first; line < end; line++)
      {
         const LineSpan& span = lines[line];
         out.write(span.length + span.endLength, oldText + span.start);
         if (!span.endLength && blockFollows)
            ObjectText::write(out, fileLineEnd);
      }
   };
   copyLines(0, block.begin >= 0 ? U32(block.begin) : lines.size(), true);
   ObjectText::write(out, ObjectWriteBegin);
   ObjectText::write(out, "\r\n");
   write(out, 0, onlySelected ? U32(WriteSelectedOnly) : 0u);
   ObjectText::write(out, ObjectWriteEnd);
   ObjectText::write(out, "\r\n");
   if (block.end >= 0)
      copyLines(U32(block.end) + 1, lines.size(), false);

   Con::setVariable("$DocRoot", "");
   Con::setVariable("$ModRoot", "");
   memoryFree(oldText);

   // The file replaces the old one only when every write succeeded.
   if (!out.finish(out.getStatus() == Stream::Ok))
   {
      Con::errorf("SimObject::save - could not write %s.", fileName);
      return false;
   }
   // A compiled file of the old text would run in place of the new one wherever
   // it is not older (in a copy of the folder, say).
   std::string written;
   char compiled[Con::CompiledFileNameSize];
   if (Platform::makeWritePath(fileName, written) &&
       Con::getCompiledFileName(written.c_str(), compiled, sizeof(compiled)))
      Platform::fileDelete(compiled);
   return true;
}
