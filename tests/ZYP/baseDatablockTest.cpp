// 2D datablocks: the global set, the default configuration name and the pointer type.
#include "ZYP/core/zypBaseDatablock.h"
#include "console/simTestSupport.h"

namespace {

// Checks how 2D datablocks register themselves, name their class and are referred to by pointer
// fields. This derived class gives the tests a second concrete type beside zypBaseDatablock.
// Objects come from make, and their state is then read both directly and through console calls, so
// the two views must agree. The datablock set is shared by the tests, which is why its membership
// is followed through deletion.
class zypTestImageDatablock : public zypBaseDatablock
{
   typedef zypBaseDatablock Parent;

public:
   DECLARE_CONOBJECT(zypTestImageDatablock);
};

}  // namespace

IMPLEMENT_CONOBJECT_DATABLOCK(zypTestImageDatablock);

namespace {

typedef SimTest BaseDatablocks;

TEST_F(BaseDatablocks, TheGlobalSetLivesWhileItHoldsDatablocks)
{
   // The set can be fetched before any datablock exists, but it is not registered yet. The same
   // pointer is read through the whole test, so the set object must outlive its own unregistering.
   SimSet* set = zypBaseDatablock::getDatablockSet();
   EXPECT_FALSE(set->isProperlyAdded());
   zypBaseDatablock* first = make<zypBaseDatablock>("FirstBlock");
   zypTestImageDatablock* second = make<zypTestImageDatablock>("SecondBlock");
   EXPECT_TRUE(first->getIsRegistered());
   ASSERT_TRUE(set->isProperlyAdded());
   const std::string id = call({"getZYPDatablockSet"});
   EXPECT_EQ(id, idText(set));
   EXPECT_EQ(set->size(), 2u);

   // With one of two members gone the set stays registered under the same id; it is the last
   // deletion below that unregisters it.
   first->deleteObject();
   EXPECT_EQ(call({"getZYPDatablockSet"}), id);
   EXPECT_EQ(set->size(), 1u);
   second->deleteObject();
   EXPECT_FALSE(set->isProperlyAdded());

   // A later datablock, here one without a name, registers the set again.
   zypBaseDatablock* third = make<zypBaseDatablock>();
   EXPECT_TRUE(set->isProperlyAdded());
   EXPECT_TRUE(set->isMember(third));
   third->deleteObject();
   EXPECT_FALSE(set->isProperlyAdded());
}

TEST_F(BaseDatablocks, DefaultConfigAndClassName)
{
   zypTestImageDatablock* block = make<zypTestImageDatablock>("ImageBlock");
   EXPECT_EQ(method(block, "getDefaultConfigDatablock"), "");
   method(block, "setDefaultConfigDatablock", {"PlayerConfig"});
   EXPECT_EQ(method(block, "getDefaultConfigDatablock"), "PlayerConfig");
   // The value set by the method must also be readable as the field defaultConfig, since both
   // reach the same setting.
   EXPECT_EQ(block->getDataField(StringTable->insert("defaultConfig"), nullptr), std::string("PlayerConfig"));
   EXPECT_EQ(method(block, "getDatablockClassName"), "zypTestImageDatablock");
}

TEST_F(BaseDatablocks, PointerTypeTakesOnly2DDatablocks)
{
   zypBaseDatablock* block = make<zypBaseDatablock>("SomeBlock");
   make<SimObject>("NotABlock");
   zypBaseDatablockPtr slot;
   const char* name = "SomeBlock";
   Con::setData(TypezypBaseDatablockPtr, &slot, 0, &name);
   EXPECT_EQ(slot, block);
   EXPECT_EQ(std::string(Con::getData(TypezypBaseDatablockPtr, &slot, 0)), idText(block));

   const char* empty = "";
   // Earlier output is dropped so that the check for silence covers this one assignment.
   lines().clear();
   Con::setData(TypezypBaseDatablockPtr, &slot, 0, &empty);
   EXPECT_EQ(slot, nullptr);
   EXPECT_TRUE(lines().empty());
   EXPECT_STREQ(Con::getData(TypezypBaseDatablockPtr, &slot, 0), "");

   // The slot is filled again first, so the null below shows that a failed lookup clears the
   // pointer instead of keeping the old one. NotABlock does exist, but is of the wrong class.
   slot = block;
   const char* other = "NotABlock";
   Con::setData(TypezypBaseDatablockPtr, &slot, 0, &other);
   EXPECT_EQ(slot, nullptr);
   EXPECT_TRUE(printed("Object 'NotABlock' is not a member of the 'zypBaseDatablock' data block class"));

   slot = block;
   const char* two[] = {"SomeBlock", "SomeBlock"};
   Con::getType(TypezypBaseDatablockPtr)->setData(&slot, 2, two, nullptr, 0);
   EXPECT_EQ(slot, block);
   EXPECT_TRUE(printed("Cannot set multiple args to a single pointer."));
   EXPECT_TRUE(Con::getType(TypezypBaseDatablockPtr)->isDatablock());
   EXPECT_STREQ(Con::getType(TypezypBaseDatablockPtr)->getTypeClassName(), "zypBaseDatablock");
}

TEST_F(BaseDatablocks, PointerFieldClearsWhenTheDatablockIsDeleted)
{
   // Two fields on one datablock, one moved to another: each keeps its own
   // reference, and deleting a datablock clears only the fields naming it.
   zypBaseDatablock* first = make<zypBaseDatablock>("FirstBlock");
   zypTestImageDatablock* second = make<zypTestImageDatablock>("SecondBlock");
   zypBaseDatablockPtr a, b;
   const char* firstName = "FirstBlock";
   const char* secondName = "SecondBlock";
   Con::setData(TypezypBaseDatablockPtr, &a, 0, &firstName);
   Con::setData(TypezypBaseDatablockPtr, &b, 0, &firstName);
   // Moving b from one datablock to another has to drop its reference to the first, or deleting
   // that one would clear b as well.
   Con::setData(TypezypBaseDatablockPtr, &b, 0, &secondName);
   EXPECT_EQ(a, first);
   EXPECT_EQ(b, second);

   first->deleteObject();
   EXPECT_TRUE(a.isNull());
   EXPECT_STREQ(Con::getData(TypezypBaseDatablockPtr, &a, 0), "");
   EXPECT_EQ(b, second);
   EXPECT_EQ(std::string(Con::getData(TypezypBaseDatablockPtr, &b, 0)), idText(second));

   // A field that goes away first leaves no reference behind in the datablock.
   {
      zypBaseDatablockPtr scoped;
      Con::setData(TypezypBaseDatablockPtr, &scoped, 0, &secondName);
   }
   // By now the scoped pointer is destroyed. Had it stayed on the datablock's list of references,
   // this deletion would write to a dead local.
   second->deleteObject();
   EXPECT_TRUE(b.isNull());
}

}  // namespace
