/*
 * Keeps the id table and name tables through which registered objects are found, together with the
 * counter for new object ids. Tables are chained through link fields inside the objects, so they
 * own no objects and destroying a table frees none. Inserts and removals raise a generation number
 * that lets SimLookupCache notice its answer may be stale. Sim::initDictionaries creates the two
 * global tables, and the Sim lookups return null before that and after shutdownDictionaries.
 */
#include "console/objects/simDictionary.h"
#include "platform/platformMemory.h"
#include <cstring>

namespace {

SimIdDictionary* gIdDictionary = nullptr;
SimManagerNameDictionary* gNameDictionary = nullptr;
SimObjectId gNextObjectId = DynamicObjectIdFirst;

// Called by insert and remove with the table's lock held and before the chain is edited. A thread
// that reads the new number and then searches has to wait for the lock, so it cannot pair that
// number with the old chain.
inline void registryChanged()
{
   Sim::gRegistryGeneration.fetch_add(1, std::memory_order_acq_rel);
}

}  // namespace

namespace Sim {
std::atomic<U64> gRegistryGeneration{1};
}

//-----------------------------------------------------------------------------
// Ids

SimIdDictionary::SimIdDictionary()
{
   std::memset(mTable, 0, sizeof(mTable));
}

SimIdDictionary::~SimIdDictionary() = default;

void SimIdDictionary::insert(SimObject* obj)
{
   if (!obj)
      return;
   std::lock_guard<SimDictionaryLock> lock(mMutex);
   registryChanged();
   // Ids 5 and 4101 share bucket 5 (4101 & 4095 = 5), which is why find compares the whole id.
   SimObject*& head = mTable[obj->getId() & TableMask];
   obj->nextIdObject = head;
   head = obj;
}

void SimIdDictionary::remove(SimObject* obj)
{
   if (!obj)
      return;
   std::lock_guard<SimDictionaryLock> lock(mMutex);
   registryChanged();
   // Walks the addresses of the links rather than the objects, so a chain's head is unlinked the
   // same way as a later entry. The id must still be the one used at insertion, or the wrong
   // bucket is searched.
   for (SimObject** walk = &mTable[obj->getId() & TableMask]; *walk; walk = &(*walk)->nextIdObject)
   {
      if (*walk == obj)
      {
         *walk = obj->nextIdObject;
         obj->nextIdObject = nullptr;
         return;
      }
   }
}

SimObject* SimIdDictionary::find(SimObjectId id)
{
   std::lock_guard<SimDictionaryLock> lock(mMutex);
   for (SimObject* walk = mTable[id & TableMask]; walk; walk = walk->nextIdObject)
      if (walk->getId() == id)
         return walk;
   return nullptr;
}

// Shutdown calls this repeatedly, taking the returned object out each time, until null shows that
// the table is empty.
SimObject* SimIdDictionary::any()
{
   std::lock_guard<SimDictionaryLock> lock(mMutex);
   for (SimObject* head : mTable)
      if (head)
         return head;
   return nullptr;
}

//-----------------------------------------------------------------------------
// Names

SimNameDictionaryBase::SimNameDictionaryBase(LinkField link, bool createTable)
   : mHashTable(nullptr), mHashTableSize(0), mHashEntryCount(0), mLink(link)
{
   if (createTable)
   {
      mHashTableSize = InitialBuckets;
      mHashTable = static_cast<SimObject**>(memoryAlloc(sizeof(SimObject*) * mHashTableSize, true));
      std::memset(mHashTable, 0, sizeof(SimObject*) * mHashTableSize);
   }
}

SimNameDictionaryBase::~SimNameDictionaryBase()
{
   memoryFree(mHashTable);
}

void SimNameDictionaryBase::insert(SimObject* obj)
{
   if (!obj || !obj->getName())
      return;
   std::lock_guard<SimDictionaryLock> lock(mMutex);
   registryChanged();
   if (!mHashTable)
   {
      mHashTableSize = InitialBuckets;
      mHashTable = static_cast<SimObject**>(memoryAlloc(sizeof(SimObject*) * mHashTableSize, true));
      std::memset(mHashTable, 0, sizeof(SimObject*) * mHashTableSize);
   }
   // The object must not be in this table already: pushing the current head again would make it
   // link to itself, and walks of that chain would not end.
   SimObject*& head = mHashTable[bucketOf(obj->getName(), mHashTableSize)];
   obj->*mLink = head;
   head = obj;
   mHashEntryCount++;
   // The new entry is linked and counted by now, so grow moves it with the others. In a table of
   // 29 buckets the 30th entry triggers this, giving 59.
   if (mHashEntryCount > mHashTableSize)
      grow();
}

void SimNameDictionaryBase::grow()
{
   // Unlink everything into one list; pushing each chain onto it reverses
   // the chain, and pushing back into the new buckets reverses it again, so
   // equal names keep their order.
   SimObject* all = nullptr;
   for (U32 i = 0; i < mHashTableSize; i++)
   {
      SimObject* walk = mHashTable[i];
      while (walk)
      {
         // The same link field threads the old chain and the temporary list, so the next object is
         // read before the field is overwritten.
         SimObject* next = walk->*mLink;
         walk->*mLink = all;
         all = walk;
         walk = next;
      }
   }
   memoryFree(mHashTable);

   mHashTableSize = mHashTableSize * 2 + 1;
   mHashTable = static_cast<SimObject**>(memoryAlloc(sizeof(SimObject*) * mHashTableSize, true));
   std::memset(mHashTable, 0, sizeof(SimObject*) * mHashTableSize);
   while (all)
   {
      SimObject* next = all->*mLink;
      SimObject*& head = mHashTable[bucketOf(all->getName(), mHashTableSize)];
      all->*mLink = head;
      head = all;
      all = next;
   }
}

void SimNameDictionaryBase::remove(SimObject* obj)
{
   if (!obj || !obj->getName())
      return;
   std::lock_guard<SimDictionaryLock> lock(mMutex);
   registryChanged();
   if (!mHashTable)
      return;
   // The bucket comes from the object's present name, so an object has to be removed before its
   // name changes and inserted again afterwards.
   for (SimObject** walk = &mHashTable[bucketOf(obj->getName(), mHashTableSize)]; *walk; walk = &((*walk)->*mLink))
   {
      if (*walk == obj)
      {
         *walk = obj->*mLink;
         // Null is also the link of the last object in a chain, so a separate value marks an
         // object that is in none.
         obj->*mLink = SimObjectUnlinked;
         mHashEntryCount--;
         return;
      }
   }
}

// Compares pointers, not characters: the name must come from the string table, as equal text at
// another address is not found.
SimObject* SimNameDictionaryBase::find(StringTableEntry name)
{
   if (!name)
      return nullptr;
   std::lock_guard<SimDictionaryLock> lock(mMutex);
   if (!mHashTable)
      return nullptr;
   for (SimObject* walk = mHashTable[bucketOf(name, mHashTableSize)]; walk; walk = walk->*mLink)
      if (walk->getName() == name)
         return walk;
   return nullptr;
}

U32 SimNameDictionaryBase::getBucketCount()
{
   std::lock_guard<SimDictionaryLock> lock(mMutex);
   return mHashTableSize;
}

U32 SimNameDictionaryBase::getEntryCount()
{
   std::lock_guard<SimDictionaryLock> lock(mMutex);
   return mHashEntryCount;
}

// The global table and the group tables use different link fields, so an object can be in the
// global one and in one group's table at once.
SimManagerNameDictionary::SimManagerNameDictionary() : SimNameDictionaryBase(&SimObject::nextManagerNameObject, true) {}

SimNameDictionary::SimNameDictionary() : SimNameDictionaryBase(&SimObject::nextNameObject, false) {}

//-----------------------------------------------------------------------------

namespace Sim {

// Existing tables are kept when this is called again.
void initDictionaries()
{
   if (!gIdDictionary)
      gIdDictionary = engineNew<SimIdDictionary>();
   if (!gNameDictionary)
      gNameDictionary = engineNew<SimManagerNameDictionary>();
   registryChanged();
   installConsoleHooks();
}

void shutdownDictionaries()
{
   removeConsoleHooks();
   engineDelete(gIdDictionary);
   gIdDictionary = nullptr;
   engineDelete(gNameDictionary);
   gNameDictionary = nullptr;
   registryChanged();
}

SimIdDictionary* getIdDictionary()
{
   return gIdDictionary;
}

SimManagerNameDictionary* getNameDictionary()
{
   return gNameDictionary;
}

SimObject* findObject(SimObjectId id)
{
   // Overlapping ids resolve to the newest insertion, since insert pushes at the head.
   return gIdDictionary ? gIdDictionary->find(id) : nullptr;
}

SimObject* findObjectByName(StringTableEntry name)
{
   return gNameDictionary ? gNameDictionary->find(name) : nullptr;
}

SimObjectId getNextObjectId()
{
   return gNextObjectId;
}

// Sim::init calls this after registering the root group under its fixed id, so the other roots are
// numbered from DynamicObjectIdFirst.
void setNextObjectId(SimObjectId id)
{
   gNextObjectId = id;
}

SimObjectId takeNextObjectId()
{
   return gNextObjectId++;
}

}  // namespace Sim
