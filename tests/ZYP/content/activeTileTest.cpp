// Active tiles: one object per active cell made by class name, ticked by the map,
// initialised again by a reset, deleted with its cell; deleted by scripts while
// their cell holds them; the gun turret's turning and refusals; the test tile's
// pulse; and the "2DAT" blocks of both, which refuse short and foreign blocks.
#include "ZYP/content/tileFixture.h"

#include "core/bitStream.h"
#include "math/mathRandom.h"
#include "ZYP/content/zypGunTurret.h"
#include "ZYP/content/zypStaticSprite.h"
#include "ZYP/content/zypTestTile.h"

#include <cmath>

namespace {

// Drives active tiles through a layer of a tile map, by direct calls and by console methods.
// Setting a cell by class name makes and registers an object, which the map then ticks and the
// cell takes with it when cleared or replaced. Because scripts may delete such an object earlier,
// tests look tiles up again by id or by cell instead of keeping pointers. Console output is
// captured in lines(), and drawing in a recorded list of GL calls, so refusals and rendering can
// both be checked. Saved blocks are handled as raw byte strings.
class ActiveTiles : public TileFixture
{
protected:
   zypTileLayer* l = nullptr;

   // The base set-up must run first, as layer() builds on what it prepares. Clearing the captured
   // lines keeps output of the set-up from being taken for a warning of the test.
   void SetUp() override
   {
      TileFixture::SetUp();
      l = layer();
      ASSERT_TRUE(l);
      lines().clear();
   }

   // Returns null both when no object was made and when the object is not a T, so a single
   // ASSERT_TRUE on the result covers creation and class.
   template <class T>
   T* place(U32 x, U32 y, const char* className)
   {
      const U32 id = l->setActiveTile(S32(x), S32(y), className);
      return dynamic_cast<T*>(Sim::findObject(id));
   }

   // 7 is GL_QUADS. The count covers everything since the record was last cleared, so successive
   // checks in a test add up.
   static U32 quads()
   {
      U32 count = 0;
      for (const std::string& call : FakeGL::gRecord.calls)
         if (call == "glBegin 7")
            count++;
      return count;
   }

   // The length is passed along with the buffer because the block holds zero bytes, which would
   // end a plain C string early.
   std::string saved(zypActiveTile* tile)
   {
      InfiniteBitStream stream;
      EXPECT_TRUE(tile->saveStream(stream, graph->takeSaveKey(), 0));
      return std::string(reinterpret_cast<const char*>(stream.getBuffer()), stream.getPosition());
   }

   // data is taken by value because the stream wants a writable buffer. An empty string becomes a
   // null buffer of size 0, so even a block without a single byte can be tried.
   static bool loads(zypActiveTile* tile, std::string data)
   {
      BitStream stream(data.empty() ? nullptr : &data[0], S32(data.size()));
      Vector<zypSceneObject*> loaded;
      return tile->loadStream(stream, nullptr, loaded, false);
   }
};

// A 2 by 2 cell with its centre at (1, 1), corners listed in order around the square so that
// opposite corners are two indices apart.
const Point2F Cell[4] = {Point2F(0, 0), Point2F(2, 0), Point2F(2, 2), Point2F(0, 2)};

}  // namespace

// ---- Cells ----

TEST_F(ActiveTiles, EachActiveCellHoldsItsOwnRegisteredObject)
{
   zypTestTile* a = place<zypTestTile>(1, 2, "zypTestTile");
   ASSERT_TRUE(a);
   EXPECT_TRUE(a->isProperlyAdded());
   EXPECT_EQ(l->getTileType(1, 2), "active zypTestTile");
   // Goes through the console method, where the cell is one "x y" string and a third argument
   // names a datablock; a non-empty answer is enough here.
   EXPECT_EQ(method(l, "setActiveTile", {"0 0", "zypGunTurret", "SomeDatablock"}).empty(), false);
   EXPECT_EQ(l->getTileType(0, 0), "active zypGunTurret");
   EXPECT_EQ(map->getActiveTileCount(), 2u);
   EXPECT_EQ(map->getTileNodeCount(), 2u);
   // One reference means that the cell alone holds the node, so clearing it frees the node and its
   // object.
   EXPECT_EQ(tile(l, 1, 2)->node->refCount, 1u);

   // Replacing or clearing the cell deletes its object; the last node takes its place.
   const SimObjectId first = a->getId();
   zypTestTile* b = place<zypTestTile>(1, 2, "zypTestTile");
   ASSERT_TRUE(b);
   EXPECT_FALSE(Sim::findObject(first));
   EXPECT_EQ(map->getActiveTileCount(), 2u);
   const SimObjectId second = b->getId();
   l->clearTile(1, 2);
   EXPECT_FALSE(Sim::findObject(second));
   EXPECT_EQ(map->getActiveTileCount(), 1u);
   // Two nodes were left and the test tile's was removed, so the turret must now answer at index
   // 0.
   EXPECT_TRUE(dynamic_cast<zypGunTurret*>(map->getActiveTile(0)));

   // Deleting the layer deletes the rest.
   const SimObjectId turret = map->getActiveTile(0)->getId();
   l->deleteObject();
   EXPECT_FALSE(Sim::findObject(turret));
   EXPECT_EQ(map->getActiveTileCount(), 0u);
   EXPECT_EQ(map->getTileNodeCount(), 0u);
}

TEST_F(ActiveTiles, OnlyActiveTileClassesAreMade)
{
   // Comparing the root group's size afterwards shows that refused classes leave no registered
   // object behind.
   const S32 before = S32(Sim::getRootGroup()->size());
   // The names cover an unknown class, classes that exist but are not active tiles, a datablock
   // and an empty name.
   for (const char* name : {"NoSuchClass", "zypSceneGraph", "zypStaticSprite", "zypActiveTileDatablock", ""})
   {
      lines().clear();
      EXPECT_EQ(l->setActiveTile(0, 0, name), 0u) << name;
      // The count is asserted before indexing. The map reports first and the layer second, each
      // with its own line.
      ASSERT_EQ(lines().size(), 2u) << name;
      EXPECT_EQ(lines()[0], std::string("zypTileMap::createActiveTileNode() - Couldn't create zypActiveTile class (") +
                               name + ")");
      EXPECT_EQ(lines()[1], "zypTileLayer::setActiveTile() - Couldn't find create ActiveTile!");
   }
   EXPECT_EQ(S32(Sim::getRootGroup()->size()), before);
   EXPECT_EQ(map->getTileNodeCount(), 0u);
   lines().clear();
   // A valid class name does not help when the cell is outside the layer, and here the layer's
   // position warning comes last.
   EXPECT_EQ(l->setActiveTile(4, 0, "zypTestTile"), 0u);
   EXPECT_EQ(lastLine(), "zypTileLayer::setActiveTile() - Invalid Tile Position! (4, 0)");
   // The base class itself is an active tile that does nothing.
   EXPECT_NE(l->setActiveTile(0, 0, "zypActiveTile"), 0u);
}

TEST_F(ActiveTiles, ReplacingAnActiveTileKeepsTheCellSettings)
{
   sheet();
   ASSERT_TRUE(l->setStaticTile(2, 1, "Sheet", 1));
   l->setTileFlip(2, 1, true, false);
   l->setTileScript(2, 1, "Go();");
   l->setTileCustomData(2, 1, "Data");
   ASSERT_TRUE(place<zypTestTile>(2, 1, "zypTestTile"));
   // Both flags start out opposite to the expected values, so the getter has to write them for the
   // checks to pass.
   bool fx = false, fy = true;
   EXPECT_TRUE(l->getTileFlipValues(2, 1, fx, fy));
   EXPECT_TRUE(fx);
   EXPECT_FALSE(fy);
   EXPECT_STREQ(l->getTileScriptValue(2, 1), "Go();");
   EXPECT_STREQ(l->getTileCustomDataValue(2, 1), "Data");
}

// ---- Ticks and resets ----

TEST_F(ActiveTiles, TheMapTicksItsTilesAndAResetInitialisesThem)
{
   zypTestTile* t = place<zypTestTile>(0, 0, "zypTestTile");
   ASSERT_TRUE(t);
   stepBy(0.25f);
   stepBy(0.5f);
   EXPECT_NEAR(t->getTime(), 0.75f, 1e-5f);
   stepBy(0.5f);
   // The test tile's time wraps at 1: 0.25 + 0.5 + 0.5 = 1.25 leaves 0.25.
   EXPECT_NEAR(t->getTime(), 0.25f, 1e-5f);
   l->resetLayer();
   EXPECT_EQ(t->getTime(), 0.0f);
}

TEST_F(ActiveTiles, ATileDeletedByAScriptIsNeitherTickedNorDrawnNorSaved)
{
   zypTestTile* t = place<zypTestTile>(1, 1, "zypTestTile");
   zypTestTile* other = place<zypTestTile>(2, 1, "zypTestTile");
   ASSERT_TRUE(t && other);
   // Deletes the object behind the cell's back. The node stays in the map's list with a null
   // object, so code walking that list must check for null.
   method(t, "delete");
   EXPECT_EQ(activeTile(l, 1, 1), nullptr);
   EXPECT_EQ(map->getActiveTile(0), nullptr);
   stepBy(0.5f);
   EXPECT_NEAR(other->getTime(), 0.5f, 1e-5f);
   l->resetLayer();
   // The cell still reports its class name after the object is gone.
   EXPECT_EQ(l->getTileType(1, 1), "active zypTestTile");
   // Saved as an empty cell.
   ASSERT_TRUE(l->saveTileLayer("out/deleted.lyr"));
   // Loading into the same layer replaces its cells, so the pointers t and other must not be used
   // from here on. The deleted tile comes back as no tile, while its neighbour is restored.
   ASSERT_TRUE(map->loadTileLayer("out/deleted.lyr", l));
   EXPECT_EQ(tile(l, 1, 1), nullptr);
   EXPECT_EQ(l->getTileType(2, 1), "active zypTestTile");
   // Its cell can be replaced and cleared.
   ASSERT_TRUE(place<zypTestTile>(2, 1, "zypTestTile"));
   // Deleting the object before the cell is replaced, and again before the layer is cleared,
   // exercises both paths with a null object in the node.
   method(activeTile(l, 2, 1), "delete");
   ASSERT_TRUE(place<zypGunTurret>(2, 1, "zypGunTurret"));
   method(activeTile(l, 2, 1), "delete");
   l->clearLayer();
   EXPECT_EQ(map->getTileNodeCount(), 0u);
   EXPECT_EQ(map->getActiveTileCount(), 0u);
}

TEST_F(ActiveTiles, AScriptCallbackInTheStepDeletingTilesAndTheLayerIsSafe)
{
   ASSERT_TRUE(place<zypTestTile>(0, 0, "zypTestTile"));
   ASSERT_TRUE(place<zypTestTile>(1, 0, "zypTestTile"));
   Con::setVariable("$victim", idText(activeTile(l, 0, 0)).c_str());
   Con::setVariable("$layer", idText(l).c_str());
   // The first step deletes the tile at (0, 0). In the second that id is gone, so the layer is
   // deleted and the other tile goes with it. The third step finds neither and runs on a map
   // without tiles.
   Con::evaluate("function zypSceneGraph::onUpdateScene(%this) { if (isObject($victim)) $victim.delete(); "
                 "else if (isObject($layer)) $layer.delete(); }");
   for (U32 i = 0; i < 3; i++)
      zypUpdateScene(graph, 0.1f);
   // Later tests share the console.
   Con::evaluate("function zypSceneGraph::onUpdateScene(%this) {}");
   Con::setVariable("$victim", "");
   Con::setVariable("$layer", "");
   EXPECT_FALSE(Sim::findObject(Con::getVariable("$layer")));
   // Zero shows that the second tile went with its layer, as the script named just the first.
   EXPECT_EQ(map->getActiveTileCount(), 0u);
}

// ---- Test tile ----

TEST_F(ActiveTiles, TheTestTilePulsesFromItsPhase)
{
   // Draws the expected values first, then seeds again so that the tile's constructor sees the
   // same sequence. An extra draw between seeding and placing would shift every value, and the
   // order phase, blue, green, red is part of what is checked.
   Math::setRandomSeed(7);
   F32 draws[4];
   for (F32& draw : draws)
      draw = Math::scriptRandom.randF();
   Math::setRandomSeed(7);
   zypTestTile* t = place<zypTestTile>(0, 0, "zypTestTile");
   ASSERT_TRUE(t);
   EXPECT_EQ(t->getPhase(), draws[0]);
   EXPECT_EQ(t->getColour().blue, draws[1]);
   EXPECT_EQ(t->getColour().green, draws[2]);
   EXPECT_EQ(t->getColour().red, draws[3]);
   EXPECT_EQ(t->getColour().alpha, 1.0f);

   t->setPhase(0.25f);
   t->setTime(0.5f);
   // Brightness is phase plus time, wrapped at 1: 0.25 + 0.5 = 0.75, and below 0.25 + 0.8 = 1.05
   // leaves 0.05.
   EXPECT_NEAR(t->getBrightness(), 0.75f, 1e-6f);
   t->setTime(0.8f);
   EXPECT_NEAR(t->getBrightness(), 0.05f, 1e-6f);
   FakeGL::gRecord.calls.clear();
   t->renderTile(RectF(), RectF(), Cell);
   EXPECT_EQ(quads(), 1u);
}

// ---- Gun turret ----

TEST_F(ActiveTiles, TheTurretTurnsToFaceItsTarget)
{
   Point2F turned[4];
   // A target straight towards negative y leaves the corners in place, so that is the direction
   // the image faces unturned.
   zypGunTurret::turnCorners(Cell, Point2F(1, -10), turned);
   for (U32 i = 0; i < 4; i++)
   {
      EXPECT_NEAR(turned[i].x, Cell[i].x, 1e-5f);
      EXPECT_NEAR(turned[i].y, Cell[i].y, 1e-5f);
   }
   zypGunTurret::turnCorners(Cell, Point2F(1, 10), turned);
   for (U32 i = 0; i < 4; i++)
   {
      // A target on the opposite side gives a half turn, which takes each corner to the one two
      // places on.
      EXPECT_NEAR(turned[i].x, Cell[(i + 2) % 4].x, 1e-5f);
      EXPECT_NEAR(turned[i].y, Cell[(i + 2) % 4].y, 1e-5f);
   }
   // Target to the right: the point above the centre goes to its left.
   const Point2F top[4] = {Point2F(0, 0), Point2F(1, 0), Point2F(2, 2), Point2F(0, 2)};
   // Corner 1 is moved to the middle of the top edge. The expected (0, 1) is its offset (0, -1)
   // turned to (-1, 0) about (1, 1). The mean of these four corners would be (0.75, 1), so the
   // pivot is not their average.
   zypGunTurret::turnCorners(top, Point2F(10, 1), turned);
   EXPECT_NEAR(turned[1].x, 0.0f, 1e-5f);
   EXPECT_NEAR(turned[1].y, 1.0f, 1e-5f);
}

TEST_F(ActiveTiles, TheTurretRefusesBadMapsFramesAndTargets)
{
   sheet();
   zypGunTurret* g = place<zypGunTurret>(0, 0, "zypGunTurret");
   ASSERT_TRUE(g);
   lines().clear();
   // An empty name is refused without a warning, unlike an unknown one.
   EXPECT_EQ(method(g, "setImageMap", {""}), "0");
   EXPECT_TRUE(lines().empty());
   EXPECT_EQ(method(g, "setFrame", {"1"}), "0");
   EXPECT_EQ(lastLine(), "zypGunTurret::setFrame() - Cannot set Frame without existing zypImageMapDatablock Datablock!");
   EXPECT_EQ(method(g, "setImageMap", {"NoSuchMap"}), "0");
   EXPECT_EQ(lastLine(), "zypGunTurret::setImageMap() - zypImageMapDatablock Datablock is invalid! (NoSuchMap)");
   // Frame 4 is refused while 2 is accepted below. The refusal must also leave the map unset, not
   // half applied.
   EXPECT_EQ(method(g, "setImageMap", {"Sheet", "4"}), "0");
   EXPECT_EQ(lastLine(), "zypGunTurret::setImageMap() - Invalid Frame #4 for zypImageMapDatablock Datablock! (Sheet)");
   EXPECT_EQ(g->getImageMap(), nullptr);
   EXPECT_EQ(method(g, "setImageMap", {"Sheet", "2"}), "1");
   EXPECT_EQ(g->getFrame(), 2u);
   EXPECT_EQ(method(g, "setFrame", {"4"}), "0");
   EXPECT_EQ(lastLine(), "zypGunTurret::setFrame() - Invalid Frame #4 for zypImageMapDatablock Datablock! (" +
                            idText(g) + ")");
   // A refused frame leaves the earlier one in place.
   EXPECT_EQ(g->getFrame(), 2u);
   EXPECT_EQ(method(g, "setTrackObject", {"Nobody"}), "0");
   EXPECT_EQ(lastLine(), "zypGunTurret::setTrackObject() - Track Object is invalid! (Nobody)");
   // The tile map itself is accepted as a target, so tracking is not limited to sprites.
   EXPECT_EQ(method(g, "setTrackObject", {idText(map).c_str()}), "1");
}

TEST_F(ActiveTiles, ATurretDrawsOnlyWhileItsTargetExists)
{
   sheet();
   zypGunTurret* g = place<zypGunTurret>(0, 0, "zypGunTurret");
   ASSERT_TRUE(g && g->setImageMap("Sheet", 1));
   FakeGL::gRecord.calls.clear();
   g->renderTile(RectF(), RectF(), Cell);
   // An image map alone is not enough; without a target nothing is drawn.
   EXPECT_EQ(quads(), 0u);
   zypStaticSprite* a = make<zypStaticSprite>();
   zypStaticSprite* b = make<zypStaticSprite>();
   ASSERT_TRUE(g->setTrackObject(idText(a).c_str()));
   g->renderTile(RectF(), RectF(), Cell);
   EXPECT_EQ(quads(), 1u);
   a->deleteObject();
   // The turret's reference clears itself when the target is deleted. The next render then adds no
   // quad, and the running count stays at 1.
   EXPECT_EQ(g->getTrackObject(), nullptr);
   g->renderTile(RectF(), RectF(), Cell);
   EXPECT_EQ(quads(), 1u);
   ASSERT_TRUE(g->setTrackObject(idText(b).c_str()));
   g->renderTile(RectF(), RectF(), Cell);
   EXPECT_EQ(quads(), 2u);
   // A deleted image map clears itself too.
   Sim::findObject("Sheet")->deleteObject();
   EXPECT_EQ(g->getImageMap(), nullptr);
   g->renderTile(RectF(), RectF(), Cell);
   // The target b still exists, so the missing quad is due to the image map alone.
   EXPECT_EQ(quads(), 2u);
}

// ---- "2DAT" blocks ----

TEST_F(ActiveTiles, BlocksAreTheSpecifiedBytes)
{
   zypGunTurret* g = place<zypGunTurret>(0, 0, "zypGunTurret");
   zypTestTile* t = place<zypTestTile>(1, 0, "zypTestTile");
   ASSERT_TRUE(g && t);
   const std::string header = std::string("2DAT") + u32Bytes(1);
   // The base class writes an 8-byte header, a tag and a version, and the derived class follows
   // with its own. A fresh turret adds nothing after its header, so its block is 16 bytes long.
   EXPECT_EQ(saved(g), header + header);
   t->setTime(0.5f);
   const F32 half = 0.5f;
   // The test tile appends its time as a 4-byte float in memory layout, for 20 bytes in all. Phase
   // and colour are not part of the block.
   EXPECT_EQ(saved(t), header + header + std::string(reinterpret_cast<const char*>(&half), 4));
   // Read back, a tile takes its time.
   zypTestTile* u = place<zypTestTile>(2, 0, "zypTestTile");
   ASSERT_TRUE(u && loads(u, saved(t)));
   EXPECT_EQ(u->getTime(), 0.5f);
}

TEST_F(ActiveTiles, ShortAndForeignBlocksAreRefused)
{
   zypTestTile* t = place<zypTestTile>(1, 0, "zypTestTile");
   zypGunTurret* g = place<zypGunTurret>(0, 0, "zypGunTurret");
   ASSERT_TRUE(t && g);
   const std::string whole = saved(t);
   // Tries each length from 0 to 19 bytes, so cuts fall inside both tags, both versions and the
   // time.
   for (size_t size = 0; size < whole.size(); size++)
      EXPECT_FALSE(loads(t, whole.substr(0, size))) << size;
   const F32 nan = std::nanf("");
   // This block has the full 20 bytes, so the refusal comes from the NaN value and not from the
   // length.
   EXPECT_FALSE(loads(t, whole.substr(0, 16) + std::string(reinterpret_cast<const char*>(&nan), 4)));

   struct Case
   {
      std::string data;
      const char* warning;
   };
   const std::string header = std::string("2DAT") + u32Bytes(1);
   // In the first two rows the base class header is wrong, so the base class reports it. In the
   // last two that header passes and the turret rejects its own. Versions 0 and 2 lie on either
   // side of the accepted 1.
   const Case cases[] = {
      {std::string("2DTL") + u32Bytes(1) + header, "zypActiveTile::loadStream() - Invalid Stream Header ID!"},
      {std::string("2DAT") + u32Bytes(2) + header, "zypActiveTile::loadStream() - Could not find handler for Version 2!"},
      {header + "TA2D" + u32Bytes(1), "zypGunTurret::loadStream() - Invalid Stream Header ID!"},
      {header + "2DAT" + u32Bytes(0), "zypGunTurret::loadStream() - Could not find handler for Version 0!"},
   };
   for (const Case& c : cases)
   {
      lines().clear();
      EXPECT_FALSE(loads(g, c.data)) << c.warning;
      EXPECT_EQ(lastLine(), c.warning);
   }
}

TEST_F(ActiveTiles, InvalidDatablocksRefuseRegistration)
{
   // The datablock has a name but is never registered, which is what makes the tile refuse it.
   zypActiveTileDatablock* loose = new zypActiveTileDatablock;
   loose->assignName("Loose");
   zypActiveTile* plain = new zypActiveTile;
   plain->setDatablock(loose);
   lines().clear();
   EXPECT_FALSE(plain->registerObject());
   EXPECT_EQ(lastLine(), "zypActiveTile::onAdd() - zypActiveTile Datablock is invalid! (Loose)");
   // A refused object never came under the simulation's ownership, so it is freed with delete; a
   // registered one goes through deleteObject().
   delete plain;

   zypTestTileDatablock* lost = new zypTestTileDatablock;
   lost->assignName("Lost");
   struct Case
   {
      SimObject* datablock;
      bool registers;
      const char* warning;
   };
   // The second datablock is registered but of the base class, and the warning gives no name for
   // it. The third has the right class but is unregistered, and is reported by name. An empty
   // warning means that registration prints nothing.
   const Case cases[] = {
      {make<zypTestTileDatablock>("Good"), true, ""},
      {make<zypActiveTileDatablock>("Plain"), false, "zypTestTile::onAdd() - zypTestTile Datablock is invalid! (UNKNOWN!)"},
      {lost, false, "zypTestTile::onAdd() - zypTestTile Datablock is invalid! (Lost)"},
   };
   for (const Case& c : cases)
   {
      zypTestTile* t = new zypTestTile;
      t->setTestDatablock(c.datablock);
      lines().clear();
      EXPECT_EQ(t->registerObject(), c.registers) << c.warning;
      EXPECT_EQ(lastLine(), c.warning);
      if (c.registers)
         t->deleteObject();
      else
         delete t;
   }
   // These two are freed last, after the tiles that referred to them are gone.
   delete lost;
   delete loose;
}
