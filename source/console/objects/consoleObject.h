#pragma once
// The class model of script-visible classes. Every such class has one static
// class representative (AbstractClassRep) that names it, knows its parent,
// creates instances by name, carries the class's method namespace, lists the
// persistent fields scripts read and write by name, and holds the class's
// network class ids.
//
// A class joins with DECLARE_CONOBJECT in its declaration (which also needs
// "typedef Base Parent;") and IMPLEMENT_CONOBJECT (or a network variant) in
// its .cpp file. Its fields are registered by a static initPersistFields()
// that first calls Parent::initPersistFields().
#include "console/consoleTypes.h"
#include "platform/stringTable.h"
#include "platform/tVector.h"
#include "platform/platformMemory.h"
#include "platform/types.h"
#include <cstddef>
#include <new>
#include <type_traits>

class Namespace;
class ConsoleObject;
class TypeValidator;

class AbstractClassRep
{
public:
   enum ClassType : S32
   {
      ClassTypeNone = -1,
      ClassTypeObject = 0,
      ClassTypeDataBlock = 1,
      ClassTypeEvent = 2,
   };
   static const U32 ClassGroupCount = 4;
   static const U32 ClassTypeCount = 3;
   /// The group network objects, datablocks and events use unless told otherwise.
   static const U32 ClassGroupGameMask = 1u << 0;

   /// Set callback of a protected field: true lets the console type store the text.
   typedef bool (*SetDataNotify)(ConsoleObject* obj, const char* data);
   /// Get callback: the text to answer for the element text the type produced.
   typedef const char* (*GetDataNotify)(ConsoleObject* obj, const char* data);

   enum FieldType : S32
   {
      DeprecatedFieldType = -1,
      EndGroupFieldType = -2,
      StartGroupFieldType = -3,
   };

   struct Field
   {
      StringTableEntry fieldName;
      StringTableEntry groupName;  // group records only
      StringTableEntry docs;       // or null
      bool groupExpand;
      S32 type;  // console type id, or a FieldType
      dsize_t offset;
      S32 elementCount;  // more than 1: a fixed array, one type size apart
      const EnumTable* table;
      U32 flags;
      TypeValidator* validator;
      SetDataNotify setDataFn;
      GetDataNotify getDataFn;
   };
   typedef Vector<Field> FieldList;

   AbstractClassRep(const char* className, U32 groupMask, S32 classType, AbstractClassRep* (*parentRepFn)());
   virtual ~AbstractClassRep() = default;
   AbstractClassRep(const AbstractClassRep&) = delete;
   AbstractClassRep& operator=(const AbstractClassRep&) = delete;

   /// A new instance on the engine heap (delete frees it), or null for a
   /// class that cannot be instantiated.
   virtual ConsoleObject* create() const = 0;
   /// Whether create() makes an instance, answered without making one.
   virtual bool canCreate() const = 0;

   const char* getClassName() const { return mClassName; }
   AbstractClassRep* getParentClass();
   Namespace* getNameSpace() const { return mNamespace; }
   const FieldList& getFieldList() const { return mFieldList; }
   U32 getClassGroupMask() const { return mClassGroupMask; }
   S32 getClassType() const { return mClassType; }
   /// The class id in class group g, or -1.
   S32 getClassId(U32 group) const { return group < ClassGroupCount ? mClassId[group] : -1; }
   AbstractClassRep* getNextClass() const { return mNextClass; }

   /// The first record of the interned name, or null.
   const Field* findField(StringTableEntry fieldName) const
   {
      if (!mFieldHashMask)
         return findFieldInList(fieldName);
      // Most names asked for are dynamic fields: the filter's bit for the
      // name is clear, and that answers without touching the table.
      const U64 hash = fieldNameHash(fieldName);
      if (!((mFieldFilter >> (hash >> 58)) & 1))
         return nullptr;
      // Open addressing; a slot holds a list index + 1, 0 when empty.
      const Field* fields = mFieldList.address();
      const U32* table = mFieldHash.address();
      for (U32 slot = U32(hash >> 26) & mFieldHashMask;; slot = (slot + 1) & mFieldHashMask)
      {
         const U32 entry = table[slot];
         if (!entry)
            return nullptr;
         if (fields[entry - 1].fieldName == fieldName)
            return &fields[entry - 1];
      }
   }
   /// True when this class is other or derives from it.
   bool isClass(AbstractClassRep* other);

   /// The list of every representative, newest first.
   static AbstractClassRep* getClassList();
   /// Namespaces, field lists and class-id tables; called once by Con::init
   /// after every static representative exists.
   static void initialize();
   static bool isInitialized();

   /// Class-id tables of (class group, class type): the classes sorted by
   /// name, their count and the bit width of an id.
   static U32 getClassCount(U32 group, U32 type);
   static U32 getClassIdBitSize(U32 group, U32 type);
   static AbstractClassRep* findClassRep(U32 group, U32 type, S32 classId);
   /// Bits of an id among count classes: the bits of count + 1 rounded up to
   /// a power of two (1 for 1 class, 2 for 3, 3 for 4).
   static U32 computeIdBitSize(U32 count);

   /// The list the running field registration appends to.
   static FieldList& getTempFieldList();

protected:
   /// Links the class namespace to the parent's and registers the fields.
   virtual void init() = 0;

   /// findField by walking the list, for a list that has no hash.
   const Field* findFieldInList(StringTableEntry fieldName) const;
   /// Builds the name hash of the field list; called whenever the list is set.
   void buildFieldHash();
   static U64 fieldNameHash(StringTableEntry fieldName)
   {
      return U64(uintptr_t(fieldName)) * 0x9E3779B97F4A7C15ull;
   }

   U32 mClassGroupMask;
   S32 mClassType;
   S32 mClassId[ClassGroupCount];
   const char* mClassName;
   AbstractClassRep* mNextClass;
   AbstractClassRep* mParentClass;
   AbstractClassRep* (*mParentRepFn)();
   Namespace* mNamespace;
   FieldList mFieldList;
   /// Hash of mFieldList by name pointer: a power-of-two table of list
   /// index + 1 (0 empty), slot from bits 26 and up of fieldNameHash; mask 0
   /// while there is none. The filter has bit (hash >> 58) set for every name.
   Vector<U32> mFieldHash;
   U32 mFieldHashMask = 0;
   U64 mFieldFilter = 0;

   /// Namespace::classLinkTo of this class's namespace under the parent's,
   /// when both exist.
   void linkNamespaceToParent();
};

class ConsoleObject
{
public:
   virtual ~ConsoleObject() = default;

   /// The class representative; null for the root.
   virtual AbstractClassRep* getClassRep() const { return nullptr; }
   /// The representative's class name, or "".
   const char* getClassName() const;

   /// Console objects live on the engine heap.
   static void* operator new(dsize_t size) { return memoryAlloc(size); }
   static void* operator new(dsize_t, void* where) noexcept { return where; }
   static void operator delete(void* ptr) { memoryFree(ptr); }
   static void operator delete(void*, void*) noexcept {}

   /// A new instance of the class whose name equals className (letter case
   /// counts), or null when there is none or it cannot be instantiated.
   static ConsoleObject* create(const char* className);

   // The root of every class's representative chain.
   static AbstractClassRep* getStaticClassRep() { return nullptr; }
   static void initPersistFields() {}

   /// Field registration, called from a class's initPersistFields.
   static void addField(const char* fieldName, S32 type, dsize_t offset, S32 elementCount = 1,
                        const EnumTable* table = nullptr, const char* docs = nullptr);
   /// A field whose every write by name is followed by validator's check of it.
   static void addFieldV(const char* fieldName, S32 type, dsize_t offset, TypeValidator* validator,
                         const char* docs = nullptr);
   static void addProtectedField(const char* fieldName, S32 type, dsize_t offset,
                                 AbstractClassRep::SetDataNotify setDataFn,
                                 AbstractClassRep::GetDataNotify getDataFn, const EnumTable* table = nullptr,
                                 const char* docs = nullptr);
   static void addDeprecatedField(const char* fieldName);
   static void addGroup(const char* groupName, const char* docs = nullptr);
   static void endGroup(const char* groupName);

   /// The default callbacks of plain fields.
   static bool defaultProtectedSetFn(ConsoleObject* obj, const char* data);
   static const char* defaultProtectedGetFn(ConsoleObject* obj, const char* data);
};

template <class T>
class ConcreteClassRep : public AbstractClassRep
{
public:
   ConcreteClassRep(const char* className, U32 groupMask, S32 classType, AbstractClassRep* (*parentRepFn)())
      : AbstractClassRep(className, groupMask, classType, parentRepFn)
   {
   }

   ConsoleObject* create() const override
   {
      if constexpr (!creatable())
         return nullptr;
      else
         return new T;
   }

   bool canCreate() const override { return creatable(); }

protected:
   static constexpr bool creatable() { return !std::is_abstract_v<T> && std::is_default_constructible_v<T>; }

   void init() override
   {
      linkNamespaceToParent();
      T::initPersistFields();
   }
};

// Byte offset of a member inside a script class, for field registration. The
// classes are polymorphic, where offsetof is conditionally supported; GCC
// supports it for classes without virtual bases.
#define FIELD_OFFSET(className, member)                                       \
   ([]() constexpr -> dsize_t {                                               \
      _Pragma("GCC diagnostic push")                                          \
      _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")                \
      return offsetof(className, member);                                     \
      _Pragma("GCC diagnostic pop")                                           \
   }())

#define DECLARE_CONOBJECT(className)                     \
   static ConcreteClassRep<className> dynClassRep;       \
   static AbstractClassRep* getParentStaticClassRep();   \
   static AbstractClassRep* getStaticClassRep();         \
   AbstractClassRep* getClassRep() const override

#define IMPLEMENT_CONOBJECT_(className, groupMask, classType)                                              \
   AbstractClassRep* className::getClassRep() const { return &className::dynClassRep; }                 \
   AbstractClassRep* className::getStaticClassRep() { return &className::dynClassRep; }                 \
   AbstractClassRep* className::getParentStaticClassRep() { return Parent::getStaticClassRep(); }       \
   ConcreteClassRep<className> className::dynClassRep(#className, groupMask, classType,                 \
                                                       &className::getParentStaticClassRep)

/// A script class outside every class group.
#define IMPLEMENT_CONOBJECT(className) \
   IMPLEMENT_CONOBJECT_(className, 0, AbstractClassRep::ClassTypeNone)
/// A network object, datablock or event class of the game class group.
#define IMPLEMENT_CONOBJECT_NET(className) \
   IMPLEMENT_CONOBJECT_(className, AbstractClassRep::ClassGroupGameMask, AbstractClassRep::ClassTypeObject)
#define IMPLEMENT_CONOBJECT_DATABLOCK(className) \
   IMPLEMENT_CONOBJECT_(className, AbstractClassRep::ClassGroupGameMask, AbstractClassRep::ClassTypeDataBlock)
#define IMPLEMENT_CONOBJECT_EVENT(className) \
   IMPLEMENT_CONOBJECT_(className, AbstractClassRep::ClassGroupGameMask, AbstractClassRep::ClassTypeEvent)
/// Any class groups (bit g for group g) and class type.
#define IMPLEMENT_CONOBJECT_GROUPS(className, groupMask, classType) \
   IMPLEMENT_CONOBJECT_(className, groupMask, classType)
