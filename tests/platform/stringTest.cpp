/*
 * Pins down the edge cases of the string helpers: cutting to a buffer, comparing, converting to
 * bool, formatting, scanning and changing path separators. Buffer sizes include the terminator, so
 * a size of n leaves room for n - 1 characters. Several tests walk a table of cases and add the
 * input to the failure message.
 */
#include "platform/platformMemory.h"
#include "platform/platformString.h"
#include <cstring>
#include <gtest/gtest.h>
#include <string>

TEST(PlatformString, ConcatListCutsAndTerminates)
{
   struct Case {
      dsize_t size;
      const char* a;
      const char* b;
      const char* expected;
   } cases[] = {
      {4, "ab", "cd", "abc"},     // first text then the first character of the second
      {5, "ab", "cd", "abcd"},
      {64, "ab", "cd", "abcd"},
      {1, "ab", "cd", ""},
      {3, "", "xyz", "xy"},
   };
   for (const Case& c : cases)
   {
      char buf[64];
      std::memset(buf, '#', sizeof buf);
      // The null pointer ends the argument list.
      strConcatList(buf, c.size, c.a, c.b, (const char*)nullptr);
      EXPECT_STREQ(buf, c.expected) << c.size;
      // The byte after the terminator must still hold the fill.
      EXPECT_EQ(buf[std::strlen(c.expected) + 1], '#');   // nothing written past the end
   }
   // With a size of 0 there is no room even for a terminator, so nothing may be written.
   char untouched = '#';
   strConcatList(&untouched, 0, "a", (const char*)nullptr);
   EXPECT_EQ(untouched, '#');
}

// Byte 0xE9 is 233 and sorts after 'z' (122); as a signed char it would be -23 and sort before it.
// Results are compared for equality, so they must be exactly -1, 0 or 1.
TEST(PlatformString, CompareIsUnsigned)
{
   struct Case {
      const char* a;
      const char* b;
      S32 expected;
   } cases[] = {
      {"\xE9", "z", 1},
      {"z", "\xE9", -1},
      {"abc", "abc", 0},
      {"ab", "abc", -1},
      {"abd", "abc", 1},
      {"", "", 0},
      {"B", "a", -1},   // case matters
   };
   for (const Case& c : cases)
      EXPECT_EQ(strCompare(c.a, c.b), c.expected) << c.a << " vs " << c.b;
}

// True is either the whole word "true" in any case, which a trailing blank already spoils, or a
// non-zero number, which may have leading blanks. "nan" and "inf" do not count as numbers.
TEST(PlatformString, ToBool)
{
   struct Case {
      const char* text;
      bool expected;
   } cases[] = {
      {"true", true}, {"TRUE", true}, {"tRuE", true}, {"2.5", true}, {"1", true}, {"-3", true},
      {".5", true},   {"  7", true},  {"0", false},   {"0.0", false}, {"", false}, {"false", false},
      {"yes", false}, {"on", false},  {"nan", false}, {"inf", false}, {"-", false}, {"true ", false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(strToBool(c.text), c.expected) << '"' << c.text << '"';
   EXPECT_FALSE(strToBool(nullptr));
}

TEST(PlatformString, CopyAppendDuplicate)
{
   char buf[16];
   EXPECT_EQ(strCopy(buf, "abc"), buf);
   EXPECT_EQ(strAppend(buf, "de"), buf);
   EXPECT_STREQ(buf, "abcde");
   strCopy(buf, 4, "overlong");
   EXPECT_STREQ(buf, "ove");
   // The size is that of the whole buffer, not the room left: "ove", two more characters and the
   // terminator make 6.
   strAppend(buf, 6, "xyz");
   EXPECT_STREQ(buf, "ovexy");
   strAppend(buf, 6, "more");   // already full
   EXPECT_STREQ(buf, "ovexy");

   char* dup = strDuplicate("hello", __FILE__);
   ASSERT_NE(dup, nullptr);
   EXPECT_STREQ(dup, "hello");
   // The copy belongs to the caller, who releases it with memoryFree.
   memoryFree(dup);
   EXPECT_EQ(strDuplicate(nullptr), nullptr);
}

TEST(PlatformString, Formatting)
{
   char buf[8];
   EXPECT_EQ(strFormat(buf, sizeof buf, "%d-%s", 42, "x"), 4);
   EXPECT_STREQ(buf, "42-x");
   // Returns the count actually stored, 7, where snprintf would report the full 10.
   EXPECT_EQ(strFormat(buf, sizeof buf, "%s", "0123456789"), 7);   // cut to fit
   EXPECT_STREQ(buf, "0123456");

   const char* t = tempFormat("%s %ld", "line", 12345678901L);
   EXPECT_STREQ(t, "line 12345678901");
   std::string big(5000, 'x');
   // The scratch buffer cuts at 4095 characters plus the terminator.
   EXPECT_EQ(std::strlen(tempFormat("%s", big.c_str())), 4095u);
   // Each call overwrites the text of the one before, so a result must be used or copied before
   // the next call.
   EXPECT_EQ(tempFormat("a"), t);   // one scratch buffer

   testing::internal::CaptureStdout();
   printToStdout("%s=%d\n", "v", 3);
   EXPECT_EQ(testing::internal::GetCapturedStdout(), "v=3\n");
}

TEST(PlatformString, Scan)
{
   int a = 0, b = 0;
   // "%15s" leaves the sixteenth byte for the terminator.
   char word[16] = {};
   EXPECT_EQ(strScan("12 34 go", "%d %d %15s", &a, &b, word), 3);
   EXPECT_EQ(a, 12);
   EXPECT_EQ(b, 34);
   EXPECT_STREQ(word, "go");
   EXPECT_EQ(strScan("50% 7", "%d%% %d", &a, &b), 2);   // "%%" is a literal percent
   EXPECT_EQ(b, 7);

   // Twenty conversions are the limit. With 21 the call is refused as a whole, returning 0 and
   // storing nothing, instead of filling the first twenty.
   int v[21] = {};
   const char* text = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21";
   EXPECT_EQ(strScan(text, "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d", &v[0], &v[1],
                     &v[2], &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], &v[13],
                     &v[14], &v[15], &v[16], &v[17], &v[18], &v[19], &v[20]),
             0);
   EXPECT_EQ(v[0], 0);   // nothing read
   EXPECT_EQ(strScan(text, "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d", &v[0], &v[1], &v[2],
                     &v[3], &v[4], &v[5], &v[6], &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], &v[13], &v[14],
                     &v[15], &v[16], &v[17], &v[18], &v[19]),
             20);
   EXPECT_EQ(v[19], 20);
}

TEST(PlatformString, PathToBackslashes)
{
   // A writable array, because the path is changed in place.
   char path[] = "game/data/file.cs";
   pathToBackslashes(path);
   EXPECT_STREQ(path, "game\\data\\file.cs");
   char none[] = "";
   pathToBackslashes(none);
   EXPECT_STREQ(none, "");
}
