/*
 * Checks the bytes that the Stream helpers write, what they read back, and how they fail on short
 * or oversized data. Each test runs them over a VectorStream, whose public data vector shows the
 * stored bytes directly. A write leaves the position behind the new bytes, so a test that reads
 * its own output calls setPosition(0) first; a stream built from a string is read from its start.
 */
#include "platform/stream.h"
#include "core/vectorStream.h"
#include "platform/stringTable.h"
#include "math/mathColor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes value, compares the stored bytes in stream order, then rewinds and reads it back. T is
// named at each call because it selects the width: <U8>(0xAB) stores one byte, while deduction
// from the literal would give int. A failed ASSERT returns only from this helper, so the calling
// test goes on with its next type.
template <class T>
void expectRoundTrip(T value, std::vector<U8> expectedBytes)
{
   VectorStream s;
   ASSERT_TRUE(s.write(value));
   EXPECT_EQ(s.data, expectedBytes);
   s.setPosition(0);
   T back{};
   ASSERT_TRUE(s.read(&back));
   EXPECT_EQ(back, value);
}

}  // namespace

TEST(Stream, StatusValuesAreFixed)
{
   EXPECT_EQ(U32(Stream::Ok), 0u);
   EXPECT_EQ(U32(Stream::IOError), 1u);
   EXPECT_EQ(U32(Stream::EOS), 2u);
   EXPECT_EQ(U32(Stream::IllegalCall), 3u);
   EXPECT_EQ(U32(Stream::Closed), 4u);
   EXPECT_EQ(U32(Stream::UnknownError), 5u);
   // These three are separate bits, so they can be combined in one mask, unlike the status values
   // above, which simply count up from 0.
   EXPECT_EQ(U32(Stream::StreamWrite), 1u);
   EXPECT_EQ(U32(Stream::StreamRead), 2u);
   EXPECT_EQ(U32(Stream::StreamPosition), 4u);
}

TEST(Stream, TypedValuesAreLittleEndian)
{
   expectRoundTrip<U8>(0xAB, {0xAB});
   expectRoundTrip<S8>(-2, {0xFE});
   expectRoundTrip<U16>(0x1234, {0x34, 0x12});
   expectRoundTrip<S16>(-2, {0xFE, 0xFF});
   expectRoundTrip<U32>(0x11223344u, {0x44, 0x33, 0x22, 0x11});
   // S32_MIN is 0x80000000, so only the last stored byte is non-zero.
   expectRoundTrip<S32>(S32_MIN, {0x00, 0x00, 0x00, 0x80});
   expectRoundTrip<U64>(0x0102030405060708ull, {8, 7, 6, 5, 4, 3, 2, 1});
   expectRoundTrip<S64>(-1, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
   // 1.0f has the bits 0x3F800000 and -2.0 has 0xC000000000000000; both go out low byte first,
   // like the integers.
   expectRoundTrip<F32>(1.0f, {0x00, 0x00, 0x80, 0x3F});
   expectRoundTrip<F64>(-2.0, {0, 0, 0, 0, 0, 0, 0x00, 0xC0});
}

TEST(Stream, BoolIsOneByteAndAnyNonZeroReadsTrue)
{
   VectorStream s;
   ASSERT_TRUE(s.writeBool(true));
   ASSERT_TRUE(s.writeBool(false));
   EXPECT_EQ(s.data, (std::vector<U8>{1, 0}));

   // The length is passed because the text holds a zero byte, at which std::string would otherwise
   // stop. a and b start out opposite to the expected results, so a read that stored nothing would
   // show.
   VectorStream r(std::string("\x07\x00", 2));
   bool a = false, b = true;
   EXPECT_TRUE(r.readBool(&a));
   EXPECT_TRUE(r.readBool(&b));
   EXPECT_TRUE(a);
   EXPECT_FALSE(b);
}

TEST(Stream, ShortReadsFail)
{
   // Two bytes are there but a U32 needs four.
   VectorStream s(std::string("\x01\x02", 2));
   U32 v = 0;
   EXPECT_FALSE(s.readU32(&v));
   EXPECT_EQ(s.getStatus(), Stream::EOS);

   VectorStream empty;
   bool b;
   F32 f;
   EXPECT_FALSE(empty.readBool(&b));
   EXPECT_FALSE(empty.readF32(&f));
}

TEST(Stream, WriteStringCutsToTheLimit)
{
   const std::string longText(300, 'x');
   struct Case
   {
      const char* text;
      S32 maxLen;
      // The smaller of the text's length and maxLen, with maxLen first held to 0..255; a null text
      // counts as empty.
      U32 storedLength;
   } cases[] = {
      {nullptr, 255, 0},
      {"", 255, 0},
      {"abc", 255, 3},
      {"abcdef", 2, 2},
      {longText.c_str(), 255, 255},
      {longText.c_str(), 1000, 255},  // the length byte cannot hold more
      {"abc", -5, 0},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.text ? c.text : "(null)");
      VectorStream s;
      ASSERT_TRUE(s.writeString(c.text, c.maxLen));
      // One length byte and then the characters; no terminator is stored.
      ASSERT_EQ(s.data.size(), 1 + c.storedLength);
      EXPECT_EQ(s.data[0], c.storedLength);

      s.setPosition(0);
      char buf[StreamStringBufferSize];
      ASSERT_TRUE(s.readString(buf));
      EXPECT_EQ(std::string(buf), std::string(c.text ? c.text : "").substr(0, c.storedLength));
   }
}

TEST(Stream, WriteStringDefaultsTo255)
{
   VectorStream s;
   ASSERT_TRUE(s.writeString(std::string(300, 'y').c_str()));
   EXPECT_EQ(s.data.size(), 256u);
   EXPECT_EQ(s.data[0], 255);
}

TEST(Stream, ReadStringOfTruncatedDataFailsEmpty)
{
   // The literal is split so that the hex escape ends after 05; joined up, a and b would be read
   // as further hex digits. The length byte promises five characters, but two follow.
   VectorStream s(std::string("\x05" "ab"));
   char buf[StreamStringBufferSize];
   // The fill makes sure that the empty result was written by readString.
   std::memset(buf, 'z', sizeof(buf));
   EXPECT_FALSE(s.readString(buf));
   EXPECT_STREQ(buf, "");

   VectorStream none;
   EXPECT_FALSE(none.readString(buf));
   EXPECT_STREQ(buf, "");
}

TEST(Stream, LongStrings)
{
   std::string text(1000, 'q');
   VectorStream s;
   ASSERT_TRUE(s.writeLongString(5000, text.c_str()));
   // Two length bytes, low one first, and then 1000 characters. 1000 is 0x03E8, so the stream
   // begins with E8 03.
   EXPECT_EQ(s.data.size(), 1002u);
   EXPECT_EQ(s.data[0], 1000 & 0xFF);
   EXPECT_EQ(s.data[1], 1000 >> 8);

   s.setPosition(0);
   std::vector<char> buf(1001);
   // The limit counts characters without the terminator, so the buffer must be one larger: 1001
   // for 1000 here, 11 for 10 below.
   ASSERT_TRUE(s.readLongString(1000, buf.data()));
   EXPECT_EQ(std::string(buf.data()), text);

   // A stored length above what the caller's buffer holds is refused.
   s.setPosition(0);
   char small[11];
   EXPECT_FALSE(s.readLongString(10, small));
   EXPECT_STREQ(small, "");
}

TEST(Stream, ReadLine)
{
   struct Case
   {
      const char* name;
      std::string input;
      // Includes the terminator, so one call returns at most size - 1 characters.
      U32 size;
      // Results of successive calls. A call at the end of the data gives "". In "long line", the
      // first call fills up with "abc"; the second fills up with "def" and also takes the line
      // feed, so the third finds the end rather than an empty line.
      std::vector<std::string> lines;
   } cases[] = {
      {"plain", "one\ntwo\n", 64, {"one", "two", ""}},
      {"crlf", "one\r\ntwo\r\n", 64, {"one", "two", ""}},
      {"cr only inside", "a\rb\n", 64, {"ab"}},
      {"empty crlf line", "\r\nx", 64, {"", "x"}},
      {"leading crs", "\r\r\rx\n", 64, {"x"}},
      {"at end", "", 64, {"", ""}},
      {"no final newline", "last", 64, {"last", ""}},
      // A line longer than the buffer keeps its rest for the next call.
      {"long line", "abcdef\n", 4, {"abc", "def", ""}},
      // A line that exactly fills the buffer consumes its own line end.
      {"exact fit", "abc\nxyz\n", 4, {"abc", "xyz", ""}},
      {"exact fit crlf", "abc\r\nxyz", 4, {"abc", "xyz"}},
      {"size two", "ab\n", 2, {"a", "b", ""}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.name);
      VectorStream s(c.input);
      for (const std::string& expected : c.lines)
      {
         // Filled with non-zero bytes, so the compared text can end only at a terminator that
         // readLine wrote.
         std::vector<U8> buf(c.size, 0xEE);
         s.readLine(buf.data(), c.size);
         EXPECT_EQ(std::string(reinterpret_cast<char*>(buf.data())), expected);
      }
   }
}

TEST(Stream, WriteLineEndsWithCRLF)
{
   VectorStream s;
   ASSERT_TRUE(s.writeLine(reinterpret_cast<const U8*>("hi")));
   EXPECT_EQ(std::string(s.data.begin(), s.data.end()), "hi\r\n");
}

TEST(Stream, ReadInternedStringIgnoresCase)
{
   // Leaves a table that already exists in place.
   InternedStringTable::create();
   VectorStream s;
   ASSERT_TRUE(s.writeString("StreamInternTest"));
   s.setPosition(0);
   const char* interned = s.readInternedString();
   // Compares pointers, not text: both spellings must give the one interned entry.
   EXPECT_EQ(interned, StringTable->insert("streaminterntest"));
}

TEST(Stream, CopyFromCopiesTheRest)
{
   VectorStream src(std::string(10000, 'k'));
   src.setPosition(1000);
   VectorStream dst;
   ASSERT_TRUE(dst.copyFrom(&src));
   // The copy starts at the source's current position: 10000 - 1000 bytes.
   EXPECT_EQ(dst.data.size(), 9000u);
}

TEST(Stream, Colours)
{
   VectorStream s;
   ASSERT_TRUE(s.writeColorI(ColorI(1, 2, 3, 4)));
   ASSERT_TRUE(s.writeColorF(ColorF(0.5f, 1.0f, 0.0f, 0.25f)));
   // Float channels are scaled by 255 and rounded to nearest: 0.5 gives 127.5 and is stored as
   // 128, 0.25 gives 63.75 and is stored as 64.
   EXPECT_EQ(s.data, (std::vector<U8>{1, 2, 3, 4, 128, 255, 0, 64}));

   s.setPosition(0);
   ColorI i;
   ASSERT_TRUE(s.readColorI(&i));
   EXPECT_EQ(i, ColorI(1, 2, 3, 4));
   ColorF f;
   ASSERT_TRUE(s.readColorF(&f));
   // The factor is about 1/255, so 0.5 comes back as roughly 0.502; a float colour does not
   // survive the trip exactly.
   EXPECT_FLOAT_EQ(f.red, 128 * 0.003921569f);
   EXPECT_FLOAT_EQ(f.green, 1.0f);
   EXPECT_FLOAT_EQ(f.blue, 0.0f);

   // Succeeds only when all four bytes arrive; a partial colour is left alone.
   VectorStream partial(std::string("\x10\x20\x30", 3));
   ColorF untouched(0.1f, 0.2f, 0.3f, 0.4f);
   EXPECT_FALSE(partial.readColorF(&untouched));
   EXPECT_EQ(untouched, ColorF(0.1f, 0.2f, 0.3f, 0.4f));
}
