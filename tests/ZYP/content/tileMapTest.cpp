// Tile maps and tile layers without a window: the layer list and its orders, the
// grid checks, counted static and animated nodes (one shared controller advanced
// once a step), tile placement and its settings, the exact query texts, deleted
// animations and image maps, and the scene's own tile map through a saved and
// reloaded scene.
#include "ZYP/content/tileFixture.h"

#include "ZYP/content/zypAnimationController.h"
#include "ZYP/content/zypAnimationDatablock.h"
#include "ZYP/content/zypTileMap.h"
#include "ZYP/core/zypDebugStats.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneStep.h"

#include <cmath>
#include <limits>

namespace {

// Exercises tile maps and their layers through both the C++ calls and the console methods, and
// compares returned texts and warnings letter for letter. Tests start from the inherited scene
// graph and its map, get layers from layer(), place tiles of the "Sheet" image map, then look at
// the layer, the cell record or the map's counted nodes. Warnings gather in one list shared by the
// whole test body, so a test clears it before the call it checks and warnedOnce() empties it
// again. AnimatedTiles builds on this fixture with an animation and reads controllers through the
// nodes of the cells.
class TileMap : public TileFixture
{
protected:
   // createTileLayer() answers with an object id, so the layer is looked up by it. If nothing is
   // found the cast gives null, which callers that pass their own counts may need to check.
   zypTileLayer* layer(S32 countX = 10, S32 countY = 5)
   {
      return dynamic_cast<zypTileLayer*>(Sim::findObject(map->createTileLayer(countX, countY, 16.0f, 16.0f)));
   }

   // Copies the layer pointers in the map's own order, so one comparison checks both which layers
   // are held and how they are ordered.
   std::vector<zypTileLayer*> layers() const
   {
      std::vector<zypTileLayer*> list;
      for (U32 i = 0; i < map->getTileLayerCount(); i++)
         list.push_back(map->getTileLayer(i));
      return list;
   }

   // Expects the cell to lie inside the grid. An empty cell still passes, with a null record, so a
   // null result here means empty rather than out of range.
   static zypTileLayer::cTileObject* tile(zypTileLayer* layer, U32 x, U32 y)
   {
      zypTileLayer::cTileObject* record = nullptr;
      EXPECT_TRUE(layer->getTile(x, y, record));
      return record;
   }

   // Checks that exactly one line was logged since the last clear, hands it back and empties the
   // list for the next check. Lines left by earlier setup would fail the count, so clear the list
   // before the call under test.
   std::string warnedOnce()
   {
      EXPECT_EQ(lines().size(), 1u);
      // The empty check keeps back() from being called on an empty list; the size expectation
      // above reports the failure but does not stop the function.
      const std::string line = lines().empty() ? std::string() : lines().back();
      lines().clear();
      return line;
   }
};

// ---- Layers ----

TEST_F(TileMap, EveryGraphHasItsOwnMapThatNeverCollides)
{
   EXPECT_EQ(map->getSceneGraph(), graph);
   // Both flags are asked for and both must stay off on the map. A layer given the same call below
   // refuses to send but does receive.
   map->setCollisionActive(true, true);
   EXPECT_FALSE(map->getCollisionActiveSend());
   EXPECT_FALSE(map->getCollisionActiveReceive());
   zypTileLayer* l = layer();
   lines().clear();
   l->setCollisionActive(true, true);
   EXPECT_FALSE(l->getCollisionActiveSend());
   EXPECT_TRUE(l->getCollisionActiveReceive());
   // Only its layers draw.
   zypDebugStats stats;
   // The map is hidden as a result of being integrated, so the visibility check has to come after
   // this call.
   map->integrateObject(0.0f, 0.1f, stats);
   EXPECT_FALSE(map->getVisible());
   EXPECT_TRUE(l->getVisible());
}

TEST_F(TileMap, CreateTileLayerRefusesBadCountsAndSizes)
{
   // This map is not in a scene, so creating or adding a layer must stop at the scene check.
   zypTileMap* loose = make<zypTileMap>();
   lines().clear();
   EXPECT_EQ(loose->createTileLayer(0, 5, 16.0f, 16.0f), 0u);
   EXPECT_EQ(warnedOnce(), "zypTileMap::createTileLayer() - Cannot process without SceneGraph!");
   // A layer that already has an owner shows that the refused add leaves ownership alone: it stays
   // with the first map and the loose one stays empty.
   zypTileLayer* held = layer();
   lines().clear();
   loose->addTileLayer(held);
   EXPECT_EQ(warnedOnce(), "zypTileMap::addTileLayer() - Cannot process without SceneGraph!");
   EXPECT_EQ(held->getOwnerMap(), map);
   EXPECT_EQ(loose->getTileLayerCount(), 0u);
   // Empties the map so that the zero layer count after the refused cases means that none of them
   // created a layer.
   map->deleteAllLayers();

   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   // 65536 * 65537 is 4295032832, which wraps to 65536 in 32 bits, so a product check done in 32
   // bits would accept it. 4097 * 4096 is one row of 4096 tiles beyond the largest grid accepted
   // at the end of the test. NaN compares false with everything, so a plain "less than or equal to
   // zero" check would let it through.
   struct Case
   {
      S32 cx, cy;
      F32 sx, sy;
      const char* warning;
   } cases[] = {
      {0, 5, 16, 16, "zypTileMap::createTileLayer() - Invalid Tile Count [0/5]"},
      {-1, 5, 16, 16, "zypTileMap::createTileLayer() - Invalid Tile Count [-1/5]"},
      {65536, 65537, 16, 16, "zypTileMap::createTileLayer() - Invalid Tile Count [65536/65537]"},
      {4097, 4096, 16, 16, "zypTileMap::createTileLayer() - Invalid Tile Count [4097/4096]"},
      {5, 5, 0, 16, "zypTileMap::createTileLayer() - Invalid Tile Size [0.000000/16.000000]"},
      {5, 5, 16, -2, "zypTileMap::createTileLayer() - Invalid Tile Size [16.000000/-2.000000]"},
      {5, 5, nan, 16, "zypTileMap::createTileLayer() - Invalid Tile Size [nan/16.000000]"},
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(map->createTileLayer(c.cx, c.cy, c.sx, c.sy), 0u) << c.warning;
      EXPECT_EQ(warnedOnce(), c.warning);
   }
   EXPECT_EQ(map->getTileLayerCount(), 0u);
   // 4096 * 4096, or 16777216 tiles, is exactly at the limit and must still be accepted.
   EXPECT_NE(map->createTileLayer(4096, 4096, 1.0f, 1.0f), 0u);
}

TEST_F(TileMap, LayerGridMethodsRefuseBadCountsAndSizesWithoutChange)
{
   zypTileLayer* l = layer(4, 3);
   lines().clear();
   const std::string id = idText(l);
   // One bad value is paired with the layer's current other value in the single-axis setters, so
   // the warnings show 3 rows, 4 columns or a size of 16 next to it. A zero in resizeLayer has its
   // own text, while a negative count gets the general one. A single number to setTileSize sets
   // both axes, hence 0/0 in its warning.
   struct Case
   {
      std::vector<const char*> call;
      const char* warning;
   } cases[] = {
      {{"createLayer", "-1", "3", "1", "1"}, "zypTileLayer::createLayer() - Invalid Tile Count [-1/3]"},
      {{"createLayer", "65536", "65537", "1", "1"}, "zypTileLayer::createLayer() - Invalid Tile Count [65536/65537]"},
      {{"createLayer", "2", "2", "0", "1"}, "zypTileLayer::createLayer() - Invalid Tile Size [0.000000/1.000000]"},
      {{"resizeLayer", "0", "3"}, "zypTileLayer::resizeLayer() - There must be at least a single tile in each axis!"},
      {{"resizeLayer", "-1", "3"}, "zypTileLayer::resizeLayer() - Invalid Tile Count [-1/3]"},
      {{"resizeLayer", "65536", "65537"}, "zypTileLayer::resizeLayer() - Invalid Tile Count [65536/65537]"},
      {{"setTileCountX", "-1"}, "zypTileLayer::setTileCountX() - Invalid Tile Count [-1/3]"},
      {{"setTileCountY", "16777216"}, "zypTileLayer::setTileCountY() - Invalid Tile Count [4/16777216]"},
      {{"setTileSize", "0"}, "zypTileLayer::setTileSize() - Invalid Tile Size [0.000000/0.000000]"},
      {{"setTileSizeX", "-1"}, "zypTileLayer::setTileSizeX() - Invalid Tile Size [-1.000000/16.000000]"},
      {{"setTileSizeY", "0"}, "zypTileLayer::setTileSizeY() - Invalid Tile Size [16.000000/0.000000]"},
   };
   for (const Case& c : cases)
   {
      // Console calls take the method name first and the object id second, with the real arguments
      // after them, so the id is slipped in behind the name.
      std::vector<const char*> argv = {c.call[0], id.c_str()};
      argv.insert(argv.end(), c.call.begin() + 1, c.call.end());
      Con::execute(l, S32(argv.size()), argv.data());
      EXPECT_EQ(warnedOnce(), c.warning);
      // The grid is read back after each refusal, so a setter that stores the value before
      // checking it is caught at the case that did it.
      EXPECT_EQ(method(l, "getTileCount"), "4 3");
      EXPECT_EQ(method(l, "getTileSize"), "16.000000 16.000000");
   }
}

TEST_F(TileMap, DeleteRemoveAndGetKeepTheirOrders)
{
   // Both rounds begin with an emptied map and three layers. The first deletes by index, the
   // second removes by pointer, because the two leave the remaining layers in different orders.
   for (int round = 0; round < 2; round++)
   {
      map->deleteAllLayers();
      zypTileLayer* a = layer();
      zypTileLayer* b = layer();
      zypTileLayer* c = layer();
      if (round == 0)
      {
         // Deleting by index closes the gap and keeps the order: a, b, c becomes a, c.
         map->deleteTileLayer(1);
         EXPECT_EQ(layers(), (std::vector<zypTileLayer*>{a, c}));
         continue;
      }
      // Removing by pointer moves the last layer into the freed place: a, b, c becomes c, b.
      map->removeTileLayer(a);
      EXPECT_EQ(layers(), (std::vector<zypTileLayer*>{c, b}));
      EXPECT_EQ(a->getOwnerMap(), nullptr);
      // A removed layer loses its owner map but stays in the scene, so it is still a live object
      // afterwards.
      EXPECT_EQ(a->getSceneGraph(), graph);
      lines().clear();
      // With two layers the valid indices are 0 and 1, so 2 is the first one refused. The -1 below
      // must be refused too and printed as a signed number.
      EXPECT_EQ(method(map, "getTileLayer", {"2"}), "-1");
      EXPECT_EQ(warnedOnce(), "zypTileMap::getTileLayer() - Invalid Tile Layer '2'!  Currently '2' Layers available.");
      EXPECT_EQ(method(map, "getTileLayer", {"-1"}), "-1");
      EXPECT_EQ(warnedOnce(), "zypTileMap::getTileLayer() - Invalid Tile Layer '-1'!  Currently '2' Layers available.");
      map->deleteTileLayer(-1);
      EXPECT_EQ(warnedOnce(),
                "zypTileMap::deleteTileLayer() - Invalid Tile Layer '-1'!  Currently '2' Layers available.");
      // The id belongs to a live layer that this map no longer holds, which must be refused just
      // like an unknown id.
      map->deleteTileLayerId(a->getId());
      EXPECT_EQ(warnedOnce(), "zypTileMap::deleteTileLayer() - Invalid TileLayer ID! (" + idText(a) + ")");
   }
}

TEST_F(TileMap, ALayerIsHeldOnceAndARemovedLayerPlacesNoTile)
{
   sheet();
   zypTileLayer* a = layer();
   // createTileLayer() has already put the layer into the map, so a second add must not list it
   // twice; a duplicate would be visited and released twice.
   map->addTileLayer(a);
   EXPECT_EQ(map->getTileLayerCount(), 1u);

   map->removeTileLayer(a);
   lines().clear();
   // Cell (0, 0) is within the layer's grid. It is refused because the layer has no owner map, and
   // nodes live in the map.
   EXPECT_FALSE(a->setStaticTile(0, 0, "Sheet", 0));
   EXPECT_EQ(warnedOnce(), "zypTileLayer::setStaticTile() - Invalid Tile Position! (0, 0)");
   EXPECT_EQ(map->getTileNodeCount(), 0u);

   // Another map takes a held layer over.
   zypSceneGraph* other = make<zypSceneGraph>();
   zypTileMap* otherMap = dynamic_cast<zypTileMap*>(other->getGlobalTileMap());
   map->addTileLayer(a);
   EXPECT_TRUE(a->setStaticTile(0, 0, "Sheet", 0));
   // Removing a layer from a map that does not hold it must leave the real owner in place.
   otherMap->removeTileLayer(a);
   EXPECT_EQ(a->getOwnerMap(), map);
   // Leaving the scene does not by itself take the layer out of its map, so the add that follows
   // has to do that, releasing the tile's node in the old map and joining the other map's scene.
   graph->removeFromScene(a);
   otherMap->addTileLayer(a);
   EXPECT_EQ(map->getTileLayerCount(), 0u);
   EXPECT_EQ(map->getTileNodeCount(), 0u);
   EXPECT_EQ(otherMap->getTileLayerCount(), 1u);
   EXPECT_EQ(a->getOwnerMap(), otherMap);
   EXPECT_EQ(a->getSceneGraph(), other);

   // Deleting the map deletes its layers.
   const SimObjectId id = a->getId();
   otherMap->deleteObject();
   EXPECT_EQ(Sim::findObject(id), nullptr);
}

TEST_F(TileMap, SetAllLayersToParentCopiesPlacement)
{
   zypTileLayer* a = layer();
   zypTileLayer* b = layer();
   map->setPosition(Point2F(5.0f, -3.0f));
   map->setSize(Point2F(40.0f, 20.0f));
   map->setRotation(30.0f);
   map->setAllLayersToParent();
   for (zypTileLayer* l : {a, b})
   {
      EXPECT_EQ(l->getPosition(), Point2F(5.0f, -3.0f));
      EXPECT_EQ(l->getSize(), Point2F(40.0f, 20.0f));
      EXPECT_FLOAT_EQ(l->getRotation(), 30.0f);
   }
}

// ---- Nodes ----

TEST_F(TileMap, OneCountedNodePerFrameAcrossLayers)
{
   zypImageMapDatablock* imageMap = sheet();
   // The count is a baseline, because the image map may have other users. Only the difference made
   // by the nodes is checked against it.
   const S32 users = imageMap->getReferenceCount();
   zypTileLayer* a = layer(10, 10);
   // i % 10 is the column and i / 10 the row, so 100 steps fill the 10 by 10 grid. ASSERT ends the
   // test at the first tile that fails, before later lines read a node that may not exist.
   for (S32 i = 0; i < 100; i++)
      ASSERT_TRUE(a->setStaticTile(i % 10, i / 10, "Sheet", 2));
   ASSERT_EQ(map->getTileNodeCount(), 1u);
   EXPECT_EQ(map->getTileNode(0)->refCount, 100u);
   // The node holds one reference to the image map on behalf of all its tiles, so 100 tiles add 1
   // and not 100.
   EXPECT_EQ(imageMap->getReferenceCount(), users + 1);
   // Stops one short, leaving cell (9, 9) as the last user. The node must live on with a count of
   // 1.
   for (S32 i = 0; i < 99; i++)
      a->clearTile(U32(i % 10), U32(i / 10));
   ASSERT_EQ(map->getTileNodeCount(), 1u);
   EXPECT_EQ(map->getTileNode(0)->refCount, 1u);

   zypTileLayer* b = layer();
   // The same image map and frame in another layer uses the same node, since nodes belong to the
   // map; a different frame below needs a second one.
   ASSERT_TRUE(b->setStaticTile(3, 2, "Sheet", 2));
   EXPECT_EQ(map->getTileNode(0)->refCount, 2u);
   ASSERT_TRUE(b->setStaticTile(4, 2, "Sheet", 1));
   EXPECT_EQ(map->getTileNodeCount(), 2u);
   // Deleting a layer must release its tiles too: the two nodes go and the image map is back at
   // its baseline.
   a->deleteObject();
   b->deleteObject();
   EXPECT_EQ(map->getTileNodeCount(), 0u);
   EXPECT_EQ(imageMap->getReferenceCount(), users);
}

TEST_F(TileMap, DeletingTheSceneFreesEveryTileAndNode)
{
   zypImageMapDatablock* imageMap = sheet();
   const S32 users = imageMap->getReferenceCount();
   zypTileLayer* a = layer();
   zypTileLayer* b = layer();
   ASSERT_TRUE(a->setStaticTile(0, 0, "Sheet", 0));
   ASSERT_TRUE(b->setStaticTile(0, 0, "Sheet", 1));
   // Ids are taken while the objects exist; after the scene is deleted the pointers cannot be used
   // to ask whether they are gone.
   const SimObjectId ids[3] = {map->getId(), a->getId(), b->getId()};
   graph->deleteObject();
   for (SimObjectId id : ids)
      EXPECT_EQ(Sim::findObject(id), nullptr);
   // The image map outlives the scene, so its count shows whether both nodes gave their references
   // back.
   EXPECT_EQ(imageMap->getReferenceCount(), users);
}

TEST_F(TileMap, ReleasingANodeMovesTheLastIntoItsPlace)
{
   sheet();
   zypTileLayer* l = layer();
   // Three frames make three nodes, with frames 0, 1 and 2 at the indices of the same number.
   for (U32 frame = 0; frame < 3; frame++)
      ASSERT_TRUE(l->setStaticTile(S32(frame), 0, "Sheet", frame));
   // Frees node 0, and the last node fills the hole: frames 0, 1, 2 become 2, 1. Code that keeps a
   // node index across a release would then read a different node.
   l->clearTile(0, 0);
   ASSERT_EQ(map->getTileNodeCount(), 2u);
   EXPECT_EQ(static_cast<zypTileMap::cStaticTileNode*>(map->getTileNode(0))->frame, 2u);
   EXPECT_EQ(static_cast<zypTileMap::cStaticTileNode*>(map->getTileNode(1))->frame, 1u);
}

// ---- Tiles ----

TEST_F(TileMap, CellsAreCheckedAsUnsignedColumnsAndRows)
{
   sheet();
   zypTileLayer* l = layer(10, 5);
   ASSERT_TRUE(l->setStaticTile(3, 2, "Sheet", 0));
   zypTileLayer::cTileObject* record = nullptr;
   EXPECT_TRUE(l->getTile(3, 2, record));
   // A body is named after its cell, column first. The comparison is of interned pointers, so the
   // name has to come from the string table.
   EXPECT_EQ(record->physics->getPhysicsName(), StringTable->insert("3 2"));
   lines().clear();
   // 10 and 5 are the first column and row outside a 10 by 5 grid. A -1 taken as unsigned is a
   // huge number and fails the same upper bound, but the warning must still print it as -1.
   for (std::pair<S32, S32> cell : {std::pair<S32, S32>{10, 0}, {0, 5}, {-1, 0}, {0, -1}})
   {
      EXPECT_FALSE(l->setStaticTile(cell.first, cell.second, "Sheet", 0));
      EXPECT_EQ(warnedOnce(), "zypTileLayer::setStaticTile() - Invalid Tile Position! (" +
                                 std::to_string(cell.first) + ", " + std::to_string(cell.second) + ")");
   }
}

TEST_F(TileMap, ReplacingATileKeepsItsSettings)
{
   sheet();
   zypTileLayer* l = layer();
   ASSERT_TRUE(l->setStaticTile(1, 1, "Sheet", 0));
   const Point2F triangle[3] = {{-1.0f, 1.0f}, {0.0f, -1.0f}, {1.0f, 1.0f}};
   ASSERT_TRUE(l->setTileFlip(1, 1, true, false));
   ASSERT_TRUE(l->setTileCollisionActive(1, 1, true));
   ASSERT_TRUE(l->setTileCollisionPolyCustom(1, 1, 3, triangle));
   ASSERT_TRUE(l->setTileCollisionScale(1, 1, 0.5f, 0.5f));
   ASSERT_TRUE(l->setTileScript(1, 1, "doIt();"));
   ASSERT_TRUE(l->setTileCustomData(1, 1, "Gold"));
   // Set by hand, as if the script had run, so the check after the replacement proves the flag is
   // reset while the script itself is kept.
   tile(l, 1, 1)->scriptActioned = true;
   // Cuts off the active flag, the two scales and the point count, leaving the coordinates alone.
   // They can then be compared after the scale in front of them has changed.
   const std::string points = l->getTileCollision(1, 1).substr(std::string("1 0.500000 0.500000 3 ").size());

   // The new tile has another frame, so the old node loses its last user and is freed; that leaves
   // the single node checked at the end.
   ASSERT_TRUE(l->setStaticTile(1, 1, "Sheet", 3));
   EXPECT_EQ(l->getTileType(1, 1), "static Sheet 3");
   // The start values are the opposite of the expected ones, so a query that returns true without
   // writing them fails.
   bool flipX = false, flipY = true;
   EXPECT_TRUE(l->getTileFlipValues(1, 1, flipX, flipY));
   EXPECT_TRUE(flipX);
   EXPECT_FALSE(flipY);
   EXPECT_STREQ(l->getTileScriptValue(1, 1), "doIt();");
   EXPECT_STREQ(l->getTileCustomDataValue(1, 1), "Gold");
   EXPECT_FALSE(tile(l, 1, 1)->scriptActioned);
   // The points come back; the scale does not.
   EXPECT_EQ(l->getTileCollision(1, 1), "1 1.000000 1.000000 3 " + points);
   EXPECT_EQ(map->getTileNodeCount(), 1u);
}

TEST_F(TileMap, ARecordFreedByOneTileStartsTheNextOneLikeANewRecord)
{
   sheet();
   // The yardstick: this layer places its first tile with a record that has held nothing before,
   // and the other layer must match it.
   zypTileLayer* fresh = layer(4, 3);
   zypTileLayer* reused = layer(4, 3);
   ASSERT_TRUE(fresh->setStaticTile(2, 1, "Sheet", 1));

   // Every setting and the body's run-time state of a tile that is then cleared.
   ASSERT_TRUE(reused->setStaticTile(0, 0, "Sheet", 3));
   const Point2F triangle[3] = {{-1.0f, 1.0f}, {0.0f, -1.0f}, {1.0f, 1.0f}};
   ASSERT_TRUE(reused->setTileFlip(0, 0, true, true));
   ASSERT_TRUE(reused->setTileCollisionActive(0, 0, true));
   ASSERT_TRUE(reused->setTileCollisionPolyCustom(0, 0, 3, triangle));
   ASSERT_TRUE(reused->setTileCollisionScale(0, 0, 0.5f, 0.25f));
   ASSERT_TRUE(reused->setTileScript(0, 0, "doIt();"));
   ASSERT_TRUE(reused->setTileCustomData(0, 0, "Gold"));
   // Saving here makes the old body take part in a save, so the comparison of the last save keys
   // further down covers what a save leaves behind.
   ASSERT_TRUE(reused->saveTileLayer("out/before.lyr"));
   zypTileLayer::cTileObject* old = tile(reused, 0, 0);
   old->scriptActioned = true;
   // These values are written straight into the record and the body because they are run-time
   // state rather than tile settings, and they differ from what a new tile has.
   old->collisionStamp = 7;
   old->physics->setPosition(Point2F(30.0f, -12.0f));
   old->physics->setRotation(45.0f);
   reused->clearTile(0, 0);
   ASSERT_TRUE(reused->setStaticTile(2, 1, "Sheet", 1));
   // The cleared record is the one taken, else this test shows nothing.
   ASSERT_EQ(tile(reused, 2, 1), old);

   const zypTileLayer::cTileObject* a = tile(fresh, 2, 1);
   const zypTileLayer::cTileObject* b = tile(reused, 2, 1);
   EXPECT_EQ(reused->getTileType(2, 1), fresh->getTileType(2, 1));
   EXPECT_EQ(reused->getTileCollision(2, 1), fresh->getTileCollision(2, 1));
   // The full default is spelled out so that two equally wrong layers cannot pass: inactive, scale
   // 1 on both axes and the four corners of the unit square.
   EXPECT_EQ(reused->getTileCollision(2, 1), "0 1.000000 1.000000 4 -1.000000 -1.000000 1.000000 -1.000000 "
                                             "1.000000 1.000000 -1.000000 1.000000 ");
   // Unset texts are null pointers, not empty strings, so a leftover from the cleared tile would
   // show up here.
   EXPECT_EQ(reused->getTileScriptValue(2, 1), nullptr);
   EXPECT_EQ(reused->getTileCustomDataValue(2, 1), nullptr);
   EXPECT_EQ(b->flipX, a->flipX);
   EXPECT_EQ(b->flipY, a->flipY);
   EXPECT_EQ(b->scriptActioned, a->scriptActioned);
   EXPECT_EQ(b->collisionStamp, a->collisionStamp);
   EXPECT_STREQ(b->physics->getPhysicsName(), "2 1");
   EXPECT_EQ(b->physics->getPosition(), a->physics->getPosition());
   EXPECT_EQ(b->physics->getRotation(), a->physics->getRotation());
   EXPECT_EQ(b->physics->getLastSaveKey(), a->physics->getLastSaveKey());
   // The two layers' files hold the same cells.
   ASSERT_TRUE(fresh->saveTileLayer("out/fresh.lyr"));
   ASSERT_TRUE(reused->saveTileLayer("out/reused.lyr"));
   const std::string one = bytes("out/fresh.lyr"), two = bytes("out/reused.lyr");
   ASSERT_NE(one.find("2DTL"), std::string::npos);
   // The comparison starts at the tag, so whatever the files hold before it does not count. Both
   // layers have one tile in the same cell with the same frame, so the rest must agree byte for
   // byte.
   EXPECT_EQ(two.substr(two.find("2DTL")), one.substr(one.find("2DTL")));

   // A tile placed after the tile size changed has a body of the new size.
   reused->clearTile(2, 1);
   ASSERT_TRUE(reused->setTileSize("setTileSize", 8.0f, 4.0f));
   ASSERT_TRUE(reused->setStaticTile(3, 2, "Sheet", 0));
   EXPECT_EQ(tile(reused, 3, 2)->physics->getSize(), Point2F(8.0f, 4.0f));
   // The local corner (-1, -1) is multiplied by half the tile size: half of 8 by 4 is 4 by 2,
   // giving (-4, -2). A reused body that kept its 16 by 16 polygon would give (-8, -8).
   EXPECT_EQ(tile(reused, 3, 2)->physics->getScaledPoly()[0], Point2F(-4.0f, -2.0f));
}

TEST_F(TileMap, AFailedPlacementLeavesTheCellEmpty)
{
   sheet();
   zypTileLayer* l = layer();
   ASSERT_TRUE(l->setStaticTile(2, 2, "Sheet", 0));
   lines().clear();
   // The cell is emptied even though the new tile cannot be made, so the old tile does not come
   // back after a failed replacement and its node is released.
   EXPECT_FALSE(l->setStaticTile(2, 2, "Nothing", 0));
   EXPECT_EQ(warnedOnce(), "zypTileLayer::setStaticTile() - zypImageMapDatablock Datablock is invalid! (Nothing)");
   EXPECT_EQ(tile(l, 2, 2), nullptr);
   EXPECT_EQ(map->getTileNodeCount(), 0u);
   // Sheet has frames 0 to 3, so 4 is the first one refused.
   EXPECT_FALSE(l->setStaticTile(2, 2, "Sheet", 4));
   EXPECT_EQ(warnedOnce(), "zypTileLayer::setStaticTile() - Invalid Frame selected for zypImageMapDatablock Datablock! "
                           "(Sheet, 4)");
}

TEST_F(TileMap, SettersOnEmptyCellsWarnAndQueriesAnswerNothing)
{
   zypTileLayer* l = layer();
   lines().clear();
   // The cell may arrive as one "1 1" text or as two arguments; the calls below mix both forms,
   // and the warning prints the same position for either.
   EXPECT_EQ(method(l, "setTileScript", {"1 1", "x();"}), "0");
   EXPECT_EQ(warnedOnce(), "zypTileLayer::setTileScript() - Empty Tile Position! (1, 1)");
   EXPECT_EQ(method(l, "setTileCustomData", {"1", "1", "x"}), "0");
   EXPECT_EQ(warnedOnce(), "zypTileLayer::setTileCustomData() - Empty Tile Position! (1, 1)");
   EXPECT_EQ(method(l, "setTileFlip", {"1 1", "1", "0"}), "0");
   EXPECT_EQ(warnedOnce(), "zypTileLayer::setTileFlip() - Empty Tile Position! (1, 1)");
   // Queries on an empty cell answer with an empty text and log nothing, unlike the setters, so
   // scripts can probe cells freely.
   for (const char* query : {"getTileScript", "getTileCustomData", "getTileType", "getTileCollision", "getTileFlip"})
      EXPECT_EQ(method(l, query, {"1 1"}), "") << query;
   EXPECT_EQ(method(l, "getTileScriptActioned", {"1", "1"}), "0");
   EXPECT_TRUE(lines().empty());
}

TEST_F(TileMap, TileTextsKeepTheirLetterCase)
{
   sheet();
   zypTileLayer* l = layer();
   ASSERT_TRUE(l->setStaticTile(0, 0, "Sheet", 0));
   ASSERT_TRUE(l->setStaticTile(1, 0, "Sheet", 0));
   // The texts in the two cells differ only in case. If they were interned without regard to case,
   // the second cell would answer with the spelling stored by the first.
   ASSERT_TRUE(l->setTileScript(0, 0, "foo();"));
   ASSERT_TRUE(l->setTileScript(1, 0, "Foo();"));
   ASSERT_TRUE(l->setTileCustomData(0, 0, "KEY"));
   ASSERT_TRUE(l->setTileCustomData(1, 0, "key"));
   EXPECT_EQ(method(l, "getTileScript", {"0 0"}), "foo();");
   EXPECT_EQ(method(l, "getTileScript", {"1", "0"}), "Foo();");
   EXPECT_EQ(method(l, "getTileCustomData", {"0 0"}), "KEY");
   EXPECT_EQ(method(l, "getTileCustomData", {"1 0"}), "key");
}

TEST_F(TileMap, QueryTextsAreExact)
{
   zypImageMapDatablock* imageMap = sheet();
   zypTileLayer* l = layer();
   ASSERT_TRUE(l->setStaticTile(3, 2, "Sheet", 3));
   EXPECT_EQ(method(l, "getTileType", {"3 2"}), "static Sheet 3");
   EXPECT_EQ(method(l, "getTileCollision", {"3", "2"}),
             "0 1.000000 1.000000 4 -1.000000 -1.000000 1.000000 -1.000000 1.000000 1.000000 -1.000000 1.000000 ");
   // One edge is accepted and gives a single point at the centre of the tile, hence a count of 1
   // followed by one coordinate pair.
   EXPECT_EQ(method(l, "setTileCollisionPolyPrimitive", {"3 2", "1"}), "1");
   EXPECT_EQ(method(l, "getTileCollision", {"3 2"}), "0 1.000000 1.000000 1 0.000000 0.000000 ");
   imageMap->deleteObject();
   // The node outlives its image map and keeps its frame, but the name is now empty, which leaves
   // two spaces between the kind and the frame.
   EXPECT_EQ(method(l, "getTileType", {"3 2"}), "static  3");
}

TEST_F(TileMap, CollisionSettersCheckTheirRanges)
{
   sheet();
   zypTileLayer* l = layer();
   ASSERT_TRUE(l->setStaticTile(0, 0, "Sheet", 0));
   lines().clear();
   // A single scale applies to both axes.
   EXPECT_EQ(method(l, "setTileCollisionScale", {"0 0", "0.5"}), "1");
   EXPECT_EQ(tile(l, 0, 0)->physics->getCollisionPolyScale(), Point2F(0.5f, 0.5f));
   // Three numbers in one text are the cell and one scale, so this is scale 0 for cell (0, 0).
   EXPECT_EQ(method(l, "setTileCollisionScale", {"0 0 0"}), "0");
   EXPECT_EQ(warnedOnce(),
             "zypTileLayer::setTileCollisionScale() - Collision Scales must be greater than zero! '0.000000,0.000000'.");
   EXPECT_EQ(method(l, "setTileCollisionScale", {"0", "0", "1.5", "1"}), "0");
   EXPECT_EQ(warnedOnce(),
             "zypTileLayer::setTileCollisionScale() - Collision Scales cannot be greater than one! '1.500000,1.000000'.");
   // Both refused calls must leave the earlier scale in place. The limit of one is inclusive, as
   // the next call shows.
   EXPECT_EQ(tile(l, 0, 0)->physics->getCollisionPolyScale(), Point2F(0.5f, 0.5f));
   EXPECT_EQ(method(l, "setTileCollisionScale", {"0 0", "1 1"}), "1");

   for (const char* edges : {"0", "-1"})
   {
      EXPECT_EQ(method(l, "setTileCollisionPolyPrimitive", {"0 0", edges}), "0");
      EXPECT_EQ(warnedOnce(), std::string("zypTileLayer::setTileCollisionPolyPrimitive() - Invalid Polygon Edge Count '") +
                                 edges + "' (>1).");
   }
   // 65 is the first count over the limit of 64.
   EXPECT_EQ(method(l, "setTileCollisionPolyPrimitive", {"0 0", "65"}), "0");
   EXPECT_EQ(warnedOnce(), "zypTileLayer::setTileCollisionPolyPrimitive() - Cannot generate a 65 edged collision "
                           "polygon.  Maximum is 64!");
   // After the refusals the body still has its default four corners.
   EXPECT_EQ(tile(l, 0, 0)->physics->getLocalPoly().size(), 4u);

   // The three point forms of the custom polygon.
   EXPECT_EQ(method(l, "setTileCollisionPolyCustom", {"0 0", "3", "-1", "1", "0", "-1", "1", "1"}), "1");
   EXPECT_EQ(method(l, "setTileCollisionPolyCustom", {"0", "0", "3", "-1 1", "0 -1", "1 1"}), "1");
   EXPECT_EQ(method(l, "setTileCollisionPolyCustom", {"0 0", "3", "-1 1 0 -1 1 1"}), "1");
   EXPECT_EQ(tile(l, 0, 0)->physics->getLocalPoly().size(), 3u);
   EXPECT_TRUE(lines().empty());
   // Three points are announced and two given. Whatever is logged for this is not checked, so the
   // list is cleared before the next expectation.
   EXPECT_EQ(method(l, "setTileCollisionPolyCustom", {"0 0", "3", "-1 1", "0 -1"}), "0");
   lines().clear();
   EXPECT_EQ(method(l, "setTileCollisionPolyCustom", {"0 0", "3", "-1 1 0 -2 1 1"}), "0");
   EXPECT_EQ(warnedOnce(), "zypTileLayer::setTileCollisionPolyCustom() - Invalid Polygon Coordinate range; Must be -1 "
                           "to +1! '(0.000000,-2.000000)'");
}

TEST_F(TileMap, ResizingKeepsTheTilesThatFit)
{
   sheet();
   zypTileLayer* l = layer(4, 4);
   for (S32 i = 0; i < 16; i++)
      ASSERT_TRUE(l->setStaticTile(i % 4, i / 4, "Sheet", 0));
   // The record pointer is remembered to show that a resize moves the record itself and does not
   // build a new tile.
   zypTileLayer::cTileObject* kept = tile(l, 1, 3);
   // Narrower and taller at once, so tiles are dropped while empty rows are added.
   method(l, "resizeLayer", {"2 6"});
   EXPECT_EQ(method(l, "getTileCount"), "2 6");
   EXPECT_EQ(tile(l, 1, 3), kept);
   for (U32 row = 0; row < 6; row++)
      for (U32 column = 0; column < 2; column++)
         EXPECT_EQ(tile(l, column, row) != nullptr, row < 4) << column << " " << row;
   // Of the 16 tiles, 2 columns by 4 old rows remain, which is 8. The dropped ones must release
   // their share of the node.
   EXPECT_EQ(map->getTileNode(0)->refCount, 8u);
   // Growing the width adds empty cells only, so the count stays at 8.
   method(l, "setTileCountX", {"3"});
   EXPECT_EQ(method(l, "getTileCount"), "3 6");
   EXPECT_EQ(map->getTileNode(0)->refCount, 8u);

   method(l, "setTileSize", {"8"});
   EXPECT_EQ(method(l, "getTileSize"), "8.000000 8.000000");
   // A new tile size must also reach the bodies of tiles already placed.
   EXPECT_EQ(kept->physics->getSize(), Point2F(8.0f, 8.0f));
}

// ---- The scene's tile map ----

TEST_F(TileMap, AReloadedSceneAnswersWithTheMapItBringsBack)
{
   std::filesystem::create_directories(dir / "out");
   // The saved map has a layer in it, so the scene file holds more than an empty map.
   ASSERT_TRUE(layer());
   ASSERT_TRUE(graph->saveScene("out/scene.scn"));
   ASSERT_TRUE(graph->loadScene("out/scene.scn"));
   // Asks the graph again instead of using the fixture's pointer, because loading brings its own
   // map.
   zypTileMap* loaded = dynamic_cast<zypTileMap*>(graph->getGlobalTileMap());
   ASSERT_TRUE(loaded);
   EXPECT_EQ(loaded->getSceneGraph(), graph);
   // Carries out the deletions still waiting after the load. The graph must go on answering with
   // the loaded map once the objects it replaced are gone.
   graph->processDeleteRequests(true);
   EXPECT_EQ(graph->getGlobalTileMap(), loaded);
   EXPECT_EQ(method(graph, "getGlobalTileMap"), idText(loaded));
}

}  // namespace

// ---- Animated tiles ----

namespace {

// Adds an animation called "Spin", which plays the frames of Sheet. Its frames last a quarter of a
// second in a cycle of one second, so a step of 0.25 moves one frame on.
class AnimatedTiles : public TileMap
{
protected:
   zypAnimationDatablock* animation = nullptr;

   void SetUp() override
   {
      TileMap::SetUp();
      // The image map has to exist before the animation that uses it is made.
      sheet();
      animation = spin();
      ASSERT_TRUE(animation);
      lines().clear();
   }

   // Gives null for an empty cell and for a static one. The kind is checked before the cast,
   // because static_cast does not check which node type it is really given.
   zypAnimationController* controllerOf(zypTileLayer* l, U32 x, U32 y)
   {
      zypTileLayer::cTileObject* record = tile(l, x, y);
      if (!record || record->node->kind != zypTileMap::AnimationNode)
         return nullptr;
      return static_cast<zypTileMap::cAnimationTileNode*>(record->node)->controller;
   }
};

}  // namespace

TEST_F(AnimatedTiles, CellsShareOneCountedNodeUnlessForcedUnique)
{
   zypImageMapDatablock* imageMap = dynamic_cast<zypImageMapDatablock*>(Sim::findObject("Sheet"));
   // Taken with Spin already made, so the difference at the end is down to the tiles and
   // controllers alone.
   const S32 users = imageMap->getReferenceCount();
   zypTileLayer* a = layer(10, 10);
   zypTileLayer* b = layer();
   for (S32 i = 0; i < 100; i++)
      ASSERT_TRUE(a->setAnimatedTile(i % 10, i / 10, "Spin", false));
   ASSERT_TRUE(b->setAnimatedTile(0, 0, "Spin", false));
   ASSERT_EQ(map->getTileNodeCount(), 1u);
   // 100 cells in one layer and 1 in the other share the node: 101 users and a single controller.
   EXPECT_EQ(map->getTileNode(0)->refCount, 101u);
   ASSERT_EQ(map->getAnimationControllerCount(), 1u);
   EXPECT_EQ(controllerOf(a, 9, 9), map->getAnimationController(0));
   EXPECT_EQ(controllerOf(b, 0, 0), map->getAnimationController(0));

   // Forced unique: a node and a controller of its own each time.
   ASSERT_TRUE(b->setAnimatedTile(1, 0, "Spin", true));
   ASSERT_TRUE(b->setAnimatedTile(2, 0, "Spin", true));
   EXPECT_EQ(map->getTileNodeCount(), 3u);
   ASSERT_EQ(map->getAnimationControllerCount(), 3u);
   EXPECT_NE(controllerOf(b, 1, 0), controllerOf(b, 2, 0));
   // A later shared cell takes the first node playing the animation.
   ASSERT_TRUE(b->setAnimatedTile(3, 0, "Spin", false));
   EXPECT_EQ(controllerOf(b, 3, 0), map->getAnimationController(0));

   // Releasing the shared node moves the last node and the last controller into its place.
   zypAnimationController* last = controllerOf(b, 2, 0);
   for (S32 i = 0; i < 100; i++)
      a->clearTile(U32(i % 10), U32(i / 10));
   // The shared node had 102 users, counting cell (3, 0); 100 cleared cells leave the two in the
   // second layer.
   EXPECT_EQ(map->getTileNode(0)->refCount, 2u);
   b->clearTile(0, 0);
   // Clearing the last user frees the node at index 0. The node of cell (2, 0) was last and moves
   // there, and its controller makes the same move in the controller list, so the two lists stay
   // in step.
   b->clearTile(3, 0);
   ASSERT_EQ(map->getTileNodeCount(), 2u);
   ASSERT_EQ(map->getAnimationControllerCount(), 2u);
   EXPECT_EQ(map->getAnimationController(0), last);
   EXPECT_EQ(static_cast<zypTileMap::cAnimationTileNode*>(map->getTileNode(0))->controller, last);

   a->deleteObject();
   b->deleteObject();
   EXPECT_EQ(map->getTileNodeCount(), 0u);
   EXPECT_EQ(map->getAnimationControllerCount(), 0u);
   EXPECT_EQ(imageMap->getReferenceCount(), users);
}

TEST_F(AnimatedTiles, AWholeLayerSharingOneAnimationAdvancesOneControllerAStep)
{
   // 256 * 256 is 65536 cells, enough to overflow a 16-bit user count.
   zypTileLayer* l = layer(256, 256);
   ASSERT_TRUE(l);
   for (S32 y = 0; y < 256; y++)
      for (S32 x = 0; x < 256; x++)
         ASSERT_TRUE(l->setAnimatedTile(x, y, "Spin", false));
   ASSERT_EQ(map->getTileNodeCount(), 1u);
   EXPECT_EQ(map->getTileNode(0)->refCount, 65536u);
   ASSERT_EQ(map->getAnimationControllerCount(), 1u);
   zypAnimationController* shared = map->getAnimationController(0);

   // The counter runs on over the life of the map, so the difference is measured: 3 steps must
   // give 3 updates however many cells share the controller.
   const U64 before = map->getControllerUpdateCount();
   for (S32 i = 0; i < 3; i++)
      stepBy(0.25f);
   EXPECT_EQ(map->getControllerUpdateCount() - before, 3u);
   // Three steps of 0.25 give 0.75 seconds, which is frame 3, the last of the cycle.
   EXPECT_NEAR(shared->getTime(), 0.75f, 1e-5f);
   EXPECT_EQ(shared->getImageFrame(), 3u);
   // Every cell shows the same frame.
   EXPECT_EQ(controllerOf(l, 255, 255), shared);

   // A reset restarts the shared controller for every cell.
   l->resetLayer();
   EXPECT_EQ(shared->getTime(), 0.0f);
}

TEST_F(AnimatedTiles, AResetRestartsAFinishedAnimation)
{
   zypAnimationDatablock* once = spin("Once");
   ASSERT_TRUE(once);
   // Turns cycling off before the tile is placed, so the controller plays the animation once and
   // stops.
   once->setDataField(StringTable->insert("animationCycle"), nullptr, "0");
   zypTileLayer* l = layer();
   ASSERT_TRUE(l->setAnimatedTile(0, 0, "Once", false));
   zypAnimationController* shared = map->getAnimationController(0);
   // Six steps make 1.5 seconds, well past the one second run. The controller must report itself
   // finished and hold the last frame.
   for (S32 i = 0; i < 6; i++)
      stepBy(0.25f);
   ASSERT_TRUE(shared->isFinished());
   EXPECT_EQ(shared->getImageFrame(), 3u);
   l->resetLayer();
   EXPECT_FALSE(shared->isFinished());
   EXPECT_EQ(shared->getTime(), 0.0f);
   EXPECT_EQ(shared->getImageFrame(), 0u);
   // The reset must also set the controller going again: the next quarter second reaches frame 1.
   stepBy(0.25f);
   EXPECT_EQ(shared->getImageFrame(), 1u);
}

TEST_F(AnimatedTiles, SharedControllersCyclePastTheTimeLimitOnTheirFrames)
{
   zypTileLayer* l = layer();
   ASSERT_TRUE(l->setAnimatedTile(0, 0, "Spin", false));
   zypAnimationController* shared = map->getAnimationController(0);
   zypDebugStats stats;
   // 65 * 4 + 1 is 261 steps of 0.25 seconds, sent straight to the map without stepping the scene.
   for (S32 i = 0; i < 65 * 4 + 1; i++)
      map->integrateObject(0.0f, 0.25f, stats);
   // 65.25 s: a quarter into the cycle, frame 1.
   EXPECT_LT(shared->getTime(), zypAnimationController::CycleTimeLimit);
   // The time may be cut back to stay under the limit, but by whole cycles: 65.25 leaves 0.25
   // after division by 1. Any other cut would make the tiles jump to a wrong frame.
   EXPECT_NEAR(std::fmod(shared->getTime(), 1.0f), 0.25f, 1e-4f);
   EXPECT_EQ(shared->getImageFrame(), 1u);
}

TEST_F(AnimatedTiles, TypeTextsAndReplacingKeepSettings)
{
   zypTileLayer* l = layer();
   ASSERT_TRUE(l->setStaticTile(1, 1, "Sheet", 0));
   const Point2F triangle[3] = {{-1.0f, 1.0f}, {0.0f, -1.0f}, {1.0f, 1.0f}};
   ASSERT_TRUE(l->setTileFlip(1, 1, true, false));
   ASSERT_TRUE(l->setTileCollisionActive(1, 1, true));
   ASSERT_TRUE(l->setTileCollisionPolyCustom(1, 1, 3, triangle));
   ASSERT_TRUE(l->setTileScript(1, 1, "doIt();"));
   ASSERT_TRUE(l->setTileCustomData(1, 1, "Gold"));
   tile(l, 1, 1)->scriptActioned = true;
   // The collision scale is left at 1 here, so the whole text can be compared; a replacement puts
   // the scale back to 1 anyway.
   const std::string collision = l->getTileCollision(1, 1);

   // Going from a static to an animated tile must carry the settings over just as a static
   // replacement does, and reset scriptActioned.
   ASSERT_TRUE(l->setAnimatedTile(1, 1, "Spin", false));
   EXPECT_EQ(l->getTileType(1, 1), "animated Spin");
   bool flipX = false, flipY = true;
   EXPECT_TRUE(l->getTileFlipValues(1, 1, flipX, flipY));
   EXPECT_TRUE(flipX);
   EXPECT_FALSE(flipY);
   EXPECT_STREQ(l->getTileScriptValue(1, 1), "doIt();");
   EXPECT_STREQ(l->getTileCustomDataValue(1, 1), "Gold");
   EXPECT_FALSE(tile(l, 1, 1)->scriptActioned);
   EXPECT_EQ(l->getTileCollision(1, 1), collision);
   // The static node was freed; only the animation node is left.
   ASSERT_EQ(map->getTileNodeCount(), 1u);
   EXPECT_EQ(map->getTileNode(0)->kind, U32(zypTileMap::AnimationNode));

   // Back to a static tile: the controller goes with its node.
   ASSERT_TRUE(l->setStaticTile(1, 1, "Sheet", 3));
   EXPECT_EQ(l->getTileType(1, 1), "static Sheet 3");
   EXPECT_EQ(map->getAnimationControllerCount(), 0u);
   EXPECT_EQ(l->getTileType(2, 2), "");
}

TEST_F(AnimatedTiles, RefusalsWarnAndAFailedPlacementLeavesTheCellEmpty)
{
   zypTileLayer* l = layer(10, 5);
   // Fills the cell that the "Nothing" case tries to replace, so the test can see that the failure
   // emptied it.
   ASSERT_TRUE(l->setAnimatedTile(2, 2, "Spin", false));
   lines().clear();
   struct Case
   {
      S32 x, y;
      const char* name;
      const char* warning;
   };
   // The position is refused before the cell is touched. "Sheet" does exist but is an image map,
   // so finding an object by that name is not enough; its type must fit too.
   const Case cases[] = {
      {10, 0, "Spin", "zypTileLayer::setAnimatedTile() - Invalid Tile Position! (10, 0)"},
      {0, -1, "Spin", "zypTileLayer::setAnimatedTile() - Invalid Tile Position! (0, -1)"},
      {2, 2, "Nothing", "zypTileLayer::setAnimatedTile() - Invalid zypAnimationDatablock datablock (Nothing)"},
      {3, 3, "Sheet", "zypTileLayer::setAnimatedTile() - Invalid zypAnimationDatablock datablock (Sheet)"},
   };
   for (const Case& c : cases)
   {
      EXPECT_FALSE(l->setAnimatedTile(c.x, c.y, c.name, false)) << c.name;
      EXPECT_EQ(warnedOnce(), c.warning);
   }
   EXPECT_EQ(tile(l, 2, 2), nullptr);
   // The only tile placed was the one lost in the failed replacement, so its node and controller
   // must have gone with it.
   EXPECT_EQ(map->getTileNodeCount(), 0u);
   EXPECT_EQ(map->getAnimationControllerCount(), 0u);

   // A layer that left its map places nothing.
   map->removeTileLayer(l);
   EXPECT_FALSE(l->setAnimatedTile(0, 0, "Spin", false));
   EXPECT_EQ(warnedOnce(), "zypTileLayer::setAnimatedTile() - Invalid Tile Position! (0, 0)");
   EXPECT_EQ(tile(l, 0, 0), nullptr);
}

TEST_F(AnimatedTiles, DeletingTheAnimationWhileTilesUseItIsSafe)
{
   zypTileLayer* l = layer();
   ASSERT_TRUE(l->setAnimatedTile(0, 0, "Spin", false));
   ASSERT_TRUE(l->setAnimatedTile(1, 0, "Spin", false));
   // Two tiles still share a controller for this animation, so the steps, the type query and the
   // reset below all run without the datablock.
   animation->deleteObject();
   stepBy(0.25f);
   stepBy(0.25f);
   // The shared controller keeps the name it played.
   EXPECT_EQ(l->getTileType(0, 0), "animated Spin");
   l->resetLayer();
   // A new datablock of the same name is a new animation: a node of its own.
   ASSERT_TRUE(spin());
   ASSERT_TRUE(l->setAnimatedTile(2, 0, "Spin", false));
   // Cells (0, 0) and (1, 0) stay on the old node. Had sharing gone by name, the new tile would
   // have joined the deleted animation and the count would be 1.
   EXPECT_EQ(map->getTileNodeCount(), 2u);
   stepBy(0.25f);
   l->deleteObject();
   EXPECT_EQ(map->getTileNodeCount(), 0u);
   EXPECT_EQ(map->getAnimationControllerCount(), 0u);
}

TEST_F(AnimatedTiles, DeletingTheImageMapWhileTilesUseItIsSafe)
{
   zypTileLayer* l = layer();
   ASSERT_TRUE(l->setAnimatedTile(0, 0, "Spin", false));
   ASSERT_TRUE(l->setStaticTile(1, 0, "Sheet", 1));
   // Takes the image map away from both kinds of node at once: the animated one reaches it through
   // its animation, the static one directly.
   Sim::findObject("Sheet")->deleteObject();
   stepBy(0.25f);
   stepBy(0.25f);
   EXPECT_EQ(l->getTileType(0, 0), "animated Spin");
   // The static text loses its image map name, while the animated text above is unchanged because
   // it names the animation.
   EXPECT_EQ(l->getTileType(1, 0), "static  1");
   // Clearing must still free the node and controller although their image map is gone.
   l->clearTile(0, 0);
   EXPECT_EQ(map->getAnimationControllerCount(), 0u);
   // The animation has no image map left: the placement fails with the controller's
   // warning and leaves the cell empty.
   lines().clear();
   EXPECT_FALSE(l->setAnimatedTile(0, 1, "Spin", false));
   EXPECT_EQ(tile(l, 0, 1), nullptr);
   EXPECT_EQ(map->getAnimationControllerCount(), 0u);
   // The static tile in cell (1, 0) is still placed, so this runs the whole teardown over a node
   // whose image map no longer exists.
   graph->deleteObject();
}
