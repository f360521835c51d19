// Dynamic field entries found recently are remembered per object and name:
// the remembered entry must never outlive the field, and writes through it
// must do exactly what an uncached write does.
#include "console/objects/simBase.h"
#include "console/objects/simSet.h"
#include "console/simTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace
{

class FieldEntryCacheTest : public SimTest
{
protected:
   static StringTableEntry intern(const char* text) { return StringTable->insert(text); }

   /// setDataFieldEntry with the text's length, as the interpreter calls it.
   static DynamicFieldDictionary::Entry* write(SimObject* object, const char* field, const char* text,
                                               const char* index = nullptr)
   {
      return object->setDataFieldEntry(intern(field), index, text, U32(std::strlen(text)));
   }

   /// What findDataFieldEntry answers without any remembered lookup.
   static DynamicFieldDictionary::Entry* lookUp(SimObject* object, StringTableEntry name)
   {
      DynamicFieldDictionary* dictionary = object->getFieldDictionary();
      const U32 flags = object->getFlags();
      if (!dictionary || !(flags & SimObject::FlagDynamicFieldAccess))
         return nullptr;
      AbstractClassRep* rep = object->getClassRep();
      if ((flags & SimObject::FlagStaticFieldAccess) && rep && rep->findField(name))
         return nullptr;
      return dictionary->findDynamicField(name);
   }
};

TEST_F(FieldEntryCacheTest, AFreedEntryTakenByAnotherObjectIsNotFoundAgain)
{
   SimObject* first = make<SimObject>();
   SimObject* second = make<SimObject>();
   write(second, "cacheOther", "1");
   ASSERT_NE(write(first, "cacheTotal", "12"), nullptr);
   DynamicFieldDictionary::Entry* held = first->findDataFieldEntry(intern("cacheTotal"), nullptr);
   ASSERT_NE(held, nullptr);

   // Removing the field frees the entry; the next new field reuses it.
   EXPECT_EQ(write(first, "cacheTotal", ""), nullptr);
   DynamicFieldDictionary::Entry* reused = write(second, "cacheReused", "7");
   ASSERT_EQ(reused, held);

   EXPECT_EQ(first->findDataFieldEntry(intern("cacheTotal"), nullptr), nullptr);
   EXPECT_STREQ(first->getDataField(intern("cacheTotal"), nullptr), "");
   DynamicFieldDictionary::Entry* fresh = write(first, "cacheTotal", "9");
   ASSERT_NE(fresh, nullptr);
   EXPECT_NE(fresh, reused);
   EXPECT_STREQ(second->getDataField(intern("cacheReused"), nullptr), "7");
   EXPECT_STREQ(first->getDataField(intern("cacheTotal"), nullptr), "9");

   // A deleted object's fields go with it; a new object starts without them.
   first->deleteObject();
   SimObject* third = make<SimObject>();
   EXPECT_EQ(third->findDataFieldEntry(intern("cacheTotal"), nullptr), nullptr);
   DynamicFieldDictionary::Entry* thirds = write(third, "cacheTotal", "3");
   EXPECT_EQ(third->findDataFieldEntry(intern("cacheTotal"), nullptr), thirds);
   EXPECT_STREQ(second->getDataField(intern("cacheReused"), nullptr), "7");
}

TEST_F(FieldEntryCacheTest, EveryLookupFoundIsForgottenWhenAnEntryIsFreed)
{
   // More objects than slots, each with a field found, so that every slot is
   // filled (some more than once); then each field is removed in turn and its
   // entry taken by a new field of the next object.
   std::vector<SimObject*> objects;
   for (U32 i = 0; i < 2 * FieldEntryCache::SlotCount; i++)
   {
      objects.push_back(make<SimObject>());
      ASSERT_NE(write(objects.back(), "cacheEvery", "1"), nullptr);
      ASSERT_NE(objects.back()->findDataFieldEntry(intern("cacheEvery"), nullptr), nullptr);
   }
   for (size_t i = 0; i < objects.size(); i++)
   {
      EXPECT_EQ(write(objects[i], "cacheEvery", ""), nullptr);
      if (i + 1 < objects.size())
      {
         ASSERT_NE(write(objects[i + 1], "cacheOther", "2"), nullptr);
      }
      for (SimObject* each : objects)
      {
         ASSERT_EQ(each->findDataFieldEntry(intern("cacheEvery"), nullptr), lookUp(each, intern("cacheEvery"))) << i;
         ASSERT_EQ(each->findDataFieldEntry(intern("cacheOther"), nullptr), lookUp(each, intern("cacheOther"))) << i;
      }
   }
}

TEST_F(FieldEntryCacheTest, AccessFlagsChangedAfterALookupAreObeyed)
{
   // With static access off, a static field's name is a dynamic field.
   SimObject* object = make<SimObject>();
   object->setModStaticFields(false);
   ASSERT_NE(write(object, "internalName", "dynamic"), nullptr);
   ASSERT_NE(object->findDataFieldEntry(intern("internalName"), nullptr), nullptr);

   object->setModStaticFields(true);
   EXPECT_EQ(object->findDataFieldEntry(intern("internalName"), nullptr), nullptr);
   EXPECT_EQ(write(object, "internalName", "static"), nullptr);
   EXPECT_STREQ(object->getInternalName(), "static");
   EXPECT_STREQ(object->getFieldDictionary()->getFieldValue(intern("internalName")), "dynamic");

   // Without dynamic access nothing is found or written.
   ASSERT_NE(write(object, "cacheSpeed", "4"), nullptr);
   object->setModDynamicFields(false);
   EXPECT_EQ(object->findDataFieldEntry(intern("cacheSpeed"), nullptr), nullptr);
   EXPECT_EQ(write(object, "cacheSpeed", "5"), nullptr);
   object->setModDynamicFields(true);
   EXPECT_STREQ(object->getDataField(intern("cacheSpeed"), nullptr), "4");
}

TEST_F(FieldEntryCacheTest, WritesKeepNumbersOnlyForTheSameText)
{
   SimObject* object = make<SimObject>();
   struct Step
   {
      const char* text;
      bool keepsNumbers;
   };
   // Number texts of the short path, texts that need a larger buffer, and
   // back; only the same text of 7 to 15 bytes keeps what it read as.
   const Step steps[] = {
      {"1234567.5", false},   {"1234567.5", true},     {"4.91012e+06", false}, {"4.91012e+06", true},
      {"12", false},          {"12", false},           {"a text of more than twenty bytes", false},
      {"123456789012345", false}, {"123456789012345", true}, {"1234567890123456", false},
      {"1234567890123456", false}, {"-0.5", false},
   };
   for (const Step& step : steps)
   {
      SCOPED_TRACE(step.text);
      DynamicFieldDictionary::Entry* entry = object->findDataFieldEntry(intern("cacheValue"), nullptr);
      if (entry)
      {
         entry->numbers = DynamicFieldDictionary::Entry::NumberFloat;
         entry->floatValue = 1.25;
      }
      DynamicFieldDictionary::Entry* written = write(object, "cacheValue", step.text);
      ASSERT_NE(written, nullptr);
      EXPECT_STREQ(written->value, step.text);
      EXPECT_STREQ(object->getDataField(intern("cacheValue"), nullptr), step.text);
      EXPECT_EQ(written->numbers != 0, entry && step.keepsNumbers);
      EXPECT_EQ(object->findDataFieldEntry(intern("cacheValue"), nullptr), written);
   }
}

TEST_F(FieldEntryCacheTest, IndexedFieldsStayApartFromThePlainName)
{
   SimObject* object = make<SimObject>();
   ASSERT_NE(write(object, "cachePos", "plain"), nullptr);
   ASSERT_NE(object->findDataFieldEntry(intern("cachePos"), nullptr), nullptr);
   DynamicFieldDictionary::Entry* indexed = write(object, "cachePos", "second", "2");
   ASSERT_NE(indexed, nullptr);
   EXPECT_EQ(indexed->slotName, intern("cachePos2"));
   EXPECT_EQ(object->findDataFieldEntry(intern("cachePos"), "2"), indexed);
   EXPECT_STREQ(object->getDataField(intern("cachePos"), nullptr), "plain");
   EXPECT_STREQ(object->getDataField(intern("cachePos2"), nullptr), "second");
}

TEST_F(FieldEntryCacheTest, RandomWorkAgreesWithUncachedLookups)
{
   // More objects and names than remembered slots, so that slots are shared
   // and replaced; one name is a static field of SimObject.
   std::mt19937 random(5);
   const char* names[] = {"cacheA", "cacheB", "cacheC", "internalName", "cacheD", "cacheE", "cacheF",
                          "cacheG", "cacheH", "cacheI", "cacheJ", "cacheK"};
   const char* texts[] = {"", "1", "2.5", "4.91012e+06", "a longer text that needs the heap", "-7", "x"};
   std::vector<SimObject*> objects;
   for (int i = 0; i < 12; i++)
      objects.push_back(make<SimObject>());

   for (int step = 0; step < 20000; step++)
   {
      SimObject*& object = objects[random() % objects.size()];
      const char* name = names[random() % std::size(names)];
      const StringTableEntry field = intern(name);
      switch (random() % 10)
      {
      case 0:
         object->setModStaticFields(!(object->getFlags() & SimObject::FlagStaticFieldAccess));
         break;
      case 1:
         if (random() % 4 == 0)
            object->setModDynamicFields(!(object->getFlags() & SimObject::FlagDynamicFieldAccess));
         break;
      case 2:
         if (random() % 8 == 0)
         {
            object->deleteObject();
            object = make<SimObject>();
         }
         break;
      default:
      {
         const char* text = texts[random() % std::size(texts)];
         const U32 flags = object->getFlags();
         const bool isStatic = (flags & SimObject::FlagStaticFieldAccess) && object->getClassRep()->findField(field);
         DynamicFieldDictionary::Entry* written = write(object, name, text);
         if (written)
         {
            ASSERT_STREQ(written->value, text);
         }
         if (!isStatic && (flags & SimObject::FlagDynamicFieldAccess))
            ASSERT_EQ(written, lookUp(object, field));
         else
            ASSERT_EQ(written, nullptr);
         break;
      }
      }
      for (SimObject* each : objects)
         ASSERT_EQ(each->findDataFieldEntry(field, nullptr), lookUp(each, field)) << step << " " << name;
   }
}

}  // namespace
