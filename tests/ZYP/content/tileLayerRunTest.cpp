// Tile layers at run time without a window: picking with pan and wrap, auto-pan and
// the cursor blink, tile bodies answered to collision areas (axis-aligned and
// rotated), the layer-wide polygon split over its tiles, and script collisions that
// clear tiles or delete the layer while the step still holds their bodies.
#include "ZYP/content/tileFixture.h"

#include "ZYP/content/zypTileMap.h"
#include "ZYP/core/zypDebugStats.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneStep.h"

#include <cmath>
#include <string>

namespace {

// Fixture whose layers put tile edges on multiples of 16, so a world point divided by 16 gives its
// cell while the layer is neither panned nor turned. Tests here call picking, ticking and the area
// query directly. TileCollision below adds a moving object and runs whole scene steps.
class TileRun : public TileFixture
{
protected:
   void SetUp() override
   {
      TileFixture::SetUp();
      // A fatal failure in SetUp makes GoogleTest skip the test body, so tests can name "Sheet"
      // without checking for it.
      ASSERT_TRUE(sheet());
   }

   /// countX x countY tiles of 16 units with the top-left corner at (0, 0), unrotated.
   zypTileLayer* layer(S32 countX = 10, S32 countY = 10)
   {
      // The map returns an id, not a pointer, so the layer is looked up. A failed creation or
      // another type ends up null here. ASSERT_TRUE can't be used in a function that returns a
      // value, hence EXPECT_TRUE and the explicit null return.
      zypTileLayer* l = dynamic_cast<zypTileLayer*>(Sim::findObject(map->createTileLayer(countX, countY, 16.0f, 16.0f)));
      EXPECT_TRUE(l);
      if (!l)
         return nullptr;
      // Size equals tile count times tile size, and the position is the centre: 10 x 10 tiles give
      // a size of 160 centred on (80, 80), which covers 0 to 160 on both axes.
      l->setSize(Point2F(16.0f * countX, 16.0f * countY));
      l->setPosition(Point2F(8.0f * countX, 8.0f * countY));
      // Must follow a change of size, position or rotation before the layer is queried; the
      // rotation tests repeat the call for the same reason.
      l->updateSpatialConfig(false);
      return l;
   }

   /// Every cell a static tile.
   static void fill(zypTileLayer* l, bool collision)
   {
      for (U32 y = 0; y < l->getTileCountY(); y++)
         for (U32 x = 0; x < l->getTileCountX(); x++)
         {
            // A fatal assertion leaves only this helper. The calling test goes on with a partly
            // filled layer, already marked as failed.
            ASSERT_TRUE(l->setStaticTile(S32(x), S32(y), "Sheet", 0));
            if (collision)
               l->setTileCollisionActive(S32(x), S32(y), true);
         }
   }

   static std::string pick(zypTileLayer* l, F32 x, F32 y)
   {
      // Left unset on purpose of the call: they are read only after pickTile has returned true.
      S32 column, row;
      if (!l->pickTile(Point2F(x, y), column, row))
         return "none";
      return std::to_string(column) + " " + std::to_string(row);
   }

   static std::string eval(const std::string& code) { return Con::evaluate(code.c_str()); }

   void tick(zypSceneObject* object, F32 elapsed)
   {
      // Integrates this one object with no scene step around it, so a test picks the exact elapsed
      // time and nothing else moves. The statistics are thrown away.
      zypDebugStats stats;
      object->integrateObject(0.0f, elapsed, stats);
   }

   /// The names of the bodies a collision area gets.
   static std::string bodies(zypTileLayer* l, const RectF& area)
   {
      std::string names;
      // Keeps the order in which the layer returns the bodies, so the expected texts also fix that
      // order: row by row, columns ascending within a row.
      for (zypPhysics* physics : l->getCollisionAreaPhysics(area))
         names += std::string(names.empty() ? "" : ", ") + physics->getPhysicsName();
      return names;
   }
};

// ---- Picking ----

TEST_F(TileRun, PicksThroughPanAndWrap)
{
   zypTileLayer* l = layer();
   struct Case
   {
      const char* what;
      F32 panX;
      bool wrapX;
      U32 countX;
      F32 x, y;
      const char* answer;
   };
   // The column is floor((x + pan) / 16), wrapped where allowed. Pan 40 and x 24 give 64 / 16 = 4,
   // which is 0 of 4 columns. Pan -100 leaves 4 units of its first tile, so x 4 is already the
   // next column. With pan 8, x 155 measures 163, past the width of 160, so wrapping doesn't help.
   // For the saturated index, 2147483648 mod 10 is 8, and 10 - 8 is 2.
   const Case cases[] = {
      {"unpanned", 0.0f, false, 10, 17.0f, 33.0f, "1 2"},
      {"left of the layer", 0.0f, false, 10, -1.0f, 5.0f, "none"},
      {"below the layer", 0.0f, false, 10, 5.0f, 160.0f, "none"},
      // Pan 40 starts in column 2, 8 units in.
      {"panned, first tile", 40.0f, true, 4, 0.0f, 5.0f, "2 0"},
      {"panned, second tile", 40.0f, true, 4, 8.0f, 5.0f, "3 0"},
      {"panned, wrapped", 40.0f, true, 4, 24.0f, 5.0f, "0 0"},
      {"panned, wrapped again", 40.0f, true, 4, 56.0f, 5.0f, "2 0"},
      {"panned past the last column", 40.0f, false, 4, 40.0f, 5.0f, "none"},
      // -100 / 16 = -6.25: column -7 wrapped into 1, 12 units in.
      {"negative pan beyond the width", -100.0f, true, 4, 0.0f, 5.0f, "1 0"},
      {"negative pan, next tile", -100.0f, true, 4, 4.0f, 5.0f, "2 0"},
      // The pick measures from the partly panned first tile, bounded by the layer's width.
      {"half-tile pan, first units", 8.0f, true, 10, 3.0f, 5.0f, "0 0"},
      {"half-tile pan, last units", 8.0f, true, 10, 155.0f, 5.0f, "none"},
      // The saturated index -2^31 wraps into column 2.
      {"a pan no S32 holds", 1.0e30f, true, 10, 3.0f, 5.0f, "2 0"},
   };
   for (const Case& c : cases)
   {
      // Adds the case name to a failure message. All cases share one layer, so each sets its
      // count, wrap and pan anew and doesn't depend on the case before it.
      SCOPED_TRACE(c.what);
      l->resizeLayer(S32(c.countX), 10);
      l->setWrap(c.wrapX, false);
      l->setPanPosition(Point2F(c.panX, 0.0f));
      EXPECT_EQ(pick(l, c.x, c.y), c.answer);
   }
   // The same along Y.
   l->setPanPosition(Point2F(0.0f, 8.0f));
   // The last case left 10 x 10 tiles, so Y behaves as X did: 3 + 8 = 11 is still row 0, while 155
   // + 8 = 163 is past 160.
   l->setWrap(false, true);
   EXPECT_EQ(pick(l, 5.0f, 3.0f), "0 0");
   EXPECT_EQ(pick(l, 5.0f, 155.0f), "none");
   // Script may pass the point as one "x y" string or as two numbers. With the Y pan of 8 still
   // set, (20 + 8) / 16 gives row 1. A miss comes back as an empty string.
   EXPECT_EQ(eval("return " + std::to_string(l->getId()) + ".pickTile(\"5 20\");"), "0 1");
   EXPECT_EQ(eval("return " + std::to_string(l->getId()) + ".pickTile(5, -20);"), "");
   lines().clear();
   eval(std::to_string(l->getId()) + ".pickTile(\"5\");");
   // Stops before back() is called on an empty list, which would be undefined.
   ASSERT_FALSE(lines().empty());
   EXPECT_EQ(lines().back(), "zypTileLayer::pickTile() - Invalid number of parameters!");
}

TEST_F(TileRun, PicksOnARotatedLayer)
{
   zypTileLayer* l = layer(4, 4);
   l->setRotation(90.0f);
   l->updateSpatialConfig(false);
   // Turned a quarter clockwise about (32, 32): the top-left corner is now at (64, 0)
   // and columns run down the screen, rows to the left.
   EXPECT_EQ(pick(l, 60.0f, 20.0f), "1 0");
   // After the quarter turn the column is y / 16 and the row is (64 - x) / 16. Point (20, 60)
   // gives column 3 and row 44 / 16 = 2. An x of 70 lies beyond the edge at 64 and hits nothing.
   EXPECT_EQ(pick(l, 20.0f, 60.0f), "3 2");
   EXPECT_EQ(pick(l, 70.0f, 20.0f), "none");
}

// ---- Tick ----

TEST_F(TileRun, AutoPanAddsSpeedTimesStep)
{
   zypTileLayer* l = layer();
   const std::string id = std::to_string(l->getId());
   // The Y speed would add 0.000025 in half a second, yet the pan must stay at zero:
   // EXPECT_FLOAT_EQ accepts no such difference next to 0, so a speed this small has to count as
   // none.
   eval(id + ".setAutoPan(10, 0.00005);");
   tick(l, 0.5f);
   EXPECT_FLOAT_EQ(l->getPanPosition().x, 5.0f);
   EXPECT_FLOAT_EQ(l->getPanPosition().y, 0.0f);
   EXPECT_EQ(eval("return " + id + ".getPanPositionX();"), "5");

   // Angle 0 points up, towards negative Y, and 90 points right: the speed is (sin, -cos) times
   // 20. The sine and cosine leave small residues, so the results are compared with a tolerance.
   eval(id + ".setAutoPanPolar(90, 20);");
   EXPECT_NEAR(l->getAutoPan().x, 20.0f, 1e-4f);
   EXPECT_NEAR(l->getAutoPan().y, 0.0f, 1e-4f);
   eval(id + ".setAutoPanPolar(0, 20);");
   EXPECT_NEAR(l->getAutoPan().x, 0.0f, 1e-4f);
   EXPECT_NEAR(l->getAutoPan().y, -20.0f, 1e-4f);

   // Without wrap the pan grows; with wrap it stays within one width (160) of 0.
   l->setPanPosition(Point2F(0.0f, 0.0f));
   l->setAutoPan(Point2F(100.0f, -100.0f));
   // Wrap is on for Y only. Two seconds at 100 move each axis by 200: X keeps 200, while Y goes to
   // -200 and is brought back by one height of 160 to -40, keeping its sign.
   l->setWrap(false, true);
   tick(l, 2.0f);
   EXPECT_FLOAT_EQ(l->getPanPosition().x, 200.0f);
   EXPECT_FLOAT_EQ(l->getPanPosition().y, -40.0f);
   // Set by script, a pan is kept as it is.
   eval(id + ".setPanPosition(\"1000 -1000\");");
   EXPECT_FLOAT_EQ(l->getPanPosition().x, 1000.0f);
   EXPECT_FLOAT_EQ(l->getPanPosition().y, -1000.0f);
   lines().clear();
   // 1e39 is beyond the largest F32, about 3.4e38. The call is refused with one message and the
   // earlier pan stays.
   eval(id + ".setPanPosition(1e39, 0);");
   EXPECT_FLOAT_EQ(l->getPanPosition().x, 1000.0f);
   EXPECT_EQ(lines().size(), 1u);
}

TEST_F(TileRun, CursorBlinksEveryQuarterSecondByDefault)
{
   zypTileLayer* l = layer();
   eval(std::to_string(l->getId()) + ".setCursorIconActive(true);");
   EXPECT_TRUE(l->getCursorShown());
   // The shown state flips each time 0.25 seconds are full, thus on every second tick of 0.125: at
   // 0.25, 0.5 and 0.75. These times are exact in binary, so no rounding shifts a flip.
   const bool expected[] = {true, false, false, true, true, false};
   for (bool shown : expected)
   {
      tick(l, 0.125f);
      EXPECT_EQ(l->getCursorShown(), shown);
   }
   // Moving the cursor shows it and restarts the blink.
   l->setCursorPosition(2, 3);
   // The last tick had just hidden the cursor, so it is the move that shows it. The 0.2 seconds
   // that follow are short of the next flip.
   EXPECT_TRUE(l->getCursorShown());
   tick(l, 0.2f);
   EXPECT_TRUE(l->getCursorShown());
}

TEST_F(TileRun, TileIconsNeedAValidMapOfTwoFrames)
{
   zypTileLayer* l = layer();
   writeGradient("one.png", 4, 4);
   // Cells of 4 x 4 cut from a 4 x 4 image give a single frame, one fewer than the icons need.
   ASSERT_TRUE(build("One", cells("one.png", 4, 4)));
   lines().clear();
   eval(std::to_string(l->getId()) + ".setTileIcons(One);");
   EXPECT_EQ(lines().back(), "zypTileLayer::setTileIcons() - Invalid Number of Frames available 1; require at least 2! (One)");
   eval(std::to_string(l->getId()) + ".setTileIcons(Nothing);");
   EXPECT_EQ(lines().back(), "zypTileLayer::setTileIcons() - zypImageMapDatablock Datablock is invalid! (Nothing)");
   EXPECT_EQ(l->getTileIcons(), nullptr);
   eval(std::to_string(l->getId()) + ".setTileIcons(Sheet);");
   EXPECT_TRUE(l->getTileIcons());
   eval(std::to_string(l->getId()) + ".setTileIcons(One);");
   // A refused map doesn't replace or clear the icons already set.
   EXPECT_EQ(l->getTileIcons(), Sim::findObject("Sheet"));
}

// ---- Collision areas ----

TEST_F(TileRun, AreasGetTheBodiesOfCollidingTilesPlacedOnceAStep)
{
   zypTileLayer* l = layer(4, 4);
   fill(l, false);
   l->setTileCollisionActive(1, 1, true);
   l->setTileCollisionActive(2, 1, true);
   l->setTileCollisionActive(3, 3, true);
   // RectF takes origin and extent, so this area runs from 20 to 40 in X and 20 to 24 in Y. It
   // touches columns 1 and 2 of row 1.
   EXPECT_EQ(bodies(l, RectF(20.0f, 20.0f, 20.0f, 4.0f)), "1 1, 2 1");
   EXPECT_EQ(bodies(l, RectF(0.0f, 0.0f, 15.0f, 15.0f)), "");
   EXPECT_EQ(bodies(l, RectF(-100.0f, -100.0f, 500.0f, 500.0f)), "1 1, 2 1, 3 3");
   zypTileLayer::cTileObject* record = nullptr;
   ASSERT_TRUE(l->getTile(1, 1, record));
   EXPECT_EQ(record->physics->getPosition(), Point2F(24.0f, 24.0f));
   // Panned by half a tile with wrap, cell (2, 1) lies under (24, 24); the body already
   // placed this step stays where it was.
   l->setWrap(true, true);
   l->setPanPosition(Point2F(24.0f, 0.0f));
   // With a pan of 24, column 2 covers 8 to 24 and column 3 covers 24 to 40. The area from 22 to
   // 26 touches both, but cell (3, 1) doesn't collide and is left out.
   EXPECT_EQ(bodies(l, RectF(22.0f, 22.0f, 4.0f, 4.0f)), "2 1");
   zypTileLayer::cTileObject* next = nullptr;
   ASSERT_TRUE(l->getTile(2, 1, next));
   EXPECT_EQ(next->physics->getPosition(), Point2F(40.0f, 24.0f));
   // A new step number lets the body be placed again at the next query: its unpanned centre 40
   // minus the pan of 24 gives 16.
   graph->setStepCounter(graph->getStepCounter() + 1);
   bodies(l, RectF(22.0f, 22.0f, 4.0f, 4.0f));
   EXPECT_EQ(next->physics->getPosition(), Point2F(16.0f, 24.0f));
   // Huge pans answer without undefined conversions.
   l->setPanPosition(Point2F(-3.0e38f, 3.0e38f));
   // The answer isn't compared, only the call matters: 3e38 is a finite F32 but far beyond the S32
   // range.
   bodies(l, RectF(0.0f, 0.0f, 64.0f, 64.0f));
}

TEST_F(TileRun, ARotatedLayerAnswersTilesAnAreaTouchesWithoutACornerInside)
{
   zypTileLayer* l = layer(4, 4);
   fill(l, true);
   l->setRotation(30.0f);
   l->updateSpatialConfig(false);
   // A small area inside one tile: no tile corner in it and no edge across it.
   zypTileLayer::cTileObject* record = nullptr;
   S32 column, row;
   const Point2F inside = l->getWorldPoint(Point2F(-0.25f, -0.25f));  // the middle of tile (1, 1)
   // Layer points run from -1 to 1 over four tiles, so one tile is 0.5 wide. Tile (1, 1) spans
   // -0.5 to 0 on both axes and its middle is -0.25.
   ASSERT_TRUE(l->pickTile(inside, column, row));
   EXPECT_EQ(std::to_string(column) + " " + std::to_string(row), "1 1");
   EXPECT_EQ(bodies(l, RectF(inside.x - 1.0f, inside.y - 1.0f, 2.0f, 2.0f)), "1 1");
   ASSERT_TRUE(l->getTile(1, 1, record));
   EXPECT_NEAR(record->physics->getPosition().x, inside.x, 1e-3f);
   EXPECT_NEAR(record->physics->getPosition().y, inside.y, 1e-3f);
   EXPECT_FLOAT_EQ(record->physics->getRotation(), 30.0f);
   // A thin area across the shared edge of two tiles, with no corner of either inside.
   const Point2F edge = l->getWorldPoint(Point2F(-0.5f, -0.375f));
   // Local x -0.5 is the border between columns 0 and 1. Local y -0.375 is a quarter of a tile, 4
   // units, from the nearest corners, so the 1 x 1 area crosses the edge without holding a corner.
   const std::string both = bodies(l, RectF(edge.x - 0.5f, edge.y - 0.5f, 1.0f, 1.0f));
   EXPECT_EQ(both, "0 1, 1 1");
}

TEST_F(TileRun, ALayerNeverSendsCollisions)
{
   zypTileLayer* l = layer(2, 2);
   zypCollisionStatus status;
   // Set to true first, so the check below shows that the call itself resets it.
   status.handled = true;
   EXPECT_FALSE(l->checkCollisionSend(0.1f, status, graph->getDebugStats()));
   EXPECT_FALSE(status.handled);
}

// ---- Layer-wide polygon ----

TEST_F(TileRun, ATriangleInTheLeftHalfGoesToColumnZeroOnly)
{
   zypTileLayer* l = layer(2, 1);
   fill(l, false);
   const std::string before = l->getTileCollision(1, 0);
   // Layer points span both tiles, so in column 0 a tile x is 2 * x + 1: -0.8 becomes -0.6, -0.2
   // becomes 0.6 and -0.5 becomes 0. One row fills the height, so y stays. No part reaches column
   // 1, whose text must not change.
   eval(std::to_string(l->getId()) + ".setCollisionPolyCustom(3, \"-0.8 -0.5 -0.2 -0.5 -0.5 0.5\");");
   const std::string column0 = l->getTileCollision(0, 0);
   EXPECT_EQ(column0.substr(0, 22), "1 1.000000 1.000000 3 ");
   EXPECT_NE(column0.find("-0.600000 -0.500000"), std::string::npos) << column0;
   EXPECT_NE(column0.find("0.600000 -0.500000"), std::string::npos) << column0;
   EXPECT_NE(column0.find("0.000000 0.500000"), std::string::npos) << column0;
   EXPECT_EQ(l->getTileCollision(1, 0), before);
}

TEST_F(TileRun, ClippingToTheTileSquare)
{
   struct Case
   {
      const char* what;
      std::vector<Point2F> polygon;
      U32 points;
   };
   const Case cases[] = {
      {"wholly inside", {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.0f, 0.5f}}, 3},
      {"wholly outside", {{2.0f, 2.0f}, {3.0f, 2.0f}, {3.0f, 3.0f}}, 0},
      {"covering the square", {{-3.0f, -3.0f}, {3.0f, -3.0f}, {3.0f, 3.0f}, {-3.0f, 3.0f}}, 4},
      {"the right half outside", {{0.0f, -0.5f}, {2.0f, -0.5f}, {2.0f, 0.5f}, {0.0f, 0.5f}}, 4},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      Vector<Point2F> polygon, result;
      for (const Point2F& p : c.polygon)
         polygon.push_back(p);
      zypTileLayer::clipToTileSquare(polygon, result);
      EXPECT_EQ(result.size(), c.points);
      bool winding;
      // The result must stay convex, since it is used as a tile's collision polygon. The polygon
      // wholly outside leaves zero points, and the check has to accept that too. The winding it
      // reports isn't used.
      EXPECT_TRUE(zypPhysics::isConvexPolygon(result.address(), result.size(), winding));
      for (const Point2F& p : result)
      {
         EXPECT_GE(p.x, -1.0f);
         EXPECT_LE(p.x, 1.0f);
         EXPECT_GE(p.y, -1.0f);
         EXPECT_LE(p.y, 1.0f);
      }
   }
}

// ---- Script collisions that change the layer ----

class TileCollision : public TileRun
{
protected:
   /// A ball moving right into the layer's colliding column 1, calling onCollision.
   zypSceneObject* ball()
   {
      zypSceneObject* object = make<zypSceneObject>();
      graph->addToScene(object);
      object->setSize(Point2F(4.0f, 4.0f));
      // The centre of row 1, with the right edge at 6. Column 1 starts at 16, and a speed of 200
      // covers 10 units in a step of 0.05, so contact comes within the first steps.
      object->setPosition(Point2F(4.0f, 24.0f));
      object->setCollisionActiveSend(true);
      object->setCollisionCallback(true);
      object->getPhysics().setLinearVelocity(Point2F(200.0f, 0.0f));
      object->updateSpatialConfig(false);
      return object;
   }

   // Runs the given script inside onCollision, during the step that found the hit. Column 0 stays
   // free as a path for the ball. The hit is recorded before the callback text runs, so it is kept
   // even when that text deletes the layer. Afterwards the ball must still exist, and a surviving
   // layer must have no tiles waiting to be freed.
   void run(const char* callback)
   {
      zypTileLayer* l = layer(4, 4);
      fill(l, false);
      for (S32 y = 0; y < 4; y++)
         for (S32 x = 1; x < 4; x++)
            l->setTileCollisionActive(x, y, true);
      l->setCollisionActiveReceive(true);
      // The id is kept because the callback may delete the layer; the pointer must not be used
      // after the steps.
      const SimObjectId layerId = l->getId();
      Con::setIntVariable("$tileLayer", S32(layerId));
      eval(std::string("$tileHits = \"\"; function zypSceneObject::onCollision(%this, %dst, %srcName, %dstName) { "
                       "$tileHits = $tileHits @ \"[\" @ %dstName @ \"]\"; ") +
           callback + " }");
      zypSceneObject* b = ball();
      const SimObjectId ballId = b->getId();
      for (U32 i = 0; i < 6; i++)
         zypUpdateScene(graph, 0.05f);
      EXPECT_NE(Con::getVariable("$tileHits")[0], '\0');
      EXPECT_EQ(Sim::findObject(ballId), b);
      // Puts an empty handler in place, so later collisions don't run this callback again.
      eval("function zypSceneObject::onCollision() {}");
      if (zypTileLayer* left = dynamic_cast<zypTileLayer*>(Sim::findObject(layerId)))
         EXPECT_EQ(left->getPendingFreeCount(), 0u);
   }
};

TEST_F(TileCollision, TheCallbackNamesTheTile)
{
   run("");
   // The tile column stops the ball.
   zypSceneObject* b = nullptr;
   // run() doesn't return the ball, so it is found as the object that sends collisions. The layer
   // only receives them.
   for (U32 i = 0; i < graph->getSceneObjectCount(); i++)
      if (zypSceneObject* object = graph->getSceneObject(i); object->getCollisionActiveSend())
         b = object;
   ASSERT_TRUE(b);
   EXPECT_LT(b->getPosition().x, 16.0f);
   EXPECT_EQ(std::string(Con::getVariable("$tileHits")).substr(0, 5), "[1 1]");
}

TEST_F(TileCollision, ClearingTheHitTileIsSafe)
{
   // The name of the hit body, such as "1 1", serves directly as the tile position for clearTile.
   run("$tileLayer.clearTile(%dstName);");
}

TEST_F(TileCollision, ClearingOrResizingTheLayerIsSafe)
{
   run("$tileLayer.clearLayer(); $tileLayer.resizeLayer(1, 1);");
}

TEST_F(TileCollision, DeletingTheLayerIsSafe)
{
   // The layer is gone after the steps, so run() skips its check of waiting tiles; what remains
   // checked is that a hit was recorded and the ball survived.
   run("$tileLayer.delete();");
}

TEST_F(TileCollision, DeletingTheLayerThroughItsMapIsSafe)
{
   zypTileLayer* l = layer(2, 2);
   fill(l, true);
   l->setCollisionActiveReceive(true);
   Con::setIntVariable("$tileMap", S32(map->getId()));
   Con::setIntVariable("$tileLayer", S32(l->getId()));
   eval("function zypSceneObject::onCollision(%this, %dst) { $tileMap.deleteTileLayerId($tileLayer); }");
   zypSceneObject* b = ball();
   // Here column 0 collides as well, so the ball's usual start would lie inside a tile. It starts
   // left of the layer instead, level with the middle of row 0, and reaches it after 8 units.
   b->setPosition(Point2F(-10.0f, 8.0f));
   for (U32 i = 0; i < 4; i++)
      zypUpdateScene(graph, 0.05f);
   // The global still holds the old id, so finding nothing shows that the callback ran and the
   // deletion was completed.
   EXPECT_EQ(Sim::findObject(Con::getIntVariable("$tileLayer")), nullptr);
   eval("function zypSceneObject::onCollision() {}");
}

}  // namespace
