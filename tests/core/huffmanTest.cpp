#include "core/huffman.h"

#include "core/bitStream.h"

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

namespace
{
// Code length of every byte value under the built-in frequency table.
const U8 kCodeLengths[256] = {
   15, 15, 15, 15, 15, 15, 15, 15, 15, 7,  11, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,
   15, 15, 15, 15, 15, 15, 4,  9,  15, 10, 15, 9,  13, 9,  13, 12, 15, 15, 11, 9,  6,  13, 6,  6,  8,  8,
   10, 10, 10, 11, 10, 10, 9,  14, 8,  13, 8,  10, 15, 8,  8,  10, 8,  7,  9,  8,  9,  8,  12, 11, 8,  7,
   8,  10, 8,  14, 8,  7,  7,  11, 12, 11, 9,  8,  15, 15, 13, 15, 15, 7,  15, 4,  7,  5,  5,  4,  6,  6,
   6,  4,  7,  7,  5,  5,  4,  4,  6,  13, 4,  5,  4,  5,  6,  6,  9,  7,  10, 15, 15, 15, 9,  15, 15, 15,
   15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,
   15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,
   15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,
   15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15,
   15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15, 15};

// Writes text with the shared coder and returns the stream's bytes and bit count.
std::vector<U8> encode(const char* text, S32 maxLen, S32* bits)
{
   std::vector<U8> data(512, 0);
   BitStream s(data.data(), S32(data.size()));
   EXPECT_TRUE(HuffmanStringCoder::get().writeString(&s, text, maxLen));
   *bits = s.getBitPosition();
   data.resize(s.getPosition());
   return data;
}

std::string decode(std::vector<U8> data, bool* ok = nullptr)
{
   BitStream s(data.data(), S32(data.size()));
   char out[256];
   bool result = HuffmanStringCoder::get().readString(&s, out);
   if (ok)
      *ok = result;
   return out;
}
}  // namespace

TEST(HuffmanStringCoder, TreeMatchesTheFixedTable)
{
   const HuffmanStringCoder& coder = HuffmanStringCoder::get();
   EXPECT_EQ(coder.getNode(0).pop, 32782u);
   for (U32 i = 0; i < 256; i++)
   {
      SCOPED_TRACE(i);
      EXPECT_EQ(coder.getLeaf(U8(i)).numBits, kCodeLengths[i]);
      EXPECT_EQ(coder.getLeaf(U8(i)).symbol, i);
      EXPECT_EQ(coder.getLeaf(U8(i)).pop, HuffmanStringCoder::csmCharFreqs[i] + 1);
   }
   // Code bits, first branch lowest.
   EXPECT_EQ(coder.getLeaf(' ').code, 0x7u);
   EXPECT_EQ(coder.getLeaf('e').code, 0xFu);
   EXPECT_EQ(coder.getLeaf('\t').code, 0x4Bu);
   EXPECT_EQ(coder.getLeaf(0).code, 0x120Eu);
   EXPECT_EQ(coder.getLeaf(255).code, 0x320Eu);

   // A coder built on its own agrees on every code.
   HuffmanStringCoder other;
   for (U32 i = 0; i < 256; i++)
   {
      EXPECT_EQ(other.getLeaf(U8(i)).code, coder.getLeaf(U8(i)).code);
      EXPECT_EQ(other.getLeaf(U8(i)).numBits, coder.getLeaf(U8(i)).numBits);
   }
}

TEST(HuffmanStringCoder, WireBytes)
{
   struct Case { const char* text; S32 maxLen; S32 bits; std::vector<U8> bytes; };
   const Case cases[] = {
      {"hello world", 255, 61, {0x17, 0xE6, 0x1F, 0x43, 0xAF, 0x50, 0x1B, 0x01}},
      {"alpha_one", 255, 53, {0x13, 0x72, 0xD4, 0x73, 0xCA, 0x94, 0x1E}},
      {"two", 255, 23, {0x07, 0xA0, 0x50}},
      // The empty and the null text: a 0 flag and an 8-bit 0.
      {"", 255, 9, {0x00, 0x00}},
      {nullptr, 255, 9, {0x00, 0x00}},
      // Cut to the maximum before coding.
      {"two and more", 3, 23, {0x07, 0xA0, 0x50}},
      // Bytes with long codes go raw: 0 flag, length, bytes.
      {"\x80\xFF", 255, 25, {0x04, 0x00, 0xFF, 0x01}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.text ? c.text : "(null)");
      S32 bits;
      std::vector<U8> data = encode(c.text, c.maxLen, &bits);
      EXPECT_EQ(bits, c.bits);
      EXPECT_EQ(data, c.bytes);
      std::string expect = c.text ? std::string(c.text).substr(0, size_t(c.maxLen)) : "";
      EXPECT_EQ(decode(data), expect);
   }
}

TEST(HuffmanStringCoder, EveryByteValueRoundTripsCompressed)
{
   // Behind enough common letters, any byte keeps the string shorter compressed.
   for (U32 b = 1; b < 256; b++)
   {
      SCOPED_TRACE(b);
      std::string text = std::string(20, 'e') + char(b) + "tail";
      S32 bits;
      std::vector<U8> data = encode(text.c_str(), 255, &bits);
      ASSERT_EQ(data[0] & 1, 1);
      EXPECT_EQ(decode(data), text);
   }
   // The NUL byte cannot be part of a text, but its code decodes too.
   const HuffmanStringCoder& coder = HuffmanStringCoder::get();
   for (U32 b = 0; b < 256; b++)
   {
      U8 buf[16] = {};
      BitStream w(buf, sizeof(buf));
      w.writeFlag(true);
      w.writeInt(2, 8);
      w.writeBits(coder.getLeaf(U8(b)).numBits, &coder.getLeaf(U8(b)).code);
      w.writeBits(coder.getLeaf('x').numBits, &coder.getLeaf('x').code);
      BitStream r(buf, sizeof(buf));
      char out[256];
      ASSERT_TRUE(HuffmanStringCoder::get().readString(&r, out));
      EXPECT_EQ(U8(out[0]), b);
      EXPECT_EQ(out[1], 'x');
      EXPECT_EQ(out[2], 0);
   }
   // All high bytes together go raw and come back.
   std::string high;
   for (U32 b = 128; b < 256; b++)
      high += char(b);
   S32 bits;
   std::vector<U8> data = encode(high.c_str(), 255, &bits);
   EXPECT_EQ(data[0] & 1, 0);
   EXPECT_EQ(bits, 9 + 128 * 8);
   EXPECT_EQ(decode(data), high);
}

TEST(HuffmanStringCoder, LongTextIsCutTo255)
{
   std::string text(300, 'a');
   S32 bits;
   std::vector<U8> data = encode(text.c_str(), 255, &bits);
   BitStream s(data.data(), S32(data.size()));
   EXPECT_TRUE(s.readFlag());
   EXPECT_EQ(s.readInt(8), 255u);
   EXPECT_EQ(decode(data), text.substr(0, 255));
   // A maximum above 255 still cannot overflow the length field.
   encode(text.c_str(), 300, &bits);
   EXPECT_EQ(bits, 1 + 8 + 255 * 4);
}

TEST(HuffmanStringCoder, MalformedInputIsRefused)
{
   // Length 200 compressed, but only a few bytes of codes; length 255 raw with
   // 10 bytes. Both refused with an empty result and the error flag.
   struct Case { bool compressed; U32 length; U32 payloadBytes; };
   for (Case c : {Case{true, 200, 4}, Case{false, 255, 10}, Case{true, 3, 0}, Case{false, 1, 0}})
   {
      SCOPED_TRACE(c.length);
      std::vector<U8> data(2 + c.payloadBytes, 0xFF);
      BitStream w(data.data(), S32(data.size()));
      w.writeFlag(c.compressed);
      w.writeInt(c.length, 8);
      BitStream r(data.data(), S32(data.size()));
      char out[256];
      std::memset(out, 'z', sizeof(out));
      EXPECT_FALSE(HuffmanStringCoder::get().readString(&r, out));
      EXPECT_TRUE(r.hasError());
      EXPECT_EQ(out[0], 0);
   }

   // Random bytes: reading never overruns the stream or the destination and
   // always gives a terminated string of at most 255 characters.
   std::mt19937 rng(1234);
   for (S32 round = 0; round < 2000; round++)
   {
      std::vector<U8> data(1 + rng() % 300);
      for (U8& b : data)
         b = U8(rng());
      BitStream r(data.data(), S32(data.size()));
      r.setBitPosition(rng() % 8);
      char out[257];
      out[256] = 0x55;
      bool ok = HuffmanStringCoder::get().readString(&r, out);
      ASSERT_EQ(out[256], 0x55);
      ASSERT_LE(strnlen(out, 256), 255u);
      ASSERT_EQ(ok, r.isValid());
      ASSERT_LE(r.getBitPosition(), S32(data.size() * 8));
   }
}
