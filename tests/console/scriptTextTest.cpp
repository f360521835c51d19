// Script text rules: plain names and the escapes of string literals.
#include "console/scriptText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(ScriptText, PlainNames)
{
   // Keywords are matched with case: "true" and "NL" are refused, "True" and "nl" pass. Letters
   // outside ASCII are refused as well.
   const std::pair<const char*, bool> cases[] = {
      {"name", true},      {"_x9", true},       {"Obj_2", true},     {"whiles", true},
      {"doIt", true},      {"True", true},      {"nl", true},        {"", false},
      {"9lives", false},   {"a-b", false},      {"a b", false},      {"$x", false},
      {"na.me", false},   {"\xc3\xa9t\xc3\xa9", false},
      {"while", false},    {"datablock", false}, {"or", false},      {"switch", false},
      {"true", false},     {"false", false},    {"NL", false},       {"TAB", false},
      {"SPC", false},
   };
   for (const auto& c : cases)
      EXPECT_EQ(isPlainScriptName(c.first), c.second) << c.first;
   EXPECT_FALSE(isPlainScriptName(nullptr));
   // A string_view need not end in a zero byte, so it is copied into a string before being passed
   // as a C string.
   for (std::string_view keyword : ScriptText::Keywords)
      EXPECT_FALSE(isPlainScriptName(std::string(keyword).c_str())) << keyword;
}

TEST(ScriptText, CollapseEscape)
{
   struct Case
   {
      const char* in;
      bool ok;
      std::string out;
   };
   // The \c digits skip the bytes for tab, newline and carriage return: \c6 gives 7, but \c7 gives
   // 0x0b. At the very start of the text \c0 becomes the two bytes 2 and 1, elsewhere just 1. \x
   // needs two hex digits, and a lone backslash at the end is dropped.
   const Case cases[] = {
      {"a\\nb\\rc\\td", true, "a\nb\rc\td"},
      {"\\x41\\x6a\\x7E", true, "Aj~"},
      {"\\xg0", false, ""},
      {"\\x4", false, ""},
      {"\\x", false, ""},
      {"\\cr\\cp\\co", true, "\x0f\x10\x11"},
      {"\\c0x", true, "\x02\x01x"},
      {"a\\c0", true, "a\x01"},
      {"\\c1\\c2\\c3\\c4\\c5\\c6\\c7\\c8\\c9", true, "\x02\x03\x04\x05\x06\x07\x0b\x0c\x0e"},
      {"\\cz", false, ""},
      {"\\c", false, ""},
      {"\\q\\\\\\\"\\'", true, "q\\\"'"},
      {"abc\\", true, "abc"},
      {"\\\xff", true, "\xff"},
      {"", true, ""},
   };
   for (const Case& c : cases)
   {
      // The text is collapsed in place, so each case needs its own writable copy.
      std::string buffer(c.in);
      bool ok = collapseEscape(buffer.data());
      EXPECT_EQ(ok, c.ok) << c.in;
      // After a failure the buffer's content is left unspecified here, so it is not compared.
      if (c.ok)
      {
         EXPECT_EQ(std::string(buffer.c_str()), c.out) << c.in;
      }
   }
}

TEST(ScriptText, ExpandEscape)
{
   // Control bytes without a short form become \x with two uppercase hex digits, while bytes from
   // 0x7f up pass through unchanged.
   const std::pair<const char*, const char*> cases[] = {
      {"\x01\x0f\x10\x11\x08", "\\c0\\cr\\cp\\co\\x08"},
      {"\x02\x07\x0b\x0c\x0e", "\\c1\\c6\\c7\\c8\\c9"},
      {"\"'\\", "\\\"\\'\\\\"},
      {"\r\n\t", "\\r\\n\\t"},
      {"\x12\x1f", "\\x12\\x1F"},
      {"a \x7f\xc3\xa9\xff", "a \x7f\xc3\xa9\xff"},
   };
   for (const auto& c : cases)
   {
      std::vector<char> out(expandEscapeSize(std::strlen(c.first)));
      expandEscape(out.data(), c.first);
      EXPECT_STREQ(out.data(), c.second);
   }
}

TEST(ScriptText, EscapesRoundTripEveryByte)
{
   // All 255 non-zero bytes after a plain first byte (a leading byte 1 would
   // collapse back to 2, 1). The buffer is sized exactly, so any overrun shows.
   std::string all = "a";
   for (int b = 1; b < 256; ++b)
      all += char(b);
   std::vector<char> expanded(expandEscapeSize(all.size()));
   expandEscape(expanded.data(), all.c_str());
   // The longest escape is \x plus two digits, four bytes for one, so 256 input bytes give at most
   // 1024.
   EXPECT_LE(std::strlen(expanded.data()), all.size() * 4);
   for (char c : std::string(expanded.data()))
      EXPECT_GE(U8(c), 32) << "control byte left in the escaped text";
   ASSERT_TRUE(collapseEscape(expanded.data()));
   EXPECT_EQ(std::string(expanded.data()), all);

   // Each byte alone needs at most four bytes.
   for (int b = 1; b < 256; ++b)
   {
      const char single[2] = {char(b), 0};
      // Four escaped bytes plus the terminating zero.
      char out[5];
      expandEscape(out, single);
      EXPECT_LE(std::strlen(out), 4u) << b;
   }
}

}  // namespace
