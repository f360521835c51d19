// Tagged-string table: ids, reference counts, reuse of freed ids and growth.
#include "console/console.h"
#include "platform/stringTable.h"
#include "console/netStringTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Filled by consumer(), a plain function with no state of its own, which is why this lives at file
// scope; SetUp empties it so that each test counts just its own errors.
std::vector<std::string> gErrors;

void consumer(ConsolePrintLevel level, const char* line)
{
   if (level == ConsoleLevelError)
      gErrors.push_back(line);
}

class NetStringTableTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      InternedStringTable::create();
      gErrors.clear();
      // Paired with the removal in TearDown; without that, the consumer would stay registered
      // after the test and go on writing to gErrors.
      Con::addConsumer(consumer);
   }
   void TearDown() override { Con::removeConsumer(consumer); }

   NetStringTable table;
};

TEST_F(NetStringTableTest, SameTextSameIdCaseCounts)
{
   // Ids start at 1 because 0 stands for no string: findString answers 0 for unknown text.
   U32 a = table.addString("hello");
   EXPECT_EQ(a, 1u);
   EXPECT_EQ(table.addString("hello"), a);
   U32 b = table.addString("Hello");
   EXPECT_NE(b, a);
   EXPECT_STREQ(table.lookupString(a), "hello");
   EXPECT_STREQ(table.lookupString(b), "Hello");
   // Two of the additions used the text "hello", and each took a reference on the one entry.
   EXPECT_EQ(table.getEntry(a)->refCount, 2);
   EXPECT_EQ(table.findString("Hello"), b);
   EXPECT_EQ(table.findString("nothing"), 0u);
   EXPECT_EQ(table.lookupString(0), nullptr);
   EXPECT_EQ(table.lookupString(999), nullptr);
}

TEST_F(NetStringTableTest, EntryFreedWhenBothCountsReachZeroAndIdReused)
{
   U32 a = table.addString("a");
   ASSERT_TRUE(table.incStringRefScript(a));
   // Drops the reference addString took, which leaves the script count at 1; the entry goes when
   // the second call releases that too.
   table.removeString(a);
   EXPECT_STREQ(table.lookupString(a), "a");  // the script still holds it
   table.removeString(a, true);
   EXPECT_EQ(table.lookupString(a), nullptr);
   EXPECT_EQ(table.getUsedCount(), 0u);
   EXPECT_EQ(table.findString("a"), 0u);
   // A freed id is the next one handed out.
   EXPECT_EQ(table.addString("b"), a);
   EXPECT_EQ(table.getNewestId(), a);
}

TEST_F(NetStringTableTest, ScriptReleaseBelowZeroReportsWhileNativeHolds)
{
   U32 a = table.addString("held");
   // addString raised only the native count, so this script release finds 0 and is reported, and
   // the entry stays.
   table.removeString(a, true);
   ASSERT_EQ(gErrors.size(), 1u);
   EXPECT_EQ(gErrors[0], "removeTaggedString failed!  Ref count is already 0 for string: held");
   EXPECT_STREQ(table.lookupString(a), "held");
   // Releasing an id that is not in use changes nothing.
   table.removeString(77, true);
   table.removeString(0);
   EXPECT_EQ(gErrors.size(), 1u);
}

TEST_F(NetStringTableTest, GrowsAndKeepsEveryText)
{
   std::vector<U32> ids;
   for (int i = 0; i < 100; i++)
      ids.push_back(table.addString(("text" + std::to_string(i)).c_str()));
   // A hundred texts take ids 1 to 100, and id 0 stays unused, so at least 101 slots are needed.
   EXPECT_GE(table.getTableSize(), 101u);
   for (int i = 0; i < 100; i++)
   {
      EXPECT_EQ(ids[i], U32(i + 1));
      EXPECT_EQ(std::string(table.lookupString(ids[i])), "text" + std::to_string(i));
   }
   // The use list runs newest first through every id.
   U32 count = 0;
   for (U32 id = table.getNewestId(); id; id = table.getEntry(id)->nextLink)
      count++;
   EXPECT_EQ(count, table.getUsedCount());
}

}  // namespace
