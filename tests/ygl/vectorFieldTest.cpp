// Vector fields: grid layout, strip indices, displacement, reallocation, and
// the draw calls over the recording fake GL.
#include "platform/fakeGL.h"
#include "ygl/vectorField.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Displacement callback that moves a single grid point, column 1 of row 1, right by a quarter of
// the field width; all others keep their regular place, so a test can tell moved from unmoved.
void pushRight(S32 column, S32 row, VectorField*, F32 width, F32, Point2F* p)
{
   if (column == 1 && row == 1)
      p->x += width * 0.25f;
}

// Builds the text expected in the fake GL's call record. The index type is part of it, so drawing
// with anything but 16-bit indices fails the comparison.
std::string drawCall(GLenum mode, S32 count)
{
   return "glDrawElements " + std::to_string(mode) + " " + std::to_string(count) + " " +
          std::to_string(GL_UNSIGNED_SHORT);
}

}  // namespace

TEST(VectorFieldTest, StripIndicesPairEachColumnWithTheNextRow)
{
   struct Case
   {
      S32 columns;
      // Each column i gives the pair i, i + columns: with 3 columns, point 1 is followed by 4, the
      // point below it in the next row.
      std::vector<U16> indices;
   } cases[] = {
      {3, {0, 3, 1, 4, 2, 5}},
      {2, {0, 2, 1, 3}},
      {5, {0, 5, 1, 6, 2, 7, 3, 8, 4, 9}},
   };
   for (const Case& c : cases)
   {
      VectorField field(c.columns, 4);
      std::vector<U16> got(field.getStripIndices(), field.getStripIndices() + 2 * c.columns);
      EXPECT_EQ(got, c.indices) << c.columns;
   }
}

TEST(VectorFieldTest, GridSpansTheExtent)
{
   VectorField field(16, 12);
   field.initVectorField(1.0f, 1.0f);
   struct Case
   {
      S32 column, row;
      // Spacing is extent / (count - 1), so the last column lands on the edge: column 5 of 16 is
      // at 5 / 15 = 1/3.
      F32 x, y;
   } cases[] = {{0, 0, 0.0f, 0.0f}, {15, 11, 1.0f, 1.0f}, {5, 0, 1.0f / 3.0f, 0.0f}, {0, 11, 0.0f, 1.0f}};
   for (const Case& c : cases)
   {
      const Point2F& p = field.getRegularPoints()[c.column + c.row * 16];
      EXPECT_FLOAT_EQ(p.x, c.x) << c.column << "," << c.row;
      EXPECT_FLOAT_EQ(p.y, c.y) << c.column << "," << c.row;
   }
   // Without a callback the displaced grid is the regular one.
   for (S32 i = 0; i < 16 * 12; i++)
   {
      EXPECT_EQ(field.getDisplacedPoints()[i].x, field.getRegularPoints()[i].x);
      EXPECT_EQ(field.getDisplacedPoints()[i].y, field.getRegularPoints()[i].y);
   }
}

TEST(VectorFieldTest, CallbackMovesDisplacedPointsAndTheInitialCopyKeepsThem)
{
   VectorField field(3, 3);
   // Three columns over width 8 stand at x = 0, 4 and 8. Index 4 is column 1 + row 1 * 3, which
   // the callback moves from 4 to 4 + 8 * 0.25 = 6.
   field.initVectorField(8.0f, 4.0f, pushRight);
   EXPECT_FLOAT_EQ(field.getRegularPoints()[4].x, 4.0f);
   EXPECT_FLOAT_EQ(field.getDisplacedPoints()[4].x, 6.0f);
   EXPECT_FLOAT_EQ(field.getInitialPoints()[4].x, 6.0f);
   EXPECT_FLOAT_EQ(field.getDisplacedPoints()[3].x, 0.0f);

   // Moving a point later leaves the initial copy as it was.
   field.displaced(1, 1).x = 1.0f;
   EXPECT_FLOAT_EQ(field.getInitialPoints()[4].x, 6.0f);
}

TEST(VectorFieldTest, ReallocationReplacesTheArraysAndBadSizesAreRefused)
{
   FakeGL::startConsole();
   VectorField field(4, 4);
   field.initVectorField(1.0f, 1.0f);
   ASSERT_TRUE(field.allocVectorField(2, 3));
   EXPECT_EQ(field.getColumns(), 2);
   EXPECT_EQ(field.getRows(), 3);
   // Reallocation leaves no points until initVectorField runs again for the new size.
   EXPECT_EQ(field.getRegularPoints(), nullptr);
   field.initVectorField(2.0f, 2.0f);
   EXPECT_FLOAT_EQ(field.getRegularPoints()[5].x, 2.0f);
   EXPECT_FLOAT_EQ(field.getRegularPoints()[5].y, 2.0f);

   FakeGL::Capture capture;
   // Both sides need at least 2 points; 40000 x 2 makes 80000 points, more than a 16-bit index can
   // reach.
   const S32 bad[][2] = {{1, 5}, {5, 1}, {0, 0}, {-3, 4}, {40000, 2}};
   for (const auto& size : bad)
   {
      EXPECT_FALSE(field.allocVectorField(size[0], size[1]));
      // A refusal also drops the grid held before: the first bad size meets a 2 x 3 field.
      EXPECT_EQ(field.getColumns(), 0);
      field.initVectorField(1.0f, 1.0f);   // nothing to fill
      EXPECT_EQ(field.getRegularPoints(), nullptr);
      field.renderField();                 // nothing to draw
   }
   EXPECT_EQ(FakeGL::Capture::count("VectorField::allocVectorField - a 1 x 5 grid cannot be made."), 1);
}

TEST(VectorFieldTest, RenderDrawsOneQuadStripPerRowPair)
{
   FakeGL::startConsole();
   FakeGL::Resolver resolver;
   GLLoader::unload();
   GLLoader::setResolver(&resolver);
   ASSERT_TRUE(GLLoader::load("fakegl", "fakeglu"));

   VectorField field(16, 12);
   field.initVectorField(1.0f, 1.0f);
   // Drops whatever was recorded earlier, so the comparison covers renderField alone.
   FakeGL::gRecord.calls.clear();
   field.renderField();
   // 12 rows form 11 pairs, each strip taking 2 * 16 = 32 indices.
   std::vector<std::string> want(11, drawCall(GL_QUAD_STRIP, 32));
   EXPECT_EQ(FakeGL::gRecord.calls, want);

   FakeGL::gRecord.calls.clear();
   field.visualizeField();
   // 11 strips plus two glBegin/glEnd pairs; a shorter record must stop the test before entries up
   // to 14 are read.
   ASSERT_GE(FakeGL::gRecord.calls.size(), 11u + 4u);
   EXPECT_EQ(FakeGL::gRecord.calls[0], drawCall(GL_QUAD_STRIP, 32));
   EXPECT_EQ(FakeGL::gRecord.calls[10], drawCall(GL_QUAD_STRIP, 32));
   EXPECT_EQ(FakeGL::gRecord.calls[11], "glBegin " + std::to_string(GL_LINES));
   EXPECT_EQ(FakeGL::gRecord.calls[12], "glEnd");
   EXPECT_EQ(FakeGL::gRecord.calls[13], "glBegin " + std::to_string(GL_POINTS));
   EXPECT_EQ(FakeGL::gRecord.calls[14], "glEnd");

   // The resolver is a local object, so the loader must let go of it before the test returns.
   GLLoader::unload();
   GLLoader::setResolver(nullptr);
}
