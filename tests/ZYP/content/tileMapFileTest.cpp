// Tile map and tile layer files: the bytes of "2DTM" and "2DTL" (cells column by
// column, one byte per empty cell, force unique from the node count), version-2
// layer blocks, the file methods and their messages, full round trips, files that
// are truncated or corrupted (refused, the old map kept), and scene files that keep
// their layers.
#include "ZYP/content/tileFixture.h"

#include "ZYP/content/zypGunTurret.h"
#include "ZYP/content/zypTestTile.h"
#include "ZYP/core/zypSceneObjectDatablock.h"

#include <cmath>
#include <limits>

namespace {

// Fixture for tests that save, alter the bytes where needed, load again and compare. Comparison
// goes through describe() and describeMap(), which turn the tiles into one text, so a refused load
// can be shown to have changed nothing and a good one to have brought everything back.
class TileFiles : public TileFixture
{
protected:
   void SetUp() override
   {
      TileFixture::SetUp();
      sheet();
      ASSERT_TRUE(spin());
      // Drops the messages of the set-up, so a test sees only those of its own calls.
      lines().clear();
   }

   /// Offset of the first tag at or after from; npos when none.
   static size_t find(const std::string& data, const char* tag, size_t from = 0) { return data.find(tag, from); }

   /// A layer with one of every kind of cell and settings on them.
   zypTileLayer* richLayer()
   {
      zypTileLayer* l = layer(3, 2);
      EXPECT_TRUE(l->setStaticTile(0, 0, "Sheet", 3));
      l->setTileFlip(0, 0, true, false);
      l->setTileScript(0, 0, "Script();");
      l->setTileCustomData(0, 0, "CaseData");
      l->setTileCollisionActive(0, 0, true);
      const Point2F triangle[3] = {Point2F(-1, -1), Point2F(1, -1), Point2F(0, 1)};
      l->setTileCollisionPolyCustom(0, 0, 3, triangle);
      // The last argument is force unique: the first two cells share one animation node and the
      // third gets its own, so a round trip meets both forms.
      EXPECT_TRUE(l->setAnimatedTile(1, 0, "Spin", false));
      EXPECT_TRUE(l->setAnimatedTile(2, 0, "Spin", false));
      EXPECT_TRUE(l->setAnimatedTile(1, 1, "Spin", true));
      EXPECT_NE(l->setActiveTile(2, 1, "zypTestTile"), 0u);
      l->setTileFlip(2, 1, false, true);
      // These values are exact in binary and may be compared for equality after a round trip.
      l->setPanPosition(Point2F(3.5f, -2.0f));
      l->setAutoPan(Point2F(1.0f, 0.25f));
      return l;
   }

   /// The texts that tell what a layer holds.
   static std::string describe(zypTileLayer* l)
   {
      // Starts with the size, then adds one part per cell, row by row: type, script, custom data,
      // both flips and collision. A missing text and an empty one look the same here. Pan,
      // auto-pan and position aren't part of it, so tests that need them check them separately.
      std::string text = std::to_string(l->getTileCountX()) + "x" + std::to_string(l->getTileCountY());
      for (U32 y = 0; y < l->getTileCountY(); y++)
         for (U32 x = 0; x < l->getTileCountX(); x++)
         {
            text += "|" + l->getTileType(S32(x), S32(y));
            const char* script = l->getTileScriptValue(S32(x), S32(y));
            const char* data = l->getTileCustomDataValue(S32(x), S32(y));
            bool fx = false, fy = false;
            l->getTileFlipValues(S32(x), S32(y), fx, fy);
            text += std::string(",") + (script ? script : "") + "," + (data ? data : "") + "," +
                    std::to_string(fx) + std::to_string(fy) + "," + l->getTileCollision(S32(x), S32(y));
         }
      return text;
   }

   std::string describeMap() const
   {
      std::string text = std::to_string(map->getTileLayerCount());
      for (U32 i = 0; i < map->getTileLayerCount(); i++)
         text += "/" + describe(map->getTileLayer(i));
      return text;
   }
};

}  // namespace

// ---- Bytes ----

TEST_F(TileFiles, LayerCellsAreStoredColumnByColumn)
{
   zypTileLayer* l = layer(2, 3);
   for (S32 x = 0; x < 2; x++)
      for (S32 y = 0; y < 3; y++)
      {
         ASSERT_TRUE(l->setStaticTile(x, y, "Sheet", U32(x + y) % 4));
         // The custom data marks each record with its own column and row, so the positions of
         // these texts in the file show the order in which cells were written.
         l->setTileCustomData(x, y, ("cell" + std::to_string(x) + std::to_string(y)).c_str());
      }
   ASSERT_TRUE(l->saveTileLayer("out/order.lyr"));
   const std::string data = bytes("out/order.lyr");
   size_t last = 0;
   for (const char* cell : {"cell00", "cell01", "cell02", "cell10", "cell11", "cell12"})
   {
      const size_t at = data.find(cell);
      ASSERT_NE(at, std::string::npos) << cell;
      // Offsets must rise with the row running fastest: all of column 0, then all of column 1.
      EXPECT_GT(at, last) << cell;
      last = at;
   }
}

TEST_F(TileFiles, AnEmptyCellCostsOneByteAfterTheHeader)
{
   zypTileLayer* l = layer(3, 4);
   l->setPanPosition(Point2F(8.0f, -4.0f));
   l->setAutoPan(Point2F(2.0f, 0.5f));
   ASSERT_TRUE(l->saveTileLayer("out/empty.lyr"));
   const std::string data = bytes("out/empty.lyr");
   EXPECT_EQ(u32At(data, 0), 0u);
   EXPECT_EQ(data.substr(4, 4), "2DSO");
   const size_t at = find(data, "2DTL");
   ASSERT_NE(at, std::string::npos);
   EXPECT_EQ(u32At(data, at + 4), 3u);
   EXPECT_EQ(u32At(data, at + 8), 3u);
   EXPECT_EQ(u32At(data, at + 12), 4u);
   EXPECT_EQ(f32At(data, at + 16), 16.0f);
   EXPECT_EQ(f32At(data, at + 20), 16.0f);
   // The header is 42 bytes: tag, version, two counts and two tile sizes take 24, two single bytes
   // follow, then pan and auto-pan as four floats. The corruption test relies on the same offsets.
   EXPECT_EQ(data.substr(at + 24, 2), std::string(2, '\0'));
   EXPECT_EQ(f32At(data, at + 26), 8.0f);
   EXPECT_EQ(f32At(data, at + 30), -4.0f);
   EXPECT_EQ(f32At(data, at + 34), 2.0f);
   EXPECT_EQ(f32At(data, at + 38), 0.5f);
   // 3 x 4 cells with nothing in them add exactly 12 bytes, and nothing follows them. Checked
   // fatally, as the next comparison reads that tail.
   ASSERT_EQ(data.size(), at + 42 + 12);
   EXPECT_EQ(data.substr(at + 42), std::string(12, '\0'));
}

TEST_F(TileFiles, ATileMapFileHoldsSerialZeroAndEveryLayersStream)
{
   layer(2, 2);
   layer(1, 1);
   ASSERT_TRUE(map->saveTileMap("out/two.map"));
   const std::string data = bytes("out/two.map");
   EXPECT_EQ(u32At(data, 0), 0u);
   EXPECT_EQ(data.substr(4, 4), "2DSO");
   const size_t at = find(data, "2DTM");
   ASSERT_NE(at, std::string::npos);
   EXPECT_EQ(u32At(data, at + 4), 2u);
   // The number of layers, the field that the bad count at the end of the file tests overwrites.
   // Each layer then starts with a zero and its own "2DSO" block, just as a layer file does.
   EXPECT_EQ(u32At(data, at + 8), 2u);
   EXPECT_EQ(u32At(data, at + 12), 0u);
   EXPECT_EQ(data.substr(at + 16, 4), "2DSO");
   const size_t first = find(data, "2DTL", at);
   ASSERT_NE(first, std::string::npos);
   // The first layer ends after its header of 42 bytes and one byte for each of its 4 empty cells,
   // so the second starts right there.
   const size_t second = first + 42 + 4;
   EXPECT_EQ(u32At(data, second), 0u);
   EXPECT_EQ(data.substr(second + 4, 4), "2DSO");
   // The second layer has one empty cell, which leaves its tag 42 + 1 bytes before the end. The
   // search starts past the first tag so as not to find it again.
   EXPECT_EQ(find(data, "2DTL", first + 4), data.size() - 42 - 1);
}

TEST_F(TileFiles, ForceUniqueIsWrittenOnlyForNodesOfOneCell)
{
   zypTileLayer* l = layer(3, 1);
   ASSERT_TRUE(l->setAnimatedTile(0, 0, "Spin", false));
   ASSERT_TRUE(l->setAnimatedTile(1, 0, "Spin", false));
   ASSERT_TRUE(l->setAnimatedTile(2, 0, "Spin", true));
   ASSERT_TRUE(map->saveTileMap("out/anim.map"));
   const std::string data = bytes("out/anim.map");
   std::string flags;
   // A stored name is a length byte and its characters, so "Spin" is found as 4 plus the text. The
   // byte after it, at offset 5, is the force unique flag of that cell.
   for (size_t at = data.find("\4Spin"); at != std::string::npos; at = data.find("\4Spin", at + 1))
      flags += char('0' + data[at + 5]);
   // The first two cells share a node and write 0, the third is alone on its node and writes 1.
   EXPECT_EQ(flags, "001");

   ASSERT_TRUE(map->loadTileMap("out/anim.map"));
   zypTileLayer* loaded = map->getTileLayer(0);
   // Loading a map replaces its layers with new ones. The old pointer may be compared here but no
   // longer used.
   ASSERT_TRUE(loaded && loaded != l);
   // Sharing survives the load: the two plain cells meet on one node again and the flagged cell
   // keeps its own, which makes two animation controllers in all.
   EXPECT_EQ(tile(loaded, 0, 0)->node, tile(loaded, 1, 0)->node);
   EXPECT_NE(tile(loaded, 2, 0)->node, tile(loaded, 0, 0)->node);
   EXPECT_EQ(map->getAnimationControllerCount(), 2u);
}

// ---- Versions and tags ----

TEST_F(TileFiles, AVersionTwoLayerLoadsWithoutCustomDataAndSavesAsThree)
{
   zypTileLayer* l = layer(1, 1);
   ASSERT_TRUE(l->setStaticTile(0, 0, "Sheet", 2));
   l->setTileScript(0, 0, "S");
   ASSERT_TRUE(l->saveTileLayer("out/v3.lyr"));
   std::string data = bytes("out/v3.lyr");
   // The record ends with custom data "" (one byte), script "S" and four flags.
   ASSERT_EQ(data.substr(data.size() - 7, 3), std::string("\0\1S", 3));
   data.erase(data.size() - 7, 1);
   // Taking out the custom data's length byte and setting the version to 2 turns the saved file
   // into one of the older format.
   putU32(data, find(data, "2DTL") + 4, 2);
   writeBytes("out/v2.lyr", data);

   // Gives the live tile a text that the old file lacks, so the null found after loading shows
   // that the tile was replaced, not merged.
   l->setTileCustomData(0, 0, "Old");
   Con::setBoolVariable("$pref::ZYP::warnFileDeprecated", true);
   lines().clear();
   ASSERT_TRUE(map->loadTileLayer("out/v2.lyr", l));
   // The setting is global, so it is turned off again right after the load that needs it.
   Con::setBoolVariable("$pref::ZYP::warnFileDeprecated", false);
   EXPECT_TRUE(printed("zypTileLayer::loadStream() - Loading Deprecated Version 2! (Save as higher version!)"));
   EXPECT_EQ(l->getTileCustomDataValue(0, 0), nullptr);
   EXPECT_STREQ(l->getTileScriptValue(0, 0), "S");
   ASSERT_TRUE(l->saveTileLayer("out/again.lyr"));
   // Custom data that was never set is written as an empty text, so saving again gives the
   // version-3 bytes exactly.
   EXPECT_EQ(bytes("out/again.lyr"), bytes("out/v3.lyr"));
}

TEST_F(TileFiles, ALayerBlockWithAnotherTagIsRefusedAndTheOldTilesKept)
{
   zypTileLayer* l = layer(2, 2);
   ASSERT_TRUE(l->setStaticTile(1, 1, "Sheet", 1));
   ASSERT_TRUE(l->saveTileLayer("out/tagged.lyr"));
   std::string data = bytes("out/tagged.lyr");
   // The tag keeps its length of four, so only its meaning is wrong and every later offset still
   // fits.
   data.replace(find(data, "2DTL"), 4, "2DTM");
   writeBytes("out/mistagged.lyr", data);
   // Makes the live layer differ from the file, so even a partly applied load would show in the
   // comparison.
   ASSERT_TRUE(l->setStaticTile(0, 0, "Sheet", 2));
   const std::string before = describe(l);
   lines().clear();
   EXPECT_FALSE(map->loadTileLayer("out/mistagged.lyr", l));
   EXPECT_TRUE(printed("zypTileLayer::loadStream() - Invalid Stream Header ID!"));
   // The layer reports the bad tag first and the map reports the failed load after it, so the
   // map's message is the last one.
   EXPECT_EQ(lastLine(), "zypTileMap::loadTileLayer() - Could not Read from Stream 'out/mistagged.lyr' for Tile-Layer Load.");
   EXPECT_EQ(describe(l), before);
}

// ---- File methods ----

TEST_F(TileFiles, FilesThatCannotBeOpenedClear)
{
   zypTileLayer* l = layer(2, 2);
   const SimObjectId id = l->getId();
   ASSERT_TRUE(l->setStaticTile(0, 0, "Sheet", 0));
   lines().clear();
   // A file that can't be opened empties the layer, unlike one that opens but is refused, which
   // leaves the old tiles in place.
   EXPECT_EQ(method(l, "loadTileLayer", {"out/none.lyr"}), "0");
   EXPECT_EQ(lastLine(), "zypTileMap::loadTileLayer() - Could not Open File 'out/none.lyr' for Tile-Layer Load.");
   EXPECT_EQ(tile(l, 0, 0), nullptr);
   EXPECT_EQ(method(map, "loadTileMap", {"out/none.map"}), "0");
   EXPECT_EQ(lastLine(), "zypTileMap::loadTileMap() - Could not Open File 'out/none.map' for TileMap Load.");
   EXPECT_EQ(map->getTileLayerCount(), 0u);
   // The map's layers are deleted with the failed load, so the layer is looked up by the id taken
   // earlier, not through its pointer.
   EXPECT_FALSE(Sim::findObject(id));
}

TEST_F(TileFiles, SavesWithoutLayersMapOrSceneAreRefused)
{
   lines().clear();
   EXPECT_EQ(method(map, "saveTileMap", {"out/nothing.map"}), "0");
   EXPECT_EQ(lastLine(), "zypTileMap::saveTileMap() - Cannot Save without at least a single Tile Layer!");
   // The check for layers comes before the file is opened, so no empty file is left behind.
   EXPECT_FALSE(std::filesystem::exists(dir / "out/nothing.map"));

   zypTileLayer* l = layer(1, 1);
   // The layer lives on without a map. Saving it then fails without a message, while loading it
   // prints one.
   map->removeTileLayer(l);
   lines().clear();
   EXPECT_EQ(method(l, "saveTileLayer", {"out/loose.lyr"}), "0");
   EXPECT_TRUE(lines().empty());
   EXPECT_EQ(method(l, "loadTileLayer", {"out/loose.lyr"}), "0");
   EXPECT_EQ(lastLine(), "Cannot load tile layer! Layer not in a valid tile map.");

   zypTileMap* loose = make<zypTileMap>();
   EXPECT_FALSE(loose->loadTileMap("out/x.map"));
   EXPECT_EQ(lastLine(), "zypTileMap::loadTileMap() - Cannot Load without SceneGraph!");
   EXPECT_FALSE(loose->loadTileMapDataBlock("X"));
   EXPECT_EQ(lastLine(), "zypTileMap::loadTileMapDataBlock() - Cannot process without SceneGraph!");

   // Without a layer the save would stop at the earlier check. With one it gets as far as opening
   // the absolute path, which fails.
   layer(1, 1);
   EXPECT_FALSE(map->saveTileMap("/abs.map"));
   EXPECT_EQ(lastLine(), "zypTileMap::saveTileMap() - Could not open File '/abs.map' for TileMap Save.");
}

TEST_F(TileFiles, SavingALayerCallsBackAndLoadingResetsItsTiles)
{
   Con::evaluate("function zypTileLayer::onLayerSaved(%this) { $saved = $saved + 1; }");
   Con::setVariable("$saved", "0");
   zypTileLayer* l = layer(2, 1);
   ASSERT_TRUE(l->setStaticTile(0, 0, "Sheet", 0));
   l->setTileScript(0, 0, "Run();");
   // Marks the script as already run before saving, so the cleared flag after the load can only
   // come from the reset.
   tile(l, 0, 0)->scriptActioned = true;
   EXPECT_EQ(method(l, "saveTileLayer", {"out/saved.lyr"}), "1");
   EXPECT_EQ(Con::getVariable("$saved"), std::string("1"));
   Con::evaluate("function zypTileLayer::onLayerSaved(%this) {}");
   EXPECT_STREQ(l->getLayerFile(), "out/saved.lyr");
   // The flag is stored, then cleared by the reset after a load.
   ASSERT_TRUE(map->loadTileLayer("out/saved.lyr", l));
   EXPECT_FALSE(tile(l, 0, 0)->scriptActioned);
   EXPECT_STREQ(l->getLayerFile(), "out/saved.lyr");
   // LayerFile loads the file into an adopted layer.
   zypTileLayer* other = layer(1, 1);
   // The layer starts at 1 x 1 and takes its size of 2 x 1 from the file, so setting the name does
   // load it.
   other->setLayerFile("out/saved.lyr");
   EXPECT_EQ(method(other, "getTileCount"), "2 1");
   EXPECT_EQ(other->getTileType(0, 0), "static Sheet 0");
}

// Strings are one length byte long: 255 characters load back whole, a longer tile
// text or name refuses the save with a warning naming the tile, and the file
// already saved stays as it was.
TEST_F(TileFiles, TileTextsLongerThanTheFormatHoldsRefuseTheSave)
{
   // A length byte counts up to 255, so these are the longest text that fits and the shortest that
   // doesn't.
   const std::string longest(255, 'x'), tooLong(256, 'y');
   zypTileLayer* l = layer(2, 2);
   ASSERT_TRUE(l->setStaticTile(0, 0, "Sheet", 1));
   ASSERT_TRUE(l->setStaticTile(1, 1, "Sheet", 2));
   ASSERT_TRUE(build(longest.c_str(), cells("sheet.png", 4, 4)));
   ASSERT_TRUE(build(tooLong.c_str(), cells("sheet.png", 4, 4)));
   ASSERT_TRUE(l->setStaticTile(1, 0, longest.c_str(), 3));
   l->setTileCustomData(0, 0, longest.c_str());
   l->setTileScript(1, 1, longest.c_str());
   // This file, with a longest text in each of the three places, is the reference that every
   // refused save below must leave untouched.
   ASSERT_TRUE(l->saveTileLayer("out/texts.lyr"));
   const std::string saved = bytes("out/texts.lyr");
   zypTileLayer* copy = layer(1, 1);
   ASSERT_TRUE(map->loadTileLayer("out/texts.lyr", copy));
   EXPECT_EQ(describe(copy), describe(l));

   // Each row makes one text too long and then restores it, so one tile at a time is at fault and
   // the warning must name that tile. The %d is filled with the layer's id below.
   const struct
   {
      std::function<void()> set;
      std::function<void()> undo;
      const char* warning;
   } rows[] = {
      {[&] { l->setTileCustomData(0, 0, tooLong.c_str()); }, [&] { l->setTileCustomData(0, 0, longest.c_str()); },
       "Tile (0, 0) of layer %d: its custom data has 256 characters"},
      {[&] { l->setTileScript(1, 1, (tooLong + tooLong).c_str()); }, [&] { l->setTileScript(1, 1, longest.c_str()); },
       "Tile (1, 1) of layer %d: its script has 512 characters"},
      {[&] { l->setStaticTile(1, 0, tooLong.c_str(), 3); }, [&] { l->setStaticTile(1, 0, longest.c_str(), 3); },
       "Tile (1, 0) of layer %d: its image-map name has 256 characters"},
   };
   for (const auto& row : rows)
   {
      row.set();
      char warning[160];
      std::snprintf(warning, sizeof(warning), row.warning, S32(l->getId()));
      const std::string expected = std::string("zypTileLayer::saveStream() - ") + warning +
                                   ", more than the 255 a tile file holds!";
      lines().clear();
      EXPECT_EQ(method(l, "saveTileLayer", {"out/texts.lyr"}), "0") << warning;
      EXPECT_TRUE(printed(expected)) << expected;
      EXPECT_EQ(lastLine(), "zypTileMap::saveTileLayer() - Could not Save to Stream 'out/texts.lyr' for Tile-Layer Save.");
      // A refused save must not cut or empty the existing file: its bytes still equal those of the
      // good save.
      EXPECT_TRUE(bytes("out/texts.lyr") == saved) << warning;
      // Saving the whole map goes through the same layer and is refused as well.
      EXPECT_FALSE(map->saveTileMap("out/texts.map")) << warning;
      row.undo();
   }
   EXPECT_TRUE(l->saveTileLayer("out/texts.lyr"));
   // With all texts restored the layer saves again to the same bytes, so the refused attempts left
   // no trace in it.
   EXPECT_TRUE(bytes("out/texts.lyr") == saved);
}

TEST_F(TileFiles, AStaticNodeWithoutItsImageMapFailsTheLoadThere)
{
   writeGradient("other.png", 8, 4);
   ASSERT_TRUE(build("Other", cells("other.png", 4, 4)));
   zypTileLayer* l = layer(2, 1);
   ASSERT_TRUE(l->setStaticTile(0, 0, "Sheet", 1));
   ASSERT_TRUE(l->setStaticTile(1, 0, "Other", 1));
   // Deleting the image map after the tile was set leaves a node whose map is gone. Saving still
   // succeeds.
   Sim::findObject("Other")->deleteObject();
   ASSERT_TRUE(map->saveTileMap("out/lost.map"));
   // The node is stored with an empty name, one zero byte, followed by frame 1 as four bytes,
   // lowest first. The explicit length of 5 is needed because the text contains zeros.
   EXPECT_NE(bytes("out/lost.map").find(std::string("\0\1\0\0\0", 5)), std::string::npos);
   const std::string before = describeMap();
   lines().clear();
   // The empty name finds no image map, so the whole load fails, although the first cell is valid,
   // and the map keeps its old layer object.
   EXPECT_FALSE(map->loadTileMap("out/lost.map"));
   EXPECT_TRUE(printed("zypTileLayer::setStaticTile() - zypImageMapDatablock Datablock is invalid! ()"));
   EXPECT_EQ(describeMap(), before);
   EXPECT_EQ(map->getTileLayer(0), l);
}

TEST_F(TileFiles, ADatablockNamesTheFileToLoad)
{
   richLayer();
   ASSERT_TRUE(map->saveTileMap("out/block.map"));
   const std::string saved = describeMap();
   zypSceneObjectDatablock* block = make<zypSceneObjectDatablock>("MapBlock");
   block->setDataField(StringTable->insert("tilemapFile"), nullptr, "out/block.map");
   // Empties the map first, so the layers compared below can only come from the file named by the
   // datablock.
   map->deleteAllLayers();
   EXPECT_EQ(method(map, "loadTileMapDataBlock", {"MapBlock"}), "1");
   EXPECT_EQ(map->getConfigDatablock(), block);
   EXPECT_EQ(describeMap(), saved);
   lines().clear();
   EXPECT_EQ(method(map, "loadTileMapDataBlock", {"NoBlock"}), "0");
   EXPECT_EQ(lastLine(), "zypTileMap::loadTileMapDataBlock() - Couldn't find TileMap datablock (NoBlock)");
}

// ---- Round trips ----

TEST_F(TileFiles, AMapFileBringsBackEveryTileSetting)
{
   zypTileLayer* l = richLayer();
   l->setPosition(Point2F(5, 6));
   zypTestTile* tester = dynamic_cast<zypTestTile*>(activeTile(l, 2, 1));
   ASSERT_TRUE(tester);
   tester->setTime(0.5f);
   map->setPosition(Point2F(-3, 4));
   ASSERT_TRUE(map->saveTileMap("out/rich.map"));
   const std::string saved = describeMap();
   // Position and lifetime are changed after the save, so the load has to set both: the position
   // returns to (-3, 4) and the lifetime of 5 goes back to the saved 0.
   map->setPosition(Point2F(0, 0));
   map->setLifetime(5.0f);
   // Only the id outlives the load, which deletes the old layer.
   const SimObjectId oldId = l->getId();
   ASSERT_TRUE(map->loadTileMap("out/rich.map"));
   EXPECT_FALSE(Sim::findObject(oldId));
   EXPECT_EQ(describeMap(), saved);
   EXPECT_EQ(map->getPosition(), Point2F(-3, 4));
   EXPECT_EQ(map->getLifetime(), 0.0f);
   zypTileLayer* loaded = map->getTileLayer(0);
   EXPECT_EQ(loaded->getPosition(), Point2F(5, 6));
   EXPECT_EQ(loaded->getPanPosition(), Point2F(3.5f, -2.0f));
   EXPECT_EQ(loaded->getAutoPan(), Point2F(1.0f, 0.25f));
   EXPECT_TRUE(loaded->getIsChild());
   EXPECT_TRUE(loaded->getVisible());
   // Active tiles are initialised again after a file load.
   zypTestTile* back = dynamic_cast<zypTestTile*>(activeTile(loaded, 2, 1));
   ASSERT_TRUE(back);
   // The time was 0.5 when saved, but initialising the tile sets it back to 0. A scene file,
   // tested further down, keeps the 0.5.
   EXPECT_EQ(back->getTime(), 0.0f);
   // Tile texts keep their case.
   EXPECT_STREQ(loaded->getTileCustomDataValue(0, 0), "CaseData");
}

TEST_F(TileFiles, ATurretComesBackWithoutItsMapFrameOrTarget)
{
   zypTileLayer* l = layer(1, 1);
   ASSERT_NE(l->setActiveTile(0, 0, "zypGunTurret"), 0u);
   zypGunTurret* g = dynamic_cast<zypGunTurret*>(activeTile(l, 0, 0));
   ASSERT_TRUE(g && g->setImageMap("Sheet", 2) && g->setTrackObject(idText(map).c_str()));
   ASSERT_TRUE(map->saveTileMap("out/turret.map"));
   ASSERT_TRUE(map->loadTileMap("out/turret.map"));
   zypGunTurret* back = dynamic_cast<zypGunTurret*>(activeTile(map->getTileLayer(0), 0, 0));
   ASSERT_TRUE(back);
   // Image map, frame and target aren't brought back. "Sheet" and the tracked map both still exist
   // at this point, so the nulls don't come from deleted objects.
   EXPECT_EQ(back->getImageMap(), nullptr);
   EXPECT_EQ(back->getFrame(), 0u);
   EXPECT_EQ(back->getTrackObject(), nullptr);
}

TEST_F(TileFiles, ASavedSceneKeepsItsLayersAndTiles)
{
   zypTileLayer* l = richLayer();
   zypTestTile* tester = dynamic_cast<zypTestTile*>(activeTile(l, 2, 1));
   ASSERT_TRUE(tester);
   tester->setTime(0.5f);
   layer(1, 1);
   const std::string saved = describeMap();
   ASSERT_TRUE(graph->saveScene("out/scene.scn"));
   // Loading a scene brings its own tile map, so the fixture's pointer must be moved to the loaded
   // one before describeMap() is used again.
   ASSERT_TRUE(graph->loadScene("out/scene.scn"));
   zypTileMap* loaded = dynamic_cast<zypTileMap*>(graph->getGlobalTileMap());
   ASSERT_TRUE(loaded);
   map = loaded;
   EXPECT_EQ(describeMap(), saved);
   // A loaded layer must be tied to both the scene and its map, as a layer made by script is.
   EXPECT_EQ(map->getTileLayer(0)->getSceneGraph(), graph);
   EXPECT_EQ(map->getTileLayer(0)->getOwnerMap(), map);
   // The test tile keeps its time through a scene file.
   zypTestTile* back = dynamic_cast<zypTestTile*>(activeTile(map->getTileLayer(0), 2, 1));
   ASSERT_TRUE(back);
   EXPECT_EQ(back->getTime(), 0.5f);
   // Saved again, the scene holds each layer once.
   ASSERT_TRUE(graph->saveScene("out/scene2.scn"));
   ASSERT_TRUE(graph->loadScene("out/scene2.scn"));
   map = dynamic_cast<zypTileMap*>(graph->getGlobalTileMap());
   ASSERT_TRUE(map);
   // The text begins with the number of layers, so a layer stored twice, once by the scene and
   // once by the map, would show here.
   EXPECT_EQ(describeMap(), saved);
}

// ---- Malformed files ----

TEST_F(TileFiles, TruncatedMapFilesAreRefusedAndTheOldMapKept)
{
   zypTileLayer* l = layer(2, 2);
   ASSERT_TRUE(l->setStaticTile(0, 0, "Sheet", 1));
   // Static, animated and active tiles and a script are all in the file, so the cuts below fall
   // inside each kind of record.
   ASSERT_TRUE(l->setAnimatedTile(1, 0, "Spin", false));
   ASSERT_NE(l->setActiveTile(0, 1, "zypTestTile"), 0u);
   l->setTileScript(0, 1, "x");
   ASSERT_TRUE(map->saveTileMap("out/whole.map"));
   const std::string data = bytes("out/whole.map");
   // Sets a tile the file doesn't have, so the live map and the saved one differ and a partial
   // load can't go unnoticed.
   ASSERT_TRUE(l->setStaticTile(1, 1, "Sheet", 3));
   const std::string before = describeMap();
   // Tries every length from one byte to one short of the whole file. Each cut must fail,
   // whichever field it ends in.
   for (size_t size = 1; size < data.size(); size++)
   {
      const std::string name = "out/cut" + std::to_string(size) + ".map";
      writeBytes(name.c_str(), data.substr(0, size));
      lines().clear();
      EXPECT_FALSE(map->loadTileMap(name.c_str())) << size;
      EXPECT_EQ(lastLine(), "zypTileMap::loadTileMap() - Could not Read from Stream '" + name + "' for TileMap Load.");
      // Fatal, because once the map has changed, every longer cut would fail for the same reason.
      ASSERT_EQ(describeMap(), before) << size;
   }
   EXPECT_EQ(map->getTileLayer(0), l);
   // One node for each of the four cells, all different. Nodes or active tiles built by a load
   // that later failed would raise these counts.
   EXPECT_EQ(map->getTileNodeCount(), 4u);
   EXPECT_EQ(map->getActiveTileCount(), 1u);
}

TEST_F(TileFiles, CorruptedLayerFilesAreRefusedAndTheOldTilesKept)
{
   zypTileLayer* l = layer(2, 1);
   ASSERT_TRUE(l->setStaticTile(0, 0, "Sheet", 1));
   ASSERT_NE(l->setActiveTile(1, 0, "zypTestTile"), 0u);
   ASSERT_TRUE(l->saveTileLayer("out/good.lyr"));
   const std::string good = bytes("out/good.lyr");
   const size_t at = find(good, "2DTL");
   // Cell records start right after the layer header of 42 bytes. A cell's first byte tells
   // whether it holds a tile, and the kind follows it as four bytes.
   const size_t cells = at + 42;
   const F32 nan = std::numeric_limits<F32>::quiet_NaN();
   struct Case
   {
      const char* what;
      std::function<void(std::string&)> change;
   };
   // Each case damages one thing. 65536 x 65537 is 2^32 + 65536 and shrinks to 65536 in 32 bits,
   // so the counts must be checked before they are multiplied. 4000 x 4000 doesn't overflow but
   // needs at least 16 million bytes, one per cell. The unknown class name has 11 characters like
   // the real one, so its length byte still fits.
   const Case cases[] = {
      {"count -1", [&](std::string& d) { putU32(d, at + 8, U32(-1)); }},
      {"count 0 x 1", [&](std::string& d) { putU32(d, at + 8, 0); }},
      {"wrapping counts", [&](std::string& d) { putU32(d, at + 8, 65536), putU32(d, at + 12, 65537); }},
      {"more cells than bytes", [&](std::string& d) { putU32(d, at + 8, 4000), putU32(d, at + 12, 4000); }},
      {"size 0", [&](std::string& d) { putU32(d, at + 16, 0); }},
      {"size NaN", [&](std::string& d) { std::memcpy(&d[at + 20], &nan, 4); }},
      {"pan NaN", [&](std::string& d) { std::memcpy(&d[at + 26], &nan, 4); }},
      {"kind 7", [&](std::string& d) { putU32(d, cells + 1, 7); }},
      {"unknown class", [&](std::string& d) { d.replace(d.find("zypTestTile"), 11, "zypSceneObj"); }},
      {"physics tag", [&](std::string& d) { d.replace(d.find("2DPM", cells), 4, "2DPX"); }},
      {"physics version", [&](std::string& d) { putU32(d, d.find("2DPM", cells) + 4, 99); }},
      {"scene object version", [&](std::string& d) { putU32(d, 8, 99); }},
      {"active tile tag", [&](std::string& d) { d.replace(d.find("2DAT"), 4, "2DAX"); }},
   };
   const std::string before = describe(l);
   const U32 nodes = map->getTileNodeCount();
   int index = 0;
   for (const Case& c : cases)
   {
      // Starts from the undamaged bytes each time, so the cases don't add up.
      std::string data = good;
      c.change(data);
      const std::string name = "out/bad" + std::to_string(index++) + ".lyr";
      writeBytes(name.c_str(), data);
      lines().clear();
      EXPECT_FALSE(map->loadTileLayer(name.c_str(), l)) << c.what;
      EXPECT_EQ(lastLine(), "zypTileMap::loadTileLayer() - Could not Read from Stream '" + name + "' for Tile-Layer Load.")
         << c.what;
      EXPECT_EQ(describe(l), before) << c.what;
      // Tiles read before the bad field must be released again: the node count is the same after
      // each refusal.
      EXPECT_EQ(map->getTileNodeCount(), nodes) << c.what;
   }
   // The same fixtures inside a map file are refused by the map too.
   ASSERT_TRUE(map->saveTileMap("out/good.map"));
   std::string data = bytes("out/good.map");
   // Writes 4294967295 as the number of layers.
   putU32(data, find(data, "2DTM") + 8, U32(-1));
   writeBytes("out/badcount.map", data);
   const std::string mapBefore = describeMap();
   EXPECT_FALSE(map->loadTileMap("out/badcount.map"));
   EXPECT_EQ(describeMap(), mapBefore);
}
