#include "console/objects/simBase.h"
#include "console/objects/simDictionary.h"
#include "platform/stringTable.h"
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

class SimDictionaryTest : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      if (!StringTable)
         InternedStringTable::create();
   }

   // Unregistered objects carrying only an id or a name.
   static std::unique_ptr<SimObject> withId(SimObjectId id)
   {
      std::unique_ptr<SimObject> obj(new SimObject);
      obj->setId(id);
      return obj;
   }
   static std::unique_ptr<SimObject> named(const std::string& name)
   {
      std::unique_ptr<SimObject> obj(new SimObject);
      obj->assignName(name.c_str());
      return obj;
   }
};

TEST_F(SimDictionaryTest, IdChainsShadowAndShareBuckets)
{
   SimIdDictionary dict;
   auto first = withId(5000);
   auto second = withId(5000);
   auto sameBucket = withId(5000 + SimIdDictionary::TableSize);  // differs only above bit 11

   EXPECT_EQ(dict.find(5000), nullptr);
   dict.insert(first.get());
   dict.insert(sameBucket.get());
   dict.insert(second.get());

   // The newest object of an id shadows the older one.
   EXPECT_EQ(dict.find(5000), second.get());
   EXPECT_EQ(dict.find(5000 + SimIdDictionary::TableSize), sameBucket.get());
   dict.remove(second.get());
   EXPECT_EQ(dict.find(5000), first.get());

   // Removing an absent object changes nothing.
   dict.remove(second.get());
   EXPECT_EQ(dict.find(5000), first.get());
   EXPECT_EQ(dict.find(5000 + SimIdDictionary::TableSize), sameBucket.get());

   dict.remove(first.get());
   dict.remove(sameBucket.get());
   EXPECT_EQ(dict.find(5000), nullptr);
   EXPECT_EQ(dict.find(5000 + SimIdDictionary::TableSize), nullptr);
}

TEST_F(SimDictionaryTest, GlobalNamesGrowAndStayFindable)
{
   SimManagerNameDictionary dict;
   EXPECT_EQ(dict.getBucketCount(), 29u);

   std::vector<std::unique_ptr<SimObject>> objects;
   auto insertNamed = [&](U32 count) {
      for (U32 i = 0; i < count; i++)
      {
         objects.push_back(named("dictGrow" + std::to_string(objects.size())));
         dict.insert(objects.back().get());
      }
   };

   insertNamed(29);
   EXPECT_EQ(dict.getBucketCount(), 29u);
   insertNamed(1);
   EXPECT_EQ(dict.getBucketCount(), 59u);
   insertNamed(30);
   EXPECT_EQ(dict.getBucketCount(), 119u);
   EXPECT_EQ(dict.getEntryCount(), 60u);

   for (auto& obj : objects)
      EXPECT_EQ(dict.find(obj->getName()), obj.get()) << obj->getName();

   // Tables never shrink.
   for (auto& obj : objects)
      dict.remove(obj.get());
   EXPECT_EQ(dict.getEntryCount(), 0u);
   EXPECT_EQ(dict.getBucketCount(), 119u);
   EXPECT_EQ(dict.find(objects.front()->getName()), nullptr);
}

TEST_F(SimDictionaryTest, EqualNamesKeepTheirOrderThroughGrowth)
{
   SimManagerNameDictionary dict;
   auto older = named("dictTwin");
   auto newer = named("DICTTWIN");  // names are interned without letter case
   ASSERT_EQ(older->getName(), newer->getName());
   dict.insert(older.get());
   dict.insert(newer.get());

   std::vector<std::unique_ptr<SimObject>> filler;
   for (U32 i = 0; i < 100; i++)
   {
      filler.push_back(named("dictFill" + std::to_string(i)));
      dict.insert(filler.back().get());
   }
   ASSERT_GT(dict.getBucketCount(), 29u);

   EXPECT_EQ(dict.find(older->getName()), newer.get());
   dict.remove(newer.get());
   EXPECT_EQ(dict.find(older->getName()), older.get());
   for (auto& obj : filler)
      dict.remove(obj.get());
   dict.remove(older.get());
}

TEST_F(SimDictionaryTest, RemoveUnlinksAndUnnamedObjectsAreIgnored)
{
   SimManagerNameDictionary dict;
   auto obj = named("dictUnlink");
   auto unnamed = withId(0);

   dict.insert(unnamed.get());
   EXPECT_EQ(dict.getEntryCount(), 0u);
   dict.remove(unnamed.get());
   EXPECT_EQ(dict.getEntryCount(), 0u);

   dict.insert(obj.get());
   EXPECT_EQ(dict.getEntryCount(), 1u);
   dict.remove(obj.get());
   EXPECT_EQ(dict.getEntryCount(), 0u);
   EXPECT_EQ(dict.find(obj->getName()), nullptr);
   // Removing it again (now unlinked) leaves the count alone.
   dict.remove(obj.get());
   EXPECT_EQ(dict.getEntryCount(), 0u);
}

TEST_F(SimDictionaryTest, GroupDictionaryMakesItsTableOnFirstName)
{
   SimNameDictionary dict;
   auto unnamed = withId(0);
   auto obj = named("dictGroupMember");

   EXPECT_EQ(dict.find(StringTable->insert("dictGroupMember")), nullptr);
   dict.insert(unnamed.get());
   EXPECT_EQ(dict.getBucketCount(), 0u);
   EXPECT_EQ(dict.find(StringTable->insert("dictGroupMember")), nullptr);

   dict.insert(obj.get());
   EXPECT_EQ(dict.getBucketCount(), 29u);
   EXPECT_EQ(dict.find(obj->getName()), obj.get());
   dict.remove(obj.get());
   EXPECT_EQ(dict.find(obj->getName()), nullptr);
}

}  // namespace

TEST_F(SimDictionaryTest, LookupsFromOtherThreadsSeeWholeChains)
{
   // Other threads look objects up while the main thread inserts and removes:
   // every lookup finds the fixed object or nothing for the moving one, and
   // the lock is taken in turn many times over.
   SimIdDictionary dict;
   auto fixed = withId(7000);
   auto moving = withId(7000 + SimIdDictionary::TableSize);
   dict.insert(fixed.get());

   std::atomic<bool> stop{false};
   std::atomic<U32> wrong{0};
   std::vector<std::thread> readers;
   for (U32 t = 0; t < 3; t++)
      readers.emplace_back([&]() {
         while (!stop.load())
         {
            if (dict.find(7000) != fixed.get())
               wrong++;
            SimObject* found = dict.find(7000 + SimIdDictionary::TableSize);
            if (found && found != moving.get())
               wrong++;
         }
      });
   for (U32 i = 0; i < 20000; i++)
   {
      dict.insert(moving.get());
      dict.remove(moving.get());
   }
   stop = true;
   for (std::thread& reader : readers)
      reader.join();
   EXPECT_EQ(wrong.load(), 0u);
   EXPECT_EQ(dict.find(7000), fixed.get());
   EXPECT_EQ(dict.find(7000 + SimIdDictionary::TableSize), nullptr);
}
