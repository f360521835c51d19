// Words of a text: separators, counts, and copies that outlive each other.
#include "core/stringWords.h"

#include <gtest/gtest.h>

#include <string>

TEST(StringWords, CountsRunsBetweenBlanksTabsAndNewlines)
{
   // Blank, tab and newline separate words; a comma or a carriage return stays inside one, so the
   // last text counts as one word.
   const struct
   {
      const char* text;
      U32 count;
   } cases[] = {{nullptr, 0}, {"", 0}, {"  \t\n", 0}, {"a", 1}, {" a  b\tc\nd ", 4}, {"1 0 0", 3}, {"x,y\rz", 1}};
   for (const auto& c : cases)
      EXPECT_EQ(countWords(c.text), c.count) << (c.text ? c.text : "(null)");
}

TEST(StringWords, GetWordInBufferReturnsIndependentCopiesOfAnyLength)
{
   const std::string longWord(5000, 'w');
   const std::string text = "  first\t" + longWord + "\nlast";
   const std::string first = getWordInBuffer(text.c_str(), 0);
   const std::string second = getWordInBuffer(text.c_str(), 1);
   EXPECT_EQ(first, "first");
   EXPECT_EQ(second, longWord);
   EXPECT_EQ(getWordInBuffer(text.c_str(), 2), "last");
   EXPECT_EQ(getWordInBuffer(text.c_str(), 3), "");
   EXPECT_EQ(getWordInBuffer(nullptr, 0), "");
   StringWordSpan word;
   // Words are numbered from zero, so index 2 is the last of three. One past it, getWordInBuffer
   // gives an empty string while findWord returns false. The span is turned into a string through
   // its length, because the text runs on past a word without a NUL between.
   ASSERT_TRUE(findWord(text.c_str(), 2, word));
   EXPECT_EQ(std::string(word.start, word.length), "last");
   EXPECT_FALSE(findWord(text.c_str(), 3, word));
}
