#include "console/objects/simDatablock.h"
#include "console/consoleTypes.h"
#include "console/simTestSupport.h"
#include <string>
#include <vector>

namespace {

class SimBTestData : public SimDataBlock
{
   typedef SimDataBlock Parent;

public:
   S32 mPower = 0;

   static void initPersistFields()
   {
      Parent::initPersistFields();
      addField("power", TypeS32, FIELD_OFFSET(SimBTestData, mPower));
   }
   DECLARE_CONOBJECT(SimBTestData);
};
IMPLEMENT_CONOBJECT_DATABLOCK(SimBTestData);

class DataBlocks : public SimTest
{
protected:
   // What a datablock declaration does: an id from the datablock range, then registration.
   static SimBTestData* declare(const char* name)
   {
      SimBTestData* block = new SimBTestData;
      block->assignName(name);
      if (!SimDataBlock::assignDataBlockId(block, "test.cs (1)"))
      {
         delete block;
         return nullptr;
      }
      EXPECT_TRUE(block->registerObject());
      return block;
   }
};

}  // namespace

TEST_F(DataBlocks, DeclaredBlocksTakeReservedIdsAndJoinTheGroup)
{
   SimBTestData* first = declare("FirstData");
   SimBTestData* second = declare("SecondData");
   ASSERT_TRUE(first && second);
   EXPECT_EQ(first->getId(), 3u);
   EXPECT_EQ(second->getId(), 4u);
   EXPECT_EQ(first->getModifiedKey(), 1u);
   EXPECT_EQ(second->getModifiedKey(), 2u);
   SimDataBlockGroup* group = Sim::getDataBlockGroup();
   ASSERT_EQ(group->size(), 2u);
   EXPECT_EQ(group->at(0), first);
   EXPECT_EQ(group->findObject("SecondData"), second);

   // Created like any object, a datablock gets an ordinary id and stays out.
   SimBTestData* plain = make<SimBTestData>("PlainData");
   EXPECT_GE(plain->getId(), U32(DynamicObjectIdFirst));
   EXPECT_EQ(plain->getGroup(), Sim::getRootGroup());
   EXPECT_EQ(group->size(), 2u);
}

TEST_F(DataBlocks, StaticFieldChangesRefreshTheKey)
{
   SimBTestData* first = declare("KeyedA");
   declare("KeyedB");
   ASSERT_EQ(SimDataBlock::getNextModifiedKey(), 2u);
   EXPECT_EQ(method(first, "setFieldValue", {"power", "7"}), "1");
   EXPECT_EQ(first->mPower, 7);
   // The key takes the counter's value before it rises.
   EXPECT_EQ(first->getModifiedKey(), 2u);
   EXPECT_EQ(SimDataBlock::getNextModifiedKey(), 3u);
   // Dynamic fields do not count.
   method(first, "setFieldValue", {"loose", "1"});
   EXPECT_EQ(first->getModifiedKey(), 2u);
}

TEST_F(DataBlocks, DeleteDataBlocksEmptiesTheGroupAndRestartsIds)
{
   declare("GoneA");
   declare("GoneB");
   call({"deleteDataBlocks"});
   EXPECT_TRUE(Sim::getDataBlockGroup()->empty());
   EXPECT_EQ(Sim::findObject("GoneA"), nullptr);
   EXPECT_EQ(Sim::findObject("GoneB"), nullptr);
   EXPECT_EQ(Sim::findObject(3), nullptr);
   EXPECT_EQ(SimDataBlock::getNextModifiedKey(), 0u);

   SimBTestData* again = declare("Again");
   EXPECT_EQ(again->getId(), 3u);
   EXPECT_EQ(again->getModifiedKey(), 1u);

   // An empty group only resets the counters.
   call({"deleteDataBlocks"});
   call({"deleteDataBlocks"});
   EXPECT_EQ(SimDataBlock::getNextObjectId(), 3u);
}

TEST_F(DataBlocks, DeclarationsAreRefusedWhenIdsRunOut)
{
   const U32 rangeSize = DataBlockObjectIdLast - DataBlockObjectIdFirst + 1;
   for (U32 i = 0; i < rangeSize; i++)
      ASSERT_NE(declare(nullptr), nullptr) << i;
   EXPECT_EQ(Sim::getDataBlockGroup()->size(), rangeSize);
   EXPECT_EQ(Sim::getDataBlockGroup()->last()->getId(), U32(DataBlockObjectIdLast));

   SimObject* ordinary = make<SimObject>();
   lines().clear();
   EXPECT_EQ(declare("OneTooMany"), nullptr);
   EXPECT_TRUE(printed("test.cs (1): Unable to declare datablock OneTooMany: all datablock ids 3 to 1026 are in use."));
   EXPECT_EQ(Sim::findObject("OneTooMany"), nullptr);
   EXPECT_EQ(Sim::findObject(ordinary->getId()), ordinary);

   call({"deleteDataBlocks"});
   SimBTestData* fresh = declare("Fresh");
   ASSERT_NE(fresh, nullptr);
   EXPECT_EQ(fresh->getId(), 3u);
}

TEST_F(DataBlocks, BaseHooksAcceptEverything)
{
   SimBTestData* block = declare("Hooked");
   char error[SimDataBlock::ErrorBufferSize] = "";
   EXPECT_TRUE(block->preload(true, error, sizeof(error)));
   EXPECT_STREQ(error, "");
   block->packData(nullptr);
   block->unpackData(nullptr);
   EXPECT_STREQ(Sim::getDataBlockGroup()->getClassName(), "SimGroup");
}
