/*
 * Keeps the registry of script classes and builds their lookup tables at start-up. Each
 * representative's constructor puts itself at the head of one global list, and initialize() later
 * walks that list to attach namespaces, collect fields and number the classes of each group and
 * type. Fields travel through one shared temporary list: a class's init() runs its registration
 * routine, which appends records there, and the finished list is then stored in the class and
 * hashed by name pointer. Until initialize() has run, class ids are -1 and the id tables are
 * empty, while creating an object by name needs only the list.
 */
#include "console/objects/consoleObject.h"
#include "console/consoleNamespace.h"
#include "core/bitStream.h"
#include <cstring>

namespace {

// Constant-initialised, so it is already null before the first static representative's constructor
// runs, whichever source file that representative lives in.
constinit AbstractClassRep* gClassList = nullptr;
bool gInitialized = false;

struct ClassIdTable
{
   Vector<AbstractClassRep*> classes;  // in id order
   U32 bitSize = 0;
};
ClassIdTable gClassIdTables[AbstractClassRep::ClassGroupCount][AbstractClassRep::ClassTypeCount];

// The function-local static is constructed on first use, so callers do not depend on the
// initialisation order of other statics.
AbstractClassRep::FieldList& tempFieldList()
{
   static AbstractClassRep::FieldList list;
   return list;
}

StringTableEntry intern(const char* text)
{
   // Interning may be asked for before anything else has set up the string table, so it is created
   // on demand.
   if (!StringTable)
      InternedStringTable::create();
   return StringTable->insert(text ? text : "");
}

// Every class's field routine runs its parents' routines again, so the same literal
// names, group names and documentation texts come back hundreds of times at start-up.
// This remembers the entry of a text by the text's address; a hit is taken only when
// the entry still reads exactly as the text (a plain compare, much cheaper than
// hashing a long documentation text again). Emptied when the string table changes.
class InternMemo
{
public:
   StringTableEntry intern(const char* text)
   {
      if (!text)
         text = "";
      Slot& slot = slotOf(text);
      // A non-null key means the slot was filled, so entry can be compared. The compare catches a
      // buffer that now holds other text at the same address. It counts letter case while
      // interning does not, so a text whose entry is spelled in another case takes the slow path
      // each time and still gets the right entry.
      if (slot.key == text && std::strcmp(slot.entry, text) == 0)
         return slot.entry;
      StringTableEntry entry = ::intern(text);
      slot = {text, entry};
      return entry;
   }
   StringTableEntry internOrNull(const char* text) { return text ? intern(text) : nullptr; }

   /// The entry remembered for an interned key (no compare needed), or null.
   StringTableEntry findForEntry(StringTableEntry key)
   {
      // The key is itself an interned entry, so an equal pointer means the same text for as long
      // as the string table's generation lasts; slotOf drops everything older.
      Slot& slot = slotOf(key);
      return slot.key == key ? slot.entry : nullptr;
   }
   void rememberForEntry(StringTableEntry key, StringTableEntry entry) { slotOf(key) = {key, entry}; }

private:
   static const U32 SlotBits = 11;
   struct Slot
   {
      const char* key;
      StringTableEntry entry;
   };
   Slot& slotOf(const char* key)
   {
      if (!StringTable)
         InternedStringTable::create();
      // Entries belong to one generation of the string table. When it changes, the remembered
      // pointers may no longer be valid, so the slots are wiped before any of them is looked at.
      if (mGeneration != InternedStringTable::getGeneration())
      {
         // On the first use the slots are still zero from their initialiser, so there is nothing
         // to wipe.
         if (mGeneration)
            std::memset(mSlots, 0, sizeof(mSlots));
         mGeneration = InternedStringTable::getGeneration();
      }
      // The multiplication spreads the address bits upwards, and the top 11 bits pick one of 2048
      // slots. There is no probing: two texts that share a slot replace each other, which costs a
      // repeated intern but never gives a wrong answer.
      const U64 mixed = U64(reinterpret_cast<uintptr_t>(key)) * 0x9E3779B97F4A7C15ull;
      return mSlots[mixed >> (64 - SlotBits)];
   }
   Slot mSlots[1u << SlotBits] = {};
   U32 mGeneration = 0;   // string table generations start at 1
};

// Begin and end names need separate memos because both are keyed by the same group entry; in a
// shared one, endGroup could get back the "_begingroup" name.
InternMemo gFieldTexts;
InternMemo gGroupBeginNames;
InternMemo gGroupEndNames;

// "<group name with spaces as '_'><suffix>", interned.
StringTableEntry groupRecordName(const char* groupName, const char* suffix)
{
   // For example, "Game Data" with "_endgroup" gives "Game_Data_endgroup". A null group name
   // counts as empty and leaves just the suffix.
   const char* name = groupName ? groupName : "";
   const dsize_t nameLen = std::strlen(name);
   const dsize_t suffixLen = std::strlen(suffix);
   char* buffer = static_cast<char*>(memoryAlloc(nameLen + suffixLen + 1));
   for (dsize_t i = 0; i < nameLen; i++)
      buffer[i] = name[i] == ' ' ? '_' : name[i];
   // One byte more than the suffix is copied, to bring its terminator along.
   std::memcpy(buffer + nameLen, suffix, suffixLen + 1);
   StringTableEntry result = intern(buffer);
   memoryFree(buffer);
   return result;
}

// groupRecordName of a group already interned as group. Interning ignores case, so
// the record name's entry follows from the group's entry alone.
StringTableEntry groupRecordName(StringTableEntry group, const char* groupName, const char* suffix, InternMemo& memo)
{
   if (StringTableEntry known = memo.findForEntry(group))
      return known;
   StringTableEntry name = groupRecordName(groupName, suffix);
   memo.rememberForEntry(group, name);
   return name;
}

// Starts a record from neutral values, so each registration function sets only what differs. The
// callbacks are never left null, and an element count of 0 stays on records that describe no
// storage, such as groups and deprecated names.
AbstractClassRep::Field makeField(StringTableEntry fieldName, S32 type)
{
   AbstractClassRep::Field f;
   f.fieldName = fieldName;
   f.groupName = nullptr;
   f.docs = nullptr;
   f.groupExpand = false;
   f.type = type;
   f.offset = 0;
   f.elementCount = 0;
   f.table = nullptr;
   f.flags = 0;
   f.validator = nullptr;
   f.setDataFn = &ConsoleObject::defaultProtectedSetFn;
   f.getDataFn = &ConsoleObject::defaultProtectedGetFn;
   return f;
}

// Adapter handed to BitStream by initialize(), so that the stream can ask for id widths and class
// counts through a plain function pointer.
void classIdTableFn(U32 classGroup, U32 classType, U32* bitSize, U32* classCount)
{
   *bitSize = AbstractClassRep::getClassIdBitSize(classGroup, classType);
   *classCount = AbstractClassRep::getClassCount(classGroup, classType);
}

}  // namespace

//-----------------------------------------------------------------------------
// AbstractClassRep

AbstractClassRep::AbstractClassRep(const char* className, U32 groupMask, S32 classType,
                                   AbstractClassRep* (*parentRepFn)())
   : mClassGroupMask(groupMask), mClassType(classType), mClassName(className), mNextClass(gClassList),
     mParentClass(nullptr), mParentRepFn(parentRepFn), mNamespace(nullptr)
{
   // -1 marks a class as having no id in that group. It stays so for groups missing from the
   // class's mask and for classes of type ClassTypeNone.
   for (U32 g = 0; g < ClassGroupCount; g++)
      mClassId[g] = -1;
   gClassList = this;
}

AbstractClassRep* AbstractClassRep::getParentClass()
{
   // The parent's representative may live in a file initialised after this
   // one, so it is looked up on first use.
   if (!mParentClass && mParentRepFn)
      mParentClass = mParentRepFn();
   return mParentClass;
}

const AbstractClassRep::Field* AbstractClassRep::findFieldInList(StringTableEntry fieldName) const
{
   for (const Field& f : mFieldList)
      if (f.fieldName == fieldName)
         return &f;
   return nullptr;
}

void AbstractClassRep::buildFieldHash()
{
   mFieldHash.clear();
   // With mask 0, findField walks the list instead, which is also the state an empty list is left
   // in.
   mFieldHashMask = 0;
   mFieldFilter = 0;
   const U32 count = mFieldList.size();
   if (count == 0)
      return;

   // At most a quarter full, so a lookup rarely probes past its first slot.
   U32 size = 16;
   // Four fields fit the starting 16 slots, since 4 * 4 = 16; five need 20, so the table doubles
   // to 32. The size stays a power of two because the mask depends on it.
   while (size < count * 4)
      size *= 2;
   const U32 mask = size - 1;
   mFieldHash.setSize(size);
   U32* table = mFieldHash.address();
   for (U32 i = 0; i < size; i++)
      table[i] = 0;
   for (U32 i = 0; i < count; i++)
   {
      // A name registered twice keeps its first record.
      StringTableEntry name = mFieldList[i].fieldName;
      const U64 hash = fieldNameHash(name);
      // The top six hash bits choose one of the filter's 64 bits, while the slot comes from bits
      // 26 and up. findField repeats both calculations, so a change here must be made there too.
      mFieldFilter |= U64(1) << (hash >> 58);
      U32 slot = U32(hash >> 26) & mask;
      // Probing stops at an empty slot or at the same name, and the table always has empty slots,
      // so the loop ends. Stopping at the same name is what lets the first record win.
      while (table[slot] && mFieldList[table[slot] - 1].fieldName != name)
         slot = (slot + 1) & mask;
      if (!table[slot])
         table[slot] = i + 1;
   }
   mFieldHashMask = mask;
}

bool AbstractClassRep::isClass(AbstractClassRep* other)
{
   for (AbstractClassRep* walk = this; walk; walk = walk->getParentClass())
      if (walk == other)
         return true;
   return false;
}

AbstractClassRep* AbstractClassRep::getClassList()
{
   return gClassList;
}

bool AbstractClassRep::isInitialized()
{
   return gInitialized;
}

AbstractClassRep::FieldList& AbstractClassRep::getTempFieldList()
{
   return tempFieldList();
}

void AbstractClassRep::linkNamespaceToParent()
{
   AbstractClassRep* parent = getParentClass();
   if (parent && parent->mNamespace && mNamespace)
      Namespace::classLinkTo(mNamespace, parent->mNamespace);
}

U32 AbstractClassRep::computeIdBitSize(U32 count)
{
   // Bits of the power of two at or above count + 1.
   const U64 value = U64(count) + 1;
   U32 bits = 0;
   while ((U64(1) << bits) < value)
      bits++;
   return bits;
}

U32 AbstractClassRep::getClassCount(U32 group, U32 type)
{
   if (group >= ClassGroupCount || type >= ClassTypeCount)
      return 0;
   return gClassIdTables[group][type].classes.size();
}

U32 AbstractClassRep::getClassIdBitSize(U32 group, U32 type)
{
   if (group >= ClassGroupCount || type >= ClassTypeCount)
      return 0;
   return gClassIdTables[group][type].bitSize;
}

AbstractClassRep* AbstractClassRep::findClassRep(U32 group, U32 type, S32 classId)
{
   if (group >= ClassGroupCount || type >= ClassTypeCount || classId < 0 ||
       U32(classId) >= gClassIdTables[group][type].classes.size())
      return nullptr;
   return gClassIdTables[group][type].classes[U32(classId)];
}

void AbstractClassRep::initialize()
{
   if (gInitialized)
      return;

   // 1. Each class's namespace, named after the class.
   for (AbstractClassRep* walk = gClassList; walk; walk = walk->mNextClass)
   {
      const char* name = walk->mClassName;
      walk->mNamespace = name && *name ? Namespace::find(intern(name)) : Namespace::global();
      walk->mNamespace->mClassRep = walk;
   }

   // 2. Field lists, each built in the shared temporary list.
   FieldList& temp = tempFieldList();
   for (AbstractClassRep* walk = gClassList; walk; walk = walk->mNextClass)
   {
      temp.clear();
      // init() appends to the shared list, so the list must be empty beforehand and stored before
      // the next class clears it. The hash is built from the stored list, because its slots hold
      // indexes into it.
      walk->init();
      walk->mFieldList = temp;
      walk->buildFieldHash();
   }
   temp.clear();

   // 3. Class ids per group and type, in byte order of the class names.
   for (U32 g = 0; g < ClassGroupCount; g++)
   {
      for (U32 t = 0; t < ClassTypeCount; t++)
      {
         ClassIdTable& table = gClassIdTables[g][t];
         table.classes.clear();
         // A class enters the table of each group whose bit is set in its mask, so one class can
         // carry a different id in each group.
         for (AbstractClassRep* walk = gClassList; walk; walk = walk->mNextClass)
            if (walk->mClassType == S32(t) && (walk->mClassGroupMask & (1u << g)))
               table.classes.push_back(walk);
         // The list order follows static initialisation, which can differ between builds. Sorting
         // by name makes ids depend only on which classes are present. All entries here share one
         // type, so the name decides.
         table.classes.sort([](AbstractClassRep* const* a, AbstractClassRep* const* b) {
            if ((*a)->mClassType != (*b)->mClassType)
               return (*a)->mClassType < (*b)->mClassType ? -1 : 1;
            return std::strcmp((*a)->mClassName, (*b)->mClassName);
         });
         for (U32 i = 0; i < table.classes.size(); i++)
            table.classes[i]->mClassId[g] = S32(i);
         table.bitSize = computeIdBitSize(table.classes.size());
      }
   }
   BitStream::setClassIdTableFn(&classIdTableFn);

   gInitialized = true;
}

//-----------------------------------------------------------------------------
// ConsoleObject

const char* ConsoleObject::getClassName() const
{
   AbstractClassRep* rep = getClassRep();
   return rep ? rep->getClassName() : "";
}

ConsoleObject* ConsoleObject::create(const char* className)
{
   if (!className)
      return nullptr;
   // The class found last is tried first; it is still the first of its name
   // while no representative has joined the list since.
   thread_local AbstractClassRep* lastFound = nullptr;
   thread_local AbstractClassRep* listHead = nullptr;
   // A changed list head means a newer representative was added in front and might carry the same
   // name, so the remembered class is then given up and the list searched again.
   if (lastFound && listHead == gClassList && std::strcmp(lastFound->getClassName(), className) == 0)
      return lastFound->create();
   for (AbstractClassRep* walk = gClassList; walk; walk = walk->getNextClass())
   {
      if (std::strcmp(walk->getClassName(), className) == 0)
      {
         lastFound = walk;
         listHead = gClassList;
         return walk->create();
      }
   }
   return nullptr;
}

bool ConsoleObject::defaultProtectedSetFn(ConsoleObject*, const char*)
{
   // True tells the caller to go on and store the text through the console type, so a plain field
   // behaves as if it had no callback.
   return true;
}

const char* ConsoleObject::defaultProtectedGetFn(ConsoleObject*, const char* data)
{
   return data;
}

// Appends to whatever list is being built, so it has an effect on a class only while initialize()
// is running that class's init(). Nothing checks for a name already present; the name hash
// resolves that later.
void ConsoleObject::addField(const char* fieldName, S32 type, dsize_t offset, S32 elementCount,
                             const EnumTable* table, const char* docs)
{
   AbstractClassRep::Field f = makeField(gFieldTexts.intern(fieldName), type);
   f.docs = gFieldTexts.internOrNull(docs);
   f.offset = offset;
   f.elementCount = elementCount;
   f.table = table;
   tempFieldList().push_back(f);
}

void ConsoleObject::addFieldV(const char* fieldName, S32 type, dsize_t offset, TypeValidator* validator,
                              const char* docs)
{
   addField(fieldName, type, offset, 1, nullptr, docs);
   // Relies on addField having just appended its record as the last one.
   tempFieldList().last().validator = validator;
}

void ConsoleObject::addProtectedField(const char* fieldName, S32 type, dsize_t offset,
                                      AbstractClassRep::SetDataNotify setDataFn,
                                      AbstractClassRep::GetDataNotify getDataFn, const EnumTable* table,
                                      const char* docs)
{
   AbstractClassRep::Field f = makeField(gFieldTexts.intern(fieldName), type);
   f.docs = gFieldTexts.internOrNull(docs);
   f.offset = offset;
   f.elementCount = 1;
   f.table = table;
   // A null callback keeps the default from makeField, so code that calls it needs no null test.
   if (setDataFn)
      f.setDataFn = setDataFn;
   if (getDataFn)
      f.getDataFn = getDataFn;
   tempFieldList().push_back(f);
}

void ConsoleObject::addDeprecatedField(const char* fieldName)
{
   tempFieldList().push_back(makeField(gFieldTexts.intern(fieldName), AbstractClassRep::DeprecatedFieldType));
}

void ConsoleObject::addGroup(const char* groupName, const char* docs)
{
   StringTableEntry group = gFieldTexts.intern(groupName);
   // The record gets a name of its own, distinct from the group's and from the closing record's,
   // because group records go through the same name hash as real fields. The plain group name is
   // kept in groupName.
   AbstractClassRep::Field f = makeField(groupRecordName(group, groupName, "_begingroup", gGroupBeginNames),
                                         AbstractClassRep::StartGroupFieldType);
   f.groupName = group;
   f.docs = gFieldTexts.internOrNull(docs);
   tempFieldList().push_back(f);
}

void ConsoleObject::endGroup(const char* groupName)
{
   StringTableEntry group = gFieldTexts.intern(groupName);
   AbstractClassRep::Field f = makeField(groupRecordName(group, groupName, "_endgroup", gGroupEndNames),
                                         AbstractClassRep::EndGroupFieldType);
   // The same interned entry as in the opening record, so the two can be matched by pointer.
   f.groupName = group;
   tempFieldList().push_back(f);
}
