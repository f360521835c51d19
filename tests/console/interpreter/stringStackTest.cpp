// String stack: keeping and joining strings, argument frames, the buffers for
// native results and arguments, growth in place and the bounds of every stack.
#include "console/console.h"
#include "console/consoleReturn.h"
#include "console/interpreter/stringStack.h"
#include "platform/stringTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> gErrors;

void errorConsumer(ConsolePrintLevel level, const char* line)
{
   if (level == ConsoleLevelError)
      gErrors.push_back(line);
}

class StringStackTest : public ::testing::Test
{
protected:
   /// The text a script number gets: a whole number up to 2^53 as all its
   /// digits ("%.0f"), any other value as "%g".
   static std::string numberText(double value)
   {
      const double magnitude = std::fabs(value);
      const bool whole = magnitude <= 9007199254740992.0 && magnitude == std::floor(magnitude) && magnitude != 0;
      char text[64];
      std::snprintf(text, sizeof(text), whole ? "%.0f" : "%g", value);
      return text;
   }

   /// Each value and its negation written with formatFloatG at every precision
   /// from first to last as snprintf writes them, and by setFloatValue and
   /// setFloatValueRead as numberText gives them.
   void expectFloatTexts(std::vector<double> values, U32 first, U32 last)
   {
      for (double value : std::vector<double>(values))
         values.push_back(-value);
      for (double value : values)
      {
         for (U32 precision = first; precision <= last; precision++)
         {
            char expected[64];
            std::snprintf(expected, sizeof(expected), "%.*g", int(precision), value);
            char written[StringStack::NumberTextSize];
            const char* end = formatFloatG(written, value, precision);
            ASSERT_STREQ(written, expected) << precision << " " << value;
            ASSERT_EQ(size_t(end - written), std::strlen(expected));
         }
         mStack.setFloatValue(value);
         const std::string expected = numberText(value);
         ASSERT_STREQ(mStack.getStringValue(), expected.c_str()) << value;
         ASSERT_EQ(mStack.getStringLength(), expected.size());
         expectReadBack(value, expected.c_str());
      }
   }

   /// setFloatValueRead writes what setFloatValue writes (expected) and, for
   /// every value written without the C library, tells what the text reads as.
   void expectReadBack(double value, const char* expected)
   {
      double read = 0;
      const bool known = mStack.setFloatValueRead(value, read);
      ASSERT_STREQ(mStack.getStringValue(), expected) << value;
      ASSERT_EQ(mStack.getStringLength(), std::strlen(expected)) << value;
      const double magnitude = std::fabs(value);
      const bool whole = magnitude <= 9007199254740992.0 && magnitude == std::floor(magnitude) && magnitude != 0;
      EXPECT_TRUE(known || !((magnitude >= 1e-5 && magnitude < 1e15) || whole)) << value;
      if (known)
      {
         ASSERT_EQ(read, std::strtod(expected, nullptr)) << value;
      }
      else
      {
         ASSERT_TRUE(std::isnan(read)) << value;
      }
   }

   void SetUp() override
   {
      gErrors.clear();
      Con::addConsumer(errorConsumer);
   }
   void TearDown() override { Con::removeConsumer(errorConsumer); }

   // Pushes each text as a call argument, as the code of a call does.
   static void pushArgs(StringStack& stack, const std::vector<std::string>& args)
   {
      for (const std::string& arg : args)
      {
         stack.setStringValue(arg.c_str());
         ASSERT_TRUE(stack.push());
      }
   }

   StringStack mStack;
};

TEST_F(StringStackTest, ConcatenationJoinsOverTheTerminator)
{
   // "a" @ ("b" @ "c")
   mStack.setStringValue("a");
   ASSERT_TRUE(mStack.advance());
   mStack.setStringValue("b");
   ASSERT_TRUE(mStack.advance());
   mStack.setStringValue("c");
   ASSERT_TRUE(mStack.rewind());
   EXPECT_STREQ(mStack.getStringValue(), "bc");
   ASSERT_TRUE(mStack.rewind());
   EXPECT_STREQ(mStack.getStringValue(), "abc");
   EXPECT_EQ(mStack.getStringLength(), 3u);
   EXPECT_EQ(mStack.getStartStackSize(), 0u);
   EXPECT_EQ(mStack.getStart(), 0u);

   // A join byte between the two; a comma index.
   mStack.setStringValue("x");
   ASSERT_TRUE(mStack.advanceChar(' '));
   mStack.setStringValue("y");
   ASSERT_TRUE(mStack.rewind());
   EXPECT_STREQ(mStack.getStringValue(), "x y");

   // Dropping the current string brings back the kept one.
   mStack.setStringValue("kept");
   ASSERT_TRUE(mStack.advance());
   mStack.setStringValue("dropped");
   ASSERT_TRUE(mStack.rewindTerminate());
   EXPECT_STREQ(mStack.getStringValue(), "kept");
   EXPECT_EQ(mStack.getStringLength(), 4u);
}

TEST_F(StringStackTest, CompareIgnoresCaseAndLeavesAnEmptyString)
{
   struct Case
   {
      const char* left;
      const char* right;
      bool equal;
   };
   const Case cases[] = {
      {"ABC", "abc", true}, {"", "", true}, {"ab", "abc", false}, {"abc", "ab", false}, {"a[", "A{", false},
   };
   for (const Case& c : cases)
   {
      mStack.setStringValue(c.left);
      ASSERT_TRUE(mStack.advanceChar(0));
      mStack.setStringValue(c.right);
      bool equal = !c.equal;
      ASSERT_TRUE(mStack.compare(&equal));
      EXPECT_EQ(equal, c.equal) << c.left << " / " << c.right;
      EXPECT_STREQ(mStack.getStringValue(), "");
      EXPECT_EQ(mStack.getStringLength(), 0u);
      EXPECT_EQ(mStack.getStart(), 0u);
      EXPECT_EQ(mStack.getStartStackSize(), 0u);
   }
}

TEST_F(StringStackTest, NumbersAndNullText)
{
   mStack.setIntValue(-42);
   EXPECT_STREQ(mStack.getStringValue(), "-42");
   EXPECT_EQ(mStack.getStringLength(), 3u);
   mStack.setFloatValue(1.5);
   EXPECT_STREQ(mStack.getStringValue(), "1.5");
   mStack.setFloatValue(1e20);
   EXPECT_STREQ(mStack.getStringValue(), "1e+20");
   mStack.setStringValue(nullptr);
   EXPECT_STREQ(mStack.getStringValue(), "");
   EXPECT_EQ(mStack.getStringLength(), 0u);
}

TEST_F(StringStackTest, WholeFloatsKeepTheirDigits)
{
   // All digits from a million on, where "%g" would round to six; the
   // largest exact wholes too.
   std::vector<double> values = {1,        -7,       999999,   1000000,   -1000000,  1234565,  1234575,
                                 9999995,  9999985,  9999994,  100000000, 123000000, 4950000,  49500005,
                                 2147483648.0, 9007199254740992.0, -9007199254740991.0, 1e15, 999999500000000.0};
   for (double scale = 1e6; scale <= 1e15; scale *= 10)
      for (double mantissa : {1.0, 1.5, 2.25, 3.000005, 4.999995, 7.123456, 9.9999949, 9.9999951})
         values.push_back(double(S64(scale * mantissa)));
   for (double value : values)
   {
      const std::string expected = numberText(value);
      mStack.setFloatValue(value);
      EXPECT_STREQ(mStack.getStringValue(), expected.c_str()) << value;
      EXPECT_EQ(mStack.getStringLength(), expected.size()) << value;
      expectReadBack(value, expected.c_str());
   }
}

TEST_F(StringStackTest, SixteenthsFormatAsTheCLibraryDoes)
{
   // Multiples of 1/16 inside and just outside the short form's range, and
   // neighbours of a few that are not multiples.
   std::vector<double> values;
   for (int n = -1700; n <= 1700; n++)
      values.push_back(n / 16.0);
   for (double value : {0.0625, 99.9375, 12.5, -0.5})
   {
      values.push_back(std::nextafter(value, 1000.0));
      values.push_back(std::nextafter(value, -1000.0));
   }
   for (double value : values)
   {
      char expected[64];
      std::snprintf(expected, sizeof(expected), "%g", value);
      mStack.setFloatValue(value);
      ASSERT_STREQ(mStack.getStringValue(), expected) << value;
      ASSERT_EQ(mStack.getStringLength(), std::strlen(expected)) << value;
      expectReadBack(value, expected);
   }
}

TEST_F(StringStackTest, FloatTextMatchesTheCLibrary)
{
   // Values across the whole range, ties at every digit position, and the
   // edges of the range written without the C library.
   std::vector<double> values = {0.5,         1.5,         2.5,          0.125,        1.0000005,   123456.5,
                                 1234567.5,   999999.5,    9999995.0,    0.1,          0.3,         2.675,
                                 1e-5,        1e-4,        9.9999949e-5, 9.9999951e-5, 1e15,        999999999999999.9,
                                 0.0001,      0.00012345,  123.456,      1.0 / 3.0,    2.0 / 3.0,   65536.03125,
                                 3.14159265,  1e-6,        5e-324,       1e300,        0.0,         -0.0,
                                 16777217.0,  0.999999949, 0.9999995,    99999.95,     999.99995,   12345678.9};
   for (double power = 1e-6; power < 1e16; power *= 10)
      for (double step : {0.5, 0.05, 0.005, 0.0005, 0.00005, 0.000005, 0.0000005})
         for (double digits : {1.0, 12.0, 123.0, 1234.0, 12345.0, 123456.0, 999999.0, 9999999.0})
            values.push_back((digits + step) * power);
   U64 state = 0x9E3779B97F4A7C15ull;
   for (int i = 0; i < 60000; i++)
   {
      state = state * 6364136223846793005ull + 1442695040888963407ull;
      const U64 bits = state >> 1;
      double value;
      std::memcpy(&value, &bits, sizeof(value));
      if (value == value)
         values.push_back(value);
      // The same bits as a float, and a double between 1e-6 and 1e16.
      float single;
      const U32 singleBits = U32(state >> 33);
      std::memcpy(&single, &singleBits, sizeof(single));
      if (single == single)
         values.push_back(single);
      values.push_back(std::ldexp(1.0 + double(state % 1000003) / 1000003.0, int(state % 73) - 20));
   }
   expectFloatTexts(values, 6, 7);
}

TEST_F(StringStackTest, FloatTextAtRoundingEdges)
{
   // Values a few units in the last place from a half-way point of every
   // precision, and from every power of ten in the range written without the
   // C library: where a rounded product would round the other way.
   std::vector<double> values;
   auto addNeighbours = [&values](double centre) {
      double up = centre, down = centre;
      values.push_back(centre);
      for (int i = 0; i < 3; i++)
      {
         up = std::nextafter(up, 1e300);
         down = std::nextafter(down, 0.0);
         values.push_back(up);
         values.push_back(down);
      }
   };
   U64 state = 12345;
   for (int exponent = -6; exponent <= 16; exponent++)
   {
      addNeighbours(std::pow(10.0, exponent));
      for (int precision = 1; precision <= 9; precision++)
         for (int i = 0; i < 40; i++)
         {
            state = state * 6364136223846793005ull + 1442695040888963407ull;
            const double low = std::pow(10.0, precision - 1);
            const double digits = low + double((state >> 20) % U64(9 * low));
            addNeighbours((digits + 0.5) * std::pow(10.0, exponent - precision + 1));
            addNeighbours((digits + 0.5) / std::pow(10.0, precision - 1 - exponent));
         }
   }
   expectFloatTexts(values, 1, 9);
}

TEST_F(StringStackTest, JoinedLengthsFollowTheText)
{
   // The length of a join is worked out from the kept lengths; whatever the
   // sequence, it must be the measured length of the text.
   auto expectMeasured = [this](const char* what) {
      EXPECT_EQ(mStack.getStringLength(), std::strlen(mStack.getStringValue())) << what;
   };

   // Known-length texts joined with and without a byte between.
   ASSERT_TRUE(mStack.setStringValue("abc", 3));
   ASSERT_TRUE(mStack.advanceChar(' '));
   ASSERT_TRUE(mStack.setStringValue("de", 2));
   ASSERT_TRUE(mStack.advance());
   mStack.setIntValue(-17);
   ASSERT_TRUE(mStack.rewind());
   ASSERT_TRUE(mStack.rewind());
   EXPECT_STREQ(mStack.getStringValue(), "abc de-17");
   expectMeasured("joined");

   // A null byte between the two ends the text there.
   mStack.setStringValue("ab");
   ASSERT_TRUE(mStack.advanceChar(0));
   mStack.setStringValue("cd");
   ASSERT_TRUE(mStack.rewind());
   EXPECT_STREQ(mStack.getStringValue(), "ab");
   expectMeasured("null between");

   // After a call the frame's start still holds the older text.
   mStack.setStringValue("stale");
   ASSERT_TRUE(mStack.pushFrame());
   pushArgs(mStack, {"arg"});
   const char* argv[StringStack::MaxArgs + 1];
   U32 argc;
   ASSERT_TRUE(mStack.getArgcArgv("fn", &argc, argv));
   EXPECT_STREQ(mStack.getStringValue(), "stale");
   expectMeasured("after a call");
   ASSERT_TRUE(mStack.advance());
   ASSERT_TRUE(mStack.rewind());
   EXPECT_STREQ(mStack.getStringValue(), "stale");
   expectMeasured("kept after a call");
   ASSERT_TRUE(mStack.advanceChar('+'));
   mStack.setStringValue("x");
   ASSERT_TRUE(mStack.rewindTerminate());
   EXPECT_STREQ(mStack.getStringValue(), "stale+");
   expectMeasured("dropped after a call");

   // Rewinding over a frame that was never closed.
   mStack.setStringValue("ab");
   ASSERT_TRUE(mStack.advance());
   mStack.setStringValue("cd");
   ASSERT_TRUE(mStack.pushFrame());
   mStack.setStringValue("inner");
   ASSERT_TRUE(mStack.rewind());
   EXPECT_STREQ(mStack.getStringValue(), "cd");
   expectMeasured("over a frame");
   ASSERT_TRUE(mStack.rewind());
   EXPECT_STREQ(mStack.getStringValue(), "abcd");
   expectMeasured("under a frame");

   // Text built in place, joined.
   mStack.setStringValue("n=");
   ASSERT_TRUE(mStack.advance());
   char* built = mStack.getReturnBuffer(16);
   std::strcpy(built, "42");
   mStack.setBuiltStringLength(2);
   ASSERT_TRUE(mStack.rewindTerminate());
   EXPECT_STREQ(mStack.getStringValue(), "n=");
   expectMeasured("built then dropped");
}

TEST_F(StringStackTest, KnownLengthTextCopiesLikeMeasuredText)
{
   const std::string longText(5000, 'k');
   struct Case
   {
      const char* text;
      U32 length;
   };
   const Case cases[] = {{"", 0}, {"word", 4}, {longText.c_str(), U32(longText.size())}};
   for (const Case& c : cases)
   {
      ASSERT_TRUE(mStack.setStringValue(c.text, c.length));
      EXPECT_STREQ(mStack.getStringValue(), c.text);
      EXPECT_EQ(mStack.getStringLength(), c.length);
   }
   // From inside the buffer, overlapping the destination.
   mStack.setStringValue("0123456789");
   ASSERT_TRUE(mStack.advance());
   mStack.setStringValue("xy");
   ASSERT_TRUE(mStack.rewind());
   ASSERT_TRUE(mStack.pushFrame());
   pushArgs(mStack, {"  trimmed"});
   const char* argv[StringStack::MaxArgs + 1];
   U32 argc;
   ASSERT_TRUE(mStack.getArgcArgv("fn", &argc, argv));
   ASSERT_TRUE(mStack.setStringValue(argv[1] + 2, 7));
   EXPECT_STREQ(mStack.getStringValue(), "trimmed");
   // A null text is the empty text.
   ASSERT_TRUE(mStack.setStringValue(nullptr, 0));
   EXPECT_STREQ(mStack.getStringValue(), "");
   EXPECT_EQ(mStack.getStringLength(), 0u);

   // Too long for the buffer: cut as measured text is.
   StringStack small(64 * 1024);
   const std::string huge(size_t(small.getCapacity()) + 100, 'q');
   EXPECT_FALSE(small.setStringValue(huge.c_str(), U32(huge.size())));
   EXPECT_EQ(small.getStringLength(), small.getCapacity() - 1);
   EXPECT_EQ(std::strlen(small.getStringValue()), small.getCapacity() - 1);
}

TEST_F(StringStackTest, FrameDeliversTheNameAndAtMostTwentyArguments)
{
   StringTableEntry name = "fn";
   mStack.setStringValue("outer");
   ASSERT_TRUE(mStack.advance());
   const U32 kept = mStack.getStartStackSize();
   const U32 frameStart = mStack.getStart();

   ASSERT_TRUE(mStack.pushFrame());
   EXPECT_EQ(mStack.getStart(), frameStart + StringStack::FrameResultSize);
   std::vector<std::string> args;
   for (int i = 0; i < 25; i++)
      args.push_back("arg" + std::to_string(i));
   pushArgs(mStack, args);

   const char* argv[StringStack::MaxArgs + 1];
   U32 argc = 0;
   ASSERT_TRUE(mStack.getArgcArgv(name, &argc, argv));
   ASSERT_EQ(argc, 21u);
   EXPECT_EQ(argv[0], name);
   for (U32 i = 1; i < argc; i++)
      EXPECT_EQ(argv[i], args[i - 1]);
   EXPECT_EQ(mStack.getStart(), frameStart);
   EXPECT_EQ(mStack.getStartStackSize(), kept);
   EXPECT_EQ(mStack.getFrameDepth(), 0u);

   // A call without arguments, and one with an empty argument.
   ASSERT_TRUE(mStack.pushFrame());
   ASSERT_TRUE(mStack.getArgcArgv(name, &argc, argv));
   EXPECT_EQ(argc, 1u);
   ASSERT_TRUE(mStack.pushFrame());
   pushArgs(mStack, {""});
   ASSERT_TRUE(mStack.getArgcArgv(name, &argc, argv));
   ASSERT_EQ(argc, 2u);
   EXPECT_STREQ(argv[1], "");

   // Nested frames close innermost first.
   ASSERT_TRUE(mStack.pushFrame());
   pushArgs(mStack, {"a"});
   ASSERT_TRUE(mStack.pushFrame());
   pushArgs(mStack, {"b", "c"});
   ASSERT_TRUE(mStack.getArgcArgv(name, &argc, argv));
   ASSERT_EQ(argc, 3u);
   EXPECT_STREQ(argv[1], "b");
   pushArgs(mStack, {"d"});
   ASSERT_TRUE(mStack.getArgcArgv(name, &argc, argv));
   ASSERT_EQ(argc, 3u);
   EXPECT_STREQ(argv[1], "a");
   EXPECT_STREQ(argv[2], "d");

   ASSERT_TRUE(mStack.rewind());
   EXPECT_STREQ(mStack.getStringValue(), "outer");
}

TEST_F(StringStackTest, StacksAreBounded)
{
   // Kept strings: 1024 fit, the next one is refused and changes nothing.
   for (U32 i = 0; i < StringStack::MaxStackDepth; i++)
   {
      mStack.setStringValue("x");
      ASSERT_TRUE(mStack.advance()) << i;
   }
   const U32 start = mStack.getStart();
   EXPECT_FALSE(mStack.advance());
   EXPECT_FALSE(mStack.advanceChar('c'));
   EXPECT_FALSE(mStack.push());
   EXPECT_FALSE(mStack.pushFrame());
   EXPECT_EQ(mStack.getStart(), start);
   EXPECT_EQ(mStack.getStartStackSize(), StringStack::MaxStackDepth);
   for (U32 i = 0; i < StringStack::MaxStackDepth; i++)
      ASSERT_TRUE(mStack.rewind());

   // Nothing to take from empty stacks.
   bool equal;
   EXPECT_FALSE(mStack.rewind());
   EXPECT_FALSE(mStack.rewindTerminate());
   EXPECT_FALSE(mStack.compare(&equal));
   const char* argv[StringStack::MaxArgs + 1];
   U32 argc = 7;
   EXPECT_FALSE(mStack.getArgcArgv("f", &argc, argv));
   EXPECT_EQ(argc, 1u);
   EXPECT_STREQ(argv[0], "f");

   // Frames: each also keeps its start, so 1024 fill both stacks.
   mStack.reset();
   U32 frames = 0;
   while (mStack.pushFrame())
      frames++;
   EXPECT_EQ(frames, StringStack::MaxStackDepth);
   EXPECT_EQ(mStack.getFrameDepth(), StringStack::MaxStackDepth);
   EXPECT_TRUE(gErrors.empty());
}

TEST_F(StringStackTest, GrowthKeepsTextsAndPointers)
{
   EXPECT_EQ(mStack.getBufferSize(), StringStack::InitialBufferSize);
   mStack.setStringValue("keep");
   const char* keptText = mStack.getStringValue();
   ASSERT_TRUE(mStack.advance());

   const std::string big(20000, 'z');
   ASSERT_TRUE(mStack.setStringValue(big.c_str()));
   // Needed: start + length + 2; the buffer grows to that plus 2048.
   EXPECT_EQ(mStack.getBufferSize(), 4u + 20000u + 2u + StringStack::GrowthSlack);
   // The buffer grows in place: a pointer taken before is still the text.
   EXPECT_STREQ(keptText, ("keep" + big).c_str());
   ASSERT_TRUE(mStack.rewind());
   EXPECT_EQ(mStack.getStringLength(), 20004u);
   EXPECT_EQ(std::string(mStack.getStringValue()), "keep" + big);
}

TEST_F(StringStackTest, FullBufferCutsTheTextWithAnError)
{
   StringStack small(64 * 1024);
   const U64 capacity = small.getCapacity();
   ASSERT_GE(capacity, 64u * 1024u);
   ASSERT_LT(capacity, 1024u * 1024u);
   const std::string huge(size_t(capacity) + 100, 'q');
   EXPECT_FALSE(small.setStringValue(huge.c_str()));
   EXPECT_EQ(small.getStringLength(), capacity - 1);
   EXPECT_EQ(std::strlen(small.getStringValue()), capacity - 1);
   EXPECT_FALSE(gErrors.empty());

   // Everything that needs more room is refused; what fits still works.
   EXPECT_FALSE(small.advanceChar('x'));
   small.setStringValue("ok");
   EXPECT_EQ(small.getStringLength(), 2u);
   EXPECT_TRUE(small.advance());

   // A number that finds no room is the empty text, and nothing is known of it.
   small.setStringValue(huge.c_str());
   ASSERT_TRUE(small.advance());
   double read = 0;
   EXPECT_FALSE(small.setFloatValueRead(1234567.0, read));
   EXPECT_STREQ(small.getStringValue(), "");
   EXPECT_EQ(small.getStringLength(), 0u);
}

TEST_F(StringStackTest, TextFromInsideTheBufferIsCopiedSafely)
{
   // A native returning a pointer into its own long argument: the copy to the
   // frame's start overlaps nothing it has not read yet.
   ASSERT_TRUE(mStack.pushFrame());
   const std::string arg = "  " + std::string(3000, 'w') + "end";
   pushArgs(mStack, {arg});
   const char* argv[StringStack::MaxArgs + 1];
   U32 argc;
   ASSERT_TRUE(mStack.getArgcArgv("ltrim", &argc, argv));
   ASSERT_TRUE(mStack.setStringValue(argv[1] + 2));
   EXPECT_EQ(std::string(mStack.getStringValue()), arg.substr(2));

   // Text built in place is only measured.
   char* result = mStack.getReturnBuffer(64);
   EXPECT_TRUE(mStack.isCurrentString(result));
   std::strcpy(result, "built");
   ASSERT_TRUE(mStack.setStringValue(result));
   EXPECT_EQ(mStack.getStringLength(), 5u);
   EXPECT_STREQ(mStack.getStringValue(), "built");
}

TEST_F(StringStackTest, ReturnBuffers)
{
   // Up to 512 bytes in place, at the current position.
   char* inPlace = mStack.getReturnBuffer(512);
   EXPECT_TRUE(mStack.isCurrentString(inPlace));

   // Above that the separate buffer, copied to the current string by the caller.
   char* separate = mStack.getReturnBuffer(513);
   EXPECT_FALSE(mStack.isCurrentString(separate));
   EXPECT_EQ(mStack.getReturnBufferSize(), StringStack::InitialReturnBufferSize);
   std::memset(separate, 'r', 512);
   separate[512] = 0;
   ASSERT_TRUE(mStack.setStringValue(separate));
   EXPECT_EQ(mStack.getStringLength(), 512u);

   mStack.getReturnBuffer(5000);
   EXPECT_EQ(mStack.getReturnBufferSize(), 5000u + StringStack::GrowthSlack);
   mStack.getReturnBuffer(600);
   EXPECT_EQ(mStack.getReturnBufferSize(), 5000u + StringStack::GrowthSlack);
}

TEST_F(StringStackTest, ArgumentBuffersStayAboveTheRunningCallsArguments)
{
   ASSERT_TRUE(mStack.pushFrame());
   pushArgs(mStack, {"first", std::string(700, 'p')});
   const char* argv[StringStack::MaxArgs + 1];
   U32 argc;
   ASSERT_TRUE(mStack.getArgcArgv("native", &argc, argv));
   const std::string second = argv[2];

   // Consecutive buffers do not overlap each other or the arguments, even
   // past the frame's 512 bytes.
   char* a = mStack.getArgBuffer(600);
   std::memset(a, 'a', 599);
   a[599] = 0;
   char* b = mStack.getArgBuffer(32);
   EXPECT_EQ(b, a + 600);
   std::strcpy(b, "b");
   EXPECT_STREQ(argv[1], "first");
   EXPECT_EQ(std::string(argv[2]), second);
   EXPECT_EQ(std::strlen(a), 599u);

   // A new run forgets them.
   mStack.clearFunctionOffset();
   EXPECT_EQ(mStack.getArgBuffer(8), a);
}

TEST_F(StringStackTest, ArgumentTextsWrittenAfterTheCallAreKeptWithTheArguments)
{
   ASSERT_TRUE(mStack.pushFrame());
   pushArgs(mStack, {"first", "", "third"});
   const char* argv[StringStack::MaxArgs + 1];
   U32 argc;
   ASSERT_TRUE(mStack.getArgcArgv("native", &argc, argv));
   ASSERT_EQ(argc, 4u);
   argv[2] = mStack.addArgumentText(-2.5);
   const char* large = mStack.addArgumentText(1234567.0);
   EXPECT_STREQ(argv[2], "-2.5");
   EXPECT_STREQ(large, "1234567");

   // The callee's result and argument buffers leave them alone.
   mStack.setStringValue(std::string(400, 'r').c_str());
   char* buffer = mStack.getArgBuffer(64);
   std::memset(buffer, 'b', 63);
   buffer[63] = 0;
   EXPECT_STREQ(argv[1], "first");
   EXPECT_STREQ(argv[2], "-2.5");
   EXPECT_STREQ(argv[3], "third");
   EXPECT_STREQ(large, "1234567");
}

TEST_F(StringStackTest, NestedRunLeavesTheCallersTextsAlone)
{
   // A native called with arguments runs a script (a callback) that fills the
   // buffer and grows it; the native's arguments and argument buffers survive.
   mStack.setStringValue("current");
   ASSERT_TRUE(mStack.advance());
   ASSERT_TRUE(mStack.pushFrame());
   pushArgs(mStack, {"alpha", "beta"});
   const char* argv[StringStack::MaxArgs + 1];
   U32 argc;
   ASSERT_TRUE(mStack.getArgcArgv("native", &argc, argv));
   char* argBuffer = mStack.getArgBuffer(16);
   std::strcpy(argBuffer, "42");
   const U32 start = mStack.getStart();
   const U32 kept = mStack.getStartStackSize();

   StringStack::NestedRun saved = mStack.enterNestedRun();
   ASSERT_TRUE(saved.entered);
   EXPECT_EQ(mStack.getFunctionOffset(), 0u);
   const std::string big(30000, 'n');
   mStack.setStringValue(big.c_str());
   ASSERT_TRUE(mStack.advance());
   ASSERT_TRUE(mStack.pushFrame());  // left open: the run was stopped half-way
   mStack.setStringValue("result");
   const char* result = mStack.getStringValue();
   mStack.leaveNestedRun(saved);

   EXPECT_STREQ(argv[1], "alpha");
   EXPECT_STREQ(argv[2], "beta");
   EXPECT_STREQ(argBuffer, "42");
   EXPECT_STREQ(result, "result");
   EXPECT_EQ(mStack.getStart(), start);
   EXPECT_EQ(mStack.getStartStackSize(), kept);
   EXPECT_EQ(mStack.getFrameDepth(), 0u);
   ASSERT_TRUE(mStack.rewind());
   EXPECT_STREQ(mStack.getStringValue(), "current");
}

// A number result's text left unwritten (deferNumberText) is known beside the
// buffer: it lasts through argument frames and runs from native code, any
// text written over it ends it, and no text is ever taken for one.
TEST_F(StringStackTest, DeferredNumberTextLastsUntilATextIsWritten)
{
   const U32 at = mStack.getStart();
   auto deferAt = [&] {
      mStack.setStringValue("before");
      ASSERT_TRUE(mStack.pushFrame());
      U32 argc;
      ASSERT_TRUE(mStack.popFrame(&argc));
      mStack.deferNumberText(7.5);
      ASSERT_TRUE(mStack.isNumberTextDeferred());
   };

   // Through a frame with text and number arguments, then a run from native code.
   deferAt();
   ASSERT_TRUE(mStack.pushFrame());
   pushArgs(mStack, {"a", "b"});
   ASSERT_TRUE(mStack.pushEmpty());
   const char* argv[StringStack::MaxArgs + 1];
   U32 argc;
   ASSERT_TRUE(mStack.getArgcArgv("f", &argc, argv));
   EXPECT_TRUE(mStack.isNumberTextDeferred());
   StringStack::NestedRun saved = mStack.enterNestedRun();
   ASSERT_TRUE(saved.entered);
   EXPECT_FALSE(mStack.isNumberTextDeferred());
   mStack.setStringValue(std::string(3000, 'n').c_str());
   mStack.leaveNestedRun(saved);
   ASSERT_TRUE(mStack.isNumberTextDeferred());
   mStack.writeDeferredNumber();
   EXPECT_STREQ(mStack.getStringValue(), "7.5");
   EXPECT_FALSE(mStack.isNumberTextDeferred());
   EXPECT_EQ(mStack.getStart(), at);

   // Every way of writing the current text ends it; the text written stays.
   struct Writer
   {
      const char* name;
      void (*write)(StringStack&);
      const char* text;
   };
   const Writer writers[] = {
      {"a text", [](StringStack& s) { s.setStringValue("x"); }, "x"},
      {"the empty text", [](StringStack& s) { s.setStringValue(""); }, ""},
      {"a whole number", [](StringStack& s) { s.setIntValue(3); }, "3"},
      {"a number", [](StringStack& s) { s.setFloatValue(0.25); }, "0.25"},
      {"a text built in place",
       [](StringStack& s) {
          std::strcpy(s.getReturnBuffer(8), "built");
          s.setBuiltStringLength(5);
       },
       "built"},
   };
   for (const Writer& w : writers)
   {
      SCOPED_TRACE(w.name);
      mStack.reset();
      deferAt();
      w.write(mStack);
      EXPECT_FALSE(mStack.isNumberTextDeferred());
      // A frame opened and closed on it does not bring the deferral back.
      ASSERT_TRUE(mStack.pushFrame());
      ASSERT_TRUE(mStack.popFrame(&argc));
      mStack.writeDeferredNumber();
      EXPECT_STREQ(mStack.getStringValue(), w.text);
   }

   // Bytes a native writes there: its result, or an argument buffer where no
   // arguments lie above the current text.
   gStringStack.reset();
   gStringStack.deferNumberText(7.5);
   Con::installStringStackBuffers();
   std::strcpy(Con::getReturnBuffer(8), "nat");
   EXPECT_FALSE(gStringStack.isNumberTextDeferred());
   gStringStack.deferNumberText(7.5);
   std::strcpy(Con::getArgBuffer(8), "arg");
   EXPECT_FALSE(gStringStack.isNumberTextDeferred());
   Con::removeStringStackBuffers();
   gStringStack.reset();

   // Keeping the text as a string, or an empty one on top of it, ends it too.
   mStack.reset();
   deferAt();
   ASSERT_TRUE(mStack.pushEmpty());
   ASSERT_TRUE(mStack.rewind());
   EXPECT_FALSE(mStack.isNumberTextDeferred());

   // A text made of the bytes such a number was once marked with is a text.
   mStack.reset();
   const char mark[] = {'\xFE', '\x8F', '\xFD', '\x8E', '\xFC', '\x8D', '\xFB', 0};
   mStack.setStringValue(mark);
   ASSERT_TRUE(mStack.pushFrame());
   ASSERT_TRUE(mStack.popFrame(&argc));
   EXPECT_FALSE(mStack.isNumberTextDeferred());
   mStack.writeDeferredNumber();
   EXPECT_STREQ(mStack.getStringValue(), mark);
}

TEST_F(StringStackTest, ConsoleBuffersComeFromTheInterpretersStack)
{
   gStringStack.reset();
   Con::installStringStackBuffers();
   char* result = Con::getReturnBuffer(16);
   EXPECT_TRUE(gStringStack.isCurrentString(result));
   const char* number = Con::getIntArg(-7);
   EXPECT_STREQ(number, "-7");
   EXPECT_STREQ(Con::getFloatArg(0.25), "0.25");
   EXPECT_EQ(gStringStack.getFunctionOffset(), 64u);
   Con::resetArgBuffer();
   EXPECT_EQ(gStringStack.getFunctionOffset(), 0u);
   Con::removeStringStackBuffers();

   // The console's own buffers serve again.
   EXPECT_FALSE(gStringStack.isCurrentString(Con::getReturnBuffer(16)));
}

// Whole numbers up to the limit print all their digits; every other value
// prints as "%.*g" does.
TEST(StringStackNumberText, WholeNumbersKeepTheirDigits)
{
   struct Row
   {
      double value;
      U32 precision;
      double wholeLimit;
      const char* text;
   };
   const Row rows[] = {
      {1000000.0, 6, WholeExactF64, "1000000"},
      {-1000001.0, 6, WholeExactF64, "-1000001"},
      {1234567.0, 6, WholeExactF64, "1234567"},
      {2147483647.0, 6, WholeExactF64, "2147483647"},
      {2147483648.0, 6, WholeExactF64, "2147483648"},
      {100000000.0, 6, WholeExactF64, "100000000"},
      {1e15, 6, WholeExactF64, "1000000000000000"},
      {123456789012345.0, 6, WholeExactF64, "123456789012345"},
      {9007199254740992.0, 6, WholeExactF64, "9007199254740992"},
      {-9007199254740991.0, 6, WholeExactF64, "-9007199254740991"},
      {16777216.0, 7, WholeExactF32, "16777216"},
      {-12345678.0, 7, WholeExactF32, "-12345678"},
      {16777218.0, 7, WholeExactF32, "1.677722e+07"},
      {30000001024.0, 6, WholeExactF32, "3e+10"},
   };
   for (const Row& row : rows)
   {
      char text[StringStack::NumberTextSize];
      *formatNumberText(text, row.value, row.precision, row.wholeLimit) = 0;
      EXPECT_STREQ(text, row.text) << row.value;
   }
   // Past 2^53, fractions, -0 and values that are not finite: "%g" (and "%.7g").
   for (const double value : {9007199254740994.0, -1e300, 1e16, 1000000.5, 0.1, -2.5, 1e-7, -0.0, 0.0,
                              HUGE_VAL, double(NAN)})
      for (const U32 precision : {6u, 7u})
      {
         char text[StringStack::NumberTextSize];
         char expected[64];
         *formatNumberText(text, value, precision) = 0;
         std::snprintf(expected, sizeof(expected), "%.*g", int(precision), value);
         EXPECT_STREQ(text, expected) << value;
      }
}

}  // namespace
