#pragma once
// Intrusive hash tables that find registered objects by id and by name. Each
// object carries one chain link per dictionary, so inserting and removing
// never allocate except when a name table grows. Every operation holds the
// dictionary's lock for its whole duration and calls nothing outside.
#include "console/objects/simBase.h"
#include <atomic>
#include <mutex>
#include <thread>

/// The dictionaries' lock: their operations are a few steps long and call
/// nothing while they hold it, so a waiter only yields until it is free.
class SimDictionaryLock
{
public:
   void lock()
   {
      if (mHeld.exchange(true, std::memory_order_acquire))
         waitAndLock();
   }
   void unlock() { mHeld.store(false, std::memory_order_release); }

private:
   std::atomic<bool> mHeld{false};

   // Kept out of line so that an uncontended lock costs its callers nothing more.
   __attribute__((noinline)) void waitAndLock()
   {
      do
         while (mHeld.load(std::memory_order_relaxed))
            std::this_thread::yield();
      while (mHeld.exchange(true, std::memory_order_acquire));
   }
};

/// Every registered object by id: 4096 buckets on the id's low 12 bits. Ids
/// are not checked for uniqueness; the newest object of an id is found first.
class SimIdDictionary
{
public:
   static const U32 TableSize = 4096;
   static const U32 TableMask = TableSize - 1;

   SimIdDictionary();
   ~SimIdDictionary();
   SimIdDictionary(const SimIdDictionary&) = delete;
   SimIdDictionary& operator=(const SimIdDictionary&) = delete;

   /// Pushes the object at the head of its id's chain.
   void insert(SimObject* obj);
   /// Unlinks the object; nothing when it is absent.
   void remove(SimObject* obj);
   /// The first object of the chain with that id, or null.
   SimObject* find(SimObjectId id);
   /// Some object of the table (the lowest bucket's head), or null when empty.
   SimObject* any();

private:
   SimObject* mTable[TableSize];
   SimDictionaryLock mMutex;
};

/// Name chains through one link field of SimObject. Buckets: (name pointer
/// >> 2) modulo the bucket count; the table grows to 2n + 1 buckets when the
/// entry count passes the bucket count and never shrinks.
class SimNameDictionaryBase
{
public:
   static const U32 InitialBuckets = 29;

   /// Pushes a named object at the head of its bucket; unnamed objects are ignored.
   void insert(SimObject* obj);
   /// Unlinks a named object (its link becomes -1); nothing when absent or unnamed.
   void remove(SimObject* obj);
   /// The most recently inserted object of the interned name, or null.
   SimObject* find(StringTableEntry name);

   U32 getBucketCount();
   U32 getEntryCount();

protected:
   typedef SimObject* SimObject::*LinkField;

   SimNameDictionaryBase(LinkField link, bool createTable);
   ~SimNameDictionaryBase();
   SimNameDictionaryBase(const SimNameDictionaryBase&) = delete;
   SimNameDictionaryBase& operator=(const SimNameDictionaryBase&) = delete;

private:
   SimObject** mHashTable;
   U32 mHashTableSize;
   U32 mHashEntryCount;
   SimDictionaryLock mMutex;
   LinkField mLink;

   static U32 bucketOf(StringTableEntry name, U32 size) { return U32((uintptr_t(name) >> 2) % size); }
   void grow();
};

/// The global name dictionary: every registered named object. Its table
/// exists from creation.
class SimManagerNameDictionary : public SimNameDictionaryBase
{
public:
   SimManagerNameDictionary();
};

/// The name dictionary of one group's named members; the table is made when
/// the first named member arrives.
class SimNameDictionary : public SimNameDictionaryBase
{
public:
   SimNameDictionary();
};
