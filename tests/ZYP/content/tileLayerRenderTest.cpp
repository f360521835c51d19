// Tile layers drawn in a real GL window through the scene render: flips (with a
// screenshot of a 3 x 2 grid), grid lines, the cursor and icons, the cut at the
// layer's box, the plain pass outside a scene window, and "onTileScript" once per
// tile until a reset, also when the script clears tiles or deletes the layer.
#include "ZYP/render/sceneGLFixture.h"

#include "ZYP/content/zypTestTile.h"
#include "ZYP/content/zypTileMap.h"

#include <string>

namespace {

const ColorI Red(255, 0, 0, 255), Green(0, 255, 0, 255), Blue(0, 0, 255, 255), White(255, 255, 255, 255),
   Black(0, 0, 0, 255), GridBlue(0, 0, 128, 255);

class TileRender : public SceneGLTest
{
protected:
   zypTileMap* map = nullptr;

   void SetUp() override
   {
      SceneGLTest::SetUp();
      if (!opened)
         return;
      installScripts();
      map = make<zypTileMap>();
      graph->addToScene(map);
      // One frame of four quarters: red, green over blue, white.
      writeTestPng("quarters.png", 2, 2, [](S32 x, S32 y) { return y == 0 ? (x == 0 ? Red : Green) : (x == 0 ? Blue : White); });
      ASSERT_TRUE(cellMap("Quarters", "quarters.png", 2, 2));
      // Four icon frames: red, green, blue, white.
      writeTestPng("icons.png", 4, 1, [](S32 x, S32) { return x == 0 ? Red : x == 1 ? Green : x == 2 ? Blue : White; });
      ASSERT_TRUE(cellMap("Icons", "icons.png", 1, 1));
      Con::evaluate("$tileScripts = \"\"; function zypTileMap::onTileScript(%this, %layer, %position, %script) { "
                    "$tileScripts = $tileScripts @ %position @ \";\"; eval(%script); }");
   }

   void TearDown() override
   {
      Con::evaluate("function zypTileMap::onTileScript() {}");
      SceneGLTest::TearDown();
   }

   /// countX x countY tiles of 30 units with the top-left corner at (5, 5), each
   /// showing the quarters.
   zypTileLayer* layer(S32 countX = 3, S32 countY = 2)
   {
      zypTileLayer* l = dynamic_cast<zypTileLayer*>(Sim::findObject(map->createTileLayer(countX, countY, 30.0f, 30.0f)));
      EXPECT_TRUE(l);
      if (!l)
         return nullptr;
      l->setSize(Point2F(30.0f * countX, 30.0f * countY));
      l->setPosition(Point2F(5.0f + 15.0f * countX, 5.0f + 15.0f * countY));
      for (S32 y = 0; y < countY; y++)
         for (S32 x = 0; x < countX; x++)
            EXPECT_TRUE(l->setStaticTile(x, y, "Quarters", 0));
      step();
      return l;
   }

   void draw(bool throughWindow = true)
   {
      clear();
      graph->renderView(~0u, ~0u, renderArgs(RectF(0.0f, 0.0f, 100.0f, 100.0f), throughWindow), graph->getDebugStats());
   }

   /// The colour at the middle of the top-left quarter of tile (column, row).
   ColorI topLeftOf(S32 column, S32 row) const { return pixel(5 + 30 * column + 7, 5 + 30 * row + 7); }

   void screenshot(const char* file) const
   {
      const std::filesystem::path path = std::filesystem::path(folder.oldCwd) / file;
      writeTestPng(path.string().c_str(), Size, Size, [this](S32 x, S32 y) { return pixel(x, y); });
   }
};

TEST_F(TileRender, FlipsTurnTheFrame)
{
   zypTileLayer* l = layer();
   l->setTileFlip(1, 0, true, false);
   l->setTileFlip(2, 0, false, true);
   l->setTileFlip(0, 1, true, true);
   l->setTileFlip(1, 1, false, false);
   draw();
   screenshot("tileLayerFlips.png");
   EXPECT_EQ(topLeftOf(0, 0), Red);
   EXPECT_EQ(topLeftOf(1, 0), Green);
   EXPECT_EQ(topLeftOf(2, 0), Blue);
   EXPECT_EQ(topLeftOf(0, 1), White);
   // Flip X and Y together turn the frame by 180 degrees: white top-left, red bottom-right.
   EXPECT_EQ(pixel(5 + 22, 35 + 22), Red);
   EXPECT_EQ(topLeftOf(1, 1), Red);
   EXPECT_EQ(pixel(97, 50), Black);
}

TEST_F(TileRender, ActiveTilesDrawThemselvesUntilDeleted)
{
   zypTileLayer* l = layer();
   l->clearTile(1, 0);
   const U32 id = l->setActiveTile(1, 0, "zypTestTile");
   zypTestTile* tile = dynamic_cast<zypTestTile*>(Sim::findObject(id));
   ASSERT_TRUE(tile);
   tile->setColour(ColorF(1.0f, 1.0f, 0.0f, 1.0f));
   draw();
   const ColorI shown = topLeftOf(1, 0);
   EXPECT_EQ(shown.blue, 0);
   EXPECT_GT(shown.red, 0);
   EXPECT_EQ(shown.red, shown.green);
   // The tiles on either side keep their pictures.
   EXPECT_EQ(topLeftOf(0, 0), Red);
   EXPECT_EQ(topLeftOf(2, 0), Red);
   tile->deleteObject();
   draw();
   EXPECT_EQ(topLeftOf(1, 0), Black);
   EXPECT_EQ(topLeftOf(2, 0), Red);
}

TEST_F(TileRender, GridLinesAtTheLeftAndTopEdges)
{
   zypTileLayer* l = layer();
   l->setGridActive(true);
   draw();
   for (S32 x : {5, 35, 65})
      EXPECT_TRUE(colourNear(x, 50, GridBlue)) << x;
   for (S32 y : {5, 35})
      EXPECT_TRUE(colourNear(50, y, GridBlue)) << y;
   // No line at the right or bottom edge.
   EXPECT_FALSE(colourNear(95, 50, GridBlue));
   EXPECT_FALSE(colourNear(50, 65, GridBlue));
}

TEST_F(TileRender, CollisionOutlinesOfCollidingTiles)
{
   zypTileLayer* l = layer();
   l->setTileCollisionActive(1, 0, true);
   l->setDebugMask(0x20);
   draw();
   // The polygon of tile (1, 0) (its box) in green; the layer's own box is outlined
   // too, but no edge between tiles without collision. (Points away from the green
   // quarters of the picture.)
   EXPECT_TRUE(colourNear(35, 28, Green));
   EXPECT_TRUE(colourNear(65, 28, Green));
   EXPECT_TRUE(colourNear(42, 35, Green));
   EXPECT_FALSE(colourNear(35, 58, Green));
   EXPECT_EQ(pixel(12, 12), Red);
   // Without the mask nothing is outlined.
   l->setDebugMask(0);
   draw();
   EXPECT_FALSE(colourNear(35, 28, Green));
}

TEST_F(TileRender, CursorAndIconsNeedTheIconMap)
{
   zypTileLayer* l = layer();
   l->setCursorIconActive(true, 0.25f);
   l->setCursorPosition(1, 0);
   draw();
   EXPECT_EQ(topLeftOf(1, 0), Red);
   ASSERT_TRUE(l->setTileIcons("Icons"));
   l->setTileCustomData(2, 0, "data");
   l->setCustomIconActive(true);
   l->setTileScript(0, 1, "$unused = 1;");
   l->setScriptIconActive(true);
   draw();
   // The cursor is frame 3 over the whole tile.
   EXPECT_EQ(topLeftOf(1, 0), White);
   EXPECT_EQ(pixel(35 + 22, 5 + 22), White);
   // Custom data: frame 0 over the top-right quarter; script: frame 1 over the top-left.
   EXPECT_EQ(pixel(65 + 22, 5 + 7), Red);
   EXPECT_EQ(pixel(65 + 7, 5 + 22), Blue);
   EXPECT_EQ(topLeftOf(0, 1), Green);
   EXPECT_EQ(pixel(5 + 22, 35 + 7), Green);
}

TEST_F(TileRender, TilesAreCutAtTheLayersBox)
{
   zypTileLayer* l = layer();
   // Half a tile of pan with wrap: a partial tile would reach past the box's right edge.
   l->setWrap(true, false);
   l->setPanPosition(Point2F(15.0f, 0.0f));
   draw();
   EXPECT_EQ(pixel(6, 12), Green);
   EXPECT_EQ(pixel(93, 12), Red);
   EXPECT_EQ(pixel(97, 12), Black);
   // Half outside the view: drawn up to the window's edge.
   l->setPosition(Point2F(80.0f, 35.0f));
   l->updateSpatialConfig(false);
   l->setPanPosition(Point2F(0.0f, 0.0f));
   draw();
   EXPECT_EQ(pixel(99, 12), Red);
   EXPECT_EQ(pixel(37, 12), Red);
   EXPECT_EQ(pixel(33, 12), Black);
}

TEST_F(TileRender, ARotatedLayerTurnsItsTiles)
{
   zypTileLayer* l = layer();
   l->setRotation(90.0f);
   l->updateSpatialConfig(false);
   l->setGridActive(true);
   draw();
   // A quarter turn about (50, 35): the layer's corner 0 is at (80, -10), columns run
   // down the window and rows to the left, so tile (0, 0) covers 50..80 by -10..20.
   EXPECT_EQ(pixel(75, 2), Red);
   EXPECT_EQ(pixel(75, 15), Green);
   EXPECT_EQ(pixel(60, 2), Blue);
   // Row 1 lies to its left.
   EXPECT_EQ(pixel(45, 2), Red);
   EXPECT_EQ(pixel(45, 15), Green);
   // Grid lines along the turned tile edges: the edge between the two rows.
   EXPECT_TRUE(colourNear(50, 40, GridBlue));
   // Outside a scene window a turned layer is drawn the same way.
   draw(false);
   EXPECT_EQ(pixel(75, 2), Red);
   EXPECT_EQ(pixel(45, 15), Green);
}

TEST_F(TileRender, OutsideASceneWindowThePlainGridIsDrawn)
{
   zypTileLayer* l = layer();
   l->setPanPosition(Point2F(15.0f, 0.0f));
   l->setTileScript(0, 0, "$unused = 1;");
   draw(false);
   EXPECT_EQ(topLeftOf(0, 0), Red);
   EXPECT_STREQ(Con::getVariable("$tileScripts"), "");
}

TEST_F(TileRender, ATileScriptRunsOnceUntilReset)
{
   zypTileLayer* l = layer();
   l->setTileScript(1, 1, "$unused = 1;");
   draw();
   draw();
   EXPECT_STREQ(Con::getVariable("$tileScripts"), "1 1;");
   l->resetLayer();
   draw();
   EXPECT_STREQ(Con::getVariable("$tileScripts"), "1 1;1 1;");
   EXPECT_TRUE(l->getTileScriptActioned(1, 1));
}

TEST_F(TileRender, ATileScriptMayChangeOrDeleteItsLayer)
{
   const char* scripts[] = {
      "$tileLayer.clearTile(%position);",
      "$tileLayer.clearLayer();",
      "$tileLayer.resizeLayer(1, 1);",
      "$tileLayer.delete();",
      "$tileMap.deleteTileLayerId($tileLayer);",
      "Quarters.delete(); Icons.delete();",
   };
   for (const char* script : scripts)
   {
      SCOPED_TRACE(script);
      zypTileLayer* l = layer();
      if (!Sim::findObject("Quarters"))
         break;
      ASSERT_TRUE(l->setTileIcons("Icons"));
      l->setCursorIconActive(true, 0.25f);
      l->setScriptIconActive(true);
      const SimObjectId id = l->getId();
      Con::setIntVariable("$tileLayer", S32(id));
      Con::setIntVariable("$tileMap", S32(map->getId()));
      l->setTileScript(0, 0, script);
      l->setTileScript(1, 0, script);
      draw();
      step();
      if (zypTileLayer* left = dynamic_cast<zypTileLayer*>(Sim::findObject(id)))
      {
         draw();
         left->deleteObject();
      }
   }
}

}  // namespace
