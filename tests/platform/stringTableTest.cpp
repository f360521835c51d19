/*
 * Checks how the interned string table folds case, keeps its entries through growth, handles
 * counted text and computes its hashes. The fixture's tests work on a fresh table behind the
 * global StringTable pointer and mostly compare entries by address, because callers rely on equal
 * text giving the same pointer. The hash test calls static functions only and needs no table.
 */
#include "platform/stringTable.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{
// A fresh global table for each test; the table earlier tests interned their
// names in (console commands among them) is set aside and put back after.
class StringTableTest : public ::testing::Test
{
protected:
   // The global has to be null before create(), which does nothing while a table exists; the tests
   // would otherwise fill the shared one.
   void SetUp() override
   {
      mSaved = StringTable;
      StringTable = nullptr;
      InternedStringTable::create();
   }
   // Destroys before restoring, since destroy() acts on the current global table and would
   // otherwise take the saved one.
   void TearDown() override
   {
      InternedStringTable::destroy();
      StringTable = mSaved;
   }

private:
   // Null if there was no table before the test; the global then goes back to null.
   InternedStringTable* mSaved = nullptr;
};

// The expected hash of a single byte: the low eight bits of its square. For 'a', 97 * 97 = 9409 =
// 0x24C1, which gives 0xC1.
U32 squareLow8(U32 b)
{
   return (b * b) & 0xFF;
}
} // namespace

TEST_F(StringTableTest, EveryNewTableHasANewGeneration)
{
   // Entries kept with a generation must not be taken for another table's.
   const U32 first = InternedStringTable::getGeneration();
   InternedStringTable::destroy();
   // Destroying alone already changes the generation, so the time without a table is told apart
   // from the tables before and after it.
   const U32 none = InternedStringTable::getGeneration();
   InternedStringTable::create();
   const U32 second = InternedStringTable::getGeneration();
   InternedStringTable::create();   // the table exists: nothing changes
   EXPECT_NE(none, first);
   EXPECT_NE(second, first);
   EXPECT_NE(second, none);
   EXPECT_EQ(InternedStringTable::getGeneration(), second);
}

TEST_F(StringTableTest, CaseRules)
{
   StringTableEntry first = StringTable->insert("Player");
   EXPECT_EQ(StringTable->insert("PLAYER"), first);
   EXPECT_EQ(StringTable->insert("player"), first);
   EXPECT_STREQ(first, "Player");
   EXPECT_EQ(StringTable->getEntryCount(), 1u);

   // An exact-match insert adds a second form beside the first.
   StringTableEntry exact = StringTable->insert("player", true);
   // Two entries now differ only in case. Calls that ignore case keep returning the older one,
   // while exact inserts choose by spelling.
   EXPECT_NE(exact, first);
   EXPECT_STREQ(exact, "player");
   EXPECT_EQ(StringTable->insert("player", true), exact);
   EXPECT_EQ(StringTable->insert("Player", true), first);
   EXPECT_EQ(StringTable->lookup("PLAYER"), first);
   EXPECT_EQ(StringTable->insert("pLaYeR"), first);

   // Only ASCII letters fold: bytes above 127 must match exactly.
   StringTableEntry upper = StringTable->insert("\xC3\x89t\xC3\xA9");
   // The first two bytes differ only as the UTF-8 forms of an upper and a lower accented e, and
   // that is enough for a separate entry. The plain t between the letters still folds, as the next
   // line shows.
   EXPECT_NE(StringTable->insert("\xC3\xA9t\xC3\xA9"), upper);
   EXPECT_EQ(StringTable->insert("\xC3\x89T\xC3\xA9"), upper);

   // Inserted text is copied.
   char buffer[] = "Scratch";
   StringTableEntry scratch = StringTable->insert(buffer);
   buffer[0] = 'X';
   EXPECT_STREQ(scratch, "Scratch");
   EXPECT_EQ(StringTable->lookup("scratch"), scratch);
   EXPECT_EQ(StringTable->lookup("Xcratch"), nullptr);
}

TEST_F(StringTableTest, GrowthKeepsEntriesAndChainOrder)
{
   StringTableEntry player = StringTable->insert("Player");
   StringTableEntry exact = StringTable->insert("player", true);
   std::vector<StringTableEntry> entries;
   std::vector<std::string> texts;
   for (U32 i = 0; entries.size() < 2000; i++)
   {
      texts.push_back("name" + std::to_string(i));
      entries.push_back(StringTable->insert(texts.back().c_str()));
      U32 count = StringTable->getEntryCount();
      // The two entries made before the loop count as well. 29 buckets take up to 2 * 29 = 58
      // entries; the 59th makes the table grow to 4 * 29 - 1 = 115 buckets.
      if (count == 58)
      {
         EXPECT_EQ(StringTable->getBucketCount(), 29u);
      }
      if (count == 59)
      {
         EXPECT_EQ(StringTable->getBucketCount(), 115u);
      }
   }
   // Two more steps of 4n - 1 lead from 115 to 459 and on to 1835. The 2002 entries stay below the
   // next limit of 3670.
   EXPECT_EQ(StringTable->getBucketCount(), 1835u);
   for (size_t i = 0; i < entries.size(); i++)
   {
      // The address must be the one handed out before the growth, because callers keep these
      // pointers.
      ASSERT_EQ(StringTable->lookup(texts[i].c_str()), entries[i]) << texts[i];
      ASSERT_EQ(StringTable->insert(texts[i].c_str()), entries[i]);
      ASSERT_STREQ(entries[i], texts[i].c_str());
   }
   // The first-inserted form still wins after every resize.
   EXPECT_EQ(StringTable->lookup("PLAYER"), player);
   EXPECT_EQ(StringTable->insert("player", true), exact);
   // Shrinking works too. Seven buckets hold about 286 entries each, and both forms of "player"
   // share a chain because the hash ignores case, so their order in it decides which one is found.
   StringTable->resize(7);
   EXPECT_EQ(StringTable->lookup("PLAYER"), player);
   EXPECT_EQ(StringTable->lookup("name1999"), entries.back());
}

TEST_F(StringTableTest, LookupnAndEmptyText)
{
   StringTableEntry abc = StringTable->insert("ABC");
   StringTableEntry abcd = StringTable->insert("abcd");
   EXPECT_EQ(StringTable->lookupn("abcdef", 3), abc);
   EXPECT_EQ(StringTable->lookupn("abcdef", 4), abcd);
   EXPECT_EQ(StringTable->lookupn("abcdef", 5), nullptr);
   EXPECT_EQ(StringTable->lookupn("ab", 3), nullptr); // text shorter than n
   EXPECT_EQ(StringTable->lookup("abcde"), nullptr);
   // Lookups add nothing, whether they hit or miss.
   EXPECT_EQ(StringTable->getEntryCount(), 2u);

   EXPECT_EQ(StringTable->insertn("abcdef", 3), abc);
   StringTableEntry ab = StringTable->insertn("abcdef", 2);
   EXPECT_STREQ(ab, "ab");
   // insertn stops at the terminator when n is larger than the text, so this interns "xy"; lookupn
   // above returns null in that situation.
   EXPECT_EQ(StringTable->insertn("xy", 10), StringTable->insert("XY"));

   StringTableEntry empty = StringTable->insert("");
   EXPECT_STREQ(empty, "");
   EXPECT_EQ(StringTable->insert(""), empty);
   EXPECT_EQ(StringTable->lookup(""), empty);
   // A count of 0 means the empty text, found here only because it was inserted above.
   EXPECT_EQ(StringTable->lookupn("abc", 0), empty);
   EXPECT_EQ(InternedStringTable::hashString(""), 0u);
}

TEST_F(StringTableTest, LongTextIsInternedWhole)
{
   std::string big(20000, 'q');
   StringTableEntry before = StringTable->insert("before");
   StringTableEntry e = StringTable->insert(big.c_str());
   EXPECT_EQ(std::string(e), big);
   // Case folding covers the whole length of the text.
   EXPECT_EQ(StringTable->insert(std::string(20000, 'Q').c_str()), e);
   StringTableEntry after = StringTable->insert("after");
   EXPECT_STREQ(before, "before");
   EXPECT_STREQ(after, "after");
}

TEST(StringTableHash, FollowsTheByteTable)
{
   struct Case
   {
      const char* text;
      U32 hash;
   };
   // For each byte the hash shifts left by one and xors in the low eight bits of the square of the
   // lower-cased byte. For "ab", 0xC1 << 1 is 0x182, and xor with 0x84 gives 0x106. Bytes above
   // 127 count as unsigned; 0x80 squared is 0x4000, so "\x80" hashes to 0 just like the empty
   // text.
   const Case cases[] = {
      {"", 0},
      {"a", squareLow8('a')},
      {"A", squareLow8('a')},
      {"ab", (squareLow8('a') << 1) ^ squareLow8('b')},
      {"\x80", squareLow8(0x80)},
      {"\xFF", squareLow8(0xFF)},
      {"\xC3\x89", (squareLow8(0xC3) << 1) ^ squareLow8(0x89)},
   };
   for (const Case& c : cases)
      EXPECT_EQ(InternedStringTable::hashString(c.text), c.hash) << c.text;

   EXPECT_EQ(InternedStringTable::hashString("SomeLongerName_42"), InternedStringTable::hashString("somelongername_42"));
   // 40 characters shift the first ones out; the arithmetic is 32-bit.
   std::string longName(40, 'z');
   U32 expected = 0;
   for (char ch : longName)
      expected = (expected << 1) ^ squareLow8(U8(ch));
   EXPECT_EQ(InternedStringTable::hashString(longName.c_str()), expected);
   // The count is an upper limit: hashing ends at n characters or at the terminator, whichever
   // comes first.
   EXPECT_EQ(InternedStringTable::hashStringn("abcdef", 3), InternedStringTable::hashString("abc"));
   EXPECT_EQ(InternedStringTable::hashStringn("ab", 10), InternedStringTable::hashString("ab"));
   // Building the table a second time must leave the hashes unchanged.
   InternedStringTable::initHashTable();
   EXPECT_EQ(InternedStringTable::hashString("A"), squareLow8('a'));
}
