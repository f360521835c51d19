/*
 * Checks UTF16Buffer through building, converting, copying, inserting and cutting, and checks that
 * a conversion returns its scratch memory. Contents are mostly compared through text(), which also
 * verifies the length and the closing NUL, so most edits are checked for both. Capacities are
 * checked where storage should be reused or shrunk.
 */
#include "core/frameAllocator.h"
#include "core/utf16Buffer.h"
#include <gtest/gtest.h>
#include <string>

namespace
{
// EXPECT is used because the ASSERT macros need a function that returns void.
std::u16string text(const UTF16Buffer& b)
{
   // Checks the invariant on the way: count = length + 1, last unit NUL.
   EXPECT_EQ(b.getUnitCount(), b.length() + 1);
   EXPECT_EQ(b.getPtr()[b.length()], 0);
   return std::u16string(b.getPtr(), b.length());
}

UTF16Buffer make(const char16_t* s)
{
   UTF16Buffer b;
   b.setFromUTF16(s);
   return b;
}
} // namespace

TEST(UTF16Buffer, ConstructionAndConversion)
{
   UTF16Buffer empty;
   EXPECT_EQ(empty.getUnitCount(), 1u);
   EXPECT_TRUE(empty.isEmpty());
   EXPECT_EQ(text(empty), u"");

   UTF16Buffer b;
   b.setFromUTF8("abcd\xC3\xA9\xF0\x9F\x98\x80");
   EXPECT_EQ(text(b), (std::u16string{u'a', u'b', u'c', u'd', 0xE9, 0xFFFD}));
   // The expected capacities are the unit counts, NUL included, rounded up to a multiple of 16: 7
   // units give 16 here, and the 102 units of the long text below give 112.
   EXPECT_EQ(b.getCapacity(), 16u);
   char utf8[32];
   // Nine bytes: four letters, two for the accented letter and three for the U+FFFD that replaced
   // the four-byte character.
   EXPECT_EQ(b.getUTF8(utf8, sizeof(utf8)), 9u);
   EXPECT_STREQ(utf8, "abcd\xC3\xA9\xEF\xBF\xBD");

   const char* emptyTexts[] = {nullptr, ""};
   for (const char* t : emptyTexts)
   {
      // The buffer starts with text so that a null or empty source is seen to clear it.
      UTF16Buffer e = make(u"old");
      e.setFromUTF8(t);
      EXPECT_EQ(text(e), u"");
   }
   UTF16Buffer w = make(u"wide");
   w.setFromUTF16(nullptr);
   EXPECT_EQ(text(w), u"");

   // A long text is shrunk to its converted size.
   std::string longText(100, 'x');
   longText += "\xE2\x82\xAC";
   b.setFromUTF8(longText.c_str());
   EXPECT_EQ(b.length(), 101u);
   EXPECT_EQ(b.getCapacity(), 112u);
}

TEST(UTF16Buffer, CopyAssignAppendInsert)
{
   UTF16Buffer a = make(u"hello");
   UTF16Buffer copy(a);
   EXPECT_EQ(text(copy), u"hello");
   UTF16Buffer assigned = make(u"a much longer text than hello");
   U32 capacity = assigned.getCapacity();
   assigned.assign(a);
   EXPECT_EQ(text(assigned), u"hello");
   EXPECT_EQ(assigned.getCapacity(), capacity); // no reallocation needed
   EXPECT_TRUE(assigned == a);

   struct Case
   {
      U32 index;
      const char16_t* expected;
   };
   // An index past the end is taken as the end, so 99 acts like 5.
   const Case cases[] = {{0, u"--hello"}, {2, u"he--llo"}, {5, u"hello--"}, {99, u"hello--"}};
   for (const Case& c : cases)
   {
      UTF16Buffer b = make(u"hello");
      b.insert(c.index, make(u"--"));
      EXPECT_EQ(text(b), c.expected) << c.index;
   }

   UTF16Buffer b = make(u"ab");
   b.append(make(u"cd"));
   b.append(UTF16Buffer());
   b.insert(1, UTF16Buffer());
   EXPECT_EQ(text(b), u"abcd");
   // Source and target are the same buffer, so the source must count as it was before the call.
   // Appending makes "abcdabcd"; inserting that at 2 puts all eight units between "ab" and
   // "cdabcd".
   b.append(b);
   b.insert(2, b);
   EXPECT_EQ(text(b), u"ababcdabcdcdabcd");
}

TEST(UTF16Buffer, SubstringAndCutting)
{
   UTF16Buffer b = make(u"0123456789");
   struct Case
   {
      U32 start, count;
      const char16_t* expected;
   };
   // The count is limited to what follows the start, so 50 units from 8 give "89". A start at or
   // past the end gives an empty buffer.
   const Case cases[] = {
      {0, 3, u"012"}, {7, 3, u"789"}, {9, 1, u"9"}, {10, 1, u""}, {3, 0, u""}, {8, 50, u"89"}, {99, 2, u""},
   };
   for (const Case& c : cases)
      EXPECT_EQ(text(b.substring(c.start, c.count)), c.expected) << c.start << "," << c.count;
   // Unlike the cutting constructor below, substring leaves its source as it was.
   EXPECT_EQ(text(b), u"0123456789");

   struct CutCase
   {
      U32 start, count;
      const char16_t* cut;
      const char16_t* rest;
   };
   const CutCase cuts[] = {
      {0, 3, u"012", u"3456789"},
      {4, 2, u"45", u"01236789"},
      {7, 3, u"789", u"0123456"},
      {7, 40, u"789", u"0123456"}, // clamped: the source keeps its NUL
      {0, 10, u"0123456789", u""},
      {10, 1, u"", u"0123456789"},
   };
   for (const CutCase& c : cuts)
   {
      UTF16Buffer source = make(u"0123456789");
      UTF16Buffer cut(source, c.start, c.count);
      EXPECT_EQ(text(cut), c.cut) << c.start << "," << c.count;
      EXPECT_EQ(text(source), c.rest) << c.start << "," << c.count;
   }

   UTF16Buffer big;
   big.setFromUTF8(std::string(40, 'z').c_str());
   // The source gives storage back too: the 10 units left and their NUL need 11, which rounds up
   // to 16.
   UTF16Buffer piece(big, 0, 30);
   EXPECT_EQ(big.length(), 10u);
   EXPECT_EQ(big.getCapacity(), 16u);
}

TEST(UTF16Buffer, FromUTF8GivesScratchSpaceBack)
{
   FrameAllocator::init(256);
   // Some space is taken first so that the mark is not zero; a conversion that reset the allocator
   // instead of returning to the mark would then be noticed.
   FrameAllocator::alloc(16);
   U32 mark = FrameAllocator::getWaterMark();
   // Fits the frame space, then too big for it (taken from the heap instead).
   const std::string texts[] = {"short \xC3\xA9", std::string(500, 'w')};
   for (const std::string& t : texts)
   {
      UTF16Buffer b;
      b.setFromUTF8(t.c_str());
      char back[600];
      b.getUTF8(back, sizeof(back));
      EXPECT_EQ(back, t);
      EXPECT_EQ(FrameAllocator::getWaterMark(), mark);
   }
   FrameAllocator::destroy();
}
