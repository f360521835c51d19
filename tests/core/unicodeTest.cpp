/*
 * Checks the conversions between UTF-8, UTF-16 and single code points, then two numeric helpers
 * and the profiler zones of the conversion routines. Most tests run a table of inputs through one
 * loop and name the failing row. Output buffers are filled with '#' first, so a write past the
 * given size shows up as a lost '#'. Text the routines cannot represent, such as characters beyond
 * U+FFFF, is expected to come out as U+FFFD.
 */
#include "core/unicode.h"
#include "platform/profiler.h"
#include <gtest/gtest.h>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
// One input sequence with the code point it must give and the number of bytes it must consume. The
// consumed count matters as much as the value, since a caller steps by it to find the next
// character.
struct DecodeCase
{
   const char* name;
   const char* bytes;
   UTF32 value;
   U32 used;
};

// A complete but refused sequence is consumed whole, so it gives a single U+FFFD. A truncated one
// consumes just its lead byte, and decoding resumes at the next: E2 followed by 'A' uses 1, and
// the 'A' survives. Literals such as "\x80" "A" are split because a hex escape would otherwise
// take the A as another digit.
const DecodeCase kDecodeCases[] = {
   {"ascii", "A", U'A', 1},
   {"nul", "", 0, 1},
   {"two-byte", "\xC3\xA9", 0xE9, 2},
   {"three-byte", "\xE2\x82\xAC", 0x20AC, 3},
   {"highest in plane", "\xEF\xBF\xBF", 0xFFFF, 3},
   {"stray continuation", "\x80" "A", 0xFFFD, 1},
   {"byte FE", "\xFE", 0xFFFD, 1},
   {"byte FF", "\xFF", 0xFFFD, 1},
   {"four-byte above plane", "\xF0\x9F\x98\x80", 0xFFFD, 4},
   {"five-byte", "\xF8\x88\x80\x80\x80", 0xFFFD, 5},
   {"six-byte", "\xFC\x84\x80\x80\x80\x80", 0xFFFD, 6},
   {"encoded surrogate", "\xED\xA0\x80", 0xFFFD, 3},
   {"overlong slash", "\xC0\xAF", 0xFFFD, 2},
   {"overlong nul", "\xC0\x80", 0xFFFD, 2},
   {"overlong three-byte", "\xE0\x80\xAF", 0xFFFD, 3},
   {"overlong four-byte", "\xF0\x80\x80\xAF", 0xFFFD, 4},
   {"truncated by nul", "\xE2\x82", 0xFFFD, 1},
   {"truncated by lead byte", "\xE2" "A", 0xFFFD, 1},
};

// Converts into a local buffer and returns the units written, without the NUL. outSize must not
// exceed the 64 units of that buffer.
std::u16string toUTF16(const char* text, U32 outSize)
{
   UTF16 buffer[64];
   U32 n = convertUTF8toUTF16(text, buffer, outSize);
   return std::u16string(buffer, n);
}
} // namespace

TEST(Unicode, DecodesOneUTF8Sequence)
{
   for (const DecodeCase& c : kDecodeCases)
   {
      // No row expects 99, so a routine that leaves the count unwritten fails the check.
      U32 used = 99;
      EXPECT_EQ(U32(oneUTF8toUTF32(c.bytes, &used)), U32(c.value)) << c.name;
      EXPECT_EQ(used, c.used) << c.name;
   }
   // The count is optional: a null pointer must be accepted.
   EXPECT_EQ(U32(oneUTF8toUTF32("\xC3\xA9", nullptr)), 0xE9u);
}

TEST(Unicode, DecodesOneUTF16Unit)
{
   struct Case
   {
      const char* name;
      UTF16 units[3];
      UTF32 value;
      U32 used;
   };
   // A surrogate pair is consumed as two units and gives one U+FFFD. An unpaired surrogate
   // consumes one unit, so the 'a' behind it is still there for the next call.
   const Case cases[] = {
      {"plain", {u'x', 0, 0}, U'x', 1},
      {"bmp", {0x20AC, 0, 0}, 0x20AC, 1},
      {"pair", {0xD83D, 0xDE00, 0}, 0xFFFD, 2},
      {"lone high", {0xD83D, u'a', 0}, 0xFFFD, 1},
      {"high at end", {0xDBFF, 0, 0}, 0xFFFD, 1},
      {"lone low", {0xDC00, u'a', 0}, 0xFFFD, 1},
      {"just past surrogates", {0xE000, 0, 0}, 0xE000, 1},
   };
   for (const Case& c : cases)
   {
      U32 used = 99;
      EXPECT_EQ(U32(oneUTF16toUTF32(c.units, &used)), U32(c.value)) << c.name;
      EXPECT_EQ(used, c.used) << c.name;
   }
}

TEST(Unicode, EncodesOneCodePoint)
{
   struct Case
   {
      UTF32 value;
      const char* bytes;
   };
   // The rows sit on both sides of each change of width: 0x7F is the last one-byte value, 0x80 the
   // first of two bytes, 0x7FF the last of two and 0x800 the first of three. Surrogates and values
   // above 0xFFFF become EF BF BD, which is U+FFFD in UTF-8.
   const Case cases[] = {
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0xD800, "\xEF\xBF\xBD"},
      {0x10000, "\xEF\xBF\xBD"},
      {0x7FFFFFFF, "\xEF\xBF\xBD"},
   };
   for (const Case& c : cases)
   {
      // Three bytes are the longest encoding expected here, so the fourth must stay untouched.
      char out[4] = {'#', '#', '#', '#'};
      U32 n = oneUTF32toUTF8(c.value, out);
      EXPECT_EQ(std::string(out, n), c.bytes) << std::hex << U32(c.value);
      EXPECT_EQ(out[3], '#');
   }
}

TEST(Unicode, RoundTripsBetweenUTF8AndUTF16)
{
   const char* text = "abcd\xC3\xA9";
   UTF16 wide[16];
   // Returned counts leave out the NUL: four letters and one accented letter make 5 units, and 6
   // bytes on the way back.
   ASSERT_EQ(convertUTF8toUTF16(text, wide, 16), 5u);
   EXPECT_EQ(wide[4], UTF16(0xE9));
   EXPECT_EQ(wide[5], 0);
   char back[16];
   ASSERT_EQ(convertUTF16toUTF8(wide, back, 16), 6u);
   EXPECT_STREQ(back, text);

   // Everything outside the plane becomes one U+FFFD.
   EXPECT_EQ(toUTF16("a\xF0\x9F\x98\x80" "b\x80", 16), (std::u16string{u'a', 0xFFFD, u'b', 0xFFFD}));
   // The pair must give one replacement character of three bytes, not one for each half.
   const UTF16 pair[] = {0xD83D, 0xDE00, 0};
   char encoded[8];
   ASSERT_EQ(convertUTF16toUTF8(pair, encoded, 8), 3u);
   EXPECT_STREQ(encoded, "\xEF\xBF\xBD");
}

TEST(Unicode, ConversionsStopAtTheOutputSize)
{
   // UTF-8 to UTF-16: a full buffer gives its last unit to the NUL.
   struct Case
   {
      U32 size;
      const char16_t* expected;
   };
   // The size counts units and includes the NUL, so 4 holds "abc" and 7 is the first size that
   // holds all six letters.
   const Case cases[] = {{1, u""}, {2, u"a"}, {4, u"abc"}, {6, u"abcde"}, {7, u"abcdef"}, {20, u"abcdef"}};
   for (const Case& c : cases)
   {
      UTF16 out[32];
      for (UTF16& u : out)
         u = u'#';
      U32 n = convertUTF8toUTF16("abcdef", out, c.size);
      EXPECT_EQ(std::u16string(out, n), c.expected) << c.size;
      EXPECT_EQ(out[n], 0);
      EXPECT_EQ(out[c.size], u'#') << "wrote past size " << c.size;
   }

   // UTF-16 to UTF-8 fills the buffer to its last byte but never cuts a character.
   const UTF16 euros[] = {0x20AC, 0x20AC, 0x20AC, 0};
   struct Case8
   {
      U32 size;
      U32 written;
   };
   // Each euro sign takes three bytes. Size 6 leaves five beside the NUL, room for one sign, so 3
   // are written; size 7 holds two signs and size 10 all three.
   const Case8 cases8[] = {{1, 0}, {3, 0}, {4, 3}, {6, 3}, {7, 6}, {8, 6}, {9, 6}, {10, 9}};
   for (const Case8& c : cases8)
   {
      char out[16];
      std::memset(out, '#', sizeof(out));
      EXPECT_EQ(convertUTF16toUTF8(euros, out, c.size), c.written) << c.size;
      EXPECT_EQ(out[c.written], 0);
      EXPECT_EQ(out[c.size], '#') << "wrote past size " << c.size;
   }
   // Mixed widths: each character goes in whole or not at all, and the NUL
   // always has its byte.
   struct Mixed
   {
      const char16_t* text;
      U32 size;
      const char* expected;
   };
   // The conversion stops at the first character that does not fit instead of looking for a
   // shorter one behind it: the euro sign before an 'a' gives nothing at size 3, although the 'a'
   // would fit.
   const Mixed mixed[] = {
      {u"abc", 4, "abc"},
      {u"abc", 3, "ab"},
      {u"abc", 2, "a"},
      {u"abcdefg", 8, "abcdefg"},
      {u"abcdefg", 7, "abcdef"},
      {u"a\u00E9", 4, "a\xC3\xA9"},
      {u"a\u00E9", 3, "a"},
      {u"a\u20AC", 5, "a\xE2\x82\xAC"},
      {u"a\u20AC", 4, "a"},
      {u"a\u20ACb", 5, "a\xE2\x82\xAC"},
      {u"\u00E9\u00E9", 4, "\xC3\xA9"},
      {u"\u00E9\u00E9", 5, "\xC3\xA9\xC3\xA9"},
      {u"\u20ACa", 3, ""},
      {u"\u20ACa", 2, ""},
   };
   for (const Mixed& c : mixed)
   {
      char out[16];
      std::memset(out, '#', sizeof(out));
      U32 n = convertUTF16toUTF8(c.text, out, c.size);
      EXPECT_EQ(n, std::strlen(c.expected)) << c.size;
      EXPECT_STREQ(out, c.expected) << c.size;
      EXPECT_EQ(out[c.size], '#') << "wrote past size " << c.size;
   }
}

TEST(Unicode, ZeroSizeOrNullTextWritesOnlyWhatFits)
{
   // With size zero not even the NUL may be written. With size one and a null text, the NUL is the
   // whole output.
   UTF16 wide[1] = {u'#'};
   EXPECT_EQ(convertUTF8toUTF16("abc", wide, 0), 0u);
   EXPECT_EQ(wide[0], u'#');
   char narrow[1] = {'#'};
   EXPECT_EQ(convertUTF16toUTF8(u"abc", narrow, 0), 0u);
   EXPECT_EQ(narrow[0], '#');

   EXPECT_EQ(convertUTF8toUTF16(nullptr, wide, 1), 0u);
   EXPECT_EQ(wide[0], 0);
   EXPECT_EQ(convertUTF16toUTF8(nullptr, narrow, 1), 0u);
   EXPECT_EQ(narrow[0], 0);
}

TEST(Unicode, NumericHelpers)
{
   // A power of two is returned unchanged and other values go up to the next, 1025 to 2048. Zero
   // and values above 0x80000000 give 0x80000000, the highest power that 32 bits can hold.
   const U32 table[][2] = {{1, 1}, {2, 2}, {3, 4}, {1024, 1024}, {1025, 2048},
                           {0x80000000u, 0x80000000u}, {0x7FFFFFFFu, 0x80000000u},
                           {0, 0x80000000u}, {0x80000001u, 0x80000000u}};
   for (const auto& row : table)
      EXPECT_EQ(nextPowerOfTwo(row[0]), row[1]) << row[0];
   EXPECT_EQ(floatAbs(-2.5f), 2.5f);
   EXPECT_EQ(floatAbs(3.0f), 3.0f);
   // The sign bit is tested because -0.0f compares equal to 0.0f, so an equality check would pass
   // either way.
   EXPECT_FALSE(std::signbit(floatAbs(-0.0f)));
}

TEST(Unicode, EachRoutineHasItsProfilerZone)
{
   UTF16 wide[4];
   char narrow[8];
   U32 used;
   // The routines run before the search, so the test does not depend on whether a zone is listed
   // before its first use.
   convertUTF8toUTF16("a", wide, 4);
   convertUTF16toUTF8(wide, narrow, 8);
   oneUTF8toUTF32("a", &used);
   oneUTF16toUTF32(wide, &used);
   oneUTF32toUTF8(U'a', narrow);
   const char* names[] = {"convertUTF8toUTF16", "convertUTF16toUTF8", "oneUTF8toUTF32", "oneUTF16toUTF32", "oneUTF32toUTF8"};
   for (const char* name : names)
   {
      bool found = false;
      for (ProfilerZone* z = gProfiler->getFirstZone(); z && !found; z = z->mNextZone)
         found = z->mName && std::strcmp(z->mName, name) == 0;
      EXPECT_TRUE(found) << name;
   }
}
