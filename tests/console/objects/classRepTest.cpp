/*
 * Checks the class records that script classes register: creation by name, field lists and lookup,
 * namespaces, and network class ids. The classes at the top exist to be registered; their
 * initPersistFields functions supply the field records that the tests then read through
 * dynClassRep. The fixture prepares the string table, the console and the class records once,
 * before any test of the suite runs. The expected rows follow registration order exactly, so
 * adding, removing or moving a field in a test class means changing those rows and the fixed
 * indices too.
 */
#include "console/console.h"
#include "console/consoleNamespace.h"
#include "console/objects/consoleObject.h"
#include "core/bitStream.h"
#include "platform/stringTable.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

// Script classes of these tests.

class RepTestBase : public ConsoleObject
{
public:
   typedef ConsoleObject Parent;
   S32 mCount = 0;
   const char* mLabel = nullptr;

   static void initPersistFields()
   {
      // Comes first so that inherited records precede this class's own; the derived class does the
      // same, and its expected list and its lookup of "count" both depend on that order.
      Parent::initPersistFields();
      addField("count", TypeS32, FIELD_OFFSET(RepTestBase, mCount));
      addField("label", TypeString, FIELD_OFFSET(RepTestBase, mLabel), 1, nullptr, "A label.");
   }
   DECLARE_CONOBJECT(RepTestBase);
};
IMPLEMENT_CONOBJECT(RepTestBase);

// The mode field stores the number and shows the word, so 1 reads back as "on".
static const EnumTable::Entry gModeEntries[] = {{0, "off"}, {1, "on"}};
static const EnumTable gModeTable(2, gModeEntries);

class RepTestDerived : public RepTestBase
{
public:
   typedef RepTestBase Parent;
   F32 mScale = 1.0f;
   S32 mSlots[3] = {};
   S32 mMode = 0;

   // Looks at the first character only, so "-0" is refused like any negative number and an empty
   // text is accepted. The data must not be null, since it is read without a check.
   static bool setScale(ConsoleObject* obj, const char* data) { return data[0] != '-'; }
   // Answers a fixed word whatever text it is handed, which lets a test tell this callback from
   // the plain one that returns its input.
   static const char* getScale(ConsoleObject*, const char*) { return "scaled"; }
   static void initPersistFields()
   {
      Parent::initPersistFields();
      // The group name contains a space, which turns into an underscore in the marker records:
      // "Test_Group_begingroup" and "Test_Group_endgroup".
      addGroup("Test Group", "Grouped fields.");
      addField("slots", TypeS32, FIELD_OFFSET(RepTestDerived, mSlots), 3);
      addField("mode", TypeEnum, FIELD_OFFSET(RepTestDerived, mMode), 1, &gModeTable);
      addProtectedField("scale", TypeF32, FIELD_OFFSET(RepTestDerived, mScale), setScale, getScale, nullptr,
                        "Must not be negative.");
      endGroup("Test Group");
      // Names no member, so the record is expected to have offset 0 and an element count of 0.
      addDeprecatedField("oldName");
      // Repeats the inherited name with another type and another member, so a lookup that picked
      // this record instead of the first would show TypeF32.
      addField("count", TypeF32, FIELD_OFFSET(RepTestDerived, mScale));
   }
   DECLARE_CONOBJECT(RepTestDerived);
};
IMPLEMENT_CONOBJECT(RepTestDerived);

// Enough fields that name lookups need a table larger than the smallest,
// with a group and names registered more than once.
class RepTestWide : public ConsoleObject
{
public:
   typedef ConsoleObject Parent;
   // Forty fields share thirty names, and the two group markers bring the list to 42 records.
   static const U32 FieldCount = 40;
   S32 mValues[FieldCount] = {};

   static void initPersistFields()
   {
      Parent::initPersistFields();
      addGroup("Wide");
      for (U32 i = 0; i < FieldCount; i++)
      {
         // The names wrap after 30, so wide0 to wide9 are registered twice: "wide5" comes from i =
         // 5 and again from i = 35. The string dies at the end of each pass, so the field record
         // cannot rely on this pointer.
         const std::string name = "wide" + std::to_string(i % 30);
         // Each field covers one array element through its own offset, which lets a test tell
         // records of the same name apart.
         addField(name.c_str(), TypeS32, FIELD_OFFSET(RepTestWide, mValues) + i * sizeof(S32));
      }
      endGroup("Wide");
   }
   DECLARE_CONOBJECT(RepTestWide);
};
IMPLEMENT_CONOBJECT(RepTestWide);

// Names, group names and documentation written into one buffer that each
// registration overwrites, so every text arrives at the same address.
class RepTestReusedText : public ConsoleObject
{
public:
   typedef ConsoleObject Parent;
   S32 mValues[3] = {};

   static void initPersistFields()
   {
      Parent::initPersistFields();
      // Static, so the addresses stay valid and the same for all three passes; a record that kept
      // one of these pointers would end up showing the words of the last pass.
      static char name[32];
      static char docs[32];
      static char group[32];
      for (U32 i = 0; i < 3; i++)
      {
         std::snprintf(group, sizeof(group), "Reused %u", i);
         // Group documentation is left null, and the begin markers are expected to keep it null.
         addGroup(group, nullptr);
         std::snprintf(name, sizeof(name), "reused%u", i);
         std::snprintf(docs, sizeof(docs), "Reused field %u.", i);
         addField(name, TypeS32, FIELD_OFFSET(RepTestReusedText, mValues) + i * sizeof(S32), 1, nullptr, docs);
         endGroup(group);
      }
   }
   DECLARE_CONOBJECT(RepTestReusedText);
};
IMPLEMENT_CONOBJECT(RepTestReusedText);

class RepTestAbstract : public ConsoleObject
{
public:
   typedef ConsoleObject Parent;
   // Never implemented, so the class cannot be instantiated although it has a class record;
   // creating it by name must give null.
   virtual void mustOverride() = 0;
   DECLARE_CONOBJECT(RepTestAbstract);
};
IMPLEMENT_CONOBJECT(RepTestAbstract);

// Network classes of groups 1 and 3, class type event; names chosen so byte
// order differs from letter order.
#define NET_TEST_CLASS(name, mask, type)                     \
   class name : public ConsoleObject                         \
   {                                                         \
   public:                                                   \
      typedef ConsoleObject Parent;                          \
      DECLARE_CONOBJECT(name);                               \
   };                                                        \
   IMPLEMENT_CONOBJECT_GROUPS(name, mask, type)

// Mask 0xA is binary 1010, so bits 1 and 3 select groups 1 and 3. Beta, gamma and alpha are
// declared out of name order on purpose for the id test, so that declaration order cannot pass for
// sorted order.
NET_TEST_CLASS(RepNetBeta, 0xA, AbstractClassRep::ClassTypeEvent);
NET_TEST_CLASS(repNetGamma, 0xA, AbstractClassRep::ClassTypeEvent);
NET_TEST_CLASS(RepNetAlpha, 0xA, AbstractClassRep::ClassTypeEvent);
// Belongs to every group in the mask but has no type, while the next class has a type but no
// group; either lack must leave a class without ids.
NET_TEST_CLASS(RepNetNoType, 0xF, AbstractClassRep::ClassTypeNone);
NET_TEST_CLASS(RepNetNoGroup, 0, AbstractClassRep::ClassTypeObject);

namespace {

class ClassReps : public ::testing::Test
{
protected:
   // Runs once for the whole suite. The string table comes first and is made only if there is none
   // yet; the class records are initialized last, and the tests read field lists and ids that
   // depend on it.
   static void SetUpTestSuite()
   {
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      AbstractClassRep::initialize();
   }
};

// Copies the names into strings so that whole lists are compared by text and a mismatch prints
// readably.
std::vector<std::string> fieldNames(const AbstractClassRep* rep)
{
   std::vector<std::string> names;
   for (const AbstractClassRep::Field& f : rep->getFieldList())
      names.push_back(f.fieldName);
   return names;
}

}  // namespace

TEST_F(ClassReps, CreateByNameIsCaseSensitive)
{
   // The caller owns what create returns, hence the delete here and in the loop below.
   ConsoleObject* obj = ConsoleObject::create("RepTestDerived");
   ASSERT_NE(obj, nullptr);
   EXPECT_EQ(obj->getClassRep(), &RepTestDerived::dynClassRep);
   EXPECT_STREQ(obj->getClassName(), "RepTestDerived");
   EXPECT_NE(dynamic_cast<RepTestDerived*>(obj), nullptr);
   delete obj;

   // Asked again, and after other names, the same class answers.
   for (const char* name : {"RepTestBase", "RepTestDerived", "RepTestDerived", "RepTestBase"})
   {
      // The order base, derived, derived, base asks for a name both right after itself and after a
      // different one, so an answer remembered from the previous call would be caught if it were
      // wrong.
      ConsoleObject* again = ConsoleObject::create(name);
      ASSERT_NE(again, nullptr);
      EXPECT_STREQ(again->getClassName(), name);
      delete again;
   }
   // One letter short, then one letter long, then the wrong case: the name has to match in full.
   EXPECT_EQ(ConsoleObject::create("RepTestDerive"), nullptr);
   EXPECT_EQ(ConsoleObject::create("RepTestDerivedX"), nullptr);
   EXPECT_EQ(ConsoleObject::create("reptestderived"), nullptr);
   EXPECT_EQ(ConsoleObject::create("NoSuchClass"), nullptr);
   EXPECT_EQ(ConsoleObject::create(""), nullptr);
   EXPECT_EQ(ConsoleObject::create(nullptr), nullptr);
   // A class that cannot be instantiated creates nothing.
   EXPECT_EQ(ConsoleObject::create("RepTestAbstract"), nullptr);

   EXPECT_TRUE(AbstractClassRep::isInitialized());
   EXPECT_EQ(RepTestDerived::dynClassRep.getParentClass(), &RepTestBase::dynClassRep);
   // The chain ends here: although the C++ parent is ConsoleObject, the record reports no parent
   // class.
   EXPECT_EQ(RepTestBase::dynClassRep.getParentClass(), nullptr);
   EXPECT_TRUE(RepTestDerived::dynClassRep.isClass(&RepTestBase::dynClassRep));
   EXPECT_FALSE(RepTestBase::dynClassRep.isClass(&RepTestDerived::dynClassRep));
}

TEST_F(ClassReps, FieldsInRegistrationOrderWithGroups)
{
   EXPECT_EQ(fieldNames(&RepTestBase::dynClassRep), (std::vector<std::string>{"count", "label"}));
   EXPECT_EQ(fieldNames(&RepTestDerived::dynClassRep),
             (std::vector<std::string>{"count", "label", "Test_Group_begingroup", "slots", "mode", "scale",
                                       "Test_Group_endgroup", "oldName", "count"}));

   const AbstractClassRep::FieldList& fields = RepTestDerived::dynClassRep.getFieldList();
   struct Row
   {
      S32 type;
      const char* groupName;
      const char* docs;
      S32 elementCount;
   };
   // One row per record of RepTestDerived, in list order. Markers and the deprecated field have an
   // element count of 0, plain fields 1, and the array field 3. Only markers carry a group name;
   // the fields between them have none.
   const Row rows[] = {
      {TypeS32, nullptr, nullptr, 1},
      {TypeString, nullptr, "A label.", 1},
      {AbstractClassRep::StartGroupFieldType, "Test Group", "Grouped fields.", 0},
      {TypeS32, nullptr, nullptr, 3},
      {TypeEnum, nullptr, nullptr, 1},
      {TypeF32, nullptr, "Must not be negative.", 1},
      {AbstractClassRep::EndGroupFieldType, "Test Group", nullptr, 0},
      {AbstractClassRep::DeprecatedFieldType, nullptr, nullptr, 0},
      {TypeF32, nullptr, nullptr, 1},
   };
   // Must stop the test on a mismatch, because the loop indexes rows by the size of the field
   // list.
   ASSERT_EQ(fields.size(), std::size(rows));
   for (U32 i = 0; i < fields.size(); i++)
   {
      SCOPED_TRACE(fields[i].fieldName);
      EXPECT_EQ(fields[i].type, rows[i].type);
      // Null is turned into a visible word, since building a std::string from a null pointer is
      // undefined, and so that null and empty text compare as different.
      EXPECT_EQ(fields[i].groupName ? std::string(fields[i].groupName) : "<null>",
                rows[i].groupName ? rows[i].groupName : "<null>");
      EXPECT_EQ(fields[i].docs ? std::string(fields[i].docs) : "<null>", rows[i].docs ? rows[i].docs : "<null>");
      EXPECT_EQ(fields[i].elementCount, rows[i].elementCount);
      EXPECT_FALSE(fields[i].groupExpand);
      EXPECT_EQ(fields[i].flags, 0u);
      EXPECT_EQ(fields[i].validator, nullptr);
      // Compares pointers, not text: the name must be the string table's own entry.
      EXPECT_EQ(fields[i].fieldName, StringTable->insert(fields[i].fieldName));
   }
   // Index 4 is "mode", after two inherited fields, the begin marker and "slots"; index 7 is the
   // deprecated "oldName".
   EXPECT_EQ(fields[4].table, &gModeTable);
   EXPECT_EQ(fields[7].offset, 0u);

   // Plain fields always let the type store and hand the text back; the
   // protected one uses its own callbacks.
   RepTestDerived obj;
   EXPECT_TRUE(fields[0].setDataFn(&obj, "1"));
   EXPECT_STREQ(fields[0].getDataFn(&obj, "text"), "text");
   // Index 5 is "scale"; the leading minus makes setScale return false.
   EXPECT_FALSE(fields[5].setDataFn(&obj, "-1"));
   EXPECT_STREQ(fields[5].getDataFn(&obj, "1"), "scaled");
}

TEST_F(ClassReps, TextsRegisteredFromOneBufferKeepTheirOwnWords)
{
   struct Row
   {
      const char* fieldName;
      const char* groupName;
      const char* docs;
   };
   const Row rows[] = {
      {"Reused_0_begingroup", "Reused 0", nullptr}, {"reused0", nullptr, "Reused field 0."},
      {"Reused_0_endgroup", "Reused 0", nullptr},   {"Reused_1_begingroup", "Reused 1", nullptr},
      {"reused1", nullptr, "Reused field 1."},      {"Reused_1_endgroup", "Reused 1", nullptr},
      {"Reused_2_begingroup", "Reused 2", nullptr}, {"reused2", nullptr, "Reused field 2."},
      {"Reused_2_endgroup", "Reused 2", nullptr},
   };
   // Three passes give three records each: begin marker, field, end marker. Every record must
   // still show its own number after the buffers moved on.
   const AbstractClassRep::FieldList& fields = RepTestReusedText::dynClassRep.getFieldList();
   ASSERT_EQ(fields.size(), std::size(rows));
   for (U32 i = 0; i < fields.size(); i++)
   {
      SCOPED_TRACE(i);
      EXPECT_STREQ(fields[i].fieldName, rows[i].fieldName);
      EXPECT_EQ(fields[i].groupName ? std::string(fields[i].groupName) : "<null>",
                rows[i].groupName ? rows[i].groupName : "<null>");
      EXPECT_EQ(fields[i].docs ? std::string(fields[i].docs) : "<null>", rows[i].docs ? rows[i].docs : "<null>");
   }
}

TEST_F(ClassReps, FindFieldAndStoreThroughTheRecord)
{
   AbstractClassRep& rep = RepTestDerived::dynClassRep;
   // "count" is registered twice; the inherited record comes first.
   const AbstractClassRep::Field* count = rep.findField(StringTable->insert("COUNT"));
   ASSERT_NE(count, nullptr);
   // Asking for "COUNT" finds "count", so this lookup ignores case, unlike creation by class name.
   EXPECT_EQ(count, &rep.getFieldList()[0]);
   EXPECT_EQ(count->type, TypeS32);
   EXPECT_EQ(rep.findField(StringTable->insert("missing")), nullptr);
   EXPECT_EQ(RepTestBase::dynClassRep.findField(StringTable->insert("slots")), nullptr);

   RepTestDerived obj;
   // The offsets are applied to the ConsoleObject pointer, the address that code knowing only the
   // base class would have.
   ConsoleObject* base = &obj;
   const AbstractClassRep::Field* slots = rep.findField(StringTable->insert("slots"));
   ASSERT_NE(slots, nullptr);
   const char* argv[] = {"77"};
   // The 2 is the element index, not the number of arguments, so "77" lands in the third slot and
   // the first stays 0.
   Con::setData(slots->type, reinterpret_cast<U8*>(base) + slots->offset, 2, argv, slots->table);
   EXPECT_EQ(obj.mSlots[0], 0);
   EXPECT_EQ(obj.mSlots[2], 77);
   const AbstractClassRep::Field* mode = rep.findField(StringTable->insert("mode"));
   // Enum words match without regard to case: "ON" stores 1, and reading it back gives the table's
   // own spelling, "on".
   const char* on[] = {"ON"};
   Con::setData(mode->type, reinterpret_cast<U8*>(base) + mode->offset, 0, on, mode->table);
   EXPECT_EQ(obj.mMode, 1);
   EXPECT_STREQ(Con::getData(mode->type, reinterpret_cast<U8*>(base) + mode->offset, 0, mode->table), "on");
}

TEST_F(ClassReps, FindFieldAgreesWithTheListForEveryClass)
{
   // Every class's lookup answers the first record of a name in list order,
   // and null for names no record has.
   std::vector<StringTableEntry> strangers;
   for (U32 i = 0; i < 300; i++)
      strangers.push_back(StringTable->insert(("repStranger" + std::to_string(i)).c_str()));
   // The plain reference the real lookup is measured against: a walk from the front that returns
   // at the first match. Comparing pointers is enough because field names and the strangers are
   // string table entries.
   auto firstInList = [](const AbstractClassRep* rep, StringTableEntry name) -> const AbstractClassRep::Field* {
      for (const AbstractClassRep::Field& f : rep->getFieldList())
         if (f.fieldName == name)
            return &f;
      return nullptr;
   };
   // Walks the whole list of registered classes, so classes defined outside these tests are
   // checked as well.
   for (AbstractClassRep* rep = AbstractClassRep::getClassList(); rep; rep = rep->getNextClass())
   {
      SCOPED_TRACE(rep->getClassName());
      for (const AbstractClassRep::Field& f : rep->getFieldList())
         EXPECT_EQ(rep->findField(f.fieldName), firstInList(rep, f.fieldName)) << f.fieldName;
      for (StringTableEntry name : strangers)
         EXPECT_EQ(rep->findField(name), nullptr) << name;
   }

   const AbstractClassRep& wide = RepTestWide::dynClassRep;
   // Forty fields plus the begin and end markers.
   ASSERT_EQ(wide.getFieldList().size(), RepTestWide::FieldCount + 2);
   const AbstractClassRep::Field* repeated = wide.findField(StringTable->insert("wide5"));
   ASSERT_NE(repeated, nullptr);
   // The first "wide5" was registered at i = 5, so its offset is five elements past the array's
   // start; the repeat at i = 35 must not win.
   EXPECT_EQ(repeated->offset, FIELD_OFFSET(RepTestWide, mValues) + 5 * sizeof(S32));
   EXPECT_EQ(wide.findField(StringTable->insert("Wide_begingroup")), &wide.getFieldList()[0]);
}

TEST_F(ClassReps, NamespacesFollowTheClassChain)
{
   Namespace* derived = RepTestDerived::dynClassRep.getNameSpace();
   Namespace* base = RepTestBase::dynClassRep.getNameSpace();
   ASSERT_NE(derived, nullptr);
   ASSERT_NE(base, nullptr);
   EXPECT_STREQ(derived->mName, "RepTestDerived");
   EXPECT_EQ(derived->mClassRep, &RepTestDerived::dynClassRep);
   // Script namespaces are linked the way the classes inherit, so a name missing in the derived
   // one can be sought in its parent.
   EXPECT_EQ(derived->mParent, base);
   EXPECT_EQ(base->mClassRep, &RepTestBase::dynClassRep);
}

TEST_F(ClassReps, ClassIdsByGroupAndType)
{
   const AbstractClassRep* alpha = &RepNetAlpha::dynClassRep;
   const AbstractClassRep* beta = &RepNetBeta::dynClassRep;
   const AbstractClassRep* gamma = &repNetGamma::dynClassRep;
   const U32 event = AbstractClassRep::ClassTypeEvent;
   for (U32 g : {1u, 3u})
   {
      SCOPED_TRACE(g);
      // Byte order: upper-case names before every lower-case one.
      EXPECT_GE(alpha->getClassId(g), 0);
      EXPECT_LT(alpha->getClassId(g), beta->getClassId(g));
      EXPECT_LT(beta->getClassId(g), gamma->getClassId(g));
      EXPECT_EQ(AbstractClassRep::findClassRep(g, event, gamma->getClassId(g)), gamma);
   }
   // The bits for groups 0 and 2 are clear in mask 0xA, and -1 means the class has no id there.
   for (U32 g : {0u, 2u})
      EXPECT_EQ(alpha->getClassId(g), -1);
   for (U32 g = 0; g < AbstractClassRep::ClassGroupCount; g++)
   {
      EXPECT_EQ(RepNetNoType::dynClassRep.getClassId(g), -1);
      EXPECT_EQ(RepNetNoGroup::dynClassRep.getClassId(g), -1);
      EXPECT_EQ(RepTestBase::dynClassRep.getClassId(g), -1);
   }

   // Every table: ids are positions in byte order, and the width fits the count.
   for (U32 g = 0; g < AbstractClassRep::ClassGroupCount; g++)
      for (U32 t = 0; t < AbstractClassRep::ClassTypeCount; t++)
      {
         // Ids must run from 0 to count - 1 without gaps, and looking a class up by id and asking
         // it for its id must agree.
         const U32 count = AbstractClassRep::getClassCount(g, t);
         EXPECT_EQ(AbstractClassRep::getClassIdBitSize(g, t), AbstractClassRep::computeIdBitSize(count));
         for (U32 i = 0; i < count; i++)
         {
            AbstractClassRep* rep = AbstractClassRep::findClassRep(g, t, S32(i));
            ASSERT_NE(rep, nullptr);
            EXPECT_EQ(rep->getClassId(g), S32(i));
            EXPECT_EQ(rep->getClassType(), S32(t));
            if (i > 0)
            {
               // Strictly less, so two classes with the same name in one table would fail as well.
               EXPECT_LT(std::string(AbstractClassRep::findClassRep(g, t, S32(i - 1))->getClassName()),
                         std::string(rep->getClassName()));
            }
         }
         // One past the last id and -1 both give null instead of reading beyond the table.
         EXPECT_EQ(AbstractClassRep::findClassRep(g, t, S32(count)), nullptr);
         EXPECT_EQ(AbstractClassRep::findClassRep(g, t, -1), nullptr);
      }
   EXPECT_EQ(AbstractClassRep::getClassCount(4, 0), 0u);
   EXPECT_EQ(AbstractClassRep::getClassCount(0, 3), 0u);

   // Pairs of class count and width. The width holds the count itself, not just the highest id: 4
   // classes have ids 0 to 3, which fit 2 bits, but the width is 3 because 4 is binary 100.
   // Likewise 8 gives 4, and no classes give 0.
   const U32 widths[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {4, 3}, {7, 3}, {8, 4}, {1000, 10}};
   for (const auto& w : widths)
      EXPECT_EQ(AbstractClassRep::computeIdBitSize(w[0]), w[1]) << w[0];

   // Bit streams write class ids in the table's width.
   U8 buffer[16] = {};
   BitStream stream(buffer, sizeof(buffer));
   // Group and type are not expected in the stream: writing moves it by the id's width alone, so
   // the reader must pass the same pair to know how many bits to take.
   stream.writeClassId(U32(gamma->getClassId(3)), 3, event);
   EXPECT_EQ(U32(stream.getBitPosition()), AbstractClassRep::getClassIdBitSize(3, event));
   // Back to the start, so that the read takes the very bits just written.
   stream.setBitPosition(0);
   EXPECT_EQ(stream.readClassId(3, event), gamma->getClassId(3));
}
