/*
 * Each test gets a fresh graph and works on the tile map the graph itself supplies. Layers are
 * created in that map and looked up again through Sim, and activeTile() reaches its object through
 * the record that tile() fetches. spin() refers to "Sheet" by name, the default name sheet()
 * builds under. For stream tests, bytes() loads a file into a string, the U32 helpers read or
 * patch it at an offset, and writeBytes() stores it again.
 */
#pragma once
// A scene graph with its own tile map over the fake GL, the "Sheet" image map and
// "Spin" animation, scene steps, and the bytes of files the tests write.
#include "ZYP/content/imageMapSupport.h"

#include "ZYP/content/zypActiveTile.h"
#include "ZYP/content/zypAnimationDatablock.h"
#include "ZYP/content/zypTileMap.h"
#include "ZYP/core/zypSceneGraph.h"
#include "ZYP/core/zypSceneStep.h"

#include <cstring>
#include <fstream>
#include <iterator>

class TileFixture : public ImageMapTest
{
protected:
   zypSceneGraph* graph = nullptr;
   zypTileMap* map = nullptr;

   void SetUp() override
   {
      ImageMapTest::SetUp();
      graph = make<zypSceneGraph>();
      map = dynamic_cast<zypTileMap*>(graph->getGlobalTileMap());
      ASSERT_TRUE(map);
      std::filesystem::create_directories(dir / "out");
   }

   /// "Sheet": four 4 x 4 cells.
   zypImageMapDatablock* sheet(const char* name = "Sheet")
   {
      // A 16 x 4 picture in 4 x 4 cells gives 16 / 4 = 4 frames in one row, the count checked
      // below.
      writeGradient("sheet.png", 16, 4);
      zypImageMapDatablock* imageMap = build(name, cells("sheet.png", 4, 4));
      EXPECT_TRUE(imageMap && imageMap->getFrameCount() == 4);
      return imageMap;
   }

   /// "Spin": the four frames of "Sheet", one second per cycle.
   static zypAnimationDatablock* spin(const char* name = "Spin")
   {
      zypAnimationDatablock* block = new zypAnimationDatablock;
      block->assignName(name);
      block->setDataField(StringTable->insert("imageMap"), nullptr, "Sheet");
      block->setDataField(StringTable->insert("animationFrames"), nullptr, "0 1 2 3");
      block->setDataField(StringTable->insert("animationTime"), nullptr, "1");
      // A block that fails to register has not joined the root group, so it is freed here and the
      // caller gets null.
      if (!block->registerObject())
      {
         delete block;
         return nullptr;
      }
      Sim::getRootGroup()->addObject(block);
      return block;
   }

   void stepBy(F32 seconds) { zypStepScene(graph, seconds, graph->getDebugStats()); }

   zypTileLayer* layer(S32 countX = 4, S32 countY = 3)
   {
      return dynamic_cast<zypTileLayer*>(Sim::findObject(map->createTileLayer(countX, countY, 16.0f, 16.0f)));
   }

   static zypTileLayer::cTileObject* tile(zypTileLayer* l, U32 x, U32 y)
   {
      zypTileLayer::cTileObject* record = nullptr;
      // A failed lookup is recorded but does not end the test, so callers must be ready for a null
      // record.
      EXPECT_TRUE(l->getTile(x, y, record));
      return record;
   }

   static zypActiveTile* activeTile(zypTileLayer* l, U32 x, U32 y)
   {
      zypTileLayer::cTileObject* record = tile(l, x, y);
      // static_cast checks nothing, so the node's kind has to be tested first.
      if (!record || record->node->kind != zypTileMap::ActiveNode)
         return nullptr;
      return static_cast<zypTileMap::cActiveTileNode*>(record->node)->getTile();
   }

   std::string bytes(const char* file) const
   {
      std::ifstream in(dir / file, std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }

   void writeBytes(const char* file, const std::string& data) const
   {
      std::ofstream out(dir / file, std::ios::binary | std::ios::trunc);
      out.write(data.data(), std::streamsize(data.size()));
   }

   static U32 u32At(const std::string& data, size_t at)
   {
      U32 value = 0;
      // Copying bytes works at unaligned offsets; the caller must keep at + 4 within the data.
      std::memcpy(&value, data.data() + at, 4);
      return value;
   }

   static void putU32(std::string& data, size_t at, U32 value) { std::memcpy(&data[at], &value, 4); }

   static F32 f32At(const std::string& data, size_t at)
   {
      F32 value = 0;
      std::memcpy(&value, data.data() + at, 4);
      return value;
   }

   // The explicit length keeps zero bytes, so a value of 1 still yields four characters.
   static std::string u32Bytes(U32 value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

   std::string lastLine() const { return lines().empty() ? std::string() : lines().back(); }
};
