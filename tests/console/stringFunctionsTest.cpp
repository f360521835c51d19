// Script functions on texts, called by name through the console.
#include "console/console.h"
#include "console/consoleDictionary.h"
#include "console/consoleExecute.h"
#include "platform/stringTable.h"
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace {

// Runs the console's text functions by name through Con::execute and compares the returned text
// with literal answers. Most tests hand a table of argument lists to runCases, which calls each
// one and labels a mismatch with its arguments. The console is set up once for the suite, while a
// consumer hooked in for each test gathers printed lines in gSeen, so that error output can be
// checked as well as results. Console variables and call frames are global state, so a test that
// pushes a frame has to pop it again.
std::vector<std::pair<ConsolePrintLevel, std::string>> gSeen;

void recordingConsumer(ConsolePrintLevel level, const char* line)
{
   gSeen.emplace_back(level, line);
}

std::string call(std::vector<const char*> args)
{
   // Argument 0 is the function's name, so the count passed includes it. Returning a std::string
   // copies the result before another call can be made.
   return Con::execute(S32(args.size()), args.data());
}

class StringFunctions : public ::testing::Test
{
protected:
   static void SetUpTestSuite() { Con::init(); }
   void SetUp() override
   {
      // Lines left by the previous test are dropped before hooking in, since tests check exact
      // line counts.
      gSeen.clear();
      Con::addConsumer(recordingConsumer);
   }
   void TearDown() override { Con::removeConsumer(recordingConsumer); }
};

struct Case
{
   std::vector<const char*> args;
   const char* expected;
};

void runCases(const std::vector<Case>& cases)
{
   for (const Case& c : cases)
   {
      // The label shows every argument in brackets, so an empty one stays visible:
      // [strpos][abc][][3].
      std::string label;
      for (const char* a : c.args)
         label += std::string("[") + a + "]";
      EXPECT_EQ(call(c.args), c.expected) << label;
   }
}

TEST_F(StringFunctions, ComparisonAndSearch)
{
   // strpos starts at the given offset but counts its answer from the start of the text: searching
   // "abcabc" for "c" from 3 gives 5. An offset equal to the length is still valid for an empty
   // search text; one more gives -1. strchr does not need its second argument to occur whole: "/x"
   // finds the '/'.
   runCases({
      {{"strcmp", "abc", "abd"}, "-1"},
      {{"strcmp", "abd", "abc"}, "1"},
      {{"strcmp", "abc", "abc"}, "0"},
      {{"strcmp", "abc", "ABC"}, "1"},
      {{"strcmp", "", "a"}, "-1"},
      // Bytes compare unsigned: a high byte sorts after ASCII.
      {{"strcmp", "\xC3", "z"}, "1"},
      {{"stricmp", "HeLLo", "hello"}, "0"},
      {{"strlen", "", }, "0"},
      {{"strlen", "h\xC3\xA9"}, "3"},
      {{"strstr", "abcabc", "ca"}, "2"},
      {{"strstr", "abc", "x"}, "-1"},
      {{"strstr", "abc", ""}, "0"},
      {{"strpos", "abcabc", "c", "3"}, "5"},
      {{"strpos", "abcabc", "c"}, "2"},
      {{"strpos", "abcabc", "c", "-1"}, "-1"},
      {{"strpos", "abcabc", "c", "-7"}, "-1"},
      {{"strpos", "abcabc", "c", "6"}, "-1"},
      {{"strpos", "abc", "", "3"}, "3"},
      {{"strpos", "abc", "", "4"}, "-1"},
      {{"strpos", "ab", "abc"}, "-1"},
      {{"strchr", "path/to/file", "/x"}, "/to/file"},
      {{"strchr", "abc", "z"}, ""},
      {{"strchr", "abc", ""}, ""},
   });
   // Only the sign of stricmp is checked here. By raw bytes 'a' (97) sorts after 'B' (66), so a
   // negative result proves that case is ignored.
   EXPECT_LT(std::stoi(call({"stricmp", "apple", "BANANA"})), 0);
   EXPECT_GT(std::stoi(call({"stricmp", "b", "A"})), 0);
}

TEST_F(StringFunctions, TrimCaseAndCharacterRemoval)
{
   // stripTrailingSpaces removes underscores as well as spaces, in any mix, but only at the end:
   // "name__ " becomes "name" while "a _b" is untouched.
   runCases({
      {{"ltrim", " \t\n x y \n"}, "x y \n"},
      {{"rtrim", " \t x y \t\n"}, " \t x y"},
      {{"trim", "\n x y \t"}, "x y"},
      {{"trim", "   "}, ""},
      {{"trim", ""}, ""},
      // Carriage return is not a blank for trimming.
      {{"trim", "\rx\r"}, "\rx\r"},
      {{"stripChars", "a-b_c-d", "-_"}, "abcd"},
      {{"stripChars", "abc", ""}, "abc"},
      {{"stripColorCodes", "\x01red\x02 text\x0f\xC3\xA9"}, "red text"},
      // Only ASCII letters change case.
      {{"strlwr", "MiXeD 1\xC3\x89"}, "mixed 1\xC3\x89"},
      {{"strupr", "MiXeD z\xC3\xA9"}, "MIXED Z\xC3\xA9"},
      {{"stripTrailingSpaces", "name__ "}, "name"},
      {{"stripTrailingSpaces", "   "}, ""},
      {{"stripTrailingSpaces", "a _b"}, "a _b"},
   });
}

TEST_F(StringFunctions, ReplaceAndSubstrings)
{
   // Replacement runs left to right without overlap: in "aaa" the first two letters become "b" and
   // the search resumes at the third, giving "ba". An empty search text changes nothing.
   runCases({
      {{"strreplace", "a.b.c", ".", "::"}, "a::b::c"},
      {{"strreplace", "aaa", "aa", "b"}, "ba"},
      {{"strreplace", "abc", "", "x"}, "abc"},
      {{"strreplace", "abc", "abc", ""}, ""},
      {{"strreplace", "abc", "x", "y"}, "abc"},
      {{"getSubStr", "hello", "1", "3"}, "ell"},
      {{"getSubStr", "hello", "9", "3"}, ""},
      {{"getSubStr", "hello", "5", "1"}, ""},
      {{"getSubStr", "hello", "3", "100"}, "lo"},
      {{"getSubStr", "hello", "0", "0"}, ""},
   });
   // A start or length past the end is cut short silently; only negative numbers, tried next,
   // print an error.
   EXPECT_TRUE(gSeen.empty());
   EXPECT_EQ(call({"getSubStr", "hello", "-1", "2"}), "");
   EXPECT_EQ(call({"getSubStr", "hello", "1", "-2"}), "");
   ASSERT_EQ(gSeen.size(), 2u);
   EXPECT_EQ(gSeen[0].first, ConsoleLevelError);
   EXPECT_EQ(gSeen[0].second,
             "getSubStr(...): error, starting position and desired length must be >= 0: (-1, 2)");
   EXPECT_EQ(gSeen[1].second,
             "getSubStr(...): error, starting position and desired length must be >= 0: (1, -2)");
}

TEST_F(StringFunctions, GetUnits)
{
   // Words end at a space, tab or newline, fields at a tab or newline, records at a newline alone.
   // The last index of a range is inclusive, and leaving it out means up to the end. Inner
   // delimiters are copied as they stand: words 0 to 1 of "a  b\tc" are "a" and an empty unit,
   // hence "a ".
   runCases({
      {{"getWord", "a  b", "1"}, ""},
      {{"getWord", "a  b", "2"}, "b"},
      {{"getWord", "a\tb\nc", "2"}, "c"},
      {{"getWord", "a b", "2"}, ""},
      {{"getWord", "a b", "-1"}, ""},
      {{"getWord", "", "0"}, ""},
      {{"getWord", " a", "0"}, ""},
      {{"getWords", "a b c d", "1", "2"}, "b c"},
      {{"getWords", "a b c d", "2"}, "c d"},
      {{"getWords", "a b c d", "3", "1"}, ""},
      {{"getWords", "a b c d", "3", "3"}, "d"},
      {{"getWords", "a b c d", "4"}, ""},
      {{"getWords", "a b c d", "-1", "2"}, ""},
      {{"getWords", "a b c d", "1", "-1"}, ""},
      {{"getWords", "a  b\tc", "0", "1"}, "a "},
      {{"getWords", "a b ", "1"}, "b "},
      {{"getField", "a b\tc d", "1"}, "c d"},
      {{"getFields", "a\tb\nc\td", "1", "2"}, "b\nc"},
      {{"getRecord", "one two\nthree\tfour", "1"}, "three\tfour"},
      {{"getRecords", "r0\nr1\nr2", "1"}, "r1\nr2"},
   });
}

TEST_F(StringFunctions, CountUnits)
{
   // A single trailing delimiter does not open another unit, so "a b " counts 2, whereas a leading
   // one does, so " a" also counts 2. Bytes above 127 are ordinary text.
   runCases({
      {{"getWordCount", ""}, "0"},
      {{"getWordCount", "a"}, "1"},
      {{"getWordCount", "a b"}, "2"},
      {{"getWordCount", "a b "}, "2"},
      {{"getWordCount", " a"}, "2"},
      {{"getWordCount", "a  b"}, "3"},
      {{"getWordCount", " "}, "1"},
      {{"getWordCount", "a\tb\nc"}, "3"},
      {{"getWordCount", "\xe9 \xff\x80"}, "2"},
      {{"getFieldCount", "a b\tc"}, "2"},
      {{"getFieldCount", "a\t\nb"}, "3"},
      {{"getRecordCount", "a\tb\nc\n"}, "2"},
   });
}

TEST_F(StringFunctions, SetAndRemoveUnits)
{
   // Setting past the end pads with the family's own delimiter: word 3 of "a b" needs an empty
   // word 2, giving "a b  x". Removing a unit takes the delimiter after it, or the one before it
   // when it is last.
   runCases({
      {{"setWord", "a b", "3", "x"}, "a b  x"},
      {{"setWord", "a b c", "1", "x y"}, "a x y c"},
      {{"setWord", "a b c", "2", ""}, "a b "},
      {{"setWord", "a b c", "0", "z"}, "z b c"},
      {{"setWord", "", "0", "x"}, "x"},
      {{"setWord", "", "2", "x"}, "  x"},
      {{"setWord", "a ", "1", "x"}, "a x"},
      {{"setWord", "a\tb", "1", "x"}, "a\tx"},
      {{"setWord", "a b", "-1", "x"}, "a b"},
      {{"setField", "a b", "2", "x"}, "a b\t\tx"},
      {{"setRecord", "r0", "1", "r1"}, "r0\nr1"},
      {{"removeWord", "a b c", "2"}, "a b"},
      {{"removeWord", "a b c", "0"}, "b c"},
      {{"removeWord", "a b c", "1"}, "a c"},
      {{"removeWord", "a b c", "5"}, "a b c"},
      {{"removeWord", "a b c", "-1"}, "a b c"},
      {{"removeWord", "a", "0"}, ""},
      {{"removeWord", "", "0"}, ""},
      {{"removeWord", "a  b", "1"}, "a b"},
      {{"removeWord", "a b ", "1"}, "a "},
      {{"removeWord", "a b ", "2"}, "a b "},
      {{"removeField", "a b\tc", "0"}, "c"},
      {{"removeRecord", "r0\nr1", "1"}, "r0"},
   });
}

TEST_F(StringFunctions, FirstAndRestWords)
{
   // These two split at spaces only, unlike getWord, so "one\ttwo" is a single word.
   runCases({
      {{"firstWord", "one two three"}, "one"},
      {{"firstWord", "one\ttwo"}, "one\ttwo"},
      {{"firstWord", " lead"}, ""},
      {{"restWords", "one two three"}, "two three"},
      {{"restWords", "one\ttwo"}, ""},
      {{"restWords", "one "}, ""},
   });
}

TEST_F(StringFunctions, NextTokenStoresTheTokenAndReturnsTheRest)
{
   // The old value makes it visible that the call overwrites the variable.
   Con::setVariable("$tok", "old");
   EXPECT_EQ(call({"NextToken", "  x,y", "tok", " ,"}), "y");
   EXPECT_STREQ(Con::getVariable("$tok"), "x");

   EXPECT_EQ(call({"NextToken", "y", "tok", " ,"}), "");
   EXPECT_STREQ(Con::getVariable("$tok"), "y");

   // With nothing but delimiters the token is empty and must still replace the earlier "y".
   EXPECT_EQ(call({"NextToken", ",, ", "tok", " ,"}), "");
   EXPECT_STREQ(Con::getVariable("$tok"), "");

   // The caller's text is left whole.
   std::string source = "a b c";
   const char* args[] = {"NextToken", source.c_str(), "tok", " "};
   EXPECT_STREQ(Con::execute(4, args), "b c");
   EXPECT_EQ(source, "a b c");

   // Inside a script function's frame the token is a local variable.
   gEvalState.pushFrame(StringTable->insert("someFunction"), nullptr);
   EXPECT_EQ(call({"NextToken", "p q", "tok", " "}), "q");
   EXPECT_STREQ(Con::getLocalVariable("tok"), "p");
   gEvalState.popFrame();
   // The global still holds the token from the "a b c" call, so the call made inside the frame did
   // not touch it.
   EXPECT_STREQ(Con::getVariable("$tok"), "a");
}

TEST_F(StringFunctions, Tags)
{
   // The literals are split after \x01 because the hex escape would otherwise swallow the digits
   // that follow.
   runCases({
      {{"detag", "\x01" "12 hello world"}, "hello world"},
      {{"detag", "\x01" "12"}, ""},
      {{"detag", "plain text"}, "plain text"},
      {{"getTag", "\x01" "12 hello"}, "12"},
      {{"getTag", "\x01" "12"}, "12"},
      {{"getTag", "plain"}, "plain"},
   });
}

TEST_F(StringFunctions, Escapes)
{
   // Every control byte that expands to four characters fits.
   std::string controls;
   // Codes 18 to 31 are 14 bytes, which expand to 56 characters; the first, 18, is written as
   // \x12.
   for (char c = 18; c < 32; c++)
      controls += c;
   std::string expanded = call({"expandEscape", controls.c_str()});
   EXPECT_EQ(expanded.size(), controls.size() * 4);
   EXPECT_EQ(expanded.substr(0, 4), "\\x12");
   EXPECT_EQ(call({"collapseEscape", expanded.c_str()}), controls);

   runCases({
      {{"expandEscape", "a\"b'\\\n\t\r"}, "a\\\"b\\'\\\\\\n\\t\\r"},
      {{"collapseEscape", "x\\ty\\n\\x41"}, "x\ty\nA"},
      {{"collapseEscape", ""}, ""},
   });
   EXPECT_TRUE(gSeen.empty());

   // A malformed escape gives the text back unchanged, with an error.
   EXPECT_EQ(call({"collapseEscape", "\\n\\xZZ"}), "\\n\\xZZ");
   ASSERT_EQ(gSeen.size(), 1u);
   EXPECT_EQ(gSeen[0].first, ConsoleLevelError);
}

TEST_F(StringFunctions, WrongArgumentCountDoesNotRun)
{
   EXPECT_EQ(call({"getWord", "a b"}), "");
   // Later lines index gSeen, so a wrong count has to stop the test here.
   ASSERT_EQ(gSeen.size(), 2u);
   EXPECT_EQ(gSeen[0].second, "::getWord - wrong number of arguments.");
   EXPECT_EQ(gSeen[1].second, "usage: (string text, int index)");
}

}  // namespace
