/*
 * Checks objects of the simulation from registration to release: ids and names, dynamic and static
 * fields, delete notices, holds, deferred frees, script methods, dumps and saving to a file.
 * SimFieldTestObject offers fields of several kinds, and SimHookTestObject fails or deletes
 * objects at chosen moments. Its destructor counter shows when memory goes, which can be later
 * than the moment the object leaves the registry. SimObjectTest collects console lines in gLines
 * and deletes at the end what make created. A test that deletes such an object itself, or leaves
 * that to a group, must therefore call forget.
 */
#include "console/console.h"
#include "console/consoleExecute.h"
#include "console/consoleNamespace.h"
#include "console/objects/simBase.h"
#include "console/objects/simDictionary.h"
#include "console/objects/simFolderTest.h"
#include "console/objects/simSet.h"
#include "console/simTestSupport.h"
#include "core/resManager.h"
#include "platform/platformAssert.h"
#include "platform/stringTable.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

// Script classes of these tests.

namespace
{
S32 gFieldTestDestroyed = 0;
// Counts destructor runs of SimHookTestObject and of classes derived from it. It is not reset
// between tests, so a test notes the value first and compares the difference.
S32 gHookTestDestroyed = 0;

// Notes how often it was called and with which address, and leaves the value alone.
struct CountingValidator : public TypeValidator
{
   S32 calls = 0;
   void* lastData = nullptr;
   void validateType(SimObject*, void* typePtr) override
   {
      calls++;
      lastData = typePtr;
   }
};
}  // namespace

// One field for each kind of storage the tests need: a number, an array, a number behind
// callbacks, a plain and a tracked object pointer, and a path. The members are public so that
// tests can compare the memory with the text answers.
class SimFieldTestObject : public SimObject
{
public:
   typedef SimObject Parent;
   S32 mCount = 0;
   S32 mSlots[3] = {};
   F32 mScale = 1.0f;
   SimObject* mTarget = nullptr;
   SimObjectPtr<SimObject> mSafeTarget;
   const char* mPath = nullptr;
   // Number of onStaticModified calls, which shows whether a write ran the hook even when nothing
   // was stored.
   S32 mModified = 0;
   StringTableEntry mLastModified = nullptr;

   ~SimFieldTestObject() override { gFieldTestDestroyed++; }

   // Negative scales are refused; reads answer with a prefix.
   static inline std::string sLastScaleText;
   // Returning true lets the field system store the value itself; false leaves mScale as it was.
   // The empty text is accepted, since its first character is the terminator. The text is copied
   // first, so refused ones are seen too.
   static bool setScale(ConsoleObject*, const char* data)
   {
      sLastScaleText = data;
      return data[0] != '-';
   }
   static const char* getScale(ConsoleObject*, const char* data)
   {
      // Static because the returned pointer must stay good after the return; the next read
      // overwrites it.
      static std::string text;
      text = std::string("scale:") + data;
      return text.c_str();
   }

   static void initPersistFields()
   {
      // The base fields go in first, and saved text lists them first: canSaveDynamicFields stands
      // before count.
      Parent::initPersistFields();
      // The group adds a marker entry that can be addressed as "Test_begingroup"; a test below
      // writes to it.
      addGroup("Test");
      addField("count", TypeS32, FIELD_OFFSET(SimFieldTestObject, mCount));
      // The 3 must match the size of mSlots, as it is the bound for index checks.
      addField("slots", TypeS32, FIELD_OFFSET(SimFieldTestObject, mSlots), 3);
      addProtectedField("scale", TypeF32, FIELD_OFFSET(SimFieldTestObject, mScale), &setScale, &getScale);
      addField("target", TypeSimObjectPtr, FIELD_OFFSET(SimFieldTestObject, mTarget));
      addField("safeTarget", TypeSimObjectPtr, FIELD_OFFSET(SimFieldTestObject, mSafeTarget));
      addField("path", TypeFilename, FIELD_OFFSET(SimFieldTestObject, mPath));
      endGroup("Test");
      // A name without storage behind it: writes to it are swallowed and do not become a dynamic
      // field.
      addDeprecatedField("oldField");
   }

   void onStaticModified(const char* slotName) override
   {
      mModified++;
      // Interned, so that a test can compare the pointer with intern("count") directly.
      mLastModified = StringTable->insert(slotName);
   }

   DECLARE_CONOBJECT(SimFieldTestObject);
};
IMPLEMENT_CONOBJECT(SimFieldTestObject);

// An object whose hooks do what a test asks of them.
class SimHookTestObject : public SimObject
{
public:
   typedef SimObject Parent;
   enum Mode
   {
      Plain,
      // onAdd reports failure although the base class had accepted the object.
      FailAdd,
      // The object deletes itself inside onAdd, which still returns true; registration has to
      // notice the deletion by itself.
      DeleteInAdd,
      // deleteObject is called again while the object's own removal is already running.
      DeleteInRemove,
   };
   Mode mMode = Plain;
   // One entry for each notice received. The pointers serve for comparison, as the objects may be
   // gone by then.
   std::vector<SimObject*> mNotified;
   // Optional; tests use it to delete the watcher or other watchers during the notice.
   std::function<void(SimObject*)> mOnNotify;

   ~SimHookTestObject() override { gHookTestDestroyed++; }

   bool onAdd() override
   {
      // The base class goes first, so the modes below act on an object it has already accepted.
      if (!Parent::onAdd())
         return false;
      if (mMode == FailAdd)
         return false;
      if (mMode == DeleteInAdd)
         deleteObject();
      return true;
   }
   void onRemove() override
   {
      // Placed before the base class call so that the nested deletion arrives while the removal is
      // still unfinished.
      if (mMode == DeleteInRemove)
         deleteObject();
      Parent::onRemove();
   }
   void onDeleteNotify(SimObject* object) override
   {
      // Noted before the hook runs, because the hook may delete this object.
      mNotified.push_back(object);
      if (mOnNotify)
         mOnNotify(object);
   }

   DECLARE_CONOBJECT(SimHookTestObject);
};
IMPLEMENT_CONOBJECT(SimHookTestObject);

namespace
{

std::vector<std::pair<ConsolePrintLevel, std::string>> gLines;

// The line is copied, so gLines does not depend on how long the console keeps its buffer.
void collectLine(ConsolePrintLevel level, const char* line)
{
   gLines.emplace_back(level, line);
}

// Sets up the dictionaries and console hooks directly instead of going through SimTest, and keeps
// a list of the objects it has to delete.
class SimObjectTest : public ::testing::Test
{
protected:
   static void SetUpTestSuite()
   {
      // Another suite in the same process may have created the table already; entries handed out
      // earlier must stay valid.
      if (!StringTable)
         InternedStringTable::create();
      Con::init();
      Con::registerCommandRecords();
   }

   void SetUp() override
   {
      Sim::initDictionaries();
      Sim::installConsoleHooks();
      gLines.clear();
      Con::addConsumer(collectLine);
   }

   void TearDown() override
   {
      // Taken out before the objects go, so that lines printed by their deletion are not
      // collected.
      Con::removeConsumer(collectLine);
      // Deletes in order of creation. A group takes its members with it, so a member still listed
      // behind its group would be a dangling pointer here; forget prevents that.
      for (SimObject* obj : mOwned)
         obj->deleteObject();
   }

   // A registered object deleted at the end of the test unless the test did.
   template <class T>
   T* make(const char* name = nullptr)
   {
      T* obj = new T;
      // Named before registration, so that registering enters the name into the dictionary
      // together with the id.
      if (name)
         obj->assignName(name);
      // An EXPECT, because the fatal ASSERT macros cannot be used in a function that returns a
      // value.
      EXPECT_TRUE(obj->registerObject());
      mOwned.push_back(obj);
      return obj;
   }
   // Compares pointers without following them, so it can also be called after the object is gone.
   void forget(SimObject* obj) { std::erase(mOwned, obj); }

   static StringTableEntry intern(const char* text) { return StringTable->insert(text); }

   // A method call as scripts make it: {name, object, arguments}.
   static std::string call(SimObject* obj, std::vector<const char*> args)
   {
      // Puts an empty slot for the object behind the method name: {"getFieldValue", "count"}
      // becomes {"getFieldValue", "", "count"}. The list must hold at least the name.
      args.insert(args.begin() + 1, "");
      return Con::execute(obj, S32(args.size()), args.data());
   }

   // Level and text must both match exactly; part of a line is not enough.
   static bool printed(ConsolePrintLevel level, const std::string& line)
   {
      for (const auto& l : gLines)
         if (l.first == level && l.second == line)
            return true;
      return false;
   }

   std::vector<SimObject*> mOwned;
};

// ---- Registration and ids ---------------------------------------------------------

TEST_F(SimObjectTest, IdsComeFromTheCounterOrTheCaller)
{
   EXPECT_EQ(DataBlockObjectIdFirst, 3u);
   // Data blocks have 3 to 1026, which is 1024 ids, and dynamic ids begin right behind them.
   EXPECT_EQ(DataBlockObjectIdLast, 1026u);
   EXPECT_EQ(DynamicObjectIdFirst, 1027u);
   EXPECT_GE(Sim::getNextObjectId(), 1027u);

   // Sets the counter to a known value, so that the ids below do not depend on how many objects
   // earlier tests made.
   Sim::setNextObjectId(50000);
   SimObject* a = make<SimObject>();
   SimObject* b = make<SimObject>();
   EXPECT_EQ(a->getId(), 50000u);
   EXPECT_EQ(b->getId(), 50001u);
   EXPECT_EQ(Sim::getNextObjectId(), 50002u);
   EXPECT_STREQ(b->getIdString(), "50001");
   // The cast makes the number an id for the lookup.
   EXPECT_EQ(Sim::findObject(SimObjectId(50000)), a);

   // An id given before registration is kept, and does not move the counter.
   SimObject* c = new SimObject;
   c->setId(700);
   EXPECT_EQ(c->getId(), 700u);
   ASSERT_TRUE(c->registerObject());
   mOwned.push_back(c);
   EXPECT_EQ(c->getId(), 700u);
   EXPECT_EQ(Sim::getNextObjectId(), 50002u);
   EXPECT_TRUE(c->isProperlyAdded());
   EXPECT_EQ(c->getFlags() & (SimObject::FlagStaticFieldAccess | SimObject::FlagDynamicFieldAccess),
             U32(SimObject::FlagStaticFieldAccess | SimObject::FlagDynamicFieldAccess));

   // Changing the id of a registered object moves it; 0 takes the next id.
   c->setId(60000);
   EXPECT_EQ(Sim::findObject(SimObjectId(700)), nullptr);
   EXPECT_EQ(Sim::findObject(SimObjectId(60000)), c);
   c->setId(0);
   // The counter still stood at 50002, as neither 700 nor 60000, both given by hand, had moved it.
   EXPECT_EQ(c->getId(), 50002u);
   EXPECT_EQ(Sim::findObject(SimObjectId(50002)), c);
   EXPECT_STREQ(c->getIdString(), "50002");

   // An unregistered object given id 0 waits for registration to fill it.
   SimObject* d = new SimObject;
   d->setId(0);
   // Without registration 0 stays 0; no id is taken from the counter for an object that may never
   // be registered.
   EXPECT_EQ(d->getId(), 0u);
   ASSERT_TRUE(d->registerObject());
   mOwned.push_back(d);
   // One past the 50002 that the object before it took.
   EXPECT_EQ(d->getId(), 50003u);
}

TEST_F(SimObjectTest, IdTextReadsTheIdAsSigned)
{
   struct Case
   {
      SimObjectId id;
      const char* text;
   };
   // Covers changes in the number of digits and the step at 2147483648, where the signed reading
   // turns negative. 4000000000 reads as 4000000000 - 4294967296 = -294967296.
   const Case cases[] = {{0, "0"},           {9, "9"},
                         {10, "10"},         {1027, "1027"},
                         {999999, "999999"}, {2147483647u, "2147483647"},
                         {2147483648u, "-2147483648"}, {4294967295u, "-1"},
                         {4000000000u, "-294967296"}};
   // Never registered, so setId changes just the number and its text and moves nothing in the
   // registry.
   SimObject obj;
   EXPECT_STREQ(obj.getIdString(), "0");
   for (const Case& c : cases)
   {
      obj.setId(c.id);
      EXPECT_STREQ(obj.getIdString(), c.text);
   }
}

TEST_F(SimObjectTest, NewestObjectOfAnIdIsFoundFirst)
{
   SimObject* older = make<SimObject>();
   SimObject* newer = new SimObject;
   // Registers under an id that is already in use, which is allowed; the newer object hides the
   // older one.
   ASSERT_TRUE(newer->registerObject(older->getId()));
   EXPECT_EQ(Sim::findObject(older->getId()), newer);
   // Created without make, so the test deletes it itself. The older object must come into view
   // again.
   newer->deleteObject();
   EXPECT_EQ(Sim::findObject(older->getId()), older);
}

TEST_F(SimObjectTest, FailedAddLeavesNothingBehind)
{
   S32 destroyedBefore = gHookTestDestroyed;
   SimHookTestObject* watcher = make<SimHookTestObject>();
   // Declared outside the loop, so the second round also assigns to a pointer that a failed
   // registration has cleared.
   SimObjectPtr<SimObject> ptr;

   for (SimHookTestObject::Mode mode : {SimHookTestObject::FailAdd, SimHookTestObject::DeleteInAdd})
   {
      SCOPED_TRACE(mode);
      watcher->mNotified.clear();
      SimHookTestObject* obj = new SimHookTestObject;
      obj->mMode = mode;
      obj->assignName("simFailedAdd");
      // A fixed id, so that the lookup afterwards can ask for it and show that no entry stayed
      // behind.
      obj->setId(61000);
      // Watched before registration: a failed add must send the delete notice as well, though the
      // memory is not freed yet.
      obj->deleteNotify(watcher);
      ptr = obj;

      EXPECT_FALSE(obj->registerObject());
      EXPECT_EQ(Sim::findObject(SimObjectId(61000)), nullptr);
      EXPECT_EQ(Sim::findObjectByName(intern("simFailedAdd")), nullptr);
      EXPECT_FALSE(obj->isProperlyAdded());
      EXPECT_TRUE(ptr.isNull());
      EXPECT_EQ(watcher->mNotified, std::vector<SimObject*>{obj});
      // The caller frees it; a deleteObject now does nothing.
      obj->deleteObject();
      // The failed registration left the object with its caller, so the count may rise only at the
      // plain delete below.
      EXPECT_EQ(gHookTestDestroyed, destroyedBefore);
      delete obj;
      destroyedBefore++;
      EXPECT_EQ(gHookTestDestroyed, destroyedBefore);
   }
}

// ---- Names ----------------------------------------------------------------------

TEST_F(SimObjectTest, NamesShadowAndRenameMovesLookups)
{
   SimObject* first = make<SimObject>("simShadowName");
   // Differs from the first name in letter case alone, and so counts as the same name and hides
   // it.
   SimObject* second = make<SimObject>("SIMSHADOWNAME");
   EXPECT_EQ(Sim::findObjectByName(intern("simShadowName")), second);
   second->deleteObject();
   forget(second);
   EXPECT_EQ(Sim::findObjectByName(intern("simShadowName")), first);

   first->assignName("simRenamed");
   EXPECT_EQ(Sim::findObjectByName(intern("simShadowName")), nullptr);
   EXPECT_EQ(Sim::findObjectByName(intern("simRenamed")), first);
   EXPECT_STREQ(first->getName(), "simRenamed");

   call(first, {"setName", ""});
   // The empty text takes the name away altogether; getName answers null then, not "".
   EXPECT_EQ(first->getName(), nullptr);
   EXPECT_EQ(Sim::findObjectByName(intern("simRenamed")), nullptr);

   // A name given before registration enters the dictionary with it.
   SimObject* late = new SimObject;
   late->assignName("simLateName");
   EXPECT_EQ(Sim::findObjectByName(intern("simLateName")), nullptr);
   ASSERT_TRUE(late->registerObject());
   mOwned.push_back(late);
   EXPECT_EQ(Sim::findObjectByName(intern("simLateName")), late);
}

TEST_F(SimObjectTest, RenamingAGroupMemberMovesItInTheGroup)
{
   SimGroup* group = make<SimGroup>();
   SimObject* member = make<SimObject>("simMemberOld");
   // The member is now found through two dictionaries, the group's and the global one, and a
   // rename has to move it in both.
   group->addObject(member);
   EXPECT_EQ(group->findObjectByName(intern("simMemberOld")), member);

   call(member, {"setName", "simMemberNew"});
   EXPECT_EQ(group->findObjectByName(intern("simMemberOld")), nullptr);
   EXPECT_EQ(group->findObjectByName(intern("simMemberNew")), member);
   EXPECT_EQ(Sim::findObjectByName(intern("simMemberNew")), member);

   call(member, {"setName", ""});
   EXPECT_EQ(group->findObjectByName(intern("simMemberNew")), nullptr);
   EXPECT_EQ(Sim::findObjectByName(intern("simMemberNew")), nullptr);
   // The group deletes its member with itself.
   forget(member);
}

// ---- Dynamic fields -----------------------------------------------------------------

TEST_F(SimObjectTest, DynamicFieldsAddReplaceAndRemove)
{
   SimObject* obj = make<SimObject>();
   // The dictionary is made with the first dynamic field, so an object without any has none.
   EXPECT_EQ(obj->getFieldDictionary(), nullptr);
   EXPECT_EQ(call(obj, {"getDynamicFieldCount"}), "0");
   EXPECT_EQ(obj->getDataField(intern("simColour"), nullptr), std::string(""));

   obj->setDataField(intern("simColour"), nullptr, "red");
   obj->setDataField(intern("simSize"), nullptr, "3");
   DynamicFieldDictionary* dict = obj->getFieldDictionary();
   ASSERT_NE(dict, nullptr);
   // Two fields were added, so the count is 2. It follows fields coming and going, not their
   // values.
   U32 changes = dict->getChangeCount();
   EXPECT_EQ(changes, 2u);
   EXPECT_STREQ(obj->getDataField(intern("SIMCOLOUR"), nullptr), "red");

   // Replacing a value is not a change of the field set.
   obj->setDataField(intern("simColour"), nullptr, "blue");
   EXPECT_EQ(dict->getChangeCount(), changes);
   EXPECT_EQ(call(obj, {"getFieldValue", "simColour"}), "blue");

   // The empty text removes; removing a missing field changes nothing.
   EXPECT_EQ(call(obj, {"setFieldValue", "simColour", ""}), "1");
   EXPECT_EQ(call(obj, {"getDynamicFieldCount"}), "1");
   // One field was removed, which is one change; the second removal below finds nothing and must
   // not count.
   EXPECT_EQ(dict->getChangeCount(), changes + 1);
   obj->setDataField(intern("simColour"), nullptr, "");
   EXPECT_EQ(dict->getChangeCount(), changes + 1);
   EXPECT_EQ(dict->findDynamicField(intern("simColour")), nullptr);

   // Without dynamic access nothing is stored.
   obj->setModDynamicFields(false);
   // The write is dropped without a report; the lookup after access is restored shows that nothing
   // was kept.
   obj->setDataField(intern("simHidden"), nullptr, "1");
   obj->setModDynamicFields(true);
   EXPECT_EQ(dict->findDynamicField(intern("simHidden")), nullptr);
}

TEST_F(SimObjectTest, DynamicFieldValuesOfEveryLengthReplaceEachOther)
{
   // Values are written over the held buffer when they fit, so every length
   // is set after every other one, read back whole and never with leftovers.
   SimObject* obj = make<SimObject>();
   StringTableEntry name = intern("simText");
   std::vector<std::string> values;
   for (U32 length : {1u, 2u, 3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 31u, 33u, 100u, 300u})
   {
      std::string text;
      // The starting letter depends on the length, so length 1 begins with "b" and length 2 with
      // "c", and leftovers of a neighbouring length would show.
      for (U32 i = 0; i < length; i++)
         text += char('a' + (i * 7 + length) % 26);
      values.push_back(text);
   }
   // Takes each ordered pair of the 15 values, a value after itself included, so growing,
   // shrinking and equal lengths all occur.
   for (const std::string& before : values)
      for (const std::string& after : values)
      {
         obj->setDataField(name, nullptr, before.c_str());
         // The first write leaves the length to be found, this one passes it, so both forms are
         // used on the same buffer.
         obj->setDataField(name, nullptr, after.c_str(), U32(after.size()));
         ASSERT_EQ(obj->getDataField(name, nullptr), after) << "after " << before;
      }

   // A value taken from the field itself, whole or a later part of it.
   obj->setDataField(name, nullptr, "0123456789abcdefghij");
   // Source and target are the same memory here, so the value must not be cleared or freed before
   // it is copied.
   obj->setDataField(name, nullptr, obj->getDataField(name, nullptr));
   EXPECT_STREQ(obj->getDataField(name, nullptr), "0123456789abcdefghij");
   for (U32 skip : {1u, 4u, 9u, 13u, 17u, 19u})
   {
      // Written anew for each skip, because the step before left a shortened value behind.
      obj->setDataField(name, nullptr, "0123456789abcdefghij");
      const char* held = obj->getDataField(name, nullptr);
      // The source starts inside the buffer that is written to, and the two ranges may overlap.
      // Skipping 17 of the 20 characters leaves the 3 characters "hij".
      obj->setDataField(name, nullptr, held + skip, U32(20 - skip));
      EXPECT_EQ(obj->getDataField(name, nullptr), std::string("0123456789abcdefghij").substr(skip));
   }

   // A long value replaced by a short later part of itself.
   const std::string longValue = std::string(200, 'x') + "0123456789";
   obj->setDataField(name, nullptr, longValue.c_str());
   // Moves the last 10 of 210 characters to the front of the same value.
   obj->setDataField(name, nullptr, obj->getDataField(name, nullptr) + 200);
   EXPECT_STREQ(obj->getDataField(name, nullptr), "0123456789");
   obj->setDataField(name, nullptr, longValue.c_str());
   EXPECT_EQ(obj->getDataField(name, nullptr), longValue);

   // With its length given, the empty text still removes the field, and a
   // static field takes the value as before.
   DynamicFieldDictionary* dict = obj->getFieldDictionary();
   obj->setDataField(name, nullptr, "", 0);
   EXPECT_EQ(dict->findDynamicField(name), nullptr);
   // A null text counts as empty whatever length is given with it, so the 5 must not make it read
   // anything.
   obj->setDataField(name, nullptr, nullptr, 5);
   EXPECT_EQ(dict->findDynamicField(name), nullptr);
   // 9 is the exact length of the text. The name belongs to a static field, so no dynamic entry
   // may appear beside it.
   obj->setDataField(intern("internalName"), nullptr, "innerName", 9);
   EXPECT_STREQ(obj->getInternalName(), "innerName");
   EXPECT_EQ(dict->findDynamicField(intern("internalName")), nullptr);
}

TEST_F(SimObjectTest, IndexedDynamicFieldsJoinNameAndIndex)
{
   SimObject* obj = make<SimObject>();
   // The value is stored under the joined name "simPos2", so it can be read with or without a
   // separate index, while plain "simPos" stays empty.
   obj->setDataField(intern("simPos"), "2", "10 20");
   EXPECT_STREQ(obj->getDataField(intern("simPos2"), nullptr), "10 20");
   EXPECT_STREQ(obj->getDataField(intern("simPos"), "2"), "10 20");
   EXPECT_STREQ(obj->getDataField(intern("simPos"), "3"), "");
   EXPECT_STREQ(obj->getDataField(intern("simPos"), nullptr), "");

   // Long names and indexes are joined whole.
   std::string longName(600, 'n');
   // Together with the name this makes 1000 characters, and the read by the full joined name shows
   // that none were cut off.
   std::string longIndex(400, '7');
   obj->setDataField(intern(longName.c_str()), longIndex.c_str(), "long");
   EXPECT_STREQ(obj->getDataField(intern((longName + longIndex).c_str()), nullptr), "long");
}

TEST_F(SimObjectTest, NewObjectsStartWithoutDynamicFields)
{
   // Dictionaries and entries of deleted objects are reused; nothing of them
   // shows on the objects that get them next.
   for (U32 round = 0; round < 3; round++)
   {
      SimObject* old = make<SimObject>();
      old->setDataField(intern("simLeftShort"), nullptr, "short");
      // One short and one long value, so that entries of both kinds are left over for reuse.
      old->setDataField(intern("simLeftLong"), nullptr, std::string(100, 'l').c_str());
      forget(old);
      old->deleteObject();

      SimObject* fresh = make<SimObject>();
      fresh->setDataField(intern("simNew"), nullptr, "1");
      DynamicFieldDictionary* dict = fresh->getFieldDictionary();
      ASSERT_NE(dict, nullptr);
      // Counts simNew alone; a count carried over from the old object's dictionary would be
      // higher.
      EXPECT_EQ(dict->getChangeCount(), 1u);
      EXPECT_EQ(call(fresh, {"getDynamicFieldCount"}), "1");
      EXPECT_STREQ(fresh->getDataField(intern("simLeftShort"), nullptr), "");
      EXPECT_STREQ(fresh->getDataField(intern("simLeftLong"), nullptr), "");
      EXPECT_EQ(call(fresh, {"getDynamicField", "0"}), "simNew\t1");
   }
}

TEST_F(SimObjectTest, IndexedNamesJoinAlikeWhenAskedAgain)
{
   // Joined names are remembered; every repeat must name the same entry as
   // the first join, whatever was asked in between.
   SimObject* obj = make<SimObject>();
   StringTableEntry grid = intern("simGrid");

   // Read before the joined name exists, then written, then read again.
   EXPECT_STREQ(obj->getDataField(grid, "77"), "");
   // The read above may have remembered that the joined name led nowhere; the write must replace
   // that answer.
   obj->setDataField(grid, "77", "seventy-seven");
   EXPECT_STREQ(obj->getDataField(grid, "77"), "seventy-seven");

   // Index texts that differ only in letter case join to one name; texts that
   // share a beginning do not.
   obj->setDataField(grid, "ab", "lower");
   EXPECT_STREQ(obj->getDataField(grid, "AB"), "lower");
   obj->setDataField(grid, "Ab", "mixed");
   EXPECT_STREQ(obj->getDataField(grid, "ab"), "mixed");
   obj->setDataField(grid, "1", "one");
   obj->setDataField(grid, "12", "twelve");
   // An empty index adds nothing to the name, so this is the field that a null index reads below.
   obj->setDataField(grid, "", "none");
   EXPECT_STREQ(obj->getDataField(grid, "1"), "one");
   EXPECT_STREQ(obj->getDataField(grid, "12"), "twelve");
   EXPECT_STREQ(obj->getDataField(grid, "123"), "");
   EXPECT_STREQ(obj->getDataField(grid, nullptr), "none");

   // More field and index pairs than are remembered at once, index texts of
   // every length up to beyond what is kept, each read after all are written.
   std::vector<std::pair<std::string, std::string>> pairs;
   // Six fields with 14 index lengths each make 84 pairs. The length is appended to the repeated
   // digit: field 0 with length 4 has the index "00004", so indexes of one field share their
   // beginnings but differ.
   for (U32 f = 0; f < 6; f++)
      for (U32 length = 1; length <= 40; length += 3)
         pairs.emplace_back("simRow" + std::to_string(f), std::string(length, char('0' + f)) + std::to_string(length));
   for (const auto& [field, index] : pairs)
      obj->setDataField(intern(field.c_str()), index.c_str(), (field + "/" + index).c_str());
   // The first pass already runs through all pairs, so the second asks again for names that others
   // may have pushed out in between.
   for (U32 pass = 0; pass < 2; pass++)
      for (const auto& [field, index] : pairs)
      {
         ASSERT_EQ(obj->getDataField(intern(field.c_str()), index.c_str()), field + "/" + index);
         // Reads the same entry by its full name, which shows that the remembered join led to the
         // right field and not just to a consistent one.
         ASSERT_EQ(obj->getDataField(intern((field + index).c_str()), nullptr), field + "/" + index);
      }
}

TEST_F(SimObjectTest, GetDynamicFieldWalksBucketsAndChecksTheIndex)
{
   SimObject* obj = make<SimObject>();
   const char* names[] = {"simZeta", "simAlpha", "simMid", "simOmega", "simBeta"};
   for (const char* name : names)
      obj->setDataField(intern(name), nullptr, name + 3);
   // Long enough to show that getDynamicField returns the value whole.
   std::string longValue(1000, 'v');
   obj->setDataField(intern("simLong"), nullptr, longValue.c_str());

   // Expected order: bucket by bucket, each chain in insertion order.
   std::vector<std::string> expected;
   // The order is worked out with the dictionary's own bucket function, so the test holds
   // whichever buckets the names fall into.
   for (U32 bucket = 0; bucket < DynamicFieldDictionary::HashTableSize; bucket++)
   {
      for (const char* name : {"simZeta", "simAlpha", "simMid", "simOmega", "simBeta", "simLong"})
         if (DynamicFieldDictionary::getBucketIndex(intern(name)) == bucket)
            expected.push_back(std::string(name) + "\t" + obj->getDataField(intern(name), nullptr));
   }
   ASSERT_EQ(call(obj, {"getDynamicFieldCount"}), "6");
   for (U32 i = 0; i < expected.size(); i++)
      EXPECT_EQ(call(obj, {"getDynamicField", std::to_string(i).c_str()}), expected[i]);

   // With six fields the last valid index is 5, so 6 is the first one past the end and -1 lies
   // before the start.
   for (const char* bad : {"6", "-1"})
   {
      gLines.clear();
      EXPECT_EQ(call(obj, {"getDynamicField", bad}), "");
      EXPECT_TRUE(printed(ConsoleLevelWarning, "Invalid dynamic field index passed to SimObject::getDynamicField!"));
   }
}

// ---- Static fields ---------------------------------------------------------------------

TEST_F(SimObjectTest, StaticFieldsByName)
{
   SimFieldTestObject* obj = make<SimFieldTestObject>();

   obj->setDataField(intern("count"), nullptr, "42");
   EXPECT_EQ(obj->mCount, 42);
   EXPECT_STREQ(obj->getDataField(intern("count"), nullptr), "42");
   EXPECT_EQ(obj->mModified, 1);
   // A pointer comparison, which works because both sides are interned.
   EXPECT_EQ(obj->mLastModified, intern("count"));

   // Array elements by index; the whole array has no single text.
   obj->setDataField(intern("slots"), "1", "7");
   EXPECT_EQ(obj->mSlots[1], 7);
   EXPECT_STREQ(obj->getDataField(intern("slots"), "1"), "7");
   EXPECT_STREQ(obj->getDataField(intern("slots"), nullptr), "");
   EXPECT_EQ(call(obj, {"getFieldValue", "slots"}), "");

   // Out of range: nothing stored, the hook still runs.
   S32 modified = obj->mModified;
   for (const char* index : {"3", "-1"})
   {
      obj->setDataField(intern("slots"), index, "9");
      EXPECT_STREQ(obj->getDataField(intern("slots"), index), "");
   }
   // Just the 7 written to index 1 may be there; a stray 9 in any slot would change the sum.
   EXPECT_EQ(obj->mSlots[0] + obj->mSlots[1] + obj->mSlots[2], 7);
   EXPECT_EQ(obj->mModified, modified + 2);

   // The set callback can refuse; the get callback shapes the answer.
   obj->setDataField(intern("scale"), nullptr, "2.5");
   EXPECT_FLOAT_EQ(obj->mScale, 2.5f);
   obj->setDataField(intern("scale"), nullptr, "-1");
   // The callback returned false for "-1", so the value stored before is still there.
   EXPECT_FLOAT_EQ(obj->mScale, 2.5f);
   EXPECT_STREQ(obj->getDataField(intern("scale"), nullptr), "scale:2.5");

   // Deprecated names and group markers swallow writes.
   modified = obj->mModified;
   obj->setDataField(intern("oldField"), nullptr, "x");
   obj->setDataField(intern("Test_begingroup"), nullptr, "x");
   EXPECT_EQ(obj->mModified, modified);
   // Still no dictionary: the swallowed writes did not fall through to dynamic fields.
   EXPECT_EQ(obj->getFieldDictionary(), nullptr);

   // Base fields.
   obj->setDataField(intern("internalName"), nullptr, "simInner");
   EXPECT_STREQ(obj->getInternalName(), "simInner");
   obj->setDataField(intern("canSaveDynamicFields"), nullptr, "0");
   EXPECT_FALSE(obj->getCanSaveDynamicFields());

   // Without static access, a static field's name is a dynamic field.
   obj->setModStaticFields(false);
   // Makes a dynamic field called count, which then exists next to the static one.
   obj->setDataField(intern("count"), nullptr, "99");
   EXPECT_STREQ(obj->getDataField(intern("count"), nullptr), "99");
   obj->setModStaticFields(true);
   // The static value was not touched, and with static access back it hides the dynamic "99" in
   // the read below.
   EXPECT_EQ(obj->mCount, 42);
   EXPECT_STREQ(obj->getDataField(intern("count"), nullptr), "42");
}

TEST_F(SimObjectTest, SetCallbacksGetTheWholeText)
{
   SimFieldTestObject* obj = make<SimFieldTestObject>();
   // 3000 characters, to show that the callback is not given a text cut to some buffer size.
   const std::string longText = "2." + std::string(2998, '5');
   struct Case
   {
      std::string value;
      std::string seen;
   };
   // A long text after a short one, and a short one after a long one, so no
   // byte of an earlier text shows through.
   const Case cases[] = {{"0.5", "0.5"}, {longText, longText}, {"7", "7"}, {"", ""}};
   for (const Case& c : cases)
   {
      obj->setDataField(intern("scale"), nullptr, c.value.c_str());
      EXPECT_EQ(SimFieldTestObject::sLastScaleText, c.seen);
   }
   obj->setDataField(intern("scale"), nullptr, longText.c_str());
   // The full text reaches the number conversion too, and the digits beyond float precision do no
   // harm.
   EXPECT_FLOAT_EQ(obj->mScale, 2.5555555f);
}

TEST_F(SimObjectTest, ValidatorRunsAfterEveryStaticWrite)
{
   SimFieldTestObject* obj = make<SimFieldTestObject>();
   // The field record belongs to the class, not to this object, hence the cast and the reset
   // below.
   AbstractClassRep::Field* field =
      const_cast<AbstractClassRep::Field*>(obj->getClassRep()->findField(intern("slots")));
   ASSERT_NE(field, nullptr);
   CountingValidator validator;
   field->validator = &validator;
   obj->setDataField(intern("slots"), "0", "1");
   // Index 5 is outside the three slots, yet the validator must run for this write too, which
   // makes two calls.
   obj->setDataField(intern("slots"), "5", "1");
   // The validator is a local variable; left in the shared record, it would be called by later
   // writes after it is gone.
   field->validator = nullptr;
   EXPECT_EQ(validator.calls, 2);
   // The last call came from the write to index 5, and it was given the start of the array.
   EXPECT_EQ(validator.lastData, static_cast<void*>(obj->mSlots));
}

TEST_F(SimObjectTest, AssignFieldsFromCopiesStaticFieldsOfTheSameClass)
{
   SimFieldTestObject* source = make<SimFieldTestObject>();
   source->setDataField(intern("count"), nullptr, "5");
   source->setDataField(intern("slots"), "2", "8");
   source->setDataField(intern("simExtra"), nullptr, "yes");

   SimFieldTestObject* copy = make<SimFieldTestObject>();
   copy->setDataField(intern("simOwn"), nullptr, "kept");
   // The writes above were made on source, so a rise from here on could come only from the
   // copying.
   S32 modified = copy->mModified;
   copy->assignFieldsFrom(source);
   EXPECT_EQ(copy->mCount, 5);
   EXPECT_EQ(copy->mSlots[2], 8);
   EXPECT_EQ(copy->mModified, modified);  // no hooks run
   EXPECT_STREQ(copy->getDataField(intern("simExtra"), nullptr), "yes");
   EXPECT_STREQ(copy->getDataField(intern("simOwn"), nullptr), "kept");

   // Another class: only the dynamic fields.
   SimObject* plain = make<SimObject>();
   plain->assignFieldsFrom(source);
   EXPECT_STREQ(plain->getDataField(intern("simExtra"), nullptr), "yes");
   // The class has no field called count, and the copy must not turn the static value into a
   // dynamic one.
   EXPECT_STREQ(plain->getDataField(intern("count"), nullptr), "");
}

// ---- Delete notification and references --------------------------------------------------

TEST_F(SimObjectTest, SimObjectPtrFollowsItsObject)
{
   SimObject* a = make<SimObject>();
   SimObject* b = make<SimObject>();
   SimObjectPtr<SimObject> p1(a);
   // The copy registers with the object on its own, so the deletion below has to clear both.
   SimObjectPtr<SimObject> p2 = p1;
   SimObjectPtr<SimObject> p3(b);
   p3 = a;  // moves its registration from b to a
   p3 = a;  // the same object again changes nothing

   // Were p3 still registered with b, this deletion would clear it although it points to a.
   b->deleteObject();
   forget(b);
   EXPECT_EQ(p3.getObject(), a);

   a->deleteObject();
   forget(a);
   EXPECT_TRUE(p1.isNull());
   EXPECT_TRUE(p2.isNull());
   EXPECT_TRUE(p3.isNull());

   // A pointer that dies first leaves nothing behind in its object.
   SimObject* c = make<SimObject>();
   {
      SimObjectPtr<SimObject> shortLived(c);
   }
   // A registration left by shortLived would make this deletion write into a variable that no
   // longer exists.
   c->deleteObject();
   forget(c);
}

TEST_F(SimObjectTest, WatchersAreToldOncePerWatch)
{
   SimHookTestObject* watcher = make<SimHookTestObject>();
   SimHookTestObject* other = make<SimHookTestObject>();
   SimObject* watched = make<SimObject>();
   SimObject* cleared = make<SimObject>();

   watched->deleteNotify(watcher);
   // Watching twice is not merged: two watches give two notices, as the list below shows.
   watched->deleteNotify(watcher);
   watched->deleteNotify(other);
   cleared->deleteNotify(watcher);
   cleared->clearNotify(watcher);

   watched->deleteObject();
   forget(watched);
   cleared->deleteObject();
   forget(cleared);
   EXPECT_EQ(watcher->mNotified, (std::vector<SimObject*>{watched, watched}));
   EXPECT_EQ(other->mNotified, std::vector<SimObject*>{watched});

   // A watcher deleted first is never called.
   SimObject* later = make<SimObject>();
   SimHookTestObject* gone = new SimHookTestObject;
   ASSERT_TRUE(gone->registerObject());
   // Not owned through make, as the watcher has to die before the object it watches.
   later->deleteNotify(gone);
   gone->deleteObject();
   // If gone had not been taken off the list when it was deleted, this would call into freed
   // memory.
   later->deleteObject();
   forget(later);
}

TEST_F(SimObjectTest, DeletionFromNotificationCallbacksIsSafe)
{
   SimObject* watched = make<SimObject>();
   SimHookTestObject* selfDeleting = new SimHookTestObject;
   SimHookTestObject* victim = new SimHookTestObject;
   SimHookTestObject* killer = new SimHookTestObject;
   SimHookTestObject* survivor = make<SimHookTestObject>();
   for (SimHookTestObject* w : {selfDeleting, victim, killer})
      ASSERT_TRUE(w->registerObject());

   // Newest watch first: killer, selfDeleting, survivor, victim.
   watched->deleteNotify(victim);
   watched->deleteNotify(survivor);
   watched->deleteNotify(selfDeleting);
   watched->deleteNotify(killer);
   killer->mOnNotify = [&](SimObject* obj) {
      // The victim stands last in the list and has not been told yet, so the walk must not go on
      // to a watcher that has just been removed.
      victim->deleteObject();
      obj->deleteObject();  // already being deleted: nothing
      killer->deleteObject();
   };
   // Deletes the watcher that is being told at this moment; the walk still has to find its next
   // entry.
   selfDeleting->mOnNotify = [&](SimObject*) { selfDeleting->deleteObject(); };

   S32 destroyedBefore = gHookTestDestroyed;
   watched->deleteObject();
   forget(watched);
   // The three are killer, selfDeleting and victim; survivor must stay and get its notice despite
   // the changes around it.
   EXPECT_EQ(gHookTestDestroyed, destroyedBefore + 3);
   EXPECT_EQ(survivor->mNotified, std::vector<SimObject*>{watched});
}

TEST_F(SimObjectTest, DeletionFromOnRemoveAndProtectedObjects)
{
   S32 destroyedBefore = gHookTestDestroyed;
   SimHookTestObject* obj = new SimHookTestObject;
   obj->mMode = SimHookTestObject::DeleteInRemove;
   ASSERT_TRUE(obj->registerObject());
   SimObjectId id = obj->getId();
   obj->deleteObject();
   // Exactly one more: the nested deleteObject in onRemove must not free the object a second time.
   EXPECT_EQ(gHookTestDestroyed, destroyedBefore + 1);
   EXPECT_EQ(Sim::findObject(id), nullptr);

   SimObject* kept = make<SimObject>("simKept");
   kept->setDeleteProtected(true);
   call(kept, {"delete"});
   EXPECT_EQ(Sim::findObject(kept->getId()), kept);
   EXPECT_TRUE(printed(ConsoleLevelError, "SimObject::deleteObject - simKept (" +
                                             std::string(kept->getIdString()) +
                                             ") is kept by the engine and cannot be deleted."));
   // Lifted again so that TearDown can delete the object.
   kept->setDeleteProtected(false);
}

// ---- Holds ----------------------------------------------------------------------

TEST_F(SimObjectTest, AHoldKeepsADeletedObjectUntilTheLastHoldEnds)
{
   S32 destroyedBefore = gHookTestDestroyed;
   SimHookTestObject* obj = new SimHookTestObject;
   ASSERT_TRUE(obj->registerObject());
   const SimObjectId id = obj->getId();
   {
      SimObject::Hold outer(obj);
      {
         SimObject::Hold inner(obj);
         // The hold alone does not make an object count as removed; the deletion in the next step
         // does.
         EXPECT_FALSE(inner.removed());
         obj->deleteObject();
         // Unregistered at once, still readable.
         EXPECT_TRUE(inner.removed());
         EXPECT_EQ(Sim::findObject(id), nullptr);
         // Reading the id here is valid only because of the holds, which keep the memory after the
         // object has left the registry.
         EXPECT_EQ(obj->getId(), id);
      }
      // The inner hold has ended, but the outer one still keeps the object.
      EXPECT_EQ(gHookTestDestroyed, destroyedBefore);
      EXPECT_TRUE(outer.removed());
   }
   EXPECT_EQ(gHookTestDestroyed, destroyedBefore + 1);

   // An object taken out by its owner counts as removed too; no object never does.
   SimObject* owned = make<SimObject>();
   forget(owned);
   {
      SimObject::Hold holdOwned(owned), holdNone(nullptr);
      // Takes the object out of the registry without giving up the memory, which stays with the
      // owner.
      owned->unregisterObject();
      EXPECT_TRUE(holdOwned.removed());
      EXPECT_FALSE(holdNone.removed());
   }
   delete owned;  // as its owner does
}

TEST_F(SimObjectTest, AHoldBegunDuringTheObjectsRemovalDoesNotSeeItRemoved)
{
   // A method its own removal runs (onRemove and what it calls) finishes its work.
   std::vector<bool> seen;
   // Reads its own state at two points of its removal and stores the answers outside itself, since
   // the object is gone when the test looks.
   struct Remover : SimHookTestObject
   {
      std::vector<bool>* seen = nullptr;
      void onRemove() override
      {
         // Begun after the removal started, so removed() stays false; otherwise a method that
         // stops on removed() would break off its own clean-up.
         Hold self(this);
         seen->push_back(self.removed());
         deleteObject();  // already on its way out: nothing
         seen->push_back(self.removed());
         // The base version has to run as well to complete the removal; the mode is Plain, so it
         // deletes nothing more.
         SimHookTestObject::onRemove();
      }
   };
   Remover* remover = new Remover;
   remover->seen = &seen;
   ASSERT_TRUE(remover->registerObject());
   remover->deleteObject();
   EXPECT_EQ(seen, (std::vector<bool>{false, false}));
}

TEST_F(SimObjectTest, ARemovedButHeldObjectKeepsHearingWhatItWatches)
{
   SimHookTestObject* watcher = new SimHookTestObject;
   ASSERT_TRUE(watcher->registerObject());
   SimObject* watched = make<SimObject>();
   SimObject* kept = make<SimObject>();
   watched->deleteNotify(watcher);
   kept->deleteNotify(watcher);
   {
      SimObject::Hold hold(watcher);
      // The watcher has left the registry but is kept by the hold, so it must stay on the lists of
      // both watched objects.
      watcher->deleteObject();
      watched->deleteObject();
      forget(watched);
      EXPECT_EQ(watcher->mNotified, std::vector<SimObject*>{watched});
   }
   // Destroyed with the hold: the object it still watched forgets it.
   kept->deleteObject();
   forget(kept);
}

TEST_F(SimObjectTest, AWatcherDeletedByItsOwnNotificationFinishesIt)
{
   // The watcher deletes itself in onDeleteNotify and then still uses its members.
   S32 destroyedBefore = gHookTestDestroyed;
   SimObject* watched = make<SimObject>();
   SimHookTestObject* watcher = new SimHookTestObject;
   ASSERT_TRUE(watcher->registerObject());
   watched->deleteNotify(watcher);
   // Using mNotified after deleteObject is valid only if the caller holds the watcher for the
   // length of the notice.
   watcher->mOnNotify = [watcher](SimObject* object) {
      watcher->deleteObject();
      watcher->mNotified.push_back(object);
   };
   watched->deleteObject();
   forget(watched);
   // The object does go in the end, once its notice is finished, and exactly once.
   EXPECT_EQ(gHookTestDestroyed, destroyedBefore + 1);
}

// ---- Deletion under native code ------------------------------------------------------

TEST_F(SimObjectTest, ADeletionUnderNativeCodeIsFreedAtTheNextSafePoint)
{
   S32 destroyedBefore = gHookTestDestroyed;
   SimHookTestObject* obj = new SimHookTestObject;
   ASSERT_TRUE(obj->registerObject());
   const SimObjectId id = obj->getId();
   SimObject* watched = make<SimObject>();
   watched->deleteNotify(obj);
   {
      SimObject::NativeScope scope;
      // The hold is there for removed(); inside the scope the memory would be kept without it.
      SimObject::Hold hold(obj);
      obj->deleteObject();
      // Removed at once, still readable, and it still hears what it watches.
      EXPECT_TRUE(hold.removed());
      EXPECT_EQ(Sim::findObject(id), nullptr);
      EXPECT_EQ(obj->getId(), id);
      watched->deleteObject();
      forget(watched);
      EXPECT_EQ(obj->mNotified, std::vector<SimObject*>{watched});
      SimObject::freeDeferred();  // not a safe point: a scope is open
   }
   // Neither the hold's end nor the scope's frees it: the native code below may
   // still read it.
   EXPECT_EQ(gHookTestDestroyed, destroyedBefore);
   // No scope is open any more, so the waiting object can be freed now.
   SimObject::freeDeferred();
   EXPECT_EQ(gHookTestDestroyed, destroyedBefore + 1);

   // A scope that does not count defers nothing.
   SimHookTestObject* other = new SimHookTestObject;
   ASSERT_TRUE(other->registerObject());
   {
      SimObject::NativeScope notCounted(false);
      other->deleteObject();
      // Checked inside the braces: the object is gone while the uncounted scope is still open.
      EXPECT_EQ(gHookTestDestroyed, destroyedBefore + 2);
   }
}

// Based on SimTest with scripts installed, since these tests run script functions and evaluate
// text.
class DeferredFreeTest : public SimTest
{
protected:
   void SetUp() override
   {
      SimTest::SetUp();
      installScripts();
   }
};

TEST_F(DeferredFreeTest, CallsIntoScriptDeferFreesUnlessTheyAreTopEntries)
{
   // A callback deleting its own object: its caller goes on, so the object waits;
   // a top entry (a scheduled call, call or eval from script) frees at once.
   S32 destroyedBefore = gHookTestDestroyed;
   Con::evaluate("function SimHookTestObject::selfDelete(%this) { %this.delete(); }");
   SimHookTestObject* obj = new SimHookTestObject;
   ASSERT_TRUE(obj->registerObject());
   // Called without TopEntry, so it counts as native code in the middle of its work with the
   // object.
   Con::executef(obj, 1, "selfDelete");
   // Valid to read because the object is removed but not yet freed.
   EXPECT_FALSE(obj->isProperlyAdded());
   EXPECT_EQ(gHookTestDestroyed, destroyedBefore);
   SimObject::freeDeferred();
   EXPECT_EQ(gHookTestDestroyed, destroyedBefore + 1);

   obj = new SimHookTestObject;
   ASSERT_TRUE(obj->registerObject());
   // The second slot is the place for the object, as in the fixture's call helper.
   const char* selfDelete[] = {"selfDelete", ""};
   Con::execute(obj, 2, selfDelete, Con::TopEntry);
   EXPECT_EQ(gHookTestDestroyed, destroyedBefore + 2);

   // The same text evaluated by native code waits; evaluated from script (eval) it
   // frees at once.
   obj = new SimHookTestObject;
   ASSERT_TRUE(obj->registerObject());
   // The id goes in twice: the same text deletes the object and asks for it again, and script must
   // see it gone although its memory is still there.
   Con::evaluatef("%d.delete(); $deletedFirst = isObject(%d);", S32(obj->getId()), S32(obj->getId()));
   EXPECT_EQ(gHookTestDestroyed, destroyedBefore + 2);
   EXPECT_STREQ(Con::getVariable("$deletedFirst"), "0");
   SimObject::freeDeferred();
   EXPECT_EQ(gHookTestDestroyed, destroyedBefore + 3);
   obj = new SimHookTestObject;
   ASSERT_TRUE(obj->registerObject());
   // The deletion sits inside an inner eval, and both levels come from a top entry, so nobody
   // needs the object afterwards.
   const std::string evalText = "eval(\"" + std::string(obj->getIdString()) + ".delete();\");";
   Con::evaluate(evalText.c_str(), nullptr, nullptr, Con::TopEntry);
   EXPECT_EQ(gHookTestDestroyed, destroyedBefore + 4);
}

TEST(SimObjectDeathTest, DestroyingAHeldObjectIsCaughtInDebugBuilds)
{
#ifdef NDEBUG
   GTEST_SKIP() << "checked in debug builds only";
#else
   // A direct delete under a hold: the hold would read freed memory when it ends.
   SimObject* object = new SimObject;
   // The block runs in a child process. A caught delete ends it with code 1, while reaching
   // _Exit(0) gives the wrong code and fails the test.
   EXPECT_EXIT(
      {
         PlatformAssert::create();
         Con::setVariable("$FP::DisableAsserts", "1");
         SimObject::Hold hold(object);
         delete object;
         std::_Exit(0);
      },
      ::testing::ExitedWithCode(1), "");
   // The child worked on its own copy, so the object of this process still has to be freed.
   delete object;
#endif
}

TEST_F(SimObjectTest, ObjectPointerFieldsAreClearedEitherWay)
{
   SimObject* target = make<SimObject>("simPointed");
   SimFieldTestObject* holder = make<SimFieldTestObject>();

   holder->setDataField(intern("target"), nullptr, "simPointed");
   // One field is set by name and the other by id text; both must lead to the same object.
   holder->setDataField(intern("safeTarget"), nullptr, target->getIdString());
   EXPECT_EQ(holder->mTarget, target);
   EXPECT_EQ(holder->mSafeTarget.getObject(), target);
   // A named target reads back as its name, an unnamed one as its id, as the read after the
   // reassignment shows.
   EXPECT_STREQ(holder->getDataField(intern("target"), nullptr), "simPointed");

   // Reassigning moves the registration; the target's deletion clears both.
   SimObject* other = make<SimObject>();
   holder->setDataField(intern("target"), nullptr, other->getIdString());
   EXPECT_STREQ(holder->getDataField(intern("target"), nullptr), other->getIdString());
   holder->setDataField(intern("target"), nullptr, "simPointed");
   other->deleteObject();
   forget(other);
   // The field had moved on before other was deleted, so that deletion must leave it alone.
   EXPECT_EQ(holder->mTarget, target);

   target->deleteObject();
   forget(target);
   // The plain pointer is cleared too, although unlike mSafeTarget it cannot follow the object by
   // itself.
   EXPECT_EQ(holder->mTarget, nullptr);
   EXPECT_TRUE(holder->mSafeTarget.isNull());
   EXPECT_STREQ(holder->getDataField(intern("target"), nullptr), "");

   // The holder dies first: the target no longer refers to its memory.
   SimObject* target2 = make<SimObject>();
   SimFieldTestObject* holder2 = new SimFieldTestObject;
   ASSERT_TRUE(holder2->registerObject());
   holder2->setDataField(intern("target"), nullptr, target2->getIdString());
   holder2->setDataField(intern("safeTarget"), nullptr, target2->getIdString());
   // Deleted before its target. A registration left behind would make the next deletion write into
   // freed fields.
   holder2->deleteObject();
   target2->deleteObject();
   forget(target2);
}

// ---- Script methods -------------------------------------------------------------------------

TEST_F(SimObjectTest, ScriptMethodsAnswerAboutTheObject)
{
   SimFieldTestObject* obj = make<SimFieldTestObject>("simScripted");

   EXPECT_EQ(call(obj, {"getId"}), obj->getIdString());
   EXPECT_EQ(call(obj, {"getName"}), "simScripted");
   EXPECT_EQ(call(obj, {"getClassName"}), "SimFieldTestObject");
   // An object outside any group answers "-1".
   EXPECT_EQ(call(obj, {"getGroup"}), "-1");
   EXPECT_EQ(call(obj, {"getType"}), "0");
   EXPECT_EQ(call(obj, {"setFieldValue", "count", "12"}), "1");
   EXPECT_EQ(call(obj, {"getFieldValue", "count"}), "12");
   call(obj, {"setInternalName", "simInside"});
   EXPECT_EQ(call(obj, {"getInternalName"}), "simInside");

   // The object's own class and its base class both count, and letter case does not matter.
   for (const char* cls : {"SimFieldTestObject", "simobject", "SIMOBJECT"})
      EXPECT_EQ(call(obj, {"isMemberOfClass", cls}), "1") << cls;
   EXPECT_EQ(call(obj, {"isMemberOfClass", "SimSet"}), "0");

   EXPECT_EQ(call(obj, {"isMethod", "getId"}), "1");
   EXPECT_EQ(call(obj, {"isMethod", "noSuchMethodAnywhere"}), "0");
   EXPECT_EQ(call(obj, {"isMethod", ""}), "0");

   gLines.clear();
   call(obj, {"dumpClassHierarchy"});
   // One line for each class, the object's own first and the base after it.
   ASSERT_EQ(gLines.size(), 2u);
   EXPECT_EQ(gLines[0], std::make_pair(ConsoleLevelWarning, std::string("SimFieldTestObject ->")));
   EXPECT_EQ(gLines[1], std::make_pair(ConsoleLevelWarning, std::string("SimObject ->")));

   SimObjectId id = obj->getId();
   call(obj, {"delete"});
   forget(obj);
   EXPECT_EQ(Sim::findObject(id), nullptr);
}

TEST_F(SimObjectTest, GroupMembershipThroughScript)
{
   SimGroup* outer = make<SimGroup>();
   SimGroup* inner = make<SimGroup>();
   SimObject* member = make<SimObject>("simGroupedChild");
   outer->addObject(inner);
   inner->addObject(member);
   // Deleting outer takes inner and then member with it, so TearDown must not have them on its
   // list.
   forget(inner);
   forget(member);

   EXPECT_EQ(call(member, {"getGroup"}), inner->getIdString());
   EXPECT_EQ(call(member, {"isChildOfGroup", inner->getIdString()}), "1");
   EXPECT_EQ(call(member, {"isChildOfGroup", outer->getIdString()}), "1");
   // A group counts as its own child, while the reverse question on the next line is refused.
   EXPECT_EQ(call(inner, {"isChildOfGroup", inner->getIdString()}), "1");
   EXPECT_EQ(call(outer, {"isChildOfGroup", inner->getIdString()}), "0");
   // Names do not count, nor ids of non-groups or of nothing.
   outer->assignName("simOuterGroup");
   EXPECT_EQ(call(member, {"isChildOfGroup", "simOuterGroup"}), "0");
   EXPECT_EQ(call(member, {"isChildOfGroup", member->getIdString()}), "0");
   EXPECT_EQ(call(member, {"isChildOfGroup", "999999"}), "0");
}

TEST_F(SimObjectTest, DumpListsFieldsAndMethods)
{
   SimFieldTestObject* obj = make<SimFieldTestObject>();
   obj->setDataField(intern("count"), nullptr, "3");
   obj->setDataField(intern("slots"), "2", "4");
   // A quote and a line end in the value, to show that the dump escapes both.
   obj->setDataField(intern("simNote"), nullptr, "a\"b\n");
   // Set after simNote but expected before it, so the order must come from sorting.
   obj->setDataField(intern("simAardvark"), nullptr, "first");

   gLines.clear();
   call(obj, {"dump"});
   std::vector<std::string> lines;
   for (auto& l : gLines)
      lines.push_back(l.second);

   // Gives a line's position, or lines.size() when it is missing.
   auto at = [&](const std::string& line) { return std::find(lines.begin(), lines.end(), line) - lines.begin(); };
   ASSERT_LT(at("Member Fields:"), at("Tagged Fields:"));
   ASSERT_LT(at("Tagged Fields:"), at("Methods:"));
   // Shows that "Methods:" was found; with the two checks before it, the other headings are
   // present too.
   ASSERT_LT(at("Methods:"), S64(lines.size()));
   // Static fields sorted by name, one line per element.
   EXPECT_LT(at("  canSaveDynamicFields = \"1\""), at("  count = \"3\""));
   EXPECT_LT(at("  slots[0] = \"0\""), at("  slots[2] = \"4\""));
   EXPECT_LT(at("  slots[2] = \"4\""), at("Tagged Fields:"));
   // Dynamic fields sorted and escaped.
   EXPECT_EQ(at("  simAardvark = \"first\"") + 1, at("  simNote = \"a\\\"b\\n\""));
   EXPECT_GT(at("  simAardvark = \"first\""), at("Tagged Fields:"));
   EXPECT_GT(at("  getId() - obj.getId()"), at("Methods:"));
   EXPECT_LT(at("  getId() - obj.getId()"), S64(lines.size()));
}

// ---- Console hooks ------------------------------------------------------------------------------

TEST_F(SimObjectTest, VariablePathsReadObjectFields)
{
   SimObject* obj = make<SimObject>("simPathObject");
   SimObject* next = make<SimObject>("simPathNext");
   // The field holds the other object's name as plain text; the path looks that name up when it
   // goes one step further.
   obj->setDataField(intern("simLink"), nullptr, "simPathNext");
   next->setDataField(intern("simValue"), nullptr, "deep");
   EXPECT_STREQ(Con::getVariable("simPathObject.simLink"), "simPathNext");
   EXPECT_STREQ(Con::getVariable("simPathObject.simLink.simValue"), "deep");
   EXPECT_STREQ(Con::getVariable("simPathObject.simMissing"), "");
   EXPECT_STREQ(Con::getVariable("simNoSuchObject.simLink"), "");
}

// ---- Object text -----------------------------------------------------------------------------------

class SimObjectSaveTest : public SimObjectTest
{
protected:
   void SetUp() override
   {
      SimObjectTest::SetUp();
      mOldDir = std::filesystem::current_path();
      // The test's name is part of the folder name, so two tests of this suite do not share a
      // folder.
      mDir = std::filesystem::temp_directory_path() /
             ("simObjectSave-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
      // Removes what an interrupted run may have left, as the tests expect just the files they
      // write.
      std::filesystem::remove_all(mDir);
      std::filesystem::create_directories(mDir / "levels");
      // The tests save to relative paths, which must end up in this folder.
      std::filesystem::current_path(mDir);
   }
   void TearDown() override
   {
      // The old folder becomes current again before the temporary one is removed, so the process
      // does not stay in a deleted folder.
      std::filesystem::current_path(mOldDir);
      std::filesystem::remove_all(mDir);
      SimObjectTest::TearDown();
   }

   std::filesystem::path mOldDir;
   std::filesystem::path mDir;
};

TEST_F(SimObjectSaveTest, WritesTheObjectBetweenMarkers)
{
   SimFieldTestObject* obj = make<SimFieldTestObject>("simSaved");
   obj->setDataField(intern("count"), nullptr, "7");
   // Saved relative to the folder of the file: from levels/saved.cs this becomes "./one/sky.png".
   obj->setDataField(intern("path"), nullptr, "levels/one/sky.png");
   obj->setDataField(intern("simQuote"), nullptr, "say \"hi\"");
   // A name with a space cannot stand as a field name in the written script, so no line is
   // expected for it.
   obj->setDataField(intern("bad name"), nullptr, "skipped");
   // A dynamic field named like a static one is never written.
   obj->setModStaticFields(false);
   obj->setDataField(intern("count"), nullptr, "shadowed");
   obj->setModStaticFields(true);

   ASSERT_TRUE(obj->save("levels/saved.cs"));
   // The scale goes through its get callback, hence "scale:1". Fields without a value, such as
   // target and internalName, get no line, and dynamic fields follow the static ones with a deeper
   // indent.
   EXPECT_EQ(readFile("levels/saved.cs"),
             "//--- OBJECT WRITE BEGIN ---\r\n"
             "new SimFieldTestObject(simSaved) {\r\n"
             "   canSaveDynamicFields = \"1\";\r\n"
             "   count = \"7\";\r\n"
             "   slots[0] = \"0\";\r\n"
             "   slots[1] = \"0\";\r\n"
             "   slots[2] = \"0\";\r\n"
             "   scale = \"scale:1\";\r\n"
             "   path = \"./one/sky.png\";\r\n"
             "      simQuote = \"say \\\"hi\\\"\";\r\n"
             "};\r\n"
             "//--- OBJECT WRITE END ---\r\n");
   EXPECT_EQ(Con::getVariable("$DocRoot"), std::string(""));
}

// Hand-written lines around the block keep their bytes and their line ends (LF or
// CR LF); a last line without one gets the file's line end only when the block follows.
TEST_F(SimObjectSaveTest, SavingAgainReplacesOnlyTheBlock)
{
   SimObject* obj = make<SimObject>("two words");
   // Turns dynamic fields off for saving, so simDropped is left out, while the switch itself is
   // written as "0".
   obj->setCanSaveDynamicFields(false);
   obj->setDataField(intern("simDropped"), nullptr, "x");
   // Mixes both line ends on purpose, so that any conversion of the lines around the block would
   // show.
   writeFile("levels/mixed.cs", "// head\nexec(\"a.cs\");\r\n");

   ASSERT_TRUE(call(obj, {"save", "levels/mixed.cs"}) == "1");
   std::string block = "//--- OBJECT WRITE BEGIN ---\r\n"
                       "new SimObject(\"two words\") {\r\n"
                       "   canSaveDynamicFields = \"0\";\r\n"
                       "};\r\n"
                       "//--- OBJECT WRITE END ---\r\n";
   EXPECT_EQ(readFile("levels/mixed.cs"), "// head\nexec(\"a.cs\");\r\n" + block);

   // Adds lines behind the block, so the next save has to replace it in the middle of the file.
   writeFile("levels/mixed.cs", readFile("levels/mixed.cs") + "// tail\n\t// last, no line end ");
   obj->assignName("renamed");
   ASSERT_TRUE(obj->save("levels/mixed.cs"));
   std::string renamed = block;
   // 11 is the length of the quoted name, nine characters and two quotes. The new name is a single
   // word and is written without quotes.
   renamed.replace(renamed.find("\"two words\""), 11, "renamed");
   EXPECT_EQ(readFile("levels/mixed.cs"),
             "// head\nexec(\"a.cs\");\r\n" + renamed + "// tail\n\t// last, no line end ");

   // A file of LF lines whose last line has no line end: the block starts on a line of its own.
   writeFile("levels/lf.cs", "// one\n// two");
   ASSERT_TRUE(obj->save("levels/lf.cs"));
   EXPECT_EQ(readFile("levels/lf.cs"), "// one\n// two\n" + renamed);

   // Selected-only saving of an unselected object writes only the markers.
   ASSERT_TRUE(obj->save("levels/sel.cs", true));
   // The markers are written all the same, so a later save finds its place.
   EXPECT_EQ(readFile("levels/sel.cs"), "//--- OBJECT WRITE BEGIN ---\r\n//--- OBJECT WRITE END ---\r\n");
}

TEST_F(SimObjectSaveTest, SavesThroughTheResourceManager)
{
   // Creates a manager only when there is none, and removes only one made here.
   bool made = !ResourceManager;
   if (made)
      ResourceManager::create();
   SimObject* obj = make<SimObject>("simThroughManager");
   bool saved = obj->save("levels/new/dir/obj.cs");
   // Comes before the assertion, which would leave the function on failure and keep the manager
   // for later tests.
   if (made)
      ResourceManager::destroy();
   ASSERT_TRUE(saved);
   // The folders new/dir did not exist before, so saving has to create them.
   EXPECT_NE(readFile("levels/new/dir/obj.cs").find("new SimObject(simThroughManager) {\r\n"), std::string::npos);
}

TEST_F(SimObjectSaveTest, PathsOutsideTheGameAreRefused)
{
   SimObject* obj = make<SimObject>();
   // Covers the empty path, an absolute one, steps out of the folder at the start and further in,
   // a drive letter, a home folder, and backslashes used as separators.
   for (const char* path : {"", "/tmp/x.cs", "../x.cs", "levels/../../x.cs", "c:x.cs", "~/x.cs", "levels\\..\\..\\x"})
   {
      // Cleared for each path, so a message for an earlier one cannot count for this one.
      gLines.clear();
      EXPECT_FALSE(obj->save(path)) << path;
      // The error names the path and says why.
      const std::string start = std::string("SimObject::save - cannot write to ") + path + ": ";
      bool said = false;
      // The line must begin with the path's own message and go on for at least two more
      // characters, so a message without a reason fails.
      for (const auto& line : gLines)
         said = said || (line.first == ConsoleLevelError && line.second.rfind(start, 0) == 0 &&
                         line.second.size() > start.size() + 1);
      EXPECT_TRUE(said) << path;
   }
}

}  // namespace
