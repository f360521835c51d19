#pragma once
// Simulation objects: the base class of every object scripts can name, find,
// call methods on and delete; its dynamic fields, delete notification, safe
// pointers, and the object dictionaries' entry points.
//
// Where things live:
//   SimObject, DynamicFieldDictionary, SimObjectPtr ......... simObject.cpp
//   SimIdDictionary, SimManagerNameDictionary,
//   SimNameDictionary and the Sim:: functions marked
//   "dictionaries" below ..................................... simDictionary.cpp
//   SimSet, SimGroup, SimDataBlock, SimEvent, the event queue
//   and the Sim:: functions marked "simulation" below ...... their own files
#include "console/objects/consoleObject.h"
#include "platform/stringTable.h"
#include "platform/tVector.h"
#include "platform/types.h"

#include <atomic>

class Namespace;
class Stream;
class SimObject;

/// Script text objects write of themselves (simObjectWriter.cpp).
namespace ObjectText {
/// text as it stands.
void write(Stream& stream, const char* text);
/// Three spaces a tab stop, up to MaxIndentStops: deeper lines keep that indent,
/// so the text grows in step with the objects, not with the square of their depth.
void writeIndent(Stream& stream, U32 tabStop);
inline constexpr U32 MaxIndentStops = 16;
/// The deepest nesting of objects (an object inside a set inside ...) that a
/// script file reads back; writers refuse deeper objects.
inline constexpr U32 MaxReadableNesting = 900;
/// How deep object nests (1 for an object that holds no others), counted up to
/// one past limit: a deeper one (or a set that holds itself) answers limit + 1.
U32 nestingDepth(SimObject* object, U32 limit = MaxReadableNesting);
/// "new Class(name) {" at the indent. A name that is not a plain identifier is
/// written as an escaped string, so that reading the text back cannot run any
/// part of it as code.
void writeHead(Stream& stream, U32 tabStop, const char* className, const char* name);
}  // namespace ObjectText
class SimSet;
class SimGroup;
class SimDataBlock;
class SimDataBlockGroup;
class SimEvent;
class SimConsoleEvent;
class SimIdDictionary;
class SimManagerNameDictionary;
class SimNameDictionaryBase;
class SimNameDictionary;

typedef U32 SimObjectId;
typedef U32 SimTime;

/// Object id ranges. Datablocks take ids 3 to 1026; every other object takes
/// the next id of a counter that starts at 1027.
enum SimObjectIdRange : SimObjectId
{
   DataBlockObjectIdFirst = 3,
   DataBlockObjectIdBitSize = 10,
   DataBlockObjectIdLast = DataBlockObjectIdFirst + (1 << DataBlockObjectIdBitSize) - 1,  // 1026
   DynamicObjectIdFirst = DataBlockObjectIdLast + 1,                                      // 1027
   RootGroupId = 0xFFFFFFFF,
};

/// Validates a static field after a write by name. The field's storage (its
/// first element) is passed.
class TypeValidator
{
public:
   virtual ~TypeValidator() = default;
   virtual void validateType(SimObject* object, void* typePtr) = 0;
};

//-----------------------------------------------------------------------------

/// The dynamic fields of one object: name/value pairs in 19 buckets. An empty
/// value is never held: setting a field to "" removes it.
class DynamicFieldDictionary
{
public:
   static const U32 HashTableSize = 19;

   /// Values of up to this many bytes (terminator included) are held in the entry.
   static const U32 InlineValueSize = 20;

   struct Entry
   {
      /// Bits of numbers: which of floatValue and intValue hold what the text
      /// reads as, and whether the text is still to be written from floatValue
      /// (a number whose text is exact; both numbers are then held).
      enum : U8
      {
         NumberFloat = 1,
         NumberInt = 2,
         TextPending = 4,
      };

      /// The value's text, written first when it is pending.
      const char* text() const { return (numbers & TextPending) ? writePendingText() : value; }
      /// Writes the pending text of floatValue into the value buffer.
      const char* writePendingText() const;

      StringTableEntry slotName;
      char* value;  // inlineValue, or a heap copy; stale while TextPending is set
      Entry* next;
      U32 capacity;  // bytes of the value buffer
      U8 numbers;    // cleared by every change of the text
      char inlineValue[InlineValueSize];
      S32 intValue;
      F64 floatValue;
   };

   DynamicFieldDictionary();
   ~DynamicFieldDictionary();
   DynamicFieldDictionary(const DynamicFieldDictionary&) = delete;
   DynamicFieldDictionary& operator=(const DynamicFieldDictionary&) = delete;

   /// Sets, replaces or (value null or "") removes the field of an interned name.
   void setFieldValue(StringTableEntry slotName, const char* value);
   /// The same for a value whose length (strlen) is known; returns the entry
   /// that holds the value, or null when the field was removed.
   Entry* setFieldValue(StringTableEntry slotName, const char* value, dsize_t valueLength);
   /// The value, or null when the field does not exist.
   const char* getFieldValue(StringTableEntry slotName) const
   {
      Entry* entry = findDynamicField(slotName);
      return entry ? entry->text() : nullptr;
   }
   Entry* findDynamicField(StringTableEntry slotName) const
   {
      if (!slotName)
         return nullptr;
      for (Entry* walk = mHashTable[getBucketIndex(slotName)]; walk; walk = walk->next)
         if (walk->slotName == slotName)
            return walk;
      return nullptr;
   }
   /// Sets every field of from into this dictionary (the change count rises once more).
   void assignFrom(const DynamicFieldDictionary* from);

   /// Raised when an entry is added or removed and once per assignFrom.
   U32 getChangeCount() const { return mChangeCount; }
   /// Iteration: bucket 0 to 18, each chain from its head.
   U32 getFieldCount() const;
   /// The index-th entry in iteration order, or null.
   Entry* getFieldByIndex(U32 index) const;
   Entry* getBucket(U32 bucket) const { return bucket < HashTableSize ? mHashTable[bucket] : nullptr; }

   static U32 getBucketIndex(StringTableEntry slotName) { return U32((uintptr_t(slotName) >> 2) % HashTableSize); }

private:
   Entry* mHashTable[HashTableSize];
   U32 mChangeCount;

   static Entry* allocEntry();
   static void freeEntry(Entry* entry);
   /// setFieldValue on the link that holds the name's entry (or the chain's
   /// end when there is none).
   Entry* changeEntry(Entry** walk, StringTableEntry slotName, const char* value, dsize_t valueLength);
};

/// Plain dynamic fields found recently, (object, name) to entry, so that a
/// field read and written again is not looked up each time. A slot counts
/// only while no entry has been freed and no object's field-access flags have
/// changed since it was filled: forgetAll empties every slot filled since the
/// last time, which gFilled marks.
namespace FieldEntryCache {
/// Filled with a non-null entry; an empty slot has a null object.
struct alignas(32) Slot
{
   const SimObject* object;
   StringTableEntry name;
   DynamicFieldDictionary::Entry* entry;
};
inline constexpr U32 SlotCount = 64;
extern Slot gSlots[SlotCount];
/// Bit i set: gSlots[i] was filled since the last forgetAll.
extern U64 gFilled;
/// No slot filled so far counts any more.
void forgetAll();
/// The slot of (object, name): bits 4 to 9 of the object's address, with
/// bits 3 to 8 of the name's, computed as the slot's byte offset.
inline Slot& slotFor(const SimObject* object, StringTableEntry name)
{
   static_assert(sizeof(Slot) == 32);
   const uintptr_t offset = ((uintptr_t(object) << 1) ^ (uintptr_t(name) << 2)) & ((SlotCount - 1) * sizeof(Slot));
   return *reinterpret_cast<Slot*>(reinterpret_cast<char*>(gSlots) + offset);
}
/// Files the entry found for (object, name).
inline void fill(const SimObject* object, StringTableEntry name, DynamicFieldDictionary::Entry* entry)
{
   Slot& slot = slotFor(object, name);
   slot = {object, name, entry};
   gFilled |= U64(1) << (&slot - gSlots);
}
}  // namespace FieldEntryCache

//-----------------------------------------------------------------------------

class SimObject : public ConsoleObject
{
   typedef ConsoleObject Parent;
   friend class SimIdDictionary;
   friend class SimNameDictionaryBase;
   friend class SimManagerNameDictionary;
   friend class SimNameDictionary;
   friend class SimSet;
   friend class SimGroup;
   friend class SimDataBlock;
   friend class SimDataBlockGroup;

public:
   /// A node of an object's notify list.
   struct Notify
   {
      enum Type : S32
      {
         NotifyWatcherSide = 0,  // held by a watcher; ptr names the watched object
         NotifyDelete = 1,       // held by a watched object; ptr names the watcher to tell
         NotifyPointerSlot = 2,  // ptr is the address of a SimObject* to clear
         NotifyFree = 3,         // on the free list
      };
      S32 type;
      void* ptr;
      Notify* next;
   };

   enum Flags : U32
   {
      FlagDeleted = 0x01,
      FlagRemoved = 0x02,
      FlagAdded = 0x08,
      FlagSelected = 0x10,
      FlagExpanded = 0x20,
      FlagStaticFieldAccess = 0x40,
      FlagDynamicFieldAccess = 0x80,
   };

   /// Flags of SimObject::write.
   enum WriteFlags : U32
   {
      WriteSelectedOnly = 0x01,
   };

   SimObject();
   ~SimObject() override;
   SimObject(const SimObject&) = delete;
   SimObject& operator=(const SimObject&) = delete;

   /// Destruction also clears every object-pointer field of the dying object
   /// that is registered with another object.
   static void* operator new(dsize_t size) { return memoryAlloc(size); }
   static void* operator new(dsize_t, void* where) noexcept { return where; }
   static void operator delete(void* ptr, dsize_t size);
   static void operator delete(void*, void*) noexcept {}

   // ---- Virtual operations ---------------------------------------------------
   virtual bool save(const char* fileName, bool onlySelected = false);
   /// Prints "<class> ->" for the class and each parent, as warnings.
   virtual void dumpClassHierarchy();
   /// Extra creation arguments of a new expression; the base accepts none.
   virtual bool processArguments(S32 argc, const char** argv);
   /// Sets FlagAdded and the class namespace; true.
   virtual bool onAdd();
   /// Clears FlagAdded.
   virtual void onRemove();
   /// After a group adopted the object.
   virtual void onGroupAdd();
   /// Before the object's group lets it go.
   virtual void onGroupRemove();
   /// After a static field was written by name.
   virtual void onStaticModified(const char* slotName);
   virtual void inspectPreApply();
   virtual void inspectPostApply();
   /// An object this one watches is being deleted.
   virtual void onDeleteNotify(SimObject* object);
   /// A child by '/'-separated path; the base has none.
   virtual SimObject* findObject(const char* name);
   /// Whether the object writer writes a field; the base: non-null, non-empty.
   virtual bool writeField(StringTableEntry fieldName, const char* value);
   virtual void write(Stream& stream, U32 tabStop, U32 flags = 0);
   virtual void writeFields(Stream& stream, U32 tabStop);

   // ---- Registration and lifetime --------------------------------------------
   /// Gives the object an id when it has none, enters it in the dictionaries
   /// and calls onAdd. False (and unregistered again) when onAdd fails or the
   /// object was deleted during onAdd; the caller then frees it with delete.
   bool registerObject();
   bool registerObject(SimObjectId id);
   bool registerObject(const char* name);
   bool registerObject(const char* name, SimObjectId id);
   /// Takes the object out of the simulation without destroying it; whoever
   /// calls it frees the object afterwards with delete.
   void unregisterObject();
   /// Unregisters and destroys the object. During registration this only marks
   /// the object deleted (registration then fails); on an object already being
   /// removed, or removed by its owner, it does nothing; on a delete-protected
   /// object it prints an error. Classes that defer destruction (controls
   /// inside a GUI call) override it.
   virtual void deleteObject();

   // ---- Deletion while native code runs ----
   /// The rule: a script callback can delete any object (the one running the
   /// native method, its set, its parent, its scene...), and yet no native code
   /// ever reads memory that a callback it started has freed.
   ///
   /// - While native code that goes on afterwards is below the running script, a
   ///   NativeScope is open: every call into script from native code opens one
   ///   (Con::execute, Con::executef, Con::evaluate), and so does every GUI call.
   ///   deleteObject then removes the object at once (unregistered, its removal
   ///   callbacks run, isObject false, holds answer removed) but only queues its
   ///   memory. The queue is freed at a safe point, where no such native code is
   ///   left: when a native function called from script returns to a script that
   ///   no NativeScope runs under, and at the end of each main-loop pass.
   /// - With no scope open (the top of a script file, a scheduled call, a console
   ///   line: Con::TopEntry) deletion frees at once, so a loop that creates and
   ///   deletes objects there keeps its memory flat. Under a scope the price is the
   ///   memory of every object deleted there, held until the scope's native code is
   ///   done.
   /// - Scene updates keep a third timing of their own (zypSceneStep.cpp), because
   ///   their walks need the objects still registered, not just readable: while
   ///   any scene graph updates, a script delete() of a scene object in a scene
   ///   only asks its graph to delete it at the graph's next update, and one of a
   ///   scene object in no scene (or of a graph during its own update) waits until
   ///   the outermost update ends. Until then the object is not removed (isObject
   ///   is true, holds answer not removed); its deletion then follows this rule.
   /// - So native code never asks whether memory is still there. After a call that
   ///   may run script it asks a hold whether what it works on was removed, and
   ///   stops cleanly when it was:
   ///
   ///    Hold self(this), heldObject(object);
   ///    Con::executef(this, 2, "onChanged", object->getIdString());
   ///    if (self.removed() || heldObject.removed())
   ///       return;  // both stay readable; touch neither again
   ///
   /// - removed() answers whether the object was removed (deleted, or taken out by
   ///   its owner) since the hold began. An object already being removed when the
   ///   hold began (a method its own removal runs) is not removed to that hold: the
   ///   method finishes its work. A held object is also freed no sooner than its
   ///   last hold ends. Delete notification holds each registered watcher across
   ///   onDeleteNotify.
   /// - A removed object whose memory waits keeps hearing onDeleteNotify for what
   ///   it watches until it is freed, so it never keeps a pointer to an object
   ///   removed meanwhile.
   /// - Stored references (members) clear themselves instead (SimObjectPtr,
   ///   registerReference); within one method the hold is the guard.
   /// - A list of objects a method walks across callbacks keeps a hold beside
   ///   each object (std::vector<Hold>, or a snapshot that pairs them, such as
   ///   GuiControl::ChildSnapshot) and skips each entry once removed().
   /// - A removed connection may keep sending until its peer has its events.
   class Hold
   {
   public:
      explicit Hold(SimObject* object);
      ~Hold();
      /// Moves the hold (a list of holds); the source holds nothing then.
      Hold(Hold&& other) noexcept : mObject(other.mObject), mWasRemoved(other.mWasRemoved)
      {
         other.mObject = nullptr;
      }
      Hold(const Hold&) = delete;
      Hold& operator=(const Hold&) = delete;
      /// Whether the object was removed since the hold began (false for none).
      bool removed() const { return mObject && !mWasRemoved && mObject->isRemoved(); }

   private:
      SimObject* mObject;
      bool mWasRemoved;
   };
   /// Native code that goes on after the script it runs (see the rule above).
   class NativeScope
   {
   public:
      /// A scope that does not count (counts false) changes nothing.
      explicit NativeScope(bool counts = true) : mCounts(counts) { sNativeDepth += counts; }
      ~NativeScope() { sNativeDepth -= mCounts; }
      NativeScope(const NativeScope&) = delete;
      NativeScope& operator=(const NativeScope&) = delete;

   private:
      bool mCounts;
   };
   static bool inNativeScope() { return sNativeDepth != 0; }
   /// A safe point: frees the queued objects when no NativeScope is open.
   static void freeDeferred()
   {
      if (__builtin_expect(sDeferredFrees != nullptr, 0) && sNativeDepth == 0)
         freeQueuedObjects();
   }
   bool isHeld() const { return mHoldCount != 0; }
   /// Frees an unregistered object now, when the last hold on it ends, or at the
   /// next safe point while a NativeScope is open.
   void destroyWhenReleased();
   /// True while registerObject runs (onAdd included).
   bool isRegistering() const { return mLifeState == LifeRegistering; }

   /// A new id; 0 takes the next object id (when added; else left for registration).
   void setId(SimObjectId id);
   /// Renames the object; null or "" removes the name.
   void assignName(const char* name);

   /// Objects native code must keep (the named roots) refuse deleteObject
   /// until the protection is lifted.
   void setDeleteProtected(bool on) { mDeleteProtected = on; }
   bool isDeleteProtected() const { return mDeleteProtected; }

   // ---- State ----------------------------------------------------------------
   SimObjectId getId() const { return mId; }
   /// The id as "%d" text; kept in the object, valid while its id is unchanged.
   const char* getIdString() const { return mIdString; }
   StringTableEntry getName() const { return mObjectName; }
   SimGroup* getGroup() const { return mGroup; }
   Namespace* getNamespace() const { return mNameSpace; }
   U32 getType() const { return mTypeMask; }
   U32 getFlags() const { return mFlags; }
   void setFlags(U32 flags) { changeFlags(mFlags | flags); }
   void clearFlags(U32 flags) { changeFlags(mFlags & ~flags); }
   bool isProperlyAdded() const { return (mFlags & FlagAdded) != 0; }
   bool isDeleted() const { return (mFlags & FlagDeleted) != 0; }
   bool isRemoved() const { return (mFlags & (FlagDeleted | FlagRemoved)) != 0; }
   bool isSelected() const { return (mFlags & FlagSelected) != 0; }
   void setSelected(bool sel) { sel ? mFlags |= FlagSelected : mFlags &= ~FlagSelected; }
   bool isExpanded() const { return (mFlags & FlagExpanded) != 0; }
   void setExpanded(bool exp) { exp ? mFlags |= FlagExpanded : mFlags &= ~FlagExpanded; }
   void setModStaticFields(bool on) { on ? setFlags(FlagStaticFieldAccess) : clearFlags(FlagStaticFieldAccess); }
   void setModDynamicFields(bool on) { on ? setFlags(FlagDynamicFieldAccess) : clearFlags(FlagDynamicFieldAccess); }
   bool getCanSaveDynamicFields() const { return mCanSaveFieldDictionary; }
   void setCanSaveDynamicFields(bool on) { mCanSaveFieldDictionary = on; }
   StringTableEntry getInternalName() const { return mInternalName; }
   /// Interns the text; null or "" clears it.
   void setInternalName(const char* name);
   DynamicFieldDictionary* getFieldDictionary() const { return mFieldDictionary; }

   // ---- Fields by name -------------------------------------------------------
   /// Writes a static field (element arrayIndex, decimal text or null) or, when
   /// no static field has the name, the dynamic field (name and index joined).
   void setDataField(StringTableEntry slotName, const char* arrayIndex, const char* value)
   {
      setDataFieldText(slotName, arrayIndex, value, UnknownLength);
   }
   /// The same for a value whose length (strlen) is known, which a dynamic
   /// field then does not measure again.
   void setDataField(StringTableEntry slotName, const char* arrayIndex, const char* value, U32 valueLength)
   {
      setDataFieldText(slotName, arrayIndex, value, value ? dsize_t(valueLength) : 0);
   }
   /// The field's text; "" when there is none (a get callback may answer null).
   const char* getDataField(StringTableEntry slotName, const char* arrayIndex);
   /// The dynamic field entry that getDataField reads, or null when a static
   /// field has the name, dynamic fields are off or the field does not exist.
   __attribute__((always_inline)) DynamicFieldDictionary::Entry* findDataFieldEntry(StringTableEntry slotName,
                                                                                    const char* arrayIndex) const
   {
      if (!arrayIndex)
      {
         const FieldEntryCache::Slot& slot = FieldEntryCache::slotFor(this, slotName);
         if (__builtin_expect(slot.object == this && slot.name == slotName, 1))
         {
            DynamicFieldDictionary::Entry* entry = slot.entry;
            if (!entry)
               __builtin_unreachable();  // only entries found are filed
            return entry;
         }
      }
      return lookUpDataFieldEntry(slotName, arrayIndex);
   }
   /// setDataField with the value's length; returns the dynamic field entry
   /// that now holds the value, or null when a static field was written, the
   /// field was removed or the write was refused.
   DynamicFieldDictionary::Entry* setDataFieldEntry(StringTableEntry slotName, const char* arrayIndex,
                                                    const char* value, U32 valueLength);
   /// setDataFieldEntry of a plain field whose entry findDataFieldEntry gave,
   /// with nothing run since: a short text is written there without a lookup.
   DynamicFieldDictionary::Entry* setFoundFieldEntry(DynamicFieldDictionary::Entry* entry, StringTableEntry slotName,
                                                     const char* value, U32 valueLength);
   /// Copies static fields from an object of the same class, and every dynamic field.
   void assignFieldsFrom(SimObject* source);

   // ---- Notification and references --------------------------------------------
   /// The watcher's onDeleteNotify runs with this object when it is deleted.
   void deleteNotify(SimObject* watcher);
   /// Undoes one deleteNotify of the watcher.
   void clearNotify(SimObject* watcher);
   /// Registers a SimObject* variable that is cleared when this object is deleted.
   void registerReference(SimObject** slot);
   void unregisterReference(SimObject** slot);
   /// As watcher: drops every watch this object holds on others.
   void clearAllNotifications();
   /// Tells every watcher and clears every registered pointer (during unregistration).
   void processDeleteNotifies();

   // ---- Helpers ----------------------------------------------------------------
   /// True when the name is not empty and the namespace chain has that function.
   bool isMethod(const char* methodName);
   /// The dynamic fields "locked" and "hidden" read as bools.
   bool isLocked();
   bool isHidden();
   /// True when this object is group or lies below it.
   bool isChildOfGroup(SimGroup* group);
   /// True when the class or a parent class has that name (case ignored).
   bool isMemberOfClass(const char* className);

   static void initPersistFields();
   DECLARE_CONOBJECT(SimObject);

protected:
   StringTableEntry mObjectName;
   SimObject* nextNameObject;         // group name dictionary chain; -1 unlinked
   SimObject* nextManagerNameObject;  // global name dictionary chain; -1 unlinked
   SimObject* nextIdObject;           // id dictionary chain
   SimGroup* mGroup;
   U32 mFlags;
   Notify* mNotifyList;
   SimObjectId mId;
   Namespace* mNameSpace;
   U32 mTypeMask;
   DynamicFieldDictionary* mFieldDictionary;
   bool mCanSaveFieldDictionary;
   StringTableEntry mInternalName;

   /// Unregistration steps after FlagRemoved is set: onRemove, then a group's
   /// members (removeMembers), then finishUnregistration; removeFromGroup
   /// selects step 4.
   void runUnregistration(bool removeFromGroup);
   /// The steps after onRemove and the members.
   void finishUnregistration(bool removeFromGroup, bool wasRegistering);

private:
   /// The members' phase of unregistration, after the whole of onRemove: a
   /// group removes its members (SimGroup); other objects have none.
   virtual void removeMembers() {}

   enum LifeState : U8
   {
      LifeIdle = 0,
      LifeRegistering = 1,
      LifeUnregistering = 2,
   };
   U8 mLifeState;
   bool mInIdDictionary;
   bool mDeleteProtected;
   bool mDestroyOnRelease;
   U16 mHoldCount;
   char mIdString[12];

   /// Open NativeScopes; objects whose memory waits for the next safe point,
   /// chained through nextIdObject (they have left the id dictionary).
   static inline U32 sNativeDepth = 0;
   static inline SimObject* sDeferredFrees = nullptr;
   __attribute__((noinline)) static void freeQueuedObjects();
   /// Whether the removed object keeps its watches until it is freed.
   bool keepsWatches() const { return mHoldCount != 0 || (isDeleted() && sNativeDepth != 0); }

   void updateIdString();
   static constexpr dsize_t UnknownLength = ~dsize_t(0);
   /// setDataField with the value's length, or UnknownLength; the dynamic
   /// field entry written, or null.
   DynamicFieldDictionary::Entry* setDataFieldText(StringTableEntry slotName, const char* arrayIndex,
                                                   const char* value, dsize_t valueLength);
   // The parts of field access by name kept out of the common path.
   __attribute__((noinline)) void setStaticDataField(const AbstractClassRep::Field& fld, StringTableEntry slotName,
                                                     const char* arrayIndex, const char* value);
   __attribute__((noinline)) const char* getStaticDataField(const AbstractClassRep::Field& fld,
                                                            const char* arrayIndex);
   __attribute__((noinline)) const char* getIndexedDynamicField(StringTableEntry slotName,
                                                                const char* arrayIndex) const;
   static constexpr U32 FieldAccessFlags = FlagStaticFieldAccess | FlagDynamicFieldAccess;
   /// Sets the flags; a change of field access empties the field entry cache.
   void changeFlags(U32 flags)
   {
      if ((flags ^ mFlags) & FieldAccessFlags)
         FieldEntryCache::forgetAll();
      mFlags = flags;
   }
   /// findDataFieldEntry without the cache; a plain field found is cached.
   __attribute__((noinline)) DynamicFieldDictionary::Entry* lookUpDataFieldEntry(StringTableEntry slotName,
                                                                                const char* arrayIndex) const;
   /// setDataFieldEntry for every write the cached short-text path does not take.
   __attribute__((noinline)) DynamicFieldDictionary::Entry* writeDataFieldEntry(StringTableEntry slotName,
                                                                               const char* arrayIndex,
                                                                               const char* value, U32 valueLength);
   __attribute__((noinline)) DynamicFieldDictionary::Entry* findIndexedFieldEntry(StringTableEntry slotName,
                                                                                 const char* arrayIndex) const;
   static Notify* allocNotify();
   static void freeNotify(Notify* note);
   /// Unlinks and returns the first node of the list with that type and pointer.
   static Notify* removeNotify(Notify** list, S32 type, void* ptr);
};

/// The value of unlinked name-dictionary links.
inline SimObject* const SimObjectUnlinked = reinterpret_cast<SimObject*>(~uintptr_t(0));

//-----------------------------------------------------------------------------

/// A pointer variable that stays registered with the object it holds, so that
/// deleting the object sets it to null. The object pointer is the only member,
/// so a console field of TypeSimObjectPtr may point at one.
template <class T>
class SimObjectPtr
{
public:
   constexpr SimObjectPtr() : mObj(nullptr) {}
   SimObjectPtr(T* ptr) : mObj(ptr)
   {
      if (mObj)
         mObj->registerReference(&mObj);
   }
   SimObjectPtr(const SimObjectPtr& rhs) : mObj(rhs.mObj)
   {
      if (mObj)
         mObj->registerReference(&mObj);
   }
   ~SimObjectPtr()
   {
      if (mObj)
         mObj->unregisterReference(&mObj);
   }

   SimObjectPtr& operator=(const SimObjectPtr& rhs)
   {
      set(rhs.mObj);
      return *this;
   }
   SimObjectPtr& operator=(T* ptr)
   {
      set(ptr);
      return *this;
   }

   bool isNull() const { return mObj == nullptr; }
   T* getObject() const { return static_cast<T*>(mObj); }
   operator T*() const { return static_cast<T*>(mObj); }
   T* operator->() const { return static_cast<T*>(mObj); }
   T& operator*() const { return *static_cast<T*>(mObj); }

private:
   SimObject* mObj;

   void set(SimObject* ptr)
   {
      if (mObj == ptr)
         return;
      if (mObj)
         mObj->unregisterReference(&mObj);
      mObj = ptr;
      if (mObj)
         mObj->registerReference(&mObj);
   }
};

/// A reference registers its own address with its object, so it cannot be
/// moved bitwise.
template <class T>
struct VectorRelocatable<SimObjectPtr<T>>
{
   static constexpr bool value = false;
};

//-----------------------------------------------------------------------------

namespace Sim {

// ---- Dictionaries (simDictionary.cpp) -------------------------------------------
/// Creates the id and global name dictionaries when missing and installs the
/// console hooks.
void initDictionaries();
/// Removes the console hooks and frees both dictionaries; objects still
/// registered are simply forgotten.
void shutdownDictionaries();
SimIdDictionary* getIdDictionary();
SimManagerNameDictionary* getNameDictionary();
/// The registered object of an id, or null.
SimObject* findObject(SimObjectId id);
/// The registered object of an interned name (most recently named first), or null.
SimObject* findObjectByName(StringTableEntry name);
/// Advances whenever an object enters or leaves the id or name dictionaries
/// (and when they are made or freed): while it stays the same, looking up the
/// same text finds the same object.
extern std::atomic<U64> gRegistryGeneration;
inline U64 getRegistryGeneration()
{
   return gRegistryGeneration.load(std::memory_order_acquire);
}
/// The id the next object registered without one receives.
SimObjectId getNextObjectId();
void setNextObjectId(SimObjectId id);
/// Returns the next object id and advances the counter.
SimObjectId takeNextObjectId();

// ---- Console hooks (simObject.cpp) ------------------------------------------------
/// Connects the console to simulation objects: method calls on objects,
/// object-pointer console types and "object.field" variable paths. The
/// dictionaries' creation does it; calling it again restores the hooks.
void installConsoleHooks();
/// Disconnects them (when the dictionaries are freed).
void removeConsoleHooks();

// ---- Simulation (defined with the simulation manager and event queue) -------------
/// The object of a name, decimal id or '/'-separated path, or null.
SimObject* findObject(const char* name);
/// Deletes every queued event addressed to the object.
void cancelPendingEvents(SimObject* object);

template <class T>
inline bool findObject(SimObjectId id, T*& t)
{
   t = dynamic_cast<T*>(findObject(id));
   return t != nullptr;
}

template <class T>
inline bool findObject(const char* name, T*& t)
{
   t = dynamic_cast<T*>(findObject(name));
   return t != nullptr;
}

}  // namespace Sim
