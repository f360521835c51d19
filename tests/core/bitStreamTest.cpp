/*
 * Checks the bit stream by writing values into byte buffers and reading them back, comparing
 * values, bit positions and the error state. A table of write and check pairs runs through one
 * shared stream in a fixed order, so each row starts wherever the row before it ended. The
 * remaining tests build their own small buffers and look at raw bytes, refused reads and writes,
 * position limits, class ids, strings sent relative to the previous one, and buffers that grow.
 * Several tests read through a second stream over the same bytes, which has its own position and
 * error state.
 */
#include "core/bitStream.h"
#include "core/huffman.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
const F32 Inf = std::numeric_limits<F32>::infinity();
const F32 NaN = std::numeric_limits<F32>::quiet_NaN();

// One writer and its reader: the row writes with `write`, reads back with
// `check`, and must use exactly `bits` bits.
struct RoundTrip
{
   // Shown through SCOPED_TRACE, so a failure inside a shared lambda still names the row that
   // caused it.
   std::string name;
   S32 bits;
   std::function<void(BitStream&)> write;
   std::function<void(BitStream&)> check;
};

// Row order is part of the test: the reader must call the checks in the order the writes ran. The
// lambdas capture each case by value because they run after the loops that made them have ended.
std::vector<RoundTrip> roundTrips()
{
   std::vector<RoundTrip> rows;
   auto add = [&](std::string name, S32 bits, std::function<void(BitStream&)> w, std::function<void(BitStream&)> c) {
      rows.push_back({std::move(name), bits, std::move(w), std::move(c)});
   };

   // writeFlag returns the flag it was given, so a caller can write and branch in one expression.
   // It also returns false for a refused write, as the overrun test shows.
   add("flag true", 1, [](BitStream& s) { EXPECT_TRUE(s.writeFlag(true)); }, [](BitStream& s) { EXPECT_TRUE(s.readFlag()); });
   add("flag false", 1, [](BitStream& s) { EXPECT_FALSE(s.writeFlag(false)); }, [](BitStream& s) { EXPECT_FALSE(s.readFlag()); });

   struct IntCase { U32 value; S32 bits; U32 expect; };
   // Only the low bits are kept: 0xABC in 8 bits reads back as 0xBC. A width of 0 writes nothing
   // and reads as 0, whatever the value was.
   for (IntCase c : {IntCase{0, 1, 0}, {1, 1, 1}, {5, 3, 5}, {0x1FF, 9, 0x1FF}, {0xABC, 8, 0xBC}, {0, 32, 0},
                     {0xFFFFFFFF, 32, 0xFFFFFFFF}, {0x80000001, 32, 0x80000001}, {0x7FFFFFFF, 31, 0x7FFFFFFF},
                     {123, 0, 0}})
      add("int " + std::to_string(c.value) + "/" + std::to_string(c.bits), c.bits,
          [c](BitStream& s) { s.writeInt(c.value, c.bits); },
          [c](BitStream& s) { EXPECT_EQ(s.readInt(c.bits), c.expect); });

   struct SignedCase { S32 value; S32 bits; S32 expect; };
   // Signed values are clamped to the width, not truncated: 200 in 8 bits becomes 127 and -200
   // becomes -128. One bit can hold just 0 and -1.
   for (SignedCase c : {SignedCase{0, 1, 0}, {-1, 1, -1}, {-1, 8, -1}, {-128, 8, -128}, {127, 8, 127}, {200, 8, 127},
                        {-200, 8, -128}, {S32_MIN, 32, S32_MIN}, {S32_MAX, 32, S32_MAX}, {-5, 32, -5}})
      add("signed " + std::to_string(c.value) + "/" + std::to_string(c.bits), c.bits,
          [c](BitStream& s) { s.writeSignedInt(c.value, c.bits); },
          [c](BitStream& s) { EXPECT_EQ(s.readSignedInt(c.bits), c.expect); });

   struct RangedCase { U32 value, lo, hi; S32 bits; U32 expect; };
   // The width follows from hi - lo, since the offset from lo is what gets stored. 3..1026 spans
   // 1023 and takes 10 bits, while 0..16 spans 16 and already needs 5. When lo equals hi no bits
   // are written and the read returns that value.
   for (RangedCase c : {RangedCase{7, 5, 5, 0, 5}, {20, 0, 31, 5, 20}, {16, 0, 16, 5, 16}, {0, 0, 15, 4, 0},
                        {1026, 3, 1026, 10, 1026}, {0xFFFFFFFF, 0, 0xFFFFFFFF, 32, 0xFFFFFFFF},
                        {0x80000000, 0, 0xFFFFFFFF, 32, 0x80000000}, {0xFFFFFFFF, 1, 0xFFFFFFFF, 32, 0xFFFFFFFF},
                        {0x7FFFFFFF, 0, 0x7FFFFFFF, 31, 0x7FFFFFFF},
                        // A signed range -10..10 carried in U32.
                        {U32(-7), U32(-10), 10, 5, U32(-7)},
                        // Out-of-range values are clamped into the range.
                        {40, 0, 31, 5, 31}, {1, 3, 9, 3, 3}})
      add("ranged " + std::to_string(c.value) + " in " + std::to_string(c.lo) + ".." + std::to_string(c.hi), c.bits,
          [c](BitStream& s) { s.writeRangedU32(c.value, c.lo, c.hi); },
          [c](BitStream& s) { EXPECT_EQ(s.readRangedU32(c.lo, c.hi), c.expect); });

   struct FloatCase { F32 value; S32 bits; U32 stored; };
   // The value is clamped to 0..1, scaled by the largest stored number and truncated: 0.5 in 8
   // bits is 127.5, stored as 127. Infinities clamp to the ends, and NaN is stored as 0.
   for (FloatCase c : {FloatCase{0.0f, 8, 0}, {1.0f, 8, 255}, {0.5f, 8, 127}, {1.0f, 32, 0xFFFFFFFF}, {2.0f, 6, 63},
                       {-0.5f, 6, 0}, {Inf, 6, 63}, {-Inf, 6, 0}, {NaN, 6, 0}})
      add("unit float " + std::to_string(c.value) + "/" + std::to_string(c.bits), c.bits,
          [c](BitStream& s) { s.writeFloat(c.value, c.bits); },
          [c](BitStream& s) {
             // The copy reads the raw stored number while s keeps its position, so the same bits
             // can be decoded again below.
             BitStream peek = s;
             EXPECT_EQ(peek.readInt(c.bits), c.stored);
             // Shifting a 32-bit value by 32 is undefined in C++, so the full width needs its own
             // divisor.
             F32 expect = F32(c.stored) / F32(c.bits == 32 ? 4294967295.0 : (1u << c.bits) - 1);
             EXPECT_FLOAT_EQ(s.readFloat(c.bits), expect);
          });

   // Here -1..1 is mapped onto 0..max, so 0.0 lands between two steps and is truncated: 127.5
   // becomes 127 in 8 bits and 255.5 becomes 255 in 9. NaN is stored like 0.0, not like the lower
   // end.
   for (FloatCase c : {FloatCase{-1.0f, 8, 0}, {1.0f, 8, 255}, {0.0f, 8, 127}, {0.0f, 9, 255}, {-1.0f, 32, 0},
                       {1.0f, 32, 0xFFFFFFFF}, {5.0f, 8, 255}, {-5.0f, 8, 0}, {Inf, 8, 255}, {-Inf, 8, 0}, {NaN, 8, 127}})
      add("signed float " + std::to_string(c.value) + "/" + std::to_string(c.bits), c.bits,
          [c](BitStream& s) { s.writeSignedFloat(c.value, c.bits); },
          [c](BitStream& s) {
             BitStream peek = s;
             EXPECT_EQ(peek.readInt(c.bits), c.stored);
             F32 r = s.readSignedFloat(c.bits);
             // The two ends must decode exactly, but zero has no exact code: 127 of 255 decodes to
             // about -0.004, hence the tolerance in the last branch.
             if (c.stored == 0)
                EXPECT_FLOAT_EQ(r, -1.0f);
             else if (c.stored == (c.bits == 32 ? 0xFFFFFFFF : (1u << c.bits) - 1))
                EXPECT_FLOAT_EQ(r, 1.0f);
             else
                EXPECT_NEAR(r, 0.0f, 0.01f);
          });

   struct RangedFloatCase { F32 value, lo, hi; S32 bits; F32 expect; };
   // Values outside the range clamp to the nearer end and NaN reads back as lo. Unlike the integer
   // form, an empty range such as 3..3 still uses the bits it was given.
   for (RangedFloatCase c : {RangedFloatCase{-100.0f, -100.0f, 0.0f, 10, -100.0f}, {0.0f, -100.0f, 0.0f, 10, 0.0f},
                             {-50.0f, -100.0f, 0.0f, 10, -50.0f}, {0.3f, 0.0f, 0.3f, 9, 0.3f},
                             {25.0f, 0.1f, 20.0f, 8, 20.0f}, {NaN, 1.0f, 100.0f, 10, 1.0f},
                             {7.0f, 3.0f, 3.0f, 4, 3.0f}})
      add("ranged float " + std::to_string(c.value), c.bits,
          [c](BitStream& s) { s.writeRangedF32(c.value, c.lo, c.hi, c.bits); },
          [c](BitStream& s) {
             // Quantizing may lose up to one step: for -100..0 in 10 bits that is 100/1023, about
             // 0.098. The small constant covers rounding, and is the whole tolerance when lo
             // equals hi.
             F32 step = (c.hi - c.lo) / F32((1u << c.bits) - 1);
             EXPECT_NEAR(s.readRangedF32(c.lo, c.hi, c.bits), c.expect, step + 1e-6f);
          });

   struct NormalCase { F32 x, y, z; };
   // The 17 bits are a 9-bit and an 8-bit field, which NormalVectorEncoding reads apart. The
   // inputs have unit length, and the result is compared per component with room for the coarse
   // steps.
   for (NormalCase c : {NormalCase{0, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 0, -1}, {-0.6f, -0.8f, 0}, {0.5f, -0.5f, 0.70710678f}})
      add("normal " + std::to_string(c.x) + "," + std::to_string(c.y) + "," + std::to_string(c.z), 17,
          [c](BitStream& s) { s.writeNormalVector(c.x, c.y, c.z); },
          [c](BitStream& s) {
             F32 x, y, z;
             s.readNormalVector(&x, &y, &z);
             EXPECT_NEAR(x, c.x, 0.03f);
             EXPECT_NEAR(y, c.y, 0.03f);
             EXPECT_NEAR(z, c.z, 0.03f);
          });

   // The rows before this one leave the stream at bit 842, two bits into a byte, so these five
   // bytes are shifted across byte boundaries and not simply copied.
   add("raw bytes", 40, [](BitStream& s) { EXPECT_TRUE(s._write(5, "abcde")); },
       [](BitStream& s) {
          char buf[5];
          EXPECT_TRUE(s._read(5, buf));
          EXPECT_EQ(std::string(buf, 5), "abcde");
       });
   // writeBool takes a whole byte, unlike writeFlag with its single bit, which gives 104 bits in
   // all.
   add("typed helpers", 32 + 64 + 8, [](BitStream& s) {
          EXPECT_TRUE(s.writeF32(-2.5f));
          EXPECT_TRUE(s.writeU64(0x0123456789ABCDEFull));
          EXPECT_TRUE(s.writeBool(true));
       },
       [](BitStream& s) {
          F32 f;
          U64 u;
          bool b;
          EXPECT_TRUE(s.readF32(&f));
          EXPECT_TRUE(s.readU64(&u));
          EXPECT_TRUE(s.readBool(&b));
          EXPECT_EQ(f, -2.5f);
          EXPECT_EQ(u, 0x0123456789ABCDEFull);
          EXPECT_TRUE(b);
       });
   // "the" codes to 4+6+4 bits, so it is written compressed: flag, length, codes.
   add("string", 1 + 8 + 14, [](BitStream& s) { EXPECT_TRUE(s.writeString("the")); },
       [](BitStream& s) {
          char buf[256];
          EXPECT_TRUE(s.readString(buf));
          EXPECT_STREQ(buf, "the");
       });
   // Null is sent as an empty string: one flag bit and a length byte of 0. The reader gets "" and
   // cannot tell the two apart.
   add("null string", 9, [](BitStream& s) { EXPECT_TRUE(s.writeString(nullptr)); },
       [](BitStream& s) {
          char buf[256] = "x";
          EXPECT_TRUE(s.readString(buf));
          EXPECT_STREQ(buf, "");
       });
   return rows;
}

// Class tables used by the class-id tests: group 1, type 2 has 5 classes in 3
// bits; every other table is empty.
void testClassTables(U32 group, U32 type, U32* bitSize, U32* count)
{
   // For other pairs the outputs stay as the caller set them, so those tables count as empty only
   // if the caller starts from zero.
   if (group == 1 && type == 2)
   {
      *bitSize = 3;
      *count = 5;
   }
}

// The table function is shared by all streams, so a test must put it back. The member initializer
// saves the old function before the constructor body installs the new one, and the destructor
// restores it even when an ASSERT leaves the test early.
struct ClassTableScope
{
   BitStream::ClassIdTableFn saved = BitStream::getClassIdTableFn();
   explicit ClassTableScope(BitStream::ClassIdTableFn fn) { BitStream::setClassIdTableFn(fn); }
   ~ClassTableScope() { BitStream::setClassIdTableFn(saved); }
};
}  // namespace

TEST(BitStream, EveryWriterRoundTripsAtAnOddBitOffset)
{
   std::vector<RoundTrip> rows = roundTrips();
   // The nonzero fill exposes a writer that leaves bits unset; in a zeroed buffer a missing zero
   // bit would go unnoticed.
   std::vector<U8> buffer(4096, 0xA5);
   BitStream out(buffer.data(), S32(buffer.size()));
   // Three bits up front push the following rows off byte alignment.
   out.writeInt(5, 3);
   std::vector<S32> starts;
   for (RoundTrip& row : rows)
   {
      SCOPED_TRACE(row.name);
      starts.push_back(out.getBitPosition());
      row.write(out);
      EXPECT_EQ(out.getBitPosition() - starts.back(), row.bits);
   }
   ASSERT_TRUE(out.isValid());
   S32 end = out.getBitPosition();

   BitStream in(buffer.data(), S32(buffer.size()));
   EXPECT_EQ(in.readInt(3), 5u);
   for (size_t i = 0; i < rows.size(); i++)
   {
      SCOPED_TRACE(rows[i].name);
      // Stops at the first row that consumed the wrong number of bits, because every later row
      // would then decode from the wrong place.
      ASSERT_EQ(in.getBitPosition(), starts[i]);
      rows[i].check(in);
   }
   EXPECT_EQ(in.getBitPosition(), end);
   EXPECT_TRUE(in.isValid());
}

TEST(BitStream, BitsGoLowestFirstAndPaddingIsZero)
{
   // The value 101 fills bits 0 to 2. Five of the eight ones complete the first byte, giving 0xF8
   // | 0x05 = 0xFD, and the other three start the next one as 0x07. The byte position rounds 11
   // bits up to 2.
   U8 buf[2] = {0, 0};
   BitStream s(buf, 2);
   U8 three = 0x5, ff = 0xFF;
   s.writeBits(3, &three);
   s.writeBits(8, &ff);
   EXPECT_EQ(buf[0], 0xFD);
   EXPECT_EQ(buf[1], 0x07);
   EXPECT_EQ(s.getBitPosition(), 11);
   EXPECT_EQ(s.getPosition(), 2u);

   // Over stale bytes: bits below the position stay, bits above the last
   // written bit in its byte are cleared, by multi-bit writes and flags alike.
   struct Case { S32 start; S32 bits; U32 value; bool flag; U8 expect[3]; };
   // In the second case 0x2A is 101010: its low four bits go above the kept 0xF, giving 0xAF, and
   // the remaining 10 lands in the next byte, whose upper bits are cleared, giving 0x02. Bytes
   // that receive no bits keep their 0xFF.
   for (Case c : {Case{0, 3, 0x5, false, {0x05, 0xFF, 0xFF}}, Case{4, 6, 0x2A, false, {0xAF, 0x02, 0xFF}},
                  Case{8, 16, 0x1234, false, {0xFF, 0x34, 0x12}}, Case{2, 1, 0, true, {0x03, 0xFF, 0xFF}},
                  Case{9, 1, 1, true, {0xFF, 0x03, 0xFF}}})
   {
      SCOPED_TRACE(c.start);
      U8 stale[3] = {0xFF, 0xFF, 0xFF};
      BitStream w(stale, 3);
      ASSERT_TRUE(w.setBitPosition(U32(c.start)));
      if (c.flag)
         w.writeFlag(c.value != 0);
      else
         w.writeInt(c.value, c.bits);
      EXPECT_EQ(stale[0], c.expect[0]);
      EXPECT_EQ(stale[1], c.expect[1]);
      EXPECT_EQ(stale[2], c.expect[2]);
   }
}

TEST(BitStream, OverrunSetsTheErrorAndChangesNothing)
{
   // Write one bit past the limit: refused whole.
   U8 buf[2] = {0x11, 0x22};
   BitStream w(buf, 2);
   // Uses 10 of the 16 bits, so the 7-bit write and the 8-bit raw write that follow are both one
   // or two bits too long.
   w.writeInt(0, 10);
   U8 before[2] = {buf[0], buf[1]};
   w.writeInt(0x7F, 7);
   EXPECT_TRUE(w.hasError());
   EXPECT_EQ(w.getBitPosition(), 10);
   EXPECT_EQ(buf[0], before[0]);
   EXPECT_EQ(buf[1], before[1]);
   EXPECT_FALSE(w._write(1, "x"));
   EXPECT_EQ(w.getBitPosition(), 10);
   // The error stays, even after writes that fit.
   w.writeInt(3, 6);
   // The error does not block writes: these 6 bits fit exactly and still move the position to the
   // limit.
   EXPECT_EQ(w.getBitPosition(), 16);
   EXPECT_TRUE(w.hasError());
   EXPECT_FALSE(w.writeFlag(true));
   EXPECT_FALSE(w.writeString(""));
   EXPECT_EQ(w.getBitPosition(), 16);

   // A read that ends exactly at the limit succeeds; past it the read yields
   // zeros and leaves the position.
   U8 data[2] = {0xFF, 0xFF};
   BitStream r(data, 2);
   EXPECT_EQ(r.readInt(16), 0xFFFFu);
   EXPECT_TRUE(r.isValid());
   EXPECT_FALSE(r.readFlag());
   EXPECT_TRUE(r.hasError());
   r.setBitPosition(5);
   // 5 + 12 is 17, one bit past the limit. None of the 11 bits that are there get delivered.
   EXPECT_EQ(r.readInt(12), 0u);
   EXPECT_EQ(r.getBitPosition(), 5);
   U8 dst[3] = {0xEE, 0xEE, 0xEE};
   // Twenty bits touch three destination bytes, and a refused read must clear all of them so no
   // stale data is left for the caller.
   r.readBits(20, dst);
   EXPECT_EQ(dst[0] | dst[1] | dst[2], 0);
   U32 u = 7;
   EXPECT_FALSE(r.readU32(&u));
   EXPECT_EQ(u, 0u);
   EXPECT_EQ(r.readSignedInt(32), 0);
   // A refused read yields a stored 0, which this format decodes as -1. Callers that need to
   // notice the failure must look at the error state.
   EXPECT_EQ(r.readSignedFloat(12), -1.0f);
   EXPECT_EQ(r.getBitPosition(), 5);
   // A string that starts inside the data but runs past it comes back empty.
   char str[256] = "stale";
   // The 11 bits left are all ones: a set flag, a length of 255 and then only two bits of codes.
   EXPECT_FALSE(r.readString(str));
   EXPECT_STREQ(str, "");

   // Re-arming clears the error.
   r.setBuffer(data, 2);
   EXPECT_TRUE(r.isValid());
}

TEST(BitStream, UnalignedReadAtTheEndStaysInsideTheBuffer)
{
   // A buffer of exactly one byte: reading its last 7 bits must not touch the
   // byte after it.
   std::unique_ptr<U8[]> one(new U8[1]);
   // The heap block has exactly the size the stream is told, so a memory checker can catch a read
   // beyond it.
   one[0] = 0xFE;
   BitStream s(one.get(), 1);
   s.setBitPosition(1);
   EXPECT_EQ(s.readInt(7), 0x7Fu);
   EXPECT_TRUE(s.isValid());

   // Starting at bit 4, each output byte joins the high nibble of one byte with the low nibble of
   // the next: 0 and 0, then F and A as 0xAF. The last four bits give 0x0A, clearing the old 0xEE
   // above them.
   std::unique_ptr<U8[]> three(new U8[3]{0x0F, 0xF0, 0xAA});
   BitStream t(three.get(), 3);
   t.setBitPosition(4);
   U8 out[3] = {0, 0, 0xEE};
   t.readBits(20, out);
   EXPECT_EQ(out[0], 0x00);
   EXPECT_EQ(out[1], 0xAF);
   EXPECT_EQ(out[2], 0x0A);
}

TEST(BitStream, PositionsAndSizes)
{
   U8 buf[10] = {};
   BitStream s(buf, 10);
   EXPECT_TRUE(s.setPosition(4));
   EXPECT_EQ(s.getBitPosition(), 32);
   // The end itself is a legal position, and isFull still answers false there.
   EXPECT_TRUE(s.setPosition(10));
   EXPECT_FALSE(s.isFull());
   // Past the buffer (and far past it, where the bit count would wrap).
   EXPECT_FALSE(s.setPosition(11));
   // 0x20000000 bytes is 2^32 bits, which is 0 in 32 bits, so a check made after the
   // multiplication would accept it.
   EXPECT_FALSE(s.setPosition(0x20000000));
   EXPECT_FALSE(s.setBitPosition(81));
   EXPECT_EQ(s.getBitPosition(), 80);
   EXPECT_EQ(s.getStreamSize(), 10u);
   s.setBitPosition(9);
   EXPECT_EQ(s.getPosition(), 2u);
   EXPECT_TRUE(s.hasCapability(Stream::StreamWrite));
   EXPECT_TRUE(s.hasCapability(Stream::StreamPosition));
   EXPECT_EQ(s.getStatus(), Stream::Ok);
   // Bad bit counts are refused, not shifted.
   s.writeInt(1, 33);
   EXPECT_TRUE(s.hasError());

   struct Case { U32 size; S32 readBits; S32 bufferBytes; };
   // The size sets only the read limit, at 8 bits per byte. 0 selects the full 1500 bytes, larger
   // sizes are capped to that, and the write limit stays at 12000 bits throughout.
   for (Case c : {Case{0, 12000, 1500}, {600, 4800, 600}, {1500, 12000, 1500}, {5000, 12000, 1500}})
   {
      SCOPED_TRACE(c.size);
      BitStream* p = BitStream::getPacketStream(c.size);
      EXPECT_EQ(p->getReadLimit(), c.readBits);
      EXPECT_EQ(p->getWriteLimit(), 12000);
      EXPECT_EQ(p->getStreamSize(), U32(c.bufferBytes));
      EXPECT_EQ(p->getBitPosition(), 0);
      EXPECT_TRUE(p->isValid());
      EXPECT_EQ(p->getStringBuffer(), nullptr);
      // Asking again returns the same object, reconfigured, so a pointer from an earlier call does
      // not keep its old limits.
      EXPECT_EQ(p, BitStream::getPacketStream(c.size));
   }
   // The whole packet buffer can be written, even when the nominal size is small.
   BitStream* p = BitStream::getPacketStream(600);
   U8 block[1500];
   std::memset(block, 0x5A, sizeof(block));
   EXPECT_TRUE(p->_write(1500, block));
   EXPECT_FALSE(p->writeFlag(true));
}

TEST(BitStream, ClassIds)
{
   U8 buf[8] = {};
   {
      ClassTableScope scope(testClassTables);
      BitStream w(buf, 8);
      // With a count of 5 the valid ids are 0 to 4. Writing 5 is refused below although it would
      // fit in 3 bits.
      w.writeClassId(4, 1, 2);
      EXPECT_EQ(w.getBitPosition(), 3);
      w.writeInt(5, 3); // an id equal to the count, as a malformed peer would send
      w.writeInt(7, 3);
      EXPECT_TRUE(w.isValid());
      w.writeClassId(5, 1, 2);
      EXPECT_TRUE(w.hasError());
      EXPECT_EQ(w.getBitPosition(), 9);

      BitStream r(buf, 8);
      EXPECT_EQ(r.readClassId(1, 2), 4);
      // The bad ids 5 and 7 are still consumed, 3 bits each, so the reader stays in step with the
      // writer and ends at bit 9.
      EXPECT_EQ(r.readClassId(1, 2), -1);
      EXPECT_EQ(r.readClassId(1, 2), -1);
      EXPECT_EQ(r.getBitPosition(), 9);
      // Groups and types outside the tables read nothing.
      EXPECT_EQ(r.readClassId(4, 0), -1);
      EXPECT_EQ(r.readClassId(0, 3), -1);
      EXPECT_EQ(r.getBitPosition(), 9);
   }
   // Without class tables every table is empty.
   BitStream r(buf, 8);
   // Relies on the scope above having ended and on no other table function being installed.
   EXPECT_EQ(r.readClassId(1, 2), -1);
   EXPECT_EQ(r.getBitPosition(), 0);
}

TEST(BitStream, RangedReadsBeyondTheRangeAreRefused)
{
   // Stored offsets a well-formed writer never produces: 0..27 takes 5 bits
   // (28 to 31 unused); 1..2^32-1 takes 32 bits (offset 2^32-1 would wrap).
   struct Case { U32 stored; S32 bits; U32 lo, hi; };
   // In the third case 10..14 spans 4 and takes 3 bits, so a stored 5 is representable but beyond
   // the range. The read then returns hi, which keeps the result within the caller's bounds, and
   // the error is what tells it from a real hi.
   for (Case c : {Case{30, 5, 0, 27}, {28, 5, 0, 27}, {5, 3, 10, 14}, {0xFFFFFFFF, 32, 1, 0xFFFFFFFF}})
   {
      SCOPED_TRACE(c.stored);
      U8 buf[4] = {};
      BitStream w(buf, 4);
      w.writeInt(c.stored, c.bits);
      BitStream r(buf, 4);
      EXPECT_EQ(r.readRangedU32(c.lo, c.hi), c.hi);
      EXPECT_TRUE(r.hasError());
   }
}

TEST(BitStream, NormalVectorEncoding)
{
   U8 buf[3] = {};
   BitStream w(buf, 3);
   w.writeNormalVector(0.0f, 1.0f, 0.0f);
   BitStream r(buf, 3);
   // 255 and 127 are the codes the signed float rows give for 0.0 in 9 and 8 bits.
   EXPECT_EQ(r.readInt(9), 255u);
   EXPECT_EQ(r.readInt(8), 127u);
   // NaN components do not reach an integer conversion.
   BitStream n(buf, 3);
   n.writeNormalVector(NaN, NaN, NaN);
   EXPECT_TRUE(n.isValid());
   EXPECT_EQ(n.getBitPosition(), 17);
}

TEST(BitStream, RelativeStrings)
{
   // Each end keeps the last string in its own buffer, and the two must hold the same text before
   // every string, or a shared prefix would be rebuilt from the wrong characters.
   char sendBuf[256] = "", recvBuf[256] = "";
   std::vector<U8> data(256, 0);
   BitStream w(data.data(), S32(data.size()));
   w.setStringBuffer(sendBuf);

   std::strcpy(sendBuf, "alpha_one");
   S32 start = w.getBitPosition();
   w.writeString("alpha_two");
   {
      BitStream peek(data.data(), S32(data.size()));
      peek.setBitPosition(U32(start));
      EXPECT_TRUE(peek.readFlag());
      // "alpha_one" and "alpha_two" share the six characters "alpha_", so the message is a set
      // flag, the offset 6 and the tail "two".
      EXPECT_EQ(peek.readInt(8), 6u);
      char tail[256];
      EXPECT_TRUE(HuffmanStringCoder::get().readString(&peek, tail));
      EXPECT_STREQ(tail, "two");
   }
   EXPECT_STREQ(sendBuf, "alpha_two");
   start = w.getBitPosition();
   w.writeString("beta");
   {
      BitStream peek(data.data(), S32(data.size()));
      peek.setBitPosition(U32(start));
      // "beta" has no prefix in common with "alpha_two", so a clear flag announces a whole string.
      EXPECT_FALSE(peek.readFlag());
   }
   w.writeString("betamax");
   w.writeString(nullptr);
   EXPECT_TRUE(w.isValid());

   // The receiver starts from the same text the sender had, otherwise the first offset would refer
   // to different characters.
   std::strcpy(recvBuf, "alpha_one");
   BitStream r(data.data(), S32(data.size()));
   r.setStringBuffer(recvBuf);
   char out[256];
   for (const char* expect : {"alpha_two", "beta", "betamax", ""})
   {
      EXPECT_TRUE(r.readString(out));
      EXPECT_STREQ(out, expect);
      EXPECT_STREQ(recvBuf, expect);
   }
   EXPECT_STREQ(recvBuf, sendBuf);
   EXPECT_EQ(r.getBitPosition(), w.getBitPosition());
}

TEST(BitStream, RelativeStringsRefuseBadOffsets)
{
   struct Case { U32 offset; std::string tail; };
   // Offset beyond the previous string, and a result longer than 255.
   for (Case c : {Case{10, "x"}, {200, std::string(100, 'e')}, {255, "a"}})
   {
      SCOPED_TRACE(c.offset);
      std::vector<U8> data(512, 0);
      BitStream w(data.data(), S32(data.size()));
      // Builds the relative form by hand. This writer has no string buffer, so writeString adds
      // just the encoded tail after the flag and offset.
      w.writeFlag(true);
      w.writeInt(c.offset, 8);
      w.writeString(c.tail.c_str());

      char recvBuf[256];
      std::memset(recvBuf, 'q', 255);
      recvBuf[255] = 0;
      if (c.offset == 10)
         std::strcpy(recvBuf, "short");
      std::string before = recvBuf;
      BitStream r(data.data(), S32(data.size()));
      r.setStringBuffer(recvBuf);
      char out[256] = "stale";
      EXPECT_FALSE(r.readString(out));
      EXPECT_TRUE(r.hasError());
      EXPECT_STREQ(out, "");
      // A refused string must leave the remembered one as it was, with no partial prefix or tail
      // written into it.
      EXPECT_EQ(before, recvBuf);
   }
}

TEST(BitStream, OwnedAndGrowingBuffers)
{
   ResizeBitStream resize;
   EXPECT_EQ(resize.getStreamSize(), 3000u);
   EXPECT_EQ(resize.getReadLimit(), 24000);
   EXPECT_EQ(resize.getWriteLimit(), 24000);
   resize.setPosition(2000);
   // validate makes room for 1500 bytes past the position. Only 1000 of the 3000 are left at 2000,
   // so the size becomes 3500.
   resize.validate();
   EXPECT_EQ(resize.getStreamSize(), 3500u);

   InfiniteBitStream inf;
   U32 lastSize = inf.getStreamSize();
   // 100000 flags fill 12500 bytes, well past the first buffer, so growth happens in the middle of
   // the run. Each time it does, at least 1500 bytes must lie beyond the position.
   for (S32 i = 0; i < 100000; i++)
   {
      inf.writeFlag((i % 3) == 0);
      if (inf.getStreamSize() != lastSize)
      {
         lastSize = inf.getStreamSize();
         ASSERT_GE(lastSize, inf.getPosition() + 1500);
      }
   }
   EXPECT_TRUE(inf.isValid());
   U32 big[300];
   for (U32 i = 0; i < 300; i++)
      big[i] = i * 2654435761u;
   // 9600 bits in a single call, the bulk counterpart of the one-bit writes above.
   inf.writeBits(300 * 32, big);
   EXPECT_TRUE(inf.isValid());

   inf.setPosition(0);
   for (S32 i = 0; i < 100000; i++)
      ASSERT_EQ(inf.readFlag(), (i % 3) == 0) << i;
   U32 back[300];
   inf.readBits(300 * 32, back);
   EXPECT_EQ(std::memcmp(big, back, sizeof(big)), 0);

   // Compacting at position 0 gives a fresh zeroed 3000-byte buffer.
   inf.setPosition(0);
   inf.compact();
   EXPECT_EQ(inf.getStreamSize(), 3000u);
   EXPECT_EQ(inf.getWriteLimit(), 24000);
   for (U32 i = 0; i < 3000; i++)
      ASSERT_EQ(inf.getBuffer()[i], 0) << i;

   // Compacting keeps the bytes before the position.
   inf.writeInt(0xBEEF, 16);
   inf.compact();
   // Two bytes lie before the position, so the new size is 2 + 3000.
   EXPECT_EQ(inf.getStreamSize(), 3002u);
   inf.setPosition(0);
   EXPECT_EQ(inf.readInt(16), 0xBEEFu);
}
