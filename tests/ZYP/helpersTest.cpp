// Text-argument elements, tolerance tests and the 2D geometry helpers.
#include "ZYP/collision/zypCollisionStatus.h"
#include "ZYP/zypGeometry.h"
#include "ZYP/zypStringElements.h"
#include "platform/stringTable.h"
#include "math/mathRect.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// Copying into a std::string before returning keeps the text valid after the local buffer is gone.
// The buffer holds 63 characters and the terminator, so longer elements come back cut.
std::string element(const char* text, U32 index)
{
   char buffer[64];
   return getStringElement(text, index, buffer, sizeof(buffer));
}

TEST(StringElements, ElementsSkipRunsOfSeparators)
{
   struct Case
   {
      const char* text;
      U32 index;
      const char* expected;
   };
   // An index past the last element yields a single space rather than an empty string: "a b" has
   // elements 0 and 1, so index 2 gives " ", and so does any index into "".
   const Case cases[] = {
      {"a b", 1, "b"},     {"a b ", 1, "b"},          {"a b", 2, " "},          {"  \tword", 0, "word"},
      {"x\n y\t\tz", 2, "z"}, {"", 0, " "},           {"one", 0, "one"},       {"1.5 -2", 1, "-2"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(element(c.text, c.index), c.expected) << c.text << " #" << c.index;
   EXPECT_EQ(countWords("  a\tbb \n c  "), 3u);
   EXPECT_EQ(countWords(""), 0u);
   EXPECT_EQ(countWords(nullptr), 0u);
}

TEST(StringElements, LongElementsAreCutToTheBuffer)
{
   const std::string longWord(10000, 'q');
   const std::string text = "a " + longWord + " b";
   char small[8];
   // Eight bytes leave room for seven letters and the terminator.
   EXPECT_STREQ(getStringElement(text.c_str(), 1, small, sizeof(small)), "qqqqqqq");
   // The span reports the full 10000 characters, so the cut belongs to the copy into the buffer
   // and not to the search. The element after the long word is therefore still found at its own
   // index.
   zypStringElementSpan span;
   ASSERT_TRUE(findStringElement(text.c_str(), 1, span));
   EXPECT_EQ(span.length, 10000u);
   EXPECT_EQ(element(text.c_str(), 2), "b");
}

TEST(StringElements, VectorsNeedEnoughElements)
{
   // The table is a global shared by the whole test process, so it is created only if nothing has
   // done so already.
   if (!StringTable)
      InternedStringTable::create();
   // Too few elements give a zero vector, not a partly filled one: "5" becomes 0 0, not 5 0. The
   // optional index names the first element to read, so index 2 of "1 2 3" leaves one number and
   // also fails.
   Point2F v = getStringElementVector("5");
   EXPECT_EQ(v, Point2F(0.0f, 0.0f));
   v = getStringElementVector("1 2 3", 1);
   EXPECT_EQ(v, Point2F(2.0f, 3.0f));
   EXPECT_EQ(getStringElementVector("1 2 3", 2), Point2F(0.0f, 0.0f));
   Point3F p = getStringElementVector3D("1 2");
   EXPECT_TRUE(p.x == 0.0f && p.y == 0.0f && p.z == 0.0f);
   p = getStringElementVector3D("1 2 3");
   EXPECT_TRUE(p.x == 1.0f && p.y == 2.0f && p.z == 3.0f);
}

TEST(StringElements, NumbersAreDecimalOnly)
{
   EXPECT_EQ(zypReadFloat("nan"), 0.0f);
   EXPECT_EQ(zypReadFloat("inf"), 0.0f);
   EXPECT_EQ(zypReadFloat("0x10"), 0.0f);
   EXPECT_EQ(zypReadFloat(" -2.5e1x"), -25.0f);
   // Element 1 is "0x1p4", which a hexadecimal float reader would take as 16.
   EXPECT_EQ(getStringElementNumber("nan 0x1p4 7", 1), 0.0f);
   // Masks keep all 32 bits, so "-1" and "4294967295" give the same value, and reading the latter
   // as a signed integer wraps to -1.
   EXPECT_EQ(zypReadMask("4294967295"), 0xFFFFFFFFu);
   EXPECT_EQ(zypReadMask("-1"), 0xFFFFFFFFu);
   EXPECT_EQ(zypReadInt("4294967295"), -1);
   EXPECT_EQ(zypReadInt("12abc"), 12);
   F32 value = 0.0f;
   // Null means no number was read. On success the pointer stops right after the number, leaving
   // the separator for the next scan.
   EXPECT_EQ(zypScanFloat("  inf", value), nullptr);
   const char* end = zypScanFloat(" 1.5e2 3", value);
   ASSERT_NE(end, nullptr);
   EXPECT_EQ(value, 150.0f);
   EXPECT_STREQ(end, " 3");
}

TEST(Geometry, EpsilonTests)
{
   EXPECT_FALSE(isNotEqualEpsilon(1.0f, 1.00005f));
   EXPECT_TRUE(isNotEqualEpsilon(1.0f, 1.0002f));
   EXPECT_TRUE(isEqualPoint2FEpsilon(Point2F(1.0f, 2.0f), Point2F(1.00005f, 1.99995f)));
   EXPECT_FALSE(isEqualPoint2FEpsilon(Point2F(1.0f, 2.0f), Point2F(1.0f, 2.001f)));
   EXPECT_FALSE(isNotZeroEpsilon(0.00005f));
   EXPECT_FALSE(isNotZeroEpsilon(-0.00005f));
   // The tolerance is 0.0001, and a value exactly on it already counts as not zero.
   EXPECT_TRUE(isNotZeroEpsilon(0.0001f));
   EXPECT_TRUE(isNotZeroEpsilon(-0.0002f));
}

TEST(Geometry, TransformsApplyTheMatrixThenTheOffset)
{
   // Row by row, 2 3 turns into (0*2 + 1*3, -1*2 + 0*3) = 3 -2, and the offset 10 20 then makes it
   // 13 18. Adding the offset first would give another result.
   const F32 quarterTurn[4] = {0.0f, 1.0f, -1.0f, 0.0f};
   EXPECT_EQ(transformPoint2F(Point2F(2.0f, 3.0f), quarterTurn, Point2F(10.0f, 20.0f)), Point2F(13.0f, 18.0f));
   const Point2F corners[4] = {Point2F(-1, -1), Point2F(1, -1), Point2F(1, 1), Point2F(-1, 1)};
   Point2F out[4];
   transformRectangle2D(corners, quarterTurn, Point2F(0.0f, 0.0f), out);
   EXPECT_EQ(out[0], Point2F(-1.0f, 1.0f));
   EXPECT_EQ(out[1], Point2F(-1.0f, -1.0f));
}

TEST(Geometry, PointInRectangleTakesCornersInAnyOrder)
{
   EXPECT_TRUE(pointInRectangle2D(Point2F(1, 1), Point2F(0, 0), Point2F(0.5f, 0.5f)));
   EXPECT_TRUE(pointInRectangle2D(Point2F(1, 1), Point2F(0, 0), Point2F(1, 1)));
   EXPECT_FALSE(pointInRectangle2D(Point2F(1, 1), Point2F(0, 0), Point2F(1.01f, 0.5f)));
}

TEST(Geometry, SlabTest)
{
   struct Case
   {
      Point2F start, end;
      bool hits;
   };
   const Point2F lo(0, 0), hi(1, 1);
   // The segment passing the corner overlaps the box on each axis taken alone, yet leaves the y
   // range at about 0.05 of its length and enters the x range only at 0.67. The last two cases
   // have no length, so neither axis has a direction to divide by.
   const Case cases[] = {
      {Point2F(-1, 0.5f), Point2F(2, 0.5f), true},   // straight through
      {Point2F(-1, 2), Point2F(2, 2), false},        // above the box
      {Point2F(1, -1), Point2F(1, 2), true},         // along the right side
      {Point2F(0.2f, 0.2f), Point2F(0.3f, 0.4f), true},  // inside
      {Point2F(-2, -1), Point2F(-1, 3), false},      // left of the box
      {Point2F(-1, 1.5f), Point2F(1.5f, -1), true},  // diagonal across a corner
      {Point2F(-1, 0.9f), Point2F(0.5f, 3), false},  // passes the corner outside
      {Point2F(2, 2), Point2F(2, 2), false},         // a point outside
      {Point2F(0.5f, 1), Point2F(0.5f, 1), true},    // a point on the edge
   };
   for (const Case& c : cases)
      EXPECT_EQ(segmentIntersectsRectangle(c.start, c.end, lo, hi), c.hits)
         << c.start.x << "," << c.start.y << " -> " << c.end.x << "," << c.end.y;
}

TEST(Geometry, RectInset)
{
   RectF r(0.0f, 0.0f, 10.0f, 6.0f);
   // The inset applies to both sides: the width shrinks by 2 * 1 and the height by 2 * 2, while
   // the corner moves by 1 2.
   r.inset(1.0f, 2.0f);
   EXPECT_EQ(r, RectF(1.0f, 2.0f, 8.0f, 2.0f));
}

}  // namespace

namespace {

TEST(Geometry, CollisionTimeOrder)
{
   zypCollisionStatus early, late, same;
   early.collisionTime = 0.25f;
   late.collisionTime = 0.5f;
   same.collisionTime = 0.25f;
   EXPECT_EQ(zypCollisionTimeOrder(early, late), -1);
   EXPECT_EQ(zypCollisionTimeOrder(late, early), 1);
   EXPECT_EQ(zypCollisionTimeOrder(early, same), 0);
}

}  // namespace
