// Graph fields: reading times through keys, repeats and scales, the bounds
// corrections and their messages, key editing with its refusals (times and values
// that are not finite, negative indices), the variation readers, and "2DGF"
// blocks of both versions including malformed ones.
#include "console/simTestSupport.h"

#include "core/bitStream.h"
#include "math/mathRandom.h"
#include "ZYP/content/zypGraphField.h"
#include "ZYP/content/zypGraphReader.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

// Checks graph fields, which hold keys of time and value and interpolate between them, by editing
// them, reading them at chosen times and loading hand-built byte blocks. setBounds() comes first
// in most tests, because it fixes the time and value ranges and starts the graph again with a
// single key at time 0 holding the default value; addDataKey() then builds on that. The readers
// split a lookup in two, finding the spot for a time and then taking the value there, so graphs
// with equal timing can share the first half. Block writes the stream format byte by byte, which
// lets the tests produce data that saveStream() would not.
class GraphField : public SimTest
{
protected:
   /// Keys (0, 0) and (1, 10) over maxTime 1.
   static void ramp(zypGraphField& g)
   {
      // The bounds already supply the key (0, 0) from the default value, so the added key gets
      // index 1.
      g.setBounds(1.0f, 0.0f, 100.0f, 0.0f);
      EXPECT_EQ(g.addDataKey(1.0f, 10.0f), 1);
   }
};

/// Little-endian bytes of a "2DGF" block.
struct Block
{
   std::vector<U8> bytes;

   Block& u32(U32 v)
   {
      // Low byte first, whatever the byte order of the machine: 3 becomes 3, 0, 0, 0. Returning
      // the block lets calls be chained in file order.
      for (U32 i = 0; i < 4; i++)
         bytes.push_back(U8(v >> (8 * i)));
      return *this;
   }
   Block& f32(F32 v)
   {
      U32 bits;
      // Copies the bit pattern, so infinities and negative numbers reach the loader unchanged.
      std::memcpy(&bits, &v, 4);
      return u32(bits);
   }
   Block& header(U32 version)
   {
      // Looping over a std::string gives the four letters without a terminating zero, which would
      // shift the version that follows.
      for (char c : std::string("2DGF"))
         bytes.push_back(U8(c));
      return u32(version);
   }
   bool loadInto(zypGraphField& g)
   {
      // The stream ends exactly at the last byte written, so a read past the block fails instead
      // of finding spare memory.
      BitStream stream(bytes.data(), S32(bytes.size()));
      return g.loadStream(stream);
   }
};

// ---- Reading ----

TEST_F(GraphField, ReadsTimesThroughKeysRepeatsAndScales)
{
   zypGraphField single;
   single.setBounds(1000.0f, 0.0f, 1000.0f, 7.0f);
   ASSERT_TRUE(single.setValueScale(2.0f));
   // With one key the time does not matter, even when negative or past maxTime: the result is the
   // key's 7 times the value scale 2.
   for (F32 t : {0.0f, 0.5f, 999.0f, 5000.0f, -3.0f})
      EXPECT_FLOAT_EQ(single.getGraphValue(t), 14.0f) << t;

   struct Case
   {
      F32 scriptRepeat, time, expected;
   };
   // A repeat of 0 runs the ramp once, and times outside 0 to 1 take the nearer end. A repeat of 1
   // runs it twice in the same time: 0.5 is the end of the first pass and reads 10, while 0.75 is
   // half way through the second and reads about 5. Infinite and NaN times read the first key,
   // here 0.
   const Case cases[] = {
      {0.0f, 0.5f, 5.0f},   {0.0f, 1.0f, 10.0f},  {0.0f, 2.0f, 10.0f},   {0.0f, -3.0f, 0.0f},
      {0.0f, 0.25f, 2.5f},  {1.0f, 0.5f, 10.0f},  {1.0f, 0.75f, 4.999f}, {0.0f, 0.00005f, 0.0f},
      {0.0f, std::numeric_limits<F32>::infinity(), 0.0f}, {0.0f, std::nanf(""), 0.0f},
   };
   for (const Case& c : cases)
   {
      zypGraphField g;
      ramp(g);
      ASSERT_TRUE(g.setTimeRepeat(c.scriptRepeat));
      EXPECT_NEAR(g.getGraphValue(c.time), c.expected, 0.001f) << c.scriptRepeat << " at " << c.time;
   }
}

TEST_F(GraphField, KeysBeforeTheFirstOrAtItsTimeReadTheFirstKey)
{
   zypGraphField g;
   g.setBounds(10.0f, -100.0f, 100.0f, 3.0f);
   // The key at -2 sorts before the default key at 0, which moves to index 1, so the key at 4 gets
   // index 2. Times below zero are accepted here, unlike those past maxTime.
   EXPECT_EQ(g.addDataKey(-2.0f, -50.0f), 0);
   EXPECT_EQ(g.addDataKey(4.0f, 20.0f), 2);
   ASSERT_EQ(g.getDataKeyCount(), 3u);
   // A time at the key at 0 and one between the keys.
   EXPECT_FLOAT_EQ(g.getGraphValue(0.0f), -50.0f);
   // Half way between the keys (0, 3) and (4, 20): 3 + 17 * 0.5 = 11.5. The default key at 0 thus
   // still shapes the curve, although a read at exactly 0 gives the first key's -50.
   EXPECT_FLOAT_EQ(g.getGraphValue(2.0f), 11.5f);
   EXPECT_FLOAT_EQ(g.getGraphValue(4.0f), 20.0f);
}

TEST_F(GraphField, ReadersOfOneTimingShareALocatedTime)
{
   // Keys at 0, 0.25, middle and 1 of maxTime with the values given.
   auto fourKeys = [](zypGraphField& g, F32 a, F32 b, F32 c, F32 d, F32 middle = 0.5f, F32 maxTime = 1.0f) {
      // setBounds() must come before the keys because it starts the key list again; its default
      // value becomes the key at 0.
      g.setBounds(maxTime, -100.0f, 100.0f, a);
      g.addDataKey(0.25f, b);
      g.addDataKey(middle, c);
      g.addDataKey(1.0f, d);
   };
   zypGraphField base, sameTimes, movedKey, repeated, longer, fewer, constant, otherConstant;
   fourKeys(base, 1.0f, 3.0f, -2.0f, 7.0f);
   // Other values and another value scale, but the same key times, repeat and maxTime. Each graph
   // built after it, up to the constants, changes one part of the timing.
   fourKeys(sameTimes, -4.0f, 0.5f, 9.0f, 2.0f);
   ASSERT_TRUE(sameTimes.setValueScale(3.0f));
   fourKeys(movedKey, 1.0f, 3.0f, -2.0f, 7.0f, 0.6f);
   fourKeys(repeated, 1.0f, 3.0f, -2.0f, 7.0f);
   ASSERT_TRUE(repeated.setTimeRepeat(1.0f));
   fourKeys(longer, 1.0f, 3.0f, -2.0f, 7.0f, 0.5f, 2.0f);
   fourKeys(fewer, 1.0f, 3.0f, -2.0f, 7.0f);
   ASSERT_TRUE(fewer.removeDataKey(1));
   constant.setBounds(1.0f, -100.0f, 100.0f, 5.0f);
   otherConstant.setBounds(3.0f, -100.0f, 100.0f, -6.0f);

   const zypGraphReader reader(base);
   const struct
   {
      const zypGraphField* graph;
      bool same;
   } cases[] = {{&sameTimes, true}, {&movedKey, false}, {&repeated, false}, {&longer, false},
                {&fewer, false},    {&constant, false}};
   for (const auto& c : cases)
   {
      // Asked both ways round, since the answer must not depend on which reader is the one asking.
      const zypGraphReader other(*c.graph);
      EXPECT_EQ(reader.sameTiming(other), c.same) << (c.graph - &base);
      EXPECT_EQ(other.sameTiming(reader), c.same) << (c.graph - &base);
   }
   // Two graphs of one key share their timing even with maxTime 1 and 3, because neither reads the
   // time.
   EXPECT_TRUE(zypGraphReader(constant).sameTiming(zypGraphReader(otherConstant)));

   // A shared spot reads the other graph's own value, bit for bit, at and between
   // keys, outside the range and at times that are not numbers.
   const zypGraphReader follower(sameTimes);
   const zypGraphReader constantReader(constant);
   const zypGraphReader otherConstantReader(otherConstant);
   // The list includes times just behind a key (0.00005 and 0.25004), on keys, between them and
   // outside the range, as each may take another path in locate().
   for (F32 t : {0.0f, 0.00005f, 0.1f, 0.25f, 0.25004f, 0.3f, 0.5f, 0.75f, 1.0f, 1.5f, -1.0f,
                 std::numeric_limits<F32>::infinity(), std::nanf("")})
   {
      // One located time serves both readers. The comparisons below are exact, not within a
      // tolerance, so sharing must do the same arithmetic as a direct read; the follower applies
      // its own value scale of 3.
      const zypGraphReader::Spot spot = reader.locate(t);
      EXPECT_EQ(follower.valueAt(spot), sameTimes.getGraphValue(t)) << t;
      EXPECT_EQ(reader.valueAt(spot), base.getGraphValue(t)) << t;
      EXPECT_EQ(otherConstantReader.valueAt(constantReader.locate(t)), otherConstant.getGraphValue(t)) << t;
   }
}

TEST_F(GraphField, VariationReadersStayWithinTheBaseBounds)
{
   zypGraphField base, variation, scale;
   base.setBounds(1.0f, 0.0f, 10.0f, 5.0f);
   variation.setBounds(1.0f, 0.0f, 100.0f, 4.0f);
   scale.setBounds(1.0f, 0.0f, 100.0f, 3.0f);
   Math::setRandomSeed(7);
   for (U32 i = 0; i < 200; i++)
   {
      const F32 v = zypGraphField::getGraphBaseVariation(base, variation, 0.5f);
      // The variation 4 is spread evenly around the base value 5, giving 5 - 2 to 5 + 2.
      EXPECT_GE(v, 3.0f);
      EXPECT_LE(v, 7.0f);
      const F32 s = zypGraphField::getGraphBaseVariationScaled(base, variation, scale, 0.5f);
      // Scaling by 3 would give 9 to 21; the base graph's maximum of 10 cuts off the top.
      EXPECT_GE(s, 9.0f);
      EXPECT_LE(s, 10.0f);
   }
   // One draw per read: the same seed gives the same sequence.
   Math::setRandomSeed(11);
   const F32 first = zypGraphField::getGraphBaseVariation(base, variation, 0.0f);
   Math::setRandomSeed(11);
   // The formula by hand: base less half the variation, plus one random number times the whole
   // variation. A second draw inside the reader, or a draw in another order, would break the match
   // and shift later random numbers.
   const F32 expected = 5.0f - 2.0f + Math::scriptRandom.randF() * 4.0f;
   EXPECT_FLOAT_EQ(first, expected);
}

// ---- Bounds and keys ----

TEST_F(GraphField, SetBoundsCorrectsWithItsMessages)
{
   zypGraphField g;
   // The three corrections build on one another. The empty range is first widened by 0.001 to
   // 5.001, which the third message already shows, and the default 9 is then tested against it. A
   // default out of range becomes the minimum, not the nearer limit.
   EXPECT_EQ(g.setBounds(0.0f, 5.0f, 5.0f, 9.0f), 0);
   EXPECT_TRUE(printed("zypGraphField::setBounds() - Max Time is not valid! (maxTime:0.000000"));
   EXPECT_TRUE(printed("zypGraphField::setBounds() - Value Range has no scale! (minValue:5.000000 / maxValue:5.000000)"));
   EXPECT_TRUE(printed("zypGraphField::setBounds() - Default Value is out of range! (minValue:5.000000 / "
                       "maxValue:5.001000 / defaultValue:9.000000)"));
   EXPECT_FLOAT_EQ(g.getMaxTime(), 1.0f);
   EXPECT_FLOAT_EQ(g.getMinValue(), 5.0f);
   EXPECT_FLOAT_EQ(g.getMaxValue(), 5.001f);
   ASSERT_EQ(g.getDataKeyCount(), 1u);
   EXPECT_FLOAT_EQ(g.getDataKeyValue(0), 5.0f);

   lines().clear();
   // NaN is refused as a maximum time like 0 is, and 1 is used. The swapped limits are put in
   // order before the default is tested, so 3 lies within 2 to 8 and is kept.
   g.setBounds(std::nanf(""), 8.0f, 2.0f, 3.0f);
   EXPECT_TRUE(printed("zypGraphField::setBounds() - Value Range is not normalised! (minValue:8.000000 / maxValue:2.000000)"));
   EXPECT_FLOAT_EQ(g.getMaxTime(), 1.0f);
   EXPECT_FLOAT_EQ(g.getMinValue(), 2.0f);
   EXPECT_FLOAT_EQ(g.getDataKeyValue(0), 3.0f);
}

TEST_F(GraphField, KeyEditingAndItsRefusals)
{
   zypGraphField g;
   ramp(g);
   // An existing time takes the new value.
   EXPECT_EQ(g.addDataKey(1.0f, 20.0f), 1);
   // Keys stay sorted by time, so this one takes index 1 and the key at 1.0 moves to 2.
   EXPECT_EQ(g.addDataKey(0.5f, 1.0f), 1);
   EXPECT_EQ(g.getDataKeyCount(), 3u);

   const F32 inf = std::numeric_limits<F32>::infinity();
   EXPECT_EQ(g.addDataKey(1.5f, 1.0f), -1);
   EXPECT_TRUE(printed("zypGraphField::addDataKey() - Time is out of bounds! (time:1.500000)"));
   EXPECT_EQ(g.addDataKey(std::nanf(""), 1.0f), -1);
   EXPECT_EQ(g.addDataKey(-inf, 1.0f), -1);
   EXPECT_EQ(g.addDataKey(0.25f, inf), -1);
   EXPECT_FALSE(g.setDataKeyValue(1, inf));
   // The largest U32 must fail the range test rather than wrap round to a key. The message prints
   // it as -1, followed by the last valid index, 2, not the count of 3.
   EXPECT_FALSE(g.setDataKeyValue(U32(-1), 4.0f));
   EXPECT_TRUE(printed("setDataKeyValue() - Index out of range! (-1 of 2)"));
   EXPECT_FALSE(g.removeDataKey(0));
   EXPECT_TRUE(printed("removeDataKey() - Cannot remove first Data-Key!"));
   EXPECT_FALSE(g.removeDataKey(3));
   EXPECT_TRUE(printed("removeDataKey() - Index out of range! (3 of 2)"));
   // None of the refused calls above may have left a trace: the same three keys with their values
   // are still there.
   ASSERT_EQ(g.getDataKeyCount(), 3u);
   EXPECT_FLOAT_EQ(g.getDataKeyTime(1), 0.5f);
   EXPECT_FLOAT_EQ(g.getDataKeyValue(1), 1.0f);
   EXPECT_FLOAT_EQ(g.getDataKeyValue(2), 20.0f);

   EXPECT_FALSE(g.setTimeRepeat(-0.5f));
   EXPECT_TRUE(printed("zypGraphField::setTimeRepeat() - Invalid Time Repeat! (-0.500000)"));
   EXPECT_FALSE(g.setTimeRepeat(inf));
   EXPECT_FALSE(g.setValueScale(-1.0f));
   EXPECT_TRUE(printed("zypGraphField::setValueScale() - Invalid Value Scale! (-1.000000)"));
   EXPECT_FLOAT_EQ(g.getTimeRepeat(), 0.0f);
   EXPECT_FLOAT_EQ(g.getValueScale(), 1.0f);

   EXPECT_TRUE(g.removeDataKey(1));
   g.clearDataKeys();
   // Clearing does not empty the graph: a key at time 0 remains, so a read still finds a value.
   ASSERT_EQ(g.getDataKeyCount(), 1u);
   EXPECT_FLOAT_EQ(g.getDataKeyTime(0), 0.0f);
   EXPECT_FLOAT_EQ(g.getDataKeyValue(0), 0.0f);
}

// ---- Stream block ----

TEST_F(GraphField, BlocksOfBothVersionsAndARoundTrip)
{
   zypGraphField v2;
   Block two;
   // The order is repeat, value scale, maximum time, minimum, maximum, default and key count, then
   // pairs of time and value. The repeat is stored one higher than the getter reports, so 2 in the
   // file reads back as 1.
   two.header(2).f32(2.0f).f32(2.0f).f32(10.0f).f32(0.0f).f32(100.0f).f32(1.0f).u32(3);
   two.f32(0.0f).f32(4.0f).f32(20.0f).f32(9.0f).f32(5.0f).f32(6.0f);
   ASSERT_TRUE(two.loadInto(v2));
   EXPECT_FLOAT_EQ(v2.getValueScale(), 2.0f);
   EXPECT_FLOAT_EQ(v2.getTimeRepeat(), 1.0f);
   // The key past maxTime is skipped with its message; the load goes on.
   EXPECT_TRUE(printed("zypGraphField::addDataKey() - Time is out of bounds! (time:20.000000)"));
   ASSERT_EQ(v2.getDataKeyCount(), 2u);
   EXPECT_FLOAT_EQ(v2.getDataKeyValue(0), 4.0f);
   EXPECT_FLOAT_EQ(v2.getDataKeyTime(1), 5.0f);

   zypGraphField v1;
   // Version 1 stores no value scale. Setting 3 beforehand shows that the load puts the scale back
   // to 1 instead of keeping the old one.
   ASSERT_TRUE(v1.setValueScale(3.0f));
   Block one;
   one.header(1).f32(1.0f).f32(10.0f).f32(0.0f).f32(100.0f).f32(1.0f).u32(1).f32(2.0f).f32(8.0f);
   ASSERT_TRUE(one.loadInto(v1));
   EXPECT_FLOAT_EQ(v1.getValueScale(), 1.0f);
   // The block's one key at time 2 joins the default key at 0.
   EXPECT_EQ(v1.getDataKeyCount(), 2u);

   // Saved as version 2, once per save key.
   std::vector<U8> buffer(256);
   BitStream out(buffer.data(), S32(buffer.size()));
   ASSERT_TRUE(v2.saveStream(out, 5));
   const U32 written = out.getPosition();
   // A second save with the same key, 5, succeeds but writes nothing, so a graph shared by several
   // owners appears once in the stream.
   ASSERT_TRUE(v2.saveStream(out, 5));
   EXPECT_EQ(out.getPosition(), written);
   // Tag, version, six floats and the key count, then two keys of eight bytes: 52 bytes.
   EXPECT_EQ(written, 4u + 4u + 7u * 4u + 2u * 8u);
   EXPECT_EQ(std::string(buffer.begin(), buffer.begin() + 4), "2DGF");
   zypGraphField copy;
   BitStream in(buffer.data(), S32(written));
   ASSERT_TRUE(copy.loadStream(in));
   EXPECT_FLOAT_EQ(copy.getValueScale(), 2.0f);
   EXPECT_FLOAT_EQ(copy.getTimeRepeat(), 1.0f);
   // Time 2.5 with two passes falls on graph time 5, whose key holds 6; the scale of 2 makes it 12
   // in both graphs.
   EXPECT_FLOAT_EQ(copy.getGraphValue(2.5f), v2.getGraphValue(2.5f));
}

TEST_F(GraphField, MalformedBlocksAreRefused)
{
   const F32 inf = std::numeric_limits<F32>::infinity();
   struct Case
   {
      const char* what;
      Block block;
   };
   std::vector<Case> cases;
   cases.push_back({"negative repeat", Block()});
   cases.back().block.header(2).f32(-1.0f).f32(1.0f).f32(1.0f).f32(0.0f).f32(1.0f).f32(0.0f).u32(0);
   cases.push_back({"infinite repeat", Block()});
   cases.back().block.header(2).f32(inf).f32(1.0f).f32(1.0f).f32(0.0f).f32(1.0f).f32(0.0f).u32(0);
   cases.push_back({"count past the data", Block()});
   // At eight bytes a key this count needs 0x100000000 bytes, which becomes 0 in 32 bits. A size
   // test done in 32 bits would therefore let it pass.
   cases.back().block.header(2).f32(1.0f).f32(1.0f).f32(1.0f).f32(0.0f).f32(1.0f).f32(0.0f).u32(0x20000000);
   cases.push_back({"short header", Block()});
   cases.back().block.header(1).f32(1.0f).f32(1.0f);
   cases.push_back({"unknown version", Block()});
   // The rest is a valid version 2 body, so the version number alone must cause the refusal.
   cases.back().block.header(3).f32(1.0f).f32(1.0f).f32(1.0f).f32(0.0f).f32(1.0f).f32(0.0f).u32(0);
   for (Case& c : cases)
   {
      zypGraphField g;
      // Starts from a usable graph with one key, so keys added by a failed load would be seen.
      g.setBounds(1.0f, 0.0f, 1.0f, 0.5f);
      EXPECT_FALSE(c.block.loadInto(g)) << c.what;
      // Nothing read makes keys out of nowhere.
      EXPECT_LE(g.getDataKeyCount(), 1u) << c.what;
   }
   EXPECT_TRUE(printed("zypGraphField::loadStream() - Could not find handler for Version 3!"));
   Block wrongTag;
   wrongTag.bytes = {'2', 'D', 'P', 'E', 2, 0, 0, 0};
   zypGraphField g;
   EXPECT_FALSE(wrongTag.loadInto(g));
   EXPECT_TRUE(printed("zypGraphField::loadStream() - Invalid Stream Header ID!"));
}

}  // namespace
