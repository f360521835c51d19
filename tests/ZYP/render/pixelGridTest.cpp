// The pixel grid of a scene view: world rectangles snapped to whole pixels inside the
// viewport, grids without pixels, and the projection held as GL holds it.
#include "sceneGLFixture.h"

#include "ZYP/render/zypPixelGrid.h"

namespace {

/// Pixels 10 .. 110 across and 20 .. 120 up showing the world 0 .. 50 both ways,
/// y running down (0.5 world units a pixel).
zypPixelGrid testGrid()
{
   return zypPixelGrid(RectI(10, 20, 100, 100), 0.0, 50.0, 50.0, 0.0);
}

TEST(PixelGrid, SnapsToTheNearestPixelEdgesInsideTheViewport)
{
   const struct
   {
      RectF world;
      bool snapped;
      RectI viewport;
   } cases[] = {
      {RectF(10.0f, 10.0f, 20.0f, 20.0f), true, RectI(30, 60, 40, 40)},
      // Edges within half a pixel round to the same pixels.
      {RectF(10.2f, 10.2f, 20.0f, 20.0f), true, RectI(30, 60, 40, 40)},
      {RectF(10.3f, 10.0f, 20.0f, 20.0f), true, RectI(31, 60, 40, 40)},
      // Cut to the viewport.
      {RectF(-10.0f, -10.0f, 30.0f, 30.0f), true, RectI(10, 80, 40, 40)},
      {RectF(-100.0f, -100.0f, 300.0f, 300.0f), true, RectI(10, 20, 100, 100)},
      // Less than a whole pixel, or nothing inside: nothing.
      {RectF(10.0f, 10.0f, 0.2f, 20.0f), false, RectI()},
      {RectF(60.0f, 0.0f, 10.0f, 10.0f), false, RectI()},
   };
   const zypPixelGrid grid = testGrid();
   for (const auto& c : cases)
   {
      SCOPED_TRACE(testing::Message() << c.world.point.x << " " << c.world.point.y << " " << c.world.extent.x);
      zypPixelGrid::Snap snap;
      ASSERT_EQ(grid.snap(c.world, snap), c.snapped);
      if (!c.snapped)
         continue;
      EXPECT_EQ(snap.viewport, c.viewport);
      // The world edges are those of the snapped pixels.
      EXPECT_NEAR(snap.left, (c.viewport.point.x - 10) * 0.5, 1e-4);
      EXPECT_NEAR(snap.right, (c.viewport.point.x + c.viewport.extent.x - 10) * 0.5, 1e-4);
      EXPECT_NEAR(snap.bottom, 50.0 - (c.viewport.point.y - 20) * 0.5, 1e-4);
      EXPECT_NEAR(snap.top, 50.0 - (c.viewport.point.y + c.viewport.extent.y - 20) * 0.5, 1e-4);
   }
}

TEST(PixelGrid, WithoutPixelsNothingSnaps)
{
   zypPixelGrid::Snap snap;
   const RectF world(0.0f, 0.0f, 10.0f, 10.0f);
   const zypPixelGrid grids[] = {zypPixelGrid(), zypPixelGrid(RectI(0, 0, 0, 100), 0.0, 50.0, 50.0, 0.0),
                                 zypPixelGrid(RectI(0, 0, 100, -1), 0.0, 50.0, 50.0, 0.0)};
   for (const zypPixelGrid& grid : grids)
   {
      EXPECT_FALSE(grid.isValid());
      EXPECT_FALSE(grid.snap(world, snap));
   }
   EXPECT_TRUE(testGrid().isValid());
}

TEST(PixelGrid, PixelsAndWorldMapBothWays)
{
   const zypPixelGrid grid = testGrid();
   // The projection is single precision: pixels within a small fraction.
   EXPECT_NEAR(grid.pixelX(0.0), 10.0, 1e-4);
   EXPECT_NEAR(grid.pixelX(50.0), 110.0, 1e-4);
   EXPECT_NEAR(grid.pixelY(0.0), 120.0, 1e-4);
   EXPECT_NEAR(grid.pixelY(50.0), 20.0, 1e-4);
   for (F64 x : {0.0, 12.5, 33.0, 50.0})
   {
      EXPECT_NEAR(grid.worldX(grid.pixelX(x)), x, 1e-5);
      EXPECT_NEAR(grid.worldY(grid.pixelY(x)), x, 1e-5);
   }
   EXPECT_FLOAT_EQ(grid.deviceX(0.0f), -1.0f);
   EXPECT_FLOAT_EQ(grid.deviceY(0.0f), 1.0f);
}

// Snapping must agree to the last bit with the projection GL draws through.
TEST_F(SceneGLTest, PixelGridHoldsTheProjectionAsGLDoes)
{
   const F64 rects[][4] = {{0.0, 100.0, 100.0, 0.0},
                           {-47.3, 12.9, 81.7, -3.3},
                           {1000.1, 1333.7, -20.05, 7.77},
                           {-0.001, 0.002, 0.003, -0.004}};
   for (const auto& r : rects)
   {
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrtho(r[0], r[1], r[2], r[3], 0.0, 32.0);
      F32 m[16];
      glGetFloatv(GL_PROJECTION_MATRIX, m);
      glLoadIdentity();
      glMatrixMode(GL_MODELVIEW);
      const zypPixelGrid grid(RectI(0, 0, Size, Size), r[0], r[1], r[2], r[3]);
      for (F32 v : {0.0f, 1.0f, -3.75f, 12.345f})
      {
         EXPECT_EQ(grid.deviceX(v), m[0] * v + m[12]) << r[0] << " " << v;
         EXPECT_EQ(grid.deviceY(v), m[5] * v + m[13]) << r[2] << " " << v;
      }
   }
}

}  // namespace
